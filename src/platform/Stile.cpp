#include "platform/Stile.h"

#include <QApplication>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QChildEvent>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QImage>
#include <QIconEngine>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOption>
#include <QWidget>

#include <cmath>
#include <functional>
#include <memory>

namespace stile {

namespace {

// An icon read on first use. Reading a picture file asks every image plugin whether it
// reads that format, loading each plugin library: a window that never shows the picture
// (the menu bar's overflow button) pays for it at every start.
class IconaDifferita : public QIconEngine {
public:
    explicit IconaDifferita(std::function<QIcon()> leggi)
        : m_stato(std::make_shared<Stato>(Stato{std::move(leggi), {}, false}))
    {
    }

    void paint(QPainter *p, const QRect &r, QIcon::Mode m, QIcon::State s) override { vera().paint(p, r, Qt::AlignCenter, m, s); }
    QPixmap pixmap(const QSize &lato, QIcon::Mode m, QIcon::State s) override { return vera().pixmap(lato, m, s); }
    QPixmap scaledPixmap(const QSize &lato, QIcon::Mode m, QIcon::State s, qreal scala) override
    {
        return vera().pixmap(lato, scala, m, s);
    }
    QSize actualSize(const QSize &lato, QIcon::Mode m, QIcon::State s) override { return vera().actualSize(lato, m, s); }
    QList<QSize> availableSizes(QIcon::Mode m, QIcon::State s) override { return vera().availableSizes(m, s); }
    QString key() const override { return QStringLiteral("IconaDifferita"); }
    QIconEngine *clone() const override { return new IconaDifferita(*this); }
    // Asked as the button is made: answered without reading (the style has the picture).
    bool isNull() override { return m_stato->letta && m_stato->icona.isNull(); }

private:
    struct Stato {
        std::function<QIcon()> leggi;
        QIcon icona;
        bool letta;
    };

    QIcon vera()
    {
        if (!m_stato->letta) {
            m_stato->letta = true;
            m_stato->icona = m_stato->leggi();
            m_stato->leggi = nullptr;
        }
        return m_stato->icona;
    }

    std::shared_ptr<Stato> m_stato;
};

bool scrittaSolaLettura(const QWidget *w)
{
    if (const auto *e = qobject_cast<const QLineEdit *>(w))
        return e->isReadOnly();
    if (const auto *s = qobject_cast<const QAbstractSpinBox *>(w))
        return s->isReadOnly();
    return false;
}

// A box whose value the wheel turns: a list box, a spin box, a slider (not a scroll bar).
bool giraConLaRotella(const QObject *o)
{
    return qobject_cast<const QComboBox *>(o) || qobject_cast<const QAbstractSpinBox *>(o)
           || (qobject_cast<const QAbstractSlider *>(o) && !qobject_cast<const QScrollBar *>(o));
}

bool haIlFuoco(const QWidget *w)
{
    const QWidget *fuoco = QApplication::focusWidget();
    return fuoco && (fuoco == w || w->isAncestorOf(fuoco));
}

// The wheel over a box that the user is not working in scrolls what holds it instead of
// changing the box's value: rolling down a sheet never picks another state or list.
class Rotella : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::Wheel || !o->isWidgetType() || !giraConLaRotella(o)
            || haIlFuoco(static_cast<QWidget *>(o)))
            return false;
        // Ignored and filtered out: the application hands the wheel on to the parents.
        e->ignore();
        return true;
    }
};

// Marks a box whose frame CorniceSopra draws.
const char *const ConCorniceSopra = "brevanto_corniceSopra";

// The frame of a list or a multi-line box, drawn by a layer above the viewport and the
// scroll bars: at a fractional scale (125 %, 150 %) each of them is rounded to whole screen
// pixels on its own and may cover the frame's line, which itself may fall on a pixel
// outside the box. The line goes on the outermost whole pixels of the box instead.
bool corniceDisegnataSopra(const QWidget *w)
{
    const auto *area = qobject_cast<const QAbstractScrollArea *>(w);
    return area && area->property(ConCorniceSopra).toBool() && area->frameShape() == QFrame::StyledPanel;
}

class CorniceSopra : public QWidget {
public:
    explicit CorniceSopra(QAbstractScrollArea *area) : QWidget(area), m_area(area)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(area->rect());
        area->setProperty(ConCorniceSopra, true);
        area->installEventFilter(this);
        for (QObject *figlio : area->children())
            if (figlio != this && figlio->isWidgetType())
                figlio->installEventFilter(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!corniceDisegnataSopra(m_area))
            return;
        QPainter p(this);
        QStyleOptionFrame o;
        o.initFrom(m_area);
        o.rect = rect();
        o.frameShape = QFrame::StyledPanel;
        o.lineWidth = m_area->lineWidth();
        o.midLineWidth = m_area->midLineWidth();
        if (m_area->frameShadow() == QFrame::Sunken)
            o.state |= QStyle::State_Sunken;
        else if (m_area->frameShadow() == QFrame::Raised)
            o.state |= QStyle::State_Raised;
        const QTransform schermo = p.deviceTransform();
        const qreal scala = schermo.m11();
        const bool fuoco = haIlFuoco(m_area);
        if (schermo.type() > QTransform::TxScale || (scala == std::floor(scala) && !fuoco)) {
            m_area->style()->drawControl(QStyle::CE_ShapedFrame, &o, &p, m_area);
            return;
        }
        // The colour of each edge as the style draws it, laid on the outermost whole screen
        // pixels of the box. Filled, not stroked: a filled rectangle covers the pixels
        // whose centres it holds, a stroked line rounds its own way and may fall outside.
        QImage campione(9, 9, QImage::Format_ARGB32_Premultiplied);
        campione.fill(Qt::transparent);
        {
            QPainter c(&campione);
            o.rect = campione.rect();
            m_area->style()->drawControl(QStyle::CE_ShapedFrame, &o, &c, m_area);
        }
        const QRectF r = schermo.mapRect(QRectF(rect()));
        const int sinistra = int(std::ceil(r.left())), alto = int(std::ceil(r.top()));
        const int larghezza = int(std::floor(r.right())) - sinistra, altezza = int(std::floor(r.bottom())) - alto;
        const QTransform logico = schermo.inverted();
        const auto stendi = [&](int x, int y, int l, int a, QPoint dalCampione) {
            p.fillRect(logico.mapRect(QRectF(x, y, l, a)), QColor::fromRgba(campione.pixel(dalCampione)));
        };
        if (fuoco) {
            // The focus: the frame in the selection's colour, as a box being typed in has
            // it, a whole logical pixel wide at any scale.
            const QColor colore = m_area->palette().color(QPalette::Active, QPalette::Highlight);
            const int spessore = std::max(1, int(std::lround(scala)));
            const auto riga = [&](int x, int y, int l, int a) { p.fillRect(logico.mapRect(QRectF(x, y, l, a)), colore); };
            riga(sinistra, alto, larghezza, spessore);
            riga(sinistra, alto + altezza - spessore, larghezza, spessore);
            riga(sinistra, alto, spessore, altezza);
            riga(sinistra + larghezza - spessore, alto, spessore, altezza);
            return;
        }
        stendi(sinistra, alto, larghezza, 1, {4, 0});
        stendi(sinistra, alto + altezza - 1, larghezza, 1, {4, 8});
        stendi(sinistra, alto, 1, altezza, {0, 4});
        stendi(sinistra + larghezza - 1, alto, 1, altezza, {8, 4});
    }

    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o != m_area) {
            // The box lays its scroll bars out again (a resize) and raises them over us.
            if (e->type() == QEvent::ZOrderChange && m_area->children().constLast() != this)
                raise();
            return false;
        }
        if (e->type() == QEvent::ChildAdded) {
            QObject *figlio = static_cast<QChildEvent *>(e)->child();
            if (figlio != this && figlio->isWidgetType())
                figlio->installEventFilter(this);
        }
        if (e->type() == QEvent::Resize)
            setGeometry(m_area->rect());
        else if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)
            update();
        else if ((e->type() == QEvent::ChildPolished || e->type() == QEvent::Show)
                 && m_area->children().constLast() != this)
            raise();   // above the controls the box is given later too
        return false;
    }

private:
    QAbstractScrollArea *m_area;
};

class Cornici : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Polish)
            if (auto *area = qobject_cast<QAbstractScrollArea *>(o); area && area->frameShape() != QFrame::NoFrame)
                (new CorniceSopra(area))->raise();
        return false;
    }
};

class StileProgramma : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    // The focus on a box that is only read: a dotted line inside its frame, as on a button,
    // so that the user sees where the keys are and the box still does not look writable.
    static void segnoDelFuoco(const QStyleOption *opzione, QPainter *p)
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing, false);
        p->setBrush(Qt::NoBrush);
        p->setPen(QPen(opzione->palette.color(QPalette::Text), 1, Qt::DotLine));
        p->drawRect(QRectF(opzione->rect).adjusted(2.5, 2.5, -3.5, -3.5));
        p->restore();
    }

    // The wheel gives no box the focus: with it, a notch over a box would both take the
    // focus and turn the value.
    void polish(QWidget *w) override
    {
        QProxyStyle::polish(w);
        if (giraConLaRotella(w) && w->focusPolicy() == Qt::WheelFocus)
            w->setFocusPolicy(Qt::StrongFocus);
    }
    using QProxyStyle::polish;

    // A read-only box draws no focus frame: it must not look like a box to type in.
    void drawPrimitive(PrimitiveElement quale, const QStyleOption *opzione, QPainter *p, const QWidget *widget) const override
    {
        // Drawn over the box's contents instead (CorniceSopra).
        if (quale == PE_Frame && widget && p && p->device() == widget && corniceDisegnataSopra(widget))
            return;
        if ((quale == PE_FrameLineEdit || quale == PE_PanelLineEdit) && opzione && (opzione->state & State_HasFocus)
            && scrittaSolaLettura(widget)) {
            if (const auto *cornice = qstyleoption_cast<const QStyleOptionFrame *>(opzione)) {
                QStyleOptionFrame senzaFuoco(*cornice);
                senzaFuoco.state &= ~State_HasFocus;
                QProxyStyle::drawPrimitive(quale, &senzaFuoco, p, widget);
                if (quale == PE_PanelLineEdit)
                    segnoDelFuoco(opzione, p);
                return;
            }
        }
        QProxyStyle::drawPrimitive(quale, opzione, p, widget);
    }

    void drawComplexControl(ComplexControl quale, const QStyleOptionComplex *opzione, QPainter *p,
                            const QWidget *widget) const override
    {
        if (quale == CC_SpinBox && opzione && (opzione->state & State_HasFocus) && scrittaSolaLettura(widget)) {
            if (const auto *casella = qstyleoption_cast<const QStyleOptionSpinBox *>(opzione)) {
                QStyleOptionSpinBox senzaFuoco(*casella);
                senzaFuoco.state &= ~State_HasFocus;
                QProxyStyle::drawComplexControl(quale, &senzaFuoco, p, widget);
                segnoDelFuoco(opzione, p);
                return;
            }
        }
        QProxyStyle::drawComplexControl(quale, opzione, p, widget);
    }

    QIcon standardIcon(StandardPixmap quale, const QStyleOption *opzione, const QWidget *widget) const override
    {
        if (quale != SP_ToolBarHorizontalExtensionButton && quale != SP_ToolBarVerticalExtensionButton)
            return QProxyStyle::standardIcon(quale, opzione, widget);
        // Read later with the same request; the option is gone by then, the direction is not.
        const Qt::LayoutDirection direzione = opzione ? opzione->direction
                                                      : (widget ? widget->layoutDirection() : QGuiApplication::layoutDirection());
        QPointer<const QWidget> w(widget);
        QPointer<QStyle> base(baseStyle());
        return QIcon(new IconaDifferita([quale, direzione, w, base] {
            if (!base)
                return QIcon();
            QStyleOption o;
            o.direction = direzione;
            return base->standardIcon(quale, &o, w.data());
        }));
    }
};

} // namespace

void installa()
{
    static bool fatto = false;
    if (fatto || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    fatto = true;
    QApplication::setStyle(new StileProgramma(QApplication::style()));
    qApp->installEventFilter(new Rotella(qApp));
    qApp->installEventFilter(new Cornici(qApp));
}

} // namespace stile
