#include "platform/Rete.h"

#include <QSysInfo>
#include <QUrl>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include "platform/Curl.h"

namespace Rete {

namespace {
size_t accoda(char *dati, size_t dimensione, size_t quanti, void *destinazione)
{
    auto *buffer = static_cast<QByteArray *>(destinazione);
    // A page that reports an address is small: refuse anything large.
    if (buffer->size() + qsizetype(dimensione * quanti) > 1024 * 1024)
        return 0;
    buffer->append(dati, qsizetype(dimensione * quanti));
    return dimensione * quanti;
}

// One part of an IPv4 address: decimal, octal with a leading 0, or hex with 0x, as Qt's
// address parser (which this replaces) reads them. -1 when it is none.
qint64 parteIp4(QByteArray p)
{
    // Spaces, then a sign, before the digits, as strtoul takes them.
    while (p.startsWith(' '))
        p.remove(0, 1);
    if (p.startsWith('+'))
        p.remove(0, 1);
    if (p.isEmpty() || p.size() > 12)
        return -1;
    bool ok = false;
    const qint64 v = p.startsWith("0x") || p.startsWith("0X") ? (p.size() > 2 ? p.mid(2).toLongLong(&ok, 16) : -1)
                     : p.size() > 1 && p.startsWith('0') ? p.mid(1).toLongLong(&ok, 8)
                                                        : p.toLongLong(&ok, 10);
    for (const char c : p)
        if (c == '+' || c == '-' || c == ' ')
            return -1;
    return ok ? v : -1;
}

// An IPv4 address in dotted form (a.b.c.d, or the shorter a.b.c, a.b and a whose last
// part fills the remaining bytes), or an IPv6 address with an optional scope.
bool eIndirizzo(const QString &testo)
{
    const QString t = testo.simplified();
    if (t.isEmpty())
        return false;
    if (t.contains(QLatin1Char(':'))) {
        const QByteArray a = t.section(QLatin1Char('%'), 0, 0).toLatin1();
        in6_addr ip6{};
        return !t.contains(QLatin1Char(' ')) && inet_pton(AF_INET6, a.constData(), &ip6) == 1;
    }
    const QList<QByteArray> parti = t.toLatin1().split('.');
    if (parti.size() > 4)
        return false;
    for (qsizetype i = 0; i < parti.size(); ++i) {
        const qint64 v = parteIp4(parti.at(i));
        const int byteRestanti = int(4 - i);
        if (v < 0 || (i + 1 < parti.size() ? v > 0xff : v >= (qint64(1) << (8 * byteRestanti))))
            return false;
    }
    return true;
}
} // namespace

QString NomeComputer() { return QSysInfo::machineHostName(); }

// Read from the system directly: Qt's network module, loaded for this alone, cost every
// start its loading.
QString IndirizzoIpPrivato()
{
    ifaddrs *elenco = nullptr;
    if (getifaddrs(&elenco) != 0)
        return {};
    QString trovato;
    for (const ifaddrs *i = elenco; i && trovato.isEmpty(); i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK))
            continue;
        const in_addr a = reinterpret_cast<const sockaddr_in *>(i->ifa_addr)->sin_addr;
        if ((ntohl(a.s_addr) >> 24) == 127)
            continue;
        char testo[INET_ADDRSTRLEN] = {};
        if (inet_ntop(AF_INET, &a, testo, sizeof testo))
            trovato = QString::fromLatin1(testo);
    }
    freeifaddrs(elenco);
    return trovato;
}

bool ScaricaPagina(const QString &indirizzo, QByteArray &contenuto, int timeoutSecondi)
{
    const QUrl url(indirizzo);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return false;
    const curl::Libreria *l = curl::libreria();
    CURL *c = l ? l->easy_init() : nullptr;
    if (!c)
        return false;
    contenuto.clear();
    const QByteArray u = url.toEncoded();
    l->easy_setopt(c, CURLOPT_URL, u.constData());
    l->easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    l->easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    l->easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    l->easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    l->easy_setopt(c, CURLOPT_TIMEOUT, long(timeoutSecondi));
    l->easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(timeoutSecondi));
    l->easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    l->easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    // Always fetched anew: no cache is involved.
    l->easy_setopt(c, CURLOPT_WRITEFUNCTION, accoda);
    l->easy_setopt(c, CURLOPT_WRITEDATA, &contenuto);
    const CURLcode rc = l->easy_perform(c);
    l->easy_cleanup(c);
    return rc == CURLE_OK;
}

QString EstraiIndirizzo(const QString &testo)
{
    const int p = int(testo.indexOf(QLatin1String("var ip =")));
    if (p < 0)
        return QStringLiteral("(impossibile trovare IP)");
    const int q = int(testo.indexOf(QLatin1Char('\''), p + 1));
    if (q < 0)
        return QStringLiteral("(impossibile trovare IP)");
    const int r = int(testo.indexOf(QLatin1Char('\''), q + 1));
    if (r < 0)
        return QStringLiteral("(impossibile trovare IP)");
    const QString indirizzo = testo.mid(q + 1, r - q - 1);
    // Whatever the page says is shown only when it really is an address.
    if (!eIndirizzo(indirizzo))
        return QStringLiteral("(impossibile trovare IP)");
    return indirizzo;
}

QString IndirizzoIpPubblico(const QString &indirizzoPagina)
{
    QByteArray pagina;
    if (indirizzoPagina.trimmed().isEmpty() || !ScaricaPagina(indirizzoPagina.trimmed(), pagina))
        return QStringLiteral("(impossibile accedere alla pagina)");
    return EstraiIndirizzo(QString::fromUtf8(pagina));
}

} // namespace Rete
