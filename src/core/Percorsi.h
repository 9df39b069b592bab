#pragma once
// Windows paths of the program's files carried onto Linux: "c:\" is the user's home
// folder, "\" becomes "/", and a file named in the program folder is found whatever
// the case of its name. No other code spells a drive letter.

#include <QString>

namespace Percorsi {

// The real path of a path written the Windows way ("c:\BackupBrevanto\" ->
// ~/BackupBrevanto/). Other paths only get their separators turned.
QString reale(const QString &percorsoWindows);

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
