// Another workstation holding a write lock on a database file.
//   helper_blocco <database> <ms> [immediate|exclusive]
// immediate: other workstations still read but cannot write;
// exclusive (default): they can neither read nor write.
// Prints "BLOCCO PRESO" once it holds the lock, then starts counting the <ms> when
// a line (or the end) arrives on its standard input, so that the caller knows the
// hold lasts at least that long from the moment it writes; "BLOCCO RILASCIATO" after.
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "uso: helper_blocco <database> <ms> [immediate|exclusive]\n");
        return 2;
    }
    const bool immediata = argc > 3 && std::strcmp(argv[3], "immediate") == 0;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "apertura: %s\n", sqlite3_errmsg(db));
        return 3;
    }
    sqlite3_busy_timeout(db, 5000);
    if (sqlite3_exec(db, immediata ? "BEGIN IMMEDIATE" : "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "blocco: %s\n", sqlite3_errmsg(db));
        sqlite3_close(db);
        return 4;
    }
    std::printf("BLOCCO PRESO\n");
    std::fflush(stdout);
    char riga[16];
    (void)std::fgets(riga, sizeof riga, stdin);
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[2])));
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::printf("BLOCCO RILASCIATO\n");
    std::fflush(stdout);
    return 0;
}
