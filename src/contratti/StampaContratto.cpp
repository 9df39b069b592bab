#include "contratti/StampaContratto.h"

#include "contratti/Contratti.h"
#include "core/Archivio.h"

namespace contratti {

QString templateContratto(bool conArticoli)
{
    return conArticoli ? QStringLiteral("contrattoassistenza") : QStringLiteral("contrattoassistenzasenzaarticoli");
}

Stampe::Esito stampaContratto(qint64 indice, report::Destinazione destinazione, const QString &filePdf)
{
    bool conArticoli = false;
    if (!Archivio::tenta([&] {
            CompilaNoteScadenze(Archivio::apri(), indice);
            conArticoli = EsistenzaArticoli(Archivio::apri(), indice);
        }))
        return Stampe::Esito::Errore;
    Stampe::Richiesta r;
    r.nomeBase = templateContratto(conArticoli);
    r.personalizzabile = false;
    r.selezione = {{QStringLiteral("tabellacontrattiassistenza.indice"), report::Operatore::Uguale, indice}};
    r.destinazione = destinazione;
    r.filePdf = filePdf;
    return Stampe::stampa(r);
}

} // namespace contratti
