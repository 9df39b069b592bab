#pragma once
// A print service that accepts every connection and never answers (a hung print
// server), named to libcups the way the system's is found: CUPS_SERVER points at its
// socket while it lives. Made before anything asks the print service on the test's
// own thread, it stands for the system's there too (libcups reads the name once per
// thread).
//
//     ServizioStampaMuto muto;
//     ... the program asks for its printers ...
//     QVERIFY(muto.connessioni(0) > 0);   // it did ask, and got no answer

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

class ServizioStampaMuto {
public:
    ServizioStampaMuto()
    {
        m_cera = qEnvironmentVariableIsSet("CUPS_SERVER");
        m_prima = qgetenv("CUPS_SERVER");
        const QByteArray percorso = QFile::encodeName(m_cartella.filePath(QStringLiteral("cups.sock")));
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strncpy(a.sun_path, percorso.constData(), sizeof a.sun_path - 1);
        m_pronto = m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 && ::listen(m_fd, 64) == 0;
        qputenv("CUPS_SERVER", percorso);
    }
    ~ServizioStampaMuto()
    {
        if (m_cera)
            qputenv("CUPS_SERVER", m_prima);
        else
            qunsetenv("CUPS_SERVER");
        for (int c : std::as_const(m_prese))
            ::close(c);
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ServizioStampaMuto(const ServizioStampaMuto &) = delete;
    ServizioStampaMuto &operator=(const ServizioStampaMuto &) = delete;

    bool pronto() const { return m_pronto; }

    // The socket it listens on: ready to read once a connection waits to be taken, the
    // moment the program's call to the service has begun.
    int ascolto() const { return m_fd; }

    // Takes the connections that came since the last call, waiting up to attesaMs for
    // the first one: how many. They stay open, unanswered.
    int connessioni(int attesaMs)
    {
        int n = 0;
        pollfd p{m_fd, POLLIN, 0};
        while (::poll(&p, 1, n == 0 ? attesaMs : 0) > 0) {
            const int c = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0)
                break;
            m_prese.append(c);
            ++n;
        }
        return n;
    }

private:
    QTemporaryDir m_cartella;
    int m_fd = -1;
    bool m_pronto = false;
    bool m_cera = false;
    QByteArray m_prima;
    QList<int> m_prese;
};
