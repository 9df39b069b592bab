#pragma once
// The print of one stored contract, shared by the contract sheet and the contract
// archive (renewal): the expiry notes are rewritten from the expiries first, then the
// contract goes through "contrattoassistenza.rpt" when it has stored equipment rows,
// "contrattoassistenzasenzaarticoli.rpt" when it has none. It prints what is stored,
// never a sheet's unsaved values.
//
//     contratti::stampaContratto(indice);                                   // preview
//     contratti::stampaContratto(indice, report::Destinazione::FilePdf, percorso);

#include "core/StampaReport.h"

#include <QString>

namespace contratti {

// The template a contract prints through, by whether it has stored equipment rows.
QString templateContratto(bool conArticoli);

// Prints the contract `indice`. A database error is shown and ends the print
// (Stampe::Esito::Errore); the print's own errors as Stampe::stampa shows them.
Stampe::Esito stampaContratto(qint64 indice, report::Destinazione destinazione = report::Destinazione::Anteprima,
                              const QString &filePdf = {});

} // namespace contratti
