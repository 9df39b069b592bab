/*
 * Months are counted on a zero-based index, and a refused start or count travels through
 * CalcolaDataScadenza as an invalid QDate.
 */
#include "record/DateScadenze.h"

#include "record/Routines.h"

#include <cmath>

QDate AggiungiMesi(const QDate &data, int mesi)
{
    if (!data.isValid() || mesi < 0)
        return {};
    // Counting from 0 lets the division carry the years: November (10) plus 3 is 13, so one year
    // more and month 13 % 12 + 1 = 2.
    const qint64 indiceMese = qint64(data.month()) - 1 + mesi;
    const qint64 anno = data.year() + indiceMese / 12;
    if (anno < 1 || anno > 9999)
        return {};
    const int mese = int(indiceMese % 12) + 1;
    const int ultimoGiorno = QDate(int(anno), mese, 1).daysInMonth();
    return QDate(int(anno), mese, std::min(data.day(), ultimoGiorno));
}

QDate CalcolaDataScadenza(const QDate &dal, int mesi)
{
    const QDate data = AggiungiMesi(dal, mesi);
    return data.isValid() ? data.addDays(-1) : QDate();
}

int MesiDaTesto(const QString &testo)
{
    const double arrotondato = std::nearbyint(Val(testo)); // default mode: half to even
    // Bounded before the cast, since converting a double beyond int's range is undefined.
    if (arrotondato > 1e6 || arrotondato < -1e6)
        return arrotondato > 0 ? 1000000 : -1000000;
    return int(arrotondato);
}
