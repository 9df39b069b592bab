#pragma once
// INI files read and written the way the Windows profile functions do, for the
// few small files the program keeps outside the database and for the files it
// exchanges with Windows programs.
//
// - sections and keys are matched without regard to case, blanks around them
//   and around the value are ignored, the first matching section and key win;
// - a value enclosed in matching single or double quotes is read without them;
// - a read returns at most the buffer's length (57 characters unless told
//   otherwise);
// - a write creates the file, the section and the key when missing, replaces
//   only the line of the key, and keeps every other line as it was.

#include <QList>
#include <QPair>
#include <QString>

namespace FileIni {

// Characters a read returns at most, as with a 58-character buffer.
inline constexpr int LunghezzaLettura = 57;

// The value of the key, or predefinito when the file, the section or the key is
// missing. lunghezzaMassima < 0 reads the whole value.
QString leggi(const QString &file, const QString &sezione, const QString &chiave,
              const QString &predefinito = QString(), int lunghezzaMassima = LunghezzaLettura);

// Writes the value under the key. false when nothing was written: the file
// cannot be written, or a name or the value holds a line break (it would
// break the file's structure), or the section or key is empty.
bool scrivi(const QString &file, const QString &sezione, const QString &chiave, const QString &valore);

// Makes the file hold this one section with these keys, in one write; a file that
// already holds exactly that is left untouched (nothing written, nothing synced).
bool scriviFile(const QString &file, const QString &sezione, const QList<QPair<QString, QString>> &chiavi);

} // namespace FileIni
