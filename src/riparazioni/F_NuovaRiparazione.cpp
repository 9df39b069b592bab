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
#include "core/RicercaIncrementale.h"
#include "core/Routines.h"
#include "core/ScritturaCliente.h"
#include "core/StampanteDocumenti.h"
#include "core/Variabili.h"
#include "interventi/Prezzi.h"
#include "platform/Dialoghi.h"
#include "riparazioni/StampaRicevuta.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QStyle>
#include <cmath>

using namespace riparazioni;

namespace {

constexpr quint32 ColoreConDettagli = 0xC0FFC0; // light green: the stored repair has details
constexpr quint32 ColoreNomeCampo = 0x808080;   // grey strip of a caption
constexpr quint32 ColoreSuggerimento = 0x0000C0; // dark red
constexpr const char *ChiaveListino = "F_NuovaRiparazione_Listino";
constexpr const char *ChiaveConPrezzi = "F_NuovaRiparazione_ConPrezzi";
constexpr const char *ChiaveConAnteprima = "F_NuovaRiparazione_ConAnteprima";
constexpr const char *ChiaveDiretta = "F_NuovaRiparazione_Diretta";
constexpr const char *DomandaSalvare = "SALVARE LE MODIFICHE APPORTATE?";
const QString Tabella = QStringLiteral("TabellaRiparazioni");

db::Database &archivio() { return Archivio::apri(); }

QString valuta(const std::optional<double> &v) { return v ? FormattaValuta(*v) : QString(); }
QString valutaNonZero(const std::optional<double> &v) { return v && *v != 0 ? FormattaValuta(*v) : QString(); }
QString semplice(const std::optional<double> &v) { return v ? numeroSemplice(*v) : QString(); }

void scriviTesto(QComboBox *box, const QString &testo)
{
    if (box->isEditable())
        box->setEditText(testo);
    else
        box->setCurrentText(testo);
}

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
        if (tasto >= 32 && !box->hasSelectedText() && box->text().size() >= caratteri)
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

std::function<void(F_NuovaRiparazione *)> &F_NuovaRiparazione::installaPannelli()
{
    static std::function<void(F_NuovaRiparazione *)> gancio;
    return gancio;
}

F_NuovaRiparazione::F_NuovaRiparazione(QWidget *parent)
    : Finestra(parent), ui(new Ui::F_NuovaRiparazione)
{
    ui->setupUi(this);
    ui->Indice->hide();
    ui->IndiceCliente->hide();
    ui->FrameOpzioni->hide();
    ui->Command5->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    // Each option button is cleared alone: with no saved choice neither is selected.
    ui->ConAnteprima->setAutoExclusive(false);
    ui->Diretta->setAutoExclusive(false);
    // The technician box is narrow: its list shows whole names.
    ui->Tecnico->view()->setMinimumWidth(Aspetto::pixel(2400));
    ui->Saldato->addItem(QStringLiteral("Saldato"));
    // The list's one entry is no default: a new repair is not paid.
    ui->Saldato->setCurrentIndex(-1);
    ui->Saldato->clearEditText();
    for (int i = 1; i <= 5; ++i) {
        QLabel *nome = findChild<QLabel *>(QStringLiteral("NomeCampoOpzioni%1").arg(i));
        Aspetto::sfondo(nome, ColoreNomeCampo);
        Aspetto::testo(nome, 0xFFFFFF);
        findChild<QLineEdit *>(QStringLiteral("CampoOpzioni%1").arg(i))->hide();
    }
    for (QWidget *w : {static_cast<QWidget *>(ui->CheckOpzioni1), static_cast<QWidget *>(ui->CheckOpzioni2)}) {
        Aspetto::sfondo(w, ColoreNomeCampo);
        Aspetto::testo(w, 0xFFFFFF);
    }
    Aspetto::testo(ui->LabelSuggerimento, ColoreSuggerimento);

    RicercaIncrementale::Definizione clienti;
    clienti.tabella = QStringLiteral("TabellaContatti");
    clienti.campoRicerca = QStringLiteral("RagSociale");
    clienti.nome = true;
    clienti.vociMinime = 8;
    m_ricercaClienti = new RicercaIncrementale(ui->Cliente, ui->IndiceCliente, &m_caricamentoInCorso, clienti, this);
    connect(ui->Cliente, &QComboBox::editTextChanged, this, &F_NuovaRiparazione::Cliente_Change);
    connect(ui->Cliente, &QComboBox::activated, this, &F_NuovaRiparazione::Cliente_Click);
    Eventi::gotFocus(ui->Cliente, [this] { m_ricercaClienti->cerca(); });
    Eventi::keyPress(ui->Cliente, [this](int &tasto) {
        m_modificato = true;
        if (tasto == Eventi::Invio) {
            ui->Indirizzo->setFocus();
            tasto = 0;
        }
    });

    // The edits that count as a change of the sheet; every pricing box among them,
    // so that hours typed for the technician are not lost on closing.
    const auto segna = [this] { m_modificato = true; };
    for (QWidget *w : std::initializer_list<QWidget *>{
             ui->NumeroRiparazione, ui->Data, ui->DataFineRiparazione, ui->Telefono, ui->Cellulare, ui->Indirizzo,
             ui->Tipo, ui->Marca, ui->Modello, ui->Codice, ui->Accessori, ui->Garanzia, ui->InSostituzione,
             ui->Difetto, ui->Riparazione, ui->Saldato, ui->Tecnico, ui->Riferimento, ui->CampoOpzioni1,
             ui->CampoOpzioni2, ui->CampoOpzioni3, ui->CampoOpzioni4, ui->CampoOpzioni5, ui->DurataIntervento,
             ui->PrezzoDurataIntervento, ui->TotaleArticoli2, ui->AccontoDocumento, ui->PrezzoDocumento,
             ui->PrezzoAdOraTecnico, ui->PercentualeTecnico, ui->PrezzoAdOraTecnicoAlCliente, ui->OreTecnico,
             ui->PrezzoTotaleTecnicoAlCliente, ui->CompensoDelTecnico})
        Eventi::change(w, segna);
    for (QWidget *w : {ui->Tipo, ui->Modello, ui->Accessori, ui->Garanzia, ui->Saldato, ui->Tecnico})
        Eventi::click(w, segna);
    // The subscription tick counts too: else closing would drop it without a question.
    for (QAbstractButton *b : {static_cast<QAbstractButton *>(ui->Fatturato),
                               static_cast<QAbstractButton *>(ui->CheckOpzioni1),
                               static_cast<QAbstractButton *>(ui->CheckOpzioni2),
                               static_cast<QAbstractButton *>(ui->InAbbonamento)})
        connect(b, &QAbstractButton::clicked, this, segna);
    const QList<QPair<QLineEdit *, QString>> campiCliente = {
        {ui->Indirizzo, "Indirizzo"}, {ui->Telefono, "InfoTel"}, {ui->Cellulare, "InfoCell"}};
    for (const auto &c : campiCliente) {
        const QString campo = c.second;
        Eventi::change(c.first, [this, campo] {
            if (!m_caricamentoInCorso && !m_campiClienteCambiati.contains(campo))
                m_campiClienteCambiati << campo;
        });
    }
    Eventi::change(ui->Stato, this, &F_NuovaRiparazione::Stato_Click);
    Eventi::click(ui->Stato, this, &F_NuovaRiparazione::Stato_Click);
    connect(ui->Marca, &QComboBox::activated, this, [this](int) { Marca_Click(); });

    // Enter moves on; amounts take a comma for a point.
    Eventi::catena({ui->Indirizzo, ui->Telefono, ui->Cellulare, ui->Tipo, ui->Marca, ui->Modello, ui->Codice,
                    ui->Garanzia, ui->Accessori, ui->InSostituzione, ui->Difetto});
    Eventi::catena({ui->Tecnico, ui->PrezzoAdOraTecnicoAlCliente});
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
    for (QLineEdit *w : {ui->Codice, ui->InSostituzione, ui->CampoOpzioni1, ui->CampoOpzioni2, ui->CampoOpzioni3,
                         ui->CampoOpzioni4, ui->CampoOpzioni5})
        limitaDigitazione(w, 100);
    limitaDigitazione(ui->Riferimento, 200);
    // The parts total is written by the parts panel only.
    ui->TotaleArticoli2->setReadOnly(true);

    // Pricing.
    connect(ui->Tecnico, &QComboBox::activated, this, [this](int) { CalcolaPrezzoTecnico(); });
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

    // Captions renamed with the right button.
    for (int i = 1; i <= 5; ++i) {
        QWidget *nome = findChild<QWidget *>(QStringLiteral("NomeCampoOpzioni%1").arg(i));
        const QString campo = nome->objectName();
        Eventi::mouseUp(nome, [this, nome, campo](Qt::MouseButton b) {
            if (b == Qt::RightButton)
                rinomina(nome, campo);
        });
    }
    for (QWidget *c : {static_cast<QWidget *>(ui->CheckOpzioni1), static_cast<QWidget *>(ui->CheckOpzioni2)}) {
        const QString campo = c->objectName();
        Eventi::mouseUp(c, [this, c, campo](Qt::MouseButton b) {
            if (b == Qt::RightButton)
                rinomina(c, campo);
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
    // release seen before the button takes it would store the previous choice). A
    // chosen option stays chosen when clicked again, as option buttons do.
    for (QRadioButton *scelta : {ui->ConAnteprima, ui->Diretta})
        connect(scelta, &QAbstractButton::clicked, this, [this, scelta] {
            ui->ConAnteprima->setChecked(scelta == ui->ConAnteprima);
            ui->Diretta->setChecked(scelta == ui->Diretta);
            salvaOpzioniStampa();
        });
    connect(ui->ConPrezzi, &QAbstractButton::toggled, this, [](bool spuntato) {
        Archivio::tentaInSilenzio(
            [&] { SalvaVariabileTesto(ChiaveConPrezzi, spuntato ? QStringLiteral("1") : QStringLiteral("0")); });
    });

    if (installaPannelli())
        installaPannelli()(this);
}

F_NuovaRiparazione::~F_NuovaRiparazione()
{
    delete ui;
}

qint64 F_NuovaRiparazione::indice() const { return core::intero(ui->Indice->currentText()); }
qint64 F_NuovaRiparazione::indiceCliente() const { return core::intero(ui->IndiceCliente->currentText()); }
qint64 F_NuovaRiparazione::numeroRiparazione() const { return core::intero(ui->NumeroRiparazione->text()); }

QComboBox *F_NuovaRiparazione::listino() const
{
    return m_pannelli.listino ? m_pannelli.listino() : nullptr;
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
        mostraRighe(0);
    }
    m_registrazioneRiuscita = true;
    m_modificato = false;
    m_doppioClickInCorso = false;
    m_campiClienteCambiati.clear();
}

void F_NuovaRiparazione::Form_Activate()
{
    if (Globali::ClienteDaCaricare && Globali::IndiceClienteDaAprire != 0) {
        Cliente_Click(ui->Cliente->currentIndex());
        Globali::ClienteDaCaricare = false;
        Globali::IndiceClienteDaAprire = 0;
    }
    core::suggerimentoStampa(ui->Command1);
}

void F_NuovaRiparazione::Fine_Click()
{
    if (m_modificato && !VerificaModificato())
        return;
    Finestre::scarica(this);
    core::aggiornaElenco(QStringLiteral("F_Riparazioni"));
}

void F_NuovaRiparazione::Command5_Click()
{
    ui->Cliente->setFocus();
    const qint32 cliente = qint32(indiceCliente());
    core::apriScheda(QStringLiteral("F_Contatti"), [cliente] {
        Globali::IndiceClienteDaAprire = cliente;
        Globali::ClienteDaCaricare = true;
    });
}

void F_NuovaRiparazione::Command6_Click()
{
    Finestre::mostraModale<F_SelezioneStampante>();
}

void F_NuovaRiparazione::Command1_Click()
{
    if (m_modificato && !VerificaModificato())
        return;
    if (!ui->ConAnteprima->isChecked() && !ui->Diretta->isChecked()) {
        Dialoghi::messaggio(QStringLiteral("ATTENZIONE! SELEZIONARE IL TIPO DI STAMPA"), Dialoghi::Icona::Critico);
        return;
    }
    stampaRicevuta(indice(), ui->ConAnteprima->isChecked(), ui->ConPrezzi->isChecked());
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
                              ? QStringLiteral("Stampa Ricevuta d'uscita")
                              : QStringLiteral("Stampa Ricevuta d'ingresso"));
    m_modificato = true;
}

// ---- Loading and browsing ------------------------------------------------------

bool F_NuovaRiparazione::caricaRiparazione(Selezione selezione, qint64 valore, bool conPercentuale)
{
    std::optional<Riparazione> r;
    if (!Archivio::tenta([&] { r = carica(archivio(), selezione, valore); }))
        return false;
    if (!r)
        return false;
    mostraRiparazione(*r, conPercentuale);
    m_modificato = false;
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
    mostraRighe(0);
    m_modificato = false;
}

// With no repair beyond, the edits stay on screen and keep counting as edits.
void F_NuovaRiparazione::Avanti_Click()
{
    if (m_modificato && !VerificaModificato())
        return;
    const auto numero = core::numeroDaScorrere(ui->NumeroRiparazione, QStringLiteral("TabellaRiparazioni"), QStringLiteral("NumeroRiparazione"));
    if (!numero)
        return;
    caricaRiparazione(Selezione::Successiva, *numero, true);
}

void F_NuovaRiparazione::Indietro_Click()
{
    if (m_modificato && !VerificaModificato())
        return;
    const auto numero = core::numeroDaScorrere(ui->NumeroRiparazione, QStringLiteral("TabellaRiparazioni"), QStringLiteral("NumeroRiparazione"));
    if (!numero)
        return;
    caricaRiparazione(Selezione::Precedente, *numero, true);
}

void F_NuovaRiparazione::mostraRiparazione(const Riparazione &r, bool conPercentuale)
{
    QScopedValueRollback ricalcolo(m_bloccaRicalcolo, true);
    QScopedValueRollback caricamento(m_caricamentoInCorso, true);
    ui->Indice->setEditText(QString::number(r.indice));
    ui->NumeroRiparazione->setText(QString::number(r.numeroRiparazione));
    ui->IndiceCliente->setEditText(QString::number(r.indiceCliente));
    ui->Cliente->setEditText(r.cliente);
    ui->Data->setText(TestoData(r.data));
    ui->PrezzoDocumento->setText(valuta(r.prezzoDocumento));
    ui->AccontoDocumento->setText(valuta(r.accontoDocumento));
    scriviTesto(ui->Saldato, r.saldato);
    scriviTesto(ui->Stato, r.stato);
    ui->Telefono->setText(r.telefono);
    ui->Indirizzo->setText(r.indirizzo);
    scriviTesto(ui->Tipo, r.tipo);
    scriviTesto(ui->Marca, r.marca);
    scriviTesto(ui->Modello, r.modello);
    ui->Codice->setText(r.codice);
    scriviTesto(ui->Accessori, r.accessori);
    ui->Difetto->setPlainText(r.difetto);
    ui->Riparazione->setPlainText(r.riparazione);
    scriviTesto(ui->Garanzia, r.garanzia);
    ui->InSostituzione->setText(r.inSostituzione);
    ui->Cellulare->setText(r.cellulare);
    scriviTesto(ui->Tecnico, r.tecnico);
    ui->DurataIntervento->setText(semplice(r.durataIntervento));
    ui->PrezzoDurataIntervento->setText(valuta(r.prezzoDurataIntervento));
    ui->Fatturato->setChecked(r.fatturato);
    ui->Riferimento->setText(r.riferimento);
    for (int i = 0; i < 5; ++i)
        findChild<QLineEdit *>(QStringLiteral("CampoOpzioni%1").arg(i + 1))->setText(r.campiOpzioni[size_t(i)]);
    ui->CheckOpzioni1->setChecked(r.checkOpzioni1);
    ui->CheckOpzioni2->setChecked(r.checkOpzioni2);
    ui->InAbbonamento->setChecked(r.inAbbonamento);
    const bool percentuale = r.percentualeTecnico && *r.percentualeTecnico != 0;
    ui->PercentualeTecnico->setText(percentuale ? numeroSemplice(*r.percentualeTecnico)
                                                      + (conPercentuale ? QStringLiteral(" %") : QString())
                                                : QString());
    ui->PrezzoAdOraTecnico->setText(valutaNonZero(r.prezzoAdOraTecnico));
    ui->CompensoDelTecnico->setText(valuta(r.compensoDelTecnico));
    ui->DataFineRiparazione->setText(TestoData(r.dataFineRiparazione));
    ui->PrezzoAdOraTecnicoAlCliente->setText(valuta(r.prezzoAdOraTecnicoAlCliente));
    ui->OreTecnico->setText(semplice(r.oreTecnico));
    ui->PrezzoTotaleTecnicoAlCliente->setText(valuta(r.prezzoTotaleTecnicoAlCliente));

    m_articoli = r.articoli;
    m_campiClienteCambiati.clear();
    mostraRighe(r.indice);
    if (m_pannelli.pulisciCampi)
        m_pannelli.pulisciCampi();
    ControllaEsistenzaDettagli();
}

void F_NuovaRiparazione::mostraRighe(qint64 indice)
{
    if (m_pannelli.mostraRighe) {
        m_pannelli.mostraRighe(indice);
        return;
    }
    QList<interventi::RigaPezzo> pezzi;
    for (const auto &a : m_articoli)
        pezzi << interventi::RigaPezzo{a.tipoMovimento, a.codiceArticolo, a.descrizioneArticolo,
                                       numeroSemplice(a.qta), numeroSemplice(a.prezzo),
                                       a.seriale, QString()};
    impostaTotaleArticoli(pezzi.isEmpty() ? QString() : interventi::calcolaPrezzi(pezzi).totale);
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

void F_NuovaRiparazione::CalcolaPrezzoTecnico()
{
    Tariffe t;
    if (!Archivio::tenta([&] { t = tariffeTecnico(archivio(), ui->Tecnico->currentText()); }))
        return;
    const interventi::RigaTecnico r = interventi::propostaTecnico(
        rigaTecnico(), {t.prezzoAdOraTecnico, t.prezzoAdOraTecnicoAlCliente, t.percentualeTecnico},
        letto(ui->DurataIntervento->text()), letto(ui->PrezzoDurataIntervento->text()));
    ui->PrezzoAdOraTecnicoAlCliente->setText(r.prezzoAdOraTecnicoAlCliente);
    ui->PrezzoAdOraTecnico->setText(r.prezzoAdOraTecnico);
    ui->PercentualeTecnico->setText(r.percentualeTecnico);
    ui->CompensoDelTecnico->setText(r.compensoDelTecnico);
    m_modificato = true;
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
    if (!Dialoghi::chiedi(QString::fromUtf8(DomandaSalvare)))
        return true;
    Registra_Click();
    return m_registrazioneRiuscita;
}

void F_NuovaRiparazione::NumeroRiparazione_DblClick()
{
    qint64 numero = 0;
    if (Archivio::tentaInSilenzio([&] { numero = numeroProposto(archivio()); }))
        ui->NumeroRiparazione->setText(QString::number(numero));
}

void F_NuovaRiparazione::PulisciCampi()
{
    for (QLineEdit *e : {ui->NumeroRiparazione, ui->Data, ui->PrezzoDocumento, ui->AccontoDocumento, ui->Telefono,
                         ui->Indirizzo, ui->Codice, ui->InSostituzione, ui->Cellulare, ui->DurataIntervento,
                         ui->PrezzoDurataIntervento, ui->Riferimento, ui->CampoOpzioni1, ui->CampoOpzioni2,
                         ui->CampoOpzioni3, ui->CampoOpzioni4, ui->CampoOpzioni5, ui->DataFineRiparazione,
                         ui->PrezzoAdOraTecnico, ui->PrezzoAdOraTecnicoAlCliente, ui->CompensoDelTecnico,
                         ui->PercentualeTecnico, ui->OreTecnico, ui->PrezzoTotaleTecnicoAlCliente})
        e->clear();
    for (QComboBox *c : {ui->IndiceCliente, ui->Cliente, ui->Saldato, ui->Stato, ui->Indice, ui->Tipo, ui->Marca,
                         ui->Modello, ui->Accessori, ui->Garanzia, ui->Tecnico})
        scriviTesto(c, QString());
    ui->Difetto->clear();
    ui->Riparazione->clear();
    for (QAbstractButton *b : {static_cast<QAbstractButton *>(ui->Fatturato),
                               static_cast<QAbstractButton *>(ui->CheckOpzioni1),
                               static_cast<QAbstractButton *>(ui->CheckOpzioni2),
                               static_cast<QAbstractButton *>(ui->InAbbonamento)})
        b->setChecked(false);
    ui->FrameOpzioni->hide();
    Aspetto::sfondo(ui->Opzioni, Aspetto::SfondoPulsante);
}

void F_NuovaRiparazione::Command2_Click()
{
    if (m_modificato && !VerificaModificato())
        return;
    {
        QScopedValueRollback caricamento(m_caricamentoInCorso, true);
        PulisciCampi();
        caricaListe();
        NumeroRiparazione_DblClick();
        ui->Data->setText(TestoData(QDate::currentDate()));
        scriviTesto(ui->Stato, QStringLiteral("In Corso"));
        if (QComboBox *l = listino())
            Archivio::tentaInSilenzio([&] { scriviTesto(l, LeggiVariabileTesto(ChiaveListino)); });
        m_articoli.clear();
        mostraRighe(0);
    }
    m_campiClienteCambiati.clear();
    m_bloccaRicalcolo = false;
    ui->SSTab1->setCurrentIndex(0);
    ui->Cliente->setFocus();
    m_modificato = false;
}

// ---- Value lists ---------------------------------------------------------------

void F_NuovaRiparazione::caricaLista(QComboBox *box, Lista quale, const std::optional<QString> &marca)
{
    QStringList valori;
    Archivio::tentaInSilenzio([&] { valori = lista(archivio(), quale, marca); });
    QScopedValueRollback caricamento(m_caricamentoInCorso, true);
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
        QScopedValueRollback caricamento(m_caricamentoInCorso, true);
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
    m_modificato = true;
    caricaLista(ui->Modello, Lista::Modelli, ui->Marca->currentText());
}

// ---- Option fields -------------------------------------------------------------

void F_NuovaRiparazione::mostraNomeCampo(int n, const QString &testo)
{
    findChild<QLabel *>(QStringLiteral("NomeCampoOpzioni%1").arg(n))->setText(testo);
    findChild<QLineEdit *>(QStringLiteral("CampoOpzioni%1").arg(n))->setVisible(!testo.isEmpty());
}

void F_NuovaRiparazione::CaricaNomiCampiOpzioni()
{
    NomiOpzioni nomi;
    if (!Archivio::tentaInSilenzio([&] { nomi = nomiOpzioni(archivio()); }))
        return;
    for (int i = 0; i < 5; ++i)
        mostraNomeCampo(i + 1, nomi.campi[size_t(i)]);
    ui->CheckOpzioni1->setText(nomi.caselle[0]);
    ui->CheckOpzioni2->setText(nomi.caselle[1]);
}

void F_NuovaRiparazione::ControllaEsistenzaDettagli()
{
    std::optional<bool> dettagli;
    if (!Archivio::tentaInSilenzio([&] { dettagli = haDettagli(archivio(), indice()); }) || !dettagli)
        return;
    Aspetto::sfondo(ui->Opzioni, *dettagli ? ColoreConDettagli : Aspetto::SfondoPulsante);
}

void F_NuovaRiparazione::rinomina(QWidget *didascalia, const QString &campo)
{
    auto *etichetta = qobject_cast<QLabel *>(didascalia);
    auto *casella = qobject_cast<QAbstractButton *>(didascalia);
    Globali::TestoIniziale = etichetta ? etichetta->text() : casella->text();
    Finestre::mostraModale<F_ImputBox>();
    if (!Globali::InserimentoConfermato)
        return;
    const QString testo = Globali::TestoInserito;
    if (const auto e = core::testoTroppoLungo(QStringLiteral("Configurazioni"), campo, testo)) {
        Dialoghi::messaggio(core::messaggioTestoTroppoLungo(e), Dialoghi::Icona::Critico);
        return;
    }
    if (!Archivio::tenta([&] { rinominaOpzione(archivio(), campo, testo); }))
        return;
    if (etichetta)
        mostraNomeCampo(campo.right(1).toInt(), testo);
    else
        casella->setText(testo);
}

void F_NuovaRiparazione::Opzioni_Click()
{
    if (ui->FrameOpzioni->isVisible()) {
        ui->FrameOpzioni->hide();
        return;
    }
    // Over the lower device fields, from the device type down.
    ui->FrameOpzioni->move(Aspetto::pixel(60), ui->Tipo->geometry().top());
    ui->FrameOpzioni->show();
    ui->FrameOpzioni->raise();
}

// ---- Customer block ------------------------------------------------------------

void F_NuovaRiparazione::Cliente_Change()
{
    // Choosing an entry puts its text into the box: that is a pick, not a search.
    const int k = ui->Cliente->currentIndex();
    if (k >= 0 && ui->Cliente->itemText(k) == ui->Cliente->currentText())
        return;
    m_ricercaClienti->cerca();
}

void F_NuovaRiparazione::Cliente_Click(int posizione)
{
    QScopedValueRollback caricamento(m_caricamentoInCorso, true);
    ui->IndiceCliente->setEditText(m_ricercaClienti->chiave(posizione));
    const qint64 chiave = Globali::ClienteDaCaricare && Globali::IndiceClienteDaAprire != 0
                              ? Globali::IndiceClienteDaAprire
                              : indiceCliente();
    std::optional<core::ClienteScheda> cliente;
    bool listinoZero = false;
    QString listinoSalvato;
    const bool letto = Archivio::tenta([&] {
        cliente = core::caricaCliente(archivio(), chiave);
        listinoZero = archivio().scalare("SELECT 1 FROM TabellaListino WHERE NumeroListino = 0 LIMIT 1").isValid();
        listinoSalvato = LeggiVariabileTesto(ChiaveListino);
    });
    if (letto && cliente) {
        ui->IndiceCliente->setEditText(QString::number(cliente->indice));
        ui->Cliente->setEditText(cliente->ragSociale);
        ui->Telefono->setText(cliente->infoTel);
        ui->Cellulare->setText(cliente->infoCell);
        ui->Indirizzo->setText(cliente->indirizzo);
        // A list 0 counts only when the price lists hold one.
        const auto numero = cliente->numeroListino;
        if (QComboBox *l = listino())
            scriviTesto(l, numero && (*numero != 0 || listinoZero) ? QString::number(*numero) : listinoSalvato);
        m_campiClienteCambiati.clear();
    }
    m_modificato = true;
}

// ---- Checks and save -----------------------------------------------------------

bool F_NuovaRiparazione::controllacampi()
{
    const ErroreCampo errore = controllaCampi({ui->Data->text(), ui->Cliente->currentText(),
                                              ui->NumeroRiparazione->text(), ui->Stato->currentText()});
    if (errore) {
        Dialoghi::messaggio(errore.messaggio, Dialoghi::Icona::Critico);
        if (QWidget *campo = findChild<QWidget *>(errore.campo))
            core::mostraCasella(campo);
        return false;
    }
    using core::Genere;
    const auto testo = [](QWidget *w, const char *campo) { return core::Casella{w, Tabella, campo}; };
    const auto numero = [](QWidget *w, const char *campo) { return core::Casella{w, Tabella, campo, Genere::Importo}; };
    std::vector<core::Casella> caselle = {
        {ui->NumeroRiparazione, Tabella, "NumeroRiparazione", Genere::NumeroDocumento},
        testo(ui->Cliente, "Cliente"),
        testo(ui->Telefono, "Telefono"),
        testo(ui->Cellulare, "Cellulare"),
        testo(ui->Indirizzo, "Indirizzo"),
        testo(ui->Tipo, "Tipo"),
        testo(ui->Marca, "Marca"),
        testo(ui->Modello, "Modello"),
        testo(ui->Codice, "Codice"),
        testo(ui->Garanzia, "Garanzia"),
        testo(ui->Accessori, "Accessori"),
        testo(ui->InSostituzione, "InSostituzione"),
        testo(ui->CampoOpzioni1, "CampoOpzioni1"),
        testo(ui->CampoOpzioni2, "CampoOpzioni2"),
        testo(ui->CampoOpzioni3, "CampoOpzioni3"),
        testo(ui->CampoOpzioni4, "CampoOpzioni4"),
        testo(ui->CampoOpzioni5, "CampoOpzioni5"),
        testo(ui->Tecnico, "Tecnico"),
        numero(ui->PrezzoAdOraTecnicoAlCliente, "PrezzoAdOraTecnicoAlCliente"),
        numero(ui->OreTecnico, "OreTecnico"),
        numero(ui->PrezzoTotaleTecnicoAlCliente, "PrezzoTotaleTecnicoAlCliente"),
        numero(ui->PrezzoAdOraTecnico, "PrezzoAdOraTecnico"),
        {ui->PercentualeTecnico, Tabella, "PercentualeTecnico", Genere::Importo,
         senzaPercento(ui->PercentualeTecnico->text())},
        numero(ui->CompensoDelTecnico, "CompensoDelTecnico"),
        numero(ui->DurataIntervento, "DurataIntervento"),
        numero(ui->PrezzoDurataIntervento, "PrezzoDurataIntervento"),
        numero(ui->AccontoDocumento, "AccontoDocumento"),
        numero(ui->PrezzoDocumento, "PrezzoDocumento"),
        testo(ui->Saldato, "Saldato"),
        testo(ui->Stato, "Stato"),
        testo(ui->Riferimento, "Riferimento"),
    };
    return core::controllaCampi(caselle);
}

Riparazione F_NuovaRiparazione::riparazioneDaiCampi() const
{
    Riparazione r;
    r.indice = indice();
    r.numeroRiparazione = numeroRiparazione();
    r.indiceCliente = indiceCliente();
    r.cliente = ui->Cliente->currentText();
    r.data = LeggiData(ui->Data->text());
    r.prezzoDocumento = core::importo(ui->PrezzoDocumento->text());
    r.saldato = ui->Saldato->currentText();
    r.stato = ui->Stato->currentText();
    r.accontoDocumento = core::importo(ui->AccontoDocumento->text());
    r.telefono = ui->Telefono->text();
    r.indirizzo = ui->Indirizzo->text();
    r.tipo = ui->Tipo->currentText();
    r.marca = ui->Marca->currentText();
    r.modello = ui->Modello->currentText();
    r.codice = ui->Codice->text();
    r.accessori = ui->Accessori->currentText();
    r.difetto = ui->Difetto->toPlainText();
    r.riparazione = ui->Riparazione->toPlainText();
    r.garanzia = ui->Garanzia->currentText();
    r.inSostituzione = ui->InSostituzione->text();
    r.cellulare = ui->Cellulare->text();
    r.tecnico = ui->Tecnico->currentText();
    r.durataIntervento = core::importo(ui->DurataIntervento->text());
    r.prezzoDurataIntervento = core::importo(ui->PrezzoDurataIntervento->text());
    r.fatturato = ui->Fatturato->isChecked();
    r.inAbbonamento = ui->InAbbonamento->isChecked();
    r.riferimento = ui->Riferimento->text();
    for (int i = 0; i < 5; ++i)
        r.campiOpzioni[size_t(i)] = findChild<QLineEdit *>(QStringLiteral("CampoOpzioni%1").arg(i + 1))->text();
    r.checkOpzioni1 = ui->CheckOpzioni1->isChecked();
    r.checkOpzioni2 = ui->CheckOpzioni2->isChecked();
    r.prezzoAdOraTecnico = core::importo(ui->PrezzoAdOraTecnico->text());
    r.percentualeTecnico = core::importo(senzaPercento(ui->PercentualeTecnico->text()));
    r.compensoDelTecnico = core::importo(ui->CompensoDelTecnico->text());
    r.dataFineRiparazione = LeggiData(ui->DataFineRiparazione->text());
    r.prezzoAdOraTecnicoAlCliente = core::importo(ui->PrezzoAdOraTecnicoAlCliente->text());
    r.oreTecnico = core::importo(ui->OreTecnico->text());
    r.prezzoTotaleTecnicoAlCliente = core::importo(ui->PrezzoTotaleTecnicoAlCliente->text());
    r.articoli = m_pannelli.raccogliRighe ? m_pannelli.raccogliRighe() : m_articoli;
    r.campiClienteCambiati = m_campiClienteCambiati;
    return r;
}

void F_NuovaRiparazione::Registra_Click()
{
    m_registrazioneRiuscita = false;
    // Prices follow input again however the save ends.
    m_bloccaRicalcolo = true;
    const auto fine = qScopeGuard([this] { m_bloccaRicalcolo = false; });
    if (!controllacampi())
        return;
    const Riparazione r = riparazioneDaiCampi();

    Eccedenza troppoLungo;
    Esito esito = Esito::Pronta;
    if (!Archivio::tenta([&] {
            troppoLungo = testoTroppoLungo(archivio(), r);
            if (!troppoLungo)
                esito = verificaSalvataggio(archivio(), r);
        }))
        return;
    if (troppoLungo) {
        if (QWidget *casella = findChild<QWidget *>(troppoLungo.casella))
            core::mostraCasella(casella);
        Dialoghi::messaggio(core::messaggioTestoTroppoLungo({troppoLungo.campo, troppoLungo.larghezza}),
                            Dialoghi::Icona::Critico);
        return;
    }
    if (esito == Esito::DaConfermare
        && Dialoghi::messaggio(QString::fromUtf8(DomandaModifica), Dialoghi::Icona::Domanda, Dialoghi::Pulsanti::SiNo)
               != Dialoghi::Risposta::Si) {
        m_registrazioneRiuscita = true;
        return;
    }
    Salvataggio salvato;
    if (esito == Esito::DaConfermare || esito == Esito::Pronta) {
        if (!Archivio::tenta([&] { salvato = salva(archivio(), r); },
                             QString::fromUtf8(MessaggioErroreRegistrazione)))
            return;
        esito = salvato.esito;
    }
    if (esito == Esito::NumeroUsato) {
        Dialoghi::messaggio(QString::fromUtf8(MessaggioNumeroUsato), Dialoghi::Icona::Critico);
        return;
    }
    if (esito == Esito::ClienteEsistente) {
        Dialoghi::messaggio(QString::fromUtf8(core::MessaggioClienteEsistente), Dialoghi::Icona::Critico);
        return;
    }
    {
        QScopedValueRollback caricamento(m_caricamentoInCorso, true);
        ui->Indice->setEditText(QString::number(salvato.indice));
        ui->IndiceCliente->setEditText(QString::number(salvato.indiceCliente));
        m_articoli = r.articoli;
        mostraRighe(salvato.indice);
    }
    m_campiClienteCambiati.clear();
    ControllaEsistenzaDettagli();
    Dialoghi::messaggio(QString::fromUtf8(MessaggioRegistrazione), Dialoghi::Icona::Informazione);
    m_modificato = false;
    ui->NumeroRiparazione->setFocus();
    m_registrazioneRiuscita = true;
    ui->SSTab1->setCurrentIndex(0);
}

// ---- Delete --------------------------------------------------------------------

void F_NuovaRiparazione::Command4_Click()
{
    const qint64 chiave = indice();
    const auto daCancellare = [] {
        Dialoghi::messaggio(QString::fromUtf8(MessaggioSelezionareDaCancellare), Dialoghi::Icona::Critico);
    };
    bool presente = false;
    if (!Archivio::tenta([&] { presente = chiave != 0 && esiste(archivio(), chiave); }))
        return;
    if (!presente) {
        daCancellare();
        return;
    }
    if (Dialoghi::messaggio(QStringLiteral("ATTENZIONE CANCELLARE LA SCHEDA DI RIPARAZIONE N.RO ")
                                + ui->NumeroRiparazione->text() + QStringLiteral(" ?"),
                            Dialoghi::Icona::Informazione, Dialoghi::Pulsanti::SiNo)
        != Dialoghi::Risposta::Si)
        return;
    bool eliminata = false;
    if (!Archivio::tenta([&] { eliminata = elimina(archivio(), chiave); }))
        return;
    if (!eliminata) {
        daCancellare();
        return;
    }
    Dialoghi::messaggio(QString::fromUtf8(MessaggioCancellazione), Dialoghi::Icona::Informazione);
    Command2_Click();
}
