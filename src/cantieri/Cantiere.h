#pragma once
// The data of the job-site sheet, with no window: the job site, its day log and
// the day rows of the four kinds, the linked service calls, the number proposal
// and check, the save of header and day, and the deletes.
//
// Every function throws db::DbError on an engine error (Bloccato included: the
// window shows the busy notice and runs the call again). A save or a delete that
// throws has written nothing: each runs in one transaction.

#include "record/ControlliValori.h"
#include "record/DatiScheda.h"
#include "record/Fusione.h"
#include "record/Numerazione.h"
#include "record/Salvataggio.h"
#include "platform/Colonna.h"
#include "database/Database.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace cantieri {

using core::MessaggioCampiObbligatori, core::MessaggioRegistrazione, core::MessaggioCancellazione;
inline constexpr const char *MessaggioNumeroUsato = "IL NUMERO DI COMMESSA E' GIA' UTILIZZATO: UTILIZZARNE UNO LIBERO";
inline constexpr const char *MessaggioSelezionareCommessa = "SELEZIONARE LA COMMESSA DA CANCELLARE";
inline constexpr const char *MessaggioSelezionareGiorni = "SELEZIONARE I GIORNI DA CANCELLARE";

inline constexpr const char *TipoIntestazione = "Intestazione";
inline constexpr const char *TipoTecnici = "Tecnici";
inline constexpr const char *TipoMateriali = "Automezzi / Attrezzature";
inline constexpr const char *TipoSpese = "Fatture Fornitori";
inline constexpr const char *TipoCollaboratori = "Collaboratori Esterni";
inline constexpr const char *TipoInterventiAssociati = "Interventi Associati";

// "IL GIORNO <data> - <titolo> ESISTE GIA': SELEZIONARLO DALL'ELENCO"
QString messaggioGiornoEsistente(const QDate &data, const QString &titolo);

// One job site. Amounts and texts stored as Null read as empty.
struct Cantiere {
    qint64 indice = 0; // 0: not stored yet
    qint64 numeroCommessa = 0;
    QDate dataInizio;
    qint64 indiceCliente = 0;
    QString cliente;
    QString telefono;
    QString cellulare;
    QString indirizzo;
    QString stato;
    std::optional<double> prezzo;
    QString informazioni;
    QString contratto;
    std::optional<double> prezzoContratto;
    QString variante;
    std::optional<double> prezzoVariante;
    qint64 lucchetto = 0;

    // The sheet changed the address since it showed the customer: the write-through
    // then writes it to a stored customer (a new customer always gets it).
    bool indirizzoClienteCambiato = false;
    // The user changed the name box: the name goes to a stored customer too (a rename
    // made meanwhile on the card stays otherwise).
    bool nomeClienteCambiato = false;
};

// ---- Load and browse ------------------------------------------------------

using Selezione = core::Selezione;

std::optional<Cantiere> carica(db::Database &db, Selezione selezione, qint64 valore);
inline std::optional<Cantiere> carica(db::Database &db, qint64 indice)
{
    return carica(db, Selezione::PerIndice, indice);
}

// ---- Number ---------------------------------------------------------------

// Highest stored NumeroCommessa plus one; 1 when none is stored.
qint64 numeroProposto(db::Database &db);

// True when the job site indice (0: new) may be stored with numero: its stored row
// carries that number already, or no other job site has it.
bool numeroLibero(db::Database &db, qint64 numero, qint64 indice);

// ---- Days -------------------------------------------------------------------

// A day of a job site as the user names it. The day itself is its header row: its rows stay
// with it whatever date or title it is given.
struct Giorno {
    QDate data;
    QString titolo;
    // As the day list shows it: "dd/mm/yyyy - titolo".
    QString testo() const;
    bool operator==(const Giorno &) const = default;
};

// The days of a job site by date (temporary print rows make none).
std::vector<Giorno> giorni(db::Database &db, qint64 indiceCantiere);

// A day of the day list, with the key it is known by whatever its date and title become:
// its header row's (an older file's day without one: its first row's).
struct GiornoInElenco {
    Giorno giorno;
    qint64 chiave = 0;
};
std::vector<GiornoInElenco> elencoGiorni(db::Database &db, qint64 indiceCantiere);

// A day of the list as it is stored now: found by its key, under the date and title another
// workstation may have given it since the list was read (a day whose keyed row is gone, by
// its date and title); none when it is gone.
std::optional<Giorno> giornoDellElenco(db::Database &db, qint64 indiceCantiere, const GiornoInElenco &g);

// The note of a day, "" when the day has no header row.
QString nota(db::Database &db, qint64 indiceCantiere, const Giorno &giorno);

// Whether the job site has rows of that day.
bool giornoEsiste(db::Database &db, qint64 indiceCantiere, const Giorno &giorno);

// The four kinds of line rows, in the order of the save.
enum class Genere { Tecnici, Materiali, Spese, Collaboratori };
inline constexpr std::array<Genere, 4> Generi = {Genere::Tecnici, Genere::Materiali, Genere::Spese,
                                                 Genere::Collaboratori};
QString tipo(Genere genere);

// The heading of the day grid's column showing that field of its rows.
QString titoloColonna(Genere genere, const QString &campo);

// The query of a day grid: Indice, IndiceAssociatoCantiere, IndiceRiga, Tipo,
// Descrizione and the fields of the kind, ordered by IndiceRiga. Values: the job
// site, the kind, the date as stored, the title.
QString sqlGriglia(Genere genere);
QVariantList valoriGriglia(Genere genere, qint64 indiceCantiere, const Giorno &giorno);

// The query of the linked service calls of a job number, newest first.
QString sqlInterventiAssociati();
const std::vector<griglie::Colonna> &colonneInterventiAssociati();

// A line row as the save writes it; numbers already read.
struct RigaGiorno {
    QString descrizione;
    QString um;
    double qta = 0;
    double prezzoUnitario = 0;
    double prezzoTotale = 0;
    qint64 indice = 0;   // the stored row's key; 0: a new row
};

// The day shown on the sheet, as the save writes it.
struct GiornoDaSalvare {
    Giorno giorno;                                  // from the date and title boxes
    QString note;
    std::array<std::vector<RigaGiorno>, 4> righe;   // by Genere
    // The stored day the sheet loaded (and whose rows it replaces); none for a new day.
    std::optional<Giorno> caricato;
    qint64 indiceIntestazione = 0;   // the key of the day's header row, as loaded
};

// The day as stored, its rows with their keys, read in one read transaction.
GiornoDaSalvare caricaGiorno(db::Database &db, qint64 indiceCantiere, const Giorno &giorno);

// The job site as the sheet loaded it: the header and the day its grids show.
struct CantiereCaricato {
    Cantiere cantiere;
    std::optional<GiornoDaSalvare> giorno;
};

// ---- Save -----------------------------------------------------------------

// The save's results are the record layer's; GiornoEsistente is messaggioGiornoEsistente,
// NumeroUsato MessaggioNumeroUsato.
using core::Esito, core::Salvataggio;

// The checks of the save, reading only, in the order of their messages: Pronta or the
// refusal.
Esito verificaSalvataggio(db::Database &db, const Cantiere &c, const std::optional<GiornoDaSalvare> &g);

// The job site with the day stored under `letto`, as the merge of several workstations'
// saves sees it: the header, then the day's header row (its date, title and note) and its
// rows of the four kinds.
core::Tracciato tracciato(const Giorno &letto);

// One write transaction (core::salvaRecord): the checks again, the customer write-through,
// then what the sheet changed since `base` (the job site as loaded): the header fields, and
// the day when given, row by row (the rows of the loaded day, found by its key under
// whatever date and title it has now, or of the day named by the boxes; its merged date,
// title and note on every row of it). Where another workstation changed the same field or
// row meanwhile: Contrasti, nothing written, until scelte answers them. A job site deleted
// meanwhile is Cancellata unless scelte.ancoraIntera (then stored anew, with the day as the
// sheet shows it); a customer deleted meanwhile is ClienteCancellato unless
// scelte.clienteDiNuovo (then stored again with every customer field the sheet shows).
// Refusals write nothing.
Salvataggio salva(db::Database &db, const std::optional<CantiereCaricato> &base, const Cantiere &c,
                  const std::optional<GiornoDaSalvare> &g, const core::Scelte &scelte);
// With no sheet as loaded: the header written whole, the day's stored rows replaced by the
// given ones, a job site whose stored row is gone stored anew.
inline Salvataggio salva(db::Database &db, const Cantiere &c, const std::optional<GiornoDaSalvare> &g)
{
    return salva(db, std::nullopt, c, g, {});
}

// The fields whose text is longer than the field it goes to: objectName of the
// box, the field and its width (the first one found, in the order of the boxes).
using Eccedenza = core::EccedenzaCasella;
Eccedenza testoTroppoLungo(db::Database &db, const Cantiere &c, const std::optional<GiornoDaSalvare> &g);

// ---- Look-ups of the entry rows ---------------------------------------------

// Every technician's name, ascending, whatever its kind.
QStringList elencoTecnici(db::Database &db);
// The hourly price to the customer of the first technician of that name; 0 when none.
double prezzoAdOraTecnico(db::Database &db, const QString &tecnico);
// The price of the article's first price-list row; none without one.
std::optional<double> primoPrezzo(db::Database &db, qint64 indiceArticolo);
// The collaborators named in the collaborator rows of every job site, once each.
QStringList elencoCollaboratori(db::Database &db);

// ---- Delete ---------------------------------------------------------------

// The job site and every row of it (days, notes, temporary rows), in one transaction,
// its rows even when its header is gone already. False (as a truth) when no such job
// site was stored.
core::Eliminazione elimina(db::Database &db, qint64 indiceCantiere);
// What the delete of a day of the list found when it came to write.
struct EliminazioneGiorno {
    std::optional<Giorno> ora;   // the day as stored then (giornoDellElenco); none: gone already
    bool eliminata = false;      // it was still `visto`, and its rows are deleted
};
// A day of the list deleted, every row of it, in one transaction: found by its key as
// giornoDellElenco finds it, and deleted only when it is still stored as `visto` (what the
// user was asked about); renamed or moved since, or gone, nothing is written.
EliminazioneGiorno eliminaGiorno(db::Database &db, qint64 indiceCantiere, const GiornoInElenco &g, const Giorno &visto);

} // namespace cantieri
