/*
 * Builds the queries that step through the numbered records of a table and those that choose or
 * check a number. Table and column names go into the SQL as text, so they must be fixed names;
 * values are bound.
 */
#include "core/Numerazione.h"

namespace core {

QString sqlSelezione(const char *tabella, const char *campo, Selezione selezione)
{
    const auto t = QLatin1String(tabella), n = QLatin1String(campo);
    switch (selezione) {
    case Selezione::PerIndice:
        return QStringLiteral("SELECT * FROM %1 WHERE Indice = ?").arg(t);
    case Selezione::Successiva:
        // Strictly greater: from number 5 any other row numbered 5 is skipped, and Indice decides
        // between rows that share the next number.
        return QStringLiteral("SELECT * FROM %1 WHERE %2 > ? ORDER BY %2, Indice LIMIT 1").arg(t, n);
    case Selezione::Precedente:
        break;
    }
    return QStringLiteral("SELECT * FROM %1 WHERE %2 < ? ORDER BY %2 DESC, Indice DESC LIMIT 1").arg(t, n);
}

qint64 numeroSuccessivo(db::Database &db, const char *tabella, const char *campo)
{
    const QVariant massimo = db.scalare(QStringLiteral("SELECT MAX(%1) FROM %2").arg(QLatin1String(campo), QLatin1String(tabella)));
    // MAX over no rows is NULL, which gives 1. With 7 as the highest the result is 8; gaps are not
    // filled.
    return massimo.isNull() || !massimo.isValid() ? 1 : massimo.toLongLong() + 1;
}

bool numeroDisponibile(db::Database &db, const char *tabella, const char *campo, qint64 numero, qint64 indice)
{
    // The record's own number passes even when another row shares it.
    const QString sql = QStringLiteral("SELECT EXISTS(SELECT 1 FROM %2 WHERE Indice = ? AND %1 = ?) "
                                       "OR NOT EXISTS(SELECT 1 FROM %2 WHERE %1 = ?)")
                            .arg(QLatin1String(campo), QLatin1String(tabella));
    return db.scalare(sql, {indice, numero, numero}).toLongLong() != 0;
}

} // namespace core
