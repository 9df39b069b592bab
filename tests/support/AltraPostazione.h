#pragma once
// The program of another workstation in a two-process test, as the tests run it
// (Postazione.h): on the test's archive it saves (or deletes) a record while the test's own
// sheet shows it, then prints "SALVATO".
//
//     int main(int argc, char *argv[])   // tests/support/helper_<folder>_postazione.cpp
//     {
//         return AltraPostazione::esegui(argc, argv, [](db::Database &db, qint64 indice,
//                                                       const QByteArray &azione, const QStringList &valori) {
//             ...                 // 0 done, 2 an action it does not know, 3 the save did not go through
//         });
//     }
//     helper_<folder>_postazione <database> <indice> <azione> [valori...]

#include "SecondaPostazione.h"
#include "database/Database.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <functional>

namespace AltraPostazione {

using Azione = std::function<int(db::Database &db, qint64 indice, const QByteArray &azione, const QStringList &valori)>;

inline int esegui(int argc, char *argv[], const Azione &azione)
{
    if (argc < 4)
        return 2;
    const int esito = secondaPostazione::esegui(argv[1], 5000, [&](db::Database &db) {
        QStringList valori;
        for (int i = 4; i < argc; ++i)
            valori << QString::fromLocal8Bit(argv[i]);
        return azione(db, QByteArray(argv[2]).toLongLong(), QByteArray(argv[3]), valori);
    });
    if (esito == 0)
        std::printf("SALVATO\n");
    return esito;
}

} // namespace AltraPostazione
