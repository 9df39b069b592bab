#pragma once
// The invoicing program Zentaro, as far as this program reads it: its settings file,
// the folder and name of its data archive, and the customer import from its table
// CliFor. Zentaro's files are only ever read. No widgets here.

#include "platform/ArchivioJet.h"

#include <QString>
#include <functional>
#include <vector>

namespace db { class Database; }

namespace zentaro {

// The installation folder and the settings file.
QString cartellaInstallazione();
QString fileConfigurazione();
// True when the installation folder holds at least one file.
bool installato();

// The first row of path_arc: false with errore when the settings file cannot be
// read or the table has no row.
struct PathArc {
    QVariant percorso, nome;
};
bool leggiPathArc(PathArc &riga, QString &errore);

// PercorsoArchivioFatturazione and NomeArchivioFatturazione: "" when path_arc
// cannot be read; an empty folder gives "C:\PROGRAMMI\ZENTARO".
QString percorsoArchivioFatturazione();
QString nomeArchivioFatturazione();

// The data archive: folder, "/" and name, upper-cased, as a real path; "" with
// errore when it cannot be formed or reached.
QString fileArchivioDati(QString &errore);

// The customer import.
struct Conteggi {
    int importate = 0;
    int aggiornate = 0;
};
struct EsitoImportazione {
    bool riuscito = false;
    QString errore;
    Conteggi conteggi;
};

// The rows of CliFor whose indice is above 0, in the archive's order; false with
// errore when the archive or the table cannot be read.
bool righeCliFor(const QString &archivio, std::vector<RigaJet> &righe, QString &errore);

// Adds the customers whose name is not there yet and, while aggiorna() says so,
// overwrites the first customer of the same name. One transaction for the run, one
// savepoint per customer: an error ends the run, keeps the customers done before it
// and nothing of the customer it met. Lock retries are the caller's.
EsitoImportazione importa(db::Database &d, const std::vector<RigaJet> &righe, const std::function<bool()> &aggiorna);

// Both steps: the archive's path, its rows, the import.
EsitoImportazione importaDaZentaro(db::Database &d, const std::function<bool()> &aggiorna);

// EsisteContatto.
bool esisteContatto(db::Database &d, const QString &nome);

// The automatic run of the start-up: update mode from the saved option, read at
// every existing customer; shows nothing, lets nothing escape, logs what stopped it.
void ImportaAnagrafiche();

// A line in the program's log for a run that stopped.
void annotaErrore(const QString &errore);

} // namespace zentaro
