// A second workstation for the database tests.
//   helper_db blocca <database> <ms>   takes a write lock, prints BLOCCATO, waits for a line
//                                      (or the end) on its input, holds the lock ms more,
//                                      lets it go and prints LIBERO: the caller says when
//   helper_db utente <database> <nome> joins the connected users and waits to be killed
//   helper_db scrive <database> <tecnico> a program outside the connected users: adds a
//                                      technician in a transaction it holds open until a
//                                      line comes on its input, then commits
#include "database/UtentiCollegati.h"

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
        char riga[16];
        (void)std::fgets(riga, sizeof riga, stdin);
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[3])));
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        std::printf("LIBERO\n");
        std::fflush(stdout);
        return 0;
    }
    if (std::strcmp(argv[1], "scrive") == 0) {
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(argv[2], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            return 3;
        sqlite3_stmt *st = nullptr;
        if (sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK
            || sqlite3_prepare_v2(db, "INSERT INTO TabellaTecnici (Tecnico, Tipo) VALUES (?, 'Interno')", -1, &st, nullptr) != SQLITE_OK
            || sqlite3_bind_text(st, 1, argv[3], -1, SQLITE_TRANSIENT) != SQLITE_OK || sqlite3_step(st) != SQLITE_DONE)
            return 4;
        sqlite3_finalize(st);
        std::printf("BLOCCATO\n");
        std::fflush(stdout);
        char riga[16];
        (void)std::fgets(riga, sizeof riga, stdin);
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            return 6;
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
