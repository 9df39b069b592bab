#pragma once
// The e-mail account: name and password in the configuration record (the password
// protected), the mail server's settings in the saved values. Saved whenever it closes.

#include "core/Finestre.h"

#include <memory>

namespace Ui { class F_ConfigurazioneEmail; }

class F_ConfigurazioneEmail : public Finestra {
    Q_OBJECT
public:
    explicit F_ConfigurazioneEmail(QWidget *parent = nullptr);
    ~F_ConfigurazioneEmail() override;

    void Form_Load() override;
    void Form_Unload() override;
    void chiusuraRichiesta() override { Command1_Click(); }
    void Command1_Click();
    void CaricaDati();
    bool SalvaDati();

private:
    std::unique_ptr<Ui::F_ConfigurazioneEmail> ui;
    bool m_salvato = false;
};
