#pragma once
// The boiler inspection report of a service call: one row of TabellaAllegatoG, and the
// one list of its fields with their kind. Loading, saving and the merge with another
// workstation's save all walk that list, and the window binds each of them to its box, so
// no field is read and not written.

#include "record/DatiScheda.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace db { class Database; }

namespace allegatog {

enum class Genere {
    Testo,    // stored as typed
    Spunta,   // "X" when ticked, "" when not; only "X" ticks the box
    Data,     // a date, or Null
    Memo,     // multi-line text, as typed
};

struct Voce {
    QString campo;       // field of TabellaAllegatoG
    Genere genere;
};

// Every field but the three keys, in the order the window fills them.
const std::vector<Voce> &voci();

struct Allegato {
    qint64 indice = 0;
    qint64 indiceIntervento = 0;
    qint64 numeroIntervento = 0;
    // By field name: texts as QString (a Null one read as an invalid value), dates as QDate
    // (invalid for Null).
    QHash<QString, QVariant> valori;
};

// The report's fields, described once: read, written and merged from this list.
const core::CampiRecord<Allegato> &campi();
const core::Tracciato &tracciato();

// The first report of the service call (lowest Indice), or none.
std::optional<Allegato> caricaPerIntervento(db::Database &db, qint64 indiceIntervento);
std::optional<Allegato> carica(db::Database &db, qint64 indice);
bool esiste(db::Database &db, qint64 indice);
// In one write transaction, what the window changed since it loaded the report
// (`caricato`; none: a new report, which goes into the call's report another workstation
// stored meanwhile, if any) merged with what is stored now: the fields another
// workstation changed meanwhile stay, the same field changed on both sides is Contrasti
// (nothing written) until the user chose (scelte). A report deleted meanwhile is
// Cancellata, unless the user chose to store it again (Scelte::ancoraIntera). Fermata,
// with nothing written, when the service call a.indiceIntervento is not stored (another
// workstation deleted it). The report's key in Salvataggio::indice.
core::Salvataggio salva(db::Database &db, const std::optional<Allegato> &caricato, const Allegato &a,
                        const core::Scelte &scelte, const std::optional<Allegato> &mostrato = std::nullopt);
// False (as a truth) when there was no such report.
core::Eliminazione cancella(db::Database &db, qint64 indice);

} // namespace allegatog
