/*
 * Reads and writes single keys of INI files through FileIni, and gets the Rivenditore entry from a
 * file of the program folder.
 */
#include "core/Variabili.h"

#include "core/Percorsi.h"
#include "platform/FileIni.h"

#include <QFileInfo>

void ScriviIni(const QString &file, const QString &sezione, const QString &chiave, const QString &valore)
{
    FileIni::scrivi(file, sezione, chiave, valore);
}

QString LeggiIni(const QString &file, const QString &sezione, const QString &chiave)
{
    return FileIni::leggi(file, sezione, chiave, QString(), FileIni::LunghezzaLettura);
}

QString LeggiRivenditore()
{
    const QString file = Percorsi::nelProgramma(QStringLiteral("Rivenditore.ini"));
    // Without the file the answer is an empty text, and no read is tried.
    if (!QFileInfo::exists(file))
        return {};
    return LeggiIni(file, QStringLiteral("Rivenditore"), QStringLiteral("Rivenditore"));
}
