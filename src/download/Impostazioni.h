#pragma once
// Where Download finds the maker's servers and the key that signs the updates: the file
// "Download.ini" in the folder Download runs from, section [Download], readable by its
// owner only. Nothing of it is built into the program.

#include <QString>
#include <optional>

namespace download {

struct Impostazioni {
    QString indirizzoFtp;       // "ftp://host[:port]/"
    QString utenteFtp;
    QString passwordFtp;
    QString cartellaSitoFtp;
    QString indirizzoDownload;  // ".../downloads/"
    QString paginaDownload;
    QString chiavePubblica;     // base64 Ed25519
    QString fileCaFtp;          // certificates to trust for the FTP server besides the system's
};

inline constexpr const char *NomeFileImpostazioni = "Download.ini";

// The settings, or nothing when the file is missing or cannot be read. A file that
// others can read is narrowed to its owner first (it holds the FTP password).
std::optional<Impostazioni> leggiImpostazioni(const QString &cartella);

} // namespace download
