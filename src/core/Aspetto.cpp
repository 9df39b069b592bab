#include "core/Aspetto.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QStyleOptionFrame>
#include <QHeaderView>
#include <QBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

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

// Width the text of a box may take: its contents less the margins QLineEdit keeps.
qreal spazioTesto(const QLineEdit *c)
{
    QStyleOptionFrame opt;
    opt.initFrom(c);
    opt.rect = c->rect();
    opt.lineWidth = c->hasFrame() ? c->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, c) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    const QRect r = c->style()->subElementRect(QStyle::SE_LineEditContents, &opt, c);
    const QMargins m = c->textMargins();
    return r.width() - m.left() - m.right() - 2 * 2 - 1;   // 2: QLineEdit's horizontal margin; 1: the cursor
}

bool daMostrareDallInizio(const QLineEdit *c)
{
    // The lines inside list and spin boxes are their owner's to place.
    const QWidget *p = c->parentWidget();
    if (qobject_cast<const QComboBox *>(p) || qobject_cast<const QAbstractSpinBox *>(p))
        return false;
    return c->echoMode() == QLineEdit::Normal;
}

} // namespace

QColor colore(quint32 bbggrr)
{
    if (bbggrr & 0x80000000u)
        return sistema(bbggrr & 0xFFu);
    return QColor(int(bbggrr & 0xFF), int((bbggrr >> 8) & 0xFF), int((bbggrr >> 16) & 0xFF));
}

namespace {

void colora(QWidget *w, quint32 bbggrr, std::initializer_list<QPalette::ColorRole> ruoli)
{
    QPalette p = w->palette();
    const QColor c = colore(bbggrr);
    for (const QPalette::ColorRole ruolo : ruoli)
        p.setColor(ruolo, c);
    w->setPalette(p);
}

} // namespace

void sfondo(QWidget *w, quint32 bbggrr)
{
    colora(w, bbggrr, {QPalette::Window, QPalette::Base, QPalette::Button});
    w->setAutoFillBackground(true);
}

void testo(QWidget *w, quint32 bbggrr)
{
    colora(w, bbggrr, {QPalette::WindowText, QPalette::Text, QPalette::ButtonText});
}

int pixel(int twip)
{
    return (twip + 7) / 15;
}

int twip(int pixel)
{
    return pixel * 15;
}

namespace {

// The margins of a window's frame, when the window manager has drawn one around it.
bool corniceDi(const QWidget *w, QMargins &m)
{
    if (!w->isVisible())
        return false;
    const QRect fuori = w->frameGeometry();
    const QRect dentro = w->geometry();
    if (fuori == dentro)
        return false;
    m = QMargins(dentro.left() - fuori.left(), dentro.top() - fuori.top(), fuori.right() - dentro.right(),
                 fuori.bottom() - dentro.bottom());
    return true;
}

// Whether the window manager may let the user resize the window: it gives such a window
// a frame of its own (a grip along the bottom), not the frame of a fixed one.
bool ridimensionabile(const QWidget *w)
{
    return w->minimumSize() != w->maximumSize();
}

// The frame the window manager adds: the window's own once shown; before that the frame
// it gives our other windows of its kind (resizable or not), or else of the other kind;
// only before our first window, those of a usual desktop. At a fractional scale the
// frame's margins come rounded to whole pixels of ours, up to half a pixel short each.
QMargins cornice(const QWidget *w)
{
    static QMargins viste[2] = {QMargins(4, 32, 4, 4), QMargins(4, 32, 4, 4)};
    static bool viste2[2] = {false, false};
    const auto annota = [&](const QWidget *finestra, const QMargins &m) {
        const int t = ridimensionabile(finestra) ? 1 : 0;
        viste[t] = m;
        viste2[t] = true;
    };
    const int tipo = ridimensionabile(w) ? 1 : 0;
    QMargins m;
    if (corniceDi(w, m)) {
        annota(w, m);
    } else {
        for (const QWidget *altra : QApplication::topLevelWidgets())
            if (altra != w && !(altra->windowFlags() & Qt::FramelessWindowHint)
                && (altra->windowType() == Qt::Window || altra->windowType() == Qt::Dialog) && corniceDi(altra, m))
                annota(altra, m);
        m = viste2[tipo] || !viste2[1 - tipo] ? viste[tipo] : viste[1 - tipo];
    }
    const qreal scala = w->devicePixelRatioF();
    if (scala != std::floor(scala))
        m += QMargins(1, 1, 1, 1);
    return m;
}

// The size of a window whose controls scroll in area: their size, and the bar that
// scrolls one way takes room the other way (given it where the screen has it, the window
// needs no second bar), within libero. At a fractional scale one pixel more where nothing
// scrolls: the window manager sizes windows by whole steps of the screen's pixels (Qt
// asks for two at 150 %) and may take back what a step does not hold.
QSize misuraScorrevole(const QAbstractScrollArea *area, QSize serve, QSize libero)
{
    const int barra = area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area);
    QSize finestra = serve;
    if (serve.width() > libero.width())
        finestra.rheight() += barra;
    if (serve.height() > libero.height())
        finestra.rwidth() += barra;
    const qreal scala = area->devicePixelRatioF();
    if (scala != std::floor(scala))
        finestra += QSize(1, 1);
    return finestra.boundedTo(libero);
}

QRect areaDi(const QWidget *w)
{
    QScreen *schermo = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return schermo ? areaLibera()(schermo) : QRect();
}

// The size a window will show at, its styles and fonts applied: one laid out and never
// sized by code takes its layout's size when shown, one sized by its form grows to its
// layout's minimum.
void dimensioneFinale(QWidget *w)
{
    if (w->isVisible())
        return;
    w->ensurePolished();
    QLayout *l = w->layout();
    if (!l)
        return;
    // The layouts inside settle first, deepest first, as they do once shown: a page grown
    // by its load (a list's values, a tab's boxes) passes its size up to the window's.
    const QList<QWidget *> dentro = w->findChildren<QWidget *>();
    for (auto i = dentro.crbegin(); i != dentro.crend(); ++i)
        if (QLayout *interno = (*i)->layout(); interno && !(*i)->isWindow())
            interno->activate();
    if (!w->testAttribute(Qt::WA_Resized)) {
        w->adjustSize();
        return;
    }
    l->activate();
    const QSize minimo = l->totalMinimumSize();
    if (w->width() < minimo.width() || w->height() < minimo.height()) {
        w->resize(w->size().expandedTo(minimo).boundedTo(w->maximumSize()));
    }
}

} // namespace

bool entroLoSchermo(QWidget *w)
{
    static const char *const Scorrevole = "brevanto_scorrevole";
    if (!w)
        return false;
    if (w->property(Scorrevole).toBool())
        return false;
    dimensioneFinale(w);
    const QRect spazio = areaDi(w);
    if (spazio.isEmpty())
        return false;
    const QMargins m = cornice(w);
    const QSize libero = spazio.size().shrunkBy(m);
    const auto entra = [&](QSize s) { return s.width() <= libero.width() && s.height() <= libero.height(); };
    QSize serve = w->size();
    if (w->layout()) {
        const QSize minimo = w->layout()->totalMinimumSize();
        if (entra(minimo)) {
            // Its layout can bring it within the screen by itself.
            if (entra(serve))
                return false;
            w->resize(serve.boundedTo(libero));
            return true;
        }
        serve = serve.expandedTo(minimo);
    }
    if (entra(serve))
        return false;

    // The content and its area are made inside the window, so that moving the controls
    // into them keeps the order Tab and Shift+Tab go through.
    const auto figli = w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    auto *contenuto = new QWidget(w);
    contenuto->setObjectName(QStringLiteral("contenutoScorrevole"));
    if (QLayout *l = w->layout()) {
        contenuto->setLayout(l);   // takes it, with the controls it places
    }
    for (QWidget *figlio : figli) {
        if (figlio->isWindow())
            continue;
        const QRect g = figlio->geometry();
        const bool nascosto = figlio->isHidden();
        figlio->setParent(contenuto);
        figlio->setGeometry(g);
        figlio->setHidden(nascosto);
    }
    contenuto->setMinimumSize(serve);
    auto *area = new QScrollArea(w);
    area->setObjectName(QStringLiteral("areaScorrevole"));
    area->setFrameShape(QFrame::NoFrame);
    // The area only scrolls: Tab goes from box to box, not to it.
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidgetResizable(true);
    area->setWidget(contenuto);
    auto *piano = new QVBoxLayout(w);
    piano->setContentsMargins(0, 0, 0, 0);
    piano->addWidget(area);
    w->setMinimumSize(0, 0);
    w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    w->resize(misuraScorrevole(area, serve, libero));
    w->setProperty(Scorrevole, true);
    if (w->isVisible())
        area->show();
    return true;
}

namespace {

// Sized and placed again by the frame the window manager gave the window.
void sistemaConCornice(QWidget *w)
{
    const QRect spazio = areaDi(w);
    if (spazio.isEmpty())
        return;
    const QSize libero = spazio.size().shrunkBy(cornice(w));
    if (w->property("brevanto_scorrevole").toBool()) {
        auto *area = w->findChild<QScrollArea *>(QStringLiteral("areaScorrevole"), Qt::FindDirectChildrenOnly);
        if (area && area->widget()) {
            const QSize voluta = misuraScorrevole(area, area->widget()->minimumSize(), libero);
            if (w->size() != voluta)
                w->resize(voluta);
        }
    } else if (w->width() > libero.width() || w->height() > libero.height()) {
        entroLoSchermo(w);
    }
    dentroLArea(w);
}

// Watches a window just shown until the window manager has framed it. The frame comes
// after the window is mapped, with no event of its own: looked for at every move or
// resize, and every few milliseconds, for a while (with no window manager none comes).
class SeguiCornice : public QObject {
public:
    static constexpr const char *Nome = "seguiCornice";

    explicit SeguiCornice(QWidget *w) : QObject(w), m_finestra(w)
    {
        setObjectName(QLatin1String(Nome));
        w->installEventFilter(this);
        m_prove.setInterval(25);
        connect(&m_prove, &QTimer::timeout, this, &SeguiCornice::prova);
        m_prove.start();
        QTimer::singleShot(3000, this, [this] { deleteLater(); });
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Move || e->type() == QEvent::Resize)
            QMetaObject::invokeMethod(this, &SeguiCornice::prova, Qt::QueuedConnection);
        return false;
    }

private:
    void prova()
    {
        QMargins m;
        if (m_fatto || !m_finestra->isVisible() || !corniceDi(m_finestra, m))
            return;
        m_fatto = true;
        m_prove.stop();
        sistemaConCornice(m_finestra);
        deleteLater();
    }

    QWidget *m_finestra;
    QTimer m_prove;
    bool m_fatto = false;
};

} // namespace

void secondoLaCornice(QWidget *w)
{
    if (!w || !w->isVisible() || w->findChild<QObject *>(QLatin1String(SeguiCornice::Nome), Qt::FindDirectChildrenOnly))
        return;
    QMargins m;
    if (corniceDi(w, m))
        sistemaConCornice(w);
    else
        new SeguiCornice(w);
}

int larghezzaTitolo(const QWidget *w, const QString &titolo)
{
    return w->fontMetrics().horizontalAdvance(titolo) + 8;
}

void etichetteSopra(QBoxLayout *riga, const QList<QWidget *> &caselle, const QStringList &titoli)
{
    auto *sopra = qobject_cast<QBoxLayout *>(riga ? riga->parent() : nullptr);
    if (!sopra)
        return;
    int posizione = -1;
    for (int i = 0; i < sopra->count(); ++i)
        if (sopra->itemAt(i)->layout() == riga)
            posizione = i;
    if (posizione < 0)
        return;
    for (int i = 0; i < caselle.size() && i < titoli.size(); ++i) {
        QWidget *c = caselle.at(i);
        const int serve = larghezzaTitolo(c, titoli.at(i));
        if (c->maximumWidth() < serve || c->minimumWidth() < serve)
            c->setFixedWidth(std::max(serve, c->minimumWidth()));
    }
    auto *etichette = new QHBoxLayout;
    etichette->setSpacing(riga->spacing());
    for (int i = 0; i < riga->count(); ++i) {
        QLayoutItem *voce = riga->itemAt(i);
        QWidget *w = voce->widget();
        if (!w) {
            if (voce->spacerItem())
                etichette->addStretch(1);
            continue;
        }
        if (w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide))
            continue;
        const auto n = caselle.indexOf(w);
        if (n < 0 || n >= titoli.size()) {
            etichette->addSpacing(std::max(w->minimumWidth(), w->maximumWidth() < QWIDGETSIZE_MAX ? w->maximumWidth() : 0));
            continue;
        }
        auto *l = new QLabel(titoli.at(n));
        l->setObjectName(QStringLiteral("Etichetta") + w->objectName());
        l->setFixedWidth(w->minimumWidth());
        l->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        l->setBuddy(w);
        etichette->addWidget(l);
    }
    sopra->insertLayout(posizione, etichette);
}

std::function<QRect(const QScreen *)> &areaLibera()
{
    static std::function<QRect(const QScreen *)> area = [](const QScreen *s) { return s->availableGeometry(); };
    return area;
}

void centra(QWidget *w)
{
    // Inside the area left free by panels; a window larger than it keeps its top left
    // corner (title bar, first controls) on the screen.
    const QRect area = areaDi(w);
    if (area.isEmpty())
        return;
    dimensioneFinale(w);
    const QMargins m = cornice(w);
    const QSize dimensione = w->size().grownBy(m);
    const int sinistra = area.x() + (area.width() - dimensione.width()) / 2;
    const int alto = area.y() + (area.height() - dimensione.height()) / 2 - pixel(200);
    // move() places the frame's corner.
    w->move(std::max(area.x(), std::min(sinistra, area.x() + area.width() - dimensione.width())),
            std::max(area.y(), std::min(alto, area.y() + area.height() - dimensione.height())));
}

void dentroLArea(QWidget *w)
{
    if (!w || !w->isVisible())
        return;
    const QRect area = areaDi(w);
    const QRect fuori = w->geometry().marginsAdded(cornice(w));
    if (area.isEmpty() || area.contains(fuori))
        return;
    QPoint spostamento;
    if (fuori.right() > area.right())
        spostamento.rx() = area.right() - fuori.right();
    if (fuori.left() + spostamento.x() < area.left())
        spostamento.rx() = area.left() - fuori.left();
    if (fuori.bottom() > area.bottom())
        spostamento.ry() = area.bottom() - fuori.bottom();
    if (fuori.top() + spostamento.y() < area.top())
        spostamento.ry() = area.top() - fuori.top();
    if (!spostamento.isNull())
        w->move(w->pos() + spostamento);
}

void testiDallInizio(QWidget *finestra)
{
    if (!finestra)
        return;
    const auto caselle = finestra->findChildren<QLineEdit *>();
    for (QLineEdit *c : caselle) {
        if (!daMostrareDallInizio(c))
            continue;
        // Nobody types into a read-only box: every change is the program's.
        QObject::connect(c, &QLineEdit::textChanged, c, [c] {
            if (c->isReadOnly())
                c->setCursorPosition(0);
        });
    }
}

namespace {

class Larghezza : public QObject {
public:
    Larghezza(QLineEdit *casella, const QString &campione) : QObject(casella), m_casella(casella), m_campione(campione)
    {
        casella->installEventFilter(this);
        applica();
    }

    void applica()
    {
        // What the frame and margins take of the box's width, and the sample itself.
        const qreal cornice = m_casella->width() - spazioTesto(m_casella);
        const int serve = int(std::ceil(QFontMetricsF(m_casella->font()).horizontalAdvance(m_campione) + cornice));
        if (m_casella->maximumWidth() < serve)
            m_casella->setMaximumWidth(serve);
        if (m_casella->minimumWidth() < serve)
            m_casella->setMinimumWidth(serve);
        // A box placed by the form's coordinates, not by a layout, grows from its left edge.
        if (m_casella->width() < serve)
            m_casella->resize(serve, m_casella->height());
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Polish || e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
            applica();
        return false;
    }

private:
    QLineEdit *m_casella;
    QString m_campione;
};

} // namespace

void almenoPer(QLineEdit *casella, const QString &campione)
{
    if (casella)
        new Larghezza(casella, campione);
}

void mostraInizio(QLineEdit *casella)
{
    if (casella && QFontMetricsF(casella->font()).horizontalAdvance(casella->displayText()) > spazioTesto(casella))
        casella->setCursorPosition(0);
}

double contrasto(const QColor &a, const QColor &b)
{
    const auto luminanza = [](const QColor &c) {
        const auto lineare = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * lineare(c.redF()) + 0.7152 * lineare(c.greenF()) + 0.0722 * lineare(c.blueF());
    };
    const double la = luminanza(a);
    const double lb = luminanza(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

namespace {

double luminanza(const QColor &c)
{
    const auto lineare = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lineare(c.redF()) + 0.7152 * lineare(c.greenF()) + 0.0722 * lineare(c.blueF());
}

// The colour nearest to da, on the way to verso, that stands out from fisso; invalid
// when even verso does not.
QColor versoContrasto(const QColor &da, const QColor &verso, const QColor &fisso)
{
    // A little past the bare limit, so rounding to 8 bits never brings it back under.
    for (int passo = 1; passo <= 20; ++passo) {
        const double t = passo / 20.0;
        const QColor c = QColor::fromRgbF(float(da.redF() + (verso.redF() - da.redF()) * t),
                                          float(da.greenF() + (verso.greenF() - da.greenF()) * t),
                                          float(da.blueF() + (verso.blueF() - da.blueF()) * t));
        if (contrasto(c, fisso) >= ContrastoMinimo + 0.1)
            return c;
    }
    return {};
}

// Text and background that read: the text moved further from its background in the
// same sense (darker text darker still, light text lighter), and only when that is not
// enough the background too, the other way. The look of the window is kept.
std::pair<QColor, QColor> leggibili(const QColor &testo, const QColor &sfondo)
{
    if (contrasto(testo, sfondo) >= ContrastoMinimo)
        return {testo, sfondo};
    const bool chiaro = luminanza(testo) > luminanza(sfondo);
    const QColor estremo = chiaro ? QColor(Qt::white) : QColor(Qt::black);
    if (const QColor t = versoContrasto(testo, estremo, sfondo); t.isValid())
        return {t, sfondo};
    const QColor s = versoContrasto(sfondo, chiaro ? QColor(Qt::black) : QColor(Qt::white), estremo);
    return {estremo, s.isValid() ? s : (chiaro ? QColor(Qt::black) : QColor(Qt::white))};
}

bool conTesto(const QObject *o)
{
    return qobject_cast<const QLineEdit *>(o) || qobject_cast<const QComboBox *>(o)
           || qobject_cast<const QPlainTextEdit *>(o) || qobject_cast<const QTextEdit *>(o)
           || qobject_cast<const QAbstractSpinBox *>(o) || qobject_cast<const QAbstractItemView *>(o);
}

bool solaLettura(const QWidget *w)
{
    if (const auto *e = qobject_cast<const QLineEdit *>(w))
        // A list's or a spin box's line is its owner's to colour.
        return e->isReadOnly() && !qobject_cast<const QComboBox *>(w->parentWidget())
               && !qobject_cast<const QAbstractSpinBox *>(w->parentWidget());
    if (const auto *p = qobject_cast<const QPlainTextEdit *>(w))
        return p->isReadOnly();
    if (const auto *t = qobject_cast<const QTextEdit *>(w))
        return t->isReadOnly();
    if (const auto *s = qobject_cast<const QAbstractSpinBox *>(w))
        return s->isReadOnly();
    return false;
}

// The white a read-only box gave up for the window's colour, kept to give it back.
const char *const SfondoScrivibile = "brevanto_sfondoScrivibile";

// A read-only box on the program's white takes the colour of the window behind it, as a
// disabled one does, and gets its white back when it may be written again. A box the
// window gave a colour of its own keeps it.
void aspettoSolaLettura(QWidget *w, QPalette &p, bool &cambiata)
{
    const QVariant scrivibile = w->property(SfondoScrivibile);
    const QPalette programma = QApplication::palette(w);
    if (solaLettura(w)) {
        if (scrivibile.isValid() || p.color(QPalette::Active, QPalette::Base) != programma.color(QPalette::Active, QPalette::Base))
            return;
        w->setProperty(SfondoScrivibile, true);
        for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
            p.setColor(g, QPalette::Base, p.color(g, QPalette::Window));
        cambiata = true;
    } else if (scrivibile.isValid()) {
        w->setProperty(SfondoScrivibile, QVariant());
        for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
            if (p.color(g, QPalette::Base) == p.color(g, QPalette::Window))
                p.setColor(g, QPalette::Base, programma.color(g, QPalette::Base));
        cambiata = true;
    }
}

void rendiLeggibile(QWidget *w)
{
    QPalette p = w->palette();
    bool cambiata = false;
    aspettoSolaLettura(w, p, cambiata);
    const auto coppia = [&](QPalette::ColorRole ruoloTesto, QPalette::ColorRole ruoloSfondo) {
        for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            const QColor t = p.color(g, ruoloTesto);
            const QColor f = p.color(g, ruoloSfondo);
            const auto [testo, sfondo] = leggibili(t, f);
            if (testo != t) {
                p.setColor(g, ruoloTesto, testo);
                cambiata = true;
            }
            if (sfondo != f) {
                p.setColor(g, ruoloSfondo, sfondo);
                cambiata = true;
            }
        }
    };
    coppia(QPalette::Text, QPalette::Base);
    // A list box that takes no typing, and a grid's headings, paint their text as a
    // button does.
    if (qobject_cast<QComboBox *>(w) || qobject_cast<QHeaderView *>(w))
        coppia(QPalette::ButtonText, QPalette::Button);
    if (cambiata)
        w->setPalette(p);
}

class Leggibilita : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if ((e->type() == QEvent::Polish || e->type() == QEvent::PaletteChange || e->type() == QEvent::ReadOnlyChange)
            && o->isWidgetType() && conTesto(o))
            rendiLeggibile(static_cast<QWidget *>(o));
        return false;
    }
};

} // namespace

void testiLeggibili()
{
    static Leggibilita *filtro = nullptr;
    if (filtro || !qApp)
        return;
    filtro = new Leggibilita(qApp);
    qApp->installEventFilter(filtro);
    // Boxes already made are fixed now; the filter sees the others as they are made.
    for (QWidget *w : QApplication::allWidgets())
        if (conTesto(w))
            rendiLeggibile(w);
}

} // namespace Aspetto
