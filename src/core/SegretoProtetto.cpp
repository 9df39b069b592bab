/*
 * Seals a text with libsodium's secretbox and opens it again, using a key kept in a file beside
 * the database. proteggi may create that key through chiave, while svela and difettoChiave work
 * with an existing one. The stored form is the marker followed by base64 of nonce, authentication
 * tag and ciphertext, and apri takes it apart in that order. portaChiave copies a key file next to
 * another archive, so that values sealed there can still be opened.
 */
#include "core/SegretoProtetto.h"

#include "database/Database.h"

#include <QByteArray>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <fcntl.h>
#include <sodium.h>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace SegretoProtetto {

namespace {

// The key a key file holds: one line, the key's bytes in base64 as the program writes
// them. Anything else (empty, cut, a line more, other bytes) is no key.
std::optional<QByteArray> leggiChiave(const QByteArray &testo)
{
    // Trimming drops the final newline that chiave writes after the base64.
    const auto k = QByteArray::fromBase64Encoding(testo.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    // A key is 32 bytes, which is 44 base64 characters with padding. The length comparison also
    // refuses 43 characters with the padding cut off, even if the decoder takes them.
    if (!k || k.decoded.size() != crypto_secretbox_KEYBYTES || testo.trimmed().size() != k.decoded.toBase64().size())
        return std::nullopt;
    return k.decoded;
}

// Expects a value that starts with the marker, which it strips unseen; both callers test protetto
// first.
std::optional<QString> apri(const QString &memorizzato, const QByteArray &k)
{
    const QByteArray dati = QByteArray::fromBase64(memorizzato.mid(int(std::strlen(Marcatore))).toLatin1());
    // The nonce takes 24 bytes and the tag 16, so fewer than 40 bytes would make the size of the
    // clear text negative. With 45 bytes the text has 5.
    if (dati.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return std::nullopt;
    const auto *nonce = reinterpret_cast<const unsigned char *>(dati.constData());
    QByteArray chiaro(dati.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, Qt::Uninitialized);
    // The tag is verified here, so a wrong key or an altered value gives a non-zero result and no
    // text.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(chiaro.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   quint64(dati.size() - crypto_secretbox_NONCEBYTES), nonce,
                                   reinterpret_cast<const unsigned char *>(k.constData()))
        != 0)
        return std::nullopt;
    return QString::fromUtf8(chiaro);
}

// Reads the key, making it first when missing: owner, group and access of the database,
// nothing for others.
std::optional<QByteArray> chiave(const QString &percorsoArchivio, bool crea)
{
    // A repeated call returns 1, not an error, hence the test for a negative value.
    if (sodium_init() < 0)
        return std::nullopt;
    const QString file = fileChiave(percorsoArchivio);
    QFile f(file);
    // A file that opens but holds no valid key gives nullopt and is not replaced, even when crea
    // is true: a new key could not open what the old one sealed.
    if (f.open(QIODevice::ReadOnly))
        return leggiChiave(f.readAll());
    if (!crea)
        return std::nullopt;
    struct stat db {};
    const QByteArray percorsoDb = QFile::encodeName(percorsoArchivio);
    const bool conDb = ::stat(percorsoDb.constData(), &db) == 0;
    // Group bits follow the database, others get nothing and the owner can always read and write:
    // 0664 becomes 0660, and 0444 becomes 0640.
    const mode_t modo = conDb ? ((db.st_mode & 0660) | S_IRUSR | S_IWUSR) : 0600;
    const QByteArray nome = QFile::encodeName(file);
    // O_EXCL lets a single creator win. The file starts at 0600 and gets its wider mode after the
    // key is written and the group set.
    const int fd = ::open(nome.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return chiave(percorsoArchivio, false);   // another workstation made it meanwhile
    QByteArray k(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
    crypto_secretbox_keygen(reinterpret_cast<unsigned char *>(k.data()));
    const QByteArray testo = k.toBase64() + '\n';
    // A short write counts as a failure, and fsync comes before the key is used to seal anything.
    bool ok = ::write(fd, testo.constData(), size_t(testo.size())) == testo.size() && ::fsync(fd) == 0;
    // Run as root, the file would stay root's, so giving it the database's owner and group must
    // succeed. Other users try the group alone, and a refusal is ignored.
    if (conDb && ::geteuid() == 0)
        ok = ::fchown(fd, db.st_uid, db.st_gid) == 0 && ok;
    else if (conDb)
        (void)::fchown(fd, uid_t(-1), db.st_gid);
    ok = ::fchmod(fd, modo) == 0 && ok;
    ::close(fd);
    // A partly made file has to go, or later calls would find it and read no valid key.
    if (!ok) {
        ::unlink(nome.constData());
        return std::nullopt;
    }
    return k;
}

} // namespace

// Just the last extension is replaced: "dati.2024.db" gives "dati.2024.chiave". Archives in one
// folder that differ in that extension alone share a key file.
QString fileChiave(const QString &percorsoArchivio)
{
    const QFileInfo db(percorsoArchivio);
    return db.absoluteDir().filePath(db.completeBaseName() + QStringLiteral(".chiave"));
}

bool protetto(const QString &memorizzato) { return memorizzato.startsWith(QLatin1String(Marcatore)); }

std::optional<QString> proteggi(const QString &chiaro, const QString &percorsoArchivio)
{
    if (chiaro.isEmpty())
        return QString();
    const auto k = chiave(percorsoArchivio, true);
    if (!k)
        return std::nullopt;
    const QByteArray testo = chiaro.toUtf8();
    // Sized in UTF-8 bytes, not characters: 7 bytes of text need 24 + 16 + 7 = 47, which become 64
    // base64 characters after the marker.
    QByteArray uscita(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + testo.size(), Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(uscita.data());
    // A nonce must not repeat under one key, so each call draws a new one, and sealing the same
    // text twice gives different values.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char *>(testo.constData()),
                          quint64(testo.size()), nonce, reinterpret_cast<const unsigned char *>(k->constData()));
    return QLatin1String(Marcatore) + QString::fromLatin1(uscita.toBase64());
}

std::optional<QString> svela(const QString &memorizzato, const QString &percorsoArchivio)
{
    if (!protetto(memorizzato))
        return memorizzato;
    // No key is created here, since a fresh one could not open an existing value.
    const auto k = chiave(percorsoArchivio, false);
    if (!k)
        return std::nullopt;
    return apri(memorizzato, *k);
}

// Reads the file itself rather than through chiave, so that each failure can have its own reason.
// An empty or unmarked memorizzato skips the trial opening.
QString difettoChiave(const QString &percorsoArchivio, const QString &memorizzato)
{
    if (sodium_init() < 0)
        return QStringLiteral("libreria di cifratura non disponibile");
    QFile f(fileChiave(percorsoArchivio));
    if (!f.open(QIODevice::ReadOnly))
        return f.errorString();
    const auto k = leggiChiave(f.readAll());
    if (!k)
        return QStringLiteral("il file non contiene una chiave valida");
    if (protetto(memorizzato) && !apri(memorizzato, *k))
        return QStringLiteral("la chiave non apre la password memorizzata nel backup");
    return {};
}

bool portaChiave(const QString &daArchivio, const QString &aArchivio, QString *errore)
{
    const auto fallita = [&](const QString &motivo) {
        if (errore)
            *errore = motivo;
        return false;
    };
    QFile da(fileChiave(daArchivio));
    if (!da.exists())
        return true;
    if (!da.open(QIODevice::ReadOnly))
        return fallita(da.errorString());
    // The bytes are copied as they are; whether they form a valid key is for difettoChiave to
    // tell.
    const QByteArray testo = da.readAll();
    const QString bersaglio = fileChiave(aArchivio);
    // Both archives may resolve to the same key file, and then there is nothing to copy.
    if (QFileInfo(bersaglio).absoluteFilePath() == QFileInfo(da.fileName()).absoluteFilePath())
        return true;
    // The temporary file sits in the target's folder so that rename stays within one file system.
    // One left by an interrupted run is removed first, because O_EXCL would refuse it.
    const QByteArray temporaneo = QFile::encodeName(bersaglio + QStringLiteral(".tmp"));
    ::unlink(temporaneo.constData());
    const int fd = ::open(temporaneo.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return fallita(QString::fromLocal8Bit(std::strerror(errno)));
    // A disk that keeps no modes (a USB stick's) refuses the change: nothing more to do there.
    (void)::fchmod(fd, 0600);
    const bool scritto = ::write(fd, testo.constData(), size_t(testo.size())) == testo.size() && ::fsync(fd) == 0;
    // Saved at once, because the calls that follow can change errno.
    const int erroreScrittura = errno;
    ::close(fd);
    // A key the group of its archive shares stays the group's.
    if (scritto)
        (void)db::prendiAccessoDi(bersaglio, QFile::decodeName(temporaneo));
    // rename swaps the new key in as one step, so a failure up to here leaves the key already
    // beside the target untouched.
    if (!scritto || ::rename(temporaneo.constData(), QFile::encodeName(bersaglio).constData()) != 0) {
        const int e = scritto ? errno : erroreScrittura;
        ::unlink(temporaneo.constData());
        return fallita(QString::fromLocal8Bit(std::strerror(e)));
    }
    return true;
}

} // namespace SegretoProtetto
