#pragma once
// What the start-up reads and writes in the archive: its version row, the settings
// record's older fields, the running contracts that have ended. No widgets here: every
// function works on the connection it is given and lets a db::DbError reach the caller
// (the start-up retries a lock behind the busy notice, logs, and asks the user).

#include "database/Database.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace datiAvvio {

// Where a failure passed over goes (the program's log): the step goes on without it.
using Passato = std::function<void(const db::DbError &)>;

// ---- version ---------------------------------------------------------------------

// True when the archive has its version table.
bool haTabellaVersione(db::Database &d);
// The archive's version row (the first of TabellaVersione): its key and what it holds;
// none when the table has no row.
struct RigaVersione {
    qint64 indice = 0;
    QVariant versione;
};
std::optional<RigaVersione> leggiVersione(db::Database &d);
// A new archive's version row.
void aggiungiVersione(db::Database &d, const QString &versione);
// The last step of an upgrade, in one write transaction: the settings record's fix-up
// (riempiCampiConfigurazioni), then the version written into the row `indice`, when
// given (an upgrade that did not complete leaves the old one, to run again).
void concludiAggiornamento(db::Database &d, qint64 indice, const std::optional<QString> &versione,
                           const Passato &passato);

// ---- settings record ---------------------------------------------------------------

// True when the archive has its settings table (a new archive has none yet).
bool haConfigurazioni(db::Database &d);
// True when Configurazioni holds no row.
bool configurazioneMancante(db::Database &d);
// Gives the empty fields of the older configuration fields the empty value of their type,
// in one statement on every row that has one (nothing written when none has): run inside
// the upgrade's last transaction, beside the version it stamps, and at every start once
// the record is there, so a start killed before the record was made and filled finds
// them filled all the same. A failure of the fix-up other than a lock goes to passato and
// the caller goes on.
void riempiCampiConfigurazioni(db::Database &d, const Passato &passato);
// The firm's name of the first settings record ("" when none).
QString ragioneSociale(db::Database &d);
// The automatic backup's switch of the first settings record is on.
bool salvataggioAutomatico(db::Database &d);

// ---- contracts ---------------------------------------------------------------------

// True when a running contract ended before oggi.
bool contrattiScaduti(db::Database &d, const QDate &oggi);
// Marks "Scaduto" every running contract that ended before oggi.
void archiviaContrattiScaduti(db::Database &d, const QDate &oggi);

} // namespace datiAvvio
