#pragma once
// What a Report holds, shared by its files.

#include "platform/Report.h"
#include "platform/ReportModello.h"

#include <QImage>
#include <QMap>

namespace report {

struct Report::Dati {
    QString cartella;
    QString nomeTemplate;
    QString fileDati;
    QList<Condizione> selezione;
    QVariantMap parametri;
    QString stampante;
    Destinazione destinazione = Destinazione::Anteprima;
    QString filePdf;
    QString numeroDocumento;
    Report::Avviso avviso;

    // Built by html().
    QMap<QString, QImage> immagini;
    interno::Intestazione intestazione;
    QString piede;
    QString html;
};

} // namespace report
