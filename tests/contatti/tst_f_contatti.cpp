// The customer card driven through its controls: record, name search, checks,
// links, the customer's jobs, contracts and expiries, and the hand-over keys.

#include "Ambiente.h"
#include "ApriScheda.h"

#include "contatti/F_Contatti.h"
#include "core/Aspetto.h"
#include "core/Finestre.h"
#include "core/Globali.h"
#include "platform/Griglia.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

using Dialoghi::Risposta;

// Stands in for the intervention sheet: records what it found when it loaded.
class F_SchedaIntervento : public Finestra {
    Q_OBJECT
public:
    // These records are static so that a test can read them without holding the sheet, and they
    // outlive the window itself. They also outlive the test, so init() puts them back before the
    // next one.
    inline static int caricamenti = 0;
    inline static qint32 interventoAllaCarica = 0;
    inline static qint32 clienteAllaCarica = 0;
    inline static bool daCaricareAllaCarica = false;
    explicit F_SchedaIntervento(QWidget *parent = nullptr) : Finestra(parent) { resize(200, 100); }
    void Form_Load() override
    {
        // The globals are copied at load time because the checks run later, when the keys may have
        // been consumed or changed by someone else.
        ++caricamenti;
        interventoAllaCarica = Globali::IndiceInterventoDaAprire;
        clienteAllaCarica = Globali::IndiceClienteDaAprire;
        daCaricareAllaCarica = Globali::ClienteDaCaricare;
        // Takes the intervention key as a sheet does once it has read it. The customer key and the
        // flag are left as found, so a test that wants them clean must reset them itself.
        Globali::IndiceInterventoDaAprire = 0;
    }
};

namespace {

// The two looks a checked box can have: Rosso for a code whose check character is wrong, Normale
// otherwise. Both go through Aspetto::colore, so they compare equal to what the palette returns.
const QColor Rosso = Aspetto::colore(0xC0C0FF);
const QColor Normale = Aspetto::colore(Aspetto::SfondoFinestra);

// Short form of the lookup by object name, for literal names. The template argument must be the
// class the control has on the card; a name held in a QString goes to Prova::controllo directly,
// as collegamenti does.
template <class W> W *c(QWidget *f, const char *nome) { return Prova::controllo<W>(f, QString::fromLatin1(nome)); }

// Reads the colour under the role the widget itself paints its background with, so the same helper
// works whatever role that widget class uses.
QColor sfondo(QWidget *w)
{
    return w->palette().color(w->backgroundRole());
}

// Stores a customer and returns its key. The address is made from the company name ("ROSSI" gives
// "Via ROSSI"), so a test can tell from the Indirizzo box alone which customer the card has
// loaded, or that it has loaded none.
qint64 cliente(db::Database &db, const QString &rag, const QString &cognome = {}, const QString &nome = {})
{
    return db.inserisci(QStringLiteral("TabellaContatti"),
                        {QStringLiteral("RagSociale"), QStringLiteral("Cognome"), QStringLiteral("Nome"),
                         QStringLiteral("Indirizzo")},
                        {rag, cognome, nome, QStringLiteral("Via ") + rag});
}

// Stores one job of a customer. The number doubles as the day in January 2024, so it must stay
// between 1 and 31 to give a valid date, and a higher number is also a later job. A null text for
// saldato stands for a job not settled.
void lavoro(db::Database &db, const QString &tabella, int numero, qint64 cli, const QVariant &saldato,
            int abbonamento = 0)
{
    // The two job tables name their number column differently, and a table other than
    // TabellaInterventi is taken as the repairs one.
    const QString campo = tabella == QLatin1String("TabellaInterventi") ? QStringLiteral("NumeroIntervento")
                                                                       : QStringLiteral("NumeroRiparazione");
    db.inserisci(tabella,
                 {campo, QStringLiteral("Data"), QStringLiteral("IndiceCliente"), QStringLiteral("Saldato"),
                  QStringLiteral("Stato"), QStringLiteral("InAbbonamento")},
                 {numero, QDate(2024, 1, numero), cli, saldato, QStringLiteral("In Corso"), abbonamento});
}

// Stores a contract and returns its key, which scadenza() needs as parent. The contract runs from
// dal to the same day a year later. Start and signing date are passed apart because deadlines
// count from the start, while the signing date may differ.
qint64 contratto(db::Database &db, qint64 cli, const QString &nome, const QDate &dal, const QDate &dataContratto)
{
    return db.inserisci(QStringLiteral("TabellaContrattiAssistenza"),
                        {QStringLiteral("IndiceCliente"), QStringLiteral("NomeContratto"), QStringLiteral("Dal"),
                         QStringLiteral("Al"), QStringLiteral("DataContratto"), QStringLiteral("Stato")},
                        {cli, nome, dal, dal.addYears(1), dataContratto, QStringLiteral("In Corso")});
}

// Stores a deadline under a contract, not under the customer. The distance is given as text
// holding a number of months, which is why the order of the deadlines needs a test of its own.
void scadenza(db::Database &db, qint64 contr, const QString &mesi, const QString &descrizione)
{
    db.inserisci(QStringLiteral("TabellaScadenzeContratti"),
                 {QStringLiteral("IndiceAssociato"), QStringLiteral("Scadenza"), QStringLiteral("DescrizioneScadenza")},
                 {contr, mesi, descrizione});
}

// The card opened on a stored customer, as the list and the sheets open it.
F_Contatti *apriCliente(qint64 indice)
{
    // The key goes through the global that the card reads when it loads. The card consumes it, so
    // the global is 0 again afterwards, as lavoriDelClienteEApertura checks.
    return Prova::apriScheda<F_Contatti>(Globali::IndiceClienteDaAprire, indice);
}

// A mouse click on a data cell of a grid (the grid must be shown).
void clickCella(Griglia *g, int riga, int colonna, bool doppio = false)
{
    // Grid rows count the heading as row 0 while the model counts data rows only, so grid row 2 is
    // model row 1; columns need no shift. The cell is scrolled into view first, since a click
    // outside the viewport would hit nothing.
    g->scrollTo(g->model()->index(riga - 1, colonna));
    // cellRect is taken in the grid's coordinates and the click is sent to the viewport, so the
    // point has to be mapped or it would land off by the heading and the frame.
    const QPoint p = g->viewport()->mapFrom(g, g->cellRect(riga, colonna).center());
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, p);
    // The double click follows a plain click on the same point, as with a real mouse, so whatever
    // a single click does has already happened when the sheet is opened.
    if (doppio)
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, p);
}

using Prova::colonna;

} // namespace

// Qt Test runs the private slots as test functions; a slot with the suffix _data supplies the rows
// for the one it is named after. Each test builds its own Ambiente before it opens the card, and
// scripts the expected messages before the action that raises them, because they are answered
// while that action is still running.
class TestFContatti : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and again before every data row, so a load
    // counted in one row cannot be mistaken for one in the next.
    void init()
    {
        F_SchedaIntervento::caricamenti = 0;
        F_SchedaIntervento::interventoAllaCarica = 0;
        F_SchedaIntervento::clienteAllaCarica = 0;
        F_SchedaIntervento::daCaricareAllaCarica = false;
    }

    // The clerk leaves "CF" with a wrong code and types the mobile on: the keys that reach
    // the real warning in its first moments answer nothing (the space would press OK), the
    // warning stays up until a key pressed later; the characters typed ahead go to the
    // mobile once the warning has gone, and the number is stored whole, even where the
    // focus has moved on meanwhile.
    void tastiInAnticipoSulMessaggio_data()
    {
        // The flag says whether the focus is sent to another box while the warning is going away.
        // The typed characters must reach the mobile in both cases.
        QTest::addColumn<bool>("spostato");
        QTest::newRow("il fuoco resta") << false;
        QTest::newRow("il fuoco spostato") << true;
    }
    void tastiInAnticipoSulMessaggio()
    {
        QFETCH(bool, spostato);
        Ambiente amb;
        auto *f = Finestre::mostra<F_Contatti>();
        // A surname is enough for the card to be saved at the end of the test; a wholly empty card
        // would be refused, as registraRifiutato checks.
        Prova::digita(c<QComboBox>(f, "Cognome"), QStringLiteral("Rossi"));
        auto *cf = c<QLineEdit>(f, "CodFis");
        auto *cellulare = c<QLineEdit>(f, "infoCell");
        Prova::fuoco(cf);
        // Sixteen characters with a wrong last letter: the length is right, so leaving the box
        // raises the warning about the code and not the one about its length.
        Prova::digita(cf, QStringLiteral("RSSMRA80A01F205Y"));
        // Real boxes; the keys surely fall in their first moments however slow the machine.
        Dialoghi::impostaRisponditore(nullptr);
        // The call sets the new pause and returns the one in force, which is put back once the box
        // has gone.
        const int attesa = Dialoghi::attesaTasti(600000);
        QString detto;
        bool apertoDopoITasti = false;
        // A guarded pointer, because the box may be destroyed as soon as it is answered. It then
        // reads as null, and the check after the Tab accepts that as a closed box.
        QPointer<QMessageBox> box;
        // This has to be queued before the Tab. The warning runs its own event loop inside the key
        // click, so the click does not return until the box is answered, and the answer can only
        // come from code that loop runs.
        QTimer::singleShot(0, this, [&] {
            box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            // The timer gets its own copy of the pointer, since it may fire after this function
            // and its locals are gone. With the box as context it is dropped if the box is
            // destroyed first.
            const QPointer<QMessageBox> chiudere = box;
            QTimer::singleShot(60000, box, [chiudere] { if (chiudere) chiudere->reject(); });   // never left hanging
            // As the window manager does, the box takes the focus.
            box->activateWindow();
            // A failed QVERIFY here leaves just the lambda, not the test. The text then stays
            // empty, and the comparison of detto after the Tab makes the test fail.
            QVERIFY(QTest::qWaitFor([&] { return QApplication::activeWindow() == box; }));
            detto = box->text();
            // Three digits, a space and a Return: the last two would normally press the default
            // button. The box is checked before each key, because a key that did close it would
            // leave the rest going to another widget. The mobile later holds "333 ": the space is
            // kept as text, the Return is not.
            for (const QChar k : QStringLiteral("333 \r"))
                if (box && box->isVisible())
                    QTest::keyClick(QApplication::focusWidget(), k.toLatin1());
            // Noted before the pause is cut to zero, so it speaks of the early keys alone.
            apertoDopoITasti = box && box->isVisible();
            // With no pause left the next key counts as pressed on purpose, and the Space below
            // can close the warning.
            Dialoghi::attesaTasti(0);
            // Moved on before the box goes, as a caller that sends the clerk elsewhere does.
            if (spostato)
                QTimer::singleShot(0, f, [f] { c<QComboBox>(f, "Cognome")->setFocus(); });
            // Pressed only if the box is still up. Otherwise the Space would fall into whatever
            // has the focus and spoil the text compared later.
            if (apertoDopoITasti)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        });
        // Tab leaves the fiscal code box, which runs its check and raises the warning. The call
        // comes back only after the warning has closed.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // The pause and the scripted answers are shared by the whole program, so they go back
        // before the first comparison: a failed comparison returns at once and would leave the
        // next tests with real boxes.
        Dialoghi::attesaTasti(attesa);
        Dialoghi::impostaRisponditore(&amb.copione());
        QCOMPARE(detto, QStringLiteral("Il codice fiscale non è corretto "));
        QVERIFY(apertoDopoITasti);
        QVERIFY(!box || !box->isVisible());
        // The held characters are delivered through the event loop after the box has closed, so
        // the text is polled for and not read once.
        QTRY_COMPARE(cellulare->text(), QStringLiteral("333 "));
        // With the focus moved on, the text must have reached the mobile without pulling the focus
        // back to it. Typing the rest of the number makes sense only in the other row.
        if (spostato) {
            QVERIFY(f->focusWidget() != cellulare);
            return;
        }
        // As the window manager does once the box has gone.
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        QCOMPARE(QApplication::focusWidget(), cellulare);
        // The clerk goes on typing where the focus is. "333 " followed by "1234567" must give the
        // number with nothing lost, doubled or out of order.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1234567"));
        QCOMPARE(cellulare->text(), QStringLiteral("333 1234567"));
        amb.copione().messaggio(QStringLiteral("REGISTRAZIONE EFFETTUATA"));
        Prova::clicca(f, "Registra");
        QCOMPARE(amb.db().scalare(QStringLiteral("SELECT InfoCell FROM TabellaContatti")).toString(), QStringLiteral("333 1234567"));
    }

    // A wrong VAT number, Tab, and the fiscal code typed on without a look: what reaches the
    // code box before the warning takes the keys stays, what is typed on while it is up,
    // however long after its coming, is typed ahead too, and the code arrives whole once
    // the warning has gone.
    void codiceDigitatoOltreLAvviso()
    {
        Ambiente amb;
        auto *f = Finestre::mostra<F_Contatti>();
        Prova::digita(c<QComboBox>(f, "Cognome"), QStringLiteral("Verdi"));
        auto *piva = c<QLineEdit>(f, "Piva");
        auto *cf = c<QLineEdit>(f, "CodFis");
        Prova::fuoco(piva);
        // Eleven digits with a wrong check digit, so that leaving the box raises the VAT warning
        // and the focus passes on to the fiscal code.
        Prova::digita(piva, QStringLiteral("12345678901"));
        // Without a scripted responder the real message boxes come up. The script is set again
        // before the comparisons.
        Dialoghi::impostaRisponditore(nullptr);
        // Each key comes well inside the pause that ends a run of keys, the whole run
        // takes longer than it.
        const int attesa = Dialoghi::attesaTasti(1500);
        QString detto;
        bool apertoDopoITasti = false;
        // Queued ahead of the Tab for the same reason as in tastiInAnticipoSulMessaggio: the Tab
        // does not return while the box is open.
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            const QPointer<QMessageBox> chiudere = box;
            QTimer::singleShot(60000, box, [chiudere] { if (chiudere) chiudere->reject(); });
            detto = box->text();
            // Typed before the warning has the focus: they reach the code box.
            QTest::keyClicks(cf, QStringLiteral("VRDLCU80"));
            box->activateWindow();
            QVERIFY(QTest::qWaitFor([&] { return QApplication::activeWindow() == box; }));
            // The second half of the code goes to the warning. The first eight characters are
            // already in the code box, so these eight must be added after them, 8 + 8 making the
            // 16 of the whole code.
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("A01H501X"), Qt::NoModifier, 250);
            apertoDopoITasti = box && box->isVisible();
            Dialoghi::attesaTasti(0);
            // Return stands for the answer the clerk gives after reading. It is sent with the
            // pause at zero, so it counts and is not held as typed text.
            if (apertoDopoITasti)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        QTest::keyClick(piva, Qt::Key_Tab);
        Dialoghi::attesaTasti(attesa);
        Dialoghi::impostaRisponditore(&amb.copione());
        QCOMPARE(detto, QStringLiteral("Controllare Partita Iva"));
        QVERIFY(apertoDopoITasti);
        // Polled, because the second half arrives after the box has gone. Equality with the whole
        // code also proves that the Return was not passed on and that the order was kept.
        QTRY_COMPARE(cf->text(), QStringLiteral("VRDLCU80A01H501X"));
    }

    // Keys typed ahead into a box raised by a button are no text: they are dropped, and the
    // focus the box left on the button gets none of them (a space would press it again).
    void tastiInAnticipoNonPremonoIlPulsante()
    {
        Ambiente amb;
        auto *f = Finestre::mostra<F_Contatti>();
        auto *registra = c<QPushButton>(f, "Registra");
        Prova::fuoco(registra);
        // Counts the real clicks of the button. The Space below accounts for one, and a
        // typed-ahead space that leaked back to the button would make it two.
        QSignalSpy premuto(registra, &QAbstractButton::clicked);
        Dialoghi::impostaRisponditore(nullptr);
        const int attesa = Dialoghi::attesaTasti(600000);
        // Stays 0 if no box appears, so the final comparison also catches a message that was never
        // shown.
        int mostrati = 0;
        // Answers the box from inside its own event loop. It is queued once, for the one warning
        // that saving an empty card raises.
        std::function<void()> rispondi = [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            ++mostrati;
            box->activateWindow();
            QVERIFY(QTest::qWaitFor([&] { return QApplication::activeWindow() == box; }));
            // Two spaces, each able to press the OK button now or the Registra button later, if
            // they were kept and handed on.
            for (const QChar k : QStringLiteral("  "))
                QTest::keyClick(QApplication::focusWidget(), k.toLatin1());
            Dialoghi::attesaTasti(0);
            // The box is closed by code and not by a key, so no key of the test itself can be
            // confused with the ones typed ahead.
            box->accept();
        };
        QTimer::singleShot(0, this, rispondi);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        Dialoghi::attesaTasti(attesa);
        Dialoghi::impostaRisponditore(&amb.copione());
        // Two rounds of the event loop give a held key, and anything its delivery posts in turn,
        // the chance to reach the button before the clicks are counted.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(mostrati, 1);
        QCOMPARE(premuto.count(), 1);
    }

    // Follows one card through insert, update and refused update. What links the steps is the key
    // the card keeps after the first save: with a key in Indice the next save is an update and
    // asks first.
    void registraNuovoPoiModifica()
    {
        Ambiente amb;
        auto *f = Finestre::mostra<F_Contatti>();
        QCOMPARE(f->windowTitle(), QStringLiteral("Archivio Contatti"));
        Prova::digita(c<QComboBox>(f, "Cognome"), QStringLiteral("Rossi"));
        Prova::digita(c<QComboBox>(f, "Nome"), QStringLiteral("Mario"));
        Prova::digita(c<QLineEdit>(f, "Indirizzo"), QStringLiteral("Via Roma 1"));
        // Two lines, because the line break must come back from the database unchanged.
        c<QPlainTextEdit>(f, "infoNote")->setPlainText(QStringLiteral("citofono 3\nscala B"));
        c<QComboBox>(f, "NumeroListino")->setEditText(QStringLiteral("2"));
        // The message is scripted before the click, since the card waits for its answer inside the
        // click.
        amb.copione().messaggio(QStringLiteral("REGISTRAZIONE EFFETTUATA"));
        Prova::clicca(f, "Registra");

        const auto r = amb.db().query(QStringLiteral("SELECT * FROM TabellaContatti"));
        QCOMPARE(r.conta(), 1);
        // The company name was left empty, so the card makes it from surname and name, in that
        // order: "Rossi" and "Mario" give "Rossi Mario".
        QCOMPARE(r.prima().testo("RagSociale"), QStringLiteral("Rossi Mario"));
        QCOMPARE(r.prima().testo("InfoNote"), QStringLiteral("citofono 3\nscala B"));
        QCOMPARE(r.prima().intero("NumeroListino"), 2);
        const qint64 indice = r.prima().intero("Indice");
        QCOMPARE(c<QComboBox>(f, "RagSociale")->currentText(), QStringLiteral("Rossi Mario"));
        // The card has taken the key of the new row. Without it the second save would insert a
        // duplicate and not ask about updating.
        QCOMPARE(c<QComboBox>(f, "Indice")->currentText(), QString::number(indice));

        // The same card saved again edits the same row, after the question.
        c<QLineEdit>(f, "Citta")->setText(QStringLiteral("Milano"));
        amb.copione()
            .messaggio(QStringLiteral("Attenzione si stà aggiornando un Cliente già esistente. Continuare?"),
                       Risposta::Si)
            .messaggio(QStringLiteral("REGISTRAZIONE EFFETTUATA"));
        Prova::clicca(f, "Registra");
        // Still one row: the save changed the existing customer and did not add another.
        QCOMPARE(amb.db().scalare(QStringLiteral("SELECT COUNT(*) FROM TabellaContatti")).toInt(), 1);
        QCOMPARE(amb.db().scalare(QStringLiteral("SELECT Citta FROM TabellaContatti")).toString(),
                 QStringLiteral("Milano"));

        // No writes nothing and says nothing more.
        c<QLineEdit>(f, "Citta")->setText(QStringLiteral("Roma"));
        // Only the question is scripted: after a No there must be no success message. The stored
        // city is still Milano, although the box now says Roma.
        amb.copione().messaggio(
            QStringLiteral("Attenzione si stà aggiornando un Cliente già esistente. Continuare?"), Risposta::No);
        Prova::clicca(f, "Registra");
        QCOMPARE(amb.db().scalare(QStringLiteral("SELECT Citta FROM TabellaContatti")).toString(),
                 QStringLiteral("Milano"));
    }

    // A card saves only what it changed: a field another workstation wrote after the
    // card loaded the customer keeps that value.
    void soloICampiCambiati()
    {
        Ambiente amb;
        const qint64 k = amb.db().inserisci(QStringLiteral("TabellaContatti"),
                                            {{QStringLiteral("RagSociale"), QStringLiteral("Bianchi")},
                                             {QStringLiteral("InfoTel"), QStringLiteral("111")},
                                             {QStringLiteral("Citta"), QStringLiteral("Roma")}});
        auto *f = Finestre::mostra<F_Contatti>();
        // Loads through the hidden key box and Aggiorna, the other way into a card besides opening
        // it with the global key.
        c<QComboBox>(f, "Indice")->setEditText(QString::number(k));
        Prova::clicca(f, "Aggiorna");
        QCOMPARE(c<QLineEdit>(f, "infoTel")->text(), QStringLiteral("111"));
        // Written straight to the database, behind the card's back, as another workstation would.
        // The card still shows 111.
        amb.db().esegui(QStringLiteral("UPDATE TabellaContatti SET InfoTel = '222' WHERE Indice = ?"), {k});
        c<QLineEdit>(f, "Citta")->setText(QStringLiteral("Milano"));
        // Both saves are updates of a loaded customer, so each brings the question and then the
        // confirmation.
        const auto registra = [&] {
            amb.copione()
                .messaggio(QStringLiteral("Attenzione si stà aggiornando un Cliente già esistente. Continuare?"), Risposta::Si)
                .messaggio(QStringLiteral("REGISTRAZIONE EFFETTUATA"));
            Prova::clicca(f, "Registra");
        };
        registra();
        // The phone box still held 111, the value it was loaded with, so the field counted as
        // unchanged and was left out of the update. Writing all the boxes would have put 111 back
        // over 222.
        QCOMPARE(amb.db().scalare(QStringLiteral("SELECT InfoTel FROM TabellaContatti")).toString(), QStringLiteral("222"));
        QCOMPARE(amb.db().scalare(QStringLiteral("SELECT Citta FROM TabellaContatti")).toString(), QStringLiteral("Milano"));
        // After its own save the card compares with what it saved.
        amb.db().esegui(QStringLiteral("UPDATE TabellaContatti SET Citta = 'Torino' WHERE Indice = ?"), {k});
        c<QLineEdit>(f, "Cap")->setText(QStringLiteral("20100"));
        registra();
        QCOMPARE(amb.db().scalare(QStringLiteral("SELECT Citta FROM TabellaContatti")).toString(), QStringLiteral("Torino"));
        QCOMPARE(amb.db().scalare(QStringLiteral("SELECT Cap FROM TabellaContatti")).toString(), QStringLiteral("20100"));
    }

    void registraRifiutato()
    {
        Ambiente amb;
        cliente(amb.db(), QStringLiteral("ACME SRL"));
        auto *f = Finestre::mostra<F_Contatti>();
        amb.copione().messaggio(QStringLiteral("Valorizzare i campi obbligatori"));
        // Nothing has been typed, so the card stops at the required fields and writes nothing.
        Prova::clicca(f, "Registra");

        // Same name as the stored one except for the case. The card has no key, so this is a new
        // customer meeting a name already taken.
        c<QComboBox>(f, "RagSociale")->setEditText(QStringLiteral("acme srl"));
        amb.copione().messaggio(QStringLiteral("La Ragione Sociale è già utilizzata"));
        Prova::clicca(f, "Registra");
        QCOMPARE(amb.db().scalare(QStringLiteral("SELECT COUNT(*) FROM TabellaContatti")).toInt(), 1);
        QCOMPARE(amb.copione().messaggi().last().icona, Dialoghi::Icona::Critico);
    }

    // A name that differs from a stored one only in case is that customer's, for the
    // accented letters as for the plain ones; each name search finds it in either case.
    void nomeInAltreMaiuscole_data()
    {
        // The columns are the name in the archive, the same name as typed, and whether the two
        // count as one, so that saving is refused.
        QTest::addColumn<QString>("salvato");
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<bool>("rifiutato");
        QTest::newRow("ascii") << "Acme Srl" << "ACME SRL" << true;
        QTest::newRow("accento maiuscolo") << "Società Rossi" << "SOCIETÀ ROSSI" << true;
        QTest::newRow("accento minuscolo") << "SOCIETÀ ROSSI" << "società rossi" << true;
        // The capital sharp s is a letter of its own whose lower case is ß, so the two spellings
        // differ in case alone. The usual upper case "SS" would be different letters.
        QTest::newRow("esse tedesca") << "Straße Bau" << "STRAẞE BAU" << true;
        // An accent makes a different letter, not a different case, so this name is free and the
        // card may save it.
        QTest::newRow("senza accento è un altro") << "Società Rossi" << "SOCIETA ROSSI" << false;
    }
    void nomeInAltreMaiuscole()
    {
        QFETCH(QString, salvato);
        QFETCH(QString, digitato);
        QFETCH(bool, rifiutato);
        Ambiente amb;
        // The first word becomes the name and the rest the surname: "Società Rossi" is stored with
        // Nome "Società" and Cognome "Rossi". That way the same accented word is searched through
        // more than one box.
        const qint64 k = amb.db().inserisci(QStringLiteral("TabellaContatti"),
                                            {{QStringLiteral("RagSociale"), salvato},
                                             {QStringLiteral("Cognome"), salvato.section(QLatin1Char(' '), 1)},
                                             {QStringLiteral("Nome"), salvato.section(QLatin1Char(' '), 0, 0)}});
        // A second customer, so that finding the right name at the top of a list is the work of
        // the search and not of there being a single row.
        cliente(amb.db(), QStringLiteral("Zeta"), QStringLiteral("Zeta"), QStringLiteral("Zeta"));
        auto *f = Finestre::mostra<F_Contatti>();

        // The type-ahead of each name box, typed in the other case.
        const QString parola = digitato.section(QLatin1Char(' '), 0, 0);
        // Each row gives a box, the text typed into it and the entry expected first. The company
        // box lists the bare name; the other two join both parts, their own first, as in "Rossi -
        // Società" for the surname and "Società - Rossi" for the name.
        const struct { const char *box; QString testo; QString voce; } ricerche[] = {
            {"RagSociale", parola, salvato},
            {"Cognome", digitato.section(QLatin1Char(' '), 1), salvato.section(QLatin1Char(' '), 1) + QStringLiteral(" - ") + salvato.section(QLatin1Char(' '), 0, 0)},
            {"Nome", parola, salvato.section(QLatin1Char(' '), 0, 0) + QStringLiteral(" - ") + salvato.section(QLatin1Char(' '), 1)},
        };
        for (const auto &r : ricerche) {
            auto *box = c<QComboBox>(f, r.box);
            // Emptied first, because typing adds to the text the box already holds.
            box->setEditText(QString());
            Prova::digita(box, r.testo);
            // For the name without its accent no entry is claimed, since it is not the stored name
            // in another case.
            if (rifiutato)
                QCOMPARE(box->itemText(0), r.voce);
        }
        QCOMPARE(c<QComboBox>(f, "Indice")->currentText(), QString());   // typing loads nothing

        // The name is set as text, without a pick, so the card has no key and the save below is
        // that of a new customer.
        c<QComboBox>(f, "RagSociale")->setEditText(digitato);
        if (rifiutato)
            amb.copione().messaggio(QStringLiteral("La Ragione Sociale è già utilizzata"));
        else
            amb.copione().messaggio(QStringLiteral("REGISTRAZIONE EFFETTUATA"));
        Prova::clicca(f, "Registra");
        // Two customers were stored at the start. A refused save leaves 2, an accepted one makes
        // 3.
        QCOMPARE(amb.db().scalare(QStringLiteral("SELECT COUNT(*) FROM TabellaContatti")).toInt(), rifiutato ? 2 : 3);
        QCOMPARE(amb.db().scalare(QStringLiteral("SELECT RagSociale FROM TabellaContatti WHERE Indice = ?"), {k}).toString(),
                 salvato);
    }

    // A long name is stored whole, so a second new card of the same name meets it and is
    // refused; an empty "Listino Associato" stores no list.
    void nomeLungoEListinoVuoto()
    {
        Ambiente amb;
        // 120 characters in two halves of different letters, so a name cut short anywhere differs
        // from the one compared below.
        const QString nome = QString(60, QLatin1Char('L')) + QString(60, QLatin1Char('M'));
        auto *f = Finestre::mostra<F_Contatti>();
        c<QComboBox>(f, "RagSociale")->setEditText(nome);
        c<QComboBox>(f, "NumeroListino")->setEditText(QString());
        amb.copione().messaggio(QStringLiteral("REGISTRAZIONE EFFETTUATA"));
        Prova::clicca(f, "Registra");
        // Clears the key along with the boxes. Without this step the second save would be an
        // update of the first customer, not a new card with the same name.
        Prova::clicca(f, "Nuovo");
        c<QComboBox>(f, "RagSociale")->setEditText(nome);
        amb.copione().messaggio(QStringLiteral("La Ragione Sociale è già utilizzata"));
        Prova::clicca(f, "Registra");
        const auto r = amb.db().query(QStringLiteral("SELECT RagSociale, NumeroListino FROM TabellaContatti"));
        QCOMPARE(r.conta(), 1);
        QCOMPARE(r.prima().testo("RagSociale"), nome);
        // The empty box must become NULL, not 0, which would read as the number of a list.
        QVERIFY(r.prima().isNull("NumeroListino"));
    }

    void cercaEScegli()
    {
        Ambiente amb;
        cliente(amb.db(), QStringLiteral("BIANCHI SPA"), QStringLiteral("Bianchi"), QStringLiteral("Anna"));
        const qint64 rossi = cliente(amb.db(), QStringLiteral("ROSSI MARIO"), QStringLiteral("Rossi"),
                                     QStringLiteral("Mario"));
        cliente(amb.db(), QStringLiteral("VERDI"), QStringLiteral("Verdi"), QString());
        lavoro(amb.db(), QStringLiteral("TabellaInterventi"), 7, rossi, QStringLiteral("Saldato"));
        auto *f = Finestre::mostra<F_Contatti>();
        auto *cognome = c<QComboBox>(f, "Cognome");

        // The list starts at the first surname not before the typed text and runs on from there:
        // "R" skips Bianchi and gives Rossi and then Verdi, which does not begin with R at all.
        Prova::digita(cognome, QStringLiteral("R"));
        // Two customers and six empty entries. A later pick can therefore land on an entry with no
        // customer behind it.
        QCOMPARE(cognome->count(), 8);   // padded with empty entries
        QCOMPARE(cognome->itemText(0), QStringLiteral("Rossi - Mario"));
        QCOMPARE(cognome->itemText(1), QStringLiteral("Verdi - "));
        // Filling the list must not replace what the user is typing with the first entry.
        QCOMPARE(cognome->currentText(), QStringLiteral("R"));
        QCOMPARE(c<QLineEdit>(f, "Indirizzo")->text(), QString());   // nothing loaded while typing

        // The signal is what tells a pick from mere typing. Entry 0 of the surname list maps to
        // the key at the same position of the hidden Indice list.
        emit cognome->activated(0);
        QCOMPARE(c<QComboBox>(f, "Indice")->currentText(), QString::number(rossi));
        QCOMPARE(cognome->currentText(), QStringLiteral("Rossi"));
        QCOMPARE(c<QComboBox>(f, "RagSociale")->currentText(), QStringLiteral("ROSSI MARIO"));
        QCOMPARE(c<QLineEdit>(f, "Indirizzo")->text(), QStringLiteral("Via ROSSI MARIO"));
        QCOMPARE(colonna(c<Griglia>(f, "Griglia"), 1), QStringList{QStringLiteral("7")});

        // A text no name reaches: both lists empty. An apostrophe is only text.
        auto *rag = c<QComboBox>(f, "RagSociale");
        // After VERDI in the order, so the list is empty and not even padded. The apostrophe
        // checks that the typed text cannot break the query.
        rag->setEditText(QStringLiteral("ZZ'Z"));
        QCOMPARE(rag->count(), 0);
        // Indice holds the keys that go with the names on show, so it has to be emptied together
        // with them.
        QCOMPARE(c<QComboBox>(f, "Indice")->count(), 0);

        // Focus searches again with the box's own text; an empty entry clears the card.
        rag->setEditText(QString());
        Prova::fuoco(rag);
        // An empty text comes before every name, so the search starts from the first customer of
        // the archive.
        QCOMPARE(rag->itemText(0), QStringLiteral("BIANCHI SPA"));
        // Three customers fill entries 0 to 2, so entry 5 is padding. Picking it empties the card
        // and does not keep the customer shown before.
        emit rag->activated(5);
        QCOMPARE(c<QComboBox>(f, "Indice")->currentText(), QString());
        QCOMPARE(c<QLineEdit>(f, "Indirizzo")->text(), QString());
    }

    // The list writes the chosen entry into the box before it announces the pick,
    // as a mouse or keyboard pick does; a name typed in full is listed too.
    void sceltaDallaLista()
    {
        Ambiente amb;
        const qint64 rossi = cliente(amb.db(), QStringLiteral("ROSSI MARIO"), QStringLiteral("Rossi"), QStringLiteral("Mario"));
        cliente(amb.db(), QStringLiteral("ROSSINI"), QStringLiteral("Rossini"), QString());
        auto *f = Finestre::mostra<F_Contatti>();
        auto *rag = c<QComboBox>(f, "RagSociale");
        // Both names begin with RO, and the space in "ROSSI MARIO" sorts before the N of
        // "ROSSINI", which puts ROSSINI at entry 1.
        Prova::digita(rag, QStringLiteral("RO"));
        QCOMPARE(rag->itemText(1), QStringLiteral("ROSSINI"));
        // The entry is written before the signal on purpose. If this change of text started a new
        // search, the list would begin at ROSSINI and entry 1 would no longer be that customer
        // when the pick arrives.
        rag->setEditText(rag->itemText(1));
        emit rag->activated(1);
        QCOMPARE(c<QLineEdit>(f, "Indirizzo")->text(), QStringLiteral("Via ROSSINI"));
        rag->setEditText(QString());
        // The whole name typed by hand: the search includes the name equal to the text, so it
        // comes first and can be picked.
        Prova::digita(rag, QStringLiteral("ROSSI MARIO"));
        QCOMPARE(rag->itemText(0), QStringLiteral("ROSSI MARIO"));
        rag->setEditText(rag->itemText(0));
        emit rag->activated(0);
        QCOMPARE(c<QComboBox>(f, "Indice")->currentText(), QString::number(rossi));
        QCOMPARE(c<QLineEdit>(f, "Indirizzo")->text(), QStringLiteral("Via ROSSI MARIO"));
    }

    // The three name boxes share one hidden key list: whichever box searched last, and
    // whichever way the focus moved, a pick loads the customer picked.
    void sceltaDopoUnAltraCasella_data()
    {
        QTest::addColumn<QString>("passaggio");
        QTest::newRow("clic in Nome") << QStringLiteral("Nome");
        QTest::newRow("Invio a Cognome") << QStringLiteral("Invio");
    }
    void sceltaDopoUnAltraCasella()
    {
        QFETCH(QString, passaggio);
        Ambiente amb;
        // The three customers sort differently in each box: by company ROSSI, ROSSO, RUSSO; by
        // surname Bianchi, Rossi, Verdi; by name Anna, Bruno, Luca. A position taken from the
        // wrong box's list therefore leads to the wrong customer.
        const qint64 rossi = cliente(amb.db(), QStringLiteral("ROSSI SRL"), QStringLiteral("Rossi"), QStringLiteral("Anna"));
        const qint64 rosso = cliente(amb.db(), QStringLiteral("ROSSO SPA"), QStringLiteral("Bianchi"), QStringLiteral("Luca"));
        const qint64 russo = cliente(amb.db(), QStringLiteral("RUSSO"), QStringLiteral("Verdi"), QStringLiteral("Bruno"));
        auto *f = Finestre::mostra<F_Contatti>();
        auto *rag = c<QComboBox>(f, "RagSociale");
        auto *cognome = c<QComboBox>(f, "Cognome");
        auto *nome = c<QComboBox>(f, "Nome");
        auto *indice = c<QComboBox>(f, "Indice");

        Prova::digita(rag, QStringLiteral("RO"));
        QCOMPARE(rag->itemText(0), QStringLiteral("ROSSI SRL"));
        Prova::scegliDallaLista(rag, 0);
        QCOMPARE(indice->currentText(), QString::number(rossi));
        // Both ways leave the company box and put the focus in another name box, which searches on
        // its own text and refills the shared keys.
        if (passaggio == QLatin1String("Nome"))
            QTest::mouseClick(nome->lineEdit(), Qt::LeftButton);
        else
            QTest::keyClick(rag, Qt::Key_Return);
        QVERIFY(!rag->hasFocus());

        // The company list still shows ROSSO SPA at entry 1. In the keys of the box just entered,
        // position 1 is RUSSO in both rows: after Anna comes Bruno, after Rossi comes Verdi. The
        // pick must go by the list it was made from.
        QCOMPARE(rag->itemText(1), QStringLiteral("ROSSO SPA"));
        Prova::scegliDallaLista(rag, 1);
        QCOMPARE(indice->currentText(), QString::number(rosso));
        QCOMPARE(c<QLineEdit>(f, "Indirizzo")->text(), QStringLiteral("Via ROSSO SPA"));
        QCOMPARE(cognome->currentText(), QStringLiteral("Bianchi"));

        // And back from the company name to the surname box.
        Prova::scegliDallaLista(cognome, 2);
        // The surname box now says Bianchi, so its list starts there: Bianchi, Rossi, Verdi, with
        // Verdi at entry 2.
        QCOMPARE(cognome->itemText(2), QStringLiteral("Verdi - Bruno"));
        QCOMPARE(cognome->currentText(), QStringLiteral("Verdi"));
        QCOMPARE(indice->currentText(), QString::number(russo));
        QCOMPARE(rag->currentText(), QStringLiteral("RUSSO"));
        QCOMPARE(nome->currentText(), QStringLiteral("Bruno"));
    }

    // Another customer's name typed whole over the one shown, and the box left, loads
    // nothing: the card still shows, and would save, the customer it had.
    void nomeDigitatoNonCarica_data()
    {
        QTest::addColumn<bool>("invio");
        QTest::newRow("Tab") << false;
        QTest::newRow("Invio") << true;
    }
    void nomeDigitatoNonCarica()
    {
        QFETCH(bool, invio);
        Ambiente amb;
        const qint64 rossi = cliente(amb.db(), QStringLiteral("ROSSI SRL"), QStringLiteral("Rossi"), QStringLiteral("Anna"));
        const qint64 verdi = cliente(amb.db(), QStringLiteral("VERDI SPA"), QStringLiteral("Verdi"), QStringLiteral("Bruno"));
        auto *f = apriCliente(rossi);
        auto *rag = c<QComboBox>(f, "RagSociale");
        Prova::fuoco(rag);
        // Selected so that the typed name replaces ROSSI SRL and is not added to it.
        rag->lineEdit()->selectAll();
        QTest::keyClicks(rag, QStringLiteral("VERDI SPA"));
        // The search has found the customer typed, yet being first in the list is not a pick. What
        // follows checks that leaving the box does not turn it into one.
        QCOMPARE(rag->itemText(0), QStringLiteral("VERDI SPA"));
        QTest::keyClick(rag, invio ? Qt::Key_Return : Qt::Key_Tab);
        QVERIFY(!rag->hasFocus());
        QCOMPARE(c<QComboBox>(f, "Indice")->currentText(), QString::number(rossi));
        QCOMPARE(c<QLineEdit>(f, "Indirizzo")->text(), QStringLiteral("Via ROSSI SRL"));
        QCOMPARE(c<QComboBox>(f, "Cognome")->currentText(), QStringLiteral("Rossi"));
        // The box keeps the typed name and is not put back to ROSSI SRL, so name and key on the
        // card differ until the user picks or saves.
        QCOMPARE(rag->currentText(), QStringLiteral("VERDI SPA"));
        // The pick loads.
        Prova::scegliDallaLista(rag, 0);
        QCOMPARE(c<QComboBox>(f, "Indice")->currentText(), QString::number(verdi));
        QCOMPARE(c<QLineEdit>(f, "Indirizzo")->text(), QStringLiteral("Via VERDI SPA"));
    }

    void cancella()
    {
        Ambiente amb;
        // One customer tied to a contract and to a piece of equipment, and one with nothing
        // attached, to see both outcomes of a delete.
        const qint64 conVincoli = cliente(amb.db(), QStringLiteral("CON CONTRATTO"));
        contratto(amb.db(), conVincoli, QStringLiteral("Base"), QDate(2024, 1, 1), QDate(2024, 1, 1));
        amb.db().inserisci(QStringLiteral("TabellaMovimentiArticoli"),
                           {QStringLiteral("IndiceAssociatoMovimento"), QStringLiteral("Tipo")},
                           {conVincoli, QStringLiteral("Apparecchiature")});
        const qint64 libero = cliente(amb.db(), QStringLiteral("LIBERO"));

        auto *f = Finestre::mostra<F_Contatti>();
        // With no customer on the card there is nothing to confirm: a notice takes the place of
        // the question.
        amb.copione().messaggio(QStringLiteral("ATTENZIONE SELEZIONARE LA SCHEDA DA CANCELLARE"));
        Prova::clicca(f, "Cancella");
        // Unloaded so that the next opening is a new load, which reads the key from the global.
        Finestre::scarica<F_Contatti>();

        f = apriCliente(conVincoli);
        // Both obstacles are told, one after the other: the check goes on after finding the
        // contract, so the clerk learns at once all there is to remove.
        amb.copione()
            .messaggio(QStringLiteral("ATTENZIONE CANCELLARE LA SCHEDA SELEZIONATA?"), Risposta::Si)
            .messaggio(QStringLiteral("ATTENZIONE ESISTONO UNO O PIU' CONTRATTI ASSOCIATI AL CLIENTE, IMPOSSIBILE "
                                      "CANCELLARE"))
            .messaggio(QStringLiteral("ATTENZIONE ESISTONO UNO O PIU' APPARECCHIATURE ASSOCIATE AL CLIENTE, "
                                      "IMPOSSIBILE CANCELLARE"));
        Prova::clicca(f, "Cancella");
        QCOMPARE(amb.copione().messaggi().at(1).icona, Dialoghi::Icona::Informazione);
        Finestre::scarica<F_Contatti>();

        f = apriCliente(libero);
        amb.copione()
            .messaggio(QStringLiteral("ATTENZIONE CANCELLARE LA SCHEDA SELEZIONATA?"), Risposta::Si)
            .messaggio(QStringLiteral("CANCELLAZIONE EFFETTUATA"));
        Prova::clicca(f, "Cancella");
        // The one left is the customer with the contract; the free one is gone.
        QCOMPARE(amb.db().scalare(QStringLiteral("SELECT COUNT(*) FROM TabellaContatti")).toInt(), 1);
        QCOMPARE(c<QComboBox>(f, "RagSociale")->currentText(), QString());
        QCOMPARE(c<QComboBox>(f, "Indice")->currentText(), QString());
        QCOMPARE(c<QComboBox>(f, "RagSociale")->count(), 0);   // the clear ran no search
    }

    // An engine error in a load, a save or a delete shows its one text, leaves the card
    // open and the rows as they were; the same step works once the error clears.
    void erroreDelMotore_data()
    {
        // Each row breaks one kind of statement at the step that depends on it: the read of a
        // load, the insert of a save, the delete of a delete.
        QTest::addColumn<QString>("passo");
        QTest::addColumn<QString>("istruzione");   // statements that fail, by their start
        QTest::newRow("caricamento") << "caricamento" << "SELECT";
        QTest::newRow("registrazione") << "registrazione" << "INSERT";
        QTest::newRow("cancellazione") << "cancellazione" << "DELETE";
    }
    void erroreDelMotore()
    {
        QFETCH(QString, passo);
        QFETCH(QString, istruzione);
        Ambiente amb;
        const qint64 rossi = cliente(amb.db(), QStringLiteral("ROSSI"), QStringLiteral("Rossi"));
        // A delete needs a customer on the card. The other two steps start from an empty card, one
        // to load the stored customer and one to save a new one.
        auto *f = passo == QLatin1String("cancellazione") ? apriCliente(rossi) : Finestre::mostra<F_Contatti>();
        bool guasto = false;
        // The hook sees each statement's text, and throwing from it makes that statement fail as
        // an engine error would. The guasto flag arms it, so the hook can stay in place for the
        // whole test.
        db::Database::impostaGuasto([&](const QString &sql) {
            if (guasto && sql.trimmed().startsWith(istruzione, Qt::CaseInsensitive))
                throw db::DbError(db::ErroreGenerico, QStringLiteral("Disco pieno."));
        });
        // Runs the step of this row, failing or not. The script differs in the message that ends
        // it, which is either the engine's text or the usual confirmation.
        const auto fai = [&](bool conGuasto) {
            if (passo == QLatin1String("caricamento")) {
                c<QComboBox>(f, "Indice")->setEditText(QString::number(rossi));
                if (conGuasto)
                    amb.copione().messaggio(QStringLiteral("Disco pieno."));
                // Armed only just before the click, so that the failure hits the step under test
                // and not the searches that setting a box may start.
                guasto = conGuasto;
                Prova::clicca(f, "Aggiorna");
            } else if (passo == QLatin1String("registrazione")) {
                c<QComboBox>(f, "RagSociale")->setEditText(QStringLiteral("VERDI"));
                amb.copione().messaggio(conGuasto ? QStringLiteral("Disco pieno.") : QStringLiteral("REGISTRAZIONE EFFETTUATA"));
                guasto = conGuasto;
                Prova::clicca(f, "Registra");
            } else {
                amb.copione()
                    .messaggio(QStringLiteral("ATTENZIONE CANCELLARE LA SCHEDA SELEZIONATA?"), Risposta::Si)
                    .messaggio(conGuasto ? QStringLiteral("Disco pieno.") : QStringLiteral("CANCELLAZIONE EFFETTUATA"));
                guasto = conGuasto;
                Prova::clicca(f, "Cancella");
            }
            // Disarmed at once, because the count read by the test is a SELECT too and would fail
            // in the loading row.
            guasto = false;
        };
        fai(true);
        // An exhausted script means that the error was shown and that nothing scripted was left
        // unasked.
        QVERIFY(amb.copione().esaurito());
        QCOMPARE(amb.copione().messaggi().constLast().icona, Dialoghi::Icona::Critico);
        // The same window is still there: the error did not close the card or replace it.
        QCOMPARE(Finestre::istanza<F_Contatti>(), f);
        // One customer before and one after: the failed insert added none and the failed delete
        // removed none.
        QCOMPARE(amb.db().scalare(QStringLiteral("SELECT COUNT(*) FROM TabellaContatti")).toInt(), 1);

        // The same step again on the same card, to show that the failure left no state behind that
        // would block it.
        fai(false);
        // Taken out here because the hook holds references to variables of this test.
        db::Database::impostaGuasto({});
        QVERIFY(amb.copione().esaurito());
        if (passo == QLatin1String("caricamento"))
            QCOMPARE(c<QLineEdit>(f, "Indirizzo")->text(), QStringLiteral("Via ROSSI"));
        else
            QCOMPARE(amb.db().scalare(QStringLiteral("SELECT COUNT(*) FROM TabellaContatti")).toInt(),
                     passo == QLatin1String("registrazione") ? 2 : 0);
    }

    void codiceFiscale_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<bool>("rosso");
        QTest::addColumn<QString>("avviso");
        QTest::newRow("giusto") << "RSSMRA85T10A562S" << false << "";
        // The right code of the row above with its last letter changed from S to T, so nothing but
        // the check letter is wrong.
        QTest::newRow("lettera di controllo errata") << "RSSMRA85T10A562T" << true
                                                     << "Il codice fiscale non è corretto ";
        // A wrong length brings a warning but no red: the colour is kept for a code of full length
        // that does not add up.
        QTest::newRow("13 caratteri") << "RSSMRA85T10A5" << false
                                      << "il codice fiscale dovrebbe essere lungo 16 caratteri.";
        // Eleven digits are accepted here too. They are the same ones partitaIva_data gives as a
        // right VAT number.
        QTest::newRow("11 caratteri: nessun avviso") << "01234567897" << false << "";
        QTest::newRow("vuoto") << "" << false << "";
    }
    void codiceFiscale()
    {
        QFETCH(QString, testo);
        QFETCH(bool, rosso);
        QFETCH(QString, avviso);
        Ambiente amb;
        auto *f = Finestre::mostra<F_Contatti>();
        auto *cf = c<QLineEdit>(f, "CodFis");
        Prova::digita(cf, testo);
        // The colour follows the typing, before the box is left. The message waits until the box
        // loses the focus.
        QCOMPARE(sfondo(cf), rosso ? Rosso : Normale);
        if (!avviso.isEmpty())
            amb.copione().messaggio(avviso);
        Prova::lascia(cf);
        if (!avviso.isEmpty())
            QCOMPARE(amb.copione().messaggi().last().icona, Dialoghi::Icona::Avviso);
        if (rosso) {   // one character less: the window colour again
            Prova::fuoco(cf);
            // Fifteen characters left: the code is now incomplete and not wrong, so the red goes
            // and leaving the box brings the message about the length.
            QTest::keyClick(cf, Qt::Key_Backspace);
            QCOMPARE(sfondo(cf), Normale);
            amb.copione().messaggio(QStringLiteral("il codice fiscale dovrebbe essere lungo 16 caratteri."));
            Prova::lascia(cf);
        }
    }

    void partitaIva_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<bool>("rosso");
        QTest::addColumn<bool>("avviso");
        // The last digit is the check. In 0123456789 the digits in odd places add up to 20; those
        // in even places, doubled and less 9 when above 9, give 2 + 6 + 1 + 5 + 9 = 23. The total
        // is 43, and 7 brings it to 50.
        QTest::newRow("giusta") << "01234567897" << false << false;
        QTest::newRow("cifra di controllo errata") << "01234567898" << true << true;
        // Ten digits cannot be checked, so the number is warned about when the box is left but not
        // painted red.
        QTest::newRow("10 cifre: avviso, non rossa") << "0123456789" << false << true;
        QTest::newRow("vuota") << "" << false << false;
    }
    void partitaIva()
    {
        QFETCH(QString, testo);
        QFETCH(bool, rosso);
        QFETCH(bool, avviso);
        Ambiente amb;
        auto *f = Finestre::mostra<F_Contatti>();
        auto *piva = c<QLineEdit>(f, "Piva");
        Prova::digita(piva, testo);
        QCOMPARE(sfondo(piva), rosso ? Rosso : Normale);
        if (avviso)
            amb.copione().messaggio(QStringLiteral("Controllare Partita Iva"));
        Prova::lascia(piva);
        // The card saves whatever the boxes hold, and a clear gives the normal look back.
        Prova::clicca(f, "Nuovo");
        QCOMPARE(sfondo(piva), Normale);
    }

    void invioAvanza()
    {
        Ambiente amb;
        auto *f = Finestre::mostra<F_Contatti>();
        // Follows Enter along the chain Provincia, Piva, CodFis, infoCell. The boxes are empty, so
        // passing through the two checked ones raises no warning and no message has to be
        // scripted.
        Prova::invio(c<QLineEdit>(f, "Provincia"));
        QVERIFY(c<QLineEdit>(f, "Piva")->hasFocus());
        QTest::keyClick(c<QLineEdit>(f, "Piva"), Qt::Key_Return);
        QVERIFY(c<QLineEdit>(f, "CodFis")->hasFocus());
        QTest::keyClick(c<QLineEdit>(f, "CodFis"), Qt::Key_Return);
        QVERIFY(c<QLineEdit>(f, "infoCell")->hasFocus());
        // From the last of the name boxes Enter goes on to the address, a second stretch of the
        // same chain.
        Prova::invio(c<QComboBox>(f, "Nome"));
        QVERIFY(c<QLineEdit>(f, "Indirizzo")->hasFocus());
    }

    void collegamenti_data()
    {
        QTest::addColumn<QString>("casella");
        QTest::addColumn<QString>("pulsante");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("url");       // "" = nothing opened
        QTest::addColumn<QString>("errore");    // "" = no message
        const QString web = QStringLiteral(
            "L'INDIRIZZO WEB NON E' VALIDO: SONO AMMESSI SOLO INDIRIZZI http:// O https://");
        const QString mail = QStringLiteral(
            "L'INDIRIZZO EMAIL NON E' VALIDO: INSERIRE UN SOLO INDIRIZZO (nome@dominio)");
        QTest::newRow("web senza schema") << "infoWeb" << "OpenUrl" << "www.esempio.it" << "http://www.esempio.it" << "";
        QTest::newRow("web https") << "infoWeb" << "OpenUrl" << "https://esempio.it/a?b=1" << "https://esempio.it/a?b=1"
                                   << "";
        // Any scheme other than the two web ones is refused, so a stored address cannot open a
        // local file or run a script.
        QTest::newRow("web file") << "infoWeb" << "OpenUrl" << "file:///etc/passwd" << "" << web;
        QTest::newRow("web javascript") << "infoWeb" << "OpenUrl" << "javascript:alert(1)" << "" << web;
        // An empty box is not a wrong one: the button does nothing and says nothing.
        QTest::newRow("web vuoto") << "infoWeb" << "OpenUrl" << "" << "" << "";
        QTest::newRow("mail") << "infoEmail" << "Command1" << "mario.rossi@esempio.it"
                              << "mailto:mario.rossi@esempio.it" << "";
        // A question mark would let the stored text add fields to the message, here a hidden copy
        // to a second person, so it is refused along with the address.
        QTest::newRow("mail con parametri") << "infoEmail" << "Command1" << "a@b.it?bcc=x@y.it" << "" << mail;
        QTest::newRow("mail due indirizzi") << "infoEmail" << "Command1" << "a@b.it,c@d.it" << "" << mail;
        // Spaces alone count as an empty box, so there is neither a message nor a link.
        QTest::newRow("mail solo spazi") << "infoEmail" << "Command1" << "   " << "" << "";
    }
    void collegamenti()
    {
        QFETCH(QString, casella);
        QFETCH(QString, pulsante);
        QFETCH(QString, testo);
        QFETCH(QString, url);
        QFETCH(QString, errore);
        Ambiente amb;
        QList<QUrl> aperti;
        // Collects the links and starts no browser or mail program; returning true tells the card
        // that the opening worked. The call gives back the opener in use before.
        const auto prima = F_Contatti::impostaApriUrl([&](const QUrl &u) { aperti << u; return true; });
        auto *f = Finestre::mostra<F_Contatti>();
        Prova::controllo<QLineEdit>(f, casella)->setText(testo);
        if (!errore.isEmpty())
            amb.copione().messaggio(errore);
        Prova::clicca(f, pulsante);
        // Put back before the checks, since a failed check returns from the test and the opener
        // refers to the local list.
        F_Contatti::impostaApriUrl(prima);
        if (url.isEmpty()) {
            QVERIFY(aperti.isEmpty());
        } else {
            QCOMPARE(aperti.size(), 1);
            QCOMPARE(aperti.first(), QUrl(url));
        }
    }

    void lavoriDelClienteEApertura()
    {
        Ambiente amb;
        // Makes the sheet above known to the window registry under its type. The repair sheet is
        // not registered, which the end of this test relies on.
        Finestre::registra<F_SchedaIntervento>();
        const qint64 cli = cliente(amb.db(), QStringLiteral("ROSSI"));
        const qint64 altro = cliente(amb.db(), QStringLiteral("ALTRO"));
        lavoro(amb.db(), QStringLiteral("TabellaInterventi"), 1, cli, QStringLiteral("Saldato"));
        // Stored out of order (1, 3, 2), so the expected 3, 2, 1 is neither the order of insertion
        // nor its reverse.
        lavoro(amb.db(), QStringLiteral("TabellaInterventi"), 3, cli, QString());
        // Lower case on purpose: the text is shown as stored but is not recognised as settled, so
        // its cell gets no colour.
        lavoro(amb.db(), QStringLiteral("TabellaInterventi"), 2, cli, QStringLiteral("saldato"));
        // Another customer's job, whose number 9 would come first if the list were not limited to
        // the customer shown.
        lavoro(amb.db(), QStringLiteral("TabellaInterventi"), 9, altro, QStringLiteral("Saldato"));
        lavoro(amb.db(), QStringLiteral("TabellaRiparazioni"), 4, cli, QStringLiteral("Saldato"), 1);
        lavoro(amb.db(), QStringLiteral("TabellaRiparazioni"), 5, cli, QString(), 0);

        auto *f = apriCliente(cli);
        // The card has consumed the key, so the next card opened does not load this customer by
        // accident.
        QCOMPARE(Globali::IndiceClienteDaAprire, 0);
        auto *g = c<Griglia>(f, "Griglia");
        QCOMPARE(colonna(g, 1), (QStringList{"3", "2", "1"}));
        QCOMPARE(colonna(g, 4), (QStringList{"Non Saldato", "saldato", "Saldato"}));
        // Grid row 1 is job 3, not settled, with one colour; row 2 is the lower-case text, with
        // none; row 3 is job 1, settled, with the other.
        QCOMPARE(g->cellBackColor(1, 4), Aspetto::colore(0x8080FF));
        QVERIFY(!g->cellBackColor(2, 4).isValid());
        QCOMPARE(g->cellBackColor(3, 4), Aspetto::colore(0x80FF80));
        QCOMPARE(g->textMatrix(0, 1), QStringLiteral("Nro"));
        // Column 0 holds the key of each job and is hidden by its zero width. Its text can still
        // be read, as the next step does.
        QCOMPARE(g->colWidth(0), 0);

        // Double click on the second row hands it to the intervention sheet.
        const QString chiave = g->textMatrix(2, 0);
        clickCella(g, 2, 1, true);
        // The click has put the job's key into the card's own box, which is where the selected job
        // is kept.
        QCOMPARE(c<QLineEdit>(f, "IndiceIntRip")->text(), chiave);
        // One load, although the cell received a click and then a double click: the plain click
        // selects and does not open.
        QCOMPARE(F_SchedaIntervento::caricamenti, 1);
        QCOMPARE(QString::number(F_SchedaIntervento::interventoAllaCarica), chiave);
        QVERIFY(Finestre::caricata<F_SchedaIntervento>());

        // Repairs, then only those under subscription, then all again.
        QTest::mouseClick(c<QRadioButton>(f, "Riparazioni"), Qt::LeftButton);
        QCOMPARE(colonna(g, 1), (QStringList{"5", "4"}));
        // Changing the list also drops the selection. The old key belongs to an intervention and
        // would point at the wrong record among the repairs.
        QCOMPARE(c<QLineEdit>(f, "IndiceIntRip")->text(), QString());
        QTest::mouseClick(c<QCheckBox>(f, "InAbbonamento"), Qt::LeftButton);
        // Of the two repairs only number 4 was stored with the subscription flag.
        QCOMPARE(colonna(g, 1), QStringList{"4"});
        QTest::mouseClick(c<QCheckBox>(f, "InAbbonamento"), Qt::LeftButton);
        QCOMPARE(colonna(g, 1), (QStringList{"5", "4"}));

        // A repair opens nothing while the repair sheet is not in the program.
        clickCella(g, 1, 1, true);
        // The key must stay 0, or it would wait there for a sheet that does not exist and be
        // picked up by a later one.
        QCOMPARE(Globali::IndiceRiparazioneDaAprire, 0);
    }

    // Opened on a customer, each of the customer's lists is read once, for that customer
    // (not first empty); a customer missing or unreadable leaves its boxes and the
    // contracts' list empty, every list with its headings.
    void apertaSuUnCliente_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::newRow("in archivio") << "in archivio";
        QTest::newRow("non in archivio") << "non in archivio";
        QTest::newRow("lettura non riuscita") << "lettura non riuscita";
    }
    void apertaSuUnCliente()
    {
        QFETCH(QString, caso);
        Ambiente amb;
        const qint64 cli = cliente(amb.db(), QStringLiteral("ROSSI"));
        lavoro(amb.db(), QStringLiteral("TabellaInterventi"), 7, cli, QStringLiteral("Saldato"));
        contratto(amb.db(), cli, QStringLiteral("Assistenza"), QDate(2024, 1, 31), QDate(2024, 1, 20));
        amb.db().inserisci(QStringLiteral("TabellaNoleggi"),
                           {QStringLiteral("NumeroNoleggio"), QStringLiteral("Data"), QStringLiteral("Dal"),
                            QStringLiteral("Al"), QStringLiteral("IndiceCliente")},
                           {3, QDate(2024, 2, 1), QDate(2024, 2, 1), QDate(2025, 1, 31), cli});
        // Only in the first case is there a customer to show. The other two differ in the cause:
        // no such row, or a read that fails and brings a message.
        const bool presente = caso == QLatin1String("in archivio");
        if (caso == QLatin1String("lettura non riuscita"))
            amb.copione().messaggio(QStringLiteral("Disco pieno."));
        F_Contatti *f = nullptr;
        {
            Prova::Cronaca cronaca;
            // The same hook serves two ends: it records each statement before letting it run, and
            // in the failing case breaks just the read of the customer's own row, so the other
            // lists still work.
            db::Database::impostaGuasto([&](const QString &sql) {
                cronaca.passi << sql;
                if (caso == QLatin1String("lettura non riuscita") && sql.contains(QLatin1String("FROM TabellaContatti WHERE Indice")))
                    throw db::DbError(db::ErroreGenerico, QStringLiteral("Disco pieno."));
            });
            // A hundred past the only stored key, so no row can match it.
            f = apriCliente(caso == QLatin1String("non in archivio") ? cli + 100 : cli);
            // Removed inside the block, because the hook writes into cronaca, which ends with it.
            db::Database::impostaGuasto({});
            // Exactly one read for each list. A count of 2 would mean that the list was filled
            // once before the customer was known and again afterwards.
            if (presente)
                for (const char *elenco : {"FROM TabellaContrattiAssistenza WHERE IndiceCliente", "FROM TabellaInterventi WHERE IndiceCliente",
                                           "FROM TabellaNoleggi WHERE IndiceCliente", "FROM TabellaScadenzeContratti"})
                    QCOMPARE(cronaca.passi.filter(QLatin1String(elenco)).size(), 1);
        }
        QVERIFY(f);
        QVERIFY(amb.copione().esaurito());
        auto *contratti = c<Griglia>(f, "RigheArt");
        auto *lavori = c<Griglia>(f, "Griglia");
        auto *noleggi = c<Griglia>(f, "GrigliaNoleggi");
        // An unreadable customer still shows the jobs and rentals of the key asked for.
        const bool chiave = caso != QLatin1String("non in archivio");
        // The contracts depend on the customer having been read, while the jobs and rentals go by
        // the key alone. That is why the failed read empties this grid and leaves the next two
        // filled.
        QCOMPARE(colonna(contratti, 2), presente ? QStringList{"Assistenza"} : QStringList{});
        QCOMPARE(colonna(lavori, 1), chiave ? QStringList{"7"} : QStringList{});
        QCOMPARE(colonna(noleggi, 1), chiave ? QStringList{"3"} : QStringList{});
        // The headings must be there even when a grid has no rows, so they are checked in all
        // three cases.
        QCOMPARE(contratti->textMatrix(0, 2), QStringLiteral("Contratto"));
        QCOMPARE(lavori->textMatrix(0, 1), QStringLiteral("Nro"));
        QCOMPARE(noleggi->textMatrix(0, 1), QString::fromUtf8("N°"));
        QCOMPARE(c<Griglia>(f, "GrigliaScadenze")->textMatrix(0, 2), QStringLiteral("Scadenza"));
        QCOMPARE(c<QLineEdit>(f, "Indirizzo")->text(), presente ? QStringLiteral("Via ROSSI") : QString());
    }

    void nuoviFogliPerIlCliente()
    {
        Ambiente amb;
        Finestre::registra<F_SchedaIntervento>();
        const qint64 cli = cliente(amb.db(), QStringLiteral("ROSSI"));
        auto *f = Finestre::mostra<F_Contatti>();

        // No customer: nothing happens, nothing asked.
        Prova::clicca(f, "Command2");
        QCOMPARE(F_SchedaIntervento::caricamenti, 0);
        // The same lack of a customer is handled in two ways: Command2 stays silent, Command5
        // tells the user to choose one.
        amb.copione().messaggio(QStringLiteral("SELEZIONARE IL CLIENTE"));
        Prova::clicca(f, "Command5");
        Finestre::scarica<F_Contatti>();

        f = apriCliente(cli);
        Prova::clicca(f, "Command2");
        QCOMPARE(F_SchedaIntervento::caricamenti, 1);
        // The sheet finds the customer's key in the global while it loads, so the card must write
        // it before showing the sheet.
        QCOMPARE(F_SchedaIntervento::clienteAllaCarica, qint32(cli));
        // The flag tells the new sheet that the key is meant to be loaded into it.
        QVERIFY(F_SchedaIntervento::daCaricareAllaCarica);
        // An open sheet is replaced by a new one.
        Prova::clicca(f, "Command2");
        // A second load means that a new sheet was made. Bringing the open one to the front would
        // have left the count at 1.
        QCOMPARE(F_SchedaIntervento::caricamenti, 2);

        // Repair and contract sheets are not in the program yet: keys untouched.
        Globali::IndiceClienteDaAprire = 0;
        // The sheet leaves the key and the flag as it found them, so they are cleared by hand.
        // Otherwise the check that the next two buttons touch neither would fail on old values.
        Globali::ClienteDaCaricare = false;
        Prova::clicca(f, "Command3");
        Prova::clicca(f, "Command4");
        QCOMPARE(Globali::IndiceClienteDaAprire, 0);
        QVERIFY(!Globali::ClienteDaCaricare);
    }

    void consegnaAllaChiusura()
    {
        Ambiente amb;
        const qint64 cli = cliente(amb.db(), QStringLiteral("ROSSI"));

        // Opened by a sheet: "Chiudi" hands back the customer shown.
        Globali::ClienteDaCaricare = true;
        // The flag set above says that a sheet is waiting for a customer. It is what separates
        // this opening from the one at the end of the test.
        auto *f = apriCliente(cli);
        // Already taken by the load, so the key found after Chiudi was written by the closing and
        // is not a leftover.
        QCOMPARE(Globali::IndiceClienteDaAprire, 0);
        QCOMPARE(c<QComboBox>(f, "RagSociale")->currentText(), QStringLiteral("ROSSI"));
        Prova::clicca(f, "Fine");
        QCOMPARE(Globali::IndiceClienteDaAprire, qint32(cli));
        QVERIFY(Globali::ClienteDaCaricare);
        // A closed window is destroyed by a deferred delete, which waits for the event loop. It is
        // forced here, or the check below could still find the card.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Finestre::caricata<F_Contatti>());

        // No customer shown: 0.
        Globali::IndiceClienteDaAprire = 0;
        f = Finestre::mostra<F_Contatti>();
        // Set after the card has opened, so it is not loaded as a customer. A value that is
        // neither 0 nor a real key shows that Chiudi writes 0 and does not simply leave the global
        // alone.
        Globali::IndiceClienteDaAprire = 77;
        Prova::clicca(f, "Fine");
        QCOMPARE(Globali::IndiceClienteDaAprire, 0);

        // The close box hands nothing back.
        f = apriCliente(cli);
        Globali::IndiceClienteDaAprire = 0;
        // Closes the window without going through the Fine button, as the title bar does. The test
        // has not lowered the flag, so the missing hand-over is due to the way of closing.
        f->close();
        QCOMPARE(Globali::IndiceClienteDaAprire, 0);

        // Not asked for: "Chiudi" leaves the key alone.
        Globali::ClienteDaCaricare = false;
        // Same card and same button as in the first part, but with the flag down: the button is
        // not enough without a sheet that asked.
        f = apriCliente(cli);
        Prova::clicca(f, "Fine");
        QCOMPARE(Globali::IndiceClienteDaAprire, 0);
    }

    void scadenzeDelContratto_data()
    {
        QTest::addColumn<QDate>("dal");
        QTest::addColumn<QStringList>("mesi");
        QTest::addColumn<QStringList>("attese");
        // A deadline is the start plus the months, less one day. From 31/01/2024 one month gives
        // 29/02/2024, the last day of a leap February, and so 28/02/2024; thirteen months give
        // 28/02/2025 and so 27/02/2025. Taking the day off first would give other dates.
        QTest::newRow("31/01/2024 + 1 e + 13 mesi")
            << QDate(2024, 1, 31) << QStringList{"13", "1"} << QStringList{"28/02/2024", "27/02/2025"};
        QTest::newRow("15/12/2023 + 12 mesi") << QDate(2023, 12, 15) << QStringList{"12"}
                                              << QStringList{"14/12/2024"};
        // As text "12" would sort before "3" and "6". By number the order is 3, 6, 12, hence June,
        // September and then March of the next year.
        QTest::newRow("ordine numerico dei mesi") << QDate(2024, 3, 15) << QStringList{"6", "12", "3"}
                                                  << QStringList{"14/06/2024", "14/09/2024", "14/03/2025"};
    }
    void scadenzeDelContratto()
    {
        QFETCH(QDate, dal);
        QFETCH(QStringList, mesi);
        QFETCH(QStringList, attese);
        Ambiente amb;
        const qint64 cli = cliente(amb.db(), QStringLiteral("ROSSI"));
        // An older contract of the same customer with a deadline of its own, to check both the
        // order of the contracts and that the deadlines shown belong to the one picked.
        const qint64 vecchio = contratto(amb.db(), cli, QStringLiteral("Vecchio"), QDate(2020, 1, 1), QDate(2020, 1, 1));
        const qint64 contr = contratto(amb.db(), cli, QStringLiteral("Assistenza"), dal, QDate(2024, 6, 1));
        for (const QString &m : mesi)
            scadenza(amb.db(), contr, m, QStringLiteral("Controllo ") + m);
        scadenza(amb.db(), vecchio, QStringLiteral("1"), QStringLiteral("Altro"));

        auto *f = apriCliente(cli);
        auto *righe = c<Griglia>(f, "RigheArt");
        auto *scad = c<Griglia>(f, "GrigliaScadenze");
        QCOMPARE(colonna(righe, 2), (QStringList{"Assistenza", "Vecchio"}));   // newest contract first
        // The single row is the heading.
        QCOMPARE(scad->rows(), 1);   // nothing until a contract is picked

        // Row 1 is the newest contract, Assistenza. The click is what fills the grid of deadlines.
        clickCella(righe, 1, 2);
        QCOMPARE(f->indiceContrattoSelezionato(), qint32(contr));
        QCOMPARE(righe->cellBackColor(1, 2), ColoreEvidenziazione);
        // Compared as a whole list, so a wrong order or a deadline of the other contract fails as
        // much as a wrong date does.
        QCOMPARE(colonna(scad, 2), attese);
        QCOMPARE(scad->textMatrix(0, 2), QStringLiteral("Scadenza"));
        QCOMPARE(scad->textMatrix(0, 3), QStringLiteral("Descrizione Scadenza"));
    }

    // The card as the user sees it, with a customer and its lists. Saved into the
    // folder named by BREVANTO_SCHERMATE, when set (the picture of the docs).
    void schermata()
    {
        Ambiente amb;
        // Filled by hand and not with cliente(), because the picture needs the contact boxes too.
        // The two codes are the right ones from the check tests, so no box is painted red.
        const qint64 cli = amb.db().inserisci(
            QStringLiteral("TabellaContatti"),
            {QStringLiteral("RagSociale"), QStringLiteral("Cognome"), QStringLiteral("Nome"),
             QStringLiteral("Indirizzo"), QStringLiteral("Cap"), QStringLiteral("Citta"), QStringLiteral("Provincia"),
             QStringLiteral("Piva"), QStringLiteral("CodFis"), QStringLiteral("InfoCell"), QStringLiteral("InfoTel"),
             QStringLiteral("InfoEmail"), QStringLiteral("InfoWeb"), QStringLiteral("InfoNote"),
             QStringLiteral("NumeroListino")},
            {QStringLiteral("ROSSI MARIO"), QStringLiteral("Rossi"), QStringLiteral("Mario"),
             QStringLiteral("Via Roma 12"), QStringLiteral("20121"), QStringLiteral("Milano"), QStringLiteral("MI"),
             QStringLiteral("01234567897"), QStringLiteral("RSSMRA85T10A562S"), QStringLiteral("333 1234567"),
             QStringLiteral("02 7654321"), QStringLiteral("mario.rossi@esempio.it"), QStringLiteral("www.esempio.it"),
             QStringLiteral("Caldaia in cantina, citofono 3"), 1});
        lavoro(amb.db(), QStringLiteral("TabellaInterventi"), 12, cli, QStringLiteral("Saldato"));
        lavoro(amb.db(), QStringLiteral("TabellaInterventi"), 15, cli, QString());
        const qint64 contr = contratto(amb.db(), cli, QStringLiteral("Manutenzione caldaia"), QDate(2024, 1, 31),
                                       QDate(2024, 1, 20));
        scadenza(amb.db(), contr, QStringLiteral("12"), QStringLiteral("Controllo fumi"));
        scadenza(amb.db(), contr, QStringLiteral("6"), QStringLiteral("Pulizia"));
        amb.db().inserisci(QStringLiteral("TabellaNoleggi"),
                           {QStringLiteral("NumeroNoleggio"), QStringLiteral("Data"), QStringLiteral("Dal"),
                            QStringLiteral("Al"), QStringLiteral("IndiceCliente")},
                           {3, QDate(2024, 2, 1), QDate(2024, 2, 1), QDate(2025, 1, 31), cli});
        auto *f = apriCliente(cli);
        // Picks the contract so that its deadlines appear in the picture as well.
        clickCella(c<Griglia>(f, "RigheArt"), 1, 2);
        // Renders the card itself into an image, so other windows on the screen do not matter.
        const QImage immagine = f->grab().toImage();
        QVERIFY(!immagine.isNull());
        // When the variable is unset the test just checks that the card can be drawn. When set,
        // the folder must already exist, since saving the image does not create it and would fail
        // the test.
        const QString cartella = qEnvironmentVariable("BREVANTO_SCHERMATE");
        if (!cartella.isEmpty())
            QVERIFY(immagine.save(QDir(cartella).filePath(QStringLiteral("contatti.png"))));
    }
};

// Provides the main function with its QApplication. The moc output is included after it because
// the classes with Q_OBJECT are declared in this source and not in a header.
QTEST_MAIN(TestFContatti)
#include "tst_f_contatti.moc"
