#pragma once
// The steps of "Registra" and "Cancella" that the service-call and repair sheets take
// the same way, after the sheet's own checks of its boxes: the read-only checks, the
// question before a stored sheet is written again, the save in one transaction (no
// dialog while it is open), the refusals' messages; the delete's question and message.

#include "core/DatiScheda.h"
#include "core/Scheda.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace core {

struct Registrazione {
    std::function<Esito()> verifica;     // reading only: Pronta, DaConfermare or a refusal
    std::function<Salvataggio()> salva;  // one write transaction
    QString domanda;                     // asked before a stored sheet is written again
    QString numeroUsato;                 // the sheet's "number used" message
    QString premessa;                    // put before an engine error's text in the save
    bool premessaAncheAllaVerifica = false;
};

// The save when it went through; empty when it stopped (an engine error or a refusal,
// said; Fermata, which the sheet says). nonConfermata: the user answered No.
std::optional<Salvataggio> registraScheda(const Registrazione &r, bool *nonConfermata = nullptr);

// After a save that went through: "REGISTRAZIONE EFFETTUATA", nothing left to ask
// about, the focus on the sheet's number.
void registrazioneEffettuata(Scheda &scheda, QWidget *numero);

// "Cancella" of the sheet with key `indice` and number `numero`: a sheet not stored says
// daSelezionare; the question "<domanda><numero> ?"; the delete; "CANCELLAZIONE
// EFFETTUATA", then dopo() (a new sheet).
void cancellaScheda(qint64 indice, const QString &numero, bool (*esiste)(db::Database &, qint64),
                    bool (*elimina)(db::Database &, qint64), const char *daSelezionare, const char *domanda,
                    const std::function<void()> &dopo);

} // namespace core
