// The journal beside a database file, judged before the engine could roll it back:
// a real writer is killed at every write of a transaction, and its journal is judged
// beside its own file, beside another archive and beside an older copy of the same one.
#include "database/Database.h"
#include "platform/Giornale.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// An unreadable or absent file comes back as an empty array, the same as an empty file; the kill
// loop relies on this to treat a missing journal as one with nothing to play back.
QByteArray leggi(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void scriviFile(const QString &file, const QByteArray &contenuto)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(contenuto), qint64(contenuto.size()));
}

// What the rows of the table are, in one line.
QString impronta(const QString &file)
{
    db::Database d;
    d.apri(file);
    const QString integrita = d.controlloIntegrita();
    // Each text's length is weighted by its id, so rows (1, 'ab') and (2, 'abc') give "2:8.0".
    // total() yields 0.0 on an empty table, where sum() would give NULL and blank the whole line.
    // Damage found by the integrity check is appended, so a damaged file can't match the print of
    // a sound one.
    return d.scalare(QStringLiteral("SELECT count(*) || ':' || total(id * length(testo)) FROM righe")).toString()
        + (integrita.isEmpty() ? QString() : QStringLiteral(" DANNEGGIATO: ") + integrita);
}

// Two archives never hold the same texts, even with equal seme, because each row carries random
// bytes.
void archivio(const QString &file, int righe, const QString &seme)
{
    db::Database d;
    d.crea(file);
    d.eseguiScript(QStringLiteral("CREATE TABLE righe (id INTEGER PRIMARY KEY, testo TEXT); CREATE INDEX righe_testo ON righe (testo);"));
    // The values bind in the order of the marks: righe bounds the counter, seme starts each text.
    // Row 7 with "riga" reads "riga 00007 " followed by 24 hex digits.
    d.esegui(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < ?) "
                            "INSERT INTO righe SELECT x, printf('%s %05d %s', ?, x, hex(randomblob(12))) FROM c"),
             {righe, seme});
    for (int i = 0; i < 5; ++i)
        d.esegui(QStringLiteral("UPDATE righe SET testo = testo || '.' WHERE id = ?"), {i + 1});
}

} // namespace

class TestGiornale : public QObject {
    Q_OBJECT

private slots:
    void scritturaInterrotta_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("passo");   // every how many writes a kill is tried
        QTest::newRow("un salvataggio")
            << "BEGIN; UPDATE righe SET testo = 'cambiata' WHERE id = 100; INSERT INTO righe (testo) VALUES ('nuova'); COMMIT;" << 1;
        QTest::newRow("un archivio che cresce")
            << "BEGIN; INSERT INTO righe (testo) SELECT testo || '+' FROM righe WHERE id <= 900; COMMIT;" << 1;
        // A cache of ten pages can't hold the changes to every third row, so SQLite writes pages
        // to the database file ahead of COMMIT. Here the writes are sampled at 1, 4, 7 and so on.
        QTest::newRow("pagine scritte prima della conferma")
            << "PRAGMA cache_size = 10; BEGIN; UPDATE righe SET testo = upper(testo) WHERE id % 3 = 0; COMMIT;" << 3;
    }
    void scritturaInterrotta()
    {
        QFETCH(QString, sql);
        QFETCH(int, passo);
        QTemporaryDir cartella;
        const QDir dir(cartella.path());
        const QString base = dir.filePath(QStringLiteral("base.mdb"));
        const QString altro = dir.filePath(QStringLiteral("altro.mdb"));
        const QString vecchio = dir.filePath(QStringLiteral("vecchio.mdb"));
        archivio(base, 3000, QStringLiteral("riga"));
        archivio(altro, 2500, QStringLiteral("altra"));
        {
            // An older copy of the same archive, as a backup holds it.
            db::Database d;
            // The copy is taken before the DELETE, so vecchio keeps 3000 rows while base goes on
            // with 2900.
            d.apri(base);
            d.compattaIn(vecchio);
            d.esegui(QStringLiteral("DELETE FROM righe WHERE id > 2900"));
        }
        const QByteArray contenutoBase = leggi(base), contenutoAltro = leggi(altro), contenutoVecchio = leggi(vecchio);
        const QString improntaBase = impronta(base), improntaAltro = impronta(altro), improntaVecchio = impronta(vecchio);

        const QString lavoro = dir.filePath(QStringLiteral("Archivio.mdb"));
        int giornali = 0, fileScritto = 0, estranei = 0;
        // No upper bound is known beforehand: n grows until the helper reports that the
        // transaction ended before reaching that write.
        for (int n = 1;; n += passo) {
            // The last round's journal must go before the file is restored, or it would stand
            // beside contents it doesn't belong to.
            QFile::remove(lavoro + QStringLiteral("-journal"));
            scriviFile(lavoro, contenutoBase);
            QProcess scrittore;
            scrittore.start(QCoreApplication::applicationDirPath() + QStringLiteral("/helper_giornale"),
                            {lavoro, QString::number(n), sql});
            QVERIFY(scrittore.waitForStarted());
            QByteArray detto;
            // Output may arrive in pieces, so reading goes on to the end of the line. Silence for
            // 30 seconds or an ended process leaves the loop too, and the check on FERMO then
            // fails showing what was received.
            while (!detto.contains('\n') && scrittore.waitForReadyRead(30000))
                detto += scrittore.readAllStandardOutput();
            if (detto.startsWith("FINITO")) {
                QVERIFY(scrittore.waitForFinished());
                break;
            }
            QVERIFY2(detto.startsWith("FERMO"), detto.constData());
            scrittore.kill();
            // The process must be gone before its files are read: only then are they final and its
            // locks released.
            QVERIFY(scrittore.waitForFinished());
            const QString nome = lavoro + QStringLiteral("-journal");
            const QByteArray giornale = leggi(nome);
            const QString dove = QStringLiteral("scrittura %1").arg(n);
            if (giornale.isEmpty() || giornale.at(0) == 0)
                continue;   // no journal the engine would play back
            ++giornali;
            // A difference means the kill came after changed pages had reached the database, when
            // the journal is needed to restore them.
            if (leggi(lavoro) != contenutoBase)
                ++fileScritto;

            // Beside another archive and beside an older copy of this one: never applied.
            for (const auto &[file, contenuto, righe] : {std::tuple{altro, contenutoAltro, improntaAltro},
                                                         std::tuple{vecchio, contenutoVecchio, improntaVecchio}}) {
                const QString prova = dir.filePath(QStringLiteral("prova.mdb"));
                // The pattern also takes away the journal set aside in the previous round, whose
                // name would be identical because the time passed below is fixed.
                for (const QString &f : dir.entryList({QStringLiteral("prova.mdb*")}))
                    QFile::remove(dir.filePath(f));
                scriviFile(prova, contenuto);
                scriviFile(prova + QStringLiteral("-journal"), giornale);
                const db::EsitoGiornale esito = db::controllaGiornale(prova, QDateTime(QDate(2026, 12, 18), QTime(9, 30)));
                QVERIFY2(esito.stato == db::StatoGiornale::Estraneo, qPrintable(dove + QLatin1Char(' ') + file));
                ++estranei;
                QVERIFY(!esito.motivo.isEmpty());
                QCOMPARE(esito.spostatoIn, prova + QStringLiteral("-journal-estraneo-20261218-093000"));
                QCOMPARE(leggi(esito.spostatoIn), giornale);
                QVERIFY(!QFile::exists(prova + QStringLiteral("-journal")));
                // The print opens the file through the engine first; the byte comparison after it
                // then shows that neither the judgement nor the opening changed anything.
                QCOMPARE(impronta(prova), righe);
                QVERIFY2(leggi(prova) == contenuto, qPrintable(dove));
            }

            // Beside its own file: rolled back, every row as before the transaction.
            const db::EsitoGiornale esito = db::controllaGiornale(lavoro);
            QVERIFY2(esito.stato == db::StatoGiornale::DelFile, qPrintable(dove + QLatin1Char(' ') + esito.motivo));
            QCOMPARE(impronta(lavoro), improntaBase);
            QVERIFY(!QFile::exists(nome));
        }
        // Without these counts the test would pass even if every round had been skipped or the
        // helper had finished at once.
        QVERIFY(giornali > 0);
        QVERIFY(fileScritto > 0);
        QVERIFY(estranei > 0);
    }

    // A journal another program is writing is not judged, and stays where it is.
    void giornaleDiUnaScritturaInCorso()
    {
        QTemporaryDir cartella;
        const QString file = QDir(cartella.path()).filePath(QStringLiteral("Archivio.mdb"));
        archivio(file, 500, QStringLiteral("riga"));
        db::Database altra;
        altra.apri(file);
        altra.inizia(true);
        // The change stays uncommitted, which keeps the journal on disk while it is judged; the
        // commit further down removes it, hence Assente.
        altra.esegui(QStringLiteral("UPDATE righe SET testo = 'in corso' WHERE id < 100"));
        QVERIFY(QFile::exists(file + QStringLiteral("-journal")));
        QCOMPARE(db::controllaGiornale(file).stato, db::StatoGiornale::InUso);
        QVERIFY(QFile::exists(file + QStringLiteral("-journal")));
        altra.conferma();
        QCOMPARE(db::controllaGiornale(file).stato, db::StatoGiornale::Assente);
    }
};

QTEST_GUILESS_MAIN(TestGiornale)
#include "tst_giornale.moc"
