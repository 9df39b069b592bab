#pragma once
// Asks for one line of text, starting from Globali::TestoIniziale. After it closes,
// Globali::InserimentoConfermato tells whether "Ok" was pressed and
// Globali::TestoInserito holds the text then (may be ""):
//
//     Globali::TestoIniziale = etichetta->text();
//     Finestre::mostraModale<F_ImputBox>();
//     if (Globali::InserimentoConfermato) etichetta->setText(Globali::TestoInserito);

#include "core/Finestre.h"

#include <memory>

namespace Ui {
class F_ImputBox;
}

class F_ImputBox : public Finestra {
    Q_OBJECT
public:
    explicit F_ImputBox(QWidget *parent = nullptr);
    ~F_ImputBox() override;

    void Form_Load() override;

    void Command1_Click();   // Ok
    void Command2_Click();   // Cancella
    void NomeCampo_KeyPress(int &tasto);

private:
    std::unique_ptr<Ui::F_ImputBox> ui;
};
