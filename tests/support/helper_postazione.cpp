// A workstation that starts while another holds the database for maintenance: it
// opens the database, saves one technician and says so.
//   helper_postazione <database> <technician>
// Prints "ATTESA" the first time it finds the database held, "SALVATO" once saved.
#include "core/Archivio.h"
#include "core/Globali.h"

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc < 3)
        return 2;
    Globali::PercorsoArchivio = QString::fromLocal8Bit(argv[1]);
    bool detta = false;
    Archivio::MostraAvvisoOccupato = [&detta] {
        if (detta)
            return;
        detta = true;
        std::printf("ATTESA\n");
        std::fflush(stdout);
    };
    try {
        Archivio::riprovaSeBloccato([&] {
            Archivio::apri().esegui(QStringLiteral("INSERT INTO TabellaTecnici (Tecnico, Tipo) VALUES (?, 'Interno')"),
                                    {QString::fromLocal8Bit(argv[2])});
        });
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.descrizione()));
        return 3;
    }
    std::printf("SALVATO\n");
    std::fflush(stdout);
    return 0;
}
