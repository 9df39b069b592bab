/*
 * Carries the shared state of a sheet window: whether the program is writing into the boxes,
 * whether the user changed anything, and which customer fields were edited. Watches set on the
 * boxes raise the changed flag unless the guard is up; leaving, browsing, printing or starting a
 * new sheet first goes through that flag and the save question. A pair of globals passes a
 * customer between the sheet and the customer card, and the code that takes the customer over must
 * read them before they are reset. The free functions turn box texts and record values into each
 * other for the bindings.
 */
#include "core/Scheda.h"

#include "core/AperturaSchede.h"
#include "core/Aspetto.h"
#include "core/Archivio.h"
#include "core/Eventi.h"
#include "core/Finestre.h"
#include "core/Globali.h"
#include "core/RicercaIncrementale.h"
#include "record/Routines.h"
#include "core/StampanteDocumenti.h"
#include "record/ScritturaCliente.h"
#include "platform/Dialoghi.h"

namespace core {

QString testoDi(const QWidget *casella)
{
    return testoCasella(casella);
}

void scriviTestoIn(QWidget *casella, const QString &testo)
{
    // A long text shows its start, as it is read, not the end where the writing left it.
    if (auto *e = qobject_cast<QLineEdit *>(casella)) {
        e->setText(testo);
        Aspetto::mostraInizio(e);
    } else if (auto *c = qobject_cast<QComboBox *>(casella)) {
        if (c->isEditable()) {
            c->setEditText(testo);
            Aspetto::mostraInizio(c->lineEdit());
        } else {
            // A list that can't be edited only selects an entry it already has: a text with no
            // match leaves the selection as it was.
            c->setCurrentText(testo);
        }
    } else if (auto *p = qobject_cast<QPlainTextEdit *>(casella))
        p->setPlainText(testo);
    else if (auto *t = qobject_cast<QTextEdit *>(casella))
        t->setPlainText(testo);
}

// No value gives an empty text in every format, while a stored 0 is blank only with ValutaNonZero.
QString testoImportoScheda(const std::optional<double> &v, Cifre cifre)
{
    if (!v)
        return {};
    switch (cifre) {
    case Cifre::Valuta:
        return FormattaValuta(*v);
    case Cifre::ValutaNonZero:
        return *v != 0 ? FormattaValuta(*v) : QString();
    case Cifre::Semplice:
        return numeroSemplice(*v);
    }
    return {};
}

QString testoDataScheda(const QDate &d) { return TestoData(d); }
QString testoOraScheda(const QTime &t) { return TestoOra(t); }
QDate leggiDataScheda(const QString &t) { return LeggiData(t); }
QTime leggiOraScheda(const QString &t) { return LeggiOra(t); }

void Scheda::azzera()
{
    m_modificato = false;
    m_campiCliente.clear();
}

Scheda::Osservazione Scheda::osserva(QWidget *casella, bool conClic)
{
    // The watches hold the same shared flags as the returned struct, so switching one off later,
    // as senzaModifica does, silences a connection already made.
    Osservazione o;
    *o.clic = conClic;
    const auto segna = [this](const std::shared_ptr<bool> &attiva) {
        return [this, attiva] {
            if (*attiva && !m_scrittura)
                m_modificato = true;
        };
    };
    if (auto *b = qobject_cast<QAbstractButton *>(casella)) {
        // A click is the user's; a tick the program sets raises none.
        QObject::connect(b, &QAbstractButton::clicked, b, segna(o.cambio));
        return o;
    }
    Eventi::change(casella, segna(o.cambio));
    if (qobject_cast<QComboBox *>(casella))
        Eventi::click(casella, segna(o.clic));
    return o;
}

// Kept apart from the changed flag: switching off a box's Osservazione does not stop this watch.
// Each field name is listed once, however many edits it gets.
void Scheda::osservaCliente(QWidget *casella, const QString &campo)
{
    Eventi::change(casella, [this, campo] {
        if (!m_scrittura && !m_campiCliente.contains(campo))
            m_campiCliente << campo;
    });
}

// Answering No leaves the changed flag set, so a later lascia() asks again unless something clears
// it first.
bool Scheda::VerificaModificato()
{
    if (Dialoghi::messaggio(QStringLiteral("SALVARE LE MODIFICHE APPORTATE?"), iconaDomanda, Dialoghi::Pulsanti::SiNo)
        != Dialoghi::Risposta::Si)
        return true;
    return registra ? registra() : true;
}

bool Scheda::lasciaAllaFine(Finestra *finestra)
{
    if (!m_modificato)
        return true;
    Finestre::portaDavanti(finestra);
    switch (Dialoghi::messaggio(QStringLiteral("SALVARE LE MODIFICHE APPORTATE?"), iconaDomanda,
                                Dialoghi::Pulsanti::SiNoAnnulla)) {
    case Dialoghi::Risposta::No:
        return true;
    case Dialoghi::Risposta::Si:
        return registra ? registra() : true;
    // Annulla, or any answer other than Si and No, keeps the sheet open.
    default:
        return false;
    }
}

bool Scheda::nuova(const std::function<void()> &prepara)
{
    if (!lascia())
        return false;
    prepara();
    // Cleared after prepara(), since its writes may have raised the flag if it ran without the
    // guard.
    m_modificato = false;
    return true;
}

bool Scheda::stampabile(const std::function<qint64()> &indice, const QAbstractButton *anteprima,
                        const QAbstractButton *diretta)
{
    // The order matters: indice() is read after the question, so a sheet that its save has just
    // numbered can be printed.
    return lascia() && indice() != 0 && tipoDiStampaScelto(anteprima, diretta);
}

bool Scheda::confermaModifica(bool daConfermare, const QString &domanda)
{
    return !daConfermare
           || Dialoghi::messaggio(domanda, Dialoghi::Icona::Domanda, Dialoghi::Pulsanti::SiNo) == Dialoghi::Risposta::Si;
}

void Scheda::chiudi(Finestra *finestra, const QString &elenco)
{
    if (!lascia())
        return;
    // After the unload only the argument is used, no member of the sheet.
    Finestre::scarica(finestra);
    if (!elenco.isEmpty())
        aggiornaElenco(elenco);
}

void Scheda::scorri(QWidget *numero, const QString & /*tabella*/, const QString & /*campo*/,
                    const std::function<void(qint64)> &carica)
{
    if (!lascia())
        return;
    // The number is read after the question, so a save that changes the box is taken into account.
    carica(numeroDaScorrere(numero));
}

bool Scheda::clienteRestituito(const std::function<void()> &carica)
{
    if (!Globali::ClienteDaCaricare || Globali::IndiceClienteDaAprire == 0)
        return false;
    // carica() runs before the reset because it reads the index from the globals; resetting first
    // would give it 0.
    carica();
    Globali::ClienteDaCaricare = false;
    Globali::IndiceClienteDaAprire = 0;
    return true;
}

void Scheda::apriSchedaCliente(QWidget *cliente, qint64 indiceCliente)
{
    cliente->setFocus();
    const qint32 indice = qint32(indiceCliente);
    apriScheda(QStringLiteral("F_Contatti"), [indice] {
        Globali::IndiceClienteDaAprire = indice;
        Globali::ClienteDaCaricare = true;
    });
}

RicercaIncrementale *Scheda::cercaClienti(QComboBox *nome, QComboBox *indice, QObject *parent)
{
    return new RicercaIncrementale(nome, indice, &m_scrittura, RicercaIncrementale::clienti(), parent);
}

void Scheda::tastiNomeCliente(QComboBox *nome, QWidget *dopoInvio)
{
    Eventi::keyPress(nome, [this, dopoInvio](int &tasto) {
        // Enter only moves on: passing through the name changes nothing.
        if (tasto != Eventi::Invio)
            segnaModificato();
        if (tasto == Eventi::Invio) {
            dopoInvio->setFocus();
            tasto = 0;
        }
    });
}

bool Scheda::prendiCliente(QComboBox *nome, QComboBox *indice, const std::optional<QString> &chiaveScelta,
                           const std::vector<CampoCliente> &contatti, std::optional<ClienteScheda> *letto)
{
    auto scrive = scrittura();
    if (chiaveScelta)
        indice->setEditText(*chiaveScelta);
    // A customer handed back wins over the key box: with 57 handed back and 12 in the box, 57 is
    // loaded.
    const qint64 chiave = Globali::ClienteDaCaricare && Globali::IndiceClienteDaAprire != 0
                              ? Globali::IndiceClienteDaAprire
                              : intero(indice->currentText());
    std::optional<ClienteScheda> cliente;
    // On a failed read the name and contact boxes and `letto` stay untouched, but a chosen key is
    // already in the key box.
    if (!Archivio::tenta([&] { cliente = caricaCliente(Archivio::apri(), chiave); }))
        return false;
    if (cliente) {
        indice->setEditText(QString::number(cliente->indice));
        scriviTestoIn(nome, cliente->ragSociale);
        for (const CampoCliente &c : contatti)
            scriviTestoIn(c.casella, valoreCliente(*cliente, c.campo));
        azzeraCampiCliente();
    }
    // Moved out last, once the boxes are filled; with no such customer `letto` becomes empty and
    // the result is still true.
    if (letto)
        *letto = std::move(cliente);
    return true;
}

} // namespace core
