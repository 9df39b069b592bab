/*
 * Checks how CaricaConfigurazione copies the first row of Configurazioni into the Globali values,
 * and how it behaves when the row, a field or the whole table is missing. init() builds a new
 * archive with an empty table before each test; the test then inserts what it needs, runs the
 * loading and compares the globals. Where a value must survive or be overwritten, the test first
 * gives it a recognisable one. The last two tests cover CaricaAbilitaMagazzino and the reset done
 * by Globali::azzera.
 */
#include "core/Configurazione.h"
#include "core/Globali.h"
#include "database/Database.h"

#include "ArchivioNudo.h"

#include <QtTest>

using namespace db;

class TestConfigurazione : public QObject {
    Q_OBJECT

    QTemporaryDir cartella;
    // The shared instance, so that the loading reads the same open archive the tests write to.
    Database &db() { return Database::istanza(); }

    void campo(const QString &nome, TipoCampo tipo, int larghezza = 0)
    {
        db().aggiungiCampo(QStringLiteral("Configurazioni"), {nome, tipo, larghezza, true});
    }

    // The nine values must follow the order of the column names below. RagSociale is not among
    // them and stays Null.
    void configurazione(const QVariantList &valori)
    {
        db().inserisci(QStringLiteral("Configurazioni"),
                       {"PrezzoAdOra", "PrezzoAdOraRiparazioni", "NomePersonalizzazione", "NomeUtenteEmail",
                        "PasswordEmail", "ImportazioneAutomaticaAnagrafiche", "AbilitaAllegatoG",
                        "AbilitaGestioneCantieri", "PrezzoDirittoDiChiamata"},
                       valori);
    }

private slots:
    void init()
    {
        Prova::archivioNudo(cartella);
        // The fields of the record that the loading reads, in the table's order.
        db().creaTabella(QStringLiteral("Configurazioni"), {QStringLiteral("Indice"), TipoCampo::AutoNumber});
        campo("RagSociale", TipoCampo::Text, 200);
        campo("PrezzoAdOra", TipoCampo::Double);
        campo("PrezzoAdOraRiparazioni", TipoCampo::Double);
        campo("NomePersonalizzazione", TipoCampo::Text, 250);
        campo("NomeUtenteEmail", TipoCampo::Text, 200);
        campo("PasswordEmail", TipoCampo::Text, 200);
        campo("ImportazioneAutomaticaAnagrafiche", TipoCampo::Long);
        campo("AbilitaAllegatoG", TipoCampo::Long);
        campo("AbilitaGestioneCantieri", TipoCampo::Long);
        campo("PrezzoDirittoDiChiamata", TipoCampo::Double);
    }
    // Closes the archive so that the next init() can start from a new one.
    void cleanup() { db().chiudi(); }

    void copiaIlRecord()
    {
        configurazione({45.5, 30.0, "Rossi", "officina@example.it", "protetta:xyz", 1, 1, 1, 25.0});
        CaricaConfigurazione();
        QCOMPARE(Globali::PrezzoAdOra, 45.5);
        QCOMPARE(Globali::PrezzoAdOraRiparazioni, 30.0);
        QCOMPARE(Globali::NomePersonalizzazione, QStringLiteral("Rossi"));
        QCOMPARE(Globali::CredenzialiEmail.NomeUtenteEmail, QStringLiteral("officina@example.it"));
        // The password arrives as stored, prefix included: the loading does not decode it.
        QCOMPARE(Globali::CredenzialiEmail.PasswordEmail, QStringLiteral("protetta:xyz"));
        QVERIFY(Globali::ImportazioneAutomaticaAnagrafiche);
        QVERIFY(Globali::AbilitaAllegatoG);
        QVERIFY(Globali::AbilitaGestioneCantieri);
        QCOMPARE(Globali::PrezzoDirittoDiChiamata, 25.0);
    }

    void tabellaVuotaLasciaTutto()
    {
        // Values unlike the defaults, so that a loading that reset the globals for want of a row
        // would show.
        Globali::PrezzoAdOra = 12;
        Globali::NomePersonalizzazione = QStringLiteral("Prima");
        CaricaConfigurazione();
        QCOMPARE(Globali::PrezzoAdOra, 12.0);
        QCOMPARE(Globali::NomePersonalizzazione, QStringLiteral("Prima"));
        QVERIFY(!Globali::AbilitaAllegatoG);
    }

    // Only 1 means ticked. The rows for -1 and 2 rule out a test for any non-zero value.
    void spunte_data()
    {
        QTest::addColumn<QVariant>("valore");
        QTest::addColumn<bool>("atteso");
        QTest::newRow("1") << QVariant(1) << true;
        QTest::newRow("-1") << QVariant(-1) << false;
        QTest::newRow("0") << QVariant(0) << false;
        QTest::newRow("2") << QVariant(2) << false;
        QTest::newRow("Null") << QVariant() << false;
    }
    void spunte()
    {
        QFETCH(QVariant, valore);
        QFETCH(bool, atteso);
        // Starting from the opposite value forces the loading to write the flag; for Null it must
        // turn true into false, not skip the field.
        Globali::AbilitaAllegatoG = !atteso;
        Globali::AbilitaGestioneCantieri = !atteso;
        Globali::ImportazioneAutomaticaAnagrafiche = !atteso;
        configurazione({0.0, 0.0, "", "", "", valore, valore, valore, 0.0});
        CaricaConfigurazione();
        QCOMPARE(Globali::AbilitaAllegatoG, atteso);
        QCOMPARE(Globali::AbilitaGestioneCantieri, atteso);
        QCOMPARE(Globali::ImportazioneAutomaticaAnagrafiche, atteso);
    }

    void recordVecchioConNull()
    {
        Globali::PrezzoDirittoDiChiamata = 99;
        Globali::NomePersonalizzazione = QStringLiteral("Prima");
        // Only two columns are filled, so the other fields are present but Null.
        db().inserisci(QStringLiteral("Configurazioni"), {"RagSociale", "PrezzoAdOra"}, {"Ditta", 40.0});
        CaricaConfigurazione();
        QCOMPARE(Globali::PrezzoAdOra, 40.0);
        // A Null in an existing row overwrites: 99 becomes 0 and "Prima" becomes empty. This
        // differs from an empty table, which leaves both as they were.
        QCOMPARE(Globali::PrezzoDirittoDiChiamata, 0.0);
        QCOMPARE(Globali::NomePersonalizzazione, QString(""));
    }

    // With several rows, the one inserted first supplies all the values.
    void primoRecord()
    {
        configurazione({10.0, 0.0, "Primo", "", "", 0, 0, 0, 0.0});
        configurazione({20.0, 0.0, "Secondo", "", "", 0, 0, 0, 0.0});
        CaricaConfigurazione();
        QCOMPARE(Globali::PrezzoAdOra, 10.0);
        QCOMPARE(Globali::NomePersonalizzazione, QStringLiteral("Primo"));
    }

    void nuovoPrezzoAllaChiusuraDelleImpostazioni()
    {
        configurazione({30.0, 0.0, "", "", "", 0, 0, 0, 0.0});
        CaricaConfigurazione();
        QCOMPARE(Globali::PrezzoAdOra, 30.0);
        db().esegui(QStringLiteral("UPDATE Configurazioni SET PrezzoAdOra = ?"), {35.0});
        // The global is a copy: a change in the table shows only after the next loading, so
        // whoever saves the settings has to run it again.
        QCOMPARE(Globali::PrezzoAdOra, 30.0);
        CaricaConfigurazione();
        QCOMPARE(Globali::PrezzoAdOra, 35.0);
    }

    void campoMancanteFermaLaCopia()
    {
        // A record without the last field: the copies before it keep their new values.
        db().chiudi();
        // The archive made by init() already has every field, so it is closed, deleted and created
        // again with PrezzoAdOra alone.
        QFile::remove(Globali::PercorsoArchivio);
        db().crea(Globali::PercorsoArchivio);
        db().creaTabella(QStringLiteral("Configurazioni"), {QStringLiteral("Indice"), TipoCampo::AutoNumber});
        campo("PrezzoAdOra", TipoCampo::Double);
        db().inserisci(QStringLiteral("Configurazioni"), {"PrezzoAdOra"}, {50.0});
        Globali::PrezzoDirittoDiChiamata = 7;
        Globali::PrezzoAdOraRiparazioni = 8;
        CaricaConfigurazione();
        QCOMPARE(Globali::PrezzoAdOra, 50.0);
        // PrezzoAdOra is copied first and becomes 50. The next field does not exist, so the
        // copying stops there and 8 and 7 survive, where a Null field would have given 0.
        QCOMPARE(Globali::PrezzoAdOraRiparazioni, 8.0);
        QCOMPARE(Globali::PrezzoDirittoDiChiamata, 7.0);
    }

    void tabellaMancanteSilenziosa()
    {
        // Reading a table that does not exist fails inside the loading, which must neither let the
        // error out nor touch the globals.
        db().eseguiScript(QStringLiteral("DROP TABLE Configurazioni"));
        Globali::PrezzoAdOra = 3;
        CaricaConfigurazione();
        QCOMPARE(Globali::PrezzoAdOra, 3.0);
    }

    void magazzinoSempreAttivo()
    {
        // The table is empty here, so the value 1 does not depend on a configuration row.
        CaricaAbilitaMagazzino();
        QCOMPARE(Globali::AbilitaMagazzino, 1);
    }

    void azzeraRipristinaTutto()
    {
        // One global of each kind is set: number, flag, text, and members inside a structure.
        Globali::IndiceInterventoDaAprire = 5;
        Globali::ClienteDaCaricare = true;
        Globali::DataSelezionata = QStringLiteral("01/02/2003");
        Globali::CredenzialiEmail.PasswordEmail = QStringLiteral("x");
        Globali::StampanteDocumenti.nome = QStringLiteral("PDF");
        Globali::ColoreRigaPrecedente = 255;
        Globali::azzera();
        QCOMPARE(Globali::IndiceInterventoDaAprire, 0);
        QVERIFY(!Globali::ClienteDaCaricare);
        QVERIFY(Globali::DataSelezionata.isEmpty());
        QVERIFY(Globali::CredenzialiEmail.PasswordEmail.isEmpty());
        QVERIFY(Globali::StampanteDocumenti.nessuna());
        QCOMPARE(Globali::ColoreRigaPrecedente, 0.0);
        // The reset also clears the archive path set during init(), so code that needs the path
        // must set it again afterwards.
        QVERIFY(Globali::PercorsoArchivio.isEmpty());
    }
};

QTEST_MAIN(TestConfigurazione)
#include "tst_Configurazione.moc"
