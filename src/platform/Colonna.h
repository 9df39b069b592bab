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

    Colonna(QString titolo = {}, int larghezza = 0, QString valorePiuLargo = {},
            Qt::Alignment allineamento = Qt::AlignLeft | Qt::AlignVCenter)
        : titolo(std::move(titolo)), larghezza(larghezza), valorePiuLargo(std::move(valorePiuLargo)),
          allineamento(allineamento) {}
};
using Colonne = std::vector<Colonna>;

} // namespace griglie
