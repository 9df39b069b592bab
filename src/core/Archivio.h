#pragma once
// The database of the process, opened at PercorsoArchivio, and the retry of a
// step that another workstation's lock stopped.

#include "platform/Database.h"

#include <functional>

namespace Archivio {

// The connection, (re)opened at Globali::PercorsoArchivio.
db::Database &apri();

// Shows the busy notice "Attendere...  DataBase occupato"; installed by the
// notice window. Unset: nothing is shown.
extern std::function<void()> MostraAvvisoOccupato;

// Runs the step; while it fails because a record is locked (3260) shows the
// busy notice and runs it again. Any other error goes to the caller.
template <typename Passo>
auto riprovaSeBloccato(Passo &&passo) -> decltype(passo())
{
    for (;;) {
        try {
            return passo();
        } catch (const db::DbError &e) {
            if (e.numero() != db::Bloccato) throw;
            if (MostraAvvisoOccupato) MostraAvvisoOccupato();
        }
    }
}

} // namespace Archivio
