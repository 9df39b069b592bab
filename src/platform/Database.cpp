/*
 * Wraps one SQLite connection per Database object and gives the program's tables, rows,
 * transactions and copies on top of it. Statements that read rows pass through prendiIstruzione,
 * scorriRighe and restituisciIstruzione, with query, esegui, scalare and the insert and update
 * helpers layered above; scripts go straight to the engine. Both routes first call seguiFile,
 * which reopens the archive when another file has taken its path. Engine failures end in errore,
 * which turns the result code into a DbError and, on corruption, stops further writes to that file
 * for the whole process. Hooks and the list of damaged files are shared by all connections under
 * locks, while a connection itself belongs to one thread at a time, interrompi excepted.
 */
#include "platform/Database.h"

#include "platform/Anni.h"
#include "platform/UtentiCollegati.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QRegularExpression>
#include <QChar>
#include <QTime>

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <cerrno>
#include <fcntl.h>
#include <atomic>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace db {

namespace {

// A hook set by one thread and called by every connection, the reading thread's
// included: set and read under its lock, looked at without it only through a flag.
template <class Funzione>
struct Gancio {
    std::mutex mutex;
    Funzione funzione;
    std::atomic<bool> presente{false};

    // An empty function removes the hook: the flag goes back to false and copia returns an empty
    // function again.
    void imposta(Funzione f)
    {
        const std::lock_guard blocco(mutex);
        funzione = std::move(f);
        presente = bool(funzione);
    }
    // A copy, called outside the lock: a hook may itself reach a connection.
    Funzione copia()
    {
        // The flag can change between this test and the lock, so the copy may still come out
        // empty: callers test it before they call it.
        if (!presente)
            return {};
        const std::lock_guard blocco(mutex);
        return funzione;
    }
};

// Called with the SQL text before the engine gets the statement. The static is built at first use,
// under the language's own thread-safe initialisation, so it is ready whichever connection comes
// first.
Gancio<std::function<void(const QString &)>> &guasto()
{
    static Gancio<std::function<void(const QString &)>> g;
    return g;
}

// The failure hook is called one call at a time, whatever the thread.
std::recursive_mutex &mutexGuasto()
{
    // Recursive because the hook may run a statement of its own on the same thread, which comes
    // back through chiamaGuasto: a plain mutex would deadlock there.
    static std::recursive_mutex m;
    return m;
}

// Called by prendiIstruzione and eseguiScript ahead of their work. With no hook set it costs one
// atomic read and takes no lock.
void chiamaGuasto(const QString &sql)
{
    if (!guasto().presente)
        return;
    const std::lock_guard blocco(mutexGuasto());
    // The copy is taken while mutexGuasto is held, and impostaGuasto takes the same mutex: once a
    // replacement has returned to another thread, the former hook is no longer running.
    if (const auto g = guasto().copia())
        g(sql);
}

// Has two callers: the engine's progress handler while a statement runs, and copiaIn between one
// group of pages and the next.
Gancio<std::function<void()>> &avanzamento()
{
    static Gancio<std::function<void()>> a;
    return a;
}

// Called from attendiBlocco while the program's own connection waits for a lock; waits of side
// connections do not call it.
Gancio<std::function<void()>> &cedi()
{
    static Gancio<std::function<void()>> c;
    return c;
}

// The result must stay 0: any other value makes SQLite interrupt the statement that is running.
int chiamaAvanzamento(void *)
{
    if (const auto a = avanzamento().copia())
        a();
    return 0;
}

// Identifiers cannot be bound as parameters, so they are written into the SQL in this form. A
// quote inside the name is doubled: a"b becomes "a""b".
QString q(const QString &nome) // quoted identifier
{
    QString s = nome;
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// Physical index names are global in SQLite; the table name keeps them apart.
QString nomeIndiceFisico(const QString &tabella, const QString &indice)
{
    // Table Clienti with index Nome gives Clienti__Nome. The method indici strips this same prefix
    // to give the short name back, so the two must change together.
    return tabella + QLatin1String("__") + indice;
}

// Other code depends on this exact wording: errore looks for lung_ in the engine's message,
// larghezzaCampo reads the number out of the CHECK, and allargaCampoTesto replaces it. For text,
// length() counts characters and not bytes, and a NULL passes the check.
QString vincoloLunghezza(const QString &campo, int larghezza)
{
    return QStringLiteral("CONSTRAINT %1 CHECK(length(%2)<=%3)")
        .arg(q(QStringLiteral("lung_") + campo), q(campo))
        .arg(larghezza);
}

// The type names are among those a STRICT table accepts, since creaTabella makes its tables
// STRICT. An AutoNumber gets a plain INTEGER here; the primary key clause is written by
// creaTabella for the first field.
QString definizioneColonna(const DefinizioneCampo &c)
{
    QString s = q(c.nome) + QLatin1Char(' ');
    switch (c.tipo) {
    case TipoCampo::AutoNumber:
    case TipoCampo::Long: s += QLatin1String("INTEGER"); break;
    case TipoCampo::Double: s += QLatin1String("REAL"); break;
    case TipoCampo::Date: s += QLatin1String("TEXT"); break;
    case TipoCampo::Text:
    // NOCASE ignores case for the ASCII letters alone: 'ROSSI' equals 'rossi', but an accented
    // capital differs from its small letter.
    case TipoCampo::Memo: s += QLatin1String("TEXT COLLATE NOCASE"); break;
    case TipoCampo::LongBinary: s += QLatin1String("BLOB"); break;
    }
    // A width of 0 means no limit and writes no check, which is also what larghezzaCampo answers
    // for a field without one.
    if (c.tipo == TipoCampo::Text && c.larghezza > 0)
        s += QLatin1Char(' ') + vincoloLunghezza(c.nome, c.larghezza);
    // NULL still passes, because NULL<>'' is NULL and a CHECK fails only on a false result: the
    // field may be missing but not empty. The vuoto_ prefix is what errore recognises in the
    // message.
    if ((c.tipo == TipoCampo::Text || c.tipo == TipoCampo::Memo) && !c.testoVuotoAmmesso)
        s += QStringLiteral(" CONSTRAINT %1 CHECK(%2<>'')").arg(q(QStringLiteral("vuoto_") + c.nome), q(c.nome));
    return s;
}

// Parameter i counts from 1, as in SQLite. Texts and blobs are bound with SQLITE_TRANSIENT so that
// the engine copies them: the byte arrays here are gone before the statement is stepped.
void lega(sqlite3_stmt *st, int i, const QVariant &v)
{
    // In Qt 6 a QVariant holding a default QString is not null, so it is bound further down as an
    // empty text, which a field with a vuoto_ check refuses. A QVariant without a value becomes
    // NULL.
    if (v.isNull() || !v.isValid()) {
        sqlite3_bind_null(st, i);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        // True is stored as -1, so SQL that tests a flag must compare with -1 or with <>0; a test
        // for =1 would miss these rows.
        sqlite3_bind_int64(st, i, v.toBool() ? -1 : 0);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        sqlite3_bind_int64(st, i, v.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(st, i, v.toDouble());
        break;
    case QMetaType::QDate: {
        const QByteArray t = testoData(v.toDate()).toUtf8();
        sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QDateTime: {
        const QByteArray t = testoDataOra(v.toDateTime()).toUtf8();
        sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QTime: {
        const QByteArray t = testoOra(v.toTime()).toUtf8();
        sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QString testo = v.toString();
        // A NUL would cut the text short for length() and every reader in C; no
        // box has a use for other control characters either.
        for (QChar c : testo)
            if ((c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r')) || c.unicode() == 0x7f)
                throw DbError(CarattereNonValido, QStringLiteral("Il testo contiene un carattere di controllo non ammesso (codice %1).")
                                                      .arg(c.unicode()));
        const QByteArray t = testo.toUtf8();
        sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    }
    }
}

// Goes by the type of the value stored in this row, not by the column's declaration. Dates
// therefore come back as text, to be read with leggiDataOra, and a NULL as an invalid QVariant.
QVariant leggiColonna(sqlite3_stmt *st, int c)
{
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(st, c)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st, c));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                                          sqlite3_column_bytes(st, c)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(st, c)),
                                   sqlite3_column_bytes(st, c)));
    default: return QVariant();
    }
}

// Finalises the statement whatever happens.
struct Istruzione {
    sqlite3_stmt *st = nullptr;
    // Finalising a null statement does nothing, so the guard also holds when the prepare has
    // failed.
    ~Istruzione() { sqlite3_finalize(st); }
};

// datevalue('dd/mm/yyyy') -> 'yyyy-mm-dd', as the stored dates are written.
QDate dataDaTesto(const QString &testo)
{
    const QString t = testo.trimmed();
    // No anchor at the end: a time after the date is ignored, so '2024-03-05 10:00:00' gives 5
    // March 2024.
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})"));
    auto m = iso.match(t);
    if (m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Day first, with slash, point or hyphen: '5/3/2024' is 5 March. This pattern is anchored at
    // both ends, so a text with something after the year is not a date.
    static const QRegularExpression ita(QStringLiteral("^(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{2}|\\d{4})$"));
    m = ita.match(t);
    if (!m.hasMatch())
        return {};
    int anno = m.captured(3).toInt();
    // Decided by the digits written and not by the value: '24' gets its century from
    // AnnoDaDueCifre, while '0024' stays the year 24.
    if (m.captured(3).size() == 2)
        anno = AnnoDaDueCifre(anno);
    // A day that does not exist, such as 31/02/2024, makes an invalid QDate, which fnDatevalue
    // turns into NULL.
    return QDate(anno, m.captured(2).toInt(), m.captured(1).toInt());
}

// Gives NULL for a NULL or unreadable argument instead of an error, so a comparison with it simply
// does not match and the query goes on. datevalue('5/3/2024') gives '2024-03-05', comparable as
// text with the stored dates.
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
    sqlite3_result_text(ctx, t.constData(), int(t.size()), SQLITE_TRANSIENT);
}

// The leading number of a text, point as decimal separator; blanks are ignored.
double valDaTesto(const QString &testo)
{
    // Blanks go from the whole text and not just from its ends: '1 234.5' reads as 1234.5. A comma
    // stops the number, so '12,5' reads as 12.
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
    // A text with no digit before the stop, such as 'abc', '-' or '.', counts as 0.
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

// NULL gives 0, so sums built on val() are not lost to one missing value. Numbers pass through
// with their own type; texts and blobs go through valDaTesto.
void fnVal(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL: sqlite3_result_int(ctx, 0); return;
    case SQLITE_INTEGER: sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0])); return;
    case SQLITE_FLOAT: sqlite3_result_double(ctx, sqlite3_value_double(argv[0])); return;
    default: break;
    }
    const double v = valDaTesto(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0]))));
    // Whole results come back as INTEGER, so val('12') is 12 and not 12.0. Below 9e15 a double
    // still holds each whole number exactly, so the conversion loses nothing; larger values and
    // infinity stay REAL.
    if (v == std::floor(v) && std::fabs(v) < 9e15)
        sqlite3_result_int64(ctx, sqlite3_int64(v));
    else
        sqlite3_result_double(ctx, v);
}

// first(): the value of the first row of the group.
void fnFirstStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // SQLite zeroes this memory when it allocates it for a group, so at the first row the pointer
    // is null and the flag is false. The one byte beyond the pointer holds the flag; a null result
    // means no memory was available.
    auto **p = static_cast<sqlite3_value **>(sqlite3_aggregate_context(ctx, sizeof(sqlite3_value *) + 1));
    if (!p)
        return;
    bool *visto = reinterpret_cast<bool *>(p + 1);
    if (*visto)
        return;
    *visto = true;
    *p = sqlite3_value_dup(argv[0]);
}

// Closes both first() and last(), which is why the two must keep their value pointer at the start
// of the context. Size 0 asks for the existing memory without allocating, so a group without rows
// has none and gives NULL.
void fnFirstFinal(sqlite3_context *ctx)
{
    auto **p = static_cast<sqlite3_value **>(sqlite3_aggregate_context(ctx, 0));
    if (!p || !*p) {
        sqlite3_result_null(ctx);
        return;
    }
    // The engine copies the value into the result, so the duplicate made by the step function can
    // be freed straight after.
    sqlite3_result_value(ctx, *p);
    sqlite3_value_free(*p);
}

// Each row replaces the value kept from the one before, leaving that of the last row the engine
// visited. Values in argv live only during the call, hence the duplicate; freeing the null pointer
// of the first row does nothing.
void fnLastStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    auto **p = static_cast<sqlite3_value **>(sqlite3_aggregate_context(ctx, sizeof(sqlite3_value *)));
    if (!p)
        return;
    sqlite3_value_free(*p);
    *p = sqlite3_value_dup(argv[0]);
}

} // namespace

// The text is kept twice: as bytes for what(), and as a QString for messages to the user. The
// engine's own words travel apart, so a caller can use them without the sentence built around
// them.
DbError::DbError(int numero, const QString &descrizione, const QString &paroleMotore)
    : std::runtime_error(descrizione.toStdString()), m_numero(numero), m_descrizione(descrizione),
      m_paroleMotore(paroleMotore)
{
}

// Year, month, day with leading zeros: comparing these texts as strings gives the order of the
// dates. An invalid date gives an empty text.
QString testoData(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString(); }

// Keeps whole seconds; milliseconds are dropped, so a value written and read back can differ from
// the original by less than a second.
QString testoDataOra(const QDateTime &dt)
{
    return dt.isValid() ? dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

// A time alone is stored on 30 December 1899, day zero of Access dates: 14:30 becomes '1899-12-30
// 14:30:00'.
QString testoOra(const QTime &t)
{
    return t.isValid() ? QStringLiteral("1899-12-30 ") + t.toString(QStringLiteral("HH:mm:ss")) : QString();
}

// Takes a QDateTime, a QDate or the stored text. Ten characters are a date, read at midnight; a
// longer text is cut to 19, which drops fractions of a second, and tried with a blank and then
// with a T between date and time. Text in no such form gives an invalid QDateTime and no error.
QDateTime leggiDataOra(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    const QString s = v.toString().trimmed();
    if (s.size() == 10)
        return QDateTime(QDate::fromString(s, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    QDateTime dt = QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    return dt;
}

// ---- Riga / Risultato -------------------------------------------------------

QVariant Riga::valore(const QString &campo) const
{
    // The first match wins: when a join returns two columns of one name, the second can be reached
    // only by position. A missing name throws, so a misspelt field does not pass for a NULL.
    for (int i = 0; i < m_campi.size(); ++i)
        if (m_campi.at(i).compare(campo, Qt::CaseInsensitive) == 0)
            return m_valori.at(i);
    throw DbError(CampoMancante, QStringLiteral("Elemento non trovato in questo insieme: %1").arg(campo));
}

QVariant Riga::valore(int i) const
{
    if (i < 0 || i >= m_valori.size())
        throw DbError(CampoMancante, QStringLiteral("Elemento non trovato in questo insieme: %1").arg(i));
    return m_valori.at(i);
}

// NULL becomes an empty text, but a field that is not in the row still throws, through valore.
QString Riga::testo(const QString &campo) const
{
    const QVariant v = valore(campo);
    return v.isNull() ? QString() : v.toString();
}

// A NULL and a stored 0 look alike here, as in numero; a caller that must tell them apart uses
// valore.
qint64 Riga::intero(const QString &campo) const
{
    const QVariant v = valore(campo);
    return v.isNull() ? 0 : v.toLongLong();
}

double Riga::numero(const QString &campo) const
{
    const QVariant v = valore(campo);
    return v.isNull() ? 0.0 : v.toDouble();
}

QDateTime Riga::dataOra(const QString &campo) const { return leggiDataOra(valore(campo)); }

// On an empty result every index is out of range, so asking for row 0 without checking throws
// NessunRecordCorrente.
Riga Risultato::riga(int i) const
{
    if (i < 0 || i >= conta())
        throw DbError(NessunRecordCorrente, QStringLiteral("Nessun record corrente."));
    return Riga(campi, righe[size_t(i)]);
}

// Answers -1 where Riga::valore would throw, for callers that can do without the column.
int Risultato::indiceCampo(const QString &campo) const
{
    for (int i = 0; i < campi.size(); ++i)
        if (campi.at(i).compare(campo, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// ---- RigaCorrente -------------------------------------------------------------

int RigaCorrente::colonne() const { return sqlite3_column_count(m_st); }

QString RigaCorrente::nome(int c) const { return QString::fromUtf8(sqlite3_column_name(m_st, c)); }

// Goes through the column names at each call. In a loop over many rows, look the position up once
// beforehand, for example in primaDelleRighe.
int RigaCorrente::indice(const QString &campo) const
{
    const int n = colonne();
    for (int c = 0; c < n; ++c)
        if (campo.compare(QString::fromUtf8(sqlite3_column_name(m_st, c)), Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

int RigaCorrente::indiceObbligato(const QString &campo) const
{
    const int c = indice(campo);
    if (c < 0)
        throw DbError(CampoMancante, QStringLiteral("Elemento non trovato in questo insieme: %1").arg(campo));
    return c;
}

// The type is that of the value in the current row and can change from one row to the next. SQLite
// leaves it undefined once the value has been converted, so the readers below ask for it before
// they fetch anything.
RigaCorrente::Tipo RigaCorrente::tipo(int c) const
{
    switch (sqlite3_column_type(m_st, c)) {
    case SQLITE_INTEGER: return Intero;
    case SQLITE_FLOAT: return Decimale;
    case SQLITE_TEXT: return Testo;
    case SQLITE_BLOB: return Binario;
    default: return Nullo;
    }
}

// SQLite's answer for a column out of range is undefined, so the index is checked before the
// engine is asked.
QVariant RigaCorrente::valore(int c) const
{
    if (c < 0 || c >= colonne())
        throw DbError(CampoMancante, QStringLiteral("Elemento non trovato in questo insieme: %1").arg(c));
    return leggiColonna(m_st, c);
}

// Text is decoded directly, without a QVariant in between; numbers and blobs take the longer way
// through valore.
QString RigaCorrente::testo(int c) const
{
    switch (tipo(c)) {
    case Nullo: return {};
    case Testo:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_st, c)), sqlite3_column_bytes(m_st, c));
    default: return valore(c).toString();
    }
}

qint64 RigaCorrente::intero(int c) const
{
    switch (tipo(c)) {
    case Nullo: return 0;
    case Intero: return sqlite3_column_int64(m_st, c);
    default: return valore(c).toLongLong();
    }
}

double RigaCorrente::numero(int c) const
{
    switch (tipo(c)) {
    case Nullo: return 0;
    case Intero:
    case Decimale: return sqlite3_column_double(m_st, c);
    default: return valore(c).toDouble();
    }
}

QDateTime RigaCorrente::dataOra(int c) const { return leggiDataOra(valore(c)); }

// The bytes belong to the engine and last until the next step, reset or finalise, or a conversion
// of the same column: copy what must be kept. The length is asked after the pointer, so for a
// number it counts the text it was converted to. NULL gives a null pointer and length 0.
const char *RigaCorrente::byte(int c, int &lunghezza) const
{
    const char *p = tipo(c) == Binario ? static_cast<const char *>(sqlite3_column_blob(m_st, c))
                                       : reinterpret_cast<const char *>(sqlite3_column_text(m_st, c));
    lunghezza = sqlite3_column_bytes(m_st, c);
    return p;
}

// ---- the collation of names -----------------------------------------------------

namespace {

// One code point of well-formed UTF-8. Anything else (a stray byte, a cut or
// overlong sequence, a surrogate) reads as U+FFFD one byte at a time, as the
// program's own decoding shows it: the order stays total on any bytes.
char32_t leggiCodice(const unsigned char *&p, const unsigned char *fine)
{
    // The first byte is consumed whatever follows. This is what makes confrontaNomi advance on
    // malformed text, where it would otherwise loop for ever.
    const unsigned c = *p++;
    if (c < 0x80)
        return c;
    int seguono = 0;
    char32_t v = 0, minimo = 0;
    if (c >= 0xC2 && c <= 0xDF) { seguono = 1; v = c & 0x1F; minimo = 0x80; }
    else if (c >= 0xE0 && c <= 0xEF) { seguono = 2; v = c & 0x0F; minimo = 0x800; }
    else if (c >= 0xF0 && c <= 0xF4) { seguono = 3; v = c & 0x07; minimo = 0x10000; }
    else return 0xFFFD;
    // The sequence is cut by the end of the text: nothing beyond the end is read.
    if (fine - p < seguono)
        return 0xFFFD;
    const unsigned char *q = p;
    for (int i = 0; i < seguono; ++i, ++q) {
        if ((*q & 0xC0) != 0x80)
            return 0xFFFD;
        // Each following byte adds six bits. For C3 A8 the lead leaves 3, then 3 * 64 + 0x28 gives
        // 0xE8, the letter è.
        v = (v << 6) | (*q & 0x3F);
    }
    // Below the minimum for its length a code is overlong: E0 80 80 decodes to 0, under the 0x800
    // that three bytes start from.
    if (v < minimo || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF))
        return 0xFFFD;
    // Only a complete, valid sequence moves past its following bytes; after a failure they are
    // read again one at a time.
    p = q;
    return v;
}

int confrontaCollazione(void *, int n1, const void *v1, int n2, const void *v2)
{
    return confrontaNomi(static_cast<const char *>(v1), n1, static_cast<const char *>(v2), n2);
}

} // namespace

// Orders by case-folded code point, with lengths in bytes, and returns -1, 0 or 1. Indexes made
// with this collation are stored in this order: if the result changed for any pair of texts,
// existing indexes would no longer match it and lookups would miss rows until they are rebuilt.
int confrontaNomi(const char *testoA, int lunghezzaA, const char *testoB, int lunghezzaB)
{
    auto a = reinterpret_cast<const unsigned char *>(testoA);
    auto b = reinterpret_cast<const unsigned char *>(testoB);
    const unsigned char *const fineA = a + lunghezzaA, *const fineB = b + lunghezzaB;
    // Every index walk calls this: ASCII is compared byte by byte, and nothing is
    // allocated for any text.
    while (a < fineA && b < fineB) {
        unsigned x = *a, y = *b;
        // The bitwise or has its high bit set if either byte has, so one test tells that both are
        // ASCII.
        if ((x | y) < 0x80) {
            if (x != y) {
                // Unsigned subtraction makes one comparison enough: 'B' gives 1 and becomes 'b',
                // while a character before 'A' wraps round to a huge number and is left alone.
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
    // Here at least one text has ended with all before it equal: the shorter comes first, and two
    // that end together are equal. 'Rossi' against 'Rossini' gives 0 - 1 = -1.
    return (a < fineA) - (b < fineB);
}

// SQLite keeps collations per connection, so each handle that touches a name index needs this
// call; without it the engine reports an unknown collation.
void registraCollazioni(sqlite3 *h)
{
    sqlite3_create_collation_v2(h, CollazioneNomi, SQLITE_UTF8, nullptr, confrontaCollazione, nullptr);
}

// ---- Database ---------------------------------------------------------------

Database &Database::istanza()
{
    // This object is the program's own connection. Comparing this with it decides who registers
    // among the connected users and who asks the side readings to give way.
    static Database db;
    return db;
}

Database::Database() = default;

Database::~Database() { chiudi(); }

void Database::impostaGuasto(std::function<void(const QString &)> g)
{
    // Waits for a hook call in progress on another thread to end before putting the new one in
    // place.
    const std::lock_guard blocco(mutexGuasto());
    guasto().imposta(std::move(g));
}

// apriFile installs the progress handler only if a hook is present at that moment, so for
// statements it must be set before opening. copiaIn looks for it at each copy.
void Database::impostaAvanzamento(std::function<void()> a) { avanzamento().imposta(std::move(a)); }

void Database::impostaCedi(std::function<void()> c) { cedi().imposta(std::move(c)); }

// The handle changes only under this lock, because interrompi may come from another thread. On
// closing it is set to null before the connection is closed, so no interrupt can reach a closed
// one.
void Database::impostaHandle(sqlite3 *h)
{
    const std::lock_guard blocco(m_mutexHandle);
    m_db = h;
}

// The statement that is running fails with the engine's interrupt code, which errore reports as
// ErroreGenerico. With nothing open the call does nothing.
void Database::interrompi()
{
    const std::lock_guard blocco(m_mutexHandle);
    if (m_db)
        sqlite3_interrupt(m_db);
}

// The engine's own busy timeout, waited in the same steps, the process's side readings
// told to give way to its own connection.
int Database::attendiBlocco(void *database, int volte)
{
    // The engine passes in volte how many times it has already called for this same lock, from 0.
    // Returning 1 makes it try again, 0 makes it give up with SQLITE_BUSY.
    auto *d = static_cast<Database *>(database);
    // At every wait: told between two of its statements, a reading would not hear it.
    if (d == &istanza())
        if (const auto c = cedi().copia())
            c();
    static constexpr int passi[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    constexpr int numeroPassi = int(std::size(passi));
    // The time waited is worked out from the steps, not from a clock. At volte 3 it is 1 + 2 + 5 =
    // 8 ms and the next step is 10; the twelve steps add up to 328 ms, and each later call adds
    // 100.
    int atteso = 0;
    for (int i = 0; i < std::min(volte, numeroPassi); ++i)
        atteso += passi[i];
    if (volte >= numeroPassi)
        atteso += (volte - numeroPassi) * passi[numeroPassi - 1];
    const int passo = passi[std::min(volte, numeroPassi - 1)];
    // A limit of 0 gives up at the first call. The last sleep is shortened to what is left: with a
    // limit of 10 ms, 8 already waited leave 2 and not the 10 of the table.
    if (atteso >= d->m_attesaBlocco)
        return 0;
    sqlite3_sleep(std::min(passo, d->m_attesaBlocco - atteso));
    return 1;
}

// Read at every wait, so a new value counts at once, even for a connection already open.
void Database::impostaAttesaBlocco(int ms)
{
    m_attesaBlocco = ms;
}

namespace {

// The files found damaged in this process, by path and file: another file later put at
// the same path (a restore) is not one of them.
struct FileDanneggiato {
    QString percorso;
    quint64 dispositivo = 0, inode = 0;
    QString difetto;
};

// Read by every connection's opening, the reading thread's too: one at a time.
std::mutex &mutexDanneggiati()
{
    static std::mutex m;
    return m;
}

// To be used only with mutexDanneggiati held. Entries stay until the program ends, so a file found
// damaged is still known after it is closed and opened again.
std::vector<FileDanneggiato> &fileDanneggiati()
{
    static std::vector<FileDanneggiato> f;
    return f;
}

// What was found wrong with the file, if it was found damaged.
std::optional<QString> danneggiato(const QString &percorso, quint64 dispositivo, quint64 inode)
{
    const std::lock_guard blocco(mutexDanneggiati());
    for (const auto &f : fileDanneggiati())
        if (f.percorso == percorso && f.dispositivo == dispositivo && f.inode == inode)
            return f.difetto;
    return std::nullopt;
}

// The first defect recorded for a file is kept; later ones, often consequences of it, do not
// replace it.
void segnaDanneggiato(const QString &percorso, quint64 dispositivo, quint64 inode, const QString &difetto)
{
    const std::lock_guard blocco(mutexDanneggiati());
    for (const auto &f : fileDanneggiati())
        if (f.percorso == percorso && f.dispositivo == dispositivo && f.inode == inode)
            return;
    fileDanneggiati().push_back({percorso, dispositivo, inode, difetto});
}

QString cartellaDi(const QString &file)
{
    return QDir::toNativeSeparators(QFileInfo(file).absolutePath());
}

} // namespace

// With cosaFare empty the advice is to repeat the operation. The two texts are put in by one arg
// call, so a percent sign in the folder name is not taken for a placeholder.
QString testoDiscoPieno(const QString &cartella, const QString &cosaFare)
{
    return QStringLiteral("DISCO PIENO: sul disco della cartella %1 non c'è più spazio libero e la scrittura non è stata fatta. "
                          "Liberare spazio su quel disco (eliminando i file che non servono più, ad esempio backup vecchi) e %2.")
        .arg(QDir::toNativeSeparators(cartella),
             cosaFare.isEmpty() ? QStringLiteral("ripetere l'operazione") : cosaFare);
}

QString testoArchivioDanneggiatoInScrittura(const QString &file, const QString &difetto)
{
    return QStringLiteral("IL FILE %1 NON E' UN ARCHIVIO VALIDO: %2\r"
                          "Per non estendere il danno, nessuna modifica sarà più scritta in questo file fino alla chiusura "
                          "del programma. Ripristinare l'ultimo backup integro con il ripristino del programma "
                          "(Configurazioni, manutenzione dell'archivio).")
        .arg(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()), difetto);
}

void Database::vietaScrittura(const QString &difetto)
{
    if (!m_db || m_percorso.isEmpty())
        return;
    segnaDanneggiato(m_percorso, m_dispositivo, m_inode, difetto);
    if (m_vietata)
        return;
    m_vietata = true;
    // The engine itself refuses every change from now on, whatever statement brings it.
    sqlite3_exec(m_db, "PRAGMA query_only=1", nullptr, nullptr, nullptr);
}

// For damage noticed by a caller and not by an engine error. m_danno keeps the first defect, while
// the ban on writing is applied in any case.
void Database::segnalaDanno(const QString &difetto)
{
    if (m_danno.isEmpty())
        m_danno = difetto;
    vietaScrittura(difetto);
}

// Every path ends in a throw, so callers need no code after it. The message is read first because
// sqlite3_errmsg speaks of the latest call on the connection, and vietaScrittura makes another
// one.
void Database::errore(int rc, const QString &contesto)
{
    // The low byte is the primary code: SQLITE_BUSY_SNAPSHOT, 517, gives 5, which is SQLITE_BUSY.
    const int base = rc & 0xff;
    QString msg = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
    if (!contesto.isEmpty())
        msg = contesto + QStringLiteral(": ") + msg;
    if (base == SQLITE_BUSY || base == SQLITE_LOCKED)
        throw DbError(Bloccato, QStringLiteral("Impossibile aggiornare. Attualmente bloccato. (%1)").arg(msg));
    // Compared as whole extended codes, since all constraint failures share one primary code. They
    // arrive in this form because apriFile turns extended codes on.
    if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
        throw DbError(ChiaveDuplicata, QStringLiteral("Valori duplicati nell'indice o nella chiave primaria. (%1)").arg(msg));
    // The engine's message carries the name of the failed constraint, which is how a text too long
    // is told from an empty one.
    if (rc == SQLITE_CONSTRAINT_CHECK && msg.contains(QLatin1String("lung_")))
        throw DbError(TestoTroppoLungo, QStringLiteral("Il campo è troppo piccolo per il dato che si è tentato di aggiungere. (%1)").arg(msg));
    if (rc == SQLITE_CONSTRAINT_CHECK && msg.contains(QLatin1String("vuoto_")))
        throw DbError(TestoVuotoNonAmmesso, QStringLiteral("Il campo non può contenere una stringa di lunghezza zero. (%1)").arg(msg));
    if (rc == SQLITE_CONSTRAINT_DATATYPE)
        throw DbError(TipoNonValido, QStringLiteral("Tipo di dati non corrispondente. (%1)").arg(msg));
    // The engine says SQLITE_FULL for a write the disk refused; a journal it could not
    // sync or grow says the system's ENOSPC.
    if (base == SQLITE_FULL || (base == SQLITE_IOERR && m_db && sqlite3_system_errno(m_db) == ENOSPC)) {
        // Keeps the first folder found full; compattaIn relies on this to tell whether the value
        // was there before its own failure.
        if (m_pieno.isEmpty())
            m_pieno = cartellaDi(m_percorso);
        throw DbError(DiscoPieno, testoDiscoPieno(cartellaDi(m_percorso)));
    }
    // A failed read is noted as damage in m_danno, yet it does not ban writing: of these codes
    // only SQLITE_CORRUPT leads to vietaScrittura below.
    const bool illeggibile = base == SQLITE_NOTADB || base == SQLITE_CORRUPT || rc == SQLITE_IOERR_READ
        || rc == SQLITE_IOERR_SHORT_READ;
    if (illeggibile && m_danno.isEmpty())
        m_danno = msg;
    // Must come before the plain read-only case: after query_only the engine answers
    // SQLITE_READONLY to each change, and here the true reason is the damage recorded for the
    // file.
    if (base == SQLITE_READONLY && m_vietata) {
        const auto difetto = danneggiato(m_percorso, m_dispositivo, m_inode);
        throw DbError(FormatoNonRiconosciuto, testoArchivioDanneggiatoInScrittura(m_percorso, difetto.value_or(msg)),
                      difetto.value_or(msg));
    }
    if (base == SQLITE_READONLY)
        throw DbError(ArchivioSolaLettura, QStringLiteral("Impossibile aggiornare. Database o oggetto di sola lettura. (%1)").arg(msg));
    if (base == SQLITE_CORRUPT && m_db) {
        vietaScrittura(msg);
        throw DbError(FormatoNonRiconosciuto, testoArchivioDanneggiatoInScrittura(m_percorso, msg), msg);
    }
    // Reached by a file that is no database, and by corruption reported while no connection is
    // open.
    if (base == SQLITE_NOTADB || base == SQLITE_CORRUPT)
        throw DbError(FormatoNonRiconosciuto, QStringLiteral("Formato di database non riconosciuto. (%1)").arg(msg), msg);
    // A missing table has no code of its own, just the general SQLITE_ERROR, so it is recognised
    // by the message.
    if (msg.contains(QLatin1String("no such table")))
        throw DbError(TabellaMancante, QStringLiteral("Impossibile trovare la tabella di input o la query. (%1)").arg(msg));
    throw DbError(ErroreGenerico, msg);
}

// The checks on the path come before chiudi, so a refused path leaves the present archive open.
// After chiudi, a failure leaves no archive open.
void Database::apriFile(const QString &percorso, bool creare)
{
    const QFileInfo fi(percorso);
    const QString assoluto = fi.absoluteFilePath();
    // Asking for the file already open keeps the connection, with its prepared statements, and
    // only verifies that the path still leads to the same file.
    if (!creare && m_db && assoluto == m_percorso) {
        seguiFile();
        return;
    }
    if (!QFileInfo(fi.absolutePath()).isDir())
        throw DbError(PercorsoNonValido, QStringLiteral("'%1' non è un percorso valido.").arg(percorso));
    if (creare && fi.exists())
        throw DbError(DatabaseEsistente, QStringLiteral("Il database esiste già: %1").arg(percorso));
    if (!creare && !fi.exists())
        throw DbError(FileMancante, QStringLiteral("Impossibile trovare il file '%1'.").arg(percorso));
    chiudi();

    // The program's own connection registers first: while another program holds the
    // file for a compaction, restore or re-alignment, the open waits like a lock.
    const bool principale = this == &istanza();
    if (principale) {
        auto &utenti = UtentiCollegati::istanza();
        // A refused registration does not by itself stop the opening: it stops only when the
        // archive is under maintenance.
        if (!utenti.entra(assoluto, QSysInfo::machineHostName()) && utenti.inManutenzione())
            throw DbError(Bloccato, QStringLiteral("L'archivio è in manutenzione su un'altra postazione."));
    }
    // Takes back the registration made above if anything throws before riuscita is set at the end,
    // so a failed opening does not leave this workstation listed.
    struct Uscita {
        bool principale, riuscita = false;
        ~Uscita()
        {
            if (principale && !riuscita)
                UtentiCollegati::istanza().esci();
        }
    } uscita{principale};

    sqlite3 *h = nullptr;
    // NOMUTEX removes the engine's lock on the connection: two threads must not use it at the same
    // time. sqlite3_interrupt is the call allowed from another one.
    const int flags = SQLITE_OPEN_READWRITE | (creare ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(assoluto.toUtf8().constData(), &h, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still returns a handle, which carries the message and must be
        // closed. It is null only when there was no memory for it, and then the text comes from
        // the code alone.
        const QString msg = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(h);
        if ((rc & 0xff) == SQLITE_CANTOPEN)
            throw DbError(PercorsoNonValido, QStringLiteral("'%1' non è un percorso valido. (%2)").arg(percorso, msg));
        throw DbError(ErroreGenerico, msg);
    }
    // Without this the engine would return primary codes only, and errore could not tell a
    // duplicate key from a failed check.
    sqlite3_extended_result_codes(h, 1);
    sqlite3_busy_handler(h, attendiBlocco, this);
    // Before any statement: a write to a table with a name index needs the collation.
    registraCollazioni(h);
    // The handler runs about every 500 instructions of the engine's virtual machine. It is left
    // out when no hook is set, so normal use does not pay for it.
    if (avanzamento().presente)
        sqlite3_progress_handler(h, 500, chiamaAvanzamento, nullptr);
    impostaHandle(h);
    m_percorso = assoluto;
    // Every opening gets a number of its own, for the marks of versioneDati.
    static std::atomic<quint64> aperture = 0;
    m_apertura = ++aperture;
    // Device and inode must be known before eseguiScript runs below: it calls seguiFile, which
    // would take stale values for a replaced file and reopen it over and over.
    struct stat st {};
    if (::stat(QFile::encodeName(assoluto).constData(), &st) == 0) {
        m_dispositivo = quint64(st.st_dev);
        m_inode = quint64(st.st_ino);
    }
    m_vietata = false;
    if (danneggiato(m_percorso, m_dispositivo, m_inode)) {
        m_vietata = true;
        sqlite3_exec(m_db, "PRAGMA query_only=1", nullptr, nullptr, nullptr);
    }
    try {
        // Rollback journal: WAL does not work on network shares. A page cache of 8 MB (the
        // default is 2) keeps more of the index pages an archive's first screen walks next
        // to the scan of its totals. No memory-mapped reads: most files live on a share,
        // and every mapped page read would stay in the program's memory.
        eseguiScript(QStringLiteral("PRAGMA journal_mode=DELETE; PRAGMA foreign_keys=OFF; PRAGMA cache_size=-8192;"));
        if (!creare)
            scalare(QStringLiteral("SELECT count(*) FROM main.sqlite_master")); // not a database: fails here
    } catch (const DbError &e) {
        // Another workstation writing at this moment does not make the file
        // unusable: the open succeeds and the next statement waits its turn.
        if (e.numero() != Bloccato) {
            sqlite3 *chiusa = m_db;
            impostaHandle(nullptr);
            sqlite3_close_v2(chiusa);
            m_percorso.clear();
            throw;
        }
    }
    // Functions belong to the connection, so each opening registers them again.
    registraFunzioni();
    // Only the program's own connection counts as a workstation; side connections
    // (a backup being checked, a copy) do not.
    uscita.riuscita = true;
}

// Two marks that are equal mean that nothing was written in between. The opening number is part of
// the mark because the other two counters have meaning only within one connection.
VersioneDati Database::versioneDati()
{
    if (!m_db)
        throw DbError(ErroreGenerico, QStringLiteral("Nessun archivio aperto."));
    VersioneDati v;
    v.apertura = m_apertura;
    v.propri = sqlite3_total_changes64(m_db);
    // data_version moves when another connection commits, not for this one's own changes: those
    // are counted by propri.
    v.altri = scalare(QStringLiteral("PRAGMA data_version")).toLongLong();
    return v;
}

// A restore puts another file at the same path, while an open connection would go on with the old
// one. Called before each statement, never in the middle of a transaction, which has to end on the
// connection it began on. A reopening drops the ready statements, so callers take theirs only
// afterwards.
void Database::seguiFile()
{
    if (!m_db || m_percorso.isEmpty() || !sqlite3_get_autocommit(m_db))
        return;
    // A statement still being read keeps the connection it runs on.
    for (sqlite3_stmt *s = sqlite3_next_stmt(m_db, nullptr); s; s = sqlite3_next_stmt(m_db, s))
        if (sqlite3_stmt_busy(s))
            return;
    struct stat st {};
    if (::stat(QFile::encodeName(m_percorso).constData(), &st) != 0) {
        // Written into a file nobody can reach any more, a save would be lost.
        if (errno == ENOENT)
            throw DbError(FileMancante, QStringLiteral("Impossibile trovare il file '%1'.").arg(m_percorso));
        // Any other failure, such as a share that does not answer for a moment, does not show that
        // the file is gone: the connection stays and the statement speaks for itself.
        return;
    }
    if (quint64(st.st_dev) == m_dispositivo && quint64(st.st_ino) == m_inode)
        return;
    // A copy, because chiudi clears m_percorso before apriFile needs it.
    const QString percorso = m_percorso;
    chiudi();
    apriFile(percorso, false);
}

void Database::apri(const QString &percorso) { apriFile(percorso, false); }

void Database::crea(const QString &percorso)
{
    apriFile(percorso, true);
    // Make the file a database at once, so that another program sees one.
    // One write, one sync.
    try {
        // SQLite leaves a new file at 0 bytes until the first write. Creating and dropping a table
        // forces the header onto the disk and leaves no table behind.
        eseguiScript(QStringLiteral("BEGIN; CREATE TABLE IF NOT EXISTS main.__brevanto(x INTEGER); DROP TABLE main.__brevanto; COMMIT;"));
    } catch (const DbError &) {
        // The script may have failed after its BEGIN, and the transaction must not stay open on
        // the connection.
        annulla();
        throw;
    }
}

// Ready statements are finalised first, then the handle is hidden from interrompi, then closed. If
// a statement is still in use, sqlite3_close_v2 puts off the real closing until its user finalises
// it. m_danno and m_pieno are not reset here.
void Database::chiudi()
{
    if (!m_db)
        return;
    if (this == &istanza())
        UtentiCollegati::istanza().esci();
    liberaPronte();
    sqlite3 *chiusa = m_db;
    impostaHandle(nullptr);
    sqlite3_close_v2(chiusa);
    m_percorso.clear();
    m_dispositivo = m_inode = 0;
    m_vietata = false;
}

// datevalue and val give the same result for the same argument, which the deterministic flag tells
// the planner. first and last depend on the order of the rows and do not carry it; they share
// their closing function.
void Database::registraFunzioni()
{
    const int f = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(m_db, "datevalue", 1, f, nullptr, fnDatevalue, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(m_db, "val", 1, f, nullptr, fnVal, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(m_db, "first", 1, SQLITE_UTF8, nullptr, nullptr, fnFirstStep, fnFirstFinal, nullptr);
    sqlite3_create_function_v2(m_db, "last", 1, SQLITE_UTF8, nullptr, nullptr, fnLastStep, fnFirstFinal, nullptr);
}

// ---- statements ------------------------------------------------------------------

namespace {

// How many prepared statements a connection keeps for reuse; each one holds memory.
constexpr size_t MassimoPronte = 24;

} // namespace

sqlite3_stmt *Database::prendiIstruzione(const QString &sql, const QVariantList &valori,
                                         Preparazione preparazione, bool &riusata)
{
    if (!m_db)
        throw DbError(ErroreGenerico, QStringLiteral("Database non aperto"));
    // This order matters: seguiFile may close and reopen the connection, which empties m_pronte,
    // so the search for a ready statement comes after it.
    chiamaGuasto(sql);
    seguiFile();
    const QByteArray testo = sql.toUtf8();
    sqlite3_stmt *st = nullptr;
    riusata = false;
    if (preparazione == Preparazione::Riusata) {
        for (size_t i = 0; i < m_pronte.size(); ++i) {
            // A statement still being read is passed over: the same SQL run from inside its own
            // loop gets a second statement and does not disturb the first.
            if (m_pronte[i].inUso || m_pronte[i].sql != testo)
                continue;
            // Moved to the front, which keeps the list in order of last use for the eviction
            // below.
            Pronta p = m_pronte[i];
            m_pronte.erase(m_pronte.begin() + qsizetype(i));
            p.inUso = true;
            m_pronte.insert(m_pronte.begin(), p);
            st = p.istruzione;
            riusata = true;
            break;
        }
    }
    if (!st) {
        // Only the first statement of the text is prepared and the rest is ignored: several in a
        // row must go through eseguiScript.
        const int rc = sqlite3_prepare_v2(m_db, testo.constData(), int(testo.size()), &st, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(st);
            errore(rc);
        }
        if (!st)
            return nullptr;   // only blanks or a comment
        if (preparazione == Preparazione::Riusata) {
            // Drops the least recently used statement that is free, searching from the end. If all
            // 24 are in use none goes: the new one is not kept, riusata stays false and the
            // statement is finalised after use.
            if (m_pronte.size() >= MassimoPronte) {
                for (auto it = m_pronte.end(); it != m_pronte.begin();) {
                    --it;
                    if (!it->inUso) {
                        sqlite3_finalize(it->istruzione);
                        m_pronte.erase(it);
                        break;
                    }
                }
            }
            if (m_pronte.size() < MassimoPronte) {
                m_pronte.insert(m_pronte.begin(), Pronta{testo, st, true});
                // True here means kept in m_pronte, although it was prepared just now:
                // restituisciIstruzione must look for it there.
                riusata = true;
            }
        }
    }
    const int n = sqlite3_bind_parameter_count(st);
    // SQLite would take a parameter without a value as NULL and say nothing, so the counts must
    // match. The statement is given back before the throw.
    if (n != valori.size()) {
        restituisciIstruzione(st, riusata);
        throw DbError(ErroreGenerico, QStringLiteral("Parametri attesi %1, ricevuti %2: %3").arg(n).arg(valori.size()).arg(sql));
    }
    for (int i = 0; i < n; ++i)
        lega(st, i + 1, valori.at(i));
    return st;
}

// Must be called once for each statement got from prendiIstruzione, with the flag it returned.
void Database::restituisciIstruzione(sqlite3_stmt *st, bool riusata)
{
    if (riusata) {
        for (Pronta &p : m_pronte)
            if (p.istruzione == st) {
                // The reset ends the reading and the lock it holds on the file; clearing the
                // bindings frees the values, which could be large, while the statement waits to be
                // used again.
                sqlite3_reset(st);
                sqlite3_clear_bindings(st);
                p.inUso = false;
                return;
            }
    }
    // Not kept (or dropped by a close meanwhile).
    sqlite3_finalize(st);
}

void Database::liberaPronte()
{
    // One in use is finalised by its user when done: it is no longer found here.
    for (const Pronta &p : m_pronte)
        if (!p.inUso)
            sqlite3_finalize(p.istruzione);
    m_pronte.clear();
}

// Returns how many rows perRiga received, counting the one at which it returned false.
// primaDelleRighe runs once before the first step, also when no row follows. The row passed in is
// a view of the engine's current one, so values needed later must be copied out.
int Database::scorriRighe(const QString &sql, const QVariantList &valori,
                          const std::function<bool(const RigaCorrente &)> &perRiga,
                          Preparazione preparazione,
                          const std::function<void(const RigaCorrente &)> &primaDelleRighe)
{
    bool riusata = false;
    sqlite3_stmt *st = prendiIstruzione(sql, valori, preparazione, riusata);
    if (!st)
        return 0;
    // Released on every way out, an exception from the callback included.
    struct Rilascio {
        Database *db;
        sqlite3_stmt *st;
        bool riusata;
        ~Rilascio() { db->restituisciIstruzione(st, riusata); }
    } rilascio{this, st, riusata};
    const RigaCorrente riga(st);
    if (primaDelleRighe)
        primaDelleRighe(riga);
    int righe = 0;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        ++righe;
        if (!perRiga(riga))
            return righe;
    }
    // Anything but SQLITE_DONE is a failure. The throw starts before rilascio resets the
    // statement, so the connection's message is still that of the failed step.
    if (rc != SQLITE_DONE)
        errore(rc);
    return righe;
}

// Holds the whole result in memory; long tables are better read with scorriRighe.
Risultato Database::query(const QString &sql, const QVariantList &valori)
{
    Risultato r;
    int colonne = 0;
    scorriRighe(sql, valori, [&](const RigaCorrente &riga) {
        QVariantList valoriRiga;
        valoriRiga.reserve(colonne);
        for (int c = 0; c < colonne; ++c)
            valoriRiga << leggiColonna(riga.m_st, c);
        r.righe.push_back(std::move(valoriRiga));
        return true;
    }, Preparazione::Nuova, [&](const RigaCorrente &riga) {
        // Names and count are taken before any row, so an empty result still knows its fields.
        colonne = riga.colonne();
        r.campi.reserve(colonne);
        for (int c = 0; c < colonne; ++c)
            r.campi << riga.nome(c);
    });
    return r;
}

QStringList Database::valoriDistinti(const QString &tabella, const QString &campo, bool discendente)
{
    // The names go into the SQL text, so only plain ASCII identifiers are accepted.
    static const QRegularExpression nome(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!nome.match(tabella).hasMatch() || !nome.match(campo).hasMatch())
        throw DbError(ErroreGenerico, QStringLiteral("Nome non valido: %1.%2").arg(tabella, campo));
    // Each step seeks the next value in the field's index: a GROUP BY would read
    // every row of the table.
    const QString passo = discendente ? QStringLiteral("max(%2) FROM %1 WHERE %2 < v.x")
                                      : QStringLiteral("min(%2) FROM %1 WHERE %2 > v.x");
    // With a, a, b, c stored, the first step finds a, the next the smallest value above a, which
    // is b, then c, then NULL, which ends the recursion and is filtered out. Descending does the
    // same with max and <. NULL fields do not appear, since min and max skip them.
    const QString sql = QStringLiteral("WITH RECURSIVE v(x) AS (SELECT (SELECT %3(%2) FROM %1) UNION ALL "
                                       "SELECT (SELECT ") + passo + QStringLiteral(") FROM v WHERE v.x IS NOT NULL) "
                                       // Of spellings that differ in case only, the first stored.
                                       "SELECT (SELECT %2 FROM %1 WHERE %2 = v.x ORDER BY rowid LIMIT 1) FROM v "
                                       "WHERE x IS NOT NULL");
    QStringList valori;
    // Kept ready: a window reads its lists again at each opening.
    scorri(sql.arg(q(tabella), q(campo), discendente ? QStringLiteral("max") : QStringLiteral("min")), {},
           [&](const RigaCorrente &r) { valori << r.testo(0); }, Preparazione::Riusata);
    return valori;
}

// The count is that of the last INSERT, UPDATE or DELETE on the connection. Other statements do
// not reset it, so after them it is still the earlier figure.
int Database::esegui(const QString &sql, const QVariantList &valori)
{
    query(sql, valori);
    return sqlite3_changes(m_db);
}

// Runs several statements in a row, without parameters and discarding any rows. It stops at the
// first that fails; those before it stay done unless the script or the caller opened a
// transaction.
void Database::eseguiScript(const QString &sql)
{
    if (!m_db)
        throw DbError(ErroreGenerico, QStringLiteral("Database non aperto"));
    chiamaGuasto(sql);
    seguiFile();
    char *msg = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &msg);
    // errore reads the message from the connection, so this copy is only released.
    sqlite3_free(msg);
    if (rc != SQLITE_OK)
        errore(rc);
}

// Returns the first column of the first row. No row and a NULL value both give an invalid
// QVariant, so a caller cannot tell them apart.
QVariant Database::scalare(const QString &sql, const QVariantList &valori)
{
    const Risultato r = query(sql, valori);
    if (r.vuoto() || r.campi.isEmpty())
        return {};
    return r.righe.front().front();
}

qint64 Database::inserisci(const QString &tabella, const QStringList &campi, const QVariantList &valori)
{
    QStringList nomi, segnaposto;
    for (const QString &c : campi) {
        nomi << q(c);
        segnaposto << QStringLiteral("?");
    }
    // With no fields a VALUES list would be empty, which SQL does not allow; DEFAULT VALUES adds a
    // row made of defaults and the automatic key.
    const QString sql = campi.isEmpty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(q(tabella))
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(q(tabella), nomi.join(QLatin1Char(',')), segnaposto.join(QLatin1Char(',')));
    query(sql, valori);
    return ultimoIndice();
}

namespace {

void separa(const Campi &campi, QStringList &nomi, QVariantList &valori)
{
    for (const Campo &c : campi) {
        // Field names in SQLite ignore case, so Nome and NOME would be the same column given
        // twice.
        if (nomi.contains(c.nome, Qt::CaseInsensitive))
            throw DbError(ErroreGenerico, QStringLiteral("Campo indicato due volte: %1").arg(c.nome));
        nomi << c.nome;
        valori << c.valore;
    }
}

} // namespace

qint64 Database::inserisci(const QString &tabella, const Campi &campi)
{
    QStringList nomi;
    QVariantList valori;
    separa(campi, nomi, valori);
    return inserisci(tabella, nomi, valori);
}

int Database::aggiorna(const QString &tabella, const QString &campoChiave, const QVariant &chiave, const Campi &campi)
{
    QStringList nomi;
    QVariantList valori;
    separa(campi, nomi, valori);
    return aggiorna(tabella, campoChiave, chiave, nomi, valori);
}

// The key is bound last because its placeholder stands after those of the fields. At least one
// field is needed, as SQL has no empty SET.
int Database::aggiorna(const QString &tabella, const QString &campoChiave, const QVariant &chiave,
                       const QStringList &campi, const QVariantList &valori)
{
    QStringList set;
    for (const QString &c : campi)
        set << q(c) + QStringLiteral("=?");
    QVariantList tutti = valori;
    tutti << chiave;
    return esegui(QStringLiteral("UPDATE %1 SET %2 WHERE %3=?").arg(q(tabella), set.join(QLatin1Char(',')), q(campoChiave)), tutti);
}

// A NULL key deletes nothing, since a comparison with NULL is never true; the same holds for
// aggiorna.
int Database::elimina(const QString &tabella, const QString &campoChiave, const QVariant &chiave)
{
    return esegui(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(q(tabella), q(campoChiave)), {chiave});
}

qint64 Database::ultimoIndice() const { return m_db ? sqlite3_last_insert_rowid(m_db) : 0; }

// BEGIN IMMEDIATE takes the write lock now, so the wait for another workstation falls here, before
// any work. A plain BEGIN takes its locks at the first read or write and may find the file busy
// halfway.
void Database::inizia(bool immediata) { eseguiScript(immediata ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN")); }

void Database::conferma() { eseguiScript(QStringLiteral("COMMIT")); }

// After some errors, such as a full disk, the engine has already rolled back on its own, and a
// second ROLLBACK would be an error: hence the test. It calls the engine directly and does not
// throw, so it can run in error handlers and in the destructor of Transazione.
void Database::annulla()
{
    if (m_db && !sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool Database::inTransazione() const { return m_db && !sqlite3_get_autocommit(m_db); }

// ---- table definitions --------------------------------------------------------

bool Database::esisteTabella(const QString &tabella)
{
    return scalare(QStringLiteral("SELECT count(*) FROM main.sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"),
                   {tabella}).toInt() > 0;
}

QStringList Database::tabelle()
{
    QStringList t;
    // The filter leaves out the engine's own tables, such as the sqlite_sequence that
    // AUTOINCREMENT creates.
    const Risultato r = query(QStringLiteral("SELECT name FROM main.sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY rowid"));
    for (const auto &riga : r.righe)
        t << riga.front().toString();
    return t;
}

QStringList Database::campi(const QString &tabella)
{
    QStringList c;
    const Risultato r = query(QStringLiteral("SELECT name FROM pragma_table_info(?, 'main') ORDER BY cid"), {tabella});
    for (const auto &riga : r.righe)
        c << riga.front().toString();
    if (c.isEmpty())
        throw DbError(TabellaMancante, QStringLiteral("Impossibile trovare la tabella '%1'.").arg(tabella));
    return c;
}

// The limit is stored nowhere but in the table's CREATE text: CHECK(length("Nome")<=50) gives 50.
// No check, or no such table, gives 0.
int Database::larghezzaCampo(const QString &tabella, const QString &campo)
{
    const QString sql = scalare(QStringLiteral("SELECT sql FROM main.sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"), {tabella}).toString();
    const QRegularExpression re(QStringLiteral("CHECK\\(length\\(%1\\)<=(\\d+)\\)").arg(QRegularExpression::escape(q(campo))),
                                QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(sql);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

void Database::creaTabella(const QString &tabella, const DefinizioneCampo &chiave)
{
    creaTabella(tabella, std::vector<DefinizioneCampo>{chiave});
}

// The first field is the key. An AutoNumber becomes an AUTOINCREMENT key, whose numbers are not
// used again after a deletion; any other type is only NOT NULL, and its uniqueness must come from
// an index added later.
void Database::creaTabella(const QString &tabella, const std::vector<DefinizioneCampo> &campi)
{
    if (campi.empty())
        throw DbError(ErroreGenerico, QStringLiteral("La tabella '%1' non ha campi.").arg(tabella));
    if (esisteTabella(tabella))
        throw DbError(OggettoEsistente, QStringLiteral("La tabella '%1' esiste già.").arg(tabella));
    const DefinizioneCampo &chiave = campi.front();
    QStringList colonne;
    if (chiave.tipo == TipoCampo::AutoNumber)
        colonne << q(chiave.nome) + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
    else
        colonne << definizioneColonna(chiave) + QStringLiteral(" NOT NULL");
    for (size_t i = 1; i < campi.size(); ++i)
        colonne << definizioneColonna(campi[i]);
    // STRICT makes the engine refuse a value of the wrong type, which errore reports as
    // TipoNonValido, where an ordinary table would store it as it came.
    eseguiScript(QStringLiteral("CREATE TABLE main.%1 (%2) STRICT").arg(q(tabella), colonne.join(QStringLiteral(", "))));
}

// Rows already present get NULL in the new field, which passes both the length check and the
// empty-text check.
void Database::aggiungiCampo(const QString &tabella, const DefinizioneCampo &campo)
{
    const QStringList esistenti = campi(tabella);
    for (const QString &c : esistenti)
        if (c.compare(campo.nome, Qt::CaseInsensitive) == 0)
            throw DbError(OggettoEsistente, QStringLiteral("Il campo '%1' esiste già.").arg(campo.nome));
    eseguiScript(QStringLiteral("ALTER TABLE main.%1 ADD COLUMN %2").arg(q(tabella), definizioneColonna(campo)));
}

void Database::aggiungiIndice(const QString &tabella, const DefinizioneIndice &indice)
{
    campi(tabella); // a missing table is its own error
    if (indici(tabella).contains(indice.nome, Qt::CaseInsensitive))
        throw DbError(OggettoEsistente, QStringLiteral("L'indice '%1' esiste già.").arg(indice.nome));
    QString primo = q(indice.campo);
    if (!indice.collazione.isEmpty()) {
        static const QRegularExpression nome(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
        if (!nome.match(indice.collazione).hasMatch())
            throw DbError(ErroreGenerico, QStringLiteral("Nome non valido: %1").arg(indice.collazione));
        // Without this clause the index follows the collation of the column, and a query ordering
        // by another one could not use it.
        primo += QStringLiteral(" COLLATE ") + indice.collazione;
    }
    QStringList termini{primo};
    if (!indice.campo2.isEmpty())
        termini << q(indice.campo2);
    // A term that starts with a bracket is an expression and goes in as written; quoted, it would
    // be taken for the name of a column.
    for (const QString &t : indice.altri)
        termini << (t.startsWith(QLatin1Char('(')) ? t : q(t));
    // A primary index is made as a plain unique one, since the table already exists. A condition
    // makes the index partial: only the rows that meet it are indexed and, when unique, compared.
    eseguiScript(QStringLiteral("CREATE %1INDEX main.%2 ON %3 (%4)%5")
                     .arg(indice.univoco || indice.primario ? QStringLiteral("UNIQUE ") : QString(),
                          q(nomeIndiceFisico(tabella, indice.nome)), q(tabella), termini.join(QStringLiteral(", ")),
                          indice.condizione.isEmpty() ? QString() : QStringLiteral(" WHERE ") + indice.condizione));
}

// Returns the short names, without the table prefix. Indexes that lack it, such as the automatic
// ones of the engine, are left out.
QStringList Database::indici(const QString &tabella)
{
    QStringList i;
    const QString prefisso = tabella + QLatin1String("__");
    const Risultato r = query(QStringLiteral("SELECT name FROM main.sqlite_master WHERE type='index' AND tbl_name=? COLLATE NOCASE ORDER BY rowid"), {tabella});
    for (const auto &riga : r.righe) {
        const QString n = riga.front().toString();
        if (n.startsWith(prefisso, Qt::CaseInsensitive))
            i << n.mid(prefisso.size());
    }
    return i;
}

// SQLite cannot change a CHECK in place, so the table is built again with the wider limit and
// takes the old one's name. Nothing is done when the field has no limit or one at least as wide,
// so the call can be repeated.
void Database::allargaCampoTesto(const QString &tabella, const QString &campo, int larghezza)
{
    const int attuale = larghezzaCampo(tabella, campo);
    if (attuale == 0 || attuale >= larghezza)
        return;
    const QString vecchio = scalare(QStringLiteral("SELECT sql FROM main.sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"), {tabella}).toString();
    const QString vincolo = QStringLiteral("CHECK(length(%1)<=%2)").arg(q(campo)).arg(attuale);
    QString nuovo = vecchio;
    nuovo.replace(vincolo, QStringLiteral("CHECK(length(%1)<=%2)").arg(q(campo)).arg(larghezza));
    const QString temporanea = tabella + QStringLiteral("__nuova");
    // Rename the table in the CREATE text: it starts "CREATE TABLE <name> (".
    const int apertura = nuovo.indexOf(QLatin1Char('('));
    nuovo = QStringLiteral("CREATE TABLE main.%1 ").arg(q(temporanea)) + nuovo.mid(apertura);

    // Read before the table goes, because DROP TABLE takes its indexes with it. Automatic indexes
    // have no SQL text and come back with the table itself.
    QStringList sqlIndici;
    for (const auto &r : query(QStringLiteral("SELECT sql FROM main.sqlite_master WHERE type='index' AND tbl_name=? COLLATE NOCASE AND sql IS NOT NULL"), {tabella}).righe)
        sqlIndici << r.front().toString();

    // Everything from here to conferma is one transaction: a failure at any step leaves the old
    // table, its rows and its indexes as they were. It is immediate so that no other workstation
    // writes between the copy and the drop.
    Transazione t(*this, true);
    // The highest key ever given, which is lost when the table is dropped. If 120 was the last and
    // the rows now end at 118, the next key would be 119 without it, where it must be 121.
    const QVariant sequenza = scalare(QStringLiteral("SELECT seq FROM main.sqlite_sequence WHERE name=?"), {tabella});
    eseguiScript(nuovo);
    // SELECT * fits because the new CREATE text lists the same columns in the same order.
    eseguiScript(QStringLiteral("INSERT INTO main.%1 SELECT * FROM main.%2").arg(q(temporanea), q(tabella)));
    eseguiScript(QStringLiteral("DROP TABLE main.%1").arg(q(tabella)));
    eseguiScript(QStringLiteral("ALTER TABLE main.%1 RENAME TO %2").arg(q(temporanea), q(tabella)));
    for (const QString &s : sqlIndici)
        eseguiScript(s);
    if (sequenza.isValid()) {
        // The copy has left a row of its own for the table, counted from the rows present: it is
        // removed first so that one row remains, with the old number.
        esegui(QStringLiteral("DELETE FROM main.sqlite_sequence WHERE name=?"), {tabella});
        esegui(QStringLiteral("INSERT INTO main.sqlite_sequence(name, seq) VALUES(?, ?)"), {tabella, sequenza});
    }
    t.conferma();
}

// ---- copies -------------------------------------------------------------------

void Database::copiaIn(const QString &destinazione)
{
    if (!m_db)
        throw DbError(ErroreGenerico, QStringLiteral("Database non aperto"));
    const QFileInfo fi(destinazione);
    if (!QFileInfo(fi.absolutePath()).isDir())
        throw DbError(PercorsoNonValido, QStringLiteral("'%1' non è un percorso valido.").arg(destinazione));
    // Written beside the target and renamed over it, so a failed copy leaves the old one.
    const QString temporaneo = fi.absoluteFilePath() + QStringLiteral(".tmp");
    // A copy interrupted earlier may have left this file, and the new one must not start from its
    // contents.
    QFile::remove(temporaneo);
    sqlite3 *dest = nullptr;
    int rc = sqlite3_open_v2(temporaneo.toUtf8().constData(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup *b = sqlite3_backup_init(dest, "main", m_db, "main");
        if (b) {
            // One step under the connection's busy timeout: a lock that outlasts it is
            // reported like any other, so the caller shows the busy notice and retries
            // instead of the window freezing until the other workstation lets go.
            // The test hook sees the copy go by a few pages at a time.
            const auto passo = avanzamento().copia();
            // -1 copies all pages in one step. With the hook set, groups of four leave room to
            // call it in between.
            const int pagine = passo ? 4 : -1;
            do {
                rc = sqlite3_backup_step(b, pagine);
                if (rc == SQLITE_OK && passo)
                    passo();
            } while (rc == SQLITE_OK);
            // Needed after a failed step too: it releases the source and the backup object. The
            // outcome is kept in rc, where SQLITE_DONE counts as success.
            sqlite3_backup_finish(b);
            rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
        } else
            rc = sqlite3_errcode(dest);
    }
    // Message and system error are read here because both are gone once dest is closed.
    const QString msg = dest ? QString::fromUtf8(sqlite3_errmsg(dest)) : QString();
    const bool pieno = (rc & 0xff) == SQLITE_FULL || (dest && sqlite3_system_errno(dest) == ENOSPC);
    sqlite3_close_v2(dest);
    if (rc != SQLITE_OK) {
        QFile::remove(temporaneo);
        QFile::remove(temporaneo + QStringLiteral("-journal"));
        if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
            throw DbError(Bloccato, QStringLiteral("Impossibile aggiornare. Attualmente bloccato. (Copia)"));
        if (pieno)
            throw DbError(DiscoPieno, testoDiscoPieno(cartellaDi(temporaneo)));
        // The pages are copied as they are: only a page the engine cannot read at all stops it.
        if ((rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB) {
            if (m_danno.isEmpty())
                m_danno = msg;
            vietaScrittura(msg);
            throw DbError(FormatoNonRiconosciuto, testoArchivioDanneggiatoInScrittura(m_percorso, msg), msg);
        }
        throw DbError(ErroreGenerico, QStringLiteral("Copia non riuscita: %1").arg(msg));
    }
    // On the disk before it takes the name: a power cut never leaves a half file there.
    if (!sincronizza(temporaneo)
        || ::rename(QFile::encodeName(temporaneo).constData(), QFile::encodeName(fi.absoluteFilePath()).constData()) != 0) {
        QFile::remove(temporaneo);
        throw DbError(ErroreGenerico, QStringLiteral("Copia non riuscita: impossibile scrivere %1").arg(destinazione));
    }
    // The rename is an entry in the folder, so the folder too is synced for the new name to
    // survive a power cut.
    sincronizzaCartella(fi.absolutePath());
}

// The archive itself is not changed: the compacted copy is a new file, which must not exist yet.
// VACUUM cannot run inside a transaction, so none may be open.
void Database::compattaIn(const QString &destinazione)
{
    if (!m_db)
        throw DbError(ErroreGenerico, QStringLiteral("Database non aperto"));
    const QFileInfo fi(destinazione);
    if (!QFileInfo(fi.absolutePath()).isDir())
        throw DbError(PercorsoNonValido, QStringLiteral("'%1' non è un percorso valido.").arg(destinazione));
    if (fi.exists())
        throw DbError(DatabaseEsistente, QStringLiteral("Il database esiste già: %1").arg(destinazione));
    if (this == &istanza() && UtentiCollegati::istanza().altri() > 0)
        throw DbError(FileInUso, QStringLiteral("Il database è già aperto da un altro utente."));
    // errore sets m_pieno to the archive's folder if it was empty, but here the full disk is the
    // target's. Knowing the state beforehand lets the handler correct its own entry without
    // touching an earlier one.
    const bool giaPieno = !m_pieno.isEmpty();
    try {
        query(QStringLiteral("VACUUM main INTO ?"), {fi.absoluteFilePath()});
    } catch (const DbError &e) {
        // The engine creates the target before it copies: a failed copy would leave an
        // empty or half file that stops the next compaction under that name.
        QFile::remove(fi.absoluteFilePath());
        QFile::remove(fi.absoluteFilePath() + QStringLiteral("-journal"));
        if (e.numero() != DiscoPieno)
            throw;
        // The disk that is full is the target's.
        if (!giaPieno)
            m_pieno = cartellaDi(fi.absoluteFilePath());
        throw DbError(DiscoPieno, testoDiscoPieno(cartellaDi(fi.absoluteFilePath())));
    } catch (...) {
        QFile::remove(fi.absoluteFilePath());
        QFile::remove(fi.absoluteFilePath() + QStringLiteral("-journal"));
        throw;
    }
}

// ---- integrity ------------------------------------------------------------------

namespace {
// An empty text means no defect was found; otherwise up to 20 findings joined by semicolons, or
// the engine's message when the check could not run to its end.
QString integrita(sqlite3 *h)
{
    Istruzione is;
    int rc = sqlite3_prepare_v2(h, "PRAGMA integrity_check(20)", -1, &is.st, nullptr);
    if (rc != SQLITE_OK)
        return QString::fromUtf8(sqlite3_errmsg(h));
    QStringList righe;
    while ((rc = sqlite3_step(is.st)) == SQLITE_ROW)
        righe << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(is.st, 0)));
    if (rc != SQLITE_DONE)
        return QString::fromUtf8(sqlite3_errmsg(h));
    if (righe == QStringList{QStringLiteral("ok")})
        return {};
    return righe.isEmpty() ? QStringLiteral("controllo non riuscito") : righe.join(QLatin1String("; "));
}
} // namespace

QString Database::controlloIntegrita()
{
    if (!m_db)
        throw DbError(ErroreGenerico, QStringLiteral("Database non aperto"));
    return integrita(m_db);
}

// Reports by text and not by exception, a missing file included. It opens a read-only handle of
// its own, apart from any Database object, so no workstation is registered.
QString Database::controlloIntegrita(const QString &file)
{
    const QFileInfo fi(file);
    if (!fi.isFile())
        return QStringLiteral("file non trovato");
    // The engine takes an empty file for a new database: for a copy of ours it is a lost one.
    if (fi.size() == 0)
        return QStringLiteral("il file è vuoto (0 byte)");
    sqlite3 *h = nullptr;
    const int rc = sqlite3_open_v2(fi.absoluteFilePath().toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    QString esito;
    if (rc != SQLITE_OK)
        esito = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString::fromUtf8(sqlite3_errstr(rc));
    else {
        // A file that another program is writing is waited for up to two seconds before the check
        // gives up.
        sqlite3_busy_timeout(h, 2000);
        registraCollazioni(h);   // the name indexes are checked in their own order
        esito = integrita(h);
    }
    sqlite3_close_v2(h);
    return esito;
}

// Reads only the first 100 bytes and the size of the file, so it is quick even on a share. It
// finds a wrong or truncated file, not damage inside the pages: that takes controlloIntegrita.
QString Database::controlloIntestazione(const QString &file)
{
    const QFileInfo fi(file);
    if (!fi.isFile())
        return QStringLiteral("file non trovato");
    if (fi.size() == 0)
        return QStringLiteral("il file è vuoto (0 byte)");
    QFile f(fi.absoluteFilePath());
    if (!f.open(QIODevice::ReadOnly))
        return f.errorString();
    const QByteArray testa = f.read(100);
    if (testa.size() < 100 || !testa.startsWith("SQLite format 3"))
        return QStringLiteral("file is not a database");
    // Numbers in the header are big-endian: the bytes 10 00 make 0x1000, that is 4096.
    const auto numero = [&](int da, int byte) {
        quint64 n = 0;
        for (int i = 0; i < byte; ++i)
            n = (n << 8) | quint8(testa[da + i]);
        return n;
    };
    // 65536 does not fit in two bytes, so the file format writes that page size as 1.
    quint64 pagina = numero(16, 2);
    if (pagina == 1)
        pagina = 65536;
    // The page count of the header holds when its change counter is current.
    const quint64 pagine = numero(28, 4);
    // Ten pages of 4096 bytes need 40960: a file of 36864 is reported as truncated. A longer file
    // passes.
    if (numero(24, 4) == numero(92, 4) && pagine > 0 && quint64(fi.size()) < pagine * pagina)
        return QStringLiteral("il file è troncato (%1 byte invece di %2)").arg(fi.size()).arg(pagine * pagina);
    return {};
}

// fsync acts on the file and not on the descriptor, so opening it again read-only also flushes
// what another handle wrote. False when it cannot be opened or synced.
bool sincronizza(const QString &file)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool sincronizzaCartella(const QString &cartella)
{
    const int fd = ::open(QFile::encodeName(cartella).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// ---- Transazione ----------------------------------------------------------------

Transazione::Transazione(Database &db, bool immediata) : m_db(db)
{
    // Inside a running transaction a savepoint keeps this part undoable on its own.
    if (m_db.inTransazione()) {
        // The counter gives each nested transaction a name of its own, so ROLLBACK TO and RELEASE
        // reach the right savepoint.
        static int contatore = 0;
        m_savepoint = QStringLiteral("sp_%1").arg(++contatore);
        m_db.eseguiScript(QStringLiteral("SAVEPOINT ") + m_savepoint);
    } else
        m_db.inizia(immediata);
}

// Without a successful conferma the work is undone, so leaving a block by an exception or an early
// return is a rollback.
Transazione::~Transazione()
{
    if (m_fatta)
        return;
    if (m_savepoint.isEmpty()) {
        m_db.annulla();
        return;
    }
    try {
        // ROLLBACK TO undoes the changes but leaves the savepoint in place; RELEASE then removes
        // it. Failures are swallowed, because a destructor that throws while another exception is
        // passing would end the program.
        m_db.eseguiScript(QStringLiteral("ROLLBACK TO ") + m_savepoint);
        m_db.eseguiScript(QStringLiteral("RELEASE ") + m_savepoint);
    } catch (...) {
    }
}

// For a nested transaction RELEASE only joins its changes to the outer one, which can still undo
// them; they reach the file when the outer one commits.
void Transazione::conferma()
{
    if (m_savepoint.isEmpty())
        m_db.conferma();
    else
        m_db.eseguiScript(QStringLiteral("RELEASE ") + m_savepoint);
    // Set only after success: if the COMMIT throws, for example on a lock, the destructor still
    // rolls back.
    m_fatta = true;
}

} // namespace db
