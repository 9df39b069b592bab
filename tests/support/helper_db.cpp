// A second workstation for the database tests.
//   helper_db blocca <database> <ms>   holds a write lock for ms milliseconds
//   helper_db utente <database> <nome> joins the connected users and waits to be killed
#include "platform/UtentiCollegati.h"

#include <QString>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

int main(int argc, char *argv[])
{
    if (argc < 4)
        return 2;
    if (std::strcmp(argv[1], "blocca") == 0) {
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(argv[2], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            return 3;
        if (sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
            return 4;
        std::printf("BLOCCATO\n");
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[3])));
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        std::printf("LIBERO\n");
        std::fflush(stdout);
        return 0;
    }
    if (std::strcmp(argv[1], "utente") == 0) {
        if (!UtentiCollegati::istanza().entra(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3])))
            return 5;
        std::printf("DENTRO\n");
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::minutes(5));
        return 0;
    }
    return 2;
}
