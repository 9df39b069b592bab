#pragma once
// A one-shot HTTP server on 127.0.0.1 that answers one request with one page, for
// the code that reads a web page.

#include <QByteArray>
#include <QString>

#include <functional>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

class ServerProva {
public:
    // lunghezza: the length the answer announces (-1: the body's), to send a body that
    // ends early.
    explicit ServerProva(QByteArray corpo, qint64 lunghezza = -1)
        : ServerProva([corpo = std::move(corpo), lunghezza](int c) {
              char buf[2048];
              (void)::recv(c, buf, sizeof buf, 0);
              const QByteArray r = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: "
                  + QByteArray::number(lunghezza < 0 ? corpo.size() : lunghezza) + "\r\n\r\n" + corpo;
              for (qsizetype inviati = 0; inviati < r.size();) {
                  const ssize_t n = ::send(c, r.constData() + inviati, size_t(r.size() - inviati), MSG_NOSIGNAL);
                  if (n <= 0)
                      break;
                  inviati += n;
              }
          })
    {
    }
    // Any answer: risposta serves each connection in turn (`connessioni` of them), on the
    // server's own thread, and the connection is closed after it.
    explicit ServerProva(std::function<void(int connessione)> risposta, int connessioni = 1)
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
        m_thread = std::thread([this, risposta = std::move(risposta), connessioni] {
            for (int i = 0; i < connessioni; ++i) {
                const int c = ::accept(m_fd, nullptr, nullptr);
                if (c < 0)
                    return;
                risposta(c);
                ::close(c);
            }
        });
    }
    ~ServerProva()
    {
        // Unblocks accept() when nobody came.
        ::shutdown(m_fd, SHUT_RDWR);
        ::close(m_fd);
        attendi();
    }
    ServerProva(const ServerProva &) = delete;
    ServerProva &operator=(const ServerProva &) = delete;
    QString indirizzo() const { return QStringLiteral("http://127.0.0.1:%1/ip.html").arg(m_porta); }
    int porta() const { return m_porta; }
    // Waits for the answer to end.
    void attendi()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    int m_fd = -1;
    int m_porta = 0;
    std::thread m_thread;
};
