/*
 * Checks the control characters of Italian fiscal codes and VAT numbers against tables of right
 * and wrong input. The fiscal code check answers with a message, empty when the code is accepted,
 * and the VAT check with a bool. Both accept an empty field.
 */
#include "record/ControlliFiscali.h"

#include <QtTest>

class TestControlliFiscali : public QObject {
    Q_OBJECT

private slots:
    void codiceFiscale_data()
    {
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QString>("atteso");
        const QString lunghezza = QStringLiteral("il codice fiscale dovrebbe essere lungo 16 caratteri.");
        const QString errato = QStringLiteral("Il codice fiscale non è corretto ");
        QTest::newRow("vuoto") << "" << "";
        QTest::newRow("giusto") << "RSSMRA85T10A562S" << "";
        QTest::newRow("minuscole") << "rssmra85t10a562s" << "";
        QTest::newRow("altro giusto") << "BNCGVN70A01H501H" << "";
        QTest::newRow("15 caratteri") << "RSSMRA85T10A562" << lunghezza;
        QTest::newRow("17 caratteri") << "RSSMRA85T10A562SX" << lunghezza;
        QTest::newRow("ultima lettera cambiata") << "RSSMRA85T10A562T" << errato;
        // Codes that would clash have digits replaced by letters: here the 2 became N, and the
        // control letter changes with it from S to H.
        QTest::newRow("omocodia") << "RSSMRA85T10A56NH" << "";
        QTest::newRow("omocodia piena") << "RSSMRAURTMLARSNL" << "";
        // Odd and even places are valued by different tables, so a stray sign is tried in one of
        // each.
        QTest::newRow("segno in posizione pari") << "R-SMRA85T10A562S" << errato;
        QTest::newRow("segno in posizione dispari") << "-SSMRA85T10A562S" << errato;
    }
    void codiceFiscale()
    {
        QFETCH(QString, codice);
        QFETCH(QString, atteso);
        QCOMPARE(ControllaCodiceFiscale(codice), atteso);
    }

    void partitaIva_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<bool>("atteso");
        QTest::newRow("vuoto") << "" << true;
        QTest::newRow("spazi") << "    " << true;
        QTest::newRow("dieci cifre") << "0123456789" << false;
        // Even places are doubled, less 9 when above 9: 20 from the odd places and 2+6+1+5+9 = 23
        // give 43, and 7 completes 50.
        QTest::newRow("giusta") << "01234567897" << true;
        QTest::newRow("giusta con spazi") << "  12345678903 " << true;
        QTest::newRow("lettera") << "0123456789A" << false;
        QTest::newRow("lettera in mezzo") << "01234A67897" << false;
        QTest::newRow("cifra di controllo sbagliata") << "01234567898" << false;
        QTest::newRow("tutti zeri") << "00000000000" << true;
        // Four doubled sevens count 14 - 9 = 5 each: 28 + 20 = 48, so the control digit is 2.
        QTest::newRow("raddoppio oltre 9") << "00777777772" << true;
        // Eleven characters long, so it is the inner blank that refuses it, not the length; blanks
        // at the ends are allowed.
        QTest::newRow("spazio interno") << "0123 567897" << false;
    }
    void partitaIva()
    {
        QFETCH(QString, numero);
        QFETCH(bool, atteso);
        QCOMPARE(ControllaPartitaIva(numero), atteso);
    }
};

QTEST_GUILESS_MAIN(TestControlliFiscali)
#include "tst_ControlliFiscali.moc"
