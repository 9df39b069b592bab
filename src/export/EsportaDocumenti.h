#pragma once
// The service calls or repairs of one customer handed to other programs: a
// spreadsheet made from the template "repxls" or a plain text file. No widgets
// here; database errors go up to the window.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <vector>

namespace db { class Database; }

namespace esporta {

inline const QString Intervento = QStringLiteral("Intervento");
inline const QString Riparazione = QStringLiteral("Riparazione");
inline const QString NomeModello = QStringLiteral("repxls");

struct Selezione {
    QString tipo;               // Intervento or Riparazione
    QString cliente;            // the stored name, matched without regard to case
    QString dal, al;            // dd/MM/yyyy; a text that is no date adds nothing
};

// One exported record; a field stored empty (NULL) stays null here.
struct Documento {
    QVariant numero;
    QDate data;
    QString descrizione;
    double prezzo = 0;
};

// The distinct stored customer names of the type's table, in ascending order.
QStringList clienti(db::Database &d, const QString &tipo);

// The selection's query (values bound), by number ascending.
QString sqlDocumenti(const Selezione &s, QVariantList &valori);
std::vector<Documento> documenti(db::Database &d, const Selezione &s);

// <cartella><cliente><estensione>, the folder written the Windows way or not, the
// characters a file name cannot hold in the customer's name replaced with "_".
QString nomeFile(const QString &cartella, const QString &cliente, const QString &estensione);

// "" when the file system can hold the file's name, else the message that says it
// cannot, naming the file.
QString controllaNome(const QString &file);

// The outcome of an export: "" when it worked, or the message to show; the file written,
// "" when none was.
struct Esito {
    bool riuscito = false;
    QString messaggio;
    QString scritto;
};

// What the end of an export that worked says: where the file went (by default the program
// folder, which the user does not look in), or that none was written.
QString messaggioFine(const Esito &esito);

// Rows from the first free one of "Foglio1" of a copy of the template.
Esito esportaFoglio(const std::vector<Documento> &documenti, const QString &tipo, const QString &modello,
                    const QString &file);

// The description broken into lines of at most 80 characters (81 when the
// 81st is the blank it breaks at).
QStringList righeDescrizione(const QString &testo);
// One record's block: header, description, price, empty line; CR LF each.
QString blocco(const QString &tipo, const Documento &d);
// The blocks in Windows-1252; no records removes an earlier file and writes none.
Esito esportaTesto(const std::vector<Documento> &documenti, const QString &tipo, const QString &file);

} // namespace esporta
