/*
 * Puts off filling a combo box until the user acts on its list. While armed, an event filter waits
 * for a click, wheel or key that needs the entries, fills the list and lets the same event go on
 * to the box.
 */
#include "core/ListaAllaRichiesta.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace core {

ListaAllaRichiesta::ListaAllaRichiesta(QComboBox *box, std::function<void()> riempi)
    : QObject(box), m_box(box), m_riempi(std::move(riempi))
{
    box->installEventFilter(this);
    // Mouse and wheel events over the text reach the line edit first. One that the box gets later
    // is not watched.
    if (box->lineEdit())
        box->lineEdit()->installEventFilter(this);
}

void ListaAllaRichiesta::riempi()
{
    // Disarmed before the callback, so an event arriving during the fill cannot start another one.
    m_armata = false;
    const QString testo = m_box->currentText();
    m_riempi();
    if (m_box->isEditable() && m_box->currentText() != testo)
        m_box->setEditText(testo);
}

bool ListaAllaRichiesta::eventFilter(QObject *oggetto, QEvent *evento)
{
    if (!m_armata)
        return QObject::eventFilter(oggetto, evento);
    switch (evento->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A click in the text of an editable box places the cursor; the arrow opens the list.
        if (oggetto == m_box)
            riempi();
        break;
    case QEvent::Wheel:
        riempi();
        break;
    case QEvent::KeyPress: {
        const auto *k = static_cast<QKeyEvent *>(evento);
        switch (k->key()) {
        case Qt::Key_F4:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            riempi();
            break;
        default: break;
        }
        break;
    }
    default: break;
    }
    return QObject::eventFilter(oggetto, evento);
}

} // namespace core
