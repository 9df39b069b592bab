/*
 * Turns typed text into widths, amounts, whole numbers and fault messages, holding one shared
 * piece of state: the replaceable source of field widths. difettoValore picks the check by kind
 * and returns a message, while importo and intero do the reading afterwards and turn refused text
 * into 0, so they suit text already checked. Both number readers try a quick path for plain
 * digits, then fall back on a general parse built on togliSegno and migliaia. In the width checks
 * a width of 0 means no limit is known, and the text passes.
 */
#include "record/ControlliValori.h"

#include "record/Routines.h"
#include "database/Database.h"

#include <QByteArray>
#include <algorithm>
#include <cmath>

namespace core {

namespace {

// Built on the first call, so another static initialiser can install a source without depending on
// the order of initialisation. It starts empty, which larghezzaCampo tests for.
FonteLarghezze &fonte()
{
    static FonteLarghezze f;
    return f;
}

// Only ASCII digits count. QChar::isDigit would also let through digits of other scripts, which
// the arithmetic on u'0' cannot handle.
bool cifra(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// An empty text passes, so callers that need a digit must test for emptiness themselves.
bool soloCifre(const QString &s)
{
    for (QChar c : s)
        if (!cifra(c))
            return false;
    return true;
}

// Digits grouped by separators: 1 to 3 digits first, then groups of exactly 3.
// The digits alone, or nullopt.
std::optional<QString> migliaia(const QString &s, const QString &separatori)
{
    // A separator closes the current group even when it is empty, so leading, doubled and trailing
    // separators leave an empty group for the size checks to refuse.
    QStringList gruppi;
    QString gruppo;
    for (QChar c : s) {
        if (separatori.contains(c)) {
            gruppi << gruppo;
            gruppo.clear();
        } else if (cifra(c)) {
            gruppo += c;
        } else {
            return std::nullopt;
        }
    }
    gruppi << gruppo;
    // Without separators the length is free: "1234567" is accepted, while "1234.567" fails below
    // because its first group has four digits.
    if (gruppi.size() == 1)
        return gruppi.front().isEmpty() ? std::nullopt : std::optional<QString>(gruppi.front());
    if (gruppi.front().isEmpty() || gruppi.front().size() > 3)
        return std::nullopt;
    for (int i = 1; i < gruppi.size(); ++i)
        if (gruppi.at(i).size() != 3)
            return std::nullopt;
    return gruppi.join(QString());
}

// The sign taken off: true when the text was negative.
bool togliSegno(QString &s)
{
    // Takes off one sign only. In "--5" or "- 5" what remains still holds a character that
    // migliaia refuses.
    if (!s.startsWith(QLatin1Char('-')))
        return false;
    s.remove(0, 1);
    return true;
}

} // namespace

void impostaFonteLarghezze(FonteLarghezze f)
{
    // Installing an empty function brings back the lookup in the open database.
    fonte() = std::move(f);
}

int larghezzaCampo(const QString &tabella, const QString &campo)
{
    if (fonte())
        return fonte()(tabella, campo);
    auto &d = db::Database::istanza();
    return d.aperto() ? d.larghezzaCampo(tabella, campo) : 0;
}

Eccedenza testoTroppoLungo(const QString &tabella, const QString &campo, const QString &testo)
{
    const int larghezza = larghezzaCampo(tabella, campo);
    // size() counts UTF-16 units, so a character outside the basic plane counts as two.
    if (larghezza > 0 && testo.size() > larghezza)
        return {campo, larghezza};
    return {};
}

Eccedenza testoTroppoLungo(const QString &tabella, const QStringList &campi, const QVariantList &valori)
{
    // Stops at the end of the shorter list; unpaired fields or values are not checked.
    for (int i = 0; i < campi.size() && i < valori.size(); ++i) {
        if (valori.at(i).typeId() != QMetaType::QString)
            continue;
        if (const auto e = testoTroppoLungo(tabella, campi.at(i), valori.at(i).toString()))
            return e;
    }
    return {};
}

EccedenzaCasella primoTestoTroppoLungo(const std::vector<TestoDaScrivere> &testi, db::Database *db)
{
    // A sheet's rows name the same few fields thousands of times: each width is looked up once.
    struct Nota {
        QString tabella, campo;
        int larghezza;
    };
    std::vector<Nota> note;
    for (const TestoDaScrivere &t : testi) {
        const auto vista = std::find_if(note.begin(), note.end(),
                                        [&](const Nota &n) { return n.campo == t.campo && n.tabella == t.tabella; });
        int larghezza = 0;
        if (vista != note.end()) {
            larghezza = vista->larghezza;
        } else {
            // A given db takes precedence over the installed source. A width of 0 is noted too, so
            // an unknown field is not looked up again.
            larghezza = db ? db->larghezzaCampo(t.tabella, t.campo) : larghezzaCampo(t.tabella, t.campo);
            note.push_back({t.tabella, t.campo, larghezza});
        }
        // The result tests as true only through its casella, so each text must come with a box
        // name for its excess to be noticed.
        if (larghezza > 0 && t.valore.size() > larghezza)
            return {t.casella, t.tabella, t.campo, larghezza};
    }
    return {};
}

QString messaggioTestoTroppoLungo(const Eccedenza &e)
{
    return QStringLiteral("IL CAMPO %1 ACCETTA AL MASSIMO %2 CARATTERI: ACCORCIARE IL TESTO. NULLA E' STATO REGISTRATO")
        .arg(e.campo)
        .arg(e.larghezza);
}

namespace {

// Digits with at most one comma ("12", "12,50", ",5"), as a grid cell or a box most often
// holds them: their value, read without the general parse (every cell of a sheet's rows
// is read at each save and each total). None for any other text.
std::optional<double> importoSemplice(const QString &testo)
{
    if (testo.isEmpty() || testo.size() > 30)
        return std::nullopt;
    // The longest case is a leading zero, 30 digits, a point and a closing zero: 33 characters.
    // Raising the limit of 30 means enlarging this array.
    char numero[34];
    int n = 0;
    // The zeros at both ends complete the open forms: ",5" becomes "0.50" and "12," becomes
    // "012.0".
    numero[n++] = '0';
    bool virgola = false, cifre = false;
    for (const QChar c : testo) {
        if (cifra(c)) {
            numero[n++] = char(c.unicode());
            cifre = true;
        } else if (c == QLatin1Char(',') && !virgola) {
            numero[n++] = '.';
            virgola = true;
        } else {
            return std::nullopt;
        }
    }
    if (!cifre)
        return std::nullopt;
    if (!virgola)
        numero[n++] = '.';
    numero[n++] = '0';
    bool ok = false;
    // fromRawData wraps the local array without copying it, which is enough because the conversion
    // ends before the array goes away.
    const double v = QByteArray::fromRawData(numero, n).toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// The amount as typed, whatever its size.
std::optional<double> leggiImportoIntero(const QString &testo)
{
    if (const auto v = importoSemplice(testo))
        return v;
    QString s = testo.trimmed();
    if (s.isEmpty())
        return 0.0;
    const bool negativo = togliSegno(s);
    QString intera = s;
    QString decimali;
    // With a comma, points can only group thousands: "1.234,56" splits into "1.234" and "56" and
    // gives 1234.56. A second comma lands in the decimals and is refused there.
    if (const int virgola = s.indexOf(QLatin1Char(',')); virgola >= 0) {
        intera = s.left(virgola);
        decimali = s.mid(virgola + 1);
        if (!soloCifre(decimali) || (intera.isEmpty() && decimali.isEmpty()))
            return std::nullopt;
        if (!intera.isEmpty()) {
            const auto cifre = migliaia(intera, QStringLiteral("."));
            if (!cifre)
                return std::nullopt;
            intera = *cifre;
        }
    } else if (s.count(QLatin1Char('.')) == 1) {
        // A single point is decimal even before three digits: "1.234" is 1.234 here, but 1234 in
        // leggiIntero.
        const int punto = s.indexOf(QLatin1Char('.'));
        intera = s.left(punto);
        decimali = s.mid(punto + 1);
        if (!soloCifre(intera) || !soloCifre(decimali) || (intera.isEmpty() && decimali.isEmpty()))
            return std::nullopt;
    } else {
        const auto cifre = migliaia(s, QStringLiteral("."));
        if (!cifre)
            return std::nullopt;
        intera = *cifre;
    }
    bool ok = false;
    const double v = (QStringLiteral("0") + intera + QLatin1Char('.') + decimali + QLatin1Char('0')).toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return negativo ? -v : v;
}

bool troppoGrande(double v) { return std::fabs(v) > MassimoImporto; }

} // namespace

std::optional<double> leggiImporto(const QString &testo)
{
    const auto v = leggiImportoIntero(testo);
    // Unreadable and too large give the same empty result; difettoValore tells them apart by
    // calling leggiImportoIntero.
    if (!v || troppoGrande(*v))
        return std::nullopt;
    return v;
}

std::optional<qint64> leggiIntero(const QString &testo, qint64 minimo, qint64 massimo)
{
    // Plain digits (a key in a grid cell), read without the general parse.
    if (!testo.isEmpty() && testo.size() <= 18 && soloCifre(testo)) {
        // Eighteen digits stay below the qint64 maximum of about 9.22e18, so this sum cannot
        // overflow.
        qint64 v = 0;
        for (const QChar c : testo)
            v = v * 10 + (c.unicode() - u'0');
        if (v < minimo || v > massimo)
            return std::nullopt;
        return v;
    }
    QString s = testo.trimmed();
    qint64 v = 0;
    // An empty text keeps v at 0 and still meets the range test below, so it is refused when
    // minimo is 1.
    if (!s.isEmpty()) {
        const bool negativo = togliSegno(s);
        const auto cifre = migliaia(s, QStringLiteral(".,"));
        if (!cifre)
            return std::nullopt;
        bool ok = false;
        // The sign goes back on before the conversion because the lowest qint64 has no positive
        // counterpart: negating afterwards would refuse it.
        v = (negativo ? QLatin1Char('-') + *cifre : *cifre).toLongLong(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (v < minimo || v > massimo)
        return std::nullopt;
    return v;
}

double importo(const QString &testo)
{
    return leggiImporto(testo).value_or(0.0);
}

qint64 intero(const QString &testo)
{
    return leggiIntero(testo).value_or(0);
}

QString messaggioNonNumero(const QString &campo)
{
    return QStringLiteral("IL CAMPO %1 DEVE CONTENERE UN NUMERO").arg(campo);
}

QString messaggioImportoTroppoGrande(const QString &campo)
{
    return QStringLiteral("IL CAMPO %1 ACCETTA AL MASSIMO 9.999.999.999.999,99").arg(campo);
}

QString difettoValore(const QString &testo, const QString &tabella, const QString &campo, Genere genere,
                      qint64 minimo, qint64 massimo, const QString &nome)
{
    const QString &detto = nome.isEmpty() ? campo : nome;
    switch (genere) {
    case Genere::Testo:
        if (auto e = testoTroppoLungo(tabella, campo, testo)) {
            // The message should name what the user reads beside the box, not the column.
            e.campo = detto;
            return messaggioTestoTroppoLungo(e);
        }
        return {};
    case Genere::Importo:
        if (leggiImporto(testo))
            return {};
        // Reached only after a refusal: if the text reads without the limit, its size was the
        // reason.
        if (leggiImportoIntero(testo))
            return messaggioImportoTroppoGrande(detto);
        return messaggioNonNumero(detto);
    case Genere::Intero:
        if (testo.trimmed().isEmpty())
            return {};
        return leggiIntero(testo, minimo, massimo) ? QString() : messaggioNonNumero(detto);
    case Genere::NumeroDocumento:
        // Empty text must pass before the read, which would take it as 0 and refuse it against the
        // minimum of 1. The caller's minimo and massimo play no part for this kind.
        if (testo.trimmed().isEmpty())
            return {};
        return leggiIntero(testo, 1, MassimoNumeroDocumento) ? QString() : messaggioNonNumero(detto);
    case Genere::Data:
        if (testo.trimmed().isEmpty() || LeggiData(testo).isValid())
            return {};
        return QString::fromUtf8(MessaggioDataErrata);
    }
    return {};
}

qint64 interoIniziale(const QString &testo)
{
    // The leading run of what a whole number may hold: blanks, a sign, digits, separators.
    int fine = 0;
    while (fine < testo.size() && testo.at(fine).isSpace())
        ++fine;
    if (fine < testo.size() && (testo.at(fine) == u'-' || testo.at(fine) == u'+'))
        ++fine;
    const int cifre = fine;
    while (fine < testo.size() && (cifra(testo.at(fine)) || testo.at(fine) == u'.' || testo.at(fine) == u','))
        ++fine;
    // The run must open with a digit after blanks and sign, so "-" and ".5" give 0.
    if (fine == cifre || !cifra(testo.at(cifre)))
        return 0;
    QString inizio = testo.left(fine);
    if (inizio.startsWith(u'+'))
        inizio.remove(0, 1);
    if (const auto n = leggiIntero(inizio))
        return *n;
    // Separators the parse routine does not take ("1,5", "12.34"): the digits before them.
    int primo = cifre;
    while (primo < fine && cifra(testo.at(primo)))
        ++primo;
    // For "12.34" the whole run is refused as badly grouped, and the digits up to the first
    // separator give 12. Digits too many for a qint64 end as 0.
    return leggiIntero(testo.left(primo).trimmed()).value_or(0);
}

bool nomeClienteValido(const QString &nome)
{
    // The empty name passes while blanks alone do not; requiring a name is left to the caller.
    if (nome.trimmed().isEmpty())
        return nome.isEmpty();
    for (QChar c : nome)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t')
            || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return false;
    return true;
}

} // namespace core
