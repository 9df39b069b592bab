/*
 * Exercises the database layer on a real file in a temporary directory: its error numbers, table
 * changes, transactions, locking, name collation, copies and the register of connected users. The
 * tests share one database instance and one file path, and init() builds the file again before
 * each test, so row counts and keys start afresh. Errors are checked by turning a thrown DbError
 * into its number. Where a second program is needed, a helper process is started and reports its
 * state on its output; a test goes on only once the expected word has arrived, which keeps the
 * order of events fixed.
 */
#include "database/Database.h"
#include "database/UtentiCollegati.h"
#include "SolaLettura.h"
#include <sys/stat.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <QRandomGenerator>
#include <algorithm>
#include <sqlite3.h>

using namespace db;

namespace {
// The helper program must lie in the same directory as the test program. applicationDirPath()
// needs the application object, which the main macro at the end creates.
QString helper() { return QCoreApplication::applicationDirPath() + QStringLiteral("/helper_db"); }

// Gives the number of the DbError thrown by f, or -1 when nothing is thrown. Exceptions of other
// types pass through and fail the test.
int numeroErrore(const std::function<void()> &f)
{
    try {
        f();
    } catch (const DbError &e) {
        return e.numero();
    }
    return -1;
}

// The other program holds its lock until a line comes on its input: waiting for
// "LIBERO" says at once that the lock may go.
void avviaEAttendi(QProcess &p, const QStringList &args, const QByteArray &segnale)
{
    p.start(helper(), args);
    // A failed check here returns from this function only; the failure is recorded, but the
    // calling test carries on with its next line.
    QVERIFY2(p.waitForStarted(60000), qPrintable(helper()));
    if (segnale == "LIBERO")
        p.closeWriteChannel();
    QElapsedTimer t;
    t.start();
    // peek leaves the output in the buffer, so each pass looks at it from the start and a word
    // that arrives in two pieces is still found.
    while (!p.peek(1000).contains(segnale) && t.elapsed() < 60000)
        p.waitForReadyRead(100);
    QVERIFY(p.peek(1000).contains(segnale));
}

// Lets the other program's lock go and waits for it to end.
void libera(QProcess &p)
{
    // Closing the channel gives the other program the end of its input, which it takes as the sign
    // to let go. Waiting for its end ensures that the lock is gone when the test goes on.
    p.closeWriteChannel();
    p.waitForFinished(60000);
}
} // namespace

// Tests use db and the table Prova as init() leaves them. One that closes the database, replaces
// its file or holds a lock needs no repair afterwards beyond ending its helper processes.
class TestDatabase : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // A reference to the one shared instance, not a database of the test's own. init() renews the
    // file behind it; tests that need a second connection declare another Database.
    Database &db = Database::istanza();
    QString percorso() const { return dir.filePath(QStringLiteral("Archivio.mdb")); }

    void tabellaProva()
    {
        db.creaTabella(QStringLiteral("Prova"), {QStringLiteral("Indice"), TipoCampo::AutoNumber});
        // The last value says whether empty text is allowed. Nome takes it and Codice refuses it,
        // and several tests depend on this difference as well as on the width of 10.
        db.aggiungiCampo(QStringLiteral("Prova"), {QStringLiteral("Nome"), TipoCampo::Text, 10, true});
        db.aggiungiCampo(QStringLiteral("Prova"), {QStringLiteral("Codice"), TipoCampo::Text, 50, false});
        db.aggiungiCampo(QStringLiteral("Prova"), {QStringLiteral("Quantita"), TipoCampo::Long});
        db.aggiungiCampo(QStringLiteral("Prova"), {QStringLiteral("Prezzo"), TipoCampo::Double});
        db.aggiungiCampo(QStringLiteral("Prova"), {QStringLiteral("Data"), TipoCampo::Date});
        db.aggiungiIndice(QStringLiteral("Prova"), {QStringLiteral("PrimaryKey"), QStringLiteral("Indice"), true, true});
    }

private slots:
    // Qt Test runs this before each test function and each of its data rows. The order matters:
    // close first, then remove the file, because crea() refuses a path where a file exists.
    void init()
    {
        db.chiudi();
        QFile::remove(percorso());
        db.crea(percorso());
        tabellaProva();
    }
    // Runs once after the last test, so the file is closed before the temporary directory is
    // deleted with the test object.
    void cleanupTestCase() { db.chiudi(); }

    // A NUL and the other control characters never reach the file; tab and line
    // breaks do.
    void caratteriDiControllo_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<bool>("ammesso");
        QTest::newRow("nul") << QStringLiteral("ab") + QChar(0) + QStringLiteral("cd") << false;
        QTest::newRow("escape") << QStringLiteral("a\x1b[31m") << false;
        QTest::newRow("canc") << QStringLiteral("a\x7f") << false;
        QTest::newRow("tab e a capo") << QStringLiteral("riga 1\r\nriga\t2\n") << true;
        QTest::newRow("accenti") << QStringLiteral("perché €") << true;
    }
    void caratteriDiControllo()
    {
        QFETCH(QString, testo);
        QFETCH(bool, ammesso);
        // The text is passed as a bound value in a normal insert, so the check on characters has
        // to work on values and not only on the SQL text.
        const int errore = numeroErrore([&] { db.inserisci(QStringLiteral("Prova"), {QStringLiteral("Codice")}, {testo}); });
        QCOMPARE(errore, ammesso ? -1 : int(CarattereNonValido));
        // A refused text must leave no row behind. The exact counts 0 and 1 hold because each data
        // row starts with an empty table.
        QCOMPARE(db.scalare(QStringLiteral("SELECT count(*) FROM Prova")).toInt(), ammesso ? 1 : 0);
        if (ammesso)
            QCOMPARE(db.scalare(QStringLiteral("SELECT Codice FROM Prova")).toString(), testo);
    }

    void aperturaErrori()
    {
        Database altro;
        const QString mancante = dir.filePath(QStringLiteral("Manca.mdb"));
        QCOMPARE(numeroErrore([&] { altro.apri(mancante); }), int(FileMancante));
        // Opening a missing file must not create it, which SQLite does by default when it is asked
        // to open a path for writing.
        QVERIFY(!QFile::exists(mancante));
        // Here the folder itself is missing, which has an error number different from that of a
        // missing file in an existing folder.
        QCOMPARE(numeroErrore([&] { altro.apri(dir.filePath(QStringLiteral("nessuna/cartella/Archivio.mdb"))); }),
                 int(PercorsoNonValido));
        QCOMPARE(numeroErrore([&] { altro.crea(percorso()); }), int(DatabaseEsistente));
        QFile nonDb(dir.filePath(QStringLiteral("testo.mdb")));
        QVERIFY(nonDb.open(QIODevice::WriteOnly));
        nonDb.write(QByteArray(4096, 'x'));
        nonDb.close();
        QCOMPARE(numeroErrore([&] { altro.apri(nonDb.fileName()); }), int(FormatoNonRiconosciuto));
        // After a run of failed attempts the object must still count as closed.
        QVERIFY(!altro.aperto());
    }

    void erroriDelleIstruzioni()
    {
        QCOMPARE(numeroErrore([&] { db.query(QStringLiteral("SELECT * FROM Assente")); }), int(TabellaMancante));
        db.inserisci(QStringLiteral("Prova"), {QStringLiteral("Codice")}, {QStringLiteral("A")});
        // This index is unique without being the primary key. The insert below it fails although
        // "a" and "A" differ, so the uniqueness of Codice ignores case.
        db.aggiungiIndice(QStringLiteral("Prova"), {QStringLiteral("Cod"), QStringLiteral("Codice"), false, true});
        QCOMPARE(numeroErrore([&] { db.inserisci(QStringLiteral("Prova"), {QStringLiteral("Codice")}, {QStringLiteral("a")}); }),
                 int(ChiaveDuplicata));
        QCOMPARE(numeroErrore([&] { db.inserisci(QStringLiteral("Prova"), {QStringLiteral("Nome"), QStringLiteral("Codice")},
                                                 {QStringLiteral("12345678901"), QStringLiteral("B")}); }),
                 int(TestoTroppoLungo));
        // The width is enforced on plain SQL too, not only in inserisci(). The row inserted above
        // is needed, since an UPDATE that touches no row would break no limit.
        QCOMPARE(numeroErrore([&] { db.esegui(QStringLiteral("UPDATE Prova SET Nome='12345678901'")); }), int(TestoTroppoLungo));
        QCOMPARE(numeroErrore([&] { db.inserisci(QStringLiteral("Prova"), {QStringLiteral("Codice")}, {QString(QLatin1String(""))}); }),
                 int(TestoVuotoNonAmmesso));
        // Text that is no number is refused in a Long field; SQLite on its own would store it in
        // an ordinary integer column.
        QCOMPARE(numeroErrore([&] { db.inserisci(QStringLiteral("Prova"), {QStringLiteral("Codice"), QStringLiteral("Quantita")},
                                                 {QStringLiteral("C"), QStringLiteral("dodici")}); }),
                 int(TipoNonValido));
        // Ten characters fit a Text(10); accented letters count as one.
        db.inserisci(QStringLiteral("Prova"), {QStringLiteral("Nome"), QStringLiteral("Codice")}, {QStringLiteral("àèìòùàèìòù"), QStringLiteral("D")});
    }

    void definizioni()
    {
        QCOMPARE(db.campi(QStringLiteral("Prova")),
                 (QStringList{"Indice", "Nome", "Codice", "Quantita", "Prezzo", "Data"}));
        // Table names collide without regard to case, and so do field names in the next check.
        QCOMPARE(numeroErrore([&] { db.creaTabella(QStringLiteral("prova"), {QStringLiteral("Indice"), TipoCampo::AutoNumber}); }),
                 int(OggettoEsistente));
        QCOMPARE(numeroErrore([&] { db.aggiungiCampo(QStringLiteral("Prova"), {QStringLiteral("NOME"), TipoCampo::Memo}); }),
                 int(OggettoEsistente));
        QCOMPARE(numeroErrore([&] { db.aggiungiIndice(QStringLiteral("Prova"), {QStringLiteral("PrimaryKey"), QStringLiteral("Indice"), true, true}); }),
                 int(OggettoEsistente));
        QCOMPARE(numeroErrore([&] { db.aggiungiCampo(QStringLiteral("Assente"), {QStringLiteral("X"), TipoCampo::Long}); }),
                 int(TabellaMancante));
        // A field added to a table with rows goes at the end and is Null in them.
        db.inserisci(QStringLiteral("Prova"), {QStringLiteral("Codice")}, {QStringLiteral("A")});
        db.aggiungiCampo(QStringLiteral("Prova"), {QStringLiteral("Note"), TipoCampo::Memo});
        QCOMPARE(db.campi(QStringLiteral("Prova")).last(), QStringLiteral("Note"));
        // The field is asked for as "note" though it was added as "Note": rows find their fields
        // without regard to case.
        QVERIFY(db.query(QStringLiteral("SELECT Note FROM Prova")).prima().isNull(QStringLiteral("note")));
        // A Text field reports its declared width and a Memo field, which has none, reports 0.
        QCOMPARE(db.larghezzaCampo(QStringLiteral("Prova"), QStringLiteral("Nome")), 10);
        QCOMPARE(db.larghezzaCampo(QStringLiteral("Prova"), QStringLiteral("Note")), 0);
        // The same index name on two tables does not collide.
        db.creaTabella(QStringLiteral("Altra"), {QStringLiteral("Indice"), TipoCampo::AutoNumber});
        // SQLite keeps index names unique across the whole file, so the layer has to store them in
        // some form of its own and still report the plain name, as checked next.
        db.aggiungiIndice(QStringLiteral("Altra"), {QStringLiteral("PrimaryKey"), QStringLiteral("Indice"), true, true});
        QCOMPARE(db.indici(QStringLiteral("Altra")), QStringList{QStringLiteral("PrimaryKey")});
        // A TEMP table of the same name does not hide the file's own definition.
        db.eseguiScript(QStringLiteral("CREATE TEMP TABLE Altra (x INTEGER, y INTEGER)"));
        QCOMPARE(db.campi(QStringLiteral("Altra")), QStringList{QStringLiteral("Indice")});
    }

    // Fields named beside their values; a row read stays valid after its result.
    void scritturaPerNomeERighe()
    {
        const qint64 a = db.inserisci(QStringLiteral("Prova"), {{QStringLiteral("Quantita"), 3}, {QStringLiteral("Codice"), QStringLiteral("A")},
                                                              {QStringLiteral("Prezzo"), 2.5}});
        // The result is the number of rows changed. Fields not named keep their values: Codice
        // stays "A" and Prezzo stays 2.5, as the checks below show.
        QCOMPARE(db.aggiorna(QStringLiteral("Prova"), QStringLiteral("Indice"), a,
                             {{QStringLiteral("Nome"), QStringLiteral("Rossi")}, {QStringLiteral("Quantita"), 4}}), 1);
        const Riga r = db.query(QStringLiteral("SELECT * FROM Prova WHERE Indice = ?"), {a}).prima();
        QCOMPARE(r.testo(QStringLiteral("Codice")), QStringLiteral("A"));
        QCOMPARE(r.testo(QStringLiteral("Nome")), QStringLiteral("Rossi"));
        QCOMPARE(r.intero(QStringLiteral("Quantita")), 4);
        QCOMPARE(r.numero(QStringLiteral("Prezzo")), 2.5);
        // A field named twice is refused, with nothing written.
        QCOMPARE(numeroErrore([&] { db.inserisci(QStringLiteral("Prova"), {{QStringLiteral("Codice"), QStringLiteral("B")},
                                                                          {QStringLiteral("codice"), QStringLiteral("C")}}); }),
                 int(ErroreGenerico));
        // Still only the first row: the refused insert wrote nothing.
        QCOMPARE(db.scalare(QStringLiteral("SELECT count(*) FROM Prova")).toInt(), 1);
        // No row to read is a database error the window's step reports, not a crash.
        const Risultato vuoto = db.query(QStringLiteral("SELECT * FROM Prova WHERE Indice = 0"));
        QCOMPARE(numeroErrore([&] { vuoto.prima(); }), int(NessunRecordCorrente));
        QCOMPARE(numeroErrore([&] { vuoto.ultima(); }), int(NessunRecordCorrente));
    }

    // Deleting the highest key is the telling case. A plain SQLite key would take the highest one
    // present plus 1 and give the number out again. With keys 1 and 2, and 2 deleted, the next
    // must be 3, or old references to 2 would point to a new record.
    void chiaviMaiRiusate()
    {
        const qint64 a = db.inserisci(QStringLiteral("Prova"), {QStringLiteral("Codice")}, {QStringLiteral("A")});
        const qint64 b = db.inserisci(QStringLiteral("Prova"), {QStringLiteral("Codice")}, {QStringLiteral("B")});
        QCOMPARE(b, a + 1);
        db.elimina(QStringLiteral("Prova"), QStringLiteral("Indice"), b);
        const qint64 c = db.inserisci(QStringLiteral("Prova"), {QStringLiteral("Codice")}, {QStringLiteral("C")});
        QCOMPARE(c, b + 1);
    }

    void allargaCampoMantieneDati()
    {
        db.inserisci(QStringLiteral("Prova"), {QStringLiteral("Nome"), QStringLiteral("Codice"), QStringLiteral("Prezzo")},
                     {QStringLiteral("Rossi"), QStringLiteral("A"), 12.5});
        // A row inserted and deleted puts the key counter ahead of the highest key present.
        // Widening the field must carry the counter along, not work it out from the rows that
        // remain.
        const qint64 b = db.inserisci(QStringLiteral("Prova"), {QStringLiteral("Codice")}, {QStringLiteral("B")});
        db.elimina(QStringLiteral("Prova"), QStringLiteral("Indice"), b);
        const QStringList prima = db.campi(QStringLiteral("Prova"));
        db.allargaCampoTesto(QStringLiteral("Prova"), QStringLiteral("Nome"), 200);
        QCOMPARE(db.larghezzaCampo(QStringLiteral("Prova"), QStringLiteral("Nome")), 200);
        // The fields must keep their order, so that code reading by position still finds the same
        // values.
        QCOMPARE(db.campi(QStringLiteral("Prova")), prima);
        QCOMPARE(db.indici(QStringLiteral("Prova")), QStringList{QStringLiteral("PrimaryKey")});
        const Risultato r = db.query(QStringLiteral("SELECT * FROM Prova"));
        QCOMPARE(r.conta(), 1);
        QCOMPARE(r.prima().testo(QStringLiteral("Nome")), QStringLiteral("Rossi"));
        QCOMPARE(r.prima().numero(QStringLiteral("Prezzo")), 12.5);
        // These 150 characters would break the old limit of 10, so the insert shows that the new
        // width is enforced and not just reported.
        db.inserisci(QStringLiteral("Prova"), {QStringLiteral("Nome"), QStringLiteral("Codice")}, {QString(150, QLatin1Char('x')), QStringLiteral("C")});
        // The rows alone would give b as the next key; b + 1 shows that the counter survived.
        QCOMPARE(db.ultimoIndice(), b + 1);
        // Still refuses empty text where it did, and a second widening is a no-op.
        QCOMPARE(numeroErrore([&] { db.inserisci(QStringLiteral("Prova"), {QStringLiteral("Codice")}, {QString(QLatin1String(""))}); }),
                 int(TestoVuotoNonAmmesso));
        db.allargaCampoTesto(QStringLiteral("Prova"), QStringLiteral("Nome"), 200);
    }

    void datevalueEVal()
    {
        for (const auto &d : {QDate(2024, 1, 31), QDate(2023, 12, 15), QDate(2024, 2, 1)})
            db.inserisci(QStringLiteral("Prova"), {QStringLiteral("Codice"), QStringLiteral("Data")}, {QStringLiteral("X"), d});
        db.inserisci(QStringLiteral("Prova"), {QStringLiteral("Codice"), QStringLiteral("Data")},
                     {QStringLiteral("Y"), QDateTime(QDate(2024, 1, 31), QTime(10, 32, 5))});
        // The range takes in its start and leaves out its end, so it covers the whole of 31
        // January, the row at 10:32:05 included, and leaves out 1 February. Dates are read day
        // first, with a year of two or four digits.
        const Risultato r = db.query(QStringLiteral("SELECT Data FROM Prova WHERE Data >= datevalue(?) AND Data < datevalue(?) ORDER BY Data"),
                                     {QStringLiteral("31/01/2024"), QStringLiteral("01/02/24")});
        QCOMPARE(r.conta(), 2);
        // A date without a time sorts before the same date with one, so the plain date comes
        // first.
        QCOMPARE(r.riga(0).data(QStringLiteral("Data")), QDate(2024, 1, 31));
        QCOMPARE(r.riga(1).dataOra(QStringLiteral("Data")), QDateTime(QDate(2024, 1, 31), QTime(10, 32, 5)));
        // A day that does not exist gives Null. It neither raises an error nor rolls over into
        // March.
        QVERIFY(db.scalare(QStringLiteral("SELECT datevalue('31/02/2024')")).isNull());
        // Day 5 of month 3. The two-digit year 99 becomes 1999, while 24 in the query above became
        // 2024.
        QCOMPARE(db.scalare(QStringLiteral("SELECT datevalue('5/3/99')")).toString(), QStringLiteral("1999-03-05"));
        QCOMPARE(db.scalare(QStringLiteral("SELECT val('  12.5abc')")).toDouble(), 12.5);
        // val skips spaces even between digits, stops at the first character that cannot belong to
        // a number, so "-7,5" gives -7, and gives 0 when there is no number at all.
        QCOMPARE(db.scalare(QStringLiteral("SELECT val('1 2 3')")).toLongLong(), 123LL);
        QCOMPARE(db.scalare(QStringLiteral("SELECT val('-7,5')")).toLongLong(), -7LL);
        QCOMPARE(db.scalare(QStringLiteral("SELECT val('abc')")).toLongLong(), 0LL);
        // first() takes the value of the first row it is fed, so the ordered inner query decides
        // the result: the row with the highest Indice, inserted last, holds "Y".
        QCOMPARE(db.scalare(QStringLiteral("SELECT first(Codice) FROM (SELECT Codice FROM Prova ORDER BY Indice DESC)")).toString(),
                 QStringLiteral("Y"));
    }

    void transazioneAnnullataDaUnGuasto()
    {
        db.inserisci(QStringLiteral("Prova"), {QStringLiteral("Codice")}, {QStringLiteral("A")});
        int istruzioni = 0;
        // The hook is told of each statement and may throw in its place. The third one reported
        // fails, and the QFAIL below proves that this happens before the block is through.
        Database::impostaGuasto([&](const QString &) {
            if (++istruzioni == 3)
                throw DbError(ErroreGenerico, QStringLiteral("guasto"));
        });
        try {
            // Declared inside the try block, so its destructor runs while the exception leaves the
            // block and has rolled back by the time the catch is reached.
            Transazione t(db);
            db.esegui(QStringLiteral("DELETE FROM Prova"));
            db.inserisci(QStringLiteral("Prova"), {QStringLiteral("Codice")}, {QStringLiteral("B")});
            t.conferma();
            QFAIL("the fault was not raised");
        } catch (const DbError &) {
        }
        // The hook belongs to the class, not to one instance, and refers to a local counter, so it
        // has to be cleared before this function ends.
        Database::impostaGuasto({});
        // The deletion of "A" is undone along with the rest.
        QCOMPARE(db.scalare(QStringLiteral("SELECT group_concat(Codice) FROM Prova")).toString(), QStringLiteral("A"));
        QVERIFY(!db.inTransazione());
        // A nested transaction rolls back its own part only.
        {
            Transazione esterna(db);
            db.inserisci(QStringLiteral("Prova"), {QStringLiteral("Codice")}, {QStringLiteral("B")});
            {
                // Goes out of scope without conferma(), which rolls back its own insert of "C".
                // The outer one then confirms "B".
                Transazione interna(db);
                db.inserisci(QStringLiteral("Prova"), {QStringLiteral("Codice")}, {QStringLiteral("C")});
            }
            esterna.conferma();
        }
        QCOMPARE(db.scalare(QStringLiteral("SELECT group_concat(Codice) FROM Prova")).toString(), QStringLiteral("A,B"));
    }

    void bloccoDiUnAltroProgramma()
    {
        // A short wait makes the busy error come quickly, so the test does not sit through a long
        // wait for the lock.
        db.impostaAttesaBlocco(100);
        QProcess altro;
        // Returns once the helper has said that it holds the lock. Without that, the statements
        // below could run before the lock is taken and succeed.
        avviaEAttendi(altro, {QStringLiteral("blocca"), percorso(), QStringLiteral("0")}, "BLOCCATO");
        QCOMPARE(numeroErrore([&] { db.inserisci(QStringLiteral("Prova"), {QStringLiteral("Codice")}, {QStringLiteral("A")}); }),
                 int(Bloccato));
        // Reading is refused as well as writing while the other program holds its lock.
        QCOMPARE(numeroErrore([&] { db.query(QStringLiteral("SELECT * FROM Prova")); }), int(Bloccato));
        libera(altro);
        // The same insert passes once the lock is gone, so a refusal leaves the connection usable.
        db.inserisci(QStringLiteral("Prova"), {QStringLiteral("Codice")}, {QStringLiteral("A")});
        QCOMPARE(db.scalare(QStringLiteral("SELECT count(*) FROM Prova")).toInt(), 1);
    }

    void copiaConBloccoDiUnAltroProgramma()
    {
        // The copy must not wait the other program out: the caller shows the busy notice.
        db.inserisci(QStringLiteral("Prova"), {QStringLiteral("Codice")}, {QStringLiteral("A")});
        db.impostaAttesaBlocco(100);
        const QString copia = dir.filePath(QStringLiteral("copia-bloccata.mdb"));
        QProcess altro;
        avviaEAttendi(altro, {QStringLiteral("blocca"), percorso(), QStringLiteral("0")}, "BLOCCATO");
        QElapsedTimer t;
        t.start();
        QCOMPARE(numeroErrore([&] { db.copiaIn(copia); }), int(Bloccato));
        // The limit is in milliseconds and leaves wide room above the configured wait, for slow
        // machines.
        QVERIFY(t.elapsed() < 2000);
        QVERIFY(!QFile::exists(copia));
        // A copy that fails must leave neither its target nor a temporary file beside it.
        QVERIFY(!QFile::exists(copia + QStringLiteral(".tmp")));
        libera(altro);
        db.copiaIn(copia);
        QVERIFY(QFile::exists(copia));
    }

    void aperturaDuranteUnaScritturaAltrui()
    {
        db.chiudi();
        QProcess altro;
        avviaEAttendi(altro, {QStringLiteral("blocca"), percorso(), QStringLiteral("0")}, "BLOCCATO");
        Database seconda;
        // The wait is set before apri(), so it already holds while the file is being opened.
        seconda.impostaAttesaBlocco(50);
        seconda.apri(percorso());   // the file is there and is a database: it opens
        QVERIFY(seconda.aperto());
        libera(altro);
        // Data is read only after the lock has gone; the opening had to manage without it.
        QCOMPARE(seconda.scalare(QStringLiteral("SELECT count(*) FROM Prova")).toInt(), 0);
        seconda.chiudi();
        db.apri(percorso());
    }

    void letturaNonTrattieneBlocchi()
    {
        for (int i = 0; i < 50; ++i)
            db.inserisci(QStringLiteral("Prova"), {QStringLiteral("Codice")}, {QStringLiteral("A")});
        // The result stays in scope while the helper asks for the lock. Its rows must therefore
        // have been fetched in full and the statement ended, or the read lock would still keep the
        // other program out.
        const Risultato r = db.query(QStringLiteral("SELECT * FROM Prova"));
        QCOMPARE(r.conta(), 50);
        // Another program can take the write lock at once: nothing of ours is left open.
        QProcess altro;
        avviaEAttendi(altro, {QStringLiteral("blocca"), percorso(), QStringLiteral("10")}, "LIBERO");
        altro.waitForFinished(60000);
        QCOMPARE(altro.exitStatus(), QProcess::NormalExit);
        // The exit code is how the helper reports that it got its lock and finished its work.
        QCOMPARE(altro.exitCode(), 0);
    }

    void righeLetteUnaAllaVolta()
    {
        // Nome is Null in each third row (i = 0, 3, 6 and so on), so the comparison below meets
        // both Null and text.
        for (int i = 0; i < 30; ++i)
            db.inserisci(QStringLiteral("Prova"), {QStringLiteral("Nome"), QStringLiteral("Codice"), QStringLiteral("Quantita"),
                                                   QStringLiteral("Prezzo"), QStringLiteral("Data")},
                         {i % 3 ? QVariant(QStringLiteral("N%1").arg(i)) : QVariant(), QStringLiteral("C%1").arg(i), i,
                          i + 0.25, QDate(2026, 1, 1).addDays(i)});
        // Ordering by Indice gives both ways of reading the same sequence, so rows can be compared
        // in pairs.
        const QString sql = QStringLiteral("SELECT Indice, Nome, Codice, Quantita, Prezzo, Data FROM Prova WHERE Quantita >= ? ORDER BY Indice");
        // The same values a Risultato holds, by position and by name.
        const Risultato atteso = db.query(sql, {0});
        int i = 0;
        // scorri() returns the number of rows it handed over. A callback without a result, as
        // here, sees all of them; one that returns false ends the walk.
        QCOMPARE(db.scorri(sql, {0}, [&](const RigaCorrente &riga) {
            const Riga r = atteso.riga(i++);
            for (int c = 0; c < riga.colonne(); ++c)
                QCOMPARE(riga.valore(c), r.valore(c));
            QCOMPARE(riga.testo(QStringLiteral("nome")), r.testo(QStringLiteral("Nome")));
            QCOMPARE(riga.intero(QStringLiteral("Quantita")), r.intero(QStringLiteral("Quantita")));
            QCOMPARE(riga.numero(QStringLiteral("Prezzo")), r.numero(QStringLiteral("Prezzo")));
            QCOMPARE(riga.data(QStringLiteral("Data")), r.data(QStringLiteral("Data")));
            QCOMPARE(riga.isNull(1), r.isNull(QStringLiteral("Nome")));
        }), 30);
        QCOMPARE(i, 30);
        // An error raised inside the callback comes out of scorri() with its number unchanged.
        QCOMPARE(numeroErrore([&] { db.scorri(sql, {0}, [](const RigaCorrente &r) { r.testo(QStringLiteral("Assente")); }); }),
                 int(CampoMancante));

        // Stopped early, or left by an exception: the statement is released at
        // once and another program can write.
        QCOMPARE(db.scorri(sql, {0}, [](const RigaCorrente &) { return false; }), 1);
        // An exception foreign to the database layer passes through with its own type too.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 db.scorri(sql, {0}, [](const RigaCorrente &) { throw std::runtime_error("x"); }));
        QProcess altro;
        avviaEAttendi(altro, {QStringLiteral("blocca"), percorso(), QStringLiteral("10")}, "LIBERO");
        altro.waitForFinished(60000);
        QCOMPARE(altro.exitCode(), 0);

        // A statement kept ready is taken again for the same text with new values,
        // follows a change of the table, and goes with the connection.
        auto conta = [&](int da) {
            // Riusata asks for the prepared statement to be kept for the next call with the same
            // text, with da bound anew each time.
            return db.scorri(sql, {da}, [](const RigaCorrente &) {}, Preparazione::Riusata);
        };
        QCOMPARE(conta(0), 30);
        // Quantita runs from 0 to 29, so 25 to 29 remain. A value left bound from the call before
        // would give 30 again.
        QCOMPARE(conta(25), 5);
        QCOMPARE(db.istruzioniPronte(), 1);
        // Inside its own callback the same text gets a statement of its own.
        int interni = 0;
        // The outer walk has two rows, 28 and 29, and each runs the full query inside it: 2 * 30 =
        // 60. If both used one statement, the inner run would reset the outer one in the middle of
        // its walk.
        QCOMPARE(db.scorri(sql, {28}, [&](const RigaCorrente &) { interni += conta(0); }, Preparazione::Riusata), 2);
        QCOMPARE(interni, 60);
        // Changes the table under the statement kept ready, which must still run afterwards. The
        // deletion takes out the ten rows with Quantita 0 to 9 and leaves 20.
        db.aggiungiCampo(QStringLiteral("Prova"), {QStringLiteral("Altro"), TipoCampo::Long});
        db.esegui(QStringLiteral("DELETE FROM Prova WHERE Quantita < 10"));
        QCOMPARE(conta(0), 20);
        // The query has one placeholder and gets no value, which is an error. The kept statement
        // must still work in the next call.
        QCOMPARE(numeroErrore([&] { db.scorri(sql, {}, [](const RigaCorrente &) {}, Preparazione::Riusata); }), int(ErroreGenerico));
        QCOMPARE(conta(0), 20);
        // Statements kept ready belong to the connection and have to be released with it; after
        // reopening, the same text is prepared again.
        db.chiudi();
        QCOMPARE(db.istruzioniPronte(), 0);
        db.apri(percorso());
        QCOMPARE(conta(0), 20);
    }

    void valoriDistintiInOrdine()
    {
        // Of the seven rows the Null drops out, "BETA" joins "beta" and "alfa" joins "Alfa", which
        // leaves four values.
        for (const QVariant &v : {QVariant(QStringLiteral("beta")), QVariant(), QVariant(QStringLiteral("Alfa")),
                                  QVariant(QStringLiteral("BETA")), QVariant(QString(QLatin1String(""))), QVariant(QStringLiteral("gamma")),
                                  QVariant(QStringLiteral("alfa"))})
            db.inserisci(QStringLiteral("Prova"), {QStringLiteral("Nome"), QStringLiteral("Codice")}, {v, QStringLiteral("x")});
        db.aggiungiIndice(QStringLiteral("Prova"), {QStringLiteral("Nome"), QStringLiteral("Nome"), false, false});
        // Without case, as a GROUP BY of the field groups them, each in its first
        // stored spelling; no Null.
        QCOMPARE(db.valoriDistinti(QStringLiteral("Prova"), QStringLiteral("Nome")),
                 (QStringList{"", "Alfa", "beta", "gamma"}));
        // The last argument turns the order round; the spelling shown for each value must stay the
        // same.
        QCOMPARE(db.valoriDistinti(QStringLiteral("Prova"), QStringLiteral("Nome"), true),
                 (QStringList{"gamma", "beta", "Alfa", ""}));
        // Quantita was never filled, so it holds only Nulls and the list is empty, without an
        // error.
        QCOMPARE(db.valoriDistinti(QStringLiteral("Prova"), QStringLiteral("Quantita")), QStringList());
        // A field name that carries SQL of its own ends in an error and gives no list.
        QCOMPARE(numeroErrore([&] { db.valoriDistinti(QStringLiteral("Prova"), QStringLiteral("Nome) FROM x; --")); }),
                 int(ErroreGenerico));
    }

    // Names compare by Unicode simple case folding, one character for one: accented
    // capitals meet their small letters, accents stay apart, a fold into two letters
    // (ß into "ss") is not made, and bytes that are no UTF-8 read as U+FFFD.
    void collazioneNomi_data()
    {
        // The names are raw bytes and not QString, because some rows hold sequences that are not
        // valid UTF-8. segno is the sign expected when a is compared with b.
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QByteArray>("b");
        QTest::addColumn<int>("segno");
        QTest::newRow("ascii uguali") << QByteArray("ACME srl") << QByteArray("acme SRL") << 0;
        QTest::newRow("ascii ordine") << QByteArray("abc") << QByteArray("ABD") << -1;
        // Shows that folding goes to small letters: "_" is 0x5F and lies below "z", 0x7A. Folded
        // to capitals it would lie above "Z", 0x5A, and the order would be reversed.
        QTest::newRow("segni tra maiuscole e minuscole") << QByteArray("_") << QByteArray("Z") << -1;   // as NOCASE
        QTest::newRow("accento maiuscolo") << QByteArray("SOCIETÀ ROSSI") << QByteArray("Società Rossi") << 0;
        QTest::newRow("più accenti") << QByteArray("ÈÉÌÒÙ perché") << QByteArray("èéìòù PERCHÉ") << 0;
        // The capital folds to U+00E8, which lies above "e", U+0065, so accented letters sort
        // after the whole ASCII alphabet instead of beside their plain letter.
        QTest::newRow("accento non tolto") << QByteArray("È") << QByteArray("e") << 1;
        QTest::newRow("prefisso più corto") << QByteArray("SOCIETÀ") << QByteArray("Società Rossi") << -1;
        QTest::newRow("vuoto") << QByteArray("") << QByteArray("a") << -1;
        QTest::newRow("accentate dopo l'ascii") << QByteArray("Àlfa") << QByteArray("zeta") << 1;
        QTest::newRow("esse tedesca maiuscola") << QByteArray("STRAẞE") << QByteArray("straße") << 0;
        // The first four letters agree; then "s", 0x73, meets U+00DF and is the smaller.
        QTest::newRow("esse tedesca non doppia s") << QByteArray("STRASSE") << QByteArray("straße") << -1;
        QTest::newRow("sigma finale") << QByteArray("ΣΊΣΥΦΟΣ") << QByteArray("σίσυφος") << 0;
        // Three bytes against one for the same folded letter, so names of different byte length
        // can be equal and a shortcut on the length would be wrong.
        QTest::newRow("segno kelvin su k") << QByteArray("\xe2\x84\xaa") << QByteArray("k") << 0;
        QTest::newRow("fuori dal piano base") << QByteArray("\xf0\x90\x90\x80") << QByteArray("\xf0\x90\x90\xa8") << 0;
        QTest::newRow("byte non utf8") << QByteArray("a\xff") << QByteArray("A\xef\xbf\xbd") << 0;
        // The cut sequence reads as U+FFFD, which lies above the U+00E0 on the other side.
        QTest::newRow("sequenza tronca") << QByteArray("a\xc3") << QByteArray("a\xc3\xa0") << 1;
    }
    void collazioneNomi()
    {
        QFETCH(QByteArray, a);
        QFETCH(QByteArray, b);
        QFETCH(int, segno);
        // Only the sign of the comparison is relied on, so any positive or negative number is
        // brought down to 1 or -1 first.
        const auto sgn = [](int v) { return (v > 0) - (v < 0); };
        QCOMPARE(sgn(confrontaNomi(a.constData(), int(a.size()), b.constData(), int(b.size()))), segno);
        // Swapping the two names must turn the sign round, or a sort could come out differently
        // depending on which name is passed first.
        QCOMPARE(sgn(confrontaNomi(b.constData(), int(b.size()), a.constData(), int(a.size()))), -segno);
        // The engine uses the same order.
        if (QString::fromUtf8(a).toUtf8() == a && QString::fromUtf8(b).toUtf8() == b)
            QCOMPARE(sgn(db.scalare(QStringLiteral("SELECT CASE WHEN ?1 = ?2 COLLATE FOLD THEN 0 WHEN ?1 < ?2 COLLATE FOLD "
                                                   "THEN -1 ELSE 1 END"),
                                    {QString::fromUtf8(a), QString::fromUtf8(b)}).toInt()),
                     segno);
    }

    // An index walks in a total order only if the comparison is one: the fast ASCII
    // path agrees with folding every character, and sorting by it is consistent
    // (antisymmetric, transitive), over names mixing every kind of letter.
    void collazioneOrdineCoerente()
    {
        const QStringList pezzi = {"a", "A", "à", "À", "z", "Z", "ß", "ẞ", "s", "S", "K", "\u212A", "é", "É",
                                   "_", "@", "[", "1", " ", "Σ", "ς", "σ", "\U00010400", "\U00010428", "ǅ", "ǆ", "Ǆ"};
        // A fixed seed, so each run builds the same names and a failure can be repeated.
        QRandomGenerator caso(52);
        QStringList nomi;
        for (int i = 0; i < 400; ++i) {
            QString n;
            // k starts between 0 and 4 and counts down to 0, so a name has one to five pieces.
            for (int k = int(caso.bounded(5)); k >= 0; --k)
                n += pezzi[int(caso.bounded(int(pezzi.size())))];
            nomi << n;
        }
        // The model to compare with: each code point is folded by Qt, with no shortcut for ASCII.
        // Working on UCS-4 keeps characters outside the basic plane in one piece.
        const auto piegato = [](const QString &s) {
            QList<char32_t> c;
            for (char32_t u : s.toUcs4())
                c << QChar::toCaseFolded(u);
            return c;
        };
        const auto confronta = [](const QString &x, const QString &y) {
            const QByteArray a = x.toUtf8(), b = y.toUtf8();
            const int v = confrontaNomi(a.constData(), int(a.size()), b.constData(), int(b.size()));
            return (v > 0) - (v < 0);
        };
        // All 160,000 ordered pairs are compared. Agreement with the lexicographic order of the
        // folded code points shows over these names that the comparison is antisymmetric and
        // transitive.
        for (const QString &x : nomi)
            for (const QString &y : nomi) {
                const auto px = piegato(x), py = piegato(y);
                const int atteso = std::lexicographical_compare(px.begin(), px.end(), py.begin(), py.end()) ? -1
                                   : px == py                                                          ? 0
                                                                                                       : 1;
                QCOMPARE(confronta(x, y), atteso);
            }
        // Through an index: every name found again by its folded spelling, the file whole.
        db.aggiungiCampo(QStringLiteral("Prova"), {QStringLiteral("Cliente"), TipoCampo::Text, 200, true});
        DefinizioneIndice indice{QStringLiteral("UnicodeCliente"), QStringLiteral("Cliente"), false, false};
        // The collation is a property of the index alone; queries have to name the same COLLATE
        // FOLD for their comparison to match its order.
        indice.collazione = QString::fromLatin1(CollazioneNomi);
        db.aggiungiIndice(QStringLiteral("Prova"), indice);
        for (const QString &n : nomi)
            db.inserisci(QStringLiteral("Prova"), {{QStringLiteral("Cliente"), n}, {QStringLiteral("Codice"), QStringLiteral("x")}});
        // An empty text means that no problem was found.
        QCOMPARE(db.controlloIntegrita(), QString());
        const auto uguali = [&](const QString &n) {
            return int(std::count_if(nomi.begin(), nomi.end(), [&](const QString &m) { return confronta(m, n) == 0; }));
        };
        for (int i = 0; i < 40; ++i) {
            // toUpper() can change more than case, since it turns "ß" into "SS", which does not
            // fold back. The expected count is therefore worked out for the changed spelling and
            // may be 0.
            const QString cercato = nomi[i].toUpper();
            QCOMPARE(db.scalare(QStringLiteral("SELECT count(*) FROM Prova WHERE Cliente = ? COLLATE FOLD"), {cercato}).toInt(),
                     uguali(cercato));
        }
        // A connection of another tool without the collation reads the table but may not
        // write to it (rather than put the index out of order); ours registers it.
        db.chiudi();
        // This form takes a path and works on a file the shared instance has closed.
        QCOMPARE(Database::controlloIntegrita(percorso()), QString());
        sqlite3 *h = nullptr;
        // Opened through SQLite directly, so nothing has registered the collation on this handle.
        QCOMPARE(sqlite3_open_v2(percorso().toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_exec(h, "SELECT count(*) FROM Prova", nullptr, nullptr, nullptr), SQLITE_OK);
        // The insert has to place its row in the index, which cannot be done without the
        // collation, so the whole statement fails. The count above needs no comparison of names.
        QVERIFY(sqlite3_exec(h, "INSERT INTO Prova (Cliente, Codice) VALUES ('Àlfa', 'x')", nullptr, nullptr, nullptr) != SQLITE_OK);
        QVERIFY(QString::fromUtf8(sqlite3_errmsg(h)).contains(QLatin1String("FOLD")));
        registraCollazioni(h);
        QCOMPARE(sqlite3_exec(h, "INSERT INTO Prova (Cliente, Codice) VALUES ('Àlfa', 'x')", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close_v2(h);
        db.apri(percorso());
        // The insert made through the raw handle is the one added here. The random names contain
        // no "l" or "f", so none of them matches and the total is 1.
        QCOMPARE(db.scalare(QStringLiteral("SELECT count(*) FROM Prova WHERE Cliente = 'ÀLFA' COLLATE FOLD")).toInt(),
                 uguali(QStringLiteral("àlfa")) + 1);
        QCOMPARE(db.controlloIntegrita(), QString());
    }

    void compattazioneECopia()
    {
        db.inserisci(QStringLiteral("Prova"), {QStringLiteral("Codice")}, {QStringLiteral("A")});
        const QString compatto = dir.filePath(QStringLiteral("compatto.mdb"));
        // compattaIn() refuses a target that exists, as the second call to it shows, so a file
        // left from before would spoil the first. copiaIn() replaces its target instead.
        QFile::remove(compatto);
        db.compattaIn(compatto);
        QCOMPARE(numeroErrore([&] { db.compattaIn(compatto); }), int(DatabaseEsistente));
        const QString copia = dir.filePath(QStringLiteral("copia.mdb"));
        db.copiaIn(copia);
        db.copiaIn(copia); // a backup replaces yesterday's copy of the same name
        for (const QString &f : {compatto, copia}) {
            Database d;
            d.apri(f);
            QCOMPARE(d.scalare(QStringLiteral("SELECT Codice FROM Prova")).toString(), QStringLiteral("A"));
            d.chiudi();
        }
        db.apri(percorso());
    }

    void utentiCollegati()
    {
        QFile::remove(dir.filePath(QStringLiteral("compatto2.mdb")));
        QProcess primo, secondo;
        avviaEAttendi(primo, {QStringLiteral("utente"), percorso(), QStringLiteral("UFFICIO")}, "DENTRO");
        avviaEAttendi(secondo, {QStringLiteral("utente"), percorso(), QStringLiteral("MAGAZZINO")}, "DENTRO");
        QStringList elenco = UtentiCollegati::istanza().elenco();
        // The list includes this program, hence three entries for two helpers; altri() counts only
        // the others and gives 2.
        QCOMPARE(elenco.size(), 3);
        QVERIFY(elenco.contains(QStringLiteral("UFFICIO")));
        QVERIFY(elenco.contains(QStringLiteral("MAGAZZINO")));
        QCOMPARE(UtentiCollegati::istanza().altri(), 2);
        // Compaction needs the file to itself and is refused while other programs are registered.
        QCOMPARE(numeroErrore([&] { db.compattaIn(dir.filePath(QStringLiteral("compatto2.mdb"))); }), int(FileInUso));
        // The process is killed and has no chance to sign off. Its entry must vanish all the same,
        // or a crash would block maintenance for good.
        primo.kill();
        primo.waitForFinished(60000);
        elenco = UtentiCollegati::istanza().elenco();
        QCOMPARE(elenco.size(), 2);
        QVERIFY(!elenco.contains(QStringLiteral("UFFICIO")));
        secondo.kill();
        secondo.waitForFinished(60000);
        QCOMPARE(UtentiCollegati::istanza().altri(), 0);
    }

    // Maintenance holds the database alone: refused while another program is in, and
    // while it holds it no program can come in.
    void manutenzioneEsclusiva()
    {
        auto &utenti = UtentiCollegati::istanza();
        // Asking for sole use starts from a program that is itself registered, which init() has
        // brought about by creating the database.
        QVERIFY(utenti.registrato());
        QProcess altro;
        avviaEAttendi(altro, {QStringLiteral("utente"), percorso(), QStringLiteral("UFFICIO")}, "DENTRO");
        QVERIFY(!utenti.prendiEsclusiva());
        altro.kill();
        altro.waitForFinished(60000);
        QVERIFY(utenti.prendiEsclusiva());
        // Our own connection closes and reopens under it.
        db.chiudi();
        db.apri(percorso());
        QVERIFY(utenti.esclusiva());
        QProcess respinto;
        // Started directly and not through avviaEAttendi(), which would wait for the word "DENTRO"
        // and record a failure when it did not come. This helper has to end by itself with its own
        // exit code.
        respinto.start(helper(), {QStringLiteral("utente"), percorso(), QStringLiteral("MAGAZZINO")});
        QVERIFY(respinto.waitForFinished(10000));
        QCOMPARE(respinto.exitCode(), 5);
        utenti.rilasciaEsclusiva();
        QVERIFY(!utenti.esclusiva());
        // The helper that was killed before now gets in again, which shows that giving up sole use
        // opens the database to others.
        avviaEAttendi(altro, {QStringLiteral("utente"), percorso(), QStringLiteral("UFFICIO")}, "DENTRO");
        altro.kill();
        altro.waitForFinished(60000);
    }

    // A connection whose file was replaced at its path (a restore or compaction of
    // another program) reads the new file at its next statement; a file gone is an
    // error, never a save into a file nobody sees.
    void fileSostituito()
    {
        db.esegui(QStringLiteral("INSERT INTO Prova (Codice) VALUES ('vecchio')"));
        const QString nuovo = dir.filePath(QStringLiteral("nuovo.mdb"));
        QFile::remove(nuovo);
        {
            // The inner scope ends this connection before the file is moved over the other one.
            // Its Prova has just two fields, so the replacement differs in structure as well as in
            // content.
            Database n;
            n.crea(nuovo);
            n.esegui(QStringLiteral("CREATE TABLE Prova (Indice INTEGER PRIMARY KEY, Codice TEXT)"));
            n.esegui(QStringLiteral("INSERT INTO Prova (Codice) VALUES ('nuovo')"));
        }
        Database laterale;
        laterale.apri(percorso());
        // Reading once before the swap makes sure that this second connection really works on the
        // old file.
        QCOMPARE(laterale.scalare(QStringLiteral("SELECT Codice FROM Prova")).toString(), QStringLiteral("vecchio"));
        // The system's rename is used because QFile::rename does not overwrite an existing target.
        // Open handles keep pointing to the old file, so a connection has to notice that its path
        // now leads elsewhere.
        QCOMPARE(::rename(QFile::encodeName(nuovo).constData(), QFile::encodeName(percorso()).constData()), 0);
        QCOMPARE(db.scalare(QStringLiteral("SELECT Codice FROM Prova")).toString(), QStringLiteral("nuovo"));
        QCOMPARE(laterale.scalare(QStringLiteral("SELECT Codice FROM Prova")).toString(), QStringLiteral("nuovo"));
        QVERIFY(UtentiCollegati::istanza().registrato());
        laterale.chiudi();
        db.chiudi();
        db.apri(percorso());
        // Removing an open file succeeds on Unix and its handle stays writable, so without a check
        // the insert below would succeed and its data would be lost on closing.
        QVERIFY(QFile::remove(percorso()));
        QCOMPARE(numeroErrore([&] { db.esegui(QStringLiteral("INSERT INTO Prova (Codice) VALUES ('perso')")); }), int(FileMancante));
        db.chiudi();
    }

    // Whoever creates the side file, every user who can write the folder can join;
    // one who cannot is told why.
    void fileUtentiPerTutti()
    {
        QTemporaryDir altra;
        const QString archivio = altra.filePath(QStringLiteral("Altro.mdb"));
        // With this mask a file created with mode 0666 ends up as 0644, so entra() has to widen
        // the permissions itself. The mask belongs to the whole process, so it is put back before
        // the first check, which could leave the function.
        const mode_t prima = ::umask(022);
        const bool entrato = UtentiCollegati::istanza().entra(archivio, QStringLiteral("UFFICIO"));
        ::umask(prima);
        QVERIFY(entrato);
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(UtentiCollegati::fileUtenti(archivio)).constData(), &st), 0);
        // st_mode also holds the file type; the mask keeps the permission bits alone.
        QCOMPARE(st.st_mode & 0777, mode_t(0666));
        // Leaves the register first, so that the attempt below has to open the side file anew.
        UtentiCollegati::istanza().esci();
        {
            SolaLettura sola(UtentiCollegati::fileUtenti(archivio));
            if (!sola.attiva())
                QSKIP("the file system cannot make a file read-only for root");
            QVERIFY(!UtentiCollegati::istanza().entra(archivio, QStringLiteral("UFFICIO")));
            QVERIFY(!UtentiCollegati::istanza().registrato());
            // The message must begin with the side file's path, so the user can see which file
            // needs other permissions.
            QVERIFY(UtentiCollegati::istanza().erroreRegistrazione().startsWith(UtentiCollegati::fileUtenti(archivio)));
        }
        // The registration went to the other archive above and was then given up, so the shared
        // database is opened again before the next test.
        db.apri(percorso());
    }
};

// Creates a QCoreApplication without a graphical interface, so the tests need no display.
QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
