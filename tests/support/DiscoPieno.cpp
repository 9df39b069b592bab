/*
 * Puts a copy of SQLite's default VFS in front of the real one, so that files opened from then on
 * carry a wrapper whose writes are measured against a byte limit. The constructor sets the folder
 * and the limit and then installs the layer; vOpen marks the files under that folder, and fWrite
 * measures the folder on disk before letting a marked file grow. The C callbacks receive no
 * DiscoPieno object, so the state they share is static. The destructor lifts the limit before it
 * makes the layer below the default again.
 */
#include "DiscoPieno.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTest>

#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace {

struct Stato {
    QString cartella;             // with a final '/'
    // A total for all the folder's files, not the bytes left: 100000 bytes occupied with 65536
    // free are stored as 165536.
    std::atomic<qint64> limite{-1};   // -1: no limit
    std::atomic<int> rifiuti{0};
};

Stato &stato()
{
    static Stato s;
    return s;
}

// The VFS that was the default at installation; non-null also marks the layer as installed.
sqlite3_vfs *&reale()
{
    static sqlite3_vfs *r = nullptr;
    return r;
}

// Static because connections that outlive the DiscoPieno still point at this structure.
sqlite3_vfs &strato()
{
    static sqlite3_vfs v;
    return v;
}

// base must stay the first member: SQLite passes back an sqlite3_file pointer, and the callbacks
// cast it to File.
struct File {
    sqlite3_file base;
    sqlite3_file *reale;
    bool sorvegliato;
};

sqlite3_file *sotto(sqlite3_file *f) { return reinterpret_cast<File *>(f)->reale; }

int fClose(sqlite3_file *f)
{
    sqlite3_file *r = sotto(f);
    const int rc = r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
    r->pMethods = nullptr;
    return rc;
}
int fRead(sqlite3_file *f, void *p, int n, sqlite3_int64 o) { return sotto(f)->pMethods->xRead(sotto(f), p, n, o); }
int fWrite(sqlite3_file *f, const void *p, int n, sqlite3_int64 o)
{
    auto *file = reinterpret_cast<File *>(f);
    const qint64 limite = stato().limite.load();
    if (file->sorvegliato && limite >= 0) {
        sqlite3_int64 dimensione = 0;
        file->reale->pMethods->xFileSize(file->reale, &dimensione);
        // Only growth counts, so pages already in the file can be rewritten on a full disk. In a
        // file of 8192 bytes, 4096 bytes written at 4096 grow it by 0, at 8192 by 4096.
        const qint64 crescita = qMax<qint64>(0, o + n - dimensione);
        if (crescita > 0 && DiscoPieno::occupato(stato().cartella) + crescita > limite) {
            ++stato().rifiuti;
            return SQLITE_FULL;
        }
    }
    return file->reale->pMethods->xWrite(file->reale, p, n, o);
}
int fTruncate(sqlite3_file *f, sqlite3_int64 n) { return sotto(f)->pMethods->xTruncate(sotto(f), n); }
int fSync(sqlite3_file *f, int flags) { return sotto(f)->pMethods->xSync(sotto(f), flags); }
int fFileSize(sqlite3_file *f, sqlite3_int64 *n) { return sotto(f)->pMethods->xFileSize(sotto(f), n); }
int fLock(sqlite3_file *f, int l) { return sotto(f)->pMethods->xLock(sotto(f), l); }
int fUnlock(sqlite3_file *f, int l) { return sotto(f)->pMethods->xUnlock(sotto(f), l); }
int fCheckReservedLock(sqlite3_file *f, int *r) { return sotto(f)->pMethods->xCheckReservedLock(sotto(f), r); }
int fFileControl(sqlite3_file *f, int op, void *arg)
{
    // A size hint would make the layer below grow the file without a write.
    if (op == SQLITE_FCNTL_SIZE_HINT && reinterpret_cast<File *>(f)->sorvegliato)
        return SQLITE_OK;
    return sotto(f)->pMethods->xFileControl(sotto(f), op, arg);
}
int fSectorSize(sqlite3_file *f) { return sotto(f)->pMethods->xSectorSize(sotto(f)); }
int fDeviceCharacteristics(sqlite3_file *f) { return sotto(f)->pMethods->xDeviceCharacteristics(sotto(f)); }
int fShmMap(sqlite3_file *f, int i, int n, int b, void volatile **p) { return sotto(f)->pMethods->xShmMap(sotto(f), i, n, b, p); }
int fShmLock(sqlite3_file *f, int o, int n, int fl) { return sotto(f)->pMethods->xShmLock(sotto(f), o, n, fl); }
void fShmBarrier(sqlite3_file *f) { sotto(f)->pMethods->xShmBarrier(sotto(f)); }
int fShmUnmap(sqlite3_file *f, int d) { return sotto(f)->pMethods->xShmUnmap(sotto(f), d); }
// No memory-mapped pages: every write goes through fWrite.
int fFetch(sqlite3_file *, sqlite3_int64, int, void **pp)
{
    *pp = nullptr;
    // A null page with SQLITE_OK makes SQLite fall back on xRead.
    return SQLITE_OK;
}
int fUnfetch(sqlite3_file *, sqlite3_int64, void *) { return SQLITE_OK; }

// Version 3 tells SQLite that the shm and fetch entries are there; the order is that of the SQLite
// structure.
const sqlite3_io_methods Metodi = {3,         fClose,      fRead,       fWrite,      fTruncate,
                                   fSync,     fFileSize,   fLock,       fUnlock,     fCheckReservedLock,
                                   fFileControl, fSectorSize, fDeviceCharacteristics, fShmMap, fShmLock,
                                   fShmBarrier, fShmUnmap, fFetch, fUnfetch};

int vOpen(sqlite3_vfs *, sqlite3_filename nome, sqlite3_file *f, int flags, int *uscita)
{
    auto *file = reinterpret_cast<File *>(f);
    // SQLite allocates szOsFile bytes per file, which the constructor sizes for both structures,
    // so the lower layer's file starts right after this one.
    file->reale = reinterpret_cast<sqlite3_file *>(file + 1);
    file->reale->pMethods = nullptr;
    file->sorvegliato = false;
    // SQLite passes a null name for temporary files, which stay outside the limit.
    if (nome) {
        const QString assoluto = QFileInfo(QString::fromUtf8(nome)).absoluteFilePath();
        // The final '/' keeps a folder "/tmp/a" from matching "/tmp/ab/x.db". The mark is decided
        // here once, for as long as the file is open.
        file->sorvegliato = assoluto.startsWith(stato().cartella);
    }
    const int rc = reale()->xOpen(reale(), nome, file->reale, flags, uscita);
    // SQLite calls xClose even after a failed open when pMethods is set, so the wrapper has
    // methods only if the lower file got its own.
    f->pMethods = file->reale->pMethods ? &Metodi : nullptr;
    return rc;
}

} // namespace

DiscoPieno::DiscoPieno(const QString &cartella, qint64 libero)
{
    if (reale()) {
        QTest::qFail("DiscoPieno: uno alla volta", __FILE__, __LINE__);
        return;
    }
    stato().cartella = QDir(cartella).absolutePath() + QLatin1Char('/');
    stato().rifiuti = 0;
    // Needs the folder set above, since the limit starts from what that folder holds now.
    riempi(libero);
    // Looked up before the registration below, after which the default would be this layer itself.
    reale() = sqlite3_vfs_find(nullptr);
    sqlite3_vfs &v = strato();
    // The calls other than the file's opening go to the layer below as they are: the
    // unix one reads nothing of its own structure but what is copied here.
    std::memcpy(&v, reale(), sizeof v);
    v.pNext = nullptr;
    v.zName = "brevanto_disco_pieno";
    v.szOsFile = int(sizeof(File)) + reale()->szOsFile;
    v.xOpen = vOpen;
    sqlite3_vfs_register(&v, 1);
}

DiscoPieno::~DiscoPieno()
{
    if (!reale())
        return;
    // Files still open through the layer go on writing through it, unlimited.
    stato().limite = -1;
    sqlite3_vfs_unregister(&strato());
    sqlite3_vfs_register(reale(), 1);
    reale() = nullptr;
}

void DiscoPieno::libera() { stato().limite = -1; }

void DiscoPieno::riempi(qint64 libero) { stato().limite = occupato(stato().cartella) + libero; }

int DiscoPieno::rifiuti() const { return stato().rifiuti; }

// Adds up file lengths, not disk blocks. Hidden files must be asked for, or QDirIterator leaves
// them out; journals beside the database count too.
qint64 DiscoPieno::occupato(const QString &cartella)
{
    qint64 totale = 0;
    QDirIterator it(cartella, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        totale += it.fileInfo().size();
    }
    return totale;
}
