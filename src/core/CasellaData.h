#pragma once
// The date box of every window:
// - a double click opens the date picker F_Calendario modally and, when a date was
//   chosen, writes it into the box (after ANNULLA the box keeps its text);
// - leaving the box checks the typed date (ControllaData: "La data non è corretta"
//   for a text that is no date) and writes back its normalised form; an empty box
//   stays empty.
//
//     CasellaData::collega(ui->Data);      // in the window's constructor

class QLineEdit;
class QString;

namespace CasellaData {

void collega(QLineEdit *casella);

// The two steps on their own, for windows that add to them.
void scegliData(QLineEdit *casella);
void controlla(QLineEdit *casella);

// ControllaData with "La data non è corretta" shown in the dialog titled "DATA".
QString controllaData(const QString &testo);
void avvisaDataErrata();

} // namespace CasellaData
