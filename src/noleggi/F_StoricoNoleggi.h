#pragma once
// The rental archive: the rentals filtered by state and period, newest first, with the
// rented quantity of each; the list print; a double click opens the rental in the sheet.
// The data work is in Storico.h.

#include "core/Finestre.h"
#include "noleggi/Storico.h"

namespace Ui { class F_StoricoNoleggi; }

class F_StoricoNoleggi : public Finestra {
    Q_OBJECT

public:
    explicit F_StoricoNoleggi(QWidget *parent = nullptr);
    ~F_StoricoNoleggi() override;

    void Form_Load() override;
    void Form_Activate() override;

    void Aggiorna_Click();
    void Command1_Click();          // printer choice
    void Command2_Click();          // "C": empties the filters
    void StampaContratto_Click();   // "Stampa Visualizzati"
    void Fine_Click();
    void Griglia_Click();
    void Griglia_DblClick();

private:
    void AggiornaGriglia_Click();
    void DimensionaGriglia_Click();
    noleggi::FiltriStorico filtri() const;

    Ui::F_StoricoNoleggi *ui;
};
