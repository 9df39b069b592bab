#pragma once
// The boiler inspection report of a service call: one row of TabellaAllegatoG, and the
// one list of its fields with their kind. Loading and saving both walk that list, and
// the window binds each of them to its box, so no field is read and not written.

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
    // By field name: texts as QString, dates as QDate (invalid for Null).
    QHash<QString, QVariant> valori;
};

// The first report of the service call (lowest Indice), or none.
std::optional<Allegato> caricaPerIntervento(db::Database &db, qint64 indiceIntervento);
bool esiste(db::Database &db, qint64 indice);
// Overwrites the row a.indice when it is there, else adds one; one transaction.
// Returns the row's Indice; 0, with nothing written, when the service call
// a.indiceIntervento is not stored (another workstation deleted it).
qint64 salva(db::Database &db, const Allegato &a);
// False when there was no such row.
bool cancella(db::Database &db, qint64 indice);

} // namespace allegatog
