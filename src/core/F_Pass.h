#pragma once
// The password window, shown modal by ChiediPassword. A right password sets
// Globali::PasswordConfermata and shows the main window; a wrong one or "Annulla"
// ends the program.

#include "core/Finestre.h"

#include <memory>

namespace Ui {
class F_Pass;
}

class F_Pass : public Finestra {
    Q_OBJECT
public:
    explicit F_Pass(QWidget *parent = nullptr);
    ~F_Pass() override;

    void Form_Load() override;

    void Command1_Click();   // Conferma
    void Command2_Click();   // Annulla
    void Password_KeyPress(int &tasto);

private:
    void terminaProgramma();

    std::unique_ptr<Ui::F_Pass> ui;
};
