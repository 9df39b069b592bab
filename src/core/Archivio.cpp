#include "core/Archivio.h"

#include "core/Globali.h"

namespace Archivio {

std::function<void()> MostraAvvisoOccupato;

db::Database &apri()
{
    db::Database &db = db::Database::istanza();
    db.apri(Globali::PercorsoArchivio);
    return db;
}

} // namespace Archivio
