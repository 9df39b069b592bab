#pragma once
// The receipt of a stored repair: the entry receipt while it is stored "In Corso",
// the exit receipt in any other state, with or without its parts and their prices.
// The repair is selected by its key and read as stored, so an unsaved or edited
// number on the sheet never prints another repair.
//
//     riparazioni::stampaRicevuta(indice, conAnteprima, conPrezzi);

#include "core/StampaReport.h"
#include "database/Database.h"

#include <QString>

namespace riparazioni {

// The template's base name: "ricevuta" for the stored state "In Corso" (exactly),
// else "ricevutasenzaarticoli2" without parts, "ricevuta2" with parts, and
// "ricevuta2ConPrezzi" with parts and "Prezzi Articoli" ticked.
QString sceltaModelloRicevuta(const QString &statoRegistrato, bool esistonoArticoli, bool conPrezzi);

// The repair has stored parts rows (Tipo 'Riparazione').
bool esistenzaArticoli(db::Database &db, qint64 indice);

enum class EsitoRicevuta { NonRegistrata, Stampata, NonStampata };

// Prints the receipt of the repair `indice` to the preview or the documents printer.
// A repair that is not stored prints nothing and says nothing; failures are shown.
// The exit receipts take the firm's personalised template when there is one.
EsitoRicevuta stampaRicevuta(qint64 indice, bool conAnteprima, bool conPrezzi);

} // namespace riparazioni
