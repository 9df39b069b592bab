#pragma once
// Until the shared routines land: small private copies with the same rules.

#include <QString>
#include <QVariant>
#include <cmath>

namespace contatti::locale {

inline QString apici(const QString &testo)
{
    QString t = testo;
    return t.replace(QLatin1Char('\''), QStringLiteral("''"));
}

// Digits and the first comma count, every '-' flips the sign, the rest is dropped.
inline double convertiNumero(const QString &testo)
{
    QString cifre;
    bool virgola = false, negativo = false;
    for (const QChar c : testo) {
        if (c.isDigit() && c.unicode() < 128) cifre += c;
        else if (c == QLatin1Char(',') && !virgola) { virgola = true; cifre += QLatin1Char('.'); }
        else if (c == QLatin1Char('-')) negativo = !negativo;
    }
    bool ok = false;
    const double v = cifre.toDouble(&ok);
    if (!ok) return 0;
    return negativo ? -v : v;
}

// "###,###,###,##0.00" in the Italian form, halves away from zero.
inline QString formattaValuta(double valore)
{
    const double centesimi = std::round(std::abs(valore) * 100.0);
    const qint64 interi = qint64(centesimi / 100.0);
    const int resto = int(centesimi - double(interi) * 100.0 + 0.5);
    QString parteIntera = QString::number(interi);
    for (int i = parteIntera.size() - 3; i > 0; i -= 3)
        parteIntera.insert(i, QLatin1Char('.'));
    const bool negativo = valore < 0 && centesimi > 0;
    return (negativo ? QStringLiteral("-") : QString()) + parteIntera + QLatin1Char(',')
           + QStringLiteral("%1").arg(resto, 2, 10, QLatin1Char('0'));
}

} // namespace contatti::locale

#include <QDate>
#include <QRegularExpression>

namespace contatti::locale {

// A typed Italian date: d/m/yyyy or d/m/yy (separators / - .), 00-29 as 20xx.
inline QDate leggiData(const QString &testo)
{
    static const QRegularExpression forma(QStringLiteral(R"(^\s*(\d{1,2})[/.\-](\d{1,2})[/.\-](\d{2}|\d{4})\s*$)"));
    const auto m = forma.match(testo);
    if (!m.hasMatch())
        return {};
    int anno = m.captured(3).toInt();
    if (m.captured(3).size() == 2)
        anno += anno < 30 ? 2000 : 1900;
    return QDate(anno, m.captured(2).toInt(), m.captured(1).toInt());
}

} // namespace contatti::locale
