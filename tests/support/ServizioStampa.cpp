/*
 * Builds a private cupsd from generated configuration files and lets a test follow its jobs,
 * freeze it and end it. The constructor runs avvia(), which goes from folders to configuration, to
 * the watch on the output folder, to a listening socket and at last to the process that inherits
 * it. After that lavori() asks cupsd over the socket, while attendiStampa() bypasses it and reads
 * the events gathered on m_notifica. CUPS_SERVER belongs to the whole process, so objects that
 * change it must end in the reverse order of their making.
 */
#include "ServizioStampa.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cups/cups.h>

#include <cerrno>
#include <cstring>
#include <csignal>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A4, one filter that hands the document on as it is: the job's file is the PDF the
// program sent.
const char *const Ppd = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "PROVA.PPD"
*Manufacturer: "Prova"
*Product: "(Prova)"
*ModelName: "Prova"
*ShortNickName: "Prova"
*NickName: "Prova"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*cupsFilter2: "application/pdf application/vnd.cups-pdf 0 gziptoany"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "12 12 583 830"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
)ppd";

// Each name becomes a PPD, a section of printers.conf and an output file. avvia() picks the
// differing settings by comparing names, so a renamed queue must be renamed there too.
const char *const Code[] = {"Ufficio", "Rifiuta", "Ferma"};

// A short write counts as failure, so cupsd is not started on a configuration known to be cut.
bool scrivi(const QString &percorso, const QByteArray &testo)
{
    QFile f(percorso);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(testo) == testo.size();
}

} // namespace

ServizioStampa::ServizioStampa()
{
    // qgetenv() gives an empty value both for an unset variable and for an empty one; m_cera keeps
    // the two apart for the destructor.
    m_cera = qEnvironmentVariableIsSet("CUPS_SERVER");
    m_prima = qgetenv("CUPS_SERVER");
    m_pronto = avvia();
    // Set even when avvia() failed, so that what the test prints does not reach the system's own
    // service.
    qputenv("CUPS_SERVER", QFile::encodeName(socket()));
}

ServizioStampa::~ServizioStampa()
{
    // cupsd has to end before the members go, since m_cartella removes the folder it works in.
    ferma();
    if (m_notifica >= 0)
        ::close(m_notifica);
    if (m_cera)
        qputenv("CUPS_SERVER", m_prima);
    else
        qunsetenv("CUPS_SERVER");
}

// libcups takes a server name that starts with "/" as the path of a local socket. The Listen line
// in avvia() must name this same path.
QString ServizioStampa::socket() const { return m_cartella.filePath(QStringLiteral("cups.sock")); }

// Stops at the first step that fails, with the reason in m_errore; the destructor copes with
// whatever was set up until then.
bool ServizioStampa::avvia()
{
    if (!m_cartella.isValid()) {
        m_errore = QStringLiteral("nessuna cartella temporanea");
        return false;
    }
    const QString base = m_cartella.path();
    // As root, cupsd runs the filters as its own user: they must reach the spool.
    ::chmod(QFile::encodeName(base).constData(), 0755);
    const QDir d(base);
    for (const char *c : {"conf/ppd", "spool/tmp", "cache", "state", "log", "uscita"})
        if (!d.mkpath(QString::fromLatin1(c))) {
            m_errore = QStringLiteral("cartella %1 non creata").arg(QString::fromLatin1(c));
            return false;
        }
    const QByteArray b = QFile::encodeName(base);
    // IdleExitTimeout 0 matters because of the -l option below: a cupsd started on demand would
    // otherwise leave after a spell without work.
    const QByteArray cupsd = "Listen " + b + "/cups.sock\n"
                             "LogLevel info\nBrowsing No\nWebInterface No\nDefaultAuthType None\nIdleExitTimeout 0\n"
                             "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                             "<Policy default>\n<Limit All>\nOrder deny,allow\nAllow all\n</Limit>\n</Policy>\n";
    // FileDevice Yes is what lets the queues use the file: addresses written below as their
    // DeviceURI.
    const QByteArray file = "FileDevice Yes\nSandboxing relaxed\n"
                            "Printcap " + b + "/printcap\n"
                            "ServerRoot " + b + "/conf\nStateDir " + b + "/state\nCacheDir " + b + "/cache\n"
                            "RequestRoot " + b + "/spool\nTempDir " + b + "/spool/tmp\n"
                            "ServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
                            "ErrorLog " + b + "/log/error_log\nAccessLog " + b + "/log/access_log\n"
                            "PageLog " + b + "/log/page_log\n";
    // For "Rifiuta" the loop gives <Printer Rifiuta>, State Idle, Accepting No; for "Ferma" it
    // gives State Stopped, Accepting Yes, so its jobs are taken but stay in the queue.
    QByteArray stampanti;
    for (const char *c : Code) {
        const QByteArray nome(c);
        stampanti += (nome == "Ufficio" ? "<DefaultPrinter " : "<Printer ") + nome + ">\n";
        stampanti += "DeviceURI file://" + b + "/uscita/" + nome + ".prn\n";
        stampanti += nome == "Ferma" ? "State Stopped\n" : "State Idle\n";
        stampanti += nome == "Rifiuta" ? "Accepting No\n" : "Accepting Yes\n";
        stampanti += nome == "Ufficio" ? "</DefaultPrinter>\n" : "</Printer>\n";
        if (!scrivi(d.filePath(QStringLiteral("conf/ppd/%1.ppd").arg(QString::fromLatin1(c))), Ppd)) {
            m_errore = QStringLiteral("PPD non scritto");
            return false;
        }
    }
    if (!scrivi(d.filePath(QStringLiteral("conf/cupsd.conf")), cupsd)
        || !scrivi(d.filePath(QStringLiteral("conf/cups-files.conf")), file)
        || !scrivi(d.filePath(QStringLiteral("conf/printers.conf")), stampanti)) {
        m_errore = QStringLiteral("configurazione non scritta");
        return false;
    }

    // Every job written, from the start: none is missed however soon it comes.
    m_notifica = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    // IN_CLOSE_WRITE fires when the writer closes the file, not at its first bytes, so a reader
    // woken by it finds the whole job.
    if (m_notifica < 0
        || ::inotify_add_watch(m_notifica, QFile::encodeName(d.filePath(QStringLiteral("uscita"))).constData(), IN_CLOSE_WRITE) < 0) {
        m_errore = QStringLiteral("inotify: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }

    // With a list of folders given, findExecutable() looks only there and not in PATH, which for
    // ordinary users often lacks the sbin folders.
    const QString programma = QStandardPaths::findExecutable(QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin")});
    if (programma.isEmpty()) {
        m_errore = QStringLiteral("cupsd non installato (pacchetto cups)");
        return false;
    }
    const QByteArray percorso = QFile::encodeName(socket());
    const int presa = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, percorso.constData(), sizeof a.sun_path - 1);
    if (presa < 0 || ::bind(presa, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(presa, 64) != 0) {
        // The message is built before close(), which could change errno.
        m_errore = QStringLiteral("socket: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        if (presa >= 0)
            ::close(presa);
        return false;
    }
    ::chmod(percorso.constData(), 0777);
    // The socket as the service manager hands it: file descriptor 3, named by LISTEN_FDS
    // and LISTEN_PID (the shell's pid is cupsd's after exec).
    m_cupsd.setChildProcessModifier([presa] { ::dup2(presa, 3); });
    m_cupsd.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_cupsd.setStandardOutputFile(QProcess::nullDevice());
    // The arguments after the script become $0, $1 and $2, quoted so that a path with spaces stays
    // whole. Thanks to exec no shell remains in between: the pid QProcess knows is cupsd's, and
    // the signals sent later reach it directly.
    m_cupsd.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), QStringLiteral("LISTEN_FDS=1 LISTEN_PID=$$ exec \"$0\" -l -c \"$1\" -s \"$2\""), programma,
                   d.filePath(QStringLiteral("conf/cupsd.conf")), d.filePath(QStringLiteral("conf/cups-files.conf"))});
    // True means the shell has started, not that cupsd is ready; connections made before then wait
    // in the socket's queue.
    const bool partito = m_cupsd.waitForStarted();
    // From here on cupsd alone holds the socket: when it ends, connections are refused.
    ::close(presa);
    if (!partito) {
        m_errore = QStringLiteral("cupsd non avviato: %1").arg(m_cupsd.errorString());
        return false;
    }
    return true;
}

// Opens a connection of its own to socket(), whatever CUPS_SERVER says at the time. The 0 given to
// cupsGetJobs2() asks for the jobs of all users, not just the caller's. Returns -1 when it cannot
// connect, as after ferma(), so a test can tell that from an empty queue.
int ServizioStampa::lavori(const QString &coda) const
{
    http_t *http = httpConnect2(QFile::encodeName(socket()).constData(), 0, nullptr, AF_LOCAL, HTTP_ENCRYPTION_IF_REQUESTED,
                                1, 10000, nullptr);
    if (!http)
        return -1;
    cups_job_t *elenco = nullptr;
    const int n = cupsGetJobs2(http, &elenco, coda.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(n, elenco);
    httpClose(http);
    return n;
}

// Events are used up as they are read, those of other queues included: a job on another queue that
// ended earlier is not found by a later call. A job already printed before the call is found at
// once, since its event has been waiting in m_notifica.
QByteArray ServizioStampa::attendiStampa(const QString &coda, int attesaMs)
{
    const QByteArray atteso = (coda + QStringLiteral(".prn")).toUtf8();
    alignas(inotify_event) char buffer[4096];
    pollfd p{m_notifica, POLLIN, 0};
    while (m_notifica >= 0 && ::poll(&p, 1, attesaMs) > 0) {
        const ssize_t n = ::read(m_notifica, buffer, sizeof buffer);
        // Events vary in length: a fixed header, then e->len bytes of name padded with zeros.
        // "Ufficio.prn" takes 12 bytes with its terminator, padded to 16, so with the 16-byte
        // header the next event starts 32 bytes on. A failed read gives -1 and skips the loop.
        for (ssize_t i = 0; i < n;) {
            const auto *e = reinterpret_cast<const inotify_event *>(buffer + i);
            i += ssize_t(sizeof(inotify_event) + e->len);
            if (e->len > 0 && atteso == e->name) {
                QFile f(m_cartella.filePath(QStringLiteral("uscita/") + coda + QStringLiteral(".prn")));
                return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            }
        }
    }
    return {};
}

void ServizioStampa::congela()
{
    // Without a process processId() is 0, and kill(0, ...) would stop the test's own process
    // group.
    if (m_cupsd.state() != QProcess::NotRunning)
        ::kill(pid_t(m_cupsd.processId()), SIGSTOP);
}

void ServizioStampa::scongela()
{
    if (m_cupsd.state() != QProcess::NotRunning)
        ::kill(pid_t(m_cupsd.processId()), SIGCONT);
}

// Can be called again at no cost: the destructor does so after a test that has already stopped the
// service.
void ServizioStampa::ferma()
{
    if (m_cupsd.state() == QProcess::NotRunning)
        return;
    // A frozen process does not act on SIGTERM until it is continued; without this the wait below
    // would run its full 10 seconds and end in kill().
    scongela();
    m_cupsd.terminate();
    if (!m_cupsd.waitForFinished(10000)) {
        m_cupsd.kill();
        m_cupsd.waitForFinished();
    }
}
