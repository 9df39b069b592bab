#include "database/CollazioneNomi.h"

#include <QChar>

#include <sqlite3.h>

namespace db {

namespace {

// One code point of well-formed UTF-8. Anything else (a stray byte, a cut or
// overlong sequence, a surrogate) reads as U+FFFD one byte at a time, as the
// program's own decoding shows it: the order stays total on any bytes.
char32_t leggiCodice(const unsigned char *&p, const unsigned char *fine)
{
    const unsigned c = *p++;
    if (c < 0x80)
        return c;
    int seguono = 0;
    char32_t v = 0, minimo = 0;
    if (c >= 0xC2 && c <= 0xDF) { seguono = 1; v = c & 0x1F; minimo = 0x80; }
    else if (c >= 0xE0 && c <= 0xEF) { seguono = 2; v = c & 0x0F; minimo = 0x800; }
    else if (c >= 0xF0 && c <= 0xF4) { seguono = 3; v = c & 0x07; minimo = 0x10000; }
    else return 0xFFFD;
    if (fine - p < seguono)
        return 0xFFFD;
    const unsigned char *q = p;
    for (int i = 0; i < seguono; ++i, ++q) {
        if ((*q & 0xC0) != 0x80)
            return 0xFFFD;
        v = (v << 6) | (*q & 0x3F);
    }
    if (v < minimo || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF))
        return 0xFFFD;
    p = q;
    return v;
}

int confrontaCollazione(void *, int n1, const void *v1, int n2, const void *v2)
{
    return confrontaNomi(static_cast<const char *>(v1), n1, static_cast<const char *>(v2), n2);
}

} // namespace

int confrontaNomi(const char *testoA, int lunghezzaA, const char *testoB, int lunghezzaB)
{
    auto a = reinterpret_cast<const unsigned char *>(testoA);
    auto b = reinterpret_cast<const unsigned char *>(testoB);
    const unsigned char *const fineA = a + lunghezzaA, *const fineB = b + lunghezzaB;
    // Every index walk calls this: ASCII is compared byte by byte, and nothing is
    // allocated for any text.
    while (a < fineA && b < fineB) {
        unsigned x = *a, y = *b;
        if ((x | y) < 0x80) {
            if (x != y) {
                x += (x - 'A' < 26u) ? 32 : 0;
                y += (y - 'A' < 26u) ? 32 : 0;
                if (x != y)
                    return x < y ? -1 : 1;
            }
            ++a;
            ++b;
            continue;
        }
        // A letter outside ASCII may fold onto an ASCII one (the Kelvin sign onto k):
        // both sides are folded alike.
        const char32_t u = QChar::toCaseFolded(leggiCodice(a, fineA));
        const char32_t w = QChar::toCaseFolded(leggiCodice(b, fineB));
        if (u != w)
            return u < w ? -1 : 1;
    }
    return (a < fineA) - (b < fineB);
}

void registraCollazioni(sqlite3 *h)
{
    sqlite3_create_collation_v2(h, CollazioneNomi, SQLITE_UTF8, nullptr, confrontaCollazione, nullptr);
}

} // namespace db
