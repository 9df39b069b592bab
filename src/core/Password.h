#pragma once
// The program password in its stored form: a salted slow hash (Argon2id) behind a
// marker. A stored value without the marker is a clear password of an older file.

#include <QString>

namespace Password {

// The stored form of a new password; "" for an empty one.
QString formaMemorizzata(const QString &password);
// True when the stored value is in the hashed form.
bool eHash(const QString &memorizzata);
// True when the typed text matches the stored value (hashed or old clear form).
bool verifica(const QString &digitata, const QString &memorizzata);

} // namespace Password
