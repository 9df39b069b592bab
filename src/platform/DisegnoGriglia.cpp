#include "platform/DisegnoGriglia.h"

#include "platform/Griglia.h"
#include "platform/ModelloGriglia.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QToolTip>
#include <memory>

using namespace griglie;

// Cells drawn straight from the model: colour, text and the current cell's focus frame.
// The style's general item (icon, check box, elision, wrapping, each laid out and
// measured) costs a screenful of a list most of its paint.

namespace {

// A text wider than its room by less than a pixel is drawn whole: the clip then takes at
// most the side of its last glyph, where "..." would take the last characters.
bool esce(qreal larghezzaTesto, qreal spazio) { return larghezzaTesto >= spazio + 1; }

// What a cell of the given width shows of a text: the text, or as much of its start as
// fits followed by "...".
QString testoInCella(const QFontMetricsF &misure, const QString &testo, qreal larghezza)
{
    if (!esce(misure.horizontalAdvance(testo), larghezza))
        return testo;
    static const QString Segno = QStringLiteral("...");
    const auto con = [&](qsizetype n) {
        if (n > 0 && n < testo.size() && testo.at(n).isLowSurrogate())
            --n;
        QString t = testo.left(n);
        while (!t.isEmpty() && t.back().isSpace())
            t.chop(1);
        return t + Segno;
    };
    qsizetype dentro = 0, fuori = testo.size();
    while (fuori - dentro > 1) {
        const qsizetype n = (dentro + fuori) / 2;
        if (misure.horizontalAdvance(con(n)) <= larghezza)
            dentro = n;
        else
            fuori = n;
    }
    return con(dentro);
}

// A cell's text laid out once and drawn where QPainter::drawText(rect, flags, text) draws
// it, clipped as it clips. Laying a text out (breaking it into scripts, shaping it) is
// half of what drawing it costs, and a list shows the same dates, states, amounts and
// names again: across its rows, on every refresh, each time the window opens.
class TestiDisposti {
public:
    void disegna(QPainter *p, const QRect &r, int allineamento, const QString &testo)
    {
        if (p->pen().style() == Qt::NoPen)
            return;
        if (p->layoutDirection() != Qt::LeftToRight || !semplice(testo)) {
            p->drawText(r, allineamento | Qt::TextSingleLine, testoInCella(QFontMetricsF(p->font()), testo, r.width()));
            return;
        }
        Disposto &tutto = disposto(p, testo);
        const Riga *d = &tutto.intera;
        if (esce(d->larghezza, r.width())) {
            // A text wider than its cell ends with a sign that it goes on: the cut, laid out
            // once for the column's width, is kept with the whole text.
            if (!tutto.tagliata || tutto.larghezzaTaglio != r.width()) {
                tutto.tagliata = std::make_shared<Riga>(
                    disponi(testoInCella(QFontMetricsF(p->font()), testo, r.width()), p->font()));
                tutto.larghezzaTaglio = r.width();
            }
            d = tutto.tagliata.get();
        }
        const int a = int(QStyle::visualAlignment(Qt::LeftToRight, Qt::Alignment(allineamento)));
        const QRectF rr(r);
        const qreal y = a & Qt::AlignBottom ? rr.height() - d->altezza
                        : a & Qt::AlignVCenter ? (rr.height() - d->altezza) / 2 : 0;
        qreal x = a & Qt::AlignRight ? rr.width() - d->larghezza : a & Qt::AlignHCenter ? (rr.width() - d->larghezza) / 2 : 0;
        const bool taglia = !rr.contains(QRectF(rr.x() + x, rr.y() + y, d->larghezza, d->altezza));
        if (taglia) {
            p->save();
            p->setClipRect(rr, Qt::IntersectClip);
        }
        x = a & Qt::AlignRight ? rr.width() - d->avanzamento : a & Qt::AlignHCenter ? (rr.width() - d->avanzamento) / 2 : 0;
        d->disposizione->lineAt(0).draw(p, QPointF(rr.x() + x, rr.y() + y));
        if (taglia)
            p->restore();
    }

private:
    struct Riga {
        std::shared_ptr<QTextLayout> disposizione;
        qreal larghezza = 0, altezza = 0, avanzamento = 0;
    };
    struct Disposto {
        Riga intera;
        std::shared_ptr<Riga> tagliata;   // what a narrower cell shows, for larghezzaTaglio
        int larghezzaTaglio = -1;
    };

    // One line of text that drawText shows as it stands: no line or tab character to
    // turn into a space, no length variants.
    static bool semplice(const QString &testo)
    {
        for (const QChar c : testo) {
            const char16_t u = c.unicode();
            if (u < 0x20 || u == 0x9c || u == 0x2028 || u == 0x2029)
                return false;
        }
        return true;
    }

    static Riga disponi(const QString &testo, const QFont &carattere)
    {
        Riga d;
        d.disposizione = std::make_shared<QTextLayout>(testo, carattere);
        QTextOption opzione;
        opzione.setTextDirection(Qt::LeftToRight);
        opzione.setAlignment(Qt::AlignLeft);
        d.disposizione->setTextOption(opzione);
        d.disposizione->setCacheEnabled(true);
        d.disposizione->beginLayout();
        QTextLine riga = d.disposizione->createLine();
        riga.setLineWidth(0x01000000);
        riga.setPosition(QPointF(0, 0));
        d.disposizione->endLayout();
        d.larghezza = riga.naturalTextWidth();
        d.altezza = riga.ascent() + riga.descent();
        d.avanzamento = riga.horizontalAdvance();
        return d;
    }

    Disposto &disposto(QPainter *p, const QString &testo)
    {
        const QFont &carattere = p->font();
        const int dpi = p->device() ? p->device()->logicalDpiY() : 0;
        if (!(carattere == m_carattere) || dpi != m_dpi) {
            m_testi.clear();
            m_carattere = carattere;
            m_dpi = dpi;
        }
        if (const auto t = m_testi.find(testo); t != m_testi.end())
            return *t;
        // A few screens of cells; then it starts again.
        if (m_testi.size() >= 600)
            m_testi.clear();
        Disposto d;
        d.intera = disponi(testo, carattere);
        return *m_testi.insert(testo, std::move(d));
    }

    QHash<QString, Disposto> m_testi;
    QFont m_carattere;
    int m_dpi = 0;
};

class DisegnoCelle : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *p, const QStyleOptionViewItem &opzione, const QModelIndex &i) const override
    {
        const auto *m = static_cast<const ModelloGriglia *>(i.model());
        const int r = i.row() + 1, c = i.column();
        const StileCella *s = m->stile(r, c);
        if (s && s->sfondo.isValid())
            p->fillRect(opzione.rect, s->sfondo);
        const QString testo = m->testo(r, c);
        if (!testo.isEmpty()) {
            const QPalette::ColorGroup gruppo = opzione.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
            p->setPen(s && s->testo.isValid() ? s->testo : opzione.palette.color(gruppo, QPalette::Text));
            const QRect dentro = spazioTesto(opzione);
            const int allineamento = int(m->allineamenti[size_t(c)]);
            if (s && s->grassetto) {
                QFont f = opzione.font;
                f.setBold(true);
                p->setFont(f);
                p->drawText(dentro, allineamento | Qt::TextSingleLine, testoInCella(QFontMetricsF(f), testo, dentro.width()));
            } else {
                p->setFont(opzione.font);
                m_testi.disegna(p, dentro, allineamento, testo);
            }
        }
        if (opzione.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect f;
            f.QStyleOption::operator=(opzione);
            f.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
            f.backgroundColor = opzione.palette.color(QPalette::Window);
            const QWidget *w = opzione.widget;
            (w ? w->style() : QApplication::style())->drawPrimitive(QStyle::PE_FrameFocusRect, &f, p, w);
        }
    }

    // A cell that shows its text cut shows it whole in its tooltip.
    bool helpEvent(QHelpEvent *evento, QAbstractItemView *vista, const QStyleOptionViewItem &opzione,
                   const QModelIndex &i) override
    {
        if (evento->type() != QEvent::ToolTip)
            return QStyledItemDelegate::helpEvent(evento, vista, opzione, i);
        const auto *m = static_cast<const ModelloGriglia *>(i.model());
        const int r = i.row() + 1, c = i.column();
        const QString testo = m->testo(r, c);
        QFont f = opzione.font;
        if (const StileCella *s = m->stile(r, c); s && s->grassetto)
            f.setBold(true);
        const QRect dentro = spazioTesto(opzione);
        if (!testo.isEmpty() && testoInCella(QFontMetricsF(f), testo, dentro.width()) != testo)
            QToolTip::showText(evento->globalPos(), testo, vista->viewport(), opzione.rect);
        else
            QToolTip::hideText();
        return true;
    }

private:
    // Where a cell's text goes: the cell less the margins the focus frame keeps.
    static QRect spazioTesto(const QStyleOptionViewItem &opzione)
    {
        const QWidget *w = opzione.widget;
        const int margine = (w ? w->style() : QApplication::style())->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
        return opzione.rect.adjusted(margine, 0, -margine, 0);
    }

    mutable TestiDisposti m_testi;
};

} // namespace

QStyledItemDelegate *nuovoDisegnoCelle(QObject *padre) { return new DisegnoCelle(padre); }

// The lines QTableView draws between cells (its own pen is off), each a rectangle one
// pixel wide: its line stroker sets them pixel by pixel, a screenful of a list's lines
// costs as much as all its text.
void Griglia::disegnaLinee(const QRegion &regione)
{
    if (!showGrid())
        return;
    const QHeaderView *orizzontale = horizontalHeader();
    const QHeaderView *verticale = verticalHeader();
    if (orizzontale->count() == 0 || verticale->count() == 0)
        return;
    QStyleOptionViewItem opzione;
    initViewItemOption(&opzione);
    const QColor colore = QColor::fromRgba(QRgb(style()->styleHint(QStyle::SH_Table_GridLineColor, &opzione, this)));
    const bool aSinistra = isRightToLeft();
    const bool ancheNascoste = style()->styleHint(QStyle::SH_Table_AlwaysDrawLeftTopGridLines, &opzione, this);
    const int xFine = orizzontale->length() - orizzontale->offset() - (aSinistra ? 0 : 1);
    const int yFine = verticale->length() - verticale->offset() - 1;
    QPainter p(viewport());
    const auto orizzontaleDa = [&](int x1, int x2, int y) { p.fillRect(QRect(QPoint(x1, y), QPoint(x2, y)), colore); };
    const auto verticaleDa = [&](int x, int y1, int y2) { p.fillRect(QRect(QPoint(x, y1), QPoint(x, y2)), colore); };
    for (QRect area : regione) {
        area.setBottom(std::min(area.bottom(), yFine));
        if (aSinistra)
            area.setLeft(std::max(area.left(), viewport()->width() - xFine));
        else
            area.setRight(std::min(area.right(), xFine));
        if (!area.isValid())
            continue;
        int sinistra = orizzontale->visualIndexAt(area.left());
        int destra = orizzontale->visualIndexAt(area.right());
        if (aSinistra)
            std::swap(sinistra, destra);
        if (sinistra == -1)
            sinistra = 0;
        if (destra == -1)
            destra = orizzontale->count() - 1;
        int fondo = verticale->visualIndexAt(area.bottom());
        if (fondo == -1)
            fondo = verticale->count() - 1;
        const int cima = verticale->visualIndexAt(area.top());
        if (cima == -1 || cima > fondo)
            continue;
        while (fondo > 0 && verticale->isSectionHidden(verticale->logicalIndex(fondo)))
            --fondo;
        for (int v = cima; v <= fondo; ++v) {
            const int riga = verticale->logicalIndex(v);
            if (verticale->isSectionHidden(riga))
                continue;
            const int y = rowViewportPosition(riga) + rowHeight(riga) - 1;
            orizzontaleDa(area.left(), area.right(), y);
        }
        for (int h = sinistra; h <= destra; ++h) {
            const int colonna = orizzontale->logicalIndex(h);
            if (orizzontale->isSectionHidden(colonna))
                continue;
            int x = columnViewportPosition(colonna);
            if (!aSinistra)
                x += columnWidth(colonna) - 1;
            verticaleDa(x, area.top(), area.bottom());
        }
        if (ancheNascoste && orizzontale->isHidden()) {
            const int riga = verticale->logicalIndex(cima);
            if (!verticale->isSectionHidden(riga) && rowViewportPosition(riga) == area.top())
                orizzontaleDa(area.left(), area.right(), area.top());
        }
        if (ancheNascoste && verticale->isHidden()) {
            const int colonna = orizzontale->logicalIndex(sinistra);
            if (!orizzontale->isSectionHidden(colonna)) {
                int x = columnViewportPosition(colonna);
                if (aSinistra)
                    x += columnWidth(sinistra) - 1;
                if ((!aSinistra && x == area.left()) || (aSinistra && x == area.right()))
                    verticaleDa(x, area.top(), area.bottom());
            }
        }
    }
}
