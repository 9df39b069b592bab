#pragma once
// The data of the contract sheet, with no window: the contract with its covered
// equipment rows, its load (by key, next and previous number), the number proposal
// and check, the save, the delete, the end of validity and the model contracts.
//
// Every function throws db::DbError on an engine error (Bloccato included: the
// window shows the busy notice and runs the call again). A save or a delete that
// throws has written nothing: each runs in one transaction.

#include "record/ControlliValori.h"
#include "record/DatiScheda.h"
#include "record/Fusione.h"
#include "record/Numerazione.h"
#include "database/Database.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace contratti {

inline constexpr const char *MessaggioNumeroUsato = "IL NUMERO DI CONTRATTO E' GIA' UTILIZZATO: UTILIZZARNE UNO LIBERO";
inline constexpr const char *DomandaModifica = "ATTENZIONE SI STA' MODIFICANDO UN CONTRATTO, CONTINUARE?";
using core::MessaggioRegistrazione, core::MessaggioCancellazione;

// A covered piece of equipment: a TabellaAssociataContratti row.
struct RigaApparecchiatura {
    QString numero;
    QString codiceArticolo;
    QString descrizione;
    QString matricola;
    qint64 indiceArticolo = 0;
    qint64 indice = 0;               // the row's key; 0: not stored yet
};

struct Contratto {
    qint64 indice = 0;               // 0: not stored yet
    qint64 numeroContratto = 0;
    QDate dataContratto;
    qint64 indiceContratto = 0;      // the model contract
    QString nomeContratto;
    qint64 indiceCliente = 0;
    QString cliente, indirizzo, citta, cap, provincia, piva;
    QDate dal, al;
    double acconto = 0;
    double prezzo = 0;
    QString saldato;
    QString descrizioneContratto, prestazioniIncluse, prestazioniEscluse, obblighiCliente, clausole;
    bool chiuso = false;
    QString stato;
    QString durataContratto;
    QString note;

    std::vector<RigaApparecchiatura> righe;
    // The customer fields the sheet changed since it showed them (names of
    // TabellaContatti): only these reach a stored customer; a new one gets all.
    QStringList campiClienteCambiati;
    // The mark of the archive the contract was read under: a save that finds it unchanged
    // reads nothing back to merge with.
    db::VersioneDati versione{};
};

// The customer fields the contract writes through, as (contract box, customer field).
inline const QStringList CampiClienteContratto = {"Indirizzo", "Citta", "Cap", "Provincia", "Piva"};

// ---- Load and browse ------------------------------------------------------

using Selezione = core::Selezione;

// The contract with its equipment rows, both from one moment of the archive.
std::optional<Contratto> carica(db::Database &db, Selezione selezione, qint64 valore);
bool esiste(db::Database &db, qint64 indice);

// The equipment rows of a contract, in the columns of the sheet's list.
QString righeSql();
std::vector<RigaApparecchiatura> righe(db::Database &db, qint64 indice);

// ---- Number -----------------------------------------------------------------

// Highest stored NumeroContratto plus one; 1 when none is stored.
qint64 numeroProposto(db::Database &db);
// True when contract indice (0: new) may be stored with numero: the stored contract
// already carries it, or no stored contract has it.
bool numeroLibero(db::Database &db, qint64 numero, qint64 indice);

// ---- End of validity --------------------------------------------------------

// The months of a duration text: its number read leniently, rounded half to even
// ("12 Mesi" is 12, a text without digits 0).
int mesiDurata(const QString &durata);
// The last day of validity of a contract starting on dal for that duration.
QDate fineValidita(const QDate &dal, const QString &durata);

// ---- Save -----------------------------------------------------------------

// The checks of the save, reading only: the number, then the customer name; a stored
// contract answers DaConfermare (ask DomandaModifica first).
core::Esito verificaSalvataggio(db::Database &db, const Contratto &c);

// The first text too long for the field it goes to (the contract's own and the
// customer fields written through): box, field and width. Empty casella when all fit.
using Eccedenza = core::EccedenzaCasella;
Eccedenza testoTroppoLungo(db::Database &db, const Contratto &c);

using Salvataggio = core::Salvataggio;

// The one save of the sheet (core::salvaFondendo): in one write transaction the number and
// the customer name checked again, the customer written through, then what the sheet
// changed since `base` (the contract as loaded) merged with what is stored now, by the
// contract's description (tracciato()): header fields (NoteScadenze and Vuoto left as
// stored) and equipment rows by key (IndiceRiga 1..n in the sheet's order). A value only
// shown another way is no change; the end of validity follows the merged start and
// duration. Refusals write nothing. With no base the contract is written whole, a
// contract whose stored row is gone as a new row.
Salvataggio salva(db::Database &db, const std::optional<Contratto> &base, const Contratto &c,
                  const core::Scelte &scelte = {});
inline Salvataggio salva(db::Database &db, const Contratto &c)
{
    core::Scelte intera;
    intera.clienteDiNuovo = true;
    return salva(db, std::nullopt, c, intera);
}
// The contract as its save left it stored, when nothing of another workstation came in
// (Salvataggio::altrui false): the keys the save gave it and its rows, and the archive's mark.
Contratto comeRegistrato(Contratto c, const Salvataggio &salvato);
// How a contract lies in the archive, described field by field, and the contract in that shape.
const core::Tracciato &tracciato();
core::Immagine immagine(const Contratto &c, qint64 indiceCliente);

// Deletes the contract with its equipment rows and expiries in one transaction;
// the service calls that carry its number keep it.
void elimina(db::Database &db, qint64 indice);

// ---- Model contracts ----------------------------------------------------------

struct Modello {
    qint64 indice = 0;
    QString nomeContratto;
    QString descrizioneContratto, prestazioniIncluse, prestazioniEscluse, obblighiCliente, clausole;
};

std::optional<Modello> modello(db::Database &db, qint64 indice);
// Adds (indice 0 or gone) or overwrites a model; returns its Indice.
qint64 salvaModello(db::Database &db, const Modello &m);
void eliminaModello(db::Database &db, qint64 indice);
// A model of that name is stored.
bool esisteModello(db::Database &db, const QString &nomeContratto);

// ---- Expiries ----------------------------------------------------------------

// The expiries of a contract in the columns of the sheet's list, by the number their
// months begin with.
QString scadenzeSql();
bool esisteScadenza(db::Database &db, qint64 indiceScadenza);
// An expiry as the sheet edits it.
struct Scadenza {
    qint64 indice = 0;   // 0: a new one
    QString scadenza;
    QString descrizione;
};
// In one write transaction: the fields of `mia` changed since `base` (the expiry as
// picked; `mostrata`: as its boxes read then) written over the stored expiry. An expiry
// deleted meanwhile gives Cancellata, a field changed meanwhile Contrasti, unless the
// answers say otherwise; a contract no longer stored Fermata. Nothing is written then.
// How an expiry lies in the archive, described.
const core::Tracciato &tracciatoScadenza();
core::Salvataggio salvaScadenza(db::Database &db, qint64 indiceContratto, const std::optional<Scadenza> &base,
                                const Scadenza &mostrata, const Scadenza &mia, const core::Scelte &scelte = {});
void eliminaScadenza(db::Database &db, qint64 indiceScadenza);
// The expiries as one text: months, 10 blanks after one character or 8 after more,
// the description, a carriage return (character 13) alone; by Indice.
QString noteScadenze(db::Database &db, qint64 indiceContratto);
// Stores noteScadenze in the contract's NoteScadenze, in one statement.
void CompilaNoteScadenze(db::Database &db, qint64 indiceContratto);
// True when the contract has stored equipment rows.
bool EsistenzaArticoli(db::Database &db, qint64 indiceContratto);

// ---- Customer equipment offered to the entry row -------------------------------

struct ApparecchiaturaOfferta {
    QString descrizione;
    qint64 indiceArticolo = 0;
    QString seriale;
    QString codice;
};
// The customer's current equipment, by description, at most 100.
std::vector<ApparecchiaturaOfferta> apparecchiatureCliente(db::Database &db, qint64 cliente);
// The first of the customer's current pieces of that article.
std::optional<ApparecchiaturaOfferta> apparecchiaturaCliente(db::Database &db, qint64 cliente, qint64 indiceArticolo);

// ---- Linked service calls ----------------------------------------------------

// The calls that name a contract number, within a period (an invalid date: no bound).
struct Collegati {
    qint64 numeroContratto = 0;
    QDate da;
    QDate a;
};
// The list in the sheet's columns (Indice, N°, Data, Cliente, Totale, Saldato), newest first.
QString interventiSql(const Collegati &c);
QVariantList interventiValori(const Collegati &c);
// The sums over the same calls; empty where no call has a value.
struct TotaliCollegati {
    std::optional<double> ore;
    std::optional<double> compensiTecnici;
    std::optional<double> prezzoTecnici;
    std::optional<double> interventi;
    // The expense rows of the calls.
    std::optional<double> riferimenti;
};
TotaliCollegati totaliCollegati(db::Database &db, const Collegati &c);

// The lines of the print of the calls shown: heading, the grid (row 0 the titles),
// the totals as the panel shows them.
struct StampaCollegati {
    QString numeroContratto;
    QString daData, aData;
    QString totaleOre, totaleRiferimenti, totaleTecnici, totaleInterventi;
};
QStringList righeStampaCollegati(const StampaCollegati &s, const std::vector<QStringList> &righe,
                                 const QList<int> &larghezze, const QDate &oggi);

} // namespace contratti
