// Readings run beside the window, on a connection of their own to the same file.

#include "database/Database.h"
#include "platform/LetturaInDisparte.h"

#include <QSemaphore>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <cstdio>

using namespace db;

class TestLetturaInDisparte : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    Database &db = Database::istanza();
    QString percorso() const { return dir.filePath(QStringLiteral("Archivio.mdb")); }

    // The program's own write while a reading is under way on the same file: it passes at
    // once, held up by no lock of the reading's.
    void scriveSenzaAttendere()
    {
        QElapsedTimer t;
        t.start();
        db.esegui(QStringLiteral("INSERT INTO Righe (Importo) VALUES (1)"));
        QVERIFY2(t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));
    }

private slots:
    void init()
    {
        db.chiudi();
        QFile::remove(percorso());
        db.crea(percorso());
        db.eseguiScript(QStringLiteral("CREATE TABLE Righe (Indice INTEGER PRIMARY KEY, Importo REAL);"
                                       "WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < 1000) "
                                       "INSERT INTO Righe (Importo) SELECT i * 0.25 FROM s;"));
        db.impostaAttesaBlocco(200);
    }

    // The result reaches its object on the program's thread; a second reading drops the
    // first, whose result is never handed over; an object gone takes nothing.
    void consegnaEAnnullamento()
    {
        LetturaInDisparte l;
        QSemaphore via;
        const auto sospendi = [&via](Database &d) {
            via.acquire();
            return d.scalare(QStringLiteral("SELECT SUM(Importo) FROM Righe")).toDouble();
        };
        QList<double> avute;
        l.avvia<double>(percorso(), sospendi, [&](double v) { avute << v; });
        QVERIFY(l.inCorso());
        l.avvia<double>(percorso(), [](Database &d) { return d.scalare(QStringLiteral("SELECT COUNT(*) FROM Righe")).toDouble(); },
                        [&](double v) { avute << v; });
        via.release();
        QVERIFY(l.attendi(30000));
        QCOMPARE(avute, QList<double>{1000.0});
        QCoreApplication::processEvents();
        QCOMPARE(avute, QList<double>{1000.0});

        {
            LetturaInDisparte via2;
            via2.avvia<double>(percorso(), sospendi, [&](double v) { avute << v; });
        }
        via.release();
        QVERIFY(LetturaInDisparte::attendiTutte(30000));
        QCoreApplication::processEvents();
        QCOMPARE(avute, QList<double>{1000.0});

        // An error reaches its own handler; nothing else is called.
        QString errore;
        l.avvia<double>(percorso(), [](Database &d) { return d.scalare(QStringLiteral("SELECT x FROM NonCe")).toDouble(); },
                        [&](double v) { avute << v; }, [&](const DbError &e) { errore = e.descrizione(); });
        QVERIFY(l.attendi(30000));
        QVERIFY2(errore.contains(QLatin1String("NonCe")), qPrintable(errore));
        QCOMPARE(avute, QList<double>{1000.0});
    }

    // A reading holds the file's shared lock while it runs: a write of this process that
    // meets it interrupts it instead of failing after its wait for the lock, and the
    // reading is made again after the write, which it then counts.
    void unaScritturaDelProgrammaPassaPrima()
    {
        LetturaInDisparte l;
        QSemaphore letta;
        std::atomic<int> volte = 0;
        l.avvia<qint64>(percorso(), [&](Database &d) {
            d.inizia();
            const qint64 righe = d.scalare(QStringLiteral("SELECT COUNT(*) FROM Righe")).toLongLong();
            if (++volte == 1) {
                letta.release();
                // Seconds of reading under the lock taken above, unless interrupted.
                d.scalare(QStringLiteral("WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < 1000000000) "
                                         "SELECT COUNT(*) FROM s"));
            }
            d.conferma();
            return righe;
        }, [&](qint64 righe) { QCOMPARE(righe, qint64(1001)); });
        QVERIFY(letta.tryAcquire(1, 30000));
        scriveSenzaAttendere();
        QVERIFY(l.attendi(30000));
        QCOMPARE(volte.load(), 2);
    }

    // The file replaced under a reading (a restore, another workstation's compaction): the
    // side connection opens the new file between two statements, and a write of this
    // process still interrupts the reading, on the connection it has now.
    void ilFileSostituitoSottoUnaLettura()
    {
        const QString copia = dir.filePath(QStringLiteral("Copia.mdb"));
        QFile::remove(copia);
        db.copiaIn(copia);
        LetturaInDisparte l;
        QSemaphore aperta, sostituito, letta;
        std::atomic<int> volte = 0;
        qint64 contate = -1;
        l.avvia<qint64>(percorso(), [&](Database &d) {
            const bool prima = ++volte == 1;
            if (prima) {
                d.scalare(QStringLiteral("SELECT COUNT(*) FROM Righe"));
                aperta.release();
                sostituito.acquire();
            }
            d.inizia();
            const qint64 righe = d.scalare(QStringLiteral("SELECT COUNT(*) FROM Righe")).toLongLong();
            if (prima) {
                letta.release();
                d.scalare(QStringLiteral("WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < 1000000000) "
                                         "SELECT COUNT(*) FROM s"));
            }
            d.conferma();
            return righe;
        }, [&](qint64 righe) { contate = righe; });
        QVERIFY(aperta.tryAcquire(1, 30000));
        QCOMPARE(::rename(QFile::encodeName(copia).constData(), QFile::encodeName(percorso()).constData()), 0);
        sostituito.release();
        QVERIFY(letta.tryAcquire(1, 30000));
        scriveSenzaAttendere();
        QVERIFY(l.attendi(30000));
        QCOMPARE(volte.load(), 2);
        QCOMPARE(contate, qint64(1001));
    }
};

QTEST_MAIN(TestLetturaInDisparte)
#include "tst_letturaindisparte.moc"
