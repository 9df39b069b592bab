#pragma once
// A user who answers every box with its harmless choice (OK, No, Cancel, nothing chosen,
// a PDF for a print), for tests that open windows whose questions at load are not what
// they test. The texts shown are kept in order.
#include "platform/Dialoghi.h"

#include <QStringList>

class Paziente : public Dialoghi::Risponditore {
public:
    QStringList mostrati;
    Dialoghi::Risposta messaggio(const Dialoghi::Messaggio &m) override
    {
        mostrati << m.testo;
        switch (m.pulsanti) {
        case Dialoghi::Pulsanti::Ok: return Dialoghi::Risposta::Ok;
        case Dialoghi::Pulsanti::SiNo: return Dialoghi::Risposta::No;
        default: return Dialoghi::Risposta::Annulla;
        }
    }
    Dialoghi::RispostaInput input(const Dialoghi::RichiestaInput &) override { return {}; }
    QString scegliFile(const Dialoghi::RichiestaFile &) override { return {}; }
    QString scegliCartella(const Dialoghi::RichiestaCartella &) override { return {}; }
    Dialoghi::SceltaStampa stampa(const Dialoghi::RichiestaStampa &r) override
    {
        return {Dialoghi::Destinazione::Pdf, {}, r.filePdf};
    }
};
