#pragma once
// Service calls and repairs handed to the invoicing program Zentaro: the list query of
// the window, and the export run (the import file in Zentaro's BrevantoImport folder,
// then the marking as invoiced). No widgets here; database errors go up to the window.

#include "platform/Elenco.h"

#include <QList>
#include <QString>
#include <QVariantList>

namespace db { class Database; }

namespace zentaroexport {

inline const QString Interventi = QStringLiteral("Interventi");
inline const QString Riparazioni = QStringLiteral("Riparazioni");

struct Filtri {
    QString tipo;               // "Interventi"; anything else lists the repairs
    QString cliente;            // the name stored on the document, whatever its case
    QString dal, al;            // dd/MM/yyyy; a text that is no date adds nothing
};

// The list, bound to its grid: Indice, number, date, customer, state, price (as money),
// paid, the tick (empty); highest number first.
griglie::Elenco elenco(const Filtri &f);
const std::vector<griglie::Colonna> &colonneElenco();

// One row of the document list.
struct Documento {
    qint64 indice = 0;
    QString tipo;               // "Intervento" or "Riparazione"
    QString numero, data, prezzo;
};

struct Cliente {
    QString ragSociale, indirizzo, cap, citta, provincia, piva;
};
// TrovaDatiCliente: empty texts when the customer is not there.
Cliente datiCliente(db::Database &d, qint64 indice);

// The file name: the business name with the characters a file name cannot hold
// replaced by "_", and ".ini".
QString nomeFileImportazione(const QString &ragSociale);

// Zentaro's import folder (its archive folder and "BrevantoImport") as a real path,
// created when missing; "" with the message to show when it cannot be found.
QString cartellaImportazione(QString &messaggio);

// The import file of the customer in the folder.
QString fileImportazione(const QString &cartella, const QString &ragSociale);

// Writes the import file into the folder; "" or the reason it failed.
QString scriviImportazione(const QString &cartella, const Cliente &c, const QList<Documento> &documenti);

// Fatturato = 1 on every listed document, all in one transaction.
void segnaFatturati(db::Database &d, const QList<Documento> &documenti);

} // namespace zentaroexport
