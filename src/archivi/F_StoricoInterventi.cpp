#include "archivi/F_StoricoInterventi.h"
#include "ui_F_StoricoInterventi.h"

#include "core/Globali.h"

F_StoricoInterventi::F_StoricoInterventi(QWidget *parent) : FinestraArchivio(archivi::Tipo::Interventi, parent), ui(new Ui::F_StoricoInterventi)
{
    ui->setupUi(this);
    ControlliArchivio c;
    c.DaData = ui->DaData;
    c.AData = ui->AData;
    c.Numero = ui->NumeroIntervento;
    c.TipoIntervento = ui->TipoIntervento;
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
    collega(c, QStringLiteral("F_SchedaIntervento"), [](qint32 indice) { Globali::IndiceInterventoDaAprire = indice; });
}

F_StoricoInterventi::~F_StoricoInterventi()
{
    delete ui;
}
