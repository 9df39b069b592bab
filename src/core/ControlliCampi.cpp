#include "core/ControlliCampi.h"

#include "core/Routines.h"
#include "platform/Database.h"
#include "platform/Dialoghi.h"

#include <cassert>
#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <cmath>

namespace core {

namespace {

FonteLarghezze &fonte()
{
    static FonteLarghezze f;
    return f;
}

bool cifra(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool soloCifre(const QString &s)
{
    for (QChar c : s)
        if (!cifra(c))
            return false;
    return true;
}

// Digits grouped by separators: 1 to 3 digits first, then groups of exactly 3.
// The digits alone, or nullopt.
std::optional<QString> migliaia(const QString &s, const QString &separatori)
{
    QStringList gruppi;
    QString gruppo;
    for (QChar c : s) {
        if (separatori.contains(c)) {
            gruppi << gruppo;
            gruppo.clear();
        } else if (cifra(c)) {
            gruppo += c;
        } else {
            return std::nullopt;
        }
    }
    gruppi << gruppo;
    if (gruppi.size() == 1)
        return gruppi.front().isEmpty() ? std::nullopt : std::optional<QString>(gruppi.front());
    if (gruppi.front().isEmpty() || gruppi.front().size() > 3)
        return std::nullopt;
    for (int i = 1; i < gruppi.size(); ++i)
        if (gruppi.at(i).size() != 3)
            return std::nullopt;
    return gruppi.join(QString());
}

// The sign taken off: true when the text was negative.
bool togliSegno(QString &s)
{
    if (!s.startsWith(QLatin1Char('-')))
        return false;
    s.remove(0, 1);
    return true;
}

} // namespace

void impostaFonteLarghezze(FonteLarghezze f)
{
    fonte() = std::move(f);
}

int larghezzaCampo(const QString &tabella, const QString &campo)
{
    if (fonte())
        return fonte()(tabella, campo);
    auto &d = db::Database::istanza();
    return d.aperto() ? d.larghezzaCampo(tabella, campo) : 0;
}

Eccedenza testoTroppoLungo(const QString &tabella, const QString &campo, const QString &testo)
{
    const int larghezza = larghezzaCampo(tabella, campo);
    if (larghezza > 0 && testo.size() > larghezza)
        return {campo, larghezza};
    return {};
}

Eccedenza testoTroppoLungo(const QString &tabella, const QStringList &campi, const QVariantList &valori)
{
    for (int i = 0; i < campi.size() && i < valori.size(); ++i) {
        if (valori.at(i).typeId() != QMetaType::QString)
            continue;
        if (const auto e = testoTroppoLungo(tabella, campi.at(i), valori.at(i).toString()))
            return e;
    }
    return {};
}

EccedenzaCasella primoTestoTroppoLungo(const std::vector<TestoDaScrivere> &testi, db::Database *db)
{
    for (const TestoDaScrivere &t : testi) {
        const int larghezza = db ? db->larghezzaCampo(t.tabella, t.campo) : larghezzaCampo(t.tabella, t.campo);
        if (larghezza > 0 && t.valore.size() > larghezza)
            return {t.casella, t.tabella, t.campo, larghezza};
    }
    return {};
}

QString messaggioTestoTroppoLungo(const Eccedenza &e)
{
    return QStringLiteral("IL CAMPO %1 ACCETTA AL MASSIMO %2 CARATTERI: ACCORCIARE IL TESTO. NULLA E' STATO REGISTRATO")
        .arg(e.campo)
        .arg(e.larghezza);
}

namespace {

// The amount as typed, whatever its size.
std::optional<double> leggiImportoIntero(const QString &testo)
{
    QString s = testo.trimmed();
    if (s.isEmpty())
        return 0.0;
    const bool negativo = togliSegno(s);
    QString intera = s;
    QString decimali;
    if (const int virgola = s.indexOf(QLatin1Char(',')); virgola >= 0) {
        intera = s.left(virgola);
        decimali = s.mid(virgola + 1);
        if (!soloCifre(decimali) || (intera.isEmpty() && decimali.isEmpty()))
            return std::nullopt;
        if (!intera.isEmpty()) {
            const auto cifre = migliaia(intera, QStringLiteral("."));
            if (!cifre)
                return std::nullopt;
            intera = *cifre;
        }
    } else if (s.count(QLatin1Char('.')) == 1) {
        const int punto = s.indexOf(QLatin1Char('.'));
        intera = s.left(punto);
        decimali = s.mid(punto + 1);
        if (!soloCifre(intera) || !soloCifre(decimali) || (intera.isEmpty() && decimali.isEmpty()))
            return std::nullopt;
    } else {
        const auto cifre = migliaia(s, QStringLiteral("."));
        if (!cifre)
            return std::nullopt;
        intera = *cifre;
    }
    bool ok = false;
    const double v = (QStringLiteral("0") + intera + QLatin1Char('.') + decimali + QLatin1Char('0')).toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return negativo ? -v : v;
}

bool troppoGrande(double v) { return std::fabs(v) > MassimoImporto; }

} // namespace

std::optional<double> leggiImporto(const QString &testo)
{
    const auto v = leggiImportoIntero(testo);
    if (!v || troppoGrande(*v))
        return std::nullopt;
    return v;
}

std::optional<qint64> leggiIntero(const QString &testo, qint64 minimo, qint64 massimo)
{
    QString s = testo.trimmed();
    qint64 v = 0;
    if (!s.isEmpty()) {
        const bool negativo = togliSegno(s);
        const auto cifre = migliaia(s, QStringLiteral(".,"));
        if (!cifre)
            return std::nullopt;
        bool ok = false;
        v = (negativo ? QLatin1Char('-') + *cifre : *cifre).toLongLong(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (v < minimo || v > massimo)
        return std::nullopt;
    return v;
}

double importo(const QString &testo)
{
    return leggiImporto(testo).value_or(0.0);
}

qint64 intero(const QString &testo)
{
    return leggiIntero(testo).value_or(0);
}

QString messaggioNonNumero(const QString &campo)
{
    return QStringLiteral("IL CAMPO %1 DEVE CONTENERE UN NUMERO").arg(campo);
}

QString messaggioImportoTroppoGrande(const QString &campo)
{
    return QStringLiteral("IL CAMPO %1 ACCETTA AL MASSIMO 9.999.999.999.999,99").arg(campo);
}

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

const QString MessaggioDataErrata = QStringLiteral("La data non è corretta");

QString difetto(const Casella &c)
{
    const QString testo = c.testo ? *c.testo : testoCasella(c.casella);
    switch (c.genere) {
    case Genere::Testo:
        if (const auto e = testoTroppoLungo(c.tabella, c.campo, testo))
            return messaggioTestoTroppoLungo(e);
        return {};
    case Genere::Importo:
        if (leggiImporto(testo))
            return {};
        if (leggiImportoIntero(testo))
            return messaggioImportoTroppoGrande(c.campo);
        return messaggioNonNumero(c.campo);
    case Genere::Intero:
        if (testo.trimmed().isEmpty())
            return {};
        return leggiIntero(testo, c.minimo, c.massimo) ? QString() : messaggioNonNumero(c.campo);
    case Genere::NumeroDocumento:
        if (testo.trimmed().isEmpty())
            return {};
        return leggiIntero(testo, 1, MassimoNumeroDocumento) ? QString() : messaggioNonNumero(c.campo);
    case Genere::Data:
        if (testo.trimmed().isEmpty() || LeggiData(testo).isValid())
            return {};
        return MessaggioDataErrata;
    }
    return {};
}

} // namespace

std::optional<qint64> numeroDaScorrere(QWidget *casella, const QString &tabella, const QString &campo)
{
    if (!controllaCampi({{casella, tabella, campo, Genere::Intero}}))
        return std::nullopt;
    return intero(testoCasella(casella));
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
    Dialoghi::messaggio(messaggioTestoTroppoLungo({e.campo, e.larghezza}), Dialoghi::Icona::Critico);
}

bool controllaCampi(const std::vector<Casella> &caselle)
{
    for (const auto &c : caselle) {
        const QString messaggio = difetto(c);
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

QString testoEtichetta(const QLabel *l)
{
    QString t = l->text();
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    t = t.simplified();
    while (t.endsWith(QLatin1Char(':')))
        t = t.chopped(1).trimmed();
    return t;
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
    const QLabel *l = etichettaNelLayout(casella);
    if (!l)
        l = etichettaAccanto(casella);
    const QString t = l ? testoEtichetta(l) : QString();
    return t.isEmpty() ? casella->objectName() : t;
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

bool nomeClienteValido(const QString &nome)
{
    if (nome.trimmed().isEmpty())
        return nome.isEmpty();
    for (QChar c : nome)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t')
            || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return false;
    return true;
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
