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

// The process runs: one that has ended and waits to be reaped by its parent does not.
bool inVita(pid_t pid);

// Processes of this user whose executable is exactly `eseguibile`; a process of the
// same name elsewhere is not one of them.
QList<pid_t> processiDelProgramma(const QString &eseguibile);
// Asks them to end, waits up to `attesaMs`, then kills those still running.
void fermaProgramma(const QString &eseguibile, int attesaMs = 10000);

// Why the update cannot go into `cartella` ("" when it can): the folder must exist and
// hold the program `nomeProgramma`.
QString cartellaProgrammaNonValida(const QString &cartella, const QString &nomeProgramma);

// Empties the work folder (files, links and subfolders alike); creates it when missing.
void preparaCartella(const QString &cartella);

// One entry of a package as its listing gives it.
struct VoceArchivio {
    enum class Tipo { File, Cartella, Collegamento, Speciale };
    QString nome;
    Tipo tipo = Tipo::File;
};
// The one rule for both unpackers: why the entry refuses the whole package ("" when it
// may be unpacked). Only plain files and folders, with names that stay inside the folder:
// no absolute name, no drive, no "..".
QString voceNonAmmessa(const VoceArchivio &voce);

// Unpacks an archive (RAR, ZIP, tar...) into `cartella`; any entry voceNonAmmessa
// refuses fails the whole archive. Files are written 0644, or 0755 when the archive marks
// them executable. False, with a reason, on any failure.
bool estrai(const QString &pacchetto, const QString &cartella, const std::function<void(int)> &progresso,
            QString *errore);
// The lister and unpacker run for a package with a password, as argument lists (no shell).
QString programmaLsar();
QStringList argomentiLsar(const QString &pacchetto, const QString &password);
QString programmaUnar();
QStringList argomentiUnar(const QString &pacchetto, const QString &cartella, const QString &password);
// The entries of a package with a password, as the unpacker sees them.
bool elencaConPassword(const QString &pacchetto, const QString &password, QList<VoceArchivio> *voci, QString *errore);
// Lists the package and refuses it as estrai does before unpacking anything; then
// unpacks it and refuses anything but plain files and folders in what came out.
bool estraiConPassword(const QString &pacchetto, const QString &cartella, const QString &password, QString *errore);

// Copies the plain files of `da` into `a`: each beside its target under a temporary name
// first, then all renamed over their targets. When any copy fails nothing is replaced;
// a link or a device among them fails it too, and no link is followed. A replaced file
// keeps its mode; a new one gets 0755 when the unpacked file is executable, else 0644.
bool copiaTutti(const QString &da, const QString &a, QString *errore);

// Starts the program with no arguments and no shell, its folder as working folder.
bool avviaProgramma(const QString &eseguibile);

} // namespace download
