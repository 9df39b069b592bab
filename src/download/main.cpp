/*
 * Starts the Qt application with Italian texts and opens the Downloads window on the program's own
 * folder.
 */
#include "download/Downloads.h"
#include "platform/Traduzioni.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    traduzioni::caricaItaliano(app);
    Downloads finestra(QCoreApplication::applicationDirPath());
    finestra.show();
    return app.exec();
}
