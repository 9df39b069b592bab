#pragma once
// Qt's own texts (standard buttons, file and print dialogs) in Italian, for both programs.

class QCoreApplication;

namespace traduzioni {

// Installs Qt's Italian translation on the application; false when the system has none.
bool caricaItaliano(QCoreApplication &app);

} // namespace traduzioni
