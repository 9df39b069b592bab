#pragma once
// The other workstation of a two-process test: a small program on the same archive saves
// (or deletes) a record while the test's own sheet shows it.
//
// The program (tests/support/helper_<folder>_postazione.cpp):
//     int main(int argc, char *argv[])
//     {
//         return AltraPostazione::esegui(argc, argv, [](db::Database &db, qint64 indice,
//                                                       const QByteArray &azione, const QStringList &valori) {
//             ...                 // 0 done, 2 an action it does not know, 3 the save did not go through
//         });
//     }
//     helper_<folder>_postazione <database> <indice> <azione> [valori...]; "FATTO" once done.
//
// The test goes on once the other is done (its exit and its "FATTO" line, never a wait):
//     AltraPostazione::attendi("helper_offerte_postazione", {percorso, "12", "campo", "Note", "di A"});

#include "SecondaPostazione.h"
#include "platform/Database.h"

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
        std::printf("FATTO\n");
    return esito;
}

// Runs the program named (in the tests' folder) to its end; anything but "FATTO" and exit 0
// fails the running test.
void attendi(const QString &programma, const QStringList &argomenti);

} // namespace AltraPostazione
