#pragma once
// The quote archive without widgets: the filter as bound conditions, shared by the list
// and its total, the list as its grid binds it, and the lines of the list print.

#include "platform/Elenco.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

namespace db { class Database; }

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

// The list, highest number first, for a grid bound to its statement (Indice, NroDoc,
// DataDoc, Cliente, Totale, Stato), and its columns.
griglie::Elenco elencoStorico(const Condizioni &c);
const std::vector<griglie::Colonna> &colonneStorico();
// The sum of the listed totals (0 for none).
double totaleStorico(db::Database &d, const Condizioni &c);
// The print lines of the list from the grid's cells and column widths (twips) as shown.
QStringList righeStampaStorico(const std::vector<QStringList> &celle, const QList<int> &larghezze,
                               const FiltroStorico &f, const QString &totale);

} // namespace offerte
