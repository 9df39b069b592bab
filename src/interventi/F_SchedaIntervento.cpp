#include "interventi/F_SchedaIntervento.h"
#include "ui_F_SchedaIntervento.h"

#include "core/AperturaSchede.h"
#include "core/Archivio.h"
#include "core/Aspetto.h"
#include "core/CasellaData.h"
#include "core/CodiceLavorazione.h"
#include "core/ControlliCampi.h"
#include "core/F_SelezioneStampante.h"
#include "core/Eventi.h"
#include "core/Globali.h"
#include "core/BloccoCliente.h"
#include "core/RegistraScheda.h"
#include "record/Routines.h"
#include "core/StampanteDocumenti.h"
#include "core/Tecnici.h"
#include "record/ScritturaCliente.h"
#include "core/Scheda.h"
#include "core/Variabili.h"
#include "core/RigaDiInserimento.h"
#include "interventi/Prezzi.h"
#include "interventi/StampaScheda.h"
#include "platform/Dialoghi.h"


#include <QBoxLayout>
#include <QComboBox>
#include <QFrame>
#include <QPushButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QDateTime>
#include <QStyle>
#include <cmath>

using namespace interventi;

namespace {

constexpr quint32 ColoreConRighe = 0x8080FF;   // &H8080FF: the sheet has rows of that kind
constexpr quint32 ColoreSenzaRighe = 0xC0FFC0; // &HC0FFC0: none
constexpr const char *ChiaveListino = "F_SchedaIntervento_Listino";
constexpr const char *ChiaveConPrezzi = "F_SchedaIntervento_ConPrezzi";
constexpr const char *ChiaveStampaBase = "F_SchedaIntervento_StampaBase";
constexpr const char *ChiaveConAnteprima = "F_SchedaIntervento_ConAnteprima";
constexpr const char *ChiaveDiretta = "F_SchedaIntervento_Diretta";

db::Database &archivio() { return Archivio::apri(); }

QString numeroOVuoto(qint64 n) { return n == 0 ? QString() : QString::number(n); }

// A box that must read as a date or a time: a time alone lies on the engine's day zero.
QDate dataDi(const QString &testo)
{
    const QDate d = LeggiData(testo);
    if (d.isValid())
        return d;
    return LeggiOra(testo).isValid() ? QDate(1899, 12, 30) : QDate();
}

QTime oraDi(const QString &testo)
{
    const QTime t = LeggiOra(testo);
    if (t.isValid())
        return t;
    return LeggiData(testo).isValid() ? QTime(0, 0) : QTime();
}

} // namespace

F_SchedaIntervento::F_SchedaIntervento(QWidget *parent)
    : Finestra(parent), ui(new Ui::F_SchedaIntervento)
{
    ui->setupUi(this);
    ui->FrameRicerca->hide();
    // The header keeps its places whatever the customers' names: the longest name in the
    // list never widens the customer box nor pushes the phone boxes aside.
    ui->Cliente->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ui->Cliente->setMinimumContentsLength(20);
    ui->Telefono->setFixedWidth(124);
    ui->Cellulare->setFixedWidth(124);
    ui->gridTestata->setColumnStretch(1, 1);
    ui->DidascaliaScorri->setText(QStringLiteral("< SCORRI >"));
    ui->DidascaliaRichiesto->setText(QStringLiteral("Descrizione Intervento"));
    ui->DidascaliaEffettuato->setText(QStringLiteral("Intervento Effettuato"));
    for (QLineEdit *t : {ui->DidascaliaScorri, ui->DidascaliaRichiesto, ui->DidascaliaEffettuato}) {
        t->setAlignment(Qt::AlignCenter);
        t->setFocusPolicy(Qt::NoFocus);
    }
    // The work-type code boxes beside the two headings: Enter appends the stored
    // description of the typed code to the work text below.
    QWidget *richiesto = creaCodiceLavorazione(ui->DidascaliaRichiesto, QStringLiteral("Text5"), ui->InterventoRichiesto);
    QWidget *effettuato =
        creaCodiceLavorazione(ui->DidascaliaEffettuato, QStringLiteral("Text1"), ui->InterventoEffettuato);
    // Tab reaches each code just before the box it writes into, as the form shows them.
    QWidget::setTabOrder(ui->Cellulare, richiesto);
    QWidget::setTabOrder(richiesto, ui->InterventoRichiesto);
    QWidget::setTabOrder(ui->InterventoRichiesto, effettuato);
    QWidget::setTabOrder(effettuato, ui->InterventoEffettuato);
    ui->Command5->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));

    // The keys of the sheet and of its customer are the program's, out of sight.
    ui->Indice->hide();
    ui->IndiceCliente->hide();
    // The customer block: the name searched as typed, the contact boxes filled from the
    // customer picked or handed back by the card, the price list taken from it.
    m_cliente = new core::BloccoCliente(ui->Cliente, ui->IndiceCliente, m_scheda.guardia(),
                                        {{ui->Telefono, "InfoTel"}, {ui->Cellulare, "InfoCell"},
                                         {ui->Indirizzo, "Indirizzo"}},
                                        this);
    core::collegaAllaScheda(m_cliente, m_scheda, [this](const core::ClienteScheda &cliente) {
        m_pannelli.pezzi()->impostaListino(cliente.numeroListino ? QString::number(*cliente.numeroListino)
                                                                 : LeggiVariabileTesto(ChiaveListino));
        // A sheet not stored yet lists the equipment of the customer loaded; a stored one
        // keeps the equipment it holds.
        if (indice() == 0)
            m_pannelli.clienteCambiato(cliente.indice);
    });

    legaCampi();
    m_scheda.registra = [this] {
        Registra_Click();
        return m_registrazioneRiuscita;
    };
    // No customer, no equipment.
    connect(ui->IndiceCliente, &QComboBox::editTextChanged, this, [this] {
        if (indice() == 0 && indiceCliente() == 0)
            m_pannelli.clienteCambiato(0);
    });

    // Enter moves on; amounts take a comma for a point.
    Eventi::catena({ui->Indirizzo, ui->Telefono, ui->Cellulare, ui->InterventoRichiesto});
    Eventi::catena({ui->DurataIntervento, ui->PrezzoDurataIntervento, ui->AccontoDocumento, ui->PrezzoDocumento,
                    ui->Saldato, ui->Stato, ui->Registra});
    for (QWidget *w : {ui->PrezzoDirittoDiChiamata, ui->DurataIntervento, ui->PrezzoDurataIntervento,
                       ui->AccontoDocumento, ui->PrezzoDocumento})
        Eventi::importo(w);
    // The parts total is the parts grid's: a typed amount would be in no row.
    ui->TotaleArticoli2->setReadOnly(true);
    Eventi::keyPress(ui->Saldato, this, &F_SchedaIntervento::Saldato_KeyPress);
    Eventi::keyUp(ui->DurataIntervento, [this](int tasto, Qt::KeyboardModifiers) { DurataIntervento_KeyUp(tasto); });
    for (QWidget *w : {ui->PrezzoDurataIntervento, ui->PrezzoDirittoDiChiamata})
        Eventi::keyUp(w, [this](int, Qt::KeyboardModifiers) { CalcolaTotaleIntervento(); });
    Eventi::dblClick(ui->PrezzoDocumento, this, &F_SchedaIntervento::CalcolaTotaleIntervento);

    // Date and time boxes.
    CasellaData::collega(ui->Data);
    Eventi::dblClick(ui->DataChiamata, [this] { CasellaData::scegliData(ui->DataChiamata); });
    Eventi::lostFocus(ui->OraInizioIntervento, [this] { Ora_LostFocus(ui->OraInizioIntervento); });
    Eventi::lostFocus(ui->OraFineIntervento, [this] { Ora_LostFocus(ui->OraFineIntervento); });
    Eventi::dblClick(ui->NumeroIntervento, this, &F_SchedaIntervento::NumeroIntervento_DblClick);

    // Contract and job-site link search.
    Eventi::dblClick(ui->NumeroContrattoAssociato, [this] { apriRicerca(QStringLiteral("Contratto")); });
    Eventi::dblClick(ui->NumeroCantiereAssociato, [this] { apriRicerca(QStringLiteral("Cantiere")); });
    const auto tastiLink = [this](const QString &tipo) {
        return [this, tipo](int tasto, Qt::KeyboardModifiers) {
            if (tasto == Qt::Key_F4)
                apriRicerca(tipo);
            else if (tasto == Qt::Key_Escape)
                chiudiRicerca();
        };
    };
    Eventi::keyUp(ui->NumeroContrattoAssociato, tastiLink(QStringLiteral("Contratto")));
    Eventi::keyUp(ui->NumeroCantiereAssociato, tastiLink(QStringLiteral("Cantiere")));
    connect(ui->GrigliaRicerca, &Griglia::dblClick, this, &F_SchedaIntervento::GrigliaRicerca_DblClick);
    connect(ui->GrigliaRicerca, &Griglia::keyPress, this, [this](int carattere) {
        if (carattere == Eventi::Invio)
            GrigliaRicerca_DblClick();
        else if (carattere == Eventi::Esc)
            chiudiRicerca();
    });
    connect(ui->GrigliaRicerca, &Griglia::rowColChange, this, [this](int riga, int) {
        if (riga > 0)
            ui->GrigliaRicerca->evidenziaRiga(Globali::RigaPrecedente, Globali::RigaCorrente);
    });
    connect(ui->GrigliaRicerca, &Griglia::lostFocus, this, [this] {
        if (ui->GrigliaRicerca->row() > 0)
            ui->GrigliaRicerca->setRowBackColor(ui->GrigliaRicerca->row(), QColor());
    });

    // Buttons.
    connect(ui->Registra, &QPushButton::clicked, this, &F_SchedaIntervento::Registra_Click);
    connect(ui->Command1, &QPushButton::clicked, this, &F_SchedaIntervento::Command1_Click);
    connect(ui->Command2, &QPushButton::clicked, this, &F_SchedaIntervento::Command2_Click);
    connect(ui->Command4, &QPushButton::clicked, this, &F_SchedaIntervento::Command4_Click);
    connect(ui->Fine, &QPushButton::clicked, this, &F_SchedaIntervento::Fine_Click);
    connect(ui->Command5, &QToolButton::clicked, this, &F_SchedaIntervento::Command5_Click);
    connect(ui->Command6, &QPushButton::clicked, this, &F_SchedaIntervento::Command6_Click);
    connect(ui->Avanti, &QToolButton::clicked, this, &F_SchedaIntervento::Avanti_Click);
    connect(ui->Indietro, &QToolButton::clicked, this, &F_SchedaIntervento::Indietro_Click);
    connect(ui->AllegatoG, &QPushButton::clicked, this, &F_SchedaIntervento::AllegatoG_Click);

    // Print options, saved as they are chosen.
    core::collegaOpzioniStampa(ui->ConAnteprima, ui->Diretta, [this](bool) { salvaOpzioniStampa(); });
    connect(ui->ConPrezzi, &QAbstractButton::clicked, this, [this] {
        SalvaVariabileTesto(ChiaveConPrezzi, ui->ConPrezzi->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    });
    connect(ui->StampaBase, &QAbstractButton::clicked, this, [this] {
        SalvaVariabileTesto(ChiaveStampaBase, ui->StampaBase->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    });

    coloraStrisce(Collegamenti{});
    collocaPannelli();
    Eventi::pagineDopoLeSchede(ui->SSTab1);
}

F_SchedaIntervento::~F_SchedaIntervento()
{
    delete ui;
}

namespace {

// A panel floating over the first tab.
QFrame *cornice(QWidget *tab, const QString &nome, QWidget *pannello)
{
    auto *f = new QFrame(tab);
    f->setObjectName(nome);
    f->setFrameShape(QFrame::Box);
    f->setAutoFillBackground(true);
    auto *l = new QVBoxLayout(f);
    l->setContentsMargins(2, 2, 2, 2);
    l->addWidget(pannello);
    f->adjustSize();
    f->hide();
    return f;
}

QPushButton *pulsante(QBoxLayout *posto, const QString &nome, const QString &testo)
{
    auto *p = new QPushButton(testo);
    p->setObjectName(nome);
    posto->addWidget(p);
    return p;
}

} // namespace

void F_SchedaIntervento::collocaPannelli()
{
    QFrame *frameTecnici = cornice(ui->TabGenerale, QStringLiteral("FrameTecnici"), m_pannelli.tecnici());
    QFrame *frameRiferimenti = cornice(ui->TabGenerale, QStringLiteral("FrameRiferimenti"), m_pannelli.riferimenti());
    QPushButton *pulsanteTecnici =
        pulsante(ui->layoutPostoPulsanteTecnici, QStringLiteral("PulsanteTecnici"), QStringLiteral("Tecnici"));
    QPushButton *pulsanteRiferimenti = pulsante(ui->layoutPostoPulsanteRiferimenti,
                                                QStringLiteral("PulsanteRiferimenti"), QStringLiteral("Riferimenti"));
    // The buttons stand at the end of the row of the labour price.
    QWidget::setTabOrder(ui->PrezzoDurataIntervento, pulsanteTecnici);
    QWidget::setTabOrder(pulsanteTecnici, pulsanteRiferimenti);
    m_pannelli.collegaPulsanti(pulsanteTecnici, frameTecnici, pulsanteRiferimenti, frameRiferimenti);
    ui->layoutPannelliApparecchiature->addWidget(m_pannelli.apparecchiature());
    ui->layoutPannelliApparecchiature->addWidget(m_pannelli.pezzi());
}

qint64 F_SchedaIntervento::indice() const
{
    return core::intero(ui->Indice->currentText());
}

qint64 F_SchedaIntervento::indiceCliente() const
{
    return core::intero(ui->IndiceCliente->currentText());
}

qint64 F_SchedaIntervento::numeroIntervento() const
{
    return core::intero(ui->NumeroIntervento->text());
}

QString F_SchedaIntervento::durataIntervento() const { return ui->DurataIntervento->text(); }
QString F_SchedaIntervento::prezzoDurataIntervento() const { return ui->PrezzoDurataIntervento->text(); }
bool F_SchedaIntervento::stampaConPrezzi() const { return ui->ConPrezzi->isChecked(); }

// ---- Opening, activation, closing ----------------------------------------------

void F_SchedaIntervento::Form_Load()
{
    if (!Globali::AbilitaGestioneCantieri) {
        ui->NumeroCantiereAssociato->hide();
        ui->Label21->hide();
    }

    // The saved choices are a convenience: the sheet opens without them.
    Archivio::tentaInSilenzio([&] {
        m_pannelli.pezzi()->impostaListino(LeggiVariabileTesto(ChiaveListino));
        ui->ConPrezzi->setChecked(Val(LeggiVariabileTesto(ChiaveConPrezzi)) == 1);
        ui->ConAnteprima->setChecked(LeggiVariabileSiNo(ChiaveConAnteprima));
        ui->Diretta->setChecked(LeggiVariabileSiNo(ChiaveDiretta));
        ui->StampaBase->setChecked(Val(LeggiVariabileTesto(ChiaveStampaBase)) == 1);
    });

    ui->AllegatoG->setVisible(Globali::AbilitaAllegatoG);
    ui->ShapeAllegatoG->setVisible(Globali::AbilitaAllegatoG);

    CaricaClienti_Click();
    CaricaStati_Click();
    CaricaTecnici_Click();
    CaricaTipoIntervento_Click();
    // A key that no stored sheet answers opens a new one.
    const qint64 daAprire = Globali::IndiceInterventoDaAprire;
    if (daAprire != 0)
        ui->Indice->setEditText(QString::number(daAprire));
    if (daAprire == 0 || !caricaScheda(Selezione::PerIndice, daAprire)) {
        preparaNuovaScheda(true);
        // After the new sheet's clearing, which would empty it: the calendar's technician
        // stands in the technicians' entry box, ready to be inserted.
        if (!Globali::TecnicoSelezionato.isEmpty())
            m_pannelli.tecnici()->preimpostaTecnico(Globali::TecnicoSelezionato);
    }
    Globali::IndiceInterventoDaAprire = 0;

    m_scheda.azzeraModificato();
    m_registrazioneRiuscita = true;
    m_doppioClickInCorso = false;
    m_tipoRicerca.clear();
}

void F_SchedaIntervento::Form_Activate()
{
    m_cliente->Form_Activate();
    core::suggerimentoStampa(ui->Command1);
}

void F_SchedaIntervento::Fine_Click()
{
    // The archive of the interventions shows the sheet as saved (loaded unseen when closed).
    m_scheda.chiudi(this, QStringLiteral("F_StoricoInterventi"));
}

void F_SchedaIntervento::Command5_Click()
{
    m_cliente->apriSchedaCliente(core::Modo::NonModale);
}

void F_SchedaIntervento::Command6_Click()
{
    Finestre::mostraModale<F_SelezioneStampante>();
}

void F_SchedaIntervento::Command1_Click()
{
    if (!m_scheda.stampabile([this] { return indice(); }, ui->ConAnteprima, ui->Diretta))
        return;
    OpzioniStampaScheda o;
    o.conAnteprima = ui->ConAnteprima->isChecked();
    o.diretta = ui->Diretta->isChecked();
    o.conPrezzi = ui->ConPrezzi->isChecked();
    o.stampaBase = ui->StampaBase->isChecked();
    stampaScheda(m_pannelli.richiestaStampa(indice(), numeroIntervento(), o));
}

void F_SchedaIntervento::salvaOpzioniStampa()
{
    SalvaVariabileSiNo(ChiaveConAnteprima, ui->ConAnteprima->isChecked());
    SalvaVariabileSiNo(ChiaveDiretta, ui->Diretta->isChecked());
}

void F_SchedaIntervento::AllegatoG_Click()
{
    if (indice() == 0) {
        Dialoghi::messaggio(QStringLiteral("REGISTRARE LA SCHEDA D'INTERVENTO"), Dialoghi::Icona::Critico);
        return;
    }
    Globali::IndiceInterventoDaAprire = qint32(indice());
    Globali::NumeroInterventoDaAprire =
        qint32(core::leggiIntero(ui->NumeroIntervento->text(), 0, core::MassimoNumeroDocumento).value_or(0));
    const QString allegato = QStringLiteral("F_AllegatoG");
    if (!Finestre::registrata(allegato))
        return;
    Finestre::scarica(allegato);
    Finestre::mostra(allegato);
}

// ---- Loading and browsing ------------------------------------------------------

bool F_SchedaIntervento::caricaScheda(Selezione selezione, qint64 valore, const SchedaIntervento *mostrata)
{
    std::optional<SchedaIntervento> scheda;
    // One read: the header and every row the panels show. On an error nothing was shown
    // yet: the window keeps the sheet it had.
    if (!Archivio::tenta([&] { scheda = carica(archivio(), selezione, valore); }) || !scheda)
        return false;
    {
        auto scrive = m_scheda.scrittura();
        m_campi.mostra(*scheda);
        m_registrata = *scheda;
        m_pannelli.mostraRighe(*scheda, mostrata);
    }
    m_scheda.azzera();
    coloraStrisce(collegamenti(*scheda));
    return true;
}

void F_SchedaIntervento::CaricaDocumento()
{
    caricaScheda(Selezione::PerIndice, indice());
    Globali::IndiceInterventoDaAprire = 0;
    m_scheda.azzeraModificato();
}

// With no sheet beyond, the edits stay on screen and keep counting as edits.
void F_SchedaIntervento::Avanti_Click()
{
    m_scheda.scorri(ui->NumeroIntervento, QStringLiteral("TabellaInterventi"), QStringLiteral("NumeroIntervento"),
                    [this](qint64 n) { caricaScheda(Selezione::Successiva, n); });
}

void F_SchedaIntervento::Indietro_Click()
{
    m_scheda.scorri(ui->NumeroIntervento, QStringLiteral("TabellaInterventi"), QStringLiteral("NumeroIntervento"),
                    [this](qint64 n) { caricaScheda(Selezione::Precedente, n); });
}

void F_SchedaIntervento::legaCampi()
{
    using S = SchedaIntervento;
    using core::Cifre;
    const QString clienti = QStringLiteral("TabellaContatti");
    auto &c = m_campi;
    // In the order of the checks: every text against the fields it goes to (the
    // customer's through the write-through first), every number read once.
    // A new sheet whose number could not be proposed leaves the box to the user.
    c.voce(
         ui->NumeroIntervento, core::Tipo::Intero,
         [](const S &s) { return s.indice == 0 ? numeroOVuoto(s.numeroIntervento) : QString::number(s.numeroIntervento); },
         [](S &s, const QString &t) { s.numeroIntervento = core::intero(t); }, QStringLiteral("NumeroIntervento"))
        .documento();
    // The name counts as an edit by its keys (Cliente_KeyPress), not by the searches' writes.
    // Its text goes to the card only when the user changed it: a rename on the card stays.
    c.testo(ui->Cliente, &S::cliente, QStringLiteral("Cliente"))
        .controllaPrima(clienti, QStringLiteral("RagSociale"))
        .senzaModifica()
        .cliente(QStringLiteral("RagSociale"));
    // The save writes back to a stored customer only what the user changed here.
    c.testo(ui->Indirizzo, &S::indirizzo, QStringLiteral("Indirizzo"))
        .controllaPrima(clienti, QStringLiteral("Indirizzo"))
        .cliente(QStringLiteral("Indirizzo"));
    c.testo(ui->Telefono, &S::telefono, QStringLiteral("Telefono"))
        .controllaPrima(clienti, QStringLiteral("InfoTel"))
        .cliente(QStringLiteral("InfoTel"));
    c.testo(ui->Cellulare, &S::cellulare, QStringLiteral("Cellulare"))
        .controllaPrima(clienti, QStringLiteral("InfoCell"))
        .cliente(QStringLiteral("InfoCell"));
    // The links, typed or chosen from their search, are stored: either is a change.
    c.intero(ui->NumeroContrattoAssociato, &S::numeroContrattoAssociato, QStringLiteral("NumeroContrattoAssociato"))
        .documento();
    c.intero(ui->NumeroCantiereAssociato, &S::numeroCantiereAssociato, QStringLiteral("NumeroCantiereAssociato"))
        .documento();
    c.lista(ui->TipoIntervento, &S::tipoIntervento, QStringLiteral("TipoIntervento"));
    c.testo(ui->Riferimento, &S::riferimento, QStringLiteral("Riferimento"));
    c.importo(ui->DurataIntervento, &S::durataIntervento, QStringLiteral("DurataIntervento"), Cifre::Semplice);
    c.importo(ui->PrezzoDurataIntervento, &S::prezzoDurataIntervento, QStringLiteral("PrezzoDurataIntervento"));
    // The configuration's fee, proposed for a new sheet; typed over, it is the user's.
    c.importo(ui->PrezzoDirittoDiChiamata, &S::prezzoDirittoDiChiamata, QStringLiteral("PrezzoDirittoDiChiamata"));
    c.importo(ui->AccontoDocumento, &S::accontoDocumento, QStringLiteral("AccontoDocumento"));
    c.importo(ui->PrezzoDocumento, &S::prezzoDocumento, QStringLiteral("PrezzoDocumento"));
    c.lista(ui->Saldato, &S::saldato, QStringLiteral("Saldato"));
    c.lista(ui->Stato, &S::stato, QStringLiteral("Stato"));
    // Checked by the sheet's own rule (dates, times) or not at all (keys, work texts, ticks);
    // the keys are the program's, written with the customer's pick.
    c.intero(ui->Indice, &S::indice).senzaModifica();
    c.intero(ui->IndiceCliente, &S::indiceCliente).senzaModifica();
    c.data(ui->Data, &S::data, dataDi).delCampo(QStringLiteral("Data"));
    c.data(ui->DataChiamata, &S::dataChiamata, dataDi).delCampo(QStringLiteral("DataChiamata"));
    c.ora(ui->OraChiamata, &S::oraChiamata, {}, oraDi).delCampo(QStringLiteral("OraChiamata"));
    c.ora(ui->OraInizioIntervento, &S::oraInizioIntervento, QStringLiteral("hh.mm"), oraDi)
        .delCampo(QStringLiteral("OraInizioIntervento"));
    c.ora(ui->OraFineIntervento, &S::oraFineIntervento, QStringLiteral("hh.mm"), oraDi);
    c.testo(ui->InterventoRichiesto, &S::interventoRichiesto);
    c.testo(ui->InterventoEffettuato, &S::interventoEffettuato);
    c.spunta(ui->Fatturato, &S::fatturato);
    c.spunta(ui->InAbbonamento, &S::inAbbonamento);
    // The parts total is no field of the sheet, but a change of it is a change.
    m_scheda.osserva(ui->TotaleArticoli2);
}

void F_SchedaIntervento::impostaTotaleArticoli(const QString &totale)
{
    ui->TotaleArticoli2->setText(totale);
}

void F_SchedaIntervento::coloraStrisce(const Collegamenti &c)
{
    Aspetto::sfondo(ui->ShapeAllegatoG, c.allegatoG ? ColoreConRighe : ColoreSenzaRighe);
    Aspetto::sfondo(ui->ShapeRiferimenti, c.riferimenti ? ColoreConRighe : ColoreSenzaRighe);
    Aspetto::sfondo(ui->ShapeTecnici, c.tecnici ? ColoreConRighe : ColoreSenzaRighe);
}

// ---- New sheet -----------------------------------------------------------------

bool F_SchedaIntervento::VerificaModificato()
{
    return m_scheda.VerificaModificato();
}

void F_SchedaIntervento::NumeroIntervento_DblClick()
{
    // On an error the box keeps its number; the user may type one.
    Archivio::tentaInSilenzio([&] { ui->NumeroIntervento->setText(QString::number(numeroProposto(archivio()))); });
}

void F_SchedaIntervento::preparaNuovaScheda(bool giornoDelCalendario)
{
    qint64 numero = 0;
    Archivio::tentaInSilenzio([&] { numero = numeroProposto(archivio()); });
    m_registrata = nuovaScheda(numero, QDateTime::currentDateTime(), Globali::PrezzoDirittoDiChiamata);
    {
        auto scrive = m_scheda.scrittura();
        m_campi.mostra(m_registrata);
        if (giornoDelCalendario && !Globali::DataGiornoSelezionato.isEmpty())
            ui->Data->setText(Globali::DataGiornoSelezionato);
        m_pannelli.mostraRighe(m_registrata);
        // The fee alone is already a price: a sheet saved untouched stores and prints it.
        CalcolaTotaleIntervento();
    }
    coloraStrisce(Collegamenti{});
    m_scheda.azzera();
}

void F_SchedaIntervento::Command2_Click()
{
    const bool nuova = m_scheda.nuova([this] {
        CaricaClienti_Click();
        CaricaStati_Click();
        CaricaTecnici_Click();
        CaricaTipoIntervento_Click();
        preparaNuovaScheda(false);
        ui->SSTab1->setCurrentIndex(0);
        ui->Cliente->setFocus();
    });
    if (nuova)
        m_pannelli.chiudiPannelli();
}

// ---- Value lists ---------------------------------------------------------------

void F_SchedaIntervento::caricaLista(QComboBox *box, const QStringList &valori)
{
    box->clear();
    box->addItems(valori);
    box->setCurrentIndex(-1);
    core::scriviTestoIn(box, QString());
}

void F_SchedaIntervento::CaricaClienti_Click()
{
    // The box shows the type-ahead's customers from the moment it takes the focus,
    // which replaces any list given here: reading every name ever written on a call
    // would only make the sheet slower to open as the archive grows.
    auto scrive = m_scheda.scrittura();
    caricaLista(ui->Cliente, {});
}

void F_SchedaIntervento::CaricaStati_Click()
{
    Archivio::tentaInSilenzio([&] { caricaLista(ui->Stato, listaStati(archivio())); });
}

void F_SchedaIntervento::CaricaTecnici_Click()
{
    m_pannelli.tecnici()->CaricaTecnici_Click();
}

void F_SchedaIntervento::CaricaTipoIntervento_Click()
{
    Archivio::tentaInSilenzio([&] { caricaLista(ui->TipoIntervento, listaTipiIntervento(archivio())); });
}

// ---- Small header handlers -----------------------------------------------------

void F_SchedaIntervento::Saldato_KeyPress(int &tasto)
{
    // Only a choice from the list: "Saldato" or nothing.
    if (tasto != Eventi::Invio && tasto != Eventi::Backspace)
        tasto = 0;
}

void F_SchedaIntervento::Ora_LostFocus(QLineEdit *box)
{
    box->setText(ControllaOra(box->text()));
}

void F_SchedaIntervento::DurataIntervento_KeyUp(int tasto)
{
    if (tasto != Qt::Key_Return && tasto != Qt::Key_Enter)
        if (const auto prezzo = interventi::prezzoDurataIntervento(ui->DurataIntervento->text(), Globali::PrezzoAdOra))
            ui->PrezzoDurataIntervento->setText(*prezzo);
    CalcolaTotaleIntervento();
}

QString F_SchedaIntervento::totaleCalcolato() const
{
    return calcolaTotaleIntervento({ui->PrezzoDurataIntervento->text(), ui->TotaleArticoli2->text(),
                                    m_pannelli.tecnici()->totalePrezzoTecnici(),
                                    m_pannelli.riferimenti()->totaleSpesa(), ui->PrezzoDirittoDiChiamata->text()});
}

void F_SchedaIntervento::CalcolaTotaleIntervento()
{
    ui->PrezzoDocumento->setText(totaleCalcolato());
}

bool F_SchedaIntervento::prezzoCalcolato() const
{
    return FormattaValuta(core::importo(ui->PrezzoDocumento->text())) == totaleCalcolato();
}

// ---- Checks and save -----------------------------------------------------------

bool F_SchedaIntervento::campiValidi()
{
    const ErroreCampo errore = controllaObbligatori({ui->Data->text(), ui->OraInizioIntervento->text(),
                                              ui->DataChiamata->text(), ui->OraChiamata->text(),
                                              ui->Cliente->currentText(), ui->NumeroIntervento->text(),
                                              ui->Stato->currentText()});
    // Every text against the fields it goes to, every number read once: nothing is
    // written on a refusal.
    return core::controllaScheda(errore, m_campi, ui->Cliente);
}

SchedaIntervento F_SchedaIntervento::schedaDaiCampi() const
{
    SchedaIntervento s = m_campi.leggi(m_registrata);
    s.campiClienteCambiati = m_scheda.campiClienteCambiati();
    m_pannelli.raccogliRighe(s);
    return s;
}

void F_SchedaIntervento::Registra_Click()
{
    m_registrazioneRiuscita = false;
    // A row held in the entry boxes goes back into its grid first, or is left out by
    // the user's word.
    if (!RigaDiInserimento::rilasciaTutte(this))
        return;
    if (!campiValidi())
        return;
    const SchedaIntervento scheda = schedaDaiCampi();
    // What the sheet loaded: the save writes only what changed since.
    const std::optional<SchedaIntervento> base = m_registrata.indice != 0 ? std::optional(m_registrata) : std::nullopt;
    core::Registrazione r;
    r.verifica = [&] { return verificaSalvataggio(archivio(), scheda); };
    r.salva = [&](const core::Scelte &scelte) { return salva(archivio(), base, scheda, scelte); };
    r.nomi = core::nomiDescritti(QStringLiteral("LA SCHEDA D'INTERVENTO N.RO ") + ui->NumeroIntervento->text(),
                                 scheda.cliente, tracciato());
    r.domanda = QString::fromUtf8(DomandaModifica);
    r.numeroUsato = QString::fromUtf8(MessaggioNumeroUsato);
    r.premessaAncheAllaVerifica = true;
    r.scheda = &m_scheda;
    const auto salvato = core::registraScheda(r);
    if (!salvato)
        return;
    if (salvato->altrui) {
        // Another workstation's changes are in the call too: the sheet shows it as stored.
        caricaScheda(Selezione::PerIndice, salvato->indice, &scheda);
    } else {
        {
            auto scrive = m_scheda.scrittura();
            ui->Indice->setEditText(QString::number(salvato->indice));
            ui->IndiceCliente->setEditText(QString::number(salvato->indiceCliente));
        }
        m_scheda.azzeraCampiCliente();
        // The next save starts from what is stored now; the grids take the new rows' keys.
        m_registrata = comeRegistrata(scheda, *salvato);
        m_pannelli.dopoRegistrazione(m_registrata);
    }
    core::registrazioneEffettuata(m_scheda, ui->NumeroIntervento);
    m_registrazioneRiuscita = true;
    ui->SSTab1->setCurrentIndex(0);
}

// ---- Delete --------------------------------------------------------------------

void F_SchedaIntervento::Command4_Click()
{
    core::cancellaScheda(m_scheda, indice(), ui->NumeroIntervento->text(),
                         QStringLiteral("LA SCHEDA D'INTERVENTO N.RO ") + ui->NumeroIntervento->text(), elimina,
                         MessaggioSelezionareDaCancellare, DomandaCancellazione, [this] { Command2_Click(); });
}

// ---- Contract and job-site link search -----------------------------------------

void F_SchedaIntervento::apriRicerca(const QString &tipo)
{
    ui->FrameRicerca->move(Aspetto::pixel(1260), Aspetto::pixel(3570));
    ui->FrameRicerca->show();
    ui->FrameRicerca->raise();
    m_tipoRicerca = tipo;
    AggiornaRicerca_Click();
    ui->GrigliaRicerca->setFocus();
    if (ui->GrigliaRicerca->rows() > 1)
        ui->GrigliaRicerca->setRow(1);
}

void F_SchedaIntervento::chiudiRicerca()
{
    ui->FrameRicerca->hide();
    m_tipoRicerca.clear();
}

void F_SchedaIntervento::AggiornaRicerca_Click()
{
    const QString sql = sqlRicerca(m_tipoRicerca);
    if (sql.isEmpty())
        return;
    Griglia *g = ui->GrigliaRicerca;
    g->setRows(1);
    if (!Archivio::tenta([&] { g->riempi(archivio(), sql); }))
        return;
    static const std::vector<griglie::Colonna> cantieri = {
        {QString(), 0}, {QStringLiteral("N°"), 500}, {QStringLiteral("Data In."), 900}, {QStringLiteral("Cantiere"), 2700}};
    static const std::vector<griglie::Colonna> contratti = {
        {QString(), 0}, {QStringLiteral("N°"), 500}, {QStringLiteral("Dal"), 900}, {QStringLiteral("Al"), 900},
        {QStringLiteral("Cliente"), 1800}};
    g->impostaColonne(m_tipoRicerca == QLatin1String("Cantiere") ? cantieri : contratti);
}

void F_SchedaIntervento::GrigliaRicerca_DblClick()
{
    Griglia *g = ui->GrigliaRicerca;
    if (g->row() >= 1 && g->row() < g->rows()) {
        const QString numero = g->textMatrix(g->row(), 1);
        if (m_tipoRicerca == QLatin1String("Cantiere"))
            ui->NumeroCantiereAssociato->setText(numero);
        else if (m_tipoRicerca == QLatin1String("Contratto"))
            ui->NumeroContrattoAssociato->setText(numero);
    }
    chiudiRicerca();
}

QLineEdit *F_SchedaIntervento::creaCodiceLavorazione(QLineEdit *didascalia, const QString &nome,
                                                     QPlainTextEdit *destinazione)
{
    auto *codice = new QLineEdit(this);
    codice->setObjectName(nome);
    // The user reads only the heading beside it.
    codice->setAccessibleName(QStringLiteral("Codice ") + didascalia->text());
    // The heading is a read-only box, not a label: without this the text below it would be
    // named by a caption further up the window.
    destinazione->setAccessibleName(didascalia->text());
    codice->setMaximumWidth(Aspetto::pixel(900));
    // The code takes the heading's cell of the texts' grid, beside it.
    QGridLayout *g = ui->gridTesti;
    int riga, colonna, righe, colonne;
    g->getItemPosition(g->indexOf(didascalia), &riga, &colonna, &righe, &colonne);
    g->removeWidget(didascalia);
    auto *fila = new QHBoxLayout;
    fila->setSpacing(2);
    fila->addWidget(didascalia, 1);
    fila->addWidget(codice);
    g->addLayout(fila, riga, colonna, righe, colonne);
    CodiceLavorazione::collega(codice, destinazione, QStringLiteral("Intervento"));
    return codice;
}
