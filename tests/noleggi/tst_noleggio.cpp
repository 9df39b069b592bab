// The rental data without windows: number, browsing, save, delete, rented rows, print lines.

#include "Ambiente.h"
#include "Prova.h"

#include "noleggi/Noleggio.h"
#include "noleggi/Visite.h"

#include <QProcess>
#include <QtTest>

using namespace noleggi;
using namespace prova;

// Checks the rental data functions against a real archive. Each test that needs a database builds
// an Ambiente first, because the helpers noleggio, riga and visita and the direct queries all go
// through database(). The tests then call one function and read the tables back, either by
// counting rows or by comparing whole tables as text before and after. Rentals and rented rows
// live in separate tables joined by the rental's key, so much of the checking is about what a save
// or a delete must leave alone. The print lines are tested without an archive, on plain lists of
// text.
class TestNoleggio : public QObject {
    Q_OBJECT

private slots:
    // The proposal is one above the highest number, not the first gap and not the last one
    // entered: 1, 2, 7 gives 8 rather than 3, and 3, 500, 4 gives 501 although 4 was stored last.
    // An empty archive starts from 1.
    void numeroProposto_data()
    {
        QTest::addColumn<QList<int>>("numeri");
        QTest::addColumn<int>("proposta");
        QTest::newRow("vuota") << QList<int>{} << 1;
        QTest::newRow("1, 2, 7") << QList<int>{1, 2, 7} << 8;
        QTest::newRow("a mano sopra tutti") << QList<int>{3, 500, 4} << 501;
    }
    void numeroProposto()
    {
        QFETCH(QList<int>, numeri);
        QFETCH(int, proposta);
        Ambiente amb;
        for (int n : numeri)
            noleggio(n);
        // The namespace is spelled out because the slot of the same name hides the function inside
        // this class.
        QCOMPARE(noleggi::numeroProposto(database()), qint64(proposta));
    }

    // Two rentals share the number 5. Browsing forward lands on the first one stored (c) and
    // browsing back from 9 lands on the second (c2). The next step starts from the number alone,
    // so forward from 5 goes to 9 and back from 5 goes to 2, passing over the twin.
    void scorrePassandoINumeriUguali()
    {
        Ambiente amb;
        const qint64 a = noleggio(1), b = noleggio(2), c = noleggio(5), c2 = noleggio(5), d = noleggio(9);
        Q_UNUSED(a);
        QCOMPARE(carica(database(), Selezione::Successiva, 2)->indice, c);
        // The starting number need not exist: from 4 the next is 5, and further down from 10 the
        // previous is 9.
        QCOMPARE(carica(database(), Selezione::Successiva, 4)->indice, c);
        QCOMPARE(carica(database(), Selezione::Successiva, 5)->indice, d);
        QCOMPARE(carica(database(), Selezione::Precedente, 9)->indice, c2);
        QCOMPARE(carica(database(), Selezione::Precedente, 5)->indice, b);
        // Past either end the result is empty; browsing does not wrap around.
        QVERIFY(!carica(database(), Selezione::Successiva, 9));
        QVERIFY(!carica(database(), Selezione::Precedente, 1));
        QCOMPARE(carica(database(), Selezione::Precedente, 10)->indice, d);
    }

    // Missing values in the archive must not reach the caller as nulls: a null state loads as
    // empty text and a null end date as an invalid QDate.
    void caricaStatoNulloVuoto()
    {
        Ambiente amb;
        const qint64 k = noleggio(3, "BIANCHI", "2024-01-02", "2024-01-01", QVariant(), QVariant());
        const auto n = carica(database(), k);
        // A failed check leaves the test here, so the lines below can read through n.
        QVERIFY(n);
        QCOMPARE(n->stato, QString());
        QCOMPARE(n->data, QDate(2024, 1, 2));
        QVERIFY(!n->al.isValid());
        // A key that is not stored gives an empty result, not a rental with blank fields.
        QVERIFY(!carica(database(), k + 100));
    }

    // Each type is offered once, in descending order, which puts the empty type last.
    void tipiDiscendentiConVuoto()
    {
        Ambiente amb;
        noleggio(1, "A", "2024-01-01", "2024-01-01", "2024-01-02", "In Corso", "Annuale");
        noleggio(2, "A", "2024-01-01", "2024-01-01", "2024-01-02", "In Corso", "Breve");
        noleggio(3, "A", "2024-01-01", "2024-01-01", "2024-01-02", "In Corso", "");
        noleggio(4, "A", "2024-01-01", "2024-01-01", "2024-01-02", "In Corso", "Breve");
        // This rental takes the helper's default type, which must not add a fourth entry to the
        // list.
        noleggio(5);
        QCOMPARE(tipiNoleggio(database()), (QStringList{"Breve", "Annuale", ""}));
    }

    // Follows one rental through its life: 7 is already taken by another rental, so it is saved as
    // 8, then checked again as a stored rental, then moved onto 7 and refused.
    void salvaNuovoPoiModificaENumeroAltrui()
    {
        Ambiente amb;
        const qint64 altro = noleggio(7);
        Noleggio n;
        n.numeroNoleggio = 8;
        n.data = QDate(2024, 6, 1);
        n.dal = QDate(2024, 6, 2);
        n.al = QDate(2024, 6, 30);
        n.cliente = "VERDI";
        n.stato = "In Corso";
        QCOMPARE(verificaSalvataggio(database(), n), core::Esito::Pronta);
        const Salvataggio s = salva(database(), n);
        QCOMPARE(s.esito, core::Esito::Registrata);
        QVERIFY(s.indice != 0 && s.indice != altro);
        // The client's name is stored with the rental only; saving does not create a contact for
        // it.
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaContatti"), 0);

        // The key is what makes the rental an existing one. With the same contents the answer
        // changes from Pronta to DaConfermare, because saving would now overwrite a stored rental.
        n.indice = s.indice;
        QCOMPARE(verificaSalvataggio(database(), n), core::Esito::DaConfermare);
        n.numeroNoleggio = 7;
        QCOMPARE(verificaSalvataggio(database(), n), core::Esito::NumeroUsato);
        // The save refuses the number by itself, without relying on the caller having asked
        // verificaSalvataggio first. The stored number is therefore still 8.
        QCOMPARE(salva(database(), n).esito, core::Esito::NumeroUsato);
        QCOMPARE(conta("SELECT NumeroNoleggio FROM TabellaNoleggi WHERE Indice = ?", {s.indice}), 8);
        // Dates are kept as year-month-day text.
        QCOMPARE(database().scalare("SELECT Dal FROM TabellaNoleggi WHERE Indice = ?", {s.indice}).toString(),
                 QString("2024-06-02"));
    }

    // Two workstations saving new rentals with the same proposal at once.
    void dueProcessiNumeriDistinti()
    {
        Ambiente amb;
        // The helper's folder comes from the environment. If the variable is not set the path
        // starts at the root and the check on the next line stops the test.
        const QString helper = QString::fromLocal8Bit(qgetenv("BREVANTO_TEST_BIN")) + "/helper_noleggi_salva";
        QVERIFY(QFile::exists(helper));
        // Each process saves 20 rentals, each with the number proposed just before.
        QList<QProcess *> processi;
        // Both processes are started before either is waited for, otherwise the second would begin
        // after the first had finished and they would never compete for a number.
        for (int i = 0; i < 2; ++i) {
            auto *p = new QProcess(this);
            p->start(helper, {amb.percorsoArchivio(), "20"});
            processi << p;
        }
        for (QProcess *p : processi) {
            // The limit is in milliseconds, two minutes for each process.
            QVERIFY(p->waitForFinished(120000));
            QCOMPARE(p->exitCode(), 0);
        }
        // Two processes with 20 rentals each make 40. The first count shows that no save was lost,
        // the second that no number was given twice.
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaNoleggi"), 40);
        QCOMPARE(conta("SELECT COUNT(DISTINCT NumeroNoleggio) FROM TabellaNoleggi"), 40);
    }

    void cancellaConRigheInUnaTransazione()
    {
        Ambiente amb;
        const qint64 k = noleggio(1);
        riga(k, "Fotocopiatrice");
        riga(k, "Stampante");
        // This movement carries the rental's key but is of another kind, so it is not one of its
        // rented rows and must survive the delete.
        const qint64 estranea = riga(k, "Scarico", 1, 0, 0, 0, "Scarico");
        const qint64 altro = riga(noleggio(2), "Plotter");
        QVERIFY(!haInterventi(database(), k));
        QCOMPARE(elimina(database(), k), Cancellazione::Cancellato);
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaNoleggi WHERE Indice = ?", {k}), 0);
        // Four movements were entered and the two rented rows of the deleted rental are gone. The
        // next check shows that the two left are the movement of another kind and the other
        // rental's row.
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaMovimentiArticoli"), 2);
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaMovimentiArticoli WHERE Indice IN (?, ?)", {estranea, altro}), 2);
    }

    // One visit on one rented row is enough to block the whole rental. The delete finds it by
    // itself and reports ConInterventi, with the rental and its row still stored.
    void cancellaRifiutataPerInterventoAggiunto()
    {
        Ambiente amb;
        const qint64 k = noleggio(1);
        const qint64 r = riga(k, "Fotocopiatrice");
        visita(r, "2024-05-10", 100, 0);
        QVERIFY(haInterventi(database(), k));
        QCOMPARE(elimina(database(), k), Cancellazione::ConInterventi);
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaNoleggi"), 1);
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaMovimentiArticoli"), 1);
    }

    void guastoNellaCancellazioneLasciaTutto()
    {
        Ambiente amb;
        const qint64 k = noleggio(1);
        riga(k, "Fotocopiatrice");
        // The hook sees the text of the SQL statements and fails only the one that deletes the
        // rows. The rental must still be there afterwards, whichever of the two tables is dealt
        // with first.
        db::Database::impostaGuasto([](const QString &sql) {
            if (sql.contains("DELETE FROM TabellaMovimentiArticoli"))
                throw db::DbError(db::ErroreGenerico, "guasto");
        });
        QVERIFY_THROWS_EXCEPTION(db::DbError, elimina(database(), k));
        // An empty hook takes the fault away again; it is set on the class, not on one connection.
        db::Database::impostaGuasto({});
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaNoleggi"), 1);
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaMovimentiArticoli"), 1);
    }

    void righeNoleggiate()
    {
        Ambiente amb;
        const qint64 k = noleggio(1), altro = noleggio(2);
        const qint64 r = riga(k, "Stampante");
        const qint64 rAltro = riga(altro, "Plotter");
        RigaNoleggiata n{5, "FOT", "Fotocopiatrice", 2, "X1", 1000, 500};
        // Key 0 asks for a new row, and the key of the stored row is returned.
        const qint64 nuova = salvaRiga(database(), k, 0, n);
        QVERIFY(nuova != r);
        // A selected row is overwritten, its date moved to today.
        database().esegui("UPDATE TabellaMovimentiArticoli SET DataMovimento = '2000-01-01' WHERE Indice = ?", {r});
        QCOMPARE(salvaRiga(database(), k, r, n), r);
        QCOMPARE(database().scalare("SELECT DataMovimento FROM TabellaMovimentiArticoli WHERE Indice = ?", {r}).toString(),
                 db::testoData(QDate::currentDate()));
        // A key of another rental's row never overwrites it.
        QVERIFY(salvaRiga(database(), k, rAltro, n) != rAltro);
        // Given a key that belongs to another rental, the save adds a new row to rental k and
        // leaves the other one as it was.
        QCOMPARE(database().scalare("SELECT DescrizioneArticolo FROM TabellaMovimentiArticoli WHERE Indice = ?",
                                    {rAltro}).toString(), QString("Plotter"));
        // The three rows are r, nuova and the one added by the save with the foreign key.
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaMovimentiArticoli WHERE IndiceAssociatoMovimento = ?", {k}), 3);

        visita(r, "2024-05-10", 100, 0);
        QVERIFY(rigaHaInterventi(database(), r));
        // The visit protects only the row it was entered on: r stays, while nuova, which has none,
        // is deleted.
        QCOMPARE(eliminaRiga(database(), r), Cancellazione::ConInterventi);
        QCOMPARE(eliminaRiga(database(), nuova), Cancellazione::Cancellato);
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaMovimentiArticoli WHERE Indice IN (?, ?)", {r, nuova}), 1);
    }

    // A rented row is deleted only as a rented row, a visit only from the rented row it was
    // entered on; a fault at any statement leaves everything as it was.
    void cancellaSoloLaPropriaRiga()
    {
        Ambiente amb;
        const qint64 k = noleggio(1);
        const qint64 r = riga(k, "Stampante"), altra = riga(k, "Plotter");
        // Carries the rental's key but is not of the rented kind, so eliminaRiga must not touch
        // it.
        const qint64 caldaia = riga(k, "Caldaia", 1, 0, 0, 0, "Apparecchiature");
        const qint64 v = visita(r, "2024-05-10", 100, 0);
        // Every column of both tables in key order, so that two snapshots are equal only if
        // nothing was added, removed or changed.
        const auto istantanea = [] {
            return Prova::comeTesto(database(), "SELECT * FROM TabellaMovimentiArticoli ORDER BY Indice")
                   + Prova::comeTesto(database(), "SELECT * FROM TabellaAssociataNoleggi ORDER BY Indice");
        };
        const QString prima = istantanea();
        // The visit exists but was entered on r, so asking for it through another row of the same
        // rental deletes nothing and returns false.
        QVERIFY(!eliminaVisita(database(), v, altra));
        eliminaRiga(database(), caldaia);
        QCOMPARE(istantanea(), prima);

        // The visit has to go first: while it is stored, deleting r below would answer
        // ConInterventi. The deletion has gone through by the time the call returns, as the count
        // after it shows.
        QVERIFY(Prova::guastoInOgniIstruzione([&] { QVERIFY(eliminaVisita(database(), v, r)); }, istantanea) > 0);
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaAssociataNoleggi"), 0);
        QVERIFY(Prova::guastoInOgniIstruzione([&] { QCOMPARE(eliminaRiga(database(), r), Cancellazione::Cancellato); },
                                              istantanea)
                > 0);
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaMovimentiArticoli WHERE Indice IN (?, ?, ?)", {r, altra, caldaia}), 2);
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaMovimentiArticoli WHERE Indice = ?", {r}), 0);
    }

    // A row is saved as a row of its rental, in the rental's one transaction: a fault at any
    // statement leaves everything as it was, and the save touches neither the header, the
    // other rows, nor a movement of another kind under the same number.
    void rigaSalvataNelNoleggio()
    {
        Ambiente amb;
        const qint64 k = noleggio(1, "ROSSI", "2024-05-06", "2024-05-01", "2024-05-31", "In Corso", "Mensile");
        const qint64 r = riga(k, "Stampante");
        riga(k, "Plotter");
        riga(k, "Caldaia", 1, 0, 0, 0, "Apparecchiature");
        // A table name cannot be a bound value in SQL, so it is written into the statement.
        const auto tabella = [](const char *nome) {
            return Prova::comeTesto(database(), QStringLiteral("SELECT * FROM %1 ORDER BY Indice").arg(nome));
        };
        const auto istantanea = [&] { return tabella("TabellaNoleggi") + tabella("TabellaMovimentiArticoli"); };
        // All movements but one. Comparing this text before and after a save shows that only the
        // row being saved may differ.
        const auto altre = [](qint64 tranne) {
            return Prova::comeTesto(database(), "SELECT * FROM TabellaMovimentiArticoli WHERE Indice <> ? ORDER BY Indice",
                                    {tranne});
        };
        const QString testata = tabella("TabellaNoleggi");
        const QString primaDellaRiga = altre(r);
        const RigaNoleggiata n{5, "FOT", "Fotocopiatrice", 2, "X1", 1000, 500};
        QVERIFY(Prova::guastoInOgniIstruzione([&] { QCOMPARE(salvaRiga(database(), k, r, n), r); }, istantanea) > 0);
        QCOMPARE(database().scalare("SELECT Seriale FROM TabellaMovimentiArticoli WHERE Indice = ?", {r}).toString(),
                 QString("X1"));
        QCOMPARE(altre(r), primaDellaRiga);
        const QString primaDellaNuova = tabella("TabellaMovimentiArticoli");
        // A save stopped by a fault throws before the assignment, so this ends up holding the key
        // of the save that completed.
        qint64 nuova = 0;
        QVERIFY(Prova::guastoInOgniIstruzione([&] { nuova = salvaRiga(database(), k, 0, n); }, istantanea) > 0);
        // Kind and rental key are joined into one text, so a single comparison checks both.
        QCOMPARE(database().scalare("SELECT Tipo || '/' || IndiceAssociatoMovimento FROM TabellaMovimentiArticoli "
                                    "WHERE Indice = ?", {nuova}).toString(),
                 QString("Noleggio/%1").arg(k));
        // Without the new row, the table must equal the whole table as it was before the insert.
        QCOMPARE(altre(nuova), primaDellaNuova);
        QCOMPARE(tabella("TabellaNoleggi"), testata);
        // The rental gone: nothing written.
        database().esegui("DELETE FROM TabellaNoleggi WHERE Indice = ?", {k});
        const QString prima = istantanea();
        // The rental was removed by a plain statement, so its rows are still stored. The save
        // still has to notice that the rental is missing, and returns 0 as key.
        QCOMPARE(salvaRiga(database(), k, 0, n), 0);
        QCOMPARE(istantanea(), prima);
    }

    void righeStampa_data()
    {
        QTest::addColumn<QList<QStringList>>("righe");
        QTest::addColumn<QStringList>("attese");
        // The columns are 12, 40, 6, 12, 12 and 12 wide; with a bar after each that makes 94 + 6 =
        // 100 characters.
        const QString intestazione = "CODICE      |DESCRIZIONE                             |Q.TA' |SERIALE     |"
                                     "CONTATORE 1 |CONTATORE 2 |";
        // With no rows there are no titles either, just the closing empty line.
        QTest::newRow("nessuna riga") << QList<QStringList>{} << QStringList{""};
        QTest::newRow("due righe")
            << QList<QStringList>{{"FOT", "Fotocopiatrice", "1", "AB12", "1000", "500"},
                                  {"STA", "Stampante", "2", "", "0", "0"}}
            << QStringList{intestazione, QString(100, '-'),
                           "FOT         |Fotocopiatrice                          |1     |AB12        |"
                           "1000        |500         |",
                           "STA         |Stampante                               |2     |            |"
                           "0           |0           |",
                           ""};
        // Texts are cut to their column, while amounts widen it, since a cut number would read as
        // a different one. Here the quantity takes 7 characters instead of 6 and the first counter
        // 13 instead of 12, so the lines grow to 102 while the rule stays at 100.
        QTest::newRow("tagli")
            << QList<QStringList>{{"CODICE-LUNGO-XYZ", QString(45, 'D'), "1234567", "SERIALE-LUNGO", "1234567890123",
                                   "12,5"}}
            << QStringList{"CODICE      |DESCRIZIONE                             |Q.TA'  |SERIALE     |"
                           "CONTATORE 1  |CONTATORE 2 |",
                           QString(100, '-'),
                           "CODICE-LUNGO|" + QString(40, 'D') + "|1234567|SERIALE-LUNG|1234567890123|12,5        |",
                           ""};
    }
    void righeStampa()
    {
        QFETCH(QList<QStringList>, righe);
        QFETCH(QStringList, attese);
        const QStringList linee = noleggi::righeStampa(righe);
        QCOMPARE(linee, attese);
        // The columns line up: every line as long as the titles' (100 characters but
        // where an amount widened its column), the rule 100.
        for (int i = 0; i + 1 < linee.size(); ++i)
            QCOMPARE(linee[i].size(), i == 1 ? 100 : linee[0].size());
    }
};

// Supplies main. The include after it is needed because a class with Q_OBJECT is defined in this
// source file and not in a header.
QTEST_MAIN(TestNoleggio)
#include "tst_noleggio.moc"
