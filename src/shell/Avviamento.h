#pragma once
// The steps of the start-up that need no window: regional formats, the database
// path, the version check, expired contracts, the reseller, the hand-over file for
// the updater, the first configuration record and the updater's start. What they read
// and write in the archive is in DatiAvvio.

#include "core/Versione.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace Avviamento {

inline constexpr const char *Versione = VersioneProgramma;
inline constexpr const char *Titolo = "Brevanto";

// ---- regional formats --------------------------------------------------------

// What the workstation's own settings say: today's date in its short date form
// and 1.1 in its number form, with the settings they come from.
struct FormatiDiSistema {
    QString dataBreve;        // e.g. "17/12/2026"
    QString origineData;      // e.g. "LC_TIME=it_IT.UTF-8"
    QString numero;           // e.g. "1,1"
    QString origineNumero;    // e.g. "LC_NUMERIC=it_IT.UTF-8"
};
// Reads the system locale (LC_ALL, LC_TIME / LC_NUMERIC, LANG). Tests replace it.
extern std::function<FormatiDiSistema()> LeggiFormatiDiSistema;
// The messages the check shows for these formats (none, one or two).
QStringList messaggiCompatibilita(const FormatiDiSistema &f);
// Shows them, critical icon; never stops the start-up.
void ControlloCompatibilita();

// ---- database path -----------------------------------------------------------

struct EsitoPercorso {
    QString percorso;         // what PercorsoArchivio becomes
    int errore = 0;           // engine number of the failed test open, 0 when none
    QString letto;            // the path Percorso.txt named ("" when none)
};
// Reads Percorso.txt of the program folder and opens the database named there as a
// test; any failure falls back to "Archivio.mdb" of the program folder.
EsitoPercorso LetturaPath();
// What the start-up says of the database file before using it: a damaged file
// (the program then ends, the file untouched), or one it cannot write.
struct StatoArchivio {
    bool danneggiato = false;
    QString messaggio;        // "" when all is well
    bool solaLettura = false;
    QString motivo{};        // why it cannot be written ("il file non è scrivibile", ...)
};
StatoArchivio ControlloArchivio(const QString &percorso);
// The message for a damaged file, with the engine's words, which asks whether to pick the
// backup to restore now. It says the file was not modified only when it is as
// ControlloGiornali found it.
QString testoArchivioDanneggiato(const QString &percorso, const QString &difetto);
// True when the archive must be brought up to this version: no version row, an older
// version, or no version table. A locked file waits; other errors go to the caller.
bool DaAggiornare(const QString &versione);
// The one message for an archive that a later version of the program brought up to
// date: both versions, and the update of this workstation it offers (a question).
QString testoArchivioPiuRecente(const QString &percorso, const QString &versioneArchivio, const QString &versione);
// The one message for a read-only archive that must be upgraded first.
QString testoSolaLetturaDaAggiornare(const QString &percorso, const QString &motivo, const QString &versione);
// The message for a workstation that could not join the connected users ("" when it did).
QString ControlloRegistrazione();
// The warning shown in ErroreAvvio for error 3044.
QString testoErroreAccesso(int numero);
// Local database: "Archivio.mdb" of the program folder, or C:\Programmi\Brevanto\Archivio.mdb.
bool eLocale(const QString &percorsoArchivio);

// ---- journal beside the archive -----------------------------------------------

// Before any connection opens them, judges the journals beside the archives this start
// may open (the one Percorso.txt names and the local one): one written for another file
// is moved aside, kept and never applied. Returns what the user is told, one message
// per journal moved aside (or that could not be moved, with the program then ending).
struct EsitoGiornali {
    QStringList messaggi;
    bool fermaAvvio = false;   // a foreign journal stayed beside the archive
};
EsitoGiornali ControlloGiornali();
// The same for one archive: its rollback journal, then the write-ahead log another
// program left beside it (never applied to an archive of this program). The restore
// calls it on the file it has just put in place.
EsitoGiornali ControlloGiornaliDi(const QString &archivio);
// The message for a foreign journal (giornale: the file beside the archive).
QString testoGiornaleEstraneo(const QString &archivio, const QString &giornale, const QString &motivo,
                              const QString &spostatoIn, const QString &errore);
// What the start checks of an archive before using it, in the engine's words: its header,
// then its opening by the program's own connection (which reads its schema). "" when it
// passed; a missing file passes (the start creates it).
QString DifettoArchivio(const QString &percorso);

// ---- steps -------------------------------------------------------------------

// Adds the indexes of the schema the archive lacks (an archive of the same version
// written before they were part of it); nothing when none is missing.
void ControllaIndici();
// Marks "Scaduto" the running contracts that ended before today, when the user agrees.
void ControllaContrattiScaduti();
// Writes Programma.inf in the shared folder anew.
void ScriviProgrammaInf(const QString &versione);
// True when Configurazioni holds no row.
bool ConfigurazioneMancante();
// The automatic backup runs at start-up only with the switch on and a local database.
bool SalvataggioAutomaticoAttivo();

// The update button: optional backup, then copies Download beside the hand-over file
// and starts that copy. backup is the automatic backup; it returns "" when it worked,
// otherwise why not (the update then stops there).
void AvviaAggiornamento(const std::function<QString()> &backup);
// Its second half: copies Download beside the hand-over file and starts that copy,
// with a message when it cannot.
void AvviaDownload();
// Tests: how a program is started (default QProcess::startDetached).
extern std::function<bool(const QString &programma, const QString &cartella)> AvviaProgramma;

} // namespace Avviamento
