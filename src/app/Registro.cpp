#include "app/Registro.h"

#include "core/Finestre.h"
#include "shell/Avvio.h"

void registraFinestre()
{
    Avvio::collega();
}

void collegaSottosistemi()
{
}
