#include "Ambiente.h"

#include "core/Aspetto.h"

#include "configurazioni/DatiImpostazioni.h"
#include "configurazioni/F_Configurazioni.h"
#include "configurazioni/PaginaManutenzione.h"
#include "core/F_Pass.h"
#include "core/Globali.h"
#include "core/Programma.h"
#include "core/Password.h"
#include "platform/Griglia.h"
#include "platform/Stampanti.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QHeaderView>
#include <QtTest>

using Dialoghi::Risposta;
using impostazioni::Genere;

// Stands in for the main window, which the settings window unloads and shows again.
// A maintenance page holding only its two boxes of configuration fields.
class PaginaDiProva : public PaginaManutenzione {
public:
    // The object names matter more than the members: the tests look controls up by name, and these
    // two names are also the Configurazioni columns that the boxes hold. Renaming either one
    // breaks the lookup in pannelloManutenzione.
    explicit PaginaDiProva(QWidget *padre)
        : PaginaManutenzione(padre), percorso(new QLineEdit(this)), automatico(new QCheckBox(this))
    {
        percorso->setObjectName("PercorsoBackup");
        automatico->setObjectName("SalvataggioAutomatico");
    }
    QLineEdit *percorsoBackup() const override { return percorso; }
    QCheckBox *salvataggioAutomatico() const override { return automatico; }
    // Reparenting hands the box over to this page, which then owns and deletes it. Qt also hides a
    // widget when its parent changes, and nothing here lays it out or shows it again.
    void accogli(QWidget *riquadro) override { riquadro->setParent(this); }

    // Kept public so that the factory in pannelloManutenzione can reach the box and fill it when
    // the window loads.
    QLineEdit *percorso;
    QCheckBox *automatico;
};

// Counts how often the main window is loaded and records the state of the update flag at that
// moment. Both members are static because a reload goes through a new Form_Load, and the tests
// read the results without holding a pointer to any instance; init sets them back to zero and
// false.
class Avvio : public Finestra {
    Q_OBJECT
public:
    static inline int caricamenti = 0;
    static inline bool aggiornamentoAlCaricamento = false;
    void Form_Load() override
    {
        ++caricamenti;
        // Copied during the load, not read afterwards: esci can then tell that the flag was
        // already set when the main window came back, which a later look at the global could not
        // prove.
        aggiornamentoAlCaricamento = Globali::AggiornamentoEseguito;
    }
};

namespace {

// For tests where the window is expected to open. passwordAllApertura calls Finestre::mostra
// directly, because there a null result is one of the valid outcomes and must not be recorded as a
// failure.
F_Configurazioni *apri()
{
    auto *f = Finestre::mostra<F_Configurazioni>();
    if (!f)
        QTest::qFail("La finestra delle configurazioni non si apre", __FILE__, __LINE__);
    return f;
}

// Closes without the closing sequence, to open a fresh window on the same archive.
F_Configurazioni *riapri()
{
    // Unloading may leave deletions pending, and sending the DeferredDelete events carries them
    // out at once without waiting for an event loop. Pointers to the old window or its controls
    // must not be used after this call, which is why callers take the returned window and look
    // their controls up again.
    Finestre::scaricaTutte();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return apri();
}

using Prova::testo;
using Prova::scrivi;

bool spuntato(QWidget *f, const QString &nome) { return Prova::controllo<QCheckBox>(f, nome)->isChecked(); }
// setChecked changes the state without a mouse click, so it emits toggled but not clicked. A
// handler attached to clicked would not run through this helper.
void spunta(QWidget *f, const QString &nome, bool si) { Prova::controllo<QCheckBox>(f, nome)->setChecked(si); }

Griglia *griglia(QWidget *f, const QString &nome) { return Prova::controllo<Griglia>(f, nome); }

// Selects a data row as a click would.
void selezionaRiga(Griglia *g, int riga)
{
    // The row is set first because the signal is emitted by hand, and a handler that reads the
    // current row must already find the new one. Row 0 holds the headings, so data rows start at
    // 1; column 0 has no width, so column 1 is the first one a user could hit.
    g->setRow(riga);
    emit g->click(riga, 1);
}

// Reads one column of the row with the lowest Indice. A column name cannot be bound as an SQL
// parameter, so it is put into the text, and callers pass fixed names or names from the field
// table. The QVariant is returned unconverted so that a test can tell NULL from an empty string.
QVariant campo(Ambiente &amb, const QString &nome)
{
    return amb.db().scalare(QStringLiteral("SELECT %1 FROM Configurazioni ORDER BY Indice LIMIT 1").arg(nome));
}

// Gives the price boxes three different shapes of input: a grouped number with decimals, which
// must be stored as 1234.5; an empty box, which must become 0 and come back as "0,00"; and, for
// the remaining price fields, a negative with one decimal, stored as -12.5 and shown as "-12,50".
QString prezzoDigitato(const QString &nome)
{
    if (nome == QLatin1String("PrezzoAdOra")) return QStringLiteral("1.234,50");
    if (nome == QLatin1String("PrezzoAdOraRiparazioni")) return QString();
    return QStringLiteral("-12,5");
}

} // namespace

class TestConfigurazioni : public QObject {
    Q_OBJECT

    int fini = 0;
    // The end-of-program handler that init replaced. It is kept here so that cleanup can put it
    // back.
    Programma::Fine finePrecedente;

    // Queues the answer to the password window before that window exists. The step runs later,
    // when F_Pass comes up, so the password is captured by value: the caller's string may be gone
    // by then.
    static void rispondi(Copione &c, const QString &password)
    {
        c.finestra<F_Pass>([password](F_Pass &f) {
            Prova::digita(Prova::controllo(&f, "Password"), password);
            Prova::clicca(&f, "Command1");
        });
    }

private slots:
    // Qt Test calls this after each test function and each data row, failed ones included. The
    // handler set by init captures this object, so it must not stay installed beyond the run.
    void cleanup() { Programma::impostaFine(finePrecedente); }

    // A stored password is asked at every opening; a wrong one ends the program
    // without the closing sequence (the main window is not shown again).
    void passwordAllApertura_data()
    {
        QTest::addColumn<QString>("digitata");
        QTest::addColumn<bool>("giusta");
        // The two rows differ in the case of one letter, so the test also proves that the
        // comparison is case sensitive.
        QTest::newRow("giusta") << "Segreta1" << true;
        QTest::newRow("errata") << "segreta1" << false;
    }
    void passwordAllApertura()
    {
        QFETCH(QString, digitata);
        QFETCH(bool, giusta);
        Ambiente amb;
        amb.db().esegui("INSERT INTO Configurazioni (Password, RagSociale) VALUES (?, 'Ditta')",
                        {Password::formaMemorizzata("Segreta1")});
        // The password window comes first and the error message second, so they are queued in that
        // order. With the right password no message is queued, since none is expected.
        rispondi(amb.copione(), digitata);
        if (!giusta)
            amb.copione().messaggio("PASSWORD ERRATA");
        auto *f = Finestre::mostra<F_Configurazioni>();
        // A refused password shows up in three places: mostra returns null, the end-of-program
        // handler runs once, and the window does not stay loaded. The handler installed by init
        // merely counts, which lets the test process survive the ending it checks.
        QCOMPARE(f != nullptr, giusta);
        QCOMPARE(fini, giusta ? 0 : 1);
        QCOMPARE(Finestre::caricata<F_Configurazioni>(), giusta);
        // No main window was loaded and the update flag is still clear, so the refusal did not go
        // through the steps that esci checks for a normal closing.
        QCOMPARE(Avvio::caricamenti, 0);
        QVERIFY(!Globali::AggiornamentoEseguito);
        if (giusta)
            QCOMPARE(testo(f, "RagSociale"), QString("Ditta"));
    }

    // Loaded unseen without a question (an upgrade's schema run), the window asks
    // before it shows from the menu; shown at once, it asks only once.
    void caricataNascostaPoiMostrata()
    {
        Ambiente amb;
        amb.db().esegui("INSERT INTO Configurazioni (Password) VALUES (?)", {Password::formaMemorizzata("Segreta1")});
        // With these two flags set, the load must pass without a question. Nothing has been
        // scripted yet, so an exhausted script afterwards confirms that no dialog was left
        // waiting.
        Globali::AggiornamentoEseguito = true;
        Globali::PasswordConfermata = true;
        auto *f = Finestre::carica<F_Configurazioni>();
        QVERIFY(f);
        QVERIFY(amb.copione().esaurito());
        // Lets queued events run while the window is still hidden, so that a question postponed to
        // the event loop would come out here and not be mistaken for the one expected below.
        QCoreApplication::processEvents();
        // The flag is cleared before showing, while PasswordConfermata is left alone. The question
        // must come back even though the confirmation was set for the silent load.
        Globali::AggiornamentoEseguito = false;
        rispondi(amb.copione(), "Segreta1");
        // The same pointer is expected: mostra has to show the instance that carica already
        // loaded, not create a second one.
        QCOMPARE(Finestre::mostra<F_Configurazioni>(), f);
        QVERIFY(f->isVisible());
        QVERIFY(amb.copione().esaurito());
        QCoreApplication::processEvents();
        f->hide();
        f->show();   // once shown, no more questions
        QCOMPARE(fini, 0);
    }

    // Runs before each test function and each data row. The replaced handler turns the end of the
    // program into a count in fini, and the factory is emptied so that the window opens without a
    // maintenance panel unless a test installs one.
    void init()
    {
        fini = 0;
        finePrecedente = Programma::impostaFine([this](int) { ++fini; });
        Avvio::caricamenti = 0;
        Avvio::aggiornamentoAlCaricamento = false;
        F_Configurazioni::fabbricaManutenzione() = nullptr;
    }

    // Every field the window shows goes to the first row and comes back into its
    // control; the fields of the maintenance panel (absent here) are carried through.
    void salvaERicaricaOgniCampo()
    {
        Ambiente amb;
        // The two backup fields and the last two columns have no control in this window as opened
        // here. Giving them recognisable values beforehand shows whether a save leaves them alone.
        amb.db().esegui("INSERT INTO Configurazioni (PercorsoBackup, SalvataggioAutomatico, AbilitaMagazzino, "
                        "NomeUtenteEmail, CheckOpzioni1) VALUES ('/dati/copie/', 1, 7, 'posta', 'Garanzia')");
        auto *f = apri();
        // The loops follow the field table instead of a list of names, so a text, switch or price
        // field added to the table is filled in here without touching the test. Stored and
        // reloaded text and switch values are checked the same way, while the prices are compared
        // one by one further down.
        for (const auto &c : impostazioni::campiConfigurazione()) {
            const QString nome = QString::fromLatin1(c.nome);
            if (nome == "PercorsoBackup" || nome == "SalvataggioAutomatico") continue;
            // Each text carries its own field name, so two fields swapped in the save or the load
            // would be caught. The Messaggio fields get a second line to prove that line breaks
            // survive the round trip.
            if (c.genere == Genere::Testo) scrivi(f, nome, "Valore di " + nome + (nome.startsWith("Messaggio") ? "\nseconda riga" : ""));
            // One switch is left clear while the others are set. A save that wrote 1 to all of
            // them, or a load that ticked every box, would fail on AbilitaAllegatoG.
            if (c.genere == Genere::Interruttore) spunta(f, nome, nome != "AbilitaAllegatoG");
            if (c.genere == Genere::Prezzo) scrivi(f, nome, prezzoDigitato(nome));
        }
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Command4");
        // The second save checks that an existing row is updated: the count below must still be 1,
        // where an insert on each save would give 2.
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Command4");

        QCOMPARE(amb.db().scalare("SELECT count(*) FROM Configurazioni").toInt(), 1);
        for (const auto &c : impostazioni::campiConfigurazione()) {
            const QString nome = QString::fromLatin1(c.nome);
            const QVariant v = campo(amb, nome);
            if (nome == "PercorsoBackup") QCOMPARE(v.toString(), QString("/dati/copie/"));
            else if (nome == "SalvataggioAutomatico") QCOMPARE(v.toInt(), 1);
            else if (c.genere == Genere::Testo)
                QCOMPARE(v.toString(), "Valore di " + nome + (nome.startsWith("Messaggio") ? "\nseconda riga" : ""));
            else if (c.genere == Genere::Interruttore) QCOMPARE(v.toInt(), nome == "AbilitaAllegatoG" ? 0 : 1);
        }
        QCOMPARE(campo(amb, "PrezzoAdOra").toDouble(), 1234.5);
        QCOMPARE(campo(amb, "PrezzoAdOraRiparazioni").toDouble(), 0.0);
        QCOMPARE(campo(amb, "PrezzoDirittoDiChiamata").toDouble(), -12.5);
        // Fields the window does not edit keep their values.
        QCOMPARE(campo(amb, "NomeUtenteEmail").toString(), QString("posta"));
        QCOMPARE(campo(amb, "CheckOpzioni1").toString(), QString("Garanzia"));

        // A new window is opened so that the values compared below come from the archive and not
        // from what is still sitting in the old controls.
        f = riapri();
        for (const auto &c : impostazioni::campiConfigurazione()) {
            const QString nome = QString::fromLatin1(c.nome);
            if (nome == "PercorsoBackup" || nome == "SalvataggioAutomatico") continue;
            if (c.genere == Genere::Testo)
                QCOMPARE(testo(f, nome), "Valore di " + nome + (nome.startsWith("Messaggio") ? "\nseconda riga" : ""));
            if (c.genere == Genere::Interruttore) QCOMPARE(spuntato(f, nome), nome != "AbilitaAllegatoG");
        }
        QCOMPARE(testo(f, "PrezzoAdOra"), QString("1.234,50"));
        // The box was left empty, was stored as 0 and now comes back as a formatted zero. A NULL
        // price is different and leaves the box empty, as valoriStraniAllApertura shows.
        QCOMPARE(testo(f, "PrezzoAdOraRiparazioni"), QString("0,00"));
        QCOMPARE(testo(f, "PrezzoDirittoDiChiamata"), QString("-12,50"));
        // The stored password is never shown.
        QVERIFY(testo(f, "Password").startsWith("-----"));
        // The save button stays disabled while the box holds its dashes, so the placeholder cannot
        // be saved as a password. Typing enables it, as password() checks.
        QVERIFY(!Prova::controllo<QPushButton>(f, "Command11")->isEnabled());
    }

    // A switch holding anything but 1 shows clear; Null prices leave their box empty.
    void valoriStraniAllApertura()
    {
        Ambiente amb;
        // -1 is the telling value: a plain non-zero test would tick the box, whereas the window
        // has to compare with 1. The second switch holds 1 to show that a regular value still
        // ticks.
        amb.db().esegui("INSERT INTO Configurazioni (VisualizzaLogo, VisualizzaIntestazione, PrezzoAdOra) VALUES (-1, 1, NULL)");
        auto *f = apri();
        QVERIFY(!spuntato(f, "VisualizzaLogo"));
        QVERIFY(spuntato(f, "VisualizzaIntestazione"));
        QCOMPARE(testo(f, "PrezzoAdOra"), QString());
        QCOMPARE(testo(f, "RagSociale"), QString());
    }

    // The first start: no message, one row with the window's empty values and the
    // default backup folder, then the empty-logo picture.
    void primaConfigurazione()
    {
        Ambiente amb;
        // The picture has to be in the test folder before Command20_Click, since its bytes are
        // what that step must store and what the last comparison reads.
        QVERIFY(amb.copiaRisorsa("Nessun logo.bmp"));
        Globali::TitoloProgramma = "Brevanto";
        // Marks the first start. No dialog is scripted for the two calls below, although the same
        // save from the menu confirms with a message.
        Globali::CreazioneConfigurazione = true;
        auto *f = Finestre::carica<F_Configurazioni>();
        QVERIFY(f);
        // The slots are called directly because the window is loaded but never shown. The order
        // counts: the save creates the row, and the picture is then stored in it, leaving a count
        // of 1.
        f->Command4_Click();
        f->Command20_Click();
        // The flag is global and would otherwise still be set for the tests that follow.
        Globali::CreazioneConfigurazione = false;
        QVERIFY(!f->isVisible());
        QCOMPARE(amb.db().scalare("SELECT count(*) FROM Configurazioni").toInt(), 1);
        // The default folder is built from the program title set above, placed after "Backup" and
        // closed with a backslash.
        QCOMPARE(campo(amb, "PercorsoBackup").toString(), QString("c:\\BackupBrevanto\\"));
        QCOMPARE(campo(amb, "RagSociale").toString(), QString(""));
        QCOMPARE(campo(amb, "PrezzoAdOra").toDouble(), 0.0);
        QCOMPARE(campo(amb, "AbilitaGestioneCantieri").toInt(), 0);
        // The password column stays NULL while the text fields receive the empty contents of their
        // boxes, so the ordinary save does not write the password.
        QVERIFY(campo(amb, "Password").isNull());
        QFile nessuno(amb.percorso("Nessun logo.bmp"));
        QVERIFY(nessuno.open(QIODevice::ReadOnly));
        QCOMPARE(campo(amb, "Logo").toByteArray(), nessuno.readAll());
    }

    // A text longer than its field says so and stores nothing.
    void testoTroppoLungo()
    {
        Ambiente amb;
        amb.db().esegui("INSERT INTO Configurazioni (RagSociale) VALUES ('Prima')");
        auto *f = apri();
        // One character over the limit of 200. Tel gets a valid value at the same time: since it
        // must stay NULL, the refusal is shown to cover the whole record and not just the field
        // that is too long.
        scrivi(f, "RagSociale", QString(201, 'A'));
        scrivi(f, "Tel", "0123");
        amb.copione().messaggio("IL CAMPO Rag. Sociale ACCETTA AL MASSIMO 200 CARATTERI: ACCORCIARE IL TESTO. NULLA E' STATO REGISTRATO");
        Prova::clicca(f, "Command4");
        QCOMPARE(campo(amb, "RagSociale").toString(), QString("Prima"));
        QVERIFY(campo(amb, "Tel").isNull());
        // 200 characters fit.
        scrivi(f, "RagSociale", QString(200, 'A'));
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Command4");
        QCOMPARE(campo(amb, "RagSociale").toString(), QString(200, 'A'));
    }

    // A price is read by the one parse routine, pasted or typed; words are refused
    // with the focus on the box, and nothing is written.
    void prezziLetti_data()
    {
        QTest::addColumn<QString>("casella");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<double>("valore");   // -1: refused
        QTest::addColumn<QString>("didascalia");
        // With a point and no comma, "25.50" is read as 25.5. In the next row the comma marks the
        // decimals, so the points are thousands separators and the result is 1234567.89.
        QTest::newRow("punto incollato") << "PrezzoAdOra" << "25.50" << 25.5 << "";
        QTest::newRow("migliaia") << "PrezzoAdOraRiparazioni" << "1.234.567,89" << 1234567.89 << "";
        QTest::newRow("parole") << "PrezzoDirittoDiChiamata" << "dieci" << -1.0 << "Prezzo Diritto di Chiamata";
        // Many number parsers would take "1e5" as 100000; here it has to be refused like a word.
        QTest::newRow("esponente") << "PrezzoAdOra" << "1e5" << -1.0 << "Prezzo Ad Ora Interventi";
    }
    void prezziLetti()
    {
        QFETCH(QString, casella);
        QFETCH(QString, testo);
        QFETCH(double, valore);
        QFETCH(QString, didascalia);
        Ambiente amb;
        amb.db().esegui("INSERT INTO Configurazioni (RagSociale) VALUES ('Prima')");
        auto *f = apri();
        // A valid change made next to the price under test. When the price is refused, the old
        // name must still be in the archive, which shows that the check comes before any write.
        scrivi(f, "RagSociale", "Seconda");
        scrivi(f, casella, testo);
        // A negative expected value marks a refusal. This works because the accepted rows in this
        // table hold positive numbers; a row for a valid negative price would need another marker.
        if (valore < 0) {
            amb.copione().messaggio("IL CAMPO " + didascalia + " DEVE CONTENERE UN NUMERO");
            Prova::clicca(f, "Command4");
            QCOMPARE(campo(amb, "RagSociale").toString(), QString("Prima"));
            QCOMPARE(f->focusWidget(), Prova::controllo(f, casella));
        } else {
            amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
            Prova::clicca(f, "Command4");
            QCOMPARE(campo(amb, casella).toDouble(), valore);
        }
    }

    // Set, change and clear the password: stored hashed, never in the clear.
    void password()
    {
        Ambiente amb;
        auto *f = apri();
        auto *box = Prova::controllo<QLineEdit>(f, "Password");
        auto *salva = Prova::controllo<QPushButton>(f, "Command11");
        QVERIFY(!salva->isEnabled());
        // Typing goes through focus and key events, so the dashes are cleared on entry before the
        // first letter arrives. That is why the box then holds exactly the typed text.
        Prova::digita(box, "Segreta1");
        QVERIFY(salva->isEnabled());
        QCOMPARE(box->text(), QString("Segreta1"));
        QCOMPARE(box->echoMode(), QLineEdit::Password);
        amb.copione().messaggio("PASSWORD IMPOSTATA CORRETTAMENTE");
        Prova::clicca(f, "Command11");
        // An empty table gets a row holding the password alone.
        QCOMPARE(amb.db().scalare("SELECT count(*) FROM Configurazioni").toInt(), 1);
        QVERIFY(campo(amb, "RagSociale").isNull());
        QString memorizzata = campo(amb, "Password").toString();
        // The stored form must be recognised as a hash, must not contain the typed text, and must
        // verify against it. The three checks together exclude a stored value that is plain, or
        // merely wrapped.
        QVERIFY(Password::eHash(memorizzata));
        QVERIFY(!memorizzata.contains("Segreta1"));
        QVERIFY(Password::verifica("Segreta1", memorizzata));

        // The focus has to leave the box first: emptying happens on entry, so without this step
        // the next typing would not count as a new entry.
        Prova::lascia(box);
        Prova::digita(box, "Altra");   // entering the box empties it first
        QCOMPARE(box->text(), QString("Altra"));
        amb.copione().messaggio("PASSWORD IMPOSTATA CORRETTAMENTE");
        Prova::clicca(f, "Command11");
        memorizzata = campo(amb, "Password").toString();
        QVERIFY(Password::verifica("Altra", memorizzata));
        QVERIFY(!Password::verifica("Segreta1", memorizzata));

        Prova::lascia(box);
        Prova::fuoco(box);
        QCOMPARE(box->text(), QString());
        amb.copione().messaggio("PASSWORD IMPOSTATA CORRETTAMENTE");
        Prova::clicca(f, "Command11");
        // Saving an empty box removes the password by storing an empty string. The row count of 1
        // shows that all three saves worked on the same row.
        QCOMPARE(campo(amb, "Password").toString(), QString(""));
        QCOMPARE(amb.db().scalare("SELECT count(*) FROM Configurazioni").toInt(), 1);
    }

    // An empty password on an empty table writes nothing; the confirmation still shows.
    void passwordVuotaSenzaRiga()
    {
        Ambiente amb;
        auto *f = apri();
        // Entering the box empties it of its dashes, so the click saves an empty password. With no
        // row to clear, none is created, unlike the first save in password().
        Prova::fuoco(Prova::controllo<QLineEdit>(f, "Password"));
        amb.copione().messaggio("PASSWORD IMPOSTATA CORRETTAMENTE");
        Prova::clicca(f, "Command11");
        QCOMPARE(amb.db().scalare("SELECT count(*) FROM Configurazioni").toInt(), 0);
    }

    // A point typed in any amount box becomes a comma.
    void puntoInVirgola_data()
    {
        QTest::addColumn<QString>("casella");
        // The list mixes three prices of the general settings with three amounts of the technician
        // entry row, since the conversion has to work on both.
        for (const char *n : {"PrezzoAdOra", "PrezzoAdOraRiparazioni", "PrezzoDirittoDiChiamata", "PercentualeTecnico",
                              "PrezzoAdOraTecnico", "PrezzoAdOraTecnicoACliente"})
            QTest::newRow(n) << QString(n);
    }
    void puntoInVirgola()
    {
        QFETCH(QString, casella);
        Ambiente amb;
        auto *f = apri();
        auto *box = Prova::controllo<QLineEdit>(f, casella);
        // Real key presses are needed here because the rule is about typing. Text put in whole, as
        // in the "punto incollato" row of prezziLetti, keeps its point and is left to the parse
        // routine.
        Prova::digita(box, "12.5");
        QCOMPARE(box->text(), QString("12,5"));
    }

    // F8 released in the firm-name box asks for the deletion panel; elsewhere nothing.
    void f8MostraCancellazioni()
    {
        Ambiente amb;
        auto *f = apri();
        // The spy must exist before the keys are sent, since it records only what is emitted after
        // its creation.
        QSignalSpy spia(f, &F_Configurazioni::mostraCancellazioni);
        Prova::fuoco(Prova::controllo(f, "Indirizzo"));
        QTest::keyClick(Prova::controllo(f, "Indirizzo"), Qt::Key_F8);
        QCOMPARE(spia.count(), 0);
        Prova::fuoco(Prova::controllo(f, "RagSociale"));
        // The Shift modifier must not stop the request. keyClick sends both a press and a release,
        // so a count of 1 also shows that the pair asks once, not twice.
        QTest::keyClick(Prova::controllo(f, "RagSociale"), Qt::Key_F8, Qt::ShiftModifier);
        QCOMPARE(spia.count(), 1);
    }

    // The maintenance panel is the "Utility" page; it fills its controls when the
    // window loads, and the backup fields it shows are saved and read through it.
    void pannelloManutenzione()
    {
        Ambiente amb;
        amb.db().esegui("INSERT INTO Configurazioni (PercorsoBackup, SalvataggioAutomatico) VALUES ('/copie/', 1)");
        int caricamenti = 0;
        // The window calls the factory with itself as parent, hence the cast back to
        // F_Configurazioni. The page then listens for the load signal and puts a default path in
        // its box. Using the page as the connection's context ends the connection when the page is
        // destroyed.
        F_Configurazioni::fabbricaManutenzione() = [&caricamenti](QWidget *padre) {
            auto *p = new PaginaDiProva(padre);
            QLineEdit *percorso = p->percorso;
            QObject::connect(qobject_cast<F_Configurazioni *>(padre), &F_Configurazioni::caricamento, p,
                             [&caricamenti, percorso] { ++caricamenti; percorso->setText("c:\\BackupBrevanto\\"); });
            return p;
        };
        auto *f = apri();
        // The factory holds a reference to the local counter, so it is removed as soon as the
        // window has been built and cannot be called after this test returns.
        F_Configurazioni::fabbricaManutenzione() = nullptr;
        auto *schede = Prova::controllo<QTabWidget>(f, "SSTab1");
        QCOMPARE(schede->count(), 6);
        QCOMPARE(schede->tabText(4), QString("Utility"));
        QVERIFY(schede->widget(4)->findChild<QLineEdit *>("PercorsoBackup"));
        QCOMPARE(caricamenti, 1);
        // The page wrote its default path during the load, yet the stored one is showing. The
        // window must therefore read the row into the controls after the signal; the other order
        // would leave the default in the box, and the next save would store it.
        QCOMPARE(testo(f, "PercorsoBackup"), QString("/copie/"));
        QVERIFY(spuntato(f, "SalvataggioAutomatico"));
        scrivi(f, "PercorsoBackup", "/altrove/");
        spunta(f, "SalvataggioAutomatico", false);
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Command4");
        QCOMPARE(campo(amb, "PercorsoBackup").toString(), QString("/altrove/"));
        QCOMPARE(campo(amb, "SalvataggioAutomatico").toInt(), 0);
    }

    // "Esci" reloads the process-wide configuration from the archive (what was
    // edited and not saved is lost once the save question is answered No), brings the
    // main window back and unloads.
    void esci_data()
    {
        QTest::addColumn<bool>("conChiusura");
        QTest::newRow("Esci") << false;
        QTest::newRow("close box") << true;
    }
    void esci()
    {
        QFETCH(bool, conChiusura);
        Ambiente amb;
        // The main window is loaded once beforehand, so the return from the settings shows as a
        // second load.
        Finestre::mostra<Avvio>();
        QCOMPARE(Avvio::caricamenti, 1);
        auto *f = apri();
        scrivi(f, "PrezzoDirittoDiChiamata", "35,5");
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Command4");
        // 35,5 was saved and 99 was not, so the value found in Globali after closing tells whether
        // it came from the archive or from the screen. The printer name is likewise typed and
        // never saved, and must end up empty.
        scrivi(f, "PrezzoDirittoDiChiamata", "99");   // not saved
        scrivi(f, "prnDocs", "Ufficio");
        // Saving writes the archive alone: the process-wide price is still 0 here and changes to
        // 35.5 when the window closes.
        QCOMPARE(Globali::PrezzoDirittoDiChiamata, 0.0);
        amb.copione().messaggio("SALVARE LE MODIFICHE APPORTATE?", Dialoghi::Risposta::No);
        if (conChiusura)
            f->close();
        else
            Prova::clicca(f, "Command1");
        QCOMPARE(Globali::PrezzoDirittoDiChiamata, 35.5);
        QCOMPARE(Globali::NomeStampanteDocumenti, QString(""));
        QVERIFY(!Globali::StampanteDocumentiTrovata);
        QVERIFY(Globali::AggiornamentoEseguito);
        QCOMPARE(Avvio::caricamenti, 2);
        QVERIFY(Avvio::aggiornamentoAlCaricamento);
        QVERIFY(!Finestre::caricata<F_Configurazioni>());
    }

    // "Esci" (and the close box) with the firm's data typed and not saved asks, as every
    // sheet's "Chiudi" does: No drops them and closes, Yes stores them and closes, a save
    // its checks refuse keeps the window open; nothing changed: no question.
    void esciChiede_data()
    {
        QTest::addColumn<QString>("ragSociale");    // typed; empty: nothing typed
        QTest::addColumn<QString>("prezzo");        // typed into the hourly price
        QTest::addColumn<int>("risposta");          // Dialoghi::Risposta
        QTest::addColumn<bool>("chiusa");
        QTest::addColumn<QString>("registrata");
        // The answer in this row is just a filler, since no question is queued when nothing has
        // been typed.
        QTest::newRow("nulla di nuovo") << "" << "" << int(Dialoghi::Risposta::Ok) << true << "Ditta";
        QTest::newRow("No") << "Idraulica Bianchi" << "" << int(Dialoghi::Risposta::No) << true << "Ditta";
        QTest::newRow("Si") << "Idraulica Bianchi" << "" << int(Dialoghi::Risposta::Si) << true << "Idraulica Bianchi";
        // The price "dodici" fails the number check, so the save chosen with Yes is refused: the
        // window stays open and the archive keeps "Ditta", even though the firm name itself was
        // valid.
        QTest::newRow("Si, rifiutata") << "Idraulica Bianchi" << "dodici" << int(Dialoghi::Risposta::Si) << false
                                       << "Ditta";
    }
    void esciChiede()
    {
        QFETCH(QString, ragSociale);
        QFETCH(QString, prezzo);
        QFETCH(int, risposta);
        QFETCH(bool, chiusa);
        QFETCH(QString, registrata);
        Ambiente amb;
        amb.db().esegui("INSERT INTO Configurazioni (RagSociale) VALUES ('Ditta')");
        auto *f = apri();
        QCOMPARE(testo(f, "RagSociale"), QString("Ditta"));
        if (!ragSociale.isEmpty()) {
            Prova::riscrivi(f, "RagSociale", ragSociale);
            amb.copione().messaggio("SALVARE LE MODIFICHE APPORTATE?", Dialoghi::Risposta(risposta));
        }
        // Dialogs are queued in order of appearance: the save question first, then either the
        // field error or the confirmation. After a No, neither follows.
        if (!prezzo.isEmpty()) {
            Prova::riscrivi(f, "PrezzoAdOra", prezzo);
            amb.copione().messaggioCheIniziaCon("IL CAMPO ");
        } else if (Dialoghi::Risposta(risposta) == Dialoghi::Risposta::Si) {
            amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        }
        Prova::clicca(f, "Command1");
        // An exhausted script proves that every queued dialog really appeared, so a missing
        // question fails here and not unnoticed.
        QVERIFY(amb.copione().esaurito());
        QCOMPARE(Finestre::caricata<F_Configurazioni>(), !chiusa);
        QCOMPARE(campo(amb, "RagSociale").toString(), registrata);
    }

    // Technicians: add, edit, duplicates, checks and delete, with the Part's messages.
    void tecnici()
    {
        Ambiente amb;
        auto *f = apri();
        auto *g = griglia(f, "RigheArt");
        // One row means an empty table, since the headings count as a row. The later counts follow
        // the same rule: three technicians give four rows.
        QCOMPARE(g->rows(), 1);
        QCOMPARE(Prova::controllo<QComboBox>(f, "Tecnico")->count(), 0);
        // Every heading shows whole ("Prz/Ora" under the narrow price boxes).
        for (int col = 1; col < g->cols(); ++col)
            QVERIFY2(g->horizontalHeader()->fontMetrics().horizontalAdvance(g->textMatrix(0, col)) + 8
                         <= Aspetto::pixel(g->colWidth(col)),
                     qPrintable(g->textMatrix(0, col)));

        amb.copione().messaggio("VALORIZZARE CORRETTAMENTE IL CAMPO TECNICO");
        Prova::clicca(f, "Ins");
        amb.copione().messaggio("SELEZIONARE LA CATEGORIA DA CANCELLARE");
        f->CancellaRiga_Click();
        QCOMPARE(amb.db().scalare("SELECT count(*) FROM TabellaTecnici").toInt(), 0);

        scrivi(f, "Tecnico", "Rossi");
        Prova::controllo<QComboBox>(f, "Tipo")->setCurrentIndex(0);
        // Typed so that the point becomes a comma, then parsed and stored as 12.5. The price below
        // is set whole as "1.234,5", stored as 1234.5 and shown in the grid as "1.234,50".
        Prova::digita(Prova::controllo(f, "PercentualeTecnico"), "12.5");
        scrivi(f, "PrezzoAdOraTecnico", "1.234,5");
        scrivi(f, "Email", "rossi@example.com");
        spunta(f, "AbilitaEmailInterventi", true);
        Prova::invio(Prova::controllo(f, "Email"));   // Enter in Email saves
        QCOMPARE(testo(f, "Tecnico"), QString());
        // IndiceTecnico tells the save what to do: empty means a new technician, a value means
        // that row is updated. It must be cleared after each save, or the next name entered would
        // overwrite the last one.
        QCOMPARE(testo(f, "IndiceTecnico"), QString());
        auto r = amb.db().query("SELECT * FROM TabellaTecnici");
        QCOMPARE(r.conta(), 1);
        QCOMPARE(r.prima().testo("Tecnico"), QString("Rossi"));
        QCOMPARE(r.prima().testo("Tipo"), QString("Interventi"));
        QCOMPARE(r.prima().numero("PercentualeTecnico"), 12.5);
        QCOMPARE(r.prima().numero("PrezzoAdOraTecnico"), 1234.5);
        // The customer price was left empty and is stored as 0, not refused; the same goes for the
        // switch that was not ticked.
        QCOMPARE(r.prima().numero("PrezzoAdOraTecnicoAlCliente"), 0.0);
        QCOMPARE(r.prima().intero("AbilitaEmailInterventi"), 1);
        QCOMPARE(r.prima().intero("AbilitaEmailRiparazioni"), 0);
        QCOMPARE(g->rows(), 2);
        QCOMPARE(g->textMatrix(1, 1), QString("Rossi"));
        QCOMPARE(g->textMatrix(1, 3), QString("12,5"));
        QCOMPARE(g->textMatrix(1, 4), QString("1.234,50"));
        QCOMPARE(g->textMatrix(1, 5), QString());
        QCOMPARE(g->textMatrix(1, 7), QString());
        QCOMPARE(g->textMatrix(1, 8), QString("ABILITATO"));
        QCOMPARE(g->textMatrix(0, 4), QString("Prz/Ora"));
        QCOMPARE(g->colWidth(0), 0);

        // A second technician of the same name is another row; the list shows it once.
        scrivi(f, "Tecnico", "Rossi");
        Prova::clicca(f, "Ins");
        scrivi(f, "Tecnico", "Bianchi");
        Prova::clicca(f, "Ins");
        QCOMPARE(amb.db().scalare("SELECT count(*) FROM TabellaTecnici").toInt(), 3);
        QCOMPARE(g->rows(), 4);
        // Bianchi was entered last and stands first, so the grid is ordered by name. The row
        // numbers used below depend on this: 1 is Bianchi, 2 and 3 are the two technicians called
        // Rossi.
        QCOMPARE(g->textMatrix(1, 1), QString("Bianchi"));
        auto *nomi = Prova::controllo<QComboBox>(f, "Tecnico");
        QCOMPARE(nomi->count(), 2);
        QCOMPARE(nomi->itemText(0), QString("Bianchi"));
        QCOMPARE(nomi->itemText(1), QString("Rossi"));

        // Edit the selected row: same Indice, the rates shown formatted go back as numbers.
        selezionaRiga(g, 2);
        // Read before saving, because the save empties the entry row. The number is then used to
        // find the same record under its new name.
        const qint64 indice = testo(f, "IndiceTecnico").toLongLong();
        QVERIFY(indice > 0);
        QCOMPARE(testo(f, "PrezzoAdOraTecnico"), QString("1.234,50"));
        QVERIFY(spuntato(f, "AbilitaEmailInterventi"));
        scrivi(f, "Tecnico", "Rossi Mario");
        Prova::clicca(f, "Ins");
        r = amb.db().query("SELECT * FROM TabellaTecnici WHERE Indice = ?", {indice});
        QCOMPARE(r.prima().testo("Tecnico"), QString("Rossi Mario"));
        // The price went into the box as "1.234,50" and must come out as 1234.5 again. Reading the
        // point as a decimal sign would damage the rate on each edit.
        QCOMPARE(r.prima().numero("PrezzoAdOraTecnico"), 1234.5);
        QCOMPARE(r.prima().numero("PercentualeTecnico"), 12.5);
        QCOMPARE(amb.db().scalare("SELECT count(*) FROM TabellaTecnici").toInt(), 3);

        // A name longer than its field says so and stores nothing.
        selezionaRiga(g, 1);
        scrivi(f, "Tecnico", QString(251, 'x'));
        amb.copione().messaggioCheIniziaCon("IL CAMPO Tecnico ACCETTA AL MASSIMO 250 CARATTERI");
        Prova::clicca(f, "Ins");
        // The rejected text stays in the box so that the user can shorten it. The query below
        // looks for names over 200 characters, not 251, so a copy stored cut to 250 would also be
        // found.
        QCOMPARE(testo(f, "Tecnico"), QString(251, 'x'));
        QCOMPARE(amb.db().scalare("SELECT count(*) FROM TabellaTecnici WHERE length(Tecnico) > 200").toInt(), 0);

        // Delete: No keeps everything, Yes deletes; a double click loads and asks.
        selezionaRiga(g, 1);
        // After No, the entry row still holds Bianchi, so the second attempt can start from the
        // same selection.
        amb.copione().messaggio("ATTENZIONE CANCELLARE IL TECNICO SELEZIONATO?", Risposta::No);
        f->CancellaRiga_Click();
        QCOMPARE(testo(f, "Tecnico"), QString("Bianchi"));
        QCOMPARE(amb.db().scalare("SELECT count(*) FROM TabellaTecnici").toInt(), 3);
        amb.copione().messaggio("ATTENZIONE CANCELLARE IL TECNICO SELEZIONATO?", Risposta::Si);
        amb.copione().messaggio("CANCELLAZIONE EFFETTUATA");
        // Only the row is set, with no click before the double click: the double click has to load
        // the technician by itself and then ask.
        g->setRow(1);
        emit g->dblClick(1, 1);
        QCOMPARE(amb.db().scalare("SELECT count(*) FROM TabellaTecnici WHERE Tecnico = 'Bianchi'").toInt(), 0);
        QCOMPARE(g->rows(), 3);
        // The name list still has two entries after the deletion: the remaining Rossi and the
        // renamed Rossi Mario.
        QCOMPARE(nomi->count(), 2);
        QCOMPARE(testo(f, "IndiceTecnico"), QString());

        // Esc in the grid clears the entry row; a save then adds a row.
        selezionaRiga(g, 1);
        emit g->keyPress(27);
        QCOMPARE(testo(f, "IndiceTecnico"), QString());
        QCOMPARE(testo(f, "Tecnico"), QString());
    }

    // "Importa Tecnici": No changes nothing; Yes rebuilds the list from the service calls
    // and the repairs, confirms, and the grid and the name list show the new rows.
    void importaTecnici()
    {
        Ambiente amb;
        // The old technician carries a type and a price, so that the checks after the import can
        // show that the list was rebuilt and no old values were carried over.
        amb.db().inserisci("TabellaTecnici", {"Tecnico", "Tipo", "PrezzoAdOraTecnico"}, {"Vecchio", "Interventi", 30});
        // Seven source rows must yield three names. "Rossi", "rossi" and "ROSSI" count as one, and
        // the empty name and "2 Tecnici" are left out, leaving Bianchi, Rossi and Verdi.
        for (const char *t : {"Rossi", "rossi", "Bianchi", "", "2 Tecnici"})
            amb.db().inserisci("TabellaInterventi", {"NumeroIntervento", "Tecnico"}, {1, QString::fromLatin1(t)});
        for (const char *t : {"ROSSI", "Verdi"})
            amb.db().inserisci("TabellaRiparazioni", {"NumeroRiparazione", "Tecnico"}, {1, QString::fromLatin1(t)});
        amb.db().inserisci("TabellaAssociataTecnici", {"IndiceAssociato", "Tecnico"}, {1, "Rossi"});
        auto *f = apri();
        auto *g = griglia(f, "RigheArt");
        auto *nomi = Prova::controllo<QComboBox>(f, "Tecnico");
        QCOMPARE(g->rows(), 2);
        const QString domanda = "ATTENZIONE QUESTA FUNZIONE IMPORTERA' TUTTI I TECNICI UTILIZZATI NELLE RIPARAZIONI E "
                                "NEGLI INTERVENTI, MA CANCELLERA' QUELLI PRESENTI NELLA CONFIGURAZIONE TECNICI, "
                                "CONTINUARE CON L'OPERAZIONE?";

        amb.copione().messaggio(domanda, Risposta::No);
        Prova::clicca(f, "Command12");
        QCOMPARE(amb.db().scalare("SELECT group_concat(Tecnico) FROM TabellaTecnici").toString(), QString("Vecchio"));
        QCOMPARE(amb.copione().messaggi().constLast().icona, Dialoghi::Icona::Informazione);
        QCOMPARE(amb.copione().messaggi().constLast().pulsanti, Dialoghi::Pulsanti::SiNo);

        // The question and the confirmation are chained in the order in which they appear. The
        // last recorded message is then the confirmation, and that is the one whose icon is
        // checked next.
        amb.copione().messaggio(domanda, Risposta::Si).messaggio("IMPORTAZIONE EFFETTUATA");
        Prova::clicca(f, "Command12");
        QCOMPARE(amb.copione().messaggi().constLast().icona, Dialoghi::Icona::Informazione);
        const auto r = amb.db().query("SELECT Tecnico, Tipo, PrezzoAdOraTecnico, PercentualeTecnico FROM TabellaTecnici "
                                      "ORDER BY Indice");
        QStringList tecnici;
        for (int i = 0; i < r.conta(); ++i) {
            // Lowercased because the test does not fix which spelling of a repeated name is kept.
            // Ordering the query by Indice also checks that the names were inserted
            // alphabetically.
            tecnici << r.riga(i).testo("Tecnico").toLower();
            QCOMPARE(r.riga(i).testo("Tipo"), QString());
            QCOMPARE(r.riga(i).numero("PrezzoAdOraTecnico"), 0.0);
            QCOMPARE(r.riga(i).numero("PercentualeTecnico"), 0.0);
        }
        QCOMPARE(tecnici, (QStringList{"bianchi", "rossi", "verdi"}));
        // The grid and the name list show the new list at once.
        QCOMPARE(g->rows(), 4);
        QStringList nellaGriglia, nellaLista;
        for (int i = 1; i < g->rows(); ++i)
            nellaGriglia << g->textMatrix(i, 1).toLower();
        for (int i = 0; i < nomi->count(); ++i)
            nellaLista << nomi->itemText(i).toLower();
        // The grid is sorted before comparing, so just its contents count here. The name list is
        // compared as it stands, which makes its order part of the check.
        nellaGriglia.sort();
        QCOMPARE(nellaGriglia, (QStringList{"bianchi", "rossi", "verdi"}));
        QCOMPARE(nellaLista, (QStringList{"bianchi", "rossi", "verdi"}));
        // The service calls' technician rows are not touched.
        QCOMPARE(amb.db().scalare("SELECT count(*) FROM TabellaAssociataTecnici").toInt(), 1);
    }

    // Tipo takes its value from the list: letters do nothing, Backspace edits.
    void tipoTecnicoDallaLista()
    {
        Ambiente amb;
        auto *f = apri();
        auto *tipo = Prova::controllo<QComboBox>(f, "Tipo");
        Prova::digita(tipo, "abc");
        QCOMPARE(tipo->currentText(), QString());
        // Index 1 is "Riparazioni". End puts the cursor after the last letter, so Backspace
        // removes just that one; the printer box behaves differently and is emptied whole.
        tipo->setCurrentIndex(1);
        Prova::fuoco(tipo);
        QTest::keyClick(tipo, Qt::Key_End);
        QTest::keyClick(tipo, Qt::Key_Backspace);
        QCOMPARE(tipo->currentText(), QString("Riparazion"));
    }

    // Work types: checks, duplicate codes in any letter case, edit and delete.
    void lavorazioni()
    {
        Ambiente amb;
        auto *f = apri();
        auto *g = griglia(f, "GrigliaLavorazioni");
        QCOMPARE(g->rows(), 1);
        amb.copione().messaggio("SELEZIONARE LA LAVORAZIONE DA CANCELLARE");
        Prova::clicca(f, "Command17");
        amb.copione().messaggio("VALORIZZARE CORRETTAMENTE IL CODICE");
        Prova::clicca(f, "Inserisci");
        // The apostrophe would end an SQL string early if the code were pasted into a statement,
        // so this value also tests the save and the duplicate check. With the description still
        // empty, the second check is the one that answers.
        scrivi(f, "Codice", "C'1");
        amb.copione().messaggio("VALORIZZARE CORRETTAMENTE LA DESCRIZIONE");
        Prova::clicca(f, "Inserisci");

        Prova::controllo<QComboBox>(f, "TipoLavorazione")->setCurrentIndex(0);
        scrivi(f, "Descrizione", "Pulizia caldaia\ncontrollo fumi");
        Prova::clicca(f, "Inserisci");
        QCOMPARE(testo(f, "Codice"), QString());
        auto r = amb.db().query("SELECT * FROM TabellaLavorazioni");
        QCOMPARE(r.conta(), 1);
        QCOMPARE(r.prima().testo("Codice"), QString("C'1"));
        QCOMPARE(r.prima().testo("Descrizione"), QString("Pulizia caldaia\ncontrollo fumi"));
        QCOMPARE(r.prima().testo("TipoLavorazione"), QString("Intervento"));
        QCOMPARE(g->rows(), 2);
        QCOMPARE(g->textMatrix(0, 1), QString("Codice"));
        QCOMPARE(g->textMatrix(1, 3), QString("Intervento"));
        QCOMPARE(g->colWidth(2), 4500);

        // The same code in other letters is refused; the entries stay.
        scrivi(f, "Codice", "c'1");
        scrivi(f, "Descrizione", "Altro");
        amb.copione().messaggio("IL CODICE LAVORAZIONE E' GIA' STATO UTILIZZATO");
        Prova::clicca(f, "Inserisci");
        QCOMPARE(testo(f, "Codice"), QString("c'1"));
        QCOMPARE(amb.db().scalare("SELECT count(*) FROM TabellaLavorazioni").toInt(), 1);

        // "Nuovo" clears; a second work type for both sheets.
        Prova::clicca(f, "Command18");
        QCOMPARE(testo(f, "Descrizione"), QString());
        scrivi(f, "Codice", "B2");
        scrivi(f, "Descrizione", "Sostituzione");
        Prova::clicca(f, "Inserisci");
        QCOMPARE(g->rows(), 3);
        // No type was chosen for this work type, and the blank cell stands for one valid on both
        // sheets.
        QCOMPARE(g->textMatrix(2, 3), QString());

        // A selected row is saved again under its own code, and may take a free one.
        selezionaRiga(g, 1);
        QCOMPARE(testo(f, "Codice"), QString("C'1"));
        QCOMPARE(testo(f, "Descrizione"), QString("Pulizia caldaia\ncontrollo fumi"));
        // Saving a row unchanged must not find its own code as a duplicate, so the check has to
        // leave out the row being edited. No message is scripted here.
        Prova::clicca(f, "Inserisci");
        selezionaRiga(g, 1);
        scrivi(f, "Codice", "b2");
        amb.copione().messaggio("IL CODICE LAVORAZIONE E' GIA' STATO UTILIZZATO");
        Prova::clicca(f, "Inserisci");
        // The refusal left the row selected for editing, so correcting the code is enough. The
        // save renames the first record to A1 and the count stays at 2; had the selection been
        // lost, a third row would appear.
        scrivi(f, "Codice", "A1");
        Prova::clicca(f, "Inserisci");
        QCOMPARE(amb.db().scalare("SELECT count(*) FROM TabellaLavorazioni").toInt(), 2);
        QCOMPARE(amb.db().scalare("SELECT Codice FROM TabellaLavorazioni ORDER BY Indice LIMIT 1").toString(), QString("A1"));

        // A code longer than 50 characters says so.
        Prova::clicca(f, "Command18");
        scrivi(f, "Codice", QString(51, 'Z'));
        scrivi(f, "Descrizione", "Lunga");
        amb.copione().messaggioCheIniziaCon("IL CAMPO Codice Lavorazione ACCETTA AL MASSIMO 50 CARATTERI");
        Prova::clicca(f, "Inserisci");
        QCOMPARE(amb.db().scalare("SELECT count(*) FROM TabellaLavorazioni").toInt(), 2);

        // Delete after the question.
        selezionaRiga(g, 2);
        amb.copione().messaggio("ATTENZIONE CANCELLARE LA LAVORAZIONE SELEZIONATA?", Risposta::No);
        Prova::clicca(f, "Command17");
        QCOMPARE(testo(f, "Codice"), QString("B2"));
        amb.copione().messaggio("ATTENZIONE CANCELLARE LA LAVORAZIONE SELEZIONATA?", Risposta::Si);
        amb.copione().messaggio("CANCELLAZIONE EFFETTUATA");
        Prova::clicca(f, "Command17");
        QCOMPARE(amb.db().scalare("SELECT count(*) FROM TabellaLavorazioni").toInt(), 1);
        QCOMPARE(g->rows(), 2);
        // The hidden index is cleared along with the deleted row, so a following save adds a new
        // work type and does not aim at a record that is gone.
        QCOMPARE(testo(f, "IndiceLavorazione"), QString());
    }

    // The logo: chosen, squeezed to 700 x 450, stored at once and shown; a cancelled
    // choice changes nothing; "Cancella Immagine" stores the empty-logo picture.
    void logo()
    {
        Ambiente amb;
        QVERIFY(amb.copiaRisorsa("Nessun logo.bmp"));
        amb.db().esegui("INSERT INTO Configurazioni (Percorso) VALUES ('vecchio.bmp')");
        // Twice the target width but already the right height. Fitting it to 700 x 450 halves the
        // width alone, which shows that the proportions are not kept.
        QImage immagine(1400, 450, QImage::Format_RGB32);
        immagine.fill(Qt::red);
        const QString scelto = amb.percorso("marchio.jpg");
        QVERIFY(immagine.save(scelto));
        auto *f = apri();
        auto *logo = Prova::controllo<QLabel>(f, "Logo");
        QVERIFY(logo->pixmap().isNull());

        // An empty file name stands for a cancelled choice.
        amb.copione().file("");
        Prova::clicca(f, "Command8");
        QCOMPARE(testo(f, "Percorso"), QString("vecchio.bmp"));
        QVERIFY(campo(amb, "Logo").isNull());

        amb.copione().file(scelto);
        Prova::clicca(f, "Command8");
        // The path shown is that of a .bmp with the chosen file's name in the same folder, not the
        // .jpg itself.
        QCOMPARE(testo(f, "Percorso"), amb.percorso("marchio.bmp"));
        QCOMPARE(campo(amb, "Percorso").toString(), QString("vecchio.bmp"));   // saved with the record only
        QImage memorizzata;
        QVERIFY(memorizzata.loadFromData(campo(amb, "Logo").toByteArray()));
        QCOMPARE(memorizzata.size(), QSize(700, 450));
        // The centre pixel is tested for strong red instead of exactly 255, because the source was
        // saved as JPEG, which does not keep colours exactly.
        QVERIFY(qRed(memorizzata.pixel(350, 225)) > 200);
        QCOMPARE(logo->pixmap().size(), QSize(700, 450));
        QVERIFY(Globali::PercorsoImmagine.isEmpty());
        // Choosing a file must leave the working directory on the test folder. Both sides are
        // compared as resolved paths, so a symbolic link in the temporary path does not cause a
        // false difference.
        QCOMPARE(QDir::currentPath(), QDir(amb.cartella()).canonicalPath());

        // The logo shows again at the next opening.
        f = riapri();
        QCOMPARE(Prova::controllo<QLabel>(f, "Logo")->pixmap().size(), QSize(700, 450));

        Prova::clicca(f, "Command20");
        QVERIFY(Prova::controllo<QLabel>(f, "Logo")->pixmap().isNull());
        QFile nessuno(amb.percorso("Nessun logo.bmp"));
        QVERIFY(nessuno.open(QIODevice::ReadOnly));
        QCOMPARE(campo(amb, "Logo").toByteArray(), nessuno.readAll());
    }

    // A file that is no picture stores nothing; the stored logo stays.
    void fileNonImmagine()
    {
        Ambiente amb;
        // Two bytes that are no picture either, so the window also has to open with a stored logo
        // it cannot decode. They are easy to recognise if anything overwrites them.
        amb.db().esegui("INSERT INTO Configurazioni (Logo) VALUES (x'0102')");
        QFile falso(amb.percorso("falso.jpg"));
        QVERIFY(falso.open(QIODevice::WriteOnly));
        // The name ends in .jpg but the contents are plain text, so the refusal has to come from
        // decoding the file and not from its extension.
        falso.write("non sono un'immagine");
        falso.close();
        auto *f = apri();
        amb.copione().file(falso.fileName());
        Prova::clicca(f, "Command8");
        QCOMPARE(campo(amb, "Logo").toByteArray(), QByteArray("\x01\x02", 2));
    }

    // The installed printers are listed, asked for when the list is first reached, not
    // when the window opens, once; the stored name shows even when it is not
    // installed. A name cannot be typed, and Backspace empties it whole however it got
    // there, a pick with the mouse included; the save then stores no printer.
    void stampanteSoloDallaLista_data()
    {
        QTest::addColumn<bool>("scelta");   // picked from the list, or as stored
        QTest::addColumn<int>("tasto");
        QTest::addColumn<QString>("mostrata");
        QTest::newRow("memorizzata, Backspace") << false << int(Qt::Key_Backspace) << "Ufficio";
        QTest::newRow("scelta col mouse, Backspace") << true << int(Qt::Key_Backspace) << "Laser";
        QTest::newRow("scelta col mouse, Canc") << true << int(Qt::Key_Delete) << "Laser";
    }
    void stampanteSoloDallaLista()
    {
        QFETCH(bool, scelta);
        QFETCH(int, tasto);
        QFETCH(QString, mostrata);
        Ambiente amb;
        int richieste = 0;
        // The printer list is replaced by a fixed one that counts its calls, so the result does
        // not depend on the machine running the test.
        const auto prima = Stampanti::impostaElenco([&richieste] {
            ++richieste;
            return QList<Stampanti::Stampante>{{"Laser", {}, {}}, {"Etichette", {}, {}}};
        });
        // A failing QCOMPARE returns from the test early, and the guard restores the previous list
        // on that path too. The replacement refers to the local counter and must not outlive this
        // function.
        const auto ripristina = qScopeGuard([prima] { Stampanti::impostaElenco(prima); });
        amb.db().esegui("INSERT INTO Configurazioni (prnDocs) VALUES ('Ufficio')");
        auto *f = apri();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        // The box sits on a tab page, and a widget on a hidden page cannot take the focus, so its
        // page is brought forward first. Opening that page must not query the printers yet: the
        // count is still 0.
        Prova::controllo<QTabWidget>(f, "SSTab1")->setCurrentWidget(Prova::controllo(f, "TabParametri"));
        auto *prn = Prova::controllo<QComboBox>(f, "prnDocs");
        QCOMPARE(richieste, 0);
        QCOMPARE(prn->currentText(), QString("Ufficio"));
        Prova::fuoco(prn);
        QCOMPARE(richieste, 1);
        QCOMPARE(prn->count(), 2);
        QCOMPARE(prn->itemText(0), QString("Laser"));
        // Filling the list must neither select its first entry nor drop the stored name, even
        // though "Ufficio" is not among the printers. Otherwise the next save would change the
        // printer unasked.
        QCOMPARE(prn->currentText(), QString("Ufficio"));
        if (scelta)
            Prova::scegliDallaLista(prn, 0);
        QCOMPARE(prn->currentText(), mostrata);
        // Entering the box a second time must reuse the list: one call and two entries, with no
        // duplicates added.
        Prova::fuoco(prn);
        QCOMPARE(richieste, 1);
        QCOMPARE(prn->count(), 2);
        QTest::keyClick(prn, Qt::Key_End);
        QTest::keyClicks(prn, "xy");
        // The clipboard holds the name of a listed printer on purpose, so the paste is refused as
        // a way of entering text and not because the name is unknown.
        QGuiApplication::clipboard()->setText("Etichette");
        QTest::keyClick(prn, Qt::Key_Insert, Qt::ShiftModifier);   // nor pasted
        QCOMPARE(prn->currentText(), mostrata);
        QTest::keyClick(prn, Qt::Key(tasto));
        QCOMPARE(prn->currentText(), QString());
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Command4");
        QCOMPARE(campo(amb, "prnDocs").toString(), QString());
    }
};

// Supplies the main function with a QApplication, which these widgets need, and runs the private
// slots as tests. The moc include after it is required because Q_OBJECT classes are declared in
// this source file and not in a header.
QTEST_MAIN(TestConfigurazioni)
#include "tst_f_configurazioni.moc"
