#include "Copione.h"

#include "database/Database.h"
#include "platform/FonteRighe.h"
#include "platform/Griglia.h"

#include <memory>
#include <optional>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>
#include <malloc.h>

using namespace db;

namespace {

// Heap bytes in use.
qint64 memoriaInUso() { return qint64(mallinfo2().uordblks); }

// A list of a table's customers by their key, the last first when alContrario.
Griglia::Elenco elencoClienti(const QString &tabella, bool alContrario = false)
{
    Griglia::Elenco e;
    e.campi = QStringLiteral("Indice, Cliente");
    e.chiave = QStringLiteral("Indice");
    e.tabelle = QStringLiteral("FROM ") + tabella;
    e.ordine = alContrario ? QStringLiteral("ORDER BY Indice DESC") : QStringLiteral("ORDER BY Indice");
    return e;
}

QStringList riga(const Griglia &g, int r)
{
    QStringList celle;
    for (int c = 0; c < g.cols(); ++c)
        celle << g.textMatrix(r, c);
    return celle;
}

// What a cell as wide as larghezza shows: the text, or the longest start of it that fits
// with "..." after it (the spaces before the dots dropped).
QString tagliato(const QFont &f, const QString &testo, qreal larghezza)
{
    const QFontMetricsF m(f);
    if (m.horizontalAdvance(testo) < larghezza + 1)
        return testo;
    for (qsizetype n = testo.size() - 1; n > 0; --n) {
        const QString t = testo.left(n).trimmed() + QStringLiteral("...");
        if (m.horizontalAdvance(t) <= larghezza)
            return t;
    }
    return QStringLiteral("...");
}

// Rows kept outside the grid: one number per row, its cell 0 the number, cell 1 twice it.
struct Numeri final : griglie::FonteRighe {
    std::vector<int> righe;
    int quante() const override { return int(righe.size()); }
    QString testo(int r, int c) const override
    {
        return c == 0 ? QString::number(righe[size_t(r - 1)]) : c == 1 ? QString::number(2 * righe[size_t(r - 1)]) : QString();
    }
    void scrivi(int r, int c, const QString &t) override
    {
        if (c == 0)
            righe[size_t(r - 1)] = t.toInt();
    }
    void inserisci(int r) override { righe.insert(righe.begin() + (r - 1), 0); }
    void rimuovi(int r) override { righe.erase(righe.begin() + (r - 1)); }
    void tante(int n) override { righe.resize(size_t(n)); }
};

} // namespace

class TestGriglia : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    Database db;

private slots:
    void initTestCase()
    {
        db.crea(dir.filePath(QStringLiteral("Archivio.mdb")));
        db.eseguiScript(QStringLiteral(
            "CREATE TABLE TabellaInterventi (Indice INTEGER PRIMARY KEY AUTOINCREMENT,"
            " NumeroIntervento INTEGER, Cliente TEXT COLLATE NOCASE, Prezzo REAL,"
            " Data TEXT, OraInizioIntervento TEXT, Note TEXT COLLATE NOCASE)"));
    }
    void cleanupTestCase() { db.chiudi(); }

    // A list bound to its statement reads what is asked of it and gives, call by call,
    // what the same list filled whole gives; adding a row turns it into ordinary rows.
    void elencoCollegato()
    {
        db.eseguiScript(QStringLiteral("CREATE TABLE TabellaElenco (Indice INTEGER PRIMARY KEY, NumeroIntervento INTEGER,"
                                       " Cliente TEXT COLLATE NOCASE, Prezzo REAL, Data TEXT)"));
        db.esegui(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000)"
            " INSERT INTO TabellaElenco (Indice, Cliente, Prezzo, Data)"
            " SELECT i, CASE WHEN i % 3 THEN 'Rossi' ELSE 'Bianchi' END, CASE WHEN i % 7 THEN i * 1000.005 END,"
            " date('2024-01-01', '+' || (i % 50) || ' days') FROM n"));
        Griglia piena, g;
        piena.riempi(db, QStringLiteral("SELECT Indice, Cliente, Prezzo, Data FROM TabellaElenco"
                                        " WHERE Cliente = ? ORDER BY Data DESC, Indice DESC"), {QStringLiteral("Rossi")});
        Griglia::Elenco e;
        e.campi = QStringLiteral("Indice, Cliente, Prezzo, Data");
        e.chiave = QStringLiteral("Indice");
        e.tabelle = QStringLiteral("FROM TabellaElenco");
        e.condizioni = QStringLiteral("WHERE Cliente = ?");
        e.valori = {QStringLiteral("Rossi")};
        e.ordine = QStringLiteral("ORDER BY Data DESC, Indice DESC");
        e.formati = {{}, {}, Griglia::formatoValuta()};
        e.sfondo = [](const db::RigaCorrente &r, int c) { return c == 1 && r.intero(0) % 2 ? QColor(Qt::red) : QColor(); };
        g.collega(db, e);
        QVERIFY(g.collegata());
        QCOMPARE(g.model()->rowCount(), 64);   // the first screen alone so far
        QCOMPARE(g.textMatrix(0, 2), QStringLiteral("Prezzo"));
        QCOMPARE(g.rows(), piena.rows());
        QCOMPARE(g.model()->rowCount(), piena.rows() - 1);
        for (int r = 1; r < g.rows(); ++r) {
            QCOMPARE(g.textMatrix(r, 0), piena.textMatrix(r, 0));
            QCOMPARE(g.textMatrix(r, 3), piena.textMatrix(r, 3));
            QCOMPARE(g.cellBackColor(r, 1), g.textMatrix(r, 0).toInt() % 2 ? QColor(Qt::red) : QColor());
        }
        QCOMPARE(g.textMatrix(1, 0), QStringLiteral("949"));
        QCOMPARE(g.textMatrix(1, 2), QStringLiteral("949.004,75"));
        for (int r = 1; r < g.rows(); ++r)
            if (g.textMatrix(r, 0) == QLatin1String("7"))
                QCOMPARE(g.textMatrix(r, 2), QStringLiteral("0,00"));   // no price
        // Code's own colours and texts on a bound row stay, over the rule's.
        g.setRowBackColor(500, QColor(Qt::blue));
        g.setTextMatrix(500, 1, QStringLiteral("scritto"));
        QCOMPARE(g.cellBackColor(500, 1), QColor(Qt::blue));
        QCOMPARE(g.textMatrix(500, 1), QStringLiteral("scritto"));
        g.setRowBackColor(500, QColor());
        QCOMPARE(g.cellBackColor(500, 1), QColor());
        // A row added: the list becomes ordinary rows, the same ones.
        const QString ultima = g.textMatrix(g.rows() - 1, 0);
        QVERIFY(g.addItem(QStringLiteral("x\ty")));
        QVERIFY(!g.collegata());
        QCOMPARE(g.rows(), piena.rows() + 1);
        QCOMPARE(g.textMatrix(500, 1), QStringLiteral("scritto"));
        QCOMPARE(g.textMatrix(g.rows() - 2, 0), ultima);
        QCOMPARE(g.textMatrix(g.rows() - 1, 1), QStringLiteral("y"));
        // A failing statement leaves the title row alone; setRows(1) ends a binding.
        g.collega(db, e);
        g.setRows(1);
        QVERIFY(!g.collegata());
        QCOMPARE(g.rows(), 1);
        e.tabelle = QStringLiteral("FROM TabellaCheNonCe");
        QVERIFY_THROWS_EXCEPTION(db::DbError, g.collega(db, e));
        QCOMPARE(g.rows(), 1);
    }

    // Pages the engine refuses to read are shown blank, and the user is told so once for
    // the list, after the paint, with the engine's words; a lock is not told (the rows are
    // read again when next painted).
    void paginaNonLettaDettaUnaVolta()
    {
        db.eseguiScript(QStringLiteral("CREATE TABLE TabellaGuasta (Indice INTEGER PRIMARY KEY, Cliente TEXT);"
                                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000)"
                                       " INSERT INTO TabellaGuasta SELECT i, 'Cliente ' || i FROM n"));
        const Griglia::Elenco e = elencoClienti(QStringLiteral("TabellaGuasta"));
        std::optional<int> errore;
        Database::impostaGuasto([&](const QString &sql) {
            if (errore && sql.contains(QLatin1String("TabellaGuasta")))
                throw DbError(*errore, *errore == Bloccato ? QStringLiteral("Impossibile aggiornare. Attualmente bloccato.")
                                                         : QStringLiteral("disk I/O error"));
        });
        const auto guasto = qScopeGuard([] { Database::impostaGuasto({}); });
        Copione copione;
        for (const int numero : {int(Bloccato), int(ErroreGenerico)}) {
            Griglia g;
            g.collega(db, e);
            errore = numero;
            if (numero != Bloccato)
                copione.messaggioCheIniziaCon(QStringLiteral("IMPOSSIBILE LEGGERE TUTTE LE RIGHE DELL'ELENCO"));
            for (const int r : {5000, 10000, 15000, 19000})
                QCOMPARE(g.textMatrix(r, 1), QString());
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            if (numero == Bloccato) {
                QVERIFY(copione.messaggi().isEmpty());
                errore.reset();
                QCOMPARE(g.textMatrix(5000, 1), QStringLiteral("Cliente 5000"));
                continue;
            }
            QCOMPARE(copione.messaggi().size(), 1);
            QCOMPARE(copione.messaggi().first().icona, Dialoghi::Icona::Critico);
            QVERIFY(copione.messaggi().first().testo.startsWith(QLatin1String("IMPOSSIBILE LEGGERE TUTTE LE RIGHE DELL'ELENCO")));
            QVERIFY(copione.messaggi().first().testo.contains(QLatin1String("disk I/O error")));
        }
        copione.verifica();
    }

    // Bound again (a search, a refresh) after scrolling to the end, the list shows its
    // first rows, and the scroll bar says so.
    void elencoRicollegatoDallInizio()
    {
        Griglia g;
        const Griglia::Elenco e = elencoClienti(QStringLiteral("TabellaElenco"), true);
        g.resize(300, 200);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        g.collega(db, e);
        QVERIFY(g.attendiPrimaPittura());
        g.setTopRow(g.rows() - 1);
        QCoreApplication::processEvents();
        QVERIFY(g.topRow() > 900);
        // Emptied once counted (a refresh does so first): the columns keep their widths
        // on screen, a hidden one stays hidden, and the current cell moves to the titles.
        g.setColWidth(0, 0);
        g.setColWidth(1, 3000);
        QVERIFY(g.setRow(g.rows() - 2));
        const int larga = g.columnWidth(1);
        g.setRows(1);
        QCOMPARE(g.rows(), 1);
        QCOMPARE(g.model()->rowCount(), 0);
        QCOMPARE(g.row(), 0);
        QVERIFY(g.isColumnHidden(0));
        QCOMPARE(g.columnWidth(1), larga);
        QCOMPARE(g.colWidth(1), 3000);
        g.collega(db, e);
        QVERIFY(g.isColumnHidden(0));
        QCOMPARE(g.columnWidth(1), larga);
        g.setColWidth(0, 960);
        g.collega(db, e);
        QVERIFY(g.attendiPrimaPittura());
        QCoreApplication::processEvents();
        QCOMPARE(g.topRow(), 1);
        QCOMPARE(g.verticalScrollBar()->value(), 0);
        QCOMPARE(g.textMatrix(g.topRow(), 0), QStringLiteral("1000"));
    }

    // Ctrl+End, the scroll bar dragged to its end or far down: the bound list reads the
    // rows it shows, from the nearer end of its own order (turned term by term, Nulls,
    // collations and expressions included), never every key; the rows are those of the
    // same list filled whole, and walking back from the end reads them all alike.
    void elencoLettoDallaFine_data()
    {
        QTest::addColumn<QString>("condizioni");
        QTest::addColumn<QString>("ordine");
        QTest::newRow("data discendente") << "" << "ORDER BY Data DESC, Indice DESC";
        QTest::newRow("nulli e senza verso") << "" << "ORDER BY Prezzo, Indice";
        QTest::newRow("nulli per primi") << "WHERE Indice > ?" << "ORDER BY Prezzo DESC NULLS FIRST, Indice ASC";
        QTest::newRow("collazione ed espressione") << "WHERE Cliente = ?"
                                                   << "ORDER BY Cliente COLLATE NOCASE DESC, coalesce(Prezzo, ','), +Indice";
    }
    void elencoLettoDallaFine()
    {
        QFETCH(QString, condizioni);
        QFETCH(QString, ordine);
        const QVariantList valori = condizioni.contains(QLatin1Char('=')) ? QVariantList{QStringLiteral("rossi")}
                                    : condizioni.isEmpty()                ? QVariantList{}
                                                                          : QVariantList{3};
        Griglia piena;
        piena.riempi(db, QStringLiteral("SELECT Indice, Cliente, Prezzo, Data FROM TabellaElenco ") + condizioni + u' ' + ordine,
                     valori);
        QVERIFY(piena.rows() > 600);
        Griglia::Elenco e;
        e.campi = QStringLiteral("Indice, Cliente, Prezzo, Data");
        e.chiave = QStringLiteral("Indice");
        e.tabelle = QStringLiteral("FROM TabellaElenco");
        e.condizioni = condizioni;
        e.valori = valori;
        e.ordine = ordine;
        const QString tutteLeChiavi = e.chiaviInOrdine();
        const auto stesseRighe = [&](const Griglia &g, int da, int a) {
            for (int r = da; r <= a; ++r)
                if (riga(g, r) != riga(piena, r))
                    return false;
            return true;
        };
        Griglia g;
        g.resize(400, 300);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QStringList eseguite;
        Database::impostaGuasto([&](const QString &sql) { eseguite << sql; });
        const auto guasto = qScopeGuard([] { Database::impostaGuasto({}); });
        g.collega(db, e);
        QVERIFY(g.attendiPrimaPittura());
        QVERIFY(g.setRow(1));   // the user's click on the first row
        QTest::keyClick(&g, Qt::Key_End, Qt::ControlModifier);
        QCoreApplication::processEvents();
        QCOMPARE(g.row(), piena.rows() - 1);
        QVERIFY(g.topRow() > piena.rows() - 30);
        QVERIFY(stesseRighe(g, g.topRow(), g.rows() - 1));
        QVERIFY2(!eseguite.contains(tutteLeChiavi), qPrintable(eseguite.join(u'\n')));
        // Far into the list, the pages it shows are read by their place alone.
        const int mezzo = piena.rows() / 2;
        g.verticalScrollBar()->setValue(mezzo - 1);
        QCoreApplication::processEvents();
        QCOMPARE(g.topRow(), mezzo);
        QVERIFY(stesseRighe(g, mezzo, mezzo + 10));
        QVERIFY(!eseguite.contains(tutteLeChiavi));
        // Back up from the end, row by row: the end grows until it meets the head.
        for (int r = g.rows() - 1; r >= 1; --r)
            QVERIFY2(riga(g, r) == riga(piena, r), qPrintable(QString::number(r)));
        QVERIFY(!eseguite.contains(tutteLeChiavi));
        // The current row and a coloured row stay as the code left them when the list
        // turns into ordinary rows.
        QVERIFY(g.setRow(mezzo));
        g.setRowBackColor(mezzo, QColor(Qt::blue));
        QVERIFY(g.addItem(QStringLiteral("x")));
        QVERIFY(!g.collegata());
        QCOMPARE(g.row(), mezzo);
        QCOMPARE(g.cellBackColor(mezzo, 1), QColor(Qt::blue));
        QVERIFY(stesseRighe(g, 1, piena.rows() - 1));
    }

    // A list changed by another workstation after its end was read is read anew whole
    // when it must be (rows added by code): the rows are the list as it now stands.
    void elencoCambiatoDopoLaFine()
    {
        db.eseguiScript(QStringLiteral("CREATE TABLE TabellaCambiata (Indice INTEGER PRIMARY KEY, Cliente TEXT)"));
        db.esegui(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)"
                                 " INSERT INTO TabellaCambiata SELECT i, 'C' || i FROM n"));
        const Griglia::Elenco e = elencoClienti(QStringLiteral("TabellaCambiata"));
        Griglia g;
        g.collega(db, e);
        QCOMPARE(g.rows(), 2001);
        QCOMPARE(g.textMatrix(2000, 1), QStringLiteral("C2000"));
        QCOMPARE(g.textMatrix(1000, 1), QStringLiteral("C1000"));
        db.esegui(QStringLiteral("DELETE FROM TabellaCambiata WHERE Indice IN (1500, 1999)"));
        QVERIFY(g.addItem(QStringLiteral("x")));
        QCOMPARE(g.rows(), 2000);
        QCOMPARE(g.textMatrix(1998, 1), QStringLiteral("C2000"));
        QCOMPARE(g.textMatrix(1000, 1), QStringLiteral("C1000"));
        QCOMPARE(g.textMatrix(1999, 0), QStringLiteral("x"));
    }

    void riempiCentomilaRighe()
    {
        db.esegui(QStringLiteral("DELETE FROM TabellaInterventi"));
        db.esegui(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000)"
            " INSERT INTO TabellaInterventi (NumeroIntervento, Cliente, Prezzo, Data, OraInizioIntervento, Note)"
            " SELECT i, 'Cliente numero ' || i, i + 0.5, '2024-03-05', '1899-12-30 08:30:45',"
            " 'Caldaia murale, controllo fumi e pulizia bruciatore' FROM n"));
        Griglia g;
        g.resize(600, 400);
        g.show();
        const qint64 prima = memoriaInUso();
        QElapsedTimer t;
        t.start();
        g.riempi(db, QStringLiteral("SELECT Indice, NumeroIntervento, Cliente, Prezzo, Data, OraInizioIntervento, Note"
                                    " FROM TabellaInterventi ORDER BY NumeroIntervento"));
        const qint64 ms = t.elapsed();
        QCoreApplication::processEvents();
        const qint64 occupata = memoriaInUso() - prima;
        qint64 testo = 0;
        for (int r = 0; r < g.rows(); ++r)
            for (int c = 0; c < g.cols(); ++c)
                testo += g.textMatrix(r, c).size();
        qInfo("riempimento di 100.000 righe: %lld ms; memoria %lld kB per %lld caratteri di testo",
              ms, occupata / 1024, testo);
        QCOMPARE(g.rows(), 100001);
        QCOMPARE(g.cols(), 7);
        QCOMPARE(riga(g, 0), (QStringList{"Indice", "NumeroIntervento", "Cliente", "Prezzo", "Data",
                                         "OraInizioIntervento", "Note"}));
        QCOMPARE(riga(g, 100000), (QStringList{"100000", "100000", "Cliente numero 100000", "100000,5",
                                              "05/03/2024", "08.30.45",
                                              "Caldaia murale, controllo fumi e pulizia bruciatore"}));
        QVERIFY2(ms < 5000, "riempimento troppo lento");
        // Beyond the text itself, a row costs well under 100 bytes.
        QVERIFY2(occupata - 2 * testo < 100 * 100000, "righe troppo voluminose");
        // Scrolling to the end and back answers at once.
        t.restart();
        g.setTopRow(99990);
        QCoreApplication::processEvents();
        QVERIFY(g.topRow() > 99000);
        QVERIFY(t.elapsed() < 1000);
        g.setRows(1);
        QCOMPARE(g.rows(), 1);
        QCOMPARE(g.textMatrix(0, 2), QStringLiteral("Cliente"));
    }

    void testoDeiValori_data()
    {
        QTest::addColumn<QVariant>("valore");
        QTest::addColumn<QString>("testo");
        QTest::newRow("null") << QVariant() << "";
        QTest::newRow("intero") << QVariant(qlonglong(42)) << "42";
        QTest::newRow("negativo") << QVariant(qlonglong(-7)) << "-7";
        QTest::newRow("decimale") << QVariant(60.5) << "60,5";
        QTest::newRow("decimale intero") << QVariant(100.0) << "100";
        QTest::newRow("decimale lungo") << QVariant(0.1 + 0.2) << "0,3";
        QTest::newRow("decimale a metà") << QVariant(192.8360595703125) << "192,836059570313";
        QTest::newRow("zero negativo") << QVariant(-0.0) << "0";
        QTest::newRow("decimale grande") << QVariant(1.5e20) << "1,5e+20";
        QTest::newRow("testo") << QVariant(QStringLiteral("Rossi, Mario")) << "Rossi, Mario";
        QTest::newRow("data") << QVariant(QStringLiteral("2026-12-16")) << "16/12/2026";
        QTest::newRow("data e ora") << QVariant(QStringLiteral("2026-12-16 10:32:05")) << "16/12/2026 10.32.05";
        QTest::newRow("mezzanotte") << QVariant(QStringLiteral("2026-12-16 00:00:00")) << "16/12/2026";
        QTest::newRow("solo ora") << QVariant(QStringLiteral("1899-12-30 08:30:00")) << "08.30.00";
        QTest::newRow("non una data") << QVariant(QStringLiteral("2026-1-16")) << "2026-1-16";
        QTest::newRow("codice simile") << QVariant(QStringLiteral("2026-12-16X")) << "2026-12-16X";
        QTest::newRow("binario") << QVariant(QByteArray("\x01\x02", 2)) << "";
    }
    void testoDeiValori()
    {
        QFETCH(QVariant, valore);
        QFETCH(QString, testo);
        QCOMPARE(Griglia::testoValore(valore), testo);
    }

    // Filled straight from the statement, a grid shows each stored value as a
    // value read into a Risultato shows.
    void riempitaDallaIstruzione_data()
    {
        QTest::addColumn<QString>("espressione");
        QTest::newRow("testo accentato") << "'Caffè Città — ßü'";
        QTest::newRow("testo lungo") << "printf('%.300c', 'x') || 'fine'";
        QTest::newRow("vuoto") << "''";
        QTest::newRow("null") << "NULL";
        QTest::newRow("interi") << "-9223372036854775807";
        QTest::newRow("decimale") << "1234.5";
        QTest::newRow("decimale lungo") << "0.1 + 0.2";
        QTest::newRow("decimale a metà") << "192.8360595703125";
        QTest::newRow("decimale grande") << "1.5e20";
        QTest::newRow("decimale piccolo") << "-0.00001";
        QTest::newRow("zero negativo") << "-0.0";
        QTest::newRow("data") << "'2026-02-28'";
        QTest::newRow("data e ora") << "'2026-02-28 23:59:01'";
        QTest::newRow("mezzanotte") << "'2026-02-28 00:00:00'";
        QTest::newRow("solo ora") << "'1899-12-30 07:05:00'";
        QTest::newRow("quasi data") << "'2026-02-2x'";
        QTest::newRow("binario") << "x'0102'";
    }
    void riempitaDallaIstruzione()
    {
        QFETCH(QString, espressione);
        // The value between others, and as the last cell of its row.
        const QString sql = QStringLiteral("SELECT 'a' AS Primo, %1 AS Valore, 7 AS Dopo UNION ALL SELECT 'b', 1, %1").arg(espressione);
        Griglia diretta, daRisultato;
        diretta.riempi(db, sql);
        daRisultato.riempi(db.query(sql));
        QCOMPARE(diretta.rows(), 3);
        QCOMPARE(diretta.cols(), 3);
        for (int r = 0; r < 3; ++r)
            QCOMPARE(riga(diretta, r), riga(daRisultato, r));
    }

    void riempiSenzaRigheEConErrore()
    {
        Griglia g;
        g.setCols(3);
        g.setTextMatrix(0, 1, QStringLiteral("N°"));
        g.riempi(db, QStringLiteral("SELECT Indice, NumeroIntervento, Cliente, Data FROM TabellaInterventi WHERE Indice < 0"));
        QCOMPARE(g.rows(), 1);
        QCOMPARE(g.cols(), 4);
        QCOMPARE(g.textMatrix(0, 1), QStringLiteral("N°"));   // no rows: the title row is left alone
        // Values are bound, not pasted into the text.
        db.esegui(QStringLiteral("INSERT INTO TabellaInterventi (NumeroIntervento, Cliente) VALUES (?, ?)"),
                  {1, QStringLiteral("D'Amico")});
        g.riempi(db, QStringLiteral("SELECT Indice, Cliente FROM TabellaInterventi WHERE Cliente = ?"),
                 {QStringLiteral("d'amico")});
        QCOMPARE(g.rows(), 2);
        QCOMPARE(g.textMatrix(1, 1), QStringLiteral("D'Amico"));
        try {
            g.riempi(db, QStringLiteral("SELECT * FROM TabellaAssente"));
            QFAIL("nessun errore");
        } catch (const DbError &e) {
            QCOMPARE(e.numero(), int(TabellaMancante));
        }
        QCOMPARE(g.rows(), 1);
    }

    void celleRigheEColonne()
    {
        Griglia g;
        QCOMPARE(g.rows(), 2);
        g.setRows(0);
        QCOMPARE(g.rows(), 1);          // the title row stays
        g.setCols(3);
        g.setRows(4);
        g.setTextMatrix(0, 0, QStringLiteral("Titolo"));
        g.setTextMatrix(3, 2, QStringLiteral("ultima"));
        g.setTextMatrix(2, 1, QStringLiteral("in mezzo"));
        g.setTextMatrix(2, 0, QStringLiteral("prima"));
        g.setTextMatrix(2, 1, QString());
        QCOMPARE(riga(g, 2), (QStringList{"prima", "", ""}));
        QCOMPARE(g.textMatrix(3, 2), QStringLiteral("ultima"));
        QCOMPARE(g.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Titolo"));
        QCOMPARE(g.model()->index(2, 2).data().toString(), QStringLiteral("ultima"));
        // Out of range: empty text, nothing written, no crash.
        g.setTextMatrix(9, 0, QStringLiteral("x"));
        g.setTextMatrix(1, 9, QStringLiteral("x"));
        QCOMPARE(g.textMatrix(9, 0), QString());
        QCOMPARE(g.textMatrix(-1, 0), QString());
        // Fewer columns drop the cells beyond; more columns come back empty.
        g.setCols(2);
        g.setCols(3);
        QCOMPARE(g.textMatrix(3, 2), QString());
        // Current cell.
        QVERIFY(g.setRow(2));
        QVERIFY(g.setCol(0));
        QCOMPARE(g.text(), QStringLiteral("prima"));
        g.setText(QStringLiteral("cambiata"));
        QCOMPARE(g.textMatrix(2, 0), QStringLiteral("cambiata"));
        QVERIFY(!g.setRow(4));
        QCOMPARE(g.row(), 2);
        QVERIFY(g.setRow(0));           // the title row can be current
        g.setText(QStringLiteral("Nuovo titolo"));
        QCOMPARE(g.textMatrix(0, 0), QStringLiteral("Nuovo titolo"));
        g.setRow(3);
        g.setRows(2);                   // the current row follows a shrink
        QCOMPARE(g.row(), 1);
        // A long memo text survives packing.
        const QString lungo(70000, QLatin1Char('m'));
        g.setTextMatrix(1, 1, lungo);
        QCOMPARE(g.textMatrix(1, 1), lungo);
        // A cell written over leaves its neighbours' bytes as they were, whatever their lengths.
        g.setTextMatrix(1, 0, QStringLiteral("però"));
        g.setTextMatrix(1, 2, QStringLiteral("più €"));
        g.setTextMatrix(1, 1, QStringLiteral("è"));
        QCOMPARE(riga(g, 1), (QStringList{"però", "è", "più €"}));
        g.setTextMatrix(1, 1, lungo);
        g.setTextMatrix(1, 0, QString());
        QCOMPARE(riga(g, 1), (QStringList{"", lungo, "più €"}));
        g.setTextMatrix(1, 2, QString());
        g.setTextMatrix(1, 1, QString());
        QCOMPARE(riga(g, 1), (QStringList{"", "", ""}));
    }

    // Several cells of a row at once read as the same cells written one by one, and tell one
    // change over the columns whose text differs, none when every text was already there.
    void celleDiUnaRigaInsieme()
    {
        Griglia g;
        g.setCols(5);
        g.setRows(3);
        g.setTextMatrix(1, 0, QStringLiteral("però"));
        g.setTextMatrix(1, 1, QStringLiteral("1"));
        g.setTextMatrix(1, 3, QStringLiteral("più €"));
        QSignalSpy cambi(g.model(), &QAbstractItemModel::dataChanged);
        g.scriviCelle(1, {{1, QStringLiteral("1,00")}, {2, QStringLiteral("è")}, {3, QStringLiteral("più €")},
                          {4, QString()}, {9, QStringLiteral("fuori")}, {2, QStringLiteral("ultimo è")}});
        QCOMPARE(riga(g, 1), (QStringList{"però", "1,00", "ultimo è", "più €", ""}));
        QCOMPARE(cambi.size(), 1);
        QCOMPARE(cambi.at(0).at(0).toModelIndex().column(), 1);
        QCOMPARE(cambi.at(0).at(1).toModelIndex().column(), 2);
        cambi.clear();
        g.scriviCelle(1, {{0, QStringLiteral("però")}, {1, QStringLiteral("1,00")}});
        QCOMPARE(cambi.size(), 0);
        // Emptied to the end: the row reads empty; a row the grid lacks is left alone.
        g.scriviCelle(1, {{0, QString()}, {1, QString()}, {2, QString()}, {3, QString()}});
        QCOMPARE(riga(g, 1), (QStringList{"", "", "", "", ""}));
        g.scriviCelle(7, {{0, QStringLiteral("x")}});
        g.scriviCelle(0, {{0, QStringLiteral("x")}});
        QCOMPARE(g.rows(), 3);
        QCOMPARE(g.textMatrix(0, 0), QString());
    }

    void larghezze()
    {
        Griglia g;
        g.setCols(5);
        g.setColWidth(0, 0);
        g.setColWidth(1, 500);
        g.setColWidth(3, 1500);
        QVERIFY(g.isColumnHidden(0));
        QVERIFY(!g.isColumnHidden(1));
        QCOMPARE(g.colWidth(0), 0);
        QCOMPARE(g.colWidth(1), 500);
        const int dpi = g.logicalDpiX();
        QCOMPARE(g.columnWidth(3), qRound(1500.0 * dpi / 1440));
        // A hidden column shown again takes its new width.
        g.setColWidth(0, 750);
        QVERIFY(!g.isColumnHidden(0));
        QCOMPARE(g.columnWidth(0), qRound(750.0 * dpi / 1440));
        // The widths survive a refill.
        g.setColWidth(0, 0);
        g.riempi(db, QStringLiteral("SELECT Indice, NumeroIntervento, Cliente, Data, Note FROM TabellaInterventi LIMIT 3"));
        QVERIFY(g.isColumnHidden(0));
        QCOMPARE(g.colWidth(3), 1500);
    }

    // A list's columns applied at once: the heading, the width in pixels from twips (a
    // heading or widest value wider than that widens the column on screen, never its
    // twips), 0 hiding the key column, the alignment; a second list replaces the first.
    void colonneDaUnaLista_data()
    {
        QTest::addColumn<QString>("titolo");
        QTest::addColumn<int>("twips");
        QTest::addColumn<QString>("piuLargo");
        QTest::addColumn<int>("allineamento");
        QTest::addColumn<bool>("perTwips");   // the twips alone give the width on screen
        const int destra = int(Qt::AlignRight | Qt::AlignVCenter);
        const int sinistra = int(Qt::AlignLeft | Qt::AlignVCenter);
        QTest::newRow("chiave nascosta") << QString() << 0 << QString() << sinistra << false;
        QTest::newRow("titolo e larghezza") << QStringLiteral("Cliente") << 3000 << QString() << sinistra << true;
        QTest::newRow("importo a destra") << QStringLiteral("Totale") << 2000 << Griglia::importoPiuLargo() << destra << true;
        QTest::newRow("valore piu largo") << QStringLiteral("Data") << 15 << Griglia::dataPiuLarga() << sinistra << false;
        QTest::newRow("titolo piu largo") << QStringLiteral("Descrizione Intervento") << 15 << QString() << sinistra << false;
    }
    void colonneDaUnaLista()
    {
        QFETCH(QString, titolo);
        QFETCH(int, twips);
        QFETCH(QString, piuLargo);
        QFETCH(int, allineamento);
        QFETCH(bool, perTwips);
        const Qt::Alignment a = Qt::Alignment(allineamento);
        Griglia g;
        g.impostaColonne({{QStringLiteral("Chiave"), 0}, {titolo, twips, piuLargo, a}});
        QCOMPARE(g.cols(), 2);
        QVERIFY(g.isColumnHidden(0));
        QCOMPARE(g.textMatrix(0, 1), titolo);
        QCOMPARE(g.model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), titolo);
        QCOMPARE(g.colWidth(1), twips);
        QCOMPARE(g.isColumnHidden(1), twips == 0);
        QCOMPARE(g.colAlignment(1), a);
        // The same column set by hand, one call at a time, shows the same.
        Griglia aMano;
        aMano.setCols(2);
        aMano.setColWidth(0, 0);
        aMano.setTextMatrix(0, 1, titolo);
        aMano.setColWidth(1, twips);
        aMano.setColValorePiuLargo(1, piuLargo);
        aMano.setColAlignment(1, a);
        QCOMPARE(g.columnWidth(1), aMano.columnWidth(1));
        if (perTwips)
            QCOMPARE(g.columnWidth(1), qRound(twips * g.logicalDpiX() / 1440.0));
        else if (twips > 0)
            QVERIFY(g.columnWidth(1) > qRound(twips * g.logicalDpiX() / 1440.0));

        // A second list sets each column whole: nothing of the first is left on it, and
        // the columns beyond it go.
        g.impostaColonne({{QString(), 0}, {QStringLiteral("Uno"), 15}});
        Griglia soloUno;
        soloUno.setCols(2);
        soloUno.setTextMatrix(0, 1, QStringLiteral("Uno"));
        soloUno.setColWidth(1, 15);
        QCOMPARE(g.textMatrix(0, 0), QString());
        QCOMPARE(g.colAlignment(1), Qt::AlignLeft | Qt::AlignVCenter);
        QCOMPARE(g.columnWidth(1), soloUno.columnWidth(1));
        g.impostaColonne({{QStringLiteral("Uno"), 15}});
        QCOMPARE(g.cols(), 1);
        QVERIFY(!g.isColumnHidden(0));
        QCOMPARE(g.textMatrix(0, 0), QStringLiteral("Uno"));
    }

    // The columns set to take it share the width the grid has beyond its columns, in
    // proportion to their own; the others, the hidden ones and the twips stay as they
    // are; a grid too narrow for its columns gives them back their own width.
    void spazioAvanzatoAlleColonneCheSiAllargano()
    {
        const Qt::Alignment sinistra = Qt::AlignLeft | Qt::AlignVCenter;
        std::vector<Griglia::Colonna> elenco = {{QString(), 0, {}, sinistra, true},
                                                {QStringLiteral("Cod."), 1200},
                                                {QStringLiteral("Descrizione"), 3000, {}, sinistra, true},
                                                {QStringLiteral("Seriale"), 1500, {}, sinistra, true}};
        Griglia g;
        g.impostaColonne(elenco);
        for (Griglia::Colonna &c : elenco)
            c.allarga = false;
        Griglia ferma;
        ferma.impostaColonne(elenco);
        const int cod = ferma.columnWidth(1), descrizione = ferma.columnWidth(2), seriale = ferma.columnWidth(3);
        const int colonne = cod + descrizione + seriale;
        g.resize(colonne + 300, 150);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        const int spazio = g.viewport()->width() - colonne;
        QVERIFY(spazio > 200);
        QVERIFY(g.isColumnHidden(0));
        QCOMPARE(g.columnWidth(1), cod);
        QCOMPARE(g.columnWidth(1) + g.columnWidth(2) + g.columnWidth(3), g.viewport()->width());
        QVERIFY(std::abs((g.columnWidth(2) - descrizione) * seriale - (g.columnWidth(3) - seriale) * descrizione)
                <= descrizione + seriale);
        QCOMPARE(g.colWidth(2), 3000);
        QVERIFY(!g.horizontalScrollBar()->isVisible());

        // Rows enough for a vertical bar: the columns follow the narrower viewport.
        g.setRows(40);
        QTRY_VERIFY(g.verticalScrollBar()->isVisible());
        QTRY_COMPARE(g.columnWidth(1) + g.columnWidth(2) + g.columnWidth(3), g.viewport()->width());
        QVERIFY(!g.horizontalScrollBar()->isVisible());

        g.resize(colonne / 2, 150);
        QTRY_COMPARE(g.columnWidth(2), descrizione);
        QCOMPARE(g.columnWidth(3), seriale);
        QCOMPARE(g.columnWidth(1), cod);

        // A column no longer set so gives its share back.
        g.resize(colonne + 300, 150);
        QTRY_VERIFY(g.columnWidth(2) > descrizione);
        g.setColAllarga(2, false);
        QCOMPARE(g.columnWidth(2), descrizione);
        QCOMPARE(g.columnWidth(1) + g.columnWidth(2) + g.columnWidth(3), g.viewport()->width());
    }

    void inserisciERimuovi()
    {
        Griglia g;
        g.setCols(3);
        g.setRows(1);
        QVERIFY(g.addItem(QStringLiteral("a\tb\tc")));
        QVERIFY(g.addItem(QStringLiteral("z")));
        QVERIFY(g.addItem(QStringLiteral("m1\tm2"), 2));               // before the row 2 of before
        QVERIFY(g.addItem(QString(), g.rows()));                       // rows() appends
        QVERIFY(g.addItem(QStringLiteral("x\ty\tz\toltre"), 1));       // extra cells dropped
        QVERIFY(!g.addItem(QStringLiteral("t"), 0));                   // not above the titles
        QVERIFY(!g.addItem(QStringLiteral("t"), g.rows() + 1));
        QCOMPARE(g.rows(), 6);
        QCOMPARE(riga(g, 1), (QStringList{"x", "y", "z"}));
        QCOMPARE(riga(g, 2), (QStringList{"a", "b", "c"}));
        QCOMPARE(riga(g, 3), (QStringList{"m1", "m2", ""}));
        QCOMPARE(riga(g, 4), (QStringList{"z", "", ""}));
        QCOMPARE(riga(g, 5), (QStringList{"", "", ""}));

        // Colours move with their rows.
        g.setRowBackColor(3, Qt::red);
        QVERIFY(g.removeItem(2));
        QCOMPARE(riga(g, 2), (QStringList{"m1", "m2", ""}));
        QCOMPARE(g.cellBackColor(2, 1), QColor(Qt::red));
        QCOMPARE(g.cellBackColor(3, 1), QColor());
        QVERIFY(!g.removeItem(0));
        QVERIFY(!g.removeItem(g.rows()));
        // The only data row can go too: the title row is left.
        while (g.rows() > 1)
            QVERIFY(g.removeItem(1));
        QCOMPARE(g.rows(), 1);
        QVERIFY(!g.removeItem(1));
    }

    // A grid showing rows kept outside it: every cell read from them, every write, insertion,
    // removal and count handed to them; the grid keeps the colours, row by row.
    void righeDaUnaFonte()
    {
        Numeri n;
        n.righe = {1, 2, 3};
        Griglia g;
        g.setCols(3);
        g.setTextMatrix(0, 0, QStringLiteral("N"));
        g.mostraRighe(&n);
        QCOMPARE(g.rows(), 4);
        QCOMPARE(g.textMatrix(0, 0), QStringLiteral("N"));
        QCOMPARE(riga(g, 2), (QStringList{"2", "4", ""}));
        g.setTextMatrix(2, 0, QStringLiteral("7"));
        QCOMPARE(n.righe, (std::vector<int>{1, 7, 3}));
        QCOMPARE(g.textMatrix(2, 1), QStringLiteral("14"));
        g.scriviCelle(3, {{0, QStringLiteral("5")}});
        QCOMPARE(n.righe[2], 5);
        g.setRowBackColor(2, Qt::red);
        QVERIFY(g.addItem(QString(), 1));
        QVERIFY(g.addItem(QStringLiteral("9"), g.rows()));
        QCOMPARE(n.righe, (std::vector<int>{0, 1, 7, 5, 9}));
        QCOMPARE(g.cellBackColor(3, 0), QColor(Qt::red));
        QVERIFY(g.removeItem(2));
        QCOMPARE(n.righe, (std::vector<int>{0, 7, 5, 9}));
        QCOMPARE(g.cellBackColor(2, 0), QColor(Qt::red));
        // The owner changed a row itself: the grid reads it anew.
        n.righe[0] = 4;
        g.righeCambiate(1, 1);
        QCOMPARE(g.model()->index(0, 1).data().toString(), QStringLiteral("8"));
        g.setRows(3);
        QCOMPARE(n.righe, (std::vector<int>{4, 7}));
        g.setRows(4);
        QCOMPARE(n.righe, (std::vector<int>{4, 7, 0}));
        // A fill gives the grid its own texts again: the rows kept outside stay as they are.
        g.riempiRighe({{QStringLiteral("a")}});
        QCOMPARE(g.rows(), 2);
        QCOMPARE(g.textMatrix(1, 0), QStringLiteral("a"));
        QCOMPARE(n.righe, (std::vector<int>{4, 7, 0}));
    }

    void coloriEGrassetto()
    {
        Griglia g;
        g.setRows(3);
        g.setCellForeColor(1, 1, Qt::blue);
        g.setCellFontBold(0, 1, true);
        QCOMPARE(g.model()->index(0, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
        QVERIFY(g.model()->headerData(1, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
        QVERIFY(!g.model()->index(1, 1).data(Qt::BackgroundRole).isValid());
    }

    // A cell that shows its text cut ("Condominio Parc", "Luca Bernardir") ends it with
    // "..." and shows it whole in its tooltip, a disabled grid's too; a cell that shows its
    // whole text has no tooltip.
    // A column sized to its widest value shows every value of that kind whole, not cut
    // by the fraction of a pixel its measure was rounded by.
    void colonnaAdattataMostraIlValoreIntero_data()
    {
        QTest::addColumn<QString>("piuLargo");
        QTest::addColumn<QString>("valore");
        QTest::newRow("data") << Griglia::dataPiuLarga() << QStringLiteral("19/12/2026");
        QTest::newRow("importo") << Griglia::importoPiuLargo() << QStringLiteral("1.234.567,89");
        QTest::newRow("ora") << QStringLiteral("00:00") << QStringLiteral("05:27");
    }
    void colonnaAdattataMostraIlValoreIntero()
    {
        QFETCH(QString, piuLargo);
        QFETCH(QString, valore);
        const auto disegnata = [&](int twips, bool adattata) {
            auto g = std::make_unique<Griglia>();
            g->setCols(2);
            g->setRows(2);
            g->setColWidth(0, twips);
            if (adattata)
                g->setColValorePiuLargo(0, piuLargo);
            g->setTextMatrix(1, 0, valore);
            g->setFocusPolicy(Qt::NoFocus);
            g->resize(400, 80);
            g->show();
            return g;
        };
        const auto stretta = disegnata(15, true);
        const auto larga = disegnata(6000, false);
        QVERIFY(QTest::qWaitForWindowExposed(stretta.get()) && QTest::qWaitForWindowExposed(larga.get()));
        const QRect cella = stretta->visualRect(stretta->model()->index(0, 0));
        QVERIFY(cella.width() < larga->visualRect(larga->model()->index(0, 0)).width());
        QCOMPARE(stretta->viewport()->grab().toImage().copy(cella), larga->viewport()->grab().toImage().copy(cella));
    }

    void cellaTagliataConPuntini()
    {
        Griglia g;
        g.setCols(3);
        g.setRows(3);
        const QString nome = QStringLiteral("Condominio Parco dei Tigli");
        const QString tecnico = QStringLiteral("Luca Bernardini Santangelo");
        g.setColWidth(0, 1200);
        g.setColWidth(1, 1500);
        g.setTextMatrix(1, 0, nome);
        g.setTextMatrix(2, 0, QStringLiteral("Rossi"));
        g.setTextMatrix(1, 1, tecnico);
        g.setCellFontBold(1, 1, true);
        g.setFocusPolicy(Qt::NoFocus);
        g.resize(400, 120);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));

        // Drawn as the cut text written whole would be.
        const QImage tagliata = g.viewport()->grab().toImage();
        const int margine = g.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &g) + 1;
        const int spazio = g.visualRect(g.model()->index(0, 0)).width() - 2 * margine;
        const QString mostrato = tagliato(g.font(), nome, spazio);
        QVERIFY(mostrato.endsWith(QStringLiteral("...")));
        QVERIFY(nome.startsWith(mostrato.chopped(3)));
        QVERIFY(mostrato.size() > 4);
        g.setTextMatrix(1, 0, mostrato);
        QFont grassetto = g.font();
        grassetto.setBold(true);
        g.setTextMatrix(1, 1, tagliato(grassetto, tecnico, g.visualRect(g.model()->index(0, 1)).width() - 2 * margine));
        QVERIFY(g.textMatrix(1, 1).endsWith(QStringLiteral("...")));
        QCOMPARE(g.viewport()->grab().toImage(), tagliata);
        g.setTextMatrix(1, 0, nome);
        g.setTextMatrix(1, 1, tecnico);

        const auto suggerimento = [&](int riga, int colonna) {
            const QPoint centro = g.visualRect(g.model()->index(riga - 1, colonna)).center();
            QHelpEvent e(QEvent::ToolTip, centro, g.viewport()->mapToGlobal(centro));
            QApplication::sendEvent(g.viewport(), &e);
        };
        suggerimento(1, 0);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), nome);
        suggerimento(1, 1);
        QTRY_COMPARE(QToolTip::text(), tecnico);
        suggerimento(2, 0);
        QTRY_VERIFY(!QToolTip::isVisible());
        g.setEnabled(false);
        suggerimento(1, 0);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), nome);
        QToolTip::hideText();
    }

    // The grid draws its cells and lines itself: they look as Qt's own text and line
    // drawing shows them (an aligned text where the style puts it, a text wider than its
    // column cut with "..." before the cell's margin, a bold or coloured cell, the lines
    // between cells).
    void disegnataComeDaQt()
    {
        Griglia g;
        g.setCols(5);
        g.setRows(7);
        g.setColWidth(0, 0);
        g.setColWidth(1, 500);
        g.setColAlignment(2, Qt::AlignRight);
        g.setColAlignment(3, Qt::AlignHCenter);
        const QStringList testi = {QStringLiteral("17/01/2027"), QStringLiteral("Cliente 0007919 s.r.l. con un nome lungo"),
                                   QStringLiteral("1.234.567,89"), QStringLiteral("In Corso"), QString()};
        for (int r = 1; r < g.rows(); ++r)
            for (int c = 0; c < g.cols(); ++c)
                g.setTextMatrix(r, c, r == 4 && c == 2 ? QStringLiteral("0,00") : testi.at((r + c) % testi.size()));
        g.setCellFontBold(2, 2, true);
        g.setCellBackColor(3, 3, QColor(0xff, 0xc0, 0xc0));
        g.setCellForeColor(5, 1, Qt::red);
        g.setFocusPolicy(Qt::NoFocus);   // no current cell's frame
        g.resize(520, 170);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        const QImage vista = g.viewport()->grab().toImage();

        QImage attesa = vista;
        attesa.fill(g.viewport()->palette().color(QPalette::Base));
        QPainter p(&attesa);
        const int margine = g.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &g) + 1;
        for (int r = 1; r < g.rows(); ++r)
            for (int c = 0; c < g.cols(); ++c) {
                const QRect cella = g.visualRect(g.model()->index(r - 1, c));   // the line below and right excluded
                if (g.isColumnHidden(c) || cella.isEmpty())
                    continue;
                if (g.cellBackColor(r, c).isValid())
                    p.fillRect(cella, g.cellBackColor(r, c));
                QFont f = g.font();
                f.setBold(g.cellFontBold(r, c));
                p.setFont(f);
                p.setPen(g.cellForeColor(r, c).isValid() ? g.cellForeColor(r, c) : g.palette().color(QPalette::Text));
                p.save();
                p.setClipRect(cella);
                const QRect dentro = cella.adjusted(margine, 0, -margine, 0);
                p.drawText(dentro, int(g.colAlignment(c)) | Qt::TextSingleLine, tagliato(f, g.textMatrix(r, c), dentro.width()));
                p.restore();
            }
        QStyleOptionViewItem opzione;
        opzione.initFrom(&g);
        p.setPen(QPen(QColor::fromRgba(QRgb(g.style()->styleHint(QStyle::SH_Table_GridLineColor, &opzione, &g))), 1));
        const int destra = std::min(attesa.width() - 1, g.horizontalHeader()->length() - 1);
        const int fondo = std::min(attesa.height() - 1, g.verticalHeader()->length() - 1);
        for (int r = 1; r < g.rows(); ++r) {
            const int y = g.rowViewportPosition(r - 1) + g.rowHeight(r - 1) - 1;
            p.drawLine(QLineF(0, y, destra, y).translated(0.5, 0.5));
        }
        for (int c = 0; c < g.cols(); ++c)
            if (!g.isColumnHidden(c)) {
                const int x = g.columnViewportPosition(c) + g.columnWidth(c) - 1;
                p.drawLine(QLineF(x, 0, x, fondo).translated(0.5, 0.5));
            }
        p.end();
        QCOMPARE(vista, attesa);
    }

    void evidenziazione()
    {
        Griglia g;
        g.setCols(3);
        g.setRows(4);
        int precedente = 0, corrente = 0;
        g.setRow(0);
        QVERIFY(!g.evidenziaRiga(precedente, corrente));   // the title row: nothing
        QCOMPARE(precedente, 0);
        g.setRow(2);
        QVERIFY(g.evidenziaRiga(precedente, corrente));
        QCOMPARE(g.cellBackColor(2, 0), ColoreEvidenziazione);
        QCOMPARE(g.cellBackColor(2, 2), ColoreEvidenziazione);
        QCOMPARE(precedente, 2);
        QCOMPARE(corrente, 2);
        g.setRow(3);
        g.evidenziaRiga(precedente, corrente, ColoreEvidenziazioneGiorno);
        QCOMPARE(g.cellBackColor(2, 1), QColor());
        QCOMPARE(g.cellBackColor(3, 1), ColoreEvidenziazioneGiorno);
        QCOMPARE(precedente, 3);
        // The highlighted row is gone (another grid, or a refill): skipped.
        g.setRows(2);
        g.setRow(1);
        QVERIFY(g.evidenziaRiga(precedente, corrente));
        QCOMPARE(g.cellBackColor(1, 0), ColoreEvidenziazione);
        QCOMPARE(precedente, 1);

        // The form that keeps each row's own colour.
        Griglia p;
        p.setCols(2);
        p.setRows(4);
        p.setRowBackColor(2, QColor(0x10, 0x20, 0x30));
        double salvato = 0;
        precedente = 0;
        p.setRow(2);
        QVERIFY(p.evidenziaRigaConColore(precedente, corrente, salvato));
        QCOMPARE(salvato, double(0x302010));                 // &HBBGGRR
        QCOMPARE(p.cellBackColor(2, 1), ColoreEvidenziazione);
        QVERIFY(!p.evidenziaRigaConColore(precedente, corrente, salvato));   // same row again
        p.setRow(3);
        QVERIFY(p.evidenziaRigaConColore(precedente, corrente, salvato));
        QCOMPARE(p.cellBackColor(2, 0), QColor(0x10, 0x20, 0x30));   // its own colour back
        QCOMPARE(salvato, 0.0);                               // row 3 had the standard colour
        QCOMPARE(precedente, 3);
    }

    void mouseETasti()
    {
        Griglia g;
        g.setCols(3);
        g.setRows(4);
        g.resize(400, 300);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QSignalSpy click(&g, &Griglia::click);
        QSignalSpy doppio(&g, &Griglia::dblClick);
        QSignalSpy su(&g, &Griglia::mouseUp);
        QSignalSpy cambio(&g, &Griglia::rowColChange);
        QSignalSpy tasto(&g, &Griglia::keyPress);

        const QRect cella = g.visualRect(g.model()->index(1, 2));   // grid row 2, column 2
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, cella.center());
        QCOMPARE(g.row(), 2);
        QCOMPARE(g.col(), 2);
        QCOMPARE(click.count(), 1);
        QCOMPARE(click.at(0), (QVariantList{2, 2}));
        QCOMPARE(su.count(), 1);
        QCOMPARE(cambio.count(), 1);

        QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, cella.center());
        QCOMPARE(doppio.count(), 1);
        QCOMPARE(doppio.at(0), (QVariantList{2, 2}));

        // The title row is row 0.
        const QHeaderView *h = g.horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(1) + 5, h->height() / 2));
        QCOMPARE(g.row(), 0);
        QCOMPARE(g.col(), 1);
        QCOMPARE(click.last(), (QVariantList{0, 1}));

        g.setRow(1);
        g.setFocus();
        QTest::keyClick(&g, Qt::Key_Return);
        QTest::keyClick(&g, Qt::Key_Escape);
        QTest::keyClick(&g, Qt::Key_A);
        QCOMPARE(tasto.count(), 3);
        QCOMPARE(tasto.at(0).at(0).toInt(), 13);
        QCOMPARE(tasto.at(1).at(0).toInt(), 27);
        QCOMPARE(tasto.at(2).at(0).toInt(), int('a'));
        QTest::keyClick(&g, Qt::Key_Down);
        QCOMPARE(g.row(), 2);
        QVERIFY(!g.cellRect(2, 1).isEmpty());
        g.setColWidth(1, 0);
        QVERIFY(g.cellRect(2, 1).isEmpty());
    }
};

QTEST_MAIN(TestGriglia)
#include "tst_griglia.moc"
