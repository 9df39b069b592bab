// The maker's side of a signed update:
//   FirmaAggiornamento chiavi <chiave-segreta>          new key pair; prints the public key
//   FirmaAggiornamento sha256 <pacchetto>               the Dimensione and Sha256 lines
//   FirmaAggiornamento firma <chiave-segreta> <file.inf> writes <file.inf>.sig

#include "download/Firma.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>

namespace {

// Exit code 2 marks a wrong call, 1 an operation that failed.
int uso()
{
    std::fprintf(stderr, "uso: FirmaAggiornamento chiavi <chiave-segreta>\n"
                         "     FirmaAggiornamento sha256 <pacchetto>\n"
                         "     FirmaAggiornamento firma <chiave-segreta> <descrizione.inf>\n");
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    QTextStream out(stdout);
    if (a.size() == 3 && a.at(1) == QStringLiteral("chiavi")) {
        // Overwriting an earlier secret key would lose it, and with it the means to sign for the
        // public key already handed out.
        if (QFile::exists(a.at(2))) {
            std::fprintf(stderr, "il file esiste gia': nessuna chiave scritta\n");
            return 1;
        }
        const download::CoppiaChiavi c = download::nuoveChiavi();
        QFile f(a.at(2));
        // NewOnly refuses a file that appeared since the check above. The order matters:
        // permissions are narrowed to the owner before the key is written.
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)
            || !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
            || f.write(c.segreta.toLatin1() + '\n') < 0) {
            std::fprintf(stderr, "impossibile scrivere la chiave segreta\n");
            return 1;
        }
        out << "ChiavePubblica=" << c.pubblica << "\n";
        return 0;
    }
    if (a.size() == 3 && a.at(1) == QStringLiteral("sha256")) {
        const QString h = download::sha256Base64(a.at(2));
        if (h.isEmpty())
            return 1;
        // These two values are what pacchettoVerificato compares with the downloaded package, so
        // they must be taken from the final file.
        out << "Dimensione=" << QFileInfo(a.at(2)).size() << "\nSha256=" << h << "\n";
        return 0;
    }
    if (a.size() == 4 && a.at(1) == QStringLiteral("firma")) {
        QFile chiave(a.at(2)), descrizione(a.at(3)), firma(a.at(3) + QStringLiteral(".sig"));
        // An unreadable key or description ends with the usage text and code 2.
        if (!chiave.open(QIODevice::ReadOnly) || !descrizione.open(QIODevice::ReadOnly))
            return uso();
        // The newline that the chiavi command puts after the key is harmless, since
        // download::firma trims it.
        const QByteArray f = download::firma(descrizione.readAll(), QString::fromLatin1(chiave.readAll()));
        // The .sig file is opened only once a signature exists, so an invalid key leaves an
        // earlier signature file untouched. A short write counts as failure.
        if (f.isEmpty() || !firma.open(QIODevice::WriteOnly) || firma.write(f) != f.size()) {
            std::fprintf(stderr, "firma non riuscita\n");
            return 1;
        }
        return 0;
    }
    return uso();
}
