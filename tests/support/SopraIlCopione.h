#pragma once
// An answerer laid over the one in place (the test's script, as a rule) while it lives:
// every dialog passes on to the one below, and a test overrides only what it looks at or
// answers itself.
//
//     class AlMessaggio : public SopraIlCopione {
//         Dialoghi::Risposta messaggio(const Dialoghi::Messaggio &m) override
//         {
//             ++visti;
//             return SopraIlCopione::messaggio(m);
//         }
//     };
#include "platform/Dialoghi.h"

class SopraIlCopione : public Dialoghi::Risponditore {
public:
    SopraIlCopione() : m_sotto(Dialoghi::impostaRisponditore(this)) {}
    ~SopraIlCopione() override { Dialoghi::impostaRisponditore(m_sotto); }
    SopraIlCopione(const SopraIlCopione &) = delete;
    SopraIlCopione &operator=(const SopraIlCopione &) = delete;

    Dialoghi::Risposta messaggio(const Dialoghi::Messaggio &m) override { return m_sotto->messaggio(m); }
    Dialoghi::RispostaInput input(const Dialoghi::RichiestaInput &r) override { return m_sotto->input(r); }
    QString scegliFile(const Dialoghi::RichiestaFile &r) override { return m_sotto->scegliFile(r); }
    QString scegliCartella(const Dialoghi::RichiestaCartella &r) override { return m_sotto->scegliCartella(r); }
    Dialoghi::SceltaStampa stampa(const Dialoghi::RichiestaStampa &r) override { return m_sotto->stampa(r); }

private:
    Dialoghi::Risponditore *m_sotto;
};
