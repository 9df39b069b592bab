#pragma once
// The about box: the maker's picture and a button that closes it. Shown modeless
// from the main window's menu.

#include "core/Finestre.h"

#include <memory>

namespace Ui {
class F_Info;
}

class F_Info : public Finestra {
    Q_OBJECT
public:
    explicit F_Info(QWidget *parent = nullptr);
    ~F_Info() override;

    void Command1_Click();

private:
    std::unique_ptr<Ui::F_Info> ui;
};
