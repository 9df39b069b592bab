/*
 * Runs a record's save as one write transaction: checks, merge decision, write, then follow-up. A
 * refusal returns before tr.conferma(), so nothing is kept, not even what an earlier hook wrote.
 * controlla and primaDiScrivere take indiceCliente by reference, so a customer key settled there
 * reaches the later steps and the result.
 */
#include "record/Salvataggio.h"

#include <cassert>

namespace core {

std::optional<Salvataggio> rifiuto(const Decisione &d, qint64 indice, qint64 indiceCliente)
{
    if (d.esito == Decisione::Esito::Cancellata)
        return Salvataggio{Esito::Cancellata, indice, indiceCliente};
    if (d.esito == Decisione::Esito::Contrasti)
        return Salvataggio{Esito::Contrasti, indice, indiceCliente, d.contrasti};
    return std::nullopt;
}

Salvataggio salvaRecord(db::Database &db, const Tracciato &t, const Scelte &scelte, const PassiSalvataggio &passi,
                        qint64 indiceCliente)
{
    assert(passi.daFondere && "a save with nothing to merge");
    // BEGIN IMMEDIATE: the checks, the read of what is stored and the write see the same
    // archive, so a second workstation saving meanwhile waits, then finds this one's work.
    db::Transazione tr(db, true);
    if (passi.controlla)
        if (auto no = passi.controlla(indiceCliente))
            return *no;
    const Tracciato *proprio = passi.tracciato ? passi.tracciato() : nullptr;
    const Tracciato &descritto = proprio ? *proprio : t;
    DaFondere f = passi.daFondere(indiceCliente);
    // Copied out first because f is moved into decidi, and a refusal still has to name the record.
    const qint64 indice = f.indice;
    Decisione d = decidi(descritto, std::move(f), scelte);
    if (auto no = rifiuto(d, indice, indiceCliente))
        return *no;
    if (passi.primaDiScrivere)
        if (auto no = passi.primaDiScrivere(d, indiceCliente))
            return *no;
    Salvataggio fatto{Esito::Registrata, 0, indiceCliente};
    fatto.indice = passi.scrivi ? passi.scrivi(d, &fatto.chiaviNuove)
                                : scriviImmagine(db, descritto, d.indice, d.fusa, d.registrata, &fatto.chiaviNuove);
    // Set before dopo, which receives fatto by reference and can read or change it.
    fatto.altrui = d.altrui;
    if (passi.dopo)
        passi.dopo(d, fatto);
    // Read after dopo so the mark covers its writes too, and before the commit, while other
    // writers still wait.
    fatto.versione = db.versioneDati();
    tr.conferma();
    return fatto;
}

} // namespace core
