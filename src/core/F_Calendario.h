#pragma once
// The date picker: a month grid of 42 day cells (Monday to Sunday, six rows). It
// opens on today's month with today chosen, and leaves its result in
// Globali::DataSelezionata: the chosen day as dd/mm/yyyy after CONFERMA, "" after
// ANNULLA or the close box. Date boxes open it through CasellaData.
//
// The day cells are the buttons "Giorno_1" to "Giorno_42"; "Giorno_0" exists, hidden.
// Day d of a month goes into cell d + w - 2, w being the weekday of the 1st counted
// from Sunday = 1, with Sunday and Monday moved on to 8 and 9: a month that starts on
// a Monday leaves its first row empty.

#include "core/Finestre.h"

#include <QDate>
#include <array>
#include <memory>

class QPushButton;
class QTimer;

namespace Ui {
class F_Calendario;
}

class F_Calendario : public Finestra {
    Q_OBJECT
public:
    static constexpr int Celle = 42;

    explicit F_Calendario(QWidget *parent = nullptr);
    ~F_Calendario() override;

    void Form_Load() override;

    void PreparaCalandario();
    void CompilaCalendario();

    void Mese_Click();
    void anno_Click();
    void prec_Click();
    void succ_Click();
    void oggi_Click();
    void Giorno_Click(int Index);
    void Command1_Click();   // CONFERMA
    void Command2_Click();   // ANNULLA
    void Timer1_Timer();

    // The cell for the given day of the month shown, 0 when not shown; for tests and
    // for callers that want to read the grid.
    QPushButton *Giorno(int Index) const { return m_giorno.at(size_t(Index)); }

    // The cell that day d of the month starting on primo goes into.
    static int cellaDelGiorno(const QDate &primo, int giorno);

private:
    void riempiSeVuoti();
    void mostraMese(int mese);
    void spostaMese(int verso);

    std::unique_ptr<Ui::F_Calendario> ui;
    std::array<QPushButton *, Celle + 1> m_giorno{};
    QTimer *m_timer = nullptr;
};
