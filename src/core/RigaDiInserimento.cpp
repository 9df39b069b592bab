/*
 * Moves rows between a grid and the boxes they are edited in. A double click takes a row out of
 * the grid into the boxes and marks it as held; inserisci() writes a row back at the position
 * box's number and ends the hold. While a row is held it exists only in the boxes, so rilascia()
 * asks what to do with it before another row is taken or, through rilasciaTutte(), when a window
 * needs its rows settled. The key of the taken row travels beside the boxes and returns with it.
 */
#include "record/ControlliValori.h"
#include "core/RigaDiInserimento.h"

#include "core/Eventi.h"
#include "core/Globali.h"
#include "record/Routines.h"
#include "platform/Dialoghi.h"
#include "platform/Griglia.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

// Without a doppioClick flag from the caller the object uses its own. The flag stays set after a
// double click until the grid gets the focus again, and clic() does nothing meanwhile.
RigaDiInserimento::RigaDiInserimento(Griglia *griglia, QLineEdit *posizione, bool *doppioClick, QObject *parent)
    : QObject(parent), m_griglia(griglia), m_posizione(posizione), m_doppio(doppioClick ? doppioClick : &m_doppioProprio)
{
    connect(griglia, &Griglia::click, this, [this](int, int) { clic(); });
    connect(griglia, &Griglia::dblClick, this, [this](int, int) { doppioClic(); });
    connect(griglia, &Griglia::gotFocus, this, [this] { *m_doppio = false; });
}

void RigaDiInserimento::impostaRipresa(QList<Campo> campi)
{
    ripresa = std::move(campi);
    for (const Campo &c : ripresa)
        if (qobject_cast<QLineEdit *>(c.casella) || qobject_cast<QComboBox *>(c.casella))
            Eventi::sostituzione(c.casella);
}

// Row 0 is never a target: numbers from 1 up name the row to insert at, anything lower means the
// end. Returns the row used.
int RigaDiInserimento::inserisci()
{
    Griglia &g = *m_griglia;
    int n = int(core::intero(m_posizione->text()));
    int riga;
    if (n >= 1) {
        // With rows() at 4 (rows 1 to 3 below row 0), a typed 9 becomes 4 and the row is appended;
        // a typed 2 is kept and the old row 2 moves down.
        if (n >= g.rows()) {
            n = g.rows();
            m_posizione->setText(QString::number(n));
        }
        riga = n;
    } else {
        // A negative position has no row to go in front of: the row goes at the end.
        n = 0;
        riga = g.rows();
        if (numeraInCoda) {
            n = riga;
            m_posizione->setText(QString::number(n));
        }
    }
    g.addItem(QString(), riga);
    g.setRow(riga);
    if (colonnaPosizione >= 0)
        g.setTextMatrix(riga, colonnaPosizione, QString::number(n));
    if (scrivi)
        scrivi(g, riga);
    // The key is used once: cleared here, it cannot end up on the next row, which is new and gets
    // an empty key.
    if (colonnaChiave >= 0) {
        g.setTextMatrix(riga, colonnaChiave, m_chiaveRipresa);
        m_chiaveRipresa.clear();
    }
    // Cleared before the callback and the signal, so that a rilascia() called from them finds
    // nothing held and asks nothing.
    m_trattenuta = false;
    m_ultimaInserita = riga;
    rinumera();
    if (dopoModifica)
        dopoModifica();
    emit inserita(riga);
    return riga;
}

void RigaDiInserimento::clic()
{
    Griglia &g = *m_griglia;
    // After a double click the position box holds the place the row was taken from; a click
    // handled then would replace it with the current row.
    if (*m_doppio || g.row() < 1)
        return;
    if (evidenziazione == Evidenziazione::ConColore)
        g.evidenziaRigaConColore(Globali::RigaPrecedente, Globali::RigaCorrente, Globali::ColoreRigaPrecedente,
                                 coloreEvidenziazione);
    else
        g.evidenziaRiga(Globali::RigaPrecedente, Globali::RigaCorrente, coloreEvidenziazione);
    if (!clicSoloEvidenzia)
        m_posizione->setText(QString::number(g.row()));
}

// Returns the row taken, or 0 when none was: no row below row 0 is current, or the row held before
// was not settled.
int RigaDiInserimento::doppioClic()
{
    *m_doppio = true;
    Griglia &g = *m_griglia;
    int riga = g.row();
    if (riga < 1)
        return 0;
    // Example: row 3 is double-clicked while another is held. If that one goes back at row 2, the
    // wanted row is now 4; if it goes back at 5, or is dropped, it is still 3.
    if (m_trattenuta) {
        // The row held before goes back first (or is left out by the user): taking this
        // one out would overwrite it in the boxes.
        m_ultimaInserita = 0;
        if (!rilascia())
            return 0;
        if (m_ultimaInserita >= 1 && m_ultimaInserita <= riga)
            ++riga;   // the row put back stands in front of the one double-clicked
        if (riga >= g.rows())
            return 0;
        g.setRow(riga);
        *m_doppio = true;
    }
    // Filling the boxes sends their change signals; the guard is up meanwhile, and gets its
    // earlier value back in case the caller had already set it.
    const bool guardiaPrima = guardia ? *guardia : false;
    if (guardia)
        *guardia = true;
    for (const Campo &c : ripresa)
        impostaTesto(c.casella, g.textMatrix(riga, c.colonna));
    if (colonnaChiave >= 0)
        m_chiaveRipresa = g.textMatrix(riga, colonnaChiave);
    m_trattenuta = true;
    if (guardia)
        *guardia = guardiaPrima;
    // The row goes back where it came from, whatever the click before kept.
    m_posizione->setText(QString::number(riga));
    // With rows() at 2 the taken row is the only one below row 0, and setRows(1) leaves just row
    // 0.
    if (g.rows() <= 2)
        g.setRows(1);
    else
        g.removeItem(riga);
    rinumera();
    if (dopoModifica)
        dopoModifica();
    emit ripresaRiga(riga);
    return riga;
}

QString RigaDiInserimento::domanda(const QString &nome)
{
    const QString riga = nome.trimmed().isEmpty() ? QStringLiteral("LA RIGA")
                                                  : QStringLiteral("LA RIGA \"%1\"").arg(nome.trimmed());
    return riga
           + QStringLiteral(" PRESA DALLA GRIGLIA PER LA MODIFICA NON E' STATA REINSERITA. REINSERIRLA? "
                            "(NO: LA RIGA VIENE ELIMINATA)");
}

// True when no row is held any longer, so the caller may go on; false on Cancel or when the row
// could not be put back.
bool RigaDiInserimento::rilascia()
{
    if (!m_trattenuta)
        return true;
    const auto risposta = Dialoghi::messaggio(domanda(nome ? testo(nome) : QString()), Dialoghi::Icona::Domanda,
                                              Dialoghi::Pulsanti::SiNoAnnulla, Dialoghi::Risposta::Si);
    // A rimetti callback has to end in inserisci() to count as success, since that is what clears
    // the hold.
    if (risposta == Dialoghi::Risposta::Si) {
        if (rimetti)
            rimetti();
        else
            inserisci();
        // The window's checks may refuse the row (said, the focus on the box): it stays held.
        return !m_trattenuta;
    }
    if (risposta != Dialoghi::Risposta::No)
        return false;
    // Left out: the boxes are emptied, so that no later ">>" brings it back as a new row.
    m_trattenuta = false;
    m_chiaveRipresa.clear();
    const bool guardiaPrima = guardia ? *guardia : false;
    if (guardia)
        *guardia = true;
    for (const Campo &c : ripresa)
        impostaTesto(c.casella, QString());
    if (m_posizione)
        m_posizione->clear();
    if (guardia)
        *guardia = guardiaPrima;
    return true;
}

// Stops at the first refusal; rows settled before it stay settled. Only objects parented under the
// window, at any depth, are found.
bool RigaDiInserimento::rilasciaTutte(const QObject *finestra)
{
    const auto righe = finestra->findChildren<RigaDiInserimento *>();
    for (RigaDiInserimento *r : righe)
        if (!r->rilascia())
            return false;
    return true;
}

// Numbers follow the grid's order, so they are rewritten after each insertion or removal. A
// negative colonnaNumero turns this off.
void RigaDiInserimento::rinumera()
{
    if (colonnaNumero < 0)
        return;
    Griglia &g = *m_griglia;
    for (int r = 1; r < g.rows(); ++r)
        g.setTextMatrix(r, colonnaNumero, QString::number(r));
}

QString RigaDiInserimento::testo(const QWidget *casella)
{
    if (auto *e = qobject_cast<const QLineEdit *>(casella))
        return e->text();
    if (auto *c = qobject_cast<const QComboBox *>(casella))
        return c->currentText();
    if (auto *b = qobject_cast<const QAbstractButton *>(casella))
        return b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto *t = qobject_cast<const QPlainTextEdit *>(casella))
        return t->toPlainText();
    if (auto *t = qobject_cast<const QTextEdit *>(casella))
        return t->toPlainText();
    return {};
}

// The counterpart of testo(): a button is checked for "1". A list that cannot be edited is left
// with no choice when the text is not among its entries, as findText then gives -1.
void RigaDiInserimento::impostaTesto(QWidget *casella, const QString &testo)
{
    if (auto *e = qobject_cast<QLineEdit *>(casella))
        e->setText(testo);
    else if (auto *c = qobject_cast<QComboBox *>(casella)) {
        if (c->isEditable())
            c->setEditText(testo);
        else
            c->setCurrentIndex(c->findText(testo));
    } else if (auto *b = qobject_cast<QAbstractButton *>(casella))
        b->setChecked(Val(testo) == 1);
    else if (auto *t = qobject_cast<QPlainTextEdit *>(casella))
        t->setPlainText(testo);
    else if (auto *t = qobject_cast<QTextEdit *>(casella))
        t->setPlainText(testo);
}
