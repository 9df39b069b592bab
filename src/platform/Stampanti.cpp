#include "platform/Stampanti.h"

#include <QPrinterInfo>

namespace Stampanti {

namespace {

Elenco &sostituto()
{
    static Elenco e;
    return e;
}

} // namespace

QList<Stampante> installate()
{
    if (sostituto())
        return sostituto()();
    QList<Stampante> elenco;
    const auto sistema = QPrinterInfo::availablePrinters();
    for (const QPrinterInfo &p : sistema)
        elenco.append({p.printerName(), {}, {}});
    return elenco;
}

Elenco impostaElenco(Elenco elenco)
{
    Elenco prima = std::move(sostituto());
    sostituto() = std::move(elenco);
    return prima;
}

} // namespace Stampanti
