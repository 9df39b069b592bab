#pragma once
// The documents printer: the printer named in the configuration (prnDocs), looked up
// among the installed ones. Called in this order at start-up, when the settings
// window closes and after a choice in F_SelezioneStampante:
//
//     LeggiStampanteDocumenti();
//     Globali::StampanteDocumentiTrovata = ImpostaStampanteDocumenti();

// Reads prnDocs of the first configuration row into Globali::NomeStampanteDocumenti.
// No row, or an error other than a lock: the name keeps its value, silently.
void LeggiStampanteDocumenti();

// True when an installed printer's device name equals NomeStampanteDocumenti exactly
// (case counts); that printer becomes Globali::StampanteDocumenti (with two of the
// same name, the last listed). Not found: StampanteDocumenti keeps what it held.
// An error listing the printers goes to the caller.
bool ImpostaStampanteDocumenti();
