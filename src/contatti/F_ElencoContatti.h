#pragma once
// "Elenco Contatti": the customers, narrowed to a province and a comune, their
// count, the print of the rows shown, and the customer card of a row.

#include "contatti/ElencoClienti.h"
#include "core/Finestre.h"

namespace Ui { class F_ElencoContatti; }

class F_ElencoContatti : public Finestra {
    Q_OBJECT

public:
    explicit F_ElencoContatti(QWidget *parent = nullptr);
    ~F_ElencoContatti() override;

    void Form_Load() override;
    void Form_Activate() override;

    void Aggiorna_Click();       // reloads the list with the filters shown
    void Command1_Click();       // "Stampa Visualizzati"

private:
    contatti::FiltroElenco filtro() const;
    void AggiornaGriglia_Click();
    void DimensionaGriglia_Click();
    void CalcolaAnagraficheTotali();
    void Cerca_Click();
    void Command2_Click();
    void Command6_Click();
    void Fine_Click();
    void Provincia_GotFocus();
    void Comune_GotFocus();
    void PulisciCampi();
    void PulisciGriglia();
    void RigheArt_Click();
    void RigheArt_DblClick();
    void RigheArt_KeyPress(int tasto);

    Ui::F_ElencoContatti *ui;
    bool m_totaleDaLeggere = false;   // the list shown is not counted yet
};
