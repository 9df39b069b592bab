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
        // Unblocks accept() when nobody came.
        ::shutdown(m_fd, SHUT_RDWR);
        ::close(m_fd);
        m_thread.join();
    }
    ServerProva(const ServerProva &) = delete;
    ServerProva &operator=(const ServerProva &) = delete;
    QString indirizzo() const { return QStringLiteral("http://127.0.0.1:%1/ip.html").arg(m_porta); }

private:
    QByteArray m_corpo;
    int m_fd = -1;
    int m_porta = 0;
    std::thread m_thread;
};
