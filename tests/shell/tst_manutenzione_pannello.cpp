// The archive-maintenance panel driven through its controls, and the folder picker.
#include "Ambiente.h"
#include "FermoDelCiclo.h"
#include "Danni.h"
#include "DiscoPieno.h"
#include "ServerProva.h"
#include "Postazione.h"

#include "configurazioni/F_Configurazioni.h"
#include "core/Archivio.h"
#include "core/Attendere.h"
#include "core/Globali.h"
#include "core/Percorsi.h"
#include "core/Variabili.h"
#include "database/Database.h"
#include "platform/Rete.h"
#include "database/UtentiCollegati.h"
#include "shell/F_PercorsoBakup.h"
#include "shell/Manutenzione.h"
#include "shell/PannelloManutenzione.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include <atomic>

using Dialoghi::Risposta;

// The settings window stand-in that holds the panel in these tests.
class FinestraProva : public Finestra {
    Q_OBJECT
public:
    // The window's constructor builds the panel with the window as parent, which then owns and
    // deletes it. The tests find the panel's controls by name through the window, so the panel has
    // to sit inside it and not merely be pointed to.
    explicit FinestraProva(QWidget *parent = nullptr) : Finestra(parent)
    {
        setObjectName(QStringLiteral("FinestraProva"));
        pannello = new PannelloManutenzione(this);
        (new QVBoxLayout(this))->addWidget(pannello);
    }
    // The panel reads its stored settings here, when the window loads, and not in its constructor.
    // A test must therefore write variables, globals and backup files before it calls
    // Finestre::mostra, or call carica() again afterwards, as caricamento does.
    void Form_Load() override { pannello->carica(); }
    PannelloManutenzione *pannello;
};

namespace {

// The texts keep the order of the rows, so a comparison with a QStringList checks the sorting of
// the list as well as its content.
QStringList voci(QListWidget *l)
{
    QStringList v;
    for (int i = 0; i < l->count(); ++i)
        v << l->item(i)->text();
    return v;
}

// A QVERIFY that fails in a helper marks the test as failed but returns from the helper alone, so
// the calling test goes on to its next line. The file is closed, and its buffer written out, when
// f goes out of scope.
void scrivi(const QString &file, const QByteArray &testo = "x")
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(testo);
}

// The folder "copie" holding these files.
QString cartellaDiCopie(Ambiente &amb, const QStringList &file)
{
    const QString cartella = amb.percorso(QStringLiteral("copie"));
    QDir().mkpath(cartella);
    for (const QString &nome : file)
        scrivi(cartella + QLatin1Char('/') + nome);
    return cartella;
}

// An item view takes its mouse events on the viewport, and visualItemRect is in viewport
// coordinates, so the click goes there and not to the list widget itself. As in scrivi, a failed
// QVERIFY ends this helper and not the test that called it.
void cliccaVoce(QListWidget *l, const QString &testo)
{
    const auto trovate = l->findItems(testo, Qt::MatchExactly);
    QVERIFY(!trovate.isEmpty());
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(trovate.first()).center());
}

// The click lands near the left edge, on the box itself: a check box may be wider than its label,
// and a click in the middle of the widget could then fall on empty space and change nothing.
// Pending events are handled before the caller looks at the result.
void cliccaCasella(QCheckBox *c)
{
    QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(8, c->height() / 2));
    QCoreApplication::processEvents();
}

// A file that cannot be opened gives the same empty array as an empty file. Two equal results
// therefore prove something only when one of them is known to hold data, which is why the tests
// check backupPrima for emptiness first.
QByteArray contenuto(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A week of service calls, enough for an index of several pages.
void interventi(db::Database &d, int quanti)
{
    // All rows go into one transaction, which spares a commit for each. The dates run over 1 to 7
    // December (i = 6 gives the 7th, i = 7 the 1st again), and the client number is padded to five
    // digits, so 12 becomes "00012" and the names sort as the numbers do.
    db::Transazione t(d);
    for (int i = 1; i <= quanti; ++i)
        d.esegui(QStringLiteral("INSERT INTO TabellaInterventi (NumeroIntervento, Data, Cliente, Tecnico) VALUES (?, ?, ?, 'Bianchi')"),
                 {i, QDate(2026, 12, 1).addDays(i % 7), QStringLiteral("Condominio Via Roma %1").arg(i, 5, 10, QLatin1Char('0'))});
    t.conferma();
}

// An archive of some tens of megabytes: service calls with a long report each.
void interventiLunghi(db::Database &d, int quanti)
{
    // The sentence has 43 characters, so 90 repeats make a report of 3,870. With 10,000 rows that
    // is about 38.7 million characters, above the 30,000,000 bytes lavoroLungoSuArchivioGrande
    // asks for. The row number at the end makes each report different.
    db::Transazione t(d);
    const QString resoconto = QStringLiteral("Sostituita la valvola, provato l'impianto. ").repeated(90);
    for (int i = 1; i <= quanti; ++i)
        d.esegui(QStringLiteral("INSERT INTO TabellaInterventi (NumeroIntervento, Data, Cliente, Tecnico, InterventoEffettuato) VALUES (?, ?, ?, 'Bianchi', ?)"),
                 {i, QDate(2026, 12, 1).addDays(i % 7), QStringLiteral("Condominio Via Roma %1").arg(i), resoconto + QString::number(i)});
    t.conferma();
}

// The tests unpack this struct with structured bindings, which go by position: changing the order
// of the members would swap the values without a compile error, since the first two have the same
// type.
struct ConBackup {
    QString copie, backup;
    QByteArray backupPrima;   // empty when the backup failed
};

// An archive of that many calls with its day's backup in the folder "copie".
ConBackup archivioConBackup(Ambiente &amb, int quanti)
{
    // On a failed backup both backup and backupPrima stay empty and nothing is reported here, so
    // the caller has to check backupPrima before it relies on the file. The calls stay in the open
    // archive after the backup.
    interventi(amb.db(), quanti);
    ConBackup b;
    b.copie = amb.percorso(QStringLiteral("copie"));
    if (Manutenzione::Backup(b.copie + QLatin1Char('/')).riuscito) {
        b.backup = b.copie + QLatin1Char('/') + Manutenzione::NomeBackup(QDate::currentDate());
        b.backupPrima = contenuto(b.backup);
    }
    return b;
}

} // namespace

class TestPannelloManutenzione : public QObject {
    Q_OBJECT

    QScopedPointer<QTemporaryDir> casa;

    template <class W> static W *c(QWidget *f, const char *nome) { return Prova::controllo<W>(f, QString::fromLatin1(nome)); }
    // The panel's backup into the folder, or its restore of the day's backup from it, the
    // questions answered; the message that ends it begins with atteso.
    static void backupDalPannello(Ambiente &amb, QWidget *f, const QString &copie, const QString &atteso)
    {
        c<QLineEdit>(f, "PercorsoBackup")->setText(copie + QLatin1Char('/'));
        // The answers are queued before the click because the questions come up while the click is
        // being handled. Their order is the order in which the panel must ask; the last entry
        // gives just the beginning of the closing text, so that a test can leave out the details
        // that follow it.
        amb.copione()
            .messaggio(QStringLiteral("ESEGUO IL SALVATAGGIO ARCHIVIO SU HARD DISK?"), Risposta::Si)
            .messaggioCheIniziaCon(atteso);
        Prova::clicca(f, "Backup");
    }
    // One of the long operations from the panel, its questions answered; the archive
    // holds quanti service calls.
    static void operazioneDalPannello(Ambiente &amb, FinestraProva *f, const QString &operazione, const QString &copie, int quanti)
    {
        // The operation names are the rows of lavoroLungoSenzaFermarsi_data. Each branch fills in
        // what the panel needs, queues the answers and then clicks, so the whole operation has run
        // when the helper returns.
        if (operazione == QLatin1String("backup")) {
            backupDalPannello(amb, f, copie, QStringLiteral("PROCEDURA TERMINATA"));
        } else if (operazione == QLatin1String("ripristino")) {
            ripristinoDalPannello(amb, f, copie, QStringLiteral("RIPRISTINO EFFETTUATO"));
        } else if (operazione == QLatin1String("ottimizzazione")) {
            amb.copione()
                .input(QStringLiteral("confermo"))
                .messaggio(QStringLiteral("CONFERMI L'OTTIMIZZAZIONE DEL DATABASE"), Risposta::Si)
                .messaggio(QStringLiteral("Ottimizzazione conclusa"));
            Prova::clicca(f, "Command3");
        } else if (operazione == QLatin1String("allineamento")) {
            // The alignment asks for the typed word alone, while the compaction above also asks a
            // yes or no question after it.
            amb.copione()
                .input(QStringLiteral("confermo"))
                .messaggio(QStringLiteral("OTTIMIZZAZIONE EFFETTUATA"));
            Prova::clicca(f, "AllineamentoArchivio");
        } else {
            // Any other name ends up here, so a new operation needs a branch of its own or it will
            // delete the service calls. The frame with the table box is hidden until
            // mostraCancellazione() shows it.
            f->pannello->mostraCancellazione();
            auto *tabella = c<QComboBox>(f, "TabellaDaCancellare");
            tabella->setCurrentIndex(tabella->findText(QStringLiteral("TabellaInterventi")));
            // The closing message carries the number of rows deleted, so quanti must be exactly
            // what the archive holds: with 200 calls the text expected is "Cancellat 200
            // Interventi".
            amb.copione()
                .messaggio(QStringLiteral("ATTENZIONE QUESTA OPERAZIONE CANCELLERA' TUTTI GLI INTERVENTI, CONTINUARE?"), Risposta::Si)
                .messaggio(QStringLiteral("PROCEDURA EFFETTUATA CON SUCCESSO: Cancellat %1 Interventi").arg(quanti));
            Prova::clicca(f, "Command15");
        }
    }
    static void ripristinoDalPannello(Ambiente &amb, QWidget *f, const QString &copie, const QString &atteso)
    {
        // The order matters: setting the path fills the list, clicking the file of the day fills
        // in its date and enables RipristinaDb, and just then can that button be clicked. The
        // backup must already be in the folder, otherwise cliccaVoce finds no item.
        c<QLineEdit>(f, "PercorsoArchivio")->setText(copie);
        cliccaVoce(c<QListWidget>(f, "ListFile"), Manutenzione_nomeOggi());
        amb.copione()
            .messaggio(QStringLiteral("ATTENZIONE: UN ERRATO RIPRISTINO POTREBBE CAUSARE LA PERDITA DI TUTTI I DATI, CONTINUARE?"), Risposta::Si)
            .input(QStringLiteral("SI"))
            .messaggioCheIniziaCon(atteso);
        Prova::clicca(f, "RipristinaDb");
    }

private slots:
    // Qt Test runs this before each test function and again for each data row, so each run starts
    // with an empty home folder of its own. Resetting the pointer also deletes the folder of the
    // run before.
    void init()
    {
        casa.reset(new QTemporaryDir);
        Percorsi::impostaCasa(casa->path());
    }
    // The home path is taken back after each run; the folder itself stays on disk until the next
    // init() or the end of the test object.
    void cleanup() { Percorsi::impostaCasa({}); }

    void caricamento()
    {
        Ambiente amb;
        // The title becomes part of the default backup folder: "Brevanto" gives BackupBrevanto in
        // the home folder, which the path boxes are expected to show below.
        Globali::TitoloProgramma = QStringLiteral("Brevanto");
        // A mode is set on purpose, so that the check further down that it is empty proves that
        // loading the panel clears it.
        Globali::ModalitaPercorso = QStringLiteral("Backup");
        // One option is stored as "1", one as "0" and MostraIpPrivato not at all: the checks below
        // expect the last two to come out unchecked alike.
        SalvaVariabileTesto(QStringLiteral("F_Configurazioni_MostraIpPubblico"), QStringLiteral("1"));
        SalvaVariabileTesto(QStringLiteral("F_Configurazioni_MostraNome"), QStringLiteral("0"));
        QDir().mkpath(casa->filePath(QStringLiteral("BackupBrevanto")));
        // The names are chosen for the filter and the order: the text file must be left out, the
        // capital .MDB accepted, and 020127 must come before 161226 because the list sorts by
        // name, although it stands for the later date (2 January 2027 against 16 December 2026).
        scrivi(casa->filePath(QStringLiteral("BackupBrevanto/161226.mdb")));
        scrivi(casa->filePath(QStringLiteral("BackupBrevanto/NOTE.txt")));
        scrivi(casa->filePath(QStringLiteral("BackupBrevanto/020127.MDB")));

        auto *f = Finestre::mostra<FinestraProva>();
        QCOMPARE(c<QLineEdit>(f, "PercorsoBackup")->text(), casa->filePath(QStringLiteral("BackupBrevanto/")));
        QCOMPARE(c<QLineEdit>(f, "PercorsoArchivio")->text(), casa->filePath(QStringLiteral("BackupBrevanto/")));
        QCOMPARE(voci(c<QListWidget>(f, "ListFile")), QStringList({QStringLiteral("020127.MDB"), QStringLiteral("161226.mdb")}));
        QCOMPARE(c<QLineEdit>(f, "BackupNew")->text(), QStringLiteral("Archivio.mdb"));
        QVERIFY(c<QCheckBox>(f, "MostraIpPubblico")->isChecked());
        QVERIFY(!c<QCheckBox>(f, "MostraNome")->isChecked());
        QVERIFY(!c<QCheckBox>(f, "MostraIpPrivato")->isChecked());
        // isHidden() tells whether the frame itself was hidden, whatever the state of the windows
        // around it, while a negated isVisible() would also hold for a frame whose window is not
        // on screen.
        QVERIFY(c<QGroupBox>(f, "FrameDatiComputer")->isHidden());
        QVERIFY(c<QGroupBox>(f, "Frame15")->isHidden());
        QVERIFY(!c<QPushButton>(f, "RipristinaDb")->isEnabled());
        QVERIFY(Globali::ModalitaPercorso.isEmpty());
        // The fallback archive named is this program's own file, not a Windows path.
        const QString nota = c<QPlainTextEdit>(f, "Text2")->toPlainText();
        QVERIFY2(nota.endsWith(QStringLiteral("\n") + QDir(Globali::PercorsoProgramma).filePath(QStringLiteral("Archivio.mdb"))),
                 qPrintable(nota));
        QVERIFY(nota.startsWith(QStringLiteral("IN MANCANZA DELLA CONNESSIONE AL DATABASE INDICATO \nVERRA' UTILIZZATO IL SEGUENTE ARCHIVIO: \n")));

        // The stored backup folder wins over the default one.
        amb.db().esegui(QStringLiteral("INSERT INTO Configurazioni (PercorsoBackup) VALUES (?)"), {QStringLiteral("/srv/copie/")});
        // The row was added after the window had loaded, so the panel has to be loaded a second
        // time to read it.
        f->pannello->carica();
        QCOMPARE(c<QLineEdit>(f, "PercorsoBackup")->text(), QStringLiteral("/srv/copie/"));
    }

    // Choosing a backup in the list sets the date box and the restore button together. A name
    // counts as a date when it reads as day, month and year in two digits each: 051226.mdb gives
    // 05/12/2026, while copia.mdb gives a message, an empty date and a disabled button.
    void listaEDataDelBackup()
    {
        Ambiente amb;
        const QString cartella = cartellaDiCopie(amb, {QStringLiteral("051226.mdb"), QStringLiteral("copia.mdb")});
        auto *f = Finestre::mostra<FinestraProva>();
        auto *lista = c<QListWidget>(f, "ListFile");
        auto *ripristina = c<QPushButton>(f, "RipristinaDb");

        // Setting the text is enough to refill the list; no key or button is needed.
        c<QLineEdit>(f, "PercorsoArchivio")->setText(cartella);
        QCOMPARE(voci(lista), QStringList({QStringLiteral("051226.mdb"), QStringLiteral("copia.mdb")}));
        cliccaVoce(lista, QStringLiteral("051226.mdb"));
        QCOMPARE(c<QLineEdit>(f, "DataBackup")->text(), QStringLiteral("05/12/2026"));
        QVERIFY(ripristina->isEnabled());

        amb.copione().messaggio(QStringLiteral("La data non è corretta"));
        cliccaVoce(lista, QStringLiteral("copia.mdb"));
        QVERIFY(c<QLineEdit>(f, "DataBackup")->text().isEmpty());
        QVERIFY(!ripristina->isEnabled());

        // A folder that does not exist: the list keeps the old folder, the button goes off.
        cliccaVoce(lista, QStringLiteral("051226.mdb"));
        // The button is brought back on with a good file first, so that its going off after the
        // next line can be put down to the missing folder and not to copia.mdb.
        QVERIFY(ripristina->isEnabled());
        c<QLineEdit>(f, "PercorsoArchivio")->setText(cartella + QStringLiteral("/manca"));
        QVERIFY(!ripristina->isEnabled());
        QCOMPARE(lista->count(), 2);
    }

    // The backup list with the keys: a file reached with the arrows fills its date and
    // turns the restore on, as a click does, and is the one the restore takes; the focus
    // coming into the list chooses nothing.
    void listaDaTastiera()
    {
        Ambiente amb;
        const QString cartella = cartellaDiCopie(amb, {QStringLiteral("051226.mdb"), QStringLiteral("061226.mdb")});
        auto *f = Finestre::mostra<FinestraProva>();
        auto *lista = c<QListWidget>(f, "ListFile");
        auto *data = c<QLineEdit>(f, "DataBackup");
        auto *ripristina = c<QPushButton>(f, "RipristinaDb");
        c<QLineEdit>(f, "PercorsoArchivio")->setText(cartella);
        // The walk starts from the path box and follows the real tab order, so it also shows that
        // the list can be reached with the keyboard.
        Prova::fuoco(c<QLineEdit>(f, "PercorsoArchivio"));
        while (QApplication::focusWidget() != lista) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // If the focus comes round to the path box again, the list is not in the tab order;
            // the check then ends a loop that would otherwise never stop.
            QVERIFY(QApplication::focusWidget() != c<QLineEdit>(f, "PercorsoArchivio"));
        }
        QVERIFY(data->text().isEmpty());
        QVERIFY(!ripristina->isEnabled());
        // End goes to the last row, 061226.mdb, and Up from there to 051226.mdb. The date must
        // follow each move, and the selection must stay on one row, as the restore works on that
        // file.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QCOMPARE(data->text(), QStringLiteral("06/12/2026"));
        QVERIFY(ripristina->isEnabled());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(data->text(), QStringLiteral("05/12/2026"));
        QCOMPARE(lista->selectedItems().size(), 1);
        QCOMPARE(lista->selectedItems().first()->text(), QStringLiteral("051226.mdb"));
    }

    // Three outcomes of the backup button are gone through: refused at the question, carried out,
    // and failed. The static helper of the same name takes arguments; this overload, without any,
    // is the test.
    void backupDalPannello()
    {
        Ambiente amb;
        auto *f = Finestre::mostra<FinestraProva>();
        const QString cartella = amb.percorso(QStringLiteral("manuale/"));
        c<QLineEdit>(f, "PercorsoBackup")->setText(cartella);
        amb.copione()
            .messaggio(QStringLiteral("ESEGUO IL SALVATAGGIO ARCHIVIO SU HARD DISK?"), Risposta::No);
        Prova::clicca(f, "Backup");
        // Answering no must leave the disk alone, down to the target folder, which is not created.
        // After the yes below the folder is there with the backup in it.
        QVERIFY(!QFileInfo::exists(cartella));

        // The list of backups to restore looks at the same folder: the backup just made is in
        // it at once, before the message that says it is done.
        c<QLineEdit>(f, "PercorsoArchivio")->setText(cartella);
        amb.copione()
            .messaggio(QStringLiteral("ESEGUO IL SALVATAGGIO ARCHIVIO SU HARD DISK?"), Risposta::Si)
            .messaggio(QStringLiteral("PROCEDURA TERMINATA"));
        Prova::clicca(f, "Backup");
        QVERIFY(QFile::exists(cartella + Manutenzione_nomeOggi()));
        auto *elenco = c<QListWidget>(f, "ListFile");
        QCOMPARE(elenco->findItems(Manutenzione_nomeOggi(), Qt::MatchExactly).size(), 1);

        // A plain file stands where the path needs a folder, so ostacolo/copie/ cannot be created
        // and the backup fails for certain, whatever the rights of the user who runs the test.
        scrivi(amb.percorso(QStringLiteral("ostacolo")));
        c<QLineEdit>(f, "PercorsoBackup")->setText(amb.percorso(QStringLiteral("ostacolo/copie/")));
        amb.copione()
            .messaggio(QStringLiteral("ESEGUO IL SALVATAGGIO ARCHIVIO SU HARD DISK?"), Risposta::Si)
            .messaggioCheIniziaCon(QStringLiteral("BACKUP NON EFFETTUATO: "));
        Prova::clicca(f, "Backup");

        amb.copione().messaggio(
            QStringLiteral("ATTENZIONE L'ARCHIVIO E' DI DIMENSIONI SUPERIORI AD UN FLOPPY UTILIZZARE IL BACKUP SU HARD DISK"));
        Prova::clicca(f, "Command9");
    }

    // A long operation leaves the program's own loop turning: its timers run and its
    // windows repaint under the busy notice while each long step runs beside them. Each
    // step waits, on its thread, until a timer of the program has ticked three times
    // meanwhile, which it never would with the step holding the program's thread.
    void lavoroLungoSenzaFermarsi_data()
    {
        QTest::addColumn<QString>("operazione");
        for (const char *o : {"backup", "ripristino", "ottimizzazione", "allineamento", "cancellazione"})
            QTest::newRow(o) << QString::fromLatin1(o);
    }
    void lavoroLungoSenzaFermarsi()
    {
        QFETCH(QString, operazione);
        Ambiente amb;
        // The 200 calls made here are the number passed to operazioneDalPannello below, where the
        // deletion expects it in its message. The two must be changed together.
        const auto [copie, backup, backupPrima] = archivioConBackup(amb, 200);
        QVERIFY(!backupPrima.isEmpty());
        auto *f = Finestre::mostra<FinestraProva>();
        QSemaphore giri;
        // The observer runs on the thread of the work while the test reads these counts on its
        // own, hence the atomics. The list of notices needs none, as it is filled by the timer on
        // the program's thread.
        std::atomic<int> passi{0}, fermi{0};
        QStringList avvisi;
        QTimer orologio;
        orologio.setInterval(5);
        // Each tick does two things: it notes the text of the busy notice if that is showing, and
        // it releases the semaphore on which the step is waiting. The notice may not exist yet, so
        // the instance is checked first.
        connect(&orologio, &QTimer::timeout, this, [&] {
            if (Attendere *a = Attendere::istanza())
                if (auto *testo = a->findChild<QLabel *>(QStringLiteral("Label1")); testo && a->isVisible())
                    avvisi << testo->text();
            giri.release();
        });
        orologio.start();
        Manutenzione::impostaOsservatoreLavoro([&] {
            ++passi;
            // Ticks piled up before this step are thrown away, so that just those that come during
            // it count. If 40 are waiting they are dropped and three new ones are needed, about 15
            // ms at the interval of 5 ms. With none waiting, acquiring zero succeeds at once.
            giri.tryAcquire(giri.available());
            // If the step held the program's thread, the timer could not fire while this waits;
            // the minute would run out and the step be counted in fermi, where the limit keeps the
            // test from hanging forever.
            if (!giri.tryAcquire(3, 60000))
                ++fermi;
        });
        // The observer refers to local variables of this function, so it must be removed before
        // they go, also when a QVERIFY returns early. The guard is declared after them and is
        // therefore destroyed first.
        const auto senza = qScopeGuard([] { Manutenzione::impostaOsservatoreLavoro({}); });
        operazioneDalPannello(amb, f, operazione, copie, 200);
        orologio.stop();
        // Without this check an observer that was never called would leave fermi at zero and the
        // test would pass without having measured anything.
        QVERIFY(passi > 0);
        QCOMPARE(int(fermi), 0);
        QVERIFY2(std::any_of(avvisi.cbegin(), avvisi.cend(),
                             [](const QString &t) { return t.startsWith(QLatin1String("Attendere...")) && t.endsWith(QLatin1String("in corso")); }),
                 qPrintable(avvisi.join(QLatin1String(" | "))));
        // The notice goes with the work.
        QVERIFY(!Attendere::visibile() || Attendere::istanza()->isHidden());
    }

    // The same on an archive of some tens of megabytes, measured as the user sees it: from
    // the click to the last message the program's loop never stops for a second, and the
    // window is painted while the work goes on. Each step beside the windows lasts over a
    // second here, so a step run on the program's own thread shows as such a stop.
    void lavoroLungoSuArchivioGrande_data() { lavoroLungoSenzaFermarsi_data(); }
    void lavoroLungoSuArchivioGrande()
    {
        QFETCH(QString, operazione);
        Ambiente amb;
        constexpr int quanti = 10000;
        interventiLunghi(amb.db(), quanti);
        // The size is checked so that the test cannot quietly turn into one on a small archive if
        // the rows become shorter.
        QVERIFY(QFileInfo(amb.db().percorso()).size() > 30'000'000);
        const QString copie = amb.percorso(QStringLiteral("copie"));
        // This backup is made directly and before the observer is set, so it does not enter the
        // measurements; the restore row needs it as the file to choose.
        QVERIFY(Manutenzione::Backup(copie + QLatin1Char('/')).riuscito);
        auto *f = Finestre::mostra<FinestraProva>();
        // A window not yet exposed gets no paint events, so the count of paints makes sense just
        // from here on.
        QVERIFY(QTest::qWaitForWindowExposed(f));
        std::atomic<bool> inCorso{false};
        std::atomic<int> passi{0};
        int dipinte = 0;
        // The filter counts paint events and returns false, so that the panel still receives them
        // and is really drawn.
        struct Pittura : QObject {
            std::function<void()> dipinta;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::Paint)
                    dipinta();
                return false;
            }
        } pittura;
        // The flag adds 1 while a step is in progress and 0 otherwise, so paints before, between
        // and after the steps do not count. The filter runs on the program's thread, hence dipinte
        // can be a plain int, while inCorso is set by the worker and is atomic.
        pittura.dipinta = [&] { dipinte += inCorso; };
        f->pannello->installEventFilter(&pittura);
        QTimer ridipingi;
        ridipingi.setInterval(50);
        // A window in which nothing changes is not repainted, so a repaint is asked for every 50
        // ms; a step of 1,100 ms leaves room for about twenty of them.
        connect(&ridipingi, &QTimer::timeout, f->pannello, qOverload<>(&QWidget::update));
        ridipingi.start();
        Manutenzione::impostaOsservatoreLavoro([&] {
            ++passi;
            inCorso = true;
            // The pause is longer than the limit of 1,000 ms checked below: a step on the
            // program's own thread would stop the loop for at least 1,100 ms and fail the test,
            // however fast the machine is.
            QThread::msleep(1100);
            inCorso = false;
        });
        const auto senza = qScopeGuard([] { Manutenzione::impostaOsservatoreLavoro({}); });
        const qint64 fermo = Prova::fermoPiuLungo([&] { operazioneDalPannello(amb, f, operazione, copie, quanti); });
        ridipingi.stop();
        QVERIFY(passi > 0);
        QVERIFY2(fermo < 1000, qPrintable(QStringLiteral("fermo per %1 ms").arg(fermo)));
        QVERIFY(dipinte > 0);
    }

    // A full disk under the panel's backup, restore and compaction: the one Italian text
    // with the folder whose disk is full, never "in use"; the archive and the day's
    // earlier backup stay as they were, and no work file is left behind.
    void discoPieno_data()
    {
        QTest::addColumn<QString>("operazione");
        QTest::addColumn<bool>("spazioPerLaCopia");   // room for one copy of the archive
        QTest::newRow("backup") << "backup" << false;
        QTest::newRow("backup, la copia di lavoro fatta") << "backup" << true;
        QTest::newRow("ripristino") << "ripristino" << false;
        QTest::newRow("ripristino, la copia di sicurezza fatta") << "ripristino" << true;
        QTest::newRow("ottimizzazione") << "ottimizzazione" << false;
    }
    void discoPieno()
    {
        QFETCH(QString, operazione);
        QFETCH(bool, spazioPerLaCopia);
        Ambiente amb;
        const auto [copie, backup, backupPrima] = archivioConBackup(amb, 500);
        QVERIFY(!backupPrima.isEmpty());
        // Half of the 500 calls are deleted after the backup, so archive and backup now differ.
        // Were the restore or the backup to go through in spite of the full disk, one of the
        // comparisons at the end would show it.
        amb.db().esegui(QStringLiteral("DELETE FROM TabellaInterventi WHERE NumeroIntervento > 250"));
        const QString archivio = amb.percorsoArchivio();
        // The archive is closed before its bytes are read, so that the comparison at the end is
        // between two closed files.
        amb.db().chiudi();
        QFile::remove(amb.percorso(QStringLiteral("copia.mdb")));
        const QByteArray prima = contenuto(archivio);

        // The free space is either none or the size of the archive plus 64 KiB, which lets one
        // copy through and refuses the next. This decides at which of its two copies the operation
        // stops.
        const qint64 libero = spazioPerLaCopia ? QFileInfo(archivio).size() + 64 * 1024 : 0;
        DiscoPieno disco(amb.cartella(), libero);
        auto *f = Finestre::mostra<FinestraProva>();
        // The folder named is the one whose disk refused the write.
        const QString piena = operazione == QLatin1String("backup") && spazioPerLaCopia ? copie : amb.cartella();
        const QString pieno = QStringLiteral("DISCO PIENO: sul disco della cartella ") + piena + QStringLiteral(" non c'è più spazio libero");
        if (operazione == QLatin1String("backup")) {
            backupDalPannello(amb, f, copie, QStringLiteral("BACKUP NON EFFETTUATO: ") + pieno);
        } else if (operazione == QLatin1String("ripristino")) {
            ripristinoDalPannello(amb, f, copie, pieno);
        } else {
            amb.copione()
                .input(QStringLiteral("confermo"))
                .messaggio(QStringLiteral("CONFERMI L'OTTIMIZZAZIONE DEL DATABASE"), Risposta::Si)
                .messaggioCheIniziaCon(pieno);
            Prova::clicca(f, "Command3");
        }
        // At least one write must have been refused by the simulated disk, otherwise the message
        // would have come from some other cause.
        QVERIFY(disco.rifiuti() > 0);
        const auto detto = amb.copione().messaggi().constLast();
        QCOMPARE(detto.icona, Dialoghi::Icona::Critico);
        QVERIFY2(detto.testo.contains(QLatin1String("Liberare spazio su quel disco")), qPrintable(detto.testo));
        // Neither the engine's English words nor the text about an archive in use may reach the
        // user here.
        QVERIFY2(!detto.testo.contains(QLatin1String("disk is full")) && !detto.testo.contains(QLatin1String("OCCUPATO")),
                 qPrintable(detto.testo));
        // The space is given back before the windows and the database are closed, so that closing
        // them does not run into the full disk and what is compared is the outcome of the
        // operation alone.
        disco.libera();
        Finestre::scaricaTutte();
        amb.db().chiudi();
        QCOMPARE(contenuto(archivio), prima);
        QCOMPARE(contenuto(backup), backupPrima);
        // Both folders are searched, as the working copies can lie beside the archive or beside
        // the backups; compatto.mdb, the file of the compaction, is looked for in the archive's
        // folder alone.
        const QStringList avanzi = QDir(amb.cartella()).entryList({QStringLiteral("*.tmp*"), QStringLiteral("*-journal"),
                                                                   QStringLiteral("compatto.mdb")}, QDir::Files)
            + QDir(copie).entryList({QStringLiteral("*.tmp*"), QStringLiteral("*-journal")}, QDir::Files);
        QVERIFY2(avanzi.isEmpty(), qPrintable(avanzi.join(QLatin1String(", "))));
    }

    // The same on a disk that is full for real: a small tmpfs, mounted in a namespace of
    // the test's own (no root needed where the system lets a user have one), on which the
    // test runs again with every file of it; skipped where no such mount can be made.
    void discoPienoVero_data()
    {
        QTest::addColumn<QString>("operazione");
        QTest::newRow("backup") << "backup";
        QTest::newRow("ripristino") << "ripristino";
        QTest::newRow("ripristino, postazione avviata sul disco pieno") << "avviata";
        QTest::newRow("registrazione") << "registrazione";
    }
    void discoPienoVero()
    {
        QFETCH(QString, operazione);
        // The function runs in two roles. Without the variable it is the parent: it starts this
        // same program again inside a private mount, for this data row alone, and judges its
        // output. The child finds the variable set, skips this block and does the real test.
        if (qEnvironmentVariableIsEmpty("BREVANTO_DISCO_VERO")) {
            QTemporaryDir punto;
            QProcess figlio;
            auto ambiente = QProcessEnvironment::systemEnvironment();
            ambiente.insert(QStringLiteral("BREVANTO_DISCO_VERO"), QStringLiteral("1"));
            // The child's temporary files follow TMPDIR, so its archive, home folder and backups
            // all lie on the mount point, which the parent creates here and deletes at the end.
            ambiente.insert(QStringLiteral("TMPDIR"), punto.path());
            figlio.setProcessEnvironment(ambiente);
            figlio.setProcessChannelMode(QProcess::MergedChannels);
            // The shell gets the mount point as $0 and the command of the child as "$@". Mounting,
            // printing MONTATO and starting the test are joined by &&, so the word appears just
            // when the mount worked, and exec puts the test in the place of the shell, whose exit
            // code is then that of the test.
            figlio.start(QStringLiteral("unshare"),
                         {QStringLiteral("--user"), QStringLiteral("--map-root-user"), QStringLiteral("--mount"), QStringLiteral("sh"),
                          QStringLiteral("-c"),
                          QStringLiteral("mount -t tmpfs -o size=4m brevanto \"$0\" && echo MONTATO && exec \"$@\""), punto.path(),
                          QCoreApplication::applicationFilePath(), QStringLiteral("discoPienoVero:") + QString::fromLatin1(QTest::currentDataTag())});
            if (!figlio.waitForStarted(10000))
                QSKIP("unshare is not available");
            QVERIFY(figlio.waitForFinished(120000));
            const QByteArray uscita = figlio.readAll();
            if (!uscita.contains("MONTATO"))
                QSKIP("no tmpfs can be mounted here");
            QVERIFY2(figlio.exitStatus() == QProcess::NormalExit && figlio.exitCode() == 0, uscita.constData());
            // The exit code alone is not enough: a child that skipped the test would also end with
            // zero. The PASS line shows that this function ran to its end.
            QVERIFY2(uscita.contains("PASS   : TestPannelloManutenzione::discoPienoVero(") && uscita.contains(" 0 failed"),
                     uscita.constData());
            return;
        }
        // The child makes sure that it really works on the tmpfs before it fills the disk;
        // otherwise the loop below would fill the temporary folder of the machine.
        QCOMPARE(QStorageInfo(QDir::tempPath()).fileSystemType(), QByteArray("tmpfs"));
        Ambiente amb;
        const auto [copie, backup, backupPrima] = archivioConBackup(amb, 500);
        QVERIFY(!backupPrima.isEmpty());
        const QString archivio = amb.percorsoArchivio();
        QFile::remove(amb.percorso(QStringLiteral("copia.mdb")));
        auto *f = Finestre::mostra<FinestraProva>();
        const QByteArray prima = contenuto(archivio);
        // The archive is closed and its file of connected users removed while there is still room.
        // Opening it later on the full disk then has to write that file anew, and cannot.
        if (operazione == QLatin1String("avviata")) {
            amb.db().chiudi();
            QVERIFY(QFile::remove(UtentiCollegati::fileUtenti(archivio)));
        }
        // The disk filled up to its last byte.
        {
            QFile zavorra(amb.percorso(QStringLiteral("zavorra")));
            QVERIFY(zavorra.open(QIODevice::WriteOnly));
            const QByteArray blocco(4096, 'z');
            // Each write is flushed at once, since QFile would otherwise keep the data in its
            // buffer and report success. When a whole block of 4,096 bytes no longer fits, single
            // bytes take up what is left, so that not even a small write succeeds afterwards.
            while (zavorra.write(blocco) == blocco.size() && zavorra.flush()) {
            }
            char uno = 'z';
            while (zavorra.write(&uno, 1) == 1 && zavorra.flush()) {
            }
        }
        const QString pieno = QStringLiteral("DISCO PIENO: sul disco della cartella ") + amb.cartella() + QStringLiteral(" non c'è più spazio libero");
        if (operazione == QLatin1String("avviata")) {
            // Started on the full disk, the program could not take its place among the
            // connected users: the restore says why, not that the archive is in use.
            Archivio::apri();
            QVERIFY(!UtentiCollegati::istanza().registrato());
            ripristinoDalPannello(amb, f, copie, QStringLiteral("RIPRISTINO NON EFFETTUATO: QUESTA POSTAZIONE NON RISULTA TRA GLI UTENTI COLLEGATI (")
                                       + UtentiCollegati::fileUtenti(archivio) + QStringLiteral(": ") + pieno);
        } else if (operazione == QLatin1String("backup")) {
            backupDalPannello(amb, f, copie, QStringLiteral("BACKUP NON EFFETTUATO: ") + pieno);
        } else if (operazione == QLatin1String("ripristino")) {
            ripristinoDalPannello(amb, f, copie, pieno);
        } else {
            // The first call checks that the insert fails with the right type, the second catches
            // the exception to look at its number and text. Alone, the try block would pass
            // without a word if nothing were thrown.
            QVERIFY_THROWS_EXCEPTION(db::DbError, interventi(amb.db(), 2000));
            try {
                interventi(amb.db(), 2000);
            } catch (const db::DbError &e) {
                QCOMPARE(e.numero(), int(db::DiscoPieno));
                QVERIFY2(e.descrizione().startsWith(pieno), qPrintable(e.descrizione()));
            }
        }
        // The ballast goes first, so that closing the windows and the database finds room again.
        // The archive must then equal its earlier bytes, which for the failed inserts means that
        // no part of their transaction has stayed.
        QFile::remove(amb.percorso(QStringLiteral("zavorra")));
        Finestre::scaricaTutte();
        amb.db().chiudi();
        QCOMPARE(contenuto(archivio), prima);
        QCOMPARE(contenuto(backup), backupPrima);
    }

    // An archive whose index page reads well and is wrong (another leaf of the same index
    // over it), or whose page the engine cannot read: the backup keeps the day's earlier
    // backup and names the archive with the engine's words; the compaction leaves the
    // archive as it is; and nothing more is written to the archive in the session.
    void archivioDanneggiato_data()
    {
        QTest::addColumn<QString>("operazione");
        QTest::addColumn<bool>("leggibile");
        QTest::newRow("backup, indice leggibile e sbagliato") << "backup" << true;
        QTest::newRow("backup, pagina illeggibile") << "backup" << false;
        QTest::newRow("ottimizzazione, indice leggibile e sbagliato") << "ottimizzazione" << true;
    }
    void archivioDanneggiato()
    {
        QFETCH(QString, operazione);
        QFETCH(bool, leggibile);
        Ambiente amb;
        const auto [copie, backup, backupPrima] = archivioConBackup(amb, 3000);
        QVERIFY(!backupPrima.isEmpty());
        // An empty string from the integrity check means no error found. The backup is checked
        // before the archive is damaged, so it is known to be a sound copy worth keeping.
        QCOMPARE(db::Database::controlloIntegrita(backup), QString());
        const QString archivio = amb.percorsoArchivio();
        // The database is closed first because the next step changes the file directly, behind the
        // engine's back.
        amb.db().chiudi();
        const QString indice = QStringLiteral("TabellaInterventi__RicercaCliente");
        // The damage goes to the index on the client, for which the 3,000 calls were made: the
        // readable variant needs a second leaf of the same index to copy over the first.
        QVERIFY(leggibile ? danni::indiceSbagliato(archivio, indice) : danni::paginaIlleggibile(archivio, indice));
        const QByteArray prima = contenuto(archivio);
        if (leggibile) {
            // Read through, the index gives no error.
            amb.db().apri(archivio);
            // Any damage already noted is cleared, so that the check after the query tells whether
            // the query itself came upon some. It does not, while the integrity check does: an
            // ordinary read is not enough to find this kind of damage.
            amb.db().dimenticaDanno();
            QVERIFY(amb.db().scalare(QStringLiteral("SELECT count(*) FROM TabellaInterventi WHERE Cliente >= ''")).toInt() > 0);
            QVERIFY(amb.db().danno().isEmpty());
            QVERIFY(!db::Database::controlloIntegrita(archivio).isEmpty());
        }

        auto *f = Finestre::mostra<FinestraProva>();
        const QString danno = QStringLiteral("IL FILE ") + archivio + QStringLiteral(" NON E' UN ARCHIVIO VALIDO: ");
        if (operazione == QLatin1String("backup")) {
            c<QLineEdit>(f, "PercorsoBackup")->setText(copie + QLatin1Char('/'));
            amb.copione()
                .messaggio(QStringLiteral("ESEGUO IL SALVATAGGIO ARCHIVIO SU HARD DISK?"), Risposta::Si)
                .messaggioCheIniziaCon(QStringLiteral("BACKUP NON EFFETTUATO: ") + danno);
            Prova::clicca(f, "Backup");
        } else {
            amb.copione()
                .input(QStringLiteral("confermo"))
                .messaggio(QStringLiteral("CONFERMI L'OTTIMIZZAZIONE DEL DATABASE"), Risposta::Si)
                .messaggioCheIniziaCon(danno);
            Prova::clicca(f, "Command3");
        }
        const auto detto = amb.copione().messaggi().constLast();
        QCOMPARE(detto.icona, Dialoghi::Icona::Critico);
        // The expected words are the engine's own. A wrong leaf reads well but lacks entries for
        // some rows, so the check reports them as missing from the index; a page that cannot be
        // read gives the malformed error.
        QVERIFY2(detto.testo.contains(leggibile ? QLatin1String("missing from index") : QLatin1String("malformed")), qPrintable(detto.testo));
        if (operazione == QLatin1String("backup"))
            QVERIFY2(detto.testo.contains(QStringLiteral("il backup precedente ") + backup + QStringLiteral(" è conservato")),
                     qPrintable(detto.testo));
        QCOMPARE(contenuto(backup), backupPrima);
        QVERIFY(QDir(copie).entryList({QStringLiteral("*.tmp*")}, QDir::Files).isEmpty());
        QVERIFY(!QFile::exists(amb.percorso(QStringLiteral("compatto.mdb"))));

        // Whatever step comes next, the archive is not written.
        QVERIFY_THROWS_EXCEPTION(db::DbError, Archivio::apri().esegui(QStringLiteral("DELETE FROM TabellaInterventi")));
        Finestre::scaricaTutte();
        amb.db().chiudi();
        QCOMPARE(contenuto(archivio), prima);
    }

    // Two programs on a database: the list names their computers.
    void utentiCollegati()
    {
        Ambiente amb;
        {
            // The inner scope closes this database before the two stations take their places, so
            // the program that created the file is not among those connected.
            db::Database altro;
            altro.crea(amb.percorso(QStringLiteral("Altro.mdb")));
        }
        Postazione uno(amb.percorso(QStringLiteral("Altro.mdb")), QStringLiteral("PC-UNO"));
        Postazione due(amb.percorso(QStringLiteral("Altro.mdb")), QStringLiteral("PC-DUE"));
        auto *f = Finestre::mostra<FinestraProva>();
        auto *lista = c<QListWidget>(f, "ltUser");
        auto *numero = c<QLineEdit>(f, "NroUtentiCollegati");

        // A bare name is looked for in the archive's folder, as Altro.mdb below shows. A file that
        // does not exist still opens the frame, with an empty list and no number.
        c<QLineEdit>(f, "BackupNew")->setText(QStringLiteral("nessuno.mdb"));
        Prova::clicca(f, "MostraDati");
        QVERIFY(!c<QGroupBox>(f, "FrameDatiComputer")->isHidden());
        QCOMPARE(lista->count(), 0);
        QVERIFY(numero->text().isEmpty());
        // The button is a switch: one click shows the frame and reads the list, the next hides it.
        // This is why the checks further down click twice to read again.
        Prova::clicca(f, "MostraDati");
        QVERIFY(c<QGroupBox>(f, "FrameDatiComputer")->isHidden());

        c<QLineEdit>(f, "BackupNew")->setText(QStringLiteral("Altro.mdb"));
        Prova::clicca(f, "MostraDati");
        QCOMPARE(voci(lista), QStringList({QStringLiteral("PC-UNO"), QStringLiteral("PC-DUE")}));
        QCOMPARE(numero->text(), QStringLiteral("2"));

        // Our own database: reading the list must not drop our own place in it.
        Postazione tre(amb.percorsoArchivio(), QStringLiteral("PC-TRE"));
        c<QLineEdit>(f, "BackupNew")->setText(amb.percorsoArchivio());
        // The frame is open at this point, so the first click closes it and the second reads our
        // own archive. After PC-QUATTRO has joined, the next pair reads it again: three names
        // (ours, PC-TRE and PC-QUATTRO) show that the first reading did not remove us.
        Prova::clicca(f, "MostraDati");
        Prova::clicca(f, "MostraDati");
        Postazione quattro(amb.percorsoArchivio(), QStringLiteral("PC-QUATTRO"));
        Prova::clicca(f, "MostraDati");
        Prova::clicca(f, "MostraDati");
        QStringList nomi = voci(lista);
        QCOMPARE(nomi.size(), 3);
        QVERIFY(nomi.contains(QStringLiteral("PC-TRE")));
        QVERIFY(nomi.contains(QStringLiteral("PC-QUATTRO")));
        QCOMPARE(numero->text(), QStringLiteral("3"));
    }

    void datiComputer()
    {
        Ambiente amb;
        // The address to be shown is embedded in a script, so the panel has to pick it out of the
        // page. The page's location comes from a stored variable, which lets the test use a local
        // server and no outside network.
        ServerProva server("<script>var ip = '203.0.113.7';</script>");
        SalvaVariabileTesto(QString::fromLatin1(PannelloManutenzione::ChiavePaginaIndirizzoPubblico), server.indirizzo());
        auto *f = Finestre::mostra<FinestraProva>();

        // With the three options off the labels stay empty, though the list of connected users is
        // still filled.
        Prova::clicca(f, "MostraDati");
        QVERIFY(c<QLabel>(f, "lblnome")->text().isEmpty());
        QVERIFY(c<QLabel>(f, "lblprivato")->text().isEmpty());
        QVERIFY(c<QLabel>(f, "lblpubblico")->text().isEmpty());
        QCOMPARE(voci(c<QListWidget>(f, "ltUser")).size(), 1);   // this program
        Prova::clicca(f, "MostraDati");

        for (const char *n : {"MostraNome", "MostraIpPrivato", "MostraIpPubblico"})
            c<QCheckBox>(f, n)->setChecked(true);
        // The frame was closed by the click before, so this one opens it again and reads the
        // options as they are now.
        Prova::clicca(f, "MostraDati");
        QCOMPARE(c<QLabel>(f, "lblnome")->text(), Rete::NomeComputer());
        QCOMPARE(c<QLabel>(f, "lblprivato")->text(), Rete::IndirizzoIpPrivato());
        QCOMPARE(c<QLabel>(f, "lblpubblico")->text(), QStringLiteral("203.0.113.7"));
    }

    // The stored choice follows the mouse alone. Traced through: a click checks the box and stores
    // "1"; the space bar unchecks it and "1" stays; two more clicks check it and uncheck it again,
    // and the last one stores "0".
    void sceltaSalvataSoloColMouse()
    {
        Ambiente amb;
        auto *f = Finestre::mostra<FinestraProva>();
        auto *nome = c<QCheckBox>(f, "MostraNome");
        const QString chiave = QStringLiteral("F_Configurazioni_MostraNome");
        cliccaCasella(nome);
        QVERIFY(nome->isChecked());
        QCOMPARE(LeggiVariabileTesto(chiave), QStringLiteral("1"));
        QTest::keyClick(nome, Qt::Key_Space);
        QCoreApplication::processEvents();
        QVERIFY(!nome->isChecked());
        QCOMPARE(LeggiVariabileTesto(chiave), QStringLiteral("1"));
        cliccaCasella(nome);
        cliccaCasella(nome);
        QVERIFY(!nome->isChecked());
        QCOMPARE(LeggiVariabileTesto(chiave), QStringLiteral("0"));
    }

    void cancellazioneDalPannello()
    {
        Ambiente amb;
        // Of the three calls the first is invoiced and the other two are not, so a deletion
        // limited to those not invoiced removes 2 and leaves 1.
        for (int i = 1; i <= 3; ++i)
            amb.db().esegui(QStringLiteral("INSERT INTO TabellaInterventi (NumeroIntervento, Fatturato) VALUES (?, ?)"),
                            {i, i == 1 ? 1 : 0});
        auto *f = Finestre::mostra<FinestraProva>();
        f->pannello->mostraCancellazione();
        QVERIFY(!c<QGroupBox>(f, "Frame15")->isHidden());
        auto *tabella = c<QComboBox>(f, "TabellaDaCancellare");

        // The box accepts no typed text, so the click on Command15 finds no table chosen and asks
        // for one in place of deleting anything.
        Prova::digita(tabella->lineEdit(), QStringLiteral("Tabella"));
        QVERIFY(tabella->currentText().isEmpty());
        amb.copione().messaggio(QStringLiteral("ATTENZIONE SELEZIONARE LA TABELLA DA CANCELLARE"));
        Prova::clicca(f, "Command15");

        tabella->setCurrentIndex(tabella->findText(QStringLiteral("TabellaInterventi")));
        c<QCheckBox>(f, "SoloNonFatturati")->setChecked(true);
        amb.copione().messaggio(
            QStringLiteral("ATTENZIONE QUESTA OPERAZIONE CANCELLERA' TUTTI GLI INTERVENTI NON FATTURATI, CONTINUARE?"), Risposta::No);
        Prova::clicca(f, "Command15");
        // After the answer no, all three calls must still be there.
        QCOMPARE(amb.db().scalare(QStringLiteral("SELECT count(*) FROM TabellaInterventi")).toInt(), 3);

        amb.copione()
            .messaggio(QStringLiteral("ATTENZIONE QUESTA OPERAZIONE CANCELLERA' TUTTI GLI INTERVENTI NON FATTURATI, CONTINUARE?"), Risposta::Si)
            .messaggio(QStringLiteral("PROCEDURA EFFETTUATA CON SUCCESSO: Cancellat 2 Interventi"));
        Prova::clicca(f, "Command15");
        QCOMPARE(amb.db().scalare(QStringLiteral("SELECT count(*) FROM TabellaInterventi")).toInt(), 1);

        // Backspace does not take away the last letter: it empties the whole choice, because a
        // table name cut short would match no table.
        QTest::keyClick(tabella->lineEdit(), Qt::Key_Backspace);
        QVERIFY(tabella->currentText().isEmpty());

        // Typed where the focus is, on the combo itself: letters neither fill nor complete
        // the box; Backspace empties a table picked.
        Prova::fuoco(tabella);
        QCOMPARE(QApplication::focusWidget(), tabella);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("TabellaRip"));
        QVERIFY2(tabella->currentText().isEmpty(), qPrintable(tabella->currentText()));
        tabella->setCurrentIndex(tabella->findText(QStringLiteral("TabellaRiparazioni")));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
        QCOMPARE(tabella->currentText(), QStringLiteral("TabellaRiparazioni"));
        // Delete, unlike Backspace, leaves the chosen table as it is.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        QCOMPARE(tabella->currentText(), QStringLiteral("TabellaRiparazioni"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QVERIFY2(tabella->currentText().isEmpty(), qPrintable(tabella->currentText()));
    }

    void percorsoArchivio()
    {
        Ambiente amb;
        auto *f = Finestre::mostra<FinestraProva>();
        auto *box = c<QLineEdit>(f, "BackupNew");

        // An empty name from the file dialog stands for a cancelled choice, and the box must then
        // keep its text.
        amb.copione().file(QString());
        box->setText(QStringLiteral("prima.mdb"));
        Prova::clicca(f, "Command21");
        QCOMPARE(box->text(), QStringLiteral("prima.mdb"));
        amb.copione().file(amb.percorso(QStringLiteral("scelto.mdb")));
        Prova::clicca(f, "Command21");
        QCOMPARE(box->text(), amb.percorso(QStringLiteral("scelto.mdb")));

        box->clear();
        // Confirming an empty box falls back to Archivio.mdb, both in the box and in Percorso.txt,
        // where the name is written with a Windows line end.
        Prova::clicca(f, "Command6");
        QCOMPARE(box->text(), QStringLiteral("Archivio.mdb"));
        QFile letto(amb.percorso(QStringLiteral("Percorso.txt")));
        QVERIFY(letto.open(QIODevice::ReadOnly));
        QCOMPARE(letto.readAll(), QByteArray("Archivio.mdb\r\n"));
        letto.close();

        box->setText(amb.percorso(QStringLiteral("scelto.mdb")));
        Prova::clicca(f, "Command6");
        QCOMPARE(Globali::PercorsoArchivio, amb.percorso(QStringLiteral("scelto.mdb")));
        // Nothing in this test has created scelto.mdb, so the table can be there just because
        // switching to a new path also prepares the archive.
        QVERIFY(amb.db().esisteTabella(QStringLiteral("TabellaInterventi")));

        box->setText(QStringLiteral("qualsiasi"));
        // This button goes back to the program's own archive, whatever the box says.
        Prova::clicca(f, "Command10");
        QCOMPARE(box->text(), QStringLiteral("Archivio.mdb"));
        QCOMPARE(Globali::PercorsoArchivio, amb.percorsoArchivio());
    }

    // ---- Folder picker -----------------------------------------------------------

    void cartellaConfermata_data()
    {
        // The confirmed folder ends with exactly one separator: a missing one is added, a double
        // one reduced, and an empty text becomes the root. A path written with backslashes gets a
        // backslash, so c:\Dati becomes c:\Dati\.
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("scritto");
        QTest::newRow("radice") << "/" << "/";
        QTest::newRow("radice doppia") << "//" << "/";
        QTest::newRow("senza separatore") << "/srv/copie" << "/srv/copie/";
        QTest::newRow("con separatore") << "/srv/copie/" << "/srv/copie/";
        QTest::newRow("doppio") << "/srv/copie//" << "/srv/copie/";
        QTest::newRow("vuoto") << "" << "/";
        QTest::newRow("alla windows") << "c:\\Dati" << "c:\\Dati\\";
    }
    void cartellaConfermata()
    {
        QFETCH(QString, testo);
        QFETCH(QString, scritto);
        QCOMPARE(F_PercorsoBakup::cartellaConfermata(testo), scritto);
    }

    void selettoreScriveNellaCasellaDelModo()
    {
        Ambiente amb;
        const QString cartella = cartellaDiCopie(amb, {QStringLiteral("161226.mdb")});
        // The panel inside the real settings window, where the picker looks for its boxes.
        auto *impostazioni = Finestre::carica<F_Configurazioni>();
        auto *pannello = new PannelloManutenzione(impostazioni);
        pannello->carica();
        auto *archivio = c<QLineEdit>(impostazioni, "PercorsoArchivio");
        auto *backup = c<QLineEdit>(impostazioni, "PercorsoBackup");
        const QString backupPrima = backup->text();

        // The steps run later, when the picker opens, so the text is captured by value: a
        // reference to the parameter would no longer be valid by then. Each call serves one
        // opening and must come before the click that causes it.
        const auto conferma = [&](const QString &testo) {
            amb.copione().finestra<F_PercorsoBakup>([testo](F_PercorsoBakup &p) {
                p.findChild<QLineEdit *>(QStringLiteral("PercorsoB"))->setText(testo);
                p.findChild<QPushButton *>(QStringLiteral("Command2"))->click();
            });
        };
        conferma(cartella);
        // The restore mode makes the picker write into PercorsoArchivio, and the changed text in
        // turn refills the list of backups.
        pannello->Command7_Click();
        QCOMPARE(Globali::ModalitaPercorso, QStringLiteral("RipristinoBackup"));
        QCOMPARE(archivio->text(), cartella + QLatin1Char('/'));
        QCOMPARE(voci(c<QListWidget>(impostazioni, "ListFile")), QStringList({QStringLiteral("161226.mdb")}));

        // Command1 closes the picker without confirming: the path typed is dropped and the backup
        // box keeps what it had, although the mode has already changed.
        amb.copione().finestra<F_PercorsoBakup>([](F_PercorsoBakup &p) {
            p.findChild<QLineEdit *>(QStringLiteral("PercorsoB"))->setText(QStringLiteral("/altrove"));
            p.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        });
        pannello->PercorsoBackup_DblClick();
        QCOMPARE(Globali::ModalitaPercorso, QStringLiteral("Backup"));
        QCOMPARE(backup->text(), backupPrima);

        conferma(QStringLiteral("/srv/copie"));
        pannello->PercorsoBackup_DblClick();
        QCOMPARE(backup->text(), QStringLiteral("/srv/copie/"));

        // Opened with no box named for it (whatever the mode says): nothing is written.
        for (const QString &modo : {QString(), QStringLiteral("EsportaXLS"), QStringLiteral("backup")}) {
            Globali::ModalitaPercorso = modo;
            conferma(QStringLiteral("/tmp"));
            Finestre::mostraModale<F_PercorsoBakup>();
            QCOMPARE(backup->text(), QStringLiteral("/srv/copie/"));
            QCOMPARE(archivio->text(), cartella + QLatin1Char('/'));
        }
    }

    // The picker starts from the current directory of the process, shown with a separator at its
    // end. The check runs inside the step because the window exists just while it is open.
    void selettoreApreSullaCartellaCorrente()
    {
        Ambiente amb;
        amb.copione().finestra<F_PercorsoBakup>([&](F_PercorsoBakup &p) {
            QCOMPARE(p.findChild<QLineEdit *>(QStringLiteral("PercorsoB"))->text(), QDir::currentPath() + QLatin1Char('/'));
            p.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        });
        Finestre::mostraModale<F_PercorsoBakup>();
    }

private:
    // The name is put together here without Manutenzione::NomeBackup, so the tests also check the
    // form that function gives it: on 5 December 2026 the file is 051226.mdb.
    static QString Manutenzione_nomeOggi() { return QDate::currentDate().toString(QStringLiteral("ddMMyy")) + QStringLiteral(".mdb"); }
};

// The generated main hands its arguments on to the test runner, which is how discoPienoVero has
// its child run one function with one data row. The moc file is included below because classes
// with Q_OBJECT are defined in this source file.
QTEST_MAIN(TestPannelloManutenzione)
#include "tst_manutenzione_pannello.moc"
