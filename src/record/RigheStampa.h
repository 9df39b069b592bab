#pragma once
// The scratch lines of the prints. Each connection prints through TEMP tables named
// Stampa and TabellaStampaCantieri, with the columns of the tables of the same names in
// the file: a TEMP table shadows the file's table for every unqualified name, so the
// templates read "Stampa" and get this workstation's lines, and a print on another
// workstation never empties or mixes them.

#include "database/Database.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <span>
#include <vector>

namespace Stampe {

// Width of Stampa.Descrizione.
inline constexpr int LarghezzaRiga = 200;

// The rule line of the list prints: 105 "-".
QString righello();

// One print line of a grid row: each column whose width (twips) is not 0 gives
// width / 105 characters (at most 100) followed by "|". A cell is left-aligned (padded on
// the right), or, where aDestra[column] is true, right-aligned (padded on the left). A text
// too long for its column is cut (its first characters kept, or its last when
// right-aligned); an amount or a date is never cut, which would print another one: its
// column widens to hold it. A column where soloTesto[column] is true holds codes or
// serials, digits that count for no amount: they are cut like any text.
QString rigaStampa(const QStringList &celle, const QList<int> &larghezze,
                   const QList<bool> &aDestra = {}, const QList<bool> &soloTesto = {});
// The lines of a grid's rows, row 0 its titles followed by righelloTitoli, as rigaStampa
// writes them, each column as wide on every line as its widest amount or date needs: the
// columns still line up.
QStringList righeTabella(std::span<const QStringList> righe, const QList<int> &larghezze,
                         const QList<bool> &aDestra = {}, const QList<bool> &soloTesto = {},
                         const QString &righelloTitoli = righello());

// An amount (as the grids or the prints write it, "€" before or after it included) or a
// date, with its time or not: what a print never cuts, which would print another one.
bool importoOData(const QString &testo);

// Creates the TEMP tables on this connection when missing (every helper below calls it).
void preparaTabelleStampa(db::Database &db = db::Database::istanza());

// Deletes this connection's lines.
void svuotaRighe(db::Database &db = db::Database::istanza());
// Appends lines in order, each with IndiceRif (a null QVariant leaves it Null), in one
// transaction. A line longer than the field goes on in the lines after it, so that
// nothing of it is lost. A line break, tab or other control character in a line is
// written as a blank: each line prints as one line, its columns where they were built.
void aggiungiRighe(const QStringList &righe, const QVariant &indiceRif = {},
                   db::Database &db = db::Database::istanza());
// Empties and refills the lines in one transaction: the usual start of a print.
void scriviRighe(const QStringList &righe, const QVariant &indiceRif = {},
                 db::Database &db = db::Database::istanza());
// This connection's lines in order (for tests and tools).
QStringList righe(db::Database &db = db::Database::istanza());

// One row of the job-site sums.
struct RigaStampaCantieri {
    QVariant indiceRif;
    QString tipo;
    QVariant descrizione; // Null for the summary print
    std::optional<double> qta;   // Null when no row of the line has a quantity
    double prezzo = 0;
    QVariant um;
};

void svuotaStampaCantieri(db::Database &db = db::Database::istanza());
// Empties and refills the job-site sums in one transaction.
void scriviStampaCantieri(const QList<RigaStampaCantieri> &righe,
                          db::Database &db = db::Database::istanza());

} // namespace Stampe
