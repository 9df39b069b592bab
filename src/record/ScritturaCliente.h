#pragma once
// The customer block shared by the record sheets: the name search, the load of a
// chosen customer and the write-through that every sheet's save runs first.
//
// Each sheet writes back its own set of customer fields (the service-call, repair
// and rental sheets: Indirizzo, InfoTel, InfoCell; the contract sheet and the stock
// document: Indirizzo, Cap, Citta, Provincia, Piva; the quote also CodFis; the
// job site: Indirizzo). The name RagSociale is written to a new customer, and to a stored
// one when the sheet's name box was changed by the user (the sheets that tell).

#include "database/Database.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace core {

inline constexpr const char *MessaggioClienteEsistente =
    "IL CLIENTE INSERITO ESISTE GIA', SELEZIONARLO DALL'ELENCO";

// Field of TabellaContatti and the text the sheet shows for it.
using CampiCliente = QList<QPair<QString, QString>>;

enum class EsitoCliente {
    Scritto,            // added or overwritten; indiceCliente holds its key
    NomeDiAltroCliente  // the name belongs to another customer: nothing written
};

struct ScritturaCliente {
    EsitoCliente esito = EsitoCliente::Scritto;
    qint64 indiceCliente = 0;
};

// True when another customer than indiceCliente holds the name ragSociale, the whole
// name compared without case as Unicode folds it ("SOCIETÀ ROSSI" is "Società Rossi").
// Two customers whose names differ in the case of an accented letter only, saved
// before names were compared so, keep their names: each may still save under its own.
bool nomeDiAltroCliente(db::Database &db, const QString &ragSociale, qint64 indiceCliente);

// The write-through: refuses a name that belongs to another customer; otherwise
// adds the customer when no row has indiceCliente (0 included), or overwrites
// that row, with RagSociale = the whole name and the given fields (the window
// has checked their widths: a text too long makes the engine refuse the write).
// Nothing else of the row is touched.
// scriviNome false: a stored customer keeps its name (the sheet's name box was not
// changed by the user: a rename made meanwhile on the card stays); a new one gets it.
// Runs inside the caller's transaction when there is one (the sheet's save), in
// its own write transaction otherwise. An engine error is thrown as db::DbError
// and nothing of the customer is stored; field names outside the customer
// fields the sheets write throw std::invalid_argument.
ScritturaCliente AggiungiCliente(db::Database &db, qint64 indiceCliente, const QString &ragSociale,
                                 const CampiCliente &campi, bool scriviNome = true);

// The fields of `tutti` the write-through stores: all of them for a customer not stored
// yet (no key, or a key that names no row), else only those named in `cambiati` (the
// fields the sheet changed), so what another window wrote meanwhile is kept.
CampiCliente campiDaScrivere(db::Database &db, qint64 indiceCliente, const CampiCliente &tutti,
                             const QStringList &cambiati);

// The customer fields that any sheet loads when a customer is chosen.
struct ClienteScheda {
    qint64 indice = 0;
    QString ragSociale, indirizzo, cap, citta, provincia, piva, codFis, infoTel, infoCell;
    // Empty when the customer has no price list: Null, or 0 while no list 0 exists.
    std::optional<qint64> numeroListino;
};

std::optional<ClienteScheda> caricaCliente(db::Database &db, qint64 indice);
// The value of a customer's field by its name ("Indirizzo", "InfoTel" ...); empty for another.
QString valoreCliente(const ClienteScheda &c, const QString &campo);

} // namespace core
