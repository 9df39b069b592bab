#include "platform/Stampanti.h"

#include <cups/cups.h>
#include <dlfcn.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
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

// One look-up, shared by its thread and whoever waits for it. The thread may outlive
// the waiting (a service that never answers) and even the program's statics: it
// touches only libcups and this.
struct Ricerca {
    std::mutex m;
    std::condition_variable cv;
    bool finita = false;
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

void cerca(const Cups *c, const std::shared_ptr<Ricerca> &r)
{
    cups_dest_t *dest = nullptr;
    const int n = c->getDests2(CUPS_HTTP_DEFAULT, &dest);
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
    {
        std::lock_guard<std::mutex> l(r->m);
        r->nomi = std::move(nomi);
        r->raggiungibile = raggiungibile;
        r->quando = Orologio::now();
        r->finita = true;
    }
    r->cv.notify_all();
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
    const auto attesa = std::chrono::milliseconds(AttesaMassimaMs);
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
        }
        if (mem.ricerca && ora < mem.mutoFino)
            return {Servizio::NonRisponde, {}};
        bool nuova = !mem.ricerca;
        if (!nuova) {
            std::lock_guard<std::mutex> lr(mem.ricerca->m);
            nuova = mem.ricerca->finita && ora - mem.ricerca->quando > validita;
        }
        // A look-up still running is waited for again, not doubled.
        if (nuova) {
            auto nuovaRicerca = std::make_shared<Ricerca>();
            try {
                std::thread(cerca, c, nuovaRicerca).detach();
            } catch (const std::system_error &) {
                return {Servizio::NonRisponde, {}};
            }
            mem.ricerca = nuovaRicerca;
        }
        r = mem.ricerca;
    }
    std::unique_lock<std::mutex> lr(r->m);
    if (!r->cv.wait_until(lr, ora + attesa, [&r] { return r->finita; })) {
        lr.unlock();
        std::lock_guard<std::mutex> l(mem.m);
        if (mem.ricerca == r)
            mem.mutoFino = Orologio::now() + validita;
        return {Servizio::NonRisponde, {}};
    }
    Risposta a;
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

bool nessunaInstallata()
{
    try {
        return installate().isEmpty();
    } catch (...) {
        return true;
    }
}

QString doveSceglierla()
{
    const QString scegliere = QStringLiteral("il pulsante \"S\" accanto alla stampa o in Configurazioni, \"Stampante Predefinita\"");
    Servizio stato = servizio();
    bool nessuna = true;
    if (stato == Servizio::Risponde) {
        try {
            nessuna = installate().isEmpty();
        } catch (const ServizioAssente &e) {
            stato = e.stato();
        } catch (...) {
        }
    }
    if (stato != Servizio::Risponde)
        return descrizione(stato)
               + (stato == Servizio::NonRisponde ? QStringLiteral(": controllarlo o riavviarlo") : QStringLiteral(": controllare che sia attivo"))
               + QStringLiteral(", poi scegliere la stampante con ") + scegliere + QLatin1Char('.');
    if (nessuna)
        return QStringLiteral("Nessuna stampante installata: aggiungerla nelle impostazioni delle stampanti del sistema, "
                              "poi sceglierla con ") + scegliere + QLatin1Char('.');
    return QStringLiteral("Scegliere la stampante con ") + scegliere
           + QStringLiteral(", oppure impostare la stampante predefinita del sistema.");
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
