#pragma once
// What the benchmarks share: the timing, the printed line, a throw-away program folder,
// and for the harness (bench_banco) the recording of the statements the program runs,
// their bare replay in C on a connection of its own, and the process's peak memory.

#include "core/Globali.h"
#include "core/Percorsi.h"
#include "database/Database.h"
#include "schema/Schema.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <malloc.h>
#include <utility>
#include <sqlite3.h>
#include <thread>

namespace banco {

// Best of five (or of volte), in milliseconds: the least disturbed run is the one that
// measures the code. Steps that end in the disk's flush want more runs.
inline double misura(const std::function<void()> &passo, int volte = 5)
{
    double migliore = 1e18;
    for (int i = 0; i < volte; ++i) {
        QElapsedTimer t;
        t.start();
        passo();
        migliore = std::min(migliore, t.nsecsElapsed() / 1e6);
    }
    return migliore;
}

// As misura(), but a step that takes long is not repeated past the budget (ms): a step
// of seconds is timed once or twice, one of microseconds as often as volte.
inline double misuraEntro(const std::function<void()> &passo, int volte, double budget)
{
    double migliore = 1e18, totale = 0;
    for (int i = 0; i < volte && (i == 0 || totale < budget); ++i) {
        QElapsedTimer t;
        t.start();
        passo();
        const double ms = t.nsecsElapsed() / 1e6;
        totale += ms;
        migliore = std::min(migliore, ms);
    }
    return migliore;
}

inline void riga(const char *cosa, double misurato, double nudo)
{
    std::printf("%-44s %9.3f ms  bare SQL %9.3f ms  ratio %.2f\n", cosa, misurato, nudo, misurato / nudo);
}

// A program folder of its own with a new, empty database; the current folder while it lives.
struct CartellaDiProva {
    QTemporaryDir cartella;
    QString archivio;
    CartellaDiProva()
    {
        QDir::setCurrent(cartella.path());
        Percorsi::impostaCasa(cartella.path());
        Globali::PercorsoProgramma = cartella.path();
        archivio = cartella.filePath(QStringLiteral("Archivio.mdb"));
        schema::creaDatabase(archivio);
    }
};

// ---- Clock and memory ---------------------------------------------------------------------

// The system-wide monotonic clock in nanoseconds: the same in a parent and its child.
inline qint64 orologio()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The processor time of this thread in nanoseconds.
inline qint64 processore()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// A line of /proc/self/status in kB (VmRSS, VmHWM).
inline double statoKB(const char *campo)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray cerca = QByteArray(campo) + ':';
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith(cerca))
            return l.mid(cerca.size()).trimmed().split(' ').value(0).toDouble();
    return 0;
}

// The peak resident memory of a step over what the process held before it: the freed
// heap handed back first, then the kernel's peak reset to the present (clear_refs 5).
class Picco {
public:
    Picco()
    {
        malloc_trim(0);
        QFile f(QStringLiteral("/proc/self/clear_refs"));
        m_azzerato = f.open(QIODevice::WriteOnly) && f.write("5") == 1;
        f.close();
        m_prima = statoKB("VmRSS");
    }
    // MB above the start; -1 when the peak could not be reset.
    double mb() const { return m_azzerato ? (statoKB("VmHWM") - m_prima) / 1024.0 : -1; }
    double primaMb() const { return m_prima / 1024.0; }

private:
    bool m_azzerato = false;
    double m_prima = 0;
};

// ---- The statements the program runs ------------------------------------------------------

struct Istruzione {
    QByteArray sql;    // with its values written in
    qint64 righe = 0;  // rows it returned
    qint64 inizio = 0; // when it started (orologio())
    qint64 fino = 0;   // until it finished (or the next statement started, or the recording ended)
    qint64 chiesta = 0; // when the program's database layer was asked for it, before it prepared
                        // and bound it (its first step when it did not pass through the layer)
};

// Records every statement run on a connection while it lives (trigger bodies excepted).
class Traccia {
public:
    // On a connection of the program's reading thread (db::LetturaInDisparte) the layer's
    // hook is not ours: conGuasto false, and a statement's span begins with its first step.
    explicit Traccia(sqlite3 *h, bool conGuasto = true) : m_h(h), m_guasto(conGuasto)
    {
        if (!m_h)
            return;
        sqlite3_trace_v2(m_h, SQLITE_TRACE_STMT | SQLITE_TRACE_ROW | SQLITE_TRACE_PROFILE, &Traccia::evento, this);
        // The layer's hook runs as it is handed a statement, before its preparation: the
        // statement that starts next began there. Only this thread's statements: the
        // program's reading thread has a connection of its own.
        if (m_guasto)
            db::Database::impostaGuasto([this, filo = std::this_thread::get_id()](const QString &) {
                if (std::this_thread::get_id() == filo)
                    m_chiesta = orologio();
            });
    }
    ~Traccia() { ferma(); }
    // The step handed control back: the statement running now ends its span here, if
    // no later one ends it first.
    void segna()
    {
        if (!istruzioni.isEmpty() && istruzioni.last().fino == 0)
            istruzioni.last().fino = orologio();
    }
    // Ends the recording; the last statement's span ends here.
    void ferma()
    {
        if (m_h) {
            sqlite3_trace_v2(m_h, 0, nullptr, nullptr);
            if (m_guasto)
                db::Database::impostaGuasto({});
        }
        m_h = nullptr;
        if (!istruzioni.isEmpty() && istruzioni.last().fino == 0)
            istruzioni.last().fino = orologio();
    }
    Traccia(const Traccia &) = delete;
    Traccia &operator=(const Traccia &) = delete;

    QList<Istruzione> istruzioni;

private:
    static int evento(unsigned tipo, void *ctx, void *p, void *x)
    {
        auto *t = static_cast<Traccia *>(ctx);
        auto *st = static_cast<sqlite3_stmt *>(p);
        if (tipo == SQLITE_TRACE_STMT) {
            if (static_cast<const char *>(x)[0] == '-' && static_cast<const char *>(x)[1] == '-')
                return 0; // a trigger's body: part of the statement that fired it
            const qint64 entrata = orologio();
            char *testo = sqlite3_expanded_sql(st);
            Istruzione i;
            i.sql = testo ? QByteArray(testo) : QByteArray(sqlite3_sql(st));
            sqlite3_free(testo);
            i.inizio = orologio();
            const qint64 chiesta = std::exchange(t->m_chiesta, 0);
            if (!t->istruzioni.isEmpty() && t->istruzioni.last().fino == 0)
                t->istruzioni.last().fino = i.inizio;
            t->istruzioni.append(i);
            t->m_corrente.insert(st, int(t->istruzioni.size()) - 1);
            // The recording's own work here is no part of the program's statement.
            t->istruzioni.last().chiesta = chiesta ? chiesta + (orologio() - entrata) : i.inizio;
        } else if (tipo == SQLITE_TRACE_ROW) {
            if (const auto it = t->m_corrente.constFind(st); it != t->m_corrente.cend())
                ++t->istruzioni[*it].righe;
        } else if (tipo == SQLITE_TRACE_PROFILE) {
            // The statement finished: its span ends now, not when the next one starts (the
            // program may go on painting, or wait, before its next statement).
            if (const auto it = t->m_corrente.constFind(st); it != t->m_corrente.cend() && t->istruzioni[*it].fino == 0)
                t->istruzioni[*it].fino = orologio();
        }
        return 0;
    }
    sqlite3 *m_h;
    bool m_guasto = true;
    QHash<sqlite3_stmt *, int> m_corrente;
    qint64 m_chiesta = 0;
};

inline bool eTransazione(const QByteArray &sql)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(BEGIN|COMMIT|END|ROLLBACK|SAVEPOINT|RELEASE)\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(QString::fromUtf8(sql)).hasMatch();
}

inline bool eScrittura(const QByteArray &sql)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(INSERT|UPDATE|DELETE|REPLACE)\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(QString::fromUtf8(sql)).hasMatch();
}

// A statement of totals: a sum or count that returned one row at most.
inline bool eAggregato(const Istruzione &i)
{
    if (i.righe > 1)
        return false;
    const QByteArray &sql = i.sql;
    static const QRegularExpression re(QStringLiteral("^\\s*SELECT\\b.*\\b(SUM|TOTAL|COUNT)\\s*\\("),
                                       QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return re.match(QString::fromUtf8(sql)).hasMatch();
}

// The program's own SQL functions, written bare in C for the bare connection.
namespace funzioni {

// The leading number of a text, blanks ignored, point as decimal separator.
inline void val(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const unsigned char *t = sqlite3_value_text(argv[0]);
    double v = 0, scala = 0;
    bool meno = false, cifre = false;
    for (; t && *t; ++t) {
        const unsigned char c = *t;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        if ((c == '-' || c == '+') && !cifre && scala == 0)
            meno = c == '-';
        else if (c >= '0' && c <= '9') {
            cifre = true;
            if (scala > 0) {
                v += (c - '0') / scala;
                scala *= 10;
            } else
                v = v * 10 + (c - '0');
        } else if (c == '.' && scala == 0)
            scala = 10;
        else
            break;
    }
    sqlite3_result_double(ctx, meno ? -v : v);
}

// 'dd/mm/yyyy' or 'yyyy-mm-dd...' to 'yyyy-mm-dd'.
inline void datevalue(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const char *t = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    int a = 0, m = 0, g = 0;
    if (!t || (std::sscanf(t, "%4d-%2d-%2d", &a, &m, &g) != 3 && (std::sscanf(t, "%2d/%2d/%4d", &g, &m, &a) != 3))) {
        sqlite3_result_null(ctx);
        return;
    }
    char testo[16];
    std::snprintf(testo, sizeof testo, "%04d-%02d-%02d", a, m, g);
    sqlite3_result_text(ctx, testo, -1, SQLITE_TRANSIENT);
}

struct Valore {
    sqlite3_value *v = nullptr;
};
inline void primoPasso(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    auto *p = static_cast<Valore *>(sqlite3_aggregate_context(ctx, sizeof(Valore)));
    if (p && !p->v)
        p->v = sqlite3_value_dup(argv[0]);
}
inline void ultimoPasso(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    auto *p = static_cast<Valore *>(sqlite3_aggregate_context(ctx, sizeof(Valore)));
    if (p) {
        sqlite3_value_free(p->v);
        p->v = sqlite3_value_dup(argv[0]);
    }
}
inline void fine(sqlite3_context *ctx)
{
    auto *p = static_cast<Valore *>(sqlite3_aggregate_context(ctx, 0));
    if (p && p->v) {
        sqlite3_result_value(ctx, p->v);
        sqlite3_value_free(p->v);
    } else
        sqlite3_result_null(ctx);
}

inline void registra(sqlite3 *h)
{
    const int f = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(h, "val", 1, f, nullptr, val, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "datevalue", 1, f, nullptr, datevalue, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "first", 1, SQLITE_UTF8, nullptr, nullptr, primoPasso, fine, nullptr);
    sqlite3_create_function_v2(h, "last", 1, SQLITE_UTF8, nullptr, nullptr, ultimoPasso, fine, nullptr);
}

} // namespace funzioni

// A connection of the harness's own on the program's file, with the program's
// connection settings copied (page cache, memory map, flush level, temporary store),
// on which the recorded statements are prepared, stepped to the end reading every
// column, and finalised.
class Nudo {
public:
    Nudo(const QString &file, sqlite3 *modello)
    {
        sqlite3_open_v2(file.toUtf8().constData(), &m_h, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(m_h, 5000);
        funzioni::registra(m_h);
        // The name indexes' own order: the file's, not a stand-in (a write must keep them sorted).
        db::registraCollazioni(m_h);
        for (const char *p : {"cache_size", "mmap_size", "synchronous", "temp_store", "journal_mode", "foreign_keys"}) {
            if (!modello)
                break;
            sqlite3_stmt *st = nullptr;
            sqlite3_prepare_v2(modello, (QByteArray("PRAGMA ") + p).constData(), -1, &st, nullptr);
            if (st && sqlite3_step(st) == SQLITE_ROW) {
                const QByteArray v(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
                sqlite3_exec(m_h, (QByteArray("PRAGMA ") + p + " = " + v).constData(), nullptr, nullptr, nullptr);
            }
            sqlite3_finalize(st);
        }
    }
    ~Nudo() { sqlite3_close_v2(m_h); }
    Nudo(const Nudo &) = delete;
    Nudo &operator=(const Nudo &) = delete;

    sqlite3 *handle() const { return m_h; }

    // One statement; the rows it returned. A failure is printed, not hidden.
    qint64 passa(const QByteArray &sql)
    {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(m_h, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "bare: %s\n  %s\n", sqlite3_errmsg(m_h), sql.left(300).constData());
            return 0;
        }
        qint64 righe = 0;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            ++righe;
            const int n = sqlite3_column_count(st);
            for (int c = 0; c < n; ++c)
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER: sqlite3_column_int64(st, c); break;
                case SQLITE_FLOAT: sqlite3_column_double(st, c); break;
                case SQLITE_TEXT: sqlite3_column_text(st, c); sqlite3_column_bytes(st, c); break;
                case SQLITE_BLOB: sqlite3_column_blob(st, c); sqlite3_column_bytes(st, c); break;
                default: break;
                }
        }
        if (rc != SQLITE_DONE)
            std::fprintf(stderr, "bare: %s\n  %s\n", sqlite3_errmsg(m_h), sql.left(300).constData());
        sqlite3_finalize(st);
        return righe;
    }

    // One statement with its values bound as the program binds them (dates as ISO text).
    qint64 passa(const QString &sql, const QVariantList &valori)
    {
        sqlite3_stmt *st = nullptr;
        const QByteArray testo = sql.toUtf8();
        if (sqlite3_prepare_v2(m_h, testo.constData(), int(testo.size()), &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "bare: %s\n  %s\n", sqlite3_errmsg(m_h), testo.left(300).constData());
            return 0;
        }
        for (int i = 0; i < valori.size(); ++i) {
            const QVariant &v = valori.at(i);
            QByteArray t;
            switch (v.typeId()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong: sqlite3_bind_int64(st, i + 1, v.toLongLong()); continue;
            case QMetaType::Double: sqlite3_bind_double(st, i + 1, v.toDouble()); continue;
            case QMetaType::QDate: t = v.toDate().toString(Qt::ISODate).toUtf8(); break;
            case QMetaType::QDateTime: t = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8(); break;
            default:
                if (v.isNull()) {
                    sqlite3_bind_null(st, i + 1);
                    continue;
                }
                t = v.toString().toUtf8();
            }
            sqlite3_bind_text(st, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
        qint64 righe = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++righe;
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                if (sqlite3_column_type(st, c) == SQLITE_TEXT)
                    sqlite3_column_bytes(st, c), sqlite3_column_text(st, c);
                else
                    sqlite3_column_double(st, c);
        }
        sqlite3_finalize(st);
        return righe;
    }

    // Every recorded statement as it was run.
    void ripeti(const QList<Istruzione> &istruzioni)
    {
        for (const Istruzione &i : istruzioni)
            passa(i.sql);
    }

    // The writes of a save in one transaction, its reads as they came: the least a save of
    // the same rows needs, one commit.
    void ripetiInUnaTransazione(const QList<Istruzione> &istruzioni)
    {
        passa("BEGIN IMMEDIATE");
        for (const Istruzione &i : istruzioni)
            if (!eTransazione(i.sql))
                passa(i.sql);
        passa("COMMIT");
    }

private:
    sqlite3 *m_h = nullptr;
};

// The first screen of a list statement read bare: its rows by the same ordering, no more
// than the screen shows.
inline QByteArray primaSchermata(const QByteArray &sql, int righe)
{
    return "SELECT * FROM (" + sql + ") LIMIT " + QByteArray::number(righe);
}

} // namespace banco
