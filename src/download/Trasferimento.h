#pragma once
// One file transfer (FTP or HTTP) on a worker thread, reported on the event loop:
//
//     auto *t = new Trasferimento(this);
//     connect(t, &Trasferimento::progresso, this, [](qint64 byte) { ... });
//     connect(t, &Trasferimento::concluso, this, [](bool riuscito, Trasferimento::Errore e) { ... });
//     t->avvia({indirizzo, utente, password, fileDestinazione});
//
// The data is streamed to a temporary file beside the destination and renamed to it only
// when the whole transfer arrived, so a broken transfer never leaves a partial file under
// the destination's name; a transfer that would grow past `limite` is stopped there and its
// partial file removed. A password never travels in clear: a connection that carries one
// requires TLS with a verified peer, and a server without TLS receives nothing.

#include <QObject>
#include <QString>
#include <atomic>
#include <thread>

class Trasferimento : public QObject {
    Q_OBJECT
public:
    // Connessione: no usable conversation with the server (unreachable, silent, not the
    // protocol asked for, no TLS, an unverified certificate, the account refused).
    // FileRemoto: the server answered, the file is not there. TroppoGrande: past `limite`.
    enum class Errore { Nessuno, Connessione, FileRemoto, Interrotto, TroppoGrande, Altro };

    struct Richiesta {
        QString indirizzo;
        QString utente;
        QString password;
        QString file;            // destination path
        const char *protocolli = "http,https";   // what the address may use
        qint64 limite = -1;      // bytes the file may reach at most; < 0: no limit
        QString fileCa;          // certificates to trust besides the system's; "" = the system's
    };

    explicit Trasferimento(QObject *parent = nullptr);
    ~Trasferimento() override;

    void avvia(const Richiesta &r);
    // Stops a transfer under way; concluso() then reports Interrotto.
    void annulla();
    bool inCorso() const { return m_thread.joinable() && !m_concluso; }

    // Seconds without a byte after which a transfer is given up (not a limit on the
    // whole transfer), and the connection time-out.
    static inline int SecondiStallo = 60;
    static inline int SecondiConnessione = 30;

signals:
    void primaRisposta();
    void progresso(qint64 ricevuti);
    // `descrizione`: the cause of a failure, in Italian capitals, for the user.
    void concluso(bool riuscito, Trasferimento::Errore errore, const QString &descrizione);

private:
    void esegui(Richiesta r);

    std::thread m_thread;
    std::atomic<bool> m_annulla{false};
    std::atomic<bool> m_concluso{false};
};
