#include "platform/Rete.h"

#include "ServerProva.h"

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

    void paginaIrraggiungibile()
    {
        QCOMPARE(Rete::IndirizzoIpPubblico(QStringLiteral("http://127.0.0.1:1/ip.html")),
                 QStringLiteral("(impossibile accedere alla pagina)"));
        QCOMPARE(Rete::IndirizzoIpPubblico(QString()), QStringLiteral("(impossibile accedere alla pagina)"));
        QCOMPARE(Rete::IndirizzoIpPubblico(QStringLiteral("file:///etc/passwd")), QStringLiteral("(impossibile accedere alla pagina)"));
    }

    void nomeEIndirizzoLocale()
    {
        QVERIFY(!Rete::NomeComputer().isEmpty());
        const QString ip = Rete::IndirizzoIpPrivato();
        QVERIFY(ip.isEmpty() || (ip.count(QLatin1Char('.')) == 3 && !ip.startsWith(QLatin1String("127."))));
    }
};

QTEST_GUILESS_MAIN(TestRete)
#include "tst_rete.moc"
