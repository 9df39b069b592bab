#pragma once
// The documents printer as the configuration stores it (prnDocs of its first row), for
// the window that chooses it.

#include <QString>
#include <optional>

namespace db {
class Database;
}

namespace stampante {

// The name stored; none when there is no row or the field is empty (NULL).
std::optional<QString> memorizzata(db::Database &db);

// The name the program prints the documents on, from the first row with a positive key;
// none when there is no such row (an empty field reads "").
std::optional<QString> perDocumenti(db::Database &db);

// Stores the name (empty: no printer), adding the first row when there is none.
void memorizza(db::Database &db, const QString &nome);

} // namespace stampante
