#include "record/CondizioniSql.h"

#include "record/Routines.h"

#include <QDate>

namespace core {

void condizioneIniziaCon(QString &sql, QVariantList &valori, const QString &campo, const QString &testo)
{
    if (testo.isEmpty())
        return;
    QString basso;
    for (const QChar c : testo)
        basso += (c >= u'A' && c <= u'Z') ? QChar(c.unicode() + 32) : c;
    const QChar ultima = basso.back();
    // Past '@' the next character is 'A', which the collation reads as 'a': the range
    // would take in "[" to "`". Those, surrogates and the last code unit take the slow form.
    if (!ultima.isSurrogate() && ultima.unicode() < 0xFFFF && ultima != u'@') {
        QString alto = basso;
        alto.back() = QChar(ultima.unicode() + 1);
        sql += QStringLiteral(" AND %1 >= ? AND %1 < ?").arg(campo);
        valori << basso << alto;
    } else {
        sql += QStringLiteral(" AND substr(%1, 1, ?) = ? COLLATE NOCASE").arg(campo);
        valori << testo.toUcs4().size() << testo;
    }
}

void condizioneNomeIniziaCon(QString &sql, QVariantList &valori, const QString &campo, const QString &testo)
{
    if (testo.isEmpty())
        return;
    // The collation folds one character into one, so the names that begin with the
    // text are exactly those from the text up to the text followed by the last code
    // point (a name holding that non-character right there is the one left out).
    sql += QStringLiteral(" AND %1 >= ? COLLATE FOLD AND %1 < ? COLLATE FOLD").arg(campo);
    valori << testo << testo + QString(QChar::highSurrogate(0x10FFFF)) + QChar::lowSurrogate(0x10FFFF);
}

void condizionePeriodo(QString &sql, QVariantList &valori, const QString &campo, const QString &dal, const QString &al)
{
    if (const QDate d = LeggiData(dal); d.isValid()) {
        sql += QStringLiteral(" AND %1 >= ?").arg(campo);
        valori << d.toString(Qt::ISODate);
    }
    if (const QDate d = LeggiData(al); d.isValid()) {
        sql += QStringLiteral(" AND %1 < ?").arg(campo);
        valori << d.addDays(1).toString(Qt::ISODate);
    }
}

} // namespace core
