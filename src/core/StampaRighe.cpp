/*
 * Copies a grid's cells and column widths for the list prints, and sends written lines to the
 * preview through the generic template.
 */
#include "core/StampaRighe.h"

#include "core/Archivio.h"
#include "core/StampaReport.h"
#include "platform/Griglia.h"

namespace Stampe {

// A grid of 3 rows and 2 columns gives 3 lists of 2 texts, title row included.
std::vector<QStringList> celleGriglia(const Griglia &griglia)
{
    std::vector<QStringList> righe;
    righe.reserve(size_t(griglia.rows()));
    for (int r = 0; r < griglia.rows(); ++r) {
        QStringList celle;
        celle.reserve(griglia.cols());
        for (int c = 0; c < griglia.cols(); ++c)
            celle << griglia.textMatrix(r, c);
        righe.push_back(std::move(celle));
    }
    return righe;
}

QList<int> larghezzeGriglia(const Griglia &griglia)
{
    QList<int> larghezze;
    for (int c = 0; c < griglia.cols(); ++c)
        larghezze << griglia.colWidth(c);
    return larghezze;
}

void stampaGenerica(const QStringList &righe, bool erroriSilenziosi)
{
    // The lines must be stored before stampa runs; if that fails, no print is attempted.
    if (!Archivio::tentaInSilenzio([&] { scriviRighe(righe, {}, Archivio::apri()); }))
        return;
    Richiesta r;
    r.nomeBase = QStringLiteral("StampaGenerica");
    // Keeps the template at "StampaGenerica.rpt" whatever personalisation is set.
    r.personalizzabile = false;
    r.destinazione = report::Destinazione::Anteprima;
    r.erroriSilenziosi = erroriSilenziosi;
    stampa(r);
}

} // namespace Stampe
