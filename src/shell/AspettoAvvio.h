#pragma once
// The main window's look, drawn by hand: its buttons and background, the grid's lines,
// the lists, the message bars and the title on the background.

class QObject;
namespace Ui { class Avvio; }

namespace AspettoAvvio {

// The colours, fonts and painters on the window's form, once; they live as long as `padre`.
void applicaStile(Ui::Avvio *ui, QObject *padre);
// The magnifier of the search buttons and the program's title on the background.
void applicaAspetto(Ui::Avvio *ui);

} // namespace AspettoAvvio
