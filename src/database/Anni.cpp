/*
 * Puts two-digit years in a hundred-year window: in 2026, 46 gives 1946, 45 gives 2045.
 */
#include "database/Anni.h"

int AnnoDaDueCifre(int anno, const QDate &oggi)
{
    if (anno < 0 || anno > 99)
        return anno;
    const int primo = (oggi.isValid() ? oggi.year() : QDate::currentDate().year()) - 80;
    int a = primo - primo % 100 + anno;
    if (a < primo)
        a += 100;
    return a;
}
