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

#include <QProcess>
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

    // Runs the whole program's start in each folder at once (a process each, its home
    // there), killed before the statement given (0: not killed); their outputs.
    static QList<QByteArray> avviiUccisi(const QStringList &cartelle, const QList<long> &uccidiAl)
    {
        std::vector<std::unique_ptr<QProcess>> processi;
        for (int i = 0; i < cartelle.size(); ++i) {
            auto p = std::make_unique<QProcess>();
            QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
            ambiente.insert(QStringLiteral("HOME"), cartelle[i]);
            p->setProcessEnvironment(ambiente);
            p->start(qEnvironmentVariable("BREVANTO_TEST_BIN") + QStringLiteral("/helper_programma_avvio"),
                     {cartelle[i], QString::number(uccidiAl[i])});
            processi.push_back(std::move(p));
        }
        QList<QByteArray> uscite;
        for (auto &p : processi) {
            p->waitForFinished(120000);
            uscite << p->readAllStandardOutput() + p->readAllStandardError();
        }
        return uscite;
    }
    static void copiaCartella(const QString &da, const QString &a)
    {
        QDir(a).removeRecursively();
        QDir().mkpath(a);
        for (const QString &f : QDir(da).entryList(QDir::Files))
            QFile::copy(da + QLatin1Char('/') + f, a + QLatin1Char('/') + f);
    }
    // The configuration record and the version as a start left them, its folder's name
    // left out.
    static QString configurazione(const QString &archivio)
    {
        db::Database d;
        d.apri(archivio);
        QStringList valori;
        const db::Risultato r = d.query(QStringLiteral("SELECT * FROM Configurazioni ORDER BY Indice"));
        for (int i = 0; i < r.conta(); ++i)
            for (const QString &campo : d.campi(QStringLiteral("Configurazioni")))
                if (campo.compare(QLatin1String("Logo"), Qt::CaseInsensitive) != 0) {
                    const QVariant v = r.riga(i).valore(campo);
                    valori << campo + QLatin1Char('=') + (v.isNull() ? QStringLiteral("NULL") : v.toString());
                }
        valori << QStringLiteral("Versione=") + d.scalare(QStringLiteral("SELECT Versione FROM TabellaVersione")).toString();
        // Each start has its home in its own folder (the backup folder names it).
        return valori.join(QLatin1Char('\n')).replace(QFileInfo(archivio).absolutePath(), QStringLiteral("<cartella>"));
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

    // A first start after an upgrade killed at any moment from the version's write to its
    // end: the next start leaves the configuration record as one start left uninterrupted
    // does (the older fields filled, the version written), on an archive with its record
    // and on one without, whose record the upgrade's nested start makes.
    void avvioUccisoDopoLAggiornamento_data()
    {
        QTest::addColumn<bool>("conRecord");
        QTest::newRow("con il record delle impostazioni") << true;
        QTest::newRow("senza il record delle impostazioni") << false;
    }
    void avvioUccisoDopoLAggiornamento()
    {
        QFETCH(bool, conRecord);
        Ambiente amb;
        amb.db().esegui(QStringLiteral("INSERT INTO TabellaVersione (Versione) VALUES ('2.0.9')"));
        if (conRecord)
            amb.db().esegui(QStringLiteral("INSERT INTO Configurazioni (RagSociale, Password) VALUES ('Termoidraulica Rossi', '')"));
        amb.db().chiudi();
        const QString modello = amb.percorso(QStringLiteral("modello"));
        QDir().mkpath(modello);
        QVERIFY(QFile::copy(amb.percorsoArchivio(), modello + QStringLiteral("/Archivio.mdb")));

        const QString intera = amb.percorso(QStringLiteral("intera"));
        copiaCartella(modello, intera);
        const QByteArray uscita = avviiUccisi({intera}, {0}).first();
        static const QRegularExpression passi(QStringLiteral("PASSI (\\d+) VERSIONE (\\d+)"));
        const auto m = passi.match(QString::fromLocal8Bit(uscita));
        QVERIFY2(m.hasMatch(), uscita.constData());
        const long tutti = m.captured(1).toLong(), versione = m.captured(2).toLong();
        QVERIFY2(versione > 0 && versione < tutti, uscita.constData());
        const QString attesa = configurazione(intera + QStringLiteral("/Archivio.mdb"));
        QVERIFY(attesa.contains(QStringLiteral("NomeCampoOpzioni1=\n")));
        for (const char *campo : {"Password", "NomeCampoOpzioni1", "NomeCampoOpzioni5", "CheckOpzioni2", "ImportazioneTecnici",
                                  "NomeUtenteEmail", "PasswordEmail"})
            QVERIFY2(!attesa.contains(QLatin1String(campo) + QStringLiteral("=NULL")), qPrintable(attesa));
        QVERIFY(attesa.contains(QStringLiteral("Versione=") + QLatin1String(Avviamento::Versione)));

        // Every point from a while before the version's write to the end, in batches.
        QList<long> punti;
        const long primo = std::max(1L, versione - 40);
        const long passo = std::max(1L, (tutti - primo) / 40);
        for (long p = primo; p <= tutti; p += passo)
            punti << p;
        constexpr int Insieme = 8;
        for (int da = 0; da < punti.size(); da += Insieme) {
            const QList<long> giro = punti.mid(da, Insieme);
            QStringList cartelle;
            for (int i = 0; i < giro.size(); ++i) {
                cartelle << amb.percorso(QStringLiteral("uccisa%1").arg(i));
                copiaCartella(modello, cartelle.last());
            }
            const auto uccise = avviiUccisi(cartelle, giro);
            const auto seguenti = avviiUccisi(cartelle, QList<long>(giro.size(), 0));
            for (int i = 0; i < giro.size(); ++i) {
                const QString dove = QStringLiteral("ucciso al passo %1 di %2 (versione al %3): %4")
                                         .arg(giro[i]).arg(tutti).arg(versione).arg(QString::fromLocal8Bit(seguenti[i]));
                QVERIFY2(seguenti[i].contains("PASSI "), qPrintable(dove));
                const QStringList righe = configurazione(cartelle[i] + QStringLiteral("/Archivio.mdb")).split(QLatin1Char('\n'));
                QStringList diverse;
                for (const QString &r : righe)
                    if (!attesa.split(QLatin1Char('\n')).contains(r))
                        diverse << r;
                QVERIFY2(diverse.isEmpty() && righe.size() == attesa.count(QLatin1Char('\n')) + 1,
                         qPrintable(diverse.join(QStringLiteral(", ")) + QStringLiteral(" - ") + dove));
            }
        }
    }
};

QTEST_MAIN(TestAggiornamento)
#include "tst_aggiornamento.moc"
