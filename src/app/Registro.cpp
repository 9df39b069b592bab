#include "app/Registro.h"

#include "configurazioni/F_Configurazioni.h"
#include "core/F_Info.h"
#include "core/Finestre.h"
#include "interventi/F_SchedaIntervento.h"
#include "shell/Avvio.h"

void registraFinestre()
{
    Avvio::collega();
    Finestre::registra<F_Info>();
    Finestre::registra<F_SchedaIntervento>();
}

void collegaSottosistemi()
{
    // The first configuration record is the settings window's own save, on the
    // window loaded unseen, followed by the empty logo.
    Avvio::creaConfigurazione() = [] {
        if (auto *f = Finestre::carica<F_Configurazioni>())
            f->Command4_Click();
        if (auto *f = Finestre::istanza<F_Configurazioni>())
            f->Command20_Click();
    };
}
