/*
 * Runs the contract sheet window: it binds the boxes to a Contratto, checks them, and passes
 * loads, saves and deletes to the functions of the contratti namespace. A load reads the contract
 * into a local value, then mostraContratto fills the boxes and the panels, closes the padlock and
 * keeps the value in m_caricato. A save takes the opposite path: pending entry rows, campiValidi,
 * contrattoDaiCampi, the checks on the archive, then salva with m_caricato as the base of the
 * merge, and the stored result is shown again. The key in the Indice box tells which contract the
 * window acts on, 0 standing for one not stored yet. The equipment, expiry and linked-call panels
 * are built once in the constructor and must be refreshed after the key or the number changes.
 */
#include "contratti/F_ContrattiAssistenza.h"
#include "ui_F_ContrattiAssistenza.h"

#include "contatti/F_Contatti.h"
#include "contratti/F_TabellaContratti.h"
#include "contratti/PannelloApparecchiatureContratto.h"
#include "contratti/PannelloInterventiCollegati.h"
#include "contratti/PannelloScadenze.h"
#include "contratti/StampaContratto.h"
#include "core/Archivio.h"
#include "core/Aspetto.h"
#include "core/CasellaData.h"
#include "core/ControlliCampi.h"
#include "core/Eventi.h"
#include "core/F_SelezioneStampante.h"
#include "core/Globali.h"
#include "core/Percorsi.h"
#include "core/RegistraScheda.h"
#include "core/RicercaIncrementale.h"
#include "record/Routines.h"
#include "record/ScritturaCliente.h"
#include "core/StampanteDocumenti.h"
#include "core/RigaDiInserimento.h"
#include "platform/Dialoghi.h"
#include "platform/Griglia.h"

#include <QComboBox>
#include <QIcon>
#include <QLineEdit>
#include <QPixmap>
#include <QPixmapCache>
#include <QPlainTextEdit>
#include <QStyle>
#include <algorithm>

using namespace contratti;

namespace {

constexpr const char *DomandaSostituireTesti =
    "I TESTI DEL CONTRATTO SONO DIVERSI DA QUELLI DEL MODELLO \"%1\": SOSTITUIRLI CON QUELLI DEL MODELLO?";
constexpr const char *MessaggioModelloInesistente =
    "IL CONTRATTO \"%1\" NON ESISTE: SELEZIONARLO DALL'ELENCO OPPURE CREARLO CON IL PULSANTE \"...\" "
    "(CONFIGURAZIONE CONTRATTI)";
const QString Tabella = QStringLiteral("TabellaContrattiAssistenza");

// Opening or using the archive may throw, so each call to this function sits inside a lambda given
// to Archivio::tenta, Archivio::tentaInSilenzio or core::registraFondendo.
db::Database &archivio() { return Archivio::apri(); }

void messaggioStop(const QString &testo)
{
    Dialoghi::messaggio(testo, Dialoghi::Icona::Critico);
}

// The padlock's two pictures are read from the program folder once, not at every load
// (Qt's own cache holds them, and lets them go with the application).
QIcon immagine(const char *file)
{
    // QPixmapCache is shared by the whole application: the window's prefix keeps the key apart
    // from other users of the cache, and the folder keeps apart equal file names of different
    // program folders. If the cache has dropped the picture, find fails and the file is read
    // again.
    const QString chiave = QStringLiteral("F_ContrattiAssistenza/") + Globali::PercorsoProgramma + QLatin1Char('/')
                           + QLatin1String(file);
    QPixmap figura;
    if (!QPixmapCache::find(chiave, &figura)) {
        figura = QPixmap(Percorsi::nelProgramma(QString::fromLatin1(file)));
        QPixmapCache::insert(chiave, figura);
    }
    return QIcon(figura);
}

// The colour the state box takes for a state text; none for a text outside the list.
std::optional<quint32> coloreStato(const QString &stato)
{
    // The comparison is exact, letter case included, so these texts must match the entries of the
    // Stato list to the character.
    if (stato == QLatin1String("Non Accettato"))
        return 0xC0C0C0;
    if (stato == QLatin1String("Scaduto"))
        return 0x8080FF;
    if (stato == QLatin1String("In Corso"))
        return 0x80FF80;
    if (stato == QLatin1String("In Elaborazione"))
        return 0x80FFFF;
    // An erased state takes the plain window background, while nullopt below makes coloraStato
    // leave the box in the colour it already has.
    if (stato.isEmpty())
        return Aspetto::SfondoFinestra;
    return std::nullopt;
}

} // namespace

F_ContrattiAssistenza::F_ContrattiAssistenza(QWidget *parent)
    : Finestra(parent), ui(new Ui::F_ContrattiAssistenza)
{
    ui->setupUi(this);
    ui->Command5->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    // The fixed lists start with nothing chosen.
    for (QComboBox *c : {ui->DurataContratto, ui->Saldato}) {
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
    for (QWidget *w : {static_cast<QWidget *>(ui->Cliente), static_cast<QWidget *>(ui->DataContratto),
                       static_cast<QWidget *>(ui->Dal), static_cast<QWidget *>(ui->Al)})
        Aspetto::sfondo(w, 0xFFC0C0);

    // Typing stops at the narrower field a text goes to (contract, customer); the registry
    // turns these into limits on typing only.
    const auto limita = [](QLineEdit *box, std::initializer_list<std::pair<const char *, const char *>> campi) {
        // 0 stands for no width known, and such a field puts no limit. With widths 60 and 40 the
        // box gets 40; with 60 and 0 it gets 60, since the 0 is skipped.
        int larghezza = 0;
        for (const auto &[tabella, campo] : campi) {
            const int l = core::larghezzaCampo(QString::fromLatin1(tabella), QString::fromLatin1(campo));
            if (l > 0 && (larghezza == 0 || l < larghezza))
                larghezza = l;
        }
        // lineEdit() of a combo that is not editable is null, so a change of that property in the
        // form ends here without a limit and without a crash.
        if (!box || larghezza == 0)
            return;
        // The edit line of an editable combo is a child of the combo, which is how the two cases
        // are told apart. The filter acts on keys alone, so a longer text set by code is not cut
        // here; testoTroppoLungo catches it at the save.
        if (auto *lista = qobject_cast<QComboBox *>(box->parentWidget())) {
            // The keys reach the combo, not its edit box.
            Eventi::keyPress(lista, [box, larghezza](int &tasto) {
                // Selected text is about to be replaced, so it does not count: with a width of 10,
                // a full box with 3 characters selected counts 7 and takes the key. Control keys
                // and Canc pass, or a full box could not be corrected. Setting the key to 0 drops
                // it.
                if (tasto >= ' ' && tasto != Eventi::Canc && box->text().size() - box->selectedText().size() >= larghezza)
                    tasto = 0;
            });
        } else {
            box->setMaxLength(larghezza);
        }
    };
    const char *con = "TabellaContatti";
    const char *tab = "TabellaContrattiAssistenza";
    limita(ui->Cliente->lineEdit(), {{tab, "Cliente"}, {con, "RagSociale"}});
    limita(ui->NomeContratto->lineEdit(), {{tab, "NomeContratto"}});
    for (QLineEdit *e : {ui->Indirizzo, ui->Cap, ui->Citta, ui->Provincia, ui->Piva}) {
        // The object name of the box serves as the field name in both tables, so renaming one of
        // these five boxes in the form changes the field whose width is looked up. The byte array
        // must stay a local variable: limita receives bare pointers into it.
        const QByteArray campo = e->objectName().toLatin1();
        limita(e, {{tab, campo.constData()}, {con, campo.constData()}});
    }
    limita(ui->Numero, {{"TabellaAssociataContratti", "Numero"}});
    limita(ui->Matricola, {{"TabellaAssociataContratti", "Matricola"}});
    limita(ui->CodiceArticolo->lineEdit(), {{"TabellaAssociataContratti", "CodiceArticolo"}});
    limita(ui->descrizione->lineEdit(), {{"TabellaAssociataContratti", "Descrizione"}});
    limita(ui->Scadenza, {{"TabellaScadenzeContratti", "Scadenza"}});

    // Customer search and pick.
    m_ricercaClienti = m_scheda.cercaClienti(ui->Cliente, ui->IndiceCliente, this);
    m_ricercaClienti->collega();
    connect(m_ricercaClienti, &RicercaIncrementale::scelto, this, [this](const QString &, int p) { Cliente_Click(p); });
    // Enter only moves on: passing through the name changes nothing.
    Eventi::keyPress(ui->Cliente, [this](int &tasto) {
        if (tasto != Eventi::Invio)
            m_scheda.segnaModificato();
    });

    // Model contract search and copy.
    RicercaIncrementale::Definizione modelli;
    modelli.tabella = QStringLiteral("TabellaContratti");
    modelli.campoRicerca = QStringLiteral("NomeContratto");
    modelli.vociMinime = 0;
    // Only a model picked is the contract's: a name typed, even whole, copies no texts.
    modelli.soloDallaLista = true;
    m_ricercaModelli =
        new RicercaIncrementale(ui->NomeContratto, ui->IndiceContratto, m_scheda.guardia(), modelli, this);
    m_ricercaModelli->collega();
    m_ricercaModelli->impostaGestoreErrori(
        [](const db::DbError &e) { Dialoghi::messaggio(e.descrizione(), Dialoghi::Icona::Critico); });
    connect(m_ricercaModelli, &RicercaIncrementale::scelto, this,
            [this](const QString &, int p) { NomeContratto_Click(p); });
    Eventi::keyPress(ui->NomeContratto, [this](int &) { m_scheda.segnaModificato(); });

    legaCampi();
    // Registra_Click returns nothing, so its outcome travels through m_salvataggioRiuscito. Every
    // early return leaves the flag false, and whoever asked for the save learns that the changes
    // are still unsaved.
    m_scheda.registra = [this] {
        Registra_Click();
        return m_salvataggioRiuscito;
    };
    m_scheda.iconaDomanda = Dialoghi::Icona::Critico;
    Eventi::change(ui->Stato, this, &F_ContrattiAssistenza::Stato_Click);
    Eventi::click(ui->Stato, this, &F_ContrattiAssistenza::Stato_Click);
    // Backspace goes through and takes the colour off at once; any other key that reaches this
    // filter is dropped, so no text outside the list can be typed.
    Eventi::keyPress(ui->Stato, [this](int &tasto) {
        // A state is chosen from the list or erased.
        if (tasto == Eventi::Backspace)
            Aspetto::sfondo(ui->Stato, Aspetto::SfondoFinestra);
        else
            tasto = 0;
    });
    Eventi::keyPress(ui->Saldato, [](int &tasto) {
        if (tasto != Eventi::Invio && tasto != Eventi::Backspace)
            tasto = 0;
    });
    // Enter is dropped here too, unlike in Saldato. Typing cannot produce a duration, so the
    // recalculation of the end of validity hangs on the pick from the list below.
    Eventi::keyPress(ui->DurataContratto, [](int &tasto) {
        if (tasto != Eventi::Backspace)
            tasto = 0;
    });
    Eventi::sceltaDallElenco(ui->DurataContratto, [this](int) { DurataContratto_Click(); });
    for (QWidget *w : {ui->Prezzo, ui->Acconto})
        Eventi::importo(w);

    CasellaData::collega(ui->DataContratto);
    CasellaData::collega(ui->Dal);
    // A start left as it was recomputes nothing and marks nothing.
    Eventi::lasciataCambiata(ui->Dal, [this] { Dal_LostFocus(); });
    Eventi::dblClick(ui->NumeroContratto, this, &F_ContrattiAssistenza::NumeroContratto_DblClick);
    Eventi::dblClick(ui->Label5, [] { Finestre::mostra<F_TabellaContratti>(); });
    Eventi::change(ui->Indice, [this] { ui->Frame11->setVisible(indice() != 0); });

    // toggled fires for the user's click and for setChecked alike, clicked for the user alone. The
    // locking of the boxes therefore hangs on the first, while the change of focus hangs on the
    // second and does not disturb a load.
    connect(ui->Lucchetto, &QAbstractButton::toggled, this, [this](bool) { Lucchetto_Click(); });
    connect(ui->Lucchetto, &QAbstractButton::clicked, this, [this](bool) { Lucchetto_MouseUp(); });
    connect(ui->Registra, &QPushButton::clicked, this, &F_ContrattiAssistenza::Registra_Click);
    connect(ui->Cancella, &QPushButton::clicked, this, &F_ContrattiAssistenza::Cancella_Click);
    connect(ui->Nuovo, &QPushButton::clicked, this, &F_ContrattiAssistenza::Nuovo_Click);
    connect(ui->Fine, &QPushButton::clicked, this, &F_ContrattiAssistenza::Fine_Click);
    connect(ui->StampaContratto, &QPushButton::clicked, this, &F_ContrattiAssistenza::StampaContratto_Click);
    connect(ui->Command1, &QPushButton::clicked, this, &F_ContrattiAssistenza::Command1_Click);
    connect(ui->Command2, &QToolButton::clicked, this, &F_ContrattiAssistenza::Command2_Click);
    connect(ui->Command5, &QToolButton::clicked, this, &F_ContrattiAssistenza::Command5_Click);
    connect(ui->Avanti, &QToolButton::clicked, this, &F_ContrattiAssistenza::Avanti_Click);
    connect(ui->Indietro, &QToolButton::clicked, this, &F_ContrattiAssistenza::Indietro_Click);

    // The boxes are handed to each panel by position. Swapping two of the same type still compiles
    // and would wire the panel to the wrong box, so keep the order of the panel's own declaration.
    m_apparecchiature = new contratti::PannelloApparecchiatureContratto(
        *this,
        {ui->RigheArt, ui->Numero, ui->CodiceArticolo, ui->descrizione, ui->Matricola, ui->IndiceArticolo,
         ui->MatricolaAppoggio, ui->IndiceRiga, ui->Ins},
        this);
    m_scadenze = new contratti::PannelloScadenze(
        *this,
        {ui->GrigliaScadenze, ui->Scadenza, ui->IndiceScadenza, ui->DescrizioneScadenza, ui->Command3, ui->Command4,
         ui->Command6},
        this);
    m_interventi = new contratti::PannelloInterventiCollegati(
        *this,
        {ui->GrigliaInterventiAssociati, ui->IndiceInterventoAssociato, ui->DaData, ui->AData, ui->TotaleOre,
         ui->TotaleCompensiTecnici, ui->TotalePrezzoTecnici, ui->TotaleInterventi, ui->Cerca, ui->Command8,
         ui->Command7, ui->CaricaSchedaInterventoAssociato},
        this);
}

F_ContrattiAssistenza::~F_ContrattiAssistenza()
{
    // ui holds just the pointers: the widgets are children of the window and are destroyed later
    // by the base class, so this delete does not touch them.
    delete ui;
}

// In the order of the checks. The keys, the customer's name and the model's name count
// as a change by their keys and picks, the state by its own handler (it colours the box
// too); the closed tick is stored, so the user's click on it is a change.
void F_ContrattiAssistenza::legaCampi()
{
    using C = Contratto;
    auto &c = m_campi;
    c.intero(ui->Indice, &C::indice, {}, true).senzaModifica();
    c.intero(ui->IndiceContratto, &C::indiceContratto, {}, true).senzaModifica();
    // The number is the one its text begins with ("12 bis" is 12), checked as a number
    // may be stored; a text that begins with none is checked as it is.
    c.voce<qint64>(
         ui->NumeroContratto, core::Tipo::Intero, &C::numeroContratto, [](const qint64 &n) { return QString::number(n); },
         [](const QString &t) { return core::interoIniziale(t); }, QStringLiteral("NumeroContratto"),
         core::Genere::NumeroDocumento)
        .controllaTesto([this] {
            const QString t = ui->NumeroContratto->text();
            const qint64 n = core::interoIniziale(t);
            return n != 0 ? QString::number(n) : t;
        });
    c.data(ui->DataContratto, &C::dataContratto);
    c.testo(ui->NomeContratto, &C::nomeContratto, QStringLiteral("NomeContratto")).senzaModifica();
    c.testo(ui->Stato, &C::stato, QStringLiteral("Stato")).senzaModifica();
    c.intero(ui->IndiceCliente, &C::indiceCliente, {}, true).senzaModifica();
    // Its text goes to the card only when the user changed it: a rename on the card stays.
    c.testo(ui->Cliente, &C::cliente, QStringLiteral("Cliente")).senzaModifica().cliente(QStringLiteral("RagSociale"));
    // These five fields have the same name in the contract table and in TabellaContatti, so one
    // string serves both; Cliente above needs two because the customer table calls it RagSociale.
    // A field added here also belongs in the list of Cliente_Click and in CampiClienteContratto.
    for (const auto &[casella, membro, campo] : {std::tuple{ui->Indirizzo, &C::indirizzo, "Indirizzo"},
                                                 std::tuple{ui->Cap, &C::cap, "Cap"},
                                                 std::tuple{ui->Citta, &C::citta, "Citta"},
                                                 std::tuple{ui->Provincia, &C::provincia, "Provincia"},
                                                 std::tuple{ui->Piva, &C::piva, "Piva"}})
        c.testo(casella, membro, QString::fromLatin1(campo)).cliente(QString::fromLatin1(campo));
    c.data(ui->Dal, &C::dal);
    c.data(ui->Al, &C::al);
    c.testo(ui->DurataContratto, &C::durataContratto, QStringLiteral("DurataContratto"));
    c.importo(ui->Prezzo, &C::prezzo, QStringLiteral("Prezzo"));
    c.importo(ui->Acconto, &C::acconto, QStringLiteral("Acconto"));
    c.lista(ui->Saldato, &C::saldato, QStringLiteral("Saldato"));
    c.testo(ui->DescrizioneContratto, &C::descrizioneContratto);
    c.testo(ui->PrestazioniIncluse, &C::prestazioniIncluse);
    c.testo(ui->PrestazioniEscluse, &C::prestazioniEscluse);
    c.testo(ui->ObblighiCliente, &C::obblighiCliente);
    c.testo(ui->Clausole, &C::clausole);
    c.spunta(ui->Chiuso, &C::chiuso);
    c.testo(ui->Note, &C::note);
}

// The key is read from the box at every call and kept nowhere else as current: writing another
// text into Indice changes the contract that the save, the delete and the print work on.
qint64 F_ContrattiAssistenza::indice() const { return core::intero(ui->Indice->currentText()); }
qint64 F_ContrattiAssistenza::indiceCliente() const { return core::intero(ui->IndiceCliente->currentText()); }
bool F_ContrattiAssistenza::bloccato() const { return ui->Lucchetto->isChecked(); }
QString F_ContrattiAssistenza::numeroContratto() const { return ui->NumeroContratto->text(); }
void F_ContrattiAssistenza::AggiornaInterventiAssociati_Click() { m_interventi->AggiornaInterventiAssociati_Click(); }

// ---- Opening, activation, closing ----------------------------------------------

void F_ContrattiAssistenza::Form_Load()
{
    core::scriviTestoIn(ui->Stato, QStringLiteral("In Elaborazione"));
    // The colour is set directly instead of through Stato_Click, which would also mark the sheet
    // as changed.
    coloraStato();
    // The handler that shows or hides this frame runs on a change of Indice, and none has come
    // yet, so the first state is set by hand. It has to precede the load below, which may show the
    // frame.
    ui->Frame11->hide();
    ui->CaricaSchedaInterventoAssociato->hide();
    ui->DataContratto->setText(TestoData(QDate::currentDate()));
    bool caricato = false;
    if (Globali::IndiceContrattoDaAprire != 0) {
        // A stored contract: its load fills the three lists, once.
        ui->Indice->setEditText(QString::number(Globali::IndiceContrattoDaAprire));
        CaricaContratto();
        // CaricaContratto returns nothing: the global going back to 0 is its sign of success. With
        // key 7 the box reads "7"; if the load works the global becomes 0 and caricato true,
        // otherwise it is still 7, and the new-sheet branch below takes over. A failed read ends
        // there as well.
        caricato = Globali::IndiceContrattoDaAprire == 0;
        if (!caricato) {
            // A key that names no contract (deleted meanwhile): a new sheet, the key
            // cleared so that later openings are not sent to it again.
            Globali::IndiceContrattoDaAprire = 0;
            ui->Indice->setEditText(QString());
        }
    }
    if (!caricato) {
        impostaLucchetto(false);
        m_apparecchiature->Aggiorna_Click();
        m_scadenze->AggiornaScadenze_Click();
        NumeroContratto_DblClick();
        m_interventi->AggiornaInterventiAssociati_Click();
    }
    m_scheda.azzera();
    // Starts true because no save has been refused yet; from here on Registra_Click alone changes
    // it.
    m_salvataggioRiuscito = true;
}

void F_ContrattiAssistenza::Form_Activate()
{
    core::Scheda::clienteRestituito([this] { Cliente_Click(ui->Cliente->currentIndex()); });
    core::suggerimentoStampa(ui->StampaContratto);
}

void F_ContrattiAssistenza::Fine_Click()
{
    m_scheda.chiudi(this, {});
}

bool F_ContrattiAssistenza::VerificaModificato()
{
    return m_scheda.VerificaModificato();
}

void F_ContrattiAssistenza::Command1_Click()
{
    Finestre::mostraModale<F_SelezioneStampante>();
}

void F_ContrattiAssistenza::Command2_Click()
{
    ui->NomeContratto->setFocus();
    Finestre::mostra<F_TabellaContratti>();
}

void F_ContrattiAssistenza::Command5_Click()
{
    // The card is shown as it is, not reopened: it also serves to pick the customer.
    Globali::IndiceClienteDaAprire = qint32(indiceCliente());
    // Flag and key work as a pair: when Cliente_Click later finds the flag set and a key other
    // than 0, it takes the customer from these globals and does not ask the search list. Setting
    // one without the other leaves the choice to the list.
    Globali::ClienteDaCaricare = true;
    ui->Cliente->setFocus();
    Finestre::mostra<F_Contatti>();
}

// ---- Loading and browsing ------------------------------------------------------

bool F_ContrattiAssistenza::caricaContratto(Selezione selezione, qint64 valore)
{
    std::optional<Contratto> c;
    // The read goes into a local value first, so a failed read and a contract not found both
    // return false with the boxes, the panels and m_caricato untouched.
    if (!Archivio::tenta([&] { c = carica(archivio(), selezione, valore); }))
        return false;
    if (!c)
        return false;
    mostraContratto(*c);
    // Must follow mostraContratto: filling the boxes is not a change by the user, and the mark is
    // cleared once everything has been written.
    m_scheda.azzeraModificato();
    return true;
}

void F_ContrattiAssistenza::CaricaContratto()
{
    // The global is cleared on success alone; Form_Load reads it right afterwards to tell whether
    // the contract was loaded.
    if (caricaContratto(Selezione::PerIndice, indice()))
        Globali::IndiceContrattoDaAprire = 0;
}

void F_ContrattiAssistenza::scorri(Selezione verso)
{
    // The helper supplies the number to start from and verso says which way to go. The result of
    // the load is not used: with no contract on that side the sheet stays on the present one.
    m_scheda.scorri(ui->NumeroContratto, Tabella, QStringLiteral("NumeroContratto"),
                    [this, verso](qint64 numero) { caricaContratto(verso, numero); });
}

void F_ContrattiAssistenza::mostraContratto(const Contratto &c, bool svuota)
{
    m_campi.mostra(c);
    {
        auto scrive = m_scheda.scrittura();
        // A contract just shown comes up locked, after a load and after a save alike, so changing
        // it takes a click on the padlock.
        impostaLucchetto(true);
        if (svuota) {
            m_scadenze->svuota();
        }
    }
    coloraStato();
    // The rows as read with the header.
    m_apparecchiature->mostra(c);
    // This copy is the base against which salva finds the user's changes, so it must be the very
    // contract the boxes show. If it were newer than the boxes, their old values would look like
    // edits and overwrite another workstation's work.
    m_caricato = c;
    m_scadenze->AggiornaScadenze_Click();
    m_interventi->AggiornaInterventiAssociati_Click();
}

void F_ContrattiAssistenza::NumeroContratto_DblClick()
{
    // The proposal is the highest stored number plus one: with 1, 2 and 5 stored it is 6, and gaps
    // are not filled. Nothing reserves it, so two workstations may be offered the same one; the
    // save checks it again. If the read fails, the box keeps its text.
    qint64 numero = 0;
    if (Archivio::tentaInSilenzio([&] { numero = numeroProposto(archivio()); }))
        ui->NumeroContratto->setText(QString::number(numero));
}

// ---- Customer, model, dates ----------------------------------------------------

void F_ContrattiAssistenza::Cliente_Click(int posizione)
{
    // A customer handed back by the card is taken whatever the list shows.
    std::optional<QString> scelta;
    // scelta stays empty when the globals hold a customer handed back, and the position is then
    // ignored. This is why Form_Activate can pass whatever index the list happens to have.
    if (!Globali::ClienteDaCaricare || Globali::IndiceClienteDaAprire == 0)
        scelta = m_ricercaClienti->chiave(posizione);
    m_scheda.segnaModificato();
    m_scheda.prendiCliente(ui->Cliente, ui->IndiceCliente, scelta,
                           {{ui->Indirizzo, QStringLiteral("Indirizzo")}, {ui->Cap, QStringLiteral("Cap")},
                            {ui->Citta, QStringLiteral("Citta")}, {ui->Provincia, QStringLiteral("Provincia")},
                            {ui->Piva, QStringLiteral("Piva")}});
}

void F_ContrattiAssistenza::NomeContratto_Click(int posizione)
{
    // The guard lasts until the function returns, so it also covers the copy of the texts at the
    // end. The change is therefore marked explicitly, once the model has been found.
    auto scrive = m_scheda.scrittura();
    const qint64 chiave = core::intero(m_ricercaModelli->scegli(posizione));
    std::optional<Modello> m;
    // With a failed read or a model no longer stored, no text is copied and the sheet is not
    // marked as changed.
    if (!Archivio::tentaInSilenzio([&] { m = modello(archivio(), chiave); }) || !m)
        return;
    // The key is written before the question on the texts: answering no keeps the chosen model
    // together with the texts the user wrote.
    ui->IndiceContratto->setEditText(QString::number(m->indice));
    m_scheda.segnaModificato();
    // What the user wrote in the texts is not lost without a word.
    const std::pair<QPlainTextEdit *, QString> testi[] = {
        {ui->DescrizioneContratto, m->descrizioneContratto}, {ui->PrestazioniIncluse, m->prestazioniIncluse},
        {ui->PrestazioniEscluse, m->prestazioniEscluse},     {ui->Clausole, m->clausole},
        {ui->ObblighiCliente, m->obblighiCliente}};
    // One question covers all five texts, and it comes when at least one box is neither empty nor
    // equal to the model's text. After a yes every box is replaced, even by an empty text of the
    // model.
    const bool scritti = std::any_of(std::begin(testi), std::end(testi), [](const auto &t) {
        return !t.first->toPlainText().isEmpty() && t.first->toPlainText() != t.second;
    });
    if (scritti
        && Dialoghi::messaggio(QString::fromUtf8(DomandaSostituireTesti).arg(m->nomeContratto), Dialoghi::Icona::Domanda,
                               Dialoghi::Pulsanti::SiNo)
               != Dialoghi::Risposta::Si)
        return;
    for (const auto &[casella, testo] : testi)
        casella->setPlainText(testo);
}

void F_ContrattiAssistenza::DurataContratto_Click()
{
    m_scheda.segnaModificato();
    // Without a valid start there is nothing to count from: the new duration still counts as a
    // change, and the end date stays as it is until Dal is filled in and left.
    const QDate dal = LeggiData(ui->Dal->text());
    if (!dal.isValid())
        return;
    const QDate al = fineValidita(dal, ui->DurataContratto->currentText());
    if (!al.isValid()) {
        messaggioStop(QStringLiteral("La durata del contratto non è valida"));
        return;
    }
    // Al is kept disabled, so apart from a load or a clearing this is where its date changes.
    ui->Al->setText(TestoData(al));
}

void F_ContrattiAssistenza::Dal_LostFocus()
{
    // Both values are needed. Testing them here also keeps the sheet from being marked as changed
    // through DurataContratto_Click when there is nothing to recompute.
    if (!ui->DurataContratto->currentText().isEmpty() && LeggiData(ui->Dal->text()).isValid())
        DurataContratto_Click();
}

void F_ContrattiAssistenza::Stato_Click()
{
    m_scheda.segnaModificato();
    coloraStato();
}

void F_ContrattiAssistenza::coloraStato()
{
    // The edit line paints a background of its own, so an editable combo needs the colour in both
    // places.
    if (const auto colore = coloreStato(ui->Stato->currentText())) {
        Aspetto::sfondo(ui->Stato, *colore);
        if (ui->Stato->lineEdit())
            Aspetto::sfondo(ui->Stato->lineEdit(), *colore);
    }
}

// ---- Padlock -------------------------------------------------------------------

void F_ContrattiAssistenza::impostaLucchetto(bool chiuso)
{
    // setChecked emits toggled just when the state changes: on a padlock already open,
    // setChecked(false) emits nothing. BloccaSbloccaCampi is therefore called explicitly below,
    // after the state is set because it reads bloccato(). When both calls happen the second
    // repeats the same settings.
    ui->Lucchetto->setChecked(chiuso);
    ui->Lucchetto->setIcon(immagine(chiuso ? "lucchetto.bmp" : "lucchettoaperto.bmp"));
    BloccaSbloccaCampi();
}

void F_ContrattiAssistenza::Lucchetto_Click()
{
    BloccaSbloccaCampi();
}

void F_ContrattiAssistenza::Lucchetto_MouseUp()
{
    const bool chiuso = bloccato();
    // Qt emits toggled before clicked, so the boxes are already enabled or locked at this point;
    // DataContratto could not take the focus after an unlock if it were still disabled.
    ui->Lucchetto->setIcon(immagine(chiuso ? "lucchetto.bmp" : "lucchettoaperto.bmp"));
    if (chiuso)
        ui->NomeContratto->setFocus();
    else
        ui->DataContratto->setFocus();
}

void F_ContrattiAssistenza::BloccaSbloccaCampi()
{
    // A disabled control cannot be used at all, a read-only text can still be selected and
    // scrolled, and a hidden button leaves no action to try. A new box that edits the contract
    // needs an entry in the table below, or the padlock does not act on it.
    enum class Modo { Disabilita, SolaLettura, Nascondi };
    struct Voce {
        QWidget *controllo;
        Modo modo;
    };
    const std::vector<Voce> tabella = {
        {ui->NumeroContratto, Modo::Disabilita},
        {ui->DataContratto, Modo::Disabilita},
        {ui->Dal, Modo::Disabilita},
        {ui->Numero, Modo::Disabilita},
        {ui->Matricola, Modo::Disabilita},
        {ui->descrizione, Modo::Disabilita},
        {ui->CodiceArticolo, Modo::Disabilita},
        {ui->RigheArt, Modo::Disabilita},
        {ui->DescrizioneScadenza, Modo::Disabilita},
        {ui->Command3, Modo::Disabilita},
        {ui->Command4, Modo::Disabilita},
        {ui->Command6, Modo::Disabilita},
        // A list that is read-only offers no choice either.
        {ui->NomeContratto, Modo::Disabilita},
        {ui->Cliente, Modo::Disabilita},
        {ui->Saldato, Modo::Disabilita},
        {ui->Stato, Modo::Disabilita},
        {ui->DurataContratto, Modo::Disabilita},
        {ui->Indirizzo, Modo::SolaLettura},
        {ui->Cap, Modo::SolaLettura},
        {ui->Citta, Modo::SolaLettura},
        {ui->Provincia, Modo::SolaLettura},
        {ui->Piva, Modo::SolaLettura},
        {ui->DescrizioneContratto, Modo::SolaLettura},
        {ui->PrestazioniEscluse, Modo::SolaLettura},
        {ui->PrestazioniIncluse, Modo::SolaLettura},
        {ui->ObblighiCliente, Modo::SolaLettura},
        {ui->Clausole, Modo::SolaLettura},
        {ui->Acconto, Modo::SolaLettura},
        {ui->Prezzo, Modo::SolaLettura},
        {ui->Scadenza, Modo::SolaLettura},
        {ui->Note, Modo::SolaLettura},
        {ui->Command5, Modo::Nascondi},
        {ui->Ins, Modo::Nascondi},
    };
    const bool chiuso = bloccato();
    for (const Voce &v : tabella) {
        switch (v.modo) {
        case Modo::Disabilita:
            v.controllo->setEnabled(!chiuso);
            break;
        case Modo::SolaLettura:
            // Read-only mode knows these two classes. Another kind of widget listed with it would
            // be skipped without notice, which is why the combos are listed as disabled.
            if (auto *e = qobject_cast<QLineEdit *>(v.controllo))
                e->setReadOnly(chiuso);
            else if (auto *p = qobject_cast<QPlainTextEdit *>(v.controllo))
                p->setReadOnly(chiuso);
            break;
        case Modo::Nascondi:
            v.controllo->setVisible(!chiuso);
            break;
        }
    }
    // The end of validity follows the duration only.
    ui->Al->setEnabled(false);
}

// ---- Checks and save -----------------------------------------------------------

bool F_ContrattiAssistenza::campiValidi()
{
    // Returns false so that each check can stop in one statement. With durata true it also opens
    // the page at index 2, the third one, after pointing out the box.
    const auto ferma = [this](const char *testo, QWidget *campo, bool durata = false) {
        messaggioStop(QString::fromUtf8(testo));
        core::mostraCasella(campo);
        if (durata)
            ui->SSTab->setCurrentIndex(2);
        return false;
    };
    // A number that reads as 0 counts as missing, so neither an empty box nor a literal 0 gets
    // past this point.
    if (Val(ui->NumeroContratto->text()) == 0)
        return ferma("INSERIRE IL NUMERO DEL CONTRATTO", ui->NumeroContratto);
    // The key decides, not the name: a model name typed in full, without picking it from the list,
    // leaves no key and is stopped here.
    if (Val(ui->IndiceContratto->currentText()) == 0) {
        // A name typed that no model has: say where models are made.
        const QString nome = ui->NomeContratto->currentText().trimmed();
        // An empty name starts as true, which skips the query and leads to the plain request to
        // select a contract. A name that some model has gets the same request, since it was typed
        // and not picked.
        bool esiste = nome.isEmpty();
        Archivio::tentaInSilenzio([&] {
            esiste = esiste || contratti::esisteModello(archivio(), nome);
        });
        if (!esiste) {
            messaggioStop(QString::fromUtf8(MessaggioModelloInesistente).arg(nome));
            core::mostraCasella(ui->NomeContratto);
            return false;
        }
        return ferma("SELEZIONARE IL CONTRATTO", ui->NomeContratto);
    }
    if (ui->Cliente->currentText().isEmpty())
        return ferma("SELEZIONARE IL CLIENTE", ui->Cliente);
    if (!core::controllaNomeCliente(ui->Cliente, ui->Cliente->currentText()))
        return false;
    if (!LeggiData(ui->DataContratto->text()).isValid())
        return ferma("INSERIRE CORRETTAMENTE LA DATA DEL CONTRATTO", ui->DataContratto);
    // The end is checked with the start: a save must never stop half way on it.
    if (!LeggiData(ui->Dal->text()).isValid()
        || (!ui->DurataContratto->currentText().isEmpty() && !LeggiData(ui->Al->text()).isValid()))
        return ferma("INSERIRE CORRETTAMENTE L'INTERVALLO DI DATE DEL CONTRATTO", ui->Dal, true);
    // An empty duration passes the date test above, which looks at Al only when a duration is
    // present, so that the user gets this more exact message.
    if (ui->DurataContratto->currentText().isEmpty())
        return ferma("SELEZIONARE LA DURATA DEL CONTRATTO", ui->DurataContratto, true);

    return m_campi.controlla();
}

Contratto F_ContrattiAssistenza::contrattoDaiCampi() const
{
    // The bindings of legaCampi cover the header boxes alone: the rows come from the equipment
    // panel, and the list of changed customer fields from m_scheda. Without that list salva could
    // not tell which fields to write to a stored customer.
    Contratto c = m_campi.leggi();
    c.righe = m_apparecchiature->righe();
    c.campiClienteCambiati = m_scheda.campiClienteCambiati();
    return c;
}

void F_ContrattiAssistenza::Registra_Click()
{
    // Set first, so that every return before the last line counts as a save not done.
    m_salvataggioRiuscito = false;
    // A row held in the entry boxes goes back into its grid first, or is left out by
    // the user's word.
    if (!RigaDiInserimento::rilasciaTutte(this))
        return;
    if (!campiValidi())
        return;
    // Read once, after the entry rows are released and the checks passed: the same value is
    // checked, saved and shown again, so a row still in its entry boxes would be missing from all
    // three.
    const Contratto c = contrattoDaiCampi();

    Eccedenza troppoLungo;
    core::Esito esito = core::Esito::Pronta;
    // The widths come first and the second check is skipped when a text is too long. Both precede
    // the confirmation, so the user is not asked about a save that these checks already refuse.
    if (!Archivio::tenta([&] {
            troppoLungo = testoTroppoLungo(archivio(), c);
            if (!troppoLungo)
                esito = verificaSalvataggio(archivio(), c);
        }))
        return;
    if (troppoLungo) {
        // The rows are the grid's; every other text is a box of the binding's.
        core::avvisaTroppoLungo(troppoLungo.tabella == QLatin1String("TabellaAssociataContratti")
                                    ? static_cast<QWidget *>(ui->RigheArt)
                                    : m_campi.casellaDi(troppoLungo.campo, troppoLungo.tabella),
                                troppoLungo);
        return;
    }
    if (!core::Scheda::confermaModifica(esito == core::Esito::DaConfermare, QString::fromUtf8(DomandaModifica)))
        return;
    Salvataggio salvato;
    if (esito == core::Esito::DaConfermare || esito == core::Esito::Pronta) {
        // The merge needs the contract as this sheet loaded it. With contract 7 loaded and 7 in
        // the box, m_caricato is the base; a new contract has key 0 and gets none, so salva writes
        // it whole.
        const std::optional<Contratto> base = m_caricato && m_caricato->indice == c.indice && c.indice != 0
                                                  ? m_caricato
                                                  : std::nullopt;
        // The save may run more than once, each time with the answers given so far in scelte.
        // salvato is overwritten at each run and ends up describing the last one.
        const auto fine = core::registraFondendo(
            [&](const core::Scelte &scelte) {
                salvato = salva(archivio(), base, c, scelte);
                return salvato;
            },
            core::nomiDescritti(QStringLiteral("LA SCHEDA CONTRATTO N.RO ") + ui->NumeroContratto->text(), c.cliente,
                                tracciato()),
            {}, &m_scheda);
        if (!fine.salvato)
            return;
        // salva checks number and customer name again inside its transaction, as another
        // workstation may have taken them since the first check. Its outcome replaces the earlier
        // one, and the two refusals below serve both.
        esito = salvato.esito;
    }
    if (esito == core::Esito::NumeroUsato) {
        messaggioStop(QString::fromUtf8(MessaggioNumeroUsato));
        core::mostraCasella(ui->NumeroContratto);
        return;
    }
    if (esito == core::Esito::ClienteEsistente) {
        messaggioStop(QString::fromUtf8(core::MessaggioClienteEsistente));
        core::mostraCasella(ui->Cliente);
        return;
    }
    // The sheet shows what is stored now: its own changes with any another workstation
    // saved meanwhile, rows with their keys; the expiry being edited stays in its boxes.
    std::optional<Contratto> registrato;
    // Values merged in from another workstation are not in c, so the contract is read again.
    // Otherwise c with the keys just assigned already equals what is stored, and no query is
    // needed. If this reading fails the save still stands, and the message below is still true.
    if (salvato.altrui)
        Archivio::tenta([&] { registrato = carica(archivio(), Selezione::PerIndice, salvato.indice); });
    else
        registrato = comeRegistrato(c, salvato);
    if (registrato)
        mostraContratto(*registrato, false);
    Dialoghi::messaggio(QString::fromUtf8(MessaggioRegistrazione), Dialoghi::Icona::Informazione);
    m_scheda.azzeraModificato();
    m_salvataggioRiuscito = true;
}

// ---- Delete and new ------------------------------------------------------------

void F_ContrattiAssistenza::Cancella_Click()
{
    // Cancella is not in the table of BloccaSbloccaCampi and can be clicked on a locked sheet, so
    // the padlock is tested here.
    if (bloccato()) {
        messaggioStop(QStringLiteral("ATTENZIONE SBLOCCARE IL CONTRATTO PER EFEETTUARE LA CANCELLAZIONE"));
        return;
    }
    const qint64 chiave = indice();
    if (chiave == 0) {
        messaggioStop(QStringLiteral("SELEZIONARE IL CONTRATTO DA CANCELLARE"));
        return;
    }
    if (Dialoghi::messaggio(QStringLiteral("CANCELLARE IL CONTRATTO N° ") + ui->NumeroContratto->text()
                                + QStringLiteral("?"),
                            Dialoghi::Icona::Informazione, Dialoghi::Pulsanti::SiNo)
        != Dialoghi::Risposta::Si)
        return;
    // The key is captured by value, so the contract deleted is the one the user confirmed,
    // whatever the box holds by then. Nuovo_Click goes in as the step that empties the sheet.
    core::cancellaRecord(&m_scheda, QStringLiteral("LA SCHEDA CONTRATTO N.RO ") + ui->NumeroContratto->text(),
                         [chiave](db::Database &d) { return elimina(d, chiave); }, [this] { Nuovo_Click(); });
}

void F_ContrattiAssistenza::PulisciCampi()
{
    m_campi.pulisci();
    // Forgetting the loaded contract goes with emptying the boxes: the next save then has no base
    // and writes a contract of its own.
    m_caricato.reset();
    auto scrive = m_scheda.scrittura();
    // The entry rows of the expiries and of the equipment.
    m_scadenze->svuota();
    m_apparecchiature->pulisci();
    core::scriviTestoIn(ui->Stato, QStringLiteral("In Elaborazione"));
    coloraStato();
    ui->DataContratto->setText(TestoData(QDate::currentDate()));
    impostaLucchetto(false);
    m_interventi->PuliscicampiMovimentiAssociati();
    // Clears the record of customer fields changed on the previous contract; left in place, they
    // would be written to the customer of the next one.
    m_scheda.azzeraCampiCliente();
}

void F_ContrattiAssistenza::Nuovo_Click()
{
    // The steps go from the cleared key and the new number to the three lists, which are refreshed
    // last so that they no longer show the previous contract. When the new sheet is refused
    // nothing is cleared and the focus stays put.
    const bool nuova = m_scheda.nuova([this] {
        PulisciCampi();
        NumeroContratto_DblClick();
        m_apparecchiature->Aggiorna_Click();
        m_interventi->AggiornaInterventiAssociati_Click();
        m_scadenze->AggiornaScadenze_Click();
        ui->SSTab->setCurrentIndex(0);
    });
    if (nuova)
        ui->NomeContratto->setFocus();
}

// ---- Contract print ------------------------------------------------------------

void F_ContrattiAssistenza::StampaContratto_Click()
{
    // stampaContratto receives the key and not the boxes, so pending changes must be settled
    // before printing. The key is tested after this step because a save made here can give a new
    // contract its first key.
    if (!m_scheda.lascia())
        return;
    if (indice() == 0) {
        messaggioStop(QStringLiteral("SELEZIONARE UN CONTRATTO"));
        return;
    }
    stampaContratto(indice());
}
