#pragma once
// The panels of the intervention sheet put into F_SchedaIntervento: the
// floating technicians and expenses frames with their buttons, the equipment
// and parts panels of the second tab, the hooks through which the sheet shows
// and saves its linked rows, and its print.

class F_SchedaIntervento;

namespace interventi {

// Installs the panels into every F_SchedaIntervento built from now on, and
// the print of the sheet. The program calls it once at start-up.
void registraPannelli();

// The panels put into one window (what registraPannelli installs).
void installaPannelli(F_SchedaIntervento *finestra);

} // namespace interventi
