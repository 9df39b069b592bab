/*
 * Makes and checks the stored form of the program password with libsodium. The prefix of the
 * stored value decides how verifica compares: a hash goes to the library's own check, other text
 * is compared as clear text.
 */
#include "core/Password.h"

#include <sodium.h>

namespace Password {

namespace {
const char *Marcatore = "$argon2id$";

bool inizializza()
{
    // The static runs sodium_init once; it returns 1 when already initialised and -1 on failure.
    static const bool pronto = sodium_init() >= 0;
    return pronto;
}
} // namespace

QString formaMemorizzata(const QString &password)
{
    // An empty result also stands for a failure of the library or of the hashing below, for
    // instance for want of memory.
    if (password.isEmpty() || !inizializza())
        return QString();
    const QByteArray p = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, p.constData(), quint64(p.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return QString();
    // The text holds its own salt and cost settings, so hashes made with other limits can still be
    // verified.
    return QString::fromLatin1(out);
}

bool eHash(const QString &memorizzata) { return memorizzata.startsWith(QLatin1String(Marcatore)); }

bool verifica(const QString &digitata, const QString &memorizzata)
{
    if (!inizializza())
        return false;
    const QByteArray d = digitata.toUtf8();
    if (eHash(memorizzata)) {
        const QByteArray m = memorizzata.toLatin1();
        return crypto_pwhash_str_verify(m.constData(), d.constData(), quint64(d.size())) == 0;
    }
    // Old clear form: exact, case-sensitive; compared through digests so that the
    // time taken does not depend on where the texts differ.
    const QByteArray m = memorizzata.toUtf8();
    unsigned char hd[crypto_generichash_BYTES], hm[crypto_generichash_BYTES];
    crypto_generichash(hd, sizeof hd, reinterpret_cast<const unsigned char *>(d.constData()), quint64(d.size()), nullptr, 0);
    crypto_generichash(hm, sizeof hm, reinterpret_cast<const unsigned char *>(m.constData()), quint64(m.size()), nullptr, 0);
    return sodium_memcmp(hd, hm, sizeof hd) == 0;
}

} // namespace Password
