/*
 * Keeps the documents printer's name in prnDocs. memorizzata and memorizza both take the row with
 * the lowest Indice, so a name stored is the one read back, while perDocumenti passes over keys of
 * zero or less.
 */
#include "core/DatiStampante.h"

#include "database/Database.h"

namespace stampante {

std::optional<QString> memorizzata(db::Database &db)
{
    const auto r = db.query(QStringLiteral("SELECT prnDocs FROM Configurazioni ORDER BY Indice LIMIT 1"));
    // A stored empty string is not NULL and comes back as a value, distinct from none.
    if (r.vuoto() || r.prima().isNull(QStringLiteral("prnDocs")))
        return std::nullopt;
    return r.prima().testo(QStringLiteral("prnDocs"));
}

std::optional<QString> perDocumenti(db::Database &db)
{
    const auto r = db.query(QStringLiteral("SELECT prnDocs FROM Configurazioni WHERE Indice > 0 ORDER BY Indice LIMIT 1"));
    if (r.vuoto())
        return std::nullopt;
    return r.prima().testo(QStringLiteral("prnDocs"));
}

void memorizza(db::Database &db, const QString &nome)
{
    // An invalid variant means the table has no row yet.
    const QVariant indice = db.scalare(QStringLiteral("SELECT Indice FROM Configurazioni ORDER BY Indice LIMIT 1"));
    if (!indice.isValid())
        db.inserisci(QStringLiteral("Configurazioni"), {{QStringLiteral("prnDocs"), nome}});
    else
        db.esegui(QStringLiteral("UPDATE Configurazioni SET prnDocs = ? WHERE Indice = ?"), {nome, indice});
}

} // namespace stampante
