#include "app/Registro.h"

#include "contatti/F_ApparecchiatureCliente.h"
#include "core/Finestre.h"
#include "shell/Avvio.h"

void registraFinestre()
{
    Avvio::collega();
    Finestre::registra<F_ApparecchiatureCliente>();
}

void collegaSottosistemi()
{
}
