#pragma once

// The detail lines of the printed intervention sheet (the text rows written
// into `Stampa` before the template runs) and the choice of the template.

#include "interventi/Prezzi.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace interventi {

// One row of the serviced-equipment grid (`Griglia`), as the cells show it.
struct RigaApparecchiatura {
    QString indice;                 // column 0: key of the equipment row
    QString codiceArticolo;         // column 3
    QString descrizioneArticolo;    // column 4
    QString seriale;                // column 5
    QString dataCollaudo;           // column 6
    QString installatore;           // column 7
    QString note;                   // column 9: note on the work done on it
    QString interventoEffettuato;   // column 10: 1 when the work was done on it
};

// `Stampa.Descrizione` holds at most this many characters.
inline constexpr int LunghezzaMassimaRigaStampa = 200;

// `PreparaStampaDettagli`: the lines, in order, each to be written with the
// sheet's `Indice` as `IndiceRif`; an empty string is an empty line.
// Equipment on which no work was done gives no line of its own, but the parts
// fitted to it still print under it; parts fitted to equipment that is not in
// the grid are left out. With `prezziInStampa` (the "Prezzi Articoli" option)
// the parts lines carry the price column.
QStringList preparaStampaDettagli(const QList<RigaApparecchiatura> &apparecchiature,
                                  const QList<RigaPezzo> &pezzi, bool prezziInStampa);

// The template a sheet prints with, and its one parameter (empty for none).
struct ModelloScheda {
    QString nomeBase;       // "schedaintervento3", "schedaintervento" or "schedaintervento2senzaarticoli"
    QString parametro;      // "ConPrezzi;1;TRUE" / "ConPrezzi;0;TRUE" for the first, else empty
};

// Chosen by the rows stored with the sheet: any part, or any equipment marked
// as worked on, gives "schedaintervento3"; otherwise "Stampa Base" decides.
ModelloScheda sceltaModelloScheda(bool esistonoArticoli, bool esistonoApparecchiature,
                                  bool stampaBase, bool conPrezzi);

// The template's file name: "<base>.rpt", or "<base>-<customisation>.rpt".
QString nomeFileModello(const QString &nomeBase, const QString &nomePersonalizzazione);

} // namespace interventi
