/*
 * Tests RicercaIncrementale on a real SQLite file: the text in one combo box selects names from
 * that point of the alphabet onwards, at most 99, and a second box takes the matching keys. cerca
 * runs one search directly, while collega ties searches to text changes, focus and choices. The
 * combo boxes, the guard flag and the database are shared by the tests, so init resets the boxes
 * and the flag before each one. Every test builds its own search object.
 */
#include "core/RicercaIncrementale.h"
#include "database/Database.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace db;

namespace {

// Returns what the box shows, blank padding included; the voci() of the search object holds the
// matches alone.
QStringList voci(const QComboBox &c)
{
    QStringList v;
    for (int i = 0; i < c.count(); ++i)
        v << c.itemText(i);
    return v;
}

} // namespace

class TestRicerca : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Declared after dir, so it is destroyed before the temporary directory that holds its file.
    Database db;
    QComboBox cliente;
    QComboBox indiceCliente;
    // Raised by the search while it changes the boxes, and by a window filling them by code; while
    // it is up, text changes start no search.
    bool guardia = false;

    RicercaIncrementale::Definizione perRagioneSociale() const
    {
        RicercaIncrementale::Definizione d;
        d.tabella = QStringLiteral("TabellaContatti");
        d.campoRicerca = QStringLiteral("RagSociale");
        return d;
    }

private slots:
    void initTestCase()
    {
        db.crea(dir.filePath(QStringLiteral("Archivio.mdb")));
        // NOCASE on the columns carries over to their indexes, so "cLIENTE 04" finds its place in
        // the index without regard to case.
        db.eseguiScript(QStringLiteral(
            "CREATE TABLE TabellaContatti (Indice INTEGER PRIMARY KEY AUTOINCREMENT,"
            " RagSociale TEXT COLLATE NOCASE, Cognome TEXT COLLATE NOCASE, Nome TEXT COLLATE NOCASE,"
            " Tipo TEXT COLLATE NOCASE);"
            "CREATE INDEX RagSociale ON TabellaContatti (RagSociale);"
            "CREATE INDEX Cognome ON TabellaContatti (Cognome);"));
        // 150 customers "Cliente 000".."Cliente 149", stored in reverse so that
        // the key order differs from the name order.
        db.esegui(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 149 UNION ALL SELECT i - 1 FROM n WHERE i > 0)"
            " INSERT INTO TabellaContatti (RagSociale, Cognome, Nome, Tipo)"
            " SELECT 'Cliente ' || substr('00' || i, -3), 'Cognome ' || substr('00' || i, -3),"
            " CASE WHEN i % 2 = 0 THEN 'Nome' END, CASE WHEN i % 3 = 0 THEN 'A' ELSE 'B' END FROM n"));
        db.esegui(QStringLiteral("INSERT INTO TabellaContatti (RagSociale) VALUES (?)"), {QStringLiteral("D'Amico Srl")});
        db.esegui(QStringLiteral("INSERT INTO TabellaContatti (RagSociale) VALUES (?)"), {QStringLiteral("Rossi")});
        db.esegui(QStringLiteral("INSERT INTO TabellaContatti (RagSociale) VALUES (?)"), {QStringLiteral("Rossi Mario")});
    }
    void init()
    {
        // Runs before each data row as well as each test; guardiaDellaFinestra counts on starting
        // with no entries.
        cliente.clear();
        indiceCliente.clear();
        guardia = false;
    }
    void cleanupTestCase() { db.chiudi(); }

    void elencoDaTestoDigitato_data()
    {
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<int>("trovati");
        QTest::addColumn<QString>("primo");
        QTest::addColumn<int>("voci");      // with the padding entries
        QTest::newRow("vuoto: i primi 99") << "" << 99 << "Cliente 000" << 99;
        // Names 040 to 149 are 110, and with the three others 113, cut to 99.
        QTest::newRow("maiuscole e minuscole") << "cLIENTE 04" << 99 << "Cliente 040" << 99;
        QTest::newRow("pochi: riempito a 8") << "Rossi" << 2 << "Rossi" << 8;
        // The search goes on past the typed name: "Cliente 149", "D'Amico Srl", "Rossi" and "Rossi
        // Mario" make 4, and 4 blanks fill up to 8.
        QTest::newRow("il nome esatto e' incluso") << "Cliente 149" << 4 << "Cliente 149" << 8;
        QTest::newRow("apostrofo") << "d'amico" << 3 << "D'Amico Srl" << 8;
        // With no match there is no padding either.
        QTest::newRow("nessuno: liste vuote") << "Zeta" << 0 << "" << 0;
    }
    void elencoDaTestoDigitato()
    {
        QFETCH(QString, digitato);
        QFETCH(int, trovati);
        QFETCH(QString, primo);
        QFETCH(int, voci);
        RicercaIncrementale r(&cliente, &indiceCliente, &guardia, perRagioneSociale());
        r.impostaDatabase(&db);
        // setEditText does nothing on a box that is not editable, and no test calls setEditable,
        // so r must exist first.
        indiceCliente.setEditText(QStringLiteral("7"));
        cliente.setEditText(digitato);
        r.cerca();
        QCOMPARE(r.voci().size(), trovati);
        QCOMPARE(r.chiavi().size(), trovati);
        QCOMPARE(cliente.count(), voci);
        QCOMPARE(indiceCliente.count(), trovati);
        QCOMPARE(cliente.currentText(), digitato);          // never completed
        QCOMPARE(indiceCliente.currentText(), QStringLiteral("7"));   // the search leaves the key alone
        QVERIFY(!guardia);
        if (trovati == 0)
            return;
        QCOMPARE(cliente.itemText(0), primo);
        for (int i = trovati; i < voci; ++i)
            QCOMPARE(cliente.itemText(i), QString());
        // Keys run parallel to the entries.
        for (int i : {0, trovati - 1}) {
            const auto riga = db.query(QStringLiteral("SELECT RagSociale FROM TabellaContatti WHERE Indice = ?"),
                                       {r.chiave(i).toLongLong()});
            QCOMPARE(riga.prima().testo(QStringLiteral("RagSociale")), cliente.itemText(i));
            QCOMPARE(indiceCliente.itemText(i), r.chiave(i));
        }
    }

    void usaUnIndice()
    {
        RicercaIncrementale r(&cliente, &indiceCliente, &guardia, perRagioneSociale());
        const auto piano = db.query(QStringLiteral("EXPLAIN QUERY PLAN ") + r.sql(), {QStringLiteral("Ros")});
        QString dettagli;
        for (int i = 0; i < piano.conta(); ++i)
            dettagli += piano.riga(i).testo(QStringLiteral("detail")) + QLatin1Char('\n');
        // SEARCH means a jump to the first name in the index, where SCAN would read through the
        // rows. The two parts are checked apart because SQLite may write COVERING between them.
        QVERIFY2(dettagli.contains(QStringLiteral("SEARCH TabellaContatti USING")) && dettagli.contains(QStringLiteral("INDEX RagSociale")), qPrintable(dettagli));
        // A temporary B-tree would mean sorting the matches before LIMIT could cut them; reading
        // in index order avoids it.
        QVERIFY2(!dettagli.contains(QStringLiteral("TEMP B-TREE")), qPrintable(dettagli));
        QVERIFY(r.sql().contains(QStringLiteral("LIMIT 99")));
    }

    void piuCampiECondizione()
    {
        auto d = perRagioneSociale();
        d.campoRicerca = QStringLiteral("Cognome");
        d.campiMostrati = QStringList{QStringLiteral("Cognome"), QStringLiteral("Nome")};
        d.condizione = QStringLiteral("Tipo = ?");
        // Lower case "a" matches the stored "A" through the NOCASE of Tipo.
        d.valoriCondizione = {QStringLiteral("a")};
        d.vociMinime = 7;
        RicercaIncrementale r(&cliente, nullptr, nullptr, d);
        r.impostaDatabase(&db);
        cliente.setEditText(QStringLiteral("Cognome 140"));
        r.cerca();
        // Multiples of 3 from 141: 141, 144, 147; odd numbers have no Nome.
        QCOMPARE(r.voci(), (QStringList{"Cognome 141 - ", "Cognome 144 - Nome", "Cognome 147 - "}));
        QCOMPARE(voci(cliente).size(), 7);
        r.impostaCondizione(QStringLiteral("Tipo = ?"), {QStringLiteral("B")});
        r.cerca();
        // 140 % 3 is 2, so 140 has Tipo B and now comes first; being even, it has a Nome.
        QCOMPARE(r.voci().first(), QStringLiteral("Cognome 140 - Nome"));
        // Field names are code, never typed text: anything but a plain name is refused.
        auto cattiva = perRagioneSociale();
        cattiva.campoRicerca = QStringLiteral("RagSociale; DROP TABLE x");
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, RicercaIncrementale(&cliente, nullptr, nullptr, cattiva));
    }

    void guardiaDellaFinestra()
    {
        RicercaIncrementale r(&cliente, &indiceCliente, &guardia, perRagioneSociale());
        r.impostaDatabase(&db);
        r.collega();
        // Filling by code with the guard up starts no search.
        guardia = true;
        cliente.setEditText(QStringLiteral("Rossi"));
        QCOMPARE(cliente.count(), 0);
        guardia = false;
        // Each change of the text searches; the search's own changes start none.
        bool guardiaDuranteRicerca = false;
        int cambi = 0;
        QObject contesto;
        // cliente outlives this test, so the connection hangs on contesto: declared after the
        // captured variables, it goes before them and disconnects the lambda. The |= keeps a
        // raised guard once seen, even if a later call finds it down.
        connect(&cliente, &QComboBox::editTextChanged, &contesto, [&] { ++cambi; guardiaDuranteRicerca |= guardia; });
        QLineEdit *edit = cliente.lineEdit();
        edit->setText(QStringLiteral("Ross"));
        QVERIFY(guardiaDuranteRicerca);
        QVERIFY(!guardia);
        QCOMPARE(r.voci().first(), QStringLiteral("Rossi"));
        QCOMPARE(cliente.currentText(), QStringLiteral("Ross"));
        QCOMPARE(edit->cursorPosition(), 4);
        // An error other than a lock goes to the handler, and the guard comes down.
        int errori = 0;
        r.impostaGestoreErrori([&](const DbError &e) { errori += e.numero() == TabellaMancante; });
        auto d = perRagioneSociale();
        // A plain name passes the constructor's check; the missing table shows up at the query.
        d.tabella = QStringLiteral("TabellaAssente");
        RicercaIncrementale assente(&cliente, nullptr, &guardia, d);
        assente.impostaDatabase(&db);
        assente.impostaGestoreErrori([&](const DbError &e) { errori += e.numero() == TabellaMancante; });
        assente.cerca();
        QCOMPARE(errori, 1);
        QVERIFY(!guardia);
    }

    void sceltaDiUnaVoce()
    {
        RicercaIncrementale r(&cliente, &indiceCliente, &guardia, perRagioneSociale());
        r.impostaDatabase(&db);
        r.collega();
        QSignalSpy scelto(&r, &RicercaIncrementale::scelto);
        QSignalSpy chiaveCambiata(&indiceCliente, &QComboBox::editTextChanged);
        cliente.setEditText(QStringLiteral("Rossi"));
        QCOMPARE(cliente.count(), 8);
        // Emitted by hand, since QComboBox sends activated for a user's choice and not for an
        // index set by code. Entry 1 is "Rossi Mario".
        emit cliente.activated(1);
        QCOMPARE(scelto.count(), 1);
        QCOMPARE(scelto.at(0).at(0).toString(), r.chiave(1));
        QCOMPARE(indiceCliente.currentText(), r.chiave(1));
        QVERIFY(chiaveCambiata.count() >= 1);          // the window hears the new key
        // The focus entering the box searches again.
        QWidget finestra;
        auto *altro = new QLineEdit(&finestra);
        auto *casella = new QComboBox(&finestra);
        casella->move(0, 40);
        // Declared after finestra, so it is destroyed while casella, a child of that window, still
        // exists.
        RicercaIncrementale f(casella, nullptr, nullptr, perRagioneSociale());
        f.impostaDatabase(&db);
        f.collega();
        finestra.show();
        QApplication::setActiveWindow(&finestra);
        QVERIFY(QTest::qWaitForWindowActive(&finestra));
        // The other field takes the focus first, so that the click below really moves it into
        // casella.
        altro->setFocus();
        QCOMPARE(casella->count(), 0);
        // By a click into its text, as the user does.
        QTest::mouseClick(casella->lineEdit(), Qt::LeftButton);
        QTRY_COMPARE(casella->count(), 99);
        // A padding entry: an empty key.
        QCOMPARE(r.scegli(5), QString());
        // Entries 0 and 1 are the matches for "Rossi"; 5 is a blank, so choosing it clears the key
        // set above.
        QCOMPARE(indiceCliente.currentText(), QString());
    }
};

// QTEST_MAIN creates the QApplication before the test object, whose combo box members need it.
QTEST_MAIN(TestRicerca)
#include "tst_ricerca.moc"
