#pragma once
// The quote archive without widgets: the filter as bound conditions, shared by the list
// and its total, and the lines of the list print.

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace db { class Database; }
class Griglia;

namespace offerte {

struct FiltroStorico {
    QString nro, cliente, daData, aData, stato;
};

struct Condizioni {
    QString sql;          // " AND ..." fragments
    QVariantList valori;
};
// An empty box adds nothing; a date box that holds no date adds nothing.
Condizioni condizioniStorico(const FiltroStorico &f);

// The list query, highest number first.
QString sqlElencoStorico(const Condizioni &c);
// The sum of the listed totals (0 for none).
double totaleStorico(db::Database &d, const Condizioni &c);
// The print lines of the list as the grid shows it.
QStringList righeStampaStorico(const Griglia &g, const FiltroStorico &f, const QString &totale);

} // namespace offerte
