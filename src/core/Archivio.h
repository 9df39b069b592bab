#pragma once
// The database of the process, opened at PercorsoArchivio, and the retry of a
// step that another workstation's lock stopped.

#include "core/Attendere.h"
#include "platform/Database.h"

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

} // namespace Archivio
