/*
 * Runs the window that prints contract expiries. Loading fills the city and province lists from
 * the archive and sets the dates; Command1_Click then gathers the boxes into one filter, has the
 * archive functions turn it into lines and passes those to the generic print.
 */
#include "contratti/F_StampaScadenze.h"
#include "ui_F_StampaScadenze.h"

#include "contratti/ArchivioContratti.h"
#include "core/Archivio.h"
#include "core/CasellaData.h"
#include "core/Eventi.h"
#include "core/F_SelezioneStampante.h"
#include "core/Globali.h"
#include "record/Routines.h"
#include "core/StampaReport.h"
#include "core/StampaRighe.h"
#include "core/StampanteDocumenti.h"
#include "platform/Dialoghi.h"

namespace ac = archiviocontratti;

namespace {

void riempi(QComboBox *box, const QStringList &voci)
{
    box->clear();
    box->addItems(voci);
    // Qt makes the first item added to an empty box current, so without this reset the first city
    // or province would narrow the print unasked.
    box->setCurrentIndex(-1);
    box->setEditText(QString());
}

} // namespace

F_StampaScadenze::F_StampaScadenze(QWidget *parent) : Finestra(parent), ui(new Ui::F_StampaScadenze)
{
    ui->setupUi(this);
    // Qt's default completer would finish a typed name from the list, and the completed text would
    // become the filter.
    ui->Citta->setCompleter(nullptr);
    ui->Provincia->setCompleter(nullptr);
    CasellaData::collega(ui->DaData);
    CasellaData::collega(ui->AData);
    Eventi::click(ui->Command1, this, &F_StampaScadenze::Command1_Click);
    Eventi::click(ui->Command6, this, &F_StampaScadenze::Command6_Click);
    Eventi::click(ui->Fine, this, &F_StampaScadenze::Fine_Click);
}

F_StampaScadenze::~F_StampaScadenze()
{
    delete ui;
}

void F_StampaScadenze::Form_Load()
{
    CaricaCitta();
    CaricaProvincia();
    const QString oggi = TestoData(QDate::currentDate());
    ui->DaData->setText(oggi);
    ui->AData->setText(oggi);
}

void F_StampaScadenze::Form_Activate()
{
    core::suggerimentoStampa(ui->Command1);
}

void F_StampaScadenze::CaricaCitta()
{
    QStringList voci;
    // If the read fails, voci stays empty and the box can still be typed in.
    Archivio::tentaInSilenzio([&] { voci = ac::citta(Archivio::apri()); });
    riempi(ui->Citta, voci);
}

void F_StampaScadenze::CaricaProvincia()
{
    QStringList voci;
    Archivio::tentaInSilenzio([&] { voci = ac::province(Archivio::apri()); });
    riempi(ui->Provincia, voci);
}

void F_StampaScadenze::Command1_Click()
{
    ac::FiltriScadenze f;
    f.daData = ui->DaData->text();
    f.aData = ui->AData->text();
    // Parsed only as a check: the filter carries the dates as text.
    if (!LeggiData(f.daData).isValid() || !LeggiData(f.aData).isValid()) {
        Dialoghi::messaggio(QStringLiteral("SELEZIONARE L'INTERVALLO DI DATE"), Dialoghi::Icona::Critico);
        return;
    }
    // The text is read, not the index, so a city missing from the list works too.
    f.citta = ui->Citta->currentText();
    f.provincia = ui->Provincia->currentText();
    f.cap = ui->Cap->text();
    QStringList righe;
    if (!Archivio::tenta([&] { righe = ac::righeScadenze(Archivio::apri(), f); }))
        return;
    Stampe::stampaGenerica(righe);
}

void F_StampaScadenze::Command6_Click()
{
    Finestre::mostraModale<F_SelezioneStampante>();
}

void F_StampaScadenze::Fine_Click()
{
    Finestre::scarica(this);
}
