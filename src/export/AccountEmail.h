#pragma once
// The e-mail account "Configurazione Email" keeps: the name and the password in the
// configuration record (the password protected, core/SegretoProtetto.h), the mail
// server's settings in the saved values (Variabili). No widgets: every function works on
// the connection it is given and lets a db::DbError reach the caller.
//
// Saved as every record is: only what the window changed since it loaded the account is
// written, merged with what another workstation stored meanwhile (core::decidi); the same
// value changed on both sides is asked about, by the captions of the window's boxes.

#include "record/DatiScheda.h"
#include "database/Database.h"

#include <QString>
#include <optional>

namespace email {

// The account as stored. The password is as stored: protected, an older clear one, or "".
struct Account {
    QString nomeUtente;
    QString password;
    QString server, porta, sicurezza, mittente;
};
Account leggiAccount(db::Database &db);

// The password in clear; nothing when it cannot be read on this archive (the key file
// beside it is missing or another one): then it stays as stored until one is typed.
std::optional<QString> passwordInChiaro(const Account &a, const QString &percorsoArchivio);
inline constexpr const char *MessaggioPasswordIlleggibile =
    "LA PASSWORD NON PUO' ESSERE LETTA SU QUESTO ARCHIVIO: DIGITARLA DI NUOVO";

// What the window brings to the save: `caricato` as it loaded it, `mostrato` as its boxes
// read right after the load, `ora` as they read now. A password typed here is in `ora` in
// its stored (protected) form; one left alone is `caricato`'s.
struct AccountDaSalvare {
    Account caricato;
    Account mostrato;
    Account ora;
};
// One write transaction. A clear password stored by an older program is stored protected.
core::Salvataggio salvaAccount(db::Database &db, const AccountDaSalvare &a, const core::Scelte &scelte);

// How the merge knows the account: its fields by the captions of the window's boxes.
const core::Tracciato &tracciatoAccount();

} // namespace email
