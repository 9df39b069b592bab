#pragma once
// A rendered document laid out on pages and drawn on a printer, with its footer.

#include <QString>

class QPrinter;
class QTextDocument;

namespace report::interno {

// Pixels of the templates are 1/96 inch, as in a browser, whatever the printer.
constexpr double DpiModello = 96.0;

// Throws ErroreReport when the printer cannot be drawn on.
void disegnaDocumento(QTextDocument &documento, QPrinter *stampante, const QString &piede);

} // namespace report::interno
