#pragma once
// The data work the service-call and repair sheets share, with no window: the two
// archives hold the same header fields, count by one number field, list their parts
// in TabellaMovimentiArticoli under their own Tipo and save through the same steps
// (number, customer write-through, header, linked rows, in one transaction). Each
// data module keeps its own record and names its archive once:
//
//     const core::ArchivioScheda Archivio{"TabellaRiparazioni", "NumeroRiparazione", "Riparazione"};
//
// Every function throws db::DbError on an engine error.

#include "record/CampiRecord.h"
#include "record/ControlliValori.h"
#include "record/Fusione.h"
#include "record/Numerazione.h"
#include "record/Salvataggio.h"
#include "record/ScritturaCliente.h"
#include "database/Database.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <cassert>
#include <functional>
#include <optional>
#include <vector>

namespace core {

inline constexpr const char *MessaggioInserireStato = "INSERIRE LO STATO";
inline constexpr const char *MessaggioRegistrazione = "REGISTRAZIONE EFFETTUATA";
inline constexpr const char *MessaggioErroreRegistrazione = "Non e' stato possibile registrare la riga: ";
inline constexpr const char *MessaggioCancellazione = "CANCELLAZIONE EFFETTUATA";

// The first column of every row, as text.
QStringList primaColonna(const db::Risultato &r);
// The same read straight off a statement kept ready on the connection: a sheet's value
// lists are read again at each opening.
QStringList primaColonna(db::Database &db, const QString &sql, const QVariantList &valori = {});

// ---- A sheet's archive --------------------------------------------------------
struct ArchivioScheda {
    const char *tabella;      // "TabellaInterventi"
    const char *campoNumero;  // "NumeroIntervento"
    const char *tipo;         // its Tipo in the tables shared by both sheets
};

bool esisteScheda(db::Database &db, const ArchivioScheda &a, qint64 indice);
// Highest stored number plus one; 1 when none is stored.
qint64 numeroProposto(db::Database &db, const ArchivioScheda &a);
// The sheet indice (0: new) may be stored with numero: it already carries it, or no
// stored sheet has it.
bool numeroLibero(db::Database &db, const ArchivioScheda &a, qint64 numero, qint64 indice);
// The header row chosen (by key, next or previous number); empty when none answers.
std::optional<db::Riga> rigaScheda(db::Database &db, const ArchivioScheda &a, Selezione selezione, qint64 valore);

// The first box that fails, with its message; empty campo when all pass. campo is the
// objectName to give the focus to.
struct ErroreCampo {
    QString campo;
    QString messaggio;
    explicit operator bool() const { return !campo.isEmpty(); }
};
// The checks every sheet ends with, in this order: a customer's name, a number the sheet
// reads as valid (named by the archive's number field), a state.
ErroreCampo controllaClienteNumeroStato(const ArchivioScheda &a, const QString &cliente, const QString &numero,
                                        bool numeroValido, const QString &stato);

// ---- The header fields both archives hold --------------------------------------
// The data module's record adds its own fields to these. Amounts are empty when stored
// as Null (an empty box); an invalid date is Null.
struct TestataScheda {
    qint64 indice = 0; // 0: not stored yet
    qint64 indiceCliente = 0;
    QString cliente;
    QDate data;
    std::optional<double> prezzoDocumento;
    std::optional<double> accontoDocumento;
    QString saldato;
    QString stato;
    QString telefono;
    QString indirizzo;
    QString cellulare;
    std::optional<double> durataIntervento;
    std::optional<double> prezzoDurataIntervento;
    bool fatturato = false;
    QString riferimento;
    bool inAbbonamento = false;
    // The customer fields the sheet changed since it showed them: the write-through
    // writes only these to a stored customer; a new customer gets them all.
    QStringList campiClienteCambiati;
    // The mark of the archive the record was read under (or stored with): a save that
    // finds the same mark knows nothing was stored meanwhile and reads nothing back.
    db::VersioneDati versione;
};

// The header fields, each named once; the amounts are shown to the cent, the price is
// worked out by the sheet and may be typed over.
const CampiRecord<TestataScheda> &campiTestataScheda();
// The sheet chosen (by key, next or previous number), its header read by testata.
template <class S>
std::optional<S> caricaTestata(db::Database &db, const ArchivioScheda &a, Selezione selezione, qint64 valore,
                               S (*testata)(const db::Riga &))
{
    const auto riga = rigaScheda(db, a, selezione, valore);
    return riga ? std::optional<S>(testata(*riga)) : std::nullopt;
}

// ---- Parts rows (TabellaMovimentiArticoli under the sheet's Tipo) -------------------
struct ArticoloScheda {
    qint64 indiceArticolo = 0;
    QString tipoMovimento;
    QString codiceArticolo;
    QString descrizioneArticolo;
    double qta = 0;
    double prezzo = 0;
    QString seriale;
    qint64 indiceApparecchiaturaAssociata = 0; // the customer's piece it was fitted to, 0 none
    qint64 indice = 0;                         // the row's key; 0 not stored yet
};
std::vector<ArticoloScheda> articoliScheda(db::Database &db, const ArchivioScheda &a, qint64 indice);
// The parts rows as a part of the sheet's record, dated as the sheet. conApparecchiatura:
// the rows name the piece they were fitted to (a repair's rows leave it Null).
Tracciato::Parte parteArticoli(const ArchivioScheda &a);
std::vector<RigaImmagine> righeArticoli(const std::vector<ArticoloScheda> &articoli, const QDate &data,
                                        bool conApparecchiatura);
// The merged parts rows (part `parte` of the decision) dated as the merged sheet.
void articoliComeLaScheda(Decisione &d, size_t parte);
// The parts total as the grid works it out: each price to the cent, once for a quantity of
// 0 or 1, else times the quantity; the sum to the cent.
double totaleArticoli(const std::vector<RigaImmagine> &righe);
// An image's field as a number (0 when missing or Null).
double numeroDi(const db::Campi &campi, const QString &campo);

// ---- Save and delete ----------------------------------------------------------
// The sheet as its save left it stored, when nothing of another workstation came in
// (Salvataggio::altrui false), without reading it back: the keys and the archive's mark the
// save gave it. True when the record was written anew (its stored row was gone): then
// every row of it was added, not only those without a key. Any record with the header's
// key, customer key, changed customer fields and mark.
template <class Scheda>
bool comeRegistrata(Scheda &s, const Salvataggio &salvato)
{
    const bool anew = s.indice != 0 && s.indice != salvato.indice;
    s.indice = salvato.indice;
    s.indiceCliente = salvato.indiceCliente;
    s.campiClienteCambiati.clear();
    s.versione = salvato.versione;
    return anew;
}
// The rows of part `parte` take the keys the save gave the rows it added, in their order.
template <class Riga>
void chiaviRegistrate(std::vector<Riga> &righe, const Salvataggio &salvato, size_t parte, bool anew)
{
    if (parte >= salvato.chiaviNuove.size())
        return;
    const auto &chiavi = salvato.chiaviNuove[parte];
    auto nuova = chiavi.begin();
    for (auto &r : righe)
        if ((anew || r.indice == 0) && nuova != chiavi.end())
            r.indice = *nuova++;
}

// What the save needs to know of a sheet besides its own fields.
struct SchedaDaSalvare {
    qint64 indice = 0;
    qint64 numero = 0;
    qint64 indiceCliente = 0;
    QString cliente;
    // The contact fields as shown, and those the sheet changed since it loaded them
    // ("RagSociale" among them when the user changed the name box).
    CampiCliente campiCliente;
    QStringList campiClienteCambiati;
    // The name written to a stored customer whether changed or not (a caller without a sheet).
    bool nomeSempre = false;
    // The customer was deleted by another workstation and the user chose to store it again.
    bool clienteDiNuovo = false;
};
// What the save needs of a sheet numbered `numero`: all three contact fields for a new
// customer, only those the sheet changed for a stored one.
SchedaDaSalvare daSalvare(const TestataScheda &s, qint64 numero);

// The checks of the save, reading only: the number, then the customer name, then
// whether the sheet is stored.
Esito verificaSalvataggio(db::Database &db, const ArchivioScheda &a, const SchedaDaSalvare &s);
// The customer fields the save writes: the changed ones to a stored customer, all to a new one.
CampiCliente campiClienteDaScrivere(db::Database &db, const SchedaDaSalvare &s);
// In one write transaction: the number again, the customer written through (a name of
// another customer stops it; a customer deleted meanwhile is not stored again unless the
// user said so), then scrivi(indiceCliente) writes the header and the linked rows and
// gives the sheet's key, or a refusal. Refusals write nothing.
Salvataggio salvaScheda(db::Database &db, const ArchivioScheda &a, const SchedaDaSalvare &s,
                        const std::function<Salvataggio(qint64 indiceCliente)> &scrivi);
// True when the sheet names a stored customer that is no longer there.
bool clienteCancellato(db::Database &db, qint64 indiceCliente);

// The customer's key goes with the name the merge kept: where both sheets named another
// customer and the answer took the stored name, the stored customer's key too (the key is
// described as following the name, never asked about).
void chiaveDelCliente(Immagine &fusa, const Immagine &mia, const Immagine &registrata);

// How a sheet's record is stored, named once by its data module: its archive, its
// description (fields, rows, captions, who sets each value), its image, its load by key
// and what the shared save steps need of it.
template <class R>
struct DescrizioneScheda {
    const ArchivioScheda &archivio;
    std::function<const Tracciato &()> tracciato;
    std::function<Immagine(const R &, qint64 indiceCliente)> immagine;
    std::function<std::optional<R>(db::Database &, qint64 indice)> carica;
    std::function<SchedaDaSalvare(const R &)> daSalvare;
};

// Inside a sheet's write transaction: what its save brings to the merge, from the sheet
// (`s`, its key `s.indice`), the sheet as loaded (`base`; none: written whole, a record
// deleted meanwhile anew) and what is stored now: read back, unless the archive is still
// as the sheet read it (TestataScheda::versione), then it is the sheet as loaded.
template <class R>
DaFondere daFondere(db::Database &db, const DescrizioneScheda<R> &d, const std::optional<R> &base, const R &s,
                    qint64 indiceCliente)
{
    // What is stored now is read inside the save's write transaction: read before it,
    // another workstation's save could come in between and be written over.
    assert(db.inTransazione());
    const bool intatta = base && s.indice != 0 && base->indice == s.indice && base->versione == db.versioneDati();
    DaFondere f;
    f.indice = s.indice;
    if (base)
        f.caricata = d.immagine(*base, base->indiceCliente);
    f.mia = d.immagine(s, indiceCliente);
    if (intatta)
        f.registrata = f.caricata;
    else if (s.indice != 0)
        if (const auto r = d.carica(db, s.indice))
            f.registrata = d.immagine(*r, r->indiceCliente);
    return f;
}

// The save of a sheet that met other workstations: in one write transaction the shared
// checks and the customer written through, then the one merge (core::decidi) of what the
// sheet changed since `base` over what is stored now, and the merged record written.
// `primaDiScrivere` sees the decision before it is written (a rule of the sheet's own over
// the merged rows), `dopo` runs after it, in the same transaction. Refusals write nothing.
template <class R>
Salvataggio salvaFondendo(db::Database &db, const DescrizioneScheda<R> &d, const std::optional<R> &base, const R &s,
                          const Scelte &scelte, const std::function<void(Decisione &)> &primaDiScrivere = {},
                          const std::function<void()> &dopo = {})
{
    SchedaDaSalvare dati = d.daSalvare(s);
    dati.clienteDiNuovo = scelte.clienteDiNuovo;
    dati.nomeSempre = !base;
    return salvaScheda(db, d.archivio, dati, [&](qint64 indiceCliente) -> Salvataggio {
        PassiSalvataggio passi;
        passi.daFondere = [&](qint64 cliente) { return daFondere(db, d, base, s, cliente); };
        if (primaDiScrivere)
            passi.primaDiScrivere = [&](Decisione &decisa, qint64 &) -> std::optional<Salvataggio> {
                primaDiScrivere(decisa);
                return std::nullopt;
            };
        if (dopo)
            passi.dopo = [&](Decisione &, Salvataggio &) { dopo(); };
        return salvaRecord(db, d.tracciato(), scelte, passi, indiceCliente);
    });
}
// A technician named on the sheet and not stored yet joins the technicians, offered on
// both kinds of sheet, with no rates (an empty name adds nobody).
void aggiungiTecnicoMancante(db::Database &db, const QString &tecnico);
// What a delete found of its record: as a truth, whether its header was stored.
struct Eliminazione {
    bool testata = false;   // the header was stored, and is deleted
    bool resti = false;     // its header gone already, rows of it were left, and are deleted
    explicit operator bool() const { return testata; }
};
// Deletes the record as its description lays it (the header, every part's rows) and what
// `collegate` deletes (each statement with its parameters), in one transaction, whether or
// not its header is still stored: a record whose header was deleted before leaves no rows.
Eliminazione eliminaRecord(db::Database &db, const Tracciato &t, qint64 indice,
                           const std::vector<std::pair<QString, QVariantList>> &collegate = {});
// Deletes one row of a part by its key where the part lays it (under its fixed values and,
// given `record`, as a row of that record only), in one transaction; whether it was there.
bool eliminaRiga(db::Database &db, const Tracciato::Parte &p, qint64 chiave,
                 std::optional<qint64> record = std::nullopt);

} // namespace core
