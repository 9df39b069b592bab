// Side by side, on the same file and in the same run: what the program takes for
// a piece of work and what the bare SQLite statement takes for the same rows.
// Run by hand:  build/bench/bench_brevanto [10000 100000 1000000]
// The databases are generated once with bulk SQL and kept under
// /tmp/brevanto_bench (delete the folder to rebuild them).
#include "Banco.h"
#include "core/Finestre.h"
#include "core/Globali.h"
#include "core/Percorsi.h"
#include "core/RicercaIncrementale.h"
#include "interventi/F_SchedaIntervento.h"
#include "interventi/SchedaIntervento.h"
#include "platform/Database.h"
#include "platform/Griglia.h"
#include "schema/Schema.h"
#include "schema/Tabelle.h"
#include "shell/Avviamento.h"
#include "shell/Avvio.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <cstdio>
#include <dlfcn.h>
#include <functional>
#include <malloc.h>
#include <sqlite3.h>
#include <sys/stat.h>

// Every flush to disk of this process, the engine's and the program's files alike:
// these two stand in front of the C library's own (the executable exports them).
static std::atomic<int> s_sincronizzazioni{0};
// The counter goes up before the call, so it counts requests for a flush whatever their result;
// the result itself goes back to the caller unchanged.
extern "C" int fsync(int fd)
{
    // RTLD_NEXT finds the next definition after this one in the search order. Calling fsync by
    // name here would come straight back into this function. The static keeps the address, so the
    // lookup happens at the first call.
    static auto vera = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    ++s_sincronizzazioni;
    return vera(fd);
}
// Adds to the same counter as fsync, so the figures printed as "fsync" are the sum of both kinds
// of flush.
extern "C" int fdatasync(int fd)
{
    static auto vera = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fdatasync"));
    ++s_sincronizzazioni;
    return vera(fd);
}

namespace {

// Bytes malloc has handed out in the whole process. A single reading says little; callers subtract
// one taken just before the work from one taken while its result is still alive.
qint64 heap() { return qint64(mallinfo2().uordblks); }

// Best of a few runs, in milliseconds.
double tempo(const std::function<void()> &lavoro, int giri = 3) { return banco::misura(lavoro, giri); }

// The bare engine: prepare, step, read every column as the program would, finalise.
// Returns the raw bytes of the values read.
qint64 nudo(sqlite3 *h, const char *sql, const char *valore = nullptr)
{
    // Preparing and finalising happen in here, so a caller that times this function includes both
    // in the bare figure.
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
    // With no value, nothing is bound, which suits statements without parameters. A value is bound
    // as SQLITE_STATIC, so SQLite keeps the pointer and the text must stay alive until the
    // statement is finalised.
    if (valore)
        sqlite3_bind_text(st, 1, valore, -1, SQLITE_STATIC);
    qint64 byte = 0;
    const int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < n; ++c) {
            // The type is asked before the value is read, because a read that converts the value
            // can change what sqlite3_column_type reports afterwards.
            switch (sqlite3_column_type(st, c)) {
            // Both branches give 8: an integer counts as eight bytes of data whatever its value or
            // its stored size.
            case SQLITE_INTEGER: byte += sqlite3_column_int64(st, c) ? 8 : 8; break;
            case SQLITE_FLOAT: sqlite3_column_double(st, c); byte += 8; break;
            // The text is fetched first, so the length that follows is that of the UTF-8 form,
            // without the closing zero.
            case SQLITE_TEXT: sqlite3_column_text(st, c); byte += sqlite3_column_bytes(st, c); break;
            // NULLs and blobs add nothing to the total.
            default: break;
            }
        }
    sqlite3_finalize(st);
    return byte;
}

void riga(const char *voce, double programma, double base, const QString &nota = {})
{
    // The ratio is the program's time over the bare one: 12 ms against 8 ms prints 1.50x. A base
    // of zero prints 0.00x instead of dividing by it.
    std::printf("  %-34s %10.2f ms %10.2f ms %7.2fx  %s\n", voce, programma, base, base > 0 ? programma / base : 0.0,
                qPrintable(nota));
}

// Start-up to the main window on the size's database, against opening the file and
// reading the day's rows bare. The first start may write Programma.inf; the timed
// ones must not write anything.
void avvio(const QString &cartella, const QString &file)
{
    // A start takes milliseconds: the best of many, so that the machine's noise
    // does not decide the ratio.
    const int Giri = 25;
    // main can come here once per database size, but the hooks belong to the process; the static
    // flag installs them the first time and skips them afterwards.
    static bool collegato = false;
    if (!collegato) {
        // Supplies the date format and the decimal sample from constants, so these values do not
        // depend on the regional settings of the machine running the bench.
        Avviamento::LeggiFormatiDiSistema = [] {
            return Avviamento::FormatiDiSistema{QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")), {},
                                                QStringLiteral("1,1"), {}};
        };
        Avvio::collega();
        collegato = true;
    }
    // The window is later shown without arguments, so the folder and the database of this size
    // have to be in the globals before the first start.
    Globali::PercorsoProgramma = cartella;
    Globali::PercorsoArchivio = file;
    db::Database::istanza().chiudi();
    // These byte arrays are named locals because their raw pointers are used inside the lambda and
    // bound without a copy; a temporary would be gone by the time the statement runs.
    const QByteArray nome = file.toUtf8();
    const QByteArray oggi = QDate::currentDate().toString(Qt::ISODate).toUtf8();
    // The day is a half-open range, from today included to tomorrow excluded, so a date stored
    // with a time after midnight still falls inside it.
    const QByteArray domani = QDate::currentDate().addDays(1).toString(Qt::ISODate).toUtf8();
    int righe = 0;
    // Each run opens its own connection and closes it again, so opening the file, registering the
    // collations and preparing the statement are part of the bare time.
    const double base = tempo([&] {
        sqlite3 *h = nullptr;
        sqlite3_open_v2(nome.constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
        db::registraCollazioni(h);   // as every connection of the program does
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(h, "SELECT Indice, NumeroIntervento, OraInizioIntervento, Cliente, Tecnico FROM TabellaInterventi "
                              "WHERE Data >= ? AND Data < ? ORDER BY OraInizioIntervento", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, oggi.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, domani.constData(), -1, SQLITE_STATIC);
        // Reset on each run, so the count printed is that of one run and not the sum of all the
        // repetitions.
        righe = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++righe;
            for (int c = 0; c < 5; ++c)
                sqlite3_column_text(st, c);
        }
        sqlite3_finalize(st);
        sqlite3_close_v2(h);
    }, Giri);
    // Closing the window between starts is not part of a start.
    auto chiudi = [] {
        // The order matters. The window goes first, then the deletions Qt has put off are
        // delivered by hand, since no event loop is running to do it, and the database is closed
        // last, when the window's objects no longer need it.
        Finestre::scarica<Avvio>();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        db::Database::istanza().chiudi();
    };
    Finestre::mostra<Avvio>(); // the first start in this folder
    chiudi();
    // Read after the untimed first start, so whatever that one flushed stays out of the count.
    const int prima = s_sincronizzazioni;
    // Larger than any real time, so the first measured start replaces it.
    double programma = 1e18;
    for (int i = 0; i < Giri; ++i) {
        // Each start is measured as a single run because the window has to be closed before the
        // next one; the minimum that tempo would keep is therefore kept here.
        programma = std::min(programma, tempo([] { Finestre::mostra<Avvio>(); }, 1));
        chiudi();
    }
    // An average in whole numbers over the timed starts and the closings between them: 50 flushes
    // over 25 starts give 2, while 24 give 0.
    const int sincronizzazioni = (s_sincronizzazioni - prima) / Giri;
    riga("start-up to the main window", programma, base,
         QStringLiteral("%1 calls today; %2 fsync per start").arg(righe).arg(sincronizzazioni));
}

// One save of a new service call with a part, a technician and an expense, against
// the bare engine writing the same rows in one transaction.
void salvataggio(db::Database &d, const QString &file)
{
    // Read before the clock starts, so looking up the customer's name is not charged to the save.
    const QString cliente = d.scalare(QStringLiteral("SELECT RagSociale FROM TabellaContatti WHERE Indice = 1")).toString();
    const QStringList tabelle{QStringLiteral("TabellaInterventi"), QStringLiteral("TabellaMovimentiArticoli"),
                              QStringLiteral("TabellaAssociataTecnici"), QStringLiteral("TabellaAssociataRiferimenti")};
    // The highest index of each table before any write. The clean-up at the end deletes whatever
    // lies above it, which removes the program's rows and the bare engine's alike. An empty table
    // gives NULL, read as 0, so everything added to it goes.
    QList<qint64> ultimi;
    for (const QString &t : tabelle)
        ultimi << d.scalare(QStringLiteral("SELECT MAX(Indice) FROM ") + t).toLongLong();
    int sincronizzazioni = 0;
    const double programma = tempo([&] {
        interventi::SchedaIntervento s;
        // Worked out inside the timed work, because each repetition saves another call and needs
        // the next number. The bare script also takes MAX + 1 within its own time.
        s.numeroIntervento = d.scalare(QStringLiteral("SELECT MAX(NumeroIntervento) FROM TabellaInterventi")).toLongLong() + 1;
        s.data = QDate::currentDate();
        s.oraInizioIntervento = QTime(9, 0);
        s.oraFineIntervento = QTime(10, 30);
        s.indiceCliente = 1;
        s.cliente = cliente;
        s.stato = QStringLiteral("In Corso");
        s.saldato = QStringLiteral("Si");
        s.interventoRichiesto = QStringLiteral("Caldaia in blocco, verificare");
        s.interventoEffettuato = QStringLiteral("Sostituita valvola gas");
        s.prezzoDocumento = 120.5;
        s.tipoIntervento = QStringLiteral("Tipo 1");
        s.articoli.push_back({1, QStringLiteral("Scarico"), QStringLiteral("VLV"), QStringLiteral("Valvola gas"), 1, 30, {}, 0});
        s.tecnici.push_back({QStringLiteral("Tecnico 1"), 40, 1.5, 60, 0, 0, 60, {}});
        s.spese.push_back({QStringLiteral("Parcheggio"), 5});
        // The count covers the save alone, not the query for the number above. Each repetition
        // overwrites it, so the last one is printed.
        const int prima = s_sincronizzazioni;
        interventi::salva(d, s);
        sincronizzazioni = s_sincronizzazioni - prima;
    });
    sqlite3 *h = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    db::registraCollazioni(h);   // the name indexes' order, or a write is refused
    int sincronizzazioniNude = 0;
    const double base = tempo([&] {
        const int prima = s_sincronizzazioni;
        // IMMEDIATE takes the write lock at the start. The part's row can use last_insert_rowid()
        // because the call was the last insert before it; after that the function returns the
        // part's own row, so the technician and the expense find the call through MAX(Indice).
        sqlite3_exec(h, "BEGIN IMMEDIATE;"
            "INSERT INTO TabellaInterventi (NumeroIntervento, Data, OraInizioIntervento, OraFineIntervento, IndiceCliente, Cliente, "
            "Stato, Saldato, InterventoRichiesto, InterventoEffettuato, PrezzoDocumento, TipoIntervento) "
            "SELECT MAX(NumeroIntervento) + 1, date('now'), '1899-12-30 09:00:00', '1899-12-30 10:30:00', 1, 'x', 'In Corso', "
            "'Si', 'Caldaia in blocco, verificare', 'Sostituita valvola gas', 120.5, 'Tipo 1' FROM TabellaInterventi;"
            "INSERT INTO TabellaMovimentiArticoli (IndiceArticolo, IndiceAssociatoMovimento, IndiceRiga, Tipo, CodiceArticolo, "
            "DescrizioneArticolo, Qta, Prezzo) VALUES (1, last_insert_rowid(), 1, 'Intervento', 'VLV', 'Valvola gas', 1, 30);"
            "INSERT INTO TabellaAssociataTecnici (IndiceAssociato, IndiceRigaTecnici, Tipo, Tecnico, OreTecnico, "
            "PrezzoAdOraTecnicoAlCliente, PrezzoTotaleTecnicoAlCliente) "
            "VALUES ((SELECT MAX(Indice) FROM TabellaInterventi), 1, 'Intervento', 'Tecnico 1', 1.5, 40, 60);"
            "INSERT INTO TabellaAssociataRiferimenti (IndiceAssociato, IndiceRigaRiferimenti, Tipo, Descrizione, Spesa) "
            "VALUES ((SELECT MAX(Indice) FROM TabellaInterventi), 1, 'Intervento', 'Parcheggio', 5);"
            "COMMIT;", nullptr, nullptr, nullptr);
        sincronizzazioniNude = s_sincronizzazioni - prima;
    });
    // The bare connection is closed before the clean-up, which writes to the same file through the
    // program's connection.
    sqlite3_close_v2(h);
    riga("save of a new service call", programma, base,
         QStringLiteral("%1 fsync (bare: %2)").arg(sincronizzazioni).arg(sincronizzazioniNude));
    // The bench's files stay as generated.
    for (int i = 0; i < tabelle.size(); ++i)
        d.esegui(QStringLiteral("DELETE FROM %1 WHERE Indice > ?").arg(tabelle.at(i)), {ultimi.at(i)});
}

QString cartellaDati(int interventi)
{
    // The index count in the name: a schema with other indexes gets its own files.
    int indici = 0;
    // With 40 indexes in the schema, for instance, 10000 calls give the folder 10000-i40. An index
    // added or removed changes the name, but a change that keeps the same total does not: then the
    // old folder has to be deleted by hand.
    for (const auto &t : schema::tabelle())
        indici += int(t.indici.size());
    return QStringLiteral("/tmp/brevanto_bench/%1-i%2").arg(interventi).arg(indici);
}

void genera(const QString &cartella, int interventi, int clienti)
{
    QDir().mkpath(cartella);
    // The presence of this name is the sign of a finished database, and generation is skipped when
    // it is found.
    const QString file = cartella + QStringLiteral("/Archivio.mdb");
    if (QFile::exists(file))
        return;
    std::printf("generating %s ...\n", qPrintable(file));
    std::fflush(stdout);
    // Built under a temporary name and renamed as the last step, so a run stopped halfway does not
    // leave a partial file that the next one would take for complete.
    schema::creaDatabase(file + QStringLiteral(".tmp"));
    // The statements below go through the shared connection with no call to open it: they rely on
    // creaDatabase leaving it on the new file.
    auto &d = db::Database::istanza();
    d.eseguiScript(QStringLiteral("PRAGMA synchronous=OFF; BEGIN;"
        "INSERT INTO TabellaVersione (Versione) VALUES ('2.1.0');"
        "INSERT INTO Configurazioni (RagSociale, Password) VALUES ('Termoidraulica Rossi s.r.l.', '');"));
    // The recursive query counts from 1 to the number of customers. 7919 shares no factor with
    // 10000 or 100000, so the remainders are all different and the names are unique but out of
    // index order: with 10000 customers, 1 becomes "Cliente 007919 s.r.l." and 2 becomes "Cliente
    // 005838 s.r.l.".
    d.esegui(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
        "INSERT INTO TabellaContatti (Indice, RagSociale, Cognome, Nome, Indirizzo, Cap, Citta, Provincia, InfoTel, InfoCell) "
        "SELECT i, 'Cliente ' || printf('%06d', (i * 7919) % ?) || ' s.r.l.', 'Cognome' || (i % 997), 'Nome' || (i % 101), "
        "'Via Roma ' || i, '20100', 'Citta ' || (i % 300), 'P' || (i % 90), '02 ' || i, '333 ' || i FROM n"),
        {clienti, clienti});
    // The name is recomputed with the customers' formula, so it agrees with IndiceCliente: with
    // 10000 customers, call 10000 gets customer 1 and "Cliente 007919 s.r.l.". The two formulas
    // must change together. For the state the first match wins: call 97 is "Sospeso", but 970, a
    // multiple of 10 too, is "In Corso".
    d.esegui(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
        "INSERT INTO TabellaInterventi (Indice, NumeroIntervento, Data, OraInizioIntervento, OraFineIntervento, IndiceCliente, "
        "Cliente, Telefono, Indirizzo, InterventoRichiesto, InterventoEffettuato, Prezzo, Saldato, Stato, Tecnico, "
        "TipoIntervento, PrezzoDocumento, Email) "
        "SELECT i, i, date('2026-12-17', '-' || (i % 3000) || ' days'), '1899-12-30 0' || (8 + i % 2) || ':30:00', "
        "'1899-12-30 10:00:00', 1 + i % ?, 'Cliente ' || printf('%06d', ((1 + i % ?) * 7919) % ?) || ' s.r.l.', "
        "'02 ' || i, 'Via Roma ' || i, 'Caldaia in blocco, verificare', 'Sostituita valvola gas e pulito bruciatore', "
        "120, 'Si', CASE WHEN i % 10 = 0 THEN 'In Corso' WHEN i % 97 = 0 THEN 'Sospeso' ELSE 'Chiuso' END, "
        "'Tecnico ' || (i % 7), 'Tipo ' || (i % 12), 120.5, 'x' || i || '@esempio.it' FROM n"),
        {interventi, clienti, clienti, clienti});
    // Reads the calls back to give each one a technician row, so it has to follow their insert.
    d.esegui(QStringLiteral(
        "INSERT INTO TabellaAssociataTecnici (IndiceAssociato, IndiceRigaTecnici, Tipo, Tecnico, OreTecnico, "
        "PrezzoAdOraTecnicoAlCliente, PrezzoTotaleTecnicoAlCliente) "
        "SELECT Indice, 1, 'Intervento', Tecnico, 1.5, 40, 60 FROM TabellaInterventi"));
    d.esegui(QStringLiteral(
        "INSERT INTO TabellaAssociataRiferimenti (IndiceAssociato, IndiceRigaRiferimenti, Tipo, Descrizione, Spesa) "
        "SELECT Indice, 1, 'Intervento', 'Parcheggio', 5 FROM TabellaInterventi"));
    // Even indexes only: 10000 calls give 5000 part movements.
    d.esegui(QStringLiteral(
        "INSERT INTO TabellaMovimentiArticoli (IndiceArticolo, IndiceAssociatoMovimento, IndiceRiga, Tipo, CodiceArticolo, "
        "DescrizioneArticolo, Qta, Prezzo) "
        "SELECT 1, Indice, 1, 'Intervento', 'VLV', 'Valvola gas', 1, 30 FROM TabellaInterventi WHERE Indice % 2 = 0"));
    // ANALYZE runs once the rows are in, so the statistics the query planner uses describe the
    // full tables.
    d.eseguiScript(QStringLiteral("COMMIT; ANALYZE;"));
    // Closed before the rename, so that no connection is left on a file whose name changes.
    d.chiudi();
    QFile::rename(file + QStringLiteral(".tmp"), file);
}

void misura(int interventi)
{
    // Gives one call per customer at 10000 calls, and ten per customer at both 100000 and 1000000.
    const int clienti = interventi >= 1000000 ? 100000 : 10000;
    const QString cartella = cartellaDati(interventi);
    genera(cartella, interventi, clienti);
    QDir::setCurrent(cartella);
    Globali::PercorsoProgramma = cartella;
    const QString file = cartella + QStringLiteral("/Archivio.mdb");
    Globali::PercorsoArchivio = file;
    auto &d = db::Database::istanza();
    d.apri(file);
    sqlite3 *h = nullptr;
    // A second connection for the bare statements, with its own page cache; opened read-only, it
    // cannot alter the data being measured.
    sqlite3_open_v2(file.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    // Collations belong to a connection, not to the file, so this one needs them registered too
    // before it can sort or seek by a column that uses them.
    db::registraCollazioni(h);

    std::printf("\n%d service calls, %d customers                      program       bare SQLite   ratio\n", interventi, clienti);

    // Read of 100,000 rows, every field.
    const char *tutte = "SELECT * FROM TabellaInterventi ORDER BY Indice LIMIT 100000";
    qint64 byteTutte = 0;
    const double nudoTutte = tempo([&] { byteTutte = nudo(h, tutte); });
    qint64 heapLettura = 0;
    const double letto = tempo([&] {
        const qint64 prima = heap();
        const db::Risultato r = d.query(QString::fromLatin1(tutte));
        // Taken while the result is still in scope, so the difference is what holding the rows
        // costs. Freeing them at the end of the lambda is still within the timed work.
        heapLettura = heap() - prima;
    });
    riga("100,000 rows into a Risultato", letto, nudoTutte,
         QStringLiteral("heap %1 MB for %2 MB of data").arg(heapLettura / 1048576.0, 0, 'f', 1).arg(byteTutte / 1048576.0, 0, 'f', 1));

    // The same rows through the row callback that totals, prints and exports use.
    {
        qint64 byte = 0;
        qint64 heapPicco = 0;
        int righe = 0;
        const double t = tempo([&] {
            const qint64 prima = heap();
            byte = 0;
            d.scorri(QString::fromLatin1(tutte), {}, [&](const db::RigaCorrente &r) {
                for (int c = 0; c < r.colonne(); ++c)
                    switch (r.tipo(c)) {
                    case db::RigaCorrente::Intero: r.intero(c); byte += 8; break;
                    case db::RigaCorrente::Decimale: r.numero(c); byte += 8; break;
                    case db::RigaCorrente::Testo: { int n = 0; r.byte(c, n); byte += n; break; }
                    default: break;
                    }
                // A heap reading every 16384 rows, often enough to show growth without weighing on
                // each row. The row count runs on from one repetition to the next, so 10000 rows
                // reach their first reading during the second run.
                if ((++righe & 16383) == 0)
                    heapPicco = std::max(heapPicco, heap() - prima);
            });
        });
        riga("row callback, 100,000 rows", t, nudoTutte,
             QStringLiteral("peak heap %1 MB for %2 MB of data").arg(heapPicco / 1048576.0, 0, 'f', 1).arg(byte / 1048576.0, 0, 'f', 1));
    }

    // Grid fill: the columns a list shows.
    const char *lista = "SELECT Indice, NumeroIntervento, Data, OraInizioIntervento, Cliente, Stato FROM TabellaInterventi "
                        "ORDER BY Indice LIMIT 100000";
    qint64 byteLista = 0;
    const double nudoLista = tempo([&] { byteLista = nudo(h, lista); });
    qint64 heapGriglia = 0;
    {
        Griglia g;
        const double riempita = tempo([&] {
            // The grid is reused between runs. Going back to one row before the reading makes each
            // run start from the same state; otherwise the difference would be taken from a grid
            // already full.
            g.setRows(1);
            const qint64 prima = heap();
            g.riempi(d, QString::fromLatin1(lista));
            heapGriglia = heap() - prima;
        });
        riga("grid fill, 100,000 rows x 6", riempita, nudoLista,
             QStringLiteral("heap %1 MB for %2 MB of data (%3x)").arg(heapGriglia / 1048576.0, 0, 'f', 1)
                 .arg(byteLista / 1048576.0, 0, 'f', 1).arg(double(heapGriglia) / double(byteLista), 0, 'f', 2));
    }

    // Customer list: every customer, the list's columns, into its grid.
    const char *clientiSql = "SELECT Indice, RagSociale, InfoTel, InfoCell, Indirizzo, Cap, Citta, Provincia "
                             "FROM TabellaContatti WHERE Indice > 0 ORDER BY RagSociale, Indice";
    qint64 byteClienti = 0;
    const double nudoClienti = tempo([&] { byteClienti = nudo(h, clientiSql); });
    {
        Griglia g;
        qint64 heapClienti = 0;
        const double t = tempo([&] {
            // As in the fill above, the previous run's rows are dropped before the heap is read.
            g.setRows(1);
            const qint64 prima = heap();
            g.riempi(d, QString::fromLatin1(clientiSql));
            heapClienti = heap() - prima;
        });
        riga("customer list into its grid", t, nudoClienti,
             QStringLiteral("heap %1 MB for %2 MB of data").arg(heapClienti / 1048576.0, 0, 'f', 1).arg(byteClienti / 1048576.0, 0, 'f', 1));
    }

    // A type-ahead keystroke on the customers.
    {
        QComboBox casella, chiavi;
        RicercaIncrementale::Definizione def;
        def.tabella = QStringLiteral("TabellaContatti");
        def.campoRicerca = QStringLiteral("RagSociale");
        def.nome = true;
        RicercaIncrementale ricerca(&casella, &chiavi, nullptr, def);
        ricerca.impostaDatabase(&d);
        // The bare side runs the very text the search object produces, so both sides answer the
        // same question.
        const QByteArray sql = ricerca.sql().toUtf8();
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr);
        // Ten texts, as if typed one after the other. The divisions by 10 below turn the time of a
        // whole round into the mean per keystroke, so that figure has to follow the length of this
        // list.
        const char *testi[] = {"C", "Cl", "Cli", "Clie", "Clien", "Client", "Cliente", "Cliente 0", "Cliente 00", "Cliente 005"};
        const double base = tempo([&] {
            for (const char *t : testi) {
                // A statement that has been stepped must be reset before a new value can be bound.
                // It is prepared once, outside the clock, so the base is the cost of running it
                // alone.
                sqlite3_reset(st);
                sqlite3_bind_text(st, 1, t, -1, SQLITE_STATIC);
                while (sqlite3_step(st) == SQLITE_ROW)
                    for (int c = 0; c < sqlite3_column_count(st); ++c)
                        sqlite3_column_text(st, c);
            }
        }, 5) / 10;
        sqlite3_finalize(st);
        const double programma = tempo([&] {
            for (const char *t : testi)
                ricerca.cerca(QString::fromLatin1(t));
        }, 5) / 10;
        // The same search with no box to fill: the part that is the program's own.
        bool guardia = false;
        // Same definition and same database, but null in place of both boxes, so the difference
        // from the figure above is the cost of filling them.
        RicercaIncrementale senzaCasella(nullptr, nullptr, &guardia, def);
        senzaCasella.impostaDatabase(&d);
        const double ricercaSola = tempo([&] {
            for (const char *t : testi)
                senzaCasella.cerca(QString::fromLatin1(t));
        }, 5) / 10;
        riga("type-ahead keystroke (99 entries)", programma, base,
             QStringLiteral("the box's list filled too; the search alone %1 ms (%2x)")
                 .arg(ricercaSola, 0, 'f', 3).arg(ricercaSola / base, 0, 'f', 2));
    }

    // Opening the service-call sheet on a new call: its value lists.
    {
        // The lists it reads now: states and kinds, one index seek per value.
        const char *comeLeListe = "bare: its two lists by index seeks";
        // Each step asks for the smallest value greater than the last, instead of scanning every
        // call. With "Chiuso", "In Corso" and "Sospeso" it takes three values and then a NULL,
        // which stops the recursion and is filtered out of the result.
        const double bareListe = tempo([&] {
            nudo(h, "WITH RECURSIVE v(x) AS (SELECT (SELECT min(Stato) FROM TabellaInterventi) UNION ALL "
                    "SELECT (SELECT min(Stato) FROM TabellaInterventi WHERE Stato > v.x) FROM v WHERE v.x IS NOT NULL) "
                    "SELECT x FROM v WHERE x IS NOT NULL");
            nudo(h, "WITH RECURSIVE v(x) AS (SELECT (SELECT min(TipoIntervento) FROM TabellaInterventi) UNION ALL "
                    "SELECT (SELECT min(TipoIntervento) FROM TabellaInterventi WHERE TipoIntervento > v.x) FROM v "
                    "WHERE v.x IS NOT NULL) SELECT x FROM v WHERE x IS NOT NULL");
        });
        // Set before the sheet is shown, since the window takes no argument; zero is what makes it
        // open on a new call.
        Globali::IndiceInterventoDaAprire = 0;
        int voci = 0;
        const double aperta = tempo([&] {
            auto *f = Finestre::mostra<F_SchedaIntervento>();
            // Without a window the count is -1, which shows in the note as an opening that failed.
            voci = f ? f->findChild<QComboBox *>(QStringLiteral("Cliente"))->count() : -1;
            Finestre::scarica<F_SchedaIntervento>();
            // Unloading the sheet and delivering its pending deletion are inside the timed work
            // here, unlike at start-up, where closing is left out.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        });
        riga("open the service-call sheet", aperta, bareListe, QStringLiteral("%1; %2 customers listed").arg(QLatin1String(comeLeListe)).arg(voci));
    }
    // Comes after the read timings, so those see the generated rows alone; it removes its own rows
    // before the start-up is measured.
    salvataggio(d, file);
    sqlite3_close_v2(h);
    // Both connections are closed before the start-up, which opens the database again for itself.
    d.chiudi();
    avvio(cartella, file);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // A temporary home that lasts until main returns and is then deleted with its contents. It is
    // set before any measurement, so the paths that depend on it do not point to the user's real
    // folder.
    QTemporaryDir casa;
    Percorsi::impostaCasa(casa.path());
    std::vector<int> misure;
    for (int i = 1; i < argc; ++i)
        misure.push_back(QString::fromLocal8Bit(argv[i]).toInt());
    // With no sizes on the command line the three standard ones run, smallest first; the first run
    // at each size also generates its database.
    if (misure.empty())
        misure = {10000, 100000, 1000000};
    for (int n : misure)
        misura(n);
    return 0;
}
