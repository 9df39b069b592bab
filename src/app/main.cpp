#include "configurazioni/F_Configurazioni.h"
#include "core/Finestre.h"
#include "core/Globali.h"
#include "core/Programma.h"
#include "platform/Traduzioni.h"
#include "shell/Avvio.h"

#include "app/Registro.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Brevanto"));
    traduzioni::caricaItaliano(app);
    // The program ends when its last window is unloaded, not when a message box closes.
    app.setQuitOnLastWindowClosed(false);
    Finestre::impostaFineConUltima(true);

    Globali::PercorsoProgramma = QCoreApplication::applicationDirPath();
    registraFinestre();
    collegaSottosistemi();

    Finestre::mostra<Avvio>();
    return app.exec();
}
