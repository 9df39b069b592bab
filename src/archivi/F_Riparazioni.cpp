/*
 * Binds the repairs form to the shared archive window: it hands over the form's controls and tells
 * it to leave the chosen record's key in a global for the repair sheet.
 */
#include "archivi/F_Riparazioni.h"
#include "ui_F_Riparazioni.h"

#include "core/Eventi.h"
#include "core/Globali.h"

F_Riparazioni::F_Riparazioni(QWidget *parent) : FinestraArchivio(archivi::Tipo::Riparazioni, parent), ui(new Ui::F_Riparazioni)
{
    ui->setupUi(this);
    ControlliArchivio c = controlliComuni(ui);
    // TipoIntervento stays null, so the shared code skips that box.
    c.Numero = ui->NumeroRiparazione;
    c.Codice = ui->Codice;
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
