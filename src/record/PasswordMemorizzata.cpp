/*
 * Reads the password from the settings row with the lowest Indice and replaces it by compare and
 * set, on the pair leggiPassword returned.
 */
#include "record/PasswordMemorizzata.h"

namespace core {

PasswordMemorizzata leggiPassword(db::Database &db)
{
    const db::Risultato r = db.query(QStringLiteral("SELECT Indice, Password FROM Configurazioni ORDER BY Indice LIMIT 1"));
    if (r.vuoto())
        return {};
    return {r.prima().intero(QStringLiteral("Indice")), r.prima().testo(QStringLiteral("Password"))};
}

bool sostituisciPassword(db::Database &db, const PasswordMemorizzata &prima, const QString &nuova)
{
    // Zero rows updated means the row is gone or its password differs.
    return db.esegui(QStringLiteral("UPDATE Configurazioni SET Password = ? WHERE Indice = ? AND Password = ?"),
                     {nuova, prima.indice, prima.valore})
           > 0;
}

} // namespace core
