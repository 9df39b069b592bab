// Errors at the window boundary: a database step run through Archivio::tenta, what a
// handler or a load lets escape, the log file, and the program's end after its last window.

#include "Ambiente.h"

#include "core/Archivio.h"
#include "core/Errori.h"
#include "core/Eventi.h"
#include "core/Finestre.h"
#include "platform/Dialoghi.h"

#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

// What the next handler, load or activation throws.
enum class Guasto { Nessuno, Database, Altro };
// Read at each call of lancia and left as it is, so a fault lasts until someone resets it. gestore
// sets it for clicks; Form_Load and Form_Activate replace it only while they run.
Guasto g_guasto = Guasto::Nessuno;

// Fails in one of two ways: a DbError with its own description, or a standard exception that no
// catch of DbError would stop. testoDi repeats both texts, so the two must change together.
void lancia()
{
    switch (g_guasto) {
    case Guasto::Nessuno: return;
    case Guasto::Database: throw db::DbError(db::ErroreGenerico, QStringLiteral("Disco pieno."));
    case Guasto::Altro: throw std::runtime_error("indice fuori intervallo");
    }
}

// A file that cannot be opened reads as empty text, so a missing log fails the content checks that
// follow instead of stopping here.
QString leggi(const QString &percorso)
{
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// Both buttons run the same Clic, one wired through Eventi::click and the other by a plain Qt
// connection, so one window covers both routes by which an exception can leave a handler.
class F_Guasti : public Finestra {
    Q_OBJECT
public:
    // Static because Form_Load and Form_Activate run inside Finestre::mostra, before the test has
    // an instance on which to set them.
    inline static Guasto guastoCaricamento = Guasto::Nessuno;
    inline static Guasto guastoAttivazione = Guasto::Nessuno;
    int clic = 0;
    bool bloccato = false;
    QPushButton *ConEventi = new QPushButton(QStringLiteral("Eventi"), this);
    QPushButton *Diretto = new QPushButton(QStringLiteral("Diretto"), this);

    explicit F_Guasti(QWidget *parent = nullptr) : Finestra(parent)
    {
        auto *l = new QVBoxLayout(this);
        l->addWidget(ConEventi);
        l->addWidget(Diretto);
        // The test finds the button by this name and expects it in the log after the class name,
        // as in F_Guasti.ConEventi.
        ConEventi->setObjectName(QStringLiteral("ConEventi"));
        Diretto->setObjectName(QStringLiteral("Diretto"));
        Eventi::click(ConEventi, this, &F_Guasti::Clic);
        connect(Diretto, &QPushButton::clicked, this, &F_Guasti::Clic);
    }
    // The rollback puts g_guasto back even while the exception unwinds, so a fault meant for the
    // load cannot also hit the activation or a later click.
    void Form_Load() override { QScopedValueRollback g(g_guasto, guastoCaricamento); lancia(); }
    void Form_Activate() override { QScopedValueRollback g(g_guasto, guastoAttivazione); lancia(); }
    void Clic()
    {
        // Raised before lancia, so that a throw has a flag to put down: the destructor restores
        // false during unwinding.
        QScopedValueRollback blocco(bloccato, true);
        lancia();
        // Counted only when lancia returns, so a click that throws leaves the count unchanged.
        ++clic;
    }
};

class F_Seconda : public Finestra {
    Q_OBJECT
public:
    explicit F_Seconda(QWidget *parent = nullptr) : Finestra(parent) {}
};

class TestErrori : public QObject {
    Q_OBJECT

    static QString testoDi(Guasto g)
    {
        // A DbError is shown with its bare description; any other exception gets the fixed opening
        // text before its what().
        return g == Guasto::Database ? QStringLiteral("Disco pieno.")
                                     : QString::fromUtf8(Errori::TestoImprevisto) + QStringLiteral("indice fuori intervallo");
    }

private slots:
    void init()
    {
        g_guasto = Guasto::Nessuno;
        // These statics outlive the window and the test. A failed check returns early and skips
        // the resets in the test's body, so each row starts by clearing them.
        F_Guasti::guastoCaricamento = F_Guasti::guastoAttivazione = Guasto::Nessuno;
    }
    // An empty function takes the hook away. It runs after a failed row too, which matters because
    // the hook in tenta refers to that row's locals.
    void cleanup() { db::Database::impostaGuasto({}); }

    // A step retried while locked; any other error shown once with its one text.
    void tenta_data()
    {
        // How many attempts find the database locked before one goes through or meets the other
        // error.
        QTest::addColumn<int>("blocchi");
        QTest::addColumn<bool>("errore");
        QTest::addColumn<QString>("premessa");
        QTest::addColumn<QString>("mostrato");
        QTest::newRow("riuscito") << 0 << false << QString() << QString();
        QTest::newRow("bloccato, poi riuscito") << 2 << false << QString() << QString();
        QTest::newRow("errore") << 0 << true << QString() << QStringLiteral("Disco pieno.");
        // Attempt 1 is locked and attempt 2 fails for good, so two attempts are counted and one
        // box shows the premise followed by the description.
        QTest::newRow("errore dopo un blocco, con premessa")
            << 1 << true << QStringLiteral("Non e' stato possibile registrare la riga: ")
            << QStringLiteral("Non e' stato possibile registrare la riga: Disco pieno.");
    }
    void tenta()
    {
        QFETCH(int, blocchi);
        QFETCH(bool, errore);
        QFETCH(QString, premessa);
        QFETCH(QString, mostrato);
        Ambiente amb;
        int tentativi = 0;
        db::Database::impostaGuasto([&](const QString &sql) {
            // Only the insert under test is counted and made to fail; the SELECT that checks the
            // result passes untouched.
            if (!sql.startsWith(QLatin1String("INSERT")))
                return;
            // With blocchi at 2, attempts 1 and 2 throw and attempt 3 goes on.
            if (++tentativi <= blocchi)
                throw db::DbError(db::Bloccato, QStringLiteral("bloccato"));
            if (errore)
                throw db::DbError(db::ErroreGenerico, QStringLiteral("Disco pieno."));
        });
        // The box must be scripted before the step runs, since one the script does not expect
        // fails the test.
        if (errore)
            amb.copione().messaggio(mostrato);
        const bool riuscito = Archivio::tenta([&] {
            amb.db().inserisci(QStringLiteral("Variabili"), {{QStringLiteral("NomeVar"), QStringLiteral("x")}});
        }, premessa);
        QCOMPARE(riuscito, !errore);
        // One attempt beyond the locked ones: a general error is not retried, and a success is not
        // repeated.
        QCOMPARE(tentativi, blocchi + 1);
        QCOMPARE(amb.db().scalare(QStringLiteral("SELECT count(*) FROM Variabili WHERE NomeVar = 'x'")).toInt(), errore ? 0 : 1);
        if (errore)
            QCOMPARE(amb.copione().messaggi().constLast().icona, Dialoghi::Icona::Critico);
    }

    // A quiet step shows nothing and leaves a line in the log beside the program.
    void silenzioAnnotato()
    {
        Ambiente amb;
        // The log line carries the name of a window, so one has to be up before the step fails.
        Finestre::mostra<F_Seconda>();
        db::Database::impostaGuasto([](const QString &) {
            throw db::DbError(db::TabellaMancante, QStringLiteral("Tabella assente."));
        });
        QVERIFY(!Archivio::tentaInSilenzio([&] { amb.db().query(QStringLiteral("SELECT 1")); }));
        QVERIFY(amb.copione().messaggi().isEmpty());
        QCOMPARE(Errori::fileRegistro(), amb.percorso(QStringLiteral("Brevanto.log")));
        // Trimming drops the final newline; the tabs then separate time, window, error code and
        // description.
        const QStringList campi = leggi(Errori::fileRegistro()).trimmed().split(QLatin1Char('\t'));
        QCOMPARE(campi.size(), 4);
        QVERIFY(QDateTime::fromString(campi[0], QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid());
        QCOMPARE(campi.mid(1), (QStringList{QStringLiteral("F_Seconda"), QStringLiteral("3078"), QStringLiteral("Tabella assente.")}));

        // Past its size the log moves aside, replacing the older copy.
        QFile pieno(Errori::fileRegistro());
        // Opening for writing empties the file, so its size becomes exactly one byte over the
        // limit.
        QVERIFY(pieno.open(QIODevice::WriteOnly));
        pieno.write(QByteArray(Errori::DimensioneMassima + 1, 'x'));
        pieno.close();
        Errori::annota(db::Bloccato, QStringLiteral("ultima"));
        // The old copy has just the bytes written above, so the new line went to a fresh file and
        // not to the end of the full one.
        QCOMPARE(QFileInfo(Errori::fileRegistro() + QStringLiteral(".1")).size(), Errori::DimensioneMassima + 1);
        QVERIFY(leggi(Errori::fileRegistro()).endsWith(QStringLiteral("\t3260\tultima\n")));
    }

    // A part of a transaction the engine cannot undo on its own (it ended the whole
    // transaction) is logged with its words, and the transaction around it commits
    // nothing: neither what came before nor what the caller wrote after giving up the part.
    void parteNonAnnullata()
    {
        Ambiente amb;
        db::Database &d = amb.db();
        // RAISE(ROLLBACK) makes SQLite end the whole transaction, savepoints included, where an
        // ordinary refusal would undo only the statement.
        d.eseguiScript(QStringLiteral("CREATE TABLE Prova (x TEXT); CREATE TRIGGER Rifiuta BEFORE INSERT ON Prova "
                                      "WHEN NEW.x = 'rifiutata' BEGIN SELECT RAISE(ROLLBACK, 'riga rifiutata'); END;"));
        const auto conta = [&] { return d.scalare(QStringLiteral("SELECT count(*) FROM Prova")).toInt(); };
        QString errore;
        {
            db::Transazione esterna(d);
            d.esegui(QStringLiteral("INSERT INTO Prova VALUES ('prima')"));
            try {
                // Nested in the outer one, it works on a savepoint. Leaving the block without
                // conferma tries to roll back to it, but the trigger has already removed it.
                db::Transazione interna(d);
                d.esegui(QStringLiteral("INSERT INTO Prova VALUES ('rifiutata')"));
                interna.conferma();
                QFAIL("the row was not refused");
            } catch (const db::DbError &) {
                // The step is given up; the caller goes on.
            }
            d.esegui(QStringLiteral("INSERT INTO Prova VALUES ('dopo')"));
            try {
                // Must throw instead of committing. Its description is kept because the log has to
                // contain the same words.
                esterna.conferma();
            } catch (const db::DbError &e) {
                errore = e.descrizione();
            }
        }
        QVERIFY2(errore.startsWith(QLatin1String("no such savepoint: sp_")), qPrintable(errore));
        QVERIFY(!d.inTransazione());
        // None of the three rows remains: 'prima' went with the engine's rollback, 'rifiutata' was
        // refused and 'dopo' was not committed.
        QCOMPARE(conta(), 0);
        const QString registro = leggi(Errori::fileRegistro());
        QVERIFY2(registro.contains(QStringLiteral("Annullamento di una parte della transazione non riuscito: ") + errore),
                 qPrintable(registro));
        // The next transaction commits as any other.
        {
            db::Transazione t(d);
            d.esegui(QStringLiteral("INSERT INTO Prova VALUES ('poi')"));
            t.conferma();
        }
        QCOMPARE(conta(), 1);
    }

    // Whatever a handler lets escape is shown; the window stays loaded and usable, and
    // the flag it raised is down again.
    void gestore_data()
    {
        QTest::addColumn<QString>("pulsante");
        QTest::addColumn<Guasto>("guasto");
        QTest::newRow("evento, database") << "ConEventi" << Guasto::Database;
        QTest::newRow("evento, altro") << "ConEventi" << Guasto::Altro;
        QTest::newRow("collegato, database") << "Diretto" << Guasto::Database;
        QTest::newRow("collegato, altro") << "Diretto" << Guasto::Altro;
    }
    void gestore()
    {
        QFETCH(QString, pulsante);
        QFETCH(Guasto, guasto);
        Ambiente amb;
        auto *f = Finestre::mostra<F_Guasti>();
        auto *b = Prova::controllo<QPushButton>(f, pulsante);
        // Set once the window is up, so that only the click meets the fault.
        g_guasto = guasto;
        amb.copione().messaggio(testoDi(guasto));
        QTest::mouseClick(b, Qt::LeftButton);
        QVERIFY(amb.copione().esaurito());
        QCOMPARE(amb.copione().messaggi().constLast().icona, Dialoghi::Icona::Critico);
        QVERIFY(!f->bloccato);
        QCOMPARE(f->clic, 0);
        QVERIFY(leggi(Errori::fileRegistro()).contains(QStringLiteral("F_Guasti.") + pulsante));
        g_guasto = Guasto::Nessuno;
        // With the fault gone, the same instance must answer the same button, which shows that the
        // exception broke neither the window nor its connection.
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(Finestre::istanza<F_Guasti>(), f);
        QCOMPARE(f->clic, 1);
    }

    // A load that throws leaves no window behind; an activation that throws leaves it up.
    void caricamentoEAttivazione_data()
    {
        QTest::addColumn<bool>("nelCaricamento");
        QTest::addColumn<Guasto>("guasto");
        QTest::newRow("Form_Load, database") << true << Guasto::Database;
        QTest::newRow("Form_Load, altro") << true << Guasto::Altro;
        QTest::newRow("Form_Activate, altro") << false << Guasto::Altro;
    }
    void caricamentoEAttivazione()
    {
        QFETCH(bool, nelCaricamento);
        QFETCH(Guasto, guasto);
        Ambiente amb;
        (nelCaricamento ? F_Guasti::guastoCaricamento : F_Guasti::guastoAttivazione) = guasto;
        amb.copione().messaggio(testoDi(guasto));
        auto *f = Finestre::mostra<F_Guasti>();
        QVERIFY(amb.copione().esaurito());
        QCOMPARE(f != nullptr, !nelCaricamento);
        QCOMPARE(Finestre::caricata<F_Guasti>(), !nelCaricamento);
        // Cleared before showing again, or the second attempt would fail like the first.
        F_Guasti::guastoCaricamento = F_Guasti::guastoAttivazione = Guasto::Nessuno;
        f = Finestre::mostra<F_Guasti>();
        QVERIFY(f && f->isVisible());
    }

    // The program ends after its last window only once back in its own loop: a box shown
    // after that unload is seen and answered first, and a window shown after the box
    // keeps the program going.
    void fineConUltima_data()
    {
        QTest::addColumn<bool>("riapre");
        QTest::newRow("nessuna finestra dopo il messaggio") << false;
        QTest::newRow("una finestra dopo il messaggio") << true;
    }
    void fineConUltima()
    {
        QFETCH(bool, riapre);
        Ambiente amb;
        amb.copione().impostaCicloNeiDialoghi(true);
        amb.copione().messaggio(QStringLiteral("OPERAZIONE CONCLUSA"));
        Finestre::mostra<F_Seconda>();
        QEventLoop programma;
        int fini = 0;
        int livelloFine = -1;
        Finestre::impostaFineConUltima(true, [&] {
            ++fini;
            // The level is 1 directly inside programma.exec() and higher in a loop nested within
            // it, such as a dialog's, so it tells where the end was called from.
            livelloFine = QThread::currentThread()->loopLevel();
            programma.quit();
        });
        // Queued, so that the unload and the box happen with programma already running, as they
        // would in a handler.
        QTimer::singleShot(0, &programma, [&] {
            Finestre::scarica<F_Seconda>();
            Dialoghi::messaggio(QStringLiteral("OPERAZIONE CONCLUSA"));
            if (riapre) {
                Finestre::mostra<F_Seconda>();
                // With a window open again the end callback must not come, so this quit is what
                // lets exec return.
                QTimer::singleShot(0, &programma, [&] { programma.quit(); });
            }
        });
        programma.exec();
        // Switched off before the locals captured by the callback go out of scope, so that a later
        // unload cannot call it.
        Finestre::impostaFineConUltima(false);
        QVERIFY(amb.copione().esaurito());
        QCOMPARE(fini, riapre ? 0 : 1);
        if (!riapre)
            QCOMPARE(livelloFine, 1);
        QCOMPARE(Finestre::caricata<F_Seconda>(), riapre);
    }
};

int main(int argc, char *argv[])
{
    // Written by hand because QTEST_MAIN would create a plain QApplication instead of this class.
    Applicazione app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    TestErrori t;
    // The number of failed tests becomes the exit status, so zero means that none failed.
    return QTest::qExec(&t, argc, argv);
}

#include "tst_errori.moc"
