/*
 * Runs database readings one at a time on a single background thread and hands each outcome back
 * through the event loop. avviaLettura enters the object in attese() under a fresh number and
 * queues a Lavoro; the thread runs it in esegui and posts the outcome, with that number, to the
 * object of posta(). There the number is looked up again, and an outcome whose number is gone is
 * dropped. attese() has no lock and belongs to the program's thread, while m_mutex guards the
 * queue, the current job and the active connection.
 */
#include "platform/LetturaInDisparte.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace db {

namespace {

struct Lavoro {
    quint64 numero = 0;
    QString file;
    std::function<void(Database &)> leggi;
    std::function<void()> consegna;
    std::function<void(const DbError &)> errore;
    std::atomic<bool> annullato{false};
    std::atomic<bool> ceduto{false};   // interrupted for a write of this process: read again
};

std::mutex s_mutexOsservatore;
std::function<void(Database &, bool)> s_osservatore;

void osserva(Database &d, bool prima)
{
    std::lock_guard blocco(s_mutexOsservatore);
    if (s_osservatore)
        s_osservatore(d, prima);
}

// The object on the program's thread that the reading thread posts to.
QObject *posta()
{
    static QObject *p = new QObject;
    return p;
}

// The one reading thread of the process, started with the first reading.
class Lettore {
public:
    static Lettore &istanza()
    {
        static Lettore l;
        return l;
    }

    void accoda(std::shared_ptr<Lavoro> lavoro)
    {
        std::lock_guard blocco(m_mutex);
        if (!m_filo.joinable())
            m_filo = std::thread([this] { gira(); });
        m_coda.push_back(std::move(lavoro));
        m_segnale.notify_one();
    }

    // Finds the reading either still queued, where it is simply erased, or running, where it is
    // flagged and its connection interrupted. While the connection is still being opened m_attiva
    // is null, and the flag alone keeps the outcome from being posted.
    void annulla(quint64 numero)
    {
        std::lock_guard blocco(m_mutex);
        for (auto i = m_coda.begin(); i != m_coda.end(); ++i)
            if ((*i)->numero == numero) {
                m_coda.erase(i);
                return;
            }
        if (m_corrente && m_corrente->numero == numero) {
            m_corrente->annullato = true;
            if (m_attiva)
                m_attiva->interrompi();
        }
    }

    // A write of this process waits for the reading's shared lock: the reading stops
    // and is made again once the write is through.
    void cedi()
    {
        std::lock_guard blocco(m_mutex);
        if (m_corrente && m_attiva) {
            m_corrente->ceduto = true;
            m_attiva->interrompi();
        }
    }

    ~Lettore()
    {
        {
            std::lock_guard blocco(m_mutex);
            m_fine = true;
            m_coda.clear();
            if (m_corrente)
                m_corrente->annullato = true;
            if (m_attiva)
                m_attiva->interrompi();
            m_segnale.notify_one();
        }
        // Joined after the lock is released: the thread needs m_mutex to leave its loop.
        if (m_filo.joinable())
            m_filo.join();
    }

private:
    Lettore() { Database::impostaCedi([this] { cedi(); }); }

    void gira()
    {
        Database connessione;
        // Another workstation's commit is waited out here, not in a window.
        connessione.impostaAttesaBlocco(2000);
        for (;;) {
            std::shared_ptr<Lavoro> lavoro;
            {
                std::unique_lock blocco(m_mutex);
                m_segnale.wait(blocco, [this] { return m_fine || !m_coda.empty(); });
                if (m_fine)
                    break;
                lavoro = m_coda.front();
                m_coda.pop_front();
                // Set under the same lock as the removal from the queue, so that annulla finds a
                // pending reading in one place or the other.
                m_corrente = lavoro;
            }
            esegui(connessione, *lavoro);
            std::lock_guard blocco(m_mutex);
            m_corrente.reset();
            m_attiva = nullptr;
        }
        std::lock_guard blocco(m_mutex);
        m_attiva = nullptr;
    }

    // Repeats one reading until it succeeds, is dropped or fails for good. A yield to a write is
    // retried without limit; a lock is retried while tentativi is 0 to 99, so attempt number 100
    // hands the error over, after at most 5 seconds of 50 ms pauses.
    void esegui(Database &connessione, Lavoro &l)
    {
        for (int tentativi = 0;; ++tentativi) {
            if (l.annullato)
                return;
            try {
                connessione.apri(l.file);
                {
                    // The connection, not its handle: a file replaced meanwhile (a restore,
                    // a compaction) is reopened under the reading, on a handle of its own.
                    std::lock_guard blocco(m_mutex);
                    m_attiva = &connessione;
                }
                // Cleared for each attempt: a yield left over from the one before would make a
                // real error look like another yield and be retried.
                l.ceduto = false;
                {
                    osserva(connessione, true);
                    // Runs on success and on an exception alike, so the observer's true call gets
                    // its false one. The inner catch matters because an exception leaving a
                    // destructor ends the program.
                    const auto fine = qScopeGuard([&] {
                        // A reading never keeps the file's lock past its end.
                        if (connessione.inTransazione())
                            try {
                                connessione.annulla();
                            } catch (const DbError &) {
                            }
                        osserva(connessione, false);
                    });
                    // May run several times for one request, so leggi must start afresh each time.
                    // Only DbError is caught here: another exception would leave the thread's
                    // function and end the program.
                    l.leggi(connessione);
                }
                {
                    std::lock_guard blocco(m_mutex);
                    m_attiva = nullptr;
                }
                if (l.annullato)
                    return;
                // Number and callback are copied into the posted call, since the Lavoro may be
                // gone by the time the event loop gets to it.
                QMetaObject::invokeMethod(posta(), [numero = l.numero, consegna = l.consegna] {
                        consegnaA(numero, consegna);
                    }, Qt::QueuedConnection);
                return;
            } catch (const DbError &e) {
                {
                    std::lock_guard blocco(m_mutex);
                    m_attiva = nullptr;
                }
                if (l.annullato)
                    return;
                // Interrupted for a write of ours, or kept out by a lock: read again.
                if (l.ceduto || (e.numero() == Bloccato && tentativi < 100)) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(l.ceduto ? 1 : 50));
                    continue;
                }
                QMetaObject::invokeMethod(posta(), [numero = l.numero, errore = l.errore, e] {
                        erroreA(numero, errore, e);
                    }, Qt::QueuedConnection);
                return;
            }
        }
    }

    static void consegnaA(quint64 numero, const std::function<void()> &consegna);
    static void erroreA(quint64 numero, const std::function<void(const DbError &)> &errore, const DbError &e);

    std::mutex m_mutex;
    std::condition_variable m_segnale;
    std::deque<std::shared_ptr<Lavoro>> m_coda;
    std::shared_ptr<Lavoro> m_corrente;
    Database *m_attiva = nullptr;   // the connection while a reading runs on it
    std::thread m_filo;
    bool m_fine = false;
};

// The readings waited for, on the program's thread: a result reaches only its object,
// and only while that object still waits for it.
std::unordered_map<quint64, LetturaInDisparte *> &attese()
{
    static std::unordered_map<quint64, LetturaInDisparte *> a;
    return a;
}

} // namespace

struct Consegne {
    static LetturaInDisparte *prendi(quint64 numero)
    {
        const auto i = attese().find(numero);
        if (i == attese().end())
            return nullptr;
        LetturaInDisparte *l = i->second;
        attese().erase(i);
        // Zeroed before the callback runs, so that the callback can start a new reading on the
        // same object without its number being wiped afterwards.
        l->m_lavoro = 0;
        return l;
    }
};

void Lettore::consegnaA(quint64 numero, const std::function<void()> &consegna)
{
    LetturaInDisparte *l = Consegne::prendi(numero);
    if (!l)
        return;
    // The callback may delete the object; the guarded pointer then turns null and finita is not
    // emitted.
    QPointer<LetturaInDisparte> vivo(l);
    consegna();
    if (vivo)
        emit vivo->finita();
}

void Lettore::erroreA(quint64 numero, const std::function<void(const DbError &)> &errore, const DbError &e)
{
    LetturaInDisparte *l = Consegne::prendi(numero);
    if (!l)
        return;
    QPointer<LetturaInDisparte> vivo(l);
    if (errore)
        errore(e);
    if (vivo)
        emit vivo->finita();
}

LetturaInDisparte::LetturaInDisparte(QObject *parent) : QObject(parent)
{
    // Creates the posting object on this thread. Made first by the reading thread, it would belong
    // to a thread without an event loop and the queued calls would never run.
    posta();
}

LetturaInDisparte::~LetturaInDisparte()
{
    annulla();
}

void LetturaInDisparte::avviaLettura(const QString &file, std::function<void(Database &)> leggi,
                                     std::function<void()> consegna, std::function<void(const DbError &)> errore)
{
    annulla();
    // Counted up before use, so the first reading gets 1 and 0 stays free to mean none.
    static quint64 numeri = 0;
    auto lavoro = std::make_shared<Lavoro>();
    lavoro->numero = ++numeri;
    lavoro->file = file;
    lavoro->leggi = std::move(leggi);
    lavoro->consegna = std::move(consegna);
    lavoro->errore = std::move(errore);
    m_lavoro = lavoro->numero;
    attese()[m_lavoro] = this;
    Lettore::istanza().accoda(std::move(lavoro));
}

void LetturaInDisparte::annulla()
{
    if (!m_lavoro)
        return;
    // An outcome may already be posted: if reading 7 is dropped then, its call finds no entry 7
    // and neither callback runs.
    attese().erase(m_lavoro);
    Lettore::istanza().annulla(std::exchange(m_lavoro, 0));
}

bool LetturaInDisparte::attendi(int ms)
{
    if (!inCorso())
        return true;
    QEventLoop ciclo;
    connect(this, &LetturaInDisparte::finita, &ciclo, &QEventLoop::quit);
    QTimer::singleShot(ms, &ciclo, &QEventLoop::quit);
    // A callback run inside the loop may delete this object, which counts as nothing left to wait
    // for.
    QPointer<LetturaInDisparte> vivo(this);
    ciclo.exec(QEventLoop::ExcludeUserInputEvents);
    return !vivo || !vivo->inCorso();
}

bool LetturaInDisparte::attendiTutte(int ms)
{
    QElapsedTimer tempo;
    tempo.start();
    while (!attese().empty()) {
        // One allowance for all the readings: of 60000 ms, 45000 spent leave the next wait 15000.
        // The first entry is looked up anew each round, because callbacks can remove and add
        // readings.
        const qint64 resta = ms - tempo.elapsed();
        if (resta <= 0)
            return false;
        attese().begin()->second->attendi(int(resta));
    }
    return true;
}

void LetturaInDisparte::impostaOsservatore(std::function<void(Database &, bool)> osservatore)
{
    std::lock_guard blocco(s_mutexOsservatore);
    s_osservatore = std::move(osservatore);
}

int LetturaInDisparte::inCorsoTutte()
{
    return int(attese().size());
}

} // namespace db
