// The version upgrade at start-up: a schema run that could not add every field
// leaves the old version in place, so the next start runs it again. An archive of a
// later version is left untouched; an index that another program dropped is made again.
#include "Ambiente.h"
#include "AvvioProva.h"

#include "core/Finestre.h"
#include "core/Globali.h"
#include "core/Percorsi.h"
#include "core/Programma.h"
#include "platform/FileIni.h"
#include "schema/Schema.h"
#include "schema/Tabelle.h"
#include "shell/Avviamento.h"
#include "shell/Avvio.h"

#include <QScopeGuard>
#include <QtTest>
#include <sqlite3.h>

class TestAggiornamento : public QObject {
    Q_OBJECT

    QTemporaryDir casa;
    int fini = 0;

    static Avvio *avvia() { return AvvioProva::avvia(); }

    static QByteArray contenuto(const QString &file) { return AvvioProva::contenuto(file); }

    // A version later than the program's that a comparison of texts would put before it
    // (2.10.0 against 2.2.0).
    static QString versioneSuccessiva()
    {
        const QStringList n = QString::fromLatin1(Avviamento::Versione).split(QLatin1Char('.'));
        return QStringLiteral("%1.%2.0").arg(n.value(0), QString::number(n.value(1).toInt() + 8));
    }

    // A statement run by a connection of another program on the file (the sqlite3 tool).
    static void eseguiDaFuori(const QString &archivio, const char *sql)
    {
        sqlite3 *h = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(archivio).constData(), &h, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        char *errore = nullptr;
        const int rc = sqlite3_exec(h, sql, nullptr, nullptr, &errore);
        const QString testo = QString::fromUtf8(errore ? errore : "");
        sqlite3_free(errore);
        sqlite3_close(h);
        QVERIFY2(rc == SQLITE_OK, qPrintable(testo));
    }

private slots:
    void initTestCase()
    {
        AvvioProva::prepara(casa.path(), fini);
    }
    void init() { fini = 0; }
    void cleanup() { db::Database::impostaGuasto({}); }

    void campoNonAggiuntoRipeteLAggiornamento()
    {
        Ambiente amb;
        const QString campo = schema::tabella(QStringLiteral("TabellaInterventi"))->campi.back().nome;
        amb.db().esegui(QStringLiteral("INSERT INTO TabellaVersione (Versione) VALUES ('2.0.9')"));
        amb.db().esegui(QStringLiteral("INSERT INTO Configurazioni (RagSociale, Password) VALUES ('Termoidraulica Rossi', '')"));
        amb.db().esegui(QStringLiteral("ALTER TABLE TabellaInterventi DROP COLUMN \"%1\"").arg(campo));
        QVERIFY(!amb.db().campi(QStringLiteral("TabellaInterventi")).contains(campo));

        // The disk refuses the new field: the run skips the step, the version stays.
        db::Database::impostaGuasto([campo](const QString &sql) {
            if (sql.contains(QLatin1String("ADD COLUMN")) && sql.contains(campo))
                throw db::DbError(db::ErroreGenerico, QStringLiteral("disco pieno"));
        });
        amb.copione().messaggioCheIniziaCon(QStringLiteral("AGGIORNAMENTO NON COMPLETATO"));
        QVERIFY(avvia());
        QCOMPARE(fini, 0);
        QCOMPARE(amb.copione().messaggi().last().icona, Dialoghi::Icona::Critico);
        QCOMPARE(amb.db().scalare(QStringLiteral("SELECT Versione FROM TabellaVersione")).toString(), QStringLiteral("2.0.9"));
        QVERIFY(!amb.db().campi(QStringLiteral("TabellaInterventi")).contains(campo));

        // The next start runs the upgrade again and completes it.
        db::Database::impostaGuasto({});
        Finestre::scaricaTutte();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        amb.copione().messaggio(QStringLiteral("E' stato eseguito un aggiornamento"));
        QVERIFY(avvia());
        QCOMPARE(amb.db().scalare(QStringLiteral("SELECT Versione FROM TabellaVersione")).toString(),
                 QString::fromLatin1(Avviamento::Versione));
        QVERIFY(amb.db().campi(QStringLiteral("TabellaInterventi")).contains(campo));
    }

    // An archive that a later program brought up to date: one message naming both
    // versions and the update, and the end, with nothing written to the archive (no
    // upgrade of the field it lacks, no index, no stamp, no expired contract marked).
    // Answered yes, the message starts the updater for this workstation.
    void archivioPiuRecenteNonToccato_data()
    {
        QTest::addColumn<QString>("versione");
        QTest::addColumn<bool>("aggiorna");
        QTest::newRow("9.9.9") << "9.9.9" << false;
        QTest::newRow("numeri, non testi") << versioneSuccessiva() << false;
        QTest::newRow("aggiornamento avviato") << "9.9.9" << true;
    }
    void archivioPiuRecenteNonToccato()
    {
        QFETCH(QString, versione);
        QFETCH(bool, aggiorna);
        Ambiente amb;
        const QString campo = schema::tabella(QStringLiteral("TabellaInterventi"))->campi.back().nome;
        amb.db().esegui(QStringLiteral("INSERT INTO TabellaVersione (Versione) VALUES (?)"), {versione});
        amb.db().esegui(QStringLiteral("INSERT INTO Configurazioni (RagSociale, Password) VALUES ('Termoidraulica Rossi', '')"));
        amb.db().esegui(QStringLiteral("ALTER TABLE TabellaInterventi DROP COLUMN \"%1\"").arg(campo));
        amb.db().esegui(QStringLiteral("DROP INDEX TabellaContrattiAssistenza__RicercaStatoAl"));
        amb.db().esegui(QStringLiteral("INSERT INTO TabellaContrattiAssistenza (NumeroContratto, Stato, Al) VALUES (1, 'In Corso', ?)"),
                        {QDate::currentDate().addDays(-1)});
        amb.db().chiudi();
        const QString archivio = amb.percorsoArchivio();
        const QByteArray prima = contenuto(archivio);

        QStringList avviati;
        Avviamento::AvviaProgramma = [&](const QString &p, const QString &) {
            avviati << p;
            return true;
        };
        const auto ripristina = qScopeGuard([] { Avviamento::AvviaProgramma = {}; });
        if (aggiorna) {
            QFile download(amb.percorso(QStringLiteral("Download")));
            QVERIFY(download.open(QIODevice::WriteOnly));
            download.write("#!/bin/sh\nexit 0\n");
        }
        const QString testo = Avviamento::testoArchivioPiuRecente(archivio, versione, QString::fromLatin1(Avviamento::Versione));
        QVERIFY(testo.contains(versione));
        QVERIFY(testo.contains(QLatin1String(" versione ") + QLatin1String(Avviamento::Versione)));
        QVERIFY(testo.contains(QLatin1String("\"Scarica Aggiornamenti\"")));
        amb.copione().messaggio(testo, aggiorna ? Dialoghi::Risposta::Si : Dialoghi::Risposta::No);
        QVERIFY(!avvia());
        QCOMPARE(fini, 1);
        QCOMPARE(amb.copione().messaggi().size(), 1);
        QCOMPARE(amb.copione().messaggi().first().icona, Dialoghi::Icona::Critico);

        db::Database::istanza().chiudi();
        QVERIFY(contenuto(archivio) == prima);
        QVERIFY(!QFile::exists(archivio + QStringLiteral("-journal")));
        QCOMPARE(avviati.size(), aggiorna ? 1 : 0);
        if (aggiorna)
            QCOMPARE(FileIni::leggi(Percorsi::cartellaCondivisa() + QStringLiteral("/Programma.inf"), QStringLiteral("Programma"),
                                    QStringLiteral("Versione")),
                     QString::fromLatin1(Avviamento::Versione));
    }

    // The schema run itself (the settings' change of archive, a restore) writes nothing
    // to a later version's archive either.
    void schemaNonScriveInUnArchivioPiuRecente()
    {
        Ambiente amb;
        const QString campo = schema::tabella(QStringLiteral("TabellaInterventi"))->campi.back().nome;
        amb.db().esegui(QStringLiteral("INSERT INTO TabellaVersione (Versione) VALUES ('9.9.9')"));
        amb.db().esegui(QStringLiteral("ALTER TABLE TabellaInterventi DROP COLUMN \"%1\"").arg(campo));
        amb.db().chiudi();
        const QByteArray prima = contenuto(amb.percorsoArchivio());
        schema::eseguiSchema({});
        db::Database::istanza().chiudi();
        QVERIFY(contenuto(amb.percorsoArchivio()) == prima);
    }

    // An index that another program dropped, the stamp of the indexes left as it was,
    // is made again at the next start.
    void indiceToltoDaUnAltroProgramma()
    {
        Ambiente amb;
        AvvioProva::archivioPronto(amb.db());
        schema::aggiungiIndiciMancanti(amb.db());
        const qint64 timbro = amb.db().scalare(QStringLiteral("PRAGMA user_version")).toLongLong();
        QVERIFY(timbro != 0);
        amb.db().chiudi();
        eseguiDaFuori(amb.percorsoArchivio(), "DROP INDEX \"TabellaInterventi__RicercaData\"");
        amb.db().apri(amb.percorsoArchivio());
        QCOMPARE(amb.db().scalare(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'TabellaInterventi__RicercaData'")).toInt(), 0);
        QCOMPARE(amb.db().scalare(QStringLiteral("PRAGMA user_version")).toLongLong(), timbro);
        amb.db().chiudi();

        QVERIFY(avvia());
        QCOMPARE(fini, 0);
        QCOMPARE(amb.db().scalare(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'TabellaInterventi__RicercaData'")).toInt(), 1);
        // Stamped again: the start that follows reads only the header.
        QStringList eseguite;
        db::Database::impostaGuasto([&](const QString &sql) { eseguite << sql; });
        QCOMPARE(schema::aggiungiIndiciMancanti(amb.db()), 0);
        QCOMPARE(eseguite.size(), 2);
    }
};

QTEST_MAIN(TestAggiornamento)
#include "tst_aggiornamento.moc"
