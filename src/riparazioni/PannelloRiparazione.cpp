/*
 * Builds the parts panel for a repair sheet and hands the sheet four functions through which it
 * shows, collects and clears the rows and reaches the price list. Calls the other way go through
 * an adapter object, which forwards the panel's changed flag, parts total and guards to the sheet.
 * registraPannelli only stores the installer with the sheet class, so it has to run before the
 * sheets that need the panel are built.
 */
#include "riparazioni/PannelloRiparazione.h"

#include "interventi/PannelloPezzi.h"
#include "riparazioni/F_NuovaRiparazione.h"

#include <QBoxLayout>

namespace riparazioni {

namespace {

// What the parts panel needs of the repair sheet; it lives as long as the panel that
// refers to it.
class ContestoRiparazione : public QObject, public interventi::ContestoPannelli {
public:
    explicit ContestoRiparazione(F_NuovaRiparazione *f) : QObject(f), m_f(f) {}
    bool modificato() const override { return m_f->modificato(); }
    void impostaModificato() override { m_f->impostaModificato(); }
    // The parts total's change recomputes the price.
    void CalcolaTotaleIntervento() override {}
    void impostaTotaleArticoli(const QString &totale) override { m_f->impostaTotaleArticoli(totale); }
    bool *guardia() override { return m_f->caricamentoInCorso(); }
    bool *doppioClick() override { return &m_f->doppioClickInCorso(); }

private:
    F_NuovaRiparazione *m_f;
};

} // namespace

void installaPannelli(F_NuovaRiparazione *f)
{
    // The sheet is the QObject parent and deletes the adapter; the panel takes it by reference and
    // must not outlive it.
    auto *contesto = new ContestoRiparazione(f);
    auto *pezzi = new interventi::PannelloPezzi(
        *contesto, nullptr, {QString::fromUtf8(TipoRiparazione), QStringLiteral("F_NuovaRiparazione_Listino")});
    // The panel is created without a parent: without the layout it still becomes the sheet's
    // child, so it is deleted with it.
    if (auto *posto = f->findChild<QBoxLayout *>(QStringLiteral("PostoPezzi")))
        posto->addWidget(pezzi);
    else
        pezzi->setParent(f);

    // These functions hold the bare panel pointer and are valid only while the panel lives.
    F_NuovaRiparazione::Pannelli &h = f->pannelli();
    h.mostraRighe = [pezzi](qint64 indice) { pezzi->Aggiorna_Click(indice); };
    h.raccogliRighe = [pezzi] {
        // The values are positional: keep them in the field order of ArticoloRiparazione, with
        // a.indice last after the fixed 0.
        std::vector<ArticoloRiparazione> righe;
        for (const auto &a : pezzi->righe())
            righe.push_back({a.indiceArticolo, a.tipoMovimento, a.codiceArticolo, a.descrizioneArticolo, a.qta,
                             a.prezzo, a.seriale, 0, a.indice});
        return righe;
    };
    h.pulisciCampi = [pezzi] { pezzi->puliscicampi2(); };
    h.listino = [pezzi] { return pezzi->listino(); };
}

void registraPannelli()
{
    F_NuovaRiparazione::installaPannelli() = &installaPannelli;
}

} // namespace riparazioni
