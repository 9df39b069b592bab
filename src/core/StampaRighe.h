#pragma once
// A grid's cells as the list prints copy them, and the print of written lines through
// the generic list template. The lines themselves and their scratch tables:
// record/RigheStampa.h.

#include "record/RigheStampa.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

class Griglia;

namespace Stampe {

// Every cell of a grid as it shows it (row 0 the titles), and its column widths: what the
// list prints copy.
std::vector<QStringList> celleGriglia(const Griglia &griglia);
QList<int> larghezzeGriglia(const Griglia &griglia);

// Writes the lines and prints them through the generic list template, to the preview;
// erroriSilenziosi: a failed print says nothing.
void stampaGenerica(const QStringList &righe, bool erroriSilenziosi = false);

} // namespace Stampe
