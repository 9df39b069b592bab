#pragma once
// The one database connection of the process, on an SQLite file.
//
// Every call runs its statement to the end and releases it before returning:
// an unfinished read would hold a shared lock and stop every other workstation
// from writing.
//
// Three ways to read:
//   // a few rows, kept: a Risultato (one QVariant per cell)
//   const db::Risultato r = d.query("SELECT Indice, Cliente FROM TabellaContatti WHERE Indice=?", {k});
//
//   // many rows, each used once (totals, prints, exports): a row callback,
//   // values read straight from the engine; return false to stop early
//   double totale = 0;
//   d.scorri("SELECT Importo FROM TabellaSpese WHERE IndiceIntervento=?", {k},
//            [&](const db::RigaCorrente &riga) { totale += riga.numero(0); });
//
//   // a statement run at every keystroke: keep it prepared
//   d.scorri(sql, {testo}, perRiga, db::Preparazione::Riusata);
//
// A grid fills itself from a statement: Griglia::riempi(d, sql, valori).

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "database/CollazioneNomi.h"
#include "database/DefinizioniTabelle.h"
#include "database/RigheDatabase.h"

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// Engine error numbers the program tells apart.
enum Errore : int {
    ErroreGenerico = 0,
    FileMancante = 3024,         // database file does not exist
    TabellaMancante = 3078,      // table does not exist
    PercorsoNonValido = 3044,    // folder missing or unreachable
    Bloccato = 3260,             // locked by another workstation (SQLITE_BUSY/LOCKED)
    ChiaveDuplicata = 3022,      // unique index violated
    FileInUso = 3196,            // file in use by others (compaction, restore)
    TestoTroppoLungo = 3163,     // text longer than its field
    TestoVuotoNonAmmesso = 3315, // empty text in a field that refuses it
    OggettoEsistente = 3010,     // table, field or index already there
    DatabaseEsistente = 3204,    // a new database or compaction target already exists
    CampoMancante = 3265,        // no such field
    TipoNonValido = 3464,        // value of the wrong type for the field
    FormatoNonRiconosciuto = 3343, // the file is no database, or a damaged one
    CarattereNonValido = 3421,   // a control character in a text
    NessunRecordCorrente = 3021, // a row asked of an empty result
    ArchivioSolaLettura = 3027,  // the file or its folder cannot be written
    DiscoPieno = 3026,           // no space left on the disk of the file written
};

// The one text of a full disk, for every write of the program (saves, backups,
// compaction, restore, start-up): the cause, the folder whose disk is full, and what to
// do (by default: free some space and do it again).
QString testoDiscoPieno(const QString &cartella, const QString &cosaFare = {});

// The text of a write refused on a file the engine found damaged: the file, the
// engine's words, and that nothing more is written to it by this program.
QString testoArchivioDanneggiatoInScrittura(const QString &file, const QString &difetto);

class DbError : public std::runtime_error {
public:
    DbError(int numero, const QString &descrizione, const QString &paroleMotore = {});
    int numero() const { return m_numero; }
    QString descrizione() const { return m_descrizione; }
    // The engine's own words alone, when the description wraps them in a text of ours
    // (a damaged file): a caller that says it in its own words quotes these. "" otherwise.
    QString paroleMotore() const { return m_paroleMotore; }

private:
    int m_numero;
    QString m_descrizione;
    QString m_paroleMotore;
};

// How a statement is prepared: anew each time, or kept ready on the connection
// for the next run of the same text (statements run at every keystroke).
enum class Preparazione { Nuova, Riusata };

// One field of a written row, named beside its value:
//     db.inserisci("TabellaTecnici", {{"Tecnico", nome}, {"Tipo", tipo}});
struct Campo {
    QString nome;
    QVariant valore;
};
using Campi = std::vector<Campo>;

// Text forms in which dates are stored: 'YYYY-MM-DD', 'YYYY-MM-DD HH:MM:SS', and a
// time alone on the engine's day zero '1899-12-30 HH:MM:SS'.
QString testoData(const QDate &d);
QString testoDataOra(const QDateTime &dt);
QString testoOra(const QTime &t);
QDateTime leggiDataOra(const QVariant &v);

// A mark of the data a file holds, as one connection sees them (Database::versioneDati).
// Two marks are equal only when nothing can have changed in between.
struct VersioneDati {
    quint64 apertura = 0;   // which opening of the file: a reopened file may be another one
    qint64 altri = -1;      // commits of other connections and processes (PRAGMA data_version)
    qint64 propri = -1;     // rows written by this connection, committed or not
    friend bool operator==(const VersioneDati &, const VersioneDati &) = default;
};

class Database {
public:
    // The connection of this process.
    static Database &istanza();

    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens an existing file; reopens when the path differs from the open one.
    // Missing folder: PercorsoNonValido. Missing file: FileMancante (nothing is created).
    void apri(const QString &percorso);
    // Creates a new empty database file. An existing file: DatabaseEsistente.
    void crea(const QString &percorso);
    void chiudi();
    bool aperto() const { return m_db != nullptr; }
    QString percorso() const { return m_percorso; }

    // How long a statement waits for another workstation's lock before Bloccato.
    void impostaAttesaBlocco(int millisecondi);

    // The mark of the data as they are now: it changes with every write of this
    // connection and every commit of another one (another workstation, another
    // connection of this program), and when the file is opened anew. A window that
    // shows data reads them again only when the mark it read them under has changed.
    // Costs one statement that reads no table (the file's change counter).
    VersioneDati versioneDati();

    // Runs a statement with bound values and returns every row.
    Risultato query(const QString &sql, const QVariantList &valori = {});
    // Steps a statement and hands each row to perRiga, which returns void (every
    // row) or bool (false stops; the statement is released at once). Returns the
    // number of rows handed over. The statement is released whatever happens.
    template <typename F>
    int scorri(const QString &sql, const QVariantList &valori, F &&perRiga,
               Preparazione preparazione = Preparazione::Nuova)
    {
        using R = std::invoke_result_t<F &, const RigaCorrente &>;
        if constexpr (std::is_void_v<R>)
            return scorriRighe(sql, valori, [&](const RigaCorrente &r) { perRiga(r); return true; }, preparazione);
        else
            return scorriRighe(sql, valori, [&](const RigaCorrente &r) { return bool(perRiga(r)); }, preparazione);
    }
    // The same with a bool callback; primaDelleRighe, when given, sees the
    // statement once before the first step (column names and count only).
    int scorriRighe(const QString &sql, const QVariantList &valori,
                    const std::function<bool(const RigaCorrente &)> &perRiga,
                    Preparazione preparazione = Preparazione::Nuova,
                    const std::function<void(const RigaCorrente &)> &primaDelleRighe = {});
    // Statements kept ready by Preparazione::Riusata (tests, benchmarks).
    int istruzioniPronte() const { return int(m_pronte.size()); }

    // The distinct non-Null values of a field, in order (text order of the field:
    // without case for text), for the value lists of a window. With an index on
    // the field it jumps from value to value, so its cost follows the number of
    // values, not of rows. Names are checked (plain names only).
    QStringList valoriDistinti(const QString &tabella, const QString &campo, bool discendente = false);

    // Runs a statement that returns no rows; the number of rows changed.
    int esegui(const QString &sql, const QVariantList &valori = {});
    // Runs several statements separated by semicolons, no values.
    void eseguiScript(const QString &sql);
    // First column of the first row, or an invalid QVariant when there is no row.
    QVariant scalare(const QString &sql, const QVariantList &valori = {});

    // Adds a row and returns its new key. A field named twice: ErroreGenerico.
    qint64 inserisci(const QString &tabella, const Campi &campi);
    // Updates the fields of the row whose key field holds the key; rows changed.
    int aggiorna(const QString &tabella, const QString &campoChiave, const QVariant &chiave, const Campi &campi);
    // The same with names and values in two lists of one length (older callers).
    qint64 inserisci(const QString &tabella, const QStringList &campi, const QVariantList &valori);
    int aggiorna(const QString &tabella, const QString &campoChiave, const QVariant &chiave,
                 const QStringList &campi, const QVariantList &valori);
    int elimina(const QString &tabella, const QString &campoChiave, const QVariant &chiave);
    qint64 ultimoIndice() const;

    // Transactions. immediata takes the write lock at once (number checks before
    // an insert). Use Transazione rather than these directly.
    void inizia(bool immediata = false);
    void conferma();
    void annulla();
    bool inTransazione() const;

    // Table definitions.
    bool esisteTabella(const QString &tabella);
    QStringList tabelle();
    // Fields of a table in creation order (of the file's own table, never a TEMP one).
    QStringList campi(const QString &tabella);
    // Width of a text field as enforced, 0 for other fields.
    int larghezzaCampo(const QString &tabella, const QString &campo);
    // Each throws OggettoEsistente when the object is already there.
    void creaTabella(const QString &tabella, const DefinizioneCampo &chiave);
    // A table with all its fields in one statement, the key first: adding fields one by
    // one rewrites the schema each time, seconds over the fields of a whole archive.
    void creaTabella(const QString &tabella, const std::vector<DefinizioneCampo> &campi);
    void aggiungiCampo(const QString &tabella, const DefinizioneCampo &campo);
    void aggiungiIndice(const QString &tabella, const DefinizioneIndice &indice);
    QStringList indici(const QString &tabella);
    // Widens a text field, keeping the data, the field order and the key sequence.
    void allargaCampoTesto(const QString &tabella, const QString &campo, int larghezza);

    // A consistent copy of the open database into a new file (backup API).
    void copiaIn(const QString &destinazione);
    // Compacts the open database into a new file; an existing target: DatabaseEsistente.
    // Another workstation connected: FileInUso.
    void compattaIn(const QString &destinazione);

    // "" when the open database is whole, otherwise what the engine found wrong
    // (the first lines of PRAGMA integrity_check).
    QString controlloIntegrita();
    // The same for a file, read by a connection of its own; a file that is not a
    // database gives the engine's reason. Never writes to the file.
    static QString controlloIntegrita(const QString &file);
    // A check cheap enough for every start, from the file's size and header alone: an
    // empty file, one that is not a database, one shorter than its own header says.
    // "" when none. Opening the file then finds a damaged schema.
    static QString controlloIntestazione(const QString &file);

    // The engine's words for the first sign of a damaged file (a page it cannot read)
    // met by this connection since dimenticaDanno(), whatever caught the error; ""
    // when none. The start-up asks after each of its steps.
    QString danno() const { return m_danno; }
    void dimenticaDanno() { m_danno.clear(); }
    // The same for a full disk: the folder of the first write refused for lack of space
    // since dimenticaDiscoPieno(), whatever caught the error; "" when none.
    QString cartellaPiena() const { return m_pieno; }
    void dimenticaDiscoPieno() { m_pieno.clear(); }
    // A file the engine found damaged (a page it cannot read, a broken list of free
    // pages) is written no more by any connection of this process: every later write
    // is refused with testoArchivioDanneggiatoInScrittura, so that a save does not
    // spread the damage. Reads go on. A file put in its place (a restore) is another file.
    bool scritturaVietata() const { return m_vietata; }
    // A damage of the open file found by another way (the check of a copy of its pages):
    // recorded as danno(), and nothing more is written to the file.
    void segnalaDanno(const QString &difetto);

    // Raw handle for the few things the layer does not wrap (SQL functions in tests).
    sqlite3 *handle() const { return m_db; }
    // Stops the statement this connection is running, from any thread: the one way in for
    // another thread, so that it never reaches a handle already closed (the connection
    // reopens itself when its file is replaced). Nothing while it is closed.
    void interrompi();

    // Test hook: called before each statement; may throw to inject a failure.
    static void impostaGuasto(std::function<void(const QString &sql)> guasto);
    // Where the layer writes down a failure it cannot throw (the program's log): the
    // engine's number and words.
    static void impostaAnnotazione(std::function<void(int numero, const QString &testo)> annota);
    // Test hook: called every few hundred engine steps of every connection opened
    // afterwards, so a test can stop the process in the middle of a statement.
    static void impostaAvanzamento(std::function<void()> avanzamento);
    // Called when the process's own connection meets a lock, before it waits: the readings
    // the process runs on a side connection (LetturaInDisparte) give way to its writes.
    static void impostaCedi(std::function<void()> cedi);

private:
    void apriFile(const QString &percorso, bool creare);
    void seguiFile();
    void registraFunzioni();
    static int attendiBlocco(void *database, int volte);
    [[noreturn]] void errore(int rc, const QString &contesto = {});
    sqlite3_stmt *prendiIstruzione(const QString &sql, const QVariantList &valori, Preparazione preparazione, bool &riusata);
    void restituisciIstruzione(sqlite3_stmt *istruzione, bool riusata);
    void liberaPronte();

    struct Pronta {
        QByteArray sql;
        sqlite3_stmt *istruzione = nullptr;
        bool inUso = false;
    };
    std::vector<Pronta> m_pronte;   // most recently used first
    sqlite3 *m_db = nullptr;
    // Held while m_db changes, and by interrompi.
    std::mutex m_mutexHandle;
    void impostaHandle(sqlite3 *h);
    QString m_percorso;
    int m_attesaBlocco = 200;
    // The file the connection opened: another file at the same path (a restore or a
    // compaction of another program put it there) is reopened before the next statement.
    quint64 m_dispositivo = 0;
    quint64 m_inode = 0;
    quint64 m_apertura = 0;
    QString m_danno;
    QString m_pieno;
    // A part of the running transaction that could not be undone: its commit fails with it.
    std::optional<DbError> m_annullamentoFallito;
    friend class Transazione;
    bool m_vietata = false;
    void vietaScrittura(const QString &difetto);
};

// Writes a file's data to the disk, then its folder entry (so a rename that
// follows is not undone by a power cut). False when the system refuses.
bool sincronizza(const QString &file);
bool sincronizzaCartella(const QString &cartella);

// The file `nuovo`, about to take the place of `sostituito`, takes its access, owner and
// group first: an archive its group shares (0660) stays the group's after a restore, a
// compaction or a re-alignment. A program not run by root keeps its own user as owner,
// and gives the group no more than others had when it may not give that group.
// Nothing to do when `sostituito` is not there; false (and noted in the log) when the
// system refused.
bool prendiAccessoDi(const QString &sostituito, const QString &nuovo);

// A transaction that is rolled back unless confirmed. Nested inside another one it
// becomes a savepoint.
class Transazione {
public:
    explicit Transazione(Database &db, bool immediata = false);
    ~Transazione();
    Transazione(const Transazione &) = delete;
    Transazione &operator=(const Transazione &) = delete;
    void conferma();

private:
    Database &m_db;
    QString m_savepoint;
    bool m_fatta = false;
};

} // namespace db
