/*
 * Compares version texts, reads INI keys, creates a folder and formats the download counters, each
 * by a thin call to shared routines.
 */
#include "download/Versioni.h"

#include "record/Routines.h"
#include "core/Versione.h"
#include "platform/FileIni.h"

#include <QDir>
#include <QList>
#include <cmath>

namespace download {

bool VersioneInstallataPiuRecente(QString &online, QString &installata)
{
    online = online.trimmed();
    installata = installata.trimmed();
    // An installed version wins over a missing online one without a comparison; when both are
    // empty, confrontaVersioni decides.
    if (!installata.isEmpty() && online.isEmpty())
        return true;
    return confrontaVersioni(installata, online) > 0;
}

QString LeggiIni(const QString &cartella, const QString &file, const QString &sezione, const QString &chiave, int lunghezza)
{
    return FileIni::leggi(QDir(cartella).filePath(file), sezione, chiave, QString(), lunghezza);
}

void CreaCartella(const QString &percorso)
{
    // mkdir makes one level: for "a/b" the folder "a" must already exist.
    QDir().mkdir(percorso);
}

QString formattaKb(double kilobyte)
{
    return FormattaNumero(kilobyte, 2) + QStringLiteral(" KB");
}

QString formattaKbAlSecondo(double kilobyteAlSecondo)
{
    return FormattaNumero(kilobyteAlSecondo, 2) + QStringLiteral(" KB/s");
}

} // namespace download
