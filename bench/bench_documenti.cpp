// The stock documents on 100,000 documents with 500,000 rows: the next number, a step of
// the arrows and the load of a document with its rows, each against the bare SQL of the
// same rows in the same run.  Run by hand: build/bench/bench_documenti
#include "Banco.h"
#include "core/Percorsi.h"
#include "magazzino/DocumentoMagazzino.h"
#include "database/Database.h"
#include "schema/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlite3.h>

namespace {

// Best of many runs, in microseconds.
double misura(const std::function<void()> &passo) { return banco::misura(passo, 200) * 1000; }

// Prepare, bind, step to the end reading every column, finalise.
void nudo(sqlite3 *h, const char *sql, const QList<QVariant> &valori)
{
    // Prepared afresh on every call, so the base time includes compiling the SQL.
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
    int i = 0;
    for (const QVariant &v : valori) {
        // SQLite numbers its parameters from 1, hence the step before the bind.
        ++i;
        if (v.typeId() == QMetaType::QString) {
            const QByteArray b = v.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite take its own copy, which it needs because the byte
            // array dies at the end of this branch, before the first step.
            sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        } else {
            // Whatever is not a string is bound as an integer. This suits the numbers and keys
            // passed here; dates have to come as text, and a fractional value would lose its
            // decimals.
            sqlite3_bind_int64(st, i, v.toLongLong());
        }
    }
    const int n = sqlite3_column_count(st);
    // Asking for each column as text makes SQLite fetch and convert it, so the base pays for
    // reading the values and not just for finding the rows.
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < n; ++c)
            sqlite3_column_text(st, c);
    sqlite3_finalize(st);
}

// Both times are in microseconds; the last column is the program's time divided by the bare one.
void riga(const char *voce, double programma, double base)
{
    std::printf("  %-28s %9.1f us %9.1f us %6.2fx\n", voce, programma, base, programma / base);
}

} // namespace

// Writes the documents with one script, opens a second connection for the bare SQL, and then
// measures three operations of the sheet, each beside the statements that fetch the same rows.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    banco::CartellaDiProva cartella;
    const QString archivio = cartella.archivio;
    auto &d = db::Database::istanza();
    // 100,000 headers over 2016-2025, two types, numbered per type and year; 5 rows each.
    d.eseguiScript(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 99999)"
        " INSERT INTO TabellaMovimentiMagazzino (NroDoc, DataDoc, TipoDoc, IndiceCliente, Cliente, Causale)"
        " SELECT (i / 2) % 5000 + 1, date('2016-01-01', '+' || ((i / 10000) * 365 + ((i / 2) % 5000) * 365 / 5000) || ' days'),"
        " CASE i % 2 WHEN 0 THEN 'Documento di Carico' ELSE 'Documento di Scarico' END, i % 500 + 1,"
        " 'Cliente ' || (i % 500), 'Causale' FROM n;"
        "WITH RECURSIVE r(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM r WHERE k < 4)"
        " INSERT INTO TabellaMovimentiArticoli (IndiceAssociatoMovimento, IndiceRiga, IndiceArticolo, CodiceArticolo,"
        " DescrizioneArticolo, Qta, Prezzo, Seriale, Tipo, DataMovimento)"
        " SELECT m.Indice, r.k + 1, r.k + 1, 'ART' || r.k, 'Articolo ' || r.k, 2, 10.5, '', m.TipoDoc, m.DataDoc"
        " FROM TabellaMovimentiMagazzino m, r;"));
    sqlite3 *h = nullptr;
    // Opened after the script has run, so the rows are there to be read; read-only, since the bare
    // side never writes.
    sqlite3_open_v2(archivio.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);

    const QString carico = QString::fromUtf8(magazzino::DocumentoDiCarico);
    std::printf("Documenti: %lld, righe: %lld\n",
                d.scalare("SELECT COUNT(*) FROM TabellaMovimentiMagazzino").toLongLong(),
                d.scalare("SELECT COUNT(*) FROM TabellaMovimentiArticoli").toLongLong());
    std::printf("  %-28s %12s %12s %7s\n", "", "programma", "SQL nudo", "rapporto");

    // Any day of 2020 would do for the bare queries, whose range takes in 1 January 2020 and stops
    // short of 1 January 2021. Dates are compared as text, which works because the year comes
    // first.
    const QDate giorno(2020, 6, 15);
    // The highest load number in that range is 5000, dated 2020-12-29.
    riga("numero successivo", misura([&] { magazzino::prossimoNumero(d, carico, giorno); }), misura([&] {
             nudo(h,
                  "SELECT MAX(NroDoc) FROM TabellaMovimentiMagazzino WHERE TipoDoc = ? AND NroDoc > 0"
                  " AND DataDoc >= ? AND DataDoc < ?",
                  {carico, QStringLiteral("2020-01-01"), QStringLiteral("2021-01-01")});
         }));

    // The bare side of a step from 2000 is two statements: the highest number of the year, then
    // the date of number 2001, taking the latest key should the number occur twice.
    riga("un passo avanti", misura([&] { magazzino::passoAvanti(d, carico, 2000, giorno); }), misura([&] {
             nudo(h,
                  "SELECT MAX(NroDoc) FROM TabellaMovimentiMagazzino WHERE TipoDoc = ? AND DataDoc >= ? AND DataDoc < ?",
                  {carico, QStringLiteral("2020-01-01"), QStringLiteral("2021-01-01")});
             nudo(h,
                  "SELECT DataDoc FROM TabellaMovimentiMagazzino WHERE TipoDoc = ? AND NroDoc = ? AND DataDoc >= ?"
                  " AND DataDoc < ? ORDER BY Indice DESC LIMIT 1",
                  {carico, 2001, QStringLiteral("2020-01-01"), QStringLiteral("2021-01-01")});
         }));

    // Load document 2001 of 2020 comes from i = 44000: 4 x 365 + 2000 x 365 / 5000 = 1,606 days
    // after 2016-01-01, which is 2020-05-25. The fallback day only serves if the number is not
    // found.
    const QDate dataDoc = magazzino::dataDelNumero(d, carico, 2001, 2020).value_or(giorno);
    const QString testoData = db::testoData(dataDoc);
    // The following day is an excluded upper bound, so a date stored with a time of day would
    // still fall within the range.
    const QString testoDopo = db::testoData(dataDoc.addDays(1));
    // The result is dereferenced without a test, so number 2001 must exist on dataDoc. Its key is
    // fetched outside the clock and feeds the bare query of the rows.
    const qint64 chiave = magazzino::caricaPerNumero(d, carico, 2001, dataDoc)->indice;
    // The header is read first and then its 5 rows, in sheet order, with the key settling equal
    // row numbers.
    riga("caricamento con le righe", misura([&] { magazzino::caricaPerNumero(d, carico, 2001, dataDoc); }), misura([&] {
             nudo(h,
                  "SELECT * FROM TabellaMovimentiMagazzino WHERE NroDoc = ? AND TipoDoc = ? AND DataDoc >= ?"
                  " AND DataDoc < ? ORDER BY Indice DESC LIMIT 1",
                  {2001, carico, testoData, testoDopo});
             nudo(h,
                  "SELECT IndiceArticolo, CodiceArticolo, DescrizioneArticolo, Qta, Prezzo, Seriale"
                  " FROM TabellaMovimentiArticoli WHERE IndiceAssociatoMovimento = ? AND Tipo = ?"
                  " ORDER BY IndiceRiga, Indice",
                  {chiave, carico});
         }));
    // The last bare query is done and nudo finalises each statement, so nothing is left open on
    // this handle.
    sqlite3_close(h);
    return 0;
}
