/*
 * Tests the conversions between what the user types and what the program computes with: numbers,
 * amounts, dates, hours and month names, plus a text replacement. Most slots run over a table of
 * input and expected result; the rounding to half away from zero is also compared, over many
 * thousands of values, with the same rule worked out on decimal digits. Three roundings with
 * different results at a half are kept apart: ArrotondaMeta, Arrotonda and ArrotondaPari. The date
 * message is caught by a function installed before each run, so the tests can count messages as
 * well as compare results.
 */
#include "record/Routines.h"

#include <QRegularExpression>
#include <QtTest>
#include <cmath>

class TestRoutines : public QObject {
    Q_OBJECT

    QStringList messaggi;

private slots:
    // Runs before each slot and each table row, so a message left by one row is not counted in the
    // next.
    void init()
    {
        messaggi.clear();
        MostraMessaggioData = [this](const QString &testo) { messaggi << testo; };
    }
    // The installed function points to this object, so it is let go after each run.
    void cleanup() { MostraMessaggioData = nullptr; }

    void convertiNumero_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<double>("atteso");
        QTest::newRow("vuoto") << "" << 0.0;
        // Text without digits is the number 0, not an error.
        QTest::newRow("meno") << "-" << 0.0;
        QTest::newRow("virgola") << "," << 0.0;
        QTest::newRow("lettere") << "abc" << 0.0;
        QTest::newRow("-5") << "-5" << -5.0;
        // A minus counts wherever it stands, and each one flips the sign: once in 1-2, giving -12,
        // twice in --5, giving 5.
        QTest::newRow("5-") << "5-" << -5.0;
        QTest::newRow("--5") << "--5" << 5.0;
        QTest::newRow("1-2") << "1-2" << -12.0;
        // The first comma is the decimal one and later commas are dropped, their digits staying in
        // the fraction.
        QTest::newRow("1,2,3") << "1,2,3" << 1.23;
        QTest::newRow(",5") << ",5" << 0.5;
        QTest::newRow("12,") << "12," << 12.0;
        QTest::newRow("migliaia") << "1.234,56" << 1234.56;
        // A dot is a thousands mark wherever it stands, so 12.5 becomes 125. Val, further down,
        // reads the same text as 12.5.
        QTest::newRow("punto ignorato") << "12.5" << 125.0;
        QTest::newRow("euro") << "€ 1.000,00" << 1000.0;
        QTest::newRow("più e spazi") << " +7 , 25 " << 7.25;
        QTest::newRow("cento zeri davanti") << QString(100, u'0') + QStringLiteral("12,5") << 12.5;
    }
    void convertiNumero()
    {
        QFETCH(QString, testo);
        QFETCH(double, atteso);
        QCOMPARE(ConvertiNumero(testo), atteso);
        // The same text inside a QVariant must follow the text rules, and LeggiNumero must agree
        // with both, giving 0 and not an empty result for an empty text.
        QCOMPARE(ConvertiNumero(QVariant(testo)), atteso);
        QCOMPARE(LeggiNumero(testo), std::optional<double>(atteso));
    }

    void convertiNumeroDaValori()
    {
        QCOMPARE(ConvertiNumero(QVariant(-3.5)), -3.5);
        QCOMPARE(ConvertiNumero(QVariant(qint64(42))), 42.0);
        // A sum that is not exact in binary reads as the figure shown.
        QCOMPARE(ConvertiNumero(QVariant(0.1 + 0.2)), 0.3);
        // Large and tiny numbers keep their value (no exponent text to misread).
        QCOMPARE(ConvertiNumero(QVariant(1e20)), 1e20);
        QCOMPARE(ConvertiNumero(QVariant(1e-7)), 1e-7);
        // A Null value is not an empty text: it throws here, while an empty text reads as 0.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ConvertiNumero(QVariant()));
        // Four hundred nines lie beyond the largest double, about 1.8e308.
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, ConvertiNumero(QString(400, u'9')));
        // The reader says so instead.
        QCOMPARE(LeggiNumero(QVariant()), std::nullopt);
        QCOMPARE(LeggiNumero(QString(400, u'9')), std::nullopt);
        QCOMPARE(LeggiNumero(QVariant(QString(400, u'9'))), std::nullopt);
        QCOMPARE(LeggiNumero(QVariant(-3.5)), std::optional<double>(-3.5));
    }

    // The rounding every amount passes through, and the figure FormattaNumero writes, are the
    // value's 15 significant digits rounded half away from zero, for values at a half (as
    // their 15 digits read), near one, and anywhere else.
    void arrotondaMetaComeLeCifre()
    {
        // Turns a written figure back into a number: 1.234,50 loses its dot and becomes 1234.50.
        const auto letto = [](const QString &t) { return QString(t).remove(u'.').replace(u',', u'.').toDouble(); };
        // The rule written out on the digits: "d.ddddddddddddddde±x", then a half away from zero.
        const auto cifre = [](double v, int n) {
            // Fourteen decimals after the first digit make 15 significant ones. 2.675 gives the
            // digits 267500000000000 with punto 1; for two decimals 267 is kept, the next digit is
            // 5, and the result is 2,68.
            const QString e = QString::number(std::fabs(v), 'e', 14);
            QString tutte = e.left(e.indexOf(u'e')).remove(u'.');
            // punto is how many digits stand before the comma, the exponent plus one; it is zero
            // or negative for values below 0.1 and 1 respectively, down to the smallest.
            int punto = e.mid(e.indexOf(u'e') + 1).toInt() + 1;
            // Small values get zeros in front until one digit precedes the comma: 0.005 has punto
            // -2, so three zeros are added, and for two decimals 000 is kept and rounds up to 001.
            if (punto <= 0) {
                tutte.prepend(QString(1 - punto, u'0'));
                punto = 1;
            }
            // The digit after the last one kept must exist to be looked at: an eleven-digit whole
            // part with 8 decimals needs 20 characters, and only 15 are there.
            tutte = tutte.leftJustified(punto + n + 1, u'0');
            QString tenute = tutte.left(punto + n);
            if (tutte[punto + n] >= u'5') {
                // Nines turn to 0 while the carry moves left. For 99.995 the kept 9999 becomes
                // 0000, a 1 goes in front and punto grows with it, giving 100,00.
                int i = int(tenute.size()) - 1;
                while (i >= 0 && tenute[i] == u'9')
                    tenute[i--] = u'0';
                if (i < 0)
                    tenute.prepend(u'1'), ++punto;
                else
                    tenute[i] = QChar(tenute[i].unicode() + 1);
            }
            QString intera = tenute.left(punto);
            while (intera.size() > 1 && intera[0] == u'0')
                intera.remove(0, 1);
            QString raggruppata;
            for (int i = 0; i < intera.size(); ++i) {
                // A dot goes before a digit when the digits left, itself included, are a multiple
                // of three; the first digit is excluded so that 123 does not start with one.
                if (i > 0 && (intera.size() - i) % 3 == 0)
                    raggruppata += u'.';
                raggruppata += intera[i];
            }
            const QString frazione = tenute.mid(punto);
            // The minus is dropped when nothing but zeros is left, so -0.001 to two decimals is
            // 0,00.
            const bool zero = !QString(intera + frazione).contains(QRegularExpression(QStringLiteral("[1-9]")));
            return (v < 0 && !zero ? QStringLiteral("-") : QString()) + raggruppata
                   + (n > 0 ? QStringLiteral(",") + frazione : QString());
        };
        std::vector<double> valori{0.125, 0.375, 2.675, 1.005, 1.015, -2.675, -0.005, 0.1 + 0.2, 1e10 + 0.005,
                                   123456.785, 0.0049999999, 99.995, 1.0 / 3, -1.0 / 3, 5e-9, 4.9999999e-3};
        // Steps of 0.007 from -200 to 200: the thousandths that end in 5 are halves at two
        // decimals.
        for (int i = -200000; i <= 200000; i += 7)
            valori.push_back(i / 1000.0);
        // From 985 to 1015 by 0.005, so every odd i falls on a half at two decimals.
        for (int i = -3000; i <= 3000; ++i)
            valori.push_back(i * 0.005 + 1000);
        // The seed is fixed, so a failing value turns up again on the next run.
        quint64 seme = 12345;
        for (int i = 0; i < 20000; ++i) {
            seme = seme * 6364136223846793005ULL + 1442695040888963407ULL;
            // The top 53 bits give a fraction from 0 up to 1, shifted to be centred on zero and
            // scaled by a power of ten from -4 to 8. The remainder is made an int before 4 is
            // taken off, since an unsigned one would wrap.
            valori.push_back((double(seme >> 11) / double(1ULL << 53) - 0.5) * std::pow(10.0, int(seme % 13) - 4));
        }
        for (const double v : valori)
            for (const int n : {0, 2, 3, 8}) {
                const QString attese = cifre(v, n);
                if (FormattaNumero(v, n) != attese)
                    QFAIL(qPrintable(QStringLiteral("%1 a %2 decimali: \"%3\", non \"%4\"")
                                         .arg(v, 0, 'g', 17).arg(n).arg(FormattaNumero(v, n), attese)));
                const double atteso = letto(attese);
                // Compared with != because QCOMPARE accepts doubles that differ by a tiny relative
                // amount. A figure that rounds to 0 is checked only as text, above.
                if (ArrotondaMeta(v, n) != atteso && atteso != 0)
                    QFAIL(qPrintable(QStringLiteral("%1 a %2 decimali: %3, non %4")
                                         .arg(v, 0, 'g', 17).arg(n).arg(ArrotondaMeta(v, n), 0, 'g', 17).arg(atteso, 0, 'g', 17)));
            }
    }

    void val_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<double>("atteso");
        QTest::newRow("-1") << "-1" << -1.0;
        QTest::newRow("1") << "1" << 1.0;
        QTest::newRow("0") << "0" << 0.0;
        QTest::newRow("vuoto") << "" << 0.0;
        QTest::newRow("lettere") << "abc" << 0.0;
        QTest::newRow("punto decimale") << "12.5" << 12.5;
        // Reading stops at the first character that cannot continue the number, so the comma ends
        // it; blanks are skipped even between digits.
        QTest::newRow("virgola ferma") << "12,5" << 12.0;
        QTest::newRow("spazi iniziali") << "   7x" << 7.0;
        QTest::newRow("spazi interni") << " 1 2 3" << 123.0;
        QTest::newRow("esponente") << "1.5e2abc" << 150.0;
        // An exponent without digits is left out, and the number before it stands.
        QTest::newRow("e senza cifre") << "3e" << 3.0;
        QTest::newRow("solo segno") << "-" << 0.0;
        QTest::newRow("punto iniziale") << ".5" << 0.5;
        QTest::newRow("secondo punto") << "1.2.3" << 1.2;
    }
    void val()
    {
        QFETCH(QString, testo);
        QFETCH(double, atteso);
        QCOMPARE(Val(testo), atteso);
    }

    void formattaNumero_data()
    {
        QTest::addColumn<double>("valore");
        QTest::addColumn<int>("decimali");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("valuta 1234.5") << 1234.5 << 2 << "1.234,50";
        QTest::newRow("valuta 0") << 0.0 << 2 << "0,00";
        QTest::newRow("valuta -0.5") << -0.5 << 2 << "-0,50";
        QTest::newRow("1234.5 a 0") << 1234.5 << 0 << "1.235";
        QTest::newRow("-1234.5 a 0") << -1234.5 << 0 << "-1.235";
        // Decimals run from 0 to 8; outside that range the answer is an empty text.
        QTest::newRow("9 decimali") << 1234.5 << 9 << "";
        QTest::newRow("-1 decimali") << 1234.5 << -1 << "";
        // In binary 1.005 lies just under the half; it rounds up because its 15 digits read
        // 1.00500000000000.
        QTest::newRow("1.005") << 1.005 << 2 << "1,01";
        QTest::newRow("-1.005") << -1.005 << 2 << "-1,01";
        QTest::newRow("2.675") << 2.675 << 2 << "2,68";
        QTest::newRow("1.0005 a 3") << 1.0005 << 3 << "1,001";
        QTest::newRow("riporto") << 999999.995 << 2 << "1.000.000,00";
        QTest::newRow("oltre i miliardi") << 1234567890123.0 << 0 << "1.234.567.890.123";
        QTest::newRow("8 decimali") << 0.123456789 << 8 << "0,12345679";
        QTest::newRow("piccolo negativo") << -0.001 << 2 << "0,00";
    }
    void formattaNumero()
    {
        QFETCH(double, valore);
        QFETCH(int, decimali);
        QFETCH(QString, atteso);
        QCOMPARE(FormattaNumero(valore, decimali), atteso);
        if (decimali == 2) QCOMPARE(FormattaValuta(valore), atteso);
    }

    // Whole numbers written by their digits up to 15 of them, beyond without an exponent,
    // fractions with their 15 significant digits.
    void numeroSemplice_data()
    {
        QTest::addColumn<double>("valore");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("3") << 3.0 << "3";
        QTest::newRow("-3") << -3.0 << "-3";
        QTest::newRow("-0") << -0.0 << "0";
        QTest::newRow("15 cifre") << 999999999999999.0 << "999999999999999";
        QTest::newRow("-15 cifre") << -123456789012345.0 << "-123456789012345";
        // The first whole number past 15 digits, where the other way of writing begins; it must
        // still come out without an exponent.
        QTest::newRow("16 cifre") << 1e15 << "1000000000000000";
        QTest::newRow("2,5") << 2.5 << "2,5";
        QTest::newRow("0,1 + 0,2") << 0.1 + 0.2 << "0,3";
        QTest::newRow("piccolo") << 0.000012 << "0,000012";
    }
    void numeroSemplice()
    {
        QFETCH(double, valore);
        // The slot has the same name as the function and hides it inside the class, so the call
        // needs the leading colons.
        QTEST(::numeroSemplice(valore), "atteso");
    }

    void arrotonda_data()
    {
        QTest::addColumn<double>("valore");
        QTest::addColumn<int>("decimali");
        QTest::addColumn<double>("atteso");
        // The rows fit one rule: scale, add 0.51, take the whole number below. 1.0049 gives 100.49
        // + 0.51 = 101 and so 1.01, while 1.0048 gives 100.99 and so 1.00.
        QTest::newRow("2.345") << 2.345 << 2 << 2.35;
        QTest::newRow("2.344") << 2.344 << 2 << 2.34;
        QTest::newRow("1.00495") << 1.00495 << 2 << 1.01;
        QTest::newRow("1.0048") << 1.0048 << 2 << 1.00;
        // By the same sum -100.5 + 0.51 = -99.99, whose whole number below is -100: a negative
        // half goes towards zero.
        QTest::newRow("-1.005") << -1.005 << 2 << -1.00;
        QTest::newRow("1.0049 sale (0.49)") << 1.0049 << 2 << 1.01;
        QTest::newRow("-1.0052 scende") << -1.0052 << 2 << -1.01;
        QTest::newRow("intero") << 7.0 << 2 << 7.0;
        QTest::newRow("0 decimali") << 12.49 << 0 << 13.0;
        // Negative decimals round to the left of the comma, here with -2 to whole hundreds.
        QTest::newRow("decine") << 1248.0 << -2 << 1200.0;
        QTest::newRow("decine, 0.49 sale") << 1249.0 << -2 << 1300.0;
    }
    void arrotonda()
    {
        QFETCH(double, valore);
        QFETCH(int, decimali);
        QFETCH(double, atteso);
        QCOMPARE(Arrotonda(valore, decimali), atteso);
    }

    // Half to even: the total figures of the archives, apart from FormattaValuta's halves away.
    void arrotondaPari_data()
    {
        QTest::addColumn<double>("valore");
        QTest::addColumn<double>("atteso");
        QTest::addColumn<QString>("euro");
        // 0.125 and 0.375 are exact in binary, so these are true halves: 12.5 goes to 12 and 37.5
        // to 38.
        QTest::newRow("0.125 scende al pari") << 0.125 << 0.12 << QStringLiteral("0,12 €");
        QTest::newRow("0.375 sale al pari") << 0.375 << 0.38 << QStringLiteral("0,38 €");
        QTest::newRow("oltre la metà") << 0.1251 << 0.13 << QStringLiteral("0,13 €");
        // A half once read to 15 digits, so it goes to the even 1,00, where FormattaNumero writes
        // 1,01 for the same value.
        QTest::newRow("15 cifre: 1.005") << 1.005 << 1.0 << QStringLiteral("1,00 €");
        QTest::newRow("somma 10.006") << 10.003 + 0.003 << 10.01 << QStringLiteral("10,01 €");
        QTest::newRow("negativo") << -2.345 << -2.34 << QStringLiteral("-2,34 €");
        QTest::newRow("migliaia") << 1234.5 << 1234.5 << QStringLiteral("1.234,50 €");
        QTest::newRow("riporto") << 999999.995 << 1000000.0 << QStringLiteral("1.000.000,00 €");
        QTest::newRow("zero") << 0.0 << 0.0 << QStringLiteral("0,00 €");
        QTest::newRow("negativo a zero") << -0.004 << 0.0 << QStringLiteral("0,00 €");
    }
    void arrotondaPari()
    {
        QFETCH(double, valore);
        QFETCH(double, atteso);
        QFETCH(QString, euro);
        QCOMPARE(ArrotondaPari(valore, 2), atteso);
        QCOMPARE(FormattaEuro(valore), euro);
    }

    void controllaData_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("atteso");
        QTest::addColumn<bool>("messaggio");
        QTest::newRow("vuoto") << "" << "" << false;
        QTest::newRow("010203") << "010203" << "01/02/2003" << false;
        QTest::newRow("311299") << "311299" << "31/12/1999" << false;
        QTest::newRow("3/2/03") << "3/2/03" << "03/02/2003" << false;
        QTest::newRow("con ora") << "01/02/2003 10:30" << "01/02/2003" << false;
        // A date that does not exist comes back with its slashes put in but the year not
        // completed, along with the message.
        QTest::newRow("320103") << "320103" << "32/01/03" << true;
        QTest::newRow("31022003") << "31022003" << "31/02/2003" << true;
        QTest::newRow("01022003") << "01022003" << "01/02/2003" << false;
        QTest::newRow("anno 29") << "1/1/29" << "01/01/2029" << false;
        // The century moves with today: these hold from 2011 to 2079.
        QTest::newRow("anno 30") << "1/1/30" << "01/01/2030" << false;
        QTest::newRow("311230") << "311230" << "31/12/2030" << false;
        QTest::newRow("trattini") << "5-6-2010" << "05/06/2010" << false;
        QTest::newRow("punti") << "5.6.2010" << "05/06/2010" << false;
        QTest::newRow("29 febbraio bisestile") << "29022024" << "29/02/2024" << false;
        QTest::newRow("lettere") << "ieri" << "ieri" << true;
        QTest::newRow("sei lettere") << "abcdef" << "abcdef" << true;
        // A valid time is dropped from the result; a wrong one makes the whole text wrong, and it
        // comes back unchanged.
        QTest::newRow("ora sbagliata") << "01/02/2003 25:00" << "01/02/2003 25:00" << true;
    }
    void controllaData()
    {
        QFETCH(QString, testo);
        QFETCH(QString, atteso);
        QFETCH(bool, messaggio);
        QCOMPARE(ControllaData(testo), atteso);
        // One message for a wrong date, none for a right or empty one.
        QCOMPARE(messaggi, messaggio ? QStringList{QStringLiteral("La data non è corretta")} : QStringList{});
    }

    // Two-digit years: the hundred years from eighty years back.
    void annoDaDueCifre_data()
    {
        QTest::addColumn<QDate>("oggi");
        QTest::addColumn<int>("anno");
        QTest::addColumn<int>("atteso");
        const QDate d2026(2026, 12, 17);
        QTest::newRow("30 nel 2026") << d2026 << 30 << 2030;
        // For 2026 the hundred years run from 1946 to 2045, so 45 and 46 are the two ends.
        QTest::newRow("45 nel 2026") << d2026 << 45 << 2045;
        QTest::newRow("46 nel 2026") << d2026 << 46 << 1946;
        QTest::newRow("99 nel 2026") << d2026 << 99 << 1999;
        QTest::newRow("00 nel 2026") << d2026 << 0 << 2000;
        // The span moves with the year alone: two weeks after the date above, 46 has passed from
        // 1946 to 2046.
        QTest::newRow("46 nel 2027") << QDate(2027, 1, 1) << 46 << 2046;
        QTest::newRow("20 nel 2000") << QDate(2000, 6, 1) << 20 << 1920;
        QTest::newRow("19 nel 2000") << QDate(2000, 6, 1) << 19 << 2019;
        QTest::newRow("29 nel 2110") << QDate(2110, 1, 1) << 29 << 2129;
        QTest::newRow("30 nel 2111") << QDate(2111, 1, 1) << 30 << 2130;
        // A year already written in full is left alone, even one outside the span.
        QTest::newRow("quattro cifre") << d2026 << 1930 << 1930;
    }
    void annoDaDueCifre()
    {
        QFETCH(QDate, oggi);
        QFETCH(int, anno);
        QFETCH(int, atteso);
        QCOMPARE(AnnoDaDueCifre(anno, oggi), atteso);
    }

    void controllaDataSenzaAnno()
    {
        // A missing year is taken from today, so the expected text is built at run time and cannot
        // sit in the table above.
        QCOMPARE(ControllaData(QStringLiteral("3/2")),
                 QStringLiteral("03/02/%1").arg(QDate::currentDate().year()));
    }

    void controllaOra_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("vuoto") << "" << "";
        // Bare digits are split into hours and minutes with a dot, without adding a zero in front;
        // a text that already has separators comes back as typed.
        QTest::newRow("7") << "7" << "7.00";
        QTest::newRow("14") << "14" << "14.00";
        QTest::newRow("0930") << "0930" << "09.30";
        QTest::newRow("9.30") << "9.30" << "9.30";
        QTest::newRow("9:30") << "9:30" << "9:30";
        QTest::newRow("10.32.05") << "10.32.05" << "10.32.05";
        // An impossible hour empties the field instead of returning the text, and no message is
        // shown, unlike a wrong date.
        QTest::newRow("25") << "25" << "";
        QTest::newRow("0960") << "0960" << "";
        QTest::newRow("nove cifre") << "123456789" << "";
        QTest::newRow("lettere") << "ab" << "";
        QTest::newRow("una data") << "1/2/03" << "1/2/03";
    }
    void controllaOra()
    {
        QFETCH(QString, testo);
        QFETCH(QString, atteso);
        QCOMPARE(ControllaOra(testo), atteso);
        QVERIFY(messaggi.isEmpty());
    }

    void numeroMese_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<int>("atteso");
        QTest::newRow("Marzo") << "Marzo" << 3;
        QTest::newRow("MARZO") << "MARZO" << 3;
        QTest::newRow("gennaio") << "gennaio" << 1;
        QTest::newRow("dicembre") << "Dicembre" << 12;
        // Capitals do not matter but blanks do: the name is not trimmed, and 0 stands for no
        // month.
        QTest::newRow("spazio") << " marzo" << 0;
        QTest::newRow("vuoto") << "" << 0;
        QTest::newRow("inglese") << "march" << 0;
    }
    void numeroMese()
    {
        QFETCH(QString, testo);
        QFETCH(int, atteso);
        QCOMPARE(NumeroMese(testo), atteso);
    }

    void sostituisciTesto_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("cerca");
        QTest::addColumn<QString>("sostituto");
        QTest::addColumn<QString>("atteso");
        // Only the first match is replaced, so the second b stays.
        QTest::newRow("solo la prima") << "abcb" << "b" << "x" << "axcb";
        QTest::newRow("senza maiuscole") << "C:\\Program Files\\X" << "program files" << "programmi"
                                         << "C:\\programmi\\X";
        // The text searched for is longer than the text itself, which must come back whole.
        QTest::newRow("più corto") << "ab" << "abc" << "x" << "ab";
        QTest::newRow("assente") << "abc" << "z" << "x" << "abc";
        QTest::newRow("alla fine") << "abC" << "c" << "DE" << "abDE";
    }
    void sostituisciTesto()
    {
        QFETCH(QString, testo);
        QFETCH(QString, cerca);
        QFETCH(QString, sostituto);
        QFETCH(QString, atteso);
        QCOMPARE(SostituisciTesto(testo, cerca, sostituto), atteso);
    }
};

QTEST_GUILESS_MAIN(TestRoutines)
#include "tst_Routines.moc"
