/*
 * Takes a bound list through its stages: partly read, counted with keys still unread, fully read,
 * and finally either copied into ordinary rows or let go. contate falls back on completa when the
 * count contradicts the keys already read, and fissa starts with completa. Changes of the row
 * count are made between Qt's begin and end calls, so that the views stay in step with rowCount.
 */
#include "platform/ModelloGriglia.h"

#include "database/Database.h"

using namespace griglie;

bool ModelloGriglia::conta()
{
    if (!elenco || elenco->completo || elenco->totale >= 0)
        return true;
    ElencoCollegato &e = *elenco;
    qint64 n = 0;
    try {
        n = e.database->scalare(e.def.conteggio(), e.def.valori).toLongLong();
    } catch (const db::DbError &errore) {
        e.letturaNonRiuscita(errore);
        return false;
    }
    return contate(n);
}

// With 200 keys read and n = 1000, model rows 200 to 999 are announced and totale becomes 1000,
// the keys staying unread. The state is tested here too, because n may arrive after the list has
// been counted or completed.
bool ModelloGriglia::contate(qint64 n)
{
    if (!elenco || elenco->completo || elenco->totale >= 0)
        return true;
    ElencoCollegato &e = *elenco;
    const int lette = int(e.chiavi.size());
    if (n < lette)
        return completa();   // fewer than those shown: the list changed, read it anew
    if (n == lette) {
        e.completo = true;
        e.totale = lette;
        return true;
    }
    beginInsertRows({}, lette, int(n) - 1);
    e.totale = int(n);
    endInsertRows();
    return true;
}

bool ModelloGriglia::completa()
{
    if (!elenco || elenco->completo)
        return true;
    ElencoCollegato &e = *elenco;
    // Filled apart from the list, so that a refusal halfway leaves the list as it was.
    std::vector<qint64> tutte;
    try {
        e.database->scorriRighe(e.def.chiaviInOrdine(), e.def.valori, [&](const db::RigaCorrente &rc) {
                                    tutte.push_back(rc.intero(0));
                                    return true;
                                });
    } catch (const db::DbError &errore) {
        e.letturaNonRiuscita(errore);
        return false;
    }
    const int mostrate = e.righe();
    const int n = int(tutte.size());
    // Another workstation may have changed the list in between: the keys read before tell.
    const bool stessa = e.concorda(tutte);
    // Called inside whichever begin and end pair applies. Written-over texts and styles are kept
    // by row number, so they survive only if the keys still agree.
    const auto prendi = [&] {
        e.chiavi = std::move(tutte);
        e.coda.clear();
        e.sparse.clear();
        e.completo = true;
        e.totale = n;
        if (!stessa) {
            e.pagine.clear();
            e.stili.clear();
            e.testi.clear();
        }
    };
    if (!stessa) {
        beginResetModel();
        prendi();
        endResetModel();
    } else if (n > mostrate) {
        beginInsertRows({}, mostrate, n - 1);
        prendi();
        endInsertRows();
    } else if (n < mostrate) {
        beginRemoveRows({}, n, mostrate - 1);
        prendi();
        endRemoveRows();
    } else {
        prendi();
    }
    return true;
}

void ModelloGriglia::fissa()
{
    if (!elenco)
        return;
    completa();
    ElencoCollegato &e = *elenco;
    std::vector<Riga> nuove(e.chiavi.size() + 1);
    nuove[0] = std::move(righe[0]);
    for (int r = 1; r < int(nuove.size()); ++r) {
        const Riga *letta = e.riga(r);
        Riga &riga = nuove[size_t(r)];
        // Texts written over the row win over those read from the database; styles follow the same
        // order below.
        if (auto t = e.testi.find(r); t != e.testi.end())
            riga.dati = t->second;
        else if (letta)
            riga.dati = letta->dati;
        if (auto s = e.stili.find(r); s != e.stili.end())
            riga.stile = std::move(s->second);
        else if (letta && letta->stile)
            riga.stile = std::make_unique<std::vector<StileCella>>(*letta->stile);
    }
    righe = std::move(nuove);
    elenco.reset();
}

// Needs a bound list: elenco is used untested.
void ModelloGriglia::scollega()
{
    // A reset, not a removal: the views drop a long list's rows at once instead of
    // walking them (a counted list of a million rows took over a millisecond to remove).
    const bool vuoto = elenco->righe() == 0;
    if (!vuoto)
        beginResetModel();
    elenco.reset();
    righe.resize(1);
    if (!vuoto)
        endResetModel();
}
