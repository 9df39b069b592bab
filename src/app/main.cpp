#include "configurazioni/F_Configurazioni.h"
#include "core/Errori.h"
#include "core/Finestre.h"
#include "core/Globali.h"
#include "core/Programma.h"
#include "platform/Stile.h"
#include "platform/Traduzioni.h"
#include "shell/Avvio.h"

#include "app/Registro.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

// For the benchmarks only (bench/bench_banco): with BREVANTO_MISURA_AVVIO set to the
// monotonic clock, in nanoseconds, at which the process was started, the program prints
// the microseconds from then to the end of the first paint of its main window and ends.
class MisuraAvvio : public QObject {
public:
    explicit MisuraAvvio(qint64 inizio) : m_inizio(inizio) {}
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (!m_visto && e->type() == QEvent::Paint && o->isWidgetType()
            && static_cast<QWidget *>(o)->window()->inherits("Avvio")) {
            m_visto = true;
            // The rest of the window's controls are painted in the same pass.
            QTimer::singleShot(0, [this] {
                timespec t{};
                clock_gettime(CLOCK_MONOTONIC, &t);
                std::printf("%lld\n", qlonglong((qint64(t.tv_sec) * 1000000000 + t.tv_nsec - m_inizio) / 1000));
                std::fflush(stdout);
                _exit(0);
            });
        }
        return false;
    }

private:
    qint64 m_inizio;
    bool m_visto = false;
};

} // namespace

int main(int argc, char *argv[])
{
    Applicazione app(argc, argv);   // an error escaping a handler is shown, not fatal
    app.setApplicationName(QStringLiteral("Brevanto"));
    traduzioni::caricaItaliano(app);
    stile::installa();
    // The program ends when its last window is unloaded, not when a message box closes.
    app.setQuitOnLastWindowClosed(false);
    Finestre::impostaFineConUltima(true);

    Globali::PercorsoProgramma = QCoreApplication::applicationDirPath();
    if (const QByteArray inizio = qgetenv("BREVANTO_MISURA_AVVIO"); !inizio.isEmpty())
        app.installEventFilter(new MisuraAvvio(inizio.toLongLong()));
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
