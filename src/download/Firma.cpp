/*
 * Signs and checks byte arrays with libsodium's detached Ed25519 signatures and hashes files with
 * SHA-256; keys and digests travel as base64 text, signatures as raw bytes. The two halves of a
 * pair made by nuoveChiavi part ways: the secret one goes to firma, the public one to firmaValida.
 * Each public function initialises libsodium first and reports a failure there through its
 * ordinary false or empty result.
 */
#include "download/Firma.h"

#include <QFile>
#include <sodium.h>

namespace download {

namespace {

// sodium_init gives 0 the first time, 1 when already done and -1 on failure, so calling this
// before every operation is fine.
bool avviaSodium() { return sodium_init() >= 0; }

} // namespace

bool firmaValida(const QByteArray &dati, const QByteArray &firma, const QString &chiavePubblicaBase64)
{
    if (!avviaSodium())
        return false;
    // Surrounding blanks are dropped, but a stray character inside the key yields an empty array,
    // which the length check then refuses.
    const QByteArray chiave = QByteArray::fromBase64(chiavePubblicaBase64.trimmed().toLatin1(),
                                                     QByteArray::AbortOnBase64DecodingErrors);
    // libsodium takes both as bare pointers and reads 32 and 64 bytes from them, so the lengths
    // must be settled here.
    if (chiave.size() != crypto_sign_PUBLICKEYBYTES || firma.size() != crypto_sign_BYTES)
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(firma.constData()),
                                       reinterpret_cast<const unsigned char *>(dati.constData()),
                                       quint64(dati.size()),
                                       reinterpret_cast<const unsigned char *>(chiave.constData()))
        == 0;
}

QString sha256Base64(const QString &file)
{
    if (!avviaSodium())
        return {};
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    crypto_hash_sha256_state stato;
    crypto_hash_sha256_init(&stato);
    QByteArray blocco(1 << 16, Qt::Uninitialized);
    // Hashes in 64 KiB blocks, so a large package never sits in memory whole: 200000 bytes take
    // three full blocks and one of 3392. A read error drops the partial hash.
    for (;;) {
        const qint64 n = f.read(blocco.data(), blocco.size());
        if (n < 0)
            return {};
        if (n == 0)
            break;
        crypto_hash_sha256_update(&stato, reinterpret_cast<const unsigned char *>(blocco.constData()), quint64(n));
    }
    unsigned char risultato[crypto_hash_sha256_BYTES];
    crypto_hash_sha256_final(&stato, risultato);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(risultato), sizeof risultato).toBase64());
}

CoppiaChiavi nuoveChiavi()
{
    if (!avviaSodium())
        return {};
    unsigned char pubblica[crypto_sign_PUBLICKEYBYTES];
    unsigned char segreta[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pubblica, segreta);
    CoppiaChiavi c{QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(segreta), sizeof segreta).toBase64()),
                   QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(pubblica), sizeof pubblica).toBase64())};
    // Wipes the raw bytes on the stack; the base64 copy in the result remains the caller's to
    // protect.
    sodium_memzero(segreta, sizeof segreta);
    return c;
}

QByteArray firma(const QByteArray &dati, const QString &chiaveSegretaBase64)
{
    if (!avviaSodium())
        return {};
    QByteArray chiave = QByteArray::fromBase64(chiaveSegretaBase64.trimmed().toLatin1(),
                                               QByteArray::AbortOnBase64DecodingErrors);
    if (chiave.size() != crypto_sign_SECRETKEYBYTES)
        return {};
    QByteArray f(crypto_sign_BYTES, Qt::Uninitialized);
    crypto_sign_detached(reinterpret_cast<unsigned char *>(f.data()), nullptr,
                         reinterpret_cast<const unsigned char *>(dati.constData()), quint64(dati.size()),
                         reinterpret_cast<const unsigned char *>(chiave.constData()));
    // Only the decoded key is wiped, not the caller's string.
    sodium_memzero(chiave.data(), size_t(chiave.size()));
    return f;
}

} // namespace download
