#include "platform/Stampanti.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>

#include <cups/cups.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace Stampanti {

namespace {

using Orologio = std::chrono::steady_clock;

// libcups, loaded the first time a printer is asked for: linked into the program, it and
// its Kerberos and TLS libraries were loaded at every start. Qt's print support loads
// the same library, so this thread's state (server, last status) is the one Qt's calls
// leave and see.
struct Cups {
    decltype(&::cupsGetDests2) getDests2;
    decltype(&::cupsFreeDests) freeDests;
    decltype(&::cupsLastError) lastError;
    decltype(&::cupsLastErrorString) lastErrorString;
    decltype(&::cupsSetServer) setServer;
    decltype(&::ippErrorString) errorString;
};

template <typename F> bool prendi(void *h, const char *nome, F &f)
{
    f = reinterpret_cast<F>(dlsym(h, nome));
    return f != nullptr;
}

const Cups *caricaCups()
{
    void *h = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!h)
        return nullptr;
    static Cups c;
    const bool tutte = prendi(h, "cupsGetDests2", c.getDests2) && prendi(h, "cupsFreeDests", c.freeDests)
        && prendi(h, "cupsLastError", c.lastError) && prendi(h, "cupsLastErrorString", c.lastErrorString)
        && prendi(h, "cupsSetServer", c.setServer) && prendi(h, "ippErrorString", c.errorString);
    return tutte ? &c : nullptr;
}

// nullptr when libcups is not installed: then there is no print service either.
const Cups *cups()
{
    static const Cups *c = caricaCups();
    return c;
}

Elenco &sostituto()
{
    static Elenco e;
    return e;
}

Rifiuto &sostitutoRifiuto()
{
    static Rifiuto r;
    return r;
}

// A job on a thread of its own and whoever waits for it. Both hold it: the job may
// outlive the waiting (a service that never answers) and even the program's statics.
struct Segnale {
    std::mutex m;
    std::condition_variable cv;
    bool finito = false;
    std::exception_ptr errore;
    bool abbandonato = false;             // the waiting ended first
    int chiamate = 0;                     // calls to the service in progress, nested
    Orologio::time_point limite;          // of the outermost one
    std::vector<QEventLoop *> cicli;      // windows' threads waiting

    // With m held.
    void avvisa()
    {
        cv.notify_all();
        for (QEventLoop *c : cicli)
            QMetaObject::invokeMethod(c, [c] { c->quit(); }, Qt::QueuedConnection);
    }
};

thread_local std::shared_ptr<Segnale> segnaleDelThread;

bool suFinestra()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// The time after a wait on the window's thread: from the wait until the code that waited
// is back in the event loop it ran from, when what the user did meanwhile is served. A
// deferred deletion marks its end: Qt runs it only once control is back in the loop
// deleteLater was called from, never in the loop of a box opened meanwhile (code run
// outside any loop, as a test's direct call, ends it at the first one that runs).
struct DopoAttesa {
    int attese = 0;   // waits running, nested
    int fini = 0;     // ends of waits their loop has not reached yet
    std::vector<std::function<void()>> azioni;
};

DopoAttesa &dopo()
{
    static DopoAttesa d;
    return d;
}

bool inputDellUtente(QEvent::Type t)
{
    switch (t) {
    case QEvent::MouseButtonPress: case QEvent::MouseButtonRelease: case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: case QEvent::Wheel: case QEvent::KeyPress: case QEvent::KeyRelease:
    case QEvent::ShortcutOverride: case QEvent::Shortcut: case QEvent::ContextMenu: case QEvent::InputMethod:
    case QEvent::TouchBegin: case QEvent::TouchUpdate: case QEvent::TouchEnd: case QEvent::TouchCancel:
    case QEvent::TabletPress: case QEvent::TabletMove: case QEvent::TabletRelease: case QEvent::NativeGesture:
    case QEvent::DragEnter: case QEvent::DragMove: case QEvent::DragLeave: case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

class SoloChiusure : public QObject {
protected:
    bool eventFilter(QObject *, QEvent *e) override { return e->spontaneous() && inputDellUtente(e->type()); }
};

// A modal box after a wait, such as the print's message, would lose a close box clicked
// during the wait: Qt drops a close for a window a modal one blocks. The closes held back
// are taken in first (the windows put them off to the end of the print); the rest of the
// input held back is dropped, as that box would not let it reach the windows under it
// either. A wait that outlasted its limit does it at once, still within the wait; one that
// ended in time leaves the input for the windows, unless a box comes (primaDiUnBox). Not
// when the box shows: events served inside its show may end it before its loop runs,
// which then never ends.
void raccogliChiusure()
{
    SoloChiusure filtro;
    QCoreApplication::instance()->installEventFilter(&filtro);
    const auto via = qScopeGuard([&filtro] { QCoreApplication::instance()->removeEventFilter(&filtro); });
    // The window system's input reaches the windows in two steps (read, then delivered).
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void finisceDopoAttesa()
{
    DopoAttesa &d = dopo();
    if (--d.fini > 0 || d.attese > 0 || d.azioni.empty())
        return;
    // From the loop, not from within the deletion that marked the end.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [azioni = std::move(d.azioni)] {
        for (const auto &a : azioni)
            a();
    }, Qt::QueuedConnection);
    d.azioni.clear();
}

class FineAttesa : public QObject {
public:
    ~FineAttesa() override { finisceDopoAttesa(); }
};

void fineAttesa()
{
    DopoAttesa &d = dopo();
    if (--d.attese > 0)
        return;
    ++d.fini;
    (new FineAttesa)->deleteLater();
}

// Waits until the job ends (true) or one of its calls to the service outlasts its limit
// (false). A window's thread serves its events meanwhile, except the user's input.
bool attendi(Segnale &s)
{
    bool finestra = suFinestra();
    std::optional<QScopeGuard<std::function<void()>>> attesa, cursore;
    std::unique_lock<std::mutex> l(s.m);
    for (;;) {
        if (s.finito)
            return true;
        const auto ora = Orologio::now();
        if (s.chiamate > 0 && ora >= s.limite) {
            s.abbandonato = true;
            if (finestra && attesa) {
                l.unlock();
                raccogliChiusure();
            }
            return false;
        }
        if (!finestra) {
            if (s.chiamate > 0)
                s.cv.wait_until(l, s.limite);
            else
                s.cv.wait(l);
            continue;
        }
        if (!cursore && qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            cursore.emplace(std::function<void()>([] { QGuiApplication::restoreOverrideCursor(); }));
        }
        QEventLoop ciclo;
        QTimer scadenza;
        scadenza.setSingleShot(true);
        QObject::connect(&scadenza, &QTimer::timeout, &ciclo, &QEventLoop::quit);
        if (s.chiamate > 0)
            scadenza.start(std::max<qint64>(1, std::chrono::ceil<std::chrono::milliseconds>(s.limite - ora).count()));
        s.cicli.push_back(&ciclo);
        l.unlock();
        if (!attesa) {
            ++dopo().attese;
            attesa.emplace(std::function<void()>([] { fineAttesa(); }));
        }
        // The program is ending: its loops no longer run, so the rest is waited without.
        if (ciclo.exec(QEventLoop::ExcludeUserInputEvents) < 0)
            finestra = false;
        l.lock();
        s.cicli.erase(std::find(s.cicli.begin(), s.cicli.end(), &ciclo));
    }
}

// Starts lavoro on a thread of its own; nullptr when no thread can be made.
std::shared_ptr<Segnale> avvia(std::function<void()> lavoro)
{
    auto s = std::make_shared<Segnale>();
    try {
        std::thread([s, lavoro = std::move(lavoro)] {
            segnaleDelThread = s;
            std::exception_ptr errore;
            try {
                lavoro();
            } catch (...) {
                errore = std::current_exception();
            }
            segnaleDelThread.reset();
            std::lock_guard<std::mutex> l(s->m);
            s->errore = errore;
            s->finito = true;
            s->avvisa();
        }).detach();
    } catch (const std::system_error &) {
        return nullptr;
    }
    return s;
}

// One look-up, shared by its thread and whoever waits for it; its fields are guarded by
// the segnale's mutex.
struct Ricerca {
    std::shared_ptr<Segnale> segnale;
    bool raggiungibile = true;
    std::vector<std::string> nomi;
    Orologio::time_point quando;
};

struct Memoria {
    std::mutex m;
    QByteArray server;
    std::shared_ptr<Ricerca> ricerca;
    Orologio::time_point mutoFino;   // until then a look-up that timed out answers at once
};

Memoria &memoria()
{
    // Never destroyed: a look-up still running at exit may not find it gone.
    static Memoria *m = new Memoria;
    return *m;
}

// The service did not answer in time: the next asks answer at once for a while.
void segnaMuto()
{
    Memoria &mem = memoria();
    std::lock_guard<std::mutex> l(mem.m);
    if (!mem.ricerca)
        mem.ricerca = std::make_shared<Ricerca>();
    mem.mutoFino = Orologio::now() + std::chrono::milliseconds(ValiditaMs);
}

// The service was found down: the next ask asks again.
void dimentica()
{
    Memoria &mem = memoria();
    std::lock_guard<std::mutex> l(mem.m);
    mem.ricerca.reset();
}

void cerca(const Cups *c, const std::shared_ptr<Ricerca> &r)
{
    cups_dest_t *dest = nullptr;
    int n = 0;
    {
        Chiamata chiamata;
        n = c->getDests2(CUPS_HTTP_DEFAULT, &dest);
    }
    std::vector<std::string> nomi;
    for (int i = 0; i < n; ++i) {
        // As Qt names them: "name" or "name/instance".
        std::string nome = dest[i].name ? dest[i].name : "";
        if (dest[i].instance)
            nome += std::string("/") + dest[i].instance;
        nomi.push_back(std::move(nome));
    }
    const bool raggiungibile = n > 0 || c->lastError() != IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
    c->freeDests(n, dest);
    // The look-up's own segnale: r->segnale may not be set yet.
    std::lock_guard<std::mutex> l(segnaleDelThread->m);
    r->nomi = std::move(nomi);
    r->raggiungibile = raggiungibile;
    r->quando = Orologio::now();
}

struct Risposta {
    Servizio stato = Servizio::Risponde;
    QList<Stampante> elenco;
};

Risposta chiedi()
{
    const Cups *c = cups();
    if (!c)
        return {Servizio::NonRaggiungibile, {}};
    const auto validita = std::chrono::milliseconds(ValiditaMs);
    Memoria &mem = memoria();
    const auto ora = Orologio::now();
    std::shared_ptr<Ricerca> r;
    {
        std::lock_guard<std::mutex> l(mem.m);
        const QByteArray server = qgetenv("CUPS_SERVER");
        if (server != mem.server) {
            mem.server = server;
            mem.ricerca.reset();
            mem.mutoFino = {};
        }
        if (mem.ricerca && ora < mem.mutoFino)
            return {Servizio::NonRisponde, {}};
        bool nuova = !mem.ricerca || !mem.ricerca->segnale;
        if (!nuova) {
            std::lock_guard<std::mutex> lr(mem.ricerca->segnale->m);
            nuova = mem.ricerca->segnale->finito && ora - mem.ricerca->quando > validita;
        }
        // A look-up still running is waited for again, not doubled.
        if (nuova) {
            auto nuovaRicerca = std::make_shared<Ricerca>();
            // The thread holds the look-up only while it runs: the results, not the
            // thread, keep it.
            nuovaRicerca->segnale = avvia([c, nuovaRicerca] { cerca(c, nuovaRicerca); });
            if (!nuovaRicerca->segnale)
                return {Servizio::NonRisponde, {}};
            mem.ricerca = nuovaRicerca;
        }
        r = mem.ricerca;
    }
    if (!attendi(*r->segnale)) {
        std::lock_guard<std::mutex> l(mem.m);
        if (mem.ricerca == r)
            mem.mutoFino = Orologio::now() + validita;
        return {Servizio::NonRisponde, {}};
    }
    {
        // It answers again.
        std::lock_guard<std::mutex> l(mem.m);
        if (mem.ricerca == r)
            mem.mutoFino = {};
    }
    Risposta a;
    std::lock_guard<std::mutex> lr(r->segnale->m);
    a.stato = r->raggiungibile ? Servizio::Risponde : Servizio::NonRaggiungibile;
    for (const std::string &n : r->nomi)
        a.elenco.append({QString::fromLocal8Bit(n.c_str()), {}, {}});
    return a;
}

} // namespace

QString descrizione(Servizio stato)
{
    switch (stato) {
    case Servizio::Risponde: return {};
    case Servizio::NonRisponde: return QStringLiteral("Il servizio di stampa non risponde");
    case Servizio::NonRaggiungibile: return QStringLiteral("Il servizio di stampa non è raggiungibile");
    }
    return {};
}

Servizio servizio()
{
    if (sostituto())
        return Servizio::Risponde;
    return chiedi().stato;
}

QList<Stampante> installate()
{
    if (sostituto())
        return sostituto()();
    Risposta a = chiedi();
    if (a.stato == Servizio::NonRisponde)
        throw ServizioAssente(a.stato);
    return a.elenco;
}

QList<Stampante> installateOra()
{
    dimentica();
    return installate();
}

bool nessunaInstallata()
{
    try {
        return installate().isEmpty();
    } catch (...) {
        return true;
    }
}

QString doveSceglierla(const QString &stampante)
{
    const QString scegliere = QStringLiteral("il pulsante \"S\" accanto alla stampa o in Configurazioni, \"Stampante Predefinita\"");
    Servizio stato = servizio();
    bool nessuna = true;
    if (stato == Servizio::Risponde) {
        try {
            nessuna = installate().isEmpty();
        } catch (const ServizioAssente &e) {
            stato = e.stato();
        } catch (const std::exception &e) {
            // A replaced list that failed otherwise: its own words, and where to choose.
            return QStringLiteral("Elenco delle stampanti non disponibile (%1): scegliere la stampante con ")
                       .arg(QString::fromLocal8Bit(e.what()))
                   + scegliere + QLatin1Char('.');
        }
    }
    if (stato != Servizio::Risponde)
        return descrizione(stato)
               + (stampante.isEmpty() ? QString() : QStringLiteral(": la stampa su \"%1\" non è stata fatta").arg(stampante))
               + (stato == Servizio::NonRisponde ? QStringLiteral(": controllarlo o riavviarlo") : QStringLiteral(": controllare che sia attivo"))
               + QStringLiteral(", poi scegliere la stampante con ") + scegliere + QLatin1Char('.');
    if (nessuna)
        return QStringLiteral("Nessuna stampante installata: aggiungerla nelle impostazioni delle stampanti del sistema, "
                              "poi sceglierla con ") + scegliere + QLatin1Char('.');
    return QStringLiteral("Scegliere la stampante con ") + scegliere
           + QStringLiteral(", oppure impostare la stampante predefinita del sistema.");
}

Servizio servizioOra()
{
    dimentica();
    return servizio();
}

QString lavoroRifiutato(const QString &stampante, const QString &perche)
{
    return QStringLiteral("La stampante \"%1\" non ha accettato la stampa (%2): non è stato stampato nulla.").arg(stampante, perche);
}

QString invioNonConfermato(const QString &stampante)
{
    return QStringLiteral("Il servizio di stampa non ha confermato la stampa su \"%1\": controllarlo o riavviarlo prima di "
                          "stampare di nuovo, perché la stampa potrebbe ancora uscire.")
        .arg(stampante);
}

bool inDisparte(std::function<void()> lavoro)
{
    const std::shared_ptr<Segnale> s = avvia(std::move(lavoro));
    if (!s) {
        segnaMuto();
        return false;
    }
    if (!attendi(*s)) {
        segnaMuto();
        return false;
    }
    std::lock_guard<std::mutex> l(s->m);
    if (s->errore)
        std::rethrow_exception(s->errore);
    return true;
}

bool dopoLAttesa()
{
    const DopoAttesa &d = dopo();
    return suFinestra() && (d.attese > 0 || d.fini > 0);
}

void primaDiUnBox()
{
    if (dopoLAttesa())
        raccogliChiusure();
}

void allaFineDellAttesa(std::function<void()> azione)
{
    if (dopoLAttesa())
        dopo().azioni.push_back(std::move(azione));
    else
        azione();
}

bool abbandonato()
{
    Segnale *s = segnaleDelThread.get();
    if (!s)
        return false;
    std::lock_guard<std::mutex> l(s->m);
    return s->abbandonato;
}

Chiamata::Chiamata(int attesaMs)
{
    if (Segnale *s = segnaleDelThread.get()) {
        std::lock_guard<std::mutex> l(s->m);
        if (s->chiamate++ == 0)
            s->limite = Orologio::now() + std::chrono::milliseconds(attesaMs);
        s->avvisa();
    }
}

Chiamata::~Chiamata()
{
    if (Segnale *s = segnaleDelThread.get()) {
        std::lock_guard<std::mutex> l(s->m);
        --s->chiamate;
        s->avvisa();
    }
}

QString rifiutoUltimoLavoro(bool inviato)
{
    if (sostitutoRifiuto())
        return sostitutoRifiuto()();
    // Qt sends the job with cupsPrintFile, its last call to the service on this
    // thread, and drops the answer; the answer stays as this thread's last status.
    const Cups *c = inviato ? cups() : nullptr;
    if (!c || c->lastError() <= IPP_STATUS_OK_CONFLICTING)
        return {};
    const QString perche = QString::fromUtf8(c->lastErrorString());
    return perche.isEmpty() ? QString::fromLatin1(c->errorString(c->lastError())) : perche;
}

SenzaServizio::SenzaServizio()
{
    // A socket path that cannot exist: every request fails at once.
    if (const Cups *c = cups())
        c->setServer("/dev/null/nessun-servizio-di-stampa");
}

SenzaServizio::~SenzaServizio()
{
    if (const Cups *c = cups())
        c->setServer(nullptr);   // back to the system's (CUPS_SERVER, client.conf)
}

Elenco impostaElenco(Elenco elenco)
{
    Elenco prima = std::move(sostituto());
    sostituto() = std::move(elenco);
    return prima;
}

Rifiuto impostaRifiuto(Rifiuto rifiuto)
{
    Rifiuto prima = std::move(sostitutoRifiuto());
    sostitutoRifiuto() = std::move(rifiuto);
    return prima;
}

} // namespace Stampanti
