// The re-reading of a list of the contract sheet, shared by its panels; an archive that
// cannot be read leaves the list empty.
#include "contratti/PannelliContratto.h"

#include "core/Archivio.h"
#include "platform/Griglia.h"

namespace contratti {

void rileggi(Griglia *g, const QString &sql, const QVariantList &valori)
{
    g->setRows(1);
    if (!Archivio::tenta([&] { g->riempi(Archivio::apri(), sql, valori); }))
        g->setRows(1);
}

} // namespace contratti
