#pragma once
// The print of every window: template name with the firm's personalisation, the
// documents printer, the destination, and the messages of a failed print.
//
//     Stampe::Richiesta r;
//     r.nomeBase = "schedaintervento3";
//     r.selezione = {{"tabellainterventi.numerointervento", report::Operatore::Uguale, numero}};
//     r.parametro = "ConPrezzi"; r.valoreParametro = conPrezzi ? 1 : 0;
//     r.destinazione = ConAnteprima ? report::Destinazione::Anteprima : report::Destinazione::Stampante;
//     Stampe::stampa(r);
//
// It reads the process-wide PercorsoArchivio, PercorsoProgramma, NomePersonalizzazione,
// StampanteDocumenti and StampanteDocumentiTrovata, and empties NomePersonalizzazione
// when the personalised template is missing.

#include "platform/Report.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace Stampe {

inline const QString MessaggioStampante = QStringLiteral("CONTROLLARE IMPOSTAZIONI STAMPANTE");
// The way out when no printer is there: the preview's own print dialog writes a PDF file.
inline const QString ViaAnteprima = QStringLiteral(
    "Senza stampante: stampare \"Con Anteprima\", poi stampare dall'anteprima e scegliere \"Stampa su file (PDF)\".");

struct Richiesta {
    QString nomeBase;                       // "schedaintervento3": no folder, no extension
    bool personalizzabile = true;           // the template may have a "-" + personalisation variant
    QList<report::Condizione> selezione;
    QString parametro;                      // "ConPrezzi"; empty for none
    QVariant valoreParametro;
    report::Destinazione destinazione = report::Destinazione::Anteprima;
    QString filePdf;                        // FilePdf only
    QString numero;                         // the document's number, in the PDF name proposed
    bool erroriSilenziosi = false;          // windows whose failed prints say nothing
};

enum class Esito { Stampato, ErroreStampante, Errore };

// "base.rpt", or "base-<personalisation>.rpt" when the personalisation is a plain
// file-name part (a name with a folder in it is not taken).
QString nomeTemplate(const QString &nomeBase, const QString &personalizzazione);
bool personalizzazioneValida(const QString &personalizzazione);

// Prints. A missing personalised template empties NomePersonalizzazione for the rest of
// the run and the print is made with the base template. A printer that cannot be used
// (not found, refusing the job) shows "CONTROLLARE IMPOSTAZIONI STAMPANTE" followed by
// why, naming the printer; with no printer named and no system default, or the print
// service down, by where to choose one and the way through the preview. Any other failure
// shows its description (critical icon), unless the request asks for silence.
Esito stampa(const Richiesta &richiesta);

} // namespace Stampe
