#pragma once
// The shared services of the core that the settings window calls: the password
// question, the program's end, the logo store and the printers. One place, so that
// the window reads the same whether they come from the core or from the stand-ins
// below.

#include <QString>
#include <QStringList>

namespace ponte {

// The password question; its answer is Globali::PasswordConfermata.
void chiediPassword();
// Ends the program at once.
void terminaProgramma();
// The file's bytes into Configurazioni.Logo of the first row; false when nothing
// was stored.
bool salvaLogo(const QString &file);
// Device names of the installed printers, in the system's order.
QStringList stampantiInstallate();
// Reads the documents printer of the configuration and looks it up.
void ricaricaStampanteDocumenti();

} // namespace ponte
