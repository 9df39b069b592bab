/*
 * Checks the contact-card helpers that turn typed text into a web or mail link and judge Italian
 * tax codes and VAT numbers. Qt Test runs each slot once per row of the table built by its _data
 * twin, and the slot reads the row back by column name. Links have three outcomes: something to
 * open, an error message, or neither when the text is blank. For the codes, the red mark and the
 * warning text are separate answers that need not agree.
 */
#include "contatti/ControlliContatti.h"

#include <QtTest>

using namespace contatti;

class TestControlliContatti : public QObject {
    Q_OBJECT

private slots:
    void collegamentoWeb_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("url");      // "" with errore false: nothing to open
        // Together with url this gives the outcome: a filled url means a link to open, an empty
        // one with errore true means refusal. No row fills both.
        QTest::addColumn<bool>("errore");
        QTest::newRow("vuoto") << "" << "" << false;
        QTest::newRow("solo blank") << "   " << "" << false;
        QTest::newRow("senza schema") << "www.esempio.it" << "http://www.esempio.it" << false;
        QTest::newRow("con percorso") << "esempio.it/contatti?x=1" << "http://esempio.it/contatti?x=1" << false;
        // QUrl on its own would read "localhost" as the scheme and 8080 as the path, so host and
        // port must be recognised before the text is parsed as a complete address.
        QTest::newRow("porta senza schema") << "localhost:8080" << "http://localhost:8080" << false;
        QTest::newRow("http") << "http://esempio.it" << "http://esempio.it" << false;
        // Scheme and host come back in lower case, while the path keeps its case because servers
        // may distinguish it.
        QTest::newRow("https maiuscolo") << "HTTPS://Esempio.it/a" << "https://esempio.it/a" << false;
        QTest::newRow("blank ai lati") << "  https://esempio.it  " << "https://esempio.it" << false;
        QTest::newRow("file") << "file:///etc/passwd" << "" << true;
        QTest::newRow("javascript") << "javascript:alert(1)" << "" << true;
        QTest::newRow("ftp") << "ftp://esempio.it" << "" << true;
        QTest::newRow("programma") << "/usr/bin/xterm" << "" << true;
        QTest::newRow("smb") << "smb://server/share" << "" << true;
        QTest::newRow("credenziali") << "http://utente:pw@esempio.it" << "" << true;
        QTest::newRow("blank interni") << "http://esem pio.it" << "" << true;
        QTest::newRow("senza host") << "http://" << "" << true;
    }
    void collegamentoWeb()
    {
        QFETCH(QString, testo);
        QFETCH(QString, url);
        QFETCH(bool, errore);
        // The qualifier is required: inside this slot the bare name finds the slot itself, which
        // takes no arguments, before the function in the namespace.
        const Collegamento c = contatti::collegamentoWeb(testo);
        QCOMPARE(c.daAprire(), !url.isEmpty());
        if (!url.isEmpty())
            QCOMPARE(c.url.toString(), url);
        // For blank text both this and the daAprire() check expect nothing, so the user sees
        // neither a browser nor an error.
        QCOMPARE(c.errore.isEmpty(), !errore);
        if (errore)
            QCOMPARE(c.errore, MsgIndirizzoWebNonValido);
    }

    void collegamentoEmail_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("errore");
        QTest::newRow("vuoto") << "" << "" << false;
        QTest::newRow("solo blank") << "   " << "" << false;
        QTest::newRow("semplice") << "mario.rossi@esempio.it" << "mailto:mario.rossi@esempio.it" << false;
        QTest::newRow("blank ai lati") << " info@esempio.it " << "mailto:info@esempio.it" << false;
        // A typed mailto: is accepted but not doubled.
        QTest::newRow("mailto digitato") << "mailto:info@esempio.it" << "mailto:info@esempio.it" << false;
        QTest::newRow("piu' e apostrofo") << "d'angelo+fatture@esempio.co.uk" << "mailto:d'angelo+fatture@esempio.co.uk" << false;
        // From here to the header row, one field must yield one plain recipient: separators, a
        // query and a line break could each add recipients or content to the message.
        QTest::newRow("due indirizzi virgola") << "a@b.it,c@d.it" << "" << true;
        QTest::newRow("due indirizzi punto e virgola") << "a@b.it;c@d.it" << "" << true;
        QTest::newRow("parametri") << "a@b.it?cc=x@y.it&body=ciao" << "" << true;
        QTest::newRow("intestazione") << "a@b.it\nBcc: x@y.it" << "" << true;
        QTest::newRow("senza chiocciola") << "esempio.it" << "" << true;
        QTest::newRow("senza dominio") << "mario@" << "" << true;
        // Unlike the web link, which accepts localhost, an e-mail domain needs a dot.
        QTest::newRow("dominio senza punto") << "mario@localhost" << "" << true;
        QTest::newRow("nome e indirizzo") << "Mario <mario@esempio.it>" << "" << true;
        QTest::newRow("blank interni") << "mario rossi@esempio.it" << "" << true;
    }
    void collegamentoEmail()
    {
        QFETCH(QString, testo);
        QFETCH(QString, url);
        QFETCH(bool, errore);
        const Collegamento c = contatti::collegamentoEmail(testo);
        QCOMPARE(c.daAprire(), !url.isEmpty());
        if (!url.isEmpty()) {
            QCOMPARE(c.url.scheme(), QStringLiteral("mailto"));
            QCOMPARE(c.url.toString(), url);
            QVERIFY(!c.url.hasQuery());
        }
        // Only the presence of a message is checked here; its wording is not compared as it is for
        // web links.
        QCOMPARE(c.errore.isEmpty(), !errore);
    }

    void caratteriCodificati()
    {
        // '#' and '%' belong to the address, not to the URL's structure.
        const Collegamento c = contatti::collegamentoEmail(QStringLiteral("a#b%c@esempio.it"));
        QVERIFY(c.daAprire());
        // Parsing the address as ready-made URL text would turn everything after '#' into a
        // fragment. The encoded form must carry %23 and %25, while path() gives back the address
        // as typed.
        QCOMPARE(c.url.toEncoded(), QByteArray("mailto:a%23b%25c@esempio.it"));
        QCOMPARE(c.url.path(), QStringLiteral("a#b%c@esempio.it"));
        QVERIFY(!c.url.hasFragment());
    }

    void codiceFiscale_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<bool>("rosso");
        QTest::addColumn<QString>("avviso");
        const QString lungo = QStringLiteral("il codice fiscale dovrebbe essere lungo 16 caratteri.");
        // The warnings are compared exactly, so the blank at the end of this text counts.
        const QString errato = QStringLiteral("Il codice fiscale non è corretto ");
        // Differs from the valid row below only in the last letter, X for U, so only the check
        // letter can cause the red mark.
        QTest::newRow("16, lettera di controllo errata") << "RSSMRA80A01H501X" << true << errato;
        QTest::newRow("16 valido") << "RSSMRA80A01H501U" << false << "";
        QTest::newRow("16 valido minuscolo") << "rssmra80a01h501u" << false << "";
        // A wrong length gives a warning but no red mark; red is for 16 characters that fail the
        // check.
        QTest::newRow("15 caratteri") << "RSSMRA80A01H501" << false << lungo;
        QTest::newRow("13 caratteri") << "RSSMRA80A01H5" << false << lungo;
        // Eleven characters is the length of a VAT number, which may stand in this field, so
        // neither mark nor warning appears.
        QTest::newRow("11 caratteri: forse una partita iva") << "12345678901" << false << "";
        QTest::newRow("vuoto") << "" << false << "";
    }
    void codiceFiscale()
    {
        QFETCH(QString, testo);
        QFETCH(bool, rosso);
        QFETCH(QString, avviso);
        QCOMPARE(segnaCodiceFiscale(testo), rosso);
        QCOMPARE(avvisoCodiceFiscale(testo), avviso);
    }

    void partitaIva_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<bool>("rosso");
        QTest::addColumn<bool>("avviso");
        QTest::newRow("11 errata") << "12345678901" << true << true;
        // The last digit is a Luhn check: the digits in odd places add up to 25, the doubled ones
        // in even places to 22 (4+8+3+7+0), and 47 needs 3 to reach 50. The row above ends in 1
        // and fails.
        QTest::newRow("11 valida") << "12345678903" << false << false;
        QTest::newRow("10 cifre: avviso ma non rossa") << "1234567890" << false << true;
        QTest::newRow("vuota") << "" << false << false;
        // Eleven characters with a letter count as a full-length wrong number, so they are marked
        // red, unlike the ten digits above.
        QTest::newRow("lettere") << "1234567890A" << true << true;
    }
    void partitaIva()
    {
        QFETCH(QString, testo);
        QFETCH(bool, rosso);
        QFETCH(bool, avviso);
        QCOMPARE(segnaPartitaIva(testo), rosso);
        // A flag is enough for the table because the warning is one fixed text; a null QString
        // compares equal to an empty one.
        QCOMPARE(avvisoPartitaIva(testo), avviso ? MsgControllarePartitaIva : QString());
    }
};

QTEST_GUILESS_MAIN(TestControlliContatti)
#include "tst_controllicontatti.moc"
