/*
 * Searches the stored job sites and opens the chosen one in its own sheet. Each search takes its
 * filters from the boxes as they stand, cuts the grid back and binds it to a new query, and both
 * the opening of the window and the reset end in that same search. Choosing a row copies its key
 * from column 0 into the hidden box IndiceCantiere, and the opening step reads the key from that
 * box alone. A row must therefore be chosen before it can be opened.
 */
#include "cantieri/F_StoricoCantieri.h"
#include "ui_F_StoricoCantieri.h"

#include "cantieri/Storico.h"
#include "core/AperturaSchede.h"
#include "core/Archivio.h"
#include "core/CasellaData.h"
#include "record/ControlliValori.h"
#include "core/Eventi.h"
#include "core/Globali.h"
#include "record/Routines.h"
#include "platform/Griglia.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>

using namespace cantieri;

namespace {

db::Database &archivio() { return Archivio::apri(); }

// Worked out at each call, so it follows the clock: on any day of 2031 it gives 01/01/2031.
QString inizioAnno() { return QStringLiteral("01/01/") + QString::number(QDate::currentDate().year()); }

} // namespace

F_StoricoCantieri::F_StoricoCantieri(QWidget *parent) : Finestra(parent), ui(new Ui::F_StoricoCantieri)
{
    ui->setupUi(this);
    ui->IndiceCantiere->hide();
    QFont titolo = ui->Intestazione->font();
    titolo.setPointSize(14);
    titolo.setBold(true);
    ui->Intestazione->setFont(titolo);
    CasellaData::collega(ui->DaData);
    CasellaData::collega(ui->AData);
    Eventi::gotFocus(ui->Cliente, [this] { riempiLista(QStringLiteral("Cliente")); });
    Eventi::gotFocus(ui->Stato, [this] { riempiLista(QStringLiteral("Stato")); });
    connect(ui->Cerca, &QPushButton::clicked, this, &F_StoricoCantieri::Aggiorna_Click);
    connect(ui->Aggiorna, &QPushButton::clicked, this, &F_StoricoCantieri::Aggiorna_Click);
    connect(ui->Command3, &QPushButton::clicked, this, &F_StoricoCantieri::Command3_Click);
    connect(ui->Fine, &QPushButton::clicked, this, [this] { Finestre::scarica(this); });
    connect(ui->RigheArt, &Griglia::click, this, [this](int, int) { RigheArt_Click(); });
    // A row change counts as a choice only while the grid has the focus, so one caused by
    // refilling the list from the filter boxes leaves the key alone.
    connect(ui->RigheArt, &Griglia::rowColChange, this, [this](int, int) {
        if (ui->RigheArt->hasFocus())
            RigheArt_Click();
    });
    connect(ui->RigheArt, &Griglia::dblClick, this, [this](int, int) { RigheArt_DblClick(); });
    // Enter on the row reached with the keys opens it, as the double click does.
    connect(ui->RigheArt, &Griglia::keyPress, this, [this](int tasto) {
        // Row 0 holds the headings and has no job site behind it.
        if (tasto != Eventi::Invio || ui->RigheArt->row() < 1)
            return;
        // The choice comes first because the opening reads the key box, not the grid's current
        // row.
        RigheArt_Click();
        RigheArt_DblClick();
    });
}

F_StoricoCantieri::~F_StoricoCantieri()
{
    delete ui;
}

void F_StoricoCantieri::Form_Load()
{
    // Set before the search, so the first list already starts from this year.
    ui->DaData->setText(inizioAnno());
    Aggiorna_Click();
}

void F_StoricoCantieri::Aggiorna_Click()
{
    AggiornaGriglia();
}

void F_StoricoCantieri::AggiornaGriglia()
{
    const Griglia::Elenco e = elencoStorico({ui->Nro->text(), ui->Cliente->currentText(), ui->DaData->text(),
                                             ui->AData->text(), ui->Stato->currentText()});
    Griglia *g = ui->RigheArt;
    // Cut to the heading row before the read: if binding fails, the rows of the previous filters
    // do not stay under the new ones.
    g->setRows(1);
    // The list reads its first screen, the rest as it is scrolled or walked.
    Archivio::tentaInSilenzio([&] { g->collega(archivio(), e); });
    DimensionaGriglia();
}

void F_StoricoCantieri::DimensionaGriglia()
{
    ui->RigheArt->impostaColonne(colonneStorico());
}

void F_StoricoCantieri::Command3_Click()
{
    // The start date goes back to the first of January, as on opening, and not to empty like the
    // other filters.
    ui->DaData->setText(inizioAnno());
    ui->AData->clear();
    ui->Nro->clear();
    ui->Cliente->setEditText(QString());
    ui->Stato->setEditText(QString());
    Aggiorna_Click();
}

void F_StoricoCantieri::riempiLista(const QString &campo)
{
    // Any name other than Cliente falls to the Stato box, so a third list would need its own case
    // here.
    QComboBox *box = campo == QLatin1String("Cliente") ? ui->Cliente : ui->Stato;
    QStringList valori;
    if (!Archivio::tentaInSilenzio([&] { valori = valoriStorico(archivio(), campo); }))
        return;
    // Clearing the box also wipes what was typed in it, so the text is kept aside and put back at
    // the end.
    const QString testo = box->currentText();
    box->clear();
    box->addItems(valori);
    // A short list is padded with blank entries up to seven: three values get four blanks. An
    // empty list stays empty.
    while (!valori.isEmpty() && box->count() < 7)
        box->addItem(QString());
    // Qt makes the first entry added to an empty combo box the current one; this undoes that
    // before the typed text returns.
    box->setCurrentIndex(-1);
    box->setEditText(testo);
}

void F_StoricoCantieri::RigheArt_Click()
{
    Griglia *g = ui->RigheArt;
    if (g->row() < 1)
        return;
    g->evidenziaRiga(Globali::RigaPrecedente, Globali::RigaCorrente);
    g->setCol(0);
    ui->IndiceCantiere->setText(g->textMatrix(g->row(), 0));
}

void F_StoricoCantieri::RigheArt_DblClick()
{
    // An empty key box counts as 0, which means no row was chosen.
    const qint32 indice = qint32(core::intero(ui->IndiceCantiere->text()));
    if (indice == 0)
        return;
    // The open sheet's own save question comes first.
    core::apriScheda(QStringLiteral("F_Cantieri"), [indice] { Globali::IndiceCantiereDaAprire = indice; });
}
