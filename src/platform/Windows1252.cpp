/*
 * Converts text to and from code page 1252 one character at a time. Both directions share the Alti
 * table for 0x80-0x9F; elsewhere byte and code point are equal.
 */
#include "platform/Windows1252.h"

#include <QList>

namespace Windows1252 {

namespace {

// 0x80-0x9F; 0 where the code page has no character.
constexpr char16_t Alti[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char byteDi(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    // The position in the table gives the byte: the euro sign, at index 0, becomes 0x80.
    for (int i = 0; i < 32; ++i)
        if (Alti[i] && Alti[i] == c)
            return char(0x80 + i);
    return '?';
}

} // namespace

QByteArray codifica(const QString &testo)
{
    QByteArray uscita;
    uscita.reserve(testo.size());
    // Whole code points, so a character outside the basic plane gives one "?", not two.
    for (const char32_t c : testo.toUcs4())
        uscita += byteDi(c);
    return uscita;
}

QString decodifica(const QByteArray &byte)
{
    QString testo;
    testo.reserve(byte.size());
    for (const char b : byte) {
        const auto u = static_cast<unsigned char>(b);
        // A byte with no character, such as 0x81, becomes U+0081.
        if (u >= 0x80 && u < 0xA0)
            testo += Alti[u - 0x80] ? QChar(Alti[u - 0x80]) : QChar(u);
        else
            testo += QChar(u);
    }
    return testo;
}

} // namespace Windows1252
