#pragma once
// A secret the program must hand on (the e-mail account's password), stored so that it
// can be turned back: libsodium secretbox behind a marker, the key in a file beside the
// database, readable by whoever can open the database and by no one else. A stored value
// without the marker is an old clear one.
//
//     const QString memorizzato = SegretoProtetto::proteggi(password);   // into the record
//     const QString chiaro = SegretoProtetto::svela(memorizzato);       // for the sign-on

#include <QString>
#include <optional>

namespace SegretoProtetto {

inline constexpr const char *Marcatore = "$sb1$";

// The key file of the database at `percorsoArchivio` ("<name>.chiave" beside it).
QString fileChiave(const QString &percorsoArchivio);

// The stored form ("" stays ""); nothing when the key file cannot be made or read.
std::optional<QString> proteggi(const QString &chiaro, const QString &percorsoArchivio);
// The clear text: an unmarked value as it is; nothing when a marked value does not open.
std::optional<QString> svela(const QString &memorizzato, const QString &percorsoArchivio);
bool protetto(const QString &memorizzato);

// Why the key file beside `percorsoArchivio` cannot stand for another ("" when it can): it
// must hold a key as the program writes it, and open `memorizzato` when that is a
// protected value. Checked before a key replaces the one beside an archive.
QString difettoChiave(const QString &percorsoArchivio, const QString &memorizzato = {});

// A copy of a database (a backup, a restore, a safety copy) takes its key with it: the key
// file of `daArchivio` is written beside `aArchivio` (its name, ".chiave"), under a
// temporary name then renamed: readable by the owner alone, or as the key it replaces
// was (its owner, group and access). Nothing to carry (no key) is no
// failure; false, with the reason in `errore`, when it could not be written.
bool portaChiave(const QString &daArchivio, const QString &aArchivio, QString *errore = nullptr);

} // namespace SegretoProtetto
