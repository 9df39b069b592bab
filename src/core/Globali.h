#pragma once
// The values that every window of the process shares for the whole run: paths,
// configuration copies, the documents printer, start-up flags, the keys through
// which one window tells another which record to open, the results of the
// shared dialogs and the highlight state of the list grids.
//
// One thread reads and writes them, from window events only; nothing saves them.
// At process start every text is "", every number 0, every flag false and the
// printer none.

#include <QPointer>
#include <QString>

class QLineEdit;

namespace Globali {

// An installed printer: its device name, driver and port. Empty name: none.
struct Stampante {
    QString nome;
    QString driver;
    QString porta;
    bool nessuna() const { return nome.isEmpty(); }
};

// The e-mail account as the configuration stores it (password protected).
struct Credenziali {
    QString NomeUtenteEmail;
    QString PasswordEmail;
};

// Paths
inline QString PercorsoArchivio;        // database file; a bare name lies in the program folder
inline QString PercorsoProgramma;       // program folder
inline QString CartellaCondivisa;       // hand-over folder of the updater
inline QString TitoloProgramma;         // main window's caption as designed

// Start-up flags
inline bool PasswordConfermata = false;
inline bool CreazioneConfigurazione = false;
inline bool AggiornamentoEseguito = false;

// Configuration copies (CaricaConfigurazione, CaricaAbilitaMagazzino)
inline bool AbilitaAllegatoG = false;
inline bool AbilitaGestioneCantieri = false;
inline bool ImportazioneAutomaticaAnagrafiche = false;
inline double PrezzoAdOra = 0;
inline double PrezzoAdOraRiparazioni = 0;
inline double PrezzoDirittoDiChiamata = 0;
inline QString NomePersonalizzazione;   // blanked by a print whose customised template is missing
inline Credenziali CredenzialiEmail;
inline qint32 AbilitaMagazzino = 0;

// Documents printer
inline QString NomeStampanteDocumenti;
inline Stampante StampanteDocumenti;
inline bool StampanteDocumentiTrovata = false;
// The name is known but the installed printers were not asked yet (see
// core::stampanteDocumenti()).
inline bool StampanteDocumentiDaCercare = false;

// Hand-over keys: the opener stores the Indice (0 = a new record), the target
// reads it when it loads and sets it back to 0.
inline qint32 IndiceInterventoDaAprire = 0;
inline qint32 NumeroInterventoDaAprire = 0;
inline qint32 IndiceRiparazioneDaAprire = 0;
inline qint32 IndiceContrattoDaAprire = 0;
inline qint32 IndiceCantiereDaAprire = 0;
inline qint32 IndiceNoleggioDaAprire = 0;
inline qint32 IndiceDocumentoDaAprire = 0;   // stock documents and quotes
inline qint32 IndiceClienteDaAprire = 0;
inline bool ClienteDaCaricare = false;

// Calendar presets for a new service call
inline QString DataGiornoSelezionato;   // dd/mm/yyyy or ""
inline QString TecnicoSelezionato;

// Results of the shared dialogs
inline QString DataSelezionata;         // date picker: dd/mm/yyyy, "" when cancelled
inline QString TestoIniziale;           // input box: starting text
inline QString TestoInserito;           // input box: typed text
inline bool InserimentoConfermato = false;
inline QString ModalitaPercorso;        // folder picker: "Backup", "RipristinoBackup", "EsportaXLS"
// The box the folder picker writes the confirmed folder into, set by the window that
// opens it; the picker leaves it unset when it closes (none: nothing is written).
inline QPointer<QLineEdit> CasellaPercorso;
inline QString PercorsoImmagine;        // logo picture chosen in the settings

// Highlight of the list grids
inline qint32 RigaPrecedente = 0;
inline qint32 RigaCorrente = 0;
inline double ColoreRigaPrecedente = 0;

// Warehouse and contract archive
inline QString TipoDocumentoMovimento;
inline qint32 IndiceContrattoRinnovato = 0;

// Restores every value above to its initial value.
void azzera();

} // namespace Globali
