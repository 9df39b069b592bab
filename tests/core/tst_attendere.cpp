#include "core/Attendere.h"
#include "database/Database.h"

#include <QApplication>
#include <QScreen>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/resource.h>

using namespace db;

namespace {

// CPU time of this process (user + system), in ms.
qint64 tempoCpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return qint64(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000
           + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000;
}

// Counts how many times the notice appears.
class ContaApparizioni : public QObject {
public:
    int volte = 0;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show && o->objectName() == QLatin1String("Attendere"))
            ++volte;
        return false;
    }
};

// A step that meets the lock a given number of times, then succeeds.
struct PassoBloccato {
    int blocchi;
    int chiamate = 0;
    int operator()()
    {
        if (++chiamate <= blocchi)
            throw DbError(Bloccato, QStringLiteral("bloccato"));
        return 42;
    }
};

} // namespace

class TestAttendere : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    Database db;
    ContaApparizioni conta;

    QString percorso() const { return dir.filePath(QStringLiteral("Archivio.mdb")); }

private slots:
    void initTestCase()
    {
        db.crea(percorso());
        db.eseguiScript(QStringLiteral("CREATE TABLE TabellaContatti (Indice INTEGER PRIMARY KEY AUTOINCREMENT,"
                                       " RagSociale TEXT COLLATE NOCASE)"));
        qApp->installEventFilter(&conta);
    }
    void init()
    {
        Attendere::chiudi();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        conta.volte = 0;
    }
    void cleanupTestCase() { db.chiudi(); }

    void avviso()
    {
        QElapsedTimer t;
        t.start();
        Attendere::mostra();
        Attendere *a = Attendere::istanza();
        QVERIFY(a && a->isVisible());
        QCOMPARE(a->windowTitle(), QStringLiteral("Avviso dal Database"));
        QCOMPARE(a->findChild<QLabel *>()->text(), QStringLiteral("Attendere...  DataBase occupato"));
        Attendere::mostra();                       // shown already: the same notice
        QCOMPARE(Attendere::istanza(), a);
        QCOMPARE(conta.volte, 1);
        // Left alone, it closes itself after its 500 ms.
        QTRY_VERIFY_WITH_TIMEOUT(!Attendere::visibile(), 3000);
        QVERIFY(t.elapsed() >= Attendere::DurataMinimaMs - 50);
    }

    // The notice of a long step lies over the window in use, whole inside the screen's free
    // area with its frame, its text whole: by a window in the middle of the screen and by
    // one in its bottom right corner.
    void avvisoSopraLaFinestra_data()
    {
        QTest::addColumn<QPoint>("dove");
        QTest::newRow("al centro") << QPoint(260, 200);
        QTest::newRow("in basso a destra") << QPoint(520, 400);
        QTest::newRow("in alto a sinistra") << QPoint(0, 0);
    }
    void avvisoSopraLaFinestra()
    {
        QFETCH(QPoint, dove);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QWidget finestra;
        finestra.resize(260, 160);
        finestra.move(dove);
        finestra.show();
        finestra.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&finestra));
        AttesaLavoro attesa(QStringLiteral("Attendere...  ottimizzazione dell'archivio in corso"));
        Attendere *a = Attendere::istanza();
        QVERIFY(a && a->isVisible());
        QCoreApplication::processEvents();
        const QRect avviso = a->frameGeometry();
        QVERIFY2(area.contains(avviso), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(avviso.x()).arg(avviso.y())
                                                     .arg(avviso.width()).arg(avviso.height())));
        auto *testo = a->findChild<QLabel *>();
        QVERIFY2(testo->width() >= testo->sizeHint().width(),
                 qPrintable(QStringLiteral("%1 px su %2").arg(testo->sizeHint().width()).arg(testo->width())));
        // Over the window: centred on it where the screen leaves room, else as near as it can.
        QRect voluto(QPoint(0, 0), avviso.size());
        voluto.moveCenter(finestra.frameGeometry().center());
        voluto.moveLeft(std::clamp(voluto.left(), area.left(), area.right() - voluto.width() + 1));
        voluto.moveTop(std::clamp(voluto.top(), area.top(), area.bottom() - voluto.height() + 1));
        QVERIFY2((avviso.topLeft() - voluto.topLeft()).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("%1,%2 invece di %3,%4").arg(avviso.x()).arg(avviso.y())
                                .arg(voluto.x()).arg(voluto.y())));
    }

    // Another workstation holds the database for 1.5 s: the save shows the
    // notice once, tries again without burning the processor, and completes.
    void bloccoDiUnAltraPostazione()
    {
        QProcess altra;
        altra.start(QCoreApplication::applicationDirPath() + QStringLiteral("/helper_blocco"),
                    {percorso(), QStringLiteral("1500")});
        QVERIFY(altra.waitForStarted(60000));
        QTRY_VERIFY_WITH_TIMEOUT(altra.peek(100).contains("BLOCCO PRESO"), 60000);

        int tentativi = 0;
        const qint64 cpuPrima = tempoCpuMs();
        QElapsedTimer orologio;
        orologio.start();
        altra.write("VIA\n");                      // its 1.5 s start now, after the clock
        altra.waitForBytesWritten(60000);
        const int scritte = riprovaSeBloccato([&] {
            ++tentativi;
            return db.esegui(QStringLiteral("INSERT INTO TabellaContatti (RagSociale) VALUES (?)"),
                             {QStringLiteral("Rossi")});
        });
        const qint64 durata = orologio.elapsed();
        const qint64 cpu = tempoCpuMs() - cpuPrima;
        qInfo("attesa %lld ms, %d tentativi, processore %lld ms", durata, tentativi, cpu);

        QCOMPARE(scritte, 1);
        QVERIFY(tentativi > 1);
        QVERIFY(durata >= 1500);
        QCOMPARE(conta.volte, 1);
        QVERIFY(!Attendere::visibile());           // up for more than 500 ms: gone with the work
        QVERIFY2(cpu * 4 < durata, "l'attesa consuma il processore");
        QCOMPARE(db.scalare(QStringLiteral("SELECT COUNT(*) FROM TabellaContatti")).toInt(), 1);
        altra.waitForFinished(60000);
        QCOMPARE(altra.state(), QProcess::NotRunning);
        QVERIFY(altra.readAll().contains("BLOCCO RILASCIATO"));
    }

    void altriErroriNonAspettano()
    {
        int tentativi = 0;
        try {
            riprovaSeBloccato([&] { ++tentativi; db.query(QStringLiteral("SELECT * FROM TabellaAssente")); });
            QFAIL("nessun errore");
        } catch (const DbError &e) {
            QCOMPARE(e.numero(), int(TabellaMancante));
        }
        QCOMPARE(tentativi, 1);
        QCOMPARE(conta.volte, 0);
        QVERIFY(!Attendere::visibile());
    }

    // A short lock: the notice stays its 500 ms after the work is done.
    void bloccoBreve()
    {
        PassoBloccato passo{3};
        QElapsedTimer t;
        t.start();
        QCOMPARE(riprovaSeBloccato(passo), 42);
        const bool breve = t.elapsed() < Attendere::DurataMinimaMs;
        QCOMPARE(passo.chiamate, 4);
        QCOMPARE(conta.volte, 1);                  // three locks in a row, one notice
        // A machine so loaded that three short pauses took 500 ms has nothing left to show.
        if (breve)
            QVERIFY(Attendere::visibile());
        QTRY_VERIFY_WITH_TIMEOUT(!Attendere::visibile(), 2000);
    }

    void attendiSeBloccato_data()
    {
        QTest::addColumn<int>("numero");
        QTest::addColumn<bool>("riprova");
        QTest::newRow("bloccato") << int(Bloccato) << true;
        QTest::newRow("chiave duplicata") << int(ChiaveDuplicata) << false;
        QTest::newRow("tabella mancante") << int(TabellaMancante) << false;
    }
    void attendiSeBloccato()
    {
        QFETCH(int, numero);
        QFETCH(bool, riprova);
        QCOMPARE(AttendiSeBloccato(numero, QStringLiteral("descrizione")), riprova);
        QCOMPARE(Attendere::visibile(), riprova);
        QCOMPARE(conta.volte, riprova ? 1 : 0);
        if (!riprova)
            return;
        // A caller retrying by itself keeps one notice up while it retries.
        for (int i = 0; i < 10; ++i)
            QVERIFY(AttendiSeBloccato(numero));
        QCOMPARE(conta.volte, 1);
        QTRY_VERIFY_WITH_TIMEOUT(!Attendere::visibile(), 2000);
    }
};

QTEST_MAIN(TestAttendere)
#include "tst_attendere.moc"
