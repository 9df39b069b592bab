#include "record/ControlliFiscali.h"

namespace {

// Values of the characters at odd positions (1st, 3rd, ...), A to Z; digits
// count as the letter in the same place (0 as A, 1 as B, ...).
constexpr int valoriDispari[26] = {1,  0,  5,  7,  9,  13, 15, 17, 19, 21, 2,  4,  18,
                                   20, 11, 3,  6,  8,  12, 14, 16, 10, 22, 25, 24, 23};

int valoreDispari(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return valoriDispari[u - u'0'];
    if (u >= u'A' && u <= u'Z') return valoriDispari[u - u'A'];
    return 0;
}

int valorePari(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    // A letter counts its place from A = 0; any other character its code
    // minus that of A, which makes such a code wrong.
    return int(u) - int(u'A');
}

} // namespace

QString ControllaCodiceFiscale(const QString &codice)
{
    if (codice.isEmpty()) return QString();
    if (codice.size() != 16) return QStringLiteral("il codice fiscale dovrebbe essere lungo 16 caratteri.");
    const QString c = codice.toUpper();
    int somma = 0;
    for (int i = 0; i < 15; ++i)
        somma += (i % 2 == 0) ? valoreDispari(c[i]) : valorePari(c[i]);
    const int resto = somma % 26;   // keeps the sign of a negative sum
    if (c[15].unicode() != u'A' + resto) return QStringLiteral("Il codice fiscale non è corretto ");
    return QString();
}

bool ControllaPartitaIva(const QString &partitaIva)
{
    int inizio = 0, fine = int(partitaIva.size());
    while (inizio < fine && partitaIva[inizio] == u' ') ++inizio;
    while (fine > inizio && partitaIva[fine - 1] == u' ') --fine;
    const QString p = partitaIva.mid(inizio, fine - inizio);
    if (p.isEmpty()) return true;
    if (p.size() != 11) return false;
    int somma = 0;
    for (int i = 0; i < 11; ++i) {
        if (p[i] < u'0' || p[i] > u'9') return false;
        if (i == 10) break;
        int cifra = p[i].unicode() - u'0';
        if (i % 2 == 1) {
            cifra *= 2;
            if (cifra > 9) cifra -= 9;
        }
        somma += cifra;
    }
    return (10 - somma % 10) % 10 == p[10].unicode() - u'0';
}
