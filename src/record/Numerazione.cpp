/*
 * Builds the SELECTs that step through a numbered archive and reads the highest number in use,
 * over a whole table or per document type and year. Table and column names go into the SQL text
 * while values are bound, so each value list must keep its placeholders' order.
 */
#include "record/Numerazione.h"

namespace core {

QString sqlSelezione(const char *tabella, const char *campo, Selezione selezione)
{
    const auto t = QLatin1String(tabella), n = QLatin1String(campo);
    switch (selezione) {
    case Selezione::PerIndice:
        return QStringLiteral("SELECT * FROM %1 WHERE Indice = ?").arg(t);
    case Selezione::Successiva:
        return QStringLiteral("SELECT * FROM %1 WHERE %2 > ? ORDER BY %2, Indice LIMIT 1").arg(t, n);
    case Selezione::Precedente:
        break;
    }
    // Both keys descend, mirroring Successiva: with two records numbered 5, stepping back from 6
    // reads the higher Indice, stepping on from 4 the lower.
    return QStringLiteral("SELECT * FROM %1 WHERE %2 < ? ORDER BY %2 DESC, Indice DESC LIMIT 1").arg(t, n);
}

qint64 numeroSuccessivo(db::Database &db, const char *tabella, const char *campo)
{
    const QVariant massimo = db.scalare(QStringLiteral("SELECT MAX(%1) FROM %2").arg(QLatin1String(campo), QLatin1String(tabella)));
    // Gaps are not filled: 1, 2 and 7 stored give 8.
    return massimo.isNull() || !massimo.isValid() ? 1 : massimo.toLongLong() + 1;
}

bool numeroDisponibile(db::Database &db, const char *tabella, const char *campo, qint64 numero, qint64 indice)
{
    const QString sql = QStringLiteral("SELECT EXISTS(SELECT 1 FROM %2 WHERE Indice = ? AND %1 = ?) "
                                       "OR NOT EXISTS(SELECT 1 FROM %2 WHERE %1 = ?)")
                            .arg(QLatin1String(campo), QLatin1String(tabella));
    return db.scalare(sql, {indice, numero, numero}).toLongLong() != 0;
}

QString condizioneTipoEAnno()
{
    // The year's first four characters match the index's key; the range on the whole
    // text (kept off the index by the +) keeps only real dates of that year.
    return QStringLiteral("TipoDoc = ? AND substr(DataDoc, 1, 4) = ? AND +DataDoc >= ? AND +DataDoc < ?");
}

QVariantList valoriTipoEAnno(const QString &tipo, int anno)
{
    // The year is padded to four digits to equal what substr cuts out; 2024 gives 1 January 2024
    // included to 1 January 2025 excluded.
    return {tipo, QStringLiteral("%1").arg(anno, 4, 10, QLatin1Char('0')), db::testoData(QDate(anno, 1, 1)),
            db::testoData(QDate(anno + 1, 1, 1))};
}

QVariant ultimoNumeroDelTipo(db::Database &db, const char *tabella, const QString &tipo, int anno, bool soloPositivi)
{
    // The extra condition has no placeholder, so the same values serve both forms.
    return db.scalare(QStringLiteral("SELECT MAX(NroDoc) FROM %1 WHERE ").arg(QLatin1String(tabella)) + condizioneTipoEAnno()
                          + (soloPositivi ? QStringLiteral(" AND NroDoc > 0") : QString()),
                      valoriTipoEAnno(tipo, anno));
}

} // namespace core
