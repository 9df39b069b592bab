#pragma once
// The scripted user of a test: answers message boxes, input boxes, file and folder
// choices and modal windows of ours from a queue of expectations, in order, and
// records everything shown.
//
//     Copione &c = ambiente.copione();
//     c.messaggio("SALVARE LE MODIFICHE APPORTATE?", Dialoghi::Risposta::No);
//     c.messaggio("REGISTRAZIONE EFFETTUATA");                 // answered OK
//     c.messaggioCheIniziaCon("Non e' stato possibile registrare la riga: ");
//     c.input("12345");                                       // typed and confirmed
//     c.finestra<F_Data>([](F_Data &f) { f.findChild<QPushButton *>("Command1")->click(); });
//     ... drive the window ...
//     QVERIFY(c.esaurito());
//
// Anything shown that is not the next expectation (text, kind or window) fails the
// running test at once, with what was shown and what was expected; it is answered
// with the harmless choice (Annulla, No, OK; "" for inputs and choices) and a modal
// window is unloaded. Expectations never met fail the test when the script ends
// (verifica(), called by Ambiente's destructor). Prints are recorded and redirected
// into PDF files of the test folder.

#include "core/Finestre.h"
#include "platform/Dialoghi.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

class Copione : public Dialoghi::Risponditore {
public:
    // Installs itself as the dialog responder and the modal driver.
    Copione();
    ~Copione() override;   // restores the previous ones; does not verify
    Copione(const Copione &) = delete;
    Copione &operator=(const Copione &) = delete;

    // Expectations, answered in the order they are written.
    Copione &messaggio(const QString &testo, Dialoghi::Risposta risposta = Dialoghi::Risposta::Ok);
    Copione &messaggioCheIniziaCon(const QString &inizio, Dialoghi::Risposta risposta = Dialoghi::Risposta::Ok);
    Copione &input(const QString &testo, bool confermato = true);
    Copione &file(const QString &percorso);        // "" = cancelled
    Copione &cartella(const QString &percorso);    // "" = cancelled
    Copione &finestra(const QString &nome, std::function<void(Finestra &)> guida);
    template <class F> Copione &finestra(std::function<void(F &)> guida)
    {
        return finestra(Finestre::nome<F>(), [guida](Finestra &f) { guida(static_cast<F &>(f)); });
    }

    // Each message and input box runs an event loop of its own until the program waits
    // for the user, as a real box does; a box closed before that (the program quitting
    // under it) fails the test.
    void impostaCicloNeiDialoghi(bool attivo) { m_ciclo = attivo; }

    // What was shown, in order.
    const QList<Dialoghi::Messaggio> &messaggi() const { return m_messaggi; }
    QStringList testi() const;                     // texts of the messages
    const QList<Dialoghi::RichiestaInput> &richiesteInput() const { return m_input; }
    const QList<Dialoghi::RichiestaStampa> &stampe() const { return m_stampe; }
    // Files the prints were redirected into (same order as stampe()).
    const QStringList &filePdf() const { return m_pdf; }
    // Prints go where the program asked, a printer included, instead of into PDF files
    // (the test then makes sure no print service is there).
    void impostaStampeComeChieste(bool attivo) { m_comeChieste = attivo; }
    // Folder of the redirected prints; Ambiente points it at its temporary folder.
    void impostaCartellaStampe(const QString &cartella) { m_cartellaStampe = cartella; }

    // Things shown that the script did not expect (each already failed the test).
    const QStringList &inattesi() const { return m_inattesi; }
    // Every expectation met and nothing unexpected.
    bool esaurito() const { return m_attese.empty() && m_inattesi.isEmpty(); }
    // Fails the running test for every expectation still waiting, then forgets them.
    void verifica();
    // Drops what is still expected and what was recorded.
    void azzera();

    // Dialoghi::Risponditore
    Dialoghi::Risposta messaggio(const Dialoghi::Messaggio &m) override;
    Dialoghi::RispostaInput input(const Dialoghi::RichiestaInput &r) override;
    QString scegliFile(const Dialoghi::RichiestaFile &r) override;
    QString scegliCartella(const Dialoghi::RichiestaCartella &r) override;
    Dialoghi::SceltaStampa stampa(const Dialoghi::RichiestaStampa &r) override;

private:
    enum class Tipo { Messaggio, Input, File, Cartella, Finestra };
    struct Attesa {
        Tipo tipo;
        QString testo;          // message text, typed text, path or window name
        bool prefisso = false;
        Dialoghi::Risposta risposta = Dialoghi::Risposta::Ok;
        bool confermato = true;
        std::function<void(Finestra &)> guida;
    };
    static QString descrivi(const Attesa &a);
    bool prendi(Tipo tipo, const QString &cosa, const std::function<bool(const Attesa &)> &corrisponde,
                Attesa &presa);
    void fallisci(const QString &testo);
    void guidaModale(Finestra &f);
    void cicloDelDialogo(const QString &cosa);

    std::deque<Attesa> m_attese;
    QList<Dialoghi::Messaggio> m_messaggi;
    QList<Dialoghi::RichiestaInput> m_input;
    QList<Dialoghi::RichiestaStampa> m_stampe;
    QStringList m_pdf;
    QStringList m_inattesi;
    QString m_cartellaStampe;
    Dialoghi::Risponditore *m_precedente = nullptr;
    Finestre::Conduttore m_conduttorePrecedente;
    bool m_ciclo = false;
    bool m_comeChieste = false;
};
