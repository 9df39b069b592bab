#pragma once
// The customer card's data: one row of TabellaContatti, its search by name,
// save and delete, and the lists the card shows for the customer (service
// calls and repairs, contracts with their expiries, rentals).

#include "contatti/Esito.h"
#include "platform/Colonna.h"
#include "database/Database.h"

#include <QDate>
#include <optional>
#include <vector>

namespace contatti {

// The fields of TabellaContatti that the card shows and writes.
struct Cliente {
    qint64 indice = 0;          // 0: not stored yet
    QString ragSociale, nome, cognome;
    QString indirizzo, cap, citta, provincia;
    QString piva, codFis;
    QString infoCell, infoTel, infoFax, infoEmail, infoWeb, infoNote;
    QString numeroListino;      // as typed; empty stores Null, else the whole number it reads
};

// Messages of the card.
inline const QString MsgCampiObbligatori = QStringLiteral("Valorizzare i campi obbligatori");
inline const QString MsgRagioneSocialeUsata = QStringLiteral("La Ragione Sociale è già utilizzata");
inline const QString MsgSelezionareScheda = QStringLiteral("ATTENZIONE SELEZIONARE LA SCHEDA DA CANCELLARE");
inline const QString MsgContrattiAssociati = QStringLiteral(
    "ATTENZIONE ESISTONO UNO O PIU' CONTRATTI ASSOCIATI AL CLIENTE, IMPOSSIBILE CANCELLARE");
inline const QString MsgApparecchiatureAssociate = QStringLiteral(
    "ATTENZIONE ESISTONO UNO O PIU' APPARECCHIATURE ASSOCIATE AL CLIENTE, IMPOSSIBILE CANCELLARE");
inline const QString MsgSchedaNonTrovata = QStringLiteral("SCHEDA NON TROVATA");
inline const QString MsgListinoNonValido = QStringLiteral("ATTENZIONE IL NUMERO DI LISTINO NON E' VALIDO");

// The customer with that key; nullopt when there is none (Null fields read as "").
std::optional<Cliente> caricaCliente(db::Database &db, qint64 indice);

// The price-list numbers stored, highest first, as text.
QStringList numeriListino(db::Database &db);

// The name a customer is saved under: RagSociale, or when that is empty
// "Cognome Nome" (one blank) when both are given, else the one given.
QString ragSocialeDaSalvare(const Cliente &c);

// Checks of "Registra" before the update question: at least one name, and a
// RagSociale no other customer has (case ignored). Fills c.ragSociale as it
// will be saved, so the card can show it.
Salvataggio controllaCliente(db::Database &db, Cliente &c);

bool esisteCliente(db::Database &db, qint64 indice);

// Saves the customer: updates the row with c.indice when there is one, else
// adds one. Repeats the checks inside one write transaction, so two
// workstations cannot store the same new name. Salvataggio::indice is the row's key.
// With caricato (the same customer as the card loaded it) an update writes only
// the fields that differ from it: what another workstation wrote meanwhile into
// a field this card did not touch stays. A field both changed, to different
// values, writes nothing and comes back in Salvataggio::contrasti, unless `scelte`
// holds the user's answer about it. `mostrato`: the customer as the card's boxes
// read right after the load; a field that still reads so is no change.
Salvataggio registraCliente(db::Database &db, Cliente c, const std::optional<Cliente> &caricato = std::nullopt,
                      const core::Scelte &scelte = {}, const std::optional<Cliente> &mostrato = std::nullopt);

// How a question names the card's box of a stored field: the caption beside it ("Note" for
// InfoNote), the box's own name where a caption covers several ("Cellulare" for InfoCell);
// empty for a field the card does not show.
QString didascaliaCliente(const QString &campo);

// Why the customer cannot be deleted: contracts first, then equipment rows
// (history included). Empty when nothing stops it.
QStringList impedimentiCancellazione(db::Database &db, qint64 indice);

// "Cancella" before its question: refused when no customer is shown.
Salvataggio controllaCancellazioneCliente(qint64 indice);

// Deletes the customer's row alone, when nothing stops it (checked again in
// the same transaction). Records that carry its key keep it.
Salvataggio eliminaCliente(db::Database &db, qint64 indice);

// Type-ahead search of the card's three name boxes: at most 99 customers whose
// field sorts at or after the typed text followed by one blank, in that
// field's order (case ignored). Display: RagSociale; "Cognome - Nome";
// "Nome - Cognome".
enum class CampoNome { RagSociale, Cognome, Nome };
std::vector<VoceRicerca> cercaClienti(db::Database &db, CampoNome campo, const QString &digitato);

// --- The customer's service calls or repairs --------------------------------

enum class TipoLavori { Interventi, Riparazioni };

// Columns: indice, numero (NumeroIntervento or NumeroRiparazione), data, stato,
// saldato; newest number first.
db::Risultato lavoriCliente(db::Database &db, qint64 cliente, TipoLavori tipo, bool soloInAbbonamento);
const std::vector<griglie::Colonna> &colonneLavori();

// How the paid column shows a stored Saldato.
enum class ColoreSaldato { Nessuno, Verde, Rosso };
struct CellaSaldato {
    QString testo;
    ColoreSaldato colore = ColoreSaldato::Nessuno;
};
// "Saldato": green; empty or "Non Saldato": "Non Saldato" on red; any other
// text as it is, uncoloured (comparison exact, case included).
CellaSaldato cellaSaldato(const QString &saldato);

// --- Contracts, expiries, rentals --------------------------------------------

// Columns: indice, indicecliente, nomecontratto, dal, al; newest DataContratto first.
db::Risultato contrattiCliente(db::Database &db, qint64 cliente);
const std::vector<griglie::Colonna> &colonneContratti();

// Columns: indice, indiceassociato, scadenza, descrizionescadenza, in the
// numeric order of the month counts. The scadenza column holds the expiry date
// as dd/MM/yyyy, computed from the contract start dal (empty when dal is not a
// date or the month count gives no date).
db::Risultato scadenzeContratto(db::Database &db, qint64 contratto, const QDate &dal);
const std::vector<griglie::Colonna> &colonneScadenze();

// Columns: indice, numeronoleggio, data, dal, al; newest Data first.
db::Risultato noleggiCliente(db::Database &db, qint64 cliente);
const std::vector<griglie::Colonna> &colonneNoleggi();

} // namespace contatti
