// The main window's look, drawn by hand: a style sheet on a window this full of controls
// costs more than opening the database and reading the day together, at every start.
#include "shell/AspettoAvvio.h"
#include "ui_Avvio.h"

#include "core/Aspetto.h"

#include <QHash>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionFrame>

namespace {

// Two gradient ends at rest, two under the mouse, then border and caption colours. An initialiser
// with only the six colours keeps the corner radius at 5.
struct TintaPulsante {
    QColor alto, basso, altoSopra, bassoSopra, bordo, testo;
    qreal raggio = 5;
};

// The gradient runs from the top left to the bottom left corner, so the colour changes only with
// the height.
QLinearGradient sfumatura(const QRectF &r, const QColor &alto, const QColor &basso)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, alto);
    g.setColorAt(1, basso);
    return g;
}

// An event filter that paints the registered buttons itself and lays a gradient under one
// background widget. It is a child of `padre`, and Qt drops its filters when it is destroyed.
class PittoreAvvio : public QObject {
public:
    explicit PittoreAvvio(QObject *padre) : QObject(padre) {}

    void pulsante(QPushButton *b, const TintaPulsante &t, int punti)
    {
        m_tinte.insert(b, t);
        QFont f(QStringLiteral("Arial"), punti, QFont::Bold);
        b->setFont(f);
        // A caption wider than its button goes on two lines, as the button's height allows.
        b->setProperty("testoACapo", true);
        // Makes Qt repaint the button when the mouse enters or leaves; eventFilter picks the hover
        // colours only while handling a paint event.
        b->setAttribute(Qt::WA_Hover);
        b->installEventFilter(this);
    }
    // Holds one background widget: a second call would take the gradient away from the first.
    void sfondo(QWidget *w)
    {
        m_sfondo = w;
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::Paint)
            return false;
        if (o == m_sfondo) {
            QPainter p(m_sfondo);
            const QRectF r = m_sfondo->rect();
            p.fillRect(r, sfumatura(r, QColor(0x1f, 0x3b, 0x5c), QColor(0x0f, 0x22, 0x38)));
            // False lets the widget's own painting follow on top of the gradient. The painter has
            // ended by then, as two may not be active on one widget.
            return false;
        }
        auto *b = qobject_cast<QPushButton *>(o);
        const auto t = m_tinte.constFind(b);
        if (!b || t == m_tinte.cend())
            return false;
        QPainter p(b);
        p.setRenderHint(QPainter::Antialiasing);
        // A one-pixel pen straddles its path, so the half-pixel inset keeps the border sharp and
        // inside: on a button 100 wide the path runs from 0.5 to 99.5 and the stroke fills 0 to
        // 100.
        const QRectF r = QRectF(b->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const bool sopra = b->underMouse() && b->isEnabled();
        p.setPen(QPen(t->bordo, 1));
        p.setBrush(sfumatura(r, sopra ? t->altoSopra : t->alto, sopra ? t->bassoSopra : t->basso));
        p.drawRoundedRect(r, t->raggio, t->raggio);
        if (!b->icon().isNull()) {
            const QSize lato = b->iconSize();
            const QPixmap pm = b->icon().pixmap(lato, b->isEnabled() ? QIcon::Normal : QIcon::Disabled);
            // On a high-density screen the pixmap has more pixels than it takes up: 40 pixels at
            // ratio 2 count as 20, so a button 30 wide gets a left offset of 5.
            const QSizeF d = pm.deviceIndependentSize();
            p.drawPixmap(QPointF((b->width() - d.width()) / 2, (b->height() - d.height()) / 2), pm);
        }
        if (!b->text().isEmpty()) {
            p.setPen(t->testo);
            p.setFont(b->font());
            p.drawText(b->rect().adjusted(2, 0, -2, 0), Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextWordWrap, b->text());
        }
        // True ends the event here; otherwise the button's own painting would cover what was just
        // drawn.
        return true;
    }

private:
    QWidget *m_sfondo = nullptr;
    QHash<QPushButton *, TintaPulsante> m_tinte;
};

// The grid's lines and frame in its own blue: neither has a palette role of its own.
class LineeGriglia : public QProxyStyle {
public:
    // The base constructor takes a style, not a parent, so the parent is set by hand.
    // QWidget::setStyle does not take ownership, so `padre` is what deletes this object.
    explicit LineeGriglia(QObject *padre) { setParent(padre); }
    int styleHint(StyleHint hint, const QStyleOption *o, const QWidget *w, QStyleHintReturn *r) const override
    {
        // A style hint is an int, so the colour travels as its packed ARGB value, with full
        // opacity in the top byte.
        if (hint == SH_Table_GridLineColor)
            return int(QColor(0x90, 0x90, 0xc0).rgba());
        return QProxyStyle::styleHint(hint, o, w, r);
    }
    void drawControl(ControlElement e, const QStyleOption *o, QPainter *p, const QWidget *w) const override
    {
        if (const auto *cornice = qstyleoption_cast<const QStyleOptionFrame *>(o); e == CE_ShapedFrame && cornice) {
            // The option is const and belongs to the caller: the frame colour is changed in a
            // copy.
            QStyleOptionFrame blu = *cornice;
            blu.palette.setColor(QPalette::Window, QColor(0xc0, 0xc0, 0xff));
            QProxyStyle::drawControl(e, &blu, p, w);
            return;
        }
        QProxyStyle::drawControl(e, o, p, w);
    }
};

// Changes one role in all colour groups and keeps the rest of the widget's palette, so calls for
// different roles add up.
void colora(QWidget *w, QPalette::ColorRole ruolo, const QColor &colore)
{
    QPalette pal = w->palette();
    pal.setColor(ruolo, colore);
    w->setPalette(pal);
}

} // namespace

namespace AspettoAvvio {

// Needs the form's widgets to exist already: buttons are collected once from Client, and one added
// later keeps the ordinary look.
void applicaStile(Ui::Avvio *ui, QObject *padre)
{
    auto *pittore = new PittoreAvvio(padre);
    pittore->sfondo(ui->Client);
    const QColor testo(0x12, 0x30, 0x4f);
    const QColor bordo(0x7a, 0x9c, 0xc0);
    const TintaPulsante normale{Qt::white, QColor(0xcf, 0xe0, 0xf2), Qt::white, QColor(0xa9, 0xc8, 0xea), bordo, testo};
    // The same colour at both gradient ends and in both states: a flat button that does not change
    // under the mouse.
    const auto tinta = [&](const QColor &c, const QColor &b = QColor(0x7a, 0x9c, 0xc0), const QColor &scritta = QColor(0x12, 0x30, 0x4f)) {
        return TintaPulsante{c, c, c, c, b, scritta};
    };
    TintaPulsante piccolo = normale;
    piccolo.raggio = 3;
    const QHash<QPushButton *, std::pair<TintaPulsante, int>> propri = {
        {ui->fine, {tinta(QColor(0xa8, 0x32, 0x2d), QColor(0x6e, 0x1d, 0x1a), Qt::white), 10}},
        {ui->Command8, {tinta(QColor(0x80, 0xff, 0x80)), 9}},
        {ui->oggi, {tinta(QColor(0xff, 0xff, 0xaa)), 9}},
        {ui->prec, {tinta(QColor(0xd0, 0xd0, 0xd0)), 10}},
        {ui->succ, {tinta(QColor(0xd0, 0xd0, 0xd0)), 10}},
        {ui->Command4, {piccolo, 10}},
        {ui->CercaCantieri, {piccolo, 10}},
        {ui->CercaOfferte, {piccolo, 10}},
        {ui->CercaNoleggi, {piccolo, 10}},
    };
    const auto pulsanti = ui->Client->findChildren<QPushButton *>();
    for (QPushButton *b : pulsanti) {
        // A button without an entry in `propri` gets the normal tint and 10 points.
        const auto proprio = propri.value(b, {normale, 10});
        pittore->pulsante(b, proprio.first, proprio.second);
    }

    const QFont grassetto9(QStringLiteral("Arial"), 9, QFont::Bold);
    for (QComboBox *c : {ui->Mese, ui->anno}) {
        c->setFont(grassetto9);
        QPalette pal = c->palette();
        // Which of these roles fills a combo box depends on the style in use, so all three get the
        // yellow.
        for (auto ruolo : {QPalette::Base, QPalette::Button, QPalette::Window})
            pal.setColor(ruolo, QColor(0xff, 0xff, 0xaa));
        c->setPalette(pal);
    }
    // The two message bars keep their size and cut a long text, as they always did:
    // a font sized in pixels is not shrunk to fit.
    QFont barra = grassetto9;
    // Points to pixels at the widget's resolution: 9 points at 96 dpi give 12 pixels, at 120 dpi
    // 15.
    barra.setPixelSize(qRound(9 * ui->Text1->logicalDpiY() / 72.0));
    ui->Text1->setFont(barra);
    ui->Text1->setFrame(false);
    colora(ui->Text1, QPalette::Base, QColor(0x80, 0x80, 0x80));
    colora(ui->Text1, QPalette::Text, Qt::white);
    ui->ErroreAvvio->setFont(barra);
    colora(ui->ErroreAvvio, QPalette::Base, QColor(0xff, 0x80, 0x80));
    ui->Rivenditore->setFont(QFont(QStringLiteral("Arial"), 10, QFont::Bold));
    colora(ui->Rivenditore, QPalette::WindowText, Qt::white);
    ui->ContrattiF->setFrameShape(QFrame::NoFrame);
    ui->ContrattiF->setAutoFillBackground(false);
    colora(ui->Griglia, QPalette::Base, QColor(0xc0, 0xc0, 0xff));
    ui->Griglia->setStyle(new LineeGriglia(padre));
}

// To be called once per window: each call adds another title label to Client.
void applicaAspetto(Ui::Avvio *ui)
{
    // The small search buttons carry a magnifier.
    QPixmap lente(20, 20);
    // A new pixmap has undefined contents; without this the lens would sit on garbage.
    lente.fill(Qt::transparent);
    {
        // The block ends the painter before the pixmap is shared with the icons.
        QPainter p(&lente);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x12, 0x30, 0x4f), 2.2));
        p.drawEllipse(QRectF(2.5, 2.5, 10, 10));
        p.setPen(QPen(QColor(0x12, 0x30, 0x4f), 3.2, Qt::SolidLine, Qt::RoundCap));
        // The circle's lower right edge lies near (11, 11), where the handle starts; its round end
        // stays within the 20 pixels.
        p.drawLine(QPointF(11.5, 11.5), QPointF(17, 17));
    }
    for (QPushButton *b : {ui->Command4, ui->CercaCantieri, ui->CercaOfferte, ui->CercaNoleggi}) {
        // PittoreAvvio centres both icon and caption, so a caption left here would be drawn over
        // the magnifier.
        b->setText(QString());
        b->setIcon(QIcon(lente));
    }
    // The program's title on the background, where the old design had it drawn.
    auto *titolo = new QLabel(QStringLiteral("Brevanto"), ui->Client);
    titolo->setObjectName(QStringLiteral("TitoloSfondo"));
    titolo->setGeometry(Aspetto::pixel(270), Aspetto::pixel(90), Aspetto::pixel(3300), Aspetto::pixel(480));
    titolo->setFont(QFont(QStringLiteral("Arial"), 22, QFont::Bold));
    colora(titolo, QPalette::WindowText, Qt::white);
    // Behind its siblings, so that the label covers none of the controls.
    titolo->lower();
    // A text longer than the bar shows its beginning.
    ui->Text1->setCursorPosition(0);
}

} // namespace AspettoAvvio
