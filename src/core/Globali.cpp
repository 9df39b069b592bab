/*
 * Puts the process-wide shared values back to what they hold at process start, one assignment for
 * each variable. The header's initial values are not read here, so a variable added there, or
 * given another initial value, needs its own line in this function as well.
 */
#include "core/Globali.h"

namespace Globali {

void azzera()
{
    PercorsoArchivio.clear();
    PercorsoProgramma.clear();
    CartellaCondivisa.clear();
    TitoloProgramma.clear();

    PasswordConfermata = false;
    CreazioneConfigurazione = false;
    AggiornamentoEseguito = false;

    AbilitaAllegatoG = false;
    AbilitaGestioneCantieri = false;
    ImportazioneAutomaticaAnagrafiche = false;
    PrezzoAdOra = 0;
    PrezzoAdOraRiparazioni = 0;
    PrezzoDirittoDiChiamata = 0;
    NomePersonalizzazione.clear();
    // A fresh value empties both texts at once, and covers a field added to the struct later.
    CredenzialiEmail = Credenziali{};
    AbilitaMagazzino = 0;

    NomeStampanteDocumenti.clear();
    StampanteDocumenti = Stampante{};
    StampanteDocumentiTrovata = false;
    StampanteDocumentiDaCercare = false;

    IndiceInterventoDaAprire = 0;
    NumeroInterventoDaAprire = 0;
    IndiceRiparazioneDaAprire = 0;
    IndiceContrattoDaAprire = 0;
    IndiceCantiereDaAprire = 0;
    IndiceNoleggioDaAprire = 0;
    IndiceDocumentoDaAprire = 0;
    IndiceClienteDaAprire = 0;
    ClienteDaCaricare = false;

    DataGiornoSelezionato.clear();
    TecnicoSelezionato.clear();

    DataSelezionata.clear();
    TestoIniziale.clear();
    TestoInserito.clear();
    InserimentoConfermato = false;
    ModalitaPercorso.clear();
    // Clearing the guarded pointer drops the reference only; the line edit itself is not deleted.
    CasellaPercorso.clear();
    PercorsoImmagine.clear();

    RigaPrecedente = 0;
    RigaCorrente = 0;
    ColoreRigaPrecedente = 0;

    TipoDocumentoMovimento.clear();
    IndiceContrattoRinnovato = 0;
}

} // namespace Globali
