/*
 * Downloads one file with libcurl on a worker thread and brings the outcome back through queued
 * calls on the object's own thread. avvia starts esegui, which streams into a partial file through
 * scrivi, while avanzamento reports the byte count and watches the cancel flag. A complete
 * transfer is renamed to the destination; otherwise the partial file is removed and the curl code
 * becomes an Errore and a text for the user. m_annulla is the flag through which another thread
 * stops the worker.
 */
#include "download/Trasferimento.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <curl/curl.h>
#include <cstdio>

namespace {

// State of one transfer, on the stack of esegui. Queued calls may run after it is gone, so they
// copy the object pointer and the count instead of pointing here.
struct Stato {
    Trasferimento *t;
    std::atomic<bool> *annulla;
    FILE *file = nullptr;
    qint64 limite = -1;
    bool oltreLimite = false;
    qint64 ricevuti = 0;
    // -1 differs from every real count, so the first progress call reports even 0 bytes.
    qint64 ultimoSegnalato = -1;
    bool primo = false;
};

// curl hands over each received block here and stops with a write error when the return differs
// from n. An empty block returns 0, which equals n and is no failure.
size_t scrivi(char *dati, size_t, size_t n, void *u)
{
    auto *s = static_cast<Stato *>(u);
    if (!s->primo) {
        s->primo = true;
        QMetaObject::invokeMethod(s->t, [t = s->t] { emit t->primaRisposta(); }, Qt::QueuedConnection);
    }
    // A server that sends more than announced (or without end) is cut off here, before
    // the excess reaches the disk.
    if (s->limite >= 0 && qint64(n) > s->limite - s->ricevuti) {
        // With limite 1000 and 900 bytes received, a block of 100 passes and one of 101 ends here.
        // The flag lets esegui tell this from a disk failure, since curl reports both as a write
        // error.
        s->oltreLimite = true;
        return 0;
    }
    if (n && std::fwrite(dati, 1, n, s->file) != n)
        return 0;
    s->ricevuti += qint64(n);
    return n;
}

// curl calls this also while no data arrives, so a cancel is noticed with a silent server too.
// Returning 1 ends the transfer with CURLE_ABORTED_BY_CALLBACK, which classifica maps to
// Interrotto.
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

// A local write failure (CURLE_WRITE_ERROR) has no case here and comes out as Altro, like the
// other codes not listed.
Trasferimento::Errore classifica(CURLcode c)
{
    switch (c) {
    case CURLE_OK: return Trasferimento::Errore::Nessuno;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_FTP_WEIRD_PASS_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_ACCEPT_TIMEOUT:
    case CURLE_GOT_NOTHING:
    case CURLE_LOGIN_DENIED:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        return Trasferimento::Errore::Connessione;
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_HTTP_RETURNED_ERROR:
        return Trasferimento::Errore::FileRemoto;
    case CURLE_FILESIZE_EXCEEDED: return Trasferimento::Errore::TroppoGrande;
    case CURLE_ABORTED_BY_CALLBACK: return Trasferimento::Errore::Interrotto;
    default: return Trasferimento::Errore::Altro;
    }
}

QString causa(CURLcode c, const char *protocolli)
{
    switch (c) {
    case CURLE_COULDNT_RESOLVE_HOST: return QStringLiteral("NOME DEL SERVER SCONOSCIUTO");
    case CURLE_COULDNT_RESOLVE_PROXY: return QStringLiteral("NOME DEL PROXY SCONOSCIUTO");
    case CURLE_COULDNT_CONNECT: return QStringLiteral("CONNESSIONE RIFIUTATA O SERVER NON RAGGIUNGIBILE");
    case CURLE_OPERATION_TIMEDOUT: return QStringLiteral("IL SERVER NON RISPONDE");
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        // The list given to curl becomes readable text: "http,https" ends the message as "HTTP O
        // HTTPS".
        return QStringLiteral("INDIRIZZO NON VALIDO: SONO AMMESSI SOLO INDIRIZZI ")
            + QString::fromLatin1(protocolli).toUpper().replace(u',', QStringLiteral(" O "));
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("IL SERVER NON OFFRE UNA CONNESSIONE CIFRATA (TLS): LA PASSWORD NON E' STATA TRASMESSA");
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("IL CERTIFICATO DEL SERVER NON E' VALIDO O NON E' DI UN'AUTORITA' RICONOSCIUTA: "
                              "LA PASSWORD NON E' STATA TRASMESSA");
    case CURLE_SSL_CACERT_BADFILE: return QStringLiteral("IL FILE DEI CERTIFICATI NON SI PUO' LEGGERE");
    case CURLE_SSL_CONNECT_ERROR: return QStringLiteral("CONNESSIONE CIFRATA NON RIUSCITA");
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_FTP_WEIRD_PASS_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_GOT_NOTHING:
        return QStringLiteral("RISPOSTA DEL SERVER NON RICONOSCIUTA");
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_ACCEPT_TIMEOUT:
        return QStringLiteral("IL SERVER NON HA APERTO LA CONNESSIONE DEI DATI");
    case CURLE_LOGIN_DENIED: return QStringLiteral("ACCESSO NEGATO: UTENTE O PASSWORD NON VALIDI");
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        return QStringLiteral("CONNESSIONE INTERROTTA");
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_HTTP_RETURNED_ERROR:
        return QStringLiteral("FILE NON TROVATO SUL SERVER");
    case CURLE_FILESIZE_EXCEEDED: return QStringLiteral("IL FILE SUPERA LA DIMENSIONE ANNUNCIATA");
    case CURLE_ABORTED_BY_CALLBACK: return QStringLiteral("TRASFERIMENTO INTERROTTO");
    case CURLE_WRITE_ERROR: return QStringLiteral("IMPOSSIBILE SCRIVERE IL FILE RICEVUTO");
    default: return QStringLiteral("ERRORE DI TRASFERIMENTO (") + QString::fromUtf8(curl_easy_strerror(c)) + u')';
    }
}

} // namespace

Trasferimento::Trasferimento(QObject *parent) : QObject(parent)
{
    // A static local runs this once per process, with the first object, before a worker of this
    // class uses curl.
    static const bool pronto = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)pronto;
}

Trasferimento::~Trasferimento()
{
    // The worker uses this object, and destroying a joinable std::thread ends the program, so it
    // is cancelled and joined first.
    annulla();
    if (m_thread.joinable())
        m_thread.join();
}

void Trasferimento::annulla() { m_annulla = true; }

void Trasferimento::avvia(const Richiesta &r)
{
    // A finished thread stays joinable until it is joined, so this also collects the previous run.
    // The flag is cleared only after the join; earlier, a running worker could miss the cancel.
    if (m_thread.joinable()) {
        m_annulla = true;
        m_thread.join();
    }
    m_annulla = false;
    m_concluso = false;
    m_thread = std::thread([this, r] { esegui(r); });
}

// Works on its own copy of the request, but protocolli is copied as a pointer: its text must
// outlive the transfer.
void Trasferimento::esegui(Richiesta r)
{
    const QFileInfo destinazione(r.file);
    // For "dati.zip" this gives ".dati.zip.parziale" in the same folder, so the final rename does
    // not cross file systems.
    const QString temporaneo = destinazione.dir().filePath(QStringLiteral(".") + destinazione.fileName() + QStringLiteral(".parziale"));
    Stato s{this, &m_annulla};
    s.limite = r.limite;
    // Stands when the partial file cannot be opened: nothing is transferred and a write error is
    // reported.
    CURLcode esito = CURLE_WRITE_ERROR;
    QString descrizione;
    s.file = std::fopen(QFile::encodeName(temporaneo).constData(), "wb");
    if (s.file) {
        CURL *c = curl_easy_init();
        const QByteArray indirizzo = r.indirizzo.toUtf8(), utente = r.utente.toUtf8(), password = r.password.toUtf8();
        const QByteArray ca = r.fileCa.trimmed().toUtf8();
        curl_easy_setopt(c, CURLOPT_URL, indirizzo.constData());
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, r.protocolli);
        curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
        // Without this an HTTP error page (status 400 and up) would be saved as the file.
        curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
        // Keeps curl from using signals for its time-outs, which do not suit a program with
        // several threads.
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(SecondiConnessione));
        // Less than 1 byte per second for SecondiStallo seconds ends in CURLE_OPERATION_TIMEDOUT.
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(SecondiStallo));
        // Refuses a file whose announced size is already too large; scrivi catches the sizes not
        // announced. A limit of 0 is left to scrivi, because curl reads 0 as no limit.
        if (r.limite > 0)
            curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(r.limite));
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!ca.isEmpty())
            curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
        if (!r.utente.isEmpty() || !r.password.isEmpty()) {
            // The account travels only encrypted: a server (or a man in the middle) that
            // offers no TLS gets the connection closed before the user name is sent.
            curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
            curl_easy_setopt(c, CURLOPT_USERNAME, utente.constData());
            curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
        }
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, scrivi);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &s);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, avanzamento);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, &s);
        // Progress is off by default in curl; without this avanzamento would not run and annulla
        // would have no effect on a transfer.
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        esito = curl_easy_perform(c);
        curl_easy_cleanup(c);
        // fwrite may leave data in its buffer, so a full disk can show up only at this flush.
        if (std::fflush(s.file) != 0 && esito == CURLE_OK)
            esito = CURLE_WRITE_ERROR;
        std::fclose(s.file);
    }
    if (s.oltreLimite)
        esito = CURLE_FILESIZE_EXCEEDED;
    bool riuscito = esito == CURLE_OK;
    if (riuscito) {
        // QFile::rename does not overwrite, so an existing destination has to go first.
        QFile::remove(r.file);
        riuscito = QFile::rename(temporaneo, r.file);
    }
    if (!riuscito)
        QFile::remove(temporaneo);
    // esito is still CURLE_OK when only the rename failed: that case is Altro, with the write
    // message.
    const Errore e = riuscito ? Errore::Nessuno : (esito == CURLE_OK ? Errore::Altro : classifica(esito));
    if (!riuscito)
        descrizione = esito == CURLE_OK ? QStringLiteral("IMPOSSIBILE SCRIVERE IL FILE RICEVUTO") : causa(esito, r.protocolli);
    const qint64 ricevuti = s.ricevuti;
    // m_concluso is set before the signals, so inCorso() is already false inside a slot of
    // concluso. The final count goes out first, as the last bytes may have come after the last
    // progress call.
    QMetaObject::invokeMethod(this, [this, riuscito, e, descrizione, ricevuti] {
        m_concluso = true;
        emit progresso(ricevuti);
        emit concluso(riuscito, e, descrizione);
    }, Qt::QueuedConnection);
}
