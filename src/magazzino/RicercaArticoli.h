#pragma once
// The type-ahead search box on the articles of the warehouse, by code or description,
// within a scope (magazzino/Articoli.h).
//
//     // a search box on the equipment articles, by code, keys in a hidden box:
//     auto *r = magazzino::ricercaArticoli(ui->CodArticolo, ui->IndiceArticolo, &m_ricercaInCorso,
//                                          magazzino::Campo::Codice, magazzino::Ambito::Apparecchiature, this);
//     connect(r, &RicercaIncrementale::scelto, this, [this] { AggiornaArticolo2_Click(); });

#include "core/RicercaIncrementale.h"
#include "magazzino/Articoli.h"

class QComboBox;

namespace magazzino {

// The search of the articles on one field within a scope (the condition and the order
// of the shared type-ahead box; the field is indexed).
RicercaIncrementale::Definizione definizioneRicerca(Campo campo, Ambito ambito);

// A type-ahead box on the articles, connected: its text changes and the focus entering
// it search, a pick puts the key into `chiavi` and emits scelto(). A search error shows
// its description. `guardia` as for RicercaIncrementale (the window's busy flag).
RicercaIncrementale *ricercaArticoli(QComboBox *casella, QComboBox *chiavi, bool *guardia, Campo campo,
                                     Ambito ambito, QObject *parent);

} // namespace magazzino
