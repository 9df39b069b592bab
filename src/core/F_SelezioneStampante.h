#pragma once
// The choice of the documents printer. Picking an entry stores it in the
// configuration (prnDocs) and looks the documents printer up again at once; Delete
// or Backspace in the list store no printer. Text typed into the list is not stored.

#include "core/Finestre.h"

#include <memory>

namespace Ui {
class F_SelezioneStampante;
}

class F_SelezioneStampante : public Finestra {
    Q_OBJECT
public:
    explicit F_SelezioneStampante(QWidget *parent = nullptr);
    ~F_SelezioneStampante() override;

    void Form_Load() override;
    void Form_Activate() override;

    void prnDocs_Click();
    // Key codes as Qt::Key; sets tasto to 0 when the list must not see it.
    void prnDocs_KeyDown(int &tasto);
    void Fine_Click();

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    void registraScelta(const QString &nome);

    std::unique_ptr<Ui::F_SelezioneStampante> ui;
};
