#include "platform/Rete.h"

#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {
// A one-shot HTTP server on 127.0.0.1 that answers every request with one page.
class ServerProva {
public:
    explicit ServerProva(QByteArray corpo) : m_corpo(std::move(corpo))
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
        socklen_t l = sizeof a;
        ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&a), &l);
        m_porta = ntohs(a.sin_port);
        ::listen(m_fd, 4);
        m_thread = std::thread([this] {
            const int c = ::accept(m_fd, nullptr, nullptr);
            if (c < 0)
                return;
            char buf[2048];
            (void)::recv(c, buf, sizeof buf, 0);
            const QByteArray r = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: "
                + QByteArray::number(m_corpo.size()) + "\r\n\r\n" + m_corpo;
            (void)::send(c, r.constData(), size_t(r.size()), 0);
            ::close(c);
        });
    }
    ~ServerProva()
    {
        ::shutdown(m_fd, SHUT_RDWR);
        ::close(m_fd);
        m_thread.join();
    }
    QString indirizzo() const { return QStringLiteral("http://127.0.0.1:%1/ip.html").arg(m_porta); }

private:
    QByteArray m_corpo;
    int m_fd = -1;
    int m_porta = 0;
    std::thread m_thread;
};
} // namespace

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
