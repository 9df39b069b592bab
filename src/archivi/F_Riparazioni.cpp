#include "archivi/F_Riparazioni.h"
#include "ui_F_Riparazioni.h"

#include "core/Eventi.h"
#include "core/Globali.h"

F_Riparazioni::F_Riparazioni(QWidget *parent) : FinestraArchivio(archivi::Tipo::Riparazioni, parent), ui(new Ui::F_Riparazioni)
{
    ui->setupUi(this);
    ControlliArchivio c;
    c.DaData = ui->DaData;
    c.AData = ui->AData;
    c.Numero = ui->NumeroRiparazione;
    c.Codice = ui->Codice;
    c.Cliente = ui->Cliente;
    c.Stato = ui->Stato;
    c.Tecnico = ui->Tecnico;
    c.Saldati = ui->Saldati;
    c.NonSaldati = ui->NonSaldati;
    c.InAbbonamento = ui->InAbbonamento;
    c.Cerca = ui->Cerca;
    c.Command3 = ui->Command3;
    c.Command1 = ui->Command1;
    c.Command6 = ui->Command6;
    c.Fine = ui->Fine;
    c.RigheArt = ui->RigheArt;
    c.Indice = ui->Indice;
    c.TotaleMovimenti = ui->TotaleMovimenti;
    c.DaIncassare = ui->DaIncassare;
    c.Incassato = ui->Incassato;
    c.Ore = ui->Ore;
    c.PrezzoOre = ui->PrezzoOre;
    c.OreTecnico = ui->OreTecnico;
    c.TotalePrezzoTecnico = ui->TotalePrezzoTecnico;
    c.TotaleTecnico = ui->TotaleTecnico;
    collega(c, QStringLiteral("F_NuovaRiparazione"), [](qint32 indice) { Globali::IndiceRiparazioneDaAprire = indice; });
    // Enter in the number box searches; the key is typed as usual.
    Eventi::keyPress(ui->NumeroRiparazione, [this](int &tasto) {
        if (tasto == Eventi::Invio)
            Cerca_Click();
    });
}

F_Riparazioni::~F_Riparazioni()
{
    delete ui;
}
