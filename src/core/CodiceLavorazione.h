#pragma once
// The work-code box beside a work text of the sheets: Enter in it appends the stored
// description of the typed code (for the sheet's kind of work) to the text, then
// empties the box and puts the caret at the end of the text. An unknown code stays
// in the box, nothing appended.
//
//     CodiceLavorazione::collega(ui->Text4, ui->Difetto, QStringLiteral("Riparazione"));

#include <QString>

class QLineEdit;
class QPlainTextEdit;

namespace CodiceLavorazione {

void collega(QLineEdit *codice, QPlainTextEdit *destinazione, const QString &tipoLavorazione);

} // namespace CodiceLavorazione
