#include "platform/Dialoghi.h"

#include "platform/Stampanti.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace Dialoghi {

namespace {

QString titoloOPredefinito(const QString &titolo)
{
    return titolo.isEmpty() ? QString::fromLatin1(TitoloPredefinito) : titolo;
}

std::function<QWidget *()> g_sopra;

int g_attesaTasti = 500;
int g_mostrati = 0;

// Keys that reach a box before the user can have read it were typed for the box that
// raised it: the clerk types ahead while the focus moves on. They answer nothing (Space,
// Enter, a button's letter); the box stays up until a key pressed after a pause. The
// first moments count from the box's coming (shown, then given the focus, however late)
// and go on while the keys keep coming: a code typed on without a look at the screen is
// typed ahead whole. Once the box has gone, the characters among them go to the text box
// the focus was in when it came, even where the box's caller moved the focus on: they were
// typed for that box, and what the clerk typed is kept whole.
class TastiInAnticipo : public QObject {
public:
    explicit TastiInAnticipo(QWidget *box) : m_box(box), m_casella(casellaDiTesto(QApplication::focusWidget()))
    {
        m_tempo.start();
        qApp->installEventFilter(this);
    }
    ~TastiInAnticipo() override
    {
        qApp->removeEventFilter(this);
        if (!m_casella || m_caratteri.isEmpty())
            return;
        // After the box's own closing and whatever its caller does next.
        QTimer::singleShot(0, m_casella, [casella = m_casella, caratteri = m_caratteri] {
            if (!casella || !casella->isVisible() || casellaDiTesto(casella) != casella)
                return;
            for (const auto &[tasto, testo] : caratteri)
                for (const QEvent::Type tipo : {QEvent::KeyPress, QEvent::KeyRelease}) {
                    QKeyEvent e(tipo, tasto, Qt::NoModifier, testo);
                    QCoreApplication::sendEvent(casella, &e);
                    if (!casella)
                        return;
                }
        });
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == m_box && (e->type() == QEvent::Show || e->type() == QEvent::WindowActivate))
            m_tempo.start();
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease && e->type() != QEvent::ShortcutOverride)
            return false;
        if (!m_box || !o->isWidgetType() || static_cast<QWidget *>(o)->window() != m_box)
            return false;
        if (m_tempo.elapsed() >= g_attesaTasti)
            return false;
        if (e->type() == QEvent::KeyPress) {
            m_tempo.start();
            const auto *k = static_cast<QKeyEvent *>(e);
            const QString testo = k->text();
            if (!(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) && testo.size() == 1
                && testo.at(0).isPrint())
                m_caratteri.append({k->key(), testo});
        }
        e->accept();
        return true;
    }

private:
    // The box being typed in that w is (or is part of), if it takes text.
    static QWidget *casellaDiTesto(QWidget *w)
    {
        if (!w || !w->isEnabled())
            return nullptr;
        if (auto *riga = qobject_cast<QLineEdit *>(w)) {
            if (auto *lista = qobject_cast<QComboBox *>(riga->parentWidget()); lista && lista->lineEdit() == riga)
                return lista->isEditable() ? lista : nullptr;
            return riga->isReadOnly() ? nullptr : riga;
        }
        if (auto *lista = qobject_cast<QComboBox *>(w))
            return lista->isEditable() ? lista : nullptr;
        if (auto *testo = qobject_cast<QPlainTextEdit *>(w))
            return testo->isReadOnly() ? nullptr : testo;
        if (auto *testo = qobject_cast<QTextEdit *>(w))
            return testo->isReadOnly() ? nullptr : testo;
        if (auto *numero = qobject_cast<QAbstractSpinBox *>(w))
            return numero->isReadOnly() ? nullptr : numero;
        return nullptr;
    }

    QPointer<QWidget> m_box;
    QPointer<QWidget> m_casella;
    QList<std::pair<int, QString>> m_caratteri;
    QElapsedTimer m_tempo;
};

// A box of a window that shows a text: where the box is seen and where its text is drawn,
// on the screen.
struct Valore {
    QRect casella, testo;
};

// Where a box's text is drawn, on the screen, cut to what is in sight of it; empty when none.
Valore valoreIn(const QWidget *w, QRect zona)
{
    const QRect visto = w->visibleRegion().boundingRect();
    zona &= visto;
    if (zona.isEmpty())
        return {};
    return {QRect(w->mapToGlobal(visto.topLeft()), visto.size()), QRect(w->mapToGlobal(zona.topLeft()), zona.size())};
}

QList<Valore> valoriDi(const QWidget *finestra)
{
    QList<Valore> v;
    for (const QLineEdit *e : finestra->findChildren<QLineEdit *>()) {
        if (!e->isVisible() || e->displayText().isEmpty())
            continue;
        QStyleOptionFrame o;
        o.initFrom(e);
        QRect zona = e->style()->subElementRect(QStyle::SE_LineEditContents, &o, e).marginsRemoved(e->textMargins());
        const int largo = std::min(e->fontMetrics().horizontalAdvance(e->displayText()), zona.width());
        zona = QStyle::alignedRect(e->layoutDirection(), QStyle::visualAlignment(e->layoutDirection(), e->alignment()),
                                   QSize(largo, zona.height()), zona);
        // Only what is in sight: a box may lie partly outside a scrolled page.
        if (const Valore valore = valoreIn(e, zona); !valore.testo.isEmpty())
            v.append(valore);
    }
    return v;
}

// The multi-line boxes of a window that hold a text: their whole page of text counts.
QList<Valore> testiDi(const QWidget *finestra)
{
    QList<Valore> v;
    const auto aggiungi = [&](const QAbstractScrollArea *a, bool vuoto) {
        if (!a->isVisible() || vuoto)
            return;
        const QWidget *vista = a->viewport();
        if (const Valore valore = valoreIn(vista, vista->rect()); !valore.testo.isEmpty())
            v.append(valore);
    };
    for (const QPlainTextEdit *t : finestra->findChildren<QPlainTextEdit *>())
        aggiungi(t, t->document()->isEmpty());
    for (const QTextEdit *t : finestra->findChildren<QTextEdit *>())
        aggiungi(t, t->document()->isEmpty());
    return v;
}

// Whether a message at r lies over the text of a box of which some is left in sight: such
// a box looks emptied, or shows a wrong value, while the message is up.
bool nascondeUnValore(const QList<Valore> &valori, const QRect &r)
{
    return std::any_of(valori.cbegin(), valori.cend(), [&](const Valore &v) {
        return v.casella.intersects(r) && !r.contains(v.casella) && r.intersects(v.testo);
    });
}

// The controls the user has just touched (a key or a click): boxes, check boxes, grids with
// the row the key or the click went to. The newest first, a few of them.
struct Tocco {
    QPointer<QWidget> controllo;
    int riga = -1;   // in a list or a grid
};

class Tocchi : public QObject {
public:
    static Tocchi &io()
    {
        static Tocchi t;
        return t;
    }
    const QList<Tocco> &ultimi() const { return m_ultimi; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if ((e->type() != QEvent::KeyPress && e->type() != QEvent::MouseButtonPress) || !o->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(o);
        Tocco t;
        for (QWidget *p = w; p && !p->isWindow() && !t.controllo; p = p->parentWidget()) {
            if (auto *vista = qobject_cast<QAbstractItemView *>(p)) {
                t.controllo = vista;
                t.riga = vista->currentIndex().row();
                if (e->type() == QEvent::MouseButtonPress && w == vista->viewport())
                    t.riga = vista->indexAt(static_cast<QMouseEvent *>(e)->position().toPoint()).row();
            } else if (qobject_cast<QCheckBox *>(p) || qobject_cast<QPlainTextEdit *>(p) || qobject_cast<QTextEdit *>(p)) {
                t.controllo = p;
            }
        }
        if (!t.controllo)
            return false;
        m_ultimi.erase(std::remove_if(m_ultimi.begin(), m_ultimi.end(),
                                      [&](const Tocco &x) {
                                          return !x.controllo || (x.controllo == t.controllo && x.riga == t.riga);
                                      }),
                       m_ultimi.end());
        m_ultimi.prepend(t);
        while (m_ultimi.size() > 8)
            m_ultimi.removeLast();
        return false;
    }

private:
    QList<Tocco> m_ultimi;
};

// Also under a core application (tests without widgets): no cast to QApplication.
void seguiITocchi() { QCoreApplication::instance()->installEventFilter(&Tocchi::io()); }
Q_COREAPP_STARTUP_FUNCTION(seguiITocchi)

QString senzaTastoDAccesso(QString t)
{
    t.replace(QLatin1String("&&"), QChar(0x1));
    t.remove(QLatin1Char('&'));
    t.replace(QChar(0x1), QLatin1Char('&'));
    return t.simplified();
}

// What a message must leave in sight whole, on the screen: of the window below, the
// grid rows, multi-line boxes and check boxes the user has just touched, and the check
// boxes and boxes it names by their caption.
QList<QRect> daLasciareInVista(const QWidget *finestra, const QString &testo)
{
    QList<QRect> r;
    const auto inVista = [&](const QWidget *w, QRect zona) {
        if (!w->isVisible() || w->window() != finestra)
            return;
        zona &= w->visibleRegion().boundingRect();
        if (!zona.isEmpty())
            r.append(QRect(w->mapToGlobal(zona.topLeft()), zona.size()));
    };
    for (const Tocco &t : Tocchi::io().ultimi()) {
        if (!t.controllo)
            continue;
        if (auto *vista = qobject_cast<QAbstractItemView *>(t.controllo.data())) {
            if (t.riga < 0 || !vista->model())
                continue;
            // The row across the columns in sight.
            QRect riga;
            for (int c = 0; c < vista->model()->columnCount(); ++c)
                riga |= vista->visualRect(vista->model()->index(t.riga, c));
            inVista(vista->viewport(), riga & vista->viewport()->rect());
        } else {
            inVista(t.controllo, t.controllo->rect());
        }
    }
    const QString detto = testo.simplified();
    const auto nomina = [&](const QString &didascalia) {
        const QString d = senzaTastoDAccesso(didascalia);
        return d.size() > 2 && detto.contains(d, Qt::CaseInsensitive);
    };
    for (const QCheckBox *c : finestra->findChildren<QCheckBox *>())
        if (nomina(c->text()))
            inVista(c, c->rect());
    for (const QLabel *l : finestra->findChildren<QLabel *>())
        if (l->buddy() && nomina(l->text()))
            inVista(l->buddy(), l->buddy()->rect());
    return r;
}

// The message box, placed where it hides no value of the window below: centred over it
// as the toolkit puts it, or else at the nearest height on the screen where it hides none.
// What the user has just touched, or the message names, is kept clear of first; then the
// values of the one-line boxes, then those of the multi-line ones; where no height on the
// screen leaves all of them in sight, the first ones are kept.
class Riquadro : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent *e) override
    {
        QMessageBox::showEvent(e);
        const QWidget *sotto = parentWidget() ? parentWidget()->window() : nullptr;
        if (e->spontaneous() || !sotto || !sotto->isVisible() || !screen())
            return;
        // The title bar the window manager adds above, when not known yet.
        QRect qui = frameGeometry();
        if (qui == geometry())
            qui.setTop(qui.top() - fontMetrics().height() - 10);
        const QList<QRect> inVista = daLasciareInVista(sotto, text());
        const QList<Valore> valori = valoriDi(sotto);
        const QList<Valore> testi = testiDi(sotto);
        const auto libero = [&](const QRect &r, int quanti) {
            return std::none_of(inVista.cbegin(), inVista.cend(), [&](const QRect &v) { return v.intersects(r); })
                   && (quanti < 2 || !nascondeUnValore(valori, r)) && (quanti < 3 || !nascondeUnValore(testi, r));
        };
        if (libero(qui, 3))
            return;
        const QRect schermo = screen()->availableGeometry();
        for (int quanti = 3; quanti >= 1; --quanti)
            for (int passo = 8; passo < schermo.height(); passo += 8)
                for (const int verso : {1, -1}) {
                    const QRect la = qui.translated(0, verso * passo);
                    if (schermo.contains(la) && libero(la, quanti)) {
                        move(pos() + QPoint(0, verso * passo));
                        return;
                    }
                }
    }
};

class Reale : public Risponditore {
public:
    Risposta messaggio(const Messaggio &m) override
    {
        Riquadro box(sopra());
        box.setWindowTitle(m.titolo);
        // Never guessed: a caption holding "<" would turn the whole message into markup.
        box.setTextFormat(Qt::PlainText);
        box.setText(m.testo);
        switch (m.icona) {
        case Icona::Nessuna: box.setIcon(QMessageBox::NoIcon); break;
        case Icona::Informazione: box.setIcon(QMessageBox::Information); break;
        case Icona::Avviso: box.setIcon(QMessageBox::Warning); break;
        case Icona::Critico: box.setIcon(QMessageBox::Critical); break;
        case Icona::Domanda: box.setIcon(QMessageBox::Question); break;
        }
        QMessageBox::StandardButton esc = QMessageBox::Ok;
        switch (m.pulsanti) {
        case Pulsanti::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case Pulsanti::OkAnnulla:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            esc = QMessageBox::Cancel;
            break;
        case Pulsanti::SiNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            esc = QMessageBox::No;
            break;
        case Pulsanti::SiNoAnnulla:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            esc = QMessageBox::Cancel;
            break;
        }
        box.setEscapeButton(esc);
        if (m.predefinita) {
            switch (*m.predefinita) {
            case Risposta::Ok: box.setDefaultButton(QMessageBox::Ok); break;
            case Risposta::Si: box.setDefaultButton(QMessageBox::Yes); break;
            case Risposta::No: box.setDefaultButton(QMessageBox::No); break;
            case Risposta::Annulla: box.setDefaultButton(QMessageBox::Cancel); break;
            }
        }
        const TastiInAnticipo anticipo(&box);
        const int r = box.exec();
        switch (r) {
        case QMessageBox::Ok: return Risposta::Ok;
        case QMessageBox::Yes: return Risposta::Si;
        case QMessageBox::No: return Risposta::No;
        case QMessageBox::Cancel: return Risposta::Annulla;
        default: break;
        }
        // Closed by the title bar: the escape answer.
        return esc == QMessageBox::No ? Risposta::No
             : esc == QMessageBox::Cancel ? Risposta::Annulla : Risposta::Ok;
    }

    RispostaInput input(const RichiestaInput &r) override
    {
        QInputDialog dialogo(sopra());
        dialogo.setWindowTitle(r.titolo);
        dialogo.setLabelText(r.domanda);
        dialogo.setTextValue(r.predefinito);
        for (QLabel *l : dialogo.findChildren<QLabel *>())
            l->setTextFormat(Qt::PlainText);
        if (dialogo.exec() != QDialog::Accepted)
            return {};
        return {dialogo.textValue(), true};
    }

    QString scegliFile(const RichiestaFile &r) override
    {
        return r.modo == ModoFile::Apri
            ? QFileDialog::getOpenFileName(sopra(), r.titolo, r.cartella, r.filtro)
            : QFileDialog::getSaveFileName(sopra(), r.titolo, r.cartella, r.filtro);
    }

    QString scegliCartella(const RichiestaCartella &r) override
    {
        return QFileDialog::getExistingDirectory(sopra(), r.titolo, r.cartella);
    }

    SceltaStampa stampa(const RichiestaStampa &r) override
    {
        return {r.voluta, r.stampante, r.filePdf};
    }
};

Reale &reale()
{
    static Reale r;
    return r;
}

Risponditore *g_risponditore = nullptr;

} // namespace

QWidget *sopra()
{
    if (g_sopra)
        if (QWidget *w = g_sopra())
            return w;
    return QApplication::activeWindow();
}

Risponditore *impostaRisponditore(Risponditore *r)
{
    Risponditore *prima = g_risponditore;
    g_risponditore = r;
    return prima;
}

Risponditore *risponditore()
{
    return g_risponditore ? g_risponditore : &reale();
}

Risposta messaggio(const QString &testo, Icona icona, Pulsanti pulsanti, const QString &titolo)
{
    ++g_mostrati;
    // A print's message: the close box clicked while it waited must not be lost under it.
    Stampanti::primaDiUnBox();
    return risponditore()->messaggio({testo, titoloOPredefinito(titolo), icona, pulsanti});
}

Risposta messaggio(const QString &testo, Icona icona, Pulsanti pulsanti, Risposta predefinita)
{
    ++g_mostrati;
    Stampanti::primaDiUnBox();
    return risponditore()->messaggio({testo, titoloOPredefinito({}), icona, pulsanti, predefinita});
}

bool chiedi(const QString &testo, const QString &titolo)
{
    return messaggio(testo, Icona::Domanda, Pulsanti::SiNo, titolo) == Risposta::Si;
}

int attesaTasti(int millisecondi)
{
    const int prima = g_attesaTasti;
    g_attesaTasti = millisecondi;
    return prima;
}

int mostrati() { return g_mostrati; }

void impostaSopra(std::function<QWidget *()> sopraDi) { g_sopra = std::move(sopraDi); }

RispostaInput input(const QString &domanda, const QString &titolo, const QString &predefinito)
{
    ++g_mostrati;
    Stampanti::primaDiUnBox();
    return risponditore()->input({domanda, titoloOPredefinito(titolo), predefinito});
}

QString scegliFile(ModoFile modo, const QString &titolo, const QString &cartella,
                   const QString &filtro)
{
    return risponditore()->scegliFile({modo, titolo, cartella, filtro});
}

QString scegliCartella(const QString &titolo, const QString &cartella)
{
    return risponditore()->scegliCartella({titolo, cartella});
}

SceltaStampa stampa(const RichiestaStampa &r)
{
    return risponditore()->stampa(r);
}

QString nome(Icona i)
{
    switch (i) {
    case Icona::Nessuna: return QStringLiteral("nessuna");
    case Icona::Informazione: return QStringLiteral("informazione");
    case Icona::Avviso: return QStringLiteral("avviso");
    case Icona::Critico: return QStringLiteral("critico");
    case Icona::Domanda: return QStringLiteral("domanda");
    }
    return {};
}

QString nome(Pulsanti p)
{
    switch (p) {
    case Pulsanti::Ok: return QStringLiteral("OK");
    case Pulsanti::OkAnnulla: return QStringLiteral("OK/Annulla");
    case Pulsanti::SiNo: return QStringLiteral("Si/No");
    case Pulsanti::SiNoAnnulla: return QStringLiteral("Si/No/Annulla");
    }
    return {};
}

QString nome(Risposta r)
{
    switch (r) {
    case Risposta::Ok: return QStringLiteral("OK");
    case Risposta::Annulla: return QStringLiteral("Annulla");
    case Risposta::Si: return QStringLiteral("Si");
    case Risposta::No: return QStringLiteral("No");
    }
    return {};
}

} // namespace Dialoghi
