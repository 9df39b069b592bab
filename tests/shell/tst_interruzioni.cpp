// Maintenance killed at random moments: after every kill the database path holds a
// whole database with every row it had, and the next run is not blocked.
#include "Ambiente.h"

#include "core/Archivio.h"
#include "core/Globali.h"
#include "database/Database.h"
#include "shell/Manutenzione.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

namespace {

// The counts of these four tables stand for the database's contents in the comparisons below, so a
// table added here is checked after the kills too.
const char *const Tabelle[] = {"TabellaTecnici", "TabellaInterventi", "TabellaAssociataTecnici", "Variabili"};

// Opens the file with a connection of its own and returns the row count per table. Two results can
// be compared as whole maps, but a value changed inside a row does not show.
QMap<QString, qint64> righe(const QString &file)
{
    QMap<QString, qint64> r;
    db::Database d;
    d.apri(file);
    for (const char *t : Tabelle)
        r[QString::fromLatin1(t)] = d.scalare(QStringLiteral("SELECT count(*) FROM main.\"%1\"").arg(QString::fromLatin1(t))).toLongLong();
    return r;
}

// How one helper ended: stato tells a killed process from one that returned, and codice has a
// meaning only for the latter. It starts at -1 so that an unfilled result does not pass for
// success.
struct Esito {
    QProcess::ExitStatus stato = QProcess::NormalExit;
    int codice = -1;
    QByteArray uscita;
};

// Runs the helper in each folder at once and waits for every one.
QList<Esito> esegui(const QStringList &cartelle, const QString &operazione, const QList<long> &uccidiAl, const QString &backup)
{
    std::vector<std::unique_ptr<QProcess>> processi;
    for (int i = 0; i < cartelle.size(); ++i) {
        auto p = std::make_unique<QProcess>();
        // start() returns at once, so the helpers run side by side. The third argument is the step
        // at which the helper is to die; 0 lets it run to its end.
        p->start(QCoreApplication::applicationDirPath() + QStringLiteral("/helper_shell_manutenzione"),
                 {cartelle[i], operazione, QString::number(uccidiAl[i]), backup});
        processi.push_back(std::move(p));
    }
    QList<Esito> esiti;
    for (auto &p : processi) {
        p->waitForFinished(60000);
        esiti.append({p->exitStatus(), p->exitCode(), p->readAllStandardOutput() + p->readAllStandardError()});
    }
    return esiti;
}

// The target is emptied first because QFile::copy does not overwrite an existing file. Files
// directly in the folder are copied, subfolders are not.
void copiaCartella(const QString &da, const QString &a)
{
    QDir(a).removeRecursively();
    QDir().mkpath(a);
    for (const QString &f : QDir(da).entryList(QDir::Files))
        QFile::copy(da + QLatin1Char('/') + f, a + QLatin1Char('/') + f);
}

} // namespace

class TestInterruzioni : public QObject {
    Q_OBJECT

private slots:
    // A workstation that starts while compaction, restore or re-alignment holds the
    // database waits behind the busy notice and then saves into the new file.
    void secondaPostazioneAttende_data()
    {
        QTest::addColumn<QString>("operazione");
        QTest::newRow("compattazione") << "compatta";
        QTest::newRow("ripristino") << "ripristina";
        QTest::newRow("allineamento") << "allinea";
    }
    void secondaPostazioneAttende()
    {
        QFETCH(QString, operazione);
        Ambiente amb;
        auto &d = amb.db();
        d.esegui(QStringLiteral("INSERT INTO TabellaTecnici (Tecnico, Tipo) VALUES ('Rossi', 'Interno')"));
        const QString backup = amb.percorso(QStringLiteral("161226.mdb"));
        // Both copies are taken with Rossi already in, so the table holds Rossi after any of the
        // three operations and Bianchi makes two rows.
        d.copiaIn(backup);
        const QString copia = amb.percorso(QStringLiteral("copia-allineamento.mdb"));
        d.copiaIn(copia);

        QProcess altra;
        // The hook may be called at several steps; the flag starts the other workstation at the
        // first one only.
        bool partita = false;
        // Half way through the operation the other workstation starts; the operation
        // goes on only once that one has found the database held.
        Manutenzione::impostaGuasto([&](Manutenzione::Passo) {
            if (partita)
                return;
            partita = true;
            altra.start(QCoreApplication::applicationDirPath() + QStringLiteral("/helper_postazione"),
                        {amb.percorsoArchivio(), QStringLiteral("Bianchi")});
            // The wait holds the maintenance still until the other process has reported. A failed
            // QVERIFY leaves only the lambda: it is recorded, but the operation goes on.
            QVERIFY(altra.waitForReadyRead(30000));
            QCOMPARE(altra.readLine().trimmed(), QByteArray("ATTESA"));
        });
        if (operazione == QLatin1String("compatta"))
            Manutenzione::Compatta();
        else if (operazione == QLatin1String("ripristina")) {
            Manutenzione::Ripristina(backup);
            Archivio::apri();
        } else
            QVERIFY(Manutenzione::Riallinea(copia).isEmpty());
        // The hook refers to altra and partita, which end with this function, so it must be
        // removed before they do.
        Manutenzione::impostaGuasto({});
        QVERIFY(partita);
        QVERIFY(altra.waitForFinished(30000));
        QVERIFY2(altra.exitCode() == 0, altra.readAllStandardError().constData());
        QCOMPARE(altra.readAll().trimmed(), QByteArray("SALVATO"));
        // Saved into the file now at the database path, which this connection reads too.
        QCOMPARE(d.query(QStringLiteral("SELECT Tecnico FROM TabellaTecnici ORDER BY Indice")).conta(), 2);
        // A fresh connection opens the file by its path, so it would not find Bianchi if the row
        // had gone into the file that was replaced.
        db::Database altro;
        altro.apri(amb.percorsoArchivio());
        QCOMPARE(altro.scalare(QStringLiteral("SELECT count(*) FROM TabellaTecnici WHERE Tecnico = 'Bianchi'")).toInt(), 1);
    }

    void uccisaAPuntiCasuali_data()
    {
        QTest::addColumn<QString>("operazione");
        QTest::newRow("compattazione") << "compatta";
        QTest::newRow("ripristino") << "ripristina";
        QTest::newRow("allineamento") << "allinea";
    }
    void uccisaAPuntiCasuali()
    {
        QFETCH(QString, operazione);
        Ambiente amb;
        auto &d = amb.db();
        {
            db::Transazione t(d);
            for (int i = 1; i <= 300; ++i) {
                d.esegui(QStringLiteral("INSERT INTO TabellaTecnici (Tecnico, Tipo) VALUES (?, 'Interno')"), {QStringLiteral("Tecnico %1").arg(i)});
                d.esegui(QStringLiteral("INSERT INTO TabellaInterventi (NumeroIntervento, Cliente) VALUES (?, ?)"), {i, QString(100, QLatin1Char('c'))});
                d.esegui(QStringLiteral("INSERT INTO TabellaAssociataTecnici (IndiceAssociato, Tipo, Tecnico) VALUES (?, 'Intervento', 'Rossi')"), {i});
            }
            t.conferma();
        }
        d.esegui(QStringLiteral("DELETE FROM TabellaTecnici WHERE Indice % 3 = 0"));   // something to compact
        // The backup a restore puts in place: fewer rows than today's database.
        const QString backup = amb.percorso(QStringLiteral("backup/161226.mdb"));
        QDir().mkpath(amb.percorso(QStringLiteral("backup")));
        d.copiaIn(backup);
        d.esegui(QStringLiteral("DELETE FROM TabellaInterventi WHERE Indice > 250"));
        {
            db::Database b;
            b.apri(backup);
            // The backup now has 67 technicians (1 to 100 less 33 multiples of 3) and 300
            // interventions, today's archive 200 and 250. A mixture of the two matches neither set
            // of counts.
            b.esegui(QStringLiteral("DELETE FROM TabellaTecnici WHERE Indice > 100"));
        }
        // The archive is copied as a plain file below, so the connection is closed first.
        d.chiudi();
        const QString modello = amb.percorso(QStringLiteral("modello"));
        QDir().mkpath(modello);
        QVERIFY(QFile::copy(amb.percorsoArchivio(), modello + QStringLiteral("/Archivio.mdb")));
        const auto prima = righe(amb.percorsoArchivio());
        const auto delBackup = righe(backup);
        const bool ripristino = operazione == QLatin1String("ripristina");

        const QString lavoro = amb.percorso(QStringLiteral("lavoro"));
        copiaCartella(modello, lavoro);
        const Esito completa = esegui({lavoro}, operazione, {0}, backup).first();
        QVERIFY2(completa.codice == 0, completa.uscita.constData());
        // The number follows the 6 characters of "PASSI " and must be the last thing in the
        // output: toLong gives 0 for text that is not wholly a number, and the check on passi then
        // fails.
        const long passi = completa.uscita.mid(completa.uscita.indexOf("PASSI ") + 6).trimmed().toLong();
        QVERIFY(passi > 10);

        // A fixed seed gives the same kill points on each run, as long as the number of steps
        // stays the same.
        QRandomGenerator caso(41);
        constexpr int Insieme = 10;
        for (int giro = 0; giro < 30; giro += Insieme) {
            QStringList cartelle;
            QList<long> punti;
            for (int i = 0; i < Insieme; ++i) {
                cartelle << amb.percorso(QStringLiteral("lavoro%1").arg(i));
                // bounded(n) gives 0 to n-1, so the point lies between 1 and passi; a 0 would mean
                // no kill at all.
                punti << long(caso.bounded(quint32(passi))) + 1;
                copiaCartella(modello, cartelle.last());
            }
            const auto uccise = esegui(cartelle, operazione, punti, backup);
            for (int i = 0; i < Insieme; ++i) {
                const QString dove = QStringLiteral("punto %1 di %2: %3").arg(punti[i]).arg(passi).arg(QString::fromLocal8Bit(uccise[i].uscita));
                // A normal exit here would mean that the helper got past its kill point, and the
                // checks below would prove nothing.
                QVERIFY2(uccise[i].stato == QProcess::CrashExit, qPrintable(dove));
                const QString archivio = cartelle[i] + QStringLiteral("/Archivio.mdb");
                const QString difetto = db::Database::controlloIntegrita(archivio);
                QVERIFY2(difetto.isEmpty(), qPrintable(dove + difetto));
                const auto dopo = righe(archivio);
                // Compaction and re-alignment keep the counts whatever the moment. A restore may
                // have been killed on either side of the replacement, so the old counts or the
                // backup's are accepted.
                QVERIFY2(dopo == prima || (ripristino && dopo == delBackup), qPrintable(dove));
            }
            // The next run finds nothing in its way and keeps every row.
            const auto seguenti = esegui(cartelle, operazione, QList<long>(Insieme, 0), backup);
            for (int i = 0; i < Insieme; ++i) {
                QVERIFY2(seguenti[i].codice == 0, qPrintable(QStringLiteral("punto %1: %2").arg(punti[i]).arg(QString::fromLocal8Bit(seguenti[i].uscita))));
                // The uninterrupted restore must end on the backup's counts even in folders where
                // the killed one had not yet replaced the archive.
                QCOMPARE(righe(cartelle[i] + QStringLiteral("/Archivio.mdb")), ripristino ? delBackup : prima);
            }
        }
    }
};

QTEST_MAIN(TestInterruzioni)
#include "tst_interruzioni.moc"
