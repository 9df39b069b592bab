#pragma once
// One column of a list as the grid shows it: its heading, its width, the widest value it
// must show whole and how its cells line up. No widget here: data modules describe their
// lists' columns with it, windows hand the list to Griglia::impostaColonne.

#include "platform/TestiCella.h"   // the widest values of each kind

#include <QString>
#include <Qt>
#include <utility>
#include <vector>

namespace griglie {

struct Colonna {
    QString titolo;
    int larghezza = 0;        // twips; 0 hides the column (the key column)
    QString valorePiuLargo;   // on screen the column shows it whole (Griglia::setColValorePiuLargo)
    Qt::Alignment allineamento = Qt::AlignLeft | Qt::AlignVCenter;
    // On screen the column takes a share of the width its grid has beyond its columns
    // (Griglia::setColAllarga): a text that runs long shows more of itself.
    bool allarga = false;

    Colonna(QString titolo = {}, int larghezza = 0, QString valorePiuLargo = {},
            Qt::Alignment allineamento = Qt::AlignLeft | Qt::AlignVCenter, bool allarga = false)
        : titolo(std::move(titolo)), larghezza(larghezza), valorePiuLargo(std::move(valorePiuLargo)),
          allineamento(allineamento), allarga(allarga) {}
};
using Colonne = std::vector<Colonna>;

} // namespace griglie
