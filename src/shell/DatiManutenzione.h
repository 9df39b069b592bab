#pragma once
// What the archive's maintenance reads and writes by statements of its own: the mass
// deletion of service calls and repairs, the re-alignment's new archive filled from the
// old one, the e-mail password a file holds. No widgets here: every function works on the
// connection or file it is given and lets a db::DbError reach the caller (Manutenzione's
// operations, which hold the archive, show the notice and tell the user).

#include "shell/Manutenzione.h"

#include "database/Database.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace datiManutenzione {

// Where a failure passed over goes (the program's log): the step goes on without it.
using Passato = std::function<void(const db::DbError &)>;

// Deletes the service calls (or repairs), optionally only those whose Fatturato is not 1,
// with their linked rows, all in one write transaction; optionally renumbers the rest
// 1, 2, 3 ... in the order of their Indice. Returns how many were deleted; an error
// leaves every row as it was.
int cancella(db::Database &d, Manutenzione::Tabella tabella, bool soloNonFatturati, bool riordinaNumerazione);

// Copies every row of every table of the old file into the database d, field by field by
// name; the tables of the old file replace what the new ones hold. Returns the tables in
// which something could not be copied (empty: all copied). The old file is attached for
// the length of the copy; a failure to detach it goes to passato.
QStringList copiaTabelle(db::Database &d, const QString &fileVecchio, const Passato &passato);

// Creates at nuovo a database with today's schema, fills it from vecchio (copiaTabelle)
// and checks it whole; closed, on the disk, when it returns. Returns the tables in which
// something could not be copied. Throws db::DbError (FormatoNonRiconosciuto when the new
// file is not whole).
QStringList costruisciAllineato(const QString &nuovo, const QString &vecchio, const Passato &passato);

// The e-mail password the file holds as stored, read by a connection of its own; "" when
// the record has none. Throws db::DbError (a file of before the field among others).
QString passwordEmailDi(const QString &file);

} // namespace datiManutenzione
