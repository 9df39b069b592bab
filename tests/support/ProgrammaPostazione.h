#pragma once
// What the helpers running the whole program (helper_programma_*.cpp) share: the program
// registered and connected as its main() does it, on its program folder, and the user's
// answers (every text shown written to standard error). Header only: only those helpers
// link every library.

#include "app/Registro.h"
#include "core/Globali.h"
#include "platform/Dialoghi.h"

#include <QDir>
#include <QStringList>
#include <cstdio>
#include <functional>

namespace programmaPostazione {

// Every message answered OK; a question as `domanda` answers it.
class Risposte : public Dialoghi::Risponditore {
public:
    explicit Risposte(std::function<Dialoghi::Risposta(const Dialoghi::Messaggio &)> domanda) : m_domanda(std::move(domanda))
    {
        Dialoghi::impostaRisponditore(this);
    }
    Dialoghi::Risposta messaggio(const Dialoghi::Messaggio &m) override
    {
        messaggi << m.testo;
        std::fprintf(stderr, "%s\n", qPrintable(m.testo));
        return m.pulsanti == Dialoghi::Pulsanti::Ok ? Dialoghi::Risposta::Ok : m_domanda(m);
    }
    Dialoghi::RispostaInput input(const Dialoghi::RichiestaInput &) override { return {}; }
    QString scegliFile(const Dialoghi::RichiestaFile &) override { return {}; }
    QString scegliCartella(const Dialoghi::RichiestaCartella &) override { return {}; }
    Dialoghi::SceltaStampa stampa(const Dialoghi::RichiestaStampa &) override { return {}; }
    QStringList messaggi;

private:
    std::function<Dialoghi::Risposta(const Dialoghi::Messaggio &)> m_domanda;
};

// The program folder `cartella` (its Percorso.txt names the archive) made current, the
// windows registered and the subsystems connected.
inline void prepara(const char *cartella)
{
    Globali::PercorsoProgramma = QString::fromLocal8Bit(cartella);
    QDir::setCurrent(Globali::PercorsoProgramma);
    registraFinestre();
    collegaSottosistemi();
}

} // namespace programmaPostazione
