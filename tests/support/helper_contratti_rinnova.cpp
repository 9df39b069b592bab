// A second workstation that renews one contract again and again.
//   helper_contratti_rinnova <database> <contract Indice> <count>
// Waits for a line on its input, so that two of them start together.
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
    auto &db = db::Database::istanza();
    try {
        db.impostaAttesaBlocco(5000);
        db.apri(QString::fromLocal8Bit(argv[1]));
        const qint64 contratto = std::atoll(argv[2]);
        const int quante = std::atoi(argv[3]);
        for (int i = 0; i < quante;) {
            try {
                const auto r = archiviocontratti::rinnova(db, contratto, QDate::currentDate());
                if (r.nuovo == 0) {
                    std::fprintf(stderr, "%s\n", r.motivo.toLocal8Bit().constData());
                    return 3;
                }
                ++i;
            } catch (const db::DbError &e) {
                if (e.numero() != db::Bloccato)
                    throw;
            }
        }
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "%s\n", e.descrizione().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
