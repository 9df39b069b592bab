/*
 * Builds the type-ahead search on the articles table: the field and scope become a search
 * definition, and the search object made from it is given an error handler and then connected.
 */
#include "magazzino/RicercaArticoli.h"

#include "database/Database.h"
#include "platform/Dialoghi.h"

#include <QComboBox>

namespace magazzino {

RicercaIncrementale::Definizione definizioneRicerca(Campo campo, Ambito ambito)
{
    RicercaIncrementale::Definizione d;
    d.tabella = QStringLiteral("TabellaArticoli");
    d.campoRicerca = campo == Campo::Codice ? QStringLiteral("CodiceArticolo") : QStringLiteral("DescrizioneArticolo");
    d.condizione = condizioneAmbito(ambito);
    return d;
}

RicercaIncrementale *ricercaArticoli(QComboBox *casella, QComboBox *chiavi, bool *guardia, Campo campo,
                                     Ambito ambito, QObject *parent)
{
    auto *r = new RicercaIncrementale(casella, chiavi, guardia, definizioneRicerca(campo, ambito), parent);
    // Set before collega(), so that the first search a connected event starts already has
    // somewhere to report its error.
    r->impostaGestoreErrori(
        [](const db::DbError &e) { Dialoghi::messaggio(e.descrizione(), Dialoghi::Icona::Critico); });
    r->collega();
    return r;
}

} // namespace magazzino
