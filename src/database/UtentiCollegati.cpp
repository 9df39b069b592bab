#include "database/UtentiCollegati.h"

#include "database/Database.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int DimensioneSlot = 64;
constexpr int NumeroSlot = 255;

// A lock of the given kind on the bytes from inizio, lunghezza long.
struct flock zona(short tipo, off_t inizio, off_t lunghezza)
{
    struct flock fl {};
    fl.l_type = tipo;
    fl.l_whence = SEEK_SET;
    fl.l_start = inizio;
    fl.l_len = lunghezza;
    return fl;
}

struct flock zonaSlot(int slot)
{
    return zona(F_WRLCK, off_t(slot) * DimensioneSlot, DimensioneSlot);
}

bool bloccaSlot(int fd, int slot)
{
    struct flock fl = zonaSlot(slot);
    return fcntl(fd, F_SETLK, &fl) == 0;
}

bool bloccaCancello(int fd, short tipo)
{
    struct flock fl = zona(tipo, 0, 1);
    return fcntl(fd, F_SETLK, &fl) == 0;
}

// Every user who may write the database's folder must be able to register:
// the folder's own permissions are the guard, not the umask of who came first.
int apriCondiviso(const QByteArray &nome)
{
    int fd = ::open(nome.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0)
        (void)::fchmod(fd, 0666);
    else if (errno == EEXIST)
        fd = ::open(nome.constData(), O_RDWR | O_CLOEXEC);
    return fd;
}

// The system's words for the last failure; a full disk in the program's one text.
QString perche(int errore, const QString &file)
{
    if (errore == ENOSPC)
        return db::testoDiscoPieno(QFileInfo(file).absolutePath());
    return QString::fromLocal8Bit(std::strerror(errore));
}

bool slotVivo(int fd, int slot)
{
    struct flock fl = zonaSlot(slot);
    if (fcntl(fd, F_GETLK, &fl) != 0)
        return false;
    return fl.l_type != F_UNLCK;
}
} // namespace

UtentiCollegati &UtentiCollegati::istanza()
{
    static UtentiCollegati u;
    return u;
}

UtentiCollegati::~UtentiCollegati() { esci(); }

QString UtentiCollegati::fileUtenti(const QString &percorsoDatabase)
{
    const QFileInfo fi(percorsoDatabase);
    return fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".utenti");
}

QString UtentiCollegati::fileCancello(const QString &percorsoDatabase)
{
    const QFileInfo fi(percorsoDatabase);
    return fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".manutenzione");
}

bool UtentiCollegati::passaCancello(const QString &percorsoDatabase)
{
    const QString file = fileCancello(percorsoDatabase);
    if (m_fdCancello >= 0 && m_cancello == file)
        return true;   // held already, shared or alone
    if (m_esclusiva > 0) {
        m_errore = QStringLiteral("%1: un'operazione di manutenzione è in corso su un altro archivio").arg(file);
        return false;
    }
    chiudiCancello();
    const int fd = apriCondiviso(QFile::encodeName(file));
    if (fd < 0) {
        m_errore = QStringLiteral("%1: %2").arg(file, perche(errno, file));
        return false;
    }
    if (!bloccaCancello(fd, F_RDLCK)) {
        const int e = errno;
        ::close(fd);
        m_inManutenzione = e == EAGAIN || e == EACCES;
        m_errore = m_inManutenzione ? QStringLiteral("%1: archivio in manutenzione su un'altra postazione").arg(file)
                                    : QStringLiteral("%1: %2").arg(file, QString::fromLocal8Bit(std::strerror(e)));
        return false;
    }
    m_fdCancello = fd;
    m_cancello = file;
    return true;
}

void UtentiCollegati::chiudiCancello()
{
    if (m_fdCancello < 0)
        return;
    ::close(m_fdCancello);   // releases its lock
    m_fdCancello = -1;
    m_cancello.clear();
}

bool UtentiCollegati::prendiEsclusiva()
{
    if (m_esclusiva > 0) {
        ++m_esclusiva;
        return true;
    }
    if (m_fd < 0 || m_fdCancello < 0)
        return false;
    // Turns our shared lock into the only one; refused while another program holds one.
    if (!bloccaCancello(m_fdCancello, F_WRLCK))
        return false;
    if (altri() > 0) {
        bloccaCancello(m_fdCancello, F_RDLCK);
        return false;
    }
    ++m_esclusiva;
    return true;
}

void UtentiCollegati::rilasciaEsclusiva()
{
    if (m_esclusiva == 0 || --m_esclusiva > 0)
        return;
    if (m_fdCancello >= 0 && m_fd >= 0 && bloccaCancello(m_fdCancello, F_RDLCK))
        return;
    chiudiCancello();
}

bool UtentiCollegati::entra(const QString &percorsoDatabase, const QString &computer)
{
    esci();
    // The lock dies with the process: POSIX record locks are released when it ends.
    m_errore.clear();
    m_inManutenzione = false;
    if (!passaCancello(percorsoDatabase))
        return false;
    const QString file = fileUtenti(percorsoDatabase);
    const QByteArray nome = QFile::encodeName(file);
    const auto fallita = [&](const QString &perche) {
        m_errore = QStringLiteral("%1: %2").arg(file, perche);
        return false;
    };
    const int fd = apriCondiviso(nome);
    if (fd < 0)
        return fallita(perche(errno, file));
    for (int s = 0; s < NumeroSlot; ++s) {
        if (!bloccaSlot(fd, s))
            continue;
        char buf[DimensioneSlot] = {};
        const QByteArray c = computer.toUtf8().left(DimensioneSlot - 1);
        std::memcpy(buf, c.constData(), size_t(c.size()));
        errno = 0;
        if (::pwrite(fd, buf, DimensioneSlot, off_t(s) * DimensioneSlot) != DimensioneSlot) {
            // A short write on a full disk leaves errno as it was: ENOSPC is the cause then too.
            const QString motivo = perche(errno ? errno : ENOSPC, file);
            ::close(fd);
            return fallita(motivo);
        }
        m_fd = fd;
        m_slot = s;
        m_computer = computer;
        return true;
    }
    ::close(fd);
    return fallita(QStringLiteral("nessun posto libero"));
}

void UtentiCollegati::esci()
{
    // The operation holding the gate alone closes and reopens its own connection.
    if (m_esclusiva == 0)
        chiudiCancello();
    if (m_fd < 0)
        return;
    char vuoto[DimensioneSlot] = {};
    (void)::pwrite(m_fd, vuoto, DimensioneSlot, off_t(m_slot) * DimensioneSlot);
    ::close(m_fd); // releases the lock
    m_fd = -1;
    m_slot = -1;
}

QStringList UtentiCollegati::elenco() const
{
    QStringList nomi;
    if (m_fd < 0)
        return nomi;
    struct stat st {};
    if (fstat(m_fd, &st) != 0)
        return nomi;
    const int quanti = int(st.st_size / DimensioneSlot);
    for (int s = 0; s < quanti && s < NumeroSlot; ++s) {
        // Our own lock is invisible to F_GETLK from this process.
        if (s == m_slot) {
            nomi << m_computer;
            continue;
        }
        if (!slotVivo(m_fd, s))
            continue;
        char buf[DimensioneSlot + 1] = {};
        if (::pread(m_fd, buf, DimensioneSlot, off_t(s) * DimensioneSlot) != DimensioneSlot)
            continue;
        nomi << QString::fromUtf8(buf);
    }
    return nomi;
}

int UtentiCollegati::altri() const
{
    return m_fd < 0 ? 0 : int(elenco().size()) - 1;
}

QStringList UtentiCollegati::elencoDi(const QString &percorsoDatabase) const
{
    const QByteArray nome = QFile::encodeName(fileUtenti(percorsoDatabase));
    struct stat suo {};
    if (::stat(nome.constData(), &suo) != 0)
        return {};
    // Our own side file must not be opened a second time: closing that descriptor
    // would drop every lock this process holds on it, our slot included.
    struct stat nostro {};
    if (m_fd >= 0 && fstat(m_fd, &nostro) == 0 && nostro.st_dev == suo.st_dev && nostro.st_ino == suo.st_ino)
        return elenco();
    const int fd = ::open(nome.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    QStringList nomi;
    struct stat st {};
    if (fstat(fd, &st) == 0) {
        const int quanti = int(st.st_size / DimensioneSlot);
        for (int s = 0; s < quanti && s < NumeroSlot; ++s) {
            if (!slotVivo(fd, s))
                continue;
            char buf[DimensioneSlot + 1] = {};
            if (::pread(fd, buf, DimensioneSlot, off_t(s) * DimensioneSlot) == DimensioneSlot)
                nomi << QString::fromUtf8(buf);
        }
    }
    ::close(fd);
    return nomi;
}
