// A second workstation recording label codes.
//   helper_magazzino_etichette <database> <how many> <seed>
// Prints "iniziato" once its first code is recorded, then records the rest and leaves
// them all pending.
#include "core/Archivio.h"
#include "magazzino/Etichette.h"
#include "platform/Database.h"

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc < 4)
        return 2;
    auto &db = db::Database::istanza();
    try {
        db.impostaAttesaBlocco(20000);
        db.apri(QString::fromLocal8Bit(argv[1]));
        const int quanti = std::atoi(argv[2]);
        const auto casuale = etichette::sorgenteDaSeme(std::strtoull(argv[3], nullptr, 10));
        for (int i = 0; i < quanti; ++i) {
            QString codice;
            do codice = etichette::nuovoCodice(casuale);
            while (!Archivio::riprovaSeBloccato([&] { return etichette::registraCodice(db, codice); }));
            if (i == 0) {
                std::printf("iniziato\n");
                std::fflush(stdout);
            }
        }
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "%s\n", e.descrizione().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
