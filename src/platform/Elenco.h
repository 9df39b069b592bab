#pragma once
// A list bound to its statement, as a grid reads it (Griglia::collega): its statement in
// parts, the writer and the background rule of its cells, and the statements built from
// them. No widget here: data modules describe their lists with it.

#include "platform/Colonna.h"
#include "platform/TestiCella.h"

#include <QColor>
#include <QString>
#include <QVariantList>
#include <functional>
#include <vector>

namespace griglie {

struct Elenco {
    QString campi;        // the shown columns, in grid order
    QString chiave;       // an integer naming each listed row once (the table's key)
    QString tabelle;      // "FROM ..." with its joins
    QString tabelleRighe; // the same for reading rows by their keys, when it must differ
    QString condizioni;   // "WHERE ...", or empty
    QVariantList valori;  // bound to the conditions
    QString ordine;       // "ORDER BY ...", ending with a unique field so the order is total
    std::vector<Formato> formati;   // per column; an empty one writes the value as riempi does
    std::function<QColor(const db::RigaCorrente &riga, int colonna)> sfondo;   // a cell's background
    // The statements the bound grid runs, each with valori (the page with its keys).
    QString primaSchermata() const;   // the first page, in list order
    QString conteggio() const;        // how many rows the list holds
    QString chiaviInOrdine() const;   // every row's key, in list order
    QString pagina(int chiavi) const; // rows by their keys, chiavi placeholders
    // Rows or keys by their place, from the top or from the end: valori, then how
    // many and how many to skip.
    QString righeDa(bool dallaFine) const;
    QString chiaviDa(bool dallaFine) const;
    QString ordineInverso() const;    // the same order, from the list's end
};

} // namespace griglie
