// The SQL functions every connection of the program registers: datevalue, val, first, last.
#include "database/Database.h"

#include "database/Anni.h"

#include <QRegularExpression>

#include <sqlite3.h>

#include <cmath>

namespace db {

namespace {

// datevalue('dd/mm/yyyy') -> 'yyyy-mm-dd', as the stored dates are written.
QDate dataDaTesto(const QString &testo)
{
    const QString t = testo.trimmed();
    // The pattern has no end anchor, so a time after the date is ignored: '2024-03-05 10:30' gives
    // 5 March 2024.
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})"));
    auto m = iso.match(t);
    if (m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Day first, with slash, point or dash between the parts. This one is anchored at the end, so
    // trailing text makes the date unreadable.
    static const QRegularExpression ita(QStringLiteral("^(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{2}|\\d{4})$"));
    m = ita.match(t);
    if (!m.hasMatch())
        return {};
    int anno = m.captured(3).toInt();
    if (m.captured(3).size() == 2)
        anno = AnnoDaDueCifre(anno);
    // A day that does not exist, such as 31/02/2024, gives an invalid QDate, which fnDatevalue
    // turns into NULL.
    return QDate(anno, m.captured(2).toInt(), m.captured(1).toInt());
}

void fnDatevalue(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QDate d = dataDaTesto(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0]))));
    if (!d.isValid()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray t = testoData(d).toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, as t is gone when the function returns.
    sqlite3_result_text(ctx, t.constData(), int(t.size()), SQLITE_TRANSIENT);
}

// The leading number of a text, point as decimal separator; blanks are ignored.
double valDaTesto(const QString &testo)
{
    // Blanks are dropped everywhere, not only in front: '1 234.5 kg' reads as 1234.5.
    QString s;
    for (QChar c : testo)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            s += c;
    int i = 0;
    QString n;
    if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+')))
        n += s[i++];
    bool punto = false, cifre = false;
    while (i < s.size()) {
        if (s[i].isDigit() && s[i].unicode() < 128) {
            n += s[i++];
            cifre = true;
        } else if (s[i] == QLatin1Char('.') && !punto) {
            n += s[i++];
            punto = true;
        } else
            break;
    }
    // A lone sign or point is no number and counts as 0.
    if (!cifre)
        return 0;
    if (i < s.size() && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E') || s[i] == QLatin1Char('d') || s[i] == QLatin1Char('D'))) {
        QString e = QStringLiteral("e");
        int j = i + 1;
        if (j < s.size() && (s[j] == QLatin1Char('-') || s[j] == QLatin1Char('+')))
            e += s[j++];
        bool cifreE = false;
        while (j < s.size() && s[j].isDigit() && s[j].unicode() < 128) {
            e += s[j++];
            cifreE = true;
        }
        if (cifreE)
            n += e;
    }
    return n.toDouble();
}

void fnVal(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    switch (sqlite3_value_type(argv[0])) {
    // NULL counts as 0 here, whereas datevalue passes NULL on.
    case SQLITE_NULL: sqlite3_result_int(ctx, 0); return;
    case SQLITE_INTEGER: sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0])); return;
    case SQLITE_FLOAT: sqlite3_result_double(ctx, sqlite3_value_double(argv[0])); return;
    default: break;
    }
    const double v = valDaTesto(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0]))));
    // A whole result goes back as an integer, so '12.0' gives 12 and '12.5' stays real. Below 9e15
    // a double holds whole numbers exactly, so the cast loses nothing.
    if (v == std::floor(v) && std::fabs(v) < 9e15)
        sqlite3_result_int64(ctx, sqlite3_int64(v));
    else
        sqlite3_result_double(ctx, v);
}

// first(): the value of the first row of the group.
void fnFirstStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // SQLite hands out this memory zeroed at the group's first row and returns the same block for
    // the later ones. The extra byte is the flag that the first row has been taken. The value is
    // duplicated because argv lasts only for this call.
    auto **p = static_cast<sqlite3_value **>(sqlite3_aggregate_context(ctx, sizeof(sqlite3_value *) + 1));
    if (!p)
        return;
    bool *visto = reinterpret_cast<bool *>(p + 1);
    if (*visto)
        return;
    *visto = true;
    *p = sqlite3_value_dup(argv[0]);
}

// Closes both first and last, which works because both keep the value pointer at the start of
// their context.
void fnFirstFinal(sqlite3_context *ctx)
{
    // Asking for 0 bytes allocates nothing, so a group without rows gives a null pointer and the
    // result is NULL.
    auto **p = static_cast<sqlite3_value **>(sqlite3_aggregate_context(ctx, 0));
    if (!p || !*p) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_value(ctx, *p);
    // sqlite3_result_value has made its own copy, so the duplicate is released here.
    sqlite3_value_free(*p);
}

void fnLastStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    auto **p = static_cast<sqlite3_value **>(sqlite3_aggregate_context(ctx, sizeof(sqlite3_value *)));
    if (!p)
        return;
    // On the first row the pointer is still null, which sqlite3_value_free accepts. Later each row
    // replaces the one before, so 3, 5, 7 leaves 7.
    sqlite3_value_free(*p);
    *p = sqlite3_value_dup(argv[0]);
}

} // namespace

void Database::registraFunzioni()
{
    // SQLITE_DETERMINISTIC promises the same result for the same argument, which lets SQLite reuse
    // it. The two aggregates depend on row order and go without it.
    const int f = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(m_db, "datevalue", 1, f, nullptr, fnDatevalue, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(m_db, "val", 1, f, nullptr, fnVal, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(m_db, "first", 1, SQLITE_UTF8, nullptr, nullptr, fnFirstStep, fnFirstFinal, nullptr);
    sqlite3_create_function_v2(m_db, "last", 1, SQLITE_UTF8, nullptr, nullptr, fnLastStep, fnFirstFinal, nullptr);
}

} // namespace db
