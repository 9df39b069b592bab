#include "configurazioni/F_Configurazioni.h"
#include "core/Errori.h"
#include "core/Finestre.h"
#include "core/Globali.h"
#include "core/Programma.h"
#include "platform/Traduzioni.h"
#include "shell/Avvio.h"

#include "app/Registro.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    Applicazione app(argc, argv);   // an error escaping a handler is shown, not fatal
    app.setApplicationName(QStringLiteral("Brevanto"));
    traduzioni::caricaItaliano(app);
    // The program ends when its last window is unloaded, not when a message box closes.
    app.setQuitOnLastWindowClosed(false);
    Finestre::impostaFineConUltima(true);

    Globali::PercorsoProgramma = QCoreApplication::applicationDirPath();
    try {
        registraFinestre();
        collegaSottosistemi();
        Finestre::mostra<Avvio>();
        return app.exec();
    } catch (...) {
        // Outside any handler: told, logged, and the program ends cleanly.
        Errori::gestisciCorrente(QStringLiteral("main"));
        Finestre::scaricaTutte();
        return 1;
    }
}
