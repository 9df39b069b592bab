#include "download/Trasferimento.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <curl/curl.h>
#include <cstdio>

namespace {

struct Stato {
    Trasferimento *t;
    std::atomic<bool> *annulla;
    FILE *file = nullptr;
    qint64 ricevuti = 0;
    qint64 ultimoSegnalato = -1;
    bool primo = false;
};

size_t scrivi(char *dati, size_t, size_t n, void *u)
{
    auto *s = static_cast<Stato *>(u);
    if (!s->primo) {
        s->primo = true;
        QMetaObject::invokeMethod(s->t, [t = s->t] { emit t->primaRisposta(); }, Qt::QueuedConnection);
    }
    if (n && std::fwrite(dati, 1, n, s->file) != n)
        return 0;
    s->ricevuti += qint64(n);
    return n;
}

int avanzamento(void *u, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto *s = static_cast<Stato *>(u);
    if (s->annulla->load())
        return 1;
    if (s->ricevuti != s->ultimoSegnalato) {
        s->ultimoSegnalato = s->ricevuti;
        QMetaObject::invokeMethod(s->t, [t = s->t, n = s->ricevuti] { emit t->progresso(n); }, Qt::QueuedConnection);
    }
    return 0;
}

Trasferimento::Errore classifica(CURLcode c)
{
    switch (c) {
    case CURLE_OK: return Trasferimento::Errore::Nessuno;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
        return Trasferimento::Errore::Connessione;
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_LOGIN_DENIED:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_HTTP_RETURNED_ERROR:
        return Trasferimento::Errore::FileRemoto;
    case CURLE_ABORTED_BY_CALLBACK: return Trasferimento::Errore::Interrotto;
    default: return Trasferimento::Errore::Altro;
    }
}

} // namespace

Trasferimento::Trasferimento(QObject *parent) : QObject(parent)
{
    static const bool pronto = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)pronto;
}

Trasferimento::~Trasferimento()
{
    annulla();
    if (m_thread.joinable())
        m_thread.join();
}

void Trasferimento::annulla() { m_annulla = true; }

void Trasferimento::avvia(const Richiesta &r)
{
    if (m_thread.joinable()) {
        m_annulla = true;
        m_thread.join();
    }
    m_annulla = false;
    m_concluso = false;
    m_thread = std::thread([this, r] { esegui(r); });
}

void Trasferimento::esegui(Richiesta r)
{
    const QFileInfo destinazione(r.file);
    const QString temporaneo = destinazione.dir().filePath(QStringLiteral(".") + destinazione.fileName() + QStringLiteral(".parziale"));
    Stato s{this, &m_annulla};
    CURLcode esito = CURLE_WRITE_ERROR;
    QString descrizione;
    s.file = std::fopen(QFile::encodeName(temporaneo).constData(), "wb");
    if (s.file) {
        CURL *c = curl_easy_init();
        const QByteArray indirizzo = r.indirizzo.toUtf8(), utente = r.utente.toUtf8(), password = r.password.toUtf8();
        char errore[CURL_ERROR_SIZE] = {0};
        curl_easy_setopt(c, CURLOPT_URL, indirizzo.constData());
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, r.protocolli);
        curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errore);
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(SecondiConnessione));
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(SecondiStallo));
        // The FTP account's password goes encrypted whenever the server offers TLS.
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
        if (!r.utente.isEmpty()) {
            curl_easy_setopt(c, CURLOPT_USERNAME, utente.constData());
            curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
        }
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, scrivi);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &s);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, avanzamento);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, &s);
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        esito = curl_easy_perform(c);
        descrizione = QString::fromUtf8(errore[0] ? errore : curl_easy_strerror(esito));
        curl_easy_cleanup(c);
        if (std::fflush(s.file) != 0 && esito == CURLE_OK)
            esito = CURLE_WRITE_ERROR;
        std::fclose(s.file);
    }
    bool riuscito = esito == CURLE_OK;
    if (riuscito) {
        QFile::remove(r.file);
        riuscito = QFile::rename(temporaneo, r.file);
    }
    if (!riuscito)
        QFile::remove(temporaneo);
    const Errore e = riuscito ? Errore::Nessuno : (esito == CURLE_OK ? Errore::Altro : classifica(esito));
    const qint64 ricevuti = s.ricevuti;
    QMetaObject::invokeMethod(this, [this, riuscito, e, descrizione, ricevuti] {
        m_concluso = true;
        emit progresso(ricevuti);
        emit concluso(riuscito, e, descrizione);
    }, Qt::QueuedConnection);
}
