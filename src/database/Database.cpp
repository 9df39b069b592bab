/*
 * Wraps one SQLite connection per Database object and turns the engine's error codes into DbError
 * numbers with Italian texts. Statements with values go through prendiIstruzione, which calls the
 * failure hook, lets seguiFile reopen a replaced file, finds or prepares the statement and binds
 * the values; scorriRighe steps it and gives it back. The query, insert, update and delete methods
 * are built on that path, while eseguiScript runs plain text. Transazione groups work on the same
 * connection, nested parts as savepoints. Files found damaged are remembered for the whole process
 * and stay closed to writing.
 */
#include "database/Database.h"
#include "database/DatabaseInterno.h"

#include "database/UtentiCollegati.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QRegularExpression>
#include <QChar>
#include <QTime>

#include <sqlite3.h>

#include <cerrno>
#include <atomic>
#include <mutex>
#include <optional>
#include <sys/stat.h>

namespace db {

namespace interno {

// Built at the first call, so a hook can be set whatever the order in which static objects of
// other files are initialised.
Gancio<std::function<void()>> &avanzamento()
{
    static Gancio<std::function<void()>> a;
    return a;
}

Gancio<std::function<void(int, const QString &)>> &annotazione()
{
    static Gancio<std::function<void(int, const QString &)>> a;
    return a;
}

} // namespace interno

using namespace interno;

namespace {

Gancio<std::function<void(const QString &)>> &guasto()
{
    static Gancio<std::function<void(const QString &)>> g;
    return g;
}

// The failure hook is called one call at a time, whatever the thread.
std::recursive_mutex &mutexGuasto()
{
    // Recursive because the hook runs with the lock held: one that itself runs a statement comes
    // back here on the same thread and would block on a plain mutex.
    static std::recursive_mutex m;
    return m;
}

void chiamaGuasto(const QString &sql)
{
    // Tested before the lock, so that statements do not queue on the mutex when no hook is set.
    // The hook is read again under the lock, as it may have been taken away in between.
    if (!guasto().presente)
        return;
    const std::lock_guard blocco(mutexGuasto());
    if (const auto g = guasto().copia())
        g(sql);
}

Gancio<std::function<void()>> &cedi()
{
    static Gancio<std::function<void()>> c;
    return c;
}

int chiamaAvanzamento(void *)
{
    if (const auto a = avanzamento().copia())
        a();
    // Zero lets the statement go on; another value would make SQLite stop it as interrupted.
    return 0;
}

// Binds one value by its Qt type; i counts from 1, as SQLite numbers parameters. Dates and times
// become text in the fixed forms of testoData, testoDataOra and testoOra, whose date-first order
// also sorts correctly as text.
void lega(sqlite3_stmt *st, int i, const QVariant &v)
{
    if (v.isNull() || !v.isValid()) {
        sqlite3_bind_null(st, i);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        // True is stored as -1, the value SalvaVariabileSiNo also writes for a yes: a condition
        // written as "= 1" would miss these rows.
        sqlite3_bind_int64(st, i, v.toBool() ? -1 : 0);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        sqlite3_bind_int64(st, i, v.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(st, i, v.toDouble());
        break;
    case QMetaType::QDate: {
        const QByteArray t = testoData(v.toDate()).toUtf8();
        // SQLITE_TRANSIENT makes the engine copy the bytes: t is gone at the end of this case,
        // well before the statement is stepped.
        sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QDateTime: {
        const QByteArray t = testoDataOra(v.toDateTime()).toUtf8();
        sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QTime: {
        const QByteArray t = testoOra(v.toTime()).toUtf8();
        sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QString testo = v.toString();
        // A NUL would cut the text short for length() and every reader in C; no
        // box has a use for other control characters either.
        for (QChar c : testo)
            if ((c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r')) || c.unicode() == 0x7f)
                throw DbError(CarattereNonValido, QStringLiteral("Il testo contiene un carattere di controllo non ammesso (codice %1).")
                                                      .arg(c.unicode()));
        const QByteArray t = testo.toUtf8();
        sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    }
    }
}

} // namespace

DbError::DbError(int numero, const QString &descrizione, const QString &paroleMotore)
    : std::runtime_error(descrizione.toStdString()), m_numero(numero), m_descrizione(descrizione),
      m_paroleMotore(paroleMotore)
{
}

QString testoData(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString(); }

QString testoDataOra(const QDateTime &dt)
{
    return dt.isValid() ? dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

// A time alone is written as a full date and time on a fixed day, so that leggiDataOra can read it
// back: 14:05 becomes "1899-12-30 14:05:00".
QString testoOra(const QTime &t)
{
    return t.isValid() ? QStringLiteral("1899-12-30 ") + t.toString(QStringLiteral("HH:mm:ss")) : QString();
}

// Accepts a date, a date and time, or their text. Text that fits none of the forms gives an
// invalid QDateTime, not an exception.
QDateTime leggiDataOra(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    const QString s = v.toString().trimmed();
    // Ten characters are a date alone and get midnight. Longer text is cut to 19 characters, which
    // drops fractions of a second: "2024-03-05 10:20:30.123" reads as 10:20:30. The form with a T
    // between date and time is tried second.
    if (s.size() == 10)
        return QDateTime(QDate::fromString(s, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    QDateTime dt = QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    return dt;
}

// ---- Database ---------------------------------------------------------------

Database &Database::istanza()
{
    static Database db;
    return db;
}

Database::Database() = default;

Database::~Database() { chiudi(); }

void Database::impostaGuasto(std::function<void(const QString &)> g)
{
    // Waits for a hook call under way on another thread, so once this returns the old hook is no
    // longer running there.
    const std::lock_guard blocco(mutexGuasto());
    guasto().imposta(std::move(g));
}

// Set it before opening: apriFile installs the engine's progress handler only if a hook is present
// at that moment.
void Database::impostaAvanzamento(std::function<void()> a) { avanzamento().imposta(std::move(a)); }

void Database::impostaCedi(std::function<void()> c) { cedi().imposta(std::move(c)); }

void Database::impostaAnnotazione(std::function<void(int, const QString &)> a) { annotazione().imposta(std::move(a)); }

// The handle changes only under this mutex. Closing sets it to null here before the engine closes
// it, so interrompi, called from another thread, cannot reach a handle already closed.
void Database::impostaHandle(sqlite3 *h)
{
    const std::lock_guard blocco(m_mutexHandle);
    m_db = h;
}

// Holding the mutex during the call keeps the connection from being closed meanwhile. The
// statement stopped this way ends with an error in the thread that runs it.
void Database::interrompi()
{
    const std::lock_guard blocco(m_mutexHandle);
    if (m_db)
        sqlite3_interrupt(m_db);
}

// The engine's own busy timeout, waited in the same steps, the process's side readings
// told to give way to its own connection.
int Database::attendiBlocco(void *database, int volte)
{
    auto *d = static_cast<Database *>(database);
    // At every wait: told between two of its statements, a reading would not hear it.
    if (d == &istanza())
        if (const auto c = cedi().copia())
            c();
    // The steps in milliseconds add up to 328; after them each wait is 100. volte counts the
    // earlier calls for the same lock, so the time already waited is worked out again from it at
    // every call. With a limit of 400, call 12 finds 328 waited and sleeps 72 instead of 100; call
    // 13 finds 428 and gives up.
    static constexpr int passi[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    constexpr int numeroPassi = int(std::size(passi));
    int atteso = 0;
    for (int i = 0; i < std::min(volte, numeroPassi); ++i)
        atteso += passi[i];
    if (volte >= numeroPassi)
        atteso += (volte - numeroPassi) * passi[numeroPassi - 1];
    const int passo = passi[std::min(volte, numeroPassi - 1)];
    // Zero ends the wait: the statement fails with SQLITE_BUSY, which errore turns into Bloccato.
    if (atteso >= d->m_attesaBlocco)
        return 0;
    sqlite3_sleep(std::min(passo, d->m_attesaBlocco - atteso));
    return 1;
}

void Database::impostaAttesaBlocco(int ms)
{
    // The handler reads this field at each wait, so a new limit also counts for a lock already
    // being waited for.
    m_attesaBlocco = ms;
}

namespace {

// The files found damaged in this process, by path and file: another file later put at
// the same path (a restore) is not one of them.
struct FileDanneggiato {
    QString percorso;
    quint64 dispositivo = 0, inode = 0;
    QString difetto;
};

// Read by every connection's opening, the reading thread's too: one at a time.
std::mutex &mutexDanneggiati()
{
    static std::mutex m;
    return m;
}

std::vector<FileDanneggiato> &fileDanneggiati()
{
    // Entries are added and not removed: a file marked here stays marked until the program ends,
    // even if it is closed and opened again.
    static std::vector<FileDanneggiato> f;
    return f;
}

// What was found wrong with the file, if it was found damaged.
std::optional<QString> danneggiato(const QString &percorso, quint64 dispositivo, quint64 inode)
{
    const std::lock_guard blocco(mutexDanneggiati());
    for (const auto &f : fileDanneggiati())
        if (f.percorso == percorso && f.dispositivo == dispositivo && f.inode == inode)
            return f.difetto;
    return std::nullopt;
}

void segnaDanneggiato(const QString &percorso, quint64 dispositivo, quint64 inode, const QString &difetto)
{
    // Search and insertion happen under one lock, so two threads finding the same damage add one
    // entry. The first defect recorded is the one kept.
    const std::lock_guard blocco(mutexDanneggiati());
    for (const auto &f : fileDanneggiati())
        if (f.percorso == percorso && f.dispositivo == dispositivo && f.inode == inode)
            return;
    fileDanneggiati().push_back({percorso, dispositivo, inode, difetto});
}

} // namespace

QString testoDiscoPieno(const QString &cartella, const QString &cosaFare)
{
    // Both values are put in by a single arg call, so a "%2" inside a folder name is not taken for
    // a placeholder. cosaFare completes the sentence after "e", so it must be a phrase such as
    // "ripetere l'operazione".
    return QStringLiteral("DISCO PIENO: sul disco della cartella %1 non c'è più spazio libero e la scrittura non è stata fatta. "
                          "Liberare spazio su quel disco (eliminando i file che non servono più, ad esempio backup vecchi) e %2.")
        .arg(QDir::toNativeSeparators(cartella),
             cosaFare.isEmpty() ? QStringLiteral("ripetere l'operazione") : cosaFare);
}

QString testoArchivioDanneggiatoInScrittura(const QString &file, const QString &difetto)
{
    return QStringLiteral("IL FILE %1 NON E' UN ARCHIVIO VALIDO: %2\r"
                          "Per non estendere il danno, nessuna modifica sarà più scritta in questo file fino alla chiusura "
                          "del programma. Ripristinare l'ultimo backup integro con il ripristino del programma "
                          "(Configurazioni, manutenzione dell'archivio).")
        .arg(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()), difetto);
}

void Database::vietaScrittura(const QString &difetto)
{
    if (!m_db || m_percorso.isEmpty())
        return;
    // Marked before the test on m_vietata, so that other connections opened later on the same file
    // start closed to writing too.
    segnaDanneggiato(m_percorso, m_dispositivo, m_inode, difetto);
    if (m_vietata)
        return;
    m_vietata = true;
    // The engine itself refuses every change from now on, whatever statement brings it.
    sqlite3_exec(m_db, "PRAGMA query_only=1", nullptr, nullptr, nullptr);
}

void Database::segnalaDanno(const QString &difetto)
{
    // Later damage is often a consequence of the first, so the first text is kept.
    if (m_danno.isEmpty())
        m_danno = difetto;
    vietaScrittura(difetto);
}

// Throws on every path, and callers count on it: prendiIstruzione goes on to use the statement
// without another test. The order of the tests matters, since the special cases stand before the
// general ones that would also match them.
void Database::errore(int rc, const QString &contesto)
{
    // rc is the extended code and its low byte the general one: SQLITE_IOERR_READ is 266, and 266
    // & 0xff is 10, SQLITE_IOERR. The tests on rc want the exact case, those on base the whole
    // family.
    const int base = rc & 0xff;
    QString msg = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
    if (!contesto.isEmpty())
        msg = contesto + QStringLiteral(": ") + msg;
    if (base == SQLITE_BUSY || base == SQLITE_LOCKED)
        throw DbError(Bloccato, QStringLiteral("Impossibile aggiornare. Attualmente bloccato. (%1)").arg(msg));
    if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
        throw DbError(ChiaveDuplicata, QStringLiteral("Valori duplicati nell'indice o nella chiave primaria. (%1)").arg(msg));
    // SQLite puts the name of the failed CHECK constraint in its message. The tables must
    // therefore name length checks with "lung_" and empty-text checks with "vuoto_", or the error
    // falls through to a general one.
    if (rc == SQLITE_CONSTRAINT_CHECK && msg.contains(QLatin1String("lung_")))
        throw DbError(TestoTroppoLungo, QStringLiteral("Il campo è troppo piccolo per il dato che si è tentato di aggiungere. (%1)").arg(msg));
    if (rc == SQLITE_CONSTRAINT_CHECK && msg.contains(QLatin1String("vuoto_")))
        throw DbError(TestoVuotoNonAmmesso, QStringLiteral("Il campo non può contenere una stringa di lunghezza zero. (%1)").arg(msg));
    if (rc == SQLITE_CONSTRAINT_DATATYPE)
        throw DbError(TipoNonValido, QStringLiteral("Tipo di dati non corrispondente. (%1)").arg(msg));
    // The engine says SQLITE_FULL for a write the disk refused; a journal it could not
    // sync or grow says the system's ENOSPC.
    if (base == SQLITE_FULL || (base == SQLITE_IOERR && m_db && sqlite3_system_errno(m_db) == ENOSPC)) {
        if (m_pieno.isEmpty())
            m_pieno = cartellaDi(m_percorso);
        throw DbError(DiscoPieno, testoDiscoPieno(cartellaDi(m_percorso)));
    }
    // A failed or short read is recorded as damage in m_danno but does not forbid writing; only
    // SQLITE_CORRUPT does that below.
    const bool illeggibile = base == SQLITE_NOTADB || base == SQLITE_CORRUPT || rc == SQLITE_IOERR_READ
        || rc == SQLITE_IOERR_SHORT_READ;
    if (illeggibile && m_danno.isEmpty())
        m_danno = msg;
    // On a forbidden file the refusal comes from query_only. The user is told of the damage that
    // caused it, as recorded for the file, and not of a read-only archive.
    if (base == SQLITE_READONLY && m_vietata) {
        const auto difetto = danneggiato(m_percorso, m_dispositivo, m_inode);
        throw DbError(FormatoNonRiconosciuto, testoArchivioDanneggiatoInScrittura(m_percorso, difetto.value_or(msg)),
                      difetto.value_or(msg));
    }
    if (base == SQLITE_READONLY)
        throw DbError(ArchivioSolaLettura, QStringLiteral("Impossibile aggiornare. Database o oggetto di sola lettura. (%1)").arg(msg));
    // Needs an open handle, because the ban is set on the connection. SQLITE_NOTADB, and
    // corruption reported without a handle, go to the next test, which only reports.
    if (base == SQLITE_CORRUPT && m_db) {
        vietaScrittura(msg);
        throw DbError(FormatoNonRiconosciuto, testoArchivioDanneggiatoInScrittura(m_percorso, msg), msg);
    }
    if (base == SQLITE_NOTADB || base == SQLITE_CORRUPT)
        throw DbError(FormatoNonRiconosciuto, QStringLiteral("Formato di database non riconosciuto. (%1)").arg(msg), msg);
    // The engine has no code of its own for a missing table, so its English message is the only
    // sign.
    if (msg.contains(QLatin1String("no such table")))
        throw DbError(TabellaMancante, QStringLiteral("Impossibile trovare la tabella di input o la query. (%1)").arg(msg));
    throw DbError(ErroreGenerico, msg);
}

// Opens or creates the file in a fixed order: checks on the path, closing of the old connection,
// registration among the users, opening, settings, first read. A failure after the registration
// takes it back.
void Database::apriFile(const QString &percorso, bool creare)
{
    const QFileInfo fi(percorso);
    const QString assoluto = fi.absoluteFilePath();
    // Opening the archive already open keeps the connection with its transaction and kept
    // statements; it is replaced only if seguiFile finds another file at that path.
    if (!creare && m_db && assoluto == m_percorso) {
        seguiFile();
        return;
    }
    if (!QFileInfo(fi.absolutePath()).isDir())
        throw DbError(PercorsoNonValido, QStringLiteral("'%1' non è un percorso valido.").arg(percorso));
    if (creare && fi.exists())
        throw DbError(DatabaseEsistente, QStringLiteral("Il database esiste già: %1").arg(percorso));
    if (!creare && !fi.exists())
        throw DbError(FileMancante, QStringLiteral("Impossibile trovare il file '%1'.").arg(percorso));
    // The checks on the path come first, so a wrong path leaves the archive now in use open.
    chiudi();

    // The program's own connection registers first: while another program holds the
    // file for a compaction, restore or re-alignment, the open waits like a lock.
    const bool principale = this == &istanza();
    if (principale) {
        auto &utenti = UtentiCollegati::istanza();
        // A false from entra does not stop the opening by itself: only together with a maintenance
        // under way does it count as a lock.
        if (!utenti.entra(assoluto, QSysInfo::machineHostName()) && utenti.inManutenzione())
            throw DbError(Bloccato, QStringLiteral("L'archivio è in manutenzione su un'altra postazione."));
    }
    // Takes the registration back on every exception from here on, unless riuscita was set at the
    // end. Without it a failed opening would leave this workstation listed as a user.
    struct Uscita {
        bool principale, riuscita = false;
        ~Uscita()
        {
            if (principale && !riuscita)
                UtentiCollegati::istanza().esci();
        }
    } uscita{principale};

    sqlite3 *h = nullptr;
    // SQLITE_OPEN_NOMUTEX leaves out the engine's own locking of the connection: two threads must
    // not run statements on the same Database at once.
    const int flags = SQLITE_OPEN_READWRITE | (creare ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(assoluto.toUtf8().constData(), &h, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed opening can still give back a handle, which holds the message and has to be
        // closed. The message is copied before the close; closing a null handle does nothing.
        const QString msg = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(h);
        if ((rc & 0xff) == SQLITE_CANTOPEN)
            throw DbError(PercorsoNonValido, QStringLiteral("'%1' non è un percorso valido. (%2)").arg(percorso, msg));
        throw DbError(ErroreGenerico, msg);
    }
    // Without extended codes errore would see a plain SQLITE_CONSTRAINT and could not tell a
    // duplicate key from a failed check.
    sqlite3_extended_result_codes(h, 1);
    sqlite3_busy_handler(h, attendiBlocco, this);
    // Before any statement: a write to a table with a name index needs the collation.
    registraCollazioni(h);
    // The handler runs about every 500 instructions of the engine's virtual machine, so long
    // statements also let the hook run.
    if (avanzamento().presente)
        sqlite3_progress_handler(h, 500, chiamaAvanzamento, nullptr);
    impostaHandle(h);
    m_percorso = assoluto;
    // Every opening gets a number of its own, for the marks of versioneDati.
    static std::atomic<quint64> aperture = 0;
    m_apertura = ++aperture;
    struct stat st {};
    // Device and inode tell this file from another put later under the same name. seguiFile
    // compares them before statements, and the list of damaged files uses them too.
    if (::stat(QFile::encodeName(assoluto).constData(), &st) == 0) {
        m_dispositivo = quint64(st.st_dev);
        m_inode = quint64(st.st_ino);
    }
    m_vietata = false;
    // Closing and opening again does not lift the ban; a restored file with another inode does not
    // match the entry and opens normally.
    if (danneggiato(m_percorso, m_dispositivo, m_inode)) {
        m_vietata = true;
        sqlite3_exec(m_db, "PRAGMA query_only=1", nullptr, nullptr, nullptr);
    }
    try {
        // Rollback journal: WAL does not work on network shares. A page cache of 8 MB (the
        // default is 2) keeps more of the index pages an archive's first screen walks next
        // to the scan of its totals. No memory-mapped reads: most files live on a share,
        // and every mapped page read would stay in the program's memory.
        eseguiScript(QStringLiteral("PRAGMA journal_mode=DELETE; PRAGMA foreign_keys=OFF; PRAGMA cache_size=-8192;"));
        if (!creare)
            scalare(QStringLiteral("SELECT count(*) FROM main.sqlite_master")); // not a database: fails here
    } catch (const DbError &e) {
        // Another workstation writing at this moment does not make the file
        // unusable: the open succeeds and the next statement waits its turn.
        if (e.numero() != Bloccato) {
            // Closed by hand and not through chiudi, since uscita takes the registration back when
            // the exception leaves. No statement is kept ready yet: those run so far are not of
            // the reused kind.
            sqlite3 *chiusa = m_db;
            impostaHandle(nullptr);
            sqlite3_close_v2(chiusa);
            m_percorso.clear();
            throw;
        }
    }
    registraFunzioni();
    // Only the program's own connection counts as a workstation; side connections
    // (a backup being checked, a copy) do not.
    uscita.riuscita = true;
}

// Gives a mark to compare with an earlier one: if all three parts are equal, the data has not
// changed. The engine's data_version moves only for commits of other connections, so this
// connection's own changes are counted apart. Both counts start afresh with a new connection,
// which apertura reveals.
VersioneDati Database::versioneDati()
{
    if (!m_db)
        throw DbError(ErroreGenerico, QStringLiteral("Nessun archivio aperto."));
    VersioneDati v;
    v.apertura = m_apertura;
    v.propri = sqlite3_total_changes64(m_db);
    v.altri = scalare(QStringLiteral("PRAGMA data_version")).toLongLong();
    return v;
}

void Database::seguiFile()
{
    // Inside a transaction the file is not changed: its first part would stay in the old file and
    // the rest go to the new one.
    if (!m_db || m_percorso.isEmpty() || !sqlite3_get_autocommit(m_db))
        return;
    // A statement still being read keeps the connection it runs on.
    for (sqlite3_stmt *s = sqlite3_next_stmt(m_db, nullptr); s; s = sqlite3_next_stmt(m_db, s))
        if (sqlite3_stmt_busy(s))
            return;
    struct stat st {};
    if (::stat(QFile::encodeName(m_percorso).constData(), &st) != 0) {
        // Written into a file nobody can reach any more, a save would be lost.
        if (errno == ENOENT)
            throw DbError(FileMancante, QStringLiteral("Impossibile trovare il file '%1'.").arg(m_percorso));
        // Other failures, such as a share that does not answer for a moment, do not prove the file
        // is gone: the connection is kept and the statement itself will tell.
        return;
    }
    if (quint64(st.st_dev) == m_dispositivo && quint64(st.st_ino) == m_inode)
        return;
    // A copy, because chiudi clears m_percorso. Closing first also matters: with m_db still set,
    // apriFile would see the same path and call seguiFile again without end.
    const QString percorso = m_percorso;
    chiudi();
    apriFile(percorso, false);
}

void Database::apri(const QString &percorso) { apriFile(percorso, false); }

void Database::crea(const QString &percorso)
{
    apriFile(percorso, true);
    // Make the file a database at once, so that another program sees one.
    // One write, one sync.
    try {
        // SQLite leaves a new file empty until the first write. Adding and dropping a table in one
        // transaction writes the header and leaves no table behind.
        eseguiScript(QStringLiteral("BEGIN; CREATE TABLE IF NOT EXISTS main.__brevanto(x INTEGER); DROP TABLE main.__brevanto; COMMIT;"));
    } catch (const DbError &) {
        // The script stops at the statement that fails, after BEGIN has already run, so the
        // transaction has to be closed here.
        annulla();
        throw;
    }
}

void Database::chiudi()
{
    if (!m_db)
        return;
    if (this == &istanza())
        UtentiCollegati::istanza().esci();
    // Kept statements are finalised before the close: sqlite3_close_v2 keeps a connection alive
    // behind the scenes until its last statement is finalised. One still in use is finalised by
    // restituisciIstruzione, and the connection ends then.
    liberaPronte();
    sqlite3 *chiusa = m_db;
    impostaHandle(nullptr);
    sqlite3_close_v2(chiusa);
    m_percorso.clear();
    m_dispositivo = m_inode = 0;
    m_vietata = false;
}

// ---- statements ------------------------------------------------------------------

namespace {

// How many prepared statements are kept for reuse. The list runs from the last used to the least
// recently used.
constexpr size_t MassimoPronte = 24;

} // namespace

// Gives back a statement with its values bound, or null when the text holds no statement. riusata
// tells whether it belongs to the kept list, and must be passed on unchanged to
// restituisciIstruzione, which resets or finalises accordingly.
sqlite3_stmt *Database::prendiIstruzione(const QString &sql, const QVariantList &valori,
                                         Preparazione preparazione, bool &riusata)
{
    if (!m_db)
        throw DbError(ErroreGenerico, QStringLiteral("Database non aperto"));
    chiamaGuasto(sql);
    // Before the search in the kept list: if the file was replaced, the reopening empties that
    // list, and a statement taken earlier would belong to the closed connection.
    seguiFile();
    const QByteArray testo = sql.toUtf8();
    sqlite3_stmt *st = nullptr;
    riusata = false;
    if (preparazione == Preparazione::Riusata) {
        for (size_t i = 0; i < m_pronte.size(); ++i) {
            // The same SQL may be run again from the callback reading its rows. The one in use is
            // skipped and a second is prepared, since binding and stepping the first again would
            // lose the outer reading's place.
            if (m_pronte[i].inUso || m_pronte[i].sql != testo)
                continue;
            // Copied before the erase, which would leave a reference to it invalid, then put at
            // the front as the last used.
            Pronta p = m_pronte[i];
            m_pronte.erase(m_pronte.begin() + qsizetype(i));
            p.inUso = true;
            m_pronte.insert(m_pronte.begin(), p);
            st = p.istruzione;
            riusata = true;
            break;
        }
    }
    if (!st) {
        const int rc = sqlite3_prepare_v2(m_db, testo.constData(), int(testo.size()), &st, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(st);
            errore(rc);
        }
        if (!st)
            return nullptr;   // only blanks or a comment
        if (preparazione == Preparazione::Riusata) {
            if (m_pronte.size() >= MassimoPronte) {
                // Looks from the end for the least recently used statement that is free. If all 24
                // are in use none is dropped, the new one is not added, and riusata stays false so
                // that it is finalised after its use.
                for (auto it = m_pronte.end(); it != m_pronte.begin();) {
                    --it;
                    if (!it->inUso) {
                        sqlite3_finalize(it->istruzione);
                        m_pronte.erase(it);
                        break;
                    }
                }
            }
            if (m_pronte.size() < MassimoPronte) {
                m_pronte.insert(m_pronte.begin(), Pronta{testo, st, true});
                riusata = true;
            }
        }
    }
    // SQLite reads a parameter without a value as NULL and says nothing, so a wrong count is
    // refused before the statement runs.
    const int n = sqlite3_bind_parameter_count(st);
    if (n != valori.size()) {
        restituisciIstruzione(st, riusata);
        throw DbError(ErroreGenerico, QStringLiteral("Parametri attesi %1, ricevuti %2: %3").arg(n).arg(valori.size()).arg(sql));
    }
    for (int i = 0; i < n; ++i)
        lega(st, i + 1, valori.at(i));
    return st;
}

void Database::restituisciIstruzione(sqlite3_stmt *st, bool riusata)
{
    if (riusata) {
        for (Pronta &p : m_pronte)
            if (p.istruzione == st) {
                // The reset ends the reading and its lock on the file; left out, seguiFile would
                // find the statement busy and stop following the file. Clearing the bindings frees
                // the copies of the values.
                sqlite3_reset(st);
                sqlite3_clear_bindings(st);
                p.inUso = false;
                return;
            }
    }
    // Not kept (or dropped by a close meanwhile).
    sqlite3_finalize(st);
}

void Database::liberaPronte()
{
    // One in use is finalised by its user when done: it is no longer found here.
    for (const Pronta &p : m_pronte)
        if (!p.inUso)
            sqlite3_finalize(p.istruzione);
    m_pronte.clear();
}

// Runs the statement and passes each row to perRiga until it returns false. The result counts the
// rows passed, the one that stopped the reading included; a statement without rows gives 0.
int Database::scorriRighe(const QString &sql, const QVariantList &valori,
                          const std::function<bool(const RigaCorrente &)> &perRiga,
                          Preparazione preparazione,
                          const std::function<void(const RigaCorrente &)> &primaDelleRighe)
{
    bool riusata = false;
    sqlite3_stmt *st = prendiIstruzione(sql, valori, preparazione, riusata);
    if (!st)
        return 0;
    // Released on every way out, an exception from the callback included.
    struct Rilascio {
        Database *db;
        sqlite3_stmt *st;
        bool riusata;
        ~Rilascio() { db->restituisciIstruzione(st, riusata); }
    } rilascio{this, st, riusata};
    // One object serves all the rows: it reads the statement's current position, so a callback
    // must copy what it wants to keep.
    const RigaCorrente riga(st);
    // Called before the first step, so the column names are known even when no row follows.
    if (primaDelleRighe)
        primaDelleRighe(riga);
    int righe = 0;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        ++righe;
        if (!perRiga(riga))
            return righe;
    }
    // The error is built while the statement is still held; rilascio gives it back only as the
    // exception leaves.
    if (rc != SQLITE_DONE)
        errore(rc);
    return righe;
}

// Copies the whole result into memory, so it stays valid after the statement is given back. A
// large table is better read row by row with scorriRighe.
Risultato Database::query(const QString &sql, const QVariantList &valori)
{
    Risultato r;
    // Set by the second callback, which scorriRighe calls before the first row, and then used for
    // every row.
    int colonne = 0;
    scorriRighe(sql, valori, [&](const RigaCorrente &riga) {
        QVariantList valoriRiga;
        valoriRiga.reserve(colonne);
        for (int c = 0; c < colonne; ++c)
            valoriRiga << leggiColonna(riga.m_st, c);
        r.righe.push_back(std::move(valoriRiga));
        return true;
    }, Preparazione::Nuova, [&](const RigaCorrente &riga) {
        colonne = riga.colonne();
        r.campi.reserve(colonne);
        for (int c = 0; c < colonne; ++c)
            r.campi << riga.nome(c);
    });
    return r;
}

QStringList Database::valoriDistinti(const QString &tabella, const QString &campo, bool discendente)
{
    // Table and field names cannot be bound as values, so only plain names of ASCII letters,
    // digits and underscores get into the text of the query.
    static const QRegularExpression nome(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!nome.match(tabella).hasMatch() || !nome.match(campo).hasMatch())
        throw DbError(ErroreGenerico, QStringLiteral("Nome non valido: %1.%2").arg(tabella, campo));
    // Each step seeks the next value in the field's index: a GROUP BY would read
    // every row of the table.
    const QString passo = discendente ? QStringLiteral("max(%2) FROM %1 WHERE %2 < v.x")
                                      : QStringLiteral("min(%2) FROM %1 WHERE %2 > v.x");
    // Starts from the smallest value and asks each time for the next greater; max and "<" do the
    // same downwards. With A, A, C stored, v holds A, C and then NULL, when nothing greater is
    // left. The NULL ends the recursion and is dropped by the last WHERE, as is the single NULL of
    // an empty table.
    const QString sql = QStringLiteral("WITH RECURSIVE v(x) AS (SELECT (SELECT %3(%2) FROM %1) UNION ALL "
                                       "SELECT (SELECT ") + passo + QStringLiteral(") FROM v WHERE v.x IS NOT NULL) "
                                       // Of spellings that differ in case only, the first stored.
                                       "SELECT (SELECT %2 FROM %1 WHERE %2 = v.x ORDER BY rowid LIMIT 1) FROM v "
                                       "WHERE x IS NOT NULL");
    QStringList valori;
    // Kept ready: a window reads its lists again at each opening.
    scorri(sql.arg(q(tabella), q(campo), discendente ? QStringLiteral("max") : QStringLiteral("min")), {},
           [&](const RigaCorrente &r) { valori << r.testo(0); }, Preparazione::Riusata);
    return valori;
}

// Meant for INSERT, UPDATE and DELETE: after other statements sqlite3_changes still holds the
// count of the last change made before. Rows matched by an UPDATE count even if their values stay
// the same.
int Database::esegui(const QString &sql, const QVariantList &valori)
{
    query(sql, valori);
    return sqlite3_changes(m_db);
}

void Database::eseguiScript(const QString &sql)
{
    if (!m_db)
        throw DbError(ErroreGenerico, QStringLiteral("Database non aperto"));
    chiamaGuasto(sql);
    seguiFile();
    char *msg = nullptr;
    // Runs the statements one after the other and stops at the first that fails; what came before
    // it stays done, unless the script or the caller has a transaction to undo. The separate
    // message is dropped because errore reads it from the connection.
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &msg);
    sqlite3_free(msg);
    if (rc != SQLITE_OK)
        errore(rc);
}

// Without rows the result is an invalid QVariant, which toLongLong reads as 0.
QVariant Database::scalare(const QString &sql, const QVariantList &valori)
{
    const Risultato r = query(sql, valori);
    if (r.vuoto() || r.campi.isEmpty())
        return {};
    return r.righe.front().front();
}

qint64 Database::inserisci(const QString &tabella, const QStringList &campi, const QVariantList &valori)
{
    QStringList nomi, segnaposto;
    for (const QString &c : campi) {
        nomi << q(c);
        segnaposto << QStringLiteral("?");
    }
    // An empty list of columns is not valid SQL, so a row without fields is asked for with DEFAULT
    // VALUES. The values must be as many as the fields, or prendiIstruzione refuses the statement.
    const QString sql = campi.isEmpty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(q(tabella))
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(q(tabella), nomi.join(QLatin1Char(',')), segnaposto.join(QLatin1Char(',')));
    query(sql, valori);
    return ultimoIndice();
}

namespace {

void separa(const Campi &campi, QStringList &nomi, QVariantList &valori)
{
    for (const Campo &c : campi) {
        // Column names ignore case in SQLite, so "Nome" and "NOME" are the same field. In an
        // UPDATE the engine would use the last of the two and drop the other silently.
        if (nomi.contains(c.nome, Qt::CaseInsensitive))
            throw DbError(ErroreGenerico, QStringLiteral("Campo indicato due volte: %1").arg(c.nome));
        nomi << c.nome;
        valori << c.valore;
    }
}

} // namespace

qint64 Database::inserisci(const QString &tabella, const Campi &campi)
{
    QStringList nomi;
    QVariantList valori;
    separa(campi, nomi, valori);
    return inserisci(tabella, nomi, valori);
}

int Database::aggiorna(const QString &tabella, const QString &campoChiave, const QVariant &chiave, const Campi &campi)
{
    QStringList nomi;
    QVariantList valori;
    separa(campi, nomi, valori);
    return aggiorna(tabella, campoChiave, chiave, nomi, valori);
}

// Returns the number of rows with that key, 0 when there is none. campi must hold at least one
// field, since an UPDATE without assignments is not valid SQL.
int Database::aggiorna(const QString &tabella, const QString &campoChiave, const QVariant &chiave,
                       const QStringList &campi, const QVariantList &valori)
{
    QStringList set;
    for (const QString &c : campi)
        set << q(c) + QStringLiteral("=?");
    // The key goes last because its placeholder comes after those of the SET: fields A and B with
    // key K give "SET A=?,B=? WHERE K=?".
    QVariantList tutti = valori;
    tutti << chiave;
    return esegui(QStringLiteral("UPDATE %1 SET %2 WHERE %3=?").arg(q(tabella), set.join(QLatin1Char(',')), q(campoChiave)), tutti);
}

// Returns the rows deleted. A null key deletes nothing, since in SQL "= NULL" is not true for any
// row.
int Database::elimina(const QString &tabella, const QString &campoChiave, const QVariant &chiave)
{
    return esegui(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(q(tabella), q(campoChiave)), {chiave});
}

// Belongs to the connection, not to a table: another insert in between changes it, so read it
// straight after the insert concerned.
qint64 Database::ultimoIndice() const { return m_db ? sqlite3_last_insert_rowid(m_db) : 0; }

// BEGIN IMMEDIATE takes the write lock now. A plain BEGIN waits for the first write, when what was
// read before may already have been changed by others and the engine can refuse with a lock.
void Database::inizia(bool immediata) { eseguiScript(immediata ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN")); }

void Database::conferma()
{
    if (m_annullamentoFallito) {
        // A part that could not be undone would be committed with the rest.
        const DbError e = *m_annullamentoFallito;
        // e is a copy because annulla clears m_annullamentoFallito. The whole transaction is
        // undone and the caller gets the error of the part that failed.
        annulla();
        throw e;
    }
    eseguiScript(QStringLiteral("COMMIT"));
}

void Database::annulla()
{
    m_annullamentoFallito.reset();
    // Run straight on the engine, since the destructor of Transazione comes through here:
    // eseguiScript could throw, call the failure hook or look for a replaced file. The engine may
    // already have undone the transaction by itself, and then there is nothing to roll back.
    if (m_db && !sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool Database::inTransazione() const { return m_db && !sqlite3_get_autocommit(m_db); }

// ---- Transazione ----------------------------------------------------------------

Transazione::Transazione(Database &db, bool immediata) : m_db(db)
{
    // Inside a running transaction a savepoint keeps this part undoable on its own.
    if (m_db.inTransazione()) {
        // The number keeps the names of nested savepoints apart. immediata has no effect here, as
        // the outer transaction has already chosen its kind of lock.
        static int contatore = 0;
        m_savepoint = QStringLiteral("sp_%1").arg(++contatore);
        m_db.eseguiScript(QStringLiteral("SAVEPOINT ") + m_savepoint);
    } else
        m_db.inizia(immediata);
}

// Undoes whatever conferma did not complete, on an early return or an exception alike. The
// outermost object rolls back everything; a nested one only its own part, leaving the outer
// transaction running.
Transazione::~Transazione()
{
    if (m_fatta)
        return;
    if (m_savepoint.isEmpty()) {
        m_db.annulla();
        return;
    }
    // A destructor: the log that cannot be written is left unwritten.
    const auto annota = [](const DbError &e, const char *cosa) noexcept {
        try {
            if (const auto a = annotazione().copia())
                a(e.numero(), QString::fromLatin1(cosa) + e.descrizione());
        } catch (...) {
        }
    };
    try {
        // ROLLBACK TO undoes the writes but leaves the savepoint on the stack; the RELEASE further
        // down takes it off.
        m_db.eseguiScript(QStringLiteral("ROLLBACK TO ") + m_savepoint);
    } catch (const DbError &e) {
        // This part's writes may still be in the transaction: it must not commit them.
        annota(e, "Annullamento di una parte della transazione non riuscito: ");
        // The first failure is kept. From then on the conferma of nested objects throws it, and
        // the outermost one rolls everything back, until annulla clears it.
        if (!m_db.m_annullamentoFallito)
            m_db.m_annullamentoFallito = e;
        // The engine may have ended the whole transaction: what the caller writes next
        // would then be committed statement by statement. Held until the caller's end.
        if (!m_db.inTransazione()) {
            // The new transaction only collects the caller's later writes so that they can be
            // undone: with m_annullamentoFallito set, Database::conferma rolls it back instead of
            // committing.
            try {
                m_db.eseguiScript(QStringLiteral("BEGIN"));
            } catch (...) {
            }
        }
        return;
    } catch (...) {
        return;
    }
    try {
        m_db.eseguiScript(QStringLiteral("RELEASE ") + m_savepoint);
    } catch (const DbError &e) {
        // Undone already: the savepoint only stays open inside the transaction.
        annota(e, "Chiusura di una parte della transazione non riuscita: ");
    } catch (...) {
    }
}

// For a nested object this only joins its writes to the outer transaction; they reach the file for
// good when the outermost one commits.
void Transazione::conferma()
{
    if (m_savepoint.isEmpty())
        m_db.conferma();
    else if (m_db.m_annullamentoFallito)
        throw *m_db.m_annullamentoFallito;
    else
        m_db.eseguiScript(QStringLiteral("RELEASE ") + m_savepoint);
    // Reached only if nothing was thrown: after a failed COMMIT or RELEASE the destructor still
    // undoes the work.
    m_fatta = true;
}

} // namespace db
