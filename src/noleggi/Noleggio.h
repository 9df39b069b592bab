#pragma once
// The data of the rental sheet, with no window: the rental header, its number
// proposal and check, its load (by key, next and previous number), the save and
// the delete, the rented equipment rows and the detail lines of its print.
//
// Every function throws db::DbError on an engine error (Bloccato included: the
// window shows the busy notice and runs the call again). A save or a delete that
// throws has written nothing: each runs in one transaction.

#include "record/DatiScheda.h"
#include "record/Fusione.h"
#include "record/Numerazione.h"
#include "platform/Colonna.h"
#include "database/Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace noleggi {

using core::MessaggioCampiObbligatori, core::MessaggioRegistrazione, core::MessaggioErroreRegistrazione,
    core::MessaggioCancellazione;
inline constexpr const char *MessaggioPeriodoRovesciato =
    "LA DATA DI FINE NOLEGGIO (Al) E' PRECEDENTE ALLA DATA DI INIZIO (Dal): CORREGGERE IL PERIODO. "
    "NULLA E' STATO REGISTRATO";
inline constexpr const char *MessaggioNumeroUsato =
    "IL NUMERO DI NOLEGGIO E' GIA' UTILIZZATO: UTILIZZARNE UNO LIBERO";
inline constexpr const char *DomandaModifica = "ATTENZIONE SI STA' MODIFICANDO UNA SCHEDA NOLEGGIO. CONTINUARE?";
inline constexpr const char *DomandaSalvare = "SALVARE LE MODIFICHE APPORTATE?";
inline constexpr const char *MessaggioConInterventi =
    "ESISTONO DEGLI INTERVENTI ASSOCIATI AL NOLEGGIO, IMPOSSIBILE CANCELLARE!";
inline constexpr const char *MessaggioSelezionareDaCancellare = "SELEZIONARE IL NOLEGGIO DA CANCELLARE";
inline constexpr const char *MessaggioSelezionareNoleggio = "SELEZIONARE UN NOLEGGIO";
inline constexpr const char *MessaggioSelezionareApparecchiatura = "SELEZIONARE UN' APPARECCHIATURA";
// The entry row takes equipment only: the message says how an article becomes one.
inline constexpr const char *MessaggioArticoloNonApparecchiatura =
    "SELEZIONARE UN' APPARECCHIATURA.\n\nUN ARTICOLO E' UN'APPARECCHIATURA QUANDO NELLA SUA SCHEDA "
    "(FINESTRA MAGAZZINO, SCHEDA ARTICOLO) E' SPUNTATO \"Apparecchiatura\".";
inline constexpr const char *IndicatoreConInterventi =
    "VERDE: L'APPARECCHIATURA SELEZIONATA HA INTERVENTI (SCHEDA \"Interventi Apparecchiatura\")";
inline constexpr const char *IndicatoreSenzaInterventi =
    "GRIGIO: NESSUNA APPARECCHIATURA SELEZIONATA, O SENZA INTERVENTI (DIVENTA VERDE QUANDO NE HA)";
inline constexpr const char *MessaggioRigaConInterventi =
    "L'APPARECCHIATURA SELEZIONATA HA UNO O PIU' INTERVENTI ASSOCIATI, IMPOSSIBILE CANCELLARE";
inline constexpr const char *MessaggioRegistrarePrima = "REGISTRARE IL NOLEGGIO PRIMA DI INSERIRE LE APPARECCHIATURE";
inline constexpr const char *TipoNoleggio = "Noleggio";

// One rented piece of equipment, a row of the rental.
struct RigaNoleggiata {
    qint64 indiceArticolo = 0;
    QString codiceArticolo;
    QString descrizioneArticolo;
    double qta = 0;
    QString seriale;
    double contatoreIniziale1 = 0;
    double contatoreIniziale2 = 0;
    QDate dataMovimento;   // as stored; a row saved by salvaRiga gets today
    qint64 indice = 0;     // the row's key; 0: not stored yet
};

// One rental header. An invalid date is Null.
struct Noleggio {
    qint64 indice = 0; // 0: not stored yet
    qint64 numeroNoleggio = 0;
    QDate data;
    QDate dal;
    QDate al;
    qint64 indiceCliente = 0;
    QString cliente;
    QString telefono;
    QString indirizzo;
    QString cellulare;
    QString note;
    QString tipoNoleggio;
    QString stato;
    // The rented rows as the sheet shows them: written by the header's save only when
    // the rental, deleted meanwhile, is stored again whole.
    std::vector<RigaNoleggiata> righe;
};

// ---- Load and browse ------------------------------------------------------

using Selezione = core::Selezione;

// The rental chosen, header and rented rows read at one moment; empty when no stored
// rental answers.
std::optional<Noleggio> carica(db::Database &db, Selezione selezione, qint64 valore);
inline std::optional<Noleggio> carica(db::Database &db, qint64 indice)
{
    return carica(db, Selezione::PerIndice, indice);
}

// ---- Number -----------------------------------------------------------------

// Highest stored NumeroNoleggio plus one; 1 when none is stored.
qint64 numeroProposto(db::Database &db);

// True when no stored rental other than `indice` (0: new) holds the number.
bool numeroLibero(db::Database &db, qint64 numero, qint64 indice);

// The stored types of rental, descending, each once (an empty type included).
QStringList tipiNoleggio(db::Database &db);

// ---- Save -----------------------------------------------------------------

// The checks of the save, reading only: the number, then whether the rental is stored
// (DaConfermare: ask DomandaModifica first).
core::Esito verificaSalvataggio(db::Database &db, const Noleggio &n);

using core::Salvataggio;

// The rental as the merge of several workstations' saves sees it, described field by field.
const core::Tracciato &tracciato();
core::Immagine immagine(const Noleggio &n);

// In one write transaction: checks the number again and writes the header fields the
// sheet changed since `base` (the rental as the sheet loaded it), asking (Contrasti) where
// another workstation changed the same field meanwhile. The rented rows are saved one at
// a time (salvaRiga) and stay as stored; a rental deleted meanwhile is Cancellata unless
// scelte.ancoraIntera, then stored anew whole, with the rows the sheet shows. A refusal
// writes nothing. The customer table is not touched.
Salvataggio salva(db::Database &db, const std::optional<Noleggio> &base, const Noleggio &n,
                  const core::Scelte &scelte);
// With no sheet as loaded: every header field written, a rental whose stored row is gone
// stored as a new row.
inline Salvataggio salva(db::Database &db, const Noleggio &n)
{
    return salva(db, std::nullopt, n, {});
}

// ---- Delete ---------------------------------------------------------------

// Whether an intervention hangs on a rented row of the rental.
bool haInterventi(db::Database &db, qint64 indice);

// GiaCancellato: the header was gone already (its rows left, if any, deleted all the same).
enum class Cancellazione { Cancellato, ConInterventi, GiaCancellato };

// Deletes the header and its rented rows in one transaction, the rows even when the
// header is gone already, unless an intervention hangs on one of those rows (asked
// inside the transaction, so one added meanwhile by another workstation stops it).
Cancellazione elimina(db::Database &db, qint64 indice);

// ---- Rented equipment rows ------------------------------------------------

// The rental's rented rows, by description, as the grid shows them.
std::vector<RigaNoleggiata> righe(db::Database &db, qint64 indice);

// The grid's query: Indice, Tipo, IndiceAssociatoMovimento, IndiceArticolo,
// CodiceArticolo, DescrizioneArticolo, Qta, Seriale, ContatoreIniziale1,
// ContatoreIniziale2 of the rental's rows (one bound value: the rental's Indice),
// by description.
QString sqlRighe();
const std::vector<griglie::Colonna> &colonneRighe();


// Overwrites the rental's row `indiceMovimento` (its DataMovimento becomes today), or
// adds a row when the rental has no such row: a save of the rental that changes that one
// row, its header and other rows left as stored. Returns the row's key; 0, with nothing
// written, when the rental is no longer stored (another workstation deleted it).
qint64 salvaRiga(db::Database &db, qint64 indiceNoleggio, qint64 indiceMovimento, const RigaNoleggiata &r);

// Whether an intervention hangs on the rented row.
bool rigaHaInterventi(db::Database &db, qint64 indiceMovimento);

// Deletes the rented row in one transaction unless an intervention hangs on it.
Cancellazione eliminaRiga(db::Database &db, qint64 indiceMovimento);

// ---- Print ------------------------------------------------------------------

// The detail lines of the rental print from the grid's rows as shown (cells of
// columns 4 to 9: code, description, quantity, serial, initial readings).
QStringList righeStampa(const QList<QStringList> &righe);

} // namespace noleggi
