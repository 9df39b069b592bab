#include "Postazione.h"

#include "Ambiente.h"

#include <QProcess>
#include <QtGlobal>

bool altraPostazione(const Ambiente &amb, const QString &programma, const QStringList &argomenti)
{
    QProcess p;
    p.start(qEnvironmentVariable("BREVANTO_TEST_BIN") + QLatin1Char('/') + programma,
            QStringList{amb.percorsoArchivio()} + argomenti);
    if (!p.waitForFinished(30000)) {
        qWarning("the other workstation (%s) did not end", qPrintable(programma));
        p.kill();
        p.waitForFinished();
        return false;
    }
    const QString detto = QString::fromLatin1(p.readAllStandardOutput()).trimmed();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || detto != QLatin1String("SALVATO")) {
        qWarning("the other workstation (%s %s) ended with %d: %s %s", qPrintable(programma),
                 qPrintable(argomenti.join(QLatin1Char(' '))), p.exitCode(), qPrintable(detto),
                 qPrintable(QString::fromLocal8Bit(p.readAllStandardError())));
        return false;
    }
    return true;
}
