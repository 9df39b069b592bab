#include "core/Finestre.h"

#include "core/Aspetto.h"
#include "core/Errori.h"
#include "core/Eventi.h"
#include "platform/Dialoghi.h"
#include "platform/Griglia.h"
#include "platform/Stampanti.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QPointer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHideEvent>
#include <QKeyEvent>
#include <QAbstractEventDispatcher>
#include <QThread>
#include <QWindow>

namespace {

struct Tipo {
    std::type_index tipo;
    Finestre::Fabbrica fabbrica;
};

// The registry's state. One thread, like the rest of the program.
class Registro : public QObject {
public:
    QHash<QString, Tipo> tipi;
    QHash<QString, Finestra *> caricate;          // name -> the one instance
    QList<QPointer<Finestra>> ordine;              // most recently active last
    QPointer<Finestra> attiva;
    QList<QPointer<Finestra>> modali;              // modal shows in progress, innermost last
    Finestre::Conduttore conduttore;
    // An activation we asked the window system for, not yet reported back: reports of
    // other windows meanwhile are stale and must not raise Form_Activate.
    QPointer<Finestra> richiesta;
    QElapsedTimer tempoRichiesta;
    // A window that came up after a message shown while it opened. The window system
    // hands the focus back to the window the box stood over once the box has gone, and
    // may do so after the new window was activated: it keeps the front for a moment.
    QPointer<Finestra> trattenuta;
    QElapsedTimer tempoTrattenuta;
    bool collegato = false;
    bool fineConUltima = false;
    std::function<void()> fine;                    // ends the program (QCoreApplication::quit)
    int livelloProgramma = 1;                      // loop level of the program's own loop
    QMetaObject::Connection attesaFine;            // armed while no window is loaded

    static Registro &io()
    {
        static Registro *r = new Registro;   // lives for the whole process
        return *r;
    }

    void collega()
    {
        if (collegato || !qApp)
            return;
        collegato = true;
        connect(qApp, &QGuiApplication::focusWindowChanged, this, &Registro::finestraDiSistema);
        Dialoghi::impostaSopra([] { return Registro::io().sopraIMessaggi(); });
    }

    // A box goes over the window of ours that is active, even while the window system
    // has not yet said so (a box raised by a window's activation): closing the box then
    // gives the focus back to that window, not to the one that was in front before it.
    // A toolkit dialog that is up (a preview, a file choice) keeps its boxes over itself.
    QWidget *sopraIMessaggi() const
    {
        QWidget *diSistema = QApplication::activeWindow();
        if (diSistema && !qobject_cast<Finestra *>(diSistema))
            return diSistema;
        // Between two of its dialogs (the preview's printer choice closed, its file choice
        // to come) the toolkit's dialog is active for nobody yet: the next goes over it all
        // the same, not over the sheet, which would come up in front of it.
        if (QWidget *modale = QApplication::activeModalWidget(); modale && !qobject_cast<Finestra *>(modale))
            return modale;
        Finestra *f = attiva;
        if (f && f->isVisible() && !f->scaricata())
            return f;
        return diSistema;
    }

    // The window opened after a message keeps the front against the window system's late
    // hand-back of the focus.
    bool riprendeIlDavanti(Finestra *f)
    {
        if (trattenuta && tempoTrattenuta.elapsed() > 1000)
            trattenuta = nullptr;
        if (!trattenuta || f == trattenuta || trattenuta->scaricata() || !trattenuta->isVisible()
            || (!modali.isEmpty() && modali.last() != trattenuta))
            return false;
        Finestra *davanti = trattenuta;
        trattenuta = nullptr;
        chiediAttivazione(davanti);
        return true;
    }

    void trattieniDopoMessaggi(Finestra *f, int messaggiPrima)
    {
        if (Dialoghi::mostrati() == messaggiPrima || !f || f->scaricata() || !f->isVisible())
            return;
        trattenuta = f;
        tempoTrattenuta.start();
    }

    Finestra *daFinestraDiSistema(QWindow *w) const
    {
        if (!w)
            return nullptr;
        for (Finestra *f : caricate)
            if (f->windowHandle() == w)
                return f;
        return nullptr;
    }

    // The window system reports the focus in a new top-level window: a message box,
    // another program (nullptr), or one of ours chosen by the user.
    void finestraDiSistema(QWindow *w)
    {
        Finestra *f = daFinestraDiSistema(w);
        if (!f || f->scaricata() || !f->isVisible())
            return;
        if (riprendeIlDavanti(f))
            return;
        if (richiesta) {
            const bool scaduta = tempoRichiesta.elapsed() > 1000;
            if (f == richiesta || scaduta)
                richiesta = nullptr;
            if (f != attiva.data() && !scaduta)
                return;
        }
        if (!modali.isEmpty() && f != modali.last())
            return;
        attivata(f);
    }

    // f becomes the active window of ours; Form_Activate when it was not already.
    void attivata(Finestra *f)
    {
        ordine.removeAll(f);
        ordine.removeAll(nullptr);
        ordine.append(f);
        if (attiva == f)
            return;
        attiva = f;
        try {
            f->Form_Activate();
        } catch (...) {
            Errori::gestisciCorrente(f->objectName() + QStringLiteral(".Form_Activate"));
        }
    }

    // The last window went: the program ends, but only once control is back in its
    // own event loop with still no window loaded. Quitting from inside a message
    // box's loop would close that box unseen and make every later dialog return.
    void armaFine()
    {
        if (!fineConUltima || !caricate.isEmpty() || attesaFine)
            return;
        auto *distributore = QAbstractEventDispatcher::instance(thread());
        if (!distributore)
            return;
        attesaFine = connect(distributore, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            if (!caricate.isEmpty()) {
                disconnect(attesaFine);
                return;
            }
            if (QThread::currentThread()->loopLevel() > livelloProgramma)
                return;   // a dialog's loop: wait until it is over
            disconnect(attesaFine);
            if (fine)
                fine();
            else
                QCoreApplication::quit();
        });
    }

    void chiediAttivazione(Finestra *f)
    {
        if (trattenuta != f)
            trattenuta = nullptr;   // the program itself moves on to another window
        f->raise();
        f->activateWindow();
        richiesta = f;
        tempoRichiesta.start();
    }

    // The active window went away: the most recent visible one of ours takes its place.
    void attivaSuccessiva(Finestra *via)
    {
        ordine.removeAll(via);
        ordine.removeAll(nullptr);
        if (attiva != via)
            return;
        attiva = nullptr;
        for (auto i = ordine.size() - 1; i >= 0; --i) {
            Finestra *f = ordine.at(i);
            if (f->isVisible() && !f->scaricata()) {
                chiediAttivazione(f);
                attivata(f);
                return;
            }
        }
    }

    void dimentica(Finestra *f)
    {
        for (auto it = caricate.begin(); it != caricate.end();) {
            if (it.value() == f)
                it = caricate.erase(it);
            else
                ++it;
        }
        ordine.removeAll(f);
        if (attiva == f)
            attiva = nullptr;
        if (richiesta == f)
            richiesta = nullptr;
    }
};

} // namespace

// ---- Finestra ----

Finestra::Finestra(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
}

bool Finestra::attendiElenco(Griglia *elenco)
{
    const QPointer<Finestra> io(this);
    elenco->attendiPrimaPittura();
    return io && !io->scaricata();
}

Finestra::~Finestra()
{
    Registro::io().dimentica(this);
}

void Finestra::chiusuraRichiesta()
{
    Finestre::scarica(this);
}

void Finestra::closeEvent(QCloseEvent *e)
{
    // Our own unload hides the window and never closes it, so a close event is the
    // close box (or the window manager): the window decides.
    e->ignore();
    if (m_scaricata || m_chiusuraRinviata)
        return;
    // Clicked while a print waited: the window closes once the print is over, never in
    // the middle of it.
    if (Stampanti::dopoLAttesa()) {
        m_chiusuraRinviata = true;
        const QPointer<Finestra> io(this);
        Stampanti::allaFineDellAttesa([io] {
            if (!io)
                return;
            io->m_chiusuraRinviata = false;
            if (!io->m_scaricata)
                io->chiusuraRichiesta();
        });
        return;
    }
    chiusuraRichiesta();
}

void Finestra::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    if (e->spontaneous())
        return;   // minimised: still shown as far as the program is concerned
    auto &r = Registro::io();
    if (!r.modali.contains(this))
        r.attivaSuccessiva(this);
    emit nascosta();
}

void Finestra::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    // The focus is marked from the moment the window is active, on a tab bar or a button
    // too, not only once a Tab has moved it: the user works with the keys first. (The
    // toolkit forgets the mark at every activation.)
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !testAttribute(Qt::WA_KeyboardFocusChange)) {
        setAttribute(Qt::WA_KeyboardFocusChange);
        if (QWidget *w = focusWidget())
            w->update();
    }
}

void Finestra::keyPressEvent(QKeyEvent *e)
{
    // Enter on a focused button presses it, as Space does. Qt buttons outside dialogs
    // take only Space and pass Enter up here; the entry chains end on buttons such as
    // "Registra" for this very key.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        auto *b = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
        if (b && !b->isCheckable() && b->isEnabled() && b->window() == this) {
            e->accept();
            b->click();
            return;
        }
    }
    QWidget::keyPressEvent(e);
}

// ---- Finestre ----

void Finestre::registraFabbrica(const QString &nome, std::type_index tipo, Fabbrica f)
{
    auto &r = Registro::io();
    auto it = r.tipi.find(nome);
    if (it == r.tipi.end()) {
        r.tipi.insert(nome, Tipo{tipo, std::move(f)});
        return;
    }
    if (it->tipo != tipo)
        qFatal("Finestre: two window types named %s (a Q_OBJECT is missing)", qPrintable(nome));
}

bool Finestre::consentonoLaFine()
{
    auto &r = Registro::io();
    // Asked in the order the user last saw them; a window that unloads itself while
    // another is asked is skipped.
    QList<QPointer<Finestra>> daChiedere;
    for (auto i = r.ordine.size() - 1; i >= 0; --i)
        if (r.ordine.at(i))
            daChiedere.append(r.ordine.at(i));
    for (Finestra *f : std::as_const(r.caricate))
        if (!daChiedere.contains(f))
            daChiedere.append(f);
    for (const QPointer<Finestra> &f : std::as_const(daChiedere))
        if (f && !f->scaricata() && !f->consentiFine())
            return false;
    return true;
}

void Finestre::portaDavanti(Finestra *f)
{
    auto &r = Registro::io();
    if (!f || f->scaricata() || !f->isVisible() || !r.modali.isEmpty())
        return;
    r.chiediAttivazione(f);
    r.attivata(f);
}

Finestra *Finestre::istanza(const QString &nome)
{
    return Registro::io().caricate.value(nome, nullptr);
}

bool Finestre::registrata(const QString &nome) { return Registro::io().tipi.contains(nome); }

QStringList Finestre::registrate()
{
    QStringList nomi = Registro::io().tipi.keys();
    nomi.sort();
    return nomi;
}

Finestra *Finestre::carica(const QString &nome)
{
    auto &r = Registro::io();
    r.collega();
    if (Finestra *f = r.caricate.value(nome, nullptr))
        return f;
    auto tipo = r.tipi.find(nome);
    if (tipo == r.tipi.end())
        qFatal("Finestre: window %s is not registered", qPrintable(nome));
    Finestra *f = nullptr;
    try {
        f = tipo->fabbrica();
    } catch (...) {
        Errori::gestisciCorrente(nome);
        r.armaFine();
        return nullptr;
    }
    if (f->objectName().isEmpty())
        f->setObjectName(nome);
    // Known before its load runs, so that Form_Load may reach itself or unload itself.
    r.caricate.insert(nome, f);
    Aspetto::centra(f);
    Eventi::limitiSoloDigitazione(f);
    Aspetto::testiDallInizio(f);
    Aspetto::testiLeggibili();
    Eventi::tastieraDelProgramma();
    f->m_inCaricamento = true;
    try {
        f->Form_Load();
    } catch (...) {
        // A window whose load failed half way is not left registered.
        f->m_inCaricamento = false;
        f->m_scaricata = true;
        r.dimentica(f);
        f->hide();
        f->deleteLater();
        Errori::gestisciCorrente(nome + QStringLiteral(".Form_Load"));
        r.armaFine();
        return nullptr;
    }
    f->m_inCaricamento = false;
    if (f->scaricata()) {
        f->deleteLater();
        return nullptr;
    }
    // The controls' own polish, queued as they were made, runs now while the window is
    // hidden: run after the first paint, it asks for a second layout and, in a window
    // that scrolls on a small screen, a second paint of the frame.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::PolishRequest);
    // Placed again as its load left it: its boxes filled, its layout at its final size.
    if (!f->isVisible()) {
        Aspetto::entroLoSchermo(f);
        Aspetto::centra(f);
    }
    return f;
}

Finestra *Finestre::mostra(const QString &nome)
{
    auto &r = Registro::io();
    const int messaggi = Dialoghi::mostrati();
    Finestra *f = carica(nome);
    if (!f)
        return nullptr;
    const bool nascosta = !f->isVisible();
    if (nascosta && Aspetto::entroLoSchermo(f))
        Aspetto::centra(f);
    if (!r.modali.isEmpty() && r.modali.last() != f) {
        // A modal window of ours is up: the other window appears behind it, unactivated.
        f->show();
        Aspetto::dentroLArea(f);
        if (nascosta)
            Aspetto::secondoLaCornice(f);
        return f;
    }
    f->show();
    Aspetto::dentroLArea(f);
    if (nascosta)
        Aspetto::secondoLaCornice(f);
    if (f->scaricata())
        return nullptr;
    r.chiediAttivazione(f);
    r.attivata(f);
    r.trattieniDopoMessaggi(f, messaggi);
    return f->scaricata() ? nullptr : f;
}

void Finestre::mostraModale(const QString &nome)
{
    auto &r = Registro::io();
    const int messaggi = Dialoghi::mostrati();
    Finestra *f = carica(nome);
    if (!f)
        return;
    QPointer<Finestra> sotto = r.attiva;
    QPointer<Finestra> modale = f;
    r.modali.append(modale);
    f->setWindowModality(Qt::ApplicationModal);
    const bool nascosta = !f->isVisible();
    if (nascosta && Aspetto::entroLoSchermo(f))
        Aspetto::centra(f);
    f->show();
    Aspetto::dentroLArea(f);
    if (nascosta)
        Aspetto::secondoLaCornice(f);
    if (!f->scaricata()) {
        r.chiediAttivazione(f);
        r.attivata(f);
        r.trattieniDopoMessaggi(f, messaggi);
    }
    if (modale && !modale->scaricata() && modale->isVisible()) {
        if (r.conduttore) {
            r.conduttore(*modale);
            if (modale && !modale->scaricata() && modale->isVisible())
                scarica(modale);
        } else {
            QEventLoop attesa;
            QObject::connect(modale, &Finestra::nascosta, &attesa, &QEventLoop::quit);
            QObject::connect(modale, &QObject::destroyed, &attesa, &QEventLoop::quit);
            attesa.exec();
        }
    }
    r.modali.removeAll(modale);
    r.modali.removeAll(nullptr);
    if (modale && !modale->scaricata())
        modale->setWindowModality(Qt::NonModal);
    r.ordine.removeAll(modale);
    // The window below becomes active again: its Form_Activate runs before the caller
    // goes on after the modal show.
    if (sotto && !sotto->scaricata() && sotto->isVisible()) {
        r.attiva = nullptr;
        r.chiediAttivazione(sotto);
        r.attivata(sotto);
    } else if (r.attiva == modale.data()) {
        r.attiva = nullptr;
    }
}

void Finestre::scarica(const QString &nome)
{
    if (Finestra *f = istanza(nome))
        scarica(f);
}

void Finestre::scarica(Finestra *f)
{
    if (!f || f->m_scaricata)
        return;
    auto &r = Registro::io();
    f->m_scaricata = true;
    try {
        f->Form_Unload();
    } catch (...) {
        Errori::gestisciCorrente(f->objectName() + QStringLiteral(".Form_Unload"));
    }
    // Forgotten before it hides, so that the window activated in its place already
    // finds it unloaded; hiding hands the activation on and ends a modal show.
    for (auto it = r.caricate.begin(); it != r.caricate.end();) {
        if (it.value() == f)
            it = r.caricate.erase(it);
        else
            ++it;
    }
    if (r.richiesta == f)
        r.richiesta = nullptr;
    f->hide();
    r.dimentica(f);
    // Before the program's event loop runs, a message box's own loop would delete
    // the window while its load is still going on.
    if (!f->m_inCaricamento)
        f->deleteLater();
    r.armaFine();
}

void Finestre::scaricaTutte()
{
    auto &r = Registro::io();
    const auto tutte = r.caricate.values();
    r.caricate.clear();
    r.ordine.clear();
    r.attiva = nullptr;
    r.richiesta = nullptr;
    for (Finestra *f : tutte) {
        f->m_scaricata = true;
        f->hide();
        if (!f->m_inCaricamento)
            f->deleteLater();
    }
}

Finestra *Finestre::attiva()
{
    return Registro::io().attiva;
}

QStringList Finestre::caricate()
{
    QStringList nomi = Registro::io().caricate.keys();
    nomi.sort();
    return nomi;
}

void Finestre::impostaFineConUltima(bool attiva, std::function<void()> fine)
{
    auto &r = Registro::io();
    r.fineConUltima = attiva;
    r.fine = std::move(fine);
    r.livelloProgramma = QThread::currentThread()->loopLevel() + 1;
    if (!attiva)
        QObject::disconnect(r.attesaFine);
}

Finestre::Conduttore Finestre::impostaConduttoreModale(Conduttore c)
{
    auto &r = Registro::io();
    Conduttore prima = std::move(r.conduttore);
    r.conduttore = std::move(c);
    return prima;
}
