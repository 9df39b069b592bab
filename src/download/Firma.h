#pragma once
// Signed update descriptions: the description file carries the package's SHA-256 and
// is signed with the maker's Ed25519 key; Download holds only the public key.
//
//     if (!download::firmaValida(descrizione, firma, chiavePubblicaBase64)) ...
//     if (download::sha256Base64(pacchetto) != valoreSha256) ...

#include <QByteArray>
#include <QString>

namespace download {

// True when `firma` (64 bytes, detached) signs `dati` under the base64 public key.
bool firmaValida(const QByteArray &dati, const QByteArray &firma, const QString &chiavePubblicaBase64);

// SHA-256 of a file's content in base64 (44 characters); "" when it cannot be read.
QString sha256Base64(const QString &file);

// The maker's side: a new key pair (secret and public, base64) and a detached signature.
struct CoppiaChiavi {
    QString segreta;
    QString pubblica;
};
CoppiaChiavi nuoveChiavi();
// Empty when the secret key is not a valid base64 Ed25519 secret key.
QByteArray firma(const QByteArray &dati, const QString &chiaveSegretaBase64);

} // namespace download
