#pragma once
// What a grid cell shows of a value: the stored value as text (dates dd/MM/yyyy, times
// HH.mm.ss, decimals with a comma, Null and binary data empty), and money as the windows
// show it. Written straight into a reused buffer: no QVariant, no QString per cell.

#include <QString>
#include <QVariant>
#include <functional>
#include <string>

namespace db { class RigaCorrente; }

namespace griglie {

// Writes one cell of a bound list from its row (appending to testo).
using Formato = std::function<void(std::string &testo, const db::RigaCorrente &riga, int colonna)>;

// Appends the value of the row's column as a cell shows it.
void aggiungiValore(std::string &testo, const db::RigaCorrente &riga, int colonna);
// The same for a value already read.
QString testoValore(const QVariant &valore);
// Money as the windows show it ("###,###,##0.00", an empty value 0,00), from the
// stored number in fixed point.
Formato formatoValuta();
void scriviValuta(std::string &testo, double valore);
// The widest value of each kind a cell shows (see Griglia::setColValorePiuLargo).
inline QString dataPiuLarga() { return QStringLiteral("00/00/0000"); }
inline QString importoPiuLargo() { return QStringLiteral("9.999.999,99"); }
inline QString numeroPiuLargo() { return QStringLiteral("99999"); }

} // namespace griglie
