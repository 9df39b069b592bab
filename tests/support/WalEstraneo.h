#pragma once
// A write-ahead log left by another program: it kept a copy of an archive (or any other
// file) in WAL mode, committed a write into the log and died, so the log and its index
// stay beside that copy with the write in them, never written into the file.

#include "database/Database.h"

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

// The file another program has open: a copy of the archive open on archivio, or else a
// file of its own. Returns the write it makes: every technician renamed "DAL GIORNALE <n>"
// in the copy, rows of a table of its own in the other file.
inline QString copiaAltrui(db::Database &archivio, const QString &copia, bool dellArchivio)
{
    if (dellArchivio) {
        archivio.copiaIn(copia);
        return QStringLiteral("UPDATE TabellaTecnici SET Tecnico = 'DAL GIORNALE ' || Indice");
    }
    db::Database d;
    d.crea(copia);
    d.eseguiScript(QStringLiteral("CREATE TABLE Altro (x TEXT)"));
    return QStringLiteral("WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < 500) "
                          "INSERT INTO Altro SELECT hex(randomblob(100)) FROM s");
}
