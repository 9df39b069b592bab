/*
 * Makes the windows known to the registry and links up the parts that do not include each other.
 * It is the one place that includes the windows of the different modules together, so that they
 * need not include one another for this. main calls both functions once, before it shows the first
 * window, and inside its try block, so an error raised here is reported and ends the program.
 */
#include "app/Registro.h"

#include "allegatog/F_AllegatoG.h"
#include "archivi/F_CalendarioInterventi.h"
#include "archivi/F_Riparazioni.h"
#include "archivi/F_StoricoInterventi.h"
#include "cantieri/F_Cantieri.h"
#include "cantieri/F_StoricoCantieri.h"

#include "contatti/F_ApparecchiatureCliente.h"
#include "contratti/F_StatisticheContratti.h"
#include "contatti/F_Contatti.h"
#include "contatti/F_ElencoContatti.h"
#include "contratti/F_ContrattiAssistenza.h"
#include "contratti/F_TabellaContratti.h"
#include "core/F_Info.h"
#include "export/F_ConfigurazioneEmail.h"
#include "export/F_EsportaDocumentiInZentaro.h"
#include "export/F_EsportaXLS.h"
#include "export/F_GestioneEmail.h"
#include "core/Finestre.h"
#include "interventi/F_SchedaIntervento.h"
#include "magazzino/F_DocumentoCaricoScarico.h"
#include "magazzino/F_Magazzino.h"
#include "magazzino/F_StampaEtichette.h"
#include "noleggi/F_NoleggioApparecchiature.h"
#include "noleggi/F_StoricoNoleggi.h"
#include "offerte/F_SchedaOfferta.h"
#include "offerte/F_StoricoOfferte.h"
#include "riparazioni/F_NuovaRiparazione.h"
#include "schema/Tabelle.h"
#include "shell/Avvio.h"

// A window type is registered only by its line here, which needs the window's header for the
// template. A new window therefore takes two additions, the include and the line.
void registraFinestre()
{
    // Avvio has its own call instead of a line in the list; main then shows it directly by its
    // type.
    Avvio::collega();
    Finestre::registra<F_Info>();
    Finestre::registra<F_SchedaIntervento>();
    Finestre::registra<F_NuovaRiparazione>();
    Finestre::registra<F_Contatti>();
    Finestre::registra<F_ElencoContatti>();
    Finestre::registra<F_ApparecchiatureCliente>();
    Finestre::registra<F_DocumentoCaricoScarico>();
    Finestre::registra<F_ContrattiAssistenza>();
    Finestre::registra<F_TabellaContratti>();
    Finestre::registra<F_Magazzino>();
    Finestre::registra<F_SchedaOfferta>();
    Finestre::registra<F_StoricoOfferte>();
    Finestre::registra<F_StampaEtichette>();
    Finestre::registra<F_AllegatoG>();
    Finestre::registra<F_StoricoInterventi>();
    Finestre::registra<F_Riparazioni>();
    Finestre::registra<F_CalendarioInterventi>();
    Finestre::registra<F_GestioneEmail>();
    Finestre::registra<F_ConfigurazioneEmail>();
    Finestre::registra<F_EsportaXLS>();
    Finestre::registra<F_EsportaDocumentiInZentaro>();
    Finestre::registra<F_Cantieri>();
    Finestre::registra<F_StoricoCantieri>();
    Finestre::registra<F_StatisticheContratti>();
    Finestre::registra<F_NoleggioApparecchiature>();
    Finestre::registra<F_StoricoNoleggi>();
}

// Runs after the windows are registered and before any is shown, so what schema registers is
// already in place when the first form opens.
void collegaSottosistemi()
{
    schema::registraLarghezze();
}
