#pragma once
// A value list that can hold as many entries as an archive holds names (every customer
// of a million calls) is read when the user opens it, not when its window opens: the
// first click on the box's arrow, F4, Alt+Down, an arrow key or the wheel reads it, and
// what the user has typed in the box stays.

#include <QObject>
#include <functional>

class QComboBox;

namespace core {

class ListaAllaRichiesta : public QObject {
public:
    // riempi fills the box's list (it may empty the box's text: the text is put back).
    ListaAllaRichiesta(QComboBox *box, std::function<void()> riempi);
    // The next opening reads the list again.
    void arma() { m_armata = true; }
    bool armata() const { return m_armata; }

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    void riempi();
    QComboBox *m_box;
    std::function<void()> m_riempi;
    bool m_armata = false;
};

} // namespace core
