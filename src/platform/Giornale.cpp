#include "platform/Giornale.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

namespace db {

namespace {

// The engine's lock bytes in the database file.
constexpr off_t BytePending = 0x40000000;
constexpr off_t ByteRiservato = BytePending + 1;
constexpr off_t PrimoCondiviso = BytePending + 2;
constexpr off_t LunghezzaCondivisa = 510;

constexpr unsigned char Magia[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};

quint32 be4(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return quint32(u[0]) << 24 | quint32(u[1]) << 16 | quint32(u[2]) << 8 | quint32(u[3]);
}

bool potenzaDiDue(quint32 n, quint32 minimo, quint32 massimo)
{
    return n >= minimo && n <= massimo && (n & (n - 1)) == 0;
}

// Open-file-description locks: they meet the engine's own locks of other processes and
// of this one, and are let go when this descriptor closes.
bool blocco(int fd, short tipo, off_t inizio, off_t lunghezza)
{
    struct flock l {};
    l.l_type = tipo;
    l.l_whence = SEEK_SET;
    l.l_start = inizio;
    l.l_len = lunghezza;
    return ::fcntl(fd, F_OFD_SETLK, &l) == 0;
}

bool riservatoAltrui(int fd)
{
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = ByteRiservato;
    l.l_len = 1;
    if (::fcntl(fd, F_OFD_GETLK, &l) != 0)
        return true;   // cannot tell: taken as a writer at work
    return l.l_type != F_UNLCK;
}

// The engine's shared lock, as it takes it: through the pending byte, which a program
// about to write the file holds for a moment.
bool condiviso(int fd)
{
    for (int tentativo = 0; tentativo < 100; ++tentativo) {
        if (blocco(fd, F_RDLCK, BytePending, 1)) {
            const bool preso = blocco(fd, F_RDLCK, PrimoCondiviso, LunghezzaCondivisa);
            blocco(fd, F_UNLCK, BytePending, 1);
            if (preso)
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

bool leggiA(int fd, qint64 posizione, char *dove, qint64 quanti)
{
    while (quanti > 0) {
        const ssize_t n = ::pread(fd, dove, size_t(quanti), off_t(posizione));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        dove += n;
        posizione += n;
        quanti -= n;
    }
    return true;
}

// Why the journal cannot have been written for this file as it stands; "" when it can
// (the engine's rollback then restores the file as it was before that write). The
// records read are those the engine would play back: segment by segment, each record
// up to the first whose checksum fails.
QString difettoGiornale(QFile &giornale, int fd, qint64 dimensioneFile)
{
    if (dimensioneFile < 100)
        return QStringLiteral("l'archivio è più corto della sua intestazione");
    char intestazioneFile[100];
    if (!leggiA(fd, 0, intestazioneFile, 100))
        return QStringLiteral("l'intestazione dell'archivio non è leggibile");
    quint32 pagina = (quint32(quint8(intestazioneFile[16])) << 8) | quint8(intestazioneFile[17]);
    if (pagina == 1)
        pagina = 65536;
    if (!potenzaDiDue(pagina, 512, 65536))
        return QStringLiteral("l'archivio non ha una dimensione di pagina valida");

    const qint64 dimensione = giornale.size();
    quint32 paginaGiornale = 0, settore = 0, pagineIniziali = 0;
    bool primaIntestazione = true, paginaUno = false;
    QByteArray copiaUno;
    qint64 registrati = 0;
    qint64 posizione = 0;
    for (;;) {
        if (!primaIntestazione && settore)
            posizione = (posizione + settore - 1) / settore * settore;
        if (posizione + 28 > dimensione)
            break;
        giornale.seek(posizione);
        const QByteArray h = giornale.read(28);
        if (h.size() < 28 || memcmp(h.constData(), Magia, 8) != 0) {
            if (primaIntestazione)
                return QStringLiteral("il file non è un giornale di questo programma");
            break;
        }
        quint32 record = be4(h.constData() + 8);
        const quint32 seme = be4(h.constData() + 12);
        const quint32 iniziali = be4(h.constData() + 16);
        if (primaIntestazione) {
            settore = be4(h.constData() + 20);
            paginaGiornale = be4(h.constData() + 24);
            if (!potenzaDiDue(settore, 32, 65536) || !potenzaDiDue(paginaGiornale, 512, 65536))
                return QStringLiteral("l'intestazione del giornale non è valida");
            if (paginaGiornale != pagina)
                return QStringLiteral("il giornale è di un archivio con pagine di %1 byte, questo ne ha %2")
                    .arg(paginaGiornale)
                    .arg(pagina);
            pagineIniziali = iniziali;
        }
        primaIntestazione = false;
        posizione += settore;
        const qint64 lunghezzaRecord = qint64(pagina) + 8;
        if (record == 0xffffffffu)
            record = quint32(qMax<qint64>(0, (dimensione - posizione) / lunghezzaRecord));
        bool fine = false;
        for (quint32 i = 0; i < record; ++i) {
            if (posizione + lunghezzaRecord > dimensione) {
                fine = true;
                break;
            }
            giornale.seek(posizione);
            const QByteArray r = giornale.read(lunghezzaRecord);
            if (r.size() < lunghezzaRecord) {
                fine = true;
                break;
            }
            const quint32 numero = be4(r.constData());
            quint32 somma = seme;
            for (qint64 k = qint64(pagina) - 200; k > 0; k -= 200)
                somma += quint8(r.at(4 + k));
            if (numero == 0 || numero == quint32(BytePending / pagina + 1) || somma != be4(r.constData() + 4 + pagina)) {
                fine = true;
                break;
            }
            posizione += lunghezzaRecord;
            if (numero > pagineIniziali)
                continue;   // the engine skips pages the file did not have
            ++registrati;
            if (numero == 1 && !paginaUno) {
                paginaUno = true;
                copiaUno = r.mid(4, pagina);
            }
        }
        if (fine || record == 0)
            break;
    }

    const qint64 pagineFile = dimensioneFile / pagina;
    if (paginaUno) {
        // Page 1 as this file had it when the write began: either the write had not
        // reached the file's first page yet (the page is the same), or it had, and the
        // only commit it was making raised the change counter by one.
        QByteArray attuale(qsizetype(pagina), '\0');
        if (!leggiA(fd, 0, attuale.data(), pagina))
            return QStringLiteral("la prima pagina dell'archivio non è leggibile");
        if (attuale == copiaUno || be4(attuale.constData() + 24) == be4(copiaUno.constData() + 24) + 1)
            return {};
        return QStringLiteral("la copia della prima pagina che contiene non è quella di questo archivio "
                              "(contatore delle modifiche %1, l'archivio è a %2)")
            .arg(be4(copiaUno.constData() + 24))
            .arg(be4(attuale.constData() + 24));
    }
    // Without page 1 the write never reached the file's first page, so the file has
    // neither grown nor shrunk since it began: its size is the one the journal noted.
    if (pagineFile != qint64(pagineIniziali) || dimensioneFile % pagina != 0)
        return QStringLiteral("il giornale è di un archivio di %1 pagine, questo ne ha %2").arg(pagineIniziali).arg(pagineFile);
    const bool intestazioneValida = be4(intestazioneFile + 92) == be4(intestazioneFile + 24);
    if (registrati > 0 && intestazioneValida && be4(intestazioneFile + 28) != pagineIniziali)
        return QStringLiteral("il giornale è di un archivio di %1 pagine, questo ne ha %2")
            .arg(pagineIniziali)
            .arg(be4(intestazioneFile + 28));
    return {};
}

struct Descrittore {
    int fd = -1;
    ~Descrittore()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// The file as the engine opens it, for its locks: for writing when it may, -1 when it cannot.
int apriArchivio(const QString &file)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDWR | O_CLOEXEC);
    return fd >= 0 ? fd : ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
}

} // namespace

QString nomeGiornaleEstraneo(const QString &file, const QDateTime &momento)
{
    return file + QStringLiteral("-journal-estraneo-") + momento.toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

QString nomeWalEstraneo(const QString &file, const QDateTime &momento)
{
    return file + QStringLiteral("-wal-estraneo-") + momento.toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

namespace {

// The first free name of a file kept aside: base, then base-2, base-3...
QString nomeLibero(const QString &base)
{
    QString nome = base;
    for (int n = 2; QFileInfo::exists(nome); ++n)
        nome = base + QLatin1Char('-') + QString::number(n);
    return nome;
}

// The engine's lock byte in a log's index that every connection using the log holds.
constexpr off_t ByteUsoIndice = 128;

bool indiceInUso(const QString &indice)
{
    Descrittore d;
    d.fd = ::open(QFile::encodeName(indice).constData(), O_RDONLY | O_CLOEXEC);
    if (d.fd < 0)
        return errno != ENOENT;   // cannot tell: taken as in use
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = ByteUsoIndice;
    l.l_len = 1;
    if (::fcntl(d.fd, F_OFD_GETLK, &l) != 0)
        return true;
    return l.l_type != F_UNLCK;
}

} // namespace

EsitoGiornale controllaWal(const QString &file, const QDateTime &momento)
{
    EsitoGiornale esito;
    const QString assoluto = QFileInfo(file).absoluteFilePath();
    const QString nomeWal = assoluto + QStringLiteral("-wal");
    const QString nomeIndice = assoluto + QStringLiteral("-shm");
    const QFileInfo wal(nomeWal);
    // An empty log holds no page: the engine drops it when the file goes back to its journal.
    if (!wal.exists() || wal.size() == 0 || !QFileInfo::exists(assoluto))
        return esito;
    Descrittore d;
    d.fd = apriArchivio(assoluto);
    if (d.fd < 0)
        return esito;
    // Bytes 18 and 19 of the header: 1 for a rollback journal, 2 for a write-ahead log.
    char intestazione[20];
    if (!leggiA(d.fd, 0, intestazione, sizeof intestazione))
        return esito;
    if (intestazione[18] == 2 || intestazione[19] == 2)
        return esito;
    if (indiceInUso(nomeIndice) || !condiviso(d.fd) || riservatoAltrui(d.fd)) {
        esito.stato = StatoGiornale::InUso;
        return esito;
    }
    esito.stato = StatoGiornale::Estraneo;
    esito.motivo = QStringLiteral("il programma tiene l'archivio con il giornale di rollback: un giornale WAL accanto "
                                  "all'archivio è stato scritto da un altro programma");
    const QString nuovo = nomeLibero(nomeWalEstraneo(assoluto, momento));
    // Renamed while the shared lock is held: no program reads it into the file meanwhile.
    if (::rename(QFile::encodeName(nomeWal).constData(), QFile::encodeName(nuovo).constData()) != 0) {
        esito.errore = QString::fromLocal8Bit(strerror(errno));
        return esito;
    }
    esito.spostatoIn = nuovo;
    // The index belongs to the log: kept beside it. Left behind it would do nothing.
    if (QFileInfo::exists(nomeIndice)) {
        const QString indice = nomeLibero(assoluto + QStringLiteral("-shm-estraneo-")
                                          + momento.toString(QStringLiteral("yyyyMMdd-HHmmss")));
        ::rename(QFile::encodeName(nomeIndice).constData(), QFile::encodeName(indice).constData());
    }
    return esito;
}

EsitoGiornale controllaGiornale(const QString &file, const QDateTime &momento)
{
    EsitoGiornale esito;
    const QString assoluto = QFileInfo(file).absoluteFilePath();
    const QString nomeGiornale = assoluto + QStringLiteral("-journal");
    if (!QFileInfo::exists(nomeGiornale) || !QFileInfo::exists(assoluto))
        return esito;
    Descrittore d;
    d.fd = apriArchivio(assoluto);
    if (d.fd < 0)
        return esito;
    if (!condiviso(d.fd) || riservatoAltrui(d.fd)) {
        esito.stato = StatoGiornale::InUso;
        return esito;
    }
    QFile giornale(nomeGiornale);
    if (!giornale.open(QIODevice::ReadOnly))
        return esito;
    // An empty journal, or one whose header was wiped, is no longer a journal to the
    // engine: it leaves the file as it is.
    char primo = 0;
    if (giornale.size() == 0 || !giornale.getChar(&primo) || primo == 0)
        return esito;
    struct stat st {};
    if (::fstat(d.fd, &st) != 0)
        return esito;
    esito.motivo = difettoGiornale(giornale, d.fd, qint64(st.st_size));
    giornale.close();
    if (esito.motivo.isEmpty()) {
        esito.stato = StatoGiornale::DelFile;
        return esito;
    }
    esito.stato = StatoGiornale::Estraneo;
    const QString nuovo = nomeLibero(nomeGiornaleEstraneo(assoluto, momento));
    // Renamed while the shared lock is held: no program can roll it back meanwhile.
    if (::rename(QFile::encodeName(nomeGiornale).constData(), QFile::encodeName(nuovo).constData()) != 0) {
        esito.errore = QString::fromLocal8Bit(strerror(errno));
        return esito;
    }
    esito.spostatoIn = nuovo;
    return esito;
}

} // namespace db
