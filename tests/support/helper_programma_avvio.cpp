// A workstation starting the whole program on its archive, killed (SIGKILL) before its n-th
// statement. Every question is answered with its default (else No), every message OK. With
// n 0 it runs to the end and prints how many statements there were, and at which one the
// archive's version was written.
//   helper_programma_avvio <program folder> <n>
#include "ProgrammaPostazione.h"
#include "core/Finestre.h"
#include "core/Globali.h"
#include "database/Database.h"
#include "platform/Dialoghi.h"
#include "shell/Avvio.h"

#include <QApplication>
#include <QDir>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

long s_passi = 0;
long s_uccidiAl = 0;
long s_versione = 0;

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3)
        return 2;
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    programmaPostazione::Risposte risposte(
        [](const Dialoghi::Messaggio &m) { return m.predefinita.value_or(Dialoghi::Risposta::No); });
    s_uccidiAl = std::atol(argv[2]);
    db::Database::impostaGuasto([](const QString &sql) {
        if (++s_passi == s_uccidiAl)
            ::kill(::getpid(), SIGKILL);
        if (sql.contains(QLatin1String("TabellaVersione"), Qt::CaseInsensitive)
            && (sql.startsWith(QLatin1String("UPDATE"), Qt::CaseInsensitive)
                || sql.startsWith(QLatin1String("INSERT"), Qt::CaseInsensitive)))
            s_versione = s_passi;
    });
    programmaPostazione::prepara(argv[1]);
    Finestre::mostra<Avvio>();
    QCoreApplication::processEvents();
    Finestre::scaricaTutte();
    db::Database::impostaGuasto({});
    std::printf("PASSI %ld VERSIONE %ld\n", s_passi, s_versione);
    std::fflush(stdout);
    return 0;
}
