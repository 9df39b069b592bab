/*
 * Tests the saving and reading of named settings, kept as text in the table Variabili, one row for
 * each name. Values go in through SalvaVariabileTesto or SalvaVariabileSiNo and are checked both
 * through the matching read functions and by looking at the rows. Two hooks steer the error cases:
 * impostaGuasto makes chosen statements fail, and MostraAvvisoOccupato counts busy notices in
 * avvisi. Both outlive a single test, so cleanup removes them.
 */
#include "core/Archivio.h"
#include "core/Globali.h"
#include "core/Variabili.h"

#include "ArchivioNudo.h"

#include <QtTest>

using namespace db;

class TestVariabili : public QObject {
    Q_OBJECT

    QTemporaryDir cartella;
    int avvisi = 0;

    Database &db() { return Database::istanza(); }
    Risultato righe()
    {
        return db().query(QStringLiteral("SELECT NomeVar, ValoreStringa FROM Variabili ORDER BY NomeVar"));
    }

private slots:
    void init()
    {
        Prova::archivioNudo(cartella);
        db().creaTabella(QStringLiteral("Variabili"), {QStringLiteral("NomeVar"), TipoCampo::Text, 50, false});
        db().aggiungiCampo(QStringLiteral("Variabili"), {QStringLiteral("ValoreStringa"), TipoCampo::Text, 200, true});
        db().aggiungiIndice(QStringLiteral("Variabili"), {QStringLiteral("NomeVarInd"), QStringLiteral("NomeVar"), true, true});
        avvisi = 0;
        // Counts the notices instead of showing them. The lambda holds this, so it must not stay
        // installed after the test object is gone.
        Archivio::MostraAvvisoOccupato = [this] { ++avvisi; };
    }
    void cleanup()
    {
        // Needed even though bloccoRiprovato removes its own hook: if the save there threw, that
        // line would be skipped and the hook would keep a reference to a dead local variable.
        Database::impostaGuasto(nullptr);
        Archivio::MostraAvvisoOccupato = nullptr;
        db().chiudi();
    }

    void siNoSalvataSuUnaRiga()
    {
        SalvaVariabileSiNo(QStringLiteral("F_SchedaIntervento_Diretta"), true);
        Risultato r = righe();
        QCOMPARE(r.conta(), 1);
        // True is stored as the text -1 and false as 0; the second save must update the row, not
        // add another.
        QCOMPARE(r.prima().testo(QStringLiteral("ValoreStringa")), QStringLiteral("-1"));
        QVERIFY(LeggiVariabileSiNo(QStringLiteral("F_SchedaIntervento_Diretta")));

        SalvaVariabileSiNo(QStringLiteral("F_SchedaIntervento_Diretta"), false);
        r = righe();
        QCOMPARE(r.conta(), 1);
        QCOMPARE(r.prima().testo(QStringLiteral("ValoreStringa")), QStringLiteral("0"));
        QVERIFY(!LeggiVariabileSiNo(QStringLiteral("F_SchedaIntervento_Diretta")));
    }

    void chiaveAssente()
    {
        QCOMPARE(LeggiVariabileTesto(QStringLiteral("F_Magazzino_ListinoRic")), QString(""));
        QVERIFY(!LeggiVariabileSiNo(QStringLiteral("F_Magazzino_ListinoRic")));
    }

    void chiaveSenzaMaiuscole()
    {
        SalvaVariabileTesto(QStringLiteral("Seriali_TipoStampa"), QStringLiteral("Etichette A4"));
        QCOMPARE(LeggiVariabileTesto(QStringLiteral("seriali_TipoStampa")), QStringLiteral("Etichette A4"));
        // Saving under another spelling rewrites the same row, with the new spelling.
        SalvaVariabileTesto(QStringLiteral("SERIALI_TIPOSTAMPA"), QStringLiteral("Rotolo"));
        const Risultato r = righe();
        QCOMPARE(r.conta(), 1);
        QCOMPARE(r.prima().testo(QStringLiteral("NomeVar")), QStringLiteral("SERIALI_TIPOSTAMPA"));
        QCOMPARE(r.prima().testo(QStringLiteral("ValoreStringa")), QStringLiteral("Rotolo"));
    }

    void letturaSiNo_data()
    {
        QTest::addColumn<QString>("valore");
        QTest::addColumn<bool>("atteso");
        QTest::newRow("-1") << "-1" << true;
        QTest::newRow("1") << "1" << true;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("vuoto") << "" << false;
        QTest::newRow("lettere") << "abc" << false;
        // Leading spaces are skipped and the text after the number is ignored: this reads as 2,
        // hence true.
        QTest::newRow("spazi e numero") << "  2 righe" << true;
        QTest::newRow("0.5") << "0.5" << true;
        // Only the point is a decimal separator. Reading stops at the comma and leaves 0, hence
        // false, while 0.5 keeps its fraction and is true.
        QTest::newRow("0,5") << "0,5" << false;
    }
    void letturaSiNo()
    {
        QFETCH(QString, valore);
        QFETCH(bool, atteso);
        SalvaVariabileTesto(QStringLiteral("F_Cantieri_Diretta"), valore);
        QCOMPARE(LeggiVariabileSiNo(QStringLiteral("F_Cantieri_Diretta")), atteso);
    }

    void valoreNull()
    {
        // Written with plain SQL to be sure that the column holds a Null, which must read as an
        // empty text and as false.
        db().esegui(QStringLiteral("INSERT INTO Variabili (NomeVar, ValoreStringa) VALUES ('F_Cantieri_Diretta', NULL)"));
        QCOMPARE(LeggiVariabileTesto(QStringLiteral("F_Cantieri_Diretta")), QString(""));
        QVERIFY(!LeggiVariabileSiNo(QStringLiteral("F_Cantieri_Diretta")));
    }

    void troppoLunghiNonSalvati_data()
    {
        QTest::addColumn<QString>("chiave");
        QTest::addColumn<QString>("valore");
        // One character over the 50 that init gives to NomeVar; the value of 201 below is likewise
        // one over the 200 of ValoreStringa.
        QTest::newRow("chiave di 51") << QString(51, u'k') << "1";
        QTest::newRow("chiave vuota") << "" << "1";
        QTest::newRow("valore di 201") << "F_Documento_TipoDoc" << QString(201, u'v');
    }
    void troppoLunghiNonSalvati()
    {
        QFETCH(QString, chiave);
        QFETCH(QString, valore);
        // This row must survive each refused save. In the case of the long value the key is the
        // same, so the old text has to stay, neither replaced nor cut.
        SalvaVariabileTesto(QStringLiteral("F_Documento_TipoDoc"), QStringLiteral("Fattura"));
        SalvaVariabileTesto(chiave, valore);
        const Risultato r = righe();
        QCOMPARE(r.conta(), 1);
        QCOMPARE(r.prima().testo(QStringLiteral("ValoreStringa")), QStringLiteral("Fattura"));
    }

    void limitiAmmessi()
    {
        const QString chiave(50, u'k'), valore(200, u'v');
        SalvaVariabileTesto(chiave, valore);
        QCOMPARE(LeggiVariabileTesto(chiave), valore);
    }

    void bloccoRiprovato()
    {
        // Another workstation holds the lock for the first two attempts.
        int tentativi = 0;
        Database::impostaGuasto([&](const QString &sql) {
            // The name is tested first, so only statements on Variabili are counted. With
            // tentativi at 0 and 1 the statement fails, at 2 it goes through: two locks, hence two
            // notices.
            if (sql.contains(QStringLiteral("Variabili")) && tentativi++ < 2)
                throw DbError(Bloccato, QStringLiteral("bloccato"));
        });
        SalvaVariabileTesto(QStringLiteral("F_Documento_ListinoVendita"), QStringLiteral("Listino 2"));
        // Removed before the checks, so that the reads below run without the hook.
        Database::impostaGuasto(nullptr);
        QCOMPARE(avvisi, 2);
        QCOMPARE(LeggiVariabileTesto(QStringLiteral("F_Documento_ListinoVendita")), QStringLiteral("Listino 2"));
        QCOMPARE(righe().conta(), 1);
    }

    void altriErroriSilenziosi()
    {
        // A missing table is not a lock: the save must give up without an exception or a notice,
        // and the reads fall back to false and an empty text.
        db().eseguiScript(QStringLiteral("DROP TABLE Variabili"));
        SalvaVariabileSiNo(QStringLiteral("F_SchedaOfferta_Diretta"), true);
        QVERIFY(!LeggiVariabileSiNo(QStringLiteral("F_SchedaOfferta_Diretta")));
        QCOMPARE(LeggiVariabileTesto(QStringLiteral("F_SchedaOfferta_Diretta")), QString(""));
        QCOMPARE(avvisi, 0);
    }
};

QTEST_MAIN(TestVariabili)
#include "tst_Variabili.moc"
