#include "core/Attendere.h"

#include "ui_Attendere.h"

#include "core/Aspetto.h"
#include "platform/Dialoghi.h"

#include <QApplication>
#include <QScreen>
#include <QEventLoop>
#include <QLayout>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <exception>
#include <memory>
#include <thread>

Attendere *Attendere::s_istanza = nullptr;
int Attendere::s_attese = 0;
qint64 Attendere::s_ultimoSegnale = -1;

namespace {

qint64 adesso()
{
    static QElapsedTimer orologio = [] { QElapsedTimer t; t.start(); return t; }();
    return orologio.elapsed();
}

// A caller of AttendiSeBloccato retries within a pause: until it has been
// quiet this long, its notice stays up.
constexpr qint64 SilenzioMs = 250;

bool conFinestre()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

} // namespace

Attendere::Attendere(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), ui(new Ui::Attendere)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("Attendere"));
    // The notice takes no focus: the window at work keeps it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto *Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this, Timer1] {
        Timer1_Timer();
        if (s_istanza == this)
            Timer1->start(100);    // still needed: look again shortly
    });
    Timer1->start(DurataMinimaMs);
}

Attendere::~Attendere()
{
    if (s_istanza == this)
        s_istanza = nullptr;
    delete ui;
}

Attendere *Attendere::istanza() { return s_istanza; }

void Attendere::mostra()
{
    if (!conFinestre())
        return;
    if (!s_istanza) {
        s_istanza = new Attendere;
        s_istanza->m_mostrato.start();
        s_istanza->colloca();
        s_istanza->show();
        s_istanza->colloca();
    }
    s_istanza->repaint();
}

void Attendere::colloca()
{
    // As large as its text needs, whatever the text and the desktop's fonts.
    layout()->activate();
    resize(size().expandedTo(minimumSizeHint()));
    // Centred over the window in use, else over the screen; whole inside the free area.
    QWidget *sotto = Dialoghi::sopra();
    if (sotto == this || (sotto && !sotto->isVisible()))
        sotto = nullptr;
    QScreen *schermo = sotto && sotto->screen() ? sotto->screen() : QGuiApplication::primaryScreen();
    if (!schermo)
        return;
    const QRect area = Aspetto::areaLibera()(schermo);
    const QRect fuori = frameGeometry();
    const QMargins cornice(geometry().left() - fuori.left(), geometry().top() - fuori.top(),
                           fuori.right() - geometry().right(), fuori.bottom() - geometry().bottom());
    // Before the window manager has framed it, the frame of the window below stands in.
    const QMargins bordo = cornice.isNull() && sotto
        ? QMargins(sotto->geometry().left() - sotto->frameGeometry().left(),
                   sotto->geometry().top() - sotto->frameGeometry().top(),
                   sotto->frameGeometry().right() - sotto->geometry().right(),
                   sotto->frameGeometry().bottom() - sotto->geometry().bottom())
        : cornice;
    QRect qui(QPoint(0, 0), size().grownBy(bordo));
    qui.moveCenter(sotto ? sotto->frameGeometry().center() : area.center());
    qui.moveLeft(std::max(area.left(), std::min(qui.left(), area.right() - qui.width() + 1)));
    qui.moveTop(std::max(area.top(), std::min(qui.top(), area.bottom() - qui.height() + 1)));
    // move() places the frame's corner.
    move(qui.topLeft());
}

void Attendere::chiudi()
{
    Attendere *a = s_istanza;
    if (!a)
        return;
    s_istanza = nullptr;
    a->hide();
    a->deleteLater();
}

void Attendere::Timer1_Timer()
{
    if (s_attese > 0)
        return;
    if (s_ultimoSegnale >= 0 && adesso() - s_ultimoSegnale < SilenzioMs)
        return;
    chiudi();
}

void Attendere::inizioAttesa() { ++s_attese; }

void Attendere::fineAttesa()
{
    if (--s_attese > 0)
        return;
    // The work is done: the notice goes now, unless it has not yet been up
    // for its 500 ms, in which case its timer closes it.
    if (s_istanza && s_istanza->m_mostrato.elapsed() >= DurataMinimaMs)
        chiudi();
}

AttesaLavoro::AttesaLavoro(const QString &testo)
{
    Attendere::inizioAttesa();
    Attendere::mostra();
    if (Attendere *a = Attendere::istanza()) {
        a->ui->Label1->setText(testo);
        a->colloca();
        a->repaint();
        // Mapped and painted before the work holds the program.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

AttesaLavoro::~AttesaLavoro()
{
    if (--Attendere::s_attese == 0)
        Attendere::chiudi();
}

void pausaConEventi(int millisecondi)
{
    if (!QCoreApplication::instance()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(millisecondi));
        return;
    }
    QEventLoop ciclo;
    QTimer::singleShot(millisecondi, &ciclo, &QEventLoop::quit);
    ciclo.exec(QEventLoop::ExcludeUserInputEvents);
}

AttesaBlocco::~AttesaBlocco()
{
    if (m_attiva)
        Attendere::fineAttesa();
}

void AttesaBlocco::pausa()
{
    if (!m_attiva) {
        m_attiva = true;
        Attendere::inizioAttesa();
    }
    ++m_tentativi;
    Attendere::mostra();
    pausaConEventi(Attendere::PausaMs);
}

bool AttendiSeBloccato(int numero, const QString &)
{
    if (numero != db::Bloccato)
        return false;
    Attendere::s_ultimoSegnale = adesso();
    Attendere::mostra();
    pausaConEventi(Attendere::PausaMs);
    return true;
}

void eseguiInDisparte(const std::function<void()> &lavoro)
{
    if (!conFinestre()) {
        lavoro();
        return;
    }
    std::exception_ptr errore;
    std::unique_ptr<QThread> filo(QThread::create([&] {
        try {
            lavoro();
        } catch (...) {
            errore = std::current_exception();
        }
    }));
    // The window manager's close box waits too: a window closed now would go from under
    // the operation that runs from it.
    struct SenzaChiusure : QObject {
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() != QEvent::Close || !e->spontaneous())
                return false;
            e->ignore();
            return true;
        }
    } senzaChiusure;
    qApp->installEventFilter(&senzaChiusure);
    QEventLoop ciclo;
    QObject::connect(filo.get(), &QThread::finished, &ciclo, &QEventLoop::quit, Qt::QueuedConnection);
    filo->start();
    ciclo.exec(QEventLoop::ExcludeUserInputEvents);
    filo->wait();
    qApp->removeEventFilter(&senzaChiusure);
    if (errore)
        std::rethrow_exception(errore);
}
