#pragma once
// The program password as the archive keeps it, in the first row of the settings (its
// stored form: core/Password.h). Throws db::DbError on an engine error (a file or table
// missing included: a new installation).

#include "database/Database.h"

#include <QString>

namespace core {

struct PasswordMemorizzata {
    qint64 indice = 0;   // the settings row; 0: none
    QString valore;      // as stored: hashed, or an older file's clear text; "": no password
};

// Read at each question: a password changed meanwhile on another workstation counts.
PasswordMemorizzata leggiPassword(db::Database &db);
// The stored value becomes `nuova` only while it is still `prima`'s: one another
// workstation changed meanwhile stays. True when written.
bool sostituisciPassword(db::Database &db, const PasswordMemorizzata &prima, const QString &nuova);

} // namespace core
