#pragma once
// The print of the expiries of the running contracts that fall within two dates,
// optionally for one city, province or postal code.

#include "core/Finestre.h"

namespace Ui { class F_StampaScadenze; }

class F_StampaScadenze : public Finestra {
    Q_OBJECT

public:
    explicit F_StampaScadenze(QWidget *parent = nullptr);
    ~F_StampaScadenze() override;

    void Form_Load() override;
    void Form_Activate() override;

    void Command1_Click();   // "Stampa"
    void Command6_Click();   // documents printer
    void Fine_Click();

private:
    void CaricaCitta();
    void CaricaProvincia();

    Ui::F_StampaScadenze *ui;
};
