#pragma once
// The customer list: customers narrowed to a province and a comune, their
// count, the filters' value lists and the fixed-width lines of its print.

#include "platform/Colonna.h"
#include "platform/Elenco.h"
#include "database/Database.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <vector>

namespace contatti {

// An empty text is no condition; a text matches the whole stored value, case ignored.
struct FiltroElenco {
    QString provincia;
    QString comune;   // compared with Citta
};

// Columns: indice, ragsociale, infotel, infocell, indirizzo, cap, citta,
// provincia; RagSociale order.
db::Risultato elencoClienti(db::Database &db, const FiltroElenco &filtro);
// The same list for a grid bound to its statement (its first screen walks the name's index).
griglie::Elenco elencoClienti(const FiltroElenco &filtro);
// How many customers the list holds.
int contaClienti(db::Database &db, const FiltroElenco &filtro);
// The count as the window shows it: empty when there is none.
QString testoTotale(int totale);

// Stored provinces / comuni, distinct, Z to A; Null left out, an empty text once.
QStringList provinceRegistrate(db::Database &db);
QStringList comuniRegistrati(db::Database &db);

// The list's columns, the hidden key first.
const std::vector<griglie::Colonna> &colonneElenco();

// All lines of the print, one Stampa row each: the date line, an empty line,
// a rule of 105 "-", the title row and a rule, each data row, a rule, an empty
// line and "Totale Anagrafiche: " with the count text. righe[0] is the title row.
QStringList righeStampaElenco(const std::vector<QStringList> &righe, const QList<int> &larghezze,
                              const QString &totale, const QDate &oggi);

} // namespace contatti
