#pragma once
// The one database connection of the process, on an SQLite file.
//
// Every call runs its statement to the end and finalises it before returning:
// an unfinished read would hold a shared lock and stop every other workstation
// from writing. Results are copied into memory (Risultato).

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

struct sqlite3;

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
    NessunRecordCorrente = 3021, // a row asked of an empty result
};

class DbError : public std::runtime_error {
public:
    DbError(int numero, const QString &descrizione);
    int numero() const { return m_numero; }
    QString descrizione() const { return m_descrizione; }

private:
    int m_numero;
    QString m_descrizione;
};

// One row of a result: fields by name (case-insensitive) or by position. It holds
// its own (shared, so cheap) copy of the values and may outlive its Risultato.
class Riga {
public:
    Riga(QStringList campi, QVariantList valori) : m_campi(std::move(campi)), m_valori(std::move(valori)) {}
    Riga(const QStringList *campi, const QVariantList *valori) : m_campi(*campi), m_valori(*valori) {}
    QVariant operator[](const QString &campo) const { return valore(campo); }
    QVariant operator[](int i) const { return valore(i); }
    QVariant valore(const QString &campo) const;   // throws CampoMancante
    QVariant valore(int i) const;
    bool isNull(const QString &campo) const { return valore(campo).isNull(); }
    // Convenience readers; a Null reads as empty text, 0, or an invalid date.
    QString testo(const QString &campo) const;
    qint64 intero(const QString &campo) const;
    double numero(const QString &campo) const;
    QDateTime dataOra(const QString &campo) const;
    QDate data(const QString &campo) const { return dataOra(campo).date(); }
    int colonne() const { return int(m_valori.size()); }

private:
    QStringList m_campi;
    QVariantList m_valori;
};

// A whole result set, already read to the end.
class Risultato {
public:
    QStringList campi;
    std::vector<QVariantList> righe;

    int conta() const { return int(righe.size()); }
    bool vuoto() const { return righe.empty(); }
    // A row outside the result (prima() of an empty one): NessunRecordCorrente.
    Riga riga(int i) const;
    Riga prima() const { return riga(0); }
    Riga ultima() const { return riga(conta() - 1); }
    int indiceCampo(const QString &campo) const; // -1 when absent
};

// One field of a written row, named beside its value:
//     db.inserisci("TabellaTecnici", {{"Tecnico", nome}, {"Tipo", tipo}});
struct Campo {
    QString nome;
    QVariant valore;
};
using Campi = std::vector<Campo>;

// Type words of the table definitions.
enum class TipoCampo { AutoNumber, Long, Double, Date, Text, Memo, LongBinary };

struct DefinizioneCampo {
    QString nome;
    TipoCampo tipo = TipoCampo::Text;
    int larghezza = 0;          // Text only: 50, 100, 200, 250
    bool testoVuotoAmmesso = true;
};

struct DefinizioneIndice {
    QString nome;
    QString campo;
    bool primario = false;
    bool univoco = false;
};

// Text forms in which dates are stored: 'YYYY-MM-DD', 'YYYY-MM-DD HH:MM:SS', and a
// time alone on the engine's day zero '1899-12-30 HH:MM:SS'.
QString testoData(const QDate &d);
QString testoDataOra(const QDateTime &dt);
QString testoOra(const QTime &t);
QDateTime leggiDataOra(const QVariant &v);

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

    // Runs a statement with bound values and returns every row.
    Risultato query(const QString &sql, const QVariantList &valori = {});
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
    // A check cheap enough for every start: an empty file, a file the engine does
    // not take for a database, one shorter than its own header says. "" when none.
    static QString controlloRapido(const QString &file);

    // Raw handle for the few things the layer does not wrap (SQL functions in tests).
    sqlite3 *handle() const { return m_db; }

    // Test hook: called before each statement; may throw to inject a failure.
    static void impostaGuasto(std::function<void(const QString &sql)> guasto);

private:
    void apriFile(const QString &percorso, bool creare);
    void registraFunzioni();
    [[noreturn]] void errore(int rc, const QString &contesto = {});

    sqlite3 *m_db = nullptr;
    QString m_percorso;
    int m_attesaBlocco = 200;
};

// Writes a file's data to the disk, then its folder entry (so a rename that
// follows is not undone by a power cut). False when the system refuses.
bool sincronizza(const QString &file);
bool sincronizzaCartella(const QString &cartella);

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
