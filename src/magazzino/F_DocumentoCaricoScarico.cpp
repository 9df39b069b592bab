/*
 * Runs the sheet of one stock document, a load or an unload, with its customer, rows and total.
 * legaCampi ties the boxes to the fields of Documento, so showing, clearing and reading them goes
 * through m_campi, while the current rows live as texts in the grid and are read back by
 * righeDallaGriglia. m_caricato keeps the document as last loaded or saved, and a save is merged
 * against it. Loading and saving end by clearing the unsaved-changes flag of m_scheda, after the
 * boxes are filled. m_registrazioneEffettuata carries the outcome of a save back to m_scheda.
 */
#include "magazzino/F_DocumentoCaricoScarico.h"
#include "ui_F_DocumentoCaricoScarico.h"

#include "core/Archivio.h"
#include "core/BloccoCliente.h"
#include "core/CasellaData.h"
#include "core/ControlliCampi.h"
#include "core/Eventi.h"
#include "core/F_SelezioneStampante.h"
#include "core/Globali.h"
#include "core/RegistraScheda.h"
#include "core/RigaDiInserimento.h"
#include "record/Routines.h"
#include "core/StampaReport.h"
#include "core/StampanteDocumenti.h"
#include "core/Variabili.h"
#include "magazzino/RigaArticolo.h"
#include "platform/Dialoghi.h"

#include <QLineEdit>
#include <QStyle>

using namespace magazzino;

namespace {

constexpr const char *ChiaveTipoDoc = "F_DocumentoCaricoScarico_TipoDoc";
constexpr const char *MessaggioCampi = "VALORIZZARE IN MODO CORRETTO I CAMPI";
using core::MessaggioErroreRegistrazione;
const QString Testate = QStringLiteral("TabellaMovimentiMagazzino");
const QString Movimenti = QStringLiteral("TabellaMovimentiArticoli");

// Columns of RigheArt; the last, hidden, holds the stored row's key.
enum Colonna {
    ColDocumento, ColRiga, ColArticolo, ColCodice, ColDescrizione, ColQta, ColPrezzo, ColSeriale, ColChiave, Colonne
};
// One entry for each Colonna, in the same order. The columns with no heading and width 0 carry
// data only: the document, the row number, the article's key and the row's key.
const std::vector<griglie::Colonna> ColonneRighe = {
    {QString(), 0},
    {QString(), 0},
    {QString(), 0},
    {QStringLiteral("Cod."), 1385},
    {QStringLiteral("Descrizione"), 5375},
    {QStringLiteral("Qtà"), 695, QString(), Qt::AlignRight | Qt::AlignVCenter},
    {QStringLiteral("Prezzo"), 1055, griglie::importoPiuLargo(), Qt::AlignRight | Qt::AlignVCenter},
    {QStringLiteral("Seriale"), 2735},
    {QString(), 0},
};

void messaggioSuCasella(const char *testo, QWidget *casella)
{
    Dialoghi::messaggio(QString::fromUtf8(testo), Dialoghi::Icona::Critico);
    core::mostraCasella(casella);
}

} // namespace

F_DocumentoCaricoScarico::F_DocumentoCaricoScarico(QWidget *parent)
    : Finestra(parent), ui(new Ui::F_DocumentoCaricoScarico)
{
    ui->setupUi(this);
    // The hidden boxes hold keys and numbers that the code reads and writes out of the user's
    // sight; Label8 appears only while Seriale has the focus.
    for (QWidget *w : std::initializer_list<QWidget *>{ui->Indice, ui->IndiceCliente, ui->IndiceRiga,
                                                       ui->IndiceArticolo, ui->Label8})
        w->hide();
    ui->Indice->setEditable(true);
    ui->TipoDoc->addItems({QString::fromUtf8(DocumentoDiCarico), QString::fromUtf8(DocumentoDiScarico)});
    // addItems on an empty list selects its first entry; no type is wanted here until Form_Load
    // sets the saved one.
    ui->TipoDoc->setCurrentIndex(-1);
    ui->Riferimento->setEditable(true);
    ui->Riferimento->addItems({QStringLiteral("Fattura"), QStringLiteral("DDT")});
    ui->Riferimento->setCurrentIndex(-1);
    ui->Totale->setReadOnly(true);
    ui->Totale->setAlignment(Qt::AlignRight);
    ui->Text2->setFocusPolicy(Qt::NoFocus);
    ui->Indietro->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    ui->Avanti->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    ui->Command1->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));

    m_cliente = new core::BloccoCliente(ui->Cliente, ui->IndiceCliente, m_scheda.guardia(),
                                        {{ui->Indirizzo, "Indirizzo"}, {ui->Cap, "Cap"}, {ui->Citta, "Citta"},
                                         {ui->Provincia, "Provincia"}, {ui->Piva, "Piva"}},
                                        this);
    m_cliente->modifica = [this] { m_scheda.segnaModificato(); };
    // Registra_Click returns nothing, so its outcome comes back through the flag, which it clears
    // on entry and sets when the document needs no more saving.
    m_scheda.registra = [this] {
        Registra_Click();
        return m_registrazioneEffettuata;
    };
    m_scheda.iconaDomanda = Dialoghi::Icona::Critico;
    legaCampi();
    m_articolo = new RigaArticolo(ui->CodiceArticolo, ui->DescrizioneArticolo, ui->IndiceArticolo, ui->Qta,
                                  RigaArticolo::Uso::Documento, nullptr, this);

    // The rows grid: a click only highlights, a double click takes the row out.
    ui->RigheArt->setRows(1);
    ui->RigheArt->impostaColonne(ColonneRighe);
    m_riga = new RigaDiInserimento(ui->RigheArt, ui->IndiceRiga, &m_doppioClick, this);
    m_riga->colonnaNumero = ColRiga;
    m_riga->colonnaPosizione = -1;
    m_riga->numeraInCoda = true;
    m_riga->clicSoloEvidenzia = true;
    // A row taken back and put back keeps its key: it is the same stored row, changed.
    m_chiaveRiga = new QLineEdit(this);
    m_chiaveRiga->hide();
    // Pairs each column with the box its text goes back to when a row is taken out. A column
    // written by scrivi but missing here would lose its text on the way. The document's key is
    // left out because scrivi takes it from the sheet, and the row number because colonnaNumero
    // names its column.
    m_riga->impostaRipresa({{ColArticolo, ui->IndiceArticolo}, {ColCodice, ui->CodiceArticolo},
                            {ColDescrizione, ui->DescrizioneArticolo}, {ColQta, ui->Qta},
                            {ColPrezzo, ui->Prezzo}, {ColSeriale, ui->Seriale}, {ColChiave, m_chiaveRiga}});
    // Puts the entry boxes into row r. The price goes in as a plain number; dopoModifica then runs
    // CalcolaPrezzi, which formats it and renews the total. A new row has an empty key, read back
    // as 0.
    m_riga->scrivi = [this](Griglia &g, int r) {
        g.setTextMatrix(r, ColDocumento, QString::number(indice()));
        g.setTextMatrix(r, ColArticolo, QString::number(m_articolo->indiceArticolo()));
        g.setTextMatrix(r, ColCodice, ui->CodiceArticolo->text());
        g.setTextMatrix(r, ColDescrizione, ui->DescrizioneArticolo->currentText());
        g.setTextMatrix(r, ColQta, numeroSemplice(core::importo(ui->Qta->text())));
        g.setTextMatrix(r, ColPrezzo, numeroSemplice(core::importo(ui->Prezzo->text())));
        g.setTextMatrix(r, ColSeriale, ui->Seriale->text());
        g.setTextMatrix(r, ColChiave, m_chiaveRiga->text());
    };
    m_riga->dopoModifica = [this] {
        CalcolaPrezzi();
        m_scheda.segnaModificato();
    };
    connect(m_riga, &RigaDiInserimento::ripresaRiga, this, [this] { ui->CodiceArticolo->setFocus(); });
    m_riga->rimetti = [this] { Ins_Click(); };
    m_riga->nome = ui->DescrizioneArticolo;

    CasellaData::collega(ui->DataDoc);
    CasellaData::collega(ui->DataRiferimento);
    Eventi::keyPress(ui->TipoDoc, [](int &tasto) { tasto = 0; });
    Eventi::keyPress(ui->Totale, [](int &tasto) { tasto = 0; });
    Eventi::sceltaDallElenco(ui->TipoDoc, [this](int) { TipoDoc_Click(); });

    // Enter moves on; a quantity or a price takes a comma for a point.
    Eventi::catena({ui->Indirizzo, ui->Cap, ui->Citta, ui->Provincia, ui->Piva, ui->Riferimento,
                    ui->NumeroRiferimento, ui->DataRiferimento, ui->CodiceArticolo});
    Eventi::catena({ui->Qta, ui->Prezzo});
    Eventi::importo(ui->Qta);
    Eventi::importo(ui->Prezzo);
    magazzino::collegaInvioRiga(ui->Prezzo, ui->Seriale, [this] { Ins_Click(); });
    magazzino::collegaSeriale(ui->Qta, ui->Seriale);
    Eventi::gotFocus(ui->Seriale, [this] { ui->Label8->show(); });
    Eventi::lostFocus(ui->Seriale, [this] { ui->Label8->hide(); });

    Eventi::click(ui->Registra, this, &F_DocumentoCaricoScarico::Registra_Click);
    Eventi::click(ui->Command2, this, &F_DocumentoCaricoScarico::Command2_Click);
    Eventi::click(ui->Command4, this, &F_DocumentoCaricoScarico::Command4_Click);
    Eventi::click(ui->Fine, this, &F_DocumentoCaricoScarico::Fine_Click);
    Eventi::click(ui->Ins, this, &F_DocumentoCaricoScarico::Ins_Click);
    Eventi::click(ui->Command1, this, &F_DocumentoCaricoScarico::Command1_Click);
    Eventi::click(ui->Command3, this, &F_DocumentoCaricoScarico::Command3_Click);
    Eventi::click(ui->Command5, this, &F_DocumentoCaricoScarico::Command5_Click);
    Eventi::click(ui->Command6, this, &F_DocumentoCaricoScarico::Command6_Click);
    connect(ui->Avanti, &QToolButton::clicked, this, &F_DocumentoCaricoScarico::Avanti_Click);
    connect(ui->Indietro, &QToolButton::clicked, this, &F_DocumentoCaricoScarico::Indietro_Click);
    const auto salvaOpzioni = [this] {
        core::salvaOpzioniStampa(ui->ConAnteprima, ui->Diretta, QStringLiteral("F_DocumentoCaricoScarico"));
    };
    Eventi::dopoClicDelMouse(ui->ConAnteprima, salvaOpzioni);
    Eventi::dopoClicDelMouse(ui->Diretta, salvaOpzioni);
}

F_DocumentoCaricoScarico::~F_DocumentoCaricoScarico()
{
    delete ui;
}

// The document's boxes. The kind is the sheet's own choice (a pick starts a new
// document), so it is shown and read by the sheet; the number and the date stay when the
// boxes are cleared for a new document. The customer block watches the customer's boxes.
void F_DocumentoCaricoScarico::legaCampi()
{
    using D = Documento;
    auto &c = m_campi;
    m_scheda.osserva(ui->TipoDoc);
    c.intero(ui->Indice, &D::indice, {}, true).senzaModifica();
    c.intero(ui->NroDoc, &D::nroDoc, {}, true).senzaPulizia();
    c.data(ui->DataDoc, &D::dataDoc).senzaPulizia();
    c.intero(ui->IndiceCliente, &D::indiceCliente).senzaModifica();
    // The name goes to the card only when the user changed it: a rename on the card stays.
    c.testo(ui->Cliente, &D::cliente).senzaModifica().cliente(QStringLiteral("RagSociale"));
    c.testo(ui->Indirizzo, &D::indirizzo).senzaModifica();
    c.testo(ui->Cap, &D::cap).senzaModifica();
    c.testo(ui->Citta, &D::citta).senzaModifica();
    c.testo(ui->Provincia, &D::provincia).senzaModifica();
    c.testo(ui->Piva, &D::piva).senzaModifica();
    c.lista(ui->Riferimento, &D::riferimento, QStringLiteral("Riferimento"));
    // Stored as the date it reads as, in the program's form.
    c.voce<QString>(ui->DataRiferimento, core::Tipo::Data, &D::dataRiferimento,
                    [](const QString &t) { return t; }, [](const QString &t) { return TestoData(LeggiData(t)); });
    c.testo(ui->NumeroRiferimento, &D::numeroRiferimento, QStringLiteral("NumeroRiferimento"));
    c.testo(ui->Causale, &D::causale, QStringLiteral("Causale"));
}

// Zero stands for a document not stored yet: its rows are not looked up and printing is refused.
qint64 F_DocumentoCaricoScarico::indice() const
{
    return core::intero(ui->Indice->currentText());
}

// ---- Window life ---------------------------------------------------------------

void F_DocumentoCaricoScarico::Form_Load()
{
    // The type comes before the number, because CalcolaNumeroDoc numbers by the type shown. A
    // saved type that is not in the list gives index -1, that is no choice.
    ui->TipoDoc->setCurrentIndex(ui->TipoDoc->findText(LeggiVariabileTesto(ChiaveTipoDoc)));
    core::leggiOpzioniStampa(ui->ConAnteprima, ui->Diretta, QStringLiteral("F_DocumentoCaricoScarico"));
    m_doppioClick = false;
    ui->DataDoc->setText(TestoData(QDate::currentDate()));
    CalcolaNumeroDoc();
    Aggiorna_Click();
    // Read once and then zeroed, so the next opening of the window does not load the same document
    // again.
    const qint32 daAprire = Globali::IndiceDocumentoDaAprire;
    Globali::IndiceDocumentoDaAprire = 0;
    if (daAprire != 0 && !Aggiorna2_Click(daAprire)) {
        // A document no longer stored: a new one of the saved type.
        ui->TipoDoc->setCurrentIndex(ui->TipoDoc->findText(LeggiVariabileTesto(ChiaveTipoDoc)));
        ui->DataDoc->setText(TestoData(QDate::currentDate()));
        CalcolaNumeroDoc();
    }
    // Filling the boxes above may have counted as changes, so they are forgotten here, at the end.
    // The sheet as opened has nothing to save, hence the flag set to true.
    m_cliente->azzeraCambiati();
    m_registrazioneEffettuata = true;
    m_scheda.azzeraModificato();
}

void F_DocumentoCaricoScarico::Form_Activate()
{
    m_cliente->Form_Activate();
    core::suggerimentoStampa(ui->Command1);
}

void F_DocumentoCaricoScarico::chiusuraRichiesta()
{
    Fine_Click();
}

bool F_DocumentoCaricoScarico::VerificaModificato()
{
    return m_scheda.VerificaModificato();
}

void F_DocumentoCaricoScarico::Fine_Click()
{
    m_scheda.chiudi(this, {});
}

// Proposes the next number for the type shown, as of today rather than of DataDoc. A failed read
// is silent and leaves 0, which campiValidi refuses as below 1. Nothing here reserves the number,
// so the save checks it again and can answer NumeroUsato.
void F_DocumentoCaricoScarico::CalcolaNumeroDoc()
{
    qint64 numero = 0;
    Archivio::tentaInSilenzio(
        [&] { numero = prossimoNumero(Archivio::apri(), ui->TipoDoc->currentText(), QDate::currentDate()); });
    ui->NroDoc->setText(QString::number(numero));
}

// PulisciCampi leaves the type, the number and the date as they were, so the last two are renewed
// after it.
void F_DocumentoCaricoScarico::nuovoDocumento()
{
    PulisciCampi();
    ui->DataDoc->setText(TestoData(QDate::currentDate()));
    CalcolaNumeroDoc();
}

void F_DocumentoCaricoScarico::Command2_Click()
{
    if (!m_scheda.lascia())
        return;
    nuovoDocumento();
    m_scheda.azzeraModificato();
}

void F_DocumentoCaricoScarico::TipoDoc_Click()
{
    // A new document of the chosen type, without the save question.
    SalvaVariabileTesto(ChiaveTipoDoc, ui->TipoDoc->currentText());
    nuovoDocumento();
}

void F_DocumentoCaricoScarico::PulisciCampi()
{
    m_campi.pulisci();
    pulisciRiga();
    m_cliente->azzeraCambiati();
    m_scheda.azzeraCampiCliente();
    // Without a base, a later save is not merged against the document that was on the sheet
    // before.
    m_caricato.reset();
    // The key is empty by now, so this empties the grid and the total without a query.
    Aggiorna_Click();
}

// The row being entered, empty again.
void F_DocumentoCaricoScarico::pulisciRiga()
{
    {
        auto scrive = m_scheda.scrittura();
        ui->IndiceArticolo->setEditText(QString());
        ui->IndiceRiga->clear();
        ui->Seriale->clear();
        ui->Qta->clear();
        ui->CodiceArticolo->clear();
        ui->DescrizioneArticolo->setEditText(QString());
        ui->Prezzo->clear();
        // A key left here would pass to the next row entered, which would then be taken for a
        // change to that stored row instead of a new one.
        m_chiaveRiga->clear();
    }
    ui->Seriale->setEnabled(true);
}

// ---- Load and browse -----------------------------------------------------------

bool F_DocumentoCaricoScarico::Aggiorna2_Click(qint64 daAprire)
{
    // A key other than 0 opens that document; 0 looks one up by the type, number and date in the
    // boxes, and only if the number reads as one. The boxes are cleared before the search, so on
    // false the sheet has already lost what it showed. A database error is silent and counts as
    // not found.
    const QString tipo = ui->TipoDoc->currentText();
    const auto numero = core::leggiIntero(ui->NroDoc->text());
    const QDate giorno = LeggiData(ui->DataDoc->text());
    PulisciCampi();
    std::optional<Documento> d;
    Archivio::tentaInSilenzio([&] {
        if (daAprire != 0)
            d = carica(Archivio::apri(), daAprire);
        else if (numero)
            d = caricaPerNumero(Archivio::apri(), tipo, *numero, giorno);
    });
    if (!d)
        return false;
    mostraDocumento(*d);
    m_scheda.azzeraModificato();
    return true;
}

// mostrate, when given, is what the grid shows now, and lets mostraRighe rewrite only the
// differences. The boxes are filled before the rows because mostraRighe takes the document's key
// from the Indice box.
void F_DocumentoCaricoScarico::mostraDocumento(const Documento &d, const std::vector<RigaDocumento> *mostrate)
{
    {
        auto scrive = m_scheda.scrittura();
        ui->TipoDoc->setCurrentIndex(ui->TipoDoc->findText(d.tipoDoc));
    }
    m_campi.mostra(d);
    m_cliente->azzeraCambiati();
    m_scheda.azzeraCampiCliente();
    mostraRighe(d.righe, mostrate);
    // The base that the next save is merged against, as long as its key matches.
    m_caricato = d;
}

// d is a copy because the two calls below write into it what the save assigned: the document's
// keys first, then those of the rows. The grid keeps its texts and only the keys are brought up to
// date; the completed copy becomes the base of the next save.
void F_DocumentoCaricoScarico::mostraRegistrato(Documento d, const Salvataggio &salvato)
{
    // A document written anew (its stored row was gone) added every row.
    const bool anew = core::comeRegistrata(d, salvato);
    core::chiaviRegistrate(d.righe, salvato, 0, anew);
    {
        auto scrive = m_scheda.scrittura();
        ui->Indice->setEditText(QString::number(d.indice));
        ui->IndiceCliente->setEditText(QString::number(d.indiceCliente));
        // Only the cells whose key changed are written: a row is packed again at each write.
        Griglia &g = *ui->RigheArt;
        const QString documento = QString::number(d.indice);
        // Row 0 of the grid is the heading, so grid row r is d.righe[r - 1]. The second test keeps
        // the index within the list.
        for (int r = 1; r < g.rows() && size_t(r - 1) < d.righe.size(); ++r) {
            if (g.textMatrix(r, ColDocumento) != documento)
                g.setTextMatrix(r, ColDocumento, documento);
            const QString chiave = QString::number(d.righe[size_t(r - 1)].indice);
            if (g.textMatrix(r, ColChiave) != chiave)
                g.setTextMatrix(r, ColChiave, chiave);
        }
    }
    m_cliente->azzeraCambiati();
    m_scheda.azzeraCampiCliente();
    m_caricato = d;
}

void F_DocumentoCaricoScarico::passo(bool avanti)
{
    if (!m_scheda.lascia())
        return;
    // Only a plain number and a real date take a step.
    const auto numero = core::leggiIntero(ui->NroDoc->text());
    const QDate data = LeggiData(ui->DataDoc->text());
    if (!numero || !data.isValid())
        return;
    const QString tipo = ui->TipoDoc->currentText();
    std::optional<Passo> p;
    Archivio::tentaInSilenzio([&] {
        p = avanti ? passoAvanti(Archivio::apri(), tipo, *numero, data)
                   : passoIndietro(Archivio::apri(), tipo, *numero, data);
    });
    // The number and date found go into the boxes first, because Aggiorna2_Click(0) searches by
    // what the boxes hold. With no neighbour the sheet stays on the same document.
    if (p) {
        ui->NroDoc->setText(QString::number(p->numero));
        ui->DataDoc->setText(TestoData(p->data));
        Aggiorna2_Click(0);
    }
    m_scheda.azzeraModificato();
}

void F_DocumentoCaricoScarico::Avanti_Click()
{
    passo(true);
}

void F_DocumentoCaricoScarico::Indietro_Click()
{
    passo(false);
}

// ---- Rows ----------------------------------------------------------------------

void F_DocumentoCaricoScarico::Aggiorna_Click()
{
    // For a document without a key, or when the read fails, the list stays empty and the grid is
    // emptied with it.
    std::vector<RigaDocumento> elenco;
    if (indice() != 0)
        Archivio::tenta([&] { elenco = righe(Archivio::apri(), indice(), ui->TipoDoc->currentText()); });
    mostraRighe(elenco);
}

namespace {

// The key counts too, so a row whose only news is its key is still written. The row number is not
// compared: mostraRighe sets it by position.
bool ugualiRighe(const RigaDocumento &a, const RigaDocumento &b)
{
    return a.indiceArticolo == b.indiceArticolo && a.codiceArticolo == b.codiceArticolo
           && a.descrizioneArticolo == b.descrizioneArticolo && a.qta == b.qta && a.prezzo == b.prezzo
           && a.seriale == b.seriale && a.indice == b.indice;
}

} // namespace

void F_DocumentoCaricoScarico::mostraRighe(const std::vector<RigaDocumento> &righe,
                                           const std::vector<RigaDocumento> *mostrate)
{
    // Each row's texts made once, priced and totalled as CalcolaPrezzi does over the texts
    // the grid then holds; the grid filled in one pass, or, over the same rows, only the
    // cells of the rows that changed.
    m_riga->dimenticaRipresa();
    Griglia &g = *ui->RigheArt;
    // Cell by cell only when the three counts agree: rows given, rows shown before, and grid rows
    // less the heading. Otherwise row i of one need not be row i of the other, and the grid is
    // refilled whole.
    const bool suLeStesse = mostrate && mostrate->size() == righe.size() && size_t(g.rows() - 1) == righe.size();
    const QString documento = QString::number(indice());
    std::vector<QStringList> celle;
    std::vector<RigaDocumento> lette;
    celle.reserve(suLeStesse ? 0 : righe.size());
    lette.reserve(righe.size());
    for (size_t i = 0; i < righe.size(); ++i) {
        const RigaDocumento &d = righe[i];
        const QString riga = QString::number(i + 1);
        // Equal rows may still show another document key or row number, which ugualiRighe does not
        // see.
        if (suLeStesse && ugualiRighe(d, (*mostrate)[i])) {
            const int r = int(i) + 1;
            if (g.textMatrix(r, ColDocumento) != documento)
                g.setTextMatrix(r, ColDocumento, documento);
            if (g.textMatrix(r, ColRiga) != riga)
                g.setTextMatrix(r, ColRiga, riga);
            lette.push_back((*mostrate)[i]);
            continue;
        }
        RigaDocumento l = d;
        const QString qta = numeroSemplice(d.qta);
        // Quantity and price are turned into text and read back, so any rounding in the text
        // reaches the total too.
        l.qta = ConvertiNumero(qta);
        l.prezzo = ConvertiNumero(numeroSemplice(d.prezzo));
        QStringList c(Colonne);
        c[ColDocumento] = documento;
        c[ColRiga] = riga;
        c[ColArticolo] = QString::number(d.indiceArticolo);
        c[ColCodice] = d.codiceArticolo;
        c[ColDescrizione] = d.descrizioneArticolo;
        c[ColQta] = qta;
        c[ColPrezzo] = FormattaValuta(l.prezzo);
        c[ColSeriale] = d.seriale;
        if (d.indice != 0)
            c[ColChiave] = QString::number(d.indice);
        lette.push_back(std::move(l));
        if (!suLeStesse) {
            celle.push_back(std::move(c));
            continue;
        }
        const int r = int(i) + 1;
        for (int k = 0; k < Colonne; ++k)
            if (g.textMatrix(r, k) != c.at(k))
                g.setTextMatrix(r, k, c.at(k));
    }
    if (!suLeStesse) {
        g.setUpdatesEnabled(false);
        g.riempiRighe(celle);
        g.setUpdatesEnabled(true);
    }
    ui->Totale->setText(FormattaValuta(totale(lette)));
}

// The current rows exist only as texts in the grid, so saving and totalling both start here.
// Amounts are read by ConvertiNumero, which undoes the formatting of mostraRighe. The values are
// listed by position and must follow the order of the fields of RigaDocumento; an empty key gives
// 0, the mark of a new row.
std::vector<RigaDocumento> F_DocumentoCaricoScarico::righeDallaGriglia() const
{
    const Griglia &g = *ui->RigheArt;
    std::vector<RigaDocumento> elenco;
    elenco.reserve(size_t(g.rows() - 1));
    for (int r = 1; r < g.rows(); ++r) {
        const QStringList t = g.testiRiga(r);
        elenco.push_back({t.at(ColArticolo).toLongLong(), t.at(ColCodice), t.at(ColDescrizione),
                          ConvertiNumero(t.at(ColQta)), ConvertiNumero(t.at(ColPrezzo)), t.at(ColSeriale),
                          t.at(ColChiave).toLongLong()});
    }
    return elenco;
}

// Runs after each change of the rows: reads them all once, rewrites the prices in the currency
// format and totals the same list. The list has one element per grid row below the heading, hence
// r - 1.
void F_DocumentoCaricoScarico::CalcolaPrezzi()
{
    Griglia &g = *ui->RigheArt;
    const std::vector<RigaDocumento> elenco = righeDallaGriglia();
    for (int r = 1; r < g.rows(); ++r)
        g.setTextMatrix(r, ColPrezzo, FormattaValuta(elenco[size_t(r - 1)].prezzo));
    ui->Totale->setText(FormattaValuta(totale(elenco)));
}

// The Ins button, Enter at the end of the entry boxes and the putting back of a taken row all come
// here, so they pass the same checks. The article needs its key, because the row stores it beside
// the code and the description.
void F_DocumentoCaricoScarico::Ins_Click()
{
    if (m_articolo->indiceArticolo() == 0) {
        messaggioSuCasella("SELEZIONARE UN ARTICOLO", ui->DescrizioneArticolo);
        return;
    }
    // Each box is checked against the field of TabellaMovimentiArticoli it will be stored in,
    // before it reaches the grid; campiValidi does not check the rows again.
    if (!core::controllaCampi({{ui->Qta, Movimenti, QStringLiteral("Qta"), core::Genere::Importo},
                               {ui->Prezzo, Movimenti, QStringLiteral("Prezzo"), core::Genere::Importo},
                               {ui->CodiceArticolo, Movimenti, QStringLiteral("CodiceArticolo")},
                               {ui->DescrizioneArticolo, Movimenti, QStringLiteral("DescrizioneArticolo")},
                               {ui->Seriale, Movimenti, QStringLiteral("Seriale")}}))
        return;
    if (core::importo(ui->Qta->text()) == 0) {
        messaggioSuCasella("INSERIRE LA QUANTITA'", ui->Qta);
        return;
    }
    // The row is written from the boxes, so they are emptied only afterwards.
    m_riga->inserisci();
    pulisciRiga();
    ui->CodiceArticolo->setFocus();
}

// ---- Checks and save -----------------------------------------------------------

bool F_DocumentoCaricoScarico::campiValidi()
{
    // The checks run in order and stop at the first that fails, so one problem is reported at a
    // time.
    if (ui->TipoDoc->currentText().isEmpty()) {
        core::avvisaCampoObbligatorio(ui->TipoDoc);
        return false;
    }
    if (!LeggiData(ui->DataDoc->text()).isValid()) {
        core::avvisaCampoObbligatorio(ui->DataDoc);
        return false;
    }
    if (ui->Cliente->currentText().trimmed().isEmpty()) {
        core::avvisaCampoObbligatorio(ui->Cliente);
        return false;
    }
    if (!core::leggiIntero(ui->NroDoc->text(), 1, core::MassimoNumeroDocumento)) {
        core::avvisaCampoObbligatorio(ui->NroDoc);
        return false;
    }
    if (!core::controllaNomeCliente(ui->Cliente, ui->Cliente->currentText()))
        return false;
    // The reference date may stay empty; a text that is not a date is refused, because reading the
    // box rewrites it as a date.
    if (!ui->DataRiferimento->text().isEmpty() && !LeggiData(ui->DataRiferimento->text()).isValid()) {
        messaggioSuCasella(MessaggioCampi, ui->DataRiferimento);
        return false;
    }
    // Every text against the narrower of the fields it goes to: nothing is cut.
    std::vector<core::Casella> caselle = m_cliente->caselleDaControllare(Testate, true);
    for (const core::Casella &c : m_campi.caselle())
        caselle.push_back(c);
    return core::controllaCampi(caselle);
}

// Gathers what the sheet shows into one Documento. The type is set apart because legaCampi does
// not bind it, and the rows come from the grid. The list of changed customer fields joins those
// noted by the customer block and those noted by the sheet.
Documento F_DocumentoCaricoScarico::documentoDaiCampi() const
{
    Documento d = m_campi.leggi();
    d.tipoDoc = ui->TipoDoc->currentText();
    d.righe = righeDallaGriglia();
    d.campiClienteCambiati = m_cliente->cambiati() + m_scheda.campiClienteCambiati();
    return d;
}

// Saves in steps that can each stop it: open rows, checks, a first look at the database, the
// user's confirmation, the merging write. The flag is false from the start and becomes true only
// at the end or when the user gives the document up, so a return in between tells
// m_scheda.registra that nothing was settled.
void F_DocumentoCaricoScarico::Registra_Click()
{
    m_registrazioneEffettuata = false;
    // A row taken out for editing is not in the grid, so it has to be dealt with before
    // documentoDaiCampi reads the rows.
    if (!RigaDiInserimento::rilasciaTutte(this))
        return;
    if (!campiValidi())
        return;
    const Documento d = documentoDaiCampi();
    const QString premessa = QString::fromUtf8(MessaggioErroreRegistrazione);
    // Shows the message for a refusal and says whether there was one. It is used before and after
    // the write, since another workstation can take the number or the customer's name in between.
    const auto rifiuto = [](Esito esito) {
        if (esito == Esito::NumeroUsato)
            Dialoghi::messaggio(QString::fromUtf8(MessaggioNumeroDocumentoUsato), Dialoghi::Icona::Critico);
        else if (esito == Esito::ClienteEsistente)
            Dialoghi::messaggio(QString::fromUtf8(core::MessaggioClienteEsistente), Dialoghi::Icona::Critico);
        return esito == Esito::NumeroUsato || esito == Esito::ClienteEsistente;
    };
    Esito esito = Esito::Pronta;
    if (!Archivio::tenta([&] { esito = verificaSalvataggio(Archivio::apri(), d); }, premessa) || rifiuto(esito))
        return;
    if (esito == Esito::DaConfermare
        && Dialoghi::messaggio(QStringLiteral("ATTENZIONE SI STA' MODIFICANDO UN DOCUMENTO. CONTINUARE?"),
                               Dialoghi::Icona::Domanda, Dialoghi::Pulsanti::SiNo)
               != Dialoghi::Risposta::Si)
        return;
    // What another workstation stored since the sheet was loaded stays; the same field or
    // row changed on both is asked.
    const std::optional<Documento> base = m_caricato && m_caricato->indice == d.indice ? m_caricato : std::nullopt;
    const core::Tracciato descritto = tracciato(d.tipoDoc);
    const core::NomiRegistrazione nomi = core::nomiDescritti(
        QStringLiteral("LA SCHEDA DEL ") + d.tipoDoc.toUpper() + QStringLiteral(" N.RO ") + ui->NroDoc->text(), d.cliente,
        descritto);
    Documento fuso;
    const core::FineRegistrazione fine = core::registraFondendo(
        [&](const core::Scelte &scelte) { return salva(Archivio::apri(), base, d, scelte, &fuso); }, nomi, premessa,
        &m_scheda);
    if (fine.scartata) {
        // The user chose to leave the document deleted: nothing is left to save.
        m_registrazioneEffettuata = true;
        return;
    }
    // The flag stays false on each of these ways out, and the sheet keeps what the user typed.
    if (!fine.salvato || rifiuto(fine.salvato->esito) || fine.fermata)
        return;
    if (fine.salvato->altrui) {
        // The sheet shows what is stored now, as the save wrote it: its own changes with
        // those another workstation saved meanwhile, rows with their keys.
        mostraDocumento(fuso, &d.righe);
    } else {
        // Stored as the sheet shows it: the document and the rows it added take their keys.
        mostraRegistrato(d, *fine.salvato);
    }
    Dialoghi::messaggio(QStringLiteral("REGISTRAZIONE EFFETTUATA"), Dialoghi::Icona::Informazione);
    ui->Cliente->setFocus();
    // Comes after the boxes and the focus have been set, so that nothing done by the save itself
    // counts as a change.
    m_scheda.azzeraModificato();
    m_registrazioneEffettuata = true;
}

// ---- Delete --------------------------------------------------------------------

void F_DocumentoCaricoScarico::Command4_Click()
{
    // The database is asked, not the sheet, so a document that another workstation deleted
    // meanwhile is treated like one not stored yet.
    bool trovato = false;
    if (!Archivio::tenta([&] { trovato = esiste(Archivio::apri(), indice()); }))
        return;
    if (!trovato) {
        Dialoghi::messaggio(QStringLiteral("SELEZIONARE IL DOCUMENTO DA CANCELLARE"), Dialoghi::Icona::Critico);
        return;
    }
    const QString domanda = QStringLiteral("ATTENZIONE CANCELLARE IL ") + ui->TipoDoc->currentText()
                            + QStringLiteral(" N.RO ") + ui->NroDoc->text() + QStringLiteral(" DEL ")
                            + ui->DataDoc->text() + QStringLiteral(" ?");
    if (Dialoghi::messaggio(domanda, Dialoghi::Icona::Informazione, Dialoghi::Pulsanti::SiNo)
        != Dialoghi::Risposta::Si)
        return;
    if (!Archivio::tenta([&] { elimina(Archivio::apri(), indice(), ui->TipoDoc->currentText()); }))
        return;
    Dialoghi::messaggio(QStringLiteral("CANCELLAZIONE EFFETTUATA"), Dialoghi::Icona::Informazione);
    nuovoDocumento();
    m_scheda.azzeraModificato();
}

// ---- Print and the other windows -----------------------------------------------

void F_DocumentoCaricoScarico::Command1_Click()
{
    // The report reads the stored tables, so unsaved changes are settled first. The test for the
    // key comes after that, because saving a new document is what gives it one.
    if (!m_scheda.lascia())
        return;
    if (indice() == 0) {
        Dialoghi::messaggio(QStringLiteral("SELEZIONARE IL DOCUMENTO DA STAMPARE"), Dialoghi::Icona::Critico);
        return;
    }
    Stampe::Richiesta r;
    r.nomeBase = QStringLiteral("GenericoDoc");
    r.personalizzabile = false;
    // The rows are chosen by key and type together, as they are for the grid in Aggiorna_Click.
    r.selezione = {{QStringLiteral("tabellamovimentimagazzino.indice"), report::Operatore::Uguale, indice()},
                   {QStringLiteral("tabellamovimentiarticoli.tipo"), report::Operatore::Uguale,
                    ui->TipoDoc->currentText()}};
    r.parametro = QStringLiteral("Causale");
    r.valoreParametro = ui->Causale->text();
    r.numero = ui->NroDoc->text();
    r.destinazione = ui->ConAnteprima->isChecked() ? report::Destinazione::Anteprima
                                                   : report::Destinazione::Stampante;
    Stampe::stampa(r);
}

// Without a window registered under that name the button does nothing.
void F_DocumentoCaricoScarico::Command3_Click()
{
    const QString etichette = QStringLiteral("F_StampaEtichette");
    if (Finestre::registrata(etichette))
        Finestre::mostra(etichette);
}

void F_DocumentoCaricoScarico::Command5_Click()
{
    m_cliente->apriSchedaCliente(core::Modo::Modale);
}

void F_DocumentoCaricoScarico::Command6_Click()
{
    Finestre::mostraModale<F_SelezioneStampante>();
}
