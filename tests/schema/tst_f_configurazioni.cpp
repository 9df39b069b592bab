/*
 * Checks the numbered log that the archive-creation window keeps of a schema run. Each test gets a
 * new archive in its own temporary folder and a freshly loaded window, then feeds the log by
 * clicking the button, by calling the run from outside or by setting the text of the line field.
 * The results are read back from the rows of the table widget. The database and the windows are
 * shared across tests, so every test starts and ends by closing what is open.
 */
#include "configurazioni/F_Configurazioni.h"
#include "core/Globali.h"
#include "database/Database.h"
#include "schema/Schema.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

class TestLogSchema : public QObject {
    Q_OBJECT

    QScopedPointer<QTemporaryDir> cartella;
    F_Configurazioni *finestra = nullptr;

    QLineEdit *riga() { return finestra->findChild<QLineEdit *>("riga"); }
    QTableWidget *help() { return finestra->findChild<QTableWidget *>("Help"); }
    // A row with no item reads as an empty string, so the blank row 0 can be compared like the
    // others.
    QString cella(int r)
    {
        const auto *item = help()->item(r, 0);
        return item ? item->text() : QString();
    }

private slots:
    void init()
    {
        // The old connection is closed before the reset below deletes the folder that holds its
        // file.
        db::Database::istanza().chiudi();
        cartella.reset(new QTemporaryDir);
        Globali::azzera();
        Globali::PercorsoProgramma = cartella->path();
        // The window's opening reads the configuration of the archive.
        Globali::PercorsoArchivio = cartella->filePath("Archivio.mdb");
        schema::creaDatabase(Globali::PercorsoArchivio);
        finestra = Finestre::carica<F_Configurazioni>();
    }

    void cleanup()
    {
        Finestre::scaricaTutte();
        // Deferred deletions wait for the event loop; delivering them now destroys an unloaded
        // window before the database closes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        db::Database::istanza().chiudi();
    }

    void caricamento()
    {
        QCOMPARE(help()->rowCount(), 1);
        QCOMPARE(help()->columnCount(), 1);
        QCOMPARE(help()->columnWidth(0), riga()->width());
        QCOMPARE(finestra->findChild<QPushButton *>("Command2")->text(), QStringLiteral("Creazione Archivi"));
    }

    // Two runs from the button: 31 lines, then 31 more numbered on from 32.
    void dueEsecuzioni()
    {
        QTest::mouseClick(finestra->findChild<QPushButton *>("Command2"), Qt::LeftButton);
        QCOMPARE(riga()->text(), QStringLiteral("COMANDO ESEGUITO"));
        // One blank row plus 31 lines; the closing text stays in the field and adds no row.
        QCOMPARE(help()->rowCount(), 32);
        QCOMPARE(cella(0), QString());
        QCOMPARE(cella(1), QStringLiteral("n.1 Controllo Tabella Configurazioni Effettuato"));
        QCOMPARE(cella(15), QStringLiteral("n.15 Controllo Tabella Listino Effettuato"));
        QCOMPARE(cella(31), QStringLiteral("n.31 Controllo Tabella Stampa Cantieri Effettuato"));
        // After a full run the top row is the row count less 9: 32 - 9 = 23 here, 63 - 9 = 54
        // after the second run.
        QCOMPARE(finestra->rigaSuperioreLog(), 23);

        finestra->Command2_Click();
        QCOMPARE(help()->rowCount(), 63);
        QCOMPARE(cella(31), QStringLiteral("n.31 Controllo Tabella Stampa Cantieri Effettuato"));
        QCOMPARE(cella(32), QStringLiteral("n.32 Controllo Tabella Configurazioni Effettuato"));
        QCOMPARE(cella(62), QStringLiteral("n.62 Controllo Tabella Stampa Cantieri Effettuato"));
        QCOMPARE(finestra->rigaSuperioreLog(), 54);
        for (int r = 1; r < help()->rowCount(); ++r)
            QVERIFY(!cella(r).contains("COMANDO ESEGUITO"));
    }

    // Started elsewhere, the run loads the window unseen for its log.
    void esecuzioneDaFuori()
    {
        // The window loaded by init must go first, so that the run has to load one itself.
        Finestre::scaricaTutte();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        F_Configurazioni::eseguiCreazioneArchivi();
        finestra = Finestre::istanza<F_Configurazioni>();
        QVERIFY(finestra);
        QVERIFY(!finestra->isVisible());
        QCOMPARE(help()->rowCount(), 32);
        QCOMPARE(cella(1), QStringLiteral("n.1 Controllo Tabella Configurazioni Effettuato"));
        QCOMPARE(finestra->rigaSuperioreLog(), 23);
    }

    // Lines written by hand follow the same rules; the last 15 stay in view.
    void righeScritte()
    {
        riga()->setText("primo");
        riga()->setText("COMANDO ESEGUITO");
        riga()->setText("secondo");
        // The closing text takes neither a row nor a number, so "secondo" is n.2 and the count is
        // 3 with the blank row.
        QCOMPARE(help()->rowCount(), 3);
        QCOMPARE(cella(2), QStringLiteral("n.2 secondo"));
        QCOMPARE(finestra->rigaSuperioreLog(), 0);
        for (int i = 3; i <= 15; ++i)
            riga()->setText(QString("testo %1").arg(i));
        QCOMPARE(help()->rowCount(), 16);
        // Thirteen more lines make 3 + 13 = 16 rows, and 16 - 15 = 1.
        QCOMPARE(finestra->rigaSuperioreLog(), 1);
        riga()->setText("ultimo");
        QCOMPARE(finestra->rigaSuperioreLog(), 2);
    }
};

QTEST_MAIN(TestLogSchema)
#include "tst_f_configurazioni.moc"
