#pragma once
// The schema run: creates the archive when missing, checks its 31 tables adding
// what is missing, and ends with the data migrations. The same run creates a new
// archive, upgrades an older one in place and changes nothing in a current one.

#include "schema/Tabelle.h"

#include <QString>
#include <functional>

namespace db { class Database; }

namespace schema {

// Receives each log text in turn, ending with "COMANDO ESEGUITO". It may throw
// Interruzione to stop the run at once (the program is ending).
using Log = std::function<void(const QString &testo)>;

struct Interruzione {};

inline constexpr const char *NomeArchivioPredefinito = "Archivio.mdb";
inline constexpr const char *TestoFineComando = "COMANDO ESEGUITO";

// The whole run on the archive named by Percorso.txt in Globali::PercorsoProgramma.
// Sets Globali::PercorsoArchivio (an absolute path) and unloads the main window.
// Never throws a database error and shows no message of its own.
void eseguiSchema(const Log &log);

// The table checks and the migrations on the open database, without a log.
void costruisciSchema(db::Database &database);

// Creates (when missing) and brings up to date the archive at a path and leaves it
// open; no Percorso.txt, no log, no process-wide value touched.
void creaDatabase(const QString &percorso);

// True when the open database holds every field of every table: the run skips a step
// that fails, so only such an archive counts as brought up to date.
bool archivioCompleto(db::Database &database);

// First item of Percorso.txt in the program folder, as read (leading blanks skipped,
// up to a comma or the end of the first line); empty when the file is missing.
QString primoElementoPercorso(const QString &cartellaProgramma);

// The archive path the run uses for an item of Percorso.txt: "Archivio.mdb" when the
// item is blank; a relative name lies in the program folder.
QString percorsoArchivioDa(const QString &elemento, const QString &cartellaProgramma);

// The indexes of the schema that the open archive lacks, added in one write (a file
// of the same version, written before they were part of the schema, or one whose
// index another tool dropped, gains them at start). Returns how many were added; what
// fails is skipped (a read-only file, a table or field still missing: the next schema
// run adds them). A file that has them all is stamped (its user_version) with the
// index set together with the schema's change counter: while neither changes, only
// two numbers of the file's header are read. An index declared in Tabelle.cpp
// changes the set by itself. Inside a running transaction the indexes join it.
int aggiungiIndiciMancanti(db::Database &database);

// The version the archive was last brought up to date by (its version row, the first
// by Indice); "" when it has none. A lock waits behind the busy notice.
QString versioneArchivio(db::Database &database);
// True when that version is later than this program's: the archive may hold what this
// program does not know, and nothing may be written to it. False when it cannot be read.
bool archivioPiuRecente(db::Database &database);

// One table check: table, fields and indexes that are missing are added; whatever
// fails is skipped. The database must be open.
void controllaTabella(db::Database &database, const DescrizioneTabella &tabella);

} // namespace schema
