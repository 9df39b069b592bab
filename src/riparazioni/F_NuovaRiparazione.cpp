#include "riparazioni/F_NuovaRiparazione.h"
#include "ui_F_NuovaRiparazione.h"

#include "core/AperturaSchede.h"
#include "core/Archivio.h"
#include "core/Aspetto.h"
#include "core/CasellaData.h"
#include "core/CodiceLavorazione.h"
#include "core/ControlliCampi.h"
#include "core/Eventi.h"
#include "core/F_ImputBox.h"
#include "core/F_SelezioneStampante.h"
#include "core/Globali.h"
#include "core/BloccoCliente.h"
#include "core/RegistraScheda.h"
#include "record/Routines.h"
#include "record/ScritturaCliente.h"
#include "core/Scheda.h"
#include "core/StampanteDocumenti.h"
#include "core/Variabili.h"
#include "core/RigaDiInserimento.h"
#include "interventi/PannelloPezzi.h"
#include "interventi/Prezzi.h"
#include "platform/Dialoghi.h"
#include "riparazioni/StampaRicevuta.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QLayout>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QStyle>
#include <cmath>
#include <algorithm>

using namespace riparazioni;

namespace {

constexpr quint32 ColoreConDettagli = 0xC0FFC0; // light green: the stored repair has details
constexpr quint32 ColoreNomeCampo = 0x808080;   // grey strip of a caption
constexpr quint32 ColoreSuggerimento = 0x0000C0; // dark red
constexpr const char *ChiaveListino = "F_NuovaRiparazione_Listino";
constexpr const char *ChiaveConPrezzi = "F_NuovaRiparazione_ConPrezzi";
constexpr const char *ChiaveConAnteprima = "F_NuovaRiparazione_ConAnteprima";
constexpr const char *ChiaveDiretta = "F_NuovaRiparazione_Diretta";
const QString Tabella = QStringLiteral("TabellaRiparazioni");

db::Database &archivio() { return Archivio::apri(); }

void scriviTesto(QWidget *box, const QString &testo) { core::scriviTestoIn(box, testo); }

// The percentage as the browse shows it ("10 %") reads as the number before the sign.
QString senzaPercento(const QString &testo)
{
    QString t = testo.trimmed();
    if (t.endsWith(QLatin1Char('%')))
        t.chop(1);
    return t.trimmed();
}

// A box's character limit holds for typing only: a value the program writes is shown whole.
void limitaDigitazione(QLineEdit *box, int caratteri)
{
    Eventi::keyPress(box, [box, caratteri](int &tasto) {
        if (tasto >= 32 && tasto != Eventi::Canc && !box->hasSelectedText() && box->text().size() >= caratteri)
            tasto = 0;
    });
}

// An amount as the shared pricing reads it, from the one parse routine's reading
// ("1.5" hours are one and a half).
QString letto(const QString &testo)
{
    return numeroSemplice(core::importo(senzaPercento(testo)));
}

} // namespace

F_NuovaRiparazione::F_NuovaRiparazione(QWidget *parent)
    : Finestra(parent), ui(new Ui::F_NuovaRiparazione)
{
    ui->setupUi(this);
    ui->Indice->hide();
    ui->IndiceCliente->hide();
    ui->FrameOpzioni->hide();
    ui->Command5->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    // Each option button is cleared alone: with no saved choice neither is selected.
    // The technician box is narrow: its list shows whole names.
    ui->Tecnico->view()->setMinimumWidth(Aspetto::pixel(2400));
    ui->Saldato->addItem(QStringLiteral("Saldato"));
    // The list's one entry is no default: a new repair is not paid.
    ui->Saldato->setCurrentIndex(-1);
    ui->Saldato->clearEditText();
    m_nomiOpzioni = {ui->NomeCampoOpzioni1, ui->NomeCampoOpzioni2, ui->NomeCampoOpzioni3, ui->NomeCampoOpzioni4,
                     ui->NomeCampoOpzioni5};
    m_campiOpzioni = {ui->CampoOpzioni1, ui->CampoOpzioni2, ui->CampoOpzioni3, ui->CampoOpzioni4, ui->CampoOpzioni5};
    for (size_t i = 0; i < m_nomiOpzioni.size(); ++i) {
        Aspetto::sfondo(m_nomiOpzioni[i], ColoreNomeCampo);
        Aspetto::testo(m_nomiOpzioni[i], 0xFFFFFF);
        m_campiOpzioni[i]->hide();
    }
    for (QWidget *w : {static_cast<QWidget *>(ui->CheckOpzioni1), static_cast<QWidget *>(ui->CheckOpzioni2)}) {
        Aspetto::sfondo(w, ColoreNomeCampo);
        Aspetto::testo(w, 0xFFFFFF);
    }
    Aspetto::testo(ui->LabelSuggerimento, ColoreSuggerimento);

    // The customer block; the parts' price list follows the customer picked.
    m_cliente = new core::BloccoCliente(ui->Cliente, ui->IndiceCliente, m_scheda.guardia(),
                                        {{ui->Telefono, "InfoTel"}, {ui->Cellulare, "InfoCell"},
                                         {ui->Indirizzo, "Indirizzo"}},
                                        this);
    core::collegaAllaScheda(m_cliente, m_scheda, [this](const core::ClienteScheda &cliente) {
        if (QComboBox *l = listino())
            scriviTesto(l, cliente.numeroListino ? QString::number(*cliente.numeroListino)
                                                 : LeggiVariabileTesto(ChiaveListino));
    });

    legaCampi();
    m_scheda.registra = [this] {
        Registra_Click();
        return m_registrazioneRiuscita;
    };
    Eventi::change(ui->Stato, this, &F_NuovaRiparazione::Stato_Click);
    Eventi::click(ui->Stato, this, &F_NuovaRiparazione::Stato_Click);
    Eventi::sceltaDallElenco(ui->Marca, [this](int) { Marca_Click(); });

    // Enter moves on; amounts take a comma for a point.
    Eventi::catena({ui->Indirizzo, ui->Telefono, ui->Cellulare, ui->Tipo, ui->Marca, ui->Modello, ui->Codice,
                    ui->Garanzia, ui->Accessori, ui->InSostituzione, ui->Difetto});
    Eventi::catena({ui->Tecnico, ui->PrezzoAdOraTecnicoAlCliente, ui->OreTecnico, ui->PrezzoTotaleTecnicoAlCliente,
                    ui->PrezzoAdOraTecnico, ui->PercentualeTecnico, ui->CompensoDelTecnico, ui->DurataIntervento,
                    ui->PrezzoDurataIntervento, ui->AccontoDocumento, ui->PrezzoDocumento, ui->Saldato});
    Eventi::catena({ui->Stato, ui->Registra});
    Eventi::keyPress(ui->Saldato, [this](int &tasto) {
        // Only a choice from the list: "Saldato" or nothing.
        if (tasto == Eventi::Invio) {
            tasto = 0;
            ui->Stato->setFocus();
        } else if (tasto != Eventi::Backspace) {
            tasto = 0;
        }
    });
    for (QWidget *w : {ui->DurataIntervento, ui->PrezzoDurataIntervento, ui->AccontoDocumento,
                       ui->PrezzoDocumento, ui->PrezzoAdOraTecnico, ui->PercentualeTecnico,
                       ui->PrezzoAdOraTecnicoAlCliente, ui->OreTecnico, ui->PrezzoTotaleTecnicoAlCliente,
                       ui->CompensoDelTecnico})
        Eventi::importo(w);

    for (QLineEdit *w : {ui->DurataIntervento, ui->PrezzoDurataIntervento, ui->AccontoDocumento,
                         ui->PrezzoDocumento, ui->PrezzoTotaleTecnicoAlCliente, ui->CompensoDelTecnico})
        limitaDigitazione(w, 10);
    limitaDigitazione(ui->Codice, 100);
    limitaDigitazione(ui->InSostituzione, 100);
    for (QLineEdit *w : m_campiOpzioni)
        limitaDigitazione(w, 100);
    limitaDigitazione(ui->Riferimento, 200);
    // The parts total is written by the parts panel only.
    ui->TotaleArticoli2->setReadOnly(true);

    // Pricing.
    // The rates beside a name are that technician's: an entry picked, or a name typed whole,
    // brings its rates; a name of nobody empties them. The box does not complete what is
    // typed: a name completed would look chosen.
    ui->Tecnico->setCompleter(nullptr);
    Eventi::sceltaSoloDallaLista(ui->Tecnico, [this](int) { CalcolaPrezzoTecnico(); });
    Eventi::nomeDigitato(ui->Tecnico, [this](int posizione) {
        CalcolaPrezzoTecnico(posizione >= 0 ? ui->Tecnico->itemText(posizione) : QString());
    });
    for (QLineEdit *importo : {ui->PrezzoAdOraTecnicoAlCliente, ui->PrezzoTotaleTecnicoAlCliente, ui->PrezzoAdOraTecnico,
                               ui->CompensoDelTecnico})
        Aspetto::almenoPer(importo, QString::fromLatin1(Aspetto::ImportoLargo));
    for (QLineEdit *w : {ui->PrezzoAdOraTecnicoAlCliente, ui->OreTecnico, ui->PrezzoTotaleTecnicoAlCliente,
                         ui->PrezzoAdOraTecnico, ui->PercentualeTecnico, ui->CompensoDelTecnico})
        Eventi::keyUp(w, [this](int, Qt::KeyboardModifiers) {
            CalcolaPrezziModificatiTecnico();
            CalcolaTotale();
        });
    Eventi::keyUp(ui->DurataIntervento, [this](int tasto, Qt::KeyboardModifiers) {
        if (tasto != Qt::Key_Return && tasto != Qt::Key_Enter)
            if (const auto prezzo = interventi::prezzoDurataIntervento(letto(ui->DurataIntervento->text()),
                                                                       Globali::PrezzoAdOraRiparazioni))
                ui->PrezzoDurataIntervento->setText(*prezzo);
        CalcolaTotale();
    });
    Eventi::change(ui->PrezzoDurataIntervento, [this] {
        if (ricalcoloBloccato())
            return;
        CalcolaTotale();
        CalcolaPrezziModificatiTecnico();
    });
    Eventi::change(ui->TotaleArticoli2, [this] {
        if (!ricalcoloBloccato())
            CalcolaTotale();
    });
    Eventi::lostFocus(ui->CompensoDelTecnico, [this] {
        ui->CompensoDelTecnico->setText(interventi::compensoRiordinato(letto(ui->CompensoDelTecnico->text())));
    });

    CasellaData::collega(ui->Data);
    CasellaData::collega(ui->DataFineRiparazione);
    Eventi::dblClick(ui->NumeroRiparazione, this, &F_NuovaRiparazione::NumeroRiparazione_DblClick);
    CodiceLavorazione::collega(ui->Text4, ui->Difetto, QStringLiteral("Riparazione"));
    CodiceLavorazione::collega(ui->Text6, ui->Riparazione, QStringLiteral("Riparazione"));

    // Captions renamed with the right button, each stored in the configuration's field
    // of its name.
    for (size_t i = 0; i < m_nomiOpzioni.size(); ++i) {
        QLabel *nome = m_nomiOpzioni[i];
        const QString campo = QStringLiteral("NomeCampoOpzioni%1").arg(i + 1);
        Eventi::mouseUp(nome, [this, i, nome, campo](Qt::MouseButton b) {
            if (b == Qt::RightButton)
                rinomina(nome->text(), campo, [this, i](const QString &t) { mostraNomeCampo(i, t); });
        });
    }
    for (const auto &[casella, campo] : {std::pair{ui->CheckOpzioni1, "CheckOpzioni1"},
                                         std::pair{ui->CheckOpzioni2, "CheckOpzioni2"}}) {
        QCheckBox *c = casella;
        const QString nome = QString::fromLatin1(campo);
        Eventi::mouseUp(c, [this, c, nome](Qt::MouseButton b) {
            if (b == Qt::RightButton)
                rinomina(c->text(), nome, [c](const QString &t) { c->setText(t); });
        });
    }

    connect(ui->Registra, &QPushButton::clicked, this, &F_NuovaRiparazione::Registra_Click);
    connect(ui->Command1, &QPushButton::clicked, this, &F_NuovaRiparazione::Command1_Click);
    connect(ui->Command2, &QPushButton::clicked, this, &F_NuovaRiparazione::Command2_Click);
    connect(ui->Command4, &QPushButton::clicked, this, &F_NuovaRiparazione::Command4_Click);
    connect(ui->Command6, &QPushButton::clicked, this, &F_NuovaRiparazione::Command6_Click);
    connect(ui->Fine, &QPushButton::clicked, this, &F_NuovaRiparazione::Fine_Click);
    connect(ui->Opzioni, &QPushButton::clicked, this, &F_NuovaRiparazione::Opzioni_Click);
    connect(ui->Command5, &QToolButton::clicked, this, &F_NuovaRiparazione::Command5_Click);
    connect(ui->Avanti, &QToolButton::clicked, this, &F_NuovaRiparazione::Avanti_Click);
    connect(ui->Indietro, &QToolButton::clicked, this, &F_NuovaRiparazione::Indietro_Click);

    // Print options, saved as they are chosen, once the click has set them (a mouse
    // release seen before the button takes it would store the previous choice).
    core::collegaOpzioniStampa(ui->ConAnteprima, ui->Diretta, [this](bool) { salvaOpzioniStampa(); });
    connect(ui->ConPrezzi, &QAbstractButton::toggled, this, [](bool spuntato) {
        Archivio::tentaInSilenzio(
            [&] { SalvaVariabileTesto(ChiaveConPrezzi, spuntato ? QStringLiteral("1") : QStringLiteral("0")); });
    });

    creaPannelloPezzi();
    Eventi::pagineDopoLeSchede(ui->SSTab1);
}

F_NuovaRiparazione::~F_NuovaRiparazione()
{
    // The panel goes first: it refers to the sheet as its context.
    delete m_pezzi;
    delete ui;
}

void F_NuovaRiparazione::creaPannelloPezzi()
{
    m_pezzi = new interventi::PannelloPezzi(
        *this, nullptr, {QString::fromLatin1(ChiaveListino)});
    ui->PostoPezzi->addWidget(m_pezzi);
}

std::vector<ArticoloRiparazione> F_NuovaRiparazione::righePezzi() const
{
    std::vector<ArticoloRiparazione> righe;
    for (const auto &a : m_pezzi->righe())
        righe.push_back({a.indiceArticolo, a.tipoMovimento, a.codiceArticolo, a.descrizioneArticolo, a.qta, a.prezzo,
                         a.seriale, 0, a.indice});
    return righe;
}

qint64 F_NuovaRiparazione::indice() const { return core::intero(ui->Indice->currentText()); }
qint64 F_NuovaRiparazione::indiceCliente() const { return core::intero(ui->IndiceCliente->currentText()); }
qint64 F_NuovaRiparazione::numeroRiparazione() const { return core::intero(ui->NumeroRiparazione->text()); }

QComboBox *F_NuovaRiparazione::listino() const
{
    return m_pezzi->listino();
}

// ---- Opening, activation, closing ----------------------------------------------

void F_NuovaRiparazione::Form_Load()
{
    ui->ConAnteprima->setChecked(true);
    m_bloccaRicalcolo = false;
    Globali::TestoInserito.clear();
    Globali::InserimentoConfermato = false;
    Archivio::tentaInSilenzio([&] {
        if (QComboBox *l = listino())
            scriviTesto(l, LeggiVariabileTesto(ChiaveListino));
        ui->ConPrezzi->setChecked(Val(LeggiVariabileTesto(ChiaveConPrezzi)) != 0);
        ui->ConAnteprima->setChecked(LeggiVariabileSiNo(ChiaveConAnteprima));
        ui->Diretta->setChecked(LeggiVariabileSiNo(ChiaveDiretta));
    });
    ui->Data->setText(TestoData(QDate::currentDate()));
    caricaListe();
    CaricaNomiCampiOpzioni();
    scriviTesto(ui->Stato, QStringLiteral("In Corso"));

    if (Globali::IndiceRiparazioneDaAprire != 0) {
        ui->Indice->setEditText(QString::number(Globali::IndiceRiparazioneDaAprire));
        CaricaDocumento();
    } else {
        NumeroRiparazione_DblClick();
        m_pezzi->mostra({});
    }
    m_registrazioneRiuscita = true;
    m_scheda.azzera();
    m_doppioClickInCorso = false;
}

void F_NuovaRiparazione::Form_Activate()
{
    m_cliente->Form_Activate();
    core::suggerimentoStampa(ui->Command1);
}

void F_NuovaRiparazione::Command6_Click()
{
    Finestre::mostraModale<F_SelezioneStampante>();
}

void F_NuovaRiparazione::Fine_Click()
{
    m_scheda.chiudi(this, QStringLiteral("F_Riparazioni"));
}

void F_NuovaRiparazione::Command1_Click()
{
    if (!m_scheda.lascia())
        return;
    if (!core::tipoDiStampaScelto(ui->ConAnteprima, ui->Diretta))
        return;
    stampaRicevuta(indice(), ui->ConAnteprima->isChecked(), ui->ConPrezzi->isChecked());
}

void F_NuovaRiparazione::Command5_Click()
{
    m_cliente->apriSchedaCliente(core::Modo::NonModale);
}

void F_NuovaRiparazione::salvaOpzioniStampa()
{
    Archivio::tentaInSilenzio([&] {
        SalvaVariabileSiNo(ChiaveConAnteprima, ui->ConAnteprima->isChecked());
        SalvaVariabileSiNo(ChiaveDiretta, ui->Diretta->isChecked());
    });
}

void F_NuovaRiparazione::Stato_Click()
{
    ui->Command1->setText(ui->Stato->currentText() == QLatin1String("Chiuso")
                              ? QStringLiteral("&Stampa Ricevuta d'uscita")
                              : QStringLiteral("&Stampa Ricevuta d'ingresso"));
    m_scheda.segnaModificato();
}

// ---- Loading and browsing ------------------------------------------------------

bool F_NuovaRiparazione::caricaRiparazione(Selezione selezione, qint64 valore, bool conPercentuale)
{
    std::optional<Riparazione> r;
    // One read: the header and the parts' rows the panel shows.
    if (!Archivio::tenta([&] { r = carica(archivio(), selezione, valore); }) || !r)
        return false;
    mostraRiparazione(*r, conPercentuale);
    m_caricata = r;
    m_scheda.azzeraModificato();
    return true;
}

void F_NuovaRiparazione::CaricaDocumento()
{
    if (caricaRiparazione(Selezione::PerIndice, indice(), false)) {
        Globali::IndiceRiparazioneDaAprire = 0;
        return;
    }
    // A key that names no repair (deleted meanwhile): a new sheet, the key cleared,
    // so that later openings are not sent to it again.
    Globali::IndiceRiparazioneDaAprire = 0;
    ui->Indice->setEditText(QString());
    NumeroRiparazione_DblClick();
    m_pezzi->mostra({});
    m_scheda.azzeraModificato();
}

// With no repair beyond, the edits stay on screen and keep counting as edits.
void F_NuovaRiparazione::Avanti_Click()
{
    m_scheda.scorri(ui->NumeroRiparazione, Tabella, QStringLiteral("NumeroRiparazione"),
                    [this](qint64 n) { caricaRiparazione(Selezione::Successiva, n, true); });
}

void F_NuovaRiparazione::Indietro_Click()
{
    m_scheda.scorri(ui->NumeroRiparazione, Tabella, QStringLiteral("NumeroRiparazione"),
                    [this](qint64 n) { caricaRiparazione(Selezione::Precedente, n, true); });
}

void F_NuovaRiparazione::legaCampi()
{
    using R = Riparazione;
    using core::Cifre;
    auto &c = m_campi;
    // In the order of the checks.
    c.intero(ui->NumeroRiparazione, &R::numeroRiparazione, QStringLiteral("NumeroRiparazione"), true).documento();
    // The name counts as an edit by its keys, not by the searches' writes.
    // Its text goes to the card only when the user changed it: a rename on the card stays.
    c.testo(ui->Cliente, &R::cliente, QStringLiteral("Cliente")).senzaModifica().cliente(QStringLiteral("RagSociale"));
    c.testo(ui->Telefono, &R::telefono, QStringLiteral("Telefono")).cliente(QStringLiteral("InfoTel"));
    c.testo(ui->Cellulare, &R::cellulare, QStringLiteral("Cellulare")).cliente(QStringLiteral("InfoCell"));
    c.testo(ui->Indirizzo, &R::indirizzo, QStringLiteral("Indirizzo")).cliente(QStringLiteral("Indirizzo"));
    c.lista(ui->Tipo, &R::tipo, QStringLiteral("Tipo"));
    c.lista(ui->Marca, &R::marca, QStringLiteral("Marca"));
    c.lista(ui->Modello, &R::modello, QStringLiteral("Modello"));
    c.testo(ui->Codice, &R::codice, QStringLiteral("Codice"));
    c.lista(ui->Garanzia, &R::garanzia, QStringLiteral("Garanzia"));
    c.lista(ui->Accessori, &R::accessori, QStringLiteral("Accessori"));
    c.testo(ui->InSostituzione, &R::inSostituzione, QStringLiteral("InSostituzione"));
    QLineEdit *opzioni[] = {ui->CampoOpzioni1, ui->CampoOpzioni2, ui->CampoOpzioni3, ui->CampoOpzioni4,
                            ui->CampoOpzioni5};
    for (size_t i = 0; i < 5; ++i)
        c.voce(
            opzioni[i], core::Tipo::Testo, [i](const R &r) { return r.campiOpzioni[i]; },
            [i](R &r, const QString &t) { r.campiOpzioni[i] = t; }, QStringLiteral("CampoOpzioni%1").arg(i + 1));
    c.lista(ui->Tecnico, &R::tecnico, QStringLiteral("Tecnico"));
    c.importo(ui->PrezzoAdOraTecnicoAlCliente, &R::prezzoAdOraTecnicoAlCliente, QStringLiteral("PrezzoAdOraTecnicoAlCliente"));
    c.importo(ui->OreTecnico, &R::oreTecnico, QStringLiteral("OreTecnico"), Cifre::Semplice);
    c.importo(ui->PrezzoTotaleTecnicoAlCliente, &R::prezzoTotaleTecnicoAlCliente,
              QStringLiteral("PrezzoTotaleTecnicoAlCliente"));
    c.importo(ui->PrezzoAdOraTecnico, &R::prezzoAdOraTecnico, QStringLiteral("PrezzoAdOraTecnico"),
              Cifre::ValutaNonZero);
    // The percentage as the browse shows it ("10 %") reads as the number before the sign.
    c.voce(
         ui->PercentualeTecnico, core::Tipo::Importo,
         [this](const R &r) {
             if (!r.percentualeTecnico || *r.percentualeTecnico == 0)
                 return QString();
             return numeroSemplice(*r.percentualeTecnico) + (m_percentualeConSegno ? QStringLiteral(" %") : QString());
         },
         [](R &r, const QString &t) { r.percentualeTecnico = core::importo(senzaPercento(t)); },
         QStringLiteral("PercentualeTecnico"), core::Genere::Importo)
        .controllaTesto([this] { return senzaPercento(ui->PercentualeTecnico->text()); });
    c.importo(ui->CompensoDelTecnico, &R::compensoDelTecnico, QStringLiteral("CompensoDelTecnico"));
    c.importo(ui->DurataIntervento, &R::durataIntervento, QStringLiteral("DurataIntervento"), Cifre::Semplice);
    c.importo(ui->PrezzoDurataIntervento, &R::prezzoDurataIntervento, QStringLiteral("PrezzoDurataIntervento"));
    c.importo(ui->AccontoDocumento, &R::accontoDocumento, QStringLiteral("AccontoDocumento"));
    c.importo(ui->PrezzoDocumento, &R::prezzoDocumento, QStringLiteral("PrezzoDocumento"));
    c.lista(ui->Saldato, &R::saldato, QStringLiteral("Saldato"));
    c.lista(ui->Stato, &R::stato, QStringLiteral("Stato"));
    c.testo(ui->Riferimento, &R::riferimento, QStringLiteral("Riferimento"));
    // Checked by the repair's own rule (dates) or not at all (keys, work texts, ticks).
    c.intero(ui->Indice, &R::indice, {}, true).senzaModifica();
    c.intero(ui->IndiceCliente, &R::indiceCliente, {}, true).senzaModifica();
    c.data(ui->Data, &R::data).delCampo(QStringLiteral("Data"));
    c.data(ui->DataFineRiparazione, &R::dataFineRiparazione).controllaData();
    c.testo(ui->Difetto, &R::difetto);
    c.testo(ui->Riparazione, &R::riparazione);
    c.spunta(ui->Fatturato, &R::fatturato);
    // The subscription tick counts too: else closing would drop it without a question.
    c.spunta(ui->InAbbonamento, &R::inAbbonamento);
    c.spunta(ui->CheckOpzioni1, &R::checkOpzioni1);
    c.spunta(ui->CheckOpzioni2, &R::checkOpzioni2);
    // The parts total is no field of the repair, but a change of it is a change.
    m_scheda.osserva(ui->TotaleArticoli2);
}

void F_NuovaRiparazione::mostraRiparazione(const Riparazione &r, bool conPercentuale)
{
    QScopedValueRollback ricalcolo(m_bloccaRicalcolo, true);
    auto scrive = m_scheda.scrittura();
    m_percentualeConSegno = conPercentuale;
    m_campi.mostra(r);
    m_percentualeConSegno = false;

    m_pezzi->mostra(r.articoli);
    m_pezzi->puliscicampi2();
    mostraDettagli(r);
}

void F_NuovaRiparazione::impostaTotaleArticoli(const QString &totale)
{
    ui->TotaleArticoli2->setText(totale);
}

// While a stored repair is written into the sheet its price stays as stored.
bool F_NuovaRiparazione::ricalcoloBloccato()
{
    if (!m_bloccaRicalcolo)
        return false;
    if (!ui->PrezzoDocumento->text().isEmpty())
        ui->PrezzoDocumento->setText(FormattaValuta(core::importo(ui->PrezzoDocumento->text())));
    return true;
}

void F_NuovaRiparazione::CalcolaTotale()
{
    ui->PrezzoDocumento->setText(interventi::calcolaTotaleIntervento(
        {letto(ui->PrezzoDurataIntervento->text()), letto(ui->TotaleArticoli2->text()),
         letto(ui->PrezzoTotaleTecnicoAlCliente->text()), QString(), QString()}));
}

interventi::RigaTecnico F_NuovaRiparazione::rigaTecnico() const
{
    interventi::RigaTecnico r;
    r.tecnico = ui->Tecnico->currentText();
    r.prezzoAdOraTecnicoAlCliente = letto(ui->PrezzoAdOraTecnicoAlCliente->text());
    r.oreTecnico = letto(ui->OreTecnico->text());
    r.prezzoTotaleTecnicoAlCliente = letto(ui->PrezzoTotaleTecnicoAlCliente->text());
    r.prezzoAdOraTecnico = letto(ui->PrezzoAdOraTecnico->text());
    r.percentualeTecnico = letto(ui->PercentualeTecnico->text());
    r.compensoDelTecnico = letto(ui->CompensoDelTecnico->text());
    return r;
}

void F_NuovaRiparazione::CalcolaPrezzoTecnico() { CalcolaPrezzoTecnico(ui->Tecnico->currentText()); }

void F_NuovaRiparazione::CalcolaPrezzoTecnico(const QString &tecnico)
{
    Tariffe t;
    if (!tecnico.isEmpty() && !Archivio::tenta([&] { t = tariffeTecnico(archivio(), tecnico); }))
        return;
    const interventi::RigaTecnico r = interventi::propostaTecnico(
        rigaTecnico(), {t.prezzoAdOraTecnico, t.prezzoAdOraTecnicoAlCliente, t.percentualeTecnico},
        letto(ui->DurataIntervento->text()), letto(ui->PrezzoDurataIntervento->text()));
    ui->PrezzoAdOraTecnicoAlCliente->setText(r.prezzoAdOraTecnicoAlCliente);
    ui->PrezzoAdOraTecnico->setText(r.prezzoAdOraTecnico);
    ui->PercentualeTecnico->setText(r.percentualeTecnico);
    ui->CompensoDelTecnico->setText(r.compensoDelTecnico);
    m_scheda.segnaModificato();
}

void F_NuovaRiparazione::CalcolaPrezziModificatiTecnico()
{
    const interventi::RigaTecnico r = interventi::calcolaPrezziModificatiTecnico(rigaTecnico());
    ui->PrezzoTotaleTecnicoAlCliente->setText(r.prezzoTotaleTecnicoAlCliente);
    ui->CompensoDelTecnico->setText(r.compensoDelTecnico);
}

// ---- New sheet -----------------------------------------------------------------

bool F_NuovaRiparazione::VerificaModificato()
{
    return m_scheda.VerificaModificato();
}

void F_NuovaRiparazione::NumeroRiparazione_DblClick()
{
    qint64 numero = 0;
    if (Archivio::tentaInSilenzio([&] { numero = numeroProposto(archivio()); }))
        ui->NumeroRiparazione->setText(QString::number(numero));
}

void F_NuovaRiparazione::PulisciCampi()
{
    // Nothing is priced from boxes half cleared.
    {
        QScopedValueRollback ricalcolo(m_bloccaRicalcolo, true);
        m_campi.pulisci();
    }
    ui->FrameOpzioni->hide();
    Aspetto::sfondo(ui->Opzioni, Aspetto::SfondoPulsante);
}

void F_NuovaRiparazione::Command2_Click()
{
    if (!m_scheda.lascia())
        return;
    {
        auto scrive = m_scheda.scrittura();
        PulisciCampi();
        caricaListe();
        NumeroRiparazione_DblClick();
        ui->Data->setText(TestoData(QDate::currentDate()));
        scriviTesto(ui->Stato, QStringLiteral("In Corso"));
        if (QComboBox *l = listino())
            Archivio::tentaInSilenzio([&] { scriviTesto(l, LeggiVariabileTesto(ChiaveListino)); });
        m_caricata.reset();
        m_pezzi->mostra({});
    }
    m_bloccaRicalcolo = false;
    ui->SSTab1->setCurrentIndex(0);
    ui->Cliente->setFocus();
    m_scheda.azzera();
}

// ---- Delete --------------------------------------------------------------------

void F_NuovaRiparazione::Command4_Click()
{
    core::cancellaScheda(m_scheda, indice(), ui->NumeroRiparazione->text(),
                         QStringLiteral("LA RIPARAZIONE N.RO ") + ui->NumeroRiparazione->text(), elimina,
                         MessaggioSelezionareDaCancellare, DomandaCancellazione, [this] { Command2_Click(); });
}

// ---- Value lists ---------------------------------------------------------------

void F_NuovaRiparazione::caricaLista(QComboBox *box, Lista quale, const std::optional<QString> &marca)
{
    QStringList valori;
    Archivio::tentaInSilenzio([&] { valori = lista(archivio(), quale, marca); });
    auto scrive = m_scheda.scrittura();
    box->clear();
    box->addItems(valori);
    box->setCurrentIndex(-1);
    scriviTesto(box, QString());
}

void F_NuovaRiparazione::caricaListe()
{
    // The customer box is listed by its type-ahead, as the service-call sheet's is,
    // when the user enters it or types: every name stored would grow with the archive,
    // and a name picked from it had no customer key of its own beside it.
    {
        auto scrive = m_scheda.scrittura();
        ui->Cliente->clear();
        scriviTesto(ui->Cliente, QString());
    }
    caricaLista(ui->Marca, Lista::Marche);
    caricaLista(ui->Garanzia, Lista::Garanzie);
    caricaLista(ui->Tipo, Lista::Tipi);
    caricaLista(ui->Accessori, Lista::Accessori);
    caricaLista(ui->Modello, Lista::Modelli);
    caricaLista(ui->Stato, Lista::Stati);
    caricaLista(ui->Tecnico, Lista::Tecnici);
}

void F_NuovaRiparazione::Marca_Click()
{
    m_scheda.segnaModificato();
    caricaLista(ui->Modello, Lista::Modelli, ui->Marca->currentText());
}

// ---- Option fields -------------------------------------------------------------

void F_NuovaRiparazione::mostraNomeCampo(size_t i, const QString &testo)
{
    m_nomiOpzioni[i]->setText(testo);
    m_campiOpzioni[i]->setVisible(!testo.isEmpty());
    adattaOpzioni();
}

void F_NuovaRiparazione::adattaOpzioni()
{
    // As tall as its rows want at its width, a box shown by a rename included: the hint's
    // wrapped lines are drawn whole, not squeezed into the height of one.
    QWidget *riquadro = ui->FrameOpzioni;
    QLayout *righe = riquadro->layout();
    righe->activate();
    const int alto = righe->hasHeightForWidth() ? righe->totalHeightForWidth(riquadro->width())
                                                : righe->totalSizeHint().height();
    riquadro->resize(riquadro->width(), std::max(riquadro->height(), alto));
}

void F_NuovaRiparazione::CaricaNomiCampiOpzioni()
{
    NomiOpzioni nomi;
    if (!Archivio::tentaInSilenzio([&] { nomi = nomiOpzioni(archivio()); }))
        return;
    for (size_t i = 0; i < m_nomiOpzioni.size(); ++i)
        mostraNomeCampo(i, nomi.campi[i]);
    ui->CheckOpzioni1->setText(nomi.caselle[0]);
    ui->CheckOpzioni2->setText(nomi.caselle[1]);
}

void F_NuovaRiparazione::mostraDettagli(const Riparazione &r)
{
    Aspetto::sfondo(ui->Opzioni, haDettagli(r) ? ColoreConDettagli : Aspetto::SfondoPulsante);
}

void F_NuovaRiparazione::rinomina(const QString &attuale, const QString &campo,
                                  const std::function<void(const QString &)> &mostra)
{
    Globali::TestoIniziale = attuale;
    Finestre::mostraModale<F_ImputBox>();
    if (!Globali::InserimentoConfermato)
        return;
    const QString testo = Globali::TestoInserito;
    if (auto e = core::testoTroppoLungo(QStringLiteral("Configurazioni"), campo, testo)) {
        // Named as the user sees it; a caption not yet given by its place among the details.
        const QString numero = campo.right(1);
        e.campo = !attuale.trimmed().isEmpty() ? attuale
                  : campo.startsWith(QLatin1String("CheckOpzioni"))
                      ? QStringLiteral("Spunta %1 dei dettagli").arg(numero)
                      : QStringLiteral("Dettaglio %1").arg(numero);
        Dialoghi::messaggio(core::messaggioTestoTroppoLungo(e), Dialoghi::Icona::Critico);
        return;
    }
    if (!Archivio::tenta([&] { rinominaOpzione(archivio(), campo, testo); }))
        return;
    mostra(testo);
}

void F_NuovaRiparazione::Opzioni_Click()
{
    if (ui->FrameOpzioni->isVisible()) {
        ui->FrameOpzioni->hide();
        return;
    }
    // Over the lower device fields, from the device type down.
    ui->FrameOpzioni->move(Aspetto::pixel(60), ui->Tipo->geometry().top());
    adattaOpzioni();
    ui->FrameOpzioni->show();
    ui->FrameOpzioni->raise();
}

// ---- Checks and save -----------------------------------------------------------

bool F_NuovaRiparazione::campiValidi()
{
    const ErroreCampo errore = controllaObbligatori({ui->Data->text(), ui->Cliente->currentText(),
                                              ui->NumeroRiparazione->text(), ui->Stato->currentText()});
    return core::controllaScheda(errore, m_campi, ui->Cliente);
}

QWidget *F_NuovaRiparazione::casellaDelTesto(const Eccedenza &e) const
{
    // The parts' rows are the panel's grid; the technician's name goes to his own card too.
    if (e.tabella == QLatin1String("TabellaMovimentiArticoli"))
        return m_pezzi->griglia();
    if (e.tabella == QLatin1String("TabellaTecnici"))
        return ui->Tecnico;
    return m_campi.casellaDi(e.campo, e.tabella);
}

Riparazione F_NuovaRiparazione::riparazioneDaiCampi() const
{
    Riparazione r = m_campi.leggi();
    r.articoli = righePezzi();
    r.campiClienteCambiati = m_scheda.campiClienteCambiati();
    return r;
}

void F_NuovaRiparazione::Registra_Click()
{
    m_registrazioneRiuscita = false;
    // A row held in the entry boxes goes back into its grid first, or is left out by
    // the user's word.
    if (!RigaDiInserimento::rilasciaTutte(this))
        return;
    // Prices follow input again however the save ends.
    m_bloccaRicalcolo = true;
    const auto fine = qScopeGuard([this] { m_bloccaRicalcolo = false; });
    if (!campiValidi())
        return;
    const Riparazione r = riparazioneDaiCampi();

    Eccedenza troppoLungo;
    bool nonConfermata = false;
    const std::optional<Riparazione> base =
        m_caricata && m_caricata->indice == r.indice ? m_caricata : std::nullopt;
    core::Registrazione registrazione;
    registrazione.verifica = [&] {
        troppoLungo = testoTroppoLungo(archivio(), r);
        return troppoLungo ? core::Esito::Fermata : verificaSalvataggio(archivio(), r);
    };
    registrazione.salva = [&](const core::Scelte &scelte) { return salva(archivio(), base, r, scelte); };
    // The option fields are asked about by the names the firm gave them, as the sheet shows them.
    NomiOpzioni nomi;
    for (size_t i = 0; i < m_nomiOpzioni.size(); ++i)
        nomi.campi[i] = m_nomiOpzioni[i]->text();
    nomi.caselle = {ui->CheckOpzioni1->text(), ui->CheckOpzioni2->text()};
    const core::Tracciato descritta = tracciatoConNomi(nomi);
    registrazione.nomi = core::nomiDescritti(QStringLiteral("LA RIPARAZIONE N.RO ") + ui->NumeroRiparazione->text(),
                                             r.cliente, descritta);
    registrazione.domanda = QString::fromUtf8(DomandaModifica);
    registrazione.numeroUsato = QString::fromUtf8(MessaggioNumeroUsato);
    registrazione.scheda = &m_scheda;
    const auto salvato = core::registraScheda(registrazione, &nonConfermata);
    if (!salvato) {
        if (troppoLungo)
            core::avvisaTroppoLungo(casellaDelTesto(troppoLungo), troppoLungo);
        // A stored repair the user chose not to write again counts as dealt with.
        m_registrazioneRiuscita = nonConfermata;
        return;
    }
    if (salvato->altrui) {
        // Another workstation's changes are in the repair too: the sheet shows it as stored.
        caricaRiparazione(Selezione::PerIndice, salvato->indice, false);
    } else {
        // The next save starts from what is stored now; the parts' grid takes the new rows' keys.
        m_caricata = comeRegistrata(r, *salvato);
        auto scrive = m_scheda.scrittura();
        ui->Indice->setEditText(QString::number(salvato->indice));
        ui->IndiceCliente->setEditText(QString::number(salvato->indiceCliente));
        m_pezzi->mostra(m_caricata->articoli);
    }
    m_scheda.azzeraCampiCliente();
    if (m_caricata)
        mostraDettagli(*m_caricata);
    core::registrazioneEffettuata(m_scheda, ui->NumeroRiparazione);
    m_registrazioneRiuscita = true;
    ui->SSTab1->setCurrentIndex(0);
}
