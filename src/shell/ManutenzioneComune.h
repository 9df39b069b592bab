#pragma once
// What the maintenance operations share: the test hook's steps, the program's and the
// archive's paths, the file put in place in one step, the database held alone.
// Only the operations' own files include it.

#include "shell/Manutenzione.h"

#include "core/Attendere.h"

#include <QString>

namespace Manutenzione::comune {

void passo(Passo p);
void lavoroIniziato();

// The notice over each long step.
inline constexpr const char *TestoBackupInCorso = "Attendere...  backup dell'archivio in corso";
inline constexpr const char *TestoOttimizzazioneInCorso = "Attendere...  ottimizzazione dell'archivio in corso";
inline constexpr const char *TestoRipristinoInCorso = "Attendere...  ripristino dell'archivio in corso";
inline constexpr const char *TestoAllineamentoInCorso = "Attendere...  allineamento dell'archivio in corso";
inline constexpr const char *TestoCancellazioneInCorso = "Attendere...  cancellazione in corso";

// A long step of an operation (a copy, a compaction, a check of a whole file) on a thread
// of its own (inDisparte): it opens its own connections and touches no window, so the
// windows keep painting under the busy notice meanwhile.
template <typename Lavoro>
auto aParte(Lavoro &&lavoro) -> decltype(lavoro())
{
    return inDisparte([&] {
        lavoroIniziato();
        return lavoro();
    });
}
// A copy of the database at archivio, read by a connection of its own.
void copiaArchivio(const QString &archivio, const QString &copia);
QString nelProgramma(const QString &nome);
QString percorsoArchivio();
// Puts the file nuovo at the path bersaglio in one step: whoever looks finds either
// the old file or the new one, never none. The new file takes the access, owner and
// group of the one it replaces.
void sostituisci(const QString &nuovo, const QString &bersaglio);
// Removes the temporary files our own operations write.
void rimuoviAvanzi(const QString &archivio);
// Why the database cannot be held alone when the reason is this workstation's own;
// "" when another workstation is in.
QString senzaRegistrazione();
// The archive opened again after an operation; a failure is noted, not shown.
void riapri();

// The database held alone from the check for other programs to the end of the
// operation: a program starting meanwhile waits instead of saving into the file that is
// about to be replaced. The connection is opened first: only an open connection takes
// part in the registry, and unregistered the list of the others cannot be trusted whole.
struct Esclusiva {
    bool presa = false;
    Esclusiva();
    ~Esclusiva();
    Esclusiva(const Esclusiva &) = delete;
    Esclusiva &operator=(const Esclusiva &) = delete;
};

// The same for the file steps called alone.
struct EsclusivaObbligata : Esclusiva {
    EsclusivaObbligata();
};

} // namespace Manutenzione::comune
