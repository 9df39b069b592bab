/*
 * Finds the printer chosen for documents and runs the preview and direct print buttons of the
 * windows. PreparaStampanteDocumenti reads the chosen name and raises a flag; the search itself
 * waits until stampanteDocumenti or stampanteDocumentiTrovata is called. Both go through
 * cercaSeServe, which keeps the result in Globali and decides whether a failed search is tried
 * again. Tooltips follow the same delay, so opening a window does not start a search.
 */
#include "core/StampanteDocumenti.h"

#include <QAbstractButton>
#include "platform/Dialoghi.h"

#include "core/Archivio.h"
#include "core/DatiStampante.h"
#include "core/Eventi.h"
#include "core/Globali.h"
#include "core/Variabili.h"
#include "platform/Dialoghi.h"
#include "platform/Stampanti.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHash>
#include <QWidget>

void LeggiStampanteDocumenti()
{
    try {
        const auto nome = Archivio::riprovaSeBloccato([] { return stampante::perDocumenti(Archivio::apri()); });
        // When no name comes back, or the reading fails, the name already in memory stays.
        if (nome)
            Globali::NomeStampanteDocumenti = *nome;
    } catch (const std::exception &) {
        Errori::annotaCorrente(QStringLiteral("LeggiStampanteDocumenti"));
    }
}

bool ImpostaStampanteDocumenti()
{
    // Lowered before the printers are listed; cercaSeServe raises it again when the print service
    // turns out to be missing.
    Globali::StampanteDocumentiDaCercare = false;
    bool trovata = false;
    const auto installate = Stampanti::installate();
    for (const auto &s : installate) {
        // The match is exact, capitals included, and an empty name matches nothing. Without a
        // match StampanteDocumenti keeps its earlier content, so the returned flag must be
        // consulted before relying on it.
        if (!Globali::NomeStampanteDocumenti.isEmpty()
            && s.nome.compare(Globali::NomeStampanteDocumenti, Qt::CaseSensitive) == 0) {
            Globali::StampanteDocumenti = {s.nome, s.driver, s.porta};
            trovata = true;
        }
    }
    return trovata;
}

// Call it again after the chosen printer changes: until the flag is raised, the earlier result
// keeps being served.
void PreparaStampanteDocumenti()
{
    LeggiStampanteDocumenti();
    Globali::StampanteDocumentiDaCercare = true;
}

namespace core {

namespace {

void cercaSeServe()
{
    if (!Globali::StampanteDocumentiDaCercare)
        return;
    try {
        Globali::StampanteDocumentiTrovata = ImpostaStampanteDocumenti();
        // With the print service down, the next use asks again.
        if (!Globali::StampanteDocumentiTrovata && Stampanti::servizio() != Stampanti::Servizio::Risponde)
            Globali::StampanteDocumentiDaCercare = true;
    } catch (const Stampanti::ServizioAssente &) {
        // A missing service is taken as temporary, so the next use searches again.
        Globali::StampanteDocumentiDaCercare = true;
        Globali::StampanteDocumentiTrovata = false;
    } catch (const std::exception &) {
        Errori::annotaCorrente(QStringLiteral("ImpostaStampanteDocumenti"));
        // Other errors are noted and not retried; the search waits for the next
        // PreparaStampanteDocumenti.
        Globali::StampanteDocumentiDaCercare = false;
        Globali::StampanteDocumentiTrovata = false;
    }
}

// May itself start the search, through stampanteDocumenti. With no printer and ancheSenzaStampante
// false, the tooltip stays as it was.
void scriviSuggerimento(QWidget *pulsante, bool ancheSenzaStampante)
{
    const Globali::Stampante &s = stampanteDocumenti();
    if (ancheSenzaStampante || !s.nessuna())
        pulsante->setToolTip(QStringLiteral("Stampa con ") + s.nome);
}

class SuggerimentoAlBisogno;

// Each button's filter, while the button lives: activated again, the window's button
// keeps its one filter.
QHash<const QWidget *, SuggerimentoAlBisogno *> &filtri()
{
    static QHash<const QWidget *, SuggerimentoAlBisogno *> f;
    return f;
}

// Puts off the printer search until the button is about to show its tooltip. It is a child of the
// button, so Qt deletes it along with the button.
class SuggerimentoAlBisogno : public QObject {
public:
    SuggerimentoAlBisogno(QWidget *pulsante, bool ancheSenzaStampante)
        : QObject(pulsante), m_pulsante(pulsante), m_anche(ancheSenzaStampante)
    {
        filtri().insert(pulsante, this);
    }
    // Runs while the button is being destroyed, so the pointer serves as a hash key and is not
    // dereferenced.
    ~SuggerimentoAlBisogno() override { filtri().remove(m_pulsante); }
    void impostaAnche(bool anche) { m_anche = anche; }

protected:
    // Writes the text before the button handles the event; returning false lets the button go on
    // and show it.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::ToolTip)
            scriviSuggerimento(static_cast<QWidget *>(o), m_anche);
        return false;
    }

private:
    const QWidget *m_pulsante;
    bool m_anche;
};

} // namespace

const Globali::Stampante &stampanteDocumenti()
{
    cercaSeServe();
    return Globali::StampanteDocumenti;
}

bool stampanteDocumentiTrovata()
{
    cercaSeServe();
    return Globali::StampanteDocumentiTrovata;
}

void suggerimentoStampa(QWidget *pulsante, bool ancheSenzaStampante)
{
    // With the search already done, the text can be written straight away at no cost.
    if (!Globali::StampanteDocumentiDaCercare) {
        scriviSuggerimento(pulsante, ancheSenzaStampante);
        return;
    }
    // A second filter would repeat the work on each tooltip, so the existing one just takes the
    // new setting.
    if (SuggerimentoAlBisogno *filtro = filtri().value(pulsante)) {
        filtro->impostaAnche(ancheSenzaStampante);
        return;
    }
    pulsante->installEventFilter(new SuggerimentoAlBisogno(pulsante, ancheSenzaStampante));
}

// Shows the message itself when neither button is checked, so callers need just stop on false.
bool tipoDiStampaScelto(const QAbstractButton *anteprima, const QAbstractButton *diretta)
{
    if (anteprima->isChecked() || diretta->isChecked())
        return true;
    Dialoghi::messaggio(QStringLiteral("ATTENZIONE! SELEZIONARE IL TIPO DI STAMPA"), Dialoghi::Icona::Critico);
    return false;
}

// The window name prefixes both variables: "Interventi" gives "Interventi_ConAnteprima" and
// "Interventi_Diretta". salvaOpzioniStampa must build the same names.
void leggiOpzioniStampa(QAbstractButton *anteprima, QAbstractButton *diretta, const QString &finestra)
{
    anteprima->setChecked(LeggiVariabileSiNo(finestra + QStringLiteral("_ConAnteprima")));
    diretta->setChecked(LeggiVariabileSiNo(finestra + QStringLiteral("_Diretta")));
}

void salvaOpzioniStampa(const QAbstractButton *anteprima, const QAbstractButton *diretta, const QString &finestra)
{
    SalvaVariabileSiNo(finestra + QStringLiteral("_ConAnteprima"), anteprima->isChecked());
    SalvaVariabileSiNo(finestra + QStringLiteral("_Diretta"), diretta->isChecked());
}

void collegaOpzioniStampa(QAbstractButton *anteprima, QAbstractButton *diretta,
                          std::function<void(bool colMouse)> scelta)
{
    // Qt does not let the checked button of an auto-exclusive group be unchecked by code, so the
    // pair is kept exclusive by hand below.
    anteprima->setAutoExclusive(false);
    diretta->setAutoExclusive(false);
    for (QAbstractButton *b : {anteprima, diretta}) {
        QAbstractButton *altro = b == anteprima ? diretta : anteprima;
        // The handler holds its own copy of scelta, as it outlives this call.
        Eventi::dopoClic(b, [b, altro, scelta](bool colMouse) {
            // Clicking a checked button that is not exclusive turns it off; this turns it back on,
            // so a click always leaves the clicked one chosen.
            b->setChecked(true);
            altro->setChecked(false);
            // Runs after both buttons are settled, so the callback reads the final choice; an
            // empty function is allowed.
            if (scelta)
                scelta(colMouse);
        });
    }
}

} // namespace core
