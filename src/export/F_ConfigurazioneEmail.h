#pragma once
// The e-mail account: name and password in the configuration record (the password
// protected), the mail server's settings in the saved values. Saved whenever it closes.

#include "core/Finestre.h"
#include "export/AccountEmail.h"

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
    // The account as the boxes read it; the password as stored unless one was typed.
    std::optional<email::Account> dalleCaselle(const email::Account &caricato) const;

    std::unique_ptr<Ui::F_ConfigurazioneEmail> ui;
    bool m_salvato = false;
    // The account as loaded, and as the boxes read right after the load.
    email::Account m_caricato;
    email::Account m_mostrato;
    // The password as the box showed it; none when it could not be read here: then only
    // a password the user types replaces the stored one.
    std::optional<QString> m_passwordMostrata;
};
