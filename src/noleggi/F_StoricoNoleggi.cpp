/*
 * Fills a grid with the rentals that match the period and state boxes, and from there prints the
 * list or opens one rental in its sheet. The filters are read from the boxes at each refresh; the
 * query and the columns come from elencoStorico and colonneStorico. A click copies the key of the
 * current row into the hidden IndiceNoleggio box, and opening a rental reads that box alone, so
 * Griglia_Click has to run before Griglia_DblClick.
 */
#include "noleggi/F_StoricoNoleggi.h"
#include "ui_F_StoricoNoleggi.h"

#include <QScopeGuard>

#include "record/ControlliValori.h"
#include "core/AperturaSchede.h"
#include "core/Archivio.h"
#include "core/CasellaData.h"
#include "core/F_SelezioneStampante.h"
#include "core/Eventi.h"
#include "core/Globali.h"
#include "record/Routines.h"
#include "core/StampaRighe.h"
#include "core/StampanteDocumenti.h"

#include <QScopeGuard>
#include <QStyle>

using namespace noleggi;

F_StoricoNoleggi::F_StoricoNoleggi(QWidget *parent) : Finestra(parent), ui(new Ui::F_StoricoNoleggi)
{
    ui->setupUi(this);
    ui->IndiceNoleggio->hide();
    ui->AggiornaArticolo->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    ui->Stato->addItems({QStringLiteral("In Corso"), QStringLiteral("Chiuso")});
    CasellaData::collega(ui->Dal);
    CasellaData::collega(ui->Al);
    connect(ui->AggiornaArticolo, &QToolButton::clicked, this, &F_StoricoNoleggi::Aggiorna_Click);
    connect(ui->Command1, &QPushButton::clicked, this, &F_StoricoNoleggi::Command1_Click);
    connect(ui->Command2, &QPushButton::clicked, this, &F_StoricoNoleggi::Command2_Click);
    connect(ui->StampaContratto, &QPushButton::clicked, this, &F_StoricoNoleggi::StampaContratto_Click);
    connect(ui->Fine, &QPushButton::clicked, this, &F_StoricoNoleggi::Fine_Click);
    connect(ui->Griglia, &Griglia::click, this, [this](int, int) { Griglia_Click(); });
    connect(ui->Griglia, &Griglia::dblClick, this, [this](int, int) { Griglia_DblClick(); });
    // Enter on the row reached with the keys opens it, as the double click does.
    connect(ui->Griglia, &Griglia::keyPress, this, [this](int tasto) {
        // Griglia_Click leaves the key box as it was on row 0, the headings, so without this test
        // Enter there would open the rental picked before.
        if (tasto != Eventi::Invio || ui->Griglia->row() < 1)
            return;
        Griglia_Click();
        Griglia_DblClick();
    });
}

F_StoricoNoleggi::~F_StoricoNoleggi()
{
    delete ui;
}

void F_StoricoNoleggi::Form_Load()
{
    // Adding items to an empty combo box selects the first one, so without this reset the first
    // list would be asked for with "In Corso" as its state.
    ui->Stato->setCurrentIndex(-1);
    ui->Stato->setEditText(QString());
    Aggiorna_Click();
}

void F_StoricoNoleggi::Form_Activate()
{
    core::suggerimentoStampa(ui->StampaContratto);
}

FiltriStorico F_StoricoNoleggi::filtri() const
{
    return {ui->Dal->text(), ui->Al->text(), ui->Stato->currentText()};
}

void F_StoricoNoleggi::Aggiorna_Click()
{
    AggiornaGriglia_Click();
}

void F_StoricoNoleggi::AggiornaGriglia_Click()
{
    Griglia *g = ui->Griglia;
    // Drawn once, when filled and sized (hiding the grid meanwhile would repaint the window under it).
    g->setUpdatesEnabled(false);
    // Runs on every way out, the early return of a failed read included; otherwise the grid would
    // stay frozen.
    const auto mostra = qScopeGuard([g] { g->setUpdatesEnabled(true); });
    g->setRows(1);
    const FiltriStorico f = filtri();
    // The list reads its first screen, the quantities of the rentals on view alone.
    if (!Archivio::tentaInSilenzio([&] { g->collega(Archivio::apri(), elencoStorico(f)); })) {
        g->hide();   // as a fill that stopped half way always left it
        return;
    }
    // Brings back a grid that an earlier failed read had hidden.
    g->show();
    DimensionaGriglia_Click();
}

void F_StoricoNoleggi::DimensionaGriglia_Click()
{
    ui->Griglia->impostaColonne(colonneStorico());
}

void F_StoricoNoleggi::Griglia_Click()
{
    Griglia *g = ui->Griglia;
    if (g->row() == 0)
        return;
    g->evidenziaRiga(Globali::RigaPrecedente, Globali::RigaCorrente);
    ui->IndiceNoleggio->setText(QString::number(core::intero(g->textMatrix(g->row(), 0))));
}

void F_StoricoNoleggi::Griglia_DblClick()
{
    // Zero means that there is no rental to open.
    const qint32 indice = qint32(core::intero(ui->IndiceNoleggio->text()));
    if (indice == 0)
        return;
    // The sheet's own question comes first: unsaved edits are never dropped unasked.
    core::apriScheda(QStringLiteral("F_NoleggioApparecchiature"),
                     [indice] { Globali::IndiceNoleggioDaAprire = indice; });
}

// Only the boxes are emptied: the grid keeps its rows until the next refresh.
void F_StoricoNoleggi::Command2_Click()
{
    ui->Dal->clear();
    ui->Al->clear();
    ui->Stato->setEditText(QString());
}

void F_StoricoNoleggi::Command1_Click()
{
    Finestre::mostraModale<F_SelezioneStampante>();
}

// The print is made from the cells and column widths of the grid, not from a new query, so filters
// changed since the last refresh have no effect on it.
void F_StoricoNoleggi::StampaContratto_Click()
{
    const Griglia &g = *ui->Griglia;
    Stampe::stampaGenerica(righeStampaStorico(Stampe::celleGriglia(g), Stampe::larghezzeGriglia(g),
                                              TestoData(QDate::currentDate())),
                           true);
}

void F_StoricoNoleggi::Fine_Click()
{
    Finestre::scarica(this);
}
