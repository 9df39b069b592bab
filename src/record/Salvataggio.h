#pragma once
// The one save of a stored record, for every data module: its write transaction, its
// checks, the merge with what other workstations stored since the record was loaded
// (core::decidi, called only here), the write and what the record does beside it, and
// the one result every save returns.
//
//     core::PassiSalvataggio p;
//     p.controlla = [&](qint64 &) { return numeroLibero(db, n) ? std::nullopt : core::fermata(core::Esito::NumeroUsato, n.indice); };
//     p.daFondere = [&] { return core::DaFondere{n.indice, caricata, immagine(n), registrata(db, n.indice)}; };
//     return core::salvaRecord(db, tracciato(), scelte, p);
//
// Every function throws db::DbError on an engine error.

#include "database/Database.h"
#include "record/CampiRecord.h"
#include "record/Fusione.h"

#include <QStringList>
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

namespace core {

enum class Esito {
    Pronta,             // checks passed, new sheet: save at once
    DaConfermare,       // checks passed, stored sheet: ask the sheet's question first
    NumeroUsato,        // the sheet's "number used" message
    ClienteEsistente,   // core::MessaggioClienteEsistente
    GiornoEsistente,    // a job site's day with that date and title is stored already
    Registrata,         // stored
    Fermata,            // stopped by a check of the record's own: `messaggi` say why, if anything
    Contrasti,          // another workstation changed the same fields or rows: nothing written
    Cancellata,         // the record was deleted by another workstation: nothing written
    ClienteCancellato   // the sheet's customer was deleted by another workstation: nothing written
};

struct Salvataggio {
    Esito esito = Esito::Registrata;
    qint64 indice = 0;        // the record's key after the save
    qint64 indiceCliente = 0; // the customer's key after the write-through
    std::vector<Contrasto> contrasti{};
    // Registrata: what another workstation stored meanwhile is in the record too, so the
    // sheet must show the record as stored.
    bool altrui = false;
    // Registrata: part by part, the keys of the rows the save added, in the sheet's order.
    std::vector<std::vector<qint64>> chiaviNuove{};
    // Registrata: the mark of the archive as the save left it.
    db::VersioneDati versione{};
    // Fermata: the record's own refusals, each a message.
    QStringList messaggi{};
};

// A refusal of the save: nothing written.
inline Salvataggio fermata(Esito esito, qint64 indice = 0, qint64 indiceCliente = 0, QStringList messaggi = {})
{
    Salvataggio s{esito, indice, indiceCliente};
    s.messaggi = std::move(messaggi);
    return s;
}

// A decision that writes nothing, as the save answers it; empty when it writes.
std::optional<Salvataggio> rifiuto(const Decisione &d, qint64 indice, qint64 indiceCliente);

// What a record does at each step of its save; only `daFondere` is needed. Each runs inside
// the save's one write transaction, so what it reads is what the write goes over.
struct PassiSalvataggio {
    // The checks of the record's own (number in use, the record it belongs to gone, the
    // customer written through, which may give the customer's key): a refusal ends the save
    // with nothing written.
    std::function<std::optional<Salvataggio>(qint64 &indiceCliente)> controlla;
    // The record's description when what is stored now decides it (a job site's day, read
    // under the date and title another workstation may have given it): asked after the
    // checks, before `daFondere`; the merge and the write then go by it (null: by the one
    // the save was given). It must outlive the save.
    std::function<const Tracciato *()> tracciato;
    // What the save brings to the merge: the record as loaded, as the sheet holds it and as
    // stored now.
    std::function<DaFondere(qint64 indiceCliente)> daFondere;
    // The merged record before it is written (a rule of the record's own over the merged
    // rows, the customer written through as the merge named it); a refusal ends the save
    // with nothing written.
    std::function<std::optional<Salvataggio>(Decisione &, qint64 &indiceCliente)> primaDiScrivere;
    // How the merged record is written when core::scriviImmagine alone does not write it;
    // gives the record's key and, part by part, the keys of the rows it added.
    std::function<qint64(Decisione &, std::vector<std::vector<qint64>> *nuove)> scrivi;
    // What the save writes beside the record, after it (a log, a counter, the day's date on
    // every row of it).
    // The decision is the hook's to keep.
    std::function<void(Decisione &, Salvataggio &)> dopo;
};

// The save: in one write transaction (a savepoint inside one already open) the checks, the
// merge of what the sheet changed over what is stored now, the write, what follows it. The
// record is merged and written as `t` describes it, or as `passi.tracciato` gives it.
// Refusals, contrasts and a record deleted meanwhile write nothing.
Salvataggio salvaRecord(db::Database &db, const Tracciato &t, const Scelte &scelte, const PassiSalvataggio &passi,
                        qint64 indiceCliente = 0);

// ---- A record of one table, with no parts ---------------------------------------------
// (a model contract, a price list's row, a visit, a reading, an article): its images come from
// its description alone, so its save needs no `daFondere` of its own.
//
//     return core::salvaRecord(db, tracciato(), campi(), v.indice, std::nullopt, v, {}, passi).indice;

template <class R>
Immagine immagineDi(const CampiRecord<R> &campi, const R &r)
{
    return Immagine{campi.scritti(r), {}};
}

// The record as stored now under `indice` in `tabella`; none for 0 or no such row. As a
// record read and written back, to meet an image loaded the same way; `grezza`: each field
// as the file holds it, so a value only the reading makes alike (an old file's -1 for a
// tick, a date with a time) is written over by a save with no image loaded.
template <class R>
std::optional<Immagine> registrataDi(db::Database &db, const QString &tabella, const CampiRecord<R> &campi,
                                     qint64 indice, bool grezza = false)
{
    if (indice == 0)
        return std::nullopt;
    const db::Risultato r = db.query(
        QStringLiteral("SELECT %1 FROM %2 WHERE Indice = ?").arg(campi.elenco(), tabella), {indice});
    if (r.vuoto())
        return std::nullopt;
    if (!grezza)
        return immagineDi(campi, campi.leggi(r.prima()));
    Immagine i;
    for (const auto &v : campi.voci())
        if (v.scritta)
            i.testata.push_back({v.campo, r.prima().valore(v.campo)});
    return i;
}

// The header fields of `forma` (an image its description gave) with the values a stored row
// holds, as the file holds them: what a save with no image loaded writes over.
inline Immagine comeNelFile(const db::Riga &riga, const Immagine &forma)
{
    Immagine i;
    i.testata.reserve(forma.testata.size());
    for (const auto &c : forma.testata)
        i.testata.push_back({c.nome, riga.valore(c.nome)});
    return i;
}

// Its save: as loaded (none: the sheet's values written whole over what is stored, or as a
// new record where `indice` names none), as the sheet holds it, as stored now, each as
// `campi` writes it. `indice` and `mia` are read after the checks, which may settle them (a
// row that is not the record's own to change is added instead). A `passi.daFondere` of the
// record's own takes the place of these.
template <class R>
Salvataggio salvaRecord(db::Database &db, const Tracciato &t, const CampiRecord<R> &campi, const qint64 &indice,
                        const std::type_identity_t<std::optional<R>> &caricata, const R &mia, const Scelte &scelte,
                        PassiSalvataggio passi = {}, qint64 indiceCliente = 0)
{
    if (!passi.daFondere)
        passi.daFondere = [&](qint64) {
            DaFondere f{indice, std::nullopt, immagineDi(campi, mia),
                        registrataDi(db, t.tabella, campi, indice, !caricata)};
            if (caricata)
                f.caricata = immagineDi(campi, *caricata);
            return f;
        };
    return salvaRecord(db, t, scelte, passi, indiceCliente);
}

} // namespace core
