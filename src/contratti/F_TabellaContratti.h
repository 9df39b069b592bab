#pragma once
// The model contracts: named sets of the five texts a contract copies.

#include "core/Finestre.h"

namespace Ui { class F_TabellaContratti; }
class RicercaIncrementale;

class F_TabellaContratti : public Finestra {
    Q_OBJECT

public:
    explicit F_TabellaContratti(QWidget *parent = nullptr);
    ~F_TabellaContratti() override;

    void NomeContratto_Click(int posizione);
    void Nuovo_Click();
    void Registra_Click();
    void Cancella_Click();
    void Fine_Click();

private:
    qint64 indice() const;

    Ui::F_TabellaContratti *ui;
    RicercaIncrementale *m_ricerca = nullptr;
    bool m_ricercaInCorso = false;
};
