#pragma once
// The database of the process, opened at PercorsoArchivio, and the one way a window
// runs a database step: retried behind the busy notice while another workstation
// holds a lock, any other error shown (or logged) once, the result a bool.
//
//     if (!Archivio::tenta([&] { scheda = interventi::carica(archivio(), chiave); })) return;
//     if (!Archivio::tenta([&] { salvato = salva(archivio(), s); },
//                          tr("Non e' stato possibile registrare la riga: "))) return;
//     Archivio::tentaInSilenzio([&] { riempiElenco(); });   // a quiet step: logged only
//
// Nothing else in a window catches db::DbError. Logic code (no widgets) lets errors go
// up to the window's tenta.

#include "core/Attendere.h"
#include "core/Errori.h"
#include "database/Database.h"

#include <functional>

namespace Archivio {

// The connection, (re)opened at Globali::PercorsoArchivio.
db::Database &apri();

// After the schema run was asked to create the database: "" when the file at
// PercorsoArchivio holds the configuration table, otherwise why it does not
// (a read-only folder, the engine's words).
QString motivoNonCreato();

// The message for a database that could not be created.
QString testoNonCreato(const QString &motivo);

// The first start in a folder without an archive: the notice while it is created, and
// what is said once it is (the program then ends).
inline constexpr const char *TestoCreazioneInCorso = "Attendere...  creazione dell'archivio in corso";
inline constexpr const char *TestoCreato =
    "ESEGUITA CREAZIONE DATABASE. Il programma ora si chiude: avviarlo di nuovo per iniziare a lavorare.";

// Called at every lock met, besides the notice (tests count the retries).
extern std::function<void()> MostraAvvisoOccupato;

// Runs the step; while it fails because a record is locked (3260) shows the busy
// notice, pauses briefly and runs it again. Any other error goes to the caller.
template <typename Passo>
auto riprovaSeBloccato(Passo &&passo) -> decltype(passo())
{
    AttesaBlocco attesa;
    for (;;) {
        try {
            return passo();
        } catch (const db::DbError &e) {
            if (e.numero() != db::Bloccato) throw;
            if (MostraAvvisoOccupato) MostraAvvisoOccupato();
        }
        attesa.pausa();
    }
}

// Runs the step as riprovaSeBloccato does; any other database error is shown with
// its one text (Errori::testo, after `premessa`). True when the step ran to its end.
template <typename Passo>
bool tenta(Passo &&passo, const QString &premessa = {})
{
    try {
        Archivio::riprovaSeBloccato(passo);
        return true;
    } catch (const db::DbError &e) {
        Errori::mostra(e, premessa);
        return false;
    }
}

// The same for a step whose failure the user is not told of: logged, not shown.
template <typename Passo>
bool tentaInSilenzio(Passo &&passo)
{
    try {
        Archivio::riprovaSeBloccato(passo);
        return true;
    } catch (const db::DbError &e) {
        Errori::annota(e);
        return false;
    }
}

// The same where the window has its own answer to some errors: `proprio` gets every
// error but a lock and returns true when it dealt with it (a message of its own, or a
// line in the log); the others are shown with the one text.
template <typename Passo, typename Proprio>
bool tentaCon(Passo &&passo, Proprio &&proprio)
{
    try {
        Archivio::riprovaSeBloccato(passo);
        return true;
    } catch (const db::DbError &e) {
        if (!proprio(e))
            Errori::mostra(e);
        return false;
    }
}

} // namespace Archivio
