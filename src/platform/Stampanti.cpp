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

bool nessunaInstallata()
{
    try {
        return installate().isEmpty();
    } catch (...) {
        return true;
    }
}

QString doveSceglierla()
{
    if (nessunaInstallata())
        return QStringLiteral("Nessuna stampante installata: aggiungerla nelle impostazioni delle stampanti del sistema, "
                              "poi sceglierla con il pulsante \"S\" accanto alla stampa o in Configurazioni, "
                              "\"Stampante Predefinita\".");
    return QStringLiteral("Scegliere la stampante con il pulsante \"S\" accanto alla stampa o in Configurazioni, "
                          "\"Stampante Predefinita\", oppure impostare la stampante predefinita del sistema.");
}

Elenco impostaElenco(Elenco elenco)
{
    Elenco prima = std::move(sostituto());
    sostituto() = std::move(elenco);
    return prima;
}

} // namespace Stampanti
