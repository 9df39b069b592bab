#pragma once
// The collation of names, registered on every connection.

struct sqlite3;

namespace db {

// The order in which names are compared without case: Unicode simple case folding,
// code point by code point ("SOCIETÀ" = "Società", "STRAẞE" = "straße", but
// "STRASSE" <> "straße": a fold that would change the number of characters is not
// made). NOCASE folds ASCII letters only. Write `campo = ? COLLATE FOLD`; the indexes
// that serve such a look-up are declared with the same collation. Registered on every
// connection the layer opens; a connection opened without the layer (a tool of our
// own on the sqlite3 API) calls registraCollazioni before it writes to a table that
// has such an index, or the engine refuses the write ("no such collation sequence").
inline constexpr char CollazioneNomi[] = "FOLD";
void registraCollazioni(sqlite3 *connessione);
// The collation's comparison itself (<0, 0, >0), on UTF-8 texts.
int confrontaNomi(const char *a, int lunghezzaA, const char *b, int lunghezzaB);

} // namespace db
