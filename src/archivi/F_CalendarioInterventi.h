#pragma once
// "Calendario Interventi": a month of service calls per technician with morning and
// afternoon counts, the calls of the selected day, a new call on that day, the period print.

#include "core/Finestre.h"

#include <array>

class QLabel;
class QPushButton;
namespace Ui { class F_CalendarioInterventi; }

class F_CalendarioInterventi : public Finestra {
    Q_OBJECT

public:
    explicit F_CalendarioInterventi(QWidget *parent = nullptr);
    ~F_CalendarioInterventi() override;

    void Form_Load() override;
    void Form_Activate() override;

    void CompilaCalendario_Click();
    void Aggiorna_Click();      // the day list
    void Nota_Click(int n);
    void SchedaC_Click();
    void Command1_Click();      // period print

private:
    void CaricaTecnici_Click();
    void ControllaRivenditore();
    void DimensionaGriglia_Click();
    void Tecnico_Click();
    void RigheArt_Click();
    void RigheArt_DblClick();
    void Command3_Click();
    void Fine_Click();
    void disegnaGiorno(int cella, const QDate &giorno, int mattina, int pomeriggio);

    Ui::F_CalendarioInterventi *ui;
    std::array<QLabel *, 43> m_giorno{};
    std::array<QPushButton *, 43> m_nota{};
    bool m_opzioneDaTastiera = false;
};
