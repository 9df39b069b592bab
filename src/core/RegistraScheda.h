#pragma once
// The steps of "Registra" and "Cancella" that the service-call and repair sheets take
// the same way, after the sheet's own checks of its boxes: the read-only checks, the
// question before a stored sheet is written again, the save in one transaction (no
// dialog while it is open), the refusals' messages; the delete's question and message.

#include "record/DatiScheda.h"
#include "core/Scheda.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace core {

// How the questions of a save that met another workstation's name what they ask about.
struct NomiRegistrazione {
    // The record, as the user knows it: "LA SCHEDA D'INTERVENTO N.RO 12".
    QString record;
    // The customer's name, for a customer deleted meanwhile.
    QString cliente;
    // The label of a field (parte -1: the header); empty: the field's own name.
    std::function<QString(int parte, const QString &campo)> etichetta;
    // How a field's box shows its value; none: as core::testoValore writes it.
    std::function<const DescrizioneCampo *(int parte, const QString &campo)> descrizione;
    // How the user knows each part's rows ("TECNICI"), by the record's description.
    QStringList parti;
    // What the record holds when stored again after another workstation deleted it (a
    // sheet that holds only part of its record says which part).
    QString comeIntera = QStringLiteral("CON TUTTE LE SUE RIGHE");
};

// The names of a sheet's questions from its record's description: a field by its caption
// (its own name where the caption covers other boxes too; a hidden column not at all), a
// part by its grid's or tab's caption, a value as its box shows it. `t` must outlive them.
NomiRegistrazione nomiDescritti(const QString &record, const QString &cliente, const Tracciato &t);

// A save that another workstation may have met, run until it went through or the user
// stopped it: each clash is asked (keep the sheet's value, take the stored one, or back to
// the sheet with nothing written), a record or a customer deleted meanwhile is offered to be
// stored again, whole. salva runs one write transaction with the answers so far.
// Empty when nothing was written: an engine error (said, with premessa), a refusal of the
// save's own (returned in `fermata`), or the user's choice (scartata: the user chose to drop
// the record deleted meanwhile; the sheet `scheda`, when given, then holds nothing to save).
// A value in a question, as the field's box shows it (`d`, when described): an amount to
// the cent with thousands points, a time as "08.30", a date as "dd/mm/yyyy". A long text is
// cut to its first lines, its length said, so that the question fits the screen.
QString valoreNellaDomanda(const QVariant &v, const DescrizioneCampo *d);

struct FineRegistrazione {
    std::optional<Salvataggio> salvato;
    std::optional<Esito> fermata;
    bool scartata = false;
};
FineRegistrazione registraFondendo(const std::function<Salvataggio(const Scelte &)> &salva,
                                   const NomiRegistrazione &nomi, const QString &premessa = {},
                                   Scheda *scheda = nullptr);

struct Registrazione {
    std::function<Esito()> verifica;     // reading only: Pronta, DaConfermare or a refusal
    std::function<Salvataggio(const Scelte &)> salva;  // one write transaction
    NomiRegistrazione nomi;
    QString domanda;                     // asked before a stored sheet is written again
    QString numeroUsato;                 // the sheet's "number used" message
    // Put before an engine error's text in the save.
    QString premessa = QString::fromUtf8(MessaggioErroreRegistrazione);
    bool premessaAncheAllaVerifica = false;
    Scheda *scheda = nullptr;            // holds nothing to save once the user drops the record
};

// The save when it went through; empty when it stopped (an engine error or a refusal,
// said; Fermata, which the sheet says). nonConfermata: the user answered No.
std::optional<Salvataggio> registraScheda(const Registrazione &r, bool *nonConfermata = nullptr);

// The checks of a sheet's boxes before its save: the fault its data module's rule found
// (`errore`, named by the binding's field) said at its box, then the customer's name in
// `cliente`, then every box of the binding, in its order. False at the first fault.
template <class R>
bool controllaScheda(const ErroreCampo &errore, const Legame<R> &campi, QComboBox *cliente)
{
    if (errore) {
        avvisaCasella(campi.casellaDi(errore.campo), errore.messaggio);
        return false;
    }
    return controllaNomeCliente(cliente, cliente->currentText()) && campi.controlla();
}

// After a save that went through: "REGISTRAZIONE EFFETTUATA", nothing left to ask
// about, the focus on the sheet's number.
void registrazioneEffettuata(Scheda &scheda, QWidget *numero);

// The delete of a sheet's record once the user said Yes: `elimina` (one transaction), then
// "CANCELLAZIONE EFFETTUATA", or "<record> ERA GIA' STATA CANCELLATA." when its header
// was no longer stored (what was left of it is deleted all the same). Either way what the
// sheet showed is stored no more: the sheet holds nothing to save (no save question
// follows, nothing speaks of another workstation) and `nuova` shows a new sheet. False
// when nothing was deleted: an engine error (said), or the sheet's own rule (elimina gave
// nothing; the caller says why). `scheda` null: a window with nothing to ask at its close.
bool cancellaRecord(Scheda *scheda, const QString &record,
                    const std::function<std::optional<Eliminazione>(db::Database &)> &elimina,
                    const std::function<void()> &nuova);

// "Cancella" of the sheet with key `indice` and number `numero` (`record` as the user
// knows it, "LA SCHEDA D'INTERVENTO N.RO 12"): a sheet never stored says daSelezionare;
// the question "<domanda><numero> ?"; then cancellaRecord with nuova() (a new sheet).
void cancellaScheda(Scheda &scheda, qint64 indice, const QString &numero, const QString &record,
                    Eliminazione (*elimina)(db::Database &, qint64), const char *daSelezionare, const char *domanda,
                    const std::function<void()> &nuova);

} // namespace core
