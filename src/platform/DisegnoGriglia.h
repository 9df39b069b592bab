#pragma once
// How a grid draws: its cells straight from the model (colour, text, the current cell's
// focus frame) and the lines between them (Griglia::disegnaLinee).

class QObject;
class QStyledItemDelegate;

// The cells' painter the grid installs.
QStyledItemDelegate *nuovoDisegnoCelle(QObject *padre);
