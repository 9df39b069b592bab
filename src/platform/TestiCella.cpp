/*
 * Turns stored values into the text a grid cell shows. Two entry points pick a form by the value's
 * type, one from the current database row and one from a QVariant, and share the same helpers for
 * dates, decimals and whole numbers. Money takes its own path: formatoValuta() brings each kind of
 * value to a double and scriviValuta() rounds and groups it digit by digit. The helpers append to
 * the caller's buffer and leave what it already holds untouched.
 */
#include "platform/TestiCella.h"

#include "database/Database.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace griglie {

namespace {

bool cifre(const char *p, int n)
{
    for (int i = 0; i < n; ++i)
        if (p[i] < '0' || p[i] > '9')
            return false;
    return true;
}

// 'YYYY-MM-DD' or 'YYYY-MM-DD HH:MM:SS', the stored date forms, as
// dd/MM/yyyy, HH.mm.ss (a time of day alone) or both; false for other text.
bool aggiungiData(std::string &b, const char *p, int n)
{
    // Nothing is appended before the whole shape has matched, so on false the caller can still
    // write the text as it stands.
    if (n != 10 && n != 19)
        return false;
    if (!cifre(p, 4) || p[4] != '-' || !cifre(p + 5, 2) || p[7] != '-' || !cifre(p + 8, 2))
        return false;
    if (n == 19 && (p[10] != ' ' || !cifre(p + 11, 2) || p[13] != ':' || !cifre(p + 14, 2) || p[16] != ':'
                    || !cifre(p + 17, 2)))
        return false;
    // 1899-12-30 is day zero of the Automation dates, which marks a time with no day: "1899-12-30
    // 08:30:00" gives "08.30.00". A midnight on another day drops its time: "2024-03-05 00:00:00"
    // gives "05/03/2024".
    const bool soloOra = n == 19 && std::memcmp(p, "1899-12-30", 10) == 0;
    const bool mezzanotte = n == 19 && std::memcmp(p + 11, "00:00:00", 8) == 0;
    if (!soloOra) {
        const char data[10] = {p[8], p[9], '/', p[5], p[6], '/', p[0], p[1], p[2], p[3]};
        b.append(data, 10);
        if (n == 10 || mezzanotte)
            return true;
        b += ' ';
    }
    const char ora[8] = {p[11], p[12], '.', p[14], p[15], '.', p[17], p[18]};
    b.append(ora, 8);
    return true;
}

// The decimal comma: the windows read grid amounts with a comma. Fifteen
// significant digits, as the grid always showed them.
void aggiungiDecimale(std::string &b, double v)
{
    // Also catches negative zero, which would otherwise come out as "-0".
    if (v == 0) {
        b += '0';
        return;
    }
    char t[64];
    auto r = std::to_chars(t, t + sizeof t, v);   // shortest form
    // Counts the digits of the shortest form from the first non-zero one, leaving out the
    // exponent. 0.30000000000000004 has 17, so it takes the rounding branch and shows "0,3".
    int significative = 0;
    bool iniziate = false;
    for (const char *p = t; p < r.ptr && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') {
            iniziate = iniziate || *p != '0';
            significative += iniziate;
        }
    const size_t inizio = b.size();
    if (significative <= 15) {
        r = std::to_chars(t, t + sizeof t, v, std::chars_format::general, 15);
        b.append(t, size_t(r.ptr - t));
    } else {
        // Rounding a longer number to 15 digits: Qt's own rounding, as before.
        b += QString::number(v, 'g', 15).toStdString();
    }
    // Starts at the text just added, so that dots already in the buffer stay.
    for (size_t i = inizio; i < b.size(); ++i)
        if (b[i] == '.')
            b[i] = ',';
}

void aggiungiIntero(std::string &b, qint64 v)
{
    // The longest qint64, the negative minimum, takes 20 characters.
    char t[24];
    const auto r = std::to_chars(t, t + sizeof t, v);
    b.append(t, size_t(r.ptr - t));
}

QString daTesto(const std::string &b) { return QString::fromUtf8(b.data(), qsizetype(b.size())); }

// A money text as the program reads one typed in a box: its digits, the first comma
// as the decimal point, each minus turning the sign.
double numeroDaTesto(const char *p, int n)
{
    std::string numero;
    bool virgola = false;
    int segno = 1;
    for (int i = 0; i < n; ++i) {
        const char c = p[i];
        if (c == ',') {
            if (!virgola)
                numero += '.';
            virgola = true;
        } else if (c == '-') {
            segno = -segno;
        } else if (c >= '0' && c <= '9') {
            numero += c;
        }
    }
    // With no digit there is nothing to parse, and the amount is 0.
    if (numero.empty() || numero == ".")
        return 0;
    double v = 0;
    std::from_chars(numero.data(), numero.data() + numero.size(), v);
    return segno * v;
}

// Adds one to the last digit of a string of digits.
void piuUno(std::string &cifre)
{
    for (size_t i = cifre.size(); i-- > 0;) {
        if (cifre[i] != '9') {
            ++cifre[i];
            return;
        }
        cifre[i] = '0';
    }
    cifre.insert(cifre.begin(), '1');
}

} // namespace

void aggiungiValore(std::string &b, const db::RigaCorrente &riga, int c)
{
    switch (riga.tipo(c)) {
    case db::RigaCorrente::Intero:
        aggiungiIntero(b, riga.intero(c));
        break;
    case db::RigaCorrente::Decimale:
        aggiungiDecimale(b, riga.numero(c));
        break;
    case db::RigaCorrente::Testo: {
        int n = 0;
        const char *p = riga.byte(c, n);
        // Text in one of the stored date forms is rearranged; other text goes in byte for byte.
        if (!aggiungiData(b, p, n))
            b.append(p, size_t(n));
        break;
    }
    default:
        break;   // Null and binary data show empty
    }
}

QString testoValore(const QVariant &valore)
{
    if (valore.isNull())
        return {};
    std::string b;
    switch (valore.typeId()) {
    case QMetaType::QString: {
        const QByteArray t = valore.toString().toUtf8();
        return aggiungiData(b, t.constData(), int(t.size())) ? daTesto(b) : valore.toString();
    }
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        aggiungiIntero(b, valore.toLongLong());
        return daTesto(b);
    case QMetaType::Double:
    case QMetaType::Float:
        aggiungiDecimale(b, valore.toDouble());
        return daTesto(b);
    case QMetaType::QDate:
        return valore.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: {
        // Put back into the stored form so that midnight and day zero follow the same rules as a
        // date read from a row. An invalid date and time gives an empty text, which is refused and
        // shows empty.
        const QByteArray t = valore.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        return aggiungiData(b, t.constData(), int(t.size())) ? daTesto(b) : QString();
    }
    case QMetaType::QTime:
        return valore.toTime().toString(QStringLiteral("HH.mm.ss"));
    case QMetaType::QByteArray:
        return {};
    default:
        return valore.toString();
    }
}

void scriviValuta(std::string &b, double v)
{
    // Infinity and NaN add nothing to the buffer.
    if (!std::isfinite(v))
        return;
    if (v == 0) {
        b += "0,00";
        return;
    }
    // The number as its 15 significant digits (how a stored amount is read, a half
    // rounded up), then rounded to the cent with halves away from zero.
    char t[48];
    // The layout is fixed: one digit, the point, then 29 decimals. So t[0] and t[2] to t[15] are
    // the 15 digits kept, and t[16] decides their rounding. 2.675, held as 2.67499999999999982...,
    // becomes 2.67500000000000 here and ends as "2,68".
    const auto fine = std::to_chars(t, t + sizeof t, std::fabs(v), std::chars_format::scientific, 29).ptr;
    std::string cifre(1, t[0]);
    cifre.append(t + 2, 14);
    const char *e = std::find(t, fine, 'e');
    int esponente = 0;
    // from_chars does not accept a leading plus, so it is stepped over.
    std::from_chars(e + 1 + (e[1] == '+'), fine, esponente);
    if (t[16] >= '5') {
        piuUno(cifre);
        // Fifteen nines became a 1 and fifteen zeros: the last zero goes and the exponent takes up
        // the shift.
        if (cifre.size() > 15) {
            cifre.pop_back();
            ++esponente;
        }
    }
    const int punto = esponente + 1;   // digits before the decimal point
    std::string intera, frazione;
    if (punto <= 0) {
        intera = "0";
        // 0.05 has exponent -2, so punto is -1 and one zero goes before its digits: "0500...".
        frazione = std::string(size_t(-punto), '0') + cifre;
    } else if (punto >= int(cifre.size())) {
        intera = cifre + std::string(size_t(punto) - cifre.size(), '0');
    } else {
        intera = cifre.substr(0, size_t(punto));
        frazione = cifre.substr(size_t(punto));
    }
    // Must be read before the resize cuts the third decimal off.
    const bool su = frazione.size() > 2 && frazione[2] >= '5';
    frazione.resize(2, '0');
    // Whole part and cents are rounded as one string, so a carry passes from cents to units:
    // "1999" becomes "2000", that is 20,00.
    std::string tutto = intera + frazione;
    if (su)
        piuUno(tutto);
    size_t zeri = 0;
    while (zeri + 3 < tutto.size() && tutto[zeri] == '0')
        ++zeri;
    tutto.erase(0, zeri);
    // An amount that rounds to zero, such as -0.004, shows "0,00" without a minus.
    if (v < 0 && tutto.find_first_not_of('0') != std::string::npos)
        b += '-';
    const size_t l = tutto.size() - 2;
    for (size_t i = 0; i < l; ++i) {
        // A dot goes wherever a multiple of three digits is left: 1234567 gets one before the 2
        // and one before the 5.
        if (i > 0 && (l - i) % 3 == 0)
            b += '.';
        b += tutto[i];
    }
    b += ',';
    b.append(tutto, l, 2);
}

Formato formatoValuta()
{
    return [](std::string &b, const db::RigaCorrente &riga, int c) {
        switch (riga.tipo(c)) {
        case db::RigaCorrente::Intero:
            scriviValuta(b, double(riga.intero(c)));
            break;
        case db::RigaCorrente::Decimale:
            scriviValuta(b, riga.numero(c));
            break;
        case db::RigaCorrente::Testo: {
            int n = 0;
            const char *p = riga.byte(c, n);
            scriviValuta(b, numeroDaTesto(p, n));
            break;
        }
        default:
            // Null and binary data show as 0,00, where aggiungiValore() leaves the cell empty.
            scriviValuta(b, 0);
            break;
        }
    };
}

} // namespace griglie
