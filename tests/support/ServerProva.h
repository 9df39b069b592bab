#pragma once
// A one-shot HTTP server on 127.0.0.1 that answers one request with one page, for
// the code that reads a web page.

#include <QByteArray>
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

class ServerProva {
public:
    // lunghezza: the length the answer announces (-1: the body's), to send a body that
    // ends early.
    explicit ServerProva(QByteArray corpo, qint64 lunghezza = -1) : m_corpo(std::move(corpo))
    {
        m_lunghezza = lunghezza < 0 ? m_corpo.size() : lunghezza;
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
                + QByteArray::number(m_lunghezza) + "\r\n\r\n" + m_corpo;
            for (qsizetype inviati = 0; inviati < r.size();) {
                const ssize_t n = ::send(c, r.constData() + inviati, size_t(r.size() - inviati), MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                inviati += n;
            }
            ::close(c);
        });
    }
    ~ServerProva()
    {
        // Unblocks accept() when nobody came.
        ::shutdown(m_fd, SHUT_RDWR);
        ::close(m_fd);
        m_thread.join();
    }
    ServerProva(const ServerProva &) = delete;
    ServerProva &operator=(const ServerProva &) = delete;
    QString indirizzo() const { return QStringLiteral("http://127.0.0.1:%1/ip.html").arg(m_porta); }
    int porta() const { return m_porta; }

private:
    QByteArray m_corpo;
    qint64 m_lunghezza = 0;
    int m_fd = -1;
    int m_porta = 0;
    std::thread m_thread;
};
