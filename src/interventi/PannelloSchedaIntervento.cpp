/*
 * Puts the panels into a sheet window and ties the two together. registraPannelli stores two
 * functions in F_SchedaIntervento: one that installs the panels and one that prints.
 * installaPannelli finds the places in the window by object name, builds the floating frames and
 * their buttons, then fills the hooks through which the window calls the panels. The print
 * function finds the panels again by their object name, so that name is shared between the two
 * paths.
 */
#include "interventi/PannelloSchedaIntervento.h"

#include "interventi/F_SchedaIntervento.h"
#include "interventi/PannelloScheda.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QFrame>
#include <QPushButton>

namespace interventi {

namespace {

PannelliScheda *pannelliDi(F_SchedaIntervento *f)
{
    // The name must be the one installaPannelli sets. The result is null for a window that did not
    // get its panels.
    return f->findChild<PannelliScheda *>(QStringLiteral("PannelliScheda"), Qt::FindDirectChildrenOnly);
}

void aggiungi(QWidget *posto, QWidget *w)
{
    // Without a place the widget stays without a parent; a panel left so is freed by
    // ~PannelliScheda.
    if (!posto)
        return;
    // The cast gives null when the place has no layout, and a vertical one is made. The next
    // widget put in the same place finds that layout and goes after the first.
    auto *l = qobject_cast<QBoxLayout *>(posto->layout());
    if (!l) {
        l = new QVBoxLayout(posto);
        l->setContentsMargins(0, 0, 0, 0);
    }
    l->addWidget(w);
}

// A panel floating over the first tab.
QFrame *cornice(QWidget *tab, const QString &nome, QWidget *pannello)
{
    auto *f = new QFrame(tab);
    f->setObjectName(nome);
    f->setFrameShape(QFrame::Box);
    f->setAutoFillBackground(true);
    auto *l = new QVBoxLayout(f);
    l->setContentsMargins(2, 2, 2, 2);
    l->addWidget(pannello);
    // No layout of the tab sizes this frame, so it takes its size from its content, which must
    // already be in it. copri later uses that size to find the boxes beneath.
    f->adjustSize();
    // mostraPannello reads this hidden state as closed, so the first click opens the frame.
    f->hide();
    return f;
}

QPushButton *pulsante(QWidget *posto, const QString &nome, const QString &testo)
{
    auto *p = new QPushButton(testo);
    p->setObjectName(nome);
    aggiungi(posto, p);
    return p;
}

void stampa(F_SchedaIntervento *f)
{
    PannelliScheda *p = pannelliDi(f);
    if (!p)
        return;
    // A tick box that the window does not have counts as not ticked.
    const auto spunta = [f](const char *nome) {
        auto *b = f->findChild<QAbstractButton *>(QString::fromLatin1(nome));
        return b && b->isChecked();
    };
    OpzioniStampaScheda o;
    o.conAnteprima = spunta("ConAnteprima");
    o.diretta = spunta("Diretta");
    o.conPrezzi = f->stampaConPrezzi();
    o.stampaBase = spunta("StampaBase");
    stampaScheda(p->richiestaStampa(o));
}

} // namespace

void installaPannelli(F_SchedaIntervento *f)
{
    auto *p = new PannelliScheda(f);
    p->setObjectName(QStringLiteral("PannelliScheda"));
    ContestoPannelli &c = p->contesto;
    // The lambdas ask the window at the time of each call, so the panels see its current values
    // and not those of the installation.
    c.indice = [f] { return f->indice(); };
    c.indiceCliente = [f] { return f->indiceCliente(); };
    c.numeroIntervento = [f] { return f->numeroIntervento(); };
    c.modificato = [f] { return f->modificato(); };
    c.impostaModificato = [f] { f->impostaModificato(); };
    c.calcolaTotaleIntervento = [f] { f->CalcolaTotaleIntervento(); };
    c.durataIntervento = [f] { return f->durataIntervento(); };
    c.prezzoDurataIntervento = [f] { return f->prezzoDurataIntervento(); };
    c.totaleArticoli2 = [f](const QString &t) { f->impostaTotaleArticoli(t); };
    c.caricamentoInCorso = f->bloccaRicerca();
    c.doppioClickInCorso = &f->doppioClickInCorso();
    p->crea();

    QWidget *tab = f->findChild<QWidget *>(QStringLiteral("TabGenerale"));
    // When the tab is not found the window itself carries the frames.
    QFrame *frameTecnici = cornice(tab ? tab : f, QStringLiteral("FrameTecnici"), p->tecnici());
    QFrame *frameRiferimenti = cornice(tab ? tab : f, QStringLiteral("FrameRiferimenti"), p->riferimenti());
    QPushButton *pulsanteTecnici =
        pulsante(f->findChild<QWidget *>(QStringLiteral("PostoPulsanteTecnici")), QStringLiteral("PulsanteTecnici"),
                 QStringLiteral("Tecnici"));
    QPushButton *pulsanteRiferimenti =
        pulsante(f->findChild<QWidget *>(QStringLiteral("PostoPulsanteRiferimenti")),
                 QStringLiteral("PulsanteRiferimenti"), QStringLiteral("Riferimenti"));
    // The buttons stand at the end of the row of the labour price.
    if (QWidget *prima = f->findChild<QWidget *>(QStringLiteral("PrezzoDurataIntervento"))) {
        // Done before collegaPulsanti, which puts the boxes of a frame right after its button.
        // Done later, it would set the second button between the first one and its boxes.
        QWidget::setTabOrder(prima, pulsanteTecnici);
        QWidget::setTabOrder(pulsanteTecnici, pulsanteRiferimenti);
    }
    p->collegaPulsanti(pulsanteTecnici, frameTecnici, pulsanteRiferimenti, frameRiferimenti);

    QWidget *secondo = f->findChild<QWidget *>(QStringLiteral("PannelliApparecchiature"));
    // Both panels go into the same place, and the order of the calls is their order in it:
    // equipment first, then parts.
    aggiungi(secondo, p->apparecchiature());
    aggiungi(secondo, p->pezzi());

    // h refers to the window's own set of hooks, so the assignments take effect there. They hold
    // plain pointers to p and f, which must outlive their use.
    F_SchedaIntervento::Pannelli &h = f->pannelli();
    h.mostraRighe = [p, f](const SchedaIntervento &s) { p->mostraRighe(s.indice, f->indiceCliente()); };
    h.raccogliRighe = [p](SchedaIntervento &s) { p->raccogliRighe(s); };
    h.pulisciCampi = [p] { p->pulisciCampi(); };
    h.dopoRegistrazione = [p](const SchedaIntervento &s) { p->dopoRegistrazione(s); };
    h.chiudiPannelli = [p] { p->chiudiPannelli(); };
    h.caricaTecnici = [p] { p->tecnici()->CaricaTecnici_Click(); };
    h.preimpostaTecnico = [p](const QString &nome) { p->tecnici()->preimpostaTecnico(nome); };
    h.impostaListino = [p](const QString &listino) { p->pezzi()->impostaListino(listino); };
    // The totals are read as text from the panels' boxes at each call, so they follow the last
    // formatting of the grids.
    h.totalePrezzoTecnici = [p] { return p->tecnici()->totalePrezzoTecnici(); };
    h.totaleSpesa = [p] { return p->riferimenti()->totaleSpesa(); };
    // On a sheet not stored yet the equipment list follows the customer.
    QObject::connect(f, &F_SchedaIntervento::indiceClienteCambiato, p,
                     [p, f](qint64 cliente) { p->clienteCambiato(f->indice(), cliente); });
}

void registraPannelli()
{
    // The calls on the left need no window: they give access to slots shared by the class, which
    // take the addresses of the two functions. A second call stores the same addresses again.
    F_SchedaIntervento::installaPannelli() = &installaPannelli;
    F_SchedaIntervento::stampaScheda() = &stampa;
}

} // namespace interventi
