#pragma once
// The printers installed on this workstation, in the order the system lists them.
// The device name is what the program matches, exactly and case-sensitively. On
// Linux there is no driver name or port to give: both stay empty.
//
// The print service is asked on a thread of its own: a service that accepts the
// connection and never answers keeps the window waiting AttesaMassimaMs at most, then
// counts as not answering. An answer is kept ValiditaMs, so one print that asks
// several times waits once.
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

// True when no printer is installed, or the system cannot list them.
bool nessunaInstallata();

// For a print that found no printer to use: where to choose one (with no printer
// installed at all, where to add one first; with the service down, that it is down).
QString doveSceglierla();

// Why the print service refused the job this thread sent last (through QPrinter):
// empty when it took it. inviato: a job was sent to a printer (not written to a file).
QString rifiutoUltimoLavoro(bool inviato);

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
