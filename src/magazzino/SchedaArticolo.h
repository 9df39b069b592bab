#pragma once
// The data side of the warehouse window: saving and deleting an article with its price
// lists, the price-list rows, the article list with its stock, the value lists, the
// movement history and the lines of the list print. No widget here.

#include "record/DatiScheda.h"
#include "record/Fusione.h"
#include "magazzino/Articoli.h"
#include "platform/Elenco.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <optional>

namespace db { class Database; }

namespace magazzino {

inline const QString MessaggioCodiceUsato =
    QStringLiteral("ATTENZIONE IL CODICE ARTICOLO INSERITO E' GIA' PRESENTE IN MAGAZZINO");
inline const QString MessaggioIvaVuota =
    QStringLiteral("INSERIRE L'ALIQUOTA NEL CAMPO Iva DELL'ARTICOLO (0 PER UN ARTICOLO ESENTE)");

// The card's values as they are written.
struct DatiArticolo {
    QString codice;
    QString descrizione;
    QString um;
    double iva = 0;
    QString magazzino;
    QString gruppo;
    QString tipo;
    bool attivo = true;
    QString marca;
    QString modello;
    QString serie;
    bool apparecchiatura = false;
    double costoScattoContatore = 0;
    double costoScattoContatore2 = 0;
};

// The card as read (its boxes bound to an Articolo) as it is written: an empty amount
// is 0, a tick 1.
DatiArticolo datiArticolo(const Articolo &a);

// Whether another article (key other than `indice`) has this code; the empty code counts.
bool codiceUsato(db::Database &db, const QString &codice, qint64 indice);
bool articoloEsiste(db::Database &db, qint64 indice);

// A save's outcome: Registrata (indice the article's key, the new one for a new article),
// NumeroUsato (the code is another article's), Contrasti (another workstation changed the
// same fields: nothing written), Cancellata (the article was deleted by another
// workstation: nothing written).
using EsitoSalvataggio = core::Salvataggio;
// Stores the article in one write transaction: the code checked again, the row added
// (when `indice` names no article) or rewritten, and its first price list (1, price 0)
// added when it has none. A clash on the code rolls back and writes nothing.
EsitoSalvataggio salvaArticolo(db::Database &db, qint64 indice, const DatiArticolo &dati);

struct RigaListino;
// The card's save when the card knows the article as it loaded it (`base`): only the
// fields the card changed since are written over what is stored now; the same field
// changed by another workstation meanwhile gives Contrasti, an article deleted meanwhile
// Cancellata, unless scelte.ancoraIntera: then it is stored again whole, with the price
// lists the card shows (`listini`).
EsitoSalvataggio salvaArticolo(db::Database &db, qint64 indice, const std::optional<DatiArticolo> &base,
                               const DatiArticolo &dati, const std::vector<RigaListino> &listini,
                               const core::Scelte &scelte);
const core::Tracciato &tracciatoArticolo();

// Deletes the article and its price lists in one transaction, the price lists even when
// the article is gone already; its movements stay. False (as a truth) when no such
// article was stored.
core::Eliminazione eliminaArticolo(db::Database &db, qint64 indice);

// ---- Price lists ----

struct RigaListino {
    qint64 indiceListino = 0;   // 0: a new row
    qint64 numeroListino = 0;
    double prezzo = 0;
    double sconto1 = 0;
    double sconto2 = 0;
};
// Whether another row of the article (not indiceListino) has this list number: every
// price look-up takes the first row of a number, so a second one would never be used.
bool listinoUsato(db::Database &db, qint64 indiceArticolo, qint64 numeroListino, qint64 indiceListino);
QString messaggioListinoUsato(qint64 numeroListino);
// The key of the article's row for that list other than indiceListino; 0 when none.
qint64 rigaDelListino(db::Database &db, qint64 indiceArticolo, qint64 numeroListino, qint64 indiceListino);
// "IL LISTINO N° n E' GIA' PRESENTE PER QUESTO ARTICOLO: SOSTITUIRNE PREZZO E SCONTI?"
QString domandaSostituireListino(qint64 numeroListino);

struct ListinoSalvato {
    enum Tipo { Salvato, NumeroUsato, ArticoloMancante } tipo = Salvato;
    qint64 indice = 0;   // the row's key when saved
    explicit operator bool() const { return tipo == Salvato; }
};
// Stores the entry for the article in one write transaction: the row named by
// indiceListino is rewritten only when it belongs to this article; otherwise a new row
// is added. Writes nothing when the number is used or no stored article has the key
// (a card never saved, or an article another workstation deleted).
ListinoSalvato salvaListino(db::Database &db, qint64 indiceArticolo, const RigaListino &riga);

enum class EsitoEliminaListino { Eliminato, UnicoListino, NessunaRiga };
// Deletes the row of the article unless it is the article's only one (count and delete
// in one write transaction, so two workstations cannot leave it without a list).
EsitoEliminaListino eliminaListino(db::Database &db, qint64 indiceArticolo, qint64 indiceListino);

QString sqlListino();   // one value: the article's key

// ---- Article list ----

struct Filtri {
    QString listino;     // text of the list box; its leading number
    QString magazzino;
    QString gruppo;
    QString tipo;
    QString stato;       // "Attivo", "Obsoleto", anything else: no condition
    bool soloApparecchiature = false;
};
struct Interrogazione {
    QString sql;
    QVariantList valori;
};
// The list: one row per price list of an article, in description order, with the two
// sums of its stock in the last two columns (Caricata, Scaricata).
Interrogazione interrogazioneElenco(const Filtri &filtri);
// The same list for a grid bound to its statement, one row per price-list row: the
// price as money, the stock in the spare column read for the rows on view.
griglie::Elenco elencoArticoli(const Filtri &filtri);
const std::vector<griglie::Colonna> &colonneArticoli();

// The distinct non-empty values of a text or number field, ascending; an empty text,
// when some row has one, comes first; a missing value is left out.
QStringList valoriDistinti(db::Database &db, const QString &tabella, const QString &campo);

// ---- Movements ----

// The movements of the article, or those of a serial number (of any article) when it
// is not empty; newest first.
Interrogazione interrogazioneMovimenti(qint64 indiceArticolo, const QString &seriale);
// The same movements as the grid lists them: 12 columns, the price as money, and for a
// piece of equipment the customer it is at in the last one (the owner's name while it is
// still there, the customer's it moved on from otherwise).
struct Movimenti {
    db::Risultato righe;
    QList<int> presso;   // the grid rows (from 1) of equipment still at the customer named
};
Movimenti movimentiArticolo(db::Database &db, qint64 indiceArticolo, const QString &seriale);
// RagSociale of a customer, "" when there is none.
QString nomeCliente(db::Database &db, qint64 indiceCliente);

// ---- The list print ----

// The lines of the article list print: date, the filters that are set, the rows of the
// grid (row 0 the headings) cut to their columns, code, description and unit on the
// left, the rest on the right.
QStringList righeStampaElenco(const QString &data, const Filtri &filtri, const QList<QStringList> &righe,
                              const QList<int> &larghezze);

} // namespace magazzino
