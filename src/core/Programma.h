#pragma once
// The program as a whole: its end, and the steps of other libraries that the core
// services must run but cannot reach (the schema run lives with the settings window,
// the main window with the start-up). main() installs them at start-up.

#include <functional>

namespace Programma {

// Ends the program at once: nothing after the call is meant to run. The default
// unloads every window, closes the database and exits the process.
void termina(int codice = 0);

// Replaces what termina() does and returns the previous one; nullptr restores the
// default. Tests install one that records the request, so that they survive it.
using Fine = std::function<void(int codice)>;
Fine impostaFine(Fine fine);

// The schema run: creates the database file at the path of Percorso.txt and checks
// every table. Unset: there is nothing to run.
extern std::function<void()> EseguiSchema;

// Shows the main window Avvio. Unset: nothing is shown.
extern std::function<void()> MostraFinestraPrincipale;

} // namespace Programma
