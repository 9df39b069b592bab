/*
 * Runs the sheet on which an equipment rental is entered, browsed, saved, printed and deleted,
 * with its rented rows in a grid and the visits of the selected row on a second tab. Hidden boxes
 * hold the keys, Indice for the rental and IndiceMovimento for the row, with 0 for none, and their
 * change handlers set the tab and the row button. The constructor only wires the widgets and
 * Form_Load then fills them. A loaded rental passes from caricaNoleggio to mostraNoleggio, which
 * keeps a copy in m_caricato as the base for Registra_Click. Rows are stored apart from the sheet
 * by Ins2_Click, so the rental must be saved first.
 */
#include "noleggi/F_NoleggioApparecchiature.h"
#include "ui_F_NoleggioApparecchiature.h"

#include "core/AperturaSchede.h"
#include "core/BloccoCliente.h"
#include "core/Archivio.h"
#include "core/Aspetto.h"
#include "core/CasellaData.h"
#include "core/ControlliCampi.h"
#include "core/Eventi.h"
#include "core/F_SelezioneStampante.h"
#include "core/Globali.h"
#include "core/RegistraScheda.h"
#include "record/Routines.h"
#include "core/StampaReport.h"
#include "record/RigheStampa.h"
#include "core/StampanteDocumenti.h"
#include "core/Variabili.h"
#include "magazzino/RigaArticolo.h"
#include "noleggi/PannelloVisite.h"
#include "platform/Dialoghi.h"

#include <QStyle>
#include <cmath>

using namespace noleggi;

namespace {

// Names under which the two print options are stored: Form_Load reads them and salvaOpzioniStampa
// writes them, so renaming one loses the saved choice.
constexpr const char *ChiaveConAnteprima = "F_SchedaNoleggio_ConAnteprima";
constexpr const char *ChiaveDiretta = "F_SchedaNoleggio_Diretta";
// Light green and grey. Both values read the same with red and blue swapped, so the byte order
// does not show here; it would with a less symmetrical colour.
constexpr quint32 ColoreConInterventi = 0x80FF80;
constexpr quint32 ColoreSenzaInterventi = 0x808080;
const QString Tabella = QStringLiteral("TabellaNoleggi");
const QString TabellaRighe = QStringLiteral("TabellaMovimentiArticoli");

// Called within the lambdas given to Archivio or to registraScheda, so that a failure to open the
// archive is handled together with a failure of the query itself.
db::Database &archivio() { return Archivio::apri(); }

// Turns the text of a key box into a key; throughout this window 0 means that there is no record.
qint64 chiave(const QString &testo) { return core::intero(testo); }

// Grid columns of the rented rows.
enum { ColIndice = 0, ColIndiceArticolo = 3, ColCodice = 4, ColDescrizione = 5, ColContatore1 = 8,
       // These positions must match what riempi puts in the grid from sqlRighe().
       // PreparaStampaDettagli also relies on the run from ColCodice to ColContatore2, columns 4
       // to 9, being unbroken.
       ColContatore2 = 9 };

} // namespace

F_NoleggioApparecchiature::F_NoleggioApparecchiature(QWidget *parent)
    : Finestra(parent), ui(new Ui::F_NoleggioApparecchiature)
{
    ui->setupUi(this);
    // The state stands to the right of the notes: Tab reaches it after them.
    QWidget::setTabOrder(ui->TipoNoleggio, ui->Note);
    QWidget::setTabOrder(ui->Note, ui->Stato);
    // These four boxes are never seen by the user: they carry the keys of the rental, customer,
    // article and row, and code reads them back as text.
    for (QWidget *w : {static_cast<QWidget *>(ui->Indice), static_cast<QWidget *>(ui->IndiceCliente),
                       static_cast<QWidget *>(ui->IndiceArticolo), static_cast<QWidget *>(ui->IndiceMovimento)})
        w->hide();
    ui->Command5->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    // Each option is cleared alone: with no saved choice neither is selected.
    impostaIndicatore(false);

    // The panel gets a function rather than a value: it reads the rental's key when it needs it,
    // so a sheet loaded or saved later needs no notice to the panel.
    m_pannello = new PannelloVisite({[this] { return indice(); }}, ui->TabInterventi);
    ui->colonnaInterventi->addWidget(m_pannello);
    connect(ui->SSTab1, &QTabWidget::currentChanged, this, &F_NoleggioApparecchiature::SSTab1_Click);

    // The state is chosen from its list only.
    ui->Stato->addItems({QStringLiteral("In Corso"), QStringLiteral("Chiuso")});
    // Read-only stops typing but not setEditText, which Form_Load and PulisciCampi use to put the
    // initial state.
    ui->Stato->lineEdit()->setReadOnly(true);
    Eventi::keyPress(ui->Stato, [](int &tasto) { tasto = 0; });
    // A pick counts, even of the state already shown.
    Eventi::sceltaDallElenco(ui->Stato, [this](int) { m_scheda.segnaModificato(); });

    legaCampi();
    for (QLineEdit *d : {ui->Data, ui->Dal, ui->Al})
        CasellaData::collega(d);

    // Customer block, phone variant.
    m_cliente = new core::BloccoCliente(ui->Cliente, ui->IndiceCliente, m_scheda.guardia(),
                                        {{ui->Indirizzo, "Indirizzo"}, {ui->Telefono, "InfoTel"},
                                         {ui->Cellulare, "InfoCell"}},
                                        this);
    // The customer's name is bound with senzaModifica(), so the block has to report its own
    // changes through this callback.
    m_cliente->modifica = [this] { m_scheda.segnaModificato(); };
    // Registra_Click returns nothing, so its outcome travels in m_registrazioneRiuscita: false
    // from its first line, true only at its last. A save stopped by a check or given up therefore
    // gives false here.
    m_scheda.registra = [this] {
        Registra_Click();
        return m_registrazioneRiuscita;
    };
    m_scheda.iconaDomanda = Dialoghi::Icona::Critico;

    // Article entry line: equipment only.
    m_articolo = new magazzino::RigaArticolo(ui->CodiceArticolo, ui->DescrizioneArticolo, ui->IndiceArticolo, ui->Qta,
                                             magazzino::RigaArticolo::Uso::Noleggio, m_scheda.guardia(), this);
    Eventi::catena({ui->Qta, ui->Seriale, ui->ContatoreIniziale1, ui->ContatoreIniziale2});
    // Enter in the last box of the line adds the row, as the button does. The button is enabled
    // only for a stored rental, so its state is tested before calling Ins2_Click directly, which
    // would bypass it.
    Eventi::keyPress(ui->ContatoreIniziale2, [this](int &tasto) {
        if (tasto != Eventi::Invio)
            return;
        tasto = 0;
        if (ui->Ins2->isEnabled())
            Ins2_Click();
        else
            Dialoghi::messaggio(QString::fromUtf8(MessaggioRegistrarePrima));
    });

    // The key boxes work as switches: whoever writes a key there needs no further call to bring
    // the tab and the row button into line.
    Eventi::change(ui->Indice, this, &F_NoleggioApparecchiature::Indice_Change);
    Eventi::change(ui->IndiceMovimento, this, &F_NoleggioApparecchiature::IndiceMovimento_Change);

    connect(ui->RigheArt, &Griglia::click, this, [this](int, int) { RigheArt_Click(); });
    // Row changes caused by code are ignored: AggiornaArticoli_Click refills the grid and
    // RigheArt_Click highlights a row, both under scrittura(). Without the test they would select
    // rows nobody picked, or enter RigheArt_Click again.
    connect(ui->RigheArt, &Griglia::rowColChange, this, [this](int, int) {
        if (!m_scheda.scrive())
            RigheArt_Click();
    });
    // The row deleted is the one whose key is in IndiceMovimento, set when the row was selected,
    // not the one given by the signal's arguments.
    connect(ui->RigheArt, &Griglia::dblClick, this, [this](int, int) { CancellaRigaArticoli_Click(); });
    connect(ui->RigheArt, &Griglia::keyPress, this, &F_NoleggioApparecchiature::RigheArt_KeyPress);

    connect(ui->Registra, &QPushButton::clicked, this, &F_NoleggioApparecchiature::Registra_Click);
    connect(ui->Command1, &QPushButton::clicked, this, &F_NoleggioApparecchiature::Command1_Click);
    connect(ui->Command2, &QPushButton::clicked, this, &F_NoleggioApparecchiature::Command2_Click);
    connect(ui->Command4, &QPushButton::clicked, this, &F_NoleggioApparecchiature::Command4_Click);
    connect(ui->Command5, &QToolButton::clicked, this, &F_NoleggioApparecchiature::Command5_Click);
    connect(ui->Command6, &QPushButton::clicked, this, &F_NoleggioApparecchiature::Command6_Click);
    connect(ui->Fine, &QPushButton::clicked, this, &F_NoleggioApparecchiature::Fine_Click);
    connect(ui->Avanti, &QToolButton::clicked, this, &F_NoleggioApparecchiature::Avanti_Click);
    connect(ui->Indietro, &QToolButton::clicked, this, &F_NoleggioApparecchiature::Indietro_Click);
    connect(ui->Ins2, &QPushButton::clicked, this, &F_NoleggioApparecchiature::Ins2_Click);

    // Print options: a choice made with the mouse is saved, one made with the keyboard
    // holds for this window only.
    core::collegaOpzioniStampa(ui->ConAnteprima, ui->Diretta, [this](bool colMouse) {
        if (colMouse)
            salvaOpzioniStampa();
    });
}

F_NoleggioApparecchiature::~F_NoleggioApparecchiature()
{
    // Only the holder of the pointers is deleted: the widgets themselves go with the window,
    // through Qt's parent tree.
    delete ui;
}

// In the order of the checks. The keys, the customer's name and the state mark no change
// by themselves: the name counts by its keys and picks, the state by a pick. The number is
// stored: typed over, it is a change.
void F_NoleggioApparecchiature::legaCampi()
{
    using N = Noleggio;
    // One list serves four uses: m_campi shows a rental, empties the boxes, reads them back and
    // checks them. A new box must be bound here, or it is neither loaded nor saved. The rented
    // rows are not in it; Registra_Click adds them.
    auto &c = m_campi;
    c.intero(ui->Indice, &N::indice).senzaModifica();
    c.intero(ui->NumeroNoleggio, &N::numeroNoleggio, QStringLiteral("NumeroNoleggio"), true).documento();
    c.data(ui->Data, &N::data);
    c.data(ui->Dal, &N::dal);
    c.data(ui->Al, &N::al);
    c.intero(ui->IndiceCliente, &N::indiceCliente, {}, true).senzaModifica();
    c.testo(ui->Cliente, &N::cliente, QStringLiteral("Cliente")).senzaModifica();
    c.testo(ui->Indirizzo, &N::indirizzo, QStringLiteral("Indirizzo"));
    c.testo(ui->Telefono, &N::telefono, QStringLiteral("Telefono"));
    c.testo(ui->Cellulare, &N::cellulare, QStringLiteral("Cellulare"));
    c.testo(ui->Note, &N::note);
    c.testo(ui->TipoNoleggio, &N::tipoNoleggio, QStringLiteral("TipoNoleggio"));
    c.testo(ui->Stato, &N::stato, QStringLiteral("Stato")).senzaModifica();
}

// The hidden box is the only place where the current key is kept; 0 is a sheet not stored yet.
qint64 F_NoleggioApparecchiature::indice() const { return chiave(ui->Indice->text()); }
qint64 F_NoleggioApparecchiature::indiceCliente() const { return m_cliente->indiceCliente(); }

// ---- Opening, activation, closing ----------------------------------------------

void F_NoleggioApparecchiature::Form_Load()
{
    // Preview is the choice that stands if the saved options below cannot be read.
    ui->ConAnteprima->setChecked(true);
    ui->SSTab1->setTabText(1, QStringLiteral("-"));
    ui->SSTab1->setTabEnabled(1, false);
    ui->Ins2->setEnabled(false);
    Archivio::tentaInSilenzio([&] {
        ui->ConAnteprima->setChecked(LeggiVariabileSiNo(ChiaveConAnteprima));
        ui->Diretta->setChecked(LeggiVariabileSiNo(ChiaveDiretta));
    });
    {
        // The guard lasts as long as this variable, to the end of the block: what is written
        // meanwhile counts as written by code, not by the user.
        auto scrive = m_scheda.scrittura();
        ui->Data->setText(TestoData(QDate::currentDate()));
        ui->Stato->setEditText(QStringLiteral("In Corso"));
    }
    // Before any rental is loaded, because refilling the list also empties the text of the box.
    CaricaTipoNoleggio_Click();
    m_pannello->CaricaTecnici_Click();
    // The caller leaves here the key of the rental to open, 0 for a new sheet. It goes into the
    // Indice box first because CaricaDocumento takes the key from there.
    if (Globali::IndiceNoleggioDaAprire != 0) {
        ui->Indice->setText(QString::number(Globali::IndiceNoleggioDaAprire));
        CaricaDocumento();
    } else {
        proponiNumero();
        m_pannello->Aggiorna_Click();
        AggiornaArticoli_Click();
    }
    // Last, after all the filling above, so that a sheet just opened does not count as modified.
    m_scheda.azzeraModificato();
    m_registrazioneRiuscita = true;
}

void F_NoleggioApparecchiature::Form_Activate()
{
    m_cliente->Form_Activate();
    core::suggerimentoStampa(ui->Command1);
}

void F_NoleggioApparecchiature::Fine_Click()
{
    m_scheda.chiudi(this, {});
}

void F_NoleggioApparecchiature::Command5_Click()
{
    m_cliente->apriSchedaCliente(core::Modo::NonModale);
}

void F_NoleggioApparecchiature::Command6_Click()
{
    Finestre::mostra<F_SelezioneStampante>();
}

void F_NoleggioApparecchiature::salvaOpzioniStampa()
{
    Archivio::tentaInSilenzio([&] {
        // Both options are written whichever was picked, so the stored pair matches the one on
        // screen.
        SalvaVariabileSiNo(ChiaveConAnteprima, ui->ConAnteprima->isChecked());
        SalvaVariabileSiNo(ChiaveDiretta, ui->Diretta->isChecked());
    });
}

void F_NoleggioApparecchiature::SSTab1_Click(int pagina)
{
    if (pagina == 1)
        m_pannello->mostrato();
}

// ---- Number, loading and browsing ----------------------------------------------

void F_NoleggioApparecchiature::proponiNumero()
{
    // The number offered when the archive cannot be read. It is only a proposal: it can be typed
    // over, and a number already used is dealt with at the save.
    qint64 numero = 1;
    Archivio::tentaInSilenzio([&] { numero = numeroProposto(archivio()); });
    ui->NumeroNoleggio->setText(QString::number(numero));
}

bool F_NoleggioApparecchiature::caricaNoleggio(Selezione selezione, qint64 valore)
{
    std::optional<Noleggio> n;
    // False both when the read fails and when no rental answers the selection; in either case
    // nothing on the sheet has been touched yet.
    if (!Archivio::tentaInSilenzio([&] { n = carica(archivio(), selezione, valore); }) || !n)
        return false;
    mostraNoleggio(*n);
    return true;
}

void F_NoleggioApparecchiature::CaricaDocumento()
{
    const bool caricato = caricaNoleggio(Selezione::PerIndice, indice());
    // Reset whether or not the rental was found, so that the next window opened starts from a new
    // sheet instead of this key.
    Globali::IndiceNoleggioDaAprire = 0;
    if (caricato)
        return;
    // A key that names no rental (deleted meanwhile): a new sheet, so that no row is
    // filed under a dead key.
    m_caricato.reset();
    {
        auto scrive = m_scheda.scrittura();
        ui->Indice->clear();
        proponiNumero();
    }
    // With the key emptied above, both lists are read again for no rental and drop the rows of the
    // previous one.
    m_pannello->Aggiorna_Click();
    AggiornaArticoli_Click();
    m_scheda.azzeraModificato();
}

void F_NoleggioApparecchiature::scorri(Selezione verso)
{
    // The direction is in the selection captured by the lambda, the starting number comes from
    // m_scheda. The result of caricaNoleggio is not used: with no rental further on, the one shown
    // stays.
    m_scheda.scorri(ui->NumeroNoleggio, Tabella, QStringLiteral("NumeroNoleggio"),
                    [this, verso](qint64 numero) { caricaNoleggio(verso, numero); });
}

void F_NoleggioApparecchiature::mostraNoleggio(const Noleggio &n)
{
    // The copy as it was loaded, kept whole while the boxes are edited: Registra_Click hands it to
    // the save as the base of comparison.
    m_caricato = n;
    // Comes before the rows, since it writes the Indice box and AggiornaArticoli_Click reads the
    // rental's key from it.
    m_campi.mostra(n);
    PulisciCampiArticoli();
    AggiornaArticoli_Click();
    m_pannello->PulisciCampiInterventi();
    m_scheda.azzeraModificato();
}

void F_NoleggioApparecchiature::CaricaTipoNoleggio_Click()
{
    QStringList tipi;
    Archivio::tentaInSilenzio([&] { tipi = tipiNoleggio(archivio()); });
    auto scrive = m_scheda.scrittura();
    ui->TipoNoleggio->clear();
    ui->TipoNoleggio->addItems(tipi);
    // Qt selects the first item added to an empty combo box: without this the first type would
    // appear as if chosen.
    ui->TipoNoleggio->setCurrentIndex(-1);
    ui->TipoNoleggio->setEditText(QString());
}

void F_NoleggioApparecchiature::Indice_Change()
{
    // A stored rental opens the row button, but the second tab stays shut and only asks for a row:
    // IndiceMovimento_Change enables it once one is selected.
    const bool salvato = indice() != 0;
    ui->SSTab1->setTabText(1, salvato ? QStringLiteral("Selezionare un Apparecchiatura") : QStringLiteral("-"));
    ui->SSTab1->setTabEnabled(1, false);
    ui->Ins2->setEnabled(salvato);
}

// ---- New sheet, question, checks, save -----------------------------------------

bool F_NoleggioApparecchiature::VerificaModificato()
{
    return m_scheda.VerificaModificato();
}

void F_NoleggioApparecchiature::PulisciCampi()
{
    // Without the loaded copy the next save has no base, so the sheet is treated as a new rental.
    m_caricato.reset();
    m_campi.pulisci();
    auto scrive = m_scheda.scrittura();
    proponiNumero();
    ui->Data->setText(TestoData(QDate::currentDate()));
    ui->Stato->setEditText(QStringLiteral("In Corso"));
}

void F_NoleggioApparecchiature::Command2_Click()
{
    m_scheda.nuova([this] {
        // Goes first because it empties the Indice box: the two refreshes below then find no
        // rental and leave the lists empty.
        PulisciCampi();
        m_pannello->PulisciCampiInterventi();
        PulisciCampiArticoli();
        proponiNumero();
        m_pannello->Aggiorna_Click();
        AggiornaArticoli_Click();
        CaricaTipoNoleggio_Click();
        ui->SSTab1->setCurrentIndex(0);
        ui->Cliente->setFocus();
    });
}

bool F_NoleggioApparecchiature::campiValidi()
{
    // Only the first wrong box is kept, in the order of the tests, so the user gets one message at
    // a time. An empty or unreadable date fails as invalid, and a number of 0 counts as missing.
    QWidget *errato = nullptr;
    if (!LeggiData(ui->Data->text()).isValid())
        errato = ui->Data;
    else if (!LeggiData(ui->Dal->text()).isValid())
        errato = ui->Dal;
    else if (!LeggiData(ui->Al->text()).isValid())
        errato = ui->Al;
    else if (ui->Cliente->currentText().isEmpty())
        errato = ui->Cliente;
    else if (ui->NumeroNoleggio->text().isEmpty() || ConvertiNumero(ui->NumeroNoleggio->text()) == 0)
        errato = ui->NumeroNoleggio;
    if (errato) {
        core::avvisaCampoObbligatorio(errato);
        return false;
    }
    // Both dates are valid by now, so they can be compared. A rental from the 10th to the 9th is
    // refused; one from the 10th to the 10th passes.
    if (LeggiData(ui->Al->text()) < LeggiData(ui->Dal->text())) {
        Dialoghi::messaggio(QString::fromUtf8(MessaggioPeriodoRovesciato), Dialoghi::Icona::Critico);
        core::mostraCasella(ui->Al);
        return false;
    }
    return m_campi.controlla();
}

void F_NoleggioApparecchiature::Registra_Click()
{
    // Set before any check, so that each early return below leaves a failed save behind for
    // m_scheda.registra.
    m_registrazioneRiuscita = false;
    if (!campiValidi())
        return;
    Noleggio n = m_campi.leggi();
    n.righe = m_righe;
    // What the sheet loaded: the save writes only what changed since.
    std::optional<Noleggio> base;
    // The loaded copy is a base only for the same stored rental; a new sheet, with key 0, is saved
    // without one.
    if (m_caricato && m_caricato->indice == n.indice && n.indice != 0) {
        base = m_caricato;
        // Rows are stored one by one by Ins2_Click, so the loaded copy may be behind. With two
        // rows at loading and a third added since, its own list could make the third look like a
        // change of this save; the same list on both sides shows no difference.
        base->righe = m_righe;
    }
    core::Registrazione r;
    // These callbacks hold n and base by reference, so they are good only while registraScheda is
    // running and must not be kept after it.
    r.verifica = [&] { return verificaSalvataggio(archivio(), n); };
    r.salva = [&](const core::Scelte &scelte) { return salva(archivio(), base, n, scelte); };
    r.nomi = core::nomiDescritti(QStringLiteral("LA SCHEDA NOLEGGIO N.RO ") + ui->NumeroNoleggio->text(), n.cliente,
                                 tracciato());
    r.domanda = QString::fromUtf8(DomandaModifica);
    r.numeroUsato = QString::fromUtf8(MessaggioNumeroUsato);
    r.scheda = &m_scheda;
    const auto salvato = core::registraScheda(r);
    if (!salvato)
        return;
    // The sheet shows what is stored now: its own changes with any another workstation
    // saved meanwhile; the entry boxes of the rows stay as they are.
    std::optional<Noleggio> registrato;
    Archivio::tentaInSilenzio([&] { registrato = carica(archivio(), salvato->indice); });
    if (registrato) {
        // The reloaded rental becomes the base of the next save, which then compares with what is
        // stored now.
        m_caricato = registrato;
        m_campi.mostra(*registrato);
    } else {
        // The save went through and only the reading back failed. The key is still put in its box,
        // so the sheet counts as stored and rows can be added.
        auto scrive = m_scheda.scrittura();
        ui->Indice->setText(QString::number(salvato->indice));
    }
    m_pannello->Aggiorna_Click();
    AggiornaArticoli_Click();
    core::registrazioneEffettuata(m_scheda, ui->NumeroNoleggio);
    m_registrazioneRiuscita = true;
}

// ---- Delete and print ------------------------------------------------------------

void F_NoleggioApparecchiature::Command4_Click()
{
    const qint64 chiaveNoleggio = indice();
    bool conInterventi = false;
    // With key 0 the archive is not asked at all. This first look spares the user a question about
    // a rental that cannot be deleted.
    if (!Archivio::tenta([&] { conInterventi = chiaveNoleggio != 0 && haInterventi(archivio(), chiaveNoleggio); }))
        return;
    if (conInterventi) {
        Dialoghi::messaggio(QString::fromUtf8(MessaggioConInterventi));
        return;
    }
    if (Dialoghi::messaggio(QStringLiteral("ATTENZIONE QUESTA OPERAZIONE CANCELLERA' IL NOLEGGIO N° ")
                                + ui->NumeroNoleggio->text() + QStringLiteral(" DEL ") + ui->Data->text()
                                + QStringLiteral(" CON TUTTI I MOVIMENTI ED ESSO ASSOCIATI, CONTINUARE?"),
                            Dialoghi::Icona::Informazione, Dialoghi::Pulsanti::SiNo)
        != Dialoghi::Risposta::Si)
        return;
    if (chiaveNoleggio == 0) {
        Dialoghi::messaggio(QString::fromUtf8(MessaggioSelezionareDaCancellare), Dialoghi::Icona::Critico);
        return;
    }
    Cancellazione esito = Cancellazione::Cancellato;
    if (!Archivio::tenta([&] { esito = elimina(archivio(), chiaveNoleggio); }))
        return;
    // Asked again by the deletion itself: another workstation may have added a visit while the
    // question was on screen.
    if (esito == Cancellazione::ConInterventi) {
        Dialoghi::messaggio(QString::fromUtf8(MessaggioConInterventi));
        return;
    }
    Dialoghi::messaggio(QString::fromUtf8(MessaggioCancellazione), Dialoghi::Icona::Informazione);
    Command2_Click();
}

void F_NoleggioApparecchiature::PreparaStampaDettagli()
{
    QList<QStringList> righe;
    // Row 0 is the heading. The cells are copied as the grid shows them, six for each row, from
    // ColCodice to ColContatore2.
    for (int r = 1; r < ui->RigheArt->rows(); ++r) {
        QStringList celle;
        for (int c = ColCodice; c <= ColContatore2; ++c)
            celle << ui->RigheArt->textMatrix(r, c);
        righe << celle;
    }
    Stampe::scriviRighe(righeStampa(righe), indice(), archivio());
}

void F_NoleggioApparecchiature::Command1_Click()
{
    // The key is passed as a function, so it is read when m_scheda asks for it and not fixed
    // before the call.
    if (!m_scheda.stampabile([this] { return indice(); }, ui->ConAnteprima, ui->Diretta))
        return;
    // The rows must be written before the report runs; if that fails nothing is printed.
    if (!Archivio::tenta([&] { PreparaStampaDettagli(); }))
        return;
    Stampe::Richiesta r;
    r.nomeBase = QStringLiteral("schedanoleggio");
    r.personalizzabile = false;
    // Limits the report to this rental, the same key under which the rows were just written.
    r.selezione = {{QStringLiteral("tabellanoleggi.indice"), report::Operatore::Uguale, indice()}};
    r.numero = ui->NumeroNoleggio->text();
    r.destinazione = ui->ConAnteprima->isChecked() ? report::Destinazione::Anteprima
                                                   : report::Destinazione::Stampante;
    Stampe::stampa(r);
}

// ---- Rented equipment rows ---------------------------------------------------------

void F_NoleggioApparecchiature::AggiornaArticoli_Click()
{
    Griglia *g = ui->RigheArt;
    auto scrive = m_scheda.scrittura();
    g->hide();
    // One row is left, the heading. The known rows are emptied along with the grid, so a failed
    // read does not leave the old ones to be saved with another rental.
    g->setRows(1);
    m_righe.clear();
    // The grid and the rows the sheet knows come from the same moment of the archive.
    if (!Archivio::tentaInSilenzio([&] {
            db::Transazione lettura(archivio());
            g->riempi(archivio(), sqlRighe(), {indice()});
            m_righe = righe(archivio(), indice());
            lettura.conferma();
        }))
        return;
    g->show();
    g->impostaColonne(colonneRighe());
}

void F_NoleggioApparecchiature::PulisciCampiArticoli()
{
    auto scrive = m_scheda.scrittura();
    ui->IndiceArticolo->setEditText(QString());
    // Emptying the key also runs IndiceMovimento_Change, which shuts the visits tab and takes the
    // row away from the panel. From here Ins2_Click passes 0 as the row's key.
    ui->IndiceMovimento->clear();
    ui->CodiceArticolo->clear();
    ui->DescrizioneArticolo->setEditText(QString());
    for (QLineEdit *e : {ui->Qta, ui->Seriale, ui->ContatoreIniziale2, ui->ContatoreIniziale1})
        e->clear();
    impostaIndicatore(false);
}

void F_NoleggioApparecchiature::impostaIndicatore(bool conInterventi)
{
    Aspetto::sfondo(ui->ShapeContatore, conInterventi ? ColoreConInterventi : ColoreSenzaInterventi);
    // An indicator, not a button: its caption and tip say what each colour means.
    const QString suggerimento = QString::fromUtf8(conInterventi ? IndicatoreConInterventi : IndicatoreSenzaInterventi);
    ui->ShapeContatore->setToolTip(suggerimento);
    ui->LabelShapeContatore->setToolTip(suggerimento);
}

void F_NoleggioApparecchiature::IndiceMovimento_Change()
{
    // A row is selected: this is the one place where the second tab is enabled.
    if (chiave(ui->IndiceMovimento->text()) != 0) {
        ui->SSTab1->setTabText(1, QStringLiteral("Interventi Apparecchiatura"));
        ui->SSTab1->setTabEnabled(1, true);
        return;
    }
    // No row: the tab as the rental's key wants it ("-" while the rental is not stored).
    Indice_Change();
    m_pannello->selezionaRiga({});
}

void F_NoleggioApparecchiature::RigheArt_Click()
{
    Griglia *g = ui->RigheArt;
    // Row 0 is the heading and a negative row means no selection: neither has a key to read.
    if (g->row() <= 0)
        return;
    auto scrive = m_scheda.scrittura();
    // The previous and current highlighted rows are kept in global variables, not in this window.
    g->evidenziaRiga(Globali::RigaPrecedente, Globali::RigaCorrente);
    const int r = g->row();
    RigaSelezionata riga;
    riga.indiceMovimento = chiave(g->textMatrix(r, ColIndice));
    riga.indiceArticolo = chiave(g->textMatrix(r, ColIndiceArticolo));
    riga.articolo = g->textMatrix(r, ColDescrizione);
    riga.contatoreIniziale1 = ConvertiNumero(g->textMatrix(r, ColContatore1));
    riga.contatoreIniziale2 = ConvertiNumero(g->textMatrix(r, ColContatore2));
    // The key first, then the panel: with a key of 0 the change handler gives the panel an empty
    // row, which must not overwrite the one passed next.
    ui->IndiceMovimento->setText(QString::number(riga.indiceMovimento));
    m_pannello->selezionaRiga(riga);
    // Takes the row's key from the panel, so it has to follow selezionaRiga.
    ControllaEsistenzaInterventiApparecchiatura();
}

void F_NoleggioApparecchiature::ControllaEsistenzaInterventiApparecchiatura()
{
    bool con = false;
    const qint64 riga = m_pannello->rigaSelezionata().indiceMovimento;
    // If the archive cannot be read the indicator keeps the colour it had.
    if (Archivio::tentaInSilenzio([&] { con = rigaHaInterventi(archivio(), riga); }))
        impostaIndicatore(con);
}

void F_NoleggioApparecchiature::RigheArt_KeyPress(int tasto)
{
    if (tasto != Eventi::Esc)
        return;
    Griglia *g = ui->RigheArt;
    // Esc lets go of the selected row. An invalid colour takes the highlight off, then the entry
    // boxes are emptied, and with them the row's key, before the panel is refreshed.
    if (g->row() > 0)
        g->setRowBackColor(g->row(), QColor());
    PulisciCampiArticoli();
    m_pannello->Aggiorna_Click();
}

void F_NoleggioApparecchiature::Ins2_Click()
{
    if (indice() == 0) {
        Dialoghi::messaggio(QString::fromUtf8(MessaggioSelezionareNoleggio), Dialoghi::Icona::Critico);
        return;
    }
    // A description alone is not enough: the line needs the key of an article found by m_articolo,
    // which is limited to equipment.
    if (m_articolo->indiceArticolo() == 0) {
        Dialoghi::messaggio(QString::fromUtf8(MessaggioArticoloNonApparecchiatura), Dialoghi::Icona::Critico);
        ui->DescrizioneArticolo->setFocus();
        return;
    }
    using core::Genere;
    // The boxes are checked against the columns they will be stored in, before any number is
    // converted below.
    if (!core::controllaCampi({{ui->CodiceArticolo, TabellaRighe, "CodiceArticolo"},
                               {ui->DescrizioneArticolo, TabellaRighe, "DescrizioneArticolo"},
                               {ui->Qta, TabellaRighe, "Qta", Genere::Intero},
                               {ui->Seriale, TabellaRighe, "Seriale"},
                               {ui->ContatoreIniziale1, TabellaRighe, "ContatoreIniziale1", Genere::Intero},
                               {ui->ContatoreIniziale2, TabellaRighe, "ContatoreIniziale2", Genere::Intero}}))
        return;
    RigaNoleggiata r;
    r.indiceArticolo = m_articolo->indiceArticolo();
    r.codiceArticolo = ui->CodiceArticolo->text();
    r.descrizioneArticolo = ui->DescrizioneArticolo->currentText();
    r.qta = double(core::intero(ui->Qta->text()));
    r.seriale = ui->Seriale->text();
    r.contatoreIniziale1 = double(core::intero(ui->ContatoreIniziale1->text()));
    r.contatoreIniziale2 = double(core::intero(ui->ContatoreIniziale2->text()));
    const qint64 noleggio = indice();
    // The key of the row selected in the grid, or 0 when none is.
    const qint64 movimento = chiave(ui->IndiceMovimento->text());
    qint64 salvata = 0;
    if (!Archivio::tenta([&] { salvata = salvaRiga(archivio(), noleggio, movimento, r); }))
        return;
    // No error, yet no row stored. The boxes keep what was typed, so the line can be entered again
    // once the rental is saved.
    if (salvata == 0) {
        Dialoghi::messaggio(QString::fromUtf8(MessaggioRegistrarePrima));
        return;
    }
    ui->CodiceArticolo->setFocus();
    PulisciCampiArticoli();
    AggiornaArticoli_Click();
}

void F_NoleggioApparecchiature::CancellaRigaArticoli_Click()
{
    const qint64 movimento = chiave(ui->IndiceMovimento->text());
    Cancellazione esito = Cancellazione::Cancellato;
    if (!Archivio::tenta([&] { esito = eliminaRiga(archivio(), movimento); }))
        return;
    // A row with visits is kept: the method stops here and the selection stays as it was.
    if (esito == Cancellazione::ConInterventi) {
        Dialoghi::messaggio(QString::fromUtf8(MessaggioRigaConInterventi));
        return;
    }
    ui->CodiceArticolo->setFocus();
    // Clears the deleted row's key before the grid is read again, so that no later action uses it.
    PulisciCampiArticoli();
    AggiornaArticoli_Click();
}
