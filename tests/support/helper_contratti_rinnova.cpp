// A second workstation that renews one contract again and again.
//   helper_contratti_rinnova <database> <contract Indice> <count>
// Waits for a line on its input, so that two of them start together.
#include "SecondaPostazione.h"
#include "contratti/ArchivioContratti.h"

#include <QDate>
#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char *argv[])
{
    if (argc < 4)
        return 2;
    std::string via;
    std::getline(std::cin, via);
    return secondaPostazione::esegui(argv[1], 5000, [&](db::Database &db) {
        const qint64 contratto = std::atoll(argv[2]);
        const int quante = std::atoi(argv[3]);
        for (int i = 0; i < quante; ++i) {
            const auto r = secondaPostazione::riprova(
                [&] { return archiviocontratti::rinnova(db, contratto, QDate::currentDate()); });
            if (r.nuovo == 0) {
                std::fprintf(stderr, "%s\n", r.motivo.toLocal8Bit().constData());
                return 3;
            }
        }
        return 0;
    });
}
