/*
 * Checks the arithmetic of expiry dates: the last day of a period that starts on a given date and
 * lasts some months, and the reading of that number of months from free text. Both tests are
 * tables of input and expected result, and an invalid QDate stands for "no date".
 */
#include "record/DateScadenze.h"

#include <QtTest>

class TestDateScadenze : public QObject {
    Q_OBJECT

private slots:
    void calcolaDataScadenza_data()
    {
        QTest::addColumn<QDate>("dal");
        QTest::addColumn<int>("mesi");
        QTest::addColumn<QDate>("attesa");
        // The end is the start plus the months, less one day: 15 March 2025 minus one gives the
        // 14th.
        QTest::newRow("12 mesi") << QDate(2024, 3, 15) << 12 << QDate(2025, 3, 14);
        QTest::newRow("0 mesi") << QDate(2024, 3, 15) << 0 << QDate(2024, 3, 14);
        QTest::newRow("11 mesi nello stesso anno") << QDate(2024, 1, 1) << 11 << QDate(2024, 11, 30);
        QTest::newRow("anno solo dopo dicembre") << QDate(2023, 12, 15) << 12 << QDate(2024, 12, 14);
        // The day is first cut to the month's length and then one is taken off: 31 January becomes
        // 29 February, then the 28th. Subtracting first would give the 29th.
        QTest::newRow("31 gennaio + 1, bisestile") << QDate(2024, 1, 31) << 1 << QDate(2024, 2, 28);
        QTest::newRow("31 gennaio + 13") << QDate(2024, 1, 31) << 13 << QDate(2025, 2, 27);
        QTest::newRow("31 gennaio + 1, non bisestile") << QDate(2023, 1, 31) << 1 << QDate(2023, 2, 27);
        QTest::newRow("31 marzo + 1 (aprile ha 30)") << QDate(2024, 3, 31) << 1 << QDate(2024, 4, 29);
        QTest::newRow("1 gennaio + 0: fine anno prima") << QDate(2024, 1, 1) << 0 << QDate(2023, 12, 31);
        QTest::newRow("dicembre + 1 passa l'anno") << QDate(2024, 12, 10) << 1 << QDate(2025, 1, 9);
        QTest::newRow("48 mesi") << QDate(2020, 2, 29) << 48 << QDate(2024, 2, 28);
        // Negative months, an invalid start and results past year 9999 give no date, whereas zero
        // months is accepted and gives the day before the start.
        QTest::newRow("mesi negativi: nessuna data") << QDate(2024, 3, 15) << -1 << QDate();
        QTest::newRow("inizio non valido") << QDate() << 12 << QDate();
        QTest::newRow("oltre l'anno 9999") << QDate(9999, 6, 1) << 12 << QDate();
        QTest::newRow("enorme") << QDate(2024, 1, 1) << 1000000 << QDate();
    }
    void calcolaDataScadenza()
    {
        QFETCH(QDate, dal);
        QFETCH(int, mesi);
        QFETCH(QDate, attesa);
        QCOMPARE(CalcolaDataScadenza(dal, mesi), attesa);
    }

    void mesiDaTesto_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<int>("mesi");
        QTest::newRow("intero") << "12" << 12;
        QTest::newRow("con parola") << "6 mesi" << 6;
        QTest::newRow("blank iniziali") << "  3" << 3;
        // Halves go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4; ordinary rounding would
        // turn the first into 3.
        QTest::newRow("mezzo al pari, giu") << "2.5" << 2;
        QTest::newRow("mezzo al pari, su") << "3.5" << 4;
        // Reading stops at the comma, so the 7 is dropped and not rounded up to 3.
        QTest::newRow("virgola non e' decimale") << "2,7" << 2;
        QTest::newRow("nessun numero") << "mesi" << 0;
        QTest::newRow("vuoto") << "" << 0;
        // The sign survives, and CalcolaDataScadenza answers a negative count with no date.
        QTest::newRow("negativo") << "-3" << -3;
    }
    void mesiDaTesto()
    {
        QFETCH(QString, testo);
        QFETCH(int, mesi);
        QCOMPARE(MesiDaTesto(testo), mesi);
    }
};

QTEST_GUILESS_MAIN(TestDateScadenze)
#include "tst_datescadenze.moc"
