#pragma once
// The documents printer: the printer named in the configuration (prnDocs), looked up
// among the installed ones. Called in this order after a choice in F_SelezioneStampante:
//
//     LeggiStampanteDocumenti();
//     Globali::StampanteDocumentiTrovata = ImpostaStampanteDocumenti();
//
// Start-up and the closing of the settings window read only the name
// (PreparaStampanteDocumenti): asking the print service for its printers can take long
// with network printers or a service that does not answer, and most starts print
// nothing. Whoever needs the printer reads it through core::stampanteDocumenti().

#include "core/Globali.h"

#include <functional>

class QWidget;

// Reads prnDocs of the first configuration row into Globali::NomeStampanteDocumenti.
// No row, or an error other than a lock: the name keeps its value, silently.
void LeggiStampanteDocumenti();

// True when an installed printer's device name equals NomeStampanteDocumenti exactly
// (case counts); that printer becomes Globali::StampanteDocumenti (with two of the
// same name, the last listed). Not found: StampanteDocumenti keeps what it held.
// An error listing the printers goes to the caller.
bool ImpostaStampanteDocumenti();

// Reads the name now and leaves the look-up to the first use.
void PreparaStampanteDocumenti();

class QAbstractButton;

namespace core {

// The documents printer and whether it was found, looking it up first if start-up
// left that to the first use. A failed listing counts as not found; with the print
// service down the next use asks again.
const Globali::Stampante &stampanteDocumenti();
bool stampanteDocumentiTrovata();

// "Stampa con <printer>" on a print button. Before the look-up it is set when the
// tooltip is about to show, so opening a window does not ask the print service.
// Without a documents printer the tooltip is left as it is, unless
// ancheSenzaStampante (then it reads "Stampa con ").
void suggerimentoStampa(QWidget *pulsante, bool ancheSenzaStampante = false);
// The print options of a sheet: preview or straight to the printer. Neither chosen:
// "ATTENZIONE! SELEZIONARE IL TIPO DI STAMPA", false.
bool tipoDiStampaScelto(const QAbstractButton *anteprima, const QAbstractButton *diretta);
// Those options as the sheet `finestra` left them last, kept under "<finestra>_ConAnteprima"
// and "<finestra>_Diretta".
void leggiOpzioniStampa(QAbstractButton *anteprima, QAbstractButton *diretta, const QString &finestra);
void salvaOpzioniStampa(const QAbstractButton *anteprima, const QAbstractButton *diretta, const QString &finestra);
// Those two option buttons, which the program may leave both clear (no saved choice):
// the one clicked, with the mouse or Space, is chosen and the other cleared; clicking the
// chosen one keeps it chosen, so a click never leaves the sheet without a way to print.
// scelta runs after each click, both buttons set; colMouse tells the mouse's click.
void collegaOpzioniStampa(QAbstractButton *anteprima, QAbstractButton *diretta,
                          std::function<void(bool colMouse)> scelta);

} // namespace core
