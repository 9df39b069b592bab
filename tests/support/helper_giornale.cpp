// A workstation that dies in the middle of a write.
//   helper_giornale <database> <n> <sql>   runs sql (a whole transaction) and stops at
//                                          the n-th write to the file or its journal: it
//                                          prints FERMO and waits to be killed. A run that
//                                          ends before prints FINITO. A negative n counts
//                                          the writes to the database file only.
#include "database/Database.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

sqlite3_vfs *sotto = nullptr;
// The sign picks which writes count and the size picks the one to stop at: 3 stops at the third
// write to any file opened through this VFS, -3 at the third write to the main database. With 0
// the count never matches, so the run goes to its end.
long fermata = 0;
long scritture = 0;

// SQLite allocates szOsFile bytes and uses them as a sqlite3_file, so base must stay the first
// member for the casts to hold. The real file lives in a separate block that apri allocates and
// chiudi frees.
struct File {
    sqlite3_file base;
    sqlite3_file *vero;
    bool principale;
};

sqlite3_file *vero(sqlite3_file *f) { return reinterpret_cast<File *>(f)->vero; }

int chiudi(sqlite3_file *f)
{
    const int rc = vero(f)->pMethods ? vero(f)->pMethods->xClose(vero(f)) : SQLITE_OK;
    sqlite3_free(vero(f));
    return rc;
}
int leggi(sqlite3_file *f, void *b, int n, sqlite3_int64 o) { return vero(f)->pMethods->xRead(vero(f), b, n, o); }
int scrivi(sqlite3_file *f, const void *b, int n, sqlite3_int64 o)
{
    const bool conta = fermata > 0 || reinterpret_cast<File *>(f)->principale;
    // The counter moves only for writes that count, and the stop comes before the write is passed
    // on, so the n-th write never reaches the file. With -2, journal writes pass uncounted and the
    // second database write stops.
    if (conta && ++scritture == (fermata > 0 ? fermata : -fermata)) {
        std::printf("FERMO\n");
        std::fflush(stdout);
        // Never returning keeps the transaction open and its locks held, with no rollback, until
        // the process is killed.
        for (;;)
            pause();
    }
    return vero(f)->pMethods->xWrite(vero(f), b, n, o);
}
int tronca(sqlite3_file *f, sqlite3_int64 s) { return vero(f)->pMethods->xTruncate(vero(f), s); }
int sincronizza(sqlite3_file *f, int fl) { return vero(f)->pMethods->xSync(vero(f), fl); }
int dimensione(sqlite3_file *f, sqlite3_int64 *s) { return vero(f)->pMethods->xFileSize(vero(f), s); }
int blocca(sqlite3_file *f, int l) { return vero(f)->pMethods->xLock(vero(f), l); }
int sblocca(sqlite3_file *f, int l) { return vero(f)->pMethods->xUnlock(vero(f), l); }
int riservato(sqlite3_file *f, int *r) { return vero(f)->pMethods->xCheckReservedLock(vero(f), r); }
int controllo(sqlite3_file *f, int op, void *a) { return vero(f)->pMethods->xFileControl(vero(f), op, a); }
int settore(sqlite3_file *f) { return vero(f)->pMethods->xSectorSize(vero(f)); }
int caratteristiche(sqlite3_file *f) { return vero(f)->pMethods->xDeviceCharacteristics(vero(f)); }

// Version 1 tells SQLite that the shared memory and mapping methods are absent, so the null
// entries are not called.
const sqlite3_io_methods metodi = {1, chiudi, leggi, scrivi, tronca, sincronizza, dimensione, blocca, sblocca,
                                   riservato, controllo, settore, caratteristiche,
                                   nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

int apri(sqlite3_vfs *, const char *nome, sqlite3_file *f, int flags, int *uscita)
{
    auto *p = reinterpret_cast<File *>(f);
    p->vero = static_cast<sqlite3_file *>(sqlite3_malloc(sotto->szOsFile));
    std::memset(p->vero, 0, size_t(sotto->szOsFile));
    const int rc = sotto->xOpen(sotto, nome, p->vero, flags, uscita);
    // Null pMethods tells SQLite not to call xClose after a failed open, so the block has to be
    // freed here.
    if (rc != SQLITE_OK) {
        sqlite3_free(p->vero);
        p->vero = nullptr;
        p->base.pMethods = nullptr;
        return rc;
    }
    p->base.pMethods = &metodi;
    p->principale = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    return rc;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 4)
        return 2;
    fermata = std::atol(argv[2]);
    sotto = sqlite3_vfs_find(nullptr);
    // Static because SQLite keeps the pointer once registered. Whatever is not replaced below
    // still goes to the default VFS.
    static sqlite3_vfs spia = *sotto;
    spia.zName = "interrotta";
    spia.szOsFile = int(sizeof(File));
    spia.xOpen = apri;
    sqlite3_vfs_register(&spia, 0);
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, "interrotta") != SQLITE_OK)
        return 3;
    db::registraCollazioni(db);
    char *errore = nullptr;
    if (sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, &errore) != SQLITE_OK
        || sqlite3_exec(db, argv[3], nullptr, nullptr, &errore) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", errore ? errore : "errore");
        return 4;
    }
    sqlite3_close(db);
    std::printf("FINITO\n");
    std::fflush(stdout);
    return 0;
}
