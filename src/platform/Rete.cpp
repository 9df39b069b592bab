#include "platform/Rete.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QUrl>

#include <curl/curl.h>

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
} // namespace

QString NomeComputer() { return QHostInfo::localHostName(); }

QString IndirizzoIpPrivato()
{
    for (const QNetworkInterface &i : QNetworkInterface::allInterfaces()) {
        if (!(i.flags() & QNetworkInterface::IsUp) || (i.flags() & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &e : i.addressEntries())
            if (e.ip().protocol() == QAbstractSocket::IPv4Protocol && !e.ip().isLoopback())
                return e.ip().toString();
    }
    return {};
}

bool ScaricaPagina(const QString &indirizzo, QByteArray &contenuto, int timeoutSecondi)
{
    const QUrl url(indirizzo);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return false;
    CURL *c = curl_easy_init();
    if (!c)
        return false;
    contenuto.clear();
    const QByteArray u = url.toEncoded();
    curl_easy_setopt(c, CURLOPT_URL, u.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(timeoutSecondi));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(timeoutSecondi));
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    // Always fetched anew: no cache is involved.
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, accoda);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &contenuto);
    const CURLcode rc = curl_easy_perform(c);
    curl_easy_cleanup(c);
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
    QHostAddress a;
    if (!a.setAddress(indirizzo))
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
