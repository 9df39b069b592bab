#pragma once
// Windows paths of the program's files carried onto Linux: "c:\" is the user's home
// folder, "\" becomes "/", and a file named in the program folder is found whatever
// the case of its name. No other code spells a drive letter.

#include <QString>

namespace Percorsi {

// The real path of a path written the Windows way ("c:\BackupBrevanto\" ->
// ~/BackupBrevanto/). Other paths only get their separators turned.
QString reale(const QString &percorsoWindows);

// As reale(), each element found whatever its case among what exists (a program
// elsewhere writes its own paths, upper-cased or not); "" for a path that cannot be
// reached here: another drive letter, a \\server\share path, a relative one, one whose
// ".." climbs above "c:\".
QString trova(const QString &percorsoWindows);

// A name the user typed, made one file name: "/", "\", ":", "*", "?", "\"", "<", ">",
// "|" and control characters become "_", so the file stays in the folder it is
// written to.
QString nomeFileSicuro(const QString &nome);

// True when the file system cannot hold the file's name (or its whole path) for its
// length: a name made from a long customer name, say.
bool nomeTroppoLungo(const QString &file);

// The home folder that stands for "c:\"; tests point it elsewhere.
QString casa();
void impostaCasa(const QString &cartella);

// A file of the program folder by name, matched without regard to case; the
// name as given (in the program folder) when no file matches.
QString nelProgramma(const QString &nomeFile);

// The shared hand-over folder and the fixed automatic backup folder.
QString cartellaCondivisa();
QString cartellaBackupAutomatico();

} // namespace Percorsi
