#pragma once
// Archive maintenance: backups, compaction, restore, re-alignment, mass deletion of
// service calls and repairs, the database path file and the connected users.
//
// The functions named after the buttons (Ottimizzazione, RipristinaBackup, Allinea...)
// carry the whole operation with its questions and messages through Dialoghi; the
// others do one step and report by their result, so that the windows and the tests
// can call them alone.
//
// The restore is in Ripristino.cpp, the re-alignment in Riallineamento.cpp; what the
// operations share, in ManutenzioneComune.h; the statements they run on the archive's
// rows, in DatiManutenzione.h.
//
// Work files lie in the program folder: "copia.mdb" (backup copy), "compatto.mdb"
// (compaction), the re-alignment's time-stamped copy and the restore's safety copy.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace Manutenzione {

// ---- Backups ---------------------------------------------------------------------

// "161226.mdb" for 16 December 2026.
QString NomeBackup(const QDate &giorno);

struct Esito {
    bool riuscito = true;
    QString errore;   // description of the first failure
};

// Copies the live database into "copia.mdb" and compacts that copy into prefisso
// followed by the day's name, replacing that day's backup only once the new one is
// complete. The folder part of prefisso is created when missing. prefisso is a
// folder text as the user sees it ("c:\Backup\", "/srv/copie/"); a text without a
// final separator puts the file beside that folder, its last name in front.
Esito Backup(const QString &prefisso, const QDate &giorno = QDate::currentDate());

// The start-up's backup into ~/BackupBrevanto: shows nothing; the caller decides
// whether to tell its outcome.
Esito BackupAutomatico();

// The date of a backup file read from its name, as dd/mm/yyyy ("051226.mdb" gives
// 05/12/2026); "" and the message "La data non è corretta" when it is no date.
QString DataDaNomeBackup(const QString &nomeFile);

// The ".mdb" files of a folder text, in name order; false when it is no folder.
bool ElencoBackup(const QString &cartella, QStringList &file);

// ---- Compaction ------------------------------------------------------------------

enum class Origine { Avvio, Configurazioni };

// The whole operation of the compaction buttons: typed "confermo", the question, the
// main window closed, the database compacted and put in place of the old one, the
// end message. From Avvio the program then ends (Programma::termina()).
// Avvio.Command8_Click is Manutenzione::Ottimizzazione(Manutenzione::Origine::Avvio).
void Ottimizzazione(Origine origine);

// The file steps alone: compacts the database into "compatto.mdb" and renames it over
// the database file, which is never missing meanwhile. Throws db::DbError
// (FileInUso with another workstation connected, DatabaseEsistente when
// "compatto.mdb" is already there) or std::runtime_error for a file step.
void Compatta();

// ---- Restore ---------------------------------------------------------------------

// The restore button: two confirmations, a safety copy, checks of the backup, the
// windows closed, the database replaced, the schema run and the main window shown.
// cartella is the text of the restore folder box, file the picked list entry ("" when
// none). True when the backup took the database's place.
bool RipristinaBackup(const QString &cartella, const QString &file);

// The message refusing a backup file that is not a whole database ("" when it is).
QString RifiutoBackup(const QString &backup);

// The file step alone: the backup takes the database's place (written beside and
// renamed over it), and a journal or write-ahead log beside it that is not the backup's
// is moved aside before anything opens it. Returns what to tell of those (one message
// each). Throws db::DbError, or std::runtime_error with the message when one of them
// could not be moved (the file must then not be opened).
QStringList Ripristina(const QString &backup);

// Name of the safety copy a restore takes: "prima-del-ripristino-<timestamp>.mdb" in
// the program folder. No backup writes over it.
QString NomeCopiaSicurezza(const QDateTime &momento);

// ---- Re-alignment ----------------------------------------------------------------

// "yyyyMMddhhmmss.mdb", the copy of the old database the re-alignment keeps.
QString NomeCopiaAllineamento(const QDateTime &momento);

// The re-alignment button.
void Allinea();

// The file steps alone: builds a new database with today's schema beside the
// database, fills it from the copy of the old one, checks it, and renames it over
// the database in one step. Returns the tables in which something could not be
// copied. Throws db::DbError or std::runtime_error with the database untouched.
QStringList Riallinea(const QString &copia);

// ---- Deletion of service calls and repairs ---------------------------------------

enum class Tabella { Interventi, Riparazioni };

// Deletes the service calls (or repairs), optionally only those whose Fatturato is
// not 1, with their linked rows, all in one transaction; optionally renumbers the
// rest 1, 2, 3 ... in the order of their Indice. Returns how many were deleted.
// Locks are retried with the busy notice; any other error throws db::DbError and
// leaves every row as it was.
int Cancella(Tabella tabella, bool soloNonFatturati, bool riordinaNumerazione);

// ---- Database path ---------------------------------------------------------------

// Writes Percorso.txt in the program folder (the text as given, CR LF) and runs the
// schema run on it. A blank text saves "Archivio.mdb". False, with a message shown,
// when the file cannot be written (the schema run is then not started).
bool SalvaPercorso(const QString &percorso);

// The path the settings window shows: the first item of Percorso.txt, or
// "Archivio.mdb" when it gives none.
QString PercorsoSalvato();

// ---- Connected users -------------------------------------------------------------

// The computers connected to the database named by a path box text (a bare name lies
// in the program folder); empty when the file does not exist.
QStringList UtentiCollegatiA(const QString &percorso);
// The real path of a path box text, "" when no such file exists.
QString FileDatabase(const QString &percorso);

// ---- Start-up ----------------------------------------------------------------------

// Removes the work files a killed compaction or re-alignment left beside the database
// (".allineamento", "compatto.mdb", ...), only while no other workstation is in: one
// of them may be the work file of an operation running there. The database must be
// open. True when there was nothing to remove or all was removed.
bool RimuoviAvanzi();

// ---- Tests -----------------------------------------------------------------------

// Named points between the file steps; a test hook may throw there to stop an
// operation half way, as a crash or a power cut would.
enum class Passo { CompattatoPrimaDellaSostituzione, ChiusoPrimaDellaSostituzione,
                   CopiaSicurezzaFatta, NuovoArchivioPronto };
void impostaGuasto(std::function<void(Passo)> guasto);
// Runs at the start of each long step, on the thread the step runs on.
void impostaOsservatoreLavoro(std::function<void()> osservatore);

} // namespace Manutenzione
