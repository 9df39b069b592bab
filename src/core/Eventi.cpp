#include "core/Eventi.h"

#include "core/Aspetto.h"
#include "core/Errori.h"

#include <cassert>
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QDropEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QAbstractItemView>
#include <QSpinBox>
#include <QDoubleSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <memory>
#include <optional>
#include <vector>

namespace Eventi {

namespace {

class Ascoltatore;

// Each control's one listener, while the control lives.
QHash<const QWidget *, Ascoltatore *> &ascoltatori()
{
    static QHash<const QWidget *, Ascoltatore *> a;
    return a;
}

// The key a VB KeyPress would see, or -1 for keys that raise none (arrows, Tab, F1...).
int codiceTasto(const QKeyEvent *k)
{
    switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return Invio;
    case Qt::Key_Escape:
        return Esc;
    case Qt::Key_Backspace:
        return Backspace;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        return -1;
    default:
        break;
    }
    const QString t = k->text();
    if (t.isEmpty())
        return -1;
    return t.at(0).unicode();
}

int tastoQt(int codice)
{
    switch (codice) {
    case Invio: return Qt::Key_Return;
    case Esc: return Qt::Key_Escape;
    case Backspace: return Qt::Key_Backspace;
    default: break;
    }
    const QChar c(codice);
    if (c.isLetter() && c.unicode() < 128)
        return c.toUpper().unicode();
    return codice;
}

// Focus changes that are not a move between our controls: a window (message box,
// another program) took the activation, or a popup opened.
bool cambioDiFinestra(Qt::FocusReason r)
{
    return r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason;
}

// The whole text of a line box or of an editable list's edit part.
void selezionaTutto(QWidget *w)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->selectAll();
    else if (auto *c = qobject_cast<QComboBox *>(w); c && c->lineEdit())
        c->lineEdit()->selectAll();
}

// The keys that move the focus from box to box, and the modifiers held with them.
bool diSpostamento(int tasto)
{
    switch (tasto) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
        return true;
    default:
        return false;
    }
}

class Ascoltatore : public QObject {
public:
    explicit Ascoltatore(QWidget *w) : QObject(w), m_w(w)
    {
        ascoltatori().insert(w, this);
        w->installEventFilter(this);
        // Mouse events of scroll areas and of the edit part of combo and spin boxes
        // reach those inner widgets, not the control itself.
        if (auto *s = qobject_cast<QAbstractScrollArea *>(w)) {
            m_mouse = s->viewport();
            m_mouse->installEventFilter(this);
        } else if (auto *c = qobject_cast<QComboBox *>(w); c && c->lineEdit()) {
            m_mouse = c->lineEdit();
            m_mouse->installEventFilter(this);
        } else if (qobject_cast<QAbstractSpinBox *>(w)) {
            if (auto *e = w->findChild<QLineEdit *>()) {
                m_mouse = e;
                m_mouse->installEventFilter(this);
            }
        }
    }
    ~Ascoltatore() override { ascoltatori().remove(m_w); }

    std::vector<Gestore> dblClick, lostFocus, gotFocus, clickMouse;
    std::vector<GestoreTasto> keyPress;
    std::vector<GestoreTastoRilasciato> keyUp;
    std::vector<GestoreTastoPremuto> keyDown;
    std::vector<GestoreMouse> mouseUp;
    bool sostituisce = false;
    bool rimette = false;
    // A box being written as a grid's cell: what it held before the first key typed since
    // the focus came (Enter, or the program writing it between keys, starts again), put
    // back by Esc.
    std::optional<QString> m_primaDelTasto;
    bool m_nelTasto = false;
    bool m_rimettendo = false;
    // The keys pressed in this box since it took the focus, not yet released.
    QSet<int> m_premuti;
    // An editable list's edit whose end is watched, whether it is ending now and
    // whether a key was typed into it since it last ended.
    QPointer<QLineEdit> modificaVigilata;
    bool fineModifica = false;
    bool digitato = false;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        const bool daMouse = m_mouse ? (o == m_mouse) : (o == m_w);
        switch (e->type()) {
        case QEvent::KeyPress: {
            if (o != m_w)
                return false;
            auto *k = static_cast<QKeyEvent *>(e);
            m_premuti.insert(k->key());
            const bool esc = k->key() == Qt::Key_Escape && k->modifiers() == Qt::NoModifier;
            if (rimette) {
                m_nelTasto = true;
                if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
                    m_primaDelTasto.reset();
                else if (!esc && !m_primaDelTasto)
                    m_primaDelTasto = testoRiga();
            }
            if (tastoGiu(k) || tastoPremuto(k))
                return true;
            // Esc the window has no use for, in a box written over.
            return esc && rimette && rimetti();
        }
        case QEvent::Drop:
            // A text dropped is a text put in at once.
            if (o == riga() && !keyPress.empty()) {
                auto *d = static_cast<QDropEvent *>(e);
                if (d->mimeData() && d->mimeData()->hasText() && !accettaTesto(d->mimeData()->text())) {
                    d->setDropAction(Qt::IgnoreAction);
                    d->ignore();
                    return true;
                }
            }
            return false;
        case QEvent::InputMethod:
            if (o == m_w && !keyPress.empty() && riga()) {
                auto *im = static_cast<QInputMethodEvent *>(e);
                const bool togli = im->replacementLength() > 0 && im->commitString().isEmpty();
                if (!(togli ? accettaTasto(Canc) : accettaTesto(im->commitString()))) {
                    // What is being composed goes away with the text refused.
                    QInputMethodEvent vuoto;
                    QCoreApplication::sendEvent(o, &vuoto);
                    return true;
                }
            }
            return false;
        case QEvent::ContextMenu:
            return o == riga() && menuDiModifica(static_cast<QContextMenuEvent *>(e));
        case QEvent::KeyRelease: {
            auto *k = static_cast<QKeyEvent *>(e);
            if (o == m_w)
                m_nelTasto = false;
            // The release of the Tab (or Shift) pressed in another box, which brought the
            // focus here, is no key of this box: moving through the boxes changes nothing.
            if (o == m_w && !k->isAutoRepeat() && (m_premuti.remove(k->key()) || !diSpostamento(k->key())))
                for (auto &g : copia(keyUp))
                    g(k->key(), k->modifiers());
            return false;
        }
        case QEvent::FocusOut:
            if (o == m_w)
                m_nelTasto = false;
            if (o == m_w && !cambioDiFinestra(static_cast<QFocusEvent *>(e)->reason()))
                for (auto &g : copia(lostFocus))
                    g();
            return false;
        case QEvent::FocusIn: {
            if (o == m_w)
                m_premuti.clear();
            const Qt::FocusReason r = static_cast<QFocusEvent *>(e)->reason();
            if (o != m_w || cambioDiFinestra(r))
                return false;
            m_primaDelTasto.reset();
            if (sostituisce && r != Qt::MouseFocusReason)
                selezionaTutto(m_w);
            for (auto &g : copia(gotFocus))
                g();
            return false;
        }
        case QEvent::MouseButtonDblClick:
            if (daMouse)
                for (auto &g : copia(dblClick))
                    g();
            return false;
        case QEvent::MouseButtonRelease: {
            if (!daMouse)
                return false;
            auto *m = static_cast<QMouseEvent *>(e);
            const auto pulsante = m->button();
            const bool dentro = static_cast<QWidget *>(o)->rect().contains(m->position().toPoint());
            QPointer<QObject> vivo(this);
            for (auto &g : copia(mouseUp))
                g(pulsante);
            if (vivo && pulsante == Qt::LeftButton && dentro)
                for (auto &g : copia(clickMouse))
                    g();
            return false;
        }
        default:
            return false;
        }
    }

private:
    // Handlers may connect more handlers or unload the window while they run.
    template <class V> static V copia(const V &v) { return v; }

public:
    QLineEdit *riga() const
    {
        if (auto *e = qobject_cast<QLineEdit *>(m_w))
            return e;
        auto *c = qobject_cast<QComboBox *>(m_w);
        return c ? c->lineEdit() : nullptr;
    }
    QString testoRiga() const
    {
        const QLineEdit *e = riga();
        return e ? e->text() : QString();
    }
    // The text written by the program, not by a key of this box: what was typed before
    // is no longer there to put back.
    void scrittoDalProgramma()
    {
        if (!m_nelTasto && !m_rimettendo)
            m_primaDelTasto.reset();
    }

private:
    bool rimetti()
    {
        QLineEdit *e = riga();
        if (!e || e->isReadOnly() || !m_primaDelTasto || e->text() == *m_primaDelTasto)
            return false;
        const QString prima = *m_primaDelTasto;
        {
            QScopedValueRollback guardia(m_rimettendo, true);
            e->setText(prima);
        }
        e->selectAll();
        // Put back by the clerk's key: whatever follows a typed name or amount follows it
        // (the rates of the name, the sums at the key's release).
        emit e->textEdited(prima);
        return true;
    }

    bool tastoGiu(QKeyEvent *k)
    {
        if (m_reinvio || keyDown.empty())
            return false;
        int tasto = k->key();
        QPointer<QWidget> w(m_w);
        for (auto &g : copia(keyDown)) {
            g(tasto, k->modifiers());
            if (tasto == 0 || !w)
                return true;
        }
        return false;
    }

    bool tastoPremuto(QKeyEvent *k)
    {
        if (m_reinvio || keyPress.empty())
            return false;
        // A text box's other keys that change its text go through the same handlers as
        // the keys typed: a paste as its characters, a removal as Canc.
        if (riga() && k->matches(QKeySequence::Paste))
            return !accettaTesto(appunti());
        if (riga() && togliTesto(k))
            return !accettaTasto(Canc);
        const int originale = codiceTasto(k);
        if (originale < 0)
            return false;
        int codice = originale;
        QPointer<QWidget> w(m_w);
        for (auto &g : copia(keyPress)) {
            g(codice);
            if (codice == 0 || !w)
                return true;
        }
        if (codice == originale)
            return false;
        QKeyEvent nuovo(QEvent::KeyPress, tastoQt(codice), k->modifiers() & ~Qt::KeypadModifier,
                        QString(QChar(codice)));
        m_reinvio = true;
        QCoreApplication::sendEvent(m_w, &nuovo);
        if (w)
            m_reinvio = false;
        return true;
    }

    // The keys that take text away without typing any, Backspace apart: Delete, cut, the
    // deletions of a word or of the line.
    static bool togliTesto(const QKeyEvent *k)
    {
        if (k->key() == Qt::Key_Backspace)
            return false;
        for (const auto chiave : {QKeySequence::Delete, QKeySequence::Cut, QKeySequence::DeleteEndOfWord,
                                  QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfLine,
                                  QKeySequence::DeleteCompleteLine})
            if (k->matches(chiave))
                return true;
        return k->key() == Qt::Key_Delete;
    }

    static QString appunti()
    {
        const QClipboard *c = QGuiApplication::clipboard();
        return c ? c->text() : QString();
    }

    // Whether the handlers let the key through as it is (they ran for it).
    bool accettaTasto(int codice)
    {
        const int originale = codice;
        QPointer<QWidget> w(m_w);
        for (auto &g : copia(keyPress)) {
            g(codice);
            if (codice == 0 || !w)
                return false;
        }
        return codice == originale;
    }

    // A text put in at once (pasted, dropped, from an input method): taken only when the
    // handlers let every character of it through, as they would each typed; what they
    // would turn into another character stays as it came (a pasted amount is read whole).
    bool accettaTesto(const QString &testo)
    {
        QPointer<QWidget> w(m_w);
        for (const QChar c : testo) {
            int codice = c.unicode();
            for (auto &g : copia(keyPress)) {
                g(codice);
                if (codice == 0 || !w)
                    return false;
            }
        }
        return true;
    }

    // The edit menu of a text box whose keys are filtered: each command goes through the
    // handlers as the keys that do the same (Ctrl+Z, Canc, a paste).
    bool menuDiModifica(QContextMenuEvent *e)
    {
        QLineEdit *r = riga();
        if (!r || keyPress.empty())
            return false;
        QMenu *menu = r->createStandardContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<QLineEdit> casella(r);
        const auto comando = [this, casella](const std::function<bool()> &lascia, void (QLineEdit::*fai)()) {
            return [this, casella, lascia, fai] {
                if (casella && lascia() && casella)
                    (casella->*fai)();
            };
        };
        const auto annulla = [this] { return accettaTasto(0x1a); };
        const auto togli = [this] { return accettaTasto(Canc); };
        const auto incolla = [this] { return accettaTesto(appunti()); };
        // The box's own menu names its commands by their captions only.
        struct Comando {
            const char *didascalia;
            const char *nome;
            std::function<void()> fai;
        };
        const Comando comandi[] = {
            {"&Undo", "edit-undo", comando(annulla, &QLineEdit::undo)},
            {"&Redo", "edit-redo", comando(annulla, &QLineEdit::redo)},
            {"Cu&t", "edit-cut", comando(togli, &QLineEdit::cut)},
            {"&Paste", "edit-paste", comando(incolla, &QLineEdit::paste)},
            {"Delete", "edit-delete", comando(togli, &QLineEdit::del)},
        };
        for (QAction *a : menu->actions())
            for (const Comando &c : comandi)
                if (a->text().section(QLatin1Char('\t'), 0, 0) == QCoreApplication::translate("QLineEdit", c.didascalia)) {
                    a->setObjectName(QLatin1String(c.nome));
                    QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
                    QObject::connect(a, &QAction::triggered, r, c.fai);
                }
        menu->popup(e->globalPos());
        return true;
    }

    QWidget *m_w;
    QWidget *m_mouse = nullptr;
    bool m_reinvio = false;
};

Ascoltatore *di(QWidget *w)
{
    assert(w);
    Ascoltatore *a = ascoltatori().value(w);
    return a ? a : new Ascoltatore(w);
}

// A handler that throws is reported (shown and logged) where it was raised; the
// window stays as it is and usable.
template <class... Argomenti>
std::function<void(Argomenti...)> protetto(QWidget *w, std::function<void(Argomenti...)> g)
{
    return [w = QPointer<QWidget>(w), g = std::move(g)](Argomenti... a) {
        try {
            g(std::forward<Argomenti>(a)...);
        } catch (...) {
            QString dove = w ? w->objectName() : QString();
            if (w && w->window() != w.data())
                dove = w->window()->objectName() + QLatin1Char('.') + dove;
            Errori::gestisciCorrente(dove);
        }
    };
}

} // namespace

void change(QWidget *w, Gestore g)
{
    g = protetto(w, std::move(g));
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        QObject::connect(e, &QLineEdit::textChanged, w, [g] { g(); });
    } else if (auto *c = qobject_cast<QComboBox *>(w)) {
        if (c->isEditable())
            QObject::connect(c, &QComboBox::editTextChanged, w, [g] { g(); });
        else
            QObject::connect(c, &QComboBox::currentTextChanged, w, [g] { g(); });
    } else if (auto *t = qobject_cast<QTextEdit *>(w)) {
        QObject::connect(t, &QTextEdit::textChanged, w, [g] { g(); });
    } else if (auto *p = qobject_cast<QPlainTextEdit *>(w)) {
        QObject::connect(p, &QPlainTextEdit::textChanged, w, [g] { g(); });
    } else if (auto *s = qobject_cast<QSpinBox *>(w)) {
        QObject::connect(s, &QSpinBox::textChanged, w, [g] { g(); });
    } else if (auto *d = qobject_cast<QDoubleSpinBox *>(w)) {
        QObject::connect(d, &QDoubleSpinBox::textChanged, w, [g] { g(); });
    } else if (auto *dt = qobject_cast<QDateTimeEdit *>(w)) {
        QObject::connect(dt, &QDateTimeEdit::dateTimeChanged, w, [g] { g(); });
    } else {
        qWarning("Eventi::change: %s (%s) has no text to watch", qPrintable(w->objectName()),
                 w->metaObject()->className());
    }
}

void click(QWidget *w, Gestore g)
{
    g = protetto(w, std::move(g));
    if (auto *r = qobject_cast<QRadioButton *>(w)) {
        // An option button raises Click when it becomes selected, by the user or by code.
        QObject::connect(r, &QAbstractButton::toggled, w, [g](bool acceso) { if (acceso) g(); });
    } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
        if (b->isCheckable())
            QObject::connect(b, &QAbstractButton::toggled, w, [g] { g(); });
        else
            QObject::connect(b, &QAbstractButton::clicked, w, [g] { g(); });
    } else if (auto *c = qobject_cast<QComboBox *>(w)) {
        sceltaDallElenco(c, [g](int) { g(); });
    } else {
        di(w)->clickMouse.push_back(std::move(g));
    }
}

// Qt raises an editable list's activated when editing its text ends (the focus leaving,
// Enter) on a text equal to one of its entries. With nothing typed, nobody chose that
// entry: the focus only passed through. The edit's editingFinished is heard on both
// sides of the list's own handler of it, so an activation raised in between is known.
Ascoltatore *vigilaFineModifica(QComboBox *c)
{
    Ascoltatore *a = di(c);
    QLineEdit *e = c->lineEdit();
    if (!e || a->modificaVigilata == e)
        return a;
    a->modificaVigilata = e;
    const bool staccato = QObject::disconnect(e, SIGNAL(editingFinished()), c, SLOT(_q_editingFinished()));
    QObject::connect(e, &QLineEdit::editingFinished, a, [a] { a->fineModifica = true; });
    if (staccato)
        QObject::connect(e, SIGNAL(editingFinished()), c, SLOT(_q_editingFinished()));
    else
        qWarning("Eventi: %s: the list's own end of editing was not found", qPrintable(c->objectName()));
    QObject::connect(e, &QLineEdit::editingFinished, a, [a] {
        a->fineModifica = false;
        a->digitato = false;
    });
    QObject::connect(e, &QLineEdit::textEdited, a, [a] { a->digitato = true; });
    return a;
}

namespace {

void collegaScelta(QComboBox *c, std::function<void(int)> g, bool digitatoSceglie)
{
    Ascoltatore *a = vigilaFineModifica(c);
    g = protetto(c, std::move(g));
    QObject::connect(c, &QComboBox::activated, a, [a, c, g, digitatoSceglie](int posizione) {
        if (!a->fineModifica || (digitatoSceglie && a->digitato)) {
            g(posizione);
            // The box takes the entry with the cursor at its end: a long name would show
            // only its tail.
            if (QLineEdit *e = c->lineEdit(); e && !e->hasSelectedText())
                Aspetto::mostraInizio(e);
        }
    });
}

} // namespace

void sceltaDallElenco(QComboBox *c, std::function<void(int)> g) { collegaScelta(c, std::move(g), true); }
void sceltaSoloDallaLista(QComboBox *c, std::function<void(int)> g) { collegaScelta(c, std::move(g), false); }

void nomeDigitato(QComboBox *c, std::function<void(int)> g)
{
    QLineEdit *e = c->lineEdit();
    assert(e);
    // The box completes the typed text after the edit is announced: the text is read once
    // the key has done all it does.
    auto digitato = std::make_shared<bool>(false);
    QObject::connect(e, &QLineEdit::textEdited, c, [digitato] { *digitato = true; });
    auto valuta = [c, digitato, g = protetto(c, std::move(g))] {
        if (!*digitato)
            return;
        *digitato = false;
        g(c->findText(c->currentText(), Qt::MatchFixedString));
    };
    keyUp(c, [valuta](int, Qt::KeyboardModifiers) { valuta(); });
    lostFocus(c, valuta);
}

void dblClick(QWidget *w, Gestore g) { di(w)->dblClick.push_back(protetto(w, std::move(g))); }
void lostFocus(QWidget *w, Gestore g) { di(w)->lostFocus.push_back(protetto(w, std::move(g))); }
void gotFocus(QWidget *w, Gestore g) { di(w)->gotFocus.push_back(protetto(w, std::move(g))); }
void keyPress(QWidget *w, GestoreTasto g) { di(w)->keyPress.push_back(protetto(w, std::move(g))); }
void keyUp(QWidget *w, GestoreTastoRilasciato g) { di(w)->keyUp.push_back(protetto(w, std::move(g))); }
void keyDown(QWidget *w, GestoreTastoPremuto g) { di(w)->keyDown.push_back(protetto(w, std::move(g))); }
void mouseUp(QWidget *w, GestoreMouse g) { di(w)->mouseUp.push_back(protetto(w, std::move(g))); }

void dopoClic(QAbstractButton *b, std::function<void(bool colMouse)> g)
{
    auto daMouse = std::make_shared<bool>(false);
    QObject::connect(b, &QAbstractButton::pressed, b, [daMouse] { *daMouse = false; });
    mouseUp(b, [daMouse](Qt::MouseButton) { *daMouse = true; });
    QObject::connect(b, &QAbstractButton::clicked, b, [daMouse, g = protetto(b, std::move(g))] {
        const bool colMouse = *daMouse;
        *daMouse = false;
        g(colMouse);
    });
}

namespace {

QString testoDi(const QWidget *w)
{
    if (auto *e = qobject_cast<const QLineEdit *>(w))
        return e->text();
    if (auto *c = qobject_cast<const QComboBox *>(w))
        return c->currentText();
    if (auto *p = qobject_cast<const QPlainTextEdit *>(w))
        return p->toPlainText();
    if (auto *t = qobject_cast<const QTextEdit *>(w))
        return t->toPlainText();
    return {};
}

} // namespace

void lasciataCambiata(QWidget *w, Gestore g)
{
    auto entrata = std::make_shared<QString>(testoDi(w));
    gotFocus(w, [w, entrata] { *entrata = testoDi(w); });
    lostFocus(w, [w, entrata, g = std::move(g)] {
        if (testoDi(w) != *entrata)
            g();
    });
}

void dopoClicDelMouse(QAbstractButton *b, Gestore g)
{
    dopoClic(b, [g = std::move(g)](bool colMouse) {
        if (colMouse)
            g();
    });
}

void importo(QWidget *box)
{
    keyPress(box, [](int &tasto) {
        if (tasto == '.')
            tasto = ',';
    });
}

void limiteDigitazione(QLineEdit *box)
{
    constexpr int SenzaLimite = 32767;
    const int limite = box->maxLength();
    if (limite >= SenzaLimite)
        return;
    box->setMaxLength(SenzaLimite);
    QPointer<QLineEdit> b(box);
    keyPress(box, [b, limite](int &tasto) {
        if (b && tasto >= ' ' && tasto != Canc && b->text().size() - b->selectedText().size() >= limite)
            tasto = 0;
    });
}

void limitiSoloDigitazione(QWidget *finestra)
{
    for (auto *box : finestra->findChildren<QLineEdit *>())
        limiteDigitazione(box);
}

void sostituzione(QWidget *box)
{
    di(box)->sostituisce = true;
    escRimette(box);
}

void escRimette(QWidget *box)
{
    Ascoltatore *a = di(box);
    if (a->rimette)
        return;
    a->rimette = true;
    if (QLineEdit *e = a->riga())
        QObject::connect(e, &QLineEdit::textChanged, a, [a] { a->scrittoDalProgramma(); });
}

void apri(QWidget *box)
{
    box->setFocus(Qt::OtherFocusReason);
    selezionaTutto(box);
}

namespace {

void tabEsce(QObject *o)
{
    if (auto *p = qobject_cast<QPlainTextEdit *>(o))
        p->setTabChangesFocus(true);
    else if (auto *t = qobject_cast<QTextEdit *>(o))
        t->setTabChangesFocus(true);
}

// Down or Up in a list box that shows an entry completed from what was typed, while
// another entry (or none) is the current one: that entry becomes the choice.
const char *const SenzaFrecce = "brevanto_senza_frecce";

bool sceltaCompletata(QComboBox *c, const QKeyEvent *k)
{
    if ((k->key() != Qt::Key_Down && k->key() != Qt::Key_Up) || (k->modifiers() & Qt::AltModifier)
        || !c->isEditable() || c->view()->isVisible() || c->property(SenzaFrecce).toBool())
        return false;
    const QString testo = c->currentText();
    if (testo.isEmpty())
        return false;
    const int completata = c->findText(testo, Qt::MatchFixedString);
    if (completata < 0 || completata == c->currentIndex())
        return false;
    c->setCurrentIndex(completata);
    emit c->activated(completata);
    emit c->textActivated(c->itemText(completata));
    return true;
}

// The edit part of a list box made editable after the window was built comes last in
// the window's focus chain, and Shift+Tab would go back to the list from anywhere at
// the chain's start. Each such part is put back right after its list.
void caselleInterneAlPosto(QWidget *finestra)
{
    QList<QLineEdit *> fuoriPosto;
    for (QWidget *w = finestra->nextInFocusChain(); w && w != finestra; w = w->nextInFocusChain())
        if (auto *c = qobject_cast<QComboBox *>(w); c && c->lineEdit() && c->nextInFocusChain() != c->lineEdit())
            fuoriPosto << c->lineEdit();
    for (QLineEdit *e : fuoriPosto) {
        QWidget *lista = e->focusProxy();
        if (!lista || lista->focusPolicy() == Qt::NoFocus || e->focusPolicy() == Qt::NoFocus)
            continue;
        e->setFocusProxy(nullptr);
        QWidget::setTabOrder(lista, e);
        e->setFocusProxy(lista);
    }
}

// Alt with a key that is no access key of the window: an access key never reaches a
// box (its shortcut takes it first), so what reaches one would only type its letter.
// Alt with Ctrl is AltGr on some keyboards, and a menu open takes its letters.
bool altSenzaTasto(QObject *o, const QKeyEvent *k)
{
    const Qt::KeyboardModifiers m = k->modifiers();
    if (!(m & Qt::AltModifier) || (m & Qt::ControlModifier) || qobject_cast<QMenu *>(o))
        return false;
    switch (k->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Insert:
        return true;
    default:
        return !k->text().isEmpty() && !k->text().at(0).isNull() && k->text().at(0) >= QLatin1Char(' ');
    }
}

class Tastiera : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Polish)
            tabEsce(o);
        else if (e->type() == QEvent::KeyPress && o->isWidgetType()) {
            auto *k = static_cast<QKeyEvent *>(e);
            if (altSenzaTasto(o, k))
                return true;
            if (k->key() == Qt::Key_Backtab || (k->key() == Qt::Key_Tab && (k->modifiers() & Qt::ShiftModifier)))
                caselleInterneAlPosto(static_cast<QWidget *>(o)->window());
            if (auto *c = qobject_cast<QComboBox *>(o))
                return sceltaCompletata(c, k);
        }
        return false;
    }
};

} // namespace

void tastieraDelProgramma()
{
    static Tastiera *filtro = nullptr;
    if (filtro || !qApp)
        return;
    filtro = new Tastiera(qApp);
    qApp->installEventFilter(filtro);
    // Boxes already polished are set now; the filter sees the others as they are made.
    for (QWidget *w : QApplication::allWidgets())
        tabEsce(w);
}

void senzaSceltaDalleFrecce(QComboBox *c)
{
    c->setProperty(SenzaFrecce, true);
}

void esc(QWidget *finestra, Gestore g)
{
    auto *tasto = new QShortcut(QKeySequence(Qt::Key_Escape), finestra);
    tasto->setContext(Qt::WindowShortcut);
    QObject::connect(tasto, &QShortcut::activated, finestra, protetto(finestra, std::move(g)));
}

void pagineDopoLeSchede(QTabWidget *schede)
{
    QWidget *finestra = schede->window();
    QWidget *prima = schede->tabBar();
    for (int i = 0; i < schede->count(); ++i) {
        QWidget *pagina = schede->widget(i);
        QList<QWidget *> caselle;
        for (QWidget *w = finestra->nextInFocusChain(); w && w != finestra; w = w->nextInFocusChain())
            if (pagina->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy())
                caselle << w;
        for (QWidget *w : std::as_const(caselle)) {
            QWidget::setTabOrder(prima, w);
            prima = w;
        }
    }
}

void catena(std::initializer_list<QWidget *> caselle)
{
    const std::vector<QWidget *> v(caselle);
    for (size_t i = 0; i + 1 < v.size(); ++i) {
        QPointer<QWidget> prossima(v[i + 1]);
        keyPress(v[i], [prossima](int &tasto) {
            if (tasto != Invio || !prossima)
                return;
            prossima->setFocus(Qt::TabFocusReason);
            tasto = 0;
        });
    }
}

} // namespace Eventi
