#pragma once
// The quote archive: quotes filtered by number, customer, dates and state, their total,
// the list print, and the opening of a quote in the quote sheet.

#include "core/AperturaSchede.h"
#include "core/Finestre.h"
#include "offerte/StoricoOfferte.h"

namespace Ui { class F_StoricoOfferte; }
namespace db { class LetturaInDisparte; }
class QComboBox;

class F_StoricoOfferte : public Finestra, public ElencoAggiornabile {
    Q_OBJECT

public:
    explicit F_StoricoOfferte(QWidget *parent = nullptr);
    ~F_StoricoOfferte() override;

    void Form_Load() override;
    void Form_Activate() override;

    void CL_Click() override { Command3_Click(); }
    void Aggiorna_Click() override;
    void Command3_Click();    // "Cancella Selezione"
    void Command1_Click();    // "Stampa Visualizzati"
    void Command6_Click();
    void RigheArt_Click();
    void RigheArt_DblClick();
    void Fine_Click();

private:
    offerte::FiltroStorico filtro() const;
    void DimensionaGriglia_Click();
    void valori(QComboBox *box, const QString &campo);
    void Calcola();

    // The conditions of the list shown, for its total, and whether it is still to read.
    offerte::Condizioni m_condizioniElenco;
    bool m_totaleDaLeggere = false;
    // The total is read beside the window, which takes input meanwhile.
    db::LetturaInDisparte *m_lettura = nullptr;

    Ui::F_StoricoOfferte *ui;
};
