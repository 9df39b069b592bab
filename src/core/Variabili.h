#pragma once
// The choices the windows save (print with preview, with prices, a price list...),
// kept in the table Variabili so that they follow the user to every workstation
// sharing the database; and single values of INI files.

#include <QString>

// Saves the value under the key (found without regard to case; the key takes
// the case passed now). A key of more than 50 characters, an empty key or a
// value of more than 200 is not saved.
void SalvaVariabileTesto(const QString &chiave, const QString &valore);
// Saves "-1" for true, "0" for false.
void SalvaVariabileSiNo(const QString &chiave, bool valore);
// The saved text; "" when the key is missing.
QString LeggiVariabileTesto(const QString &chiave);
// true when the saved value reads as a number other than 0 ("-1", "1");
// false when it is 0, not a number or missing.
bool LeggiVariabileSiNo(const QString &chiave);

namespace db { class Database; }
// The same on a connection given, inside the caller's transaction when it has one; a
// db::DbError reaches the caller.
namespace variabili {
QString leggi(db::Database &db, const QString &chiave);   // a null string when missing
bool scrivi(db::Database &db, const QString &chiave, const QString &valore);   // false: not saved (too long)
} // namespace variabili

// INI files named by full path. A missing file, section or key reads as "";
// values longer than 57 characters come back cut.
void ScriviIni(const QString &file, const QString &sezione, const QString &chiave, const QString &valore);
QString LeggiIni(const QString &file, const QString &sezione, const QString &chiave);
// The reseller named in Rivenditore.ini of the program folder ("" when none).
QString LeggiRivenditore();
