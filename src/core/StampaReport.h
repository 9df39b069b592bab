#pragma once
// The print of every window: template name with the firm's personalisation, the
// documents printer, the destination, and the messages of a failed print.

#include "platform/Report.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

namespace Stampe {

// Process-wide values the print reads (and the personalisation it may empty).
// They move to the program's global state when that lands; until then the start-up
// and the configuration loading fill this one.
struct Ambiente {
    QString cartellaProgramma;       // empty: the folder of the executable
    QString percorsoArchivio;        // the database file the templates read
    QString nomePersonalizzazione;   // emptied when its template is missing
    QString nomeStampanteDocumenti;
    bool stampanteDocumentiTrovata = false;
};
Ambiente &ambiente();

// How the print shows a message (critical icon); the shared dialogs take it over.
void impostaMessaggio(std::function<void(const QString &testo)> messaggio);

inline const QString MessaggioStampante = QStringLiteral("CONTROLLARE IMPOSTAZIONI STAMPANTE");

struct Richiesta {
    QString nomeBase;                       // "schedaintervento3": no folder, no extension
    bool personalizzabile = true;           // the template has a "-" + personalisation variant
    QList<report::Condizione> selezione;
    QString parametro;                      // "ConPrezzi"; empty for none
    QVariant valoreParametro;
    report::Destinazione destinazione = report::Destinazione::Anteprima;
    QString filePdf;                        // FilePdf only
    bool erroriSilenziosi = false;          // windows whose failed prints say nothing
};

enum class Esito { Stampato, ErroreStampante, Errore };

// "base.rpt", or "base-<personalisation>.rpt" when the personalisation is a plain
// file-name part (anything with a folder in it is not taken).
QString nomeTemplate(const QString &nomeBase, const QString &personalizzazione);
bool personalizzazioneValida(const QString &personalizzazione);

// Prints; on a missing personalised template empties the personalisation for the rest
// of the run and prints with the base template. Reports failures by message.
Esito stampa(const Richiesta &richiesta);

} // namespace Stampe
