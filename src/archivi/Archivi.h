#pragma once
// The two archives of stored work, service calls and bench repairs, described once: the
// list query under the search filters, the totals of what the search selects, the value
// lists of the filters and the lines of the list print. No widget here.

#include "platform/Colonna.h"
#include "database/Database.h"
#include "platform/Elenco.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <string>
#include <vector>

namespace archivi {

enum class Tipo { Riparazioni, Interventi };

// What sets one archive apart from the other.
struct Descrizione {
    Tipo tipo = Tipo::Riparazioni;
    QString tabella;                 // TabellaRiparazioni / TabellaInterventi
    QString campoNumero;             // NumeroRiparazione / NumeroIntervento
    QString campiElenco;             // the listed fields after Indice, in column order
    QString ordine;                  // ORDER BY of the list
    std::vector<griglie::Colonna> colonne;
    int colonnaAcconto = 0, colonnaPrezzo = 0, colonnaStato = 0, colonnaFatturato = 0;
    QString sommaCompenso, sommaOreTecnici, sommaPrezzoTecnici;   // fields of the three sheet totals
    QString intestazionePeriodo, intestazioneTecnico, rigaAbbonamento;
};
const Descrizione &descrizione(Tipo tipo);

// The search boxes as the user left them.
struct Filtri {
    QString numero;
    QString cliente;
    QString codice;           // repairs only
    QString daData, aData;
    QString stato;
    QString tecnico;
    QString tipoIntervento;   // service calls only
    bool saldati = false;
    bool nonSaldati = false;
    bool inAbbonamento = false;
};

// SQL text with its bound values.
struct Query {
    QString sql;
    QVariantList valori;
};

// The conditions of the filters in use, each beginning with " AND ". On the service calls
// the technician is not among them: it selects through the join of the technician rows.
Query condizioni(const Descrizione &d, const Filtri &f);
// The list in parts, for a grid bound to its statement: Indice then the grid's columns, the
// key naming each listed row (the technician row when a technician is chosen, since a call
// may be listed once per row), the tables, the conditions with their values, the archive's
// order; the money and invoiced columns' writers and the state colours.
griglie::Elenco partiElenco(const Descrizione &d, const Filtri &f);
// The invoiced cell: "Fatturato" for a stored 1, empty otherwise.
void scriviFatturato(std::string &testo, const db::RigaCorrente &riga, int colonna);
// Background of a state cell: light green for "In Corso", light red for "Chiuso", exactly
// written; an invalid colour for any other state.
QColor coloreStato(const QString &stato);
// The same as a rule over a listed row: the state column only.
QColor coloreCella(const Descrizione &d, const db::RigaCorrente &riga, int colonna);

// The sums under the search; the last two of the records not yet paid. A Null sum is 0.
struct Totali {
    double prezzi = 0, ore = 0, prezzoOre = 0;
    double compenso = 0, oreTecnici = 0, prezzoTecnici = 0;
    double accontiNonSaldati = 0, prezziNonSaldati = 0;
};
// Every sum, in one aggregate query with the list's own conditions.
void leggiTotali(db::Database &db, const Descrizione &d, const Filtri &f, Totali &t);
// The two sums of the unpaid records alone (one aggregate query).
void leggiNonSaldati(db::Database &db, const Descrizione &d, const Filtri &f, Totali &t);

// The totals panel as shown.
struct TestiTotali {
    QString totaleMovimenti, daIncassare, incassato;
    QString ore, prezzoOre, oreTecnico, totalePrezzoTecnico, totaleTecnico;
};
// The six figures of the first query.
void scriviTotali(const Totali &t, TestiTotali &testi);
// "Da Incassare" and "Incassato"; the collected amount starts from the total as shown.
void scriviNonSaldati(const Totali &t, TestiTotali &testi);

// Value lists of the filters, distinct stored values Z to A (Null left out).
QStringList clienti(db::Database &db, const Descrizione &d);
QStringList tecnici(db::Database &db, const Descrizione &d);
QStringList tipiIntervento(db::Database &db);
// "In Corso", "Chiuso", then the other stored states Z to A.
QStringList stati(db::Database &db, const Descrizione &d);

// What the print's heading and closing lines copy from the window.
struct DatiStampa {
    QString daData, aData, tecnico;
    bool inAbbonamento = false;
    QString totaleMovimenti, daIncassare, incassato, totaleTecnico;
};
// Every line of the list print: heading, the grid rows as shown (righe[0] the titles),
// the totals.
QStringList righeStampa(const Descrizione &d, const std::vector<QStringList> &righe,
                        const QList<int> &larghezze, const DatiStampa &s, const QDate &oggi);

} // namespace archivi
