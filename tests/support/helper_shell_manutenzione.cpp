// A workstation running one maintenance operation, killed (SIGKILL) at its n-th
// step: a statement, a few hundred engine steps, or a named point between file
// steps. With n 0 it runs to the end and prints how many steps there were.
//   helper_shell_manutenzione <program folder> compatta|ripristina|allinea <n> [backup]
#include "core/Archivio.h"
#include "core/Globali.h"
#include "database/Database.h"
#include "shell/Manutenzione.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {
long s_passi = 0;
long s_uccidiAl = 0;
void passo()
{
    if (++s_passi == s_uccidiAl)
        ::kill(::getpid(), SIGKILL);
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 4)
        return 2;
    const QString cartella = QString::fromLocal8Bit(argv[1]);
    const QByteArray operazione = argv[2];
    s_uccidiAl = std::atol(argv[3]);
    QDir::setCurrent(cartella);
    Globali::PercorsoProgramma = cartella;
    Globali::PercorsoArchivio = cartella + QStringLiteral("/Archivio.mdb");
    db::Database::impostaGuasto([](const QString &) { passo(); });
    db::Database::impostaAvanzamento(passo);
    Manutenzione::impostaGuasto([](Manutenzione::Passo) { passo(); });
    try {
        db::Database::istanza().impostaAttesaBlocco(5000);
        Archivio::apri();
        if (operazione == "compatta")
            Manutenzione::Compatta();
        else if (operazione == "ripristina")
            Manutenzione::Ripristina(QString::fromLocal8Bit(argv[4]));
        else if (operazione == "allinea") {
            const QString copia = cartella + QStringLiteral("/copia-allineamento.mdb");
            QFile::remove(copia);
            Archivio::apri().copiaIn(copia);
            if (!Manutenzione::Riallinea(copia).isEmpty())
                return 4;
        } else
            return 2;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 3;
    }
    std::printf("PASSI %ld\n", s_passi);
    return 0;
}
