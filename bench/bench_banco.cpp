// The benchmark harness: what the user waits for, side by side with the same work done
// bare, in the same run, at 10,000, 100,000 and 1,000,000 records.
//
//   build/bench/bench_banco [10000 100000 1000000] [--solo WORD] [--sql] [--stat1]
//
// The program side is the user's path: the window opened from the main window's button
// (or a sheet opened on a stored record as an archive's double click does), painted;
// "Registra" and "Chiudi" clicked; start-up as a whole process of the real program to the
// first paint of its main window. The bare side replays the statements the program ran
// (recorded on its connection), prepared and stepped in C on a connection of its own,
// plus what any window of that kind costs: the same window class built, shown and
// painted with nothing loaded. Start-up's bare side is banco_nudo, an empty Qt window
// that opens the file and reads the day's calls. See the README's "Benchmarks".
#include "Banco.h"

#include "app/Registro.h"
#include "archivi/F_Riparazioni.h"
#include "archivi/F_StoricoInterventi.h"
#include "cantieri/Cantiere.h"
#include "cantieri/F_Cantieri.h"
#include "cantieri/F_StoricoCantieri.h"
#include "contatti/F_Contatti.h"
#include "contatti/F_ElencoContatti.h"
#include "contratti/F_ContrattiAssistenza.h"
#include "contratti/F_StatisticheContratti.h"
#include "core/AperturaSchede.h"
#include "core/Archivio.h"
#include "core/Finestre.h"
#include "core/Globali.h"
#include "core/Percorsi.h"
#include "export/F_EsportaDocumentiInZentaro.h"
#include "export/F_GestioneEmail.h"
#include "interventi/F_SchedaIntervento.h"
#include "interventi/PannelloPezzi.h"
#include "interventi/SchedaIntervento.h"
#include "magazzino/F_DocumentoCaricoScarico.h"
#include "magazzino/F_Magazzino.h"
#include "noleggi/F_NoleggioApparecchiature.h"
#include "noleggi/F_StoricoNoleggi.h"
#include "offerte/F_SchedaOfferta.h"
#include "offerte/F_StoricoOfferte.h"
#include "platform/Stile.h"
#include "database/Database.h"
#include "platform/Dialoghi.h"
#include "platform/Griglia.h"
#include "platform/LetturaInDisparte.h"
#include "riparazioni/F_NuovaRiparazione.h"
#include "schema/Schema.h"
#include "shell/Avviamento.h"
#include "shell/Avvio.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QSocketNotifier>
#include <QThread>
#include <QTextStream>
#include <atomic>
#include <cstdio>
#include <dlfcn.h>
#include <map>
#include <memory>
#include <mutex>
#include <fcntl.h>
#include <unistd.h>

// Every flush to disk of this process: these two stand in front of the C library's own
// (the executable exports them), so the engine's syncs are counted.
static std::atomic<int> s_sincronizzazioni{0};
extern "C" int fsync(int fd)
{
    static auto vera = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    ++s_sincronizzazioni;
    return vera(fd);
}
extern "C" int fdatasync(int fd)
{
    static auto vera = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fdatasync"));
    ++s_sincronizzazioni;
    return vera(fd);
}

namespace {

using namespace banco;

// Rows an archive shows on its first screen.
constexpr int RigheSchermata = 50;

bool s_sql = false;   // --sql: print the recorded statements of each line
QString s_solo;       // --solo: only the lines whose name holds this word
bool s_stat1 = false; // --stat1: the files after ANALYZE, as a tool may leave them

// ---- Dialogs: every question answered Yes, every message recorded ----------------------------

class Risposte : public Dialoghi::Risponditore {
public:
    Dialoghi::Risposta messaggio(const Dialoghi::Messaggio &m) override
    {
        messaggi << m.testo;
        return m.pulsanti == Dialoghi::Pulsanti::Ok ? Dialoghi::Risposta::Ok : Dialoghi::Risposta::Si;
    }
    Dialoghi::RispostaInput input(const Dialoghi::RichiestaInput &) override { return {}; }
    QString scegliFile(const Dialoghi::RichiestaFile &) override { return {}; }
    QString scegliCartella(const Dialoghi::RichiestaCartella &) override { return {}; }
    Dialoghi::SceltaStampa stampa(const Dialoghi::RichiestaStampa &) override { return {}; }
    QStringList messaggi;
};
Risposte s_risposte;

// ---- Results -----------------------------------------------------------------------------

struct Voce {
    QString nome;
    double programma = 0, nudo = 0;
    double rss = -1;   // MB of peak above the start of the step
    QString nota;
};

QList<Voce> s_voci;                       // of the size being measured
std::map<int, QList<Voce>> s_tutte;       // every size of this run
QString s_cartellaBase = QStringLiteral("/tmp/brevanto_bench");

// The program's time at the smallest size, this run's or the last one stored.
double base(const QString &nome)
{
    if (!s_tutte.empty())
        for (const Voce &v : s_tutte.begin()->second)
            if (v.nome == nome && s_tutte.begin()->first == 10000)
                return v.programma;
    QFile f(s_cartellaBase + QStringLiteral("/risultati-10000.tsv"));
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray &l : f.readAll().split('\n')) {
            const QList<QByteArray> c = l.split('\t');
            if (c.size() >= 2 && QString::fromUtf8(c.at(0)) == nome)
                return c.at(1).toDouble();
        }
    return 0;
}

// Numbers written by Qt: the C library's printf follows the program's Italian locale.
QString cifra(double v, int decimali = 2) { return QString::number(v, 'f', decimali); }

void stampaVoce(const Voce &v)
{
    const double b = base(v.nome);
    const QString riga = QStringLiteral("%1 %2 %3 %4 %5 %6  %7")
                             .arg(v.nome, -38)
                             .arg(cifra(v.programma), 10)
                             .arg(cifra(v.nudo), 10)
                             .arg(v.nudo > 0 ? cifra(v.programma / v.nudo) + QLatin1Char('x') : QString(), 8)
                             .arg(b > 0 ? cifra(v.programma / b) + QLatin1Char('x') : QString(), 7)
                             .arg(v.rss >= 0 ? cifra(v.rss, 1) : QString(), 8)
                             .arg(v.nota);
    std::printf("%s\n", qPrintable(riga));
    std::fflush(stdout);
}

void aggiungi(Voce v)
{
    stampaVoce(v);
    s_voci << v;
}

// "--solo" takes a part of a step's name; ending in "$", the whole name.
bool scelta(const QString &nome)
{
    if (s_solo.endsWith(QLatin1Char('$')))
        return nome.compare(s_solo.chopped(1), Qt::CaseInsensitive) == 0;
    return s_solo.isEmpty() || nome.contains(s_solo, Qt::CaseInsensitive);
}

void stampaIstruzioni(const QList<Istruzione> &l)
{
    if (!s_sql)
        return;
    for (const Istruzione &i : l)
        std::printf("      %s ms %s rows  %s\n", qPrintable(cifra((i.fino - i.inizio) / 1e6, 3).rightJustified(9)),
                    qPrintable(QString::number(i.righe).rightJustified(7)), i.sql.left(240).constData());
}

// ---- Painting ------------------------------------------------------------------------------

// Notes when each window was last painted, and when it first showed its list: the end of
// the first frame that painted a list grid's rows (a frame: what one expose or update
// request paints, or a list repainted on its own).
//
// It also notes when the window first takes input after that frame: a byte written to a
// pipe at the frame's end wakes a notifier, which the event loop serves as it serves the
// window system's input, after the work already posted; inside a loop that leaves user
// input waiting (a window waiting for its own first paint) it is not served either.
class Pittura : public QObject {
public:
    Pittura()
    {
        qApp->installEventFilter(this);
        if (::pipe2(m_tubo, O_NONBLOCK | O_CLOEXEC) == 0) {
            m_notifica = new QSocketNotifier(m_tubo[0], QSocketNotifier::Read, this);
            connect(m_notifica, &QSocketNotifier::activated, this, [this] { input(); });
        }
    }
    ~Pittura() override
    {
        qApp->removeEventFilter(this);
        delete m_notifica;
        if (m_notifica) {
            ::close(m_tubo[0]);
            ::close(m_tubo[1]);
        }
    }
    void azzera()
    {
        m_finestre.clear();
        m_ultima = 0;
        m_primaSchermata.clear();
        m_grigliaNelFotogramma.clear();
        m_input.clear();
        m_attesaInput.clear();
    }
    // The clock when that window first took input after its first frame with its list; 0 for none.
    qint64 primoInput(QWidget *finestra) const { return finestra ? m_input.value(finestra->window()) : 0; }
    // Back in the outermost loop: the notifier set aside inside a nested one is served again.
    void riarma()
    {
        if (m_notifica && !m_notifica->isEnabled() && QThread::currentThread()->loopLevel() == 0)
            m_notifica->setEnabled(true);
    }
    // The clock of the last paint of a widget of that window (of any window for nullptr); 0 for none.
    qint64 ultima(QWidget *finestra) const { return finestra ? m_finestre.value(finestra) : m_ultima; }
    // The clock at the end of that window's first frame with its list painted; 0 for none.
    qint64 primaSchermata(QWidget *finestra) const { return finestra ? m_primaSchermata.value(finestra->window()) : 0; }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (m_inoltrati.contains(e))
            return false;
        if (e->type() == QEvent::Paint && o->isWidgetType()) {
            m_ultima = orologio();
            QWidget *f = static_cast<QWidget *>(o)->window();
            m_finestre.insert(f, m_ultima);
            if (qobject_cast<Griglia *>(o->parent()) && !m_primaSchermata.contains(f)) {
                inoltra(o, e);
                if (m_fotogramma == 0)
                    primaSchermataDi(f, orologio());
                else
                    m_grigliaNelFotogramma.insert(f);
                return true;
            }
            return false;
        }
        if (e->type() == QEvent::UpdateRequest || e->type() == QEvent::Expose) {
            ++m_fotogramma;
            inoltra(o, e);
            --m_fotogramma;
            if (m_fotogramma == 0) {
                const qint64 ora = orologio();
                for (QWidget *f : std::as_const(m_grigliaNelFotogramma))
                    if (!m_primaSchermata.contains(f))
                        primaSchermataDi(f, ora);
                m_grigliaNelFotogramma.clear();
            }
            return true;
        }
        return false;
    }

private:
    // Delivered here, so that its end is known.
    void inoltra(QObject *o, QEvent *e)
    {
        m_inoltrati.insert(e);
        QCoreApplication::sendEvent(o, e);
        m_inoltrati.remove(e);
    }
    void primaSchermataDi(QWidget *f, qint64 ora)
    {
        m_primaSchermata.insert(f, ora);
        if (m_notifica) {
            m_attesaInput.insert(f);
            const char c = 1;
            (void)!::write(m_tubo[1], &c, 1);
        }
    }
    void input()
    {
        // A loop that leaves user input waiting would not serve the user either.
        if (QThread::currentThread()->loopLevel() > 0) {
            m_notifica->setEnabled(false);
            return;
        }
        char c[16];
        while (::read(m_tubo[0], c, sizeof c) > 0) {
        }
        const qint64 ora = orologio();
        for (QWidget *f : std::as_const(m_attesaInput))
            if (!m_input.contains(f))
                m_input.insert(f, ora);
        m_attesaInput.clear();
    }
    int m_tubo[2] = {-1, -1};
    QSocketNotifier *m_notifica = nullptr;
    QHash<QWidget *, qint64> m_input;
    QSet<QWidget *> m_attesaInput;
    QHash<QWidget *, qint64> m_finestre;
    qint64 m_ultima = 0;
    QHash<QWidget *, qint64> m_primaSchermata;
    QSet<QWidget *> m_grigliaNelFotogramma;
    QSet<QEvent *> m_inoltrati;
    int m_fotogramma = 0;
};

// Runs what a step left behind (layouts, shows, update requests, deferred work, the
// readings the program runs beside its windows) until its window has been painted, no
// reading is under way and 50 ms have passed with no paint and no work. Returns the clock
// of the step's end: the latest of the step's own return, its last busy event, the end of
// its last reading and the last paint of its window (of any window when it has none).
qint64 fine(Pittura &p, QWidget *finestra, qint64 ritorno)
{
    constexpr qint64 ms = 1000000;
    QWidget *f = finestra ? finestra->window() : nullptr;
    const bool daDipingere = f && f->isVisible();
    qint64 lavoro = ritorno;
    const qint64 limite = ritorno + 60000 * ms;
    for (;;) {
        // Work is what used the processor: a wait for the processor on a busy machine is not.
        const qint64 a = processore();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const qint64 b = orologio();
        p.riarma();
        if (processore() - a > ms || db::LetturaInDisparte::inCorsoTutte() > 0)
            lavoro = b;
        const qint64 dipinta = p.ultima(f);
        if (b > limite || (!(daDipingere && dipinta == 0) && b - std::max(lavoro, dipinta) > 50 * ms))
            return std::max({ritorno, lavoro, dipinta});
        // Waited busy: a processor left idle between steps wakes slowly for the next one,
        // by more than the steps differ.
        for (const qint64 t = orologio(); orologio() - t < 200000;) {
        }
    }
}

void eventiPendenti()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void scarica(const QString &finestra)
{
    if (Finestre::caricata(finestra)) {
        Finestre::scarica(finestra);
        eventiPendenti();
    }
}

sqlite3 *connessione() { return Archivio::apri().handle(); }

// ---- One measured step ---------------------------------------------------------------------

struct Passo {
    std::function<void()> prima;          // untimed, before each run
    std::function<QWidget *()> azione;    // the user's step; the window to see painted
    std::function<void()> dopo;           // untimed, after each run
};

struct Esito {
    double ms = 0;
    double schermata = 0;   // until the first frame with its list painted (0: none)
    double input = 0;       // until the window took input after that frame (0: none)
    double rss = -1;
    int sincronizzazioni = 0;
    QList<Istruzione> istruzioni;
    QList<Istruzione> inDisparte;   // run on the program's reading thread (totals, counts)
};

// ---- The program's reading thread ----------------------------------------------------------

// The statements of the readings the program runs beside its windows, each traced on the
// reading thread's own connection while it runs. Every reading is traced (one may have
// begun before a step and end in it); a TracciaInDisparte alive when one ends takes its
// statements.
class TracciaInDisparte {
public:
    // Once, before any reading.
    static void installa()
    {
        db::LetturaInDisparte::impostaOsservatore([](db::Database &d, bool prima) {
            static std::unique_ptr<Traccia> traccia;   // the reading thread's alone
            if (prima) {
                traccia = std::make_unique<Traccia>(d.handle(), false);
                return;
            }
            if (!traccia)
                return;
            traccia->ferma();
            {
                std::lock_guard blocco(mutex());
                if (attiva())
                    attiva()->m_istruzioni += traccia->istruzioni;
            }
            traccia.reset();
        });
    }
    TracciaInDisparte()
    {
        std::lock_guard blocco(mutex());
        attiva() = this;
    }
    ~TracciaInDisparte()
    {
        std::lock_guard blocco(mutex());
        if (attiva() == this)
            attiva() = nullptr;
    }
    TracciaInDisparte(const TracciaInDisparte &) = delete;
    TracciaInDisparte &operator=(const TracciaInDisparte &) = delete;
    QList<Istruzione> prendi()
    {
        std::lock_guard blocco(mutex());
        return std::exchange(m_istruzioni, {});
    }

private:
    static std::mutex &mutex()
    {
        static std::mutex m;
        return m;
    }
    static TracciaInDisparte *&attiva()
    {
        static TracciaInDisparte *a = nullptr;
        return a;
    }
    QList<Istruzione> m_istruzioni;
};

// One recorded run (which also warms the file and the caches), then the timed runs; before
// each timed run, accanto (the line's other side, timing itself), so that both sides meet
// the same load of a shared machine.
Esito esegui(const Passo &p, int volte = 7, double budget = 3000, const std::function<void()> &accanto = {})
{
    Esito e;
    Pittura pittura;
    double registrata = 0;
    {
        if (p.prima)
            p.prima();
        Picco picco;
        const int sync = s_sincronizzazioni;
        TracciaInDisparte inDisparte;
        Traccia traccia(connessione());
        pittura.azzera();
        const qint64 inizio = orologio();
        QWidget *w = p.azione();
        const qint64 ritorno = orologio();
        traccia.segna();
        const qint64 termine = fine(pittura, w, ritorno);
        registrata = (termine - inizio) / 1e6;
        if (const qint64 s = pittura.primaSchermata(w))
            e.schermata = (s - inizio) / 1e6;
        if (const qint64 s = pittura.primoInput(w))
            e.input = (s - inizio) / 1e6;
        traccia.ferma();
        e.sincronizzazioni = s_sincronizzazioni - sync;
        e.rss = picco.mb();
        e.istruzioni = traccia.istruzioni;
        e.inDisparte = inDisparte.prendi();
        if (p.dopo)
            p.dopo();
    }
    // A step of many seconds is not timed again: the recorded run stands (the recording
    // costs little beside it).
    if (registrata > 4 * budget) {
        e.ms = registrata;
        return e;
    }
    double migliore = 1e18, totale = 0;
    for (int i = 0; i < volte && (i == 0 || totale < budget); ++i) {
        if (accanto)
            accanto();
        if (p.prima)
            p.prima();
        const int sync = s_sincronizzazioni;
        pittura.azzera();
        const qint64 inizio = orologio();
        QWidget *w = p.azione();
        const double ms = (fine(pittura, w, orologio()) - inizio) / 1e6;
        if (const qint64 s = pittura.primaSchermata(w))
            e.schermata = e.schermata > 0 ? std::min(e.schermata, (s - inizio) / 1e6) : (s - inizio) / 1e6;
        if (const qint64 s = pittura.primoInput(w))
            e.input = e.input > 0 ? std::min(e.input, (s - inizio) / 1e6) : (s - inizio) / 1e6;
        e.sincronizzazioni = s_sincronizzazioni - sync;
        if (p.dopo)
            p.dopo();
        totale += ms;
        migliore = std::min(migliore, ms);
    }
    e.ms = migliore;
    return e;
}

// The bare replay of statements, best of a few.
double replica(Nudo &n, const QList<Istruzione> &l, int volte = 5)
{
    return misuraEntro([&] { n.ripeti(l); }, volte, 2000);
}

qint64 righe(const QList<Istruzione> &l)
{
    qint64 r = 0;
    for (const Istruzione &i : l)
        r += i.righe;
    return r;
}

// What any window of a class costs with nothing loaded: built, shown, painted; one run.
template <class F> double finestraVuota()
{
    Pittura p;
    const qint64 inizio = orologio();
    auto *w = new F;
    w->show();
    const double ms = (fine(p, w, orologio()) - inizio) / 1e6;
    w->hide();
    delete w;
    eventiPendenti();
    return ms;
}

// The same, best of seven.
template <class F> double pavimento()
{
    double migliore = 1e18;
    for (int i = 0; i < 7; ++i)
        migliore = std::min(migliore, finestraVuota<F>());
    return migliore;
}

// Closing a window that refreshes nothing: the same class, built and shown, hidden and destroyed.
template <class F> double chiusuraSemplice()
{
    Pittura p;
    auto *w = new F;
    w->show();
    fine(p, w, orologio());
    p.azzera();
    const qint64 inizio = orologio();
    w->hide();
    delete w;
    return (fine(p, nullptr, orologio()) - inizio) / 1e6;
}

Avvio *principale() { return Finestre::istanza<Avvio>(); }

void clicca(QWidget *finestra, const char *nome)
{
    if (!finestra)
        return;
    if (auto *b = finestra->findChild<QAbstractButton *>(QLatin1String(nome)))
        b->click();
    else if (auto *a = finestra->findChild<QAction *>(QLatin1String(nome)))
        a->trigger();
    else
        std::fprintf(stderr, "no control %s in %s\n", nome, finestra->metaObject()->className());
}

void scrivi(QWidget *finestra, const char *nome, const QString &valore)
{
    QWidget *w = finestra ? finestra->findChild<QWidget *>(QLatin1String(nome)) : nullptr;
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->setText(valore);
    else if (auto *c = qobject_cast<QComboBox *>(w))
        c->setEditText(valore);
    else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
        p->setPlainText(valore);
}

QString nota(const Esito &e, double sql, double finestra)
{
    return QStringLiteral("%1 stmts %2 rows; bare SQL %3 + window %4 ms")
        .arg(e.istruzioni.size())
        .arg(righe(e.istruzioni))
        .arg(sql, 0, 'f', 2)
        .arg(finestra, 0, 'f', 2);
}

qint32 chiaveMedia(const char *tabella, const char *condizione = "")
{
    const QVariant v = Archivio::apri().scalare(QStringLiteral("SELECT Indice FROM %1 WHERE Indice > 0 %2 ORDER BY Indice LIMIT 1 OFFSET "
                                                               "(SELECT count(*) / 2 FROM %1 WHERE Indice > 0 %2)")
                                                    .arg(QLatin1String(tabella), QLatin1String(condizione)));
    return qint32(v.toLongLong());
}

// ---- Sheets --------------------------------------------------------------------------------

// A sheet's line and its empty window are timed in turn, best of 30 each: on a loaded
// machine the same opening takes from once to twice its least time, more than sheets differ.
constexpr int VolteScheda = 30;

template <class F>
void scheda(Nudo &nudo, const char *voce, const char *pulsante, qint32 *daAprire, qint32 chiave, bool nuova = true)
{
    const QString nome = Finestre::nome<F>();
    double finestra = 1e18;
    const auto vuota = [&finestra] { finestra = std::min(finestra, finestraVuota<F>()); };
    auto chiudi = [nome] { scarica(nome); };
    if (nuova && scelta(QStringLiteral("%1 sheet, new").arg(QLatin1String(voce)))) {
        const Esito e = esegui({chiudi, [pulsante]() -> QWidget * {
                                    clicca(principale(), pulsante);
                                    return Finestre::istanza<F>();
                                }, chiudi}, VolteScheda, 6000, vuota);
        const double sql = replica(nudo, e.istruzioni, 9);
        aggiungi({QStringLiteral("%1 sheet, new").arg(QLatin1String(voce)), e.ms, sql + finestra, e.rss, nota(e, sql, finestra)});
        stampaIstruzioni(e.istruzioni);
    }
    if (scelta(QStringLiteral("%1 sheet, stored").arg(QLatin1String(voce)))) {
        finestra = 1e18;
        const Esito e = esegui({chiudi, [nome, daAprire, chiave]() -> QWidget * {
                                    core::apriScheda(nome, [=] { *daAprire = chiave; });
                                    return Finestre::istanza<F>();
                                }, chiudi}, VolteScheda, 6000, vuota);
        const double sql = replica(nudo, e.istruzioni, 9);
        aggiungi({QStringLiteral("%1 sheet, stored").arg(QLatin1String(voce)), e.ms, sql + finestra, e.rss, nota(e, sql, finestra)});
        stampaIstruzioni(e.istruzioni);
    }
}

// The warehouse card lives in the warehouse window: "Nuovo", and an article's key with "Aggiorna".
void schedaArticolo(Nudo &nudo, qint32 chiave)
{
    const QString nome = Finestre::nome<F_Magazzino>();
    auto apri = [nome] {
        if (!Finestre::caricata(nome)) {
            clicca(principale(), "Magazzino");
            eventiPendenti();
        }
    };
    // What any step on the open window costs: its repaint.
    apri();
    double ridipinta = 0;
    if (auto *f = Finestre::istanza<F_Magazzino>())
        ridipinta = misura([f] { f->repaint(); }, 7);
    const auto notaScheda = [ridipinta](const Esito &e, double sql) {
        return QStringLiteral("%1 stmts %2 rows; bare SQL %3 + repaint %4 ms").arg(e.istruzioni.size()).arg(righe(e.istruzioni))
            .arg(sql, 0, 'f', 2).arg(ridipinta, 0, 'f', 2);
    };
    if (scelta(QStringLiteral("warehouse card, new"))) {
        const Esito e = esegui({apri, []() -> QWidget * {
                                    auto *f = Finestre::istanza<F_Magazzino>();
                                    clicca(f, "Nuovo");
                                    return f;
                                }, {}});
        const double sql = replica(nudo, e.istruzioni);
        aggiungi({QStringLiteral("warehouse card, new"), e.ms, sql + ridipinta, e.rss, notaScheda(e, sql)});
        stampaIstruzioni(e.istruzioni);
    }
    // From the warehouse window as it opens, once it has been painted: its opening is the
    // warehouse archive's line.
    auto riapri = [nome, apri] {
        scarica(nome);
        Pittura p;          // before opening: the window may be painted while it opens
        apri();
        fine(p, Finestre::istanza<F_Magazzino>(), orologio());
    };
    if (scelta(QStringLiteral("warehouse card, stored"))) {
        const Esito e = esegui({riapri, [chiave]() -> QWidget * {
                                    auto *f = Finestre::istanza<F_Magazzino>();
                                    scrivi(f, "Indice", QString::number(chiave));
                                    clicca(f, "AggiornaArticolo");
                                    return f;
                                }, {}});
        const double sql = replica(nudo, e.istruzioni);
        aggiungi({QStringLiteral("warehouse card, stored"), e.ms, sql + ridipinta, e.rss, notaScheda(e, sql)});
        stampaIstruzioni(e.istruzioni);
    }
    scarica(nome);
}

// ---- "Registra" of a service call, new and stored -------------------------------------------

// The rows a step added, taken away again: the files stay as generated.
class Ripristino {
public:
    Ripristino()
    {
        auto &d = Archivio::apri();
        for (const auto &t : d.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'")).righe) {
            const QString tabella = t.at(0).toString();
            m_massimi.insert(tabella, d.scalare(QStringLiteral("SELECT max(rowid) FROM \"%1\"").arg(tabella)).toLongLong());
        }
    }
    void operator()(sqlite3 *h) const
    {
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        for (auto it = m_massimi.cbegin(); it != m_massimi.cend(); ++it)
            sqlite3_exec(h, QStringLiteral("DELETE FROM \"%1\" WHERE rowid > %2").arg(it.key()).arg(it.value()).toUtf8().constData(),
                         nullptr, nullptr, nullptr);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    }

private:
    QMap<QString, qint64> m_massimi;
};

// "Registra" of a sheet (the service call's unless named) as `compila` leaves it (the sheet
// unloaded before): the same writes in one transaction, the same reads, on the warm file,
// beside it.
template <class F = F_SchedaIntervento>
void registraScheda(Nudo &nudo, const QString &voce, const QString &nota, const std::function<void()> &compila)
{
    if (!scelta(voce))
        return;
    const Ripristino ripristina;
    const QString nome = Finestre::nome<F>();
    // The click comes on a sheet that has been painted, as a user's does: a first paint
    // still pending would be timed as the save's.
    auto prima = [&] {
        scarica(nome);
        Pittura p;
        compila();
        fine(p, Finestre::istanza<F>(), orologio());
    };
    auto dopo = [&] {
        scarica(nome);
        scarica(Finestre::nome<F_StoricoInterventi>());
        ripristina(connessione());
    };
    const Esito e = esegui({prima, []() -> QWidget * {
                                auto *f = Finestre::istanza<F>();
                                clicca(f, "Registra");
                                return f;
                            }, dopo}, 5, 5000);
    int syncNudi = 0;
    const double sql = misuraEntro([&] {
        const int s = s_sincronizzazioni;
        nudo.ripetiInUnaTransazione(e.istruzioni);
        syncNudi = s_sincronizzazioni - s;
        ripristina(nudo.handle());
    }, 5, 5000);
    int scritture = 0;
    for (const Istruzione &i : e.istruzioni)
        scritture += eScrittura(i.sql);
    aggiungi({voce, e.ms, sql, e.rss,
              nota + QStringLiteral("fsync %1 (bare %2); %3 stmts, %4 writes").arg(e.sincronizzazioni).arg(syncNudi)
                         .arg(e.istruzioni.size()).arg(scritture)});
    stampaIstruzioni(e.istruzioni);
}

// A new call, typed in from the main window's button.
void registra(Nudo &nudo)
{
    int giro = 0;
    registraScheda(nudo, QStringLiteral("Registra, new service call"), {}, [&] {
        clicca(principale(), "Command3");
        eventiPendenti();
        auto *f = Finestre::istanza<F_SchedaIntervento>();
        scrivi(f, "Cliente", QStringLiteral("Banco Prova %1 s.r.l.").arg(++giro));
        scrivi(f, "Indirizzo", QStringLiteral("Via Po 3"));
        scrivi(f, "Telefono", QStringLiteral("06 555"));
        scrivi(f, "InterventoRichiesto", QStringLiteral("Caldaia in blocco, verificare"));
        scrivi(f, "DurataIntervento", QStringLiteral("1,5"));
        scrivi(f, "PrezzoDurataIntervento", QStringLiteral("60"));
    });
}

// A stored call opened as its archive opens it, one field changed: the save reads back what
// is stored (unless nothing was stored since the sheet read it) and merges with it.
void registraMemorizzata(Nudo &nudo, qint32 chiave)
{
    int giro = 0;
    registraScheda(nudo, QStringLiteral("Registra, stored service call"), QStringLiteral("one field changed; "), [&] {
        core::apriScheda(Finestre::nome<F_SchedaIntervento>(), [=] { Globali::IndiceInterventoDaAprire = chiave; });
        eventiPendenti();
        // A text the call never held, so that every run writes.
        scrivi(Finestre::istanza<F_SchedaIntervento>(), "InterventoEffettuato",
               QStringLiteral("Sostituita la valvola, giro %1 %2").arg(++giro).arg(QDateTime::currentMSecsSinceEpoch()));
    });
}

// ---- Sheets of 2,000 rows ----------------------------------------------------------------

constexpr int RigheLunghe = 2000;

// The rows of a record as the sheet saves them: these fields, in the sheet's order.
const char *CampiRigaLunga = "IndiceArticolo, TipoMovimento, CodiceArticolo, DescrizioneArticolo, Qta, Prezzo, Seriale, DataMovimento";

// A record's rows: among the article movements under its Tipo, or in a table of their own
// (tipo null).
struct RigheDi {
    const char *testata;     // its header's table
    const char *campoTesto;  // a header text the step writes
    const char *tipo;        // the rows' Tipo
    qint64 indice;           // the record
    const char *tabella = "TabellaMovimentiArticoli";
    const char *legame = "IndiceAssociatoMovimento";
    const char *ordine = "IndiceRiga";
    const char *campi = CampiRigaLunga;
    const char *dove = nullptr;  // a further condition on the rows (a job site's day)
    // The save reads what is stored even when nothing was written meanwhile (it has no
    // proof that nothing was): its floor reads it too.
    bool sempreLetta = false;
    const char *lettiPer = nullptr;  // the order the save reads them in; none: by `ordine`
};

// 2,000 rows given to the record, as stored rows (taken away by the caller's Ripristino;
// those a run stopped half way left behind go first).
void dai2000Righe(const RigheDi &r)
{
    Archivio::apri().esegui(QStringLiteral("DELETE FROM TabellaMovimentiArticoli WHERE IndiceAssociatoMovimento = ? AND Tipo = ? "
                                           "AND (Seriale = 'banco' OR (Seriale = '' AND DescrizioneArticolo LIKE 'Articolo %' "
                                           "AND Prezzo < 17))"),
                            {r.indice, QString::fromLatin1(r.tipo)});
    Archivio::apri().esegui(QStringLiteral(
        "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < %1) "
        "INSERT INTO TabellaMovimentiArticoli (IndiceArticolo, IndiceAssociatoMovimento, IndiceRiga, DataMovimento, "
        "TipoMovimento, CodiceArticolo, DescrizioneArticolo, Prezzo, Tipo, Qta, Seriale) "
        "SELECT 1 + n % 500, ?, n, date('now', 'localtime'), 'Scarico', printf('ART%07d', 1 + n % 500), "
        "'Articolo ' || n, 10 + n % 7, ?, 1 + n % 3, 'banco' FROM s").arg(RigheLunghe),
        {r.indice, QString::fromLatin1(r.tipo)});
}

// The least a save of those rows needs: in one transaction, the header's text written, and
// every row written (updated by key, or added to a new header) by one prepared statement,
// bound and stepped again for each; `leggi`: the record read first as stored (a save that
// meets another workstation's change). Its rows' values are read beforehand; volta() runs it
// once (rows added are taken away after, untimed) and gives its time.
class PavimentoRighe {
public:
    PavimentoRighe(Nudo &nudo, const RigheDi &r, bool nuova, bool leggi, const Ripristino &ripristina)
        : m_nudo(nudo), m_r(r), m_nuova(nuova), m_leggi(leggi), m_ripristina(ripristina)
    {
        sqlite3 *h = nudo.handle();
        const QString tabella = QLatin1String(r.tabella), legame = QLatin1String(r.legame);
        QString condizione = r.tipo ? QStringLiteral(" AND Tipo = '%1'").arg(QLatin1String(r.tipo)) : QString();
        if (r.dove)
            condizione += QStringLiteral(" AND ") + QLatin1String(r.dove);
        m_quali = QStringLiteral("SELECT Indice, %1 FROM %2 WHERE %3 = %4%5 ORDER BY %6")
                      .arg(QLatin1String(r.campi), tabella, legame).arg(r.indice)
                      .arg(condizione, QLatin1String(r.lettiPer ? r.lettiPer : r.ordine))
                      .toUtf8();
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(h, m_quali.constData(), -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::vector<sqlite3_value *> v;
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                v.push_back(sqlite3_value_dup(sqlite3_column_value(st, c)));
            m_righe.push_back(std::move(v));
        }
        sqlite3_finalize(st);
        const QStringList campi = QString::fromLatin1(r.campi).split(QStringLiteral(", "));
        QStringList assegnati;
        for (const QString &c : campi)
            assegnati << c + QStringLiteral(" = ?");
        m_aggiorna = (QStringLiteral("UPDATE %1 SET ").arg(tabella) + assegnati.join(QStringLiteral(", "))
                      + QStringLiteral(" WHERE Indice = ?")).toUtf8();
        m_aggiungi = QStringLiteral("INSERT INTO %1 (%2%3, %4, %5) VALUES (?%6, ?%7)")
                         .arg(tabella, legame, r.tipo ? QStringLiteral(", Tipo") : QString(), QLatin1String(r.ordine),
                              QLatin1String(r.campi), r.tipo ? QStringLiteral(", ?") : QString(),
                              QStringLiteral(", ?").repeated(int(campi.size())))
                         .toUtf8();
        m_testata = nuova ? QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(QLatin1String(r.testata), QLatin1String(r.campoTesto)).toUtf8()
                          : QStringLiteral("UPDATE %1 SET %2 = ? WHERE Indice = %3").arg(QLatin1String(r.testata), QLatin1String(r.campoTesto))
                                .arg(r.indice).toUtf8();
    }
    ~PavimentoRighe()
    {
        for (auto &v : m_righe)
            for (sqlite3_value *x : v)
                sqlite3_value_free(x);
    }
    PavimentoRighe(const PavimentoRighe &) = delete;
    PavimentoRighe &operator=(const PavimentoRighe &) = delete;

    double volta()
    {
        sqlite3 *h = m_nudo.handle();
        const qint64 inizio = orologio();
        sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (m_leggi) {
            m_nudo.passa(QStringLiteral("SELECT * FROM %1 WHERE Indice = %2").arg(QLatin1String(m_r.testata)).arg(m_r.indice).toUtf8());
            m_nudo.passa(m_quali);
        }
        sqlite3_stmt *t = nullptr;
        sqlite3_prepare_v2(h, m_testata.constData(), -1, &t, nullptr);
        const QByteArray testo = QByteArray("banco ") + QByteArray::number(++m_giro);
        sqlite3_bind_text(t, 1, testo.constData(), int(testo.size()), SQLITE_TRANSIENT);
        sqlite3_step(t);
        sqlite3_finalize(t);
        const qint64 chiave = m_nuova ? sqlite3_last_insert_rowid(h) : m_r.indice;
        sqlite3_stmt *w = nullptr;
        sqlite3_prepare_v2(h, m_nuova ? m_aggiungi.constData() : m_aggiorna.constData(), -1, &w, nullptr);
        int numero = 0;
        for (const auto &v : m_righe) {
            int p = 1;
            if (m_nuova) {
                sqlite3_bind_int64(w, p++, chiave);
                if (m_r.tipo)
                    sqlite3_bind_text(w, p++, m_r.tipo, -1, SQLITE_STATIC);
                sqlite3_bind_int(w, p++, ++numero);
            }
            for (size_t c = 1; c < v.size(); ++c)
                sqlite3_bind_value(w, p++, v[c]);
            if (!m_nuova)
                sqlite3_bind_value(w, p++, v[0]);
            sqlite3_step(w);
            sqlite3_reset(w);
        }
        sqlite3_finalize(w);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        const double ms = (orologio() - inizio) / 1e6;
        if (m_nuova)
            m_ripristina(h);
        return ms;
    }

private:
    Nudo &m_nudo;
    const RigheDi &m_r;
    bool m_nuova, m_leggi;
    const Ripristino &m_ripristina;
    std::vector<std::vector<sqlite3_value *>> m_righe;
    QByteArray m_quali, m_aggiorna, m_aggiungi, m_testata;
    int m_giro = 0;
};

// "Registra" of a sheet of 2,000 rows (prima leaves it painted and changed, untimed), against
// its rows' floor.
void registraLunga(Nudo &nudo, const QString &voce, const QString &finestra, const RigheDi &r, bool nuova, bool altrui,
                   const Ripristino &ripristina, const std::function<void()> &prima)
{
    if (!scelta(voce))
        return;
    auto dopo = [&] {
        scarica(finestra);
        ripristina(connessione());
    };
    // The save and its floor taken in turn, best of each, as for the sheets.
    const bool letta = altrui || (r.sempreLetta && !nuova);
    PavimentoRighe righe(nudo, r, nuova, letta, ripristina);
    double pavimento = 1e18;
    const Esito e = esegui({[&] {
                                scarica(finestra);
                                Pittura p;
                                prima();
                                fine(p, Finestre::istanza(finestra), orologio());
                            }, [&]() -> QWidget * {
                                QWidget *f = Finestre::istanza(finestra);
                                clicca(f, "Registra");
                                return f;
                            }, dopo}, 11, 8000, [&] { pavimento = std::min(pavimento, righe.volta()); });
    int scritture = 0;
    for (const Istruzione &i : e.istruzioni)
        scritture += eScrittura(i.sql);
    aggiungi({voce, e.ms, pavimento, e.rss,
              QStringLiteral("bare: the header and its %1 rows written by prepared statements in one transaction%2; "
                             "%3 stmts, %4 writes; messages %5")
                  .arg(RigheLunghe).arg(letta ? QStringLiteral(", read first") : QString())
                  .arg(e.istruzioni.size()).arg(scritture).arg(s_risposte.messaggi.mid(0, 3).join(QStringLiteral(" | ")))});
    s_risposte.messaggi.clear();
    stampaIstruzioni(e.istruzioni);
}

// The service call and the stock document of 2,000 rows: opened stored, "Registra" with one
// field changed, with another workstation's change to a row and a header field meanwhile,
// and a new one holding the same rows.
void schedeLunghe(Nudo &nudo)
{
    const QString nomeIntervento = Finestre::nome<F_SchedaIntervento>();
    const QString nomeDocumento = Finestre::nome<F_DocumentoCaricoScarico>();
    bool qualcuna = false;
    for (const char *sheet : {"service call", "stock document"})
        for (const char *passo : {"%1 sheet, stored, 2,000 rows", "Registra, stored %1, 2,000 rows",
                                  "Registra, stored %1, 2,000 rows, changed elsewhere", "Registra, new %1, 2,000 rows"})
            qualcuna = qualcuna || scelta(QString::fromLatin1(passo).arg(QLatin1String(sheet)));
    if (!qualcuna)
        return;
    const Ripristino tutto;
    const RigheDi intervento{"TabellaInterventi", "InterventoEffettuato", interventi::TipoIntervento,
                             chiaveMedia("TabellaInterventi")};
    const RigheDi documento{"TabellaMovimentiMagazzino", "Causale", "Documento di Carico",
                            chiaveMedia("TabellaMovimentiMagazzino", "AND TipoDoc = 'Documento di Carico'")};
    dai2000Righe(intervento);
    dai2000Righe(documento);
    {
        const Ripristino ripristina;
        int giro = 0;
        const auto apriIntervento = [&] {
            core::apriScheda(nomeIntervento, [&] { Globali::IndiceInterventoDaAprire = qint32(intervento.indice); });
            eventiPendenti();
        };
        const auto apriDocumento = [&] {
            core::apriScheda(nomeDocumento, [&] { Globali::IndiceDocumentoDaAprire = qint32(documento.indice); });
            eventiPendenti();
        };
        // Another workstation: a row's quantity and a header text, committed on a connection of its own.
        const auto altrui = [&](const RigheDi &r, const char *campo) {
            nudo.passa(QStringLiteral("UPDATE TabellaMovimentiArticoli SET Qta = Qta + 1 WHERE Indice = (SELECT Indice FROM "
                                      "TabellaMovimentiArticoli WHERE IndiceAssociatoMovimento = %1 AND Tipo = '%2' "
                                      "ORDER BY IndiceRiga LIMIT 1 OFFSET 1000)").arg(r.indice).arg(QLatin1String(r.tipo)).toUtf8());
            nudo.passa(QStringLiteral("UPDATE %1 SET %2 = 'altrove %3' WHERE Indice = %4").arg(QLatin1String(r.testata), QLatin1String(campo))
                           .arg(++giro).arg(r.indice).toUtf8());
        };
        // The sheet opened stored, as its archive opens it, against its statements and its empty window.
        const auto apertura = [&](const QString &voce, const QString &nome, const std::function<void()> &apri,
                                  const std::function<double()> &vuota) {
            if (!scelta(voce))
                return;
            double minima = 1e18;
            const Esito e = esegui({[&] { scarica(nome); }, [&]() -> QWidget * {
                                        apri();
                                        return Finestre::istanza(nome);
                                    }, [&] { scarica(nome); }}, 15, 6000, [&] { minima = std::min(minima, vuota()); });
            const double sql = replica(nudo, e.istruzioni, 9);
            aggiungi({voce, e.ms, sql + minima, e.rss, nota(e, sql, minima)});
        };
        apertura(QStringLiteral("service call sheet, stored, 2,000 rows"), nomeIntervento, apriIntervento,
                 finestraVuota<F_SchedaIntervento>);
        apertura(QStringLiteral("stock document sheet, stored, 2,000 rows"), nomeDocumento, apriDocumento,
                 finestraVuota<F_DocumentoCaricoScarico>);
        const auto cambiaIntervento = [&] {
            scrivi(Finestre::istanza<F_SchedaIntervento>(), "InterventoEffettuato",
                   QStringLiteral("Sostituita la valvola, giro %1 %2").arg(++giro).arg(QDateTime::currentMSecsSinceEpoch()));
        };
        const auto cambiaDocumento = [&] {
            scrivi(Finestre::istanza<F_DocumentoCaricoScarico>(), "Causale",
                   QStringLiteral("Reso, giro %1 %2").arg(++giro).arg(QDateTime::currentMSecsSinceEpoch()));
        };
        registraLunga(nudo, QStringLiteral("Registra, stored service call, 2,000 rows"), nomeIntervento, intervento, false, false,
                      ripristina, [&] { apriIntervento(); cambiaIntervento(); });
        registraLunga(nudo, QStringLiteral("Registra, stored service call, 2,000 rows, changed elsewhere"), nomeIntervento,
                      intervento, false, true, ripristina, [&] {
                          apriIntervento();
                          cambiaIntervento();
                          altrui(intervento, "InterventoRichiesto");
                      });
        registraLunga(nudo, QStringLiteral("Registra, stored stock document, 2,000 rows"), nomeDocumento, documento, false, false,
                      ripristina, [&] { apriDocumento(); cambiaDocumento(); });
        registraLunga(nudo, QStringLiteral("Registra, stored stock document, 2,000 rows, changed elsewhere"), nomeDocumento,
                      documento, false, true, ripristina, [&] {
                          apriDocumento();
                          cambiaDocumento();
                          altrui(documento, "Riferimento");
                      });
        // A new sheet holding the same rows: the call's through its parts panel, the
        // document's through its grid (the rows' keys emptied), as typed rows would stand.
        std::vector<core::ArticoloScheda> pezzi = core::articoliScheda(Archivio::apri(), interventi::ArchivioInterventi, intervento.indice);
        for (auto &a : pezzi)
            a.indice = 0;
        registraLunga(nudo, QStringLiteral("Registra, new service call, 2,000 rows"), nomeIntervento, intervento, true, false,
                      ripristina, [&] {
                          clicca(principale(), "Command3");
                          eventiPendenti();
                          auto *f = Finestre::istanza<F_SchedaIntervento>();
                          scrivi(f, "Cliente", QStringLiteral("Banco Lungo %1 s.r.l.").arg(++giro));
                          scrivi(f, "InterventoRichiesto", QStringLiteral("Caldaia in blocco, verificare"));
                          if (auto *p = f->findChild<interventi::PannelloPezzi *>())
                              p->mostra(pezzi);
                      });
        QList<QStringList> celle;
        apriDocumento();
        if (auto *g = Finestre::istanza<F_DocumentoCaricoScarico>()->findChild<Griglia *>(QStringLiteral("RigheArt")))
            for (int riga = 1; riga < g->rows(); ++riga) {
                QStringList c;
                for (int col = 0; col < g->cols(); ++col)
                    c << g->textMatrix(riga, col);
                celle << c;
            }
        scarica(nomeDocumento);
        registraLunga(nudo, QStringLiteral("Registra, new stock document, 2,000 rows"), nomeDocumento, documento, true, false,
                      ripristina, [&] {
                          clicca(principale(), "mDocumenti");
                          eventiPendenti();
                          auto *f = Finestre::istanza<F_DocumentoCaricoScarico>();
                          if (auto *tipo = f->findChild<QComboBox *>(QStringLiteral("TipoDoc"));
                              tipo && tipo->currentText() != QLatin1String(documento.tipo)) {
                              tipo->setCurrentIndex(tipo->findText(QLatin1String(documento.tipo)));
                              f->TipoDoc_Click();
                          }
                          scrivi(f, "Cliente", QStringLiteral("Banco Lungo %1 s.r.l.").arg(++giro));
                          auto *g = f->findChild<Griglia *>(QStringLiteral("RigheArt"));
                          if (!g)
                              return;
                          g->setRows(int(celle.size()) + 1);
                          for (int riga = 1; riga <= celle.size(); ++riga)
                              for (int col = 0; col < celle[riga - 1].size(); ++col)
                                  // The document's key first, the row's key last: a new row holds neither.
                                  g->setTextMatrix(riga, col, col == 0 || col == celle[riga - 1].size() - 1 ? QString()
                                                                                                          : celle[riga - 1][col]);
                      });
    }
    tutto(connessione());
}

// ---- A quote of 2,000 rows: opened, saved stored, merged and new --------------------------------

constexpr int RigheOffertaGrande = 2000;

// The typed cells of the quote's row r (from 1): an article, one to three pieces, a price.
void scriviRigaOfferta(Griglia *g, int r)
{
    g->setTextMatrix(r, offerte::ColCodice, QStringLiteral("ART%1").arg(r, 7, 10, QLatin1Char('0')));
    g->setTextMatrix(r, offerte::ColDescrizione, QStringLiteral("Articolo %1").arg(r));
    g->setTextMatrix(r, offerte::ColUm, QStringLiteral("PZ"));
    g->setTextMatrix(r, offerte::ColQta, QString::number(1 + r % 3));
    g->setTextMatrix(r, offerte::ColPrezzo, QStringLiteral("%1,50").arg(10 + r % 90));
    g->setTextMatrix(r, offerte::ColIva, QStringLiteral("22"));
    if (r % 4 == 0)
        g->setTextMatrix(r, offerte::ColSconto1, QStringLiteral("10"));
}

Griglia *righeOfferta() { return Finestre::istanza<F_SchedaOfferta>()->findChild<Griglia *>(QStringLiteral("RigheFatt")); }

// A new quote typed with its rows, as the sheet opens from the main window (a sheet left
// open by an earlier step would still hold its quote).
void nuovaOffertaGrande(int giro)
{
    scarica(Finestre::nome<F_SchedaOfferta>());
    clicca(principale(), "Offerte");
    eventiPendenti();
    auto *f = Finestre::istanza<F_SchedaOfferta>();
    scrivi(f, "Cliente", QStringLiteral("Banco Offerta %1 s.r.l.").arg(giro));
    Griglia *g = righeOfferta();
    g->setRows(RigheOffertaGrande + 1);
    for (int r = 1; r <= RigheOffertaGrande; ++r)
        scriviRigaOfferta(g, r);
}

void offertaGrande(Nudo &nudo)
{
    const bool apertura = scelta(QStringLiteral("quote of 2000 rows sheet, stored"));
    const QStringList voci = {QStringLiteral("Registra, stored quote of 2000 rows"),
                              QStringLiteral("Registra, stored quote of 2000 rows, merged"),
                              QStringLiteral("Registra, new quote of 2000 rows")};
    if (!apertura && std::none_of(voci.begin(), voci.end(), scelta))
        return;
    // The quote stored through its sheet, once, and taken away at the end.
    const Ripristino togli;
    nuovaOffertaGrande(0);
    clicca(Finestre::istanza<F_SchedaOfferta>(), "Registra");
    eventiPendenti();
    const qint32 chiave = qint32(Archivio::apri().scalare(QStringLiteral("SELECT max(Indice) FROM TabellaDocumenti")).toLongLong());
    QList<qint64> righe;
    for (const auto &r : Archivio::apri().query(QStringLiteral("SELECT Indice FROM TabellaRigheDocumenti WHERE IndiceDocumento = ? "
                                                               "ORDER BY NumeroRiga"), {chiave}).righe)
        righe << r.at(0).toLongLong();
    scarica(Finestre::nome<F_SchedaOfferta>());
    if (righe.size() != RigheOffertaGrande) {
        std::printf("the quote of %d rows was not stored (%lld rows): %s\n", RigheOffertaGrande, qint64(righe.size()),
                    qPrintable(s_risposte.messaggi.join(QStringLiteral(" | "))));
        togli(connessione());
        return;
    }
    s_risposte.messaggi.clear();
    if (apertura)
        scheda<F_SchedaOfferta>(nudo, "quote of 2000 rows", "Offerte", &Globali::IndiceDocumentoDaAprire, chiave, false);

    int giro = 0;
    // One row's text changed, one the quote never held, so that every run writes.
    const auto apriCambiata = [&] {
        core::apriScheda(Finestre::nome<F_SchedaOfferta>(), [=] { Globali::IndiceDocumentoDaAprire = chiave; });
        eventiPendenti();
        righeOfferta()->setTextMatrix(1000, offerte::ColDescrizione,
                                      QStringLiteral("Riga cambiata, giro %1 %2").arg(++giro).arg(QDateTime::currentMSecsSinceEpoch()));
    };
    // Against the floor of the other sheets of 2,000 rows: the header and every row written.
    const RigheDi offerta{"TabellaDocumenti", "Note", nullptr, chiave, "TabellaRigheDocumenti", "IndiceDocumento", "NumeroRiga",
                          "IndiceArticolo, CodiceArticolo, DescrizioneArticolo, Um, Qta, Prezzo, Iva, Sconto1, Sconto2, "
                          "Imponibile, Imposta, PrezzoAcq, Sconto1Acq, Sconto2Acq, ImponibileAcq, ImpostaAcq"};
    const Ripristino ripristina;
    const QString nome = Finestre::nome<F_SchedaOfferta>();
    registraLunga(nudo, voci[0], nome, offerta, false, false, ripristina, apriCambiata);
    // Meanwhile another workstation changed another row's price: the totals are worked out again over the merge.
    registraLunga(nudo, voci[1], nome, offerta, false, true, ripristina, [&] {
        apriCambiata();
        const QByteArray altra = QStringLiteral("UPDATE TabellaRigheDocumenti SET Prezzo = %1 WHERE Indice = %2")
                                     .arg(20 + giro % 50).arg(righe.at(10)).toUtf8();
        sqlite3_exec(nudo.handle(), altra.constData(), nullptr, nullptr, nullptr);
    });
    registraLunga(nudo, voci[2], nome, offerta, true, false, ripristina, [&] { nuovaOffertaGrande(++giro); });
    scarica(Finestre::nome<F_SchedaOfferta>());
    togli(connessione());
}

// ---- A job site's day of 2,000 rows: opened, saved stored and merged ------------------------

void cantiereLungo(Nudo &nudo)
{
    const QStringList voci = {QStringLiteral("job site sheet, stored, a day of 2,000 rows"),
                              QStringLiteral("Registra, stored job site, a day of 2,000 rows"),
                              QStringLiteral("Registra, stored job site, a day of 2,000 rows, changed elsewhere")};
    if (std::none_of(voci.begin(), voci.end(), scelta))
        return;
    const Ripristino tutto;
    const qint32 chiave = chiaveMedia("TabellaCantieri");
    const QString giorno = db::testoData(QDate::currentDate());
    const QString titolo = QStringLiteral("Banco");
    // The day as the sheet stores it: its header row, then its rows across the four kinds,
    // each kind numbered from 1 (800 technicians' hours, 600 vehicles and tools, 300 suppliers'
    // invoices, 300 collaborators), the day's date, title and note on every row.
    Archivio::apri().esegui(QStringLiteral(
        "INSERT INTO TabellaAssociataCantieri (IndiceAssociatoCantiere, IndiceRiga, Giorno, Titolo, Tipo, NoteGiorno) "
        "VALUES (?, 0, ?, ?, ?, 'Getto del solaio')"), {chiave, giorno, titolo, QString::fromUtf8(cantieri::TipoIntestazione)});
    Archivio::apri().esegui(QStringLiteral(
        "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 2000), "
        "k AS (SELECT n, CASE WHEN n <= 800 THEN 0 WHEN n <= 1400 THEN 1 WHEN n <= 1700 THEN 2 ELSE 3 END AS g, "
        "n - CASE WHEN n <= 800 THEN 0 WHEN n <= 1400 THEN 800 WHEN n <= 1700 THEN 1400 ELSE 1700 END AS r FROM s) "
        "INSERT INTO TabellaAssociataCantieri (IndiceAssociatoCantiere, IndiceRiga, Giorno, Titolo, Tipo, NoteGiorno, "
        "Descrizione, UM, Qta, PrezzoUnitario, PrezzoTotale) "
        "SELECT ?, r, ?, ?, CASE g WHEN 0 THEN ? WHEN 1 THEN ? WHEN 2 THEN ? ELSE ? END, 'Getto del solaio', "
        "CASE g WHEN 0 THEN 'Tecnico ' || (r % 9) WHEN 1 THEN 'Automezzo ' || r WHEN 2 THEN 'Fattura ' || r "
        "ELSE 'Collaboratore ' || (r % 20) END, "
        "CASE g WHEN 0 THEN 'Ore' WHEN 1 THEN 'PZ' END, CASE WHEN g < 2 THEN 1 + r % 8 END, CASE WHEN g < 2 THEN 30 END, "
        "CASE WHEN g < 2 THEN (1 + r % 8) * 30 ELSE 100 + r % 50 END FROM k"),
        {chiave, giorno, titolo, QString::fromUtf8(cantieri::TipoTecnici), QString::fromUtf8(cantieri::TipoMateriali),
         QString::fromUtf8(cantieri::TipoSpese), QString::fromUtf8(cantieri::TipoCollaboratori)});
    const QString nome = Finestre::nome<F_Cantieri>();
    const QString testoGiorno = cantieri::Giorno{QDate::currentDate(), titolo}.testo();
    // As the archive opens it, then the day picked from the day list.
    const auto apri = [&] {
        core::apriScheda(nome, [&] { Globali::IndiceCantiereDaAprire = chiave; });
        eventiPendenti();
        auto *elenco = Finestre::istanza<F_Cantieri>()->findChild<QListWidget *>(QStringLiteral("Giorni"));
        const QList<QListWidgetItem *> trovati = elenco ? elenco->findItems(testoGiorno, Qt::MatchExactly) : QList<QListWidgetItem *>();
        if (trovati.isEmpty()) {
            std::fprintf(stderr, "the day %s is not listed\n", qPrintable(testoGiorno));
            return;
        }
        emit elenco->itemClicked(trovati.first());
        eventiPendenti();
    };
    {
        const Ripristino ripristina;
        if (scelta(voci[0])) {
            double minima = 1e18;
            const Esito e = esegui({[&] { scarica(nome); }, [&]() -> QWidget * {
                                        apri();
                                        return Finestre::istanza(nome);
                                    }, [&] { scarica(nome); }}, 15, 6000,
                                   [&] { minima = std::min(minima, finestraVuota<F_Cantieri>()); });
            const double sql = replica(nudo, e.istruzioni, 9);
            aggiungi({voci[0], e.ms, sql + minima, e.rss, nota(e, sql, minima)});
        }
        int giro = 0;
        const auto apriCambiata = [&] {
            apri();
            scrivi(Finestre::istanza<F_Cantieri>(), "Informazioni",
                   QStringLiteral("Consegna, giro %1 %2").arg(++giro).arg(QDateTime::currentMSecsSinceEpoch()));
        };
        // The day's rows as the save reads them: its header row and the four kinds, in the sheet's order.
        const QByteArray delGiorno = QStringLiteral("Giorno = '%1' AND Titolo = '%2' AND Tipo IN ('%3', '%4', '%5', '%6', '%7')")
                                         .arg(giorno, titolo, QString::fromUtf8(cantieri::TipoIntestazione),
                                              QString::fromUtf8(cantieri::TipoTecnici), QString::fromUtf8(cantieri::TipoMateriali),
                                              QString::fromUtf8(cantieri::TipoSpese), QString::fromUtf8(cantieri::TipoCollaboratori))
                                         .toUtf8();
        const RigheDi righe{"TabellaCantieri", "Informazioni", nullptr, chiave, "TabellaAssociataCantieri",
                            "IndiceAssociatoCantiere", "IndiceRiga", "Descrizione, UM, Qta, PrezzoUnitario, PrezzoTotale",
                            delGiorno.constData(), true, "IndiceRiga, Indice"};
        registraLunga(nudo, voci[1], nome, righe, false, false, ripristina, apriCambiata);
        // Meanwhile another workstation changed a technician's hours (and so the row's
        // amount) and the job site's telephone.
        registraLunga(nudo, voci[2], nome, righe, false, true, ripristina, [&] {
            apriCambiata();
            nudo.passa(QStringLiteral("UPDATE TabellaAssociataCantieri SET Qta = Qta + 1, PrezzoTotale = (Qta + 1) * PrezzoUnitario "
                                      "WHERE IndiceAssociatoCantiere = %1 AND Tipo = '%2' AND Giorno = '%3' AND IndiceRiga = 400")
                           .arg(chiave).arg(QString::fromUtf8(cantieri::TipoTecnici), giorno).toUtf8());
            nudo.passa(QStringLiteral("UPDATE TabellaCantieri SET Telefono = 'altrove %1' WHERE Indice = %2").arg(giro).arg(chiave).toUtf8());
        });
    }
    scarica(nome);
    tutto(connessione());
}

// ---- "Chiudi" of a sheet with nothing changed ------------------------------------------------

// The sheet opened from its archive on a stored record, as the archive's double click opens
// it, then closed: the close refreshes the archive it came from (not the main window's day list).
template <class F, class A>
void chiudi(Nudo &nudo, const char *voce, const char *pulsanteArchivio, qint32 *daAprire, qint32 chiave)
{
    const QString nomeVoce = QStringLiteral("Chiudi, %1 sheet").arg(QLatin1String(voce));
    if (!scelta(nomeVoce))
        return;
    const QString nome = Finestre::nome<F>();
    const QString archivio = Finestre::nome<A>();
    auto prima = [=] {
        scarica(nome);
        if (!Finestre::caricata(archivio)) {
            Pittura p;
            clicca(principale(), pulsanteArchivio);
            fine(p, Finestre::istanza<A>(), orologio());
        }
        Pittura p;
        core::apriScheda(nome, [=] { *daAprire = chiave; });
        fine(p, Finestre::istanza<F>(), orologio());
    };
    // The sheet's close and the plain close taken in turn, best of each, as for the sheets.
    double semplice = 1e18;
    const Esito e = esegui({prima, []() -> QWidget * {
                                clicca(Finestre::istanza<F>(), "Fine");
                                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                                return Finestre::istanza<A>();
                            }, {}}, VolteScheda, 6000, [&semplice] { semplice = std::min(semplice, chiusuraSemplice<F>()); });
    scarica(archivio);
    const QList<Istruzione> tutte = e.istruzioni + e.inDisparte;
    const double sql = tutte.isEmpty() ? 0 : replica(nudo, tutte, 3);
    aggiungi({nomeVoce, e.ms, semplice + sql, e.rss,
              QStringLiteral("opened from its archive, which the close refreshes, until its totals show; bare: closing a "
                             "window that refreshes nothing %1 ms + the same %2 stmts %3 rows %4 ms (%5 beside the window)")
                  .arg(semplice, 0, 'f', 2).arg(tutte.size()).arg(righe(tutte)).arg(sql, 0, 'f', 2).arg(e.inDisparte.size())});
    stampaIstruzioni(tutte);
}

// ---- Archives ------------------------------------------------------------------------------

// The list statement: the read that returned the most rows, aggregates aside; of a list
// read a page at a time, the largest page (a statement ending in LIMIT), not a value list.
int elenco(const QList<Istruzione> &l)
{
    static const QRegularExpression pagina(QStringLiteral("\\bLIMIT\\s+\\d+(\\s+OFFSET\\s+\\d+)?\\s*$"),
                                           QRegularExpression::CaseInsensitiveOption);
    for (const bool paginata : {true, false}) {
        int scelto = -1;
        for (int i = 0; i < l.size(); ++i) {
            const QByteArray inizio = l.at(i).sql.trimmed().left(6).toUpper();
            if (eAggregato(l.at(i)) || (!inizio.startsWith("SELECT") && !inizio.startsWith("WITH")) || l.at(i).righe < 2)
                continue;
            if (paginata && !pagina.match(QString::fromUtf8(l.at(i).sql)).hasMatch())
                continue;
            if (scelto < 0 || l.at(i).righe > l.at(scelto).righe)
                scelto = i;
        }
        if (scelto >= 0)
            return scelto;
    }
    return -1;
}

QList<Istruzione> aggregati(const QList<Istruzione> &l)
{
    QList<Istruzione> a;
    for (const Istruzione &i : l)
        if (eAggregato(i))
            a << i;
    return a;
}

struct Coppia {
    double programma = 0, nudo = 0;
    int giri = 0;
};

// The totals of an open archive as its refresh reads them (on the window's connection or
// beside it, on the program's reading thread): in each round one refresh of
// the window (its handler, then its pending work and paints, traced) and one bare replay
// of the same aggregate statements, best of each, so that both sides are timed as often
// and under the same load. The program's side of a statement runs from the moment its
// database layer was handed it (before preparing and binding, as the bare replay
// prepares) until it finished; a round that did not run the same statements is not counted.
template <class F> Coppia totali(Nudo &nudo, F *f, const QList<Istruzione> &aggregatiRegistrati)
{
    auto eguali = [](const QList<Istruzione> &x, const QList<Istruzione> &y) {
        if (x.size() != y.size())
            return false;
        for (int i = 0; i < x.size(); ++i)
            if (x.at(i).sql != y.at(i).sql)
                return false;
        return true;
    };
    Coppia c;
    double programma = 1e18, replica = 1e18, speso = 0;
    for (int giro = 0; giro < 15 && (giro < 5 || speso < 6000); ++giro) {
        Pittura pittura;
        QList<Istruzione> a;
        {
            TracciaInDisparte inDisparte;
            Traccia traccia(connessione());
            const qint64 inizio = orologio();
            f->Aggiorna_Click();
            f->update();
            fine(pittura, f, orologio());
            traccia.ferma();
            speso += (orologio() - inizio) / 1e6;
            a = aggregati(traccia.istruzioni) + aggregati(inDisparte.prendi());
        }
        if (eguali(a, aggregatiRegistrati)) {
            qint64 ns = 0;
            for (const Istruzione &i : a)
                ns += i.fino - i.chiesta;
            programma = std::min(programma, ns / 1e6);
            ++c.giri;
        }
        QElapsedTimer t;
        t.start();
        nudo.ripeti(aggregatiRegistrati);
        const double ms = t.nsecsElapsed() / 1e6;
        speso += ms;
        replica = std::min(replica, ms);
    }
    c.programma = c.giri ? programma : 0;
    c.nudo = replica;
    return c;
}

// Ctrl+End in an open archive's list, counted as the user finds it after a refresh: until
// its last screen is painted. The bare side is that last screen read from the other end of
// the same order, stepped in C, and the list's rows painted again.
template <class F> void ultimaSchermata(Nudo &nudo, F *f, const QByteArray &primaSchermataSql, const QString &nomeVoce)
{
    Griglia *g = nullptr;
    for (Griglia *c : f->template findChildren<Griglia *>())
        if (c->isVisible() && c->collegata())
            g = c;
    const qsizetype limite = primaSchermataSql.lastIndexOf(" LIMIT ");
    const qsizetype ordine = primaSchermataSql.lastIndexOf(" ORDER BY ");
    if (!g || limite < 0 || ordine < 0 || ordine > limite) {
        aggiungi({nomeVoce, 0, 0, -1, QStringLiteral("no bound list")});
        return;
    }
    Griglia::Elenco e;
    e.ordine = QString::fromUtf8(primaSchermataSql.mid(ordine + 1, limite - ordine - 1));
    const QByteArray dallaFine = primaSchermataSql.left(ordine + 1) + e.ordineInverso().toUtf8();
    const double lettura = misuraEntro([&] { nudo.passa(primaSchermata(dallaFine, RigheSchermata)); }, 5, 2000);
    const Esito fine_ = esegui({[f, g] {
                                    // The list bound anew and counted, at its top, and whatever the
                                    // refresh left to do done.
                                    f->Aggiorna_Click();
                                    g->attendiPrimaPittura(10000);
                                    g->setRow(1);   // the user's click on its first row
                                    for (QElapsedTimer t; !t.isValid() || t.elapsed() < 200;) {
                                        if (!t.isValid())
                                            t.start();
                                        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                                    }
                                    // Its count and totals, read beside the window, in.
                                    db::LetturaInDisparte::attendiTutte();
                                }, [g, f]() -> QWidget * {
                                    QKeyEvent giu(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
                                    QCoreApplication::sendEvent(g, &giu);
                                    QKeyEvent su(QEvent::KeyRelease, Qt::Key_End, Qt::ControlModifier);
                                    QCoreApplication::sendEvent(g, &su);
                                    return f;
                                }, {}}, 9, 3000);
    // Its paint: the list scrolled from its top to its end, its rows in memory (as the step
    // left them), the last screen painted with none of its texts laid out yet (a list lays
    // each text out once, then draws it from memory; a paint in another size of the font
    // empties that memory).
    double ridipinta = 1e18;
    {
        Pittura p;
        const QFont carattere = g->font();
        QFont altro = carattere;
        altro.setPixelSize(QFontInfo(carattere).pixelSize() + 1);
        for (int volta = 0; volta < 9; ++volta) {
            g->scrollToTop();
            g->setFont(altro);
            eventiPendenti();
            g->viewport()->repaint();
            g->setFont(carattere);
            eventiPendenti();
            QElapsedTimer t;
            t.start();
            g->scrollToBottom();
            g->viewport()->repaint();
            ridipinta = std::min(ridipinta, t.nsecsElapsed() / 1e6);
        }
    }
    aggiungi({nomeVoce, fine_.ms, lettura + ridipinta, fine_.rss,
              QStringLiteral("to row %1 of %2; last %3 rows bare %4 ms + the jump's first paint %5 ms; %6 stmts %7 rows")
                  .arg(g->row()).arg(g->rows() - 1).arg(RigheSchermata).arg(lettura, 0, 'f', 2).arg(ridipinta, 0, 'f', 2)
                  .arg(fine_.istruzioni.size()).arg(righe(fine_.istruzioni))});
    stampaIstruzioni(fine_.istruzioni);
}

template <class F> void archivio(Nudo &nudo, const char *voce, const char *pulsante)
{
    const QString nome = Finestre::nome<F>();
    const QString voceApri = QStringLiteral("%1 archive, open").arg(QLatin1String(voce));
    const QString voceAggiorna = QStringLiteral("%1 archive, refresh").arg(QLatin1String(voce));
    const QString voceTotali = QStringLiteral("%1 archive, totals").arg(QLatin1String(voce));
    const QString voceApriSchermata = QStringLiteral("%1 archive, open: list").arg(QLatin1String(voce));
    const QString voceAggiornaSchermata = QStringLiteral("%1 archive, refresh: list").arg(QLatin1String(voce));
    const QString voceApriInput = QStringLiteral("%1 archive, open: input").arg(QLatin1String(voce));
    const QString voceAggiornaInput = QStringLiteral("%1 archive, refresh: input").arg(QLatin1String(voce));
    // The end of the list read directly: the archives of a million calls or repairs.
    const bool conFine = std::is_same_v<F, F_StoricoInterventi> || std::is_same_v<F, F_Riparazioni>;
    const QString voceFine = QStringLiteral("%1 archive, Ctrl+End").arg(QLatin1String(voce));
    if (!scelta(voceApri) && !scelta(voceAggiorna) && !scelta(voceTotali) && !scelta(voceApriSchermata)
        && !scelta(voceAggiornaSchermata) && !scelta(voceApriInput) && !scelta(voceAggiornaInput)
        && !(conFine && scelta(voceFine)))
        return;
    // The empty window's runs taken in turn with the openings, best of each, as for the sheets.
    double finestra = 1e18;
    auto chiudi = [nome] { scarica(nome); };
    const Esito apri = esegui({chiudi, [pulsante]() -> QWidget * {
                                   // No control: the window opened as its menu item opens it, past the
                                   // checks of the item (another program installed).
                                   if (pulsante)
                                       clicca(principale(), pulsante);
                                   else
                                       Finestre::mostra<F>();
                                   return Finestre::istanza<F>();
                               }, {}}, 5, 3000, [&finestra, nome] {
                                   scarica(nome);
                                   finestra = std::min(finestra, finestraVuota<F>());
                               });
    if (finestra > 1e17)   // a step of seconds is not timed again: its floor is taken on its own
        finestra = pavimento<F>();
    const int l = elenco(apri.istruzioni);
    const double schermata = l < 0 ? 0
                                   : misuraEntro([&] { nudo.passa(primaSchermata(apri.istruzioni.at(l).sql, RigheSchermata)); }, 5, 2000);
    const qint64 righeElenco = l < 0 ? 0 : apri.istruzioni.at(l).righe;
    // What the whole step waits for beside the list: its totals and counts, wherever the
    // program read them.
    const QList<Istruzione> aggregatiApri = aggregati(apri.istruzioni) + aggregati(apri.inDisparte);
    const double sommeApri = aggregatiApri.isEmpty() ? 0 : replica(nudo, aggregatiApri);
    if (scelta(voceApri)) {
        aggiungi({voceApri, apri.ms, schermata + finestra + sommeApri, apri.rss,
                  QStringLiteral("until the totals show; list %1 rows, first %2 bare %3 ms + window %4 ms + %5 aggregate "
                                 "stmts %6 ms; %7 stmts, %8 beside the window")
                      .arg(righeElenco).arg(RigheSchermata).arg(schermata, 0, 'f', 2).arg(finestra, 0, 'f', 2)
                      .arg(aggregatiApri.size()).arg(sommeApri, 0, 'f', 2).arg(apri.istruzioni.size() + apri.inDisparte.size())
                      .arg(apri.inDisparte.size())});
        stampaIstruzioni(apri.istruzioni + apri.inDisparte);
    }
    // The same step until the user sees the list (its first frame), whatever follows it.
    if (scelta(voceApriSchermata))
        aggiungi({voceApriSchermata, apri.schermata, apri.schermata > 0 ? schermata + finestra : 0, -1,
                  apri.schermata > 0 ? QStringLiteral("until the first frame with the list; bare: first screen + window")
                                     : QStringLiteral("no frame with a list painted")});
    // Until the window, its list painted, takes the user's input (its totals may still be read).
    if (scelta(voceApriInput))
        aggiungi({voceApriInput, apri.input, apri.input > 0 ? schermata + finestra : 0, -1,
                  apri.input > 0 ? QStringLiteral("until input is taken after the list's first frame (+%1 ms); bare: first "
                                                  "screen + window").arg(apri.input - apri.schermata, 0, 'f', 2)
                                 : QStringLiteral("no input taken after a frame with a list")});
    // The refresh of the open archive: its handler, and the repaint it causes.
    auto *f = Finestre::istanza<F>();
    if (!f) {
        std::fprintf(stderr, "%s did not open\n", qPrintable(nome));
        return;
    }
    // The refresh's floor: the window repainted with the rows of its lists drawn again, as
    // the user sees them after any refresh. Qt's plain repaint of the window leaves an
    // opaque list's pixels alone, so it draws none of the rows a refresh must draw; it is
    // kept for the note.
    double ridipinta = 0, soloFinestra = 0;
    {
        Pittura p;
        soloFinestra = misura([&] { f->repaint(); }, 9);
        ridipinta = misura([&] {
            for (Griglia *g : f->template findChildren<Griglia *>())
                if (g->isVisible())
                    g->viewport()->update();
            f->repaint();
        }, 9);
    }
    const Esito agg = esegui({{}, [f]() -> QWidget * {
                                  f->Aggiorna_Click();
                                  f->update();
                                  return f;
                              }, {}}, 9, 3000);
    const QList<Istruzione> aggregatiAgg = aggregati(agg.istruzioni) + aggregati(agg.inDisparte);
    const double sommeAgg = aggregatiAgg.isEmpty() ? 0 : replica(nudo, aggregatiAgg);
    if (scelta(voceAggiorna)) {
        aggiungi({voceAggiorna, agg.ms, schermata + ridipinta + sommeAgg, agg.rss,
                  QStringLiteral("until the totals show; first %1 rows bare %2 ms + repaint with rows %3 ms + %4 aggregate "
                                 "stmts %5 ms; %6 stmts %7 rows, %8 beside the window")
                      .arg(RigheSchermata).arg(schermata, 0, 'f', 2).arg(ridipinta, 0, 'f', 2).arg(aggregatiAgg.size())
                      .arg(sommeAgg, 0, 'f', 2).arg(agg.istruzioni.size() + agg.inDisparte.size())
                      .arg(righe(agg.istruzioni) + righe(agg.inDisparte)).arg(agg.inDisparte.size())});
        stampaIstruzioni(agg.istruzioni + agg.inDisparte);
    }
    if (scelta(voceAggiornaSchermata))
        aggiungi({voceAggiornaSchermata, agg.schermata, agg.schermata > 0 ? schermata + ridipinta : 0, -1,
                  agg.schermata > 0 ? QStringLiteral("until the list is repainted; bare as above (against the window's repaint"
                                                     " without its rows, %1 ms: ratio %2)")
                                          .arg(soloFinestra, 0, 'f', 2)
                                          .arg(agg.schermata / (schermata + soloFinestra), 0, 'f', 2)
                                    : QStringLiteral("no frame with a list painted")});
    if (scelta(voceAggiornaInput))
        aggiungi({voceAggiornaInput, agg.input, agg.input > 0 ? schermata + ridipinta : 0, -1,
                  agg.input > 0 ? QStringLiteral("until input is taken after the list is repainted (+%1 ms); bare: first "
                                                 "screen + repaint with rows").arg(agg.input - agg.schermata, 0, 'f', 2)
                                : QStringLiteral("no input taken after a frame with a list")});
    if (conFine && scelta(voceFine) && l >= 0)
        ultimaSchermata(nudo, f, apri.istruzioni.at(l).sql, voceFine);
    if (scelta(voceTotali)) {
        const QList<Istruzione> a = aggregatiAgg;
        if (a.isEmpty()) {
            aggiungi({voceTotali, 0, 0, -1, QStringLiteral("no aggregate statement (any totals summed from the list's rows)")});
        } else {
            const Coppia c = totali(nudo, f, a);
            aggiungi({voceTotali, c.programma, c.nudo, -1,
                      QStringLiteral("%1 aggregate stmts, as the program ran them (%2 beside the window); best of %3 "
                                     "refreshes, each followed by a bare replay")
                          .arg(a.size()).arg(aggregati(agg.inDisparte).size()).arg(c.giri)});
        }
    }
    scarica(nome);
}

// ---- A type-ahead keystroke ------------------------------------------------------------------

void digitazione(Nudo &nudo)
{
    if (!scelta(QStringLiteral("type-ahead")))
        return;
    const QString nome = Finestre::nome<F_SchedaIntervento>();
    scarica(nome);
    clicca(principale(), "Command3");
    eventiPendenti();
    auto *f = Finestre::istanza<F_SchedaIntervento>();
    auto *box = f ? f->findChild<QComboBox *>(QStringLiteral("Cliente")) : nullptr;
    if (!box)
        return;
    const QString testo = QStringLiteral("Cliente 00");
    auto batti = [&] {
        box->setEditText(QString());
        box->setFocus();
        for (const QChar c : testo) {
            QKeyEvent giu(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QKeyEvent su(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(box, &giu);
            QCoreApplication::sendEvent(box, &su);
            QCoreApplication::processEvents();
        }
    };
    const Esito e = esegui({{}, [&]() -> QWidget * {
                                batti();
                                return f;
                            }, {}}, 5, 3000);
    const double sql = replica(nudo, e.istruzioni);
    const int n = int(testo.size());
    aggiungi({QStringLiteral("type-ahead keystroke, customer box"), e.ms / n, sql / n, e.rss,
              QStringLiteral("per key, %1 keys; %2 stmts %3 rows; bare SQL only").arg(n).arg(e.istruzioni.size())
                  .arg(righe(e.istruzioni))});
    stampaIstruzioni(e.istruzioni);
    scarica(nome);
}

// ---- Start-up as a whole process -------------------------------------------------------------

// Starts a program with the clock of its start in its environment; it prints the
// microseconds to its first paint and ends. Returns milliseconds; -1 when it did not.
double avviaProcesso(const QString &programma, const QStringList &argomenti, const QString &cartella)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("it_IT.UTF-8"));
    env.insert(QStringLiteral("HOME"), cartella + QStringLiteral("/casa"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setWorkingDirectory(cartella);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    env.insert(QStringLiteral("BREVANTO_MISURA_AVVIO"), QString::number(orologio()));
    p.setProcessEnvironment(env);
    p.start(programma, argomenti);
    if (!p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished();
        std::fprintf(stderr, "%s did not end\n", qPrintable(programma));
        return -1;
    }
    bool ok = false;
    const double ms = QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(QLatin1Char('\n')).last().toLongLong(&ok) / 1000.0;
    if (!ok)
        std::fprintf(stderr, "%s: %s\n", qPrintable(programma), p.readAllStandardError().left(2000).constData());
    return ok ? ms : -1;
}

void avvio(const QString &cartella)
{
    if (!scelta(QStringLiteral("start-up")))
        return;
    const QString bin = QCoreApplication::applicationDirPath();
    const QString vero = QDir(bin).absoluteFilePath(QStringLiteral("../bin/Brevanto"));
    const QString nudo = QDir(bin).absoluteFilePath(QStringLiteral("banco_nudo"));
    // The program runs from the data folder, where it finds Archivio.mdb as its own: a link
    // to this build, named for this run, since other runs of the benchmark share the folder
    // and would put their own build in its place.
    const QString copia = cartella + QStringLiteral("/Brevanto.%1").arg(QCoreApplication::applicationPid());
    QFile::remove(copia);
    if (::link(vero.toLocal8Bit().constData(), copia.toLocal8Bit().constData()) != 0)
        QFile::copy(vero, copia);
    const auto togli = qScopeGuard([copia] { QFile::remove(copia); });
    QDir().mkpath(cartella + QStringLiteral("/casa"));
    const QString file = cartella + QStringLiteral("/Archivio.mdb");
    // First starts write what a first start writes; then the timed ones, alternating, 25
    // each. The lower quartile of each side: a start is short, the machine is shared, and
    // the single best start of either side wanders by a fifth from run to run.
    avviaProcesso(copia, {}, cartella);
    avviaProcesso(nudo, {file}, cartella);
    avviaProcesso(nudo, {file, QStringLiteral("--parola")}, cartella);
    // Beside them, for the note, the bare window with one word in it.
    std::vector<double> programmi, basi, parola;
    for (int i = 0; i < 25; ++i) {
        const double a = avviaProcesso(copia, {}, cartella);
        const double b = avviaProcesso(nudo, {file}, cartella);
        const double c = avviaProcesso(nudo, {file, QStringLiteral("--parola")}, cartella);
        if (a > 0)
            programmi.push_back(a);
        if (b > 0)
            basi.push_back(b);
        if (c > 0)
            parola.push_back(c);
    }
    const auto quartile = [](std::vector<double> v) {
        if (v.empty())
            return -1.0;
        std::sort(v.begin(), v.end());
        return v[v.size() / 4];
    };
    const double programma = quartile(programmi), base = quartile(basi), conParola = quartile(parola);
    const qint64 oggi = Nudo(file, nullptr).passa(QStringLiteral("SELECT Indice FROM TabellaInterventi WHERE Data >= '%1' AND Data < '%2'")
                                                      .arg(QDate::currentDate().toString(Qt::ISODate),
                                                           QDate::currentDate().addDays(1).toString(Qt::ISODate)).toUtf8());
    aggiungi({QStringLiteral("start-up, whole process"), programma, base, -1,
              QStringLiteral("to the first paint of the main window; bare: empty Qt window reading the %1 calls of today"
                             " (with one word in it %2 ms: ratio %3)")
                  .arg(oggi).arg(conParola, 0, 'f', 2).arg(conParola > 0 ? programma / conParola : 0, 0, 'f', 2)});
}

// ---- The databases ---------------------------------------------------------------------------

// A fingerprint of the schema the program builds: files of another schema are made anew.
QString impronta()
{
    QTemporaryDir t;
    const QString file = t.filePath(QStringLiteral("Archivio.mdb"));
    schema::creaDatabase(file);
    auto &d = db::Database::istanza();
    QByteArray testo;
    for (const auto &r : d.query(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY type, name")).righe)
        testo += r.at(0).toString().toUtf8() + r.at(1).toString().toUtf8() + r.at(2).toString().toUtf8();
    d.chiudi();
    return QString::fromLatin1(QCryptographicHash::hash(testo, QCryptographicHash::Md5).toHex().left(8));
}

void esegui(sqlite3 *h, const QString &sql)
{
    char *errore = nullptr;
    if (sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, &errore) != SQLITE_OK) {
        std::fprintf(stderr, "generator: %s\n  %s\n", errore, qPrintable(sql.left(400)));
        sqlite3_free(errore);
        const QString file = QString::fromUtf8(sqlite3_db_filename(h, "main"));
        sqlite3_close_v2(h);
        QFile::remove(file);
        std::exit(2);
    }
}

// Every archive holds n records (so each window is measured at the size named), their
// details in the proportions of a firm's use; dates run from eight years ago to a month
// ahead, so there are calls today whatever the day. The schema's own indexes are dropped
// for the load and made again after it; no statistics (users' files have none).
void genera(const QString &cartella, int n)
{
    const QString file = cartella + QStringLiteral("/Archivio.mdb");
    if (QFile::exists(file))
        return;
    // The files of this size made for an older schema or generator go, they are large;
    // not one written in the last half hour, which another run may be using.
    const QString nome = QFileInfo(cartella).fileName();
    const QString prefisso = nome.section(QLatin1Char('-'), 0, 0) + QLatin1Char('-');
    for (const QFileInfo &vecchia : QDir(s_cartellaBase).entryInfoList({prefisso + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QFileInfo file(vecchia.filePath() + QStringLiteral("/Archivio.mdb"));
        if (vecchia.fileName() != nome && file.exists() && file.lastModified().secsTo(QDateTime::currentDateTime()) > 1800)
            QDir(vecchia.filePath()).removeRecursively();
    }
    QDir().mkpath(cartella);
    std::printf("generating %s ...\n", qPrintable(file));
    std::fflush(stdout);
    QElapsedTimer tempo;
    tempo.start();
    const QString tmp = file + QStringLiteral(".tmp");
    QFile::remove(tmp);
    schema::creaDatabase(tmp);
    db::Database::istanza().chiudi();
    sqlite3 *h = nullptr;
    sqlite3_open_v2(tmp.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    db::registraCollazioni(h);   // the name indexes are made again in their own order
    esegui(h, QStringLiteral("PRAGMA synchronous = OFF; PRAGMA journal_mode = OFF; PRAGMA cache_size = -2000000; "
                             "PRAGMA temp_store = MEMORY"));
    QStringList indici;
    {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(h, "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL", -1, &st, nullptr);
        QStringList nomi;
        while (sqlite3_step(st) == SQLITE_ROW) {
            nomi << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
            indici << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
        }
        sqlite3_finalize(st);
        for (const QString &i : nomi)
            esegui(h, QStringLiteral("DROP INDEX \"%1\"").arg(i));
    }
    const int nc = n;                    // customers
    const int na = n;                    // articles
    const int nd = std::max(1, n / 10);  // stock documents
    // {serie} the numbers 1..{m}; {giorno} record i's day, from -3000 to +30 days growing with
    // the key; {cliente} record i's customer and {nome} its name; {nomei} customer i's name.
    auto sql = [&](QString t, int m = 0) {
        const QString nome = QStringLiteral("'Cliente ' || printf('%07d', (X * 7919) % NC) || ' s.r.l.'").replace(QStringLiteral("NC"), QString::number(nc));
        const QString cliente = QStringLiteral("(1 + (i * 31) % NC)").replace(QStringLiteral("NC"), QString::number(nc));
        t.replace(QStringLiteral("{serie}"), QStringLiteral("WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < {m}) "));
        t.replace(QStringLiteral("{giorno}"), QStringLiteral("date('now', 'localtime', printf('%+d days', (i * 3030) / {m} - 3000))"));
        t.replace(QStringLiteral("{nomei}"), QString(nome).replace(QStringLiteral("X"), QStringLiteral("i")));
        t.replace(QStringLiteral("{nome}"), QString(nome).replace(QStringLiteral("X"), cliente));
        t.replace(QStringLiteral("{cliente}"), cliente);
        t.replace(QStringLiteral("{m}"), QString::number(m));
        t.replace(QStringLiteral("{na}"), QString::number(na));
        t.replace(QStringLiteral("{nc}"), QString::number(nc));
        return t;
    };
    esegui(h, QStringLiteral("BEGIN"));
    esegui(h, QStringLiteral("INSERT INTO TabellaVersione (Versione) VALUES ('%1')").arg(QLatin1String(Avviamento::Versione)));
    esegui(h, QStringLiteral("INSERT INTO Configurazioni (RagSociale, Indirizzo, Cap, Comune, Provincia, Piva, Tel, Password, "
                             "AbilitaMagazzino, SalvataggioAutomatico, PrezzoAdOra, PrezzoAdOraRiparazioni, AbilitaGestioneCantieri) "
                             "VALUES ('Termoidraulica Rossi s.r.l.', 'Via Roma 1', '20100', 'Milano', 'MI', '01234567890', "
                             "'02 1234567', '', 1, 0, 40, 35, 1)"));
    for (int t = 1; t <= 7; ++t)
        esegui(h, QStringLiteral("INSERT INTO TabellaTecnici (Tecnico, PercentualeTecnico, PrezzoAdOraTecnico, Tipo, "
                                 "PrezzoAdOraTecnicoAlCliente) VALUES ('Tecnico %1', 30, 20, 'Interno', 40)").arg(t));
    for (int t = 1; t <= 5; ++t)
        esegui(h, QStringLiteral("INSERT INTO TabellaContratti (NomeContratto, DescrizioneContratto, PrestazioniIncluse) "
                                 "VALUES ('Contratto %1', 'Manutenzione programmata', 'Una visita annuale')").arg(t));
    esegui(h, sql(QStringLiteral("{serie}"
        "INSERT INTO TabellaContatti (Indice, RagSociale, Cognome, Nome, Indirizzo, Cap, Citta, Provincia, Piva, InfoTel, "
        "InfoCell, InfoEmail, NumeroListino) SELECT i, {nomei}, 'Cognome' || (i % 997), 'Nome' || (i % 101), 'Via Roma ' || i, "
        "'20100', 'Citta ' || (i % 300), 'P' || (i % 90), printf('%011d', i), '02 ' || i, '333 ' || i, 'c' || i || '@esempio.it', "
        "1 + i % 3 FROM s"), nc));
    esegui(h, sql(QStringLiteral("{serie}"
        "INSERT INTO TabellaInterventi (Indice, NumeroIntervento, Data, OraInizioIntervento, OraFineIntervento, IndiceCliente, "
        "Cliente, Telefono, Indirizzo, InterventoRichiesto, InterventoEffettuato, Acconto, Prezzo, Saldato, Stato, Tecnico, "
        "AccontoDocumento, PrezzoDocumento, DurataIntervento, PrezzoDurataIntervento, TipoIntervento, InAbbonamento, Email, "
        "NumeroContrattoAssociato, NumeroCantiereAssociato, CompensiDeiTecnici, OreDeiTecnici, PrezzoDeiTecnici) "
        "SELECT i, i, {giorno}, printf('1899-12-30 %02d:%02d:00', 8 + i % 10, (i * 7) % 60), '1899-12-30 18:00:00', {cliente}, "
        "{nome}, '02 ' || i, 'Via Roma ' || i, 'Caldaia in blocco, verificare', 'Sostituita valvola gas e pulito bruciatore', 0, "
        "120, CASE WHEN i % 5 = 0 THEN '' ELSE 'Saldato' END, "
        "CASE WHEN i % 10 = 0 THEN 'In Corso' WHEN i % 97 = 0 THEN 'Sospeso' ELSE 'Chiuso' END, 'Tecnico ' || (1 + i % 7), "
        "CASE WHEN i % 5 = 0 THEN 20 ELSE 0 END, 120.5, 1.5, 60, 'Tipo ' || (i % 12), i % 5 = 0, 'x' || i || '@esempio.it', "
        "CASE WHEN i % 4 = 0 THEN 1 + i % {m} ELSE 0 END, CASE WHEN i % 10 = 0 THEN 1 + i % {m} ELSE 0 END, 18, 1.5, 60 FROM s"), n));
    esegui(h, QStringLiteral(
        "INSERT INTO TabellaAssociataTecnici (IndiceAssociato, IndiceRigaTecnici, Tipo, Tecnico, PrezzoAdOraTecnico, "
        "PercentualeTecnico, CompensoDelTecnico, OreTecnico, PrezzoAdOraTecnicoAlCliente, PrezzoTotaleTecnicoAlCliente) "
        "SELECT Indice, 1, 'Intervento', Tecnico, 20, 30, 18, 1.5, 40, 60 FROM TabellaInterventi"));
    esegui(h, QStringLiteral(
        "INSERT INTO TabellaAssociataRiferimenti (IndiceAssociato, IndiceRigaRiferimenti, Tipo, Descrizione, Spesa) "
        "SELECT Indice, 1, 'Intervento', 'Parcheggio', 5 FROM TabellaInterventi WHERE Indice % 4 = 0"));
    // Parts used on half the calls.
    esegui(h, sql(QStringLiteral(
        "INSERT INTO TabellaMovimentiArticoli (IndiceArticolo, IndiceAssociatoMovimento, IndiceRiga, DataMovimento, TipoMovimento, "
        "CodiceArticolo, DescrizioneArticolo, Prezzo, Tipo, Qta, IndiceCliente) "
        "SELECT 1 + (Indice * 13) % {na}, Indice, 1, Data, 'Scarico', printf('ART%07d', 1 + (Indice * 13) % {na}), "
        "'Articolo ' || (1 + (Indice * 13) % {na}), 30, 'Intervento', 1, IndiceCliente FROM TabellaInterventi WHERE Indice % 2 = 0")));
    esegui(h, sql(QStringLiteral("{serie}"
        "INSERT INTO TabellaRiparazioni (Indice, NumeroRiparazione, Data, IndiceCliente, Cliente, Telefono, Indirizzo, Tipo, Marca, "
        "Garanzia, Modello, Codice, Accessori, Difetto, InSostituzione, Riparazione, Acconto, Prezzo, Saldato, Stato, Cellulare, "
        "Tecnico, AccontoDocumento, PrezzoDocumento, DurataIntervento, PrezzoDurataIntervento, Email, DataFineRiparazione, "
        "PrezzoAdOraTecnicoAlCliente, OreTecnico, PrezzoTotaleTecnicoAlCliente) "
        "SELECT i, i, {giorno}, {cliente}, {nome}, '02 ' || i, 'Via Roma ' || i, 'Tipo ' || (i % 20), 'Marca ' || (i % 50), "
        "CASE WHEN i % 3 = 0 THEN 'Si' ELSE 'No' END, 'Modello ' || (i % 400), printf('SN%08d', i), 'Accessori ' || (i % 10), "
        "'Non si accende', 'No', 'Sostituito alimentatore', 0, 80, CASE WHEN i % 5 = 0 THEN '' ELSE 'Saldato' END, "
        "CASE WHEN i % 10 = 0 THEN 'In Riparazione' WHEN i % 7 = 0 THEN 'Da Ritirare' ELSE 'Consegnato' END, '333 ' || i, "
        "'Tecnico ' || (1 + i % 7), 0, 80.5, 1, 35, 'r' || i || '@esempio.it', {giorno}, 35, 1, 35 FROM s"), n));
    esegui(h, sql(QStringLiteral("{serie}"
        "INSERT INTO TabellaContrattiAssistenza (Indice, NumeroContratto, DataContratto, IndiceContratto, NomeContratto, "
        "IndiceCliente, Cliente, Indirizzo, Citta, Cap, Provincia, Piva, Dal, Al, Acconto, Prezzo, Saldato, DescrizioneContratto, "
        "PrestazioniIncluse, Chiuso, Stato, DurataContratto) "
        "SELECT i, i, {giorno}, 1 + i % 5, 'Contratto ' || (1 + i % 5), {cliente}, {nome}, 'Via Roma ' || i, 'Citta ' || (i % 300), "
        "'20100', 'MI', printf('%011d', i), {giorno}, date({giorno}, '+1 year', '-1 day'), 0, 150, "
        "CASE WHEN i % 6 = 0 THEN '' ELSE 'Saldato' END, 'Manutenzione programmata', 'Una visita annuale', 0, "
        "CASE WHEN date({giorno}, '+1 year', '-1 day') >= date('now', 'localtime') THEN 'In Corso' ELSE 'Scaduto' END, "
        "'1 anno' FROM s"), n));
    esegui(h, sql(QStringLiteral(
        "INSERT INTO TabellaAssociataContratti (IndiceAssociato, IndiceRiga, Numero, Descrizione, Matricola, CodiceArticolo, "
        "IndiceArticolo) SELECT Indice, 1, '1', 'Caldaia', printf('M%08d', Indice), printf('ART%07d', 1 + Indice % {na}), "
        "1 + Indice % {na} FROM TabellaContrattiAssistenza")));
    esegui(h, QStringLiteral(
        "INSERT INTO TabellaScadenzeContratti (IndiceAssociato, Scadenza, DescrizioneScadenza) "
        "SELECT Indice, date(Dal, '+6 months'), 'Visita semestrale' FROM TabellaContrattiAssistenza"));
    // Quotes, two rows each.
    esegui(h, sql(QStringLiteral("{serie}"
        "INSERT INTO TabellaDocumenti (Indice, NroDoc, DataDoc, TipoDoc, Stato, IndiceCliente, Cliente, Indirizzo, Citta, Cap, "
        "Provincia, Piva, Note, TotImponibile, TotImposta, Totale, IntestazioneOfferta) "
        "SELECT i, i, {giorno}, 'Offerta', CASE WHEN i % 3 = 0 THEN 'Accettata' WHEN i % 3 = 1 THEN 'In Attesa' ELSE 'Rifiutata' END, "
        "{cliente}, {nome}, 'Via Roma ' || i, 'Citta ' || (i % 300), '20100', 'MI', printf('%011d', i), '', 200, 44, 244, "
        "'Offerta' FROM s"), n));
    esegui(h, sql(QStringLiteral(
        "INSERT INTO TabellaRigheDocumenti (IndiceDocumento, IndiceArticolo, NumeroRiga, CodiceArticolo, DescrizioneArticolo, Um, "
        "Qta, Prezzo, Iva, Sconto1, Sconto2, Imponibile, Imposta) "
        "SELECT d.Indice, 1 + (d.Indice * r.n) % {na}, r.n, printf('ART%07d', 1 + (d.Indice * r.n) % {na}), 'Articolo', 'PZ', 1, "
        "100, '22', 0, 0, 100, 22 FROM TabellaDocumenti d, (SELECT 1 AS n UNION ALL SELECT 2) r")));
    // Stock documents, two rows each, their rows among the article movements.
    esegui(h, sql(QStringLiteral("{serie}"
        "INSERT INTO TabellaMovimentiMagazzino (Indice, NroDoc, DataDoc, TipoDoc, IndiceCliente, Cliente, Indirizzo, Cap, Citta, "
        "Provincia, Piva, Riferimento, Causale) "
        "SELECT i, i, {giorno}, CASE WHEN i % 2 = 0 THEN 'Documento di Carico' ELSE 'Documento di Scarico' END, {cliente}, {nome}, "
        "'Via Roma ' || i, '20100', 'Citta', 'MI', printf('%011d', i), 'DDT', 'Vendita' FROM s"), nd));
    esegui(h, sql(QStringLiteral(
        "INSERT INTO TabellaMovimentiArticoli (IndiceArticolo, IndiceAssociatoMovimento, IndiceRiga, DataMovimento, TipoMovimento, "
        "CodiceArticolo, DescrizioneArticolo, Prezzo, Tipo, Qta, IndiceCliente) "
        "SELECT 1 + (d.Indice * r.n * 17) % {na}, d.Indice, r.n, d.DataDoc, CASE WHEN d.TipoDoc = 'Documento di Carico' "
        "THEN 'Carico' ELSE 'Scarico' END, printf('ART%07d', 1 + (d.Indice * r.n * 17) % {na}), 'Articolo', 25, d.TipoDoc, 5, "
        "d.IndiceCliente FROM TabellaMovimentiMagazzino d, (SELECT 1 AS n UNION ALL SELECT 2) r")));
    // Equipment at a tenth of the customers, written as the customer's equipment register
    // writes it (the customer in IndiceAssociatoMovimento and, as text, in Proprietario).
    esegui(h, sql(QStringLiteral("{serie}"
        "INSERT INTO TabellaMovimentiArticoli (IndiceArticolo, IndiceAssociatoMovimento, IndiceRiga, DataMovimento, TipoMovimento, "
        "CodiceArticolo, DescrizioneArticolo, Prezzo, Seriale, Tipo, Qta, IndiceCliente, Installatore, Proprietario, Marca, Modello) "
        "SELECT 1 + (i * 10) % {na}, 1 + (i * 10) % {nc}, 1, date('now', 'localtime', '-400 days'), 'Scarico', "
        "printf('ART%07d', 1 + (i * 10) % {na}), 'Caldaia', 900, printf('SN%08d', i), 'Apparecchiature', 1, 1 + (i * 10) % {nc}, "
        "'Tecnico 1', CAST(1 + (i * 10) % {nc} AS TEXT), 'Marca 1', 'Modello 1' FROM s"), std::max(1, nc / 10)));
    esegui(h, sql(QStringLiteral("{serie}"
        "INSERT INTO TabellaNoleggi (Indice, NumeroNoleggio, Data, Dal, Al, IndiceCliente, Cliente, Telefono, Indirizzo, Cellulare, "
        "Note, TipoNoleggio, Stato) "
        "SELECT i, i, {giorno}, {giorno}, date({giorno}, '+1 year'), {cliente}, {nome}, '02 ' || i, 'Via Roma ' || i, '333 ' || i, "
        "'', 'Tipo ' || (i % 5), CASE WHEN date({giorno}, '+1 year') >= date('now', 'localtime') THEN 'In Corso' ELSE 'Chiuso' END "
        "FROM s"), n));
    esegui(h, sql(QStringLiteral(
        "INSERT INTO TabellaAssociataNoleggi (IndiceAssociato, Data, Tecnico, IndiceArticolo, Articolo, Contatore1, Contatore2, "
        "Note, Saldato, Prezzo1, Prezzo2) "
        "SELECT Indice, Dal, 'Tecnico 1', 1 + Indice % {na}, 'Fotocopiatrice', 1000, 200, '', 1, 0.01, 0.05 FROM TabellaNoleggi")));
    esegui(h, sql(QStringLiteral("{serie}"
        "INSERT INTO TabellaCantieri (Indice, NumeroCommessa, DataInizio, IndiceCliente, Cliente, Telefono, Cellulare, Indirizzo, "
        "Stato, Prezzo, Informazioni, Contratto, PrezzoContratto, Variante, PrezzoVariante, Lucchetto) "
        "SELECT i, i, {giorno}, {cliente}, {nome}, '02 ' || i, '333 ' || i, 'Via Roma ' || i, "
        "CASE WHEN i % 10 = 0 THEN 'Aperto' ELSE 'Chiuso' END, 5000, '', 'Contratto', 5000, '', 0, 0 FROM s"), n));
    esegui(h, QStringLiteral(
        "INSERT INTO TabellaAssociataCantieri (IndiceAssociatoCantiere, IndiceRiga, Giorno, Titolo, Tipo, Descrizione, Qta, "
        "PrezzoUnitario, PrezzoTotale, NoteGiorno, UM, RigaTemporanea) "
        "SELECT c.Indice, r.n, date(c.DataInizio, printf('+%d days', r.n - 1)), 'Giorno ' || r.n, "
        "CASE WHEN r.n = 1 THEN 'Manodopera' ELSE 'Materiale' END, 'Lavori', 8, 30, 240, '', 'h', 0 "
        "FROM TabellaCantieri c, (SELECT 1 AS n UNION ALL SELECT 2) r"));
    esegui(h, sql(QStringLiteral("{serie}"
        "INSERT INTO TabellaArticoli (Indice, CodiceArticolo, DescrizioneArticolo, Iva, Um, Magazzino, Gruppo, Tipo, QuantitaMinima, "
        "QuantitaRiordino, Stato, NroEtichette, Apparecchiatura, Marca, Modello, Serie, CostoScattoContatore, CostoScattoContatore2) "
        "SELECT i, printf('ART%07d', i), 'Articolo ' || i, 22, 'PZ', 'Magazzino ' || (i % 3), 'Gruppo ' || (i % 40), "
        "'Tipo ' || (i % 15), 0, 0, 1, 1, i % 10 = 0, 'Marca ' || (i % 50), 'Modello ' || (i % 400), 'Serie ' || (i % 20), 0, 0 "
        "FROM s"), na));
    esegui(h, QStringLiteral(
        "INSERT INTO TabellaListino (IndiceArticolo, NumeroListino, Prezzo, Sconto1, Sconto2) "
        "SELECT Indice, 1, 100, 0, 0 FROM TabellaArticoli"));
    esegui(h, QStringLiteral("COMMIT"));
    for (const QString &i : indici)
        esegui(h, i);
    esegui(h, QStringLiteral("DROP TABLE IF EXISTS sqlite_stat1"));
    if (s_stat1)
        esegui(h, QStringLiteral("ANALYZE"));
    sqlite3_close_v2(h);
    QFile::rename(tmp, file);
    std::printf("  done in %.0f s\n", tempo.elapsed() / 1000.0);
}

// ---- One size ----------------------------------------------------------------------------------

// Raised whenever the generated data change: files of an older generator are made anew.
constexpr int VersioneDati = 3;

void misura(int n, const QString &impronta)
{
    // The files with statistics apart: a run without them neither uses nor removes them.
    const QString cartella = QStringLiteral("%1/%2%3-%4-d%5").arg(s_cartellaBase).arg(n)
                                 .arg(s_stat1 ? QStringLiteral("s") : QString(), impronta).arg(VersioneDati);
    genera(cartella, n);
    s_voci.clear();
    std::printf("\n%d records per archive (%s)\n%-38s %10s %10s %8s %7s %8s  %s\n", n, qPrintable(cartella), "", "program",
                "bare", "ratio", "growth", "RSS MB", "");
    std::printf("%-38s %10s %10s %8s %7s %8s\n", "", "ms", "ms", "", "from 10k", "peak+");
    std::fflush(stdout);

    // Start-up first, on a file no process of ours holds open.
    avvio(cartella);

    // The program's folder is the data folder, as for the real program above.
    QDir::setCurrent(cartella);
    Globali::PercorsoProgramma = cartella;
    Percorsi::impostaCasa(cartella + QStringLiteral("/casa"));
    db::Database::istanza().chiudi();
    Finestre::mostra<Avvio>();
    eventiPendenti();
    if (!Finestre::caricata<Avvio>() || Globali::PercorsoArchivio.isEmpty()) {
        std::printf("the main window did not open: %s\n", qPrintable(s_risposte.messaggi.join(QStringLiteral(" | "))));
        std::exit(1);
    }
    if (!s_risposte.messaggi.isEmpty())
        std::printf("  (start-up messages: %s)\n", qPrintable(s_risposte.messaggi.join(QStringLiteral(" | "))));
    s_risposte.messaggi.clear();
    Nudo nudo(Globali::PercorsoArchivio, connessione());

    scheda<F_SchedaIntervento>(nudo, "service call", "Command3", &Globali::IndiceInterventoDaAprire, chiaveMedia("TabellaInterventi"));
    scheda<F_NuovaRiparazione>(nudo, "repair", "InserisciRiparazioni", &Globali::IndiceRiparazioneDaAprire, chiaveMedia("TabellaRiparazioni"));
    scheda<F_ContrattiAssistenza>(nudo, "contract", "ContrattiAssistenza", &Globali::IndiceContrattoDaAprire,
                                  chiaveMedia("TabellaContrattiAssistenza"));
    scheda<F_NoleggioApparecchiature>(nudo, "rental", "Noleggi", &Globali::IndiceNoleggioDaAprire, chiaveMedia("TabellaNoleggi"));
    scheda<F_SchedaOfferta>(nudo, "quote", "Offerte", &Globali::IndiceDocumentoDaAprire, chiaveMedia("TabellaDocumenti"));
    scheda<F_Cantieri>(nudo, "job site", "Cantieri", &Globali::IndiceCantiereDaAprire, chiaveMedia("TabellaCantieri"));
    scheda<F_DocumentoCaricoScarico>(nudo, "stock document", "mDocumenti", &Globali::IndiceDocumentoDaAprire,
                                     chiaveMedia("TabellaMovimentiMagazzino"));
    scheda<F_Contatti>(nudo, "customer card", "Command2", &Globali::IndiceClienteDaAprire, chiaveMedia("TabellaContatti"));
    schedaArticolo(nudo, chiaveMedia("TabellaArticoli"));
    digitazione(nudo);
    registra(nudo);
    registraMemorizzata(nudo, chiaveMedia("TabellaInterventi"));
    schedeLunghe(nudo);
    offertaGrande(nudo);
    cantiereLungo(nudo);
    chiudi<F_SchedaIntervento, F_StoricoInterventi>(nudo, "service-call", "Command5", &Globali::IndiceInterventoDaAprire,
                                                    chiaveMedia("TabellaInterventi"));
    chiudi<F_NuovaRiparazione, F_Riparazioni>(nudo, "repair", "StoricoRiparazioni", &Globali::IndiceRiparazioneDaAprire,
                                              chiaveMedia("TabellaRiparazioni"));
    archivio<F_StoricoInterventi>(nudo, "service-call", "Command5");
    archivio<F_Riparazioni>(nudo, "repair", "StoricoRiparazioni");
    archivio<F_StatisticheContratti>(nudo, "contract", "ArchivioContratti");
    archivio<F_StoricoOfferte>(nudo, "quote", "CercaOfferte");
    archivio<F_StoricoNoleggi>(nudo, "rental", "CercaNoleggi");
    archivio<F_StoricoCantieri>(nudo, "job-site", "CercaCantieri");
    archivio<F_Magazzino>(nudo, "warehouse", "Magazzino");
    archivio<F_ElencoContatti>(nudo, "customer", "Command4");
    archivio<F_GestioneEmail>(nudo, "e-mail", "mGestioneEmail");
    archivio<F_EsportaDocumentiInZentaro>(nudo, "Zentaro export", nullptr);
    if (!s_risposte.messaggi.isEmpty())
        std::printf("  (messages shown: %s)\n", qPrintable(s_risposte.messaggi.mid(0, 8).join(QStringLiteral(" | "))));
    s_risposte.messaggi.clear();

    Finestre::scaricaTutte();
    eventiPendenti();
    db::Database::istanza().chiudi();
    s_tutte[n] = s_voci;
    QFile f(QStringLiteral("%1/risultati-%2.tsv").arg(s_cartellaBase).arg(n));
    if (s_solo.isEmpty() && !s_stat1 && f.open(QIODevice::WriteOnly)) {
        QTextStream out(&f);
        for (const Voce &v : s_voci)
            out << v.nome << '\t' << v.programma << '\t' << v.nudo << '\t' << v.rss << '\n';
    }
}

} // namespace

// The offscreen platform's notes on what it does not do are not the program's.
void messaggiQt(QtMsgType tipo, const QMessageLogContext &, const QString &testo)
{
    if (testo.startsWith(QLatin1String("This plugin does not support")) || testo.startsWith(QLatin1String("QStandardPaths:")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(testo));
    if (tipo == QtFatalMsg)
        std::abort();
}

int main(int argc, char *argv[])
{
    qInstallMessageHandler(messaggiQt);
    // The program's own formats, as its users have them: the locale check passes.
    qputenv("LC_ALL", "it_IT.UTF-8");
    // The screen of a clerk's workstation, not the offscreen default of 800x600, on which
    // every sheet would be wrapped in a scroll area that no user sees; the start-up's two
    // processes inherit it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" BREVANTO_SCHERMO_BANCO);
    QApplication app(argc, argv);
    // The program's own style, as its main sets it.
    stile::installa();
    // No blinking caret: its repaints are not the step's.
    QApplication::setCursorFlashTime(0);
    QTemporaryDir casa;
    Percorsi::impostaCasa(casa.path());
    Dialoghi::impostaRisponditore(&s_risposte);
    TracciaInDisparte::installa();
    registraFinestre();
    collegaSottosistemi();
    Avvio::collega();
    std::vector<int> misure;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--sql"))
            s_sql = true;
        else if (a == QLatin1String("--stat1"))
            s_stat1 = true;
        else if (a == QLatin1String("--solo") && i + 1 < argc)
            s_solo = QString::fromLocal8Bit(argv[++i]);
        else
            misure.push_back(a.toInt());
    }
    if (misure.empty())
        misure = {10000, 100000, 1000000};
    std::sort(misure.begin(), misure.end());
    QDir().mkpath(s_cartellaBase);
    const QString i = impronta();
    for (int n : misure)
        misura(n, i);
    if (s_tutte.size() > 1) {
        std::printf("\nratio (program / bare) by size\n%-38s", "");
        for (const auto &[n, v] : s_tutte)
            std::printf(" %10d", n);
        // Beside the program's growth, the bare side's over the same sizes: on a shared
        // machine whose speed drifts during a run, both grow alike where the data adds nothing.
        std::printf("   growth  bare growth\n");
        const auto &prime = s_tutte.begin()->second;
        for (const Voce &v : s_tutte.rbegin()->second) {
            std::printf("%-38s", qPrintable(v.nome));
            for (const auto &[n, l] : s_tutte) {
                double r = 0;
                for (const Voce &w : l)
                    if (w.nome == v.nome && w.nudo > 0)
                        r = w.programma / w.nudo;
                std::printf(" %s", qPrintable((r > 0 ? cifra(r) + QLatin1Char('x') : QStringLiteral("-")).rightJustified(10)));
            }
            const double b = base(v.nome);
            double nudoPrima = 0;
            if (s_tutte.begin()->first == 10000)
                for (const Voce &w : prime)
                    if (w.nome == v.nome)
                        nudoPrima = w.nudo;
            std::printf("   %s  %s\n", qPrintable((b > 0 && v.programma > 0 ? cifra(v.programma / b) + QLatin1Char('x') : QStringLiteral("-"))
                                                     .rightJustified(7)),
                        qPrintable((nudoPrima > 0 && v.nudo > 0 ? cifra(v.nudo / nudoPrima) + QLatin1Char('x') : QStringLiteral("-"))
                                       .rightJustified(11)));
        }
    }
    return 0;
}
