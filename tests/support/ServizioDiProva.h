#pragma once
// For a table of cases over both kinds of print service of the tests: a real one
// (ServizioStampa) or one that accepts and never answers (ServizioStampaMuto).
//
//     ServizioDiProva servizio(caso == "muto");
//     QVERIFY2(servizio.pronto(), qPrintable(servizio.errore()));
//     if (servizio.reale) servizio.reale->congela();

#include "ServizioStampa.h"
#include "ServizioStampaMuto.h"

#include <memory>

struct ServizioDiProva {
    explicit ServizioDiProva(bool muto)
    {
        if (muto)
            this->muto = std::make_unique<ServizioStampaMuto>();
        else
            reale = std::make_unique<ServizioStampa>();
    }
    bool pronto() const { return muto ? muto->pronto() : reale->pronto(); }
    QString errore() const { return muto ? QStringLiteral("servizio muto non pronto") : reale->errore(); }

    std::unique_ptr<ServizioStampa> reale;
    std::unique_ptr<ServizioStampaMuto> muto;
};
