// Another program that keeps a copy of the archive in write-ahead-log mode and dies.
//   helper_wal <database> <sql>   turns the file to WAL mode, commits sql into its log
//                                 (never written into the file), prints SCRITTO and waits
//                                 to be killed: the log and its index stay beside the file.
#include "database/Database.h"

#include <sqlite3.h>

#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[])
{
    if (argc < 3)
        return 2;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 3;
    db::registraCollazioni(db);
    char *errore = nullptr;
    if (sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0", nullptr, nullptr, &errore) != SQLITE_OK
        || sqlite3_exec(db, argv[2], nullptr, nullptr, &errore) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", errore ? errore : "errore");
        return 4;
    }
    std::printf("SCRITTO\n");
    std::fflush(stdout);
    for (;;)
        pause();
}
