#include "app/Registro.h"

#include "contatti/F_ApparecchiatureCliente.h"
#include "core/F_Info.h"
#include "core/Finestre.h"
#include "interventi/F_SchedaIntervento.h"
#include "shell/Avvio.h"

void registraFinestre()
{
    Avvio::collega();
    Finestre::registra<F_Info>();
    Finestre::registra<F_SchedaIntervento>();
    Finestre::registra<F_ApparecchiatureCliente>();
}

void collegaSottosistemi()
{
}
