/*
 * Binds the service call form to the shared archive window, adding the call number and type boxes;
 * the chosen record's key is left in a global.
 */
#include "archivi/F_StoricoInterventi.h"
#include "ui_F_StoricoInterventi.h"

#include "core/Globali.h"

F_StoricoInterventi::F_StoricoInterventi(QWidget *parent) : FinestraArchivio(archivi::Tipo::Interventi, parent), ui(new Ui::F_StoricoInterventi)
{
    ui->setupUi(this);
    ControlliArchivio c = controlliComuni(ui);
    // Codice stays null.
    c.Numero = ui->NumeroIntervento;
    c.TipoIntervento = ui->TipoIntervento;
    collega(c, QStringLiteral("F_SchedaIntervento"), [](qint32 indice) { Globali::IndiceInterventoDaAprire = indice; });
}

F_StoricoInterventi::~F_StoricoInterventi()
{
    delete ui;
}
