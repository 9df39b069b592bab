#include "record/Routines.h"

#include <charconv>
#include <QRegularExpression>
#include <QVarLengthArray>
#include <cmath>
#include <stdexcept>

std::function<void(const QString &)> MostraMessaggioData;

namespace {

// A non-negative decimal number as digit strings: intera (no leading zeros,
// "0" at least) and frazione (no trailing zeros); negativo carries the sign.
struct Decimale {
    bool negativo = false;
    QString intera = QStringLiteral("0");
    QString frazione;
};

void pulisci(Decimale &d)
{
    int i = 0;
    while (i < d.intera.size() - 1 && d.intera[i] == u'0') ++i;
    d.intera.remove(0, i);
    if (d.intera.isEmpty()) d.intera = QStringLiteral("0");
    int f = d.frazione.size();
    while (f > 0 && d.frazione[f - 1] == u'0') --f;
    d.frazione.truncate(f);
}

bool zero(const Decimale &d) { return d.intera == u"0" && d.frazione.isEmpty(); }

// The double as the decimal of its 15 significant digits, as the original
// program saw it: 1.005 is 1.005 here, not 1.00499999999999989...
Decimale decimale(double v)
{
    Decimale d;
    if (v == 0 || !std::isfinite(v)) return d;
    d.negativo = v < 0;
    const QString s = QString::number(std::fabs(v), 'e', 14);
    const int e = s.indexOf(u'e');
    QString cifre = s.left(e);
    cifre.remove(u'.');
    const int punto = s.mid(e + 1).toInt() + 1;
    if (punto <= 0) {
        d.intera = QStringLiteral("0");
        d.frazione = QString(-punto, u'0') + cifre;
    } else if (punto >= cifre.size()) {
        d.intera = cifre + QString(punto - cifre.size(), u'0');
    } else {
        d.intera = cifre.left(punto);
        d.frazione = cifre.mid(punto);
    }
    pulisci(d);
    return d;
}

// Moves the decimal point by n places (to the right when positive).
Decimale sposta(Decimale d, int n)
{
    QString cifre = d.intera + d.frazione;
    int punto = d.intera.size() + n;
    if (punto < 0) {
        cifre.prepend(QString(-punto, u'0'));
        punto = 0;
    }
    if (punto > cifre.size()) cifre.append(QString(punto - cifre.size(), u'0'));
    d.intera = cifre.left(punto);
    d.frazione = cifre.mid(punto);
    pulisci(d);
    return d;
}

// Adds one to a string of digits.
QString piuUno(QString cifre)
{
    for (int i = cifre.size() - 1; i >= 0; --i) {
        if (cifre[i] != u'9') {
            cifre[i] = QChar(cifre[i].unicode() + 1);
            return cifre;
        }
        cifre[i] = u'0';
    }
    return u'1' + cifre;
}

// Cuts to n decimals, one unit of the last kept digit added when su.
Decimale tronca(Decimale d, int n, bool su)
{
    d.frazione.truncate(n);
    if (su) {
        const QString tutto = piuUno(d.intera + QString(d.frazione).leftJustified(n, u'0'));
        d.intera = tutto.left(tutto.size() - n);
        d.frazione = tutto.right(n);
    }
    pulisci(d);
    return d;
}

// Rounds to n decimals, halves away from zero.
Decimale arrotondaMeta(Decimale d, int n)
{
    if (d.frazione.size() <= n) return d;
    return tronca(d, n, d.frazione[n] >= u'5');
}

// Rounds to n decimals, a half exactly to the even digit.
Decimale arrotondaPari(Decimale d, int n)
{
    if (d.frazione.size() <= n) return d;
    const QString resto = d.frazione.mid(n);
    bool su = resto[0] > u'5' || (resto[0] == u'5' && resto.size() > 1);
    if (resto[0] == u'5' && resto.size() == 1) {
        const QChar ultima = n > 0 ? d.frazione[n - 1] : d.intera.back();
        su = (ultima.unicode() - u'0') % 2 == 1;
    }
    return tronca(d, n, su);
}

// "###,###,###,##0.00…" with n decimals: thousands points, decimal comma.
QString scrivi(const Decimale &d, int n)
{
    QString intera;
    const int l = d.intera.size();
    for (int i = 0; i < l; ++i) {
        if (i > 0 && (l - i) % 3 == 0) intera += u'.';
        intera += d.intera[i];
    }
    QString testo = (d.negativo && !zero(d)) ? u'-' + intera : intera;
    if (n > 0) testo += u',' + QString(d.frazione).leftJustified(n, u'0');
    return testo;
}

// Compares two digit strings read as fractions (0.xyz).
int confrontaFrazioni(QString a, QString b)
{
    const int l = std::max(a.size(), b.size());
    a = a.leftJustified(l, u'0');
    b = b.leftJustified(l, u'0');
    return QString::compare(a, b);
}

double aDouble(const Decimale &d)
{
    QString s = d.intera;
    if (!d.frazione.isEmpty()) s += u'.' + d.frazione;
    const double v = s.toDouble();
    return d.negativo ? -v : v;
}

// "##/##/##": digits fill the placeholders from the right, a number with
// fewer digits leaves the leftmost placeholders empty.
QString formattaCifre(qint64 numero, const QString &schema)
{
    QString cifre = numero == 0 ? QString() : QString::number(std::llabs(numero));
    QString testo;
    for (int i = schema.size() - 1; i >= 0; --i) {
        if (schema[i] == u'#') {
            if (!cifre.isEmpty()) {
                testo.prepend(cifre.back());
                cifre.chop(1);
            }
        } else {
            testo.prepend(schema[i]);
        }
    }
    testo.prepend(cifre);
    return numero < 0 ? u'-' + testo : testo;
}

bool soloCifre(const QString &t)
{
    for (const QChar c : t)
        if (c < u'0' || c > u'9') return false;
    return true;
}

} // namespace

std::optional<double> LeggiNumero(const QString &testo)
{
    // The digits gathered on the stack (on the heap only for a very long text) and read by
    // the C++ library, correctly rounded as Qt's reader: a grid reads thousands of cells at
    // a save.
    QVarLengthArray<char, 80> cifre;
    bool virgola = false;
    int segno = 1;
    for (const QChar c : testo) {
        if (c == u',') {
            if (!virgola)
                cifre.append('.');
            virgola = true;
        } else if (c == u'-') {
            segno = -segno;
        } else if (c >= u'0' && c <= u'9') {
            cifre.append(char(c.unicode()));
        }
    }
    if (cifre.isEmpty() || (cifre.size() == 1 && cifre[0] == '.')) return 0;
    const char *inizio = cifre.constData();
    const char *fine = inizio + cifre.size();
    if (fine[-1] == '.') --fine;
    double v = 0;
    const auto letto = std::from_chars(inizio, fine, v);
    if (letto.ec != std::errc() || letto.ptr != fine || !std::isfinite(v)) return std::nullopt;
    return segno * v;
}

std::optional<double> LeggiNumero(const QVariant &valore)
{
    switch (valore.typeId()) {
    case QMetaType::QString:
        return LeggiNumero(valore.toString());
    case QMetaType::Double:
    case QMetaType::Float: {
        // The number goes through its text of 15 digits, so that 0.1 + 0.2 reads 0,3.
        const double v = valore.toDouble();
        const QString s = QString::number(v, 'g', 15);
        if (s.contains(u'e') || !std::isfinite(v)) return v;
        return s.toDouble();
    }
    default:
        break;
    }
    if (!valore.isValid() || valore.isNull()) return std::nullopt;
    if (valore.canConvert<double>() && valore.typeId() != QMetaType::Bool) {
        bool ok = false;
        const double v = valore.toDouble(&ok);
        if (ok) return v;
    }
    return LeggiNumero(valore.toString());
}

double ConvertiNumero(const QString &testo)
{
    if (const auto v = LeggiNumero(testo)) return *v;
    throw std::overflow_error("Overflow");
}

double ConvertiNumero(const QVariant &valore)
{
    if (!valore.isValid() || valore.isNull()) throw std::invalid_argument("Uso non valido di Null");
    if (const auto v = LeggiNumero(valore)) return *v;
    throw std::overflow_error("Overflow");
}

double Val(const QString &testo)
{
    QString t;
    for (const QChar c : testo)
        if (c != u' ' && c != u'\t' && c != u'\n') t += c;
    int i = 0;
    const int l = t.size();
    auto cifra = [&](int k) { return k < l && t[k] >= u'0' && t[k] <= u'9'; };
    QString numero;
    if (i < l && (t[i] == u'+' || t[i] == u'-')) numero += t[i++];
    bool cifre = false;
    while (cifra(i)) { numero += t[i++]; cifre = true; }
    if (i < l && t[i] == u'.') {
        numero += t[i++];
        while (cifra(i)) { numero += t[i++]; cifre = true; }
    }
    if (!cifre) return 0;
    if (i < l && (t[i] == u'e' || t[i] == u'E' || t[i] == u'd' || t[i] == u'D')) {
        int j = i + 1;
        QString esponente = QStringLiteral("e");
        if (j < l && (t[j] == u'+' || t[j] == u'-')) esponente += t[j++];
        if (cifra(j)) {
            while (cifra(j)) esponente += t[j++];
            numero += esponente;
        }
    }
    if (numero.endsWith(u'.')) numero.chop(1);
    const double v = numero.toDouble();
    return std::isfinite(v) ? v : 0;
}

QString FormattaNumero(double valore, int decimali)
{
    if (decimali < 0 || decimali > 8 || !std::isfinite(valore)) return QString();
    // The rounded value has at most 15 digits: the double's own digits are its decimal ones.
    static constexpr double Potenze[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    const double arrotondato = ArrotondaMeta(valore, decimali);
    if (std::fabs(arrotondato) * Potenze[decimali] >= 1e15)
        return scrivi(arrotondaMeta(decimale(valore), decimali), decimali);
    const QString cifre = QString::number(std::fabs(arrotondato), 'f', decimali);
    const int intere = decimali > 0 ? int(cifre.size()) - decimali - 1 : int(cifre.size());
    QString testo;
    testo.reserve(cifre.size() + intere / 3 + 1);
    if (arrotondato < 0)
        testo += u'-';
    for (int i = 0; i < intere; ++i) {
        if (i > 0 && (intere - i) % 3 == 0) testo += u'.';
        testo += cifre[i];
    }
    if (decimali > 0) {
        testo += u',';
        testo += QStringView(cifre).mid(intere + 1);
    }
    return testo;
}

QString FormattaValuta(double valore) { return FormattaNumero(valore, 2); }

QString numeroSemplice(double valore)
{
    if (valore == 0 || !std::isfinite(valore))
        return QStringLiteral("0");
    // A whole number of at most 15 digits is written by 'g' as its digits: the quantities
    // of a grid are, and the integer conversion is several times cheaper.
    if (std::abs(valore) < 1e15 && valore == std::trunc(valore))
        return QString::number(qint64(valore));
    QString testo = QString::number(valore, 'g', 15);
    if (testo.contains(u'e')) {
        // Never an exponent: the lenient reader would take its digits as the number's.
        const int esponente = static_cast<int>(std::floor(std::log10(std::abs(valore))));
        testo = QString::number(valore, 'f', std::max(0, 14 - esponente));
        if (testo.contains(u'.')) {
            while (testo.endsWith(u'0'))
                testo.chop(1);
            if (testo.endsWith(u'.'))
                testo.chop(1);
        }
    }
    testo.replace(u'.', u',');
    return testo;
}

double ArrotondaMeta(double valore, int decimali)
{
    if (decimali < 0 || decimali > 8 || !std::isfinite(valore)) return valore;
    if (valore == 0) return 0.0;
    // Away from a half, the value's 15 digits round as the value itself does, and the
    // quotient of two exact doubles is the double nearest the decimal result: only a value
    // at (or within the 15 digits' reach of) a half needs the decimal digits. Every total
    // and every amount shown passes here, row by row.
    static constexpr double Potenze[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    const double x = valore * Potenze[decimali];
    const double assoluto = std::fabs(x);
    if (assoluto < 1e15) {
        const double parte = assoluto - std::floor(assoluto);
        if (std::fabs(parte - 0.5) > 1e-12 * assoluto + 1e-9) {
            if (const double r = std::round(x); r != 0) return r / Potenze[decimali];
        }
    }
    return aDouble(arrotondaMeta(decimale(valore), decimali));
}

double ArrotondaPari(double valore, int decimali)
{
    if (decimali < 0 || decimali > 8 || !std::isfinite(valore)) return valore;
    return aDouble(arrotondaPari(decimale(valore), decimali));
}

QString FormattaEuro(double valore)
{
    if (!std::isfinite(valore)) return QString();
    return scrivi(arrotondaPari(decimale(valore), 2), 2) + QStringLiteral(" €");
}

double Arrotonda(double valore, int decimali)
{
    if (!std::isfinite(valore)) return valore;
    // t = valore × 10^decimali; floor(t + 0.51) in decimal.
    Decimale t = sposta(decimale(valore), decimali);
    const QString frazione = t.frazione;
    bool su;
    if (!t.negativo)
        su = confrontaFrazioni(frazione, QStringLiteral("49")) >= 0;
    else
        su = !frazione.isEmpty() && confrontaFrazioni(frazione, QStringLiteral("51")) > 0;
    t.frazione.clear();
    if (su) t.intera = piuUno(t.intera);
    return aDouble(sposta(t, -decimali));
}

QTime LeggiOra(const QString &testo)
{
    static const QRegularExpression ora(
        QStringLiteral("^(\\d{1,2})[.:](\\d{1,2})(?:[.:](\\d{1,2}))?$"));
    const auto m = ora.match(testo.trimmed());
    if (!m.hasMatch()) return {};
    const int h = m.captured(1).toInt(), min = m.captured(2).toInt();
    const int s = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    if (h > 23 || min > 59 || s > 59) return {};
    return QTime(h, min, s);
}

QDate LeggiData(const QString &testo)
{
    static const QRegularExpression data(
        QStringLiteral("^(\\d{1,2})([/.-])(\\d{1,2})(?:\\2(\\d{1,4}))?(?:\\s+(\\S.*))?$"));
    const auto m = data.match(testo.trimmed());
    if (!m.hasMatch()) return {};
    if (m.hasCaptured(5) && !LeggiOra(m.captured(5)).isValid()) return {};
    const int a = m.captured(4).isEmpty() ? QDate::currentDate().year() : AnnoDaDueCifre(m.captured(4).toInt());
    if (a < 100) return {};
    const QDate d(a, m.captured(3).toInt(), m.captured(1).toInt());
    return d.isValid() ? d : QDate();
}

QString TestoData(const QDate &data)
{
    return data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString TestoOra(const QTime &ora)
{
    return ora.isValid() ? ora.toString(QStringLiteral("hh.mm.ss")) : QString();
}

QString ControllaData(const QString &testo)
{
    QString t = testo;
    if (!LeggiData(t).isValid() && (t.size() == 6 || t.size() == 8)) {
        static const QRegularExpression intero(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
        if (intero.match(t).hasMatch())
            t = formattaCifre(t.trimmed().toLongLong(), t.size() == 6 ? QStringLiteral("##/##/##")
                                                                     : QStringLiteral("##/##/####"));
    }
    const QDate d = LeggiData(t);
    if (d.isValid()) return TestoData(d);
    if (!t.isEmpty() && MostraMessaggioData) MostraMessaggioData(QStringLiteral("La data non è corretta"));
    return t;
}

QString ControllaOra(const QString &testo)
{
    QString t = testo;
    if (t.size() >= 9) return QString();
    if (t.size() == 1 || t.size() == 2) t += QStringLiteral(".00");
    else if (t.size() == 4 && soloCifre(t)) t = t.left(2) + u'.' + t.right(2);
    if (LeggiOra(t).isValid() || LeggiData(t).isValid()) return t;
    return QString();
}

int NumeroMese(const QString &testo)
{
    static const char *const mesi[] = {"gennaio", "febbraio", "marzo",     "aprile",  "maggio",   "giugno",
                                       "luglio",  "agosto",   "settembre", "ottobre", "novembre", "dicembre"};
    const QString t = testo.toLower();
    for (int i = 0; i < 12; ++i)
        if (t == QLatin1String(mesi[i])) return i + 1;
    return 0;
}

QString SostituisciTesto(const QString &testo, const QString &cerca, const QString &sostituto)
{
    if (testo.isEmpty() || testo.size() < cerca.size()) return testo;
    const qsizetype i = testo.indexOf(cerca, 0, Qt::CaseInsensitive);
    if (i < 0) return testo;
    return testo.left(i) + sostituto + testo.mid(i + cerca.size());
}
