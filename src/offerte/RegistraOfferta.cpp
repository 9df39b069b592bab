// A quote's save and delete: the quote in the shape the archive holds it, and the merge
// with what another workstation stored meanwhile.
#include "offerte/Offerte.h"
#include "offerte/OfferteInterne.h"

#include "record/CampiRecord.h"
#include "record/ScritturaCliente.h"
#include "database/Database.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <stdexcept>

namespace offerte {

using interno::leggiTestata;

namespace {

// A row of an image read back into the record, and its amounts written into the image.
RigaOfferta rigaDi(const db::Campi &campi)
{
    RigaOfferta r;
    campiRiga().leggi(campi, r);
    return r;
}

void importiNellaRiga(db::Campi &campi, const RigaOfferta &r)
{
    // The image lists the written fields in the description's order.
    static const std::vector<const core::CampiRecord<RigaOfferta>::Voce *> scritte = [] {
        std::vector<const core::CampiRecord<RigaOfferta>::Voce *> v;
        for (const auto &voce : campiRiga().voci())
            if (voce.scritta)
                v.push_back(&voce);
        return v;
    }();
    for (size_t k = 0; k < campi.size(); ++k) {
        const auto *v = k < scritte.size() && scritte[k]->campo == campi[k].nome ? scritte[k] : campiRiga().cerca(campi[k].nome);
        if (v && v->forma == core::Forma::Numero)
            campi[k].valore = v->scritto(r);
    }
}

// A row's amounts worked out again, as the totals do it over the grid.
void ricalcolaRiga(db::Campi &campi)
{
    std::vector<RigaOfferta> righe{rigaDi(campi)};
    try {
        if (calcolaTotali(righe))
            importiNellaRiga(campi, righe.front());
    } catch (const std::overflow_error &) {
        // Out of range: the row's own figures stay.
    }
}

// The totals worked out again over a merged quote's rows, as the sheet's totals do over its
// grid; the heading from its type, number and year.
void ricalcola(db::Campi &testata, const core::Immagine &i)
{
    std::vector<RigaOfferta> righe;
    righe.reserve(i.righe[0].size());
    for (const auto &r : i.righe[0])
        righe.push_back(rigaDi(r.campi));
    std::optional<Totali> totali;
    try {
        totali = calcolaTotali(righe);
    } catch (const std::overflow_error &) {
        // Amounts out of range: the sheet's own figures stay.
    }
    if (totali)
        for (auto &c : testata)
            if (const int n = NomiTotali.indexOf(c.nome); n >= 0)
                c.valore = totali->valori[size_t(n)];
    const QVariant *tipo = core::valoreDi(testata, QStringLiteral("TipoDoc"));
    const QVariant *numero = core::valoreDi(testata, QStringLiteral("NroDoc"));
    const QVariant *data = core::valoreDi(testata, QStringLiteral("DataDoc"));
    const QDate giorno = data ? QDate::fromString(data->toString().left(10), Qt::ISODate) : QDate();
    if (tipo && numero && giorno.isValid())
        for (auto &c : testata)
            if (c.nome == QLatin1String("IntestazioneOfferta"))
                c.valore = intestazione(tipo->toString(), numero->toLongLong(), giorno);
}

// A row the grid shows empty: no article, no text, no amount.
bool rigaVuota(const db::Campi &campi)
{
    for (const auto &c : campi)
        if (!core::ugualiValori(c.valore, QVariant()) && !(c.valore.canConvert<double>() && c.valore.typeId() != QMetaType::QString
                                                            && c.valore.toDouble() == 0))
            return false;
    return true;
}

// The quote stores its blank rows, so a line filled on two workstations is the same stored
// row filled twice: two new rows, each side's own, never one row asked about field by field.
// The sheet's row goes in as new, the stored blank row stays before it (taking what the
// other workstation put in it); a blank row the sheet removed and the other filled is the
// other's. Returns the places (1..) of the rows kept before the sheet's, as the merge
// counts them.
std::vector<int> righeVuoteRiempite(core::Immagine &caricata, core::Immagine &mia, const core::Immagine &registrata)
{
    std::vector<int> aggiunte;
    if (caricata.righe.empty() || mia.righe.empty() || registrata.righe.empty())
        return aggiunte;
    QHash<qint64, const db::Campi *> vuote, registrate;
    for (const auto &r : caricata.righe[0])
        if (r.chiave != 0 && rigaVuota(r.campi))
            vuote.insert(r.chiave, &r.campi);
    if (vuote.isEmpty())
        return aggiunte;
    for (const auto &r : registrata.righe[0])
        registrate.insert(r.chiave, &r.campi);
    QSet<qint64> restano;
    std::vector<core::RigaImmagine> righe;
    righe.reserve(mia.righe[0].size());
    for (auto &m : mia.righe[0]) {
        restano.insert(m.chiave);
        const db::Campi *vuota = m.chiave != 0 ? vuote.value(m.chiave) : nullptr;
        if (vuota && !rigaVuota(m.campi)) {
            const db::Campi *altra = registrate.value(m.chiave);
            if (!altra) {
                m.chiave = 0;
            } else if (!rigaVuota(*altra)) {
                righe.push_back({m.chiave, *vuota});
                aggiunte.push_back(int(righe.size()));
                m.chiave = 0;
            }
        }
        righe.push_back(std::move(m));
    }
    mia.righe[0] = std::move(righe);
    auto &prima = caricata.righe[0];
    prima.erase(std::remove_if(prima.begin(), prima.end(),
                               [&](const core::RigaImmagine &r) {
                                   const db::Campi *altra = registrate.value(r.chiave);
                                   return vuote.contains(r.chiave) && !restano.contains(r.chiave) && altra
                                          && !rigaVuota(*altra);
                               }),
                prima.end());
    return aggiunte;
}

} // namespace

const core::Tracciato &tracciato()
{
    static const core::Tracciato t = [] {
        core::Tracciato t;
        t.tabella = QStringLiteral("TabellaDocumenti");
        t.campi = campiOfferta().descrizione();
        t.ricalcola = ricalcola;
        core::Tracciato::Parte p;
        p.tabella = QStringLiteral("TabellaRigheDocumenti");
        p.legame = QStringLiteral("IndiceDocumento");
        p.ordine = QStringLiteral("NumeroRiga");
        p.nome = QString::fromUtf8(TitoloRighe);
        p.campoDescrittivo = QStringLiteral("DescrizioneArticolo");
        p.campi = campiRiga().descrizione();
        p.ricalcolaRiga = ricalcolaRiga;
        t.parti = {p};
        return t;
    }();
    return t;
}

namespace {

// The header as the save writes it, under the customer's key the save gave.
db::Campi testataScritta(const DatiOfferta &o, qint64 indiceCliente)
{
    db::Campi t = campiOfferta().scritti(o);
    for (auto &c : t)
        if (c.nome == QLatin1String("IndiceCliente"))
            c.valore = indiceCliente;
    return t;
}

// Rows as the save writes them: a text no longer than its field can hold.
std::vector<core::RigaImmagine> righeScritte(const std::vector<RigaOfferta> &righe)
{
    std::vector<core::RigaImmagine> i = campiRiga().immagine(righe);
    for (auto &r : i)
        for (auto &c : r.campi)
            if (c.valore.typeId() == QMetaType::QString) {
                const int larghezza = c.nome == QLatin1String("Iva") ? 5 : 200;
                if (static_cast<const QString *>(c.valore.constData())->size() > larghezza)
                    c.valore = c.valore.toString().left(larghezza);
            }
    return i;
}

// The quote as the save stores it: its totals, its heading and each row's computed amounts
// and VAT worked out over its rows, as the sheet's totals write them into its rows (the
// typed amounts stay as typed). None when an amount is out of range: the totals refuse it.
std::optional<DatiOfferta> conCalcolati(const DatiOfferta &o)
{
    DatiOfferta c = o;
    std::vector<RigaOfferta> calcolate = o.righe;
    std::optional<Totali> totali;
    try {
        totali = calcolaTotali(calcolate);
    } catch (const std::overflow_error &) {
        return std::nullopt;
    }
    if (totali) {
        c.totali = totali->valori;
        for (size_t i = 0; i < c.righe.size(); ++i) {
            RigaOfferta &r = c.righe[i];
            const RigaOfferta &k = calcolate[i];
            r.iva = k.iva;
            r.imponibile = k.imponibile;
            r.imposta = k.imposta;
            r.imponibileAcq = k.imponibileAcq;
            r.impostaAcq = k.impostaAcq;
        }
    }
    if (c.dataDoc.isValid())
        c.intestazione = intestazione(c.tipoDoc, c.nroDoc, c.dataDoc);
    return c;
}

// A quote's image of that header and those rows (moved in: a braced list would copy them).
core::Immagine immagineDi(db::Campi testata, const std::vector<RigaOfferta> &righe)
{
    core::Immagine i;
    i.testata = std::move(testata);
    i.righe.push_back(righeScritte(righe));
    return i;
}

// The sheet left its stored rows where they were loaded, each after the one before it, and
// added rows only after them (typed at the end, or the blank rows that fill a short grid).
bool righeAlloroPosto(const std::vector<RigaOfferta> &mie, const std::vector<RigaOfferta> &caricate)
{
    size_t k = 0;
    bool aggiunte = false;
    for (const RigaOfferta &r : mie) {
        if (r.indice == 0) {
            aggiunte = true;
            continue;
        }
        if (aggiunte || k >= caricate.size() || caricate[k].indice != r.indice)
            return false;
        ++k;
    }
    return k == caricate.size();
}

// The merged rows in the arrangement stored now, for a sheet that moved none of its rows:
// another workstation's inserted or moved rows keep their places. A row this sheet added
// follows the row it followed; its blank ones (a short grid filled up) go while the quote
// still holds the fewest rows a saved quote keeps.
void nellOrdineRegistrato(std::vector<core::RigaImmagine> &fuse, const std::vector<core::RigaImmagine> &registrate)
{
    QHash<qint64, size_t> posto;
    for (size_t i = 0; i < fuse.size(); ++i)
        if (fuse[i].chiave != 0)
            posto.insert(fuse[i].chiave, i);
    // Already in the stored order: nothing to move.
    std::vector<qint64> ordine, stored;
    for (const auto &r : fuse)
        if (r.chiave != 0)
            ordine.push_back(r.chiave);
    for (const auto &r : registrate)
        if (posto.contains(r.chiave))
            stored.push_back(r.chiave);
    if (ordine == stored)
        return;
    // Each new row goes with the stored row before it (none: at the top).
    std::vector<std::vector<size_t>> dopo(fuse.size() + 1);
    size_t ancora = fuse.size();
    for (size_t i = 0; i < fuse.size(); ++i) {
        if (fuse[i].chiave != 0)
            ancora = i;
        else
            dopo[ancora].push_back(i);
    }
    std::vector<char> messa(fuse.size(), 0);
    std::vector<size_t> disposte;
    disposte.reserve(fuse.size());
    const auto metti = [&](size_t i) {
        if (messa[i])
            return;
        messa[i] = 1;
        disposte.push_back(i);
        for (size_t n : dopo[i]) {
            messa[n] = 1;
            disposte.push_back(n);
        }
    };
    for (size_t n : dopo[fuse.size()]) {
        messa[n] = 1;
        disposte.push_back(n);
    }
    for (qint64 k : stored)
        metti(posto.value(k));
    for (size_t i = 0; i < fuse.size(); ++i)
        if (fuse[i].chiave != 0)
            metti(i);
    size_t tante = disposte.size();
    std::vector<core::RigaImmagine> righe;
    righe.reserve(tante);
    for (size_t i : disposte) {
        if (fuse[i].chiave == 0 && rigaVuota(fuse[i].campi) && tante > size_t(RigheMinime)) {
            --tante;
            continue;
        }
        righe.push_back(std::move(fuse[i]));
    }
    fuse = std::move(righe);
}

} // namespace

core::Immagine immagine(const DatiOfferta &o, qint64 indiceCliente)
{
    return immagineDi(testataScritta(o, indiceCliente), o.righe);
}

Salvataggio salva(db::Database &d, const std::optional<DatiOfferta> &base, const DatiOfferta &daScrivere,
                  const core::Scelte &scelte, std::optional<Offerta> *registrata)
{
    // Worked out here once, over the rows the save stores: a figure handed in beside them
    // never reaches the file, and the merge takes them as they stand.
    const std::optional<DatiOfferta> calcolata = conCalcolati(daScrivere);
    if (!calcolata)
        return core::fermata(Esito::Fermata, daScrivere.indice, daScrivere.indiceCliente,
                             {QString::fromUtf8(MessaggioImportoTroppoGrande)});
    const DatiOfferta &o = *calcolata;
    core::PassiSalvataggio passi;
    // Inside the write lock: a second workstation saving meanwhile waits and is met.
    passi.controlla = [&](qint64 &indiceCliente) -> std::optional<Salvataggio> {
        if (!numeroLibero(d, o.indice, o.nroDoc, o.tipoDoc, o.dataDoc))
            return core::fermata(Esito::NumeroUsato, o.indice, o.indiceCliente);
        // A customer deleted meanwhile is stored again only when the user said so.
        if (!scelte.clienteDiNuovo && core::clienteCancellato(d, o.indiceCliente))
            return core::fermata(Esito::ClienteCancellato, o.indice, o.indiceCliente);
        core::CampiCliente campi;
        for (const QString &c : campiClienteDaScrivere(o))
            campi << qMakePair(c, campiOfferta().valoreDi(o, c).toString());
        const core::ScritturaCliente cliente = core::AggiungiCliente(
            d, o.indiceCliente, o.cliente, campi,
            !base || o.campiClienteCambiati.contains(QStringLiteral("RagSociale"), Qt::CaseInsensitive));
        if (cliente.esito == core::EsitoCliente::NomeDiAltroCliente)
            return core::fermata(Esito::ClienteEsistente, o.indice, o.indiceCliente);
        indiceCliente = cliente.indiceCliente;
        return std::nullopt;
    };

    core::Immagine scheda;
    std::vector<int> aggiunte;
    std::optional<core::Immagine> clienteRegistrato;
    passi.daFondere = [&](qint64 indiceCliente) {
        // The archive still as the quote was read (nothing written since, by this connection or
        // any other): what is stored now is the quote as loaded, not read again.
        const bool intatta = base && o.indice != 0 && base->indice == o.indice && base->versione == d.versioneDati();
        const auto ora = o.indice != 0 && !intatta ? carica(d, o.indice) : std::nullopt;
        std::optional<core::Immagine> oraRegistrata;
        if (ora)
            oraRegistrata = immagine(*ora, ora->indiceCliente);
        std::optional<core::Immagine> caricata;
        if (base)
            caricata = immagine(*base, base->indiceCliente);
        // The sheet's record as it holds it: a figure a cell shows rounded is still the stored one,
        // and a text a box shows in its own way (line ends) the merge takes by the field's view.
        core::Immagine mia = immagineDi(testataScritta(o, indiceCliente), o.righe);
        scheda = core::Immagine{mia.testata, {}};
        // Stored as loaded, no blank row can have been filled elsewhere.
        if (caricata && oraRegistrata)
            aggiunte = righeVuoteRiempite(*caricata, mia, *oraRegistrata);
        // The customer's key follows the name as stored now (chiaveDelCliente reads the header alone).
        const core::Immagine *comeRegistrata = intatta ? &*caricata : oraRegistrata ? &*oraRegistrata : nullptr;
        if (comeRegistrata)
            clienteRegistrato = core::Immagine{comeRegistrata->testata, {}};
        core::DaFondere daFondere{o.indice, std::move(caricata), std::move(mia), std::move(oraRegistrata)};
        daFondere.registrataComeCaricata = intatta;
        daFondere.miaCalcolata = true;
        return daFondere;
    };
    passi.primaDiScrivere = [&](core::Decisione &decisa, qint64 &) -> std::optional<Salvataggio> {
        // Rows another workstation inserted or moved keep their places when this sheet moved none.
        if (base && !decisa.registrata.righe.empty() && !decisa.fusa.righe.empty()
            && righeAlloroPosto(o.righe, base->righe))
            nellOrdineRegistrato(decisa.fusa.righe.front(), decisa.registrata.righe.front());
        if (clienteRegistrato)
            core::chiaveDelCliente(decisa.fusa, scheda, *clienteRegistrato);
        return std::nullopt;
    };
    if (registrata)
        passi.dopo = [&](core::Decisione &decisa, Salvataggio &fatto) {
            // The header read back; the rows are what was just written over them, in its order.
            *registrata = leggiTestata(d, QStringLiteral("Indice = ?"), {fatto.indice});
            if (!*registrata || decisa.fusa.righe.empty())
                return;
            // A row takes a new key when it was not stored (scriviImmagine): added, or deleted meanwhile.
            QSet<qint64> registrate;
            if (!decisa.registrata.righe.empty())
                for (const auto &r : decisa.registrata.righe.front())
                    registrate.insert(r.chiave);
            size_t nuova = 0;
            const auto &fuse = decisa.fusa.righe.front();
            auto &righe = (*registrata)->righe;
            righe.reserve(fuse.size());
            for (size_t k = 0; k < fuse.size(); ++k) {
                RigaOfferta r;
                campiRiga().leggi(fuse[k].campi, r);
                r.indice = fuse[k].chiave != 0 && registrate.contains(fuse[k].chiave) ? fuse[k].chiave
                                                                                       : fatto.chiaviNuove.front().at(nuova++);
                r.indiceDocumento = fatto.indice;
                r.numeroRiga = qint64(k) + 1;
                righe.push_back(std::move(r));
            }
        };
    Salvataggio fatto = core::salvaRecord(d, tracciato(), scelte, passi, o.indiceCliente);
    if (fatto.esito == Esito::Cancellata || fatto.esito == Esito::Contrasti)
        // Nothing written: the customer's key is the sheet's still.
        fatto.indiceCliente = o.indiceCliente;
    if (fatto.esito == Esito::Contrasti)
        // The questions name the rows by their places in the grid.
        for (auto &c : fatto.contrasti)
            if (c.parte == 0 && c.genere != core::Contrasto::Genere::RigaModificata)
                c.posizione -= int(std::count_if(aggiunte.begin(), aggiunte.end(), [&](int a) { return a < c.posizione; }));
    return fatto;
}

core::Eliminazione elimina(db::Database &d, qint64 indice)
{
    return core::eliminaRecord(d, tracciato(), indice);
}

} // namespace offerte
