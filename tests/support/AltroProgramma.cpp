/*
 * Starts helper_db as a second process, gathers its output until the lock is reported, and later
 * releases it by closing its standard input from the busy-notice callback.
 */
#include "AltroProgramma.h"

#include "core/Archivio.h"

#include <QCoreApplication>
#include <QProcess>

bool altroProgrammaBlocca(QProcess &altro, const QStringList &argomenti)
{
    altro.start(QCoreApplication::applicationDirPath() + QStringLiteral("/helper_db"), argomenti);
    if (!altro.waitForStarted(60000)) {
        qWarning("helper_db did not start");
        return false;
    }
    QByteArray uscita;
    while (!uscita.contains("BLOCCATO") && altro.waitForReadyRead(60000))
        uscita += altro.readAllStandardOutput();
    if (!uscita.contains("BLOCCATO")) {
        qWarning("helper_db %s never held the lock: %s", qPrintable(argomenti.join(QLatin1Char(' '))), uscita.constData());
        return false;
    }
    return true;
}

void liberaAlPrimoAvviso(QProcess &altro, int &avvisi)
{
    // The callback keeps references to altro and avvisi, so both must outlive it.
    Archivio::MostraAvvisoOccupato = [&altro, &avvisi] {
        if (++avvisi == 1)
            altro.closeWriteChannel();
    };
}
