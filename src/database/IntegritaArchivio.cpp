// The checks of a database file: the engine's integrity check, and the header read at start.
#include "database/Database.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace db {

namespace {

// Finalises the statement whatever happens.
struct Istruzione {
    sqlite3_stmt *st = nullptr;
    ~Istruzione() { sqlite3_finalize(st); }
};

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
        sqlite3_busy_timeout(h, 2000);
        registraCollazioni(h);   // the name indexes are checked in their own order
        esito = integrita(h);
    }
    sqlite3_close_v2(h);
    return esito;
}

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
    const auto numero = [&](int da, int byte) {
        quint64 n = 0;
        for (int i = 0; i < byte; ++i)
            n = (n << 8) | quint8(testa[da + i]);
        return n;
    };
    quint64 pagina = numero(16, 2);
    if (pagina == 1)
        pagina = 65536;
    // The page count of the header holds when its change counter is current.
    const quint64 pagine = numero(28, 4);
    if (numero(24, 4) == numero(92, 4) && pagine > 0 && quint64(fi.size()) < pagine * pagina)
        return QStringLiteral("il file è troncato (%1 byte invece di %2)").arg(fi.size()).arg(pagine * pagina);
    return {};
}

} // namespace db
