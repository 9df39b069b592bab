#pragma once
// Data migrations that follow every schema run: Nulls left by earlier versions,
// the one-time move of the single-technician data, the document prices of older
// service calls and repairs, and the width of the customer name.
//
// Each step works on the open database, retries while another workstation holds a
// lock, and otherwise stops silently on an error. Each is idempotent.

#include <QString>

namespace db { class Database; }

namespace schema {

// Saved-choice name that marks an archive created by this version before its
// configuration row existed: it never held the old single-technician data.
inline constexpr const char *MarcaArchivioNuovo = "Schema_ArchivioSenzaTecniciDaImportare";

// Writes the mark when the configuration table has no row yet.
void segnaArchivioNuovo(db::Database &database);

void correggiCampiNulli(db::Database &database);
void controlloImportazioneTecnici(db::Database &database);
void controlloImportazioneTecniciInterventi(db::Database &database);

// Rebuilds TabellaTecnici from the names in service calls and repairs, in one
// transaction; true when it completed. Also behind the settings' "Importa Tecnici".
bool importazioneTecnici(db::Database &database);
// Rebuilds TabellaAssociataTecnici from the service calls, in one transaction.
bool importazioneTecniciInterventi(db::Database &database);

// True when TabellaTecnici has a row of that name (case-insensitive); false on error.
bool tecnicoTrovato(db::Database &database, const QString &nome);

// Copies the whole-number price and down payment into the document amounts of the
// service calls and repairs whose PrezzoDocumento is Null.
void allineaPrezziDocumento(db::Database &database);

// Widens the text fields of allargamenti() that are narrower in the file (the customer
// name on the card and on the contracts).
void ridimensionaCampiDB(db::Database &database);

} // namespace schema
