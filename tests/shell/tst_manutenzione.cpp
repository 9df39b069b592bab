// Archive maintenance without windows: backups, compaction, restore, re-alignment,
// deletion and the database path, on real files in a temporary program folder.
#include "Ambiente.h"
#include "Danni.h"
#include "AltroProgramma.h"
#include "Postazione.h"
#include "WalEstraneo.h"

#include "core/Archivio.h"
#include "core/Globali.h"
#include "core/Percorsi.h"
#include "core/Programma.h"
#include "core/SegretoProtetto.h"
#include "database/Database.h"
#include "database/UtentiCollegati.h"
#include "schema/Tabelle.h"
#include "shell/Manutenzione.h"

#include <QDir>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QProcess>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using Dialoghi::Risposta;

namespace {

// It derives from no exception class, so a catch for db::DbError or std::exception lets it pass,
// as a real death of the process would.
struct Ucciso {};   // the process dies here: no handler of ours runs any more

// Expected word for word when another user is connected. It is read as UTF-8 where it is used,
// because of the accented letter.
const char *const InUsoCompattazione =
    "ATTENZIONE!   Ottimizzazione Impossibile.     La base-dati è occupata da un'altra applicazione.";

// A table name cannot be a bound parameter, so it is put into the text in double quotes. The main
// prefix keeps a temporary table of the same name from being counted instead.
int conta(db::Database &d, const QString &tabella)
{
    return d.scalare(QStringLiteral("SELECT count(*) FROM main.\"%1\"").arg(tabella)).toInt();
}

// Rows read from a file by a connection of its own.
int contaNelFile(const QString &file, const QString &tabella)
{
    // A second connection sees only what has been committed, so a count from here speaks for the
    // file and not for the pending state of the test's own connection.
    db::Database d;
    d.apri(file);
    return conta(d, tabella);
}

// The bytes of the first of the files that exists.
QByteArray contenuto(const QString &file, const QString &altrimenti = {})
{
    // The second name is used only when the first file is absent and a second name was given. A
    // file that cannot be opened gives an empty array, so callers that need content must check for
    // it.
    QFile f(QFile::exists(file) || altrimenti.isEmpty() ? file : altrimenti);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Whether a user of the given group, not the owner, may write the archive and read its
// key: a process of its own turned into that user.
bool apribileDa(uid_t utente, gid_t gruppo, const QString &archivio, const QString &chiave)
{
    // The names are encoded before the fork, so the child has nothing left to do but system calls.
    const QByteArray a = QFile::encodeName(archivio), k = QFile::encodeName(chiave);
    const pid_t figlio = ::fork();
    if (figlio == 0) {
        // The order matters: once setuid has given up root, the groups can no longer be changed.
        // setgroups also drops the extra groups inherited from root, which could otherwise grant
        // the access being tested. _exit ends the child without running the exit handlers it
        // shares with the test process.
        if (::setgroups(1, &gruppo) != 0 || ::setgid(gruppo) != 0 || ::setuid(utente) != 0)
            ::_exit(3);
        ::_exit(::open(a.constData(), O_RDWR) >= 0 && ::open(k.constData(), O_RDONLY) >= 0 ? 0 : 1);
    }
    int stato = 0;
    // A failed fork (-1), a child ended by a signal, exit code 3 for a failed change of user and 1
    // for a refused file all give false.
    return figlio > 0 && ::waitpid(figlio, &stato, 0) == figlio && WIFEXITED(stato) && WEXITSTATUS(stato) == 0;
}

// Adds the rows in one transaction, so they are committed together and a large number stays quick.
// The names are the prefix and a counter from 0: 3 rows with "T" are T0, T1 and T2.
void aggiungiTecnici(db::Database &d, int quanti, const QString &prefisso)
{
    db::Transazione t(d);
    for (int i = 0; i < quanti; ++i)
        d.esegui(QStringLiteral("INSERT INTO TabellaTecnici (Tecnico, Tipo) VALUES (?, ?)"),
                 {prefisso + QString::number(i), QStringLiteral("Interno")});
    t.conferma();
}

// The e-mail password "segreta" stored protected by the archive's key: what is stored.
std::optional<QString> passwordDellArchivio(Ambiente &amb)
{
    // The key is chosen by the archive's path, so the text returned can be opened only with that
    // archive's key. When protection fails no row is inserted and the empty result goes back to
    // the caller, which must check it.
    const auto protetta = SegretoProtetto::proteggi(QStringLiteral("segreta"), amb.percorsoArchivio());
    if (protetta)
        amb.db().inserisci(QStringLiteral("Configurazioni"), {{QStringLiteral("PasswordEmail"), *protetta}});
    return protetta;
}

} // namespace

// Each test builds its own Ambiente, a program folder with an archive, and lists in its copione
// the dialogs it expects with the answers to give; then it calls Manutenzione and looks at the
// files and rows left behind. The home folder and the two fault hooks are state shared by the
// whole process, so init and cleanup set them around each test.
class TestManutenzione : public QObject {
    Q_OBJECT

    QScopedPointer<QTemporaryDir> casa;

private slots:
    // Qt Test calls this before each test function and each of its data rows. The fresh home
    // folder keeps the automatic backup out of the user's real one.
    void init()
    {
        casa.reset(new QTemporaryDir);
        Percorsi::impostaCasa(casa->path());
        Manutenzione::impostaGuasto({});
        db::Database::impostaGuasto({});
    }
    // This runs after a failed or skipped test too, so a hook that refers to a test's local
    // variables does not outlive it into the next test.
    void cleanup()
    {
        Manutenzione::impostaGuasto({});
        db::Database::impostaGuasto({});
        Percorsi::impostaCasa({});
    }

    // ---- Backups -----------------------------------------------------------------

    void backupDelGiorno()
    {
        Ambiente amb;
        aggiungiTecnici(amb.db(), 3, QStringLiteral("T"));
        const QString cartella = amb.percorso(QStringLiteral("copie"));
        // The file name is day, month and two-digit year: 16 December 2026 becomes 161226.mdb, and
        // the day after it 171226.mdb.
        const QDate giorno(2026, 12, 16);

        // The final separator is part of the argument, because folder and file name are joined as
        // plain text; the last case of this test shows what happens without it.
        auto esito = Manutenzione::Backup(cartella + QLatin1Char('/'), giorno);
        QVERIFY2(esito.riuscito, qPrintable(esito.errore));
        const QString file = cartella + QStringLiteral("/161226.mdb");
        QVERIFY(QFile::exists(file));
        QCOMPARE(contaNelFile(file, QStringLiteral("TabellaTecnici")), conta(amb.db(), QStringLiteral("TabellaTecnici")));
        // The backup also leaves a copia.mdb in the program folder.
        QVERIFY(QFile::exists(amb.percorso(QStringLiteral("copia.mdb"))));

        // The same day again replaces it; the next day adds a file.
        aggiungiTecnici(amb.db(), 2, QStringLiteral("U"));
        QVERIFY(Manutenzione::Backup(cartella + QLatin1Char('/'), giorno).riuscito);
        QVERIFY(Manutenzione::Backup(cartella + QLatin1Char('/'), giorno.addDays(1)).riuscito);
        // The archive has grown from 3 to 5 technicians since the first backup, so equal counts
        // show that the day's file was written again and not kept.
        QCOMPARE(contaNelFile(file, QStringLiteral("TabellaTecnici")), conta(amb.db(), QStringLiteral("TabellaTecnici")));
        QCOMPARE(QDir(cartella).entryList({QStringLiteral("*.mdb")}, QDir::Files),
                 QStringList({QStringLiteral("161226.mdb"), QStringLiteral("171226.mdb")}));

        // A folder text without its final separator: the file lies beside the folder.
        QVERIFY(Manutenzione::Backup(amb.percorso(QStringLiteral("Dati")), giorno).riuscito);
        // "Dati" and "161226.mdb" joined without a separator give Dati161226.mdb in the program
        // folder.
        QVERIFY(QFile::exists(amb.percorso(QStringLiteral("Dati161226.mdb"))));
        QVERIFY(QFileInfo(amb.percorso(QStringLiteral("Dati"))).isDir());
    }

    void backupAutomaticoNellaCartellaFissa()
    {
        Ambiente amb;
        Manutenzione::BackupAutomatico();
        const QString file = Percorsi::cartellaBackupAutomatico() + QLatin1Char('/') + Manutenzione::NomeBackup(QDate::currentDate());
        // Checked first, so that the test fails if the path leads outside its temporary home.
        QVERIFY(file.startsWith(casa->path()));
        QVERIFY(QFile::exists(file));
        QCOMPARE(contaNelFile(file, QStringLiteral("Variabili")), conta(amb.db(), QStringLiteral("Variabili")));
    }

    void backupAttendeBloccoDiUnAltraPostazione()
    {
        Ambiente amb;
        aggiungiTecnici(amb.db(), 3, QStringLiteral("T"));
        int avvisi = 0;
        // The notice is a function shared by the whole program. The guard clears it even when a
        // QVERIFY returns early, while the counter it refers to still exists.
        const auto ripristina = qScopeGuard([] { Archivio::MostraAvvisoOccupato = {}; });
        QProcess altra;
        // The other process must hold the lock before the backup starts, otherwise there would be
        // nothing to wait for.
        QVERIFY(altroProgrammaBlocca(altra, {QStringLiteral("blocca"), amb.percorsoArchivio(), QStringLiteral("0")}));
        liberaAlPrimoAvviso(altra, avvisi);

        const QString cartella = amb.percorso(QStringLiteral("copie"));
        const auto esito = Manutenzione::Backup(cartella + QLatin1Char('/'), QDate(2026, 12, 16));
        QVERIFY2(esito.riuscito, qPrintable(esito.errore));
        // At least one notice proves that the backup really met the lock; success alone would not
        // tell.
        QVERIFY(avvisi > 0);
        QCOMPARE(contaNelFile(cartella + QStringLiteral("/161226.mdb"), QStringLiteral("TabellaTecnici")),
                 conta(amb.db(), QStringLiteral("TabellaTecnici")));
        altra.waitForFinished(60000);
    }

    void backupNonRiuscitoLoDice()
    {
        Ambiente amb;
        // An ordinary file stands where the path needs a folder, so un-file/sotto cannot be
        // created, whatever rights the test runs with.
        QFile ostacolo(amb.percorso(QStringLiteral("un-file")));
        QVERIFY(ostacolo.open(QIODevice::WriteOnly));
        ostacolo.close();
        const auto esito = Manutenzione::Backup(amb.percorso(QStringLiteral("un-file/sotto/")), QDate(2026, 12, 16));
        QVERIFY(!esito.riuscito);
        QVERIFY(!esito.errore.isEmpty());
        // The automatic one reports its failure to the caller too.
        QFile ostacoloAutomatico(Percorsi::cartellaBackupAutomatico());
        // The same obstacle for the automatic backup: opening for writing creates a file under the
        // very name its folder should have.
        QVERIFY(ostacoloAutomatico.open(QIODevice::WriteOnly));
        ostacoloAutomatico.close();
        const auto automatico = Manutenzione::BackupAutomatico();
        QVERIFY(!automatico.riuscito);
        QVERIFY(!automatico.errore.isEmpty());
    }

    void dataDalNome_data()
    {
        // An empty date means that the name yields none and the error message is expected.
        // Separators and words around the digits are ignored, and the year may have two or four
        // digits, but a day 32 is refused.
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("data");
        QTest::newRow("sei cifre") << "161226.mdb" << "16/12/2026";
        QTest::newRow("zero iniziale") << "051226.mdb" << "05/12/2026";
        QTest::newRow("otto cifre") << "05122026.mdb" << "05/12/2026";
        QTest::newRow("trattini") << "16-12-26.mdb" << "16/12/2026";
        QTest::newRow("con parola") << "backup 161226.mdb" << "16/12/2026";
        QTest::newRow("copia") << "copia.mdb" << "";
        QTest::newRow("archivio") << "Archivio.mdb" << "";
        QTest::newRow("giorno impossibile") << "321226.mdb" << "";
    }
    void dataDalNome()
    {
        QFETCH(QString, nome);
        QFETCH(QString, data);
        Ambiente amb;
        // The message has to be in the script before the call, since it is answered while the call
        // is running.
        if (data.isEmpty())
            amb.copione().messaggio(QStringLiteral("La data non è corretta"));
        QCOMPARE(Manutenzione::DataDaNomeBackup(nome), data);
        if (data.isEmpty())
            QCOMPARE(amb.copione().messaggi().last().titolo, QStringLiteral("DATA"));
    }

    // ---- Compaction --------------------------------------------------------------

    void compattazioneRiuscita()
    {
        Ambiente amb;
        // 2000 names of over 200 characters fill many pages, and deleting all but ten rows leaves
        // those pages free inside the file. Only the compaction gives the space back, which is
        // what the size comparison measures.
        aggiungiTecnici(amb.db(), 2000, QString(200, QLatin1Char('x')));
        amb.db().esegui(QStringLiteral("DELETE FROM TabellaTecnici WHERE Indice > 10"));
        const qint64 prima = QFileInfo(amb.percorsoArchivio()).size();
        bool terminato = false;
        // The program's end is replaced by a flag, so that the test process survives it; the call
        // returns the former function, which is put back afterwards.
        const auto fine = Programma::impostaFine([&](int) { terminato = true; });

        amb.copione()
            .input(QStringLiteral("confermo"))
            .messaggio(QStringLiteral("CONFERMI L'OTTIMIZZAZIONE DEL DATABASE"), Risposta::Si)
            .messaggio(QStringLiteral("Ottimizzazione conclusa, Riavviare il programma"));
        // Started from Avvio, the compaction ends the program and its message asks for a restart.
        // The tests that start it from Configurazioni expect the shorter message.
        Manutenzione::Ottimizzazione(Manutenzione::Origine::Avvio);
        Programma::impostaFine(fine);

        QVERIFY(terminato);
        QVERIFY(QFileInfo(amb.percorsoArchivio()).size() < prima);
        QCOMPARE(conta(amb.db(), QStringLiteral("TabellaTecnici")), 10);
        QVERIFY(!QFile::exists(amb.percorso(QStringLiteral("compatto.mdb"))));
        QVERIFY(!QFile::exists(amb.percorso(QStringLiteral("vecchio.mdb"))));
    }

    void compattazioneNonConfermata_data()
    {
        // The word must be exactly "confermo": a capital letter or a leading space counts as a
        // refusal, like closing the box with Cancel. The script holds no further question, because
        // none may follow.
        QTest::addColumn<QString>("parola");
        QTest::addColumn<bool>("confermato");
        QTest::newRow("maiuscola") << "Confermo" << true;
        QTest::newRow("spazio") << " confermo" << true;
        QTest::newRow("annullato") << "" << false;
    }
    void compattazioneNonConfermata()
    {
        QFETCH(QString, parola);
        QFETCH(bool, confermato);
        Ambiente amb;
        amb.copione().input(parola, confermato);
        Manutenzione::Ottimizzazione(Manutenzione::Origine::Configurazioni);
        QVERIFY(!QFile::exists(amb.percorso(QStringLiteral("compatto.mdb"))));
    }

    // A compaction the engine stops half way (a page it cannot read) leaves no copy behind.
    void compattazioneNonRiuscitaNonLasciaNulla()
    {
        Ambiente amb;
        aggiungiTecnici(amb.db(), 2000, QString(100, QLatin1Char('x')));
        const int pagina = amb.db().scalare(QStringLiteral("PRAGMA page_size")).toInt();
        // dbstat lists the pages of the file by table. The highest leaf page holds rows of the
        // table and not its inner structure, so the file still opens and the engine meets the
        // damage only when it reads those rows.
        const qint64 foglia = amb.db().scalare(QStringLiteral("SELECT max(pageno) FROM dbstat WHERE name = 'TabellaTecnici' AND pagetype = 'leaf'")).toLongLong();
        amb.db().chiudi();
        // Pages are numbered from 1, so page n starts at (n - 1) * page_size: with pages of 4096
        // bytes, page 5 starts at byte 16384. The connection was closed first, so no page held in
        // its cache can hide the damage.
        QVERIFY(danni::sovrascritti(amb.percorsoArchivio(), (foglia - 1) * pagina, pagina));
        const QStringList prima = QDir(amb.cartella()).entryList(QDir::Files);
        amb.db().apri(amb.percorsoArchivio());
        amb.copione()
            .input(QStringLiteral("confermo"))
            .messaggio(QStringLiteral("CONFERMI L'OTTIMIZZAZIONE DEL DATABASE"), Risposta::Si)
            .messaggioCheIniziaCon(QString());
        Manutenzione::Ottimizzazione(Manutenzione::Origine::Configurazioni);
        // The wording of the last message is left open; what counts is that it is shown as an
        // error.
        QCOMPARE(amb.copione().messaggi().last().icona, Dialoghi::Icona::Critico);
        QVERIFY(!QFile::exists(amb.percorso(QStringLiteral("compatto.mdb"))));
        // The list was taken with the archive closed and already damaged, so any file added or
        // lost by the failed run shows up here.
        QCOMPARE(QDir(amb.cartella()).entryList(QDir::Files), prima);
    }

    // What a killed or failed run left beside the database does not stop the next one.
    void compattazioneRimuoveAvanziPropri()
    {
        Ambiente amb;
        aggiungiTecnici(amb.db(), 5, QStringLiteral("T"));
        // Leftovers under the three names, filled with text that is no database: a run that tried
        // to reuse one of them would fail.
        for (const QString &nome : {QStringLiteral("compatto.mdb"), QStringLiteral("Archivio.mdb.tmp"), QStringLiteral("Archivio.mdb.nuovo")}) {
            QFile vecchio(amb.percorso(nome));
            QVERIFY(vecchio.open(QIODevice::WriteOnly));
            vecchio.write("resto di un errore");
        }
        amb.copione()
            .input(QStringLiteral("confermo"))
            .messaggio(QStringLiteral("CONFERMI L'OTTIMIZZAZIONE DEL DATABASE"), Risposta::Si)
            .messaggio(QStringLiteral("Ottimizzazione conclusa"));
        Manutenzione::Ottimizzazione(Manutenzione::Origine::Configurazioni);
        QCOMPARE(conta(amb.db(), QStringLiteral("TabellaTecnici")), 5);
        // The whole list is compared, so the leftovers must be gone. The files with the endings
        // .manutenzione and .utenti stay beside the archive after a normal run.
        QCOMPARE(QDir(amb.cartella()).entryList(QDir::Files), (QStringList{QStringLiteral("Archivio.manutenzione"), QStringLiteral("Archivio.mdb"), QStringLiteral("Archivio.utenti")}));
    }

    // A program outside the connected users writing when the compaction starts: the
    // compaction waits behind the busy notice, its write is kept, and the maintenance
    // ends with its own message.
    void compattazioneAttendeUnoScrittoreNonRegistrato()
    {
        Ambiente amb;
        aggiungiTecnici(amb.db(), 5, QStringLiteral("T"));
        QProcess altra;
        QVERIFY(altroProgrammaBlocca(altra, {QStringLiteral("scrive"), amb.percorsoArchivio(), QStringLiteral("Scritto altrove")}));
        // The writer is not counted among the connected users, so the refusal for users who are in
        // does not apply and only the database lock stands in the way.
        QCOMPARE(UtentiCollegati::istanza().altri(), 0);
        // The busy notice lets the other program finish its write.
        int avvisi = 0;
        // Every notice is counted, but the line that lets the other program finish is sent at the
        // first one only.
        Archivio::MostraAvvisoOccupato = [&] {
            if (avvisi++ == 0)
                altra.write("fine\n");
        };
        const auto ripristina = qScopeGuard([] { Archivio::MostraAvvisoOccupato = {}; });

        amb.copione()
            .input(QStringLiteral("confermo"))
            .messaggio(QStringLiteral("CONFERMI L'OTTIMIZZAZIONE DEL DATABASE"), Risposta::Si)
            .messaggio(QStringLiteral("Ottimizzazione conclusa"));
        Manutenzione::Ottimizzazione(Manutenzione::Origine::Configurazioni);
        QVERIFY(avvisi > 0);
        // Its end may have been seen already while the compaction waited.
        QVERIFY(altra.state() == QProcess::NotRunning || altra.waitForFinished(60000));
        QCOMPARE(altra.exitStatus(), QProcess::NormalExit);
        QCOMPARE(altra.exitCode(), 0);
        // The 5 technicians of this test and the one from the other program: its write went into
        // the archive before the compaction copied it.
        QCOMPARE(contaNelFile(amb.percorsoArchivio(), QStringLiteral("TabellaTecnici")), 6);
        QVERIFY(!QFile::exists(amb.percorso(QStringLiteral("compatto.mdb"))));
    }

    // Compaction, restore and re-alignment refuse while another program is in.
    void rifiutoConAltroUtente_data()
    {
        QTest::addColumn<int>("operazione");
        QTest::newRow("compattazione") << 0;
        QTest::newRow("ripristino") << 1;
        QTest::newRow("allineamento") << 2;
    }
    // Each operation has its own questions and its own words of refusal, but all three must leave
    // the rows and the list of files as they were.
    void rifiutoConAltroUtente()
    {
        QFETCH(int, operazione);
        Ambiente amb;
        aggiungiTecnici(amb.db(), 4, QStringLiteral("T"));
        // The restore needs a good backup to choose, so that the connected user is the only reason
        // left to refuse.
        QVERIFY(Manutenzione::Backup(amb.percorso(QStringLiteral("copie/")), QDate(2026, 12, 16)).riuscito);
        // This workstation does enter the list of connected users, unlike the writer of the test
        // above, so the operation must give up and not wait.
        Postazione altra(amb.percorsoArchivio(), QStringLiteral("PC-MAGAZZINO"));
        QVERIFY(altra.dentro());
        QCOMPARE(UtentiCollegati::istanza().altri(), 1);
        const QStringList prima = QDir(amb.cartella()).entryList(QDir::Files);

        auto &c = amb.copione();
        if (operazione == 0) {
            c.input(QStringLiteral("confermo"))
                .messaggio(QStringLiteral("CONFERMI L'OTTIMIZZAZIONE DEL DATABASE"), Risposta::Si)
                .messaggio(QString::fromUtf8(InUsoCompattazione));
            Manutenzione::Ottimizzazione(Manutenzione::Origine::Configurazioni);
        } else if (operazione == 1) {
            c.messaggioCheIniziaCon(QStringLiteral("ATTENZIONE: UN ERRATO RIPRISTINO"), Risposta::Si)
                .input(QStringLiteral("si"))
                .messaggioCheIniziaCon(QStringLiteral("IN QUESTO MOMENTO L'ARCHIVIO RISULTA OCCUPATO, \r RITENTARE"));
            Manutenzione::RipristinaBackup(amb.percorso(QStringLiteral("copie")), QStringLiteral("161226.mdb"));
        } else {
            c.input(QStringLiteral("confermo"))
                .messaggio(QStringLiteral("OTTIMIZZAZIONE NON EFFETTUATA,RIAVVIARE IL PROGRAMMA E RIPROVARE"));
            Manutenzione::Allinea();
        }
        QCOMPARE(contaNelFile(amb.percorsoArchivio(), QStringLiteral("TabellaTecnici")), 4);
        QVERIFY(!QFile::exists(amb.percorso(QStringLiteral("compatto.mdb"))));
        // Nothing new: a refused restore leaves no safety copy behind either.
        QCOMPARE(QDir(amb.cartella()).entryList(QDir::Files), prima);
    }

    // The process dies between the compaction's file steps: the database is still
    // at its path and opens with every row.
    void compattazioneInterrotta_data()
    {
        QTest::addColumn<int>("passo");
        QTest::newRow("dopo la compattazione") << int(Manutenzione::Passo::CompattatoPrimaDellaSostituzione);
        QTest::newRow("archivio chiuso") << int(Manutenzione::Passo::ChiusoPrimaDellaSostituzione);
    }
    // An exception thrown from the hook stands for the death of the process at that step. Compatta
    // is called directly, so no dialogs take part.
    void compattazioneInterrotta()
    {
        QFETCH(int, passo);
        Ambiente amb;
        aggiungiTecnici(amb.db(), 50, QStringLiteral("T"));
        Manutenzione::impostaGuasto([passo](Manutenzione::Passo p) {
            if (int(p) == passo)
                throw Ucciso();
        });
        QVERIFY_THROWS_EXCEPTION(Ucciso, Manutenzione::Compatta());
        // The hook goes before the second compaction, which would otherwise die at the same step.
        Manutenzione::impostaGuasto({});
        // Closed so that the checks below start from the file alone and not from a connection the
        // interrupted run may have left open.
        amb.db().chiudi();

        QVERIFY(QFile::exists(amb.percorsoArchivio()));
        QCOMPARE(contaNelFile(amb.percorsoArchivio(), QStringLiteral("TabellaTecnici")), 50);
        // The next start compacts again once the leftover copy is cleared away.
        QFile::remove(amb.percorso(QStringLiteral("compatto.mdb")));
        amb.db().apri(amb.percorsoArchivio());
        Manutenzione::Compatta();
        QCOMPARE(conta(amb.db(), QStringLiteral("TabellaTecnici")), 50);
    }

    // ---- Restore -----------------------------------------------------------------

    void ripristinoConservaCopiaDiSicurezza()
    {
        Ambiente amb;
        aggiungiTecnici(amb.db(), 3, QStringLiteral("VECCHIO"));
        const QString cartella = amb.percorso(QStringLiteral("copie"));
        QVERIFY(Manutenzione::Backup(cartella + QLatin1Char('/'), QDate(2026, 12, 16)).riuscito);
        aggiungiTecnici(amb.db(), 4, QStringLiteral("NUOVO"));
        // There are 3 old rows in the backup and 4 added later, so the archive holds 7 now and
        // must hold 3 after the restore.
        const int oggi = conta(amb.db(), QStringLiteral("TabellaTecnici"));

        amb.copione()
            .messaggio(QStringLiteral("ATTENZIONE: UN ERRATO RIPRISTINO POTREBBE CAUSARE LA PERDITA DI TUTTI I DATI, CONTINUARE?"), Risposta::Si)
            .input(QStringLiteral("Si"))
            .messaggioCheIniziaCon(QStringLiteral("RIPRISTINO EFFETTUATO. L'ARCHIVIO PRECEDENTE E' CONSERVATO IN: "));
        Manutenzione::RipristinaBackup(cartella, QStringLiteral("161226.mdb"));

        QCOMPARE(amb.copione().messaggi().last().icona, Dialoghi::Icona::Informazione);
        QCOMPARE(conta(amb.db(), QStringLiteral("TabellaTecnici")), oggi - 4);
        const QString testo = amb.copione().messaggi().last().testo;
        // The message ends with the path of the safety copy, which begins two characters after the
        // first ": ".
        const QString sicurezza = testo.mid(testo.indexOf(QLatin1String(": ")) + 2);
        QVERIFY2(QFileInfo(sicurezza).fileName().startsWith(QLatin1String("prima-del-ripristino-")), qPrintable(sicurezza));

        // The start-up's automatic backup runs next and rewrites copia.mdb.
        Manutenzione::BackupAutomatico();
        QVERIFY(QFile::exists(sicurezza));
        // The safety copy still has all 7 rows, while copia.mdb, written after the restore, has 3.
        // The copy must therefore have a name that no later backup reuses.
        QCOMPARE(contaNelFile(sicurezza, QStringLiteral("TabellaTecnici")), oggi);
        QCOMPARE(contaNelFile(amb.percorso(QStringLiteral("copia.mdb")), QStringLiteral("TabellaTecnici")), oggi - 4);
    }

    // The e-mail password goes with the backup: its key beside the backup, readable by the
    // owner alone; a restore puts it back beside the archive, which had lost it.
    void chiaveConIlBackup()
    {
        Ambiente amb;
        const QString archivio = amb.percorsoArchivio();
        const auto protetta = passwordDellArchivio(amb);
        QVERIFY(protetta);
        const QString cartella = amb.percorso(QStringLiteral("copie"));
        const auto esito = Manutenzione::Backup(cartella + QLatin1Char('/'), QDate(2026, 12, 16));
        QVERIFY2(esito.riuscito, qPrintable(esito.errore));
        const QString chiave = cartella + QStringLiteral("/161226.chiave");
        QVERIFY(QFile::exists(chiave));
        // The owner's bits are masked out and nothing may remain. Qt reports the owner's rights
        // and those of the current user as separate flags, so both pairs are removed.
        QCOMPARE(QFile::permissions(chiave) & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::Permissions());
        // The backup's path is given here, so the password is opened with the key beside the
        // backup and not with the archive's.
        QCOMPARE(SegretoProtetto::svela(*protetta, cartella + QStringLiteral("/161226.mdb")), std::optional(QStringLiteral("segreta")));

        // With the archive's own key gone, the password can be read after the restore only if the
        // backup's key was brought back.
        QVERIFY(QFile::remove(SegretoProtetto::fileChiave(archivio)));
        amb.copione()
            .messaggio(QStringLiteral("ATTENZIONE: UN ERRATO RIPRISTINO POTREBBE CAUSARE LA PERDITA DI TUTTI I DATI, CONTINUARE?"), Risposta::Si)
            .input(QStringLiteral("Si"))
            .messaggioCheIniziaCon(QStringLiteral("RIPRISTINO EFFETTUATO. L'ARCHIVIO PRECEDENTE E' CONSERVATO IN: "));
        QVERIFY(Manutenzione::RipristinaBackup(cartella, QStringLiteral("161226.mdb")));
        const QString memorizzata = amb.db().scalare(QStringLiteral("SELECT PasswordEmail FROM Configurazioni")).toString();
        QCOMPARE(SegretoProtetto::svela(memorizzata, archivio), std::optional(QStringLiteral("segreta")));
    }

    // A backup's key takes the archive's key's place only when it is a key and opens the
    // backup's e-mail password; otherwise the archive keeps its own, and the restore says
    // whether the password must be typed again.
    void chiaveDelBackupControllata_data()
    {
        QTest::addColumn<QString>("chiave");          // what the backup's key file holds
        QTest::addColumn<bool>("chiaveNuova");        // the archive's key was made anew since
        QTest::addColumn<bool>("copiata");
        QTest::addColumn<bool>("leggibile");          // the password opens after the restore
        QTest::addColumn<QString>("messaggio");       // its start, "" for none
        const QString nonCopiata = QStringLiteral("LA CHIAVE DELLE PASSWORD DEL BACKUP (");
        // With chiaveNuova the archive's key no longer opens the backup's password, so the
        // password is readable afterwards only when the backup's key was copied.
        QTest::newRow("buona") << "buona" << true << true << true << "";
        QTest::newRow("vuota") << "vuota" << true << false << false << nonCopiata;
        QTest::newRow("casuale") << "casuale" << true << false << false << nonCopiata;
        QTest::newRow("tagliata") << "tagliata" << true << false << false << nonCopiata;
        QTest::newRow("una riga in piu'") << "riga in piu" << true << false << false << nonCopiata;
        QTest::newRow("la chiave di un altro archivio") << "altra" << true << false << false << nonCopiata;
        QTest::newRow("assente") << "assente" << true << false << false << "IL BACKUP NON HA LA CHIAVE DELLE PASSWORD (";
        // Here the archive still has the key the password was made with. The cut key is refused
        // and reported, but the password stays readable and need not be typed again.
        QTest::newRow("tagliata, l'archivio ha la stessa") << "tagliata" << false << false << true << nonCopiata;
        // No key beside the backup and the right one beside the archive: nothing is lost, so no
        // warning is expected.
        QTest::newRow("assente, l'archivio ha la stessa") << "assente" << false << false << true << "";
    }
    void chiaveDelBackupControllata()
    {
        QFETCH(QString, chiave);
        QFETCH(bool, chiaveNuova);
        QFETCH(bool, copiata);
        QFETCH(bool, leggibile);
        QFETCH(QString, messaggio);
        Ambiente amb;
        const QString archivio = amb.percorsoArchivio();
        const auto protetta = passwordDellArchivio(amb);
        QVERIFY(protetta);
        const QString cartella = amb.percorso(QStringLiteral("copie"));
        QVERIFY(Manutenzione::Backup(cartella + QLatin1Char('/'), QDate(2026, 12, 16)).riuscito);
        if (chiaveNuova) {
            // Protecting a text after the key file was removed makes a new key; the text itself is
            // not needed.
            QVERIFY(QFile::remove(SegretoProtetto::fileChiave(archivio)));
            QVERIFY(SegretoProtetto::proteggi(QStringLiteral("altra"), archivio));
        }
        const QString delBackup = cartella + QStringLiteral("/161226.chiave");
        const QByteArray buona = contenuto(delBackup);
        // An empty key here would make the damaged variants equal to one another and the test
        // pointless.
        QVERIFY(!buona.isEmpty());
        QByteArray guasta = buona;
        // The variants go from plainly wrong to plausible: no bytes, 48 random bytes from a fixed
        // seed, the first 20 bytes of the good key, the good key with a line added, and 32 bytes
        // in base64 that have the right form but belong to another archive.
        if (chiave == QLatin1String("vuota"))
            guasta.clear();
        else if (chiave == QLatin1String("casuale")) {
            guasta.resize(48);
            QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(guasta.data()), guasta.size() / 4);
        } else if (chiave == QLatin1String("tagliata"))
            guasta = buona.left(20);
        else if (chiave == QLatin1String("riga in piu"))
            guasta = buona + "altra riga\n";
        else if (chiave == QLatin1String("altra"))
            guasta = QByteArray(32, 'k').toBase64() + '\n';
        if (chiave == QLatin1String("assente"))
            QVERIFY(QFile::remove(delBackup));
        else {
            QFile f(delBackup);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(guasta);
        }
        // Read just before the restore: this is what the archive must still have when the backup's
        // key is refused.
        const QByteArray propria = contenuto(SegretoProtetto::fileChiave(archivio));

        amb.copione()
            .messaggio(QStringLiteral("ATTENZIONE: UN ERRATO RIPRISTINO POTREBBE CAUSARE LA PERDITA DI TUTTI I DATI, CONTINUARE?"), Risposta::Si)
            .input(QStringLiteral("Si"));
        // The warning about the key comes before the message that the restore is done, and the
        // script follows the same order.
        if (!messaggio.isEmpty())
            amb.copione().messaggioCheIniziaCon(messaggio);
        amb.copione().messaggioCheIniziaCon(QStringLiteral("RIPRISTINO EFFETTUATO. L'ARCHIVIO PRECEDENTE E' CONSERVATO IN: "));
        QVERIFY(Manutenzione::RipristinaBackup(cartella, QStringLiteral("161226.mdb")));

        QCOMPARE(contenuto(SegretoProtetto::fileChiave(archivio)), copiata ? buona : propria);
        const QString memorizzata = amb.db().scalare(QStringLiteral("SELECT PasswordEmail FROM Configurazioni")).toString();
        QCOMPARE(SegretoProtetto::svela(memorizzata, archivio),
                 leggibile ? std::optional(QStringLiteral("segreta")) : std::optional<QString>());
        if (!messaggio.isEmpty()) {
            // The last message is the one about the finished restore, so the warning is the one
            // before it.
            const auto &detto = amb.copione().messaggi().at(amb.copione().messaggi().size() - 2);
            QCOMPARE(detto.testo.contains(QLatin1String("VA DIGITATA DI NUOVO IN \"Configurazione Email\"")), !leggibile);
            QCOMPARE(detto.icona, Dialoghi::Icona::Avviso);
        }
    }

    // An archive its group shares (owner and group may write, its key the same) stays so
    // after a restore, a compaction or a re-alignment: the new file takes the access, owner
    // and group of the one it replaces, and a user of the group still writes it and reads
    // the key.
    void accessoDelGruppo_data()
    {
        QTest::addColumn<QString>("operazione");
        QTest::newRow("ripristino") << "ripristino";
        QTest::newRow("compattazione") << "compattazione";
        QTest::newRow("allineamento") << "allineamento";
    }
    // As root the archive goes to the user daemon and the group users, and a process of the user
    // nobody tries it before and after. Without root only the group is changed, and only mode,
    // owner and group are compared.
    void accessoDelGruppo()
    {
        QFETCH(QString, operazione);
        // Another owner and a second user need root; without it, a group of one's own.
        const bool amministratore = ::geteuid() == 0;
        uid_t utente = ::geteuid(), secondo = 0;
        gid_t gruppo = 0, gruppoDelSecondo = 0;
        if (amministratore) {
            // Each look-up overwrites the last one's answer: its numbers are taken at once.
            const passwd *p = ::getpwnam("daemon");
            if (!p)
                QSKIP("the user daemon is needed");
            utente = p->pw_uid;
            p = ::getpwnam("nobody");
            const group *g = p ? ::getgrnam("users") : nullptr;
            if (!g)
                QSKIP("the user nobody and the group users are needed");
            secondo = p->pw_uid;
            gruppoDelSecondo = p->pw_gid;
            gruppo = g->gr_gid;
        } else {
            // Without root a file can be given only to a group the process belongs to, so one
            // other than its current group is looked for. If getgroups fails it returns -1, the
            // loop does not run and the test is skipped.
            gid_t gruppi[64];
            const int n = ::getgroups(64, gruppi);
            for (int i = 0; i < n && gruppo == 0; ++i)
                if (gruppi[i] != ::getegid())
                    gruppo = gruppi[i];
            if (gruppo == 0)
                QSKIP("no group besides one's own to give the archive");
        }
        Ambiente amb;
        const QString archivio = amb.percorsoArchivio();
        const QString chiave = SegretoProtetto::fileChiave(archivio);
        const auto protetta = passwordDellArchivio(amb);
        QVERIFY(protetta);
        const QString cartella = amb.percorso(QStringLiteral("copie"));
        QVERIFY(Manutenzione::Backup(cartella + QLatin1Char('/'), QDate(2026, 12, 16)).riuscito);
        for (const QString &f : {archivio, chiave}) {
            // An owner of -1 tells chown to leave the owner as it is, since only root may change
            // it.
            QVERIFY(::chown(QFile::encodeName(f).constData(), amministratore ? utente : uid_t(-1), gruppo) == 0);
            QVERIFY(::chmod(QFile::encodeName(f).constData(), 0660) == 0);
        }
        if (amministratore) {
            // The folder let through (the test's folder alone, removed with it).
            QVERIFY(::chmod(QFile::encodeName(amb.cartella()).constData(), 0711) == 0);
            // Reaching a file needs the search right on every folder above it, so the test climbs
            // to the root and is skipped if one of them is closed to others. Mode 0711 on the
            // program folder lets others through without letting them list it.
            for (QDir su(amb.cartella()); su.cdUp() && !su.isRoot();) {
                struct stat s {};
                if (::stat(QFile::encodeName(su.path()).constData(), &s) != 0 || !(s.st_mode & S_IXOTH))
                    QSKIP("the temporary folder cannot be reached by another user");
            }
            // The two checks before the operation show that the access comes from the group: the
            // same user gets in with the shared group and is kept out with its own.
            QVERIFY(apribileDa(secondo, gruppo, archivio, chiave));
            QVERIFY(!apribileDa(secondo, gruppoDelSecondo, archivio, chiave));
        }

        if (operazione == QLatin1String("ripristino")) {
            amb.copione()
                .messaggio(QStringLiteral("ATTENZIONE: UN ERRATO RIPRISTINO POTREBBE CAUSARE LA PERDITA DI TUTTI I DATI, CONTINUARE?"), Risposta::Si)
                .input(QStringLiteral("Si"))
                .messaggioCheIniziaCon(QStringLiteral("RIPRISTINO EFFETTUATO. L'ARCHIVIO PRECEDENTE E' CONSERVATO IN: "));
            QVERIFY(Manutenzione::RipristinaBackup(cartella, QStringLiteral("161226.mdb")));
        } else if (operazione == QLatin1String("compattazione")) {
            Manutenzione::Compatta();
        } else {
            const QString copia = amb.percorso(QStringLiteral("copia-allineamento.mdb"));
            amb.db().copiaIn(copia);
            // Riallinea returns what it could not copy, so an empty result means that everything
            // was copied.
            QVERIFY(Manutenzione::Riallinea(copia).isEmpty());
        }
        amb.db().chiudi();

        for (const QString &f : {archivio, chiave}) {
            struct stat s {};
            QVERIFY(::stat(QFile::encodeName(f).constData(), &s) == 0);
            // st_mode holds the file type as well; the mask leaves the permissions and the special
            // bits, of which none may be set.
            QCOMPARE(s.st_mode & 07777, mode_t(0660));
            QCOMPARE(s.st_gid, gruppo);
            QCOMPARE(s.st_uid, utente);
        }
        // Matching numbers are not enough: the second user has to open both files for real.
        if (amministratore)
            QVERIFY(apribileDa(secondo, gruppo, archivio, chiave));
        QCOMPARE(SegretoProtetto::svela(*protetta, archivio), std::optional(QStringLiteral("segreta")));
    }

    // A write-ahead log another program left beside the archive, found before the restore
    // reads the archive or once the backup is in place, is kept aside and told: the archive
    // is the backup, and the restore says so only once the restored file opened.
    void ripristinoConWalAccanto_data()
    {
        QTest::addColumn<QString>("origine");
        QTest::addColumn<bool>("durante");   // put there once the old archive is closed
        QTest::newRow("di una copia precedente, prima") << "copia" << false;
        QTest::newRow("di una copia precedente, durante") << "copia" << true;
        QTest::newRow("di un altro file, prima") << "altro" << false;
        QTest::newRow("di un altro file, durante") << "altro" << true;
    }
    // The backup holds 300 technicians and the archive 320. The foreign log carries rows of its
    // own, and none of them may reach the restored archive or the safety copy, although SQLite
    // looks for a log by the name of the file it opens.
    void ripristinoConWalAccanto()
    {
        QFETCH(QString, origine);
        QFETCH(bool, durante);
        Ambiente amb;
        aggiungiTecnici(amb.db(), 300, QStringLiteral("BACKUP"));
        const QString cartella = amb.percorso(QStringLiteral("copie"));
        QVERIFY(Manutenzione::Backup(cartella + QLatin1Char('/'), QDate(2026, 12, 16)).riuscito);
        const int nelBackup = conta(amb.db(), QStringLiteral("TabellaTecnici"));
        aggiungiTecnici(amb.db(), 20, QStringLiteral("DOPO"));
        const QString archivio = amb.percorsoArchivio();
        const QString copia = amb.percorso(QStringLiteral("copia-altrui.mdb"));
        const QString sql = copiaAltrui(amb.db(), copia, origine == QLatin1String("copia"));
        QVERIFY(lasciaWal(copia, sql));
        // In the "durante" case the log appears at the step where the old archive is closed and
        // not yet replaced; in the other case it is there before the restore begins.
        if (durante)
            Manutenzione::impostaGuasto([&](Manutenzione::Passo p) {
                if (p == Manutenzione::Passo::ChiusoPrimaDellaSostituzione)
                    QVERIFY(walAccanto(copia, archivio));
            });
        else {
            // The connection is closed first, so that the log is put beside an archive that is not
            // in use.
            amb.db().chiudi();
            QVERIFY(walAccanto(copia, archivio));
        }
        // In the "durante" case the log is not yet beside the archive at this point, so its bytes
        // are read from beside the copy it will come from.
        const QByteArray wal = contenuto(archivio + QStringLiteral("-wal"), copia + QStringLiteral("-wal"));
        amb.copione()
            .messaggio(QStringLiteral("ATTENZIONE: UN ERRATO RIPRISTINO POTREBBE CAUSARE LA PERDITA DI TUTTI I DATI, CONTINUARE?"), Risposta::Si)
            .input(QStringLiteral("Si"))
            .messaggioCheIniziaCon(QStringLiteral("ATTENZIONE: ACCANTO ALL'ARCHIVIO ") + archivio + QStringLiteral(" C'ERA IL FILE ")
                                   + archivio + QStringLiteral("-wal, UN GIORNALE DI MODIFICHE CHE NON APPARTIENE A QUESTO ARCHIVIO"))
            .messaggioCheIniziaCon(QStringLiteral("RIPRISTINO EFFETTUATO. L'ARCHIVIO PRECEDENTE E' CONSERVATO IN: "));
        QVERIFY(Manutenzione::RipristinaBackup(cartella, QStringLiteral("161226.mdb")));
        Manutenzione::impostaGuasto({});
        QVERIFY(!QFile::exists(archivio + QStringLiteral("-wal")));
        QCOMPARE(conta(amb.db(), QStringLiteral("TabellaTecnici")), nelBackup);
        // The rows that come from the log have names beginning with DAL GIORNALE; one of them here
        // would mean that the log had been applied to the backup.
        QCOMPARE(amb.db().scalare(QStringLiteral("SELECT count(*) FROM TabellaTecnici WHERE Tecnico LIKE 'DAL GIORNALE%'")).toInt(), 0);
        QCOMPARE(amb.db().scalare(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
        const QFileInfo fi(archivio);
        const QStringList messi = fi.dir().entryList({fi.fileName() + QStringLiteral("-wal-estraneo-*")});
        QCOMPARE(messi.size(), 1);
        // The log is set aside under a new name with its bytes unchanged, so its changes are not
        // lost.
        QCOMPARE(contenuto(fi.dir().filePath(messi.first())), wal);
        // The safety copy is the archive as it was, nothing of the log in it.
        const QString testo = amb.copione().messaggi().last().testo;
        const QString sicurezza = testo.mid(testo.indexOf(QLatin1String(": ")) + 2);
        // The safety copy has the 300 rows of the backup and the 20 added after it.
        QCOMPARE(contaNelFile(sicurezza, QStringLiteral("TabellaTecnici")), nelBackup + 20);
    }

    void ripristinoRifiutato_data()
    {
        QTest::addColumn<QString>("cartella");   // "@" = the test's backup folder
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("messaggio");
        const QString danneggiato = QStringLiteral("IL FILE DI BACKUP ");
        QTest::newRow("condivisione") << "\\\\server\\copie" << "161226.mdb" << "CARTELLA DI DESTINAZIONE NON VALIDA";
        // The backup folder exists but holds no file of this name. An empty choice in the next row
        // must end with the same message.
        QTest::newRow("file sparito") << "@" << "010101.mdb" << "PROBLEMI NELLA PROCEDURA DI RIPRISTINO ... RIPRISTINO NON EFFETTUATO";
        QTest::newRow("nessuna scelta") << "@" << "" << "PROBLEMI NELLA PROCEDURA DI RIPRISTINO ... RIPRISTINO NON EFFETTUATO";
        QTest::newRow("testo") << "@" << "finto.mdb" << danneggiato;
        QTest::newRow("vuoto") << "@" << "vuoto.mdb" << danneggiato;
        QTest::newRow("troncato") << "@" << "troncato.mdb" << danneggiato;
        QTest::newRow("pagine guaste") << "@" << "guasto.mdb" << danneggiato;
    }
    // Refused before anything is written: no safety copy, no file replaced.
    void ripristinoRifiutato()
    {
        QFETCH(QString, cartella);
        QFETCH(QString, file);
        QFETCH(QString, messaggio);
        Ambiente amb;
        aggiungiTecnici(amb.db(), 2, QStringLiteral("T"));
        const QString copie = amb.percorso(QStringLiteral("copie"));
        QVERIFY(Manutenzione::Backup(copie + QLatin1Char('/'), QDate(2026, 12, 16)).riuscito);
        const QString buono = copie + QStringLiteral("/161226.mdb");
        // A failed QVERIFY in here leaves only the lambda; the test goes on but is marked as
        // failed.
        const auto scrivi = [&](const QString &nome, const QByteArray &byte) {
            QFile f(copie + QLatin1Char('/') + nome);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(byte);
        };
        QFile b(buono);
        QVERIFY(b.open(QIODevice::ReadOnly));
        const QByteArray intero = b.readAll();
        scrivi(QStringLiteral("finto.mdb"), "non sono un archivio");
        scrivi(QStringLiteral("vuoto.mdb"), {});
        scrivi(QStringLiteral("troncato.mdb"), intero.left(intero.size() / 2));
        QByteArray guasto = intero;
        // Damage starts at byte 8292 and touches every seventh byte. The beginning of the file
        // stays whole, so it still looks like a database and the fault shows only when its
        // contents are checked.
        for (int i = 4096 * 2 + 100; i < guasto.size(); i += 7)   // past the header and the first pages
            guasto[i] = char(0xA5);
        scrivi(QStringLiteral("guasto.mdb"), guasto);
        // The backup above left this file. With it removed, a safety copy or a copia.mdb written
        // by the refused restore would change the list taken next.
        QFile::remove(amb.percorso(QStringLiteral("copia.mdb")));
        const QStringList prima = QDir(amb.cartella()).entryList(QDir::Files);
        const QByteArray archivioPrima = [&] { QFile a(amb.percorsoArchivio()); a.open(QIODevice::ReadOnly); return a.readAll(); }();

        // The data rows are built before the temporary folder exists, so they can only hold a mark
        // for it.
        if (cartella == QLatin1String("@"))
            cartella = copie;
        amb.copione()
            .messaggioCheIniziaCon(QStringLiteral("ATTENZIONE: UN ERRATO RIPRISTINO"), Risposta::Si)
            .input(QStringLiteral("SI"))
            .messaggioCheIniziaCon(messaggio);
        Manutenzione::RipristinaBackup(cartella, file);
        QCOMPARE(amb.copione().messaggi().last().icona, Dialoghi::Icona::Critico);
        if (messaggio.startsWith(QLatin1String("IL FILE")))
            QVERIFY(amb.copione().messaggi().last().testo.endsWith(QLatin1String("RIPRISTINO NON EFFETTUATO")));
        QCOMPARE(conta(amb.db(), QStringLiteral("TabellaTecnici")), 2);
        QCOMPARE(QDir(amb.cartella()).entryList(QDir::Files), prima);
        amb.db().chiudi();
        QFile a(amb.percorsoArchivio());
        QVERIFY(a.open(QIODevice::ReadOnly));
        // Compared byte by byte with the connection closed, which would also show a write that
        // left the row count alone.
        QCOMPARE(a.readAll(), archivioPrima);
    }

    void ripristinoNonConfermato()
    {
        // "si", "Si" and "SI" are accepted by the other tests, so case does not matter here, but
        // the leading space makes the answer a refusal. No further message is scripted.
        Ambiente amb;
        amb.copione()
            .messaggioCheIniziaCon(QStringLiteral("ATTENZIONE: UN ERRATO RIPRISTINO"), Risposta::Si)
            .input(QStringLiteral(" SI"));
        Manutenzione::RipristinaBackup(amb.cartella(), QStringLiteral("161226.mdb"));
        QVERIFY(QDir(amb.cartella()).entryList({QStringLiteral("prima-del-ripristino-*")}).isEmpty());
    }

    // ---- Re-alignment ------------------------------------------------------------

    void allineamentoCopiaOgniTabella()
    {
        // The old archive is given one more row per table and loses a column; after the
        // re-alignment the counts must be equal and the column must be back, with no value in it.
        Ambiente amb;
        auto &d = amb.db();
        // One more row in every table; the old file lacks a field of today's schema.
        for (const auto &t : schema::tabelle()) {
            if (t.nome == QLatin1String("Variabili"))
                d.esegui(QStringLiteral("INSERT INTO main.Variabili (NomeVar, ValoreStringa) VALUES ('Prova', 'x')"));
            else
                d.esegui(QStringLiteral("INSERT INTO main.\"%1\" DEFAULT VALUES").arg(t.nome));
        }
        // A header and a technician linked to it by the number 70: the link survives only if the
        // copy keeps Indice and does not number the rows again.
        d.esegui(QStringLiteral("INSERT INTO TabellaInterventi (Indice, NumeroIntervento, Fatturato) VALUES (70, 42, 1)"));
        d.esegui(QStringLiteral("INSERT INTO TabellaAssociataTecnici (IndiceAssociato, Tipo, Tecnico) VALUES (70, 'Intervento', 'Rossi')"));
        d.esegui(QStringLiteral("ALTER TABLE main.TabellaInterventi DROP COLUMN Fatturato"));
        QHash<QString, int> righe;
        for (const auto &t : schema::tabelle())
            righe[t.nome] = conta(d, t.nome);

        amb.copione()
            .input(QStringLiteral("confermo"))
            .messaggio(QStringLiteral("OTTIMIZZAZIONE EFFETTUATA"));
        Manutenzione::Allinea();

        for (const auto &t : schema::tabelle())
            QCOMPARE(conta(d, t.nome), righe.value(t.nome));
        QVERIFY(d.campi(QStringLiteral("TabellaInterventi")).contains(QStringLiteral("Fatturato")));
        const auto r = d.query(QStringLiteral("SELECT NumeroIntervento, Fatturato FROM TabellaInterventi WHERE Indice = 70"));
        QCOMPARE(r.conta(), 1);
        QCOMPARE(r.prima().intero(QStringLiteral("NumeroIntervento")), 42);
        // The value 1 went with the dropped column, so the copied row must have NULL here.
        QVERIFY(r.prima().isNull(QStringLiteral("Fatturato")));
        QCOMPARE(d.scalare(QStringLiteral("SELECT Tecnico FROM TabellaAssociataTecnici WHERE IndiceAssociato = 70")).toString(),
                 QStringLiteral("Rossi"));
        // The old file stays in the program folder under its time-stamped name.
        const QStringList copie = QDir(amb.cartella()).entryList({QStringLiteral("2*.mdb")}, QDir::Files);
        QCOMPARE(copie.size(), 1);
        // 14 characters of time stamp and the 4 of ".mdb".
        QCOMPARE(copie.first().size(), 18);
    }

    // A row the new schema refuses is not copied, and the end message says so.
    void allineamentoDiceCosaNonHaCopiato()
    {
        Ambiente amb;
        auto &d = amb.db();
        // The old table gives the price no type, so it accepts the word 'trenta' as well as 25.5;
        // the schema of today accepts only the first row.
        d.eseguiScript(QStringLiteral(
            "DROP TABLE main.TabellaTecnici;"
            "CREATE TABLE main.TabellaTecnici (Indice INTEGER PRIMARY KEY, Tecnico TEXT, PrezzoAdOraTecnico);"
            "INSERT INTO main.TabellaTecnici VALUES (1, 'Bianchi', 25.5);"
            "INSERT INTO main.TabellaTecnici VALUES (2, 'Verdi', 'trenta');"));
        amb.copione()
            .input(QStringLiteral("confermo"))
            .messaggioCheIniziaCon(QStringLiteral("ATTENZIONE: ALCUNI DATI NON SONO STATI COPIATI (TabellaTecnici)"));
        Manutenzione::Allinea();
        QCOMPARE(amb.copione().messaggi().last().icona, Dialoghi::Icona::Critico);
        // The refused row does not take the good one with it: Bianchi is there, Verdi is not.
        QCOMPARE(d.scalare(QStringLiteral("SELECT group_concat(Tecnico) FROM TabellaTecnici")).toString(), QStringLiteral("Bianchi"));
    }

    void allineamentoSenzaArchivio()
    {
        Ambiente amb(Ambiente::SenzaArchivio);
        amb.copione().messaggio(QStringLiteral("ARCHIVIO NON TROVATO"));
        Manutenzione::Allinea();
        // The missing archive is reported and must not be created empty in passing.
        QVERIFY(!QFile::exists(amb.percorsoArchivio()));
    }

    // ---- Deletion ----------------------------------------------------------------

    void cancellazione_data()
    {
        QTest::addColumn<int>("tabella");
        QTest::addColumn<bool>("solo");
        QTest::addColumn<bool>("riordina");
        QTest::addColumn<QList<int>>("restano");      // Indice of the headers left
        QTest::addColumn<QList<int>>("numeri");       // their numbers afterwards
        QTest::newRow("tutti gli interventi") << 0 << false << false << QList<int>{} << QList<int>{};
        // Only a header whose Fatturato is 0 counts as not invoiced: number 2 goes, while 1
        // (invoiced) and 3 (no value) stay.
        QTest::newRow("interventi non fatturati") << 0 << true << false << QList<int>{1, 3} << QList<int>{30, 10};
        // The headers left are numbered again from 1 in the order of Indice, so 30 and 10 become 1
        // and 2.
        QTest::newRow("non fatturati e riordino") << 0 << true << true << QList<int>{1, 3} << QList<int>{1, 2};
        QTest::newRow("tutte le riparazioni") << 1 << false << true << QList<int>{} << QList<int>{};
        QTest::newRow("riparazioni non fatturate") << 1 << true << false << QList<int>{1, 3} << QList<int>{30, 10};
    }
    void cancellazione()
    {
        QFETCH(int, tabella);
        QFETCH(bool, solo);
        QFETCH(bool, riordina);
        QFETCH(QList<int>, restano);
        QFETCH(QList<int>, numeri);
        Ambiente amb;
        auto &d = amb.db();
        // Headers 1 (invoiced), 2 (not), 3 (Fatturato empty) in both tables, each with linked rows.
        const QVariantList fatturato{1, 0, QVariant()};
        // The numbers fall while Indice rises, so numbering by Indice (1, 2) can be told from
        // numbering by the old numbers (2, 1).
        const QList<int> numero{30, 20, 10};
        for (int i = 1; i <= 3; ++i) {
            d.esegui(QStringLiteral("INSERT INTO TabellaInterventi (Indice, NumeroIntervento, Fatturato) VALUES (?, ?, ?)"),
                     {i, numero[i - 1], fatturato[i - 1]});
            d.esegui(QStringLiteral("INSERT INTO TabellaRiparazioni (Indice, NumeroRiparazione, Fatturato) VALUES (?, ?, ?)"),
                     {i, numero[i - 1], fatturato[i - 1]});
            // Rows of three types share the same header number, so a deletion that goes by the
            // number alone would take movements of repairs and rentals as well.
            for (const char *tipo : {"Intervento", "Riparazione", "Noleggio"})
                d.esegui(QStringLiteral("INSERT INTO TabellaMovimentiArticoli (IndiceAssociatoMovimento, Tipo) VALUES (?, ?)"),
                         {i, QString::fromLatin1(tipo)});
            d.esegui(QStringLiteral("INSERT INTO TabellaApparecchiatureIntervento (IndiceIntervento) VALUES (?)"), {i});
            for (const char *tipo : {"Intervento", "Contratto"}) {
                d.esegui(QStringLiteral("INSERT INTO TabellaAssociataTecnici (IndiceAssociato, Tipo) VALUES (?, ?)"), {i, QString::fromLatin1(tipo)});
                d.esegui(QStringLiteral("INSERT INTO TabellaAssociataRiferimenti (IndiceAssociato, Tipo) VALUES (?, ?)"), {i, QString::fromLatin1(tipo)});
            }
            d.esegui(QStringLiteral("INSERT INTO TabellaAllegatoG (IndiceInterventoAssociato) VALUES (?)"), {i});
        }
        const auto tabelleControllate = {"TabellaInterventi", "TabellaRiparazioni", "TabellaMovimentiArticoli",
                                         "TabellaApparecchiatureIntervento", "TabellaAssociataTecnici",
                                         "TabellaAssociataRiferimenti", "TabellaAllegatoG"};
        QHash<QString, int> prima;
        for (const char *t : tabelleControllate)
            prima[QString::fromLatin1(t)] = conta(d, QString::fromLatin1(t));

        const auto quale = tabella == 0 ? Manutenzione::Tabella::Interventi : Manutenzione::Tabella::Riparazioni;
        const int cancellati = Manutenzione::Cancella(quale, solo, riordina);
        // The return value counts the headers deleted, not the linked rows.
        QCOMPARE(cancellati, 3 - int(restano.size()));

        const QString testata = tabella == 0 ? QStringLiteral("TabellaInterventi") : QStringLiteral("TabellaRiparazioni");
        const QString campoNumero = tabella == 0 ? QStringLiteral("NumeroIntervento") : QStringLiteral("NumeroRiparazione");
        const auto rimaste = d.query(QStringLiteral("SELECT Indice, %1 FROM %2 ORDER BY Indice").arg(campoNumero, testata));
        QList<int> indici, numeriDopo;
        for (int i = 0; i < rimaste.conta(); ++i) {
            indici << int(rimaste.riga(i).intero(QStringLiteral("Indice")));
            numeriDopo << int(rimaste.riga(i).intero(campoNumero));
        }
        QCOMPARE(indici, restano);
        QCOMPARE(numeriDopo, numeri);

        // Exactly the linked rows of the deleted headers are gone.
        QHash<QString, int> attese = prima;
        // Each header has one linked row of its type per table, so each table loses as many rows
        // as there are headers deleted. Deleting all 3 interventions takes the movements from 9 to
        // 6.
        attese[testata] -= cancellati;
        attese[QStringLiteral("TabellaMovimentiArticoli")] -= cancellati;
        // The other four tables lose rows only with the interventions; when repairs are deleted
        // their counts must not move.
        if (tabella == 0) {
            attese[QStringLiteral("TabellaApparecchiatureIntervento")] -= cancellati;
            attese[QStringLiteral("TabellaAssociataTecnici")] -= cancellati;
            attese[QStringLiteral("TabellaAssociataRiferimenti")] -= cancellati;
            attese[QStringLiteral("TabellaAllegatoG")] -= cancellati;
        }
        for (const char *t : tabelleControllate)
            QCOMPARE(conta(d, QString::fromLatin1(t)), attese.value(QString::fromLatin1(t)));
        const QString tipo = tabella == 0 ? QStringLiteral("Intervento") : QStringLiteral("Riparazione");
        // The counts do not say which rows went, so this makes sure that no movement of the type
        // points to a deleted header.
        QCOMPARE(d.scalare(QStringLiteral("SELECT count(*) FROM TabellaMovimentiArticoli WHERE Tipo = ? AND "
                                          "IndiceAssociatoMovimento NOT IN (SELECT Indice FROM %1)").arg(testata),
                           {tipo}).toInt(), 0);
    }

    // A failure half way leaves every header with its linked rows.
    void cancellazioneInterrottaNonLasciaOrfani()
    {
        Ambiente amb;
        auto &d = amb.db();
        for (int i = 1; i <= 3; ++i) {
            d.esegui(QStringLiteral("INSERT INTO TabellaInterventi (Indice, NumeroIntervento) VALUES (?, ?)"), {i, i});
            d.esegui(QStringLiteral("INSERT INTO TabellaAssociataTecnici (IndiceAssociato, Tipo) VALUES (?, 'Intervento')"), {i});
        }
        // The hook receives the text of the statement and throws at the deletion of the headers.
        // Both counts can stay at 3 only if the deletions share one transaction, in whatever order
        // they come.
        db::Database::impostaGuasto([](const QString &sql) {
            if (sql.startsWith(QLatin1String("DELETE FROM TabellaInterventi")))
                throw db::DbError(db::ErroreGenerico, QStringLiteral("guasto di prova"));
        });
        QVERIFY_THROWS_EXCEPTION(db::DbError, Manutenzione::Cancella(Manutenzione::Tabella::Interventi, false, false));
        db::Database::impostaGuasto({});
        QCOMPARE(conta(d, QStringLiteral("TabellaInterventi")), 3);
        QCOMPARE(conta(d, QStringLiteral("TabellaAssociataTecnici")), 3);
    }

    // ---- Database path -----------------------------------------------------------

    void salvaPercorso_data()
    {
        // The text is written as typed, apart from an empty one, which becomes the default name.
        // When it is read back the spaces around it are dropped and, of several names separated by
        // commas, the first is used.
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("scritto");
        QTest::addColumn<QString>("archivio");   // file name the program then uses
        QTest::newRow("vuoto") << "  " << "Archivio.mdb" << "Archivio.mdb";
        QTest::newRow("nuovo file") << "Altro.mdb" << "Altro.mdb" << "Altro.mdb";
        QTest::newRow("spazi davanti") << "  Altro.mdb" << "  Altro.mdb" << "Altro.mdb";
        QTest::newRow("virgola") << "Primo.mdb,Secondo.mdb" << "Primo.mdb,Secondo.mdb" << "Primo.mdb";
    }
    void salvaPercorso()
    {
        QFETCH(QString, testo);
        QFETCH(QString, scritto);
        QFETCH(QString, archivio);
        Ambiente amb;
        QVERIFY(Manutenzione::SalvaPercorso(testo));
        QFile f(amb.percorso(QStringLiteral("Percorso.txt")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file holds the text and a Windows line end, whatever the platform.
        QCOMPARE(QString::fromUtf8(f.readAll()), scritto + QStringLiteral("\r\n"));
        QCOMPARE(QFileInfo(Globali::PercorsoArchivio).fileName(), archivio);
        QVERIFY(QFile::exists(amb.percorso(archivio)));
        // Altro.mdb and Primo.mdb do not exist beforehand, so the tables found here show that
        // saving the path created the new archive and moved the open connection to it.
        QVERIFY(amb.db().esisteTabella(QStringLiteral("TabellaInterventi")));
        QCOMPARE(Manutenzione::PercorsoSalvato(), scritto.trimmed().split(QLatin1Char(',')).first());
    }
};

// The class is declared in this source file, so the code generated by moc has to be included after
// it.
QTEST_MAIN(TestManutenzione)
#include "tst_manutenzione.moc"
