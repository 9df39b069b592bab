// Copies of the open database into another file (backup, compaction), the syncs that
// put a file on the disk before it takes its name, and the access it takes from the file
// it replaces.
#include "database/Database.h"
#include "database/DatabaseInterno.h"
#include "database/UtentiCollegati.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db {

using namespace interno;

void Database::copiaIn(const QString &destinazione)
{
    if (!m_db)
        throw DbError(ErroreGenerico, QStringLiteral("Database non aperto"));
    const QFileInfo fi(destinazione);
    if (!QFileInfo(fi.absolutePath()).isDir())
        throw DbError(PercorsoNonValido, QStringLiteral("'%1' non è un percorso valido.").arg(destinazione));
    // Written beside the target and renamed over it, so a failed copy leaves the old one.
    const QString temporaneo = fi.absoluteFilePath() + QStringLiteral(".tmp");
    QFile::remove(temporaneo);
    sqlite3 *dest = nullptr;
    int rc = sqlite3_open_v2(temporaneo.toUtf8().constData(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup *b = sqlite3_backup_init(dest, "main", m_db, "main");
        if (b) {
            // One step under the connection's busy timeout: a lock that outlasts it is
            // reported like any other, so the caller shows the busy notice and retries
            // instead of the window freezing until the other workstation lets go.
            // The test hook sees the copy go by a few pages at a time.
            const auto passo = avanzamento().copia();
            const int pagine = passo ? 4 : -1;
            do {
                rc = sqlite3_backup_step(b, pagine);
                if (rc == SQLITE_OK && passo)
                    passo();
            } while (rc == SQLITE_OK);
            sqlite3_backup_finish(b);
            rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
        } else
            rc = sqlite3_errcode(dest);
    }
    const QString msg = dest ? QString::fromUtf8(sqlite3_errmsg(dest)) : QString();
    const bool pieno = (rc & 0xff) == SQLITE_FULL || (dest && sqlite3_system_errno(dest) == ENOSPC);
    sqlite3_close_v2(dest);
    if (rc != SQLITE_OK) {
        QFile::remove(temporaneo);
        QFile::remove(temporaneo + QStringLiteral("-journal"));
        if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
            throw DbError(Bloccato, QStringLiteral("Impossibile aggiornare. Attualmente bloccato. (Copia)"));
        if (pieno)
            throw DbError(DiscoPieno, testoDiscoPieno(cartellaDi(temporaneo)));
        // The pages are copied as they are: only a page the engine cannot read at all stops it.
        if ((rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB) {
            if (m_danno.isEmpty())
                m_danno = msg;
            vietaScrittura(msg);
            throw DbError(FormatoNonRiconosciuto, testoArchivioDanneggiatoInScrittura(m_percorso, msg), msg);
        }
        throw DbError(ErroreGenerico, QStringLiteral("Copia non riuscita: %1").arg(msg));
    }
    (void)prendiAccessoDi(fi.absoluteFilePath(), temporaneo);
    // On the disk before it takes the name: a power cut never leaves a half file there.
    if (!sincronizza(temporaneo)
        || ::rename(QFile::encodeName(temporaneo).constData(), QFile::encodeName(fi.absoluteFilePath()).constData()) != 0) {
        QFile::remove(temporaneo);
        throw DbError(ErroreGenerico, QStringLiteral("Copia non riuscita: impossibile scrivere %1").arg(destinazione));
    }
    sincronizzaCartella(fi.absolutePath());
}

void Database::compattaIn(const QString &destinazione)
{
    if (!m_db)
        throw DbError(ErroreGenerico, QStringLiteral("Database non aperto"));
    const QFileInfo fi(destinazione);
    if (!QFileInfo(fi.absolutePath()).isDir())
        throw DbError(PercorsoNonValido, QStringLiteral("'%1' non è un percorso valido.").arg(destinazione));
    if (fi.exists())
        throw DbError(DatabaseEsistente, QStringLiteral("Il database esiste già: %1").arg(destinazione));
    if (this == &istanza() && UtentiCollegati::istanza().altri() > 0)
        throw DbError(FileInUso, QStringLiteral("Il database è già aperto da un altro utente."));
    const bool giaPieno = !m_pieno.isEmpty();
    try {
        query(QStringLiteral("VACUUM main INTO ?"), {fi.absoluteFilePath()});
    } catch (const DbError &e) {
        // The engine creates the target before it copies: a failed copy would leave an
        // empty or half file that stops the next compaction under that name.
        QFile::remove(fi.absoluteFilePath());
        QFile::remove(fi.absoluteFilePath() + QStringLiteral("-journal"));
        if (e.numero() != DiscoPieno)
            throw;
        // The disk that is full is the target's.
        if (!giaPieno)
            m_pieno = cartellaDi(fi.absoluteFilePath());
        throw DbError(DiscoPieno, testoDiscoPieno(cartellaDi(fi.absoluteFilePath())));
    } catch (...) {
        QFile::remove(fi.absoluteFilePath());
        QFile::remove(fi.absoluteFilePath() + QStringLiteral("-journal"));
        throw;
    }
}

bool sincronizza(const QString &file)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool sincronizzaCartella(const QString &cartella)
{
    const int fd = ::open(QFile::encodeName(cartella).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool prendiAccessoDi(const QString &sostituito, const QString &nuovo)
{
    struct stat vecchio {};
    if (::stat(QFile::encodeName(sostituito).constData(), &vecchio) != 0)
        return errno == ENOENT;
    const QByteArray nome = QFile::encodeName(nuovo);
    struct stat ora {};
    bool ok = ::stat(nome.constData(), &ora) == 0;
    mode_t modo = vecchio.st_mode & 07777;
    if (ok && (ora.st_uid != vecchio.st_uid || ora.st_gid != vecchio.st_gid)) {
        const bool amministratore = ::geteuid() == 0;
        if (::chown(nome.constData(), amministratore ? vecchio.st_uid : uid_t(-1), vecchio.st_gid) != 0) {
            // Not one of that group: the group the file now has gets what others had.
            ok = !amministratore;
            modo = (modo & ~mode_t(S_IRWXG)) | ((modo & S_IRWXO) << 3);
        }
    }
    // After the owner: a change of owner drops the set-id bits.
    ok = ok && ::chmod(nome.constData(), modo) == 0;
    if (!ok)
        if (const auto a = annotazione().copia())
            a(ErroreGenerico, QStringLiteral("Impossibile dare a %1 l'accesso di %2: %3")
                                  .arg(nuovo, sostituito, QString::fromLocal8Bit(std::strerror(errno))));
    return ok;
}

} // namespace db
