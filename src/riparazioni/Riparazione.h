#pragma once
// The repair with no window, besides what it shares with the service call
// (record/DatiScheda.h): its own fields and parts, value lists, technician rates and
// user-named option fields. Engine errors throw db::DbError; nothing half written.

#include "record/ControlliValori.h"
#include "record/DatiScheda.h"

#include <array>

namespace riparazioni {

inline constexpr const char *TipoRiparazione = "Riparazione";
inline constexpr core::ArchivioScheda ArchivioRiparazioni{"TabellaRiparazioni", "NumeroRiparazione", TipoRiparazione};

// What every sheet's data module answers with.
using core::ErroreCampo, core::Esito, core::Salvataggio, core::Selezione;

// This sheet's texts, then those both sheets show.
inline constexpr const char *MessaggioNumeroUsato =
    "IL NUMERO DI RIPARAZIONE E' GIA' UTILIZZATO: UTILIZZARNE UNO LIBERO";
inline constexpr const char *DomandaModifica =
    "ATTENZIONE SI STA' MODIFICANDO UNA SCHEDA DI RIPARAZIONE. CONTINUARE?";
inline constexpr const char *MessaggioSelezionareDaCancellare = "SELEZIONARE LA SCHEDA DI RIPARAZIONE DA CANCELLARE";
inline constexpr const char *DomandaCancellazione = "ATTENZIONE CANCELLARE LA SCHEDA DI RIPARAZIONE N.RO ";
using core::MessaggioCampiObbligatori, core::MessaggioInserireStato, core::MessaggioRegistrazione,
    core::MessaggioErroreRegistrazione, core::MessaggioCancellazione;

// A part fitted: a TabellaMovimentiArticoli row of Tipo 'Riparazione' (fitted to no
// piece of the customer's equipment).
using ArticoloRiparazione = core::ArticoloScheda;

// One repair. Amounts are empty when stored as Null (an empty box); an invalid
// date is Null.
struct Riparazione : core::TestataScheda {
    qint64 numeroRiparazione = 0;
    QString tipo;
    QString marca;
    QString modello;
    QString codice;
    QString accessori;
    QString difetto;
    QString riparazione;
    QString garanzia;
    QString inSostituzione;
    QString tecnico;
    std::array<QString, 5> campiOpzioni;
    bool checkOpzioni1 = false;
    bool checkOpzioni2 = false;
    std::optional<double> percentualeTecnico;
    std::optional<double> prezzoAdOraTecnico;
    std::optional<double> compensoDelTecnico;
    QDate dataFineRiparazione;
    std::optional<double> prezzoAdOraTecnicoAlCliente;
    std::optional<double> oreTecnico;
    std::optional<double> prezzoTotaleTecnicoAlCliente;

    std::vector<ArticoloRiparazione> articoli;
};

// ---- Load and browse ------------------------------------------------------

// The repair chosen with its parts rows; empty when no stored repair answers.
std::optional<Riparazione> carica(db::Database &db, Selezione selezione, qint64 valore);
// By key.
inline auto carica(db::Database &db, qint64 indice) { return carica(db, Selezione::PerIndice, indice); }

bool esiste(db::Database &db, qint64 indice);

// ---- Number -----------------------------------------------------------------

// Highest stored NumeroRiparazione plus one; 1 when none is stored.
qint64 numeroProposto(db::Database &db);

// True when the repair indice (0: new) may be stored with numero: the stored
// repair already carries it, or no stored repair has it.
bool numeroLibero(db::Database &db, qint64 numero, qint64 indice);

// ---- Field checks ---------------------------------------------------------

// The texts of the mandatory boxes, as typed.
struct CampiObbligatori {
    QString data;
    QString cliente;
    QString numeroRiparazione;
    QString stato;
};

ErroreCampo controllaObbligatori(const CampiObbligatori &campi);

// A text longer than the field it goes to: the objectName of its box, the
// field's name and its width. Empty campo when every text fits.
using Eccedenza = core::EccedenzaCasella;
// Widths from the schema: the repair's own fields and the customer fields the
// write-through fills (the name whole, up to RagSociale's width).
Eccedenza testoTroppoLungo(db::Database &db, const Riparazione &r);

// ---- Save -----------------------------------------------------------------

// The checks of the save, reading only: the number, then the customer name, then
// whether the repair is stored (the window asks DomandaModifica before salva).
Esito verificaSalvataggio(db::Database &db, const Riparazione &r);

// In one write transaction: checks the number and the customer name again,
// writes the customer through, the header and the parts rows (deleted and
// written again), and adds a technician not yet stored. Refusals write nothing.
// A repair whose stored row is gone is stored as a new row.
// Only what the sheet changed since `base` (the repair as loaded) is written over what is
// stored now; clashes with another workstation's save and a repair deleted meanwhile are
// returned (Contrasti, Cancellata) with nothing written. With no base the repair is
// written whole over what is stored.
Salvataggio salva(db::Database &db, const std::optional<Riparazione> &base, const Riparazione &r,
                  const core::Scelte &scelte = {});
inline Salvataggio salva(db::Database &db, const Riparazione &r)
{
    return salva(db, std::nullopt, r);
}
// The repair as the save left it stored, when nothing of another workstation came in
// (Salvataggio::altrui false): its keys, its parts rows' new keys.
Riparazione comeRegistrata(Riparazione r, const Salvataggio &salvato);
const core::Tracciato &tracciato();
core::Immagine immagine(const Riparazione &s, qint64 indiceCliente);
struct NomiOpzioni;
// The same description with the option fields named as the firm names them.
core::Tracciato tracciatoConNomi(const NomiOpzioni &nomi);

// ---- Delete ---------------------------------------------------------------

// Deletes the repair with its parts rows in one transaction, its rows even when its
// header is gone already. False (as a truth) when no such repair was stored.
core::Eliminazione elimina(db::Database &db, qint64 indice);

// ---- Value lists (in the order the boxes show them) ---------------------

enum class Lista { Clienti, Marche, Garanzie, Tipi, Accessori, Modelli, Stati, Tecnici };

// The stored values of a list, descending, one per value (without regard to
// case); the states start with "In Corso" and "Chiuso"; the technicians are the
// ones not of Tipo "Interventi". marca narrows the models to one brand.
QStringList lista(db::Database &db, Lista quale, const std::optional<QString> &marca = std::nullopt);

// ---- Technician rates ---------------------------------------------------------

// The rates of the first technician of that name who is not of Tipo "Interventi"
// (a Null Tipo is not found); 0 for a rate stored as Null or a name not found.
struct Tariffe {
    double prezzoAdOraTecnicoAlCliente = 0;
    double prezzoAdOraTecnico = 0;
    double percentualeTecnico = 0;
};
Tariffe tariffeTecnico(db::Database &db, const QString &tecnico);

// ---- User-named option fields ---------------------------------------------

// Captions of the five text fields and the two check boxes, as stored in the
// first configuration row; empty when Null or when there is no row.
struct NomiOpzioni {
    std::array<QString, 5> campi;
    std::array<QString, 2> caselle;
};
NomiOpzioni nomiOpzioni(db::Database &db);

// Stores one caption ("NomeCampoOpzioni1".."5", "CheckOpzioni1", "CheckOpzioni2")
// in the first configuration row, added when there is none, in one write transaction.
void rinominaOpzione(db::Database &db, const QString &campo, const QString &testo);

// Whether the repair holds any option value.
bool haDettagli(const Riparazione &r);

} // namespace riparazioni
