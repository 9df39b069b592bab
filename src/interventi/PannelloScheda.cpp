/*
 * Builds the four panels of the sheet, links them and passes the sheet's rows to and from them.
 * Rows go out through mostraRighe and come back through raccogliRighe; after a save
 * dopoRegistrazione refreshes two grids and completes the keys of the other two. The second half
 * runs the two floating frames, of which mostraPannello keeps at most one open. While a frame is
 * open, copri takes the boxes beneath it out of the Tab order and keeps their old focus policy as
 * dynamic properties on the boxes themselves. collegaPulsanti must run before the buttons have any
 * effect.
 */
#include "interventi/PannelloScheda.h"

#include "core/Archivio.h"
#include "core/Aspetto.h"
#include "core/Eventi.h"

#include <QAbstractButton>
#include <QVariant>
#include <utility>

namespace interventi {

namespace {

constexpr quint32 ColoreChiuso = 0xFFC0C0;
constexpr quint32 ColoreAperto = 0xC0C0FF;
// A box covered by an open panel: the panel, and the focus policy the box had before.
const char *const CopertaDa = "brevanto_coperta_da";
const char *const FuocoScoperto = "brevanto_fuoco_scoperto";

bool fermataDiTab(const QWidget *w)
{
    // A widget with a focus proxy hands its focus to another one, so it is not counted as a stop
    // of its own.
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy();
}

// The boxes of the panel, in the window's tab order.
QList<QWidget *> caselleDi(QWidget *pannello)
{
    QList<QWidget *> v;
    QWidget *finestra = pannello->window();
    // The focus chain is a ring, so the walk ends when it comes back to the window.
    for (QWidget *w = finestra->nextInFocusChain(); w && w != finestra; w = w->nextInFocusChain())
        if (pannello->isAncestorOf(w) && fermataDiTab(w))
            v << w;
    return v;
}

// The window's boxes that lie under the open panel are no Tab stops while it is open.
void copri(QWidget *pannello, bool coperte)
{
    QWidget *finestra = pannello->window();
    // The rectangle is taken in window coordinates at the time of the call, so the panel must
    // already be in its place and at its size when it covers the boxes.
    const QRect zona(pannello->mapTo(finestra, QPoint(0, 0)), pannello->size());
    for (QWidget *w = finestra->nextInFocusChain(); w && w != finestra; w = w->nextInFocusChain()) {
        if (pannello->isAncestorOf(w))
            continue;
        const QVariant da = w->property(CopertaDa);
        if (!coperte) {
            // Restores just the boxes marked by this panel. Setting an invalid QVariant removes
            // the dynamic property, so the box counts as uncovered next time.
            if (da.isValid() && da.value<QWidget *>() == pannello) {
                w->setFocusPolicy(Qt::FocusPolicy(w->property(FuocoScoperto).toInt()));
                w->setProperty(CopertaDa, QVariant());
                w->setProperty(FuocoScoperto, QVariant());
            }
            continue;
        }
        // A box already marked is skipped, or its reduced policy would be saved over the real one.
        // Boxes on a hidden tab page are left alone.
        if (da.isValid() || !fermataDiTab(w) || !w->isVisibleTo(finestra))
            continue;
        // The centre decides: with a zone from x 100 to 299, a box 60 wide at x 250 has its centre
        // at 279 and is covered, while one at x 280 has it at 309 and stays a Tab stop.
        if (!zona.contains(w->mapTo(finestra, w->rect().center())))
            continue;
        w->setProperty(CopertaDa, QVariant::fromValue(pannello));
        w->setProperty(FuocoScoperto, int(w->focusPolicy()));
        // Clears the Tab bit alone, after the full policy was saved: Qt::StrongFocus, 11, becomes
        // 10, so a click still gives focus, and uncovering brings back 11.
        w->setFocusPolicy(Qt::FocusPolicy(w->focusPolicy() & ~Qt::TabFocus));
    }
}

} // namespace

PannelliScheda::PannelliScheda(ContestoScheda &contesto, QObject *parent)
    : QObject(parent), m_tecnici(new PannelloTecnici(contesto)), m_riferimenti(new PannelloRiferimenti(contesto)),
      m_pezzi(new PannelloPezzi(contesto)), m_apparecchiature(new PannelloApparecchiature(contesto))
{
    // The parts panel asks for the selected equipment through this callback when it needs it; the
    // signals below tell it of changes.
    m_pezzi->apparecchiaturaSelezionata = [this] { return m_apparecchiature->selezionata(); };
    connect(m_apparecchiature, &PannelloApparecchiature::selezioneCambiata, m_pezzi,
            &PannelloPezzi::mostraSoloApparecchiatura);
    connect(m_apparecchiature, &PannelloApparecchiature::didascaliaPezzi, m_pezzi, &PannelloPezzi::impostaDidascalia);
}

// The QPointers turn null when a window has already destroyed its panels, and a panel with a
// parent is left to that parent, so no panel is deleted twice.
PannelliScheda::~PannelliScheda()
{
    // Panels that found no place in a window are ours to free.
    for (QWidget *w : std::initializer_list<QWidget *>{m_tecnici.data(), m_riferimenti.data(), m_pezzi.data(),
                                                       m_apparecchiature.data()})
        if (w && !w->parent())
            delete w;
}

void PannelliScheda::mostraRighe(const SchedaIntervento &scheda, const SchedaIntervento *mostrata)
{
    m_pezzi->mostra(scheda.articoli, mostrata ? &mostrata->articoli : nullptr);
    m_apparecchiature->mostra(scheda.apparecchiature);
    m_tecnici->mostra(scheda.tecnici);
    m_riferimenti->mostra(scheda.spese);
    pulisciCampi();
}

void PannelliScheda::raccogliRighe(SchedaIntervento &scheda) const
{
    scheda.articoli = m_pezzi->righe();
    scheda.apparecchiature = m_apparecchiature->righe();
    scheda.tecnici = m_tecnici->righe();
    scheda.spese = m_riferimenti->righe();
}

void PannelliScheda::pulisciCampi()
{
    m_pezzi->puliscicampi2();
    m_tecnici->PulisciCampiTecnici();
    m_riferimenti->PulisciCampiRiferimenti();
    m_apparecchiature->PulisciCampiApparecchiatura();
}

void PannelliScheda::dopoRegistrazione(const SchedaIntervento &registrata)
{
    m_pezzi->mostra(registrata.articoli);
    m_apparecchiature->mostra(registrata.apparecchiature);
    // The rows added take their keys: the next save knows them as stored.
    m_tecnici->impostaChiavi(registrata.tecnici);
    // These rows stay in the grid as they are and just the blank keys are filled, by position; the
    // stored rows must therefore match the grid's order.
    m_riferimenti->impostaChiavi(registrata.spese);
    m_apparecchiature->PulisciCampiApparecchiatura();
    m_tecnici->PulisciCampiTecnici();
}

void PannelliScheda::clienteCambiato(qint64 indiceCliente)
{
    // On an error the list stays empty.
    std::vector<ApparecchiaturaIntervento> righe;
    // Customer 0 skips the look-up, and the empty list still goes to the panel, so the previous
    // customer's equipment leaves the grid.
    if (indiceCliente != 0)
        Archivio::tenta([&] { righe = apparecchiatureCliente(Archivio::apri(), indiceCliente); });
    m_apparecchiature->mostra(righe);
}

void PannelliScheda::collegaPulsanti(QAbstractButton *pulsanteTecnici, QWidget *frameTecnici,
                                     QAbstractButton *pulsanteRiferimenti, QWidget *frameRiferimenti)
{
    m_pulsanteTecnici = pulsanteTecnici;
    m_frameTecnici = frameTecnici;
    m_pulsanteRiferimenti = pulsanteRiferimenti;
    m_frameRiferimenti = frameRiferimenti;
    Eventi::click(pulsanteTecnici, this, &PannelliScheda::PulsanteTecnici_Click);
    Eventi::click(pulsanteRiferimenti, this, &PannelliScheda::PulsanteRiferimenti_Click);
    for (QAbstractButton *p : {pulsanteTecnici, pulsanteRiferimenti})
        Eventi::keyPress(p, [this](int &tasto) {
            if (tasto == Eventi::Esc)
                chiudiPannelli();
        });
    // A panel's boxes come right after its button.
    for (auto [pulsante, pannello] : {std::pair{pulsanteTecnici, frameTecnici}, std::pair{pulsanteRiferimenti, frameRiferimenti}}) {
        QWidget *prima = pulsante;
        // caselleDi returns a finished list, so changing the tab order here does not disturb the
        // walk. With boxes a and b the chain becomes button, a, b.
        for (QWidget *w : caselleDi(pannello)) {
            QWidget::setTabOrder(prima, w);
            prima = w;
        }
    }
    chiudiPannelli();
}

void PannelliScheda::mostraPannello(QWidget *mostra, QAbstractButton *pulsante, QWidget *altro,
                                    QAbstractButton *altroPulsante)
{
    if (!mostra || !pulsante)
        return;
    // isHidden tells whether the frame itself was hidden. A frame on a tab page not in front is
    // not visible but not hidden either, so the toggle does not mistake it for a closed one.
    if (mostra->isHidden()) {
        if (altro) {
            altro->hide();
            // Must come before the new panel covers its boxes: a box still marked by the other
            // panel would be skipped there, then become a Tab stop again beneath the open panel.
            copri(altro, false);
        }
        // The shown panel stands at 5940, 330 twips of the window.
        mostra->move(Aspetto::pixel(5940), Aspetto::pixel(330));
        mostra->show();
        mostra->raise();
        copri(mostra, true);
        Aspetto::sfondo(pulsante, ColoreAperto);
        if (altroPulsante)
            Aspetto::sfondo(altroPulsante, ColoreChiuso);
        // The clerk goes on in the panel.
        if (const QList<QWidget *> caselle = caselleDi(mostra); !caselle.isEmpty())
            caselle.first()->setFocus(Qt::TabFocusReason);
    } else {
        mostra->hide();
        // Uncovering goes by the marks on the boxes and not by the rectangle, so it works on a
        // frame already hidden.
        copri(mostra, false);
        Aspetto::sfondo(pulsante, ColoreChiuso);
    }
}

void PannelliScheda::PulsanteTecnici_Click()
{
    mostraPannello(m_frameTecnici, m_pulsanteTecnici, m_frameRiferimenti, m_pulsanteRiferimenti);
}

void PannelliScheda::PulsanteRiferimenti_Click()
{
    mostraPannello(m_frameRiferimenti, m_pulsanteRiferimenti, m_frameTecnici, m_pulsanteTecnici);
}

void PannelliScheda::chiudiPannelli()
{
    // The pointers are null until collegaPulsanti has run, hence the tests here and on the
    // buttons.
    for (QWidget *f : {m_frameTecnici, m_frameRiferimenti})
        if (f) {
            f->hide();
            copri(f, false);
        }
    for (QAbstractButton *p : {m_pulsanteTecnici, m_pulsanteRiferimenti})
        if (p)
            Aspetto::sfondo(p, ColoreChiuso);
}

RichiestaStampaScheda PannelliScheda::richiestaStampa(qint64 indice, qint64 numero,
                                                      const OpzioniStampaScheda &opzioni) const
{
    RichiestaStampaScheda r;
    r.indice = indice;
    r.numeroIntervento = numero;
    // The two lists come from righeMostrate, not from the righe that raccogliRighe uses for the
    // save.
    r.apparecchiature = m_apparecchiature->righeMostrate();
    r.pezzi = m_pezzi->righeMostrate();
    r.conPrezzi = opzioni.conPrezzi;
    r.stampaBase = opzioni.stampaBase;
    r.conAnteprima = opzioni.conAnteprima;
    r.diretta = opzioni.diretta;
    return r;
}

} // namespace interventi
