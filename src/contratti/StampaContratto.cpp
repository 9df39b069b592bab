/*
 * Prepares and prints one stored contract: a database step gathers what the report needs, then the
 * request is filtered on the contract's key and handed to the print.
 */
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
    QString numero;
    // The three calls form one step: a lock met at the last repeats the first two, so rewriting
    // the notes must bear repetition. They are written before the report reads the contract.
    if (!Archivio::tenta([&] {
            CompilaNoteScadenze(Archivio::apri(), indice);
            conArticoli = EsistenzaArticoli(Archivio::apri(), indice);
            numero = Archivio::apri()
                         .scalare(QStringLiteral("SELECT NumeroContratto FROM TabellaContrattiAssistenza WHERE Indice = ?"), {indice})
                         .toString();
        }))
        return Stampe::Esito::Errore;
    Stampe::Richiesta r;
    r.nomeBase = templateContratto(conArticoli);
    r.personalizzabile = false;
    r.selezione = {{QStringLiteral("tabellacontrattiassistenza.indice"), report::Operatore::Uguale, indice}};
    r.destinazione = destinazione;
    r.filePdf = filePdf;
    r.numero = numero;
    return Stampe::stampa(r);
}

} // namespace contratti
