#pragma once
// The contract archive without widgets: the list under the search filters, the state
// colours, the totals, the lines of the list print, the renewal of one contract and the
// lines of the expiry print.

#include "database/Database.h"
#include "platform/Elenco.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

namespace archiviocontratti {

// The search boxes as the user left them.
struct Filtri {
    QString numero;
    QString nomeContratto;
    QString cliente;
    QString daData, aData;
    QString stato;
    bool stipulati = false;   // the dates bound the contract date; otherwise the end date
    friend bool operator==(const Filtri &, const Filtri &) = default;
};

// SQL text with its bound values.
struct Query {
    QString sql;
    QVariantList valori;
};

// Columns of the list, as the grid shows them.
enum Colonna {
    ColIndice, ColNumero, ColNome, ColCliente, ColData, ColDal, ColAl,
    ColAcconto, ColPrezzo, ColSaldato, ColStato, ColSegno, NumeroColonne
};
const std::vector<griglie::Colonna> &colonne();
inline const griglie::Colonna &colonna(int c) { return colonne()[size_t(c)]; }

inline const QString Segno = QStringLiteral("X");

// The fixed states of the filter and of the bulk change.
QStringList stati();

// The list: one row per contract, highest number first. The mark column starts empty.
Query queryElenco(const Filtri &f);
// The same list as the bound grid reads it: its statement's parts, the money columns'
// writer and the rule of the coloured dates.
griglie::Elenco partiElenco(const Filtri &f);
// The background rule of a listed row: "Dal" and "Al" take the colour of the state.
QColor coloreCella(const db::RigaCorrente &riga, int colonna);
// Background of the "Dal" and "Al" cells for a state written exactly as the fixed ones;
// an invalid colour (the window background) for any other text.
QColor coloreStato(const QString &stato);

// The amounts under the search. Their selection differs from the list's outside the
// "stipulati" mode: the period must lie within the two dates (Dal from, Al to).
struct Totali {
    double prezzi = 0;
    double accontiNonSaldati = 0, prezziNonSaldati = 0;
};
Totali leggiTotali(db::Database &db, const Filtri &f);
struct TestiTotali {
    QString totale, daIncassare, incassato;
};
// "Incassato" starts from the total as written, as the window reads it back.
TestiTotali scriviTotali(const Totali &t);

// Distinct stored values for the look-up lists, A to Z.
QStringList clienti(db::Database &db);
QStringList nomiContratto(db::Database &db);

// Contracts of the list to change, all at once: an error changes none.
void cambiaStato(db::Database &db, const QList<qint64> &contratti, const QString &stato);

// What the list print copies from the window.
struct DatiStampa {
    QString daData, aData, stato;
    QString totale, daIncassare, incassato;
};
// Every line of the list print: heading, the grid rows as shown (righe[0] the titles),
// the amounts.
QStringList righeStampa(const std::vector<QStringList> &righe, const QList<int> &larghezze,
                        const DatiStampa &s, const QDate &oggi);

// The renewal of one contract.
struct Rinnovo {
    qint64 nuovo = 0;        // Indice of the new contract; 0 when none was stored
    qint64 numero = 0;       // number of the old contract, for the messages
    qint64 nuovoNumero = 0;
    QString motivo;          // why it was not renewed; empty when it was
};
// Adds the new contract with its equipment rows in one write transaction, numbered in
// it; checks come first and leave nothing written. Database errors go up to the caller.
Rinnovo rinnova(db::Database &db, qint64 indice, const QDate &oggi);

// The expiry print.
struct FiltriScadenze {
    QString daData, aData;
    QString citta, provincia, cap;
};
// Heading and one line per expiry of the running contracts that falls between the two
// dates (both included), grouped by contract. The two dates must be valid.
QStringList righeScadenze(db::Database &db, const FiltriScadenze &f);
// One expiry line: date in 12, customer in 30, description up to 80 characters.
QString rigaScadenza(const QDate &data, const QString &cliente, const QString &descrizione);
// Value lists of the customers' cities and provinces, A to Z.
QStringList citta(db::Database &db);
QStringList province(db::Database &db);

} // namespace archiviocontratti
