#pragma once
// A write-ahead log left by another program: it kept a copy of an archive (or any other
// file) in WAL mode, committed a write into the log and died, so the log and its index
// stay beside that copy with the write in them, never written into the file.

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>

// Runs sql on file in WAL mode in a helper process, which is killed once it has said the
// write is committed. True when the log holds it.
inline bool lasciaWal(const QString &file, const QString &sql)
{
    QProcess scrittore;
    scrittore.start(QCoreApplication::applicationDirPath() + QStringLiteral("/helper_wal"), {file, sql});
    if (!scrittore.waitForStarted())
        return false;
    QByteArray detto;
    while (!detto.contains('\n') && scrittore.waitForReadyRead(30000))
        detto += scrittore.readAllStandardOutput();
    scrittore.kill();
    scrittore.waitForFinished();
    return detto.startsWith("SCRITTO") && QFileInfo(file + QStringLiteral("-wal")).size() > 0;
}

// The log of copia (and its index) put beside archivio under the archive's own names.
inline bool walAccanto(const QString &copia, const QString &archivio)
{
    return QFile::rename(copia + QStringLiteral("-wal"), archivio + QStringLiteral("-wal"))
        && (!QFile::exists(copia + QStringLiteral("-shm"))
            || QFile::rename(copia + QStringLiteral("-shm"), archivio + QStringLiteral("-shm")));
}
