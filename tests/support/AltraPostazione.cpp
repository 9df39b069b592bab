/*
 * Runs a helper from the BREVANTO_TEST_BIN folder to its end; a failed check marks the test failed
 * but returns only from attendi, not from its caller.
 */
#include "AltraPostazione.h"

#include <QProcess>
#include <QtTest>

namespace AltraPostazione {

void attendi(const QString &programma, const QStringList &argomenti)
{
    const QString percorso = qEnvironmentVariable("BREVANTO_TEST_BIN") + QLatin1Char('/') + programma;
    QProcess p;
    p.start(percorso, argomenti);
    QVERIFY2(p.waitForFinished(60000), qPrintable(percorso));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    QCOMPARE(p.readAllStandardOutput().trimmed(), QByteArray("FATTO"));
}

} // namespace AltraPostazione
