// Every window of the program lies inside the screen's free area: on a 1366x768 screen with
// a 40 px taskbar, on a 1920x1080 one scaled to 150% (with and without a taskbar) and to
// 125%, on a 1280x1024 one and on a 1024x768 one. A window shows all its controls as drawn
// wherever it fits with its frame; only on a screen too small for it does it scroll its
// controls instead of losing them off the edge, with room for its scroll bar. Except on
// the 1024x768 screen no text is cut: every grid column shows its heading and the widest
// value of its kind whole, every caption fits its control and shows inside the window, on
// every page.
//
// The screen of the offscreen platform is fixed when the program starts, so each size
// runs in a child process of this test.
#include "Ambiente.h"
#include "AvvioProva.h"
#include "ProgrammaIntero.h"
#include "Paziente.h"

#include "app/Registro.h"
#include "contratti/F_StampaScadenze.h"
#include "core/F_Calendario.h"
#include "core/F_ImputBox.h"
#include "core/F_Pass.h"
#include "core/Aspetto.h"
#include "core/Attendere.h"
#include "core/F_SelezioneStampante.h"
#include "core/Finestre.h"
#include "core/Globali.h"
#include "core/Percorsi.h"
#include "core/Programma.h"
#include "shell/Avviamento.h"
#include "database/Database.h"
#include "platform/Dialoghi.h"
#include "platform/Griglia.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QAbstractItemView>
#include <QTableView>
#include <QImage>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <cmath>
#include <functional>
#include <optional>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const char *const VariabileSchermo = "BREVANTO_SCHERMO";

// "1366x768", then "barra=40" for a taskbar along the bottom, "scala=1.5" for a desktop
// scaled so (the platform's logical dots per inch), "dpi=120" for larger fonts unscaled.
struct Schermo {
    QSize pixel;
    double scala = 1;
    int barra = 0;
    int dpi = 96;
};
Schermo schermoVoluto()
{
    Schermo s;
    const QList<QByteArray> parti = qgetenv(VariabileSchermo).split(' ');
    const QList<QByteArray> wh = parti.value(0).split('x');
    if (wh.size() == 2)
        s.pixel = QSize(wh[0].toInt(), wh[1].toInt());
    for (const QByteArray &p : parti.mid(1)) {
        if (p.startsWith("barra="))
            s.barra = p.mid(6).toInt();
        else if (p.startsWith("scala="))
            s.scala = p.mid(6).toDouble();
        else if (p.startsWith("dpi="))
            s.dpi = p.mid(4).toInt();
    }
    return s;
}
// The screen as the program sees it, in its own (scaled) pixels.
QSize schermoLogico()
{
    const Schermo s = schermoVoluto();
    return QSize(qRound(s.pixel.width() / s.scala), qRound(s.pixel.height() / s.scala));
}
bool testiDaControllare() { return true; }

// WCAG contrast of two colours, reckoned here on its own so that the program's routine
// is not checked against itself.
double contrastoWcag(const QColor &a, const QColor &b)
{
    const auto l = [](const QColor &c) {
        const auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
    };
    const double x = l(a), y = l(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// Every box that shows a text keeps it readable whatever state the window puts it in:
// enabled, read-only (the active colours) or disabled.
QStringList testiIlleggibili(Finestra *f)
{
    QStringList d;
    QList<QWidget *> caselle;
    for (QWidget *w : f->findChildren<QWidget *>())
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QPlainTextEdit *>(w))
            caselle << w;
    for (QWidget *w : caselle) {
        const QPalette p = w->palette();
        const auto controlla = [&](QPalette::ColorGroup g, QPalette::ColorRole testo, QPalette::ColorRole sfondo) {
            const double r = contrastoWcag(p.color(g, testo), p.color(g, sfondo));
            if (r < 4.5)
                d << QStringLiteral("%1: %2 %3 su %4 (%5) contrasto %6")
                         .arg(f->objectName(), w->objectName(), p.color(g, testo).name(), p.color(g, sfondo).name(),
                              g == QPalette::Disabled ? QStringLiteral("disabilitata") : QStringLiteral("attiva"))
                         .arg(r, 0, 'f', 2);
        };
        for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Disabled}) {
            controlla(g, QPalette::Text, QPalette::Base);
            if (auto *c = qobject_cast<QComboBox *>(w); c && !c->isEditable())
                controlla(g, QPalette::ButtonText, QPalette::Button);
        }
    }
    return d;
}

// The widest value a column of this heading can show, by kind: a date, an amount, a
// document number, or the longest of the fixed words the program writes there.
QStringList valoriPiuLarghi(const QString &finestra, const QString &titolo)
{
    static const QString data = QStringLiteral("28/12/2026");
    static const QString importo = QStringLiteral("9.999.999,99");
    static const QString numero = QStringLiteral("99999");
    static const QStringList date = {"Data", "Dal", "Al", "Scadenza", "Data Collaudo"};
    static const QStringList importi = {"Prezzo", "Prezzo Un.", "Prezzo Tot.", "Prezzo U.", "Prezzo 1", "Prezzo 2",
                                        "Totale", "Acconto", "Spesa", "€ Listino", "Prz.Tot."};
    static const QStringList numeri = {"N°", "Nro", "N°Int.", "N°Rip."};
    const QString t = titolo.trimmed();
    if (date.contains(t))
        return {data};
    if (importi.contains(t))
        return {importo};
    if (numeri.contains(t))
        return {numero};
    if (t == QLatin1String("Saldato"))
        return {"Saldato", "Non Saldato"};
    if (t == QLatin1String("Stato")) {
        if (finestra == QLatin1String("F_StoricoOfferte"))
            return {};   // the states of quotes are the user's own words
        return {"In Corso", "Chiuso"};
    }
    if (t == QLatin1String("Stato Email"))
        return {"Inviata", "Err. 99999"};
    if (finestra == QLatin1String("F_Magazzino") && t == QLatin1String("Tipo"))
        return {"Noleggio", "Riparazione", "Intervento", "Apparecchiature", "Documento di Scarico",
                "Documento di Carico"};
    if (finestra == QLatin1String("F_Magazzino") && t == QLatin1String("Tipo Mov."))
        return {"Carico", "Scarico"};
    return {};
}

// A cell's text has the column less the item's margins and the grid line; a heading the
// section less the header's margins.
int spazioCella(const Griglia *g, int colonna)
{
    const int margine = g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1;
    return g->columnWidth(colonna) - 2 * margine - (g->showGrid() ? 1 : 0);
}
int spazioTitolo(const QHeaderView *h, int colonna)
{
    return h->sectionSize(colonna) - 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
}

// A value of one of the kinds above, whatever the column's heading.
bool valoreDiGenere(const QString &testo)
{
    static const QRegularExpression genere(QStringLiteral(R"(^(\d\d/\d\d/\d{4}|-?\d{1,3}(\.\d{3})*,\d\d( €)?|\d{1,5})$)"));
    return genere.match(testo.trimmed()).hasMatch();
}

struct Conta {
    int finestre = 0, griglie = 0, colonne = 0, valori = 0;
    QSet<const QObject *> etichette, pulsanti;   // once each, whatever the page
};
Conta conta;

QStringList colonneTagliate(Finestra *f)
{
    QStringList d;
    for (Griglia *g : f->findChildren<Griglia *>()) {
        if (g->window() != f)
            continue;
        ++conta.griglie;
        const QHeaderView *h = g->horizontalHeader();
        const int righe = std::min(g->rows(), 200);
        for (int c = 0; c < g->cols(); ++c) {
            if (g->isColumnHidden(c) || g->columnWidth(c) <= 1)
                continue;
            ++conta.colonne;
            const QString titolo = g->textMatrix(0, c);
            const auto segnala = [&](const QString &testo, int serve, int spazio) {
                d << QStringLiteral("%1: %2 colonna %3 \"%4\" taglia \"%5\" (%6 px su %7)")
                         .arg(f->objectName(), g->objectName()).arg(c).arg(titolo, testo).arg(serve).arg(spazio);
            };
            const QVariant carattereTitolo = g->model()->headerData(c, Qt::Horizontal, Qt::FontRole);
            const QFontMetrics mt(carattereTitolo.isValid() ? carattereTitolo.value<QFont>().resolve(h->font()) : h->font());
            if (const int serve = mt.horizontalAdvance(titolo); serve > spazioTitolo(h, c))
                segnala(titolo, serve, spazioTitolo(h, c));
            const QFontMetrics mc(g->font());
            for (const QString &v : valoriPiuLarghi(f->objectName(), titolo))
                if (const int serve = mc.horizontalAdvance(v); serve > spazioCella(g, c))
                    segnala(v, serve, spazioCella(g, c));
            // What the grid holds now, as the window wrote or read it, in the cell's own font.
            for (int r = 1; r < righe; ++r) {
                const QString v = g->textMatrix(r, c);
                if (!valoreDiGenere(v) && !valoriPiuLarghi(f->objectName(), titolo).contains(v))
                    continue;
                ++conta.valori;
                const QVariant carattere = g->model()->index(r - 1, c).data(Qt::FontRole);
                const QFontMetrics m(carattere.isValid() ? carattere.value<QFont>().resolve(g->font()) : g->font());
                if (const int serve = m.horizontalAdvance(v); serve > spazioCella(g, c)) {
                    segnala(v, serve, spazioCella(g, c));
                    break;
                }
            }
        }
    }
    return d;
}

// The part of a control the window shows: its rectangle cut by every parent's. Null
// when a list or a scrolled panel of the window's own holds it (it scrolls into view). In
// a window that scrolls as a whole, the part its scrolled content shows.
QRect parteVisibile(const QWidget *w, const QWidget *finestra)
{
    const auto *contenuto = finestra->findChild<const QWidget *>(QStringLiteral("contenutoScorrevole"));
    const QWidget *base = contenuto ? contenuto : finestra;
    if (w == base)
        return w->rect();
    QRect vista(w->mapTo(base, QPoint(0, 0)), w->size());
    for (const QWidget *p = w->parentWidget(); p && p != base; p = p->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea *>(p))
            return {};
        vista &= QRect(p->mapTo(base, QPoint(0, 0)), p->size());
    }
    return vista & base->rect();
}

QString senzaAcceleratori(QString t)
{
    t.replace(QLatin1String("&&"), QChar(0x1));
    t.remove(QLatin1Char('&'));
    t.replace(QChar(0x1), QLatin1Char('&'));
    return t;
}

// Where a button's caption goes: the style's contents of a check box, an option button or a
// push button. Nothing for another kind of button, whose caption is not measured.
struct PostoDellaDidascalia {
    QStyle::SubElement parte;
    QRect spazio;
};
std::optional<PostoDellaDidascalia> postoDellaDidascalia(QAbstractButton *b)
{
    QStyleOptionButton o;
    o.initFrom(b);
    o.text = b->text();
    o.icon = b->icon();
    o.iconSize = b->iconSize();
    QStyle::SubElement parte;
    if (qobject_cast<QCheckBox *>(b))
        parte = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<QRadioButton *>(b))
        parte = QStyle::SE_RadioButtonContents;
    else if (qobject_cast<QPushButton *>(b))
        parte = QStyle::SE_PushButtonContents;
    else
        return std::nullopt;
    return PostoDellaDidascalia{parte, b->style()->subElementRect(parte, &o, b)};
}

// What cuts a button's caption, "" when nothing does: its text against its contents (on two
// lines where the window draws it so).
QString pulsanteTagliato(QAbstractButton *b)
{
    const auto posto = postoDellaDidascalia(b);
    if (!posto)
        return {};
    const QRect spazio = posto->spazio;
    const QString t = senzaAcceleratori(b->text());
    const QFontMetrics m(b->font());
    if (b->property("testoACapo").toBool()) {
        const QRect serve = m.boundingRect(spazio, Qt::AlignCenter | Qt::TextWordWrap, t);
        // A word wider than the button is cut, not wrapped.
        const QStringList parole = t.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const int parola = parole.isEmpty() ? 0 : m.horizontalAdvance(*std::max_element(parole.begin(), parole.end(),
            [&](const QString &a, const QString &c) { return m.horizontalAdvance(a) < m.horizontalAdvance(c); }));
        if (parola > spazio.width() || serve.height() > spazio.height())
            return QStringLiteral("%1 \"%2\" tagliato (%3x%4 px su %5x%6)")
                .arg(b->objectName(), t).arg(std::max(parola, serve.width())).arg(serve.height())
                .arg(spazio.width()).arg(spazio.height());
        return {};
    }
    int serve = m.size(0, t).width();
    if (!b->icon().isNull())
        serve += b->iconSize().width() + 4;
    if (serve > spazio.width())
        return QStringLiteral("%1 \"%2\" tagliato (%3 px su %4)").arg(b->objectName(), t).arg(serve).arg(spazio.width());
    return {};
}

// Labels, check boxes, option buttons and push buttons shown on the window's page in view.
void didascalieTagliate(Finestra *f, QStringList &d)
{
    const auto dentro = [&](QWidget *w, const QRect &testo, const QString &t) {
        const QRect vista = parteVisibile(w, f);
        if (vista.isNull())
            return;
        const auto *contenuto = f->findChild<const QWidget *>(QStringLiteral("contenutoScorrevole"));
        const QRect nellaFinestra(w->mapTo(contenuto ? contenuto : static_cast<const QWidget *>(f), testo.topLeft()),
                                  testo.size());
        if (!vista.contains(nellaFinestra))
            d << QStringLiteral("%1: %2 \"%3\" esce dalla finestra o dal riquadro").arg(f->objectName(), w->objectName(), t);
    };
    for (QLabel *l : f->findChildren<QLabel *>()) {
        if (l->window() != f || !l->isVisibleTo(f) || l->text().trimmed().isEmpty())
            continue;
        conta.etichette.insert(l);
        const QFontMetrics m(l->font());
        const int bordo = l->margin() + (l->frameWidth() > 0 && l->indent() < 0 ? m.horizontalAdvance(QLatin1Char('x')) / 2 : std::max(l->indent(), 0));
        const QRect spazio = l->contentsRect().adjusted(bordo, l->margin(), -bordo, -l->margin());
        QSize serve;
        if (Qt::mightBeRichText(l->text()) && l->textFormat() != Qt::PlainText) {
            QTextDocument doc;
            doc.setDefaultFont(l->font());
            doc.setDocumentMargin(0);
            doc.setHtml(l->text());
            if (l->wordWrap())
                doc.setTextWidth(spazio.width());
            serve = QSize(int(std::ceil(doc.idealWidth())), int(std::ceil(doc.size().height())));
        } else if (l->wordWrap()) {
            const QRect r = m.boundingRect(QRect(0, 0, spazio.width(), 10000), Qt::TextWordWrap, senzaAcceleratori(l->text()));
            serve = r.size();
        } else {
            serve = m.size(0, senzaAcceleratori(l->text()));
        }
        const QString t = senzaAcceleratori(l->text()).simplified();
        if (serve.width() > spazio.width() || serve.height() > spazio.height() + 2) {
            d << QStringLiteral("%1: etichetta %2 \"%3\" tagliata (%4x%5 px su %6x%7)")
                     .arg(f->objectName(), l->objectName(), t)
                     .arg(serve.width()).arg(serve.height()).arg(spazio.width()).arg(spazio.height());
            continue;
        }
        const QRect testo = QStyle::alignedRect(l->layoutDirection(), QStyle::visualAlignment(l->layoutDirection(), l->alignment()),
                                                serve.boundedTo(spazio.size()), spazio);
        dentro(l, testo, t);
    }
    for (QAbstractButton *b : f->findChildren<QAbstractButton *>()) {
        if (b->window() != f || b->text().trimmed().isEmpty())
            continue;
        // A button the window shows later (a key brings it out) has its caption measured where
        // it stands, when it is laid out by hand.
        if (!b->isVisibleTo(f)) {
            if (b->parentWidget() && !b->parentWidget()->layout())
                if (const QString difetto = pulsanteTagliato(b); !difetto.isEmpty())
                    d << QStringLiteral("%1: %2 (nascosto)").arg(f->objectName(), difetto);
            continue;
        }
        const auto posto = postoDellaDidascalia(b);
        if (!posto)
            continue;
        conta.pulsanti.insert(b);
        const QRect spazio = posto->spazio;
        const QString t = senzaAcceleratori(b->text());
        if (const QString difetto = pulsanteTagliato(b); !difetto.isEmpty()) {
            d << QStringLiteral("%1: %2").arg(f->objectName(), difetto);
            continue;
        }
        QSize serve;
        if (b->property("testoACapo").toBool()) {
            serve = b->fontMetrics().boundingRect(spazio, Qt::AlignCenter | Qt::TextWordWrap, t).size().boundedTo(spazio.size());
        } else {
            serve = QSize(b->fontMetrics().size(0, t).width(), std::min(b->fontMetrics().height(), spazio.height()));
            if (!b->icon().isNull())
                serve.rwidth() += b->iconSize().width() + 4;
        }
        const Qt::Alignment a = posto->parte == QStyle::SE_PushButtonContents ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter;
        dentro(b, QStyle::alignedRect(b->layoutDirection(), a, serve, spazio), t);
    }
}

// The width a box leaves its text: its contents less the frame, QLineEdit's margins of
// 2 px a side and the cursor.
int spazioPerIlTesto(QLineEdit *c)
{
    QStyleOptionFrame o;
    o.initFrom(c);
    o.rect = c->rect();
    o.lineWidth = c->hasFrame() ? c->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, c) : 0;
    const QRect r = c->style()->subElementRect(QStyle::SE_LineEditContents, &o, c);
    return r.width() - c->textMargins().left() - c->textMargins().right() - 2 * 2 - 1;
}

// Each box a sample is for shows it whole: its text is never narrower than the box leaves it
// (the frame, QLineEdit's margins of 2 px and the cursor). `campione` gives a shown box its
// sample, or nothing for a box it does not speak for; `cosa` names the sample in the message.
// A combo box's own box goes by the combo box's name.
void campioniTagliati(Finestra *f, QStringList &d, const std::function<QString(QLineEdit *)> &campione,
                      const QString &cosa = {})
{
    for (QLineEdit *c : f->findChildren<QLineEdit *>()) {
        if (c->window() != f || !c->isVisibleTo(f))
            continue;
        const QString valore = campione(c);
        if (valore.isEmpty())
            continue;
        const int spazio = spazioPerIlTesto(c);
        const int serve = int(std::ceil(QFontMetricsF(c->font()).horizontalAdvance(valore)));
        if (serve > spazio)
            d << QStringLiteral("%1: casella %2 taglia %3\"%4\" (%5 px su %6)")
                     .arg(f->objectName(),
                          qobject_cast<QComboBox *>(c->parentWidget()) ? c->parentWidget()->objectName()
                                                                       : c->objectName(),
                          cosa, valore)
                     .arg(serve)
                     .arg(spazio);
    }
}

// A box showing a date or a document number shows it whole.
void caselleTagliate(Finestra *f, QStringList &d)
{
    static const QRegularExpression dataONumero(QStringLiteral(R"(^(\d\d/\d\d/\d{4}|\d{1,5})$)"));
    campioniTagliati(f, d, [f](QLineEdit *c) {
        return !parteVisibile(c, f).isEmpty() && dataONumero.match(c->text()).hasMatch() ? c->text() : QString();
    });
}

// Every box shows its whole frame at a fractional scale too. Along each edge, at a quarter, half and
// three quarters of its length, the screen pixels the frame's line covers hold one that
// is neither the box's inside nor what lies outside it.
void corniciTagliate(Finestra *f, QStringList &d)
{
    // At a whole scale each control covers whole pixels: nothing can cover the frames.
    if (schermoVoluto().scala == std::floor(schermoVoluto().scala))
        return;
    QImage foto;
    for (QWidget *w : f->findChildren<QWidget *>()) {
        const auto *riga = qobject_cast<QLineEdit *>(w);
        const bool riquadro = qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w)
                              || qobject_cast<QAbstractItemView *>(w) || qobject_cast<QComboBox *>(w)
                              || qobject_cast<QAbstractSpinBox *>(w)
                              || (riga && riga->hasFrame() && !qobject_cast<QComboBox *>(w->parentWidget())
                                  && !qobject_cast<QAbstractSpinBox *>(w->parentWidget()));
        if (!riquadro || w->window() != f || !w->isVisibleTo(f) || w->width() < 8 || w->height() < 8)
            continue;
        if (const auto *a = qobject_cast<QAbstractScrollArea *>(w); a && a->frameShape() == QFrame::NoFrame)
            continue;
        const QRect r(w->mapTo(f, QPoint(0, 0)), w->size());
        if (parteVisibile(w, f).size() != w->size())
            continue;
        if (foto.isNull())
            foto = f->grab().toImage();
        const qreal s = foto.devicePixelRatio();
        const auto pixel = [&](int x, int y) {
            return foto.pixel(std::clamp(x, 0, foto.width() - 1), std::clamp(y, 0, foto.height() - 1));
        };
        // The device pixels of the frame's line from logical a to a + 1, and two pixels
        // beyond each side of it (one beyond may be a touching neighbour's frame).
        const auto striscia = [&](int a, bool dentroDopo) {
            const int primo = int(std::floor(a * s)), ultimo = int(std::ceil((a + 1) * s)) - 1;
            return std::tuple{primo, ultimo, dentroDopo ? primo - 2 : ultimo + 2, dentroDopo ? ultimo + 2 : primo - 2};
        };
        const auto intera = [&](bool verticale, int a, bool dentroDopo, int lungo) {
            const auto [primo, ultimo, fuori, dentro] = striscia(a, dentroDopo);
            const auto p = [&](int i, int l) { return verticale ? pixel(i, l) : pixel(l, i); };
            if (p(fuori, lungo) == p(dentro, lungo))
                return true;   // nothing tells the line from what lies about it
            // The line stands out from what lies beyond the box by a step the eye sees: a
            // shade one step off (a scroll bar's gradient drawn over the line) is no line.
            const auto spicca = [](QRgb x, QRgb y) {
                return std::max({std::abs(qRed(x) - qRed(y)), std::abs(qGreen(x) - qGreen(y)),
                                 std::abs(qBlue(x) - qBlue(y))}) > 16;
            };
            // Inside, a pixel further in too: a row drawn in the line's own grey may end just
            // inside it, where a scroll bar's handle drawn over the line goes on.
            const int oltre = dentroDopo ? dentro + 1 : dentro - 1;
            for (int i = primo; i <= ultimo; ++i)
                if (spicca(p(i, lungo), p(fuori, lungo))
                    && (p(i, lungo) != p(dentro, lungo) || p(i, lungo) != p(oltre, lungo)))
                    return true;
            return false;
        };
        QStringList perse;
        for (const double t : {0.25, 0.5, 0.75}) {
            const int x = int((r.x() + r.width() * t) * s), y = int((r.y() + r.height() * t) * s);
            // A list's headings lie along its top edge, in a colour of their own that may be
            // the frame's.
            const auto *vista = qobject_cast<QTableView *>(w);
            if (!(vista && vista->horizontalHeader()->isVisible()) && !intera(false, r.top(), true, x))
                perse << QStringLiteral("sopra");
            if (!intera(false, r.bottom(), false, x))
                perse << QStringLiteral("sotto");
            if (!intera(true, r.left(), true, y))
                perse << QStringLiteral("a sinistra");
            if (!intera(true, r.right(), false, y))
                perse << QStringLiteral("a destra");
        }
        perse.removeDuplicates();
        if (!perse.isEmpty())
            d << QStringLiteral("%1: %2 %3,%4 %5x%6 perde la cornice %7")
                     .arg(f->objectName(), w->objectName()).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
                     .arg(perse.join(QStringLiteral(", ")));
    }
}

// A phone box shows a number of 12 characters whole.
void telefoniTagliati(Finestra *f, QStringList &d)
{
    static const QStringList telefoni = {"infoCell", "infoTel", "infoFax", "Telefono", "Cellulare", "Tel", "Fax",
                                         "TelefonoTecnico"};
    campioniTagliati(
        f, d,
        [](QLineEdit *c) { return telefoni.contains(c->objectName()) ? QStringLiteral("347 12345678") : QString(); },
        QStringLiteral("il numero "));
}

// A box made for a value of known length shows the longest such value whole, whatever it
// holds now: a fiscal code of 16 characters, a VAT number of 11 digits, a date, the amounts
// of a technician's row and of a job site's rows up to 999.999,99.
void caselleDiLunghezzaNota(Finestra *f, QStringList &d)
{
    static const QRegularExpression data(QStringLiteral("^(Data.*|Dal|Al|DaData|AData)$"));
    static const QHash<QString, QStringList> importi = {
        {"F_SchedaIntervento",
         {"PrezzoAdOraTecnicoAlCliente", "PrezzoTotaleTecnicoAlCliente", "PrezzoAdOraTecnico", "CompensoDelTecnico",
          "TotalePrezzoTecnici", "TotaleCompenso"}},
        {"F_NuovaRiparazione",
         {"PrezzoAdOraTecnicoAlCliente", "PrezzoTotaleTecnicoAlCliente", "PrezzoAdOraTecnico", "CompensoDelTecnico"}},
        {"F_Cantieri",
         {"OreTecnico", "PrezzoAdOraTecnico", "PrezzoTecnico", "PrezzoUnitario", "PrezzoArticolo", "PrezzoSpese",
          "PrezzoCollaboratori"}}};
    campioniTagliati(f, d, [f](QLineEdit *c) -> QString {
        if (parteVisibile(c, f).isEmpty() || qobject_cast<QComboBox *>(c->parentWidget()))
            return {};
        const QString nome = c->objectName();
        if (importi.value(f->objectName()).contains(nome))
            return QStringLiteral("999.999,99");
        if (nome == QLatin1String("CodFis"))
            return QStringLiteral("MRNMRA80M41H501W");
        if (nome == QLatin1String("Piva"))
            return QStringLiteral("01234567890");
        if (data.match(nome).hasMatch())
            return QStringLiteral("28/12/2026");
        return {};
    });
}

// The panels a window keeps hidden until a button or a key brings them out (a sheet's
// technicians and expenses, the settings' deletion of tables), each shown in turn where it
// stands: the captions of its buttons and its boxes of known length show whole.
void pannelliNascosti(Finestra *f, QStringList &d)
{
    for (QWidget *pannello : f->findChildren<QWidget *>()) {
        const bool contenitore = qobject_cast<QGroupBox *>(pannello)
                                 || pannello->metaObject() == &QFrame::staticMetaObject
                                 || pannello->metaObject() == &QWidget::staticMetaObject;
        QWidget *sopra = pannello->parentWidget();
        // The pages of tabs and stacks come to the front as the window brings them.
        if (qobject_cast<QStackedWidget *>(sopra))
            continue;
        if (!contenitore || pannello->window() != f || pannello->isVisibleTo(f) || !sopra || !sopra->isVisibleTo(f)
            || pannello->testAttribute(Qt::WA_WState_ExplicitShowHide) == false
            || (pannello->findChildren<QAbstractButton *>().isEmpty() && pannello->findChildren<QLineEdit *>().isEmpty()))
            continue;
        pannello->show();
        pannello->raise();
        QCoreApplication::processEvents();
        QStringList qui;
        for (QAbstractButton *b : pannello->findChildren<QAbstractButton *>())
            if (b->isVisibleTo(f) && !b->text().trimmed().isEmpty())
                if (const QString difetto = pulsanteTagliato(b); !difetto.isEmpty())
                    qui << difetto;
        caselleDiLunghezzaNota(f, qui);
        telefoniTagliati(f, qui);
        for (const QString &difetto : std::as_const(qui))
            d << QStringLiteral("%1: nel pannello %2: %3").arg(f->objectName(), pannello->objectName(), difetto);
        pannello->hide();
        QCoreApplication::processEvents();
    }
}

// Every page of the window's tabs in turn, then back to the page it showed.
QStringList testiTagliati(Finestra *f)
{
    ++conta.finestre;
    QStringList d = colonneTagliate(f);
    didascalieTagliate(f, d);
    caselleTagliate(f, d);
    caselleDiLunghezzaNota(f, d);
    telefoniTagliati(f, d);
    corniciTagliate(f, d);
    pannelliNascosti(f, d);
    for (QTabWidget *schede : f->findChildren<QTabWidget *>()) {
        if (schede->window() != f || !schede->isVisibleTo(f))
            continue;
        const int prima = schede->currentIndex();
        for (int i = 0; i < schede->count(); ++i) {
            if (i == prima)
                continue;
            // A page the window opens later (a piece chosen, an article loaded) too.
            const bool chiusa = !schede->isTabEnabled(i);
            schede->setTabEnabled(i, true);
            const QScopeGuard richiudi([&] { schede->setTabEnabled(i, !chiusa); });
            schede->setCurrentIndex(i);
            QCoreApplication::processEvents();
            didascalieTagliate(f, d);
            caselleTagliate(f, d);
            caselleDiLunghezzaNota(f, d);
            telefoniTagliati(f, d);
            corniciTagliate(f, d);
            pannelliNascosti(f, d);
        }
        schede->setCurrentIndex(prima);
        QCoreApplication::processEvents();
    }
    d.removeDuplicates();
    return d;
}

// The screen less the taskbar along its bottom.
QRect areaLiberaVoluta()
{
    return QRect(QPoint(0, 0), schermoLogico() - QSize(0, schermoVoluto().barra));
}

// What is wrong with a window on this screen; empty when nothing.
QStringList difetti(Finestra *f)
{
    QStringList d;
    const QRect area = areaLiberaVoluta();
    const QRect fuori = f->frameGeometry();
    if (!area.contains(fuori))
        d << QStringLiteral("%1: %2,%3 %4x%5 fuori da %6x%7")
                 .arg(f->objectName())
                 .arg(fuori.x()).arg(fuori.y()).arg(fuori.width()).arg(fuori.height())
                 .arg(area.width()).arg(area.height());
    auto *area2 = f->findChild<QScrollArea *>(QStringLiteral("areaScorrevole"));
    if (area2) {
        // Only a window larger than the free area scrolls.
        const QSize cornice = fuori.size() - f->size();
        const QSize tutto = area2->widget()->minimumSize() + cornice;
        if (tutto.width() <= area.width() && tutto.height() <= area.height())
            d << QStringLiteral("%1: scorre, ma con la sua cornice (%2x%3) entrerebbe in %4x%5")
                     .arg(f->objectName()).arg(tutto.width()).arg(tutto.height()).arg(area.width()).arg(area.height());
        // The bar that scrolls one way has its room: no second bar the other way when the
        // screen has room for it.
        const bool orizzontale = area2->horizontalScrollBar()->isVisible();
        const bool verticale = area2->verticalScrollBar()->isVisible();
        const int barra = area2->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area2);
        if (orizzontale && verticale
            && (tutto.width() + barra <= area.width() || tutto.height() + barra <= area.height()))
            d << f->objectName() + QStringLiteral(": due barre di scorrimento dove ne serve una");
    }
    if (testiDaControllare()) {
        if (area2 && schermoVoluto().pixel == QSize(1366, 768) && schermoVoluto().barra == 0)
            d << f->objectName() + QStringLiteral(": scorre anche a 1366x768");
        // A full-HD screen at 150% leaves 720 of the program's pixels, less the desktop's
        // panel and the window's title bar (about 30 more): every window fits there whole.
        // The boiler report, drawn after its paper form, still scrolls there.
        if (schermoVoluto().pixel == QSize(1920, 1080) && schermoVoluto().scala == 1.5
            && f->objectName() != QLatin1String("F_AllegatoG")) {
            const int titolo = 30;
            // A window laid out by its layout shrinks to the least its layout takes.
            const int alta = area2 ? area2->widget()->minimumSize().height()
                             : f->layout() ? f->layout()->totalMinimumSize().height() : f->height();
            if (area2 || alta + titolo > area.height())
                d << QStringLiteral("%1: alta %2, con la barra del titolo non entra in %3")
                         .arg(f->objectName()).arg(alta).arg(area.height());
        }
        d << testiTagliati(f);
    }
    if (area2) {
        // Scrolled to its far corner, the last controls come into view.
        area2->horizontalScrollBar()->setValue(area2->horizontalScrollBar()->maximum());
        area2->verticalScrollBar()->setValue(area2->verticalScrollBar()->maximum());
        const QRect vista(area2->viewport()->mapToGlobal(QPoint(0, 0)), area2->viewport()->size());
        const QWidget *contenuto = area2->widget();
        const QRect tutto(contenuto->mapToGlobal(QPoint(0, 0)), contenuto->size());
        if (tutto.bottomRight() != vista.bottomRight())
            d << f->objectName() + QStringLiteral(": l'angolo in basso a destra non si raggiunge");
    }
    // A control outside the window (or its scrolled area) cannot be reached.
    const QWidget *dentro = area2 ? area2->widget() : static_cast<QWidget *>(f);
    const QRect spazio(QPoint(0, 0), dentro->size());
    for (QAbstractButton *b : f->findChildren<QAbstractButton *>()) {
        if (!b->isVisibleTo(f) || b->window() != f)
            continue;
        bool scorreDaSe = false;   // inside a list or a scrolled panel of the window's own
        for (QWidget *p = b->parentWidget(); p && p != dentro; p = p->parentWidget())
            scorreDaSe = scorreDaSe || qobject_cast<QAbstractScrollArea *>(p);
        if (scorreDaSe)
            continue;
        const QRect r(b->mapTo(dentro, QPoint(0, 0)), b->size());
        if (!spazio.contains(r))
            d << QStringLiteral("%1: il pulsante %2 \"%3\" esce dalla finestra")
                     .arg(f->objectName(), b->objectName(), b->text());
    }
    d << testiIlleggibili(f);
    return d;
}

// A window manager sizes a window by whole steps of the screen's pixels (at a fractional
// scale Qt asks it for steps of one of its pixels, two of the screen's at 150 %) and takes
// back what a step does not hold. A window that scrolls one way shows still no bar the
// other way, and its frame stays inside.
QStringList aPassiDelGestore(Finestra *f)
{
    const qreal s = f->devicePixelRatioF();
    if (s == std::floor(s) || !f->findChild<QScrollArea *>(QStringLiteral("areaScorrevole")))
        return {};
    const int passo = qRound(s);
    const auto aPassi = [&](int logico) {
        const int schermo = qRound(logico * s);
        return qRound((schermo - schermo % passo) / s);
    };
    f->resize(aPassi(f->width()), aPassi(f->height()));
    QCoreApplication::processEvents();
    QStringList d;
    for (const QString &difetto : difetti(f))
        d << difetto + QStringLiteral(" (a passi del gestore delle finestre)");
    return d;
}

// Where the box's text is seen, in the box's own pixels: what its drawing loses when the
// text is taken away (and no hint is drawn in its place). Read off the drawing, not
// reckoned as the program reckons it, so that a wrong reckoning there shows.
QRect inchiostro(QLineEdit *e)
{
    const QString testo = e->text(), suggerimento = e->placeholderText();
    const int cursore = e->cursorPosition();
    const QSignalBlocker zitto(e);
    const QImage con = e->grab().toImage();
    e->setPlaceholderText(QString());
    e->setText(QString());
    const QImage senza = e->grab().toImage();
    e->setText(testo);
    e->setPlaceholderText(suggerimento);
    e->setCursorPosition(cursore);
    int sx = con.width(), dx = -1, su = con.height(), giu = -1;
    for (int y = 0; y < std::min(con.height(), senza.height()); ++y)
        for (int x = 0; x < std::min(con.width(), senza.width()); ++x)
            if (con.pixel(x, y) != senza.pixel(x, y)) {
                sx = std::min(sx, x);
                dx = std::max(dx, x);
                su = std::min(su, y);
                giu = std::max(giu, y);
            }
    if (dx < 0)
        return {};
    const double r = con.devicePixelRatio();
    const QPoint primo(int(std::floor(sx / r)), int(std::floor(su / r)));
    return QRect(primo, QPoint(int(std::ceil((dx + 1) / r)) - 1, int(std::ceil((giu + 1) / r)) - 1));
}

// The window as the user opens it, a window it brings up over itself while opening
// closed at once; nullptr where it closes by itself.
Finestra *apertaEVista(const QString &nome)
{
    const auto primaConduttore = Finestre::impostaConduttoreModale([](Finestra &m) { Finestre::scarica(&m); });
    Finestra *f = Finestre::mostra(nome);
    Finestre::impostaConduttoreModale(primaConduttore);
    return f && !f->scaricata() && f->isVisible() ? f : nullptr;
}

// Runs fai on the window as it is, then on every page of every tab of it that the user
// can bring up.
void suOgniPagina(Finestra *f, const std::function<void()> &fai)
{
    fai();
    for (const QPointer<QTabWidget> schede : f->findChildren<QTabWidget *>()) {
        for (int i = 0; schede && i < schede->count(); ++i) {
            // A tab inside another's page: that page first.
            for (QWidget *w = schede; w && w != f; w = w->parentWidget())
                if (auto *sopra = qobject_cast<QTabWidget *>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr);
                    sopra && sopra->indexOf(w) >= 0)
                    sopra->setCurrentWidget(w);
            if (!schede->isVisibleTo(f) || !schede->isTabEnabled(i) || !schede->isTabVisible(i))
                continue;
            schede->setCurrentIndex(i);
            fai();
        }
    }
}

// While it lives, every question is answered harmlessly (what a window asks at its load is
// not what these tests look at); at its end the test's script answers again and every
// window is unloaded, the test passed or not.
class ConPazienza {
public:
    explicit ConPazienza(Ambiente &amb) : m_amb(amb) { Dialoghi::impostaRisponditore(&m_paziente); }
    ~ConPazienza()
    {
        Dialoghi::impostaRisponditore(&m_amb.copione());
        Finestre::scaricaTutte();
        QCoreApplication::processEvents();
    }
    ConPazienza(const ConPazienza &) = delete;
    ConPazienza &operator=(const ConPazienza &) = delete;

private:
    Ambiente &m_amb;
    Paziente m_paziente;
};

// Runs prova on the window opened as the user opens it, over the archive as the program
// leaves it ready, what its load asks answered harmlessly. Skipped on screens other than
// 1366x768 (with no task bar unless ancheConBarra) and 150 % with no task bar, and where
// the window closes by itself.
void suFinestraAperta(const QString &nome, bool ancheConBarra, const std::function<void(Finestra *)> &prova)
{
    const Schermo schermo = schermoVoluto();
    if (!((schermo.scala == 1 && schermo.pixel == QSize(1366, 768) && (ancheConBarra || schermo.barra == 0))
          || (schermo.scala == 1.5 && schermo.barra == 0)))
        QSKIP("provato a 1366x768 e al 150%");
    Ambiente amb;
    AvvioProva::archivioPronto(amb.db());
    ConPazienza pazienza(amb);
    Finestra *f = apertaEVista(nome);
    if (!f)
        QSKIP("la finestra si chiude da sé");
    QVERIFY(QTest::qWaitForWindowExposed(f));
    prova(f);
}

} // namespace

// One row of each archive with the widest values of their kinds, as stored: the lists that
// read them when they open (bound to their statement or filled) show them as they format them.
void valoriPiuLarghi(db::Database &d)
{
    const QString oggi = QDate::currentDate().toString(Qt::ISODate);
    const double importo = 9999999.99;
    const qint64 cliente = d.inserisci("TabellaContatti", {"RagSociale", "Indirizzo", "Cap", "Citta", "Provincia"},
                                       {"Termoidraulica Rossi", "Via Roma 1", "40100", "Bologna", "BO"});
    d.inserisci("TabellaInterventi",
                {"NumeroIntervento", "Data", "OraInizioIntervento", "IndiceCliente", "Cliente", "AccontoDocumento",
                 "PrezzoDocumento", "Saldato", "Stato", "Tecnico", "Fatturato"},
                {99999, oggi, "1899-12-30 10:30:00", cliente, "Termoidraulica Rossi", importo, importo, "", "In Corso",
                 "Mario Rossi", 0});
    d.inserisci("TabellaRiparazioni",
                {"NumeroRiparazione", "Data", "IndiceCliente", "Cliente", "Codice", "AccontoDocumento", "PrezzoDocumento",
                 "Saldato", "Stato", "Tecnico", "Fatturato"},
                {99999, oggi, cliente, "Termoidraulica Rossi", "CALD-1161", importo, importo, "", "In Corso", "Mario Rossi", 0});
    d.inserisci("TabellaContrattiAssistenza",
                {"NumeroContratto", "DataContratto", "NomeContratto", "IndiceCliente", "Cliente", "Dal", "Al", "Acconto",
                 "Prezzo", "Saldato", "Stato", "Chiuso"},
                {99999, oggi, "Manutenzione", cliente, "Termoidraulica Rossi", oggi, oggi, importo, importo, "",
                 "In Elaborazione", 0});
    d.inserisci("TabellaNoleggi", {"NumeroNoleggio", "Data", "Dal", "Al", "IndiceCliente", "Cliente", "Stato"},
                {99999, oggi, oggi, oggi, cliente, "Termoidraulica Rossi", "In Corso"});
    d.inserisci("TabellaCantieri", {"NumeroCommessa", "DataInizio", "IndiceCliente", "Cliente", "Stato", "Prezzo"},
                {99999, oggi, cliente, "Termoidraulica Rossi", "In Corso", importo});
    d.inserisci("TabellaDocumenti", {"NroDoc", "DataDoc", "TipoDoc", "Stato", "IndiceCliente", "Cliente", "Totale"},
                {99999, oggi, "Offerta", "In attesa", cliente, "Termoidraulica Rossi", importo});
    const qint64 articolo = d.inserisci("TabellaArticoli", {"CodiceArticolo", "DescrizioneArticolo", "Iva", "Um"},
                                        {"CALD24", "Caldaia a condensazione 24 kW", 22, "nr"});
    d.inserisci("TabellaListino", {"IndiceArticolo", "NumeroListino", "Prezzo", "Sconto1", "Sconto2"},
                {articolo, 1, importo, 0, 0});
}

// Runs in the child process, on the screen it was given.
class NelloSchermo : public QObject {
    Q_OBJECT

    QTemporaryDir casa;

private slots:
    void initTestCase()
    {
        Prova::preparaProgrammaIntero(casa.path());
        Finestre::registra<F_StampaScadenze>();
        Finestre::registra<F_Calendario>();
        Finestre::registra<F_ImputBox>();
        Finestre::registra<F_Pass>();
        Finestre::registra<F_SelezioneStampante>();
        QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), schermoLogico());
        // The desktop's taskbar along the bottom of the screen.
        Aspetto::areaLibera() = [](const QScreen *) { return areaLiberaVoluta(); };
    }

    void cleanupTestCase()
    {
        if (conta.finestre)
            qInfo("Testi controllati: %d finestre, %d griglie, %d colonne, %d valori in archivio, %d etichette, "
                  "%d caselle e pulsanti",
                  conta.finestre, conta.griglie, conta.colonne, conta.valori, int(conta.etichette.size()), int(conta.pulsanti.size()));
    }

    void finestre_data()
    {
        QTest::addColumn<QString>("nome");
        const QStringList nomi = {
            "Avvio", "F_Configurazioni", "F_PercorsoBakup", "F_Info", "F_SchedaIntervento", "F_NuovaRiparazione",
            "F_Contatti", "F_ElencoContatti", "F_ApparecchiatureCliente", "F_DocumentoCaricoScarico",
            "F_ContrattiAssistenza", "F_TabellaContratti", "F_StampaScadenze", "F_StatisticheContratti",
            "F_Magazzino", "F_SchedaOfferta", "F_StoricoOfferte", "F_StampaEtichette", "F_AllegatoG",
            "F_StoricoInterventi", "F_Riparazioni", "F_CalendarioInterventi", "F_GestioneEmail",
            "F_ConfigurazioneEmail", "F_EsportaXLS", "F_EsportaDocumentiInZentaro", "F_Cantieri",
            "F_StoricoCantieri", "F_NoleggioApparecchiature", "F_StoricoNoleggi", "F_Calendario", "F_ImputBox",
            "F_Pass", "F_SelezioneStampante"};
        for (const QString &n : nomi)
            QTest::newRow(qPrintable(n)) << n;
        // A window added to the program is added here too.
        for (const QString &n : Finestre::registrate())
            if (!nomi.contains(n))
                QTest::newRow(qPrintable(n)) << n;
    }
    void finestre()
    {
        QFETCH(QString, nome);
        QVERIFY2(Finestre::registrata(nome), qPrintable(nome));
        Ambiente amb;
        // A database as the program leaves it after its first start.
        AvvioProva::archivioPronto(amb.db());
        valoriPiuLarghi(amb.db());
        Paziente paziente;
        Dialoghi::impostaRisponditore(&paziente);
        // Windows a load shows modally are checked where they stand, then closed.
        QStringList visti;
        const auto primaConduttore = Finestre::impostaConduttoreModale([&](Finestra &m) {
            QCoreApplication::processEvents();
            visti << difetti(&m);
            Finestre::scarica(&m);
        });
        Finestra *f = Finestre::mostra(nome);
        QCoreApplication::processEvents();
        if (f && !f->scaricata() && f->isVisible()) {
            // On request, the picture of the window as it opens, to look at by eye.
            if (const QString foto = qEnvironmentVariable("BREVANTO_FOTO_SCHERMI"); !foto.isEmpty())
                f->grab().save(QStringLiteral("%1/%2 %3.png").arg(foto, QString::fromLatin1(qgetenv(VariabileSchermo)), nome));
            visti << difetti(f);
            visti << aPassiDelGestore(f);
        }
        Finestre::impostaConduttoreModale(primaConduttore);
        Dialoghi::impostaRisponditore(&amb.copione());
        Finestre::scaricaTutte();
        QCoreApplication::processEvents();
        QVERIFY2(f, qPrintable(nome + QStringLiteral(" non si apre: ") + paziente.mostrati.join(" / ")));
        QVERIFY2(visti.isEmpty(), qPrintable(visti.join('\n')));
    }

    // Tab round every window, on the 1366x768 screen and on a screen scaled to 150 %: each
    // box, button, list and grid Tab stops at is drawn otherwise while it has the focus
    // than once Tab has taken it away, so the user sees where the keys go.
    void fuocoVisibile_data() { finestre_data(); }
    void fuocoVisibile()
    {
        QFETCH(QString, nome);
        suFinestraAperta(nome, true, [&](Finestra *f) {
            QStringList difetti;
            int fermateViste = 0;
            // One round of Tab through the stops in view.
            const auto unGiro = [&] {
                const QList<QWidget *> tutte = Prova::fermate(f);
                if (tutte.isEmpty())
                    return;
                fermateViste += int(tutte.size());
                const auto fermata = [&] {
                    for (QWidget *p = QApplication::focusWidget(); p; p = p->parentWidget())
                        if (tutte.contains(p))
                            return p;
                    return QApplication::focusWidget();
                };
                Prova::fuoco(tutte.first());
                // Where Tab has brought the focus at least once, as the user goes round.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QList<QWidget *> giro;
                QWidget *prima = nullptr;
                QImage conFuoco;
                for (int i = 0; i <= tutte.size(); ++i) {
                    QWidget *ora = fermata();
                    QCoreApplication::processEvents();
                    if (prima && prima != ora && prima->grab().toImage() == conFuoco) {
                        const QString d = QStringLiteral("%1 (%2)").arg(prima->objectName(), QString::fromLatin1(prima->metaObject()->className()));
                        if (!difetti.contains(d))
                            difetti << d;
                    }
                    if (!ora || giro.contains(ora))
                        break;
                    giro << ora;
                    prima = ora;
                    conFuoco = ora->grab().toImage();
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                }
            };
            // On the window as it opens, and on every page of every tab of it.
            suOgniPagina(f, unGiro);
            if (fermateViste == 0)
                QSKIP("nessuna fermata");
            QVERIFY2(difetti.isEmpty(), qPrintable(QStringLiteral("%1: fuoco non visibile su ").arg(nome) + difetti.join(QLatin1String(", "))));
        });
    }

    // A message over a window hides no value of a box it lies across: of every box of the
    // window's pages that shows a text and is partly under the message, the text is in
    // sight, so that no box looks emptied, or shows part of its value, while it is up.
    void valoriInVistaSottoIlMessaggio_data() { finestre_data(); }
    void valoriInVistaSottoIlMessaggio()
    {
        QFETCH(QString, nome);
        suFinestraAperta(nome, false, [&](Finestra *f) {
            // Every box written as the user fills it: a date fills a date box, a longer text
            // the others.
            for (QLineEdit *e : f->findChildren<QLineEdit *>()) {
                if (qobject_cast<QComboBox *>(e->parentWidget()))
                    continue;
                const QSignalBlocker zitto(e);
                e->setText(QStringLiteral("28/08/2028"));
                e->setCursorPosition(0);
            }
            QStringList difetti;
            // A real message, as the program shows it over the window.
            Dialoghi::Risponditore *prima = Dialoghi::impostaRisponditore(nullptr);
            const auto guarda = [&] {
                QTimer::singleShot(0, f, [&] {
                    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                    if (!box)
                        return;
                    const QPointer<QMessageBox> viva = box;
                    QTimer::singleShot(60000, box, [viva] { if (viva) viva->reject(); });   // never left hanging
                    QRect sopra = box->frameGeometry();
                    if (sopra == box->geometry())
                        sopra.setTop(sopra.top() - box->fontMetrics().height() - 10);
                    for (QLineEdit *e : f->findChildren<QLineEdit *>()) {
                        if (!e->isVisible() || e->displayText().isEmpty())
                            continue;
                        const QRect casella(e->mapToGlobal(QPoint(0, 0)), e->size());
                        if (!casella.intersects(sopra) || sopra.contains(casella))
                            continue;
                        const QRect zona = inchiostro(e);
                        if (sopra.intersects(QRect(e->mapToGlobal(zona.topLeft()), zona.size())) && !difetti.contains(e->objectName()))
                            difetti << e->objectName();
                    }
                    box->accept();
                });
                Dialoghi::messaggio(QStringLiteral("SELEZIONARE IL CONTRATTO"), Dialoghi::Icona::Critico);
            };
            suOgniPagina(f, guarda);
            Dialoghi::impostaRisponditore(prima);
            QVERIFY2(difetti.isEmpty(), qPrintable(QStringLiteral("%1: valore nascosto dal messaggio in ").arg(nome) + difetti.join(QLatin1String(", "))));
        });
    }

    // A message over a window leaves in sight, whole, what the user has just touched there:
    // a check box just ticked, a multi-line box just typed into, the grid rows just clicked.
    void toccatiInVistaSottoIlMessaggio_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("controllo");
        QTest::addColumn<QList<int>>("righe");   // of a grid, the rows clicked
        QTest::newRow("cantieri abilitati") << "F_Configurazioni" << "AbilitaGestioneCantieri" << QList<int>{};
        QTest::newRow("prestazioni escluse") << "F_TabellaContratti" << "PrestazioniEscluse" << QList<int>{};
        QTest::newRow("nota dell'apparecchiatura") << "F_ApparecchiatureCliente" << "Note" << QList<int>{};
        QTest::newRow("righe dell'offerta") << "F_SchedaOfferta" << "RigheFatt" << QList<int>{1, 2};
        QTest::newRow("riga delle scadenze") << "F_ContrattiAssistenza" << "GrigliaScadenze" << QList<int>{2};
    }
    void toccatiInVistaSottoIlMessaggio()
    {
        QFETCH(QString, nome);
        QFETCH(QString, controllo);
        QFETCH(QList<int>, righe);
        const QScopedValueRollback password(Globali::PasswordConfermata, true);
        suFinestraAperta(nome, false, [&](Finestra *f) {
            QWidget *w = Prova::controllo(f, controllo);
            // Its page in front, its frame shown (the expiries' shows for a stored contract).
            for (QWidget *p = w; p && p != f; p = p->parentWidget()) {
                if (p->isHidden())
                    p->show();
                if (auto *schede = qobject_cast<QTabWidget *>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr);
                    schede && schede->indexOf(p) >= 0) {
                    schede->setTabEnabled(schede->indexOf(p), true);
                    schede->setCurrentWidget(p);
                }
            }
            QCoreApplication::processEvents();
            QVERIFY2(w->isVisible(), qPrintable(controllo));
            QRect tenere;
            const auto globale = [](QWidget *x, const QRect &r) { return QRect(x->mapToGlobal(r.topLeft()), r.size()); };
            if (auto *g = qobject_cast<Griglia *>(w)) {
                if (g->rows() <= righe.last())
                    g->setRows(righe.last() + 1);
                int colonna = 0;
                while (colonna < g->cols() && (g->isColumnHidden(colonna) || g->columnWidth(colonna) <= 1))
                    ++colonna;
                for (const int r : righe) {
                    const QModelIndex i = g->model()->index(r - 1, colonna);
                    g->scrollTo(i);
                    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(i).center());
                }
                for (const int r : righe)
                    for (int c = 0; c < g->cols(); ++c)
                        tenere |= globale(g->viewport(), g->visualRect(g->model()->index(r - 1, c)) & g->viewport()->rect());
            } else if (auto *spunta = qobject_cast<QCheckBox *>(w)) {
                QTest::mouseClick(spunta, Qt::LeftButton);
                tenere = globale(spunta, spunta->rect());
            } else {
                QTest::mouseClick(w, Qt::LeftButton);
                QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Esclusi i ricambi"));
                tenere = globale(w, w->rect());
            }
            QCoreApplication::processEvents();
            QString coperto;
            Dialoghi::Risponditore *prima = Dialoghi::impostaRisponditore(nullptr);
            QTimer::singleShot(0, f, [&] {
                auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                if (!box)
                    return;
                QRect sopra = box->frameGeometry();
                if (sopra == box->geometry())
                    sopra.setTop(sopra.top() - box->fontMetrics().height() - 10);
                if (sopra.intersects(tenere))
                    coperto = QStringLiteral("messaggio %1,%2 %3x%4 su %5,%6 %7x%8")
                                  .arg(sopra.x()).arg(sopra.y()).arg(sopra.width()).arg(sopra.height())
                                  .arg(tenere.x()).arg(tenere.y()).arg(tenere.width()).arg(tenere.height());
                box->accept();
            });
            Dialoghi::messaggio(QStringLiteral("REGISTRAZIONE EFFETTUATA"), Dialoghi::Icona::Informazione);
            Dialoghi::impostaRisponditore(prima);
            QVERIFY2(coperto.isEmpty(), qPrintable(coperto));
        });
    }

    // The busy notices of a backup and of a compaction, over the main window or over a
    // sheet pushed into a corner of the free area: the notice lies whole inside the free
    // area, its text whole, and over the window in use as far as the area lets it.
    void avvisoDiLavoroInVista_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("finestra");
        QTest::addColumn<int>("angolo");   // 0: where it opens; 1: bottom right; 2: bottom left
        const std::pair<const char *, const char *> avvisi[] = {
            {"backup", "Attendere...  backup dell'archivio in corso"},
            {"ottimizzazione", "Attendere...  ottimizzazione dell'archivio in corso"}};
        for (const auto &[nome, testo] : avvisi) {
            QTest::newRow(qPrintable(QStringLiteral("%1, principale").arg(QLatin1String(nome))))
                << QString::fromUtf8(testo) << "Avvio" << 0;
            QTest::newRow(qPrintable(QStringLiteral("%1, scheda in basso a destra").arg(QLatin1String(nome))))
                << QString::fromUtf8(testo) << "F_SchedaIntervento" << 1;
            QTest::newRow(qPrintable(QStringLiteral("%1, scheda in basso a sinistra").arg(QLatin1String(nome))))
                << QString::fromUtf8(testo) << "F_SchedaIntervento" << 2;
        }
    }
    void avvisoDiLavoroInVista()
    {
        QFETCH(QString, testo);
        QFETCH(QString, finestra);
        QFETCH(int, angolo);
        Ambiente amb;
        AvvioProva::archivioPronto(amb.db());
        Finestra *f = Finestre::mostra(finestra);
        QVERIFY(f);
        const auto chiudi = qScopeGuard([] { Finestre::scaricaTutte(); QCoreApplication::processEvents(); });
        QCoreApplication::processEvents();
        const QRect area = areaLiberaVoluta();
        const QRect cornice = f->frameGeometry();
        if (angolo == 1)
            f->move(f->pos() + (area.bottomRight() - cornice.bottomRight()));
        else if (angolo == 2)
            f->move(f->pos() + (area.bottomLeft() - cornice.bottomLeft()));
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        AttesaLavoro attesa(testo);
        Attendere *a = Attendere::istanza();
        QVERIFY(a && a->isVisible());
        QCoreApplication::processEvents();
        const QRect avviso = a->frameGeometry();
        QVERIFY2(area.contains(avviso), qPrintable(QStringLiteral("%1,%2 %3x%4 fuori da %5x%6")
                                                     .arg(avviso.x()).arg(avviso.y()).arg(avviso.width())
                                                     .arg(avviso.height()).arg(area.width()).arg(area.height())));
        auto *etichetta = a->findChild<QLabel *>();
        QVERIFY(etichetta);
        QCOMPARE(etichetta->text(), testo);
        QVERIFY2(etichetta->width() >= etichetta->sizeHint().width(),
                 qPrintable(QStringLiteral("%1 px su %2").arg(etichetta->sizeHint().width()).arg(etichetta->width())));
        QRect voluto(QPoint(0, 0), avviso.size());
        voluto.moveCenter(f->frameGeometry().center());
        voluto.moveLeft(std::clamp(voluto.left(), area.left(), area.right() - voluto.width() + 1));
        voluto.moveTop(std::clamp(voluto.top(), area.top(), area.bottom() - voluto.height() + 1));
        QVERIFY2((avviso.topLeft() - voluto.topLeft()).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("%1,%2 invece di %3,%4").arg(avviso.x()).arg(avviso.y())
                                .arg(voluto.x()).arg(voluto.y())));
    }

    // The contract's equipment row keeps its boxes, and the list its columns, where they
    // were when the padlock closes the contract and hides the row's button.
    void rigaApparecchiatureColLucchetto()
    {
        Ambiente amb;
        ConPazienza pazienza(amb);
        Finestra *f = Finestre::mostra(QStringLiteral("F_ContrattiAssistenza"));
        QVERIFY(f);
        auto *schede = f->findChild<QTabWidget *>();
        QVERIFY(schede);
        schede->setCurrentWidget(Prova::controllo(f, "TabApparecchiature"));
        const auto misure = [&] {
            QStringList m;
            for (const char *nome : {"Numero", "CodiceArticolo", "descrizione", "Matricola"}) {
                QWidget *w = Prova::controllo(f, nome);
                m << QStringLiteral("%1 %2+%3").arg(nome).arg(w->mapTo(f, QPoint(0, 0)).x()).arg(w->width());
            }
            auto *g = Prova::controllo<Griglia>(f, "RigheArt");
            for (int c = 0; c < g->cols(); ++c)
                m << QStringLiteral("colonna %1: %2").arg(c).arg(g->isColumnHidden(c) ? 0 : g->columnWidth(c));
            return m;
        };
        QCoreApplication::processEvents();
        const QStringList aperto = misure();
        Prova::clicca(f, "Lucchetto");
        QCoreApplication::processEvents();
        QVERIFY(Prova::controllo<QAbstractButton>(f, "Lucchetto")->isChecked());
        QCOMPARE(misure(), aperto);
        Prova::clicca(f, "Lucchetto");
        QCoreApplication::processEvents();
        QCOMPARE(misure(), aperto);
    }

    // The customer's equipment list leaves no width to spare beside its columns: its
    // description and serial take it.
    void elencoApparecchiatureSenzaSpazioAvanzato()
    {
        Ambiente amb;
        ConPazienza pazienza(amb);
        Finestra *f = Finestre::mostra(QStringLiteral("F_ApparecchiatureCliente"));
        QVERIFY(f);
        QCoreApplication::processEvents();
        auto *g = Prova::controllo<Griglia>(f, "Griglia");
        int colonne = 0;
        for (int c = 0; c < g->cols(); ++c)
            if (!g->isColumnHidden(c))
                colonne += g->columnWidth(c);
        QVERIFY2(colonne >= g->viewport()->width(),
                 qPrintable(QStringLiteral("%1 px di colonne su %2").arg(colonne).arg(g->viewport()->width())));
    }

    // The customer card's phone boxes, grown to show a number whole, leave its lists their
    // columns' width: none scrolls sideways.
    void schedaClienteSenzaBarreDiLato()
    {
        Ambiente amb;
        ConPazienza pazienza(amb);
        Finestra *f = Finestre::mostra(QStringLiteral("F_Contatti"));
        QVERIFY(f);
        QCoreApplication::processEvents();
        if (!f->findChild<QScrollArea *>(QStringLiteral("areaScorrevole")))
            for (Griglia *g : f->findChildren<Griglia *>())
                QVERIFY2(!g->horizontalScrollBar()->isVisible(),
                         qPrintable(QStringLiteral("%1: %2 px di colonne su %3").arg(g->objectName())
                                        .arg(g->horizontalHeader()->length()).arg(g->viewport()->width())));
    }

    // Ticking "Apparecchiatura" on the article card shows the meter-click costs in the
    // room kept for them: the window and the card's boxes stay where they were.
    void schedaArticoloFerma()
    {
        Ambiente amb;
        ConPazienza pazienza(amb);
        Finestra *f = Finestre::mostra(QStringLiteral("F_Magazzino"));
        QVERIFY(f);
        const auto misure = [&] {
            QStringList m{QStringLiteral("finestra %1,%2 %3x%4").arg(f->x()).arg(f->y()).arg(f->width()).arg(f->height())};
            for (const char *nome : {"CodiceArticolo", "DescrizioneArticolo", "Iva", "Um", "Apparecchiatura", "Stato",
                                     "Registra", "RigheListino"}) {
                QWidget *w = Prova::controllo(f, nome);
                const QPoint p = w->mapTo(f, QPoint(0, 0));
                m << QStringLiteral("%1 %2,%3 %4x%5").arg(nome).arg(p.x()).arg(p.y()).arg(w->width()).arg(w->height());
            }
            return m;
        };
        QCoreApplication::processEvents();
        const QStringList prima = misure();
        auto *spunta = Prova::controllo<QAbstractButton>(f, "Apparecchiatura");
        QTest::mouseClick(spunta, Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(spunta->isChecked());
        QVERIFY(Prova::controllo(f, "CostoScattoContatore")->isVisible());
        QCOMPARE(misure(), prima);
        QTest::mouseClick(spunta, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(misure(), prima);
    }
};

// Runs in the test's own process: one child per screen size.
class TestSchermi : public QObject {
    Q_OBJECT

private slots:
    void dentroLoSchermo_data()
    {
        QTest::addColumn<QString>("schermo");
        QTest::newRow("1366x768 barra 40") << QStringLiteral("1366x768 barra=40");
        QTest::newRow("1920x1080 al 150%") << QStringLiteral("1920x1080 scala=1.5");
        QTest::newRow("1920x1080 al 125%") << QStringLiteral("1920x1080 scala=1.25");
        // A taskbar of 40 screen pixels is 27 of the program's at 150%.
        QTest::newRow("1920x1080 al 150% barra 40") << QStringLiteral("1920x1080 scala=1.5 barra=27");
        QTest::newRow("1280x1024") << QStringLiteral("1280x1024");
        QTest::newRow("1024x768") << QStringLiteral("1024x768");
    }
    void dentroLoSchermo()
    {
        QFETCH(QString, schermo);
        QProcess figlio;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(VariabileSchermo), schermo);
        figlio.setProcessEnvironment(env);
        figlio.setProcessChannelMode(QProcess::MergedChannels);
        figlio.start(QCoreApplication::applicationFilePath(), {QStringLiteral("-silent")});
        QVERIFY(figlio.waitForFinished(240000));
        const QString uscita = QString::fromUtf8(figlio.readAll());
        QVERIFY2(figlio.exitStatus() == QProcess::NormalExit && figlio.exitCode() == 0, qPrintable(uscita));
        QVERIFY2(uscita.contains(QLatin1String("Totals:")) && uscita.contains(QLatin1String(" 0 failed")),
                 qPrintable(uscita));
    }
};

int main(int argc, char **argv)
{
    const Schermo schermo = schermoVoluto();
    if (!schermo.pixel.isValid()) {
        QApplication app(argc, argv);
        TestSchermi t;
        return QTest::qExec(&t, argc, argv);
    }
    // The child: an offscreen screen of that size, with window frames.
    QTemporaryDir cartella;
    const QString config = cartella.filePath(QStringLiteral("schermo.json"));
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly))
        return 2;
    // A scaled desktop tells its scale through its dots per inch; larger fonts alone come
    // with the scaling off.
    const int dpi = schermo.scala != 1 ? qRound(96 * schermo.scala) : schermo.dpi;
    if (schermo.dpi != 96)
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    f.write(QStringLiteral(R"({"windowFrameMargins": true, "screens": [{"name": "Schermo", "x": 0, "y": 0,
        "width": %1, "height": %2, "logicalDpi": %3, "logicalBaseDpi": 96, "dpr": 1}]})")
                .arg(schermo.pixel.width()).arg(schermo.pixel.height()).arg(dpi).toUtf8());
    f.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toUtf8());
    QApplication app(argc, argv);
    NelloSchermo t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_schermi.moc"
