#pragma once
// The rollback journal beside a database file ("<file>-journal"), judged before any
// connection opens the file: the engine rolls a hot journal into the file at its first
// read, whichever file the journal was written for. A journal left by a crash of this
// very file is left for the engine to roll back; one that cannot have been written for
// this file as it stands (another archive's, or the old file's after a backup was copied
// over it) is moved aside, kept, and never applied.

#include <QDateTime>
#include <QString>

namespace db {

enum class StatoGiornale {
    Assente,    // no journal the engine would roll back
    InUso,      // a journal another program is writing now (or the file is busy): not judged
    DelFile,    // left by an interrupted write of this file: the engine rolls it back
    Estraneo,   // not this file's: moved aside (spostatoIn), or left where it was if that failed
};

struct EsitoGiornale {
    StatoGiornale stato = StatoGiornale::Assente;
    QString motivo;       // why a journal was judged foreign
    QString spostatoIn;   // where a foreign journal now is ("" when it could not be moved)
    QString errore;       // why it could not be moved
};

// The name a foreign journal is kept under: "<file>-journal-estraneo-yyyyMMdd-HHmmss".
QString nomeGiornaleEstraneo(const QString &file, const QDateTime &momento);

// Judges the journal of file under the engine's own shared lock (so no other program
// rolls it back or writes meanwhile) and moves it aside when it is foreign. Reads only:
// the file itself is never written. Call it before this process opens the file.
EsitoGiornale controllaGiornale(const QString &file, const QDateTime &momento = QDateTime::currentDateTime());

// The write-ahead log beside a file ("<file>-wal", and its index "<file>-shm"), judged
// the same way before any connection opens the file. The program keeps its archives in
// rollback-journal mode; the engine reads the pages of any such log it finds over the
// file's, and a clean close writes them in, whichever file the log was written for (a copy
// opened by another program, an earlier copy of this very archive). Beside a file in
// rollback-journal mode a log is never this file's: moved aside under the engine's shared
// lock, kept as "<file>-wal-estraneo-<date>-<time>" (its index likewise), never applied.
// A log that a program is using now (its index is held) is InUso and left alone; a file
// that another program turned to write-ahead mode owns its log, which is left to the engine.
EsitoGiornale controllaWal(const QString &file, const QDateTime &momento = QDateTime::currentDateTime());

// "<file>-wal-estraneo-yyyyMMdd-HHmmss".
QString nomeWalEstraneo(const QString &file, const QDateTime &momento);

} // namespace db
