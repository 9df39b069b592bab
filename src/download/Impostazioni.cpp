/*
 * Reads the [Download] section of Download.ini into an Impostazioni, after narrowing the file's
 * permissions and checking that it can be opened.
 */
#include "download/Impostazioni.h"

#include "platform/FileIni.h"

#include <QDir>
#include <QFile>

namespace download {

std::optional<Impostazioni> leggiImpostazioni(const QString &cartella)
{
    const QString file = QDir(cartella).filePath(QString::fromLatin1(NomeFileImpostazioni));
    QFile f(file);
    if (!f.exists())
        return std::nullopt;
    const auto altri = QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    // One bit for group or others is enough to reset the mode: 0644 becomes 0600, while 0400 is
    // left as it is.
    if (f.permissions() & altri)
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Opened only to find out whether it can be read; the values themselves are fetched by path
    // through FileIni, one key at a time.
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    f.close();
    const auto leggi = [&](const char *chiave) {
        return FileIni::leggi(file, QStringLiteral("Download"), QString::fromLatin1(chiave), QString(), -1);
    };
    Impostazioni i;
    i.indirizzoFtp = leggi("IndirizzoFTP");
    i.utenteFtp = leggi("UtenteFTP");
    i.passwordFtp = leggi("PasswordFTP");
    i.cartellaSitoFtp = leggi("CartellaSitoFTP");
    i.indirizzoDownload = leggi("IndirizzoDownload");
    i.paginaDownload = leggi("PaginaDownload");
    i.chiavePubblica = leggi("ChiavePubblica");
    i.fileCaFtp = leggi("FileCAFTP");
    return i;
}

} // namespace download
