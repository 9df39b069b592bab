#pragma once
// The stock documents, with no window: load and unload documents numbered per type
// and calendar year, their article rows, the steps of the arrow buttons, the save
// and the delete.
//
// Every function throws db::DbError on an engine error (Bloccato included: the
// window shows the busy notice and runs the call again). A save or a delete that
// throws has written nothing: each runs in one transaction.

#include "record/DatiScheda.h"
#include "record/Fusione.h"
#include "record/ScritturaCliente.h"
#include "database/Database.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace magazzino {

inline constexpr const char *DocumentoDiCarico = "Documento di Carico";
inline constexpr const char *DocumentoDiScarico = "Documento di Scarico";
inline constexpr const char *MessaggioNumeroDocumentoUsato =
    "IL NUMERO DEL DOCUMENTO E' GIA' UTILIZZATO: UTILIZZARNE UNO LIBERO";

// An article row: a TabellaMovimentiArticoli row whose Tipo is the document's type.
struct RigaDocumento {
    qint64 indiceArticolo = 0;
    QString codiceArticolo;
    QString descrizioneArticolo;
    double qta = 0;
    double prezzo = 0;
    QString seriale;
    qint64 indice = 0;   // the stored row's key; 0: not stored yet
};

struct Documento {
    qint64 indice = 0;   // 0: not stored yet
    qint64 nroDoc = 0;
    QDate dataDoc;       // invalid: Null
    QString tipoDoc;
    qint64 indiceCliente = 0;
    QString cliente;
    QString indirizzo, cap, citta, provincia, piva;
    QString riferimento;
    QString dataRiferimento;   // text, as the user wrote it (dd/mm/yyyy)
    QString numeroRiferimento;
    QString causale;
    std::vector<RigaDocumento> righe;
    // The customer fields the sheet changed since it loaded them (the write-through).
    QStringList campiClienteCambiati;
    // The mark of the archive the document was read under (or stored with): a save that
    // finds the same mark knows nothing was stored meanwhile and reads nothing back.
    db::VersioneDati versione;
};

// The next number of the type in the year of `oggi`: the highest positive one + 1, or 1.
qint64 prossimoNumero(db::Database &db, const QString &tipo, const QDate &oggi);
// The highest number of the type dated in the year, 0 when none.
qint64 ultimoNumero(db::Database &db, const QString &tipo, int anno);
// The date of the document of that type and number in the year (the last found); none
// when there is no such document.
std::optional<QDate> dataDelNumero(db::Database &db, const QString &tipo, qint64 numero, int anno);

// A step of the arrow buttons from the shown number and date: the number and the date
// to load, or none when nothing moves.
struct Passo {
    qint64 numero = 0;
    QDate data;
};
std::optional<Passo> passoAvanti(db::Database &db, const QString &tipo, qint64 numero, const QDate &data);
std::optional<Passo> passoIndietro(db::Database &db, const QString &tipo, qint64 numero, const QDate &data);

// The header with this key and its rows; none when it is not stored.
std::optional<Documento> carica(db::Database &db, qint64 indice);
// The last header of the type with that number dated on that day, with its rows.
std::optional<Documento> caricaPerNumero(db::Database &db, const QString &tipo, qint64 numero, const QDate &giorno);
std::vector<RigaDocumento> righe(db::Database &db, qint64 indice, const QString &tipo);
bool esiste(db::Database &db, qint64 indice);

// True when no other document of the type holds the number in the year of the date.
// A stored document keeps its number unchecked only when number, type and year are
// those stored.
bool numeroLibero(db::Database &db, const Documento &d);

// The document total: each row's price times its quantity, once for a quantity of 0 or 1.
double totale(const std::vector<RigaDocumento> &righe);

using core::Esito;

// The checks made before the question: the number, the customer's name.
Esito verificaSalvataggio(db::Database &db, const Documento &d);

using core::Salvataggio;

// The document in the shape it is written: its header and its rows (stock movements).
core::Tracciato tracciato(const QString &tipo);
core::Immagine immagine(const Documento &d, qint64 indiceCliente);

// Header, rows and the customer write-through in one BEGIN IMMEDIATE transaction; the
// number and the customer's name are checked again inside it (NumeroUsato,
// ClienteEsistente: nothing written). The customer gets the address fields the sheet
// changed (all of them for a new customer), its name when the sheet's name box changed.
// `base` is the document as the sheet loaded it: only what the sheet changed since is
// written over what is stored now (Contrasti where another workstation changed the same
// field or row, Cancellata when it was deleted meanwhile, ClienteCancellato for its
// customer: nothing written). The rows' movements carry the document's date as stored.
// `fuso`, when given, takes the document as a save merged with another workstation's left
// it stored (Salvataggio::altrui), its rows with their keys, without reading it back.
Salvataggio salva(db::Database &db, const std::optional<Documento> &base, const Documento &d,
                  const core::Scelte &scelte, Documento *fuso = nullptr);
// With no sheet as loaded: written whole, a document or customer deleted meanwhile anew.
Salvataggio salva(db::Database &db, const Documento &d);

// Deletes the header and its rows of its type, the rows even when the header is gone
// already; false (as a truth) when it was not stored. The type is the stored one when
// the header is there (the sheet's box may show another, not saved), else `tipo`.
core::Eliminazione elimina(db::Database &db, qint64 indice, const QString &tipo);

} // namespace magazzino
