/*
 * Reads the layout boxes of the window into an etichette::Tracciato and draws labels from it, on
 * the board and, in a paper run, on a printer too. Stampa_Click drives a run: GeneraCodice makes a
 * code, EAN13 draws it at its place on the sheet, and DestinazioneStampa, set beforehand, picks
 * paper or screen. A paper run registers its codes and ends by asking whether the prints came out
 * well. Layouts are stored and loaded as a list of whole numbers in the order of campi(). Editing
 * a layout box redraws the current code on the board alone.
 */
#include "magazzino/F_StampaEtichette.h"
#include "ui_F_StampaEtichette.h"

#include "core/Archivio.h"
#include "core/ControlliCampi.h"
#include "record/ControlliValori.h"
#include "core/Eventi.h"
#include "core/F_SelezioneStampante.h"
#include "core/Globali.h"
#include "record/Routines.h"
#include "core/StampanteDocumenti.h"
#include "core/Variabili.h"
#include "magazzino/SuperficieEtichette.h"
#include "platform/Dialoghi.h"

#include <cassert>
#include <QScopedValueRollback>
#include <QScrollArea>

using Dialoghi::Icona;

namespace {
// The two values given to DestinazioneStampa. The tests here compare only with Stampante, so
// whatever else it holds counts as the screen.
const QString Stampante = QStringLiteral("stampante");
const QString Video = QStringLiteral("video");
db::Database &archivio() { return Archivio::apri(); }
} // namespace

F_StampaEtichette::F_StampaEtichette(QWidget *parent) : Finestra(parent), ui(new Ui::F_StampaEtichette)
{
    ui->setupUi(this);
    // The board grows with the labels drawn on it; a sheet larger than the window scrolls.
    auto *scorrimento = new QScrollArea(this);
    scorrimento->setObjectName(QStringLiteral("scorrimentoLavagna"));
    scorrimento->setFrameShape(QFrame::NoFrame);
    scorrimento->setWidgetResizable(true);
    scorrimento->setFocusPolicy(Qt::NoFocus);
    scorrimento->setSizePolicy(ui->lavagna->sizePolicy());
    scorrimento->setMinimumSize(ui->lavagna->minimumSize());
    // replaceWidget hands back the layout item of the replaced board, which the caller owns, hence
    // the delete. The search is recursive because the board may sit in a nested layout.
    delete layout()->replaceWidget(ui->lavagna, scorrimento, Qt::FindChildrenRecursively);
    // Must follow the replacement: setWidget reparents the board into the scroll area, and by then
    // its place in the layout has to be taken over.
    scorrimento->setWidget(ui->lavagna);
    Eventi::click(ui->StampaDiretta, this, &F_StampaEtichette::StampaDiretta_Click);
    Eventi::click(ui->creaCodice, this, &F_StampaEtichette::creaCodice_Click);
    Eventi::click(ui->Stampa, this, &F_StampaEtichette::Stampa_Click);
    Eventi::click(ui->StampaSuVideo, this, &F_StampaEtichette::StampaSuVideo_Click);
    Eventi::click(ui->Command6, this, &F_StampaEtichette::Command6_Click);
    Eventi::click(ui->Fine, this, &F_StampaEtichette::Fine_Click);
    Eventi::click(ui->Regista, this, &F_StampaEtichette::Regista_Click);
    Eventi::click(ui->Cancella, this, &F_StampaEtichette::Cancella_Click);
    // A layout name typed, even an existing one's, loads nothing: it names what "Registra" saves.
    Eventi::sceltaSoloDallaLista(ui->TipoStampa, [this](int) { TipoStampa_Click(); });
    Eventi::gotFocus(ui->TipoStampa, this, &F_StampaEtichette::TipoStampa_GotFocus);
    Eventi::lostFocus(ui->PosIni, this, &F_StampaEtichette::PosIni_LostFocus);
    connect(ui->lavagna, &etichette::Lavagna::cliccata, this, &F_StampaEtichette::Command3_Click);
    // Every change of the working layout is seen at once on the last label made.
    for (const CampoTracciato &c : campi()) {
        if (c.casella)
            Eventi::keyUp(c.casella, [this](int, Qt::KeyboardModifiers) { StampaSuVideo_Click(); });
        else
            Eventi::mouseUp(c.interruttore, [this](Qt::MouseButton) { StampaSuVideo_Click(); });
    }
}

// Defined here, where the ui header is included: the class header only forward declares
// Ui::F_StampaEtichette, and unique_ptr needs the full type to delete it.
F_StampaEtichette::~F_StampaEtichette() = default;

// Each entry has just one of its two pointers set, and callers test casella to tell a number from
// a switch. The position is the key of the stored values: the bar code takes 0 to 4, CodProdotto 5
// to 9, CodArt 10 to 14, Descrizione 15 to 19 and the sheet 20 to 25. Moving an entry would load
// existing layouts into the wrong boxes.
QList<F_StampaEtichette::CampoTracciato> F_StampaEtichette::campi() const
{
    // In the order of etichette::campiTracciato(): per element its offsets, sizes and
    // switch, then the sheet's rows, columns and margins.
    const auto elemento = [](QLineEdit *dx, QLineEdit *dy, QLineEdit *h, QLineEdit *b, QCheckBox *sn) {
        return QList<CampoTracciato>{{dx, nullptr}, {dy, nullptr}, {h, nullptr}, {b, nullptr}, {nullptr, sn}};
    };
    QList<CampoTracciato> c;
    c << elemento(ui->DX_BarCode, ui->DY_BarCode, ui->H_BarCode, ui->B_BarCode, ui->SN_BarCode)
      << elemento(ui->DX_CodProdotto, ui->DY_CodProdotto, ui->H_CodProdotto, ui->B_CodProdotto, ui->SN_CodProdotto)
      << elemento(ui->DX_CodArt, ui->DY_CodArt, ui->H_CodArt, ui->B_CodArt, ui->SN_CodARt)
      << elemento(ui->DX_Descrizione, ui->DY_Descrizione, ui->H_Descrizione, ui->B_Descrizione, ui->SN_Descrizione);
    for (QLineEdit *e : {ui->Nro_Righe, ui->D_Righe, ui->Nro_Colonne, ui->D_Colonne, ui->DY, ui->DX})
        c.append({e, nullptr});
    // Four elements of five boxes plus six for the sheet make 26; a field added on one side only
    // stops a debug build here.
    assert(c.size() == etichette::campiTracciato().size());
    return c;
}

// Takes the boxes as they stand, saved or not, so a drawing follows what is typed rather than the
// stored layout.
etichette::Tracciato F_StampaEtichette::tracciato() const
{
    const auto v = [](const QLineEdit *e) { return Val(e->text()); };
    const auto el = [&](QLineEdit *x, QLineEdit *y, QLineEdit *h, QLineEdit *b, QCheckBox *sn) {
        return etichette::Elemento{v(x), v(y), v(h), v(b), sn->isChecked()};
    };
    etichette::Tracciato t;
    t.barre = el(ui->DX_BarCode, ui->DY_BarCode, ui->H_BarCode, ui->B_BarCode, ui->SN_BarCode);
    t.numerico = el(ui->DX_CodProdotto, ui->DY_CodProdotto, ui->H_CodProdotto, ui->B_CodProdotto, ui->SN_CodProdotto);
    t.descrizione1 = el(ui->DX_CodArt, ui->DY_CodArt, ui->H_CodArt, ui->B_CodArt, ui->SN_CodARt);
    t.descrizione2 = el(ui->DX_Descrizione, ui->DY_Descrizione, ui->H_Descrizione, ui->B_Descrizione, ui->SN_Descrizione);
    // The box names run crosswise to the fields: Nro_Righe and D_Righe give the columns and the
    // horizontal step, Nro_Colonne and D_Colonne the rows and the vertical one. Stampa_Click
    // passes the two counts in this same order.
    t.colonne = v(ui->Nro_Righe);
    t.passoX = v(ui->D_Righe);
    t.righe = v(ui->Nro_Colonne);
    t.passoY = v(ui->D_Colonne);
    t.bordoAlto = v(ui->DY);
    t.bordoSinistro = v(ui->DX);
    return t;
}

double F_StampaEtichette::posizioneIniziale() const { return Val(ui->PosIni->text()); }

// ---- Window life ----------------------------------------------------------------------

void F_StampaEtichette::Form_Load()
{
    ui->TipoStampa->setEditText(LeggiVariabileTesto(QStringLiteral("Seriali_TipoStampa")));
    // Setting the text by program does not count as a choice from the list, so the remembered
    // layout is loaded by calling the handler directly.
    if (!ui->TipoStampa->currentText().trimmed().isEmpty()) TipoStampa_Click();
}

void F_StampaEtichette::Form_Activate()
{
    core::suggerimentoStampa(ui->StampaDiretta);
}

void F_StampaEtichette::Fine_Click() { Finestre::scarica(this); }

void F_StampaEtichette::Command3_Click()
{
    ui->Frame1->show();
    ui->Frame2->show();
}

void F_StampaEtichette::Command6_Click() { Finestre::mostraModale<F_SelezioneStampante>(); }

void F_StampaEtichette::PosIni_LostFocus()
{
    ui->PosIni->setText(etichette::normalizzaPosizioneIniziale(ui->PosIni->text()));
}

// ---- Runs -----------------------------------------------------------------------------

void F_StampaEtichette::StampaDiretta_Click()
{
    DestinazioneStampa = Stampante;
    Stampa_Click();
}

void F_StampaEtichette::creaCodice_Click()
{
    DestinazioneStampa = Video;
    Stampa_Click();
}

void F_StampaEtichette::Stampa_Click()
{
    // The Stampa button sets no destination of its own: it repeats the last one chosen through
    // StampaDiretta_Click or creaCodice_Click, and draws on screen if none has been chosen yet.
    const bool suCarta = DestinazioneStampa == Stampante;
    const auto quantita = core::leggiIntero(ui->Quantita->text());
    if (!quantita) {
        Dialoghi::messaggio(core::messaggioNonNumero(core::etichettaCasella(ui->Quantita)), Icona::Critico);
        ui->Quantita->setFocus();
        return;
    }
    ui->lavagna->pulisci();
    const int perFoglio = etichette::etichettePerFoglio(Val(ui->Nro_Righe->text()), Val(ui->Nro_Colonne->text()),
                                                        posizioneIniziale());
    std::unique_ptr<etichette::StampanteEtichette> stampante;
    if (suCarta)
        stampante = std::make_unique<etichette::StampanteEtichette>(
            core::stampanteDocumentiTrovata() ? core::stampanteDocumenti().nome : QString());
    // Lends the printer to EAN13 for this run. Declared after the owning pointer, it is undone
    // first on every way out, so m_stampante never points to a destroyed printer.
    QScopedValueRollback<etichette::StampanteEtichette *> perLaCorsa(m_stampante, stampante.get());
    m_casuale = etichette::nuovaSorgente();

    bool riuscita = false;
    try {
        // If an ErroreStampa leaves tenta, this assignment does not happen and riuscita stays
        // false, so both kinds of failure meet in the test below.
        riuscita = Archivio::tenta([&] {
            for (qint64 i = 0; i < *quantita; ++i) {
                // n is the label's place on its sheet, counted from 1. With 8 labels per sheet and
                // a quantity of 10, i from 0 to 7 gives 1 to 8 and closes the sheet; i = 8 gives 1
                // again, so the pause comes before the ninth label.
                const int n = int(i % perFoglio) + 1;
                if (suCarta && i > 0 && n == 1) sospendiPerFoglio();
                GeneraCodice();
                EAN13(ui->numeroCodice->text(), n, DestinazioneStampa);
                if (suCarta && n % perFoglio == 0) stampante->fineDocumento();
            }
            // Closes a last sheet that is only partly filled, such as the two labels left over
            // from ten at eight per sheet.
            if (suCarta) stampante->fineDocumento();
        });
    } catch (const etichette::ErroreStampa &e) {
        Dialoghi::messaggio(e.descrizione(), Icona::Critico);
    }
    if (!riuscita) {
        // None of the failed sheet reaches paper; its codes stay pending for the next
        // run's question.
        if (stampante) stampante->abbandona();
        return;
    }
    // Only paper runs register codes, so a run on screen has nothing to confirm.
    if (suCarta) ControllaStampeEffettuate();
}

// The pause before every new sheet of a run, when asked for; a start position past the
// sheet pauses in the label's own sheet change instead.
void F_StampaEtichette::sospendiPerFoglio()
{
    if (!ui->PausaCambioPagina->isChecked()) return;
    // Asks whether label 1 itself moves to a new sheet. In that case EAN13 shows the same message,
    // and the operator would otherwise have to answer twice.
    if (etichette::cella(tracciato(), 1, posizioneIniziale()).cambioFoglio) return;
    Dialoghi::messaggio(QStringLiteral("Inserire foglio e premere OK per continuare"), Icona::Informazione);
}

void F_StampaEtichette::StampaSuVideo_Click()
{
    // Redraws the code already in the box as label 1, without making or registering a new one.
    // Video is passed directly, so DestinazioneStampa keeps its value for the next run.
    ui->lavagna->pulisci();
    EAN13(ui->numeroCodice->text(), 1, Video);
}

QString F_StampaEtichette::GeneraCodice()
{
    // Emptied first, so that a registration that fails with an exception does not leave the
    // previous label's code on show.
    ui->numeroCodice->clear();
    QString codice;
    for (;;) {
        codice = etichette::nuovoCodice(m_casuale);
        // A code for the screen is used as drawn. One for paper must first be registered, and
        // while registraCodice answers false the loop tries another.
        if (DestinazioneStampa != Stampante) break;
        if (Archivio::riprovaSeBloccato([&] { return etichette::registraCodice(archivio(), codice); })) break;
    }
    ui->numeroCodice->setText(codice);
    return codice;
}

void F_StampaEtichette::EAN13(const QString &codice, int n, const QString &destinazione)
{
    switch (etichette::verificaCodice(codice)) {
    case etichette::StatoCodice::Scartato:
        return;
    case etichette::StatoCodice::Errato:
        Dialoghi::messaggio(QStringLiteral("Il numero del codice è errato"));
        return;
    case etichette::StatoCodice::Valido:
        break;
    }
    // A count of zero is written back as 1 before tracciato() reads the boxes, so the window shows
    // the grid really used.
    if (Val(ui->Nro_Colonne->text()) == 0) ui->Nro_Colonne->setText(QStringLiteral("1"));
    if (Val(ui->Nro_Righe->text()) == 0) ui->Nro_Righe->setText(QStringLiteral("1"));
    const etichette::Tracciato t = tracciato();
    // Both conditions are needed: m_stampante is set only during a paper run, and a redraw for the
    // screen passes Video.
    const bool suCarta = destinazione == Stampante && m_stampante;
    const etichette::Posizione pos = etichette::cella(t, n, posizioneIniziale());
    // The label falls on a new sheet: the current one is closed before the pause, and the board is
    // emptied so that it shows the new sheet only.
    if (pos.cambioFoglio) {
        if (suCarta) m_stampante->fineDocumento();
        if (ui->PausaCambioPagina->isChecked())
            Dialoghi::messaggio(QStringLiteral("Inserire foglio e premere OK per continuare"), Icona::Informazione);
        ui->lavagna->pulisci();
    }
    const etichette::Testi testi{ui->CodArt->text(), ui->descrizione->text()};
    // The board is drawn in paper runs too. The result tells which text heights to show as 1;
    // those boxes count from the next reading, while the paper drawing below still uses t as read
    // above.
    const auto c = etichette::disegna(*ui->lavagna, t, pos.scarto, codice, testi, etichette::Modo::Anteprima);
    if (c.numerico) ui->H_CodProdotto->setText(QStringLiteral("1"));
    if (c.descrizione1) ui->H_CodArt->setText(QStringLiteral("1"));
    if (c.descrizione2) ui->H_Descrizione->setText(QStringLiteral("1"));
    if (suCarta) etichette::disegna(*m_stampante, t, pos.scarto, codice, testi, etichette::Modo::Stampante);
}

void F_StampaEtichette::ControllaStampeEffettuate()
{
    int inSospeso = 0;
    // If the count cannot be read, no question is asked and the codes stay pending. A single
    // answer closes all pending codes, those left by an earlier failed run included.
    if (!Archivio::tenta([&] { inSospeso = etichette::codiciInSospeso(archivio()); })) return;
    if (inSospeso == 0) return;
    const bool corrette = Dialoghi::messaggio(QStringLiteral("LE STAMPE SONO STATE ESEGUITE CORRETTAMENTE?"),
                                              Icona::Informazione, Dialoghi::Pulsanti::SiNo)
                          == Dialoghi::Risposta::Si;
    Archivio::tenta([&] { etichette::chiudiCodiciInSospeso(archivio(), corrette); });
}

// ---- Layouts --------------------------------------------------------------------------

void F_StampaEtichette::TipoStampa_GotFocus()
{
    const QString testo = ui->TipoStampa->currentText();
    QStringList nomi;
    Archivio::tenta([&] { nomi = etichette::nomiTracciati(archivio()); });
    // Refilling would otherwise signal index changes nobody chose. Adding items to an empty box
    // also selects the first, so the index is reset and the typed text put back last; it survives
    // even when the names cannot be read.
    const QSignalBlocker blocco(ui->TipoStampa);
    ui->TipoStampa->clear();
    ui->TipoStampa->addItems(nomi);
    ui->TipoStampa->setCurrentIndex(-1);
    ui->TipoStampa->setEditText(testo);
}

void F_StampaEtichette::TipoStampa_Click()
{
    const QString nome = ui->TipoStampa->currentText();
    if (nome.trimmed().isEmpty()) return;
    // Remembered for the next Form_Load before the layout is looked up, so the name is kept even
    // if no layout is found.
    SalvaVariabileTesto(QStringLiteral("Seriali_TipoStampa"), nome);
    std::optional<QList<qint64>> valori;
    if (Archivio::tenta([&] { valori = etichette::caricaTracciato(archivio(), nome); }) && valori) {
        const QList<CampoTracciato> c = campi();
        for (int i = 0; i < c.size(); ++i) {
            // value(i) gives 0 past the end of the list, so a shorter stored layout fills the
            // remaining boxes with 0 and turns the remaining switches off.
            if (c[i].casella)
                c[i].casella->setText(QString::number(valori->value(i)));
            else
                c[i].interruttore->setChecked(valori->value(i) == 1);
        }
    }
    // The redraws are tied to key and mouse releases, which setText and setChecked do not cause,
    // so the board is refreshed here.
    StampaSuVideo_Click();
}

void F_StampaEtichette::Regista_Click()
{
    const QString nome = ui->TipoStampa->currentText();
    if (nome.trimmed().isEmpty()) {
        Dialoghi::messaggio(QStringLiteral("Nessuno Tipo Di Stampa specificato"), Icona::Critico);
        return;
    }
    if (auto e = core::testoTroppoLungo(QStringLiteral("tblStampaSeriali"), QStringLiteral("TipoStampa"), nome)) {
        // Replaces the field name in the error with the caption of the box, which the user can
        // recognise.
        e.campo = core::etichettaCasella(ui->TipoStampa);
        Dialoghi::messaggio(core::messaggioTestoTroppoLungo(e), Icona::Critico);
        ui->TipoStampa->setFocus();
        return;
    }
    bool esiste = false;
    if (!Archivio::tenta([&] { esiste = etichette::esisteTracciato(archivio(), nome); })) return;
    if (esiste && Dialoghi::messaggio(QStringLiteral("AGGIORNARE IL TIPO DI STAMPA?"), Icona::Informazione,
                                      Dialoghi::Pulsanti::SiNo) != Dialoghi::Risposta::Si)
        return;
    QList<qint64> valori;
    // Stored values are whole numbers, so a fraction typed in a box affects the drawing but is not
    // kept by the save. Switches become 1 or 0, and TipoStampa_Click turns on only those stored as
    // 1.
    for (const CampoTracciato &c : campi())
        valori << (c.casella ? etichette::interoPari(Val(c.casella->text())) : (c.interruttore->isChecked() ? 1 : 0));
    if (!Archivio::tenta([&] { etichette::salvaTracciato(archivio(), nome, valori); })) return;
    Dialoghi::messaggio(QStringLiteral("REGISTRAZIONE EFFETTUATA"), Icona::Informazione);
}

void F_StampaEtichette::Cancella_Click()
{
    const QString nome = ui->TipoStampa->currentText();
    if (nome.trimmed().isEmpty()) {
        Dialoghi::messaggio(QStringLiteral("SELEZIONARE IL TIPO DI STAMPA DA CANCELLARE"), Icona::Critico);
        return;
    }
    bool esiste = false;
    if (!Archivio::tenta([&] { esiste = etichette::esisteTracciato(archivio(), nome); })) return;
    if (!esiste) {
        Dialoghi::messaggio(QStringLiteral("NESSUN ELEMENTO TROVATO"), Icona::Critico);
        return;
    }
    if (Dialoghi::messaggio(QStringLiteral("PROCEDERE CON LA CANCELLAZIONE?"), Icona::Informazione,
                            Dialoghi::Pulsanti::SiNo) != Dialoghi::Risposta::Si)
        return;
    // Only the stored layout is removed: the boxes and the name stay as they are, so Regista_Click
    // can still save them again.
    Archivio::tenta([&] { etichette::cancellaTracciato(archivio(), nome); });
}
