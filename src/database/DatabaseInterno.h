#pragma once
// What the files of the database layer share among themselves (Database.cpp and the
// files beside it). Not for callers: they include database/Database.h.

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QVariant>
#include <atomic>
#include <functional>
#include <mutex>

struct sqlite3_stmt;

namespace db::interno {

// A hook set by one thread and called by every connection, the reading thread's
// included: set and read under its lock, looked at without it only through a flag.
template <class Funzione>
struct Gancio {
    std::mutex mutex;
    Funzione funzione;
    std::atomic<bool> presente{false};

    void imposta(Funzione f)
    {
        const std::lock_guard blocco(mutex);
        funzione = std::move(f);
        presente = bool(funzione);
    }
    // A copy, called outside the lock: a hook may itself reach a connection.
    Funzione copia()
    {
        if (!presente)
            return {};
        const std::lock_guard blocco(mutex);
        return funzione;
    }
};

// The test hook called every few hundred engine steps (Database::impostaAvanzamento).
Gancio<std::function<void()>> &avanzamento();
// Where the layer writes down a failure it cannot throw (Database::impostaAnnotazione).
Gancio<std::function<void(int, const QString &)>> &annotazione();

inline QString q(const QString &nome) // quoted identifier
{
    QString s = nome;
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// A column of the current row, as a Risultato holds it.
QVariant leggiColonna(sqlite3_stmt *st, int c);

inline QString cartellaDi(const QString &file)
{
    return QDir::toNativeSeparators(QFileInfo(file).absolutePath());
}

} // namespace db::interno
