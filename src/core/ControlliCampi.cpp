#include "core/ControlliCampi.h"

#include "platform/Dialoghi.h"

#include <cassert>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextDocumentFragment>
#include <QTextEdit>

namespace core {

QString testoCasella(const QWidget *casella)
{
    if (auto *e = qobject_cast<const QLineEdit *>(casella)) return e->text();
    if (auto *c = qobject_cast<const QComboBox *>(casella)) return c->currentText();
    if (auto *p = qobject_cast<const QPlainTextEdit *>(casella)) return p->toPlainText();
    if (auto *t = qobject_cast<const QTextEdit *>(casella)) return t->toPlainText();
    return {};
}

namespace {

// Every tab page and stacked page between the box and its window to the front.
void portaInPrimoPiano(QWidget *casella)
{
    for (QWidget *w = casella ? casella->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto *schede = qobject_cast<QTabWidget *>(w)) {
            for (int i = 0; i < schede->count(); ++i)
                if (schede->widget(i)->isAncestorOf(casella))
                    schede->setCurrentIndex(i);
        } else if (auto *pila = qobject_cast<QStackedWidget *>(w)) {
            if (qobject_cast<QTabWidget *>(pila->parentWidget()))
                continue;   // the tab widget's own pages: set through the tabs
            for (int i = 0; i < pila->count(); ++i)
                if (pila->widget(i)->isAncestorOf(casella))
                    pila->setCurrentIndex(i);
        }
        if (w->isWindow())
            break;
    }
}

} // namespace

qint64 numeroDaScorrere(const QWidget *casella)
{
    return interoIniziale(testoCasella(casella));
}

void mostraCasella(QWidget *casella)
{
    if (!casella)
        return;
    portaInPrimoPiano(casella);
    casella->setFocus(Qt::OtherFocusReason);
}

void avvisaTroppoLungo(QWidget *casella, const EccedenzaCasella &e)
{
    assert(casella);
    mostraCasella(casella);
    Dialoghi::messaggio(messaggioTestoTroppoLungo({etichettaCasella(casella), e.larghezza}), Dialoghi::Icona::Critico);
}

bool controllaCampi(const std::vector<Casella> &caselle)
{
    for (const auto &c : caselle) {
        const QString messaggio = difettoValore(c.testo ? *c.testo : testoCasella(c.casella), c.tabella,
                                               c.campo, c.genere, c.minimo, c.massimo, etichettaCasella(c.casella));
        if (messaggio.isEmpty())
            continue;
        portaInPrimoPiano(c.casella);
        // The date boxes say it as they do when the box is left.
        if (c.genere == Genere::Data)
            Dialoghi::messaggio(messaggio, Dialoghi::Icona::Critico, Dialoghi::Pulsanti::Ok, QStringLiteral("DATA"));
        else
            Dialoghi::messaggio(messaggio, Dialoghi::Icona::Critico);
        mostraCasella(c.casella);
        return false;
    }
    return true;
}

namespace {

// A caption as read: the access key's "&" taken off ("&&" is one "&"), blanks folded, a
// closing ":" dropped.
QString testoDetto(QString t)
{
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return t;
}

QString senzaDuePunti(QString t)
{
    t = t.simplified();
    while (t.endsWith(QLatin1Char(':')))
        t = t.chopped(1).trimmed();
    return t;
}

QString testoEtichetta(const QLabel *l)
{
    const QString t = l->text();
    // A label drawn from markup ("CO<sub>2</sub>") is read as the user reads it.
    if (l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(t)))
        return senzaDuePunti(QTextDocumentFragment::fromHtml(t).toPlainText());
    return senzaDuePunti(testoDetto(t));
}

// The layout that holds `cosa` (a box or a layout) as one of its own items, and where.
QLayout *contenitore(QLayout *l, const QObject *cosa, int &posizione)
{
    for (int i = 0; l && i < l->count(); ++i) {
        QLayoutItem *it = l->itemAt(i);
        if (it->widget() == cosa || it->layout() == cosa) {
            posizione = i;
            return l;
        }
        if (QLayout *dentro = contenitore(it->layout(), cosa, posizione))
            return dentro;
    }
    return nullptr;
}

const QLabel *etichettaPrima(QLayout *l, int posizione)
{
    if (auto *griglia = qobject_cast<QGridLayout *>(l)) {
        int riga = 0, colonna = 0, righe = 0, colonne = 0;
        griglia->getItemPosition(posizione, &riga, &colonna, &righe, &colonne);
        const auto etichettaIn = [griglia](int r, int c) -> const QLabel * {
            QLayoutItem *it = r >= 0 && c >= 0 ? griglia->itemAtPosition(r, c) : nullptr;
            return it ? qobject_cast<const QLabel *>(it->widget()) : nullptr;
        };
        // Beside it, then over it, then further along its row (one label for several boxes).
        if (const QLabel *e = etichettaIn(riga, colonna - 1))
            return e;
        if (const QLabel *e = etichettaIn(riga - 1, colonna))
            return e;
        for (int c = colonna - 2; c >= 0; --c)
            if (const QLabel *e = etichettaIn(riga, c))
                return e;
        return nullptr;
    }
    if (qobject_cast<QHBoxLayout *>(l)) {
        for (int i = posizione - 1; i >= 0; --i)
            if (auto *e = qobject_cast<const QLabel *>(l->itemAt(i)->widget()))
                return e;
    } else if (posizione > 0) {
        if (auto *e = qobject_cast<const QLabel *>(l->itemAt(posizione - 1)->widget()))
            return e;
    }
    return nullptr;
}

// The box's own row first; a row of its own with no label (a box with its buttons)
// stands in the row of the layout that holds it.
const QLabel *etichettaNelLayout(const QWidget *casella)
{
    const QWidget *p = casella->parentWidget();
    QLayout *radice = p ? p->layout() : nullptr;
    int posizione = -1;
    for (QLayout *l = contenitore(radice, casella, posizione); l; l = contenitore(radice, l, posizione))
        if (const QLabel *e = etichettaPrima(l, posizione))
            return e;
    return nullptr;
}

// Boxes placed by position: the nearest of the labels left of the box on its line and
// those just above it; a label far off belongs to something else.
const QLabel *etichettaAccanto(const QWidget *casella)
{
    const QWidget *p = casella->parentWidget();
    if (!p)
        return nullptr;
    const QRect b = casella->geometry();
    const QLabel *sinistra = nullptr, *sopra = nullptr;
    int distanzaSinistra = 0, distanzaSopra = 0;
    for (const QLabel *l : p->findChildren<const QLabel *>(Qt::FindDirectChildrenOnly)) {
        if (l->isHidden() && casella->isVisible())
            continue;
        const QRect g = l->geometry();
        const bool stessaRiga = g.center().y() >= b.top() && g.center().y() <= b.bottom();
        if (stessaRiga && g.right() <= b.left() + 2 && b.left() - g.right() <= 200) {
            const int d = b.left() - g.right();
            if (!sinistra || d < distanzaSinistra) {
                sinistra = l;
                distanzaSinistra = d;
            }
        } else if (g.bottom() <= b.top() + 2 && b.top() - g.bottom() <= b.height() && g.left() < b.right()
                   && g.right() > b.left()) {
            const int d = b.top() - g.bottom();
            if (!sopra || d < distanzaSopra) {
                sopra = l;
                distanzaSopra = d;
            }
        }
    }
    if (sinistra && sopra)
        return distanzaSopra <= distanzaSinistra ? sopra : sinistra;
    return sinistra ? sinistra : sopra;
}

} // namespace

QString etichettaCasella(const QWidget *casella)
{
    if (!casella)
        return {};
    for (const QLabel *l : casella->window()->findChildren<const QLabel *>())
        if (l->buddy() == casella)
            return testoEtichetta(l);
    // A box with no label of its own (an entry row under its grid's headings) says its name.
    if (!casella->accessibleName().isEmpty())
        return casella->accessibleName();
    // A tick box or option button carries its caption itself; a label near it is another's.
    if (qobject_cast<const QCheckBox *>(casella) || qobject_cast<const QRadioButton *>(casella))
        if (const QString t = senzaDuePunti(testoDetto(static_cast<const QAbstractButton *>(casella)->text()));
            !t.isEmpty())
            return t;
    const QLabel *l = etichettaNelLayout(casella);
    if (!l)
        l = etichettaAccanto(casella);
    if (const QString t = l ? testoEtichetta(l) : QString(); !t.isEmpty())
        return t;
    // No label of its own: a frame or a tab's page that labels none of its boxes is captioned
    // by its title (a notes box under "Clausole", a page "Note" of one box); in one that does,
    // the title is the group's, not its.
    for (const QWidget *w = casella->parentWidget(); w && !w->isWindow(); w = w->parentWidget()) {
        QString titolo;
        if (auto *riquadro = qobject_cast<const QGroupBox *>(w))
            titolo = riquadro->title();
        else if (auto *pila = qobject_cast<const QStackedWidget *>(w->parentWidget()))
            if (auto *schede = qobject_cast<const QTabWidget *>(pila->parentWidget()))
                titolo = schede->tabText(schede->indexOf(w));
        titolo = senzaDuePunti(testoDetto(titolo));
        if (titolo.isEmpty())
            continue;
        if (w->findChild<const QLabel *>())
            break;
        return titolo;
    }
    return casella->objectName();
}

QString messaggioCampoObbligatorio(const QWidget *casella)
{
    return QStringLiteral("%1: IL CAMPO %2 E' VUOTO O NON E' CORRETTO")
        .arg(QString::fromUtf8(MessaggioCampiObbligatori), etichettaCasella(casella));
}

void avvisaCampoObbligatorio(QWidget *casella)
{
    portaInPrimoPiano(casella);
    Dialoghi::messaggio(messaggioCampoObbligatorio(casella), Dialoghi::Icona::Critico);
    mostraCasella(casella);
}

void avvisaCasella(QWidget *casella, const QString &messaggio)
{
    if (messaggio == QLatin1String(MessaggioCampiObbligatori)) {
        avvisaCampoObbligatorio(casella);
        return;
    }
    // The page that holds the box first: the user must see what to mend.
    mostraCasella(casella);
    Dialoghi::messaggio(messaggio, Dialoghi::Icona::Critico);
    mostraCasella(casella);
}

bool controllaNomeCliente(QWidget *casella, const QString &nome)
{
    if (nomeClienteValido(nome))
        return true;
    portaInPrimoPiano(casella);
    Dialoghi::messaggio(QString::fromUtf8(MessaggioNomeClienteNonValido), Dialoghi::Icona::Critico);
    mostraCasella(casella);
    return false;
}

} // namespace core
