#include "core/Numerazione.h"

namespace core {

qint64 numeroSuccessivo(db::Database &db, const char *tabella, const char *campo)
{
    const QVariant massimo = db.scalare(QStringLiteral("SELECT MAX(%1) FROM %2").arg(QLatin1String(campo), QLatin1String(tabella)));
    return massimo.isNull() || !massimo.isValid() ? 1 : massimo.toLongLong() + 1;
}

bool numeroDisponibile(db::Database &db, const char *tabella, const char *campo, qint64 numero, qint64 indice)
{
    const QString sql = QStringLiteral("SELECT EXISTS(SELECT 1 FROM %2 WHERE Indice = ? AND %1 = ?) "
                                       "OR NOT EXISTS(SELECT 1 FROM %2 WHERE %1 = ?)")
                            .arg(QLatin1String(campo), QLatin1String(tabella));
    return db.scalare(sql, {indice, numero, numero}).toLongLong() != 0;
}

} // namespace core
