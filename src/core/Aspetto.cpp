#include "core/Aspetto.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

#include <algorithm>
#include <QWidget>

namespace Aspetto {

namespace {

QColor sistema(quint32 indice)
{
    const QPalette p = QApplication::palette();
    switch (indice) {
    case 0: return p.color(QPalette::Mid);                 // scroll bars
    case 1: return p.color(QPalette::Dark);                // desktop
    case 2: return p.color(QPalette::Highlight);           // active title bar
    case 3: return p.color(QPalette::Inactive, QPalette::Highlight);
    case 4: return p.color(QPalette::Window);              // menu
    case 5: return p.color(QPalette::Base);                // window background
    case 6: return p.color(QPalette::Shadow);              // window frame
    case 7: return p.color(QPalette::WindowText);          // menu text
    case 8: return p.color(QPalette::Text);                // window text
    case 9: return p.color(QPalette::HighlightedText);     // title text
    case 10: return p.color(QPalette::Window);             // active border
    case 11: return p.color(QPalette::Window);             // inactive border
    case 12: return p.color(QPalette::Dark);               // application workspace
    case 13: return p.color(QPalette::Highlight);
    case 14: return p.color(QPalette::HighlightedText);
    case 15: return p.color(QPalette::Button);             // button face
    case 16: return p.color(QPalette::Dark);               // button shadow
    case 17: return p.color(QPalette::Disabled, QPalette::Text);
    case 18: return p.color(QPalette::ButtonText);
    case 19: return p.color(QPalette::Inactive, QPalette::HighlightedText);
    case 20: return p.color(QPalette::Light);              // button highlight
    case 21: return p.color(QPalette::Shadow);             // 3D dark shadow
    case 22: return p.color(QPalette::Midlight);           // 3D light
    case 23: return p.color(QPalette::ToolTipText);
    case 24: return p.color(QPalette::ToolTipBase);
    default: return p.color(QPalette::Window);
    }
}

} // namespace

QColor colore(quint32 bbggrr)
{
    if (bbggrr & 0x80000000u)
        return sistema(bbggrr & 0xFFu);
    return QColor(int(bbggrr & 0xFF), int((bbggrr >> 8) & 0xFF), int((bbggrr >> 16) & 0xFF));
}

void sfondo(QWidget *w, quint32 bbggrr)
{
    QPalette p = w->palette();
    const QColor c = colore(bbggrr);
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::Base, c);
    p.setColor(QPalette::Button, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void testo(QWidget *w, quint32 bbggrr)
{
    QPalette p = w->palette();
    const QColor c = colore(bbggrr);
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c);
    p.setColor(QPalette::ButtonText, c);
    w->setPalette(p);
}

int pixel(int twip)
{
    return (twip + 7) / 15;
}

int twip(int pixel)
{
    return pixel * 15;
}

void centra(QWidget *w)
{
    QScreen *schermo = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!schermo)
        return;
    // Inside the area left free by panels; a window larger than it keeps its top left
    // corner (title bar, first controls) on the screen.
    const QRect area = schermo->availableGeometry();
    const QSize dimensione = w->isVisible() ? w->frameGeometry().size() : w->size();
    const int sinistra = area.x() + (area.width() - dimensione.width()) / 2;
    const int alto = area.y() + (area.height() - dimensione.height()) / 2 - pixel(200);
    w->move(std::max(area.x(), std::min(sinistra, area.x() + area.width() - dimensione.width())),
            std::max(area.y(), std::min(alto, area.y() + area.height() - dimensione.height())));
}

} // namespace Aspetto
