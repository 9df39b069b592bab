#pragma once
// The service call with no window: its record and linked rows, load, number, checks,
// save, delete, value lists and link search (the steps shared with the repair sheet in
// record/DatiScheda.h). db::DbError on an engine error; a save or delete that throws
// has written nothing.

#include "record/DatiScheda.h"
#include "interventi/Prezzi.h"

namespace interventi {

// The texts both sheets show, and this sheet's own.
using core::MessaggioCampiObbligatori, core::MessaggioInserireStato, core::MessaggioRegistrazione,
    core::MessaggioErroreRegistrazione, core::MessaggioCancellazione;
// What every sheet's data module answers with.
using core::ErroreCampo, core::Esito, core::Salvataggio, core::Selezione;
inline constexpr const char *MessaggioNumeroUsato =
    "IL NUMERO D'INTERVENTO E' GIA' UTILIZZATO: UTILIZZARNE UNO LIBERO";
inline constexpr const char *DomandaModifica = "ATTENZIONE SI STA' MODIFICANDO UNA SCHEDA D'INTERVENTO. CONTINUARE?";
inline constexpr const char *MessaggioSelezionareDaCancellare = "SELEZIONARE LA SCHEDA D'INTERVENTO DA CANCELLARE";
inline constexpr const char *DomandaCancellazione = "ATTENZIONE CANCELLARE LA SCHEDA D'INTERVENTO N.RO ";
inline constexpr const char *TipoIntervento = "Intervento";
inline constexpr core::ArchivioScheda ArchivioInterventi{"TabellaInterventi", "NumeroIntervento", TipoIntervento};

// A replaced part: a TabellaMovimentiArticoli row of Tipo 'Intervento'.
using ArticoloIntervento = core::ArticoloScheda;

// A piece of the customer's equipment listed on the sheet (TabellaApparecchiatureIntervento).
struct ApparecchiaturaIntervento {
    qint64 indiceApparecchiatura = 0; // Indice of the equipment's movement row
    QString noteInterventoApparecchiatura;
    qint64 interventoEffettuatoApparecchiatura = 0; // 1 when the work was done on it
    // Read only: the piece as the equipment register describes it.
    QString codiceArticolo;
    QString descrizioneArticolo;
    QString seriale;
    QDate dataCollaudo;
    QString installatore;
    // False when its register row is gone: the sheet shows it no more.
    bool nelRegistro = true;
};

// A technician of the call (TabellaAssociataTecnici).
struct TecnicoIntervento {
    QString tecnico;
    double prezzoAdOraTecnicoAlCliente = 0;
    double oreTecnico = 0;
    double prezzoTotaleTecnicoAlCliente = 0;
    double prezzoAdOraTecnico = 0;
    double percentualeTecnico = 0;
    double compensoDelTecnico = 0;
    // Mailing state as stored; read only: the save keeps the stored state of a
    // technician who stays on the sheet, whatever this holds.
    QString statoEmail;
    qint64 indice = 0; // the row's key; 0 not stored yet
};

// An expense line (TabellaAssociataRiferimenti).
struct SpesaIntervento {
    QString descrizione;
    double spesa = 0;
    qint64 indice = 0; // the row's key; 0 not stored yet
};

// One service call. Optional amounts are empty when stored as Null (an empty box);
// an invalid date or time is Null too. Linked rows are in sheet order.
struct SchedaIntervento : core::TestataScheda {
    qint64 numeroIntervento = 0;
    QTime oraInizioIntervento;
    QString interventoRichiesto;
    QString interventoEffettuato;
    QDate dataChiamata;
    QTime oraChiamata;
    QString tipoIntervento;
    QTime oraFineIntervento;
    qint64 numeroContrattoAssociato = 0; // 0: no contract
    qint64 numeroCantiereAssociato = 0;  // 0: no job site
    std::optional<double> prezzoDirittoDiChiamata;

    std::vector<ArticoloIntervento> articoli;
    // In the order the sheet shows them: by description, descending.
    std::vector<ApparecchiaturaIntervento> apparecchiature;
    std::vector<TecnicoIntervento> tecnici;
    std::vector<SpesaIntervento> spese;
    // Read only: a boiler report is stored with the call.
    bool allegatoG = false;
};

// ---- Load and browse ------------------------------------------------------


// The one loader: header and every linked row of the sheet chosen; empty when
// no stored sheet answers (nothing to load, not an error).
std::optional<SchedaIntervento> carica(db::Database &db, Selezione selezione, qint64 valore);
inline std::optional<SchedaIntervento> carica(db::Database &db, qint64 indice)
{
    return carica(db, Selezione::PerIndice, indice);
}
inline std::optional<SchedaIntervento> successiva(db::Database &db, qint64 numero)
{
    return carica(db, Selezione::Successiva, numero);
}
inline std::optional<SchedaIntervento> precedente(db::Database &db, qint64 numero)
{
    return carica(db, Selezione::Precedente, numero);
}

bool esiste(db::Database &db, qint64 indice);

// Which kinds of linked rows the sheet has (the three indicator strips).
struct Collegamenti {
    bool allegatoG = false;
    bool riferimenti = false;
    bool tecnici = false;
};
Collegamenti collegamenti(const SchedaIntervento &s);

// The current equipment of the customer, as a sheet not stored yet lists it.
std::vector<ApparecchiaturaIntervento> apparecchiatureCliente(db::Database &db, qint64 cliente);

// The calls of one day, as the main window lists them: key, number, start time, customer,
// technician; earliest start first, calls without a start time first. Two values: the
// day and the next.
QString sqlInterventiDelGiorno();

// ---- New sheet and number -------------------------------------------------

// Highest stored NumeroIntervento plus one; 1 when no sheet has a number.
qint64 numeroProposto(db::Database &db);

// A fresh sheet as "Nuova Scheda" prepares it: the proposed number, the day of
// adesso as date and call date, its time as call time (with seconds) and as start
// time (hours and minutes), "In Corso", and the configured call-out charge (empty
// when it is 0).
SchedaIntervento nuovaScheda(db::Database &db, const QDateTime &adesso, double dirittoDiChiamata);
// The same with the number already known (0: none could be proposed).
SchedaIntervento nuovaScheda(qint64 numero, const QDateTime &adesso, double dirittoDiChiamata);

// True when the sheet indice (0: new) may be stored with numero: the stored sheet
// already carries it, or no stored sheet has it.
bool numeroLibero(db::Database &db, qint64 numero, qint64 indice);

// ---- Field checks ---------------------------------------------------------

// The texts of the mandatory header boxes, as typed.
struct CampiObbligatori {
    QString data;
    QString oraInizioIntervento;
    QString dataChiamata;
    QString oraChiamata;
    QString cliente;
    QString numeroIntervento;
    QString stato;
};

ErroreCampo controllaObbligatori(const CampiObbligatori &campi);

// ---- Save -----------------------------------------------------------------

// The checks of the save, reading only: the number, then the customer name, then
// whether the sheet is stored (the window asks DomandaModifica before salva).
Esito verificaSalvataggio(db::Database &db, const SchedaIntervento &scheda);

// Writes the customer through (all three contact fields to a new customer, only
// those in campiClienteCambiati to a stored one), then what the sheet changed since
// `base` (the sheet as loaded) over what is stored now: header fields and rows by key, in
// one write transaction, after checking the number and the customer name again inside it.
// What another workstation stored meanwhile stays; where it changed what the sheet changed
// the save returns Contrasti, where it deleted the sheet Cancellata (unless the answers say
// otherwise). Refusals write nothing. With no base the sheet is written whole over what is
// stored.
Salvataggio salva(db::Database &db, const std::optional<SchedaIntervento> &base, const SchedaIntervento &scheda,
                  const core::Scelte &scelte = {});
inline Salvataggio salva(db::Database &db, const SchedaIntervento &scheda)
{
    return salva(db, std::nullopt, scheda);
}
// The sheet as the save left it stored, when nothing of another workstation came in
// (Salvataggio::altrui false): its keys, its rows' new keys.
SchedaIntervento comeRegistrata(SchedaIntervento s, const Salvataggio &salvato);
// How the sheet lies in the archive, and the sheet in that shape.
const core::Tracciato &tracciato();
core::Immagine immagine(const SchedaIntervento &s, qint64 indiceCliente);

// ---- Delete ---------------------------------------------------------------

// Deletes the sheet with its parts, serviced equipment, boiler report, technicians
// and expenses, in one transaction, its rows even when its header is gone already.
// False (as a truth) when no such sheet was stored.
core::Eliminazione elimina(db::Database &db, qint64 indice);

// ---- Value lists of the header (ascending, as the boxes show them) ---------

QStringList listaClienti(db::Database &db);
QStringList listaStati(db::Database &db);     // other states, then "Chiuso", then "In Corso"
QStringList listaTecnici(db::Database &db);   // technicians not of Tipo "Riparazioni"
QStringList listaTipiIntervento(db::Database &db);

// ---- Look-ups of the parts and technicians panels --------------------------

// The price of the article in the chosen list, or in the lowest list when none is
// chosen; empty when it has none (no row, or the price is not stored).
std::optional<double> prezzoListino(db::Database &db, qint64 indiceArticolo, std::optional<qint64> numeroListino);
// The stored list numbers, ascending; an empty entry first when a price has no list.
QStringList numeriListino(db::Database &db);
// The rates of a technician's card (name matched exactly, technicians of the
// repairs left out); all 0 when there is no such technician.
TariffeTecnico tariffeTecnico(db::Database &db, const QString &nome);

// ---- Contract and job-site link search ------------------------------------

// The query of the search panel for "Contratto" or "Cantiere"; empty for any other.
QString sqlRicerca(const QString &tipoRicerca);

} // namespace interventi
