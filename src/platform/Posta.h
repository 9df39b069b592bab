#pragma once
// Mail sent by the program itself over SMTP, always encrypted (STARTTLS or TLS from the
// first byte); the account signs on once per session, however many messages follow.
//
//     Posta::Sessione s(account);
//     const int esito = s.invia({"tecnico@ditta.it", "Intervento N°12 ...", testo});   // 0: sent
//
// A failure is a libcurl result code (see curl/curl.h), or one of the program's own below.

#include <QString>
#include <memory>

namespace Posta {

enum class Sicurezza { StartTls, Tls };

struct Account {
    QString server;
    int porta = 587;
    Sicurezza sicurezza = Sicurezza::StartTls;
    QString utente;
    QString password;
    QString mittente;       // "" = the account name
    QString fileCa;         // certificates to trust besides the system's; "" = the system's
    int secondiAttesa = 30; // per message
};

struct Messaggio {
    QString destinatario;
    QString oggetto;
    QString corpo;
};

// The program's own failure numbers (libcurl's stay below 1000).
inline constexpr int ErroreSenzaIndirizzo = 1001;     // no recipient address
inline constexpr int ErroreAccountIncompleto = 1002;  // no server or no sender

// The server offered no encryption: nothing was sent, the password included.
bool rifiutatoInChiaro(int esito);

// The message as it goes on the wire: headers, a blank line, the body in base64; CR LF.
QByteArray testoMessaggio(const QString &mittente, const Messaggio &m);

class Sessione {
public:
    explicit Sessione(Account account);
    ~Sessione();
    Sessione(const Sessione &) = delete;
    Sessione &operator=(const Sessione &) = delete;
    // 0 when the server accepted the message; otherwise the failure's number.
    int invia(const Messaggio &m);

private:
    struct Dati;
    std::unique_ptr<Dati> d;
};

} // namespace Posta
