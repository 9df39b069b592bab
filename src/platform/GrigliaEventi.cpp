// The grid's mouse, keys and focus as the windows hear them, and the box laid over a cell
// to type into it.
#include "platform/Griglia.h"

#include "platform/ModelloGriglia.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScopedValueRollback>

using namespace griglie;

// ---------------------------------------------------------------------------
// Events

void Griglia::mousePressEvent(QMouseEvent *evento)
{
    m_doppio = false;
    QTableView::mousePressEvent(evento);
    const QModelIndex i = indexAt(evento->position().toPoint());
    if (i.isValid())
        portaCorrente(i.row() + 1, i.column(), true);
}

void Griglia::mouseReleaseEvent(QMouseEvent *evento)
{
    QTableView::mouseReleaseEvent(evento);
    rilascio(evento->button());
}

void Griglia::mouseDoubleClickEvent(QMouseEvent *evento)
{
    QTableView::mouseDoubleClickEvent(evento);
    m_doppio = true;
    emit dblClick(m_riga, m_colonna);
}

void Griglia::rilascio(Qt::MouseButton pulsante)
{
    emit mouseUp(m_riga, m_colonna, pulsante);
    if (m_doppio) {
        m_doppio = false;   // the second release of a double click is no click
        return;
    }
    emit click(m_riga, m_colonna);
}

void Griglia::usaEditore(QLineEdit *editore)
{
    if (m_editore)
        m_editore->removeEventFilter(this);
    m_editore = editore;
    m_primaDellEditore.reset();
    // Installed after the window's own key handlers, so it sees each key before them.
    editore->installEventFilter(this);
}

// True when the key has been dealt with here.
bool Griglia::tastoNellEditore(const QKeyEvent *tasto)
{
    if (m_riga < 1 || m_colonna < 0 || m_colonna >= cols())
        return false;
    if (tasto->key() == Qt::Key_Escape && tasto->modifiers() == Qt::NoModifier) {
        if (!m_primaDellEditore)
            return false;
        const QString prima = *m_primaDellEditore;
        m_editore->setText(prima);
        m_editore->selectAll();
        setTextMatrix(m_riga, m_colonna, prima);
        return true;
    }
    // Until its first key the box shows what the cell holds: the window writes the box
    // into the cell as the keys are typed.
    if (!m_primaDellEditore)
        m_primaDellEditore = textMatrix(m_riga, m_colonna);
    return false;
}

// The title row lives in the header: its presses make row 0 current.
bool Griglia::eventFilter(QObject *oggetto, QEvent *evento)
{
    if (oggetto == m_editore && m_editore) {
        if (evento->type() == QEvent::KeyPress)
            return tastoNellEditore(static_cast<QKeyEvent *>(evento));
        if (evento->type() == QEvent::Hide)
            m_primaDellEditore.reset();
        return QTableView::eventFilter(oggetto, evento);
    }
    if (oggetto == horizontalHeader()->viewport()) {
        switch (evento->type()) {
        case QEvent::MouseButtonPress: {
            auto *m = static_cast<QMouseEvent *>(evento);
            m_doppio = false;
            const int c = horizontalHeader()->logicalIndexAt(m->position().toPoint());
            if (c >= 0)
                portaCorrente(0, c, true);
            setFocus(Qt::MouseFocusReason);
            break;
        }
        case QEvent::MouseButtonRelease:
            rilascio(static_cast<QMouseEvent *>(evento)->button());
            break;
        case QEvent::MouseButtonDblClick:
            m_doppio = true;
            emit dblClick(m_riga, m_colonna);
            break;
        default:
            break;
        }
    }
    return QTableView::eventFilter(oggetto, evento);
}

void Griglia::keyPressEvent(QKeyEvent *evento)
{
    switch (evento->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit keyPress(13);
        return;
    case Qt::Key_Escape:
        emit keyPress(27);
        return;
    default:
        break;
    }
    if (!evento->text().isEmpty() && evento->text().at(0).isPrint()) {
        emit keyPress(evento->text().at(0).unicode());
        return;
    }
    // A key that moves down the list reaches its whole length, whose count may still be
    // on its way from beside the window: it is counted now.
    switch (evento->key()) {
    case Qt::Key_End:
    case Qt::Key_PageDown:
    case Qt::Key_Down:
        m_modello->conta();
        break;
    default:
        break;
    }
    QTableView::keyPressEvent(evento);
}

void Griglia::focusInEvent(QFocusEvent *evento)
{
    {
        QScopedValueRollback entrata(m_entrata, true);
        QTableView::focusInEvent(evento);
    }
    emit gotFocus();
}

void Griglia::focusOutEvent(QFocusEvent *evento)
{
    QTableView::focusOutEvent(evento);
    emit lostFocus();
}
