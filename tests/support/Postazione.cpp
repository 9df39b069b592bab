/*
 * Starts helper programs on the test's archive as separate processes and judges them by exit code
 * and by what they print. altraPostazione runs one to its end; dueInsiemeDopoIlControllo holds the
 * archive's write lock until two of them have reported their check, then lets both go on and
 * collects their outcomes.
 */
#include "Postazione.h"

#include "Ambiente.h"

#include "database/Database.h"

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
        // Waits for the killed process to be gone before the test goes on.
        p.waitForFinished();
        return false;
    }
    const QString detto = QString::fromLatin1(p.readAllStandardOutput()).trimmed();
    // The whole output must be this one word; any further line makes the run count as failed.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || detto != QLatin1String("SALVATO")) {
        qWarning("the other workstation (%s %s) ended with %d: %s %s", qPrintable(programma),
                 qPrintable(argomenti.join(QLatin1Char(' '))), p.exitCode(), qPrintable(detto),
                 qPrintable(QString::fromLocal8Bit(p.readAllStandardError())));
        return false;
    }
    return true;
}

QStringList dueInsiemeDopoIlControllo(const Ambiente &amb, const QString &programma, const QStringList &argomenti)
{
    const QString percorso = qEnvironmentVariable("BREVANTO_TEST_BIN") + QLatin1Char('/') + programma;
    auto &d = db::Database::istanza();
    // Holding the write lock lets both check before either can store.
    d.inizia(true);
    QProcess a, b;
    bool pronti = true;
    for (QProcess *p : {&a, &b}) {
        p->start(percorso, QStringList{amb.percorsoArchivio()} + argomenti);
        pronti = pronti && p->waitForStarted();
    }
    // Reading the line also consumes it, so the readAll below finds only what came after the
    // check.
    for (QProcess *p : {&a, &b})
        pronti = pronti && p->waitForReadyRead(20000) && p->readLine().trimmed() == "controllato";
    // Released even when a helper failed, and before the waits below, because a helper blocked on
    // the lock could not end.
    d.annulla();
    QStringList esiti;
    for (QProcess *p : {&a, &b}) {
        if (!p->waitForFinished(30000)) {
            p->kill();
            p->waitForFinished();
            pronti = false;
        }
        pronti = pronti && p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0;
        esiti << QString::fromUtf8(p->readAll().trimmed());
    }
    if (!pronti) {
        qWarning("the two workstations (%s) did not check and end well: %s", qPrintable(programma),
                 qPrintable(esiti.join(QLatin1String(" / "))));
        return {};
    }
    // Either process may win the lock, so sorting makes the result the same both ways: "usato",
    // "salvato" becomes "salvato", "usato".
    esiti.sort();
    return esiti;
}
