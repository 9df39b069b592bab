/*
 * Checks the public-address lookup, the address filter behind it and the machine's own name and
 * private address. Pages served by ServerProva go through the whole lookup, while the filter is
 * also run directly on page text, with Qt's own parser giving the verdict at run time. Two error
 * texts are kept apart: one for a page that was read but holds no usable address, one for a page
 * that could not be reached. The last slot takes its expected values from the machine it runs on.
 */
#include "platform/Rete.h"

#include "ServerProva.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QtTest>

class TestRete : public QObject {
    Q_OBJECT
private slots:
    void paginaDelServer_data()
    {
        QTest::addColumn<QByteArray>("pagina");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("indirizzo") << QByteArray("<script>var ip = '203.0.113.7';</script>") << "203.0.113.7";
        QTest::newRow("senza marcatore") << QByteArray("<html>nulla</html>") << "(impossibile trovare IP)";
        // The marker is matched to the letter: capitals here, or the missing space before the
        // equals sign in the next row, leave the address unfound though it is in the page.
        QTest::newRow("maiuscole") << QByteArray("VAR IP = '203.0.113.7';") << "(impossibile trovare IP)";
        QTest::newRow("senza spazio") << QByteArray("var ip= '203.0.113.7';") << "(impossibile trovare IP)";
        QTest::newRow("non un indirizzo") << QByteArray("var ip = '<b>ciao</b>';") << "(impossibile trovare IP)";
        QTest::newRow("senza apice finale") << QByteArray("var ip = '203.0.113.7") << "(impossibile trovare IP)";
        QTest::newRow("spazzatura") << QByteArray("\x01\x02\xff\xfe garbage") << "(impossibile trovare IP)";
    }
    void paginaDelServer()
    {
        QFETCH(QByteArray, pagina);
        QFETCH(QString, atteso);
        ServerProva server(pagina);
        QCOMPARE(Rete::IndirizzoIpPubblico(server.indirizzo()), atteso);
    }

    // The address is checked without Qt's network module (not loaded at start any
    // more): every form Qt's address parser takes or refuses is taken or refused alike.
    void indirizzoComeQt_data()
    {
        QTest::addColumn<QString>("indirizzo");
        for (const char *a : {"203.0.113.7", " 203.0.113.7 ", "0.0.0.0", "255.255.255.255", "256.1.1.1", "1.2.3.4.5",
                              "1.2.3", "1.2", "16909060", "4294967296", "127.1", "1.65536", "1.2.65535", "1.2.65536",
                              "010.0.0.1", "08.1.1.1", "0x7f.0.0.1", "0x.1.1.1", "1..2.3", "1.2.3.", ".1.2.3", "+1.2.3.4",
                              "-1.2.3.4", "1.+2.3.4", "1.2.3.++4", "+0x7f.1", "0x+7f.1", "1. 2.3.4", "1.+ 2.3.4", "1. +2.3.4", "1.2.3.4 x", "1 .2.3.4", "::1", "2001:db8::1", "fe80::1%eth0", "::ffff:1.2.3.4",
                              "2001:db8:::1", "2001:db8::g", "[::1]", "1:2:3:4:5:6:7:8", "1:2:3:4:5:6:7:8:9", "", " ",
                              "ciao", "1.2.3.4\u00e0", "\u0661.2.3.4"})
            QTest::newRow(a) << QString::fromUtf8(a);
    }
    void indirizzoComeQt()
    {
        QFETCH(QString, indirizzo);
        const bool qt = QHostAddress().setAddress(indirizzo);
        const QString testo = QStringLiteral("var ip = '%1';").arg(indirizzo);
        // An accepted address is expected back as it was typed, not in normal form: if Qt takes
        // 127.1, the answer is 127.1 and not 127.0.0.1.
        QCOMPARE(Rete::EstraiIndirizzo(testo), qt ? indirizzo : QStringLiteral("(impossibile trovare IP)"));
    }

    void paginaIrraggiungibile()
    {
        // Port 1 of the local machine is expected to have no listener, so the connection fails
        // without needing an outside network.
        QCOMPARE(Rete::IndirizzoIpPubblico(QStringLiteral("http://127.0.0.1:1/ip.html")),
                 QStringLiteral("(impossibile accedere alla pagina)"));
        QCOMPARE(Rete::IndirizzoIpPubblico(QString()), QStringLiteral("(impossibile accedere alla pagina)"));
        // A file that normally exists on Linux: a lookup that opened file addresses would read it
        // and answer with the other error text.
        QCOMPARE(Rete::IndirizzoIpPubblico(QStringLiteral("file:///etc/passwd")), QStringLiteral("(impossibile accedere alla pagina)"));
    }

    void nomeEIndirizzoLocale()
    {
        QVERIFY(!Rete::NomeComputer().isEmpty());
        const QString ip = Rete::IndirizzoIpPrivato();
        // Empty is a valid answer, for a machine with no IPv4 address besides loopback.
        QVERIFY(ip.isEmpty() || (ip.count(QLatin1Char('.')) == 3 && !ip.startsWith(QLatin1String("127."))));
        // What Qt's network module gave before the program stopped loading it.
        QCOMPARE(Rete::NomeComputer(), QHostInfo::localHostName());
        QString primo;
        for (const QNetworkInterface &i : QNetworkInterface::allInterfaces()) {
            if (!(i.flags() & QNetworkInterface::IsUp) || (i.flags() & QNetworkInterface::IsLoopBack))
                continue;
            // The first match in Qt's order of interfaces is kept, since primo is set only while
            // empty. With no match both sides are empty and compare equal.
            for (const QNetworkAddressEntry &e : i.addressEntries())
                if (primo.isEmpty() && e.ip().protocol() == QAbstractSocket::IPv4Protocol && !e.ip().isLoopback())
                    primo = e.ip().toString();
        }
        QCOMPARE(ip, primo);
    }
};

QTEST_GUILESS_MAIN(TestRete)
#include "tst_rete.moc"
