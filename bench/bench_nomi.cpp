// Customer names at 100,000 customers, a fifth of them with accented letters: a
// type-ahead keystroke and a save's name check, as the program runs them (Unicode case
// folding through the name indexes) beside the same look-ups folding ASCII only
// (NOCASE, the fields' own indexes), and the bare SQL of each, in the same run; and the
// time the upgrade of an archive takes to build the name index.
#include "core/RicercaIncrementale.h"
#include "record/ScritturaCliente.h"
#include "database/Database.h"

#include "Banco.h"

#include <QApplication>
#include <sqlite3.h>

namespace {

using banco::misura;
using banco::riga;

// Steps a prepared statement to the end, reading every text.
void nudo(sqlite3_stmt *st, const QByteArray &testo)
{
    sqlite3_reset(st);
    sqlite3_bind_text(st, 1, testo.constData(), int(testo.size()), SQLITE_STATIC);
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            sqlite3_column_text(st, c);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    banco::CartellaDiProva prova;
    auto &d = db::Database::istanza();
    d.esegui(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
        "INSERT INTO TabellaContatti (Indice, RagSociale, Cognome, Nome) "
        "SELECT i, CASE i % 5 WHEN 0 THEN 'Società ' ELSE 'Cliente ' END || printf('%06d', (i * 7919) % 100000) "
        "|| ' s.r.l.', 'Cognome' || (i % 997), 'Nome' || (i % 101) FROM n"));
    d.eseguiScript(QStringLiteral("ANALYZE"));

    sqlite3 *h = nullptr;
    sqlite3_open_v2(prova.archivio.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    db::registraCollazioni(h);
    const auto prepara = [&](const QString &sql) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &st, nullptr);
        return st;
    };

    const QList<QByteArray> tasti = {"S", "SO", "SOC", "SOCI", "SOCIE", "SOCIET", "SOCIETÀ", "SOCIETÀ ", "SOCIETÀ 0",
                                     "SOCIETÀ 00"};
    std::printf("%d customers\n", d.scalare(QStringLiteral("SELECT count(*) FROM TabellaContatti")).toInt());
    for (const bool unicode : {true, false}) {
        RicercaIncrementale::Definizione def;
        def.tabella = QStringLiteral("TabellaContatti");
        def.campoRicerca = QStringLiteral("RagSociale");
        def.nome = unicode;
        bool guardia = false;
        RicercaIncrementale ricerca(nullptr, nullptr, &guardia, def);
        sqlite3_stmt *st = prepara(ricerca.sql());
        const double base = misura([&] {
            for (const QByteArray &t : tasti)
                nudo(st, t);
        }) / double(tasti.size());
        sqlite3_finalize(st);
        int trovati = 0;
        const double programma = misura([&] {
            for (const QByteArray &t : tasti)
                ricerca.cerca(QString::fromUtf8(t));
            trovati = int(ricerca.voci().size());
        }) / double(tasti.size());
        riga(unicode ? "type-ahead keystroke, Unicode folding" : "type-ahead keystroke, ASCII folding (before)",
             programma, base);
        std::printf("    last keystroke listed %d names, the first \"%s\"\n", trovati,
                    qPrintable(ricerca.voci().value(0)));
    }

    // The name check of a save: a name held by another customer, typed in capitals.
    const QString nome = d.scalare(QStringLiteral("SELECT RagSociale FROM TabellaContatti WHERE Indice = 5")).toString();
    const QByteArray maiuscolo = nome.toUpper().toUtf8();
    {
        sqlite3_stmt *st = prepara(QStringLiteral("SELECT Indice FROM TabellaContatti WHERE RagSociale = ? COLLATE FOLD "
                                                  "AND Indice <> 0 LIMIT 1"));
        const double base = misura([&] {
            for (int i = 0; i < 100; ++i)
                nudo(st, maiuscolo);
        }) / 100;
        sqlite3_finalize(st);
        bool trovato = false;
        const double programma = misura([&] {
            for (int i = 0; i < 100; ++i)
                trovato = core::nomeDiAltroCliente(d, QString::fromUtf8(maiuscolo), 0);
        }) / 100;
        riga("name check, Unicode folding", programma, base);
        std::printf("    \"%s\" for \"%s\": %s\n", maiuscolo.constData(), qPrintable(nome),
                    trovato ? "another customer's" : "free");
    }
    {
        const QString prima = QStringLiteral("SELECT Indice FROM TabellaContatti WHERE RagSociale = ? ORDER BY Indice LIMIT 1");
        sqlite3_stmt *st = prepara(prima);
        const double base = misura([&] {
            for (int i = 0; i < 100; ++i)
                nudo(st, maiuscolo);
        }) / 100;
        sqlite3_finalize(st);
        bool trovato = false;
        const double programma = misura([&] {
            for (int i = 0; i < 100; ++i)
                trovato = d.scalare(prima, {QString::fromUtf8(maiuscolo)}).isValid();
        }) / 100;
        riga("name check, ASCII folding (before)", programma, base);
        std::printf("    \"%s\" for \"%s\": %s\n", maiuscolo.constData(), qPrintable(nome),
                    trovato ? "another customer's" : "free");
    }
    sqlite3_close_v2(h);

    // What the upgrade of an existing archive costs: the name index built on the
    // customers, beside the same index folding ASCII only.
    for (const bool unicode : {true, false}) {
        const QString crea = QStringLiteral("CREATE INDEX prova ON TabellaContatti (RagSociale%1)")
                                 .arg(unicode ? QStringLiteral(" COLLATE FOLD") : QString());
        const double t = misura([&] {
            d.eseguiScript(crea);
            d.eseguiScript(QStringLiteral("DROP INDEX prova"));
        }, 3);
        std::printf("%-44s %9.3f ms\n", unicode ? "name index built, Unicode folding" : "name index built, ASCII folding", t);
    }
    return 0;
}
