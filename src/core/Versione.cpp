#include "core/Versione.h"

#include <QList>
#include <algorithm>

namespace {

// The runs of digits as numbers; an extra 0 first when the text does not begin with a digit.
QList<QString> numeri(const QString &testo)
{
    QList<QString> n;
    if (testo.isEmpty() || !testo.front().isDigit() || testo.front().unicode() > 127)
        n << QStringLiteral("0");
    QString corrente;
    for (const QChar c : testo) {
        if (c >= u'0' && c <= u'9') {
            corrente += c;
        } else if (!corrente.isEmpty()) {
            n << corrente;
            corrente.clear();
        }
    }
    if (!corrente.isEmpty())
        n << corrente;
    // Leading zeros do not count; compared as text of equal length, any size fits.
    for (QString &s : n) {
        int i = 0;
        while (i < s.size() - 1 && s.at(i) == u'0')
            ++i;
        s = s.mid(i);
    }
    return n;
}

int confronta(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

} // namespace

int confrontaVersioni(const QString &a, const QString &b)
{
    const QList<QString> na = numeri(a.trimmed());
    const QList<QString> nb = numeri(b.trimmed());
    const QString zero = QStringLiteral("0");
    for (qsizetype k = 0; k < std::max(na.size(), nb.size()); ++k) {
        const int c = confronta(k < na.size() ? na.at(k) : zero, k < nb.size() ? nb.at(k) : zero);
        if (c != 0)
            return c < 0 ? -1 : 1;
    }
    return 0;
}
