#pragma once
// The rental archive, with no window: the list query under the filters, the rented
// quantity of every listed rental, and the lines of the list print.

#include "platform/Elenco.h"
#include "database/Database.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

namespace noleggi {

// The filter boxes as the user left them.
struct FiltriStorico {
    QString dal;
    QString al;
    QString stato;
};

struct QueryStorico {
    QString sql;
    QVariantList valori;
};

// The list: Indice, NumeroNoleggio, Data, Dal, Al, Cliente, Stato, Vuoto, newest first.
// A state matches exactly; with both dates given, the rentals whose period contains the
// first, or the second, or lies between them, compared by day (a rental with an empty
// Dal or Al never matches). One date alone, or a text that is no date, adds nothing.
QueryStorico queryStorico(const FiltriStorico &f);

// The rented quantity of each rental the filters select (one query for all), summed
// row by row in key order, rounded to a whole number (halves to even) after each
// addition. A rental without rows is absent (it counts 0).
QHash<qint64, qint64> quantitaNoleggiate(db::Database &db, const FiltriStorico &f);
// The same list for a grid bound to its statement: the quantity column read with each
// row, summed as quantitaNoleggiate sums it.
griglie::Elenco elencoStorico(const FiltriStorico &f);
const std::vector<griglie::Colonna> &colonneStorico();

// The lines of the list print from the grid's cells and column widths (twips) as shown:
// date line, empty line, rule, the header row, a rule, the data rows, a final rule.
// The last column is right-aligned.
QStringList righeStampaStorico(const std::vector<QStringList> &righe, const QList<int> &larghezze, const QString &oggi);

} // namespace noleggi
