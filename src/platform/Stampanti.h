#pragma once
// The printers installed on this workstation, in the order the system lists them.
// The device name is what the program matches, exactly and case-sensitively. On
// Linux there is no driver name or port to give: both stay empty.
//
// The print service is asked on a thread of its own, never on a window's: while it waits
// the window keeps painting and its timers run (what the user types or clicks is served
// when the wait ends). A service that accepts the connection and never answers is waited
// for AttesaMassimaMs at most (a job being sent AttesaInvioMs), then counts as not
// answering. An answer is kept ValiditaMs, so one print that asks several times waits once.
//
// Tests replace the system's list with their own:
//     auto prima = Stampanti::impostaElenco([] { return QList<Stampanti::Stampante>{{"Ufficio"}}; });
//     ...
//     Stampanti::impostaElenco(prima);

#include <QList>
#include <QString>
#include <functional>
#include <stdexcept>

namespace Stampanti {

inline constexpr int AttesaMassimaMs = 3000;
inline constexpr int AttesaInvioMs = 6000;
inline constexpr int ValiditaMs = 5000;

struct Stampante {
    QString nome;     // device name
    QString driver;
    QString porta;
};

enum class Servizio { Risponde, NonRisponde, NonRaggiungibile };

// "Il servizio di stampa non risponde" and the like; empty for Risponde.
QString descrizione(Servizio stato);

class ServizioAssente : public std::runtime_error {
public:
    explicit ServizioAssente(Servizio stato)
        : std::runtime_error(Stampanti::descrizione(stato).toStdString()), m_stato(stato) {}
    Servizio stato() const { return m_stato; }
    QString descrizione() const { return Stampanti::descrizione(m_stato); }
    // For a window that lists the printers.
    QString perElenco() const { return descrizione() + QStringLiteral(": elenco delle stampanti non disponibile, riprovare più tardi."); }

private:
    Servizio m_stato;
};

// Whether the print service answers, asked as above.
Servizio servizio();

// The installed printers; none when the service cannot be reached (servizio() tells
// that apart). Throws ServizioAssente when it does not answer in time; a replaced
// list may throw anything.
QList<Stampante> installate();

// The same, asked again now whatever was kept (a service found silent included): the
// list the user asks for, which shows the printers as soon as the service answers again.
QList<Stampante> installateOra();

// True when no printer is installed, or the system cannot list them.
bool nessunaInstallata();

// For a print that found no printer to use: where to choose one (with no printer
// installed at all, where to add one first; with the service down, that it is down and
// that the print on `stampante`, when named, was not made).
QString doveSceglierla(const QString &stampante = {});

// Whether the print service answers, asked again now: what tells a printer that is not
// there, or a job that failed, from a service that stopped since it was last asked.
Servizio servizioOra();

// Why the print service refused the job this thread sent last (through QPrinter):
// empty when it took it. inviato: a job was sent to a printer (not written to a file).
// A queue that keeps the job without printing it yet (paused) took it.
QString rifiutoUltimoLavoro(bool inviato);

// What a print says when the service refused its job: "La stampante "X" non ha accettato
// la stampa (perche)."
QString lavoroRifiutato(const QString &stampante, const QString &perche);

// What a print says when the service took the job's connection but did not answer in
// time: the job may still come out later.
QString invioNonConfermato(const QString &stampante);

// Runs lavoro on a thread of its own and waits for it; a window's thread keeps serving
// its events meanwhile (see above). lavoro marks each call it makes to the print service
// with a Chiamata: a call that lasts longer than its limit ends the wait, and the service
// counts as not answering. True when lavoro ended (what it threw is thrown again here);
// false when the wait ended first: lavoro goes on alone, so it must own what it touches.
bool inDisparte(std::function<void()> lavoro);

// What the user did during a wait on a window's thread is served once the code that
// waited is back in the event loop it ran from: the time after a wait (dopoLAttesa). A
// close box clicked meanwhile is acted on then: allaFineDellAttesa keeps the closing
// for that moment (outside that time it runs it at once). A wait that outlasts its limit
// takes in the closes held back before the print goes on to say so in a modal box, which
// would swallow them, and drops the rest of that input. After a wait that ended in time
// the program's boxes do the same as they come (primaDiUnBox, before the box is made):
// the print's message of a refused or failed job.
bool dopoLAttesa();
void allaFineDellAttesa(std::function<void()> azione);
void primaDiUnBox();

// In a job inDisparte runs: whether its wait already ended (a call outlasted its limit).
// A job checks it before it sends anything, so what the user was told stays true.
bool abbandonato();

// While it lives, the job inDisparte runs on this thread is inside a call to the print
// service. Elsewhere it does nothing.
class Chiamata {
public:
    explicit Chiamata(int attesaMs = AttesaMassimaMs);
    ~Chiamata();
    Chiamata(const Chiamata &) = delete;
    Chiamata &operator=(const Chiamata &) = delete;
};

// While it lives, this thread does not ask the print service: what Qt asks of it
// fails at once (as with no service), so a print to a file or a preview goes on
// when the service does not answer.
class SenzaServizio {
public:
    SenzaServizio();
    ~SenzaServizio();
    SenzaServizio(const SenzaServizio &) = delete;
    SenzaServizio &operator=(const SenzaServizio &) = delete;
};

// Replaces the source of installate() and returns the previous one; nullptr restores
// the system's list. A replaced list answers for the service too: it answers unless
// it throws ServizioAssente.
using Elenco = std::function<QList<Stampante>()>;
Elenco impostaElenco(Elenco elenco);

// Replaces rifiutoUltimoLavoro (called whatever `inviato`); nullptr restores it.
using Rifiuto = std::function<QString()>;
Rifiuto impostaRifiuto(Rifiuto rifiuto);

} // namespace Stampanti
