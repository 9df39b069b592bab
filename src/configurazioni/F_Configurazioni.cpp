/*
 * Runs the settings window: loads the configuration record into the boxes, saves it back merged
 * with what others stored, and handles the logo, the password, the customer import and the schema
 * log. Form_Load passes the password gate first, then caricaConfigurazione fills the boxes and
 * records the baseline (m_caricata, m_mostrati) that modificata and Command4_Click work from.
 * Loading, checking and writing walk the same list, campiConfigurazione, and m_caselle ties its
 * names to widgets. Command1_Click leaves through lascia, then chiusura, which takes effect once
 * and brings back the main window. Technicians and work types are left to their own page objects.
 */
#include "configurazioni/F_Configurazioni.h"
#include "ui_F_Configurazioni.h"

#include "configurazioni/DatiImpostazioni.h"
#include "configurazioni/PaginaLavorazioni.h"
#include "configurazioni/PaginaManutenzione.h"
#include "configurazioni/PaginaTecnici.h"
#include "configurazioni/Zentaro.h"
#include "core/Archivio.h"
#include "core/RegistraScheda.h"
#include "core/ChiediPassword.h"
#include "core/Aspetto.h"
#include "core/Configurazione.h"
#include "core/ControlliCampi.h"
#include "core/Eventi.h"
#include "core/Globali.h"
#include "core/ImmaginiDatabase.h"
#include "core/Percorsi.h"
#include "core/Programma.h"
#include "record/Routines.h"
#include "core/StampanteDocumenti.h"
#include "core/Variabili.h"
#include "platform/Dialoghi.h"
#include "platform/Stampanti.h"
#include "schema/Migrazioni.h"
#include "schema/Schema.h"

#include <QDir>
#include <QEvent>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QProxyStyle>
#include <QVBoxLayout>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace {

// Fills the printer list the first time it is reached (focus or click), not when the
// window loads: a schema run or a restore loads this window unseen, and the print
// service may keep the one who asks waiting.
class ElencoAlPrimoUso : public QObject {
public:
    // The watched list is also the parent, so the filter lives exactly as long as the widget it is
    // installed on.
    ElencoAlPrimoUso(QObject *elenco, std::function<void()> carica) : QObject(elenco), m_carica(std::move(carica)) {}

protected:
    // Calls m_carica at each focus or click, not just the first: the callback itself must ignore
    // repeats, as caricaStampanti does with m_stampantiCaricate. Returning false lets the event go
    // on to the list, which still opens and takes focus as usual.
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::FocusIn || e->type() == QEvent::MouseButtonPress)
            m_carica();
        return false;
    }

private:
    std::function<void()> m_carica;
};

constexpr int RigheVisibiliLog = 15;   // the log keeps its last lines in view
constexpr int RigheVisibiliFine = 9;   // and the last nine when a run ends

const QString PromptPassword = QStringLiteral("------------------Inserisci password-----------------");
const QString EseguireCreazione = QStringLiteral("Eseguire creazione database");
// The aspect ratio is not kept: a 1400 x 450 picture loses half its width and none of its height.
constexpr int LarghezzaLogo = 700;
constexpr int AltezzaLogo = 450;

// The typed password shows as "#", whatever the platform's own mask.
class StileCancelletto : public QProxyStyle {
public:
    // Answers one hint itself and passes the others to the underlying style, so the box otherwise
    // looks like the rest of the window. It shows once Password_GotFocus switches the box to
    // password echo.
    int styleHint(StyleHint hint, const QStyleOption *opzione, const QWidget *widget,
                  QStyleHintReturn *ritorno) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '#';
        return QProxyStyle::styleHint(hint, opzione, widget, ritorno);
    }
};

void salvaLogo(const QString &file)
{
    SalvaImmagineInDatabase(Globali::PercorsoArchivio, QStringLiteral("Configurazioni"), QStringLiteral("Logo"), file);
}

// Tells "the database still has to be created" from other errors; passoApertura ends the opening
// on it instead of just noting the error.
bool archivioMancante(const db::DbError &e)
{
    return e.numero() == db::FileMancante || e.numero() == db::TabellaMancante;
}

// A step of the opening: a missing archive or table says so and ends the opening,
// any other error skips the step.
bool passoApertura(const std::function<void()> &passo)
{
    // Set inside the error handler and read after it: the result is false just for a missing
    // archive or table. After any other error the step counts as passed and the caller carries on
    // with the next one.
    bool mancante = false;
    Archivio::tentaCon(passo, [&](const db::DbError &e) {
        mancante = archivioMancante(e);
        if (mancante)
            Dialoghi::messaggio(EseguireCreazione, Dialoghi::Icona::Critico);
        else
            Errori::annota(e);
        return true;
    });
    return !mancante;
}

// Sets the text whatever kind of box the field has. A null widget, or one of another class,
// matches no cast and is left alone, so a field without a box needs no check by the caller. A
// combo box gets its edit text without a list entry being selected.
void impostaTesto(QWidget *w, const QString &testo)
{
    if (auto *e = qobject_cast<QLineEdit *>(w)) e->setText(testo);
    else if (auto *p = qobject_cast<QPlainTextEdit *>(w)) p->setPlainText(testo);
    else if (auto *c = qobject_cast<QComboBox *>(w)) c->setEditText(testo);
}

} // namespace

// Hands out a reference to one shared slot, so that whoever supplies the maintenance panel can
// assign it from outside. The constructor reads it, so it has to be filled before the window is
// created; while it is empty the window keeps its own "Utility" page.
std::function<PaginaManutenzione *(QWidget *parent)> &F_Configurazioni::fabbricaManutenzione()
{
    static std::function<PaginaManutenzione *(QWidget *)> fabbrica;
    return fabbrica;
}

F_Configurazioni::F_Configurazioni(QWidget *parent)
    : Finestra(parent), ui(new Ui::F_Configurazioni)
{
    ui->setupUi(this);
    // setStyle does not take ownership of a style, so the password box is made its parent and
    // frees it.
    auto *stile = new StileCancelletto;
    stile->setParent(ui->Password);
    ui->Password->setStyle(stile);
    // Readable at first, because the box keeps the normal echo until it gets the focus. It is set
    // before collegaEventi connects the change handler, so the prompt does not count as a typed
    // password.
    ui->Password->setText(PromptPassword);
    ui->Logo->setAlignment(Qt::AlignCenter);
    // The deletion panel, the backups and the restore: the maintenance panel is the
    // "Utility" page, and the import frame moves onto it.
    if (fabbricaManutenzione()) {
        if (PaginaManutenzione *pannello = fabbricaManutenzione()(this)) {
            m_manutenzione = pannello;
            // Position and caption are read while the old page is still in the tab widget; after
            // removeTab the index would no longer point to it. The panel is then inserted at the
            // same index, so the other tabs keep their order.
            const int posto = ui->SSTab1->indexOf(ui->TabUtility);
            const QString titolo = pannello->windowTitle().isEmpty() ? ui->SSTab1->tabText(posto)
                                                                     : pannello->windowTitle();
            // The import frame has to leave the old page before deleteLater is called on that
            // page, or it would be destroyed along with it. Form_Load still uses the frame
            // afterwards.
            pannello->accogli(ui->FrameImportazioneZentaro);
            ui->SSTab1->removeTab(posto);
            ui->TabUtility->deleteLater();
            // Cleared because the page is about to go: later code must not reach it through ui.
            ui->TabUtility = nullptr;
            ui->SSTab1->insertTab(posto, pannello, titolo);
        }
    }
    // Tab from the tabs enters the page shown, the page put in here included.
    Eventi::pagineDopoLeSchede(ui->SSTab1);
    // The names must be spelled exactly as in campiConfigurazione: casellaDi compares them
    // literally, and a field whose name is not found here is treated as having no box.
    m_caselle = {
        {"RagSociale", ui->RagSociale}, {"Indirizzo", ui->Indirizzo}, {"Cap", ui->Cap}, {"Comune", ui->Comune},
        {"Provincia", ui->Provincia}, {"Piva", ui->Piva}, {"Tel", ui->Tel}, {"Fax", ui->Fax},
        {"VisualizzaIntestazione", ui->VisualizzaIntestazione}, {"VisualizzaLogo", ui->VisualizzaLogo},
        {"Percorso", ui->Percorso}, {"prnDocs", ui->prnDocs}, {"NascondiVelk", ui->NascondiVelk},
        {"AbilitaMagazzino", ui->AbilitaMagazzino}, {"PrezzoAdOra", ui->PrezzoAdOra},
        {"PrezzoAdOraRiparazioni", ui->PrezzoAdOraRiparazioni}, {"MessaggioFineDoc", ui->MessaggioFineDoc},
        {"MostraMessaggioFineDoc", ui->MostraMessaggioFineDoc}, {"MessaggioSuOfferte", ui->MessaggioSuOfferte},
        {"MostraClausoleOfferte", ui->MostraClausoleOfferte}, {"Banca", ui->Banca}, {"Cab", ui->Cab},
        {"Abi", ui->Abi}, {"Cin", ui->Cin}, {"CC", ui->CC}, {"Iban", ui->Iban}, {"Agenzia", ui->Agenzia},
        {"NomePersonalizzazione", ui->NomePersonalizzazione}, {"MostraOraIntervento", ui->MostraOraIntervento},
        {"ImportazioneAutomaticaAnagrafiche", ui->ImportazioneAutomaticaAnagrafiche},
        {"AbilitaAllegatoG", ui->AbilitaAllegatoG}, {"AbilitaGestioneCantieri", ui->AbilitaGestioneCantieri},
        {"PrezzoDirittoDiChiamata", ui->PrezzoDirittoDiChiamata},
        {"NascondiTotaleInStampaSchedaIntervento", ui->NascondiTotaleInStampaSchedaIntervento},
    };
    // These two boxes belong to the panel. Without it the fields are still written, from
    // m_percorsoBackup and m_salvataggioAutomatico.
    if (m_manutenzione) {
        m_caselle.push_back({QStringLiteral("PercorsoBackup"), m_manutenzione->percorsoBackup()});
        m_caselle.push_back({QStringLiteral("SalvataggioAutomatico"), m_manutenzione->salvataggioAutomatico()});
    }
    collegaEventi();
}

F_Configurazioni::~F_Configurazioni()
{
    delete ui;
}

// The two options exclude each other, so choosing one also changes the other. Both are stored each
// time, or the next opening could find two of them set.
void F_Configurazioni::ImportaNuove_MouseUp()
{
    SalvaVariabileSiNo(QStringLiteral("F_Configurazioni_ImportaNuove"), ui->ImportaNuove->isChecked());
    SalvaVariabileSiNo(QStringLiteral("F_Configurazioni_ImportaNuoveEdAggiornaEsistenti"),
                       ui->ImportaNuoveEdAggiornaEsistenti->isChecked());
}

void F_Configurazioni::ImportaNuoveEdAggiornaEsistenti_MouseUp()
{
    SalvaVariabileSiNo(QStringLiteral("F_Configurazioni_ImportaNuoveEdAggiornaEsistenti"),
                       ui->ImportaNuoveEdAggiornaEsistenti->isChecked());
    SalvaVariabileSiNo(QStringLiteral("F_Configurazioni_ImportaNuove"), ui->ImportaNuove->isChecked());
}

void F_Configurazioni::Command14_Click()
{
    if (Dialoghi::messaggio(QStringLiteral("ATTENZIONE ASSICURARSI CHE IL SOFTWARE ZENTARO SIA CHIUSO"),
                            Dialoghi::Icona::Informazione, Dialoghi::Pulsanti::OkAnnulla) != Dialoghi::Risposta::Ok)
        return;
    if (Dialoghi::messaggio(QStringLiteral("PROCEDO CON L'IMPORTAZIONE DELLE ANAGRAFICHE?"), Dialoghi::Icona::Informazione,
                            Dialoghi::Pulsanti::SiNo) != Dialoghi::Risposta::Si)
        return;
    // Read once before the import starts, so a change of the options while it runs cannot mix two
    // ways of importing.
    const bool aggiorna = ui->ImportaNuoveEdAggiornaEsistenti->isChecked();
    auto segnalaErrore = [this] {
        ui->Label19->setText(QStringLiteral("ERRORE..."));
        ui->Label19->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    };
    // A lock turns the label red too, before the step is tried again.
    const std::function<void()> avviso = Archivio::MostraAvvisoOccupato;
    // Replaces the shared busy notice for the length of this import and puts the old one back on
    // every way out of the method. The old notice is copied into avviso first: calling
    // Archivio::MostraAvvisoOccupato from inside the replacement would call the replacement again.
    const QScopedValueRollback ripristino(Archivio::MostraAvvisoOccupato, std::function<void()>([&] {
        segnalaErrore();
        if (avviso)
            avviso();
    }));
    zentaro::EsitoImportazione esito;
    const bool letto = Archivio::tentaInSilenzio(
        [&] { esito = zentaro::importaDaZentaro(Archivio::apri(), [aggiorna] { return aggiorna; }); });
    // Two kinds of failure meet here. With letto false the attempt itself did not go through and
    // esito holds nothing to report; with letto true the import ran but reported its own error,
    // which is noted from esito. Both turn the label red and skip the totals.
    if (!letto || !esito.riuscito) {
        if (letto)
            zentaro::annotaErrore(esito.errore);
        segnalaErrore();
        return;
    }
    Dialoghi::messaggio(QStringLiteral("PROCEDURA TERMINATA: %1 Anagrafiche Importate / %2 Anagrafiche Aggiornate")
                            .arg(esito.conteggi.importate)
                            .arg(esito.conteggi.aggiornate));
}

void F_Configurazioni::collegaEventi()
{
    connect(ui->Command2, &QPushButton::clicked, this, &F_Configurazioni::Command2_Click);
    // This connection is what fills the log: scriviLog just sets the text of this line, and
    // riga_Change turns each new text into a row of the grid.
    connect(ui->riga, &QLineEdit::textChanged, this, &F_Configurazioni::riga_Change);
    Eventi::click(ui->Command1, this, &F_Configurazioni::Command1_Click);
    Eventi::click(ui->Command4, this, &F_Configurazioni::Command4_Click);
    Eventi::click(ui->Command11, this, &F_Configurazioni::Command11_Click);
    Eventi::click(ui->Command8, this, &F_Configurazioni::Command8_Click);
    Eventi::click(ui->Command20, this, &F_Configurazioni::Command20_Click);
    Eventi::click(ui->Command14, this, &F_Configurazioni::Command14_Click);
    Eventi::mouseUp(ui->ImportaNuove, [this](Qt::MouseButton) { ImportaNuove_MouseUp(); });
    Eventi::mouseUp(ui->ImportaNuoveEdAggiornaEsistenti,
                    [this](Qt::MouseButton) { ImportaNuoveEdAggiornaEsistenti_MouseUp(); });

    // Amounts are typed with the decimal comma; a typed point becomes one in every
    // amount box, so that "12.5" is not read as 125.
    for (QWidget *w : {ui->PrezzoAdOra, ui->PrezzoAdOraRiparazioni, ui->PrezzoDirittoDiChiamata})
        Eventi::importo(w);
    Eventi::keyUp(ui->RagSociale, [this](int tasto, Qt::KeyboardModifiers) {
        if (tasto == Qt::Key_F8)
            emit mostraCancellazioni();
    });

    Eventi::gotFocus(ui->Password, this, &F_Configurazioni::Password_GotFocus);
    Eventi::change(ui->Password, [this] { ui->Command11->setEnabled(true); });
    // The printer is picked from the list, never typed; Backspace empties the name
    // whole, however it got there: a name cut short is no printer at all.
    ui->prnDocs->lineEdit()->setReadOnly(true);
    // Setting the key to 0 swallows it, so the box does not go on to handle the same keystroke
    // after the name has been emptied.
    Eventi::keyDown(ui->prnDocs, [this](int &tasto, Qt::KeyboardModifiers) {
        if (tasto == Qt::Key_Backspace || tasto == Qt::Key_Delete) {
            ui->prnDocs->setEditText(QString());
            tasto = 0;
        }
    });
    ui->prnDocs->installEventFilter(new ElencoAlPrimoUso(ui->prnDocs, [this] { caricaStampanti(); }));

    // The widgets are passed by position, so their order here must match what PaginaTecnici
    // expects. The page object has to exist before Form_Load, which calls it to fill the grid.
    m_tecnici = new configurazioni::PaginaTecnici(
        {ui->RigheArt, ui->IndiceTecnico, ui->Tecnico, ui->Tipo, ui->PercentualeTecnico, ui->PrezzoAdOraTecnico,
         ui->PrezzoAdOraTecnicoACliente, ui->Email, ui->AbilitaEmailRiparazioni, ui->AbilitaEmailInterventi, ui->Ins,
         ui->Command12},
        this);
    m_lavorazioni = new configurazioni::PaginaLavorazioni(
        {ui->GrigliaLavorazioni, ui->IndiceLavorazione, ui->TipoLavorazione, ui->Codice, ui->Descrizione,
         ui->Inserisci, ui->Command17, ui->Command18},
        this);
}

// ---- Opening and closing ----

void F_Configurazioni::setVisible(bool visibile)
{
    // Loaded unseen earlier (first-start save, schema run) and now opened: the
    // password question comes before the window shows.
    if (visibile && !isVisible() && m_cancelloAllaMostra && !scaricata()) {
        // Cleared before asking, so the question comes once and not at each later show. When
        // passato refuses, the window stays hidden, since the call never reaches
        // Finestra::setVisible.
        m_cancelloAllaMostra = false;
        if (!passato(true))
            return;
    }
    Finestra::setVisible(visibile);
}

void F_Configurazioni::Form_Load()
{
    ui->SSTab1->setCurrentIndex(0);
    ui->FrameImportazioneZentaro->setVisible(zentaro::installato());
    // Nothing saved yet leaves neither option selected.
    ui->ImportaNuove->setAutoExclusive(false);
    // An auto-exclusive button that is checked cannot be unchecked by itself. Exclusivity is
    // therefore off while the stored values are applied, and comes back below so that the user's
    // clicks exclude each other again.
    ui->ImportaNuoveEdAggiornaEsistenti->setAutoExclusive(false);
    ui->ImportaNuove->setChecked(true);
    ui->ImportaNuove->setChecked(LeggiVariabileSiNo(QStringLiteral("F_Configurazioni_ImportaNuove")));
    ui->ImportaNuoveEdAggiornaEsistenti->setChecked(
        LeggiVariabileSiNo(QStringLiteral("F_Configurazioni_ImportaNuoveEdAggiornaEsistenti")));
    ui->ImportaNuove->setAutoExclusive(true);
    ui->ImportaNuoveEdAggiornaEsistenti->setAutoExclusive(true);

    // chiusura sets AggiornamentoEseguito, so the question is asked at an opening that comes
    // before the first closing. Later loads ask nothing here but still require PasswordConfermata.
    // On false the window may already be unloaded, so nothing more may be done with it.
    if (!passato(!Globali::AggiornamentoEseguito))
        return;
    segnaCaricamentoConcluso();

    emit caricamento();
    // Stays disabled until the text of the password box changes; the handler in collegaEventi
    // enables it.
    ui->Command11->setEnabled(false);
    // The default folder, set before the record is read: it stands when there is no row, no such
    // column or a null value. Without the maintenance panel it is also what a save writes.
    m_percorsoBackup = QStringLiteral("c:\\Backup") + Globali::TitoloProgramma + QStringLiteral("\\");
    Globali::ModalitaPercorso.clear();
    ui->Help->setColumnWidth(0, ui->riga->width());
    m_righeLog = 0;

    // The steps run in this order because a missing archive or table ends the load here: the later
    // ones would meet the same error and repeat the message.
    if (!passoApertura([this] { caricaConfigurazione(); }))
        return;
    if (!passoApertura([this] { mostraLogo(); }))
        return;
    // A schema run that loads this window for its log has not built these tables
    // yet: their grids stay empty until the next opening, and the log of a new
    // installation holds no error for them.
    impostazioni::TabellePresenti presenti;
    // If this query fails, presenti keeps its defaults, both false, and the two grids are left
    // empty.
    Archivio::tentaInSilenzio([&] { presenti = impostazioni::tabellePresenti(Archivio::apri()); });
    if (presenti.tecnici) {
        m_tecnici->Aggiorna_Click();
        m_tecnici->CaricaTecnici_Click();
    }
    if (presenti.lavorazioni)
        m_lavorazioni->AggiornaLavorazioni_Click();
}

// The zero timer fires when control returns to the event loop, so isVisible then tells whether the
// caller showed the window straight after loading it. If not, setVisible will ask for the password
// at the first show. The timer is tied to this window and is dropped if the window is destroyed
// first.
void F_Configurazioni::segnaCaricamentoConcluso()
{
    // Shown in the same turn as its load (the usual opening) it asks nothing more.
    QTimer::singleShot(0, this, [this] { m_cancelloAllaMostra = !isVisible(); });
}

// m_nelCancello is read by Form_Unload, which skips chiusura while it is set. This method and
// passato still use the window after ChiediPassword returns, so an unload in there must not delete
// the object at once.
void F_Configurazioni::cancelloPassword()
{
    // A refusal unloads this window and ends the program: no closing sequence then.
    m_nelCancello = true;
    ChiediPassword();
    m_nelCancello = false;
}

// Gate for Form_Load and setVisible: true means the password is confirmed and the window is still
// loaded. With chiedi false it asks nothing and just checks PasswordConfermata. On false the
// caller must return at once, because the window has been unloaded or the program is being ended.
bool F_Configurazioni::passato(bool chiedi)
{
    if (chiedi) {
        cancelloPassword();
        if (scaricata())
            return false;
    }
    if (!Globali::PasswordConfermata) {
        Programma::termina();
        return false;
    }
    return true;
}

// Unsaved changes are settled first, since lascia may keep the window open. chiusura runs before
// the unload; a Form_Unload that follows finds m_chiusuraEseguita set and does nothing twice.
void F_Configurazioni::Command1_Click()
{
    if (!lascia())
        return;
    chiusura();
    Finestre::scarica(this);
}

// Compares what a save would write now with what it would have written just after the load,
// position by position. Before the first load there is no baseline and the answer is false.
// Because prices are compared as parsed amounts, retyping the same amount in another form is no
// change.
bool F_Configurazioni::modificata() const
{
    if (!m_mostrati)
        return false;
    const db::Campi ora = campiDaScrivere();
    if (ora.size() != m_mostrati->size())
        return true;
    for (size_t i = 0; i < ora.size(); ++i)
        if (ora[i].nome != (*m_mostrati)[i].nome || ora[i].valore != (*m_mostrati)[i].valore)
            return true;
    return false;
}

// True means the window may be left: nothing changed, the user gave up the changes, or they were
// saved. Cancel, or closing the question without an answer, gives false. After Yes the result
// comes from modificata, because Command4_Click returns nothing and may have stopped at a bad
// field or a conflict.
bool F_Configurazioni::lascia(bool conAnnulla)
{
    if (!modificata())
        return true;
    Finestre::portaDavanti(this);
    const auto risposta = Dialoghi::messaggio(QStringLiteral("SALVARE LE MODIFICHE APPORTATE?"), Dialoghi::Icona::Domanda,
                                              conAnnulla ? Dialoghi::Pulsanti::SiNoAnnulla : Dialoghi::Pulsanti::SiNo);
    if (risposta == Dialoghi::Risposta::No)
        return true;
    if (risposta != Dialoghi::Risposta::Si)
        return false;
    Command4_Click();
    // A save that went through shows what it stored: nothing is left to ask about.
    return !modificata();
}

void F_Configurazioni::Form_Unload()
{
    if (!m_nelCancello)
        chiusura();
}

// Reached from both Command1_Click and Form_Unload; the flag makes the second call a no-op. The
// CaricaConfigurazione called here is the program-wide function, not the member
// caricaConfigurazione that fills the boxes, and it runs before the document printer is prepared.
void F_Configurazioni::chiusura()
{
    if (m_chiusuraEseguita)
        return;
    m_chiusuraEseguita = true;
    Archivio::tentaInSilenzio([] { CaricaConfigurazione(); });
    // The printer itself is looked up at its first use: closing asks no print service.
    PreparaStampanteDocumenti();
    // The main window belongs to another library: reached by name.
    const QString avvio = QStringLiteral("Avvio");
    // The main window is unloaded and then shown again. AggiornamentoEseguito is set in between,
    // so the main window already finds it true when it comes up.
    Finestre::scarica(avvio);
    Globali::AggiornamentoEseguito = true;
    if (Finestre::registrata(avvio))
        Finestre::mostra(avvio);
}

// ---- Configuration record ----

QLineEdit *F_Configurazioni::casellaPercorsoBackup() const
{
    // Null without the maintenance panel; callers then use m_percorsoBackup instead, which keeps
    // the loaded folder from being overwritten with an empty one.
    return m_manutenzione ? m_manutenzione->percorsoBackup() : nullptr;
}

QCheckBox *F_Configurazioni::casellaSalvataggioAutomatico() const
{
    return m_manutenzione ? m_manutenzione->salvataggioAutomatico() : nullptr;
}

// Null when the name has no entry in m_caselle; callers have to cope with that, as the casts and
// impostaTesto do.
QWidget *F_Configurazioni::casellaDi(const QString &campo) const
{
    for (const auto &[nome, casella] : m_caselle)
        if (nome == campo)
            return casella;
    return nullptr;
}

// The fields "Salva Configurazione" writes, as the boxes hold them now.
db::Campi F_Configurazioni::campiDaScrivere() const
{
    // The result follows the order of campiConfigurazione. modificata relies on this, as it
    // compares two such lists index by index.
    db::Campi campi;
    for (const auto &campo : impostazioni::campiConfigurazione()) {
        const QString nome = QString::fromLatin1(campo.nome);
        if (nome == QLatin1String("PercorsoBackup")) {
            const auto *c = casellaPercorsoBackup();
            campi.push_back({nome, c ? c->text() : m_percorsoBackup});
            continue;
        }
        if (nome == QLatin1String("SalvataggioAutomatico")) {
            const auto *c = casellaSalvataggioAutomatico();
            // Switches are written as 1 or 0, the form caricaConfigurazione reads back.
            campi.push_back({nome, (c ? c->isChecked() : m_salvataggioAutomatico) ? 1 : 0});
            continue;
        }
        QWidget *w = casellaDi(nome);
        switch (campo.genere) {
        case impostazioni::Genere::Testo:
            campi.push_back({nome, core::testoCasella(w)});
            break;
        case impostazioni::Genere::Interruttore: {
            auto *c = qobject_cast<QCheckBox *>(w);
            campi.push_back({nome, (c && c->isChecked()) ? 1 : 0});
            break;
        }
        case impostazioni::Genere::Prezzo:
            campi.push_back({nome, core::importo(core::testoCasella(w))});
            break;
        }
    }
    return campi;
}

void F_Configurazioni::caricaConfigurazione()
{
    const auto configurazione =
        Archivio::riprovaSeBloccato([] { return impostazioni::leggiConfigurazione(Archivio::apri()); });
    // Cleared after the read, not before: if the read throws, the boxes and the baseline of the
    // previous load still belong together.
    m_caricata.reset();
    m_mostrati.reset();
    if (!configurazione) {
        // No row yet: the boxes as they stand become the baseline for modificata, while m_caricata
        // stays empty, which makes the next save write every field.
        m_mostrati = campiDaScrivere();
        return;
    }
    const db::Riga r = configurazione->prima();
    for (const auto &campo : impostazioni::campiConfigurazione()) {
        const QString nome = QString::fromLatin1(campo.nome);
        if (configurazione->indiceCampo(nome) < 0)
            continue;   // a record of an older file
        const QVariant valore = r.valore(nome);
        if (nome == QLatin1String("PercorsoBackup")) {
            // A null leaves the default folder set by Form_Load in place.
            if (!valore.isNull()) m_percorsoBackup = valore.toString();
            if (auto *c = casellaPercorsoBackup(); c && !valore.isNull()) c->setText(valore.toString());
            continue;
        }
        if (nome == QLatin1String("SalvataggioAutomatico")) {
            // Just a stored 1 counts as on; null, 0 and any other number, such as 2, read as off.
            m_salvataggioAutomatico = !valore.isNull() && valore.toDouble() == 1;
            if (auto *c = casellaSalvataggioAutomatico()) c->setChecked(m_salvataggioAutomatico);
            continue;
        }
        QWidget *w = casellaDi(nome);
        switch (campo.genere) {
        case impostazioni::Genere::Testo:
            // A null leaves the box as it was instead of emptying it.
            if (!valore.isNull()) impostaTesto(w, valore.toString());
            break;
        case impostazioni::Genere::Interruttore:
            if (auto *c = qobject_cast<QCheckBox *>(w)) c->setChecked(!valore.isNull() && valore.toDouble() == 1);
            break;
        case impostazioni::Genere::Prezzo:
            if (!valore.isNull()) impostaTesto(w, FormattaValuta(valore.toDouble()));
            break;
        }
    }
    // Taken after all boxes are filled, because the second half reads them back. The halves can
    // differ: a switch stored as null is written as 0. Keeping both lets the save tell a value the
    // user changed from one the box merely shows in another form.
    m_caricata = std::pair(impostazioni::valoriConfigurazione(*configurazione).value_or(db::Campi{}), campiDaScrivere());
    m_mostrati = m_caricata->second;
}

void F_Configurazioni::Command4_Click()
{
    // Checked before anything is written: the engine would refuse the row without
    // saying why, and a word in a price would be stored as 0.
    std::vector<core::Casella> caselle;
    for (const auto &campo : impostazioni::campiConfigurazione()) {
        const QString nome = QString::fromLatin1(campo.nome);
        // A switch can only yield 0 or 1, so there is nothing to check.
        if (campo.genere == impostazioni::Genere::Interruttore)
            continue;
        const auto genere = campo.genere == impostazioni::Genere::Prezzo ? core::Genere::Importo : core::Genere::Testo;
        if (nome == QLatin1String("PercorsoBackup")) {
            auto *c = casellaPercorsoBackup();
            // Without the panel there is no box to read, so the folder that would be written is
            // passed along for the check instead.
            caselle.push_back({c, QStringLiteral("Configurazioni"), nome, genere,
                               c ? std::nullopt : std::optional<QString>(m_percorsoBackup)});
            continue;
        }
        caselle.push_back({casellaDi(nome), QStringLiteral("Configurazioni"), nome, genere});
    }
    if (!core::controllaCampi(caselle))
        return;
    // Read once, outside the function below: however often that is called again, after a lock or
    // with the user's choices, it writes the same values.
    const db::Campi campi = campiDaScrivere();
    // What another workstation saved since the window loaded stays, unless changed here
    // too: then the user is asked.
    bool mancante = false;
    // Stays empty when the last load found no row; salvaConfigurazione then writes every field
    // without comparing.
    std::optional<impostazioni::ConfigurazioneCaricata> caricata;
    if (m_caricata)
        caricata = impostazioni::ConfigurazioneCaricata{m_caricata->first, m_caricata->second};
    const core::NomiRegistrazione nomi =
        core::nomiDescritti(QStringLiteral("LA CONFIGURAZIONE"), {}, impostazioni::tracciatoConfigurazione());
    // The function may be called more than once: salvaConfigurazione can answer with conflicts,
    // and the next call carries the user's choices in scelte.
    const core::FineRegistrazione fine = core::registraFondendo(
        [&](const core::Scelte &scelte) -> core::Salvataggio {
            try {
                return Archivio::riprovaSeBloccato(
                    [&] { return impostazioni::salvaConfigurazione(Archivio::apri(), caricata, campi, scelte); });
            } catch (const db::DbError &e) {
                if (e.numero() != db::FileMancante)
                    throw;
                // A missing archive is turned into a stopped save and remembered, so the message
                // comes after registraFondendo has finished. Other errors are passed on to it.
                mancante = true;
                return {core::Esito::Fermata};
            }
        },
        nomi);
    if (mancante)
        Dialoghi::messaggio(EseguireCreazione, Dialoghi::Icona::Informazione);
    // Nothing is reloaded after a save that did not go through: the boxes keep what was typed and
    // modificata still answers true, so lascia does not let the window close on lost changes.
    if (!fine.salvato || fine.fermata)
        return;
    // The window shows what is stored now, the next save's starting point.
    passoApertura([this] { caricaConfigurazione(); });
    // While CreazioneConfigurazione is set the save stays silent, as no user is there to confirm
    // it.
    if (!Globali::CreazioneConfigurazione)
        Dialoghi::messaggio(QStringLiteral("REGISTRAZIONE EFFETTUATA"), Dialoghi::Icona::Informazione);
}

// ---- Program password ----

void F_Configurazioni::Password_GotFocus()
{
    // Empties the box at every focus, not just the first: coming back to it means typing the
    // password again from the start. The echo mode changes here so that the prompt could be read
    // until now.
    ui->Password->clear();
    ui->Password->setEchoMode(QLineEdit::Password);
}

void F_Configurazioni::Command11_Click()
{
    const QString password = ui->Password->text();
    // Kept apart from eseguito: the call can go through without a database error and still have
    // stored nothing, because the password could not be protected. Success is announced when both
    // are true.
    bool protetta = false;
    const bool eseguito = Archivio::tentaCon([&] { protetta = impostazioni::salvaPassword(Archivio::apri(), password); },
                                             [](const db::DbError &e) {
                                                 // False leaves the error to tentaCon's own handling;
                                                 // true says it has been dealt with here.
                                                 if (e.numero() != db::FileMancante)
                                                     return false;
                                                 Dialoghi::messaggio(EseguireCreazione, Dialoghi::Icona::Critico);
                                                 return true;
                                             });
    if (!eseguito)
        return;
    if (!protetta) {
        Dialoghi::messaggio(QStringLiteral("IMPOSSIBILE PROTEGGERE LA PASSWORD: PASSWORD NON IMPOSTATA"),
                            Dialoghi::Icona::Critico);
        return;
    }
    Dialoghi::messaggio(QStringLiteral("PASSWORD IMPOSTATA CORRETTAMENTE"), Dialoghi::Icona::Informazione);
}

// ---- Logo and printers ----

void F_Configurazioni::mostraLogo()
{
    // No bytes, or bytes that are not a readable picture, clear the box, so an old logo never
    // stays shown in place of the stored one.
    const QByteArray byte = Archivio::riprovaSeBloccato([] { return impostazioni::leggiLogo(Archivio::apri()); });
    QPixmap immagine;
    if (!byte.isEmpty() && immagine.loadFromData(byte))
        ui->Logo->setPixmap(immagine);
    else
        ui->Logo->clear();
}

void F_Configurazioni::Command8_Click()
{
    Globali::PercorsoImmagine = Dialoghi::scegliFile(Dialoghi::ModoFile::Apri, QStringLiteral("Find Source File"),
                                                     Globali::PercorsoProgramma,
                                                     QStringLiteral("Immagini (*.jpg *.bmp)"));
    // A file dialog can change the current folder of the process, so it is set back to the
    // program's, also when the user cancels.
    QDir::setCurrent(Globali::PercorsoProgramma);
    const QString scelto = Globali::PercorsoImmagine;
    if (scelto.isEmpty())
        return;
    // Swaps the last four characters: "C:\foto\marchio.jpg" becomes "C:\foto\marchio.bmp". This
    // fits the filter above, whose extensions are both three letters long. The path is just a box
    // value and is stored by the next configuration save, while the picture is stored right away.
    ui->Percorso->setText(scelto.left(scelto.size() - 4) + QStringLiteral(".bmp"));
    const QImage letta(scelto);
    if (!letta.isNull()) {
        // Stored as a 700 x 450 bitmap, stretched: the reports print it in that frame.
        const QImage logo = letta.scaled(LarghezzaLogo, AltezzaLogo, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_RGB888);
        // The folder and its file vanish at the end of this block, so salvaLogo has to be done
        // with the file before it returns.
        QTemporaryDir cartella;
        const QString file = cartella.filePath(QStringLiteral("logo.bmp"));
        if (cartella.isValid() && logo.save(file, "BMP"))
            salvaLogo(file);
    }
    // Shows the logo read back from the database, not the chosen file: if the picture could not be
    // read or stored, the previous logo stays visible.
    Archivio::tentaInSilenzio([this] { mostraLogo(); });
    Globali::PercorsoImmagine.clear();
}

// Does not empty the field but stores the program's placeholder picture in it. The box is cleared
// without reading the database back, so the placeholder may appear at the next load.
void F_Configurazioni::Command20_Click()
{
    ui->Logo->clear();
    salvaLogo(Percorsi::nelProgramma(QStringLiteral("Nessun logo.bmp")));
}

void F_Configurazioni::caricaStampanti()
{
    if (m_stampantiCaricate)
        return;
    // Set before the query, so a failed attempt is not repeated at each focus, and the focus
    // coming back after the error message does not start another one.
    m_stampantiCaricate = true;
    QList<Stampanti::Stampante> elenco;
    try {
        elenco = Stampanti::installate();
    } catch (const Stampanti::ServizioAssente &e) {
        Dialoghi::messaggio(e.perElenco(), Dialoghi::Icona::Critico);
        return;
    } catch (const std::exception &) {
        Errori::annotaCorrente(QStringLiteral("F_Configurazioni.caricaStampanti"));
        return;
    }
    // The stored name stays shown, also when that printer is not installed.
    const QString testo = ui->prnDocs->currentText();
    // Filling an empty combo box selects its first entry and changes the text. The signals are
    // blocked so that nobody takes this for the user's choice, and the text is put back
    // afterwards.
    const QSignalBlocker blocco(ui->prnDocs);
    for (const auto &s : std::as_const(elenco))
        ui->prnDocs->addItem(s.nome);
    // Dropping the selection also empties the text, so the saved name has to be set after it.
    ui->prnDocs->setCurrentIndex(-1);
    ui->prnDocs->setEditText(testo);
}

void F_Configurazioni::CancellaRiga_Click()
{
    m_tecnici->CancellaRiga_Click();
}

// ---- Schema run and its log ----

void F_Configurazioni::Command2_Click()
{
    eseguiCreazioneArchivi();
}

// Returns false when the run was interrupted; other exceptions reach the caller. The window is
// looked up again for each message and after the run, never held in a pointer, because it can be
// unloaded in between.
bool F_Configurazioni::eseguiCreazioneArchivi()
{
    try {
        schema::eseguiSchema([](const QString &testo) {
            // A load that refuses the password unloads everything: the run stops there.
            F_Configurazioni *f = Finestre::carica<F_Configurazioni>();
            if (!f || f->scaricata())
                throw schema::Interruzione();
            f->scriviLog(testo);
        });
    } catch (const schema::Interruzione &) {
        return false;
    }
    // With 40 rows the top row becomes 31, which leaves rows 31 to 39 in view.
    if (F_Configurazioni *f = Finestre::istanza<F_Configurazioni>())
        if (f->ui->Help->rowCount() > RigheVisibiliFine)
            f->impostaRigaSuperioreLog(f->ui->Help->rowCount() - RigheVisibiliFine);
    return true;
}

void F_Configurazioni::scriviLog(const QString &testo)
{
    // A line edit signals a change when the text differs from the one before, so the same message
    // twice in a row gives a single log row unless another text comes between them.
    ui->riga->setText(testo);
}

void F_Configurazioni::riga_Change()
{
    const QString testo = ui->riga->text();
    // The end-of-command text is not logged; it still replaces the previous text, so an equal
    // message after it counts as new.
    if (testo == QLatin1String(schema::TestoFineComando))
        return;
    const int k = ++m_righeLog;
    // Never past the end: in an empty grid the first message has k = 1 and goes to row 0, the
    // second has k = 2 and goes to row 1.
    const int riga = qMin(k, ui->Help->rowCount());
    ui->Help->insertRow(riga);
    // The message is filled in last, so a "%1" inside it is kept as it is.
    ui->Help->setItem(riga, 0, new QTableWidgetItem(QStringLiteral("n.%1 %2").arg(k).arg(testo)));
    // With 16 rows the top row becomes 1 and the newest, row 15, is the last in view.
    if (ui->Help->rowCount() > RigheVisibiliLog)
        impostaRigaSuperioreLog(ui->Help->rowCount() - RigheVisibiliLog);
}

// Remembers the wanted top row and scrolls to it. The grid does not scroll beyond its end, so when
// it is taller than the rows that follow, this row appears further down.
void F_Configurazioni::impostaRigaSuperioreLog(int riga)
{
    m_rigaSuperioreLog = riga;
    ui->Help->scrollTo(ui->Help->model()->index(riga, 0), QAbstractItemView::PositionAtTop);
}
