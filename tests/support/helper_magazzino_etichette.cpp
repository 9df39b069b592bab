// A second workstation recording label codes.
//   helper_magazzino_etichette <database> <how many> <seed>
// Prints "iniziato" once its first code is recorded, then records the rest and leaves
// them all pending.
#include "SecondaPostazione.h"
#include "core/Archivio.h"
#include "magazzino/Etichette.h"
#include "database/Database.h"

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc < 4)
        return 2;
    return secondaPostazione::esegui(argv[1], 20000, [&](db::Database &db) {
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
        return 0;
    });
}
