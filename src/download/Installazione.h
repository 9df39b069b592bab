#pragma once
// Installing a downloaded update: check it, stop the running program, unpack, copy every
// file or none, start the program again. No widgets here.

#include <QString>
#include <QStringList>
#include <functional>
#include <sys/types.h>

namespace download {

// The package is the one the signed description announced: size and SHA-256.
bool pacchettoVerificato(const QString &file, double dimensione, const QString &sha256);

// Processes of this user whose executable is exactly `eseguibile`; a process of the
// same name elsewhere is not one of them.
QList<pid_t> processiDelProgramma(const QString &eseguibile);
// Asks them to end, waits up to `attesaMs`, then kills those still running.
void fermaProgramma(const QString &eseguibile, int attesaMs = 10000);

// Deletes the plain files of the folder (not its subfolders); creates it when missing.
void preparaCartella(const QString &cartella);

// Unpacks an archive (RAR, ZIP, tar...) into `cartella`, refusing entries that would
// land outside it. False, with a reason, on any failure.
bool estrai(const QString &pacchetto, const QString &cartella, const std::function<void(int)> &progresso,
            QString *errore);
// The unpacker run for a package with a password, as an argument list (no shell).
QString programmaUnar();
QStringList argomentiUnar(const QString &pacchetto, const QString &cartella, const QString &password);
bool estraiConPassword(const QString &pacchetto, const QString &cartella, const QString &password, QString *errore);

// Copies the plain files of `da` into `a`: each beside its target under a temporary name
// first, then all renamed over their targets. When any copy fails nothing is replaced.
// A replaced file keeps its mode; a new one takes the unpacked file's.
bool copiaTutti(const QString &da, const QString &a, QString *errore);

// Starts the program with no arguments and no shell, its folder as working folder.
bool avviaProgramma(const QString &eseguibile);

} // namespace download
