#include "contratti/F_ContrattiAssistenza.h"
#include "ui_F_ContrattiAssistenza.h"

#include "contatti/F_Contatti.h"
#include "contratti/F_TabellaContratti.h"
#include "contratti/StampaContratto.h"
#include "core/AperturaSchede.h"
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
#include "core/RigaDiInserimento.h"
#include "record/Routines.h"
#include "core/StampaRighe.h"
#include "magazzino/Articoli.h"
#include "record/ScritturaCliente.h"
#include "core/StampanteDocumenti.h"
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
#include <cmath>

using namespace contratti;

namespace {

constexpr const char *DomandaSostituireTesti =
    "I TESTI DEL CONTRATTO SONO DIVERSI DA QUELLI DEL MODELLO \"%1\": SOSTITUIRLI CON QUELLI DEL MODELLO?";
constexpr const char *MessaggioModelloInesistente =
    "IL CONTRATTO \"%1\" NON ESISTE: SELEZIONARLO DALL'ELENCO OPPURE CREARLO CON IL PULSANTE \"...\" "
    "(CONFIGURAZIONE CONTRATTI)";
const QString Tabella = QStringLiteral("TabellaContrattiAssistenza");

db::Database &archivio() { return Archivio::apri(); }

// A list of the sheet read again; an archive that cannot be read leaves it empty.
void rileggi(Griglia *g, const QString &sql, const QVariantList &valori)
{
    g->setRows(1);
    if (!Archivio::tenta([&] { g->riempi(archivio(), sql, valori); }))
        g->setRows(1);
}

void messaggioStop(const QString &testo)
{
    Dialoghi::messaggio(testo, Dialoghi::Icona::Critico);
}

// The padlock's two pictures are read from the program folder once, not at every load
// (Qt's own cache holds them, and lets them go with the application).
QIcon immagine(const char *file)
{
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
    if (stato == QLatin1String("Non Accettato"))
        return 0xC0C0C0;
    if (stato == QLatin1String("Scaduto"))
        return 0x8080FF;
    if (stato == QLatin1String("In Corso"))
        return 0x80FF80;
    if (stato == QLatin1String("In Elaborazione"))
        return 0x80FFFF;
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
                       static_cast<QWidget *>(ui->Dal), static_cast<QWidget *>(ui->Al), static_cast<QWidget *>(ui->DaData),
                       static_cast<QWidget *>(ui->AData), static_cast<QWidget *>(ui->TotaleOre),
                       static_cast<QWidget *>(ui->TotalePrezzoTecnici),
                       static_cast<QWidget *>(ui->TotaleCompensiTecnici),
                       static_cast<QWidget *>(ui->TotaleInterventi)})
        Aspetto::sfondo(w, 0xFFC0C0);

    // Typing stops at the narrower field a text goes to (contract, customer); the registry
    // turns these into limits on typing only.
    const auto limita = [](QLineEdit *box, std::initializer_list<std::pair<const char *, const char *>> campi) {
        int larghezza = 0;
        for (const auto &[tabella, campo] : campi) {
            const int l = core::larghezzaCampo(QString::fromLatin1(tabella), QString::fromLatin1(campo));
            if (l > 0 && (larghezza == 0 || l < larghezza))
                larghezza = l;
        }
        if (!box || larghezza == 0)
            return;
        if (auto *lista = qobject_cast<QComboBox *>(box->parentWidget())) {
            // The keys reach the combo, not its edit box.
            Eventi::keyPress(lista, [box, larghezza](int &tasto) {
                if (tasto >= ' ' && box->text().size() - box->selectedText().size() >= larghezza)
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
    Eventi::keyPress(ui->Cliente, [this](int &) { m_scheda.segnaModificato(); });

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
    m_scheda.registra = [this] {
        Registra_Click();
        return m_salvataggioRiuscito;
    };
    m_scheda.iconaDomanda = Dialoghi::Icona::Critico;
    Eventi::change(ui->Stato, this, &F_ContrattiAssistenza::Stato_Click);
    Eventi::click(ui->Stato, this, &F_ContrattiAssistenza::Stato_Click);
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
    Eventi::change(ui->IndiceInterventoAssociato, [this] {
        ui->CaricaSchedaInterventoAssociato->setVisible(Val(ui->IndiceInterventoAssociato->text()) != 0);
    });
    Eventi::keyPress(ui->Numero, [this](int &tasto) {
        if (tasto == Eventi::Invio) {
            tasto = 0;
            ui->CodiceArticolo->setFocus();
        }
    });
    Eventi::keyPress(ui->Matricola, [this](int &tasto) {
        if (tasto == Eventi::Invio) {
            tasto = 0;
            Ins_Click();
        }
    });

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
    connect(ui->Command3, &QPushButton::clicked, this, &F_ContrattiAssistenza::Command3_Click);
    connect(ui->Command4, &QPushButton::clicked, this, &F_ContrattiAssistenza::Command4_Click);
    connect(ui->Command6, &QPushButton::clicked, this, &F_ContrattiAssistenza::Command6_Click);
    connect(ui->Ins, &QPushButton::clicked, this, &F_ContrattiAssistenza::Ins_Click);
    connect(ui->Command7, &QPushButton::clicked, this, &F_ContrattiAssistenza::Command7_Click);
    connect(ui->Cerca, &QPushButton::clicked, this, &F_ContrattiAssistenza::AggiornaInterventiAssociati_Click);
    connect(ui->Command8, &QPushButton::clicked, this, [this] {
        ui->DaData->clear();
        ui->AData->clear();
        AggiornaInterventiAssociati_Click();
    });
    connect(ui->CaricaSchedaInterventoAssociato, &QPushButton::clicked, this,
            &F_ContrattiAssistenza::CaricaSchedaInterventoAssociato_Click);
    CasellaData::collega(ui->DaData);
    CasellaData::collega(ui->AData);

    connect(ui->GrigliaScadenze, &Griglia::click, this, [this](int, int) { GrigliaScadenze_Click(); });
    connect(ui->GrigliaInterventiAssociati, &Griglia::click, this,
            [this](int, int) { GrigliaInterventiAssociati_Click(); });
    connect(ui->GrigliaInterventiAssociati, &Griglia::keyPress, this,
            &F_ContrattiAssistenza::GrigliaInterventiAssociati_KeyPress);

    // Covered equipment: the entry row above the list.
    m_riga = new RigaDiInserimento(ui->RigheArt, ui->IndiceRiga, &m_doppioClick, this);
    m_riga->colonnaNumero = 2;
    m_riga->colonnaPosizione = -1;
    m_riga->colonnaChiave = 0;
    m_riga->guardia = m_scheda.guardia();
    m_riga->impostaRipresa({{3, ui->Numero}, {4, ui->CodiceArticolo}, {5, ui->descrizione}, {6, ui->Matricola},
                            {7, ui->IndiceArticolo}});
    m_riga->scrivi = [this](Griglia &g, int r) {
        g.setTextMatrix(r, 3, ui->Numero->text());
        g.setTextMatrix(r, 4, ui->CodiceArticolo->currentText());
        g.setTextMatrix(r, 5, ui->descrizione->currentText());
        g.setTextMatrix(r, 6, ui->Matricola->text());
        const QString articolo = ui->IndiceArticolo->currentText();
        g.setTextMatrix(r, 7, articolo.isEmpty() ? QStringLiteral("0") : articolo);
    };
    m_riga->dopoModifica = [this] { m_scheda.segnaModificato(); };
    connect(m_riga, &RigaDiInserimento::ripresaRiga, this, [this](int) { ui->Numero->setFocus(); });
    Eventi::sceltaDallElenco(ui->CodiceArticolo, [this](int posizione) { CodiceArticolo_Click(posizione); });
    Eventi::sceltaDallElenco(ui->descrizione, [this](int posizione) { descrizione_Click(posizione); });
    Eventi::gotFocus(ui->CodiceArticolo, this, &F_ContrattiAssistenza::CaricaCombo);
    Eventi::gotFocus(ui->descrizione, this, &F_ContrattiAssistenza::CaricaCombo);
    Eventi::keyPress(ui->CodiceArticolo, [this](int &tasto) {
        if (tasto == Eventi::Invio) {
            tasto = 0;
            cercaCodice();
        }
    });
    Eventi::keyPress(ui->descrizione, [this](int &tasto) {
        if (tasto == Eventi::Invio) {
            tasto = 0;
            ui->Matricola->setFocus();
        }
    });
    for (QComboBox *c : {ui->CodiceArticolo, ui->descrizione})
        connect(c, &QComboBox::editTextChanged, this, [this, c](const QString &testo) {
            // Choosing an entry writes its text first: no reload under the pick.
            const int i = c->currentIndex();
            if (i >= 0 && c->itemText(i) == testo)
                return;
            CaricaCombo();
        });
    for (QComboBox *c : {ui->CodiceArticolo, ui->descrizione}) {
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setCompleter(nullptr);
    }
}

F_ContrattiAssistenza::~F_ContrattiAssistenza()
{
    delete ui;
}

// In the order of the checks. The keys, the customer's name and the model's name count
// as a change by their keys and picks, the state by its own handler (it colours the box
// too), the closed tick not at all.
void F_ContrattiAssistenza::legaCampi()
{
    using C = Contratto;
    auto &c = m_campi;
    c.intero(ui->Indice, &C::indice, {}, true).senzaModifica();
    c.intero(ui->IndiceContratto, &C::indiceContratto, {}, true).senzaModifica();
    c.intero(ui->NumeroContratto, &C::numeroContratto, QStringLiteral("NumeroContratto"), true).documento();
    c.data(ui->DataContratto, &C::dataContratto);
    c.testo(ui->NomeContratto, &C::nomeContratto, QStringLiteral("NomeContratto")).senzaModifica();
    c.testo(ui->Stato, &C::stato, QStringLiteral("Stato")).senzaModifica();
    c.intero(ui->IndiceCliente, &C::indiceCliente, {}, true).senzaModifica();
    // Its text goes to the card only when the user changed it: a rename on the card stays.
    c.testo(ui->Cliente, &C::cliente, QStringLiteral("Cliente")).senzaModifica().cliente(QStringLiteral("RagSociale"));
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
    c.spunta(ui->Chiuso, &C::chiuso).senzaModifica();
    c.testo(ui->Note, &C::note);
}

qint64 F_ContrattiAssistenza::indice() const { return core::intero(ui->Indice->currentText()); }
qint64 F_ContrattiAssistenza::indiceCliente() const { return core::intero(ui->IndiceCliente->currentText()); }
bool F_ContrattiAssistenza::bloccato() const { return ui->Lucchetto->isChecked(); }

// ---- Opening, activation, closing ----------------------------------------------

void F_ContrattiAssistenza::Form_Load()
{
    core::scriviTestoIn(ui->Stato, QStringLiteral("In Elaborazione"));
    coloraStato();
    ui->Frame11->hide();
    ui->CaricaSchedaInterventoAssociato->hide();
    ui->DataContratto->setText(TestoData(QDate::currentDate()));
    bool caricato = false;
    if (Globali::IndiceContrattoDaAprire != 0) {
        // A stored contract: its load fills the three lists, once.
        ui->Indice->setEditText(QString::number(Globali::IndiceContrattoDaAprire));
        CaricaContratto();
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
        Aggiorna_Click();
        AggiornaScadenze_Click();
        NumeroContratto_DblClick();
        AggiornaInterventiAssociati_Click();
    }
    m_scheda.azzera();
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
    Globali::ClienteDaCaricare = true;
    ui->Cliente->setFocus();
    Finestre::mostra<F_Contatti>();
}

// ---- Loading and browsing ------------------------------------------------------

bool F_ContrattiAssistenza::caricaContratto(Selezione selezione, qint64 valore)
{
    std::optional<Contratto> c;
    if (!Archivio::tenta([&] { c = carica(archivio(), selezione, valore); }))
        return false;
    if (!c)
        return false;
    mostraContratto(*c);
    m_scheda.azzeraModificato();
    return true;
}

void F_ContrattiAssistenza::mostraRighe(const Contratto &c)
{
    Griglia *g = ui->RigheArt;
    m_riga->dimenticaRipresa();
    g->setRows(1);
    g->setCols(8);
    g->setRows(int(c.righe.size()) + 1);
    int r = 0;
    for (const auto &a : c.righe) {
        ++r;
        const QString celle[] = {QString::number(a.indice), QString::number(c.indice), QString::number(r), a.numero,
                                 a.codiceArticolo, a.descrizione, a.matricola, QString::number(a.indiceArticolo)};
        for (int k = 0; k < 8; ++k)
            g->setTextMatrix(r, k, celle[k]);
    }
    DimensionaGriglia_Click();
}

void F_ContrattiAssistenza::CaricaContratto()
{
    if (caricaContratto(Selezione::PerIndice, indice()))
        Globali::IndiceContrattoDaAprire = 0;
}

void F_ContrattiAssistenza::scorri(Selezione verso)
{
    m_scheda.scorri(ui->NumeroContratto, Tabella, QStringLiteral("NumeroContratto"),
                    [this, verso](qint64 numero) { caricaContratto(verso, numero); });
}

void F_ContrattiAssistenza::mostraContratto(const Contratto &c, bool svuota)
{
    m_campi.mostra(c);
    {
        auto scrive = m_scheda.scrittura();
        impostaLucchetto(true);
        if (svuota) {
            svuotaScadenza();
        }
    }
    coloraStato();
    // The rows as read with the header.
    mostraRighe(c);
    m_caricato = c;
    AggiornaScadenze_Click();
    AggiornaInterventiAssociati_Click();
}

void F_ContrattiAssistenza::NumeroContratto_DblClick()
{
    qint64 numero = 0;
    if (Archivio::tentaInSilenzio([&] { numero = numeroProposto(archivio()); }))
        ui->NumeroContratto->setText(QString::number(numero));
}

// ---- Customer, model, dates ----------------------------------------------------

void F_ContrattiAssistenza::Cliente_Click(int posizione)
{
    // A customer handed back by the card is taken whatever the list shows.
    std::optional<QString> scelta;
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
    auto scrive = m_scheda.scrittura();
    const qint64 chiave = core::intero(m_ricercaModelli->scegli(posizione));
    std::optional<Modello> m;
    if (!Archivio::tentaInSilenzio([&] { m = modello(archivio(), chiave); }) || !m)
        return;
    ui->IndiceContratto->setEditText(QString::number(m->indice));
    m_scheda.segnaModificato();
    // What the user wrote in the texts is not lost without a word.
    const std::pair<QPlainTextEdit *, QString> testi[] = {
        {ui->DescrizioneContratto, m->descrizioneContratto}, {ui->PrestazioniIncluse, m->prestazioniIncluse},
        {ui->PrestazioniEscluse, m->prestazioniEscluse},     {ui->Clausole, m->clausole},
        {ui->ObblighiCliente, m->obblighiCliente}};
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
    const QDate dal = LeggiData(ui->Dal->text());
    if (!dal.isValid())
        return;
    const QDate al = fineValidita(dal, ui->DurataContratto->currentText());
    if (!al.isValid()) {
        messaggioStop(QStringLiteral("La durata del contratto non è valida"));
        return;
    }
    ui->Al->setText(TestoData(al));
}

void F_ContrattiAssistenza::Dal_LostFocus()
{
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
    if (const auto colore = coloreStato(ui->Stato->currentText())) {
        Aspetto::sfondo(ui->Stato, *colore);
        if (ui->Stato->lineEdit())
            Aspetto::sfondo(ui->Stato->lineEdit(), *colore);
    }
}

// ---- Padlock -------------------------------------------------------------------

void F_ContrattiAssistenza::impostaLucchetto(bool chiuso)
{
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
    ui->Lucchetto->setIcon(immagine(chiuso ? "lucchetto.bmp" : "lucchettoaperto.bmp"));
    if (chiuso)
        ui->NomeContratto->setFocus();
    else
        ui->DataContratto->setFocus();
}

void F_ContrattiAssistenza::BloccaSbloccaCampi()
{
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
    const auto ferma = [this](const char *testo, QWidget *campo, bool durata = false) {
        messaggioStop(QString::fromUtf8(testo));
        core::mostraCasella(campo);
        if (durata)
            ui->SSTab->setCurrentIndex(2);
        return false;
    };
    if (Val(ui->NumeroContratto->text()) == 0)
        return ferma("INSERIRE IL NUMERO DEL CONTRATTO", ui->NumeroContratto);
    if (Val(ui->IndiceContratto->currentText()) == 0) {
        // A name typed that no model has: say where models are made.
        const QString nome = ui->NomeContratto->currentText().trimmed();
        bool esiste = nome.isEmpty();
        Archivio::tentaInSilenzio([&] {
            esiste = esiste || archivio().scalare(QStringLiteral("SELECT 1 FROM TabellaContratti WHERE NomeContratto = ?"), {nome}).isValid();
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
    if (ui->DurataContratto->currentText().isEmpty())
        return ferma("SELEZIONARE LA DURATA DEL CONTRATTO", ui->DurataContratto, true);

    return m_campi.controlla();
}

Contratto F_ContrattiAssistenza::contrattoDaiCampi() const
{
    Contratto c = m_campi.leggi();
    const Griglia *g = ui->RigheArt;
    for (int r = 1; r < g->rows(); ++r)
        c.righe.push_back({g->textMatrix(r, 3), g->textMatrix(r, 4), g->textMatrix(r, 5), g->textMatrix(r, 6),
                           core::intero(g->textMatrix(r, 7)), core::intero(g->textMatrix(r, 0))});
    c.campiClienteCambiati = m_scheda.campiClienteCambiati();
    return c;
}

void F_ContrattiAssistenza::Registra_Click()
{
    m_salvataggioRiuscito = false;
    if (!campiValidi())
        return;
    const Contratto c = contrattoDaiCampi();

    Eccedenza troppoLungo;
    core::Esito esito = core::Esito::Pronta;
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
        const std::optional<Contratto> base = m_caricato && m_caricato->indice == c.indice && c.indice != 0
                                                  ? m_caricato
                                                  : std::nullopt;
        const auto fine = core::registraFondendo(
            [&](const core::Scelte &scelte) {
                salvato = salva(archivio(), base, c, scelte);
                return salvato;
            },
            core::nomiDescritti(QStringLiteral("LA SCHEDA CONTRATTO N.RO ") + ui->NumeroContratto->text(), c.cliente,
                                tracciato()));
        if (fine.scartata)
            m_scheda.azzeraModificato();
        if (!fine.salvato)
            return;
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
    if (!Archivio::tenta([&] { elimina(archivio(), chiave); }))
        return;
    Dialoghi::messaggio(QString::fromUtf8(MessaggioCancellazione), Dialoghi::Icona::Informazione);
    Nuovo_Click();
}

void F_ContrattiAssistenza::PulisciCampi()
{
    m_campi.pulisci();
    m_caricato.reset();
    m_scadenzaScelta.reset();
    auto scrive = m_scheda.scrittura();
    // The entry rows of the expiries and of the equipment.
    for (QComboBox *c : {ui->IndiceScadenza, ui->IndiceArticolo, ui->descrizione, ui->CodiceArticolo})
        core::scriviTestoIn(c, QString());
    for (QLineEdit *e : {ui->Scadenza, ui->Numero, ui->Matricola})
        e->clear();
    ui->DescrizioneScadenza->clear();
    core::scriviTestoIn(ui->Stato, QStringLiteral("In Elaborazione"));
    coloraStato();
    ui->DataContratto->setText(TestoData(QDate::currentDate()));
    impostaLucchetto(false);
    PuliscicampiMovimentiAssociati();
    m_scheda.azzeraCampiCliente();
}

void F_ContrattiAssistenza::Nuovo_Click()
{
    const bool nuova = m_scheda.nuova([this] {
        PulisciCampi();
        NumeroContratto_DblClick();
        Aggiorna_Click();
        AggiornaInterventiAssociati_Click();
        AggiornaScadenze_Click();
        ui->SSTab->setCurrentIndex(0);
    });
    if (nuova)
        ui->NomeContratto->setFocus();
}

// ---- Covered equipment list ----------------------------------------------------

void F_ContrattiAssistenza::Aggiorna_Click()
{
    m_riga->dimenticaRipresa();
    rileggi(ui->RigheArt, righeSql(), {indice()});
    DimensionaGriglia_Click();
}

void F_ContrattiAssistenza::DimensionaGriglia_Click()
{
    const QStringList titoli = {QString(), QString(), QString(), QStringLiteral("Num."),
                                QStringLiteral("Cod.Articolo"), QStringLiteral("Descrizione"),
                                QStringLiteral("Seriale"), QString()};
    const QList<QWidget *> caselle = {nullptr, nullptr, nullptr, ui->Numero, ui->CodiceArticolo, ui->descrizione,
                                      ui->Matricola, nullptr};
    std::vector<griglie::Colonna> colonne;
    for (int c = 0; c < 8; ++c) {
        QWidget *w = caselle[c];
        // The width the row's layout gives the box, shown or not yet.
        colonne.push_back({titoli[c], w ? Aspetto::twip(std::clamp(w->sizeHint().width(), w->minimumWidth(), w->maximumWidth())) : 0});
    }
    ui->RigheArt->impostaColonne(colonne);
}

void F_ContrattiAssistenza::Ins_Click()
{
    m_riga->inserisci();
    {
        auto scrive = m_scheda.scrittura();
        ui->CodiceArticolo->setEditText(QString());
        ui->IndiceArticolo->setEditText(QString());
        ui->descrizione->setEditText(QString());
        ui->Numero->clear();
        ui->IndiceRiga->clear();
        ui->Matricola->clear();
    }
    ui->Numero->setFocus();
}

// The customer's current equipment, whatever is typed: the lists are not a search.
void F_ContrattiAssistenza::CaricaCombo()
{
    if (m_scheda.scrive())
        return;
    auto scrive = m_scheda.scrittura();
    std::vector<ApparecchiaturaOfferta> offerte;
    const qint64 cliente = indiceCliente();
    if (!Archivio::tenta([&] { offerte = apparecchiatureCliente(archivio(), cliente); }))
        return;
    for (QComboBox *c : {ui->descrizione, ui->CodiceArticolo, ui->IndiceArticolo, ui->MatricolaAppoggio}) {
        const QString testo = c->currentText();
        const int cursore = c->lineEdit() ? c->lineEdit()->cursorPosition() : 0;
        c->clear();
        for (const auto &o : offerte) {
            if (c == ui->descrizione)
                c->addItem(o.descrizione);
            else if (c == ui->CodiceArticolo)
                c->addItem(o.codice);
            else if (c == ui->IndiceArticolo)
                c->addItem(QString::number(o.indiceArticolo));
            else
                c->addItem(o.seriale);
        }
        c->setCurrentIndex(-1);
        if (c->isEditable()) {
            c->setEditText(testo);
            c->lineEdit()->setCursorPosition(std::min(cursore, int(testo.size())));
        }
    }
}

void F_ContrattiAssistenza::CodiceArticolo_Click(int posizione)
{
    {
        auto scrive = m_scheda.scrittura();
        ui->IndiceArticolo->setEditText(ui->IndiceArticolo->itemText(posizione));
        AggiornaArticolo_Click();
    }
    ui->Matricola->setText(ui->MatricolaAppoggio->itemText(posizione));
    m_scheda.segnaModificato();
}

void F_ContrattiAssistenza::descrizione_Click(int posizione)
{
    CodiceArticolo_Click(posizione);
}

void F_ContrattiAssistenza::AggiornaArticolo_Click()
{
    std::optional<ApparecchiaturaOfferta> a;
    const qint64 cliente = indiceCliente();
    const qint64 articolo = core::intero(ui->IndiceArticolo->currentText());
    if (!Archivio::tentaInSilenzio([&] { a = apparecchiaturaCliente(archivio(), cliente, articolo); }) || !a)
        return;
    auto scrive = m_scheda.scrittura();
    ui->IndiceArticolo->setEditText(QString::number(a->indiceArticolo));
    ui->CodiceArticolo->setEditText(a->codice);
    ui->descrizione->setEditText(a->descrizione);
}

void F_ContrattiAssistenza::cercaCodice()
{
    std::optional<magazzino::Articolo> a;
    const QString codice = ui->CodiceArticolo->currentText();
    if (Archivio::tentaInSilenzio(
            [&] { a = magazzino::articoloPerCodice(archivio(), codice, magazzino::Ambito::Apparecchiature); })
        && a) {
        ui->IndiceArticolo->setEditText(QString::number(a->indice));
        ui->CodiceArticolo->setEditText(a->codice);
        auto scrive = m_scheda.scrittura();
        ui->descrizione->setEditText(a->descrizione);
    }
    ui->descrizione->setFocus();
}

// ---- Expiries ------------------------------------------------------------------

void F_ContrattiAssistenza::svuotaScadenza()
{
    m_scadenzaScelta.reset();
    ui->IndiceScadenza->setEditText(QString());
    ui->Scadenza->clear();
    ui->DescrizioneScadenza->clear();
}

void F_ContrattiAssistenza::AggiornaScadenze_Click()
{
    rileggi(ui->GrigliaScadenze, scadenzeSql(), {indice()});
    DimensionaGrigliaScadenze_Click();
}

void F_ContrattiAssistenza::DimensionaGrigliaScadenze_Click()
{
    static const std::vector<griglie::Colonna> colonne = {
        {QString(), 0},
        {QString(), 0},
        {QStringLiteral("Mesi Scadenza"), 1500},
        {QString(), 0},
    };
    ui->GrigliaScadenze->impostaColonne(colonne);
}

void F_ContrattiAssistenza::GrigliaScadenze_Click()
{
    Griglia *g = ui->GrigliaScadenze;
    if (g->row() < 1)
        return;
    g->evidenziaRiga(Globali::RigaPrecedente, Globali::RigaCorrente);
    mostraScadenza(g->row());
}

void F_ContrattiAssistenza::mostraScadenza(int riga)
{
    const Griglia *g = ui->GrigliaScadenze;
    const Scadenza s{core::intero(g->textMatrix(riga, 0)), g->textMatrix(riga, 2), g->textMatrix(riga, 3)};
    ui->IndiceScadenza->setEditText(QString::number(s.indice));
    ui->Scadenza->setText(s.scadenza);
    ui->DescrizioneScadenza->setPlainText(s.descrizione);
    // What the save compares with: the expiry as listed, and as its boxes read it.
    m_scadenzaScelta = s;
    m_scadenzaMostrata = {s.indice, ui->Scadenza->text(), ui->DescrizioneScadenza->toPlainText()};
}

void F_ContrattiAssistenza::Command3_Click()
{
    const qint64 contratto = indice();
    if (contratto == 0) {
        messaggioStop(QStringLiteral("SELEZIONARE UN CONTRATTO"));
        return;
    }
    if (ui->Scadenza->text().isEmpty()) {
        messaggioStop(QStringLiteral("INSERIRE IL NUMERO DI MESI DELLA SCADENZA"));
        return;
    }
    if (!core::controllaCampi({{ui->Scadenza, QStringLiteral("TabellaScadenzeContratti"), QStringLiteral("Scadenza")}}))
        return;
    const qint64 chiave = core::intero(ui->IndiceScadenza->currentText());
    bool esiste = false;
    if (!Archivio::tenta([&] { esiste = chiave != 0 && esisteScadenza(archivio(), chiave); }))
        return;
    if (esiste
        && Dialoghi::messaggio(
               QStringLiteral("ATTENZIONE SI STA' MODIFICANDO UNA SCADENZA ASSOCIATA AL CONTRATTO, CONTINUARE?"),
               Dialoghi::Icona::Domanda, Dialoghi::Pulsanti::SiNo)
               != Dialoghi::Risposta::Si)
        return;
    // An expiry picked from the list is compared with what is stored now; one deleted
    // meanwhile is offered to be stored again.
    const Scadenza mia{chiave, ui->Scadenza->text(), ui->DescrizioneScadenza->toPlainText()};
    const std::optional<Scadenza> base =
        chiave != 0 && m_scadenzaScelta && m_scadenzaScelta->indice == chiave ? m_scadenzaScelta : std::nullopt;
    const Scadenza mostrata = base ? m_scadenzaMostrata : mia;
    const core::NomiRegistrazione nomi =
        core::nomiDescritti(QStringLiteral("LA SCADENZA DI ") + (base ? base->scadenza : mia.scadenza)
                                + QStringLiteral(" MESI DEL CONTRATTO N.RO ") + ui->NumeroContratto->text(),
                            {}, tracciatoScadenza());
    const auto fine = core::registraFondendo(
        [&](const core::Scelte &scelte) {
            return salvaScadenza(archivio(), contratto, base, mostrata, base || esiste ? mia : Scadenza{0, mia.scadenza, mia.descrizione}, scelte);
        },
        nomi);
    if (fine.fermata == core::Esito::Fermata) {
        messaggioStop(QStringLiteral("IL CONTRATTO NON E' PIU' IN ARCHIVIO: SCADENZA NON REGISTRATA"));
        return;
    }
    if (!fine.salvato)
        return;
    const qint64 registrata = fine.salvato->indice;
    ui->IndiceScadenza->setEditText(QString::number(registrata));
    Dialoghi::messaggio(QString::fromUtf8(MessaggioRegistrazione), Dialoghi::Icona::Informazione);
    AggiornaScadenze_Click();
    // The boxes show the expiry as stored, so that its next save compares with it.
    const Griglia *g = ui->GrigliaScadenze;
    for (int r = 1; r < g->rows(); ++r)
        if (core::intero(g->textMatrix(r, 0)) == registrata)
            mostraScadenza(r);
}

void F_ContrattiAssistenza::Command4_Click()
{
    const qint64 chiave = core::intero(ui->IndiceScadenza->currentText());
    if (chiave == 0) {
        messaggioStop(QStringLiteral("SELEZIONARE UNA SCADENZA"));
        return;
    }
    bool esiste = false;
    if (!Archivio::tenta([&] { esiste = esisteScadenza(archivio(), chiave); }))
        return;
    if (esiste) {
        if (Dialoghi::messaggio(QStringLiteral("ATTENZIONE CANCELLARE LA SCADENZA SELEZIONATA?"),
                                Dialoghi::Icona::Informazione, Dialoghi::Pulsanti::SiNo)
            != Dialoghi::Risposta::Si)
            return;
        if (!Archivio::tenta([&] { eliminaScadenza(archivio(), chiave); }))
            return;
    }
    Dialoghi::messaggio(QString::fromUtf8(MessaggioCancellazione), Dialoghi::Icona::Informazione);
    AggiornaScadenze_Click();
    Command6_Click();
}

void F_ContrattiAssistenza::Command6_Click()
{
    svuotaScadenza();
    ui->Scadenza->setFocus();
}

// ---- Linked service calls ------------------------------------------------------

void F_ContrattiAssistenza::AggiornaInterventiAssociati_Click()
{
    Collegati c;
    c.numeroContratto = core::intero(ui->NumeroContratto->text());
    c.da = LeggiData(ui->DaData->text());
    c.a = LeggiData(ui->AData->text());
    Griglia *g = ui->GrigliaInterventiAssociati;
    rileggi(g, interventiSql(c), interventiValori(c));
    TotaliCollegati t;
    if (Archivio::tentaInSilenzio([&] { t = totaliCollegati(archivio(), c); })) {
        const auto valuta = [](const std::optional<double> &v) { return v ? FormattaValuta(*v) : QString(); };
        ui->TotaleOre->setText(t.ore ? numeroSemplice(*t.ore) : QString());
        ui->TotaleCompensiTecnici->setText(valuta(t.compensiTecnici));
        ui->TotalePrezzoTecnici->setText(valuta(t.prezzoTecnici));
        ui->TotaleInterventi->setText(valuta(t.interventi));
        m_totaleRiferimenti = valuta(t.riferimenti);
    }
    for (int r = 1; r < g->rows(); ++r)
        g->setTextMatrix(r, 4, FormattaValuta(ConvertiNumero(g->textMatrix(r, 4))));
    DimensionaGrigliaInterventiAssociati_Click();
}

void F_ContrattiAssistenza::DimensionaGrigliaInterventiAssociati_Click()
{
    static const std::vector<griglie::Colonna> colonne = {
        {QString(), 0},
        {QStringLiteral("N°"), 700, Griglia::numeroPiuLargo()},
        {QStringLiteral("Data"), 1200, Griglia::dataPiuLarga()},
        {QStringLiteral("Cliente"), 3000},
        {QStringLiteral("Totale"), 1200, Griglia::importoPiuLargo(), Qt::AlignRight | Qt::AlignVCenter},
        {QStringLiteral("Saldato"), 1200, QStringLiteral("Non Saldato")},
    };
    ui->GrigliaInterventiAssociati->impostaColonne(colonne);
}

void F_ContrattiAssistenza::GrigliaInterventiAssociati_Click()
{
    Griglia *g = ui->GrigliaInterventiAssociati;
    if (g->row() < 1)
        return;
    g->evidenziaRiga(Globali::RigaPrecedente, Globali::RigaCorrente);
    ui->IndiceInterventoAssociato->setText(g->textMatrix(g->row(), 0));
}

void F_ContrattiAssistenza::GrigliaInterventiAssociati_KeyPress(int tasto)
{
    Griglia *g = ui->GrigliaInterventiAssociati;
    if (tasto != Eventi::Esc || g->row() < 1)
        return;
    g->setRowBackColor(g->row(), QColor());
    PuliscicampiMovimentiAssociati();
}

void F_ContrattiAssistenza::PuliscicampiMovimentiAssociati()
{
    for (QLineEdit *e : {ui->IndiceInterventoAssociato, ui->DaData, ui->AData, ui->TotaleOre,
                         ui->TotaleCompensiTecnici, ui->TotalePrezzoTecnici, ui->TotaleInterventi})
        e->clear();
    m_totaleRiferimenti.clear();
}

void F_ContrattiAssistenza::CaricaSchedaInterventoAssociato_Click()
{
    const qint32 chiave = qint32(core::intero(ui->IndiceInterventoAssociato->text()));
    if (chiave == 0)
        return;
    // The open sheet's own save question comes first.
    core::apriScheda(QStringLiteral("F_SchedaIntervento"), [chiave] { Globali::IndiceInterventoDaAprire = chiave; });
}

void F_ContrattiAssistenza::Command7_Click()
{
    const Griglia *g = ui->GrigliaInterventiAssociati;
    StampaCollegati s;
    s.numeroContratto = ui->NumeroContratto->text();
    s.daData = ui->DaData->text();
    s.aData = ui->AData->text();
    s.totaleOre = ui->TotaleOre->text();
    s.totaleRiferimenti = m_totaleRiferimenti;
    s.totaleTecnici = ui->TotalePrezzoTecnici->text();
    s.totaleInterventi = ui->TotaleInterventi->text();
    Stampe::stampaGenerica(righeStampaCollegati(s, Stampe::celleGriglia(*g), Stampe::larghezzeGriglia(*g),
                                                QDate::currentDate()));
}

// ---- Contract print ------------------------------------------------------------

void F_ContrattiAssistenza::StampaContratto_Click()
{
    if (!m_scheda.lascia())
        return;
    if (indice() == 0) {
        messaggioStop(QStringLiteral("SELEZIONARE UN CONTRATTO"));
        return;
    }
    stampaContratto(indice());
}
