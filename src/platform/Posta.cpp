/*
 * Builds a plain-text mail and sends it through libcurl. invia checks the addresses, creates the
 * curl handle on first use, sets its options from the account and runs the transfer, during which
 * libcurl draws the message text through leggi. The handle stays in Sessione::Dati until the
 * session ends, which lets libcurl keep the connection for the next message.
 */
#include "platform/Posta.h"

#include <QDateTime>
#include <QUuid>
#include "platform/Curl.h"

#include <cstring>

namespace Posta {

namespace {

// Printable ASCII goes as it is; anything else becomes a MIME encoded word, so Però turns into
// =?UTF-8?B?UGVyw7I=?=.
QByteArray intestazioneCodificata(const QString &testo)
{
    bool ascii = true;
    for (const QChar c : testo)
        if (c.unicode() > 126 || c.unicode() < 32)
            ascii = false;
    if (ascii)
        return testo.toLatin1();
    return "=?UTF-8?B?" + testo.toUtf8().toBase64() + "?=";
}

QByteArray indirizzo(const QString &a) { return "<" + a.trimmed().toUtf8() + ">"; }

struct Lettura {
    QByteArray dati;
    qsizetype posizione = 0;
};

// Called by libcurl again and again: with 150 bytes left and room for 100 it gives 100, then 50,
// then 0, which tells libcurl that the message is over.
size_t leggi(char *buffer, size_t dimensione, size_t n, void *u)
{
    auto *l = static_cast<Lettura *>(u);
    const size_t resta = size_t(l->dati.size() - l->posizione);
    const size_t quanti = std::min(resta, dimensione * n);
    std::memcpy(buffer, l->dati.constData() + l->posizione, quanti);
    l->posizione += qsizetype(quanti);
    return quanti;
}

// Refuses an empty address and what would break the <...> form or the header line it is put in.
bool valido(const QString &a)
{
    const QString t = a.trimmed();
    return !t.isEmpty() && !t.contains(u'<') && !t.contains(u'>') && !t.contains(u'\r') && !t.contains(u'\n');
}

} // namespace

bool rifiutatoInChiaro(int esito) { return esito == CURLE_USE_SSL_FAILED; }

QByteArray testoMessaggio(const QString &mittente, const Messaggio &m)
{
    // One line of headers cannot carry a line break typed in a subject.
    QString oggetto = m.oggetto;
    oggetto.replace(u'\r', u' ').replace(u'\n', u' ');
    QByteArray t;
    // English day and month names and a numeric zone, whatever the system's locale.
    t += "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    // Addresses are written unchecked here; invia has passed both through valido before.
    t += "From: " + indirizzo(mittente) + "\r\n";
    t += "To: " + indirizzo(m.destinatario) + "\r\n";
    t += "Subject: " + intestazioneCodificata(oggetto) + "\r\n";
    t += "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@brevanto>\r\n";
    t += "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    QString corpo = m.corpo;
    // CR LF is reduced to LF first; otherwise its CR would become a break of its own and such a
    // text would come out double-spaced.
    corpo.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n').replace(u'\n', QStringLiteral("\r\n"));
    const QByteArray b64 = corpo.toUtf8().toBase64();
    // MIME allows 76 characters a line: a body of 100 bytes makes 136 of base64, cut into 76 and
    // 60.
    for (qsizetype i = 0; i < b64.size(); i += 76)
        t += b64.mid(i, 76) + "\r\n";
    return t;
}

struct Sessione::Dati {
    Account account;
    CURL *curl = nullptr;
};

Sessione::Sessione(Account account) : d(std::make_unique<Dati>())
{
    d->account = std::move(account);
}

Sessione::~Sessione()
{
    if (d->curl)
        ::curl::libreria()->easy_cleanup(d->curl);
}

int Sessione::invia(const Messaggio &m)
{
    const Account &a = d->account;
    const QString mittente = a.mittente.trimmed().isEmpty() ? a.utente : a.mittente;
    if (!valido(m.destinatario))
        return ErroreSenzaIndirizzo;
    if (a.server.trimmed().isEmpty() || !valido(mittente))
        return ErroreAccountIncompleto;
    const ::curl::Libreria *lib = ::curl::libreria();
    if (!lib)
        return CURLE_FAILED_INIT;
    if (!d->curl)
        d->curl = lib->easy_init();
    CURL *c = d->curl;
    if (!c)
        return CURLE_FAILED_INIT;
    const QByteArray url = (a.sicurezza == Sicurezza::Tls ? QByteArray("smtps://") : QByteArray("smtp://"))
        + a.server.trimmed().toUtf8() + ":" + QByteArray::number(a.porta);
    const QByteArray utente = a.utente.toUtf8(), password = a.password.toUtf8(), ca = a.fileCa.toUtf8();
    const QByteArray da = indirizzo(mittente), a_ = indirizzo(m.destinatario);
    // libcurl keeps only pointers to l and to the recipient list, so both must last until
    // easy_perform returns.
    Lettura l{testoMessaggio(mittente, m)};
    curl_slist *destinatari = lib->slist_append(nullptr, a_.constData());
    lib->easy_setopt(c, CURLOPT_URL, url.constData());
    lib->easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // The password never travels in clear: without TLS nothing is sent.
    lib->easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    lib->easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    lib->easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!ca.isEmpty())
        lib->easy_setopt(c, CURLOPT_CAINFO, ca.constData());
    lib->easy_setopt(c, CURLOPT_USERNAME, utente.constData());
    lib->easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    lib->easy_setopt(c, CURLOPT_MAIL_FROM, da.constData());
    lib->easy_setopt(c, CURLOPT_MAIL_RCPT, destinatari);
    lib->easy_setopt(c, CURLOPT_READFUNCTION, leggi);
    lib->easy_setopt(c, CURLOPT_READDATA, &l);
    lib->easy_setopt(c, CURLOPT_UPLOAD, 1L);
    lib->easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // Covers the whole transfer, connecting included, so a positive value bounds how long invia
    // blocks its caller.
    lib->easy_setopt(c, CURLOPT_TIMEOUT, long(a.secondiAttesa));
    lib->easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(a.secondiAttesa));
    const CURLcode esito = lib->easy_perform(c);
    // The handle still holds the freed list's address, which the next invia replaces before it
    // transfers.
    lib->slist_free_all(destinatari);
    return int(esito);
}

} // namespace Posta
