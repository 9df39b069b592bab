#pragma once
// The parts panel of the service-call sheet put into the repair sheet's parts tab,
// for rows of Tipo 'Riparazione' and the repair sheet's own saved price list.

class F_NuovaRiparazione;

namespace riparazioni {

// Installs the panel into every F_NuovaRiparazione built from now on. The program
// calls it once at start-up.
void registraPannelli();

void installaPannelli(F_NuovaRiparazione *finestra);

} // namespace riparazioni
