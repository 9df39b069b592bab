#include "core/StampanteDocumenti.h"

#include "core/Archivio.h"
#include "core/Globali.h"
#include "platform/Stampanti.h"

void LeggiStampanteDocumenti()
{
    try {
        const auto r = Archivio::riprovaSeBloccato([] {
            return Archivio::apri().query(
                QStringLiteral("SELECT prnDocs FROM Configurazioni WHERE Indice > 0 ORDER BY Indice LIMIT 1"));
        });
        if (!r.vuoto())
            Globali::NomeStampanteDocumenti = r.prima().testo(QStringLiteral("prnDocs"));
    } catch (const std::exception &) {
    }
}

bool ImpostaStampanteDocumenti()
{
    bool trovata = false;
    const auto installate = Stampanti::installate();
    for (const auto &s : installate) {
        if (!Globali::NomeStampanteDocumenti.isEmpty()
            && s.nome.compare(Globali::NomeStampanteDocumenti, Qt::CaseSensitive) == 0) {
            Globali::StampanteDocumenti = {s.nome, s.driver, s.porta};
            trovata = true;
        }
    }
    return trovata;
}
