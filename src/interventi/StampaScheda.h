#pragma once
// The print of the intervention sheet: the detail lines written for this
// workstation, the template chosen by the rows stored with the sheet, and the
// print options the window keeps in Variabili.

#include "interventi/StampaDettagli.h"
#include "database/Database.h"

#include <QList>
#include <QString>

namespace interventi {

inline constexpr const char *MessaggioTipoStampa = "ATTENZIONE! SELEZIONARE IL TIPO DI STAMPA";

// A stored part of the sheet exists.
bool esistenzaArticoli(db::Database &db, qint64 indice);
// A stored piece of equipment of the sheet is marked as worked on.
bool esistenzaApparecchiature(db::Database &db, qint64 indice);

struct RichiestaStampaScheda {
    qint64 indice = 0;                          // the stored sheet; 0 prints nothing
    qint64 numeroIntervento = 0;                // the selection of the template
    QList<RigaApparecchiatura> apparecchiature; // the grids as shown: the detail lines
    QList<RigaPezzo> pezzi;
    bool conPrezzi = false;                     // "Prezzi Articoli"
    bool stampaBase = false;                    // "Stampa Base"
    bool conAnteprima = false;                  // "Con Anteprima"
    bool diretta = false;                       // "Diretta"
};

enum class EsitoStampaScheda { NonRegistrata, TipoNonScelto, Stampata, NonStampata };

// The print after the save question: nothing for a sheet never stored; the
// critical message when no destination is chosen; otherwise the lines and the
// template (failures are shown by the print runner).
EsitoStampaScheda stampaScheda(const RichiestaStampaScheda &richiesta);

// The saved options of the sheet.
struct OpzioniStampaScheda {
    bool conAnteprima = false;
    bool diretta = false;
    bool conPrezzi = false;
    bool stampaBase = false;
};
OpzioniStampaScheda leggiOpzioniStampa();
// ConPrezzi and StampaBase are stored as "1"/"0", the two destinations as "-1"/"0".
void salvaConPrezzi(bool conPrezzi);
void salvaStampaBase(bool stampaBase);
void salvaDestinazione(bool conAnteprima, bool diretta);

} // namespace interventi
