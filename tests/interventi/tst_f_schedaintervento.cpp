// The intervention sheet window driven through its controls on a real archive.

#include "Ambiente.h"
#include "ApriScheda.h"
#include "ElencoContato.h"
#include "DiscoPieno.h"

#include "core/RigaDiInserimento.h"
#include "core/AperturaSchede.h"
#include "core/Finestre.h"
#include "core/Globali.h"
#include "record/ScritturaCliente.h"
#include "core/Variabili.h"
#include "interventi/F_SchedaIntervento.h"
#include "interventi/SchedaIntervento.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QtEndian>
#include <QtTest>

#include "platform/Griglia.h"

// Stand-in of the customer card: its "Chiudi" hands back the customer it shows.
class F_Contatti : public Finestra {
    Q_OBJECT
public:
    // The card stores here the key it was handed when it loaded. It starts at -1, which is no
    // customer key and not the 0 of an empty hand-over, so a test can tell a card that never
    // loaded from one that was given nothing. Being static it outlives the window, so init()
    // resets it.
    static inline qint32 ricevuto = -1;
    // The key that chiudi() will hand back, set by the test before it closes the card. 0 means
    // that no customer is handed back, the second case of schedaCliente().
    static inline qint32 daRestituire = 0;
    // Takes the hand-over key and clears it at once, as a window opened by key does. The caller
    // has to set the key before this window loads, and whatever is found in the key later can only
    // have been put there by someone else, such as chiudi().
    void Form_Load() override
    {
        ricevuto = Globali::IndiceClienteDaAprire;
        Globali::IndiceClienteDaAprire = 0;
    }
    // Hands a customer back only while ClienteDaCaricare is up, that is when a sheet is waiting
    // for one. The key is written before the unload, and the unload comes last because the object
    // may not be used after it.
    void chiudi()
    {
        if (Globali::ClienteDaCaricare)
            Globali::IndiceClienteDaAprire = daRestituire;
        Finestre::scarica(this);
    }
};

// Stand-in of the interventions archive.
class F_StoricoInterventi : public ElencoContato<F_StoricoInterventi> {
    Q_OBJECT
};

namespace {

using interventi::SchedaIntervento;

// The program's one shared connection, the same that the window under test writes through. Some
// tests close it to get at the file and then simply go on using it; a test that needs a second
// connection makes its own db::Database.
db::Database &database() { return db::Database::istanza(); }

using Prova::conta;

// Adds a customer directly to the table, without the checks of the sheet's save, and returns its
// key. The phone 0511 and the mobile 3331 are fixed: bloccoCliente() expects to read them in the
// boxes after its pick.
qint64 nuovoCliente(const QString &nome, const QVariant &listino = {}, const QString &indirizzo = {})
{
    return database().inserisci("TabellaContatti", {"RagSociale", "Indirizzo", "InfoTel", "InfoCell", "NumeroListino"},
                                {nome, indirizzo, "0511", "3331", listino});
}

// A stored sheet with every header field and one row of each kind.
qint64 schedaSalvata(qint64 numero = 12, const QString &cliente = "Rossi Impianti")
{
    // The row is stored through the module's own save and not by plain inserts, so the customer
    // named on the sheet gets a card and a key as well. Tests that count or list customers have to
    // reckon with that extra one.
    SchedaIntervento s;
    s.numeroIntervento = numero;
    s.oraInizioIntervento = QTime(14, 5);
    s.cliente = cliente;
    s.data = QDate(2024, 3, 15);
    // Deliberately not the sum of the other amounts (60 for the duration, 25 for the call-out, 60
    // of parts make 145): if opening the sheet or moving through its boxes recalculated the price,
    // the tests would see 1.234,50 change.
    s.prezzoDocumento = 1234.5;
    // A deposit of zero is an amount and comes back as "0,00", while the site number of zero set
    // further down comes back as an empty box. The two zeros keep that difference under test.
    s.accontoDocumento = 0;
    s.saldato = "Saldato";
    s.stato = "Chiuso";
    s.telefono = "051 1234";
    s.indirizzo = "Via Roma 1";
    s.interventoRichiesto = "Caldaia in blocco";
    s.interventoEffettuato = "Sostituita la valvola";
    s.cellulare = "333 1234";
    s.durataIntervento = 1.5;
    s.prezzoDurataIntervento = 60;
    s.fatturato = true;
    s.riferimento = "Sig. Bianchi";
    s.dataChiamata = QDate(2024, 3, 14);
    s.oraChiamata = QTime(9, 30, 15);
    s.tipoIntervento = "Manutenzione";
    s.inAbbonamento = true;
    s.oraFineIntervento = QTime(16, 0);
    s.numeroContrattoAssociato = 4;
    s.numeroCantiereAssociato = 0;
    s.prezzoDirittoDiChiamata = 25;
    // The fields are given by position, so their order must follow the struct. The 2 and the 30
    // make the 60,00 that the tests expect in the parts total.
    s.articoli.push_back({7, "Scarico", "VLV", "Valvola", 2, 30, "", 0});
    // The amounts agree with each other: 40 by 1.5 is 60 and 12 by 1.5 is 18.
    s.tecnici.push_back({"Mario", 40, 1.5, 60, 12, 0, 18, {}});
    s.spese.push_back({"Parcheggio", 5});
    const auto salvato = interventi::salva(database(), s);
    return salvato.indice;
}

// Opens the window the way the program does: the key goes into IndiceInterventoDaAprire and the
// window takes it while loading. 0 opens a new sheet. Before a second call in one test the earlier
// window has to be unloaded, and its deferred deletion carried out, if the test wants a fresh one.
F_SchedaIntervento *apri(qint64 indice = 0)
{
    return Prova::apriScheda<F_SchedaIntervento>(Globali::IndiceInterventoDaAprire, indice);
}

using Prova::testo;
using Prova::scrivi;

bool spuntato(QWidget *f, const QString &nome) { return Prova::controllo<QCheckBox>(f, nome)->isChecked(); }

// Asks the widget which palette role it paints its background with, since the role differs between
// kinds of widget. The tests use it on the panel markers: red (FF8080) when the sheet has rows of
// that kind, green (C0FFC0) when it has none.
QColor colore(QWidget *f, const QString &nome)
{
    QWidget *w = Prova::controllo(f, nome);
    return w->palette().color(w->backgroundRole());
}

// A pick in a combo box's list, in the order Qt raises it.
void scegli(QWidget *f, const QString &nome, int posizione)
{
    // setCurrentIndex() alone is not a pick: Qt raises activated() only for an action of the user.
    // The index is changed first because the handler of the signal reads a box that already shows
    // the chosen entry.
    auto *c = Prova::controllo<QComboBox>(f, nome);
    c->setCurrentIndex(posizione);
    // Raised by hand, also when the chosen entry was the current one already, as Qt does for a
    // real click in the list.
    emit c->activated(posizione);
}

QString oggi() { return QDate::currentDate().toString("dd/MM/yyyy"); }

// A double click on a row of a grid, as the user takes it back into the entry boxes.
using Prova::doppioClic;

// A technician put in through the entry row of the technicians' panel.
void tecnico(QWidget *f, const QString &nome, const QString &prezzoOra, const QString &ore)
{
    // The name is set as text, with no key strokes, while the price and the hours below are typed
    // key by key, so that the handlers of those two boxes run as they do for a user.
    Prova::controllo<QComboBox>(f, "Tecnico")->setEditText(nome);
    // The price comes before the hours, and each box is emptied first: a row taken back from the
    // grid, or a default, would otherwise leave its figures in front of the typed ones.
    for (const auto &[casella, valore] : {std::pair{"PrezzoAdOraTecnicoAlCliente", prezzoOra}, std::pair{"OreTecnico", ore}}) {
        auto *box = Prova::controllo<QLineEdit>(f, casella);
        box->clear();
        Prova::digita(box, valore);
    }
    Prova::clicca(f, "InserisciTecnico");
}

} // namespace

// Qt Test runs the private slots one by one, with init() before each run and a "_data" slot
// feeding the rows of the test it is named after. A test creates its Ambiente first and relies on
// an archive that starts empty, which is what the absolute row counts rest on. Answers to message
// boxes are queued in copione() before the action that raises them, in the order in which they
// will appear.
class TestFinestraScheda : public QObject {
    Q_OBJECT

private slots:
    // Moving through the boxes changes nothing: the release of the Tab that brought the
    // focus into the duration is no key of it, so the stored total stays as it was.
    void tabNellaDurataNonRicalcola()
    {
        Ambiente amb;
        auto *f = apri(schedaSalvata());
        auto *durata = Prova::controllo(f, "DurataIntervento");
        // Read before the focus moves, so the comparison also covers what entering the box might
        // do. The stored 1.234,50 differs from what a recalculation would give, so one cannot go
        // unnoticed.
        const QString totale = testo(f, "PrezzoDocumento");
        Prova::fuoco(durata);
        // Only the release is sent, without a press: when Tab moves the focus, the press goes to
        // the box that is left and the release to the one that is entered. The next line does the
        // same for Shift+Tab.
        QTest::keyRelease(durata, Qt::Key_Tab);
        QTest::keyRelease(durata, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(testo(f, "PrezzoDocumento"), totale);
        QVERIFY(!f->modificato());
    }

    // Qt Test calls this before each test function and before each data row. The counters and keys
    // of the two windows defined above are static, so without the reset a test would start from
    // what the one before it left.
    void init()
    {
        F_Contatti::ricevuto = -1;
        F_Contatti::daRestituire = 0;
        F_StoricoInterventi::azzera();
    }

    // A stored sheet opened through the hand-over key shows every field as stored.
    void apreSchedaSalvata()
    {
        Ambiente amb;
        const qint64 indice = schedaSalvata();
        // Set before the window opens: with it on, the site number box is visible, as checked at
        // the end; nuovaScheda() opens with it off and finds the box hidden.
        Globali::AbilitaGestioneCantieri = true;
        auto *f = apri(indice);

        // The window takes the key and puts it back to 0. If it stayed, the next opening meant for
        // a new sheet would show this one again.
        QCOMPARE(Globali::IndiceInterventoDaAprire, 0);
        QCOMPARE(testo(f, "Indice"), QString::number(indice));
        QCOMPARE(testo(f, "NumeroIntervento"), QStringLiteral("12"));
        QCOMPARE(testo(f, "OraInizioIntervento"), QStringLiteral("14.05"));
        QCOMPARE(testo(f, "Cliente"), QStringLiteral("Rossi Impianti"));
        // schedaSalvata() never gives a customer key: this one was found or created by the save,
        // from the name alone.
        QVERIFY(testo(f, "IndiceCliente").toLongLong() > 0);
        QCOMPARE(testo(f, "Data"), QStringLiteral("15/03/2024"));
        // Amounts are shown the Italian way, with a point between thousands, a comma for decimals
        // and two decimals. The duration further down is a plain number and keeps "1,5".
        QCOMPARE(testo(f, "PrezzoDocumento"), QStringLiteral("1.234,50"));
        QCOMPARE(testo(f, "AccontoDocumento"), QStringLiteral("0,00"));
        QCOMPARE(testo(f, "Saldato"), QStringLiteral("Saldato"));
        QCOMPARE(testo(f, "Stato"), QStringLiteral("Chiuso"));
        QCOMPARE(testo(f, "Telefono"), QStringLiteral("051 1234"));
        QCOMPARE(testo(f, "Indirizzo"), QStringLiteral("Via Roma 1"));
        QCOMPARE(testo(f, "InterventoRichiesto"), QStringLiteral("Caldaia in blocco"));
        QCOMPARE(testo(f, "InterventoEffettuato"), QStringLiteral("Sostituita la valvola"));
        QCOMPARE(testo(f, "Cellulare"), QStringLiteral("333 1234"));
        QCOMPARE(testo(f, "DurataIntervento"), QStringLiteral("1,5"));
        QCOMPARE(testo(f, "PrezzoDurataIntervento"), QStringLiteral("60,00"));
        QVERIFY(spuntato(f, "Fatturato"));
        QCOMPARE(testo(f, "Riferimento"), QStringLiteral("Sig. Bianchi"));
        QCOMPARE(testo(f, "DataChiamata"), QStringLiteral("14/03/2024"));
        QCOMPARE(testo(f, "OraChiamata"), QStringLiteral("09.30.15"));
        QCOMPARE(testo(f, "TipoIntervento"), QStringLiteral("Manutenzione"));
        QVERIFY(spuntato(f, "InAbbonamento"));
        QCOMPARE(testo(f, "OraFineIntervento"), QStringLiteral("16.00"));
        QCOMPARE(testo(f, "NumeroContrattoAssociato"), QStringLiteral("4"));
        // A site number of 0 means no link and shows an empty box, unlike the deposit of 0, which
        // shows "0,00".
        QCOMPARE(testo(f, "NumeroCantiereAssociato"), QString());
        QCOMPARE(testo(f, "PrezzoDirittoDiChiamata"), QStringLiteral("25,00"));
        // The parts total of the stored rows; the sheet price stays the stored one.
        QCOMPARE(testo(f, "TotaleArticoli2"), QStringLiteral("60,00"));
        QVERIFY(!f->modificato());
        // Red marks a panel that holds rows: the stored sheet has one technician and one expense.
        QCOMPARE(colore(f, "ShapeTecnici"), QColor(0xFF, 0x80, 0x80));
        QCOMPARE(colore(f, "ShapeRiferimenti"), QColor(0xFF, 0x80, 0x80));
        QVERIFY(Prova::controllo(f, "NumeroCantiereAssociato")->isVisibleTo(f));
    }

    // Amounts stored as Null show empty boxes; a key that no row has loads nothing.
    void nullEChiaveMancante()
    {
        Ambiente amb;
        // Inserted directly, naming only five columns, so that the others are left without a
        // value. schedaSalvata() could not give this case, because it fills them.
        const qint64 indice = database().inserisci(
            "TabellaInterventi", {"NumeroIntervento", "Data", "OraInizioIntervento", "Cliente", "Stato"},
            {5, QDate(2024, 1, 2), QTime(8, 0), "Verdi", "In Corso"});
        auto *f = apri(indice);
        for (const char *box : {"PrezzoDocumento", "AccontoDocumento", "PrezzoDurataIntervento", "DurataIntervento",
                                "PrezzoDirittoDiChiamata", "NumeroContrattoAssociato", "OraFineIntervento",
                                "DataChiamata", "OraChiamata"})
            QVERIFY2(testo(f, box).isEmpty(), box);
        QVERIFY(!spuntato(f, "Fatturato"));
        QCOMPARE(colore(f, "ShapeTecnici"), QColor(0xC0, 0xFF, 0xC0));
        Finestre::scarica<F_SchedaIntervento>();
        // Deferred deletions wait for the event loop, and none runs between two statements of a
        // test. Sending them by hand makes sure that the old window is gone before the next one is
        // opened.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // The table holds a single row, so its key plus 100 belongs to nobody. The window has to
        // fall back on an empty sheet "In Corso", with the hand-over key consumed, no message and
        // nothing marked as changed.
        f = apri(indice + 100);
        QCOMPARE(Globali::IndiceInterventoDaAprire, 0);
        QCOMPARE(testo(f, "Cliente"), QString());
        QCOMPARE(testo(f, "Stato"), QStringLiteral("In Corso"));
        QVERIFY(!f->modificato());
        QVERIFY(amb.copione().messaggi().isEmpty());
    }

    // A new sheet: the next number, today, "In Corso", the call-out fee, unchanged.
    void nuovaScheda()
    {
        Ambiente amb;
        // The gap in the numbers is what matters: the next number is the highest plus one, 7 + 1 =
        // 8. Filling the first hole would give 3 and counting the rows would give 4.
        for (int n : {1, 2, 7})
            database().inserisci("TabellaInterventi", {"NumeroIntervento", "Cliente", "Stato"}, {n, "X", "In Corso"});
        Globali::PrezzoDirittoDiChiamata = 15;
        Globali::AbilitaGestioneCantieri = false;
        // Taken before the opening, as the reference for the start time that the window fills in.
        const QTime prima = QTime::currentTime();
        auto *f = apri();
        QCOMPARE(testo(f, "NumeroIntervento"), QStringLiteral("8"));
        QCOMPARE(testo(f, "Data"), oggi());
        QCOMPARE(testo(f, "DataChiamata"), oggi());
        QVERIFY(QTime::fromString(testo(f, "OraChiamata"), "hh.mm.ss").isValid());
        const QTime inizio = QTime::fromString(testo(f, "OraInizioIntervento"), "hh.mm");
        QVERIFY(inizio.isValid());
        // The box shows hours and minutes only, so up to 59 seconds are cut off, and the opening
        // takes some time itself. Opened at 10.15.50 it shows 10.15, which is 50 seconds earlier:
        // hence a margin of two minutes in either direction.
        QVERIFY(qAbs(inizio.secsTo(prima)) < 120);
        QCOMPARE(testo(f, "Stato"), QStringLiteral("In Corso"));
        QCOMPARE(testo(f, "PrezzoDirittoDiChiamata"), QStringLiteral("15,00"));
        // The fee alone is the new sheet's price, and the sheet still counts as untouched.
        QCOMPARE(testo(f, "PrezzoDocumento"), QStringLiteral("15,00"));
        QCOMPARE(testo(f, "Indice"), QString());
        QVERIFY(!f->modificato());
        QVERIFY(!Prova::controllo(f, "NumeroCantiereAssociato")->isVisibleTo(f));
        QVERIFY(!Prova::controllo(f, "Label21")->isVisibleTo(f));
        QVERIFY(Prova::controllo(f, "NumeroContrattoAssociato")->isVisibleTo(f));
        const QStringList stati = [&] {
            QStringList l;
            auto *c = Prova::controllo<QComboBox>(f, "Stato");
            for (int i = 0; i < c->count(); ++i)
                l << c->itemText(i);
            return l;
        }();
        // The inner parentheses are needed: the preprocessor would otherwise take the comma
        // between the braces for one that separates the arguments of the macro.
        QCOMPARE(stati, (QStringList{"Chiuso", "In Corso"}));

        // Saved at once, it stores the fee as its price; "Nuova Scheda" prices it the same way.
        scrivi(f, "Cliente", "Neri");
        // The answer is queued before the click, because the message box comes up while the click
        // is still being handled.
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        QCOMPARE(database().scalare("SELECT PrezzoDocumento FROM TabellaInterventi WHERE NumeroIntervento = 8")
                     .toDouble(), 15.0);
        // Changed while the window is open: "Nuova Scheda" has to read the fee when it is pressed
        // and not reuse the 15 read at the opening.
        Globali::PrezzoDirittoDiChiamata = 25.5;
        Prova::clicca(f, "Command2");
        QCOMPARE(testo(f, "PrezzoDocumento"), QStringLiteral("25,50"));
        QVERIFY(!f->modificato());
    }

    // The calendar's day is applied when the window opens; "Nuova Scheda" gives today.
    void presetCalendarioENuovaScheda()
    {
        Ambiente amb;
        const qint64 indice = schedaSalvata();
        // Same day and month as the stored sheet but another year, so that the assertion can tell
        // the calendar's day from the stored 15/03/2024 and from today. The day is handed over as
        // dd/MM/yyyy text.
        Globali::DataGiornoSelezionato = "15/03/2031";
        auto *f = apri();
        QCOMPARE(testo(f, "Data"), QStringLiteral("15/03/2031"));
        QCOMPARE(testo(f, "DataChiamata"), oggi());
        Finestre::scarica<F_SchedaIntervento>();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        f = apri(indice);
        // An edit is made first because only a changed sheet raises the question. With the answer
        // No the edit is dropped and the boxes are cleared.
        scrivi(f, "Riferimento", "cambiato");
        amb.copione().messaggio("SALVARE LE MODIFICHE APPORTATE?", Dialoghi::Risposta::No);
        Prova::clicca(f, "Command2");
        QCOMPARE(amb.copione().messaggi().constLast().icona, Dialoghi::Icona::Domanda);
        QCOMPARE(testo(f, "Data"), oggi());
        QCOMPARE(testo(f, "Indice"), QString());
        QCOMPARE(testo(f, "Cliente"), QString());
        QCOMPARE(testo(f, "NumeroContrattoAssociato"), QString());
        // The stored sheet has number 12, so the next one is 13.
        QCOMPARE(testo(f, "NumeroIntervento"), QStringLiteral("13"));
        QCOMPARE(colore(f, "ShapeTecnici"), QColor(0xC0, 0xFF, 0xC0));
        QCOMPARE(Prova::controllo<QTabWidget>(f, "SSTab1")->currentIndex(), 0);
        QVERIFY(!f->modificato());
        // Unlike the key of the sheet to open, the calendar's day is not consumed by the window.
        // It is still set here, and yet "Nuova Scheda" gave today.
        QCOMPARE(Globali::DataGiornoSelezionato, QStringLiteral("15/03/2031"));
    }

    // Each row names a control, the way it is edited and whether that edit must mark the sheet as
    // changed. "testo" writes text, "scelta" picks from the list, "tasto" types a key and "clic"
    // clicks; a word other than the first three is handled as a click.
    void flagModificato_data()
    {
        QTest::addColumn<QString>("controllo");
        QTest::addColumn<QString>("azione");
        QTest::addColumn<bool>("atteso");
        for (const char *c : {"NumeroIntervento", "Data", "DataChiamata", "OraChiamata", "OraInizioIntervento",
                              "OraFineIntervento", "Indirizzo", "Telefono", "Cellulare", "InterventoRichiesto",
                              "InterventoEffettuato", "Riferimento", "DurataIntervento", "PrezzoDurataIntervento",
                              "PrezzoDocumento", "AccontoDocumento", "TotaleArticoli2", "Saldato", "Stato",
                              "TipoIntervento"})
            QTest::newRow(c) << c << "testo" << true;
        // The pick takes entry 0, which is "Chiuso", the state the stored sheet already has. The
        // choice marks the sheet as changed by being made, even though the text stays the same.
        QTest::newRow("Stato scelto") << "Stato" << "scelta" << true;
        // Typing a letter into the customer box also starts the type-ahead search, so the mark has
        // to come from the key itself and not from a pick.
        QTest::newRow("Cliente tasto") << "Cliente" << "tasto" << true;
        QTest::newRow("Fatturato") << "Fatturato" << "clic" << true;
        // Stored values, however the sheet shows them: the user's edit is a change.
        QTest::newRow("InAbbonamento") << "InAbbonamento" << "clic" << true;
        QTest::newRow("contratto") << "NumeroContrattoAssociato" << "testo" << true;
        QTest::newRow("cantiere") << "NumeroCantiereAssociato" << "testo" << true;
        QTest::newRow("diritto") << "PrezzoDirittoDiChiamata" << "testo" << true;
        // A print option, not the sheet's.
        QTest::newRow("ConPrezzi") << "ConPrezzi" << "clic" << false;
    }

    // Exactly the edits of the sheet's list mark it changed.
    void flagModificato()
    {
        QFETCH(QString, controllo);
        QFETCH(QString, azione);
        QFETCH(bool, atteso);
        Ambiente amb;
        auto *f = apri(schedaSalvata());
        // Loading fills the same boxes that the row is about to edit, so the sheet must be seen
        // unchanged first: otherwise a mark left by the loading would pass for the effect of the
        // edit.
        QVERIFY(!f->modificato());
        QWidget *w = Prova::controllo(f, controllo);
        if (azione == "testo")
            scrivi(f, controllo, "7");
        else if (azione == "scelta")
            scegli(f, controllo, 0);
        else if (azione == "tasto")
            Prova::digita(w, "a");
        else
            Prova::clicca(f, controllo);
        QCOMPARE(f->modificato(), atteso);
    }

    // "Registra" on a new sheet stores the header, adds the customer and confirms.
    void registraNuova()
    {
        Ambiente amb;
        auto *f = apri();
        scrivi(f, "Cliente", "Neri Srl");
        scrivi(f, "Indirizzo", "Via Po 3");
        scrivi(f, "Telefono", "06 555");
        scrivi(f, "InterventoRichiesto", "Perdita");
        scrivi(f, "DurataIntervento", "2,5");
        scrivi(f, "PrezzoDurataIntervento", "100");
        // The new sheet may bring this box filled and brings the call date filled with today. Both
        // are emptied on purpose: the checks below want Null in the row, not an empty text or a
        // day zero.
        scrivi(f, "OraFineIntervento", "");
        scrivi(f, "DataChiamata", "");
        scrivi(f, "NumeroContrattoAssociato", "12");
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        QVERIFY(f->registrazioneRiuscita());
        QVERIFY(!f->modificato());

        const qint64 indice = testo(f, "Indice").toLongLong();
        QVERIFY(indice > 0);
        const db::Risultato righe = database().query("SELECT * FROM TabellaInterventi WHERE Indice = ?", {indice});
        const db::Riga r = righe.prima();
        // In an empty archive the first number given is 1.
        QCOMPARE(r.intero("NumeroIntervento"), 1);
        QCOMPARE(r.testo("Cliente"), QStringLiteral("Neri Srl"));
        QCOMPARE(r.testo("Indirizzo"), QStringLiteral("Via Po 3"));
        QCOMPARE(r.testo("Stato"), QStringLiteral("In Corso"));
        QCOMPARE(r.numero("DurataIntervento"), 2.5);
        QCOMPARE(r.numero("NumeroContrattoAssociato"), 12.0);
        QVERIFY(r.isNull("OraFineIntervento"));
        QVERIFY(r.isNull("DataChiamata"));
        QCOMPARE(r.data("Data"), QDate::currentDate());
        // The key appears on the sheet only after the save has created the customer. The row of
        // the sheet, the box and the customer's card must carry the same one, since later saves go
        // by this key.
        const qint64 cliente = testo(f, "IndiceCliente").toLongLong();
        QCOMPARE(r.intero("IndiceCliente"), cliente);
        QCOMPARE(database().scalare("SELECT RagSociale FROM TabellaContatti WHERE Indice = ?", {cliente}).toString(),
                 QStringLiteral("Neri Srl"));
    }

    // The price row's chain ends on "Registra", and Enter there saves.
    void invioSuRegistraSalva()
    {
        Ambiente amb;
        auto *f = apri();
        scrivi(f, "Cliente", "Neri Srl");
        // Enter in the state box must move the focus straight to "Registra". The focus is checked
        // before the second Enter, so that a save started from some other control cannot pass for
        // this one.
        Prova::invio(Prova::controllo(f, "Stato"));
        QWidget *registra = Prova::controllo(f, "Registra");
        QCOMPARE(QApplication::focusWidget(), registra);
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        QTest::keyClick(registra, Qt::Key_Return);
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaInterventi WHERE Cliente = ?", {"Neri Srl"}), 1);
        QVERIFY(!f->modificato());
    }

    // A stored sheet saved again asks first; the rows it loaded are written back unchanged,
    // and what the grids hold once edited.
    void registraSalvata()
    {
        Ambiente amb;
        const qint64 indice = schedaSalvata();
        auto *f = apri(indice);
        scrivi(f, "InterventoEffettuato", "Rifatto tutto");
        // The order of the answers matters: a sheet already stored asks whether to modify it
        // before writing, and confirms only after a Yes.
        amb.copione()
            .messaggio(interventi::DomandaModifica, Dialoghi::Risposta::Si)
            .messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaInterventi"), 1);
        QCOMPARE(database().scalare("SELECT InterventoEffettuato FROM TabellaInterventi").toString(),
                 QStringLiteral("Rifatto tutto"));
        // One row of each kind, as before: the save replaces the rows of the sheet, and if it only
        // added them there would be two.
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaMovimentiArticoli WHERE IndiceAssociatoMovimento = ?", {indice}), 1);
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaAssociataTecnici WHERE IndiceAssociato = ?", {indice}), 1);
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaAssociataRiferimenti WHERE IndiceAssociato = ?", {indice}), 1);

        // The technician taken back and put in again under another name, one more added,
        // the part taken back and left out.
        Prova::clicca(f, "PulsanteTecnici");
        // Row 0 of a grid holds the headings, so 1 is the first technician. The double click moves
        // the row out of the grid into the entry boxes; it comes back only when it is put in
        // again.
        doppioClic(Prova::controllo<Griglia>(f, "GrigliaTecnici"), 1);
        QCOMPARE(testo(f, "Tecnico"), QStringLiteral("Mario"));
        tecnico(f, "Luca", "30", "2");
        tecnico(f, "Anna", "30", "1");
        Prova::controllo<QTabWidget>(f, "SSTab1")->setCurrentIndex(1);
        // The part is left in the entry row and not put back, so at the save the grid no longer
        // holds it.
        doppioClic(Prova::controllo<Griglia>(f, "RigheArt"), 1);
        // A part still in the entry row raises a question of its own, before the one about
        // modifying the sheet. Answered No, it stays out, and that is why no part movement is left
        // in the archive.
        amb.copione()
            .messaggio(RigaDiInserimento::domanda("Valvola"), Dialoghi::Risposta::No)
            .messaggio(interventi::DomandaModifica, Dialoghi::Risposta::Si)
            .messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        // With more than one technician the sheet's own column holds their number in words and not
        // a name: Luca took Mario's place and Anna was added, so two.
        QCOMPARE(database().scalare("SELECT Tecnico FROM TabellaInterventi").toString(), QStringLiteral("2 Tecnici"));
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaAssociataTecnici WHERE IndiceAssociato = ?", {indice}), 2);
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaMovimentiArticoli WHERE IndiceAssociatoMovimento = ?", {indice}), 0);
        // No other number either way: nothing loaded, the grid keeps what the save stored
        // (not the row another workstation adds meanwhile).
        database().inserisci("TabellaAssociataTecnici", {"IndiceAssociato", "Tipo", "Tecnico"},
                             {indice, "Intervento", "Zeno"});
        auto *tecnici = Prova::controllo<Griglia>(f, "GrigliaTecnici");
        // Reads the technicians' names from column 4 of the grid, starting at row 1 to skip the
        // headings.
        const auto nomi = [tecnici] {
            QStringList v;
            for (int r = 1; r < tecnici->rows(); ++r)
                v << tecnici->textMatrix(r, 4);
            return v;
        };
        QCOMPARE(nomi(), (QStringList{"Luca", "Anna"}));
        // This is the only sheet, so neither direction finds another number. Zeno, added to the
        // table behind the window's back, would show up in the grid if the click loaded the sheet
        // again.
        Prova::clicca(f, "Avanti");
        QCOMPARE(nomi(), (QStringList{"Luca", "Anna"}));
        Prova::clicca(f, "Indietro");
        QCOMPARE(nomi(), (QStringList{"Luca", "Anna"}));
    }

    // No to the question writes nothing: neither the sheet nor its customer.
    void secondaRegistrazioneNo()
    {
        Ambiente amb;
        const qint64 indice = schedaSalvata();
        auto *f = apri(indice);
        const qint64 cliente = testo(f, "IndiceCliente").toLongLong();
        // The customer's address is read before the edit, because the save writes the customer
        // too. Comparing only the sheet would miss a customer written before the question was
        // answered.
        const QString prima = database().scalare("SELECT Indirizzo FROM TabellaContatti WHERE Indice = ?", {cliente}).toString();
        scrivi(f, "Indirizzo", "Piazza Nuova 9");
        amb.copione().messaggio(interventi::DomandaModifica, Dialoghi::Risposta::No);
        Prova::clicca(f, "Registra");
        QVERIFY(!f->registrazioneRiuscita());
        QVERIFY(f->modificato());
        QCOMPARE(database().scalare("SELECT Indirizzo FROM TabellaContatti WHERE Indice = ?", {cliente}).toString(), prima);
        QCOMPARE(database().scalare("SELECT Indirizzo FROM TabellaInterventi").toString(), QStringLiteral("Via Roma 1"));

        // Closing with the edits: Yes saves, and No to the question keeps the window open.
        amb.copione()
            .messaggio("SALVARE LE MODIFICHE APPORTATE?", Dialoghi::Risposta::Si)
            .messaggio(interventi::DomandaModifica, Dialoghi::Risposta::No);
        Prova::clicca(f, "Fine");
        QVERIFY(Finestre::caricata<F_SchedaIntervento>());
    }

    // Each row puts one bad value into an otherwise good new sheet and gives the expected message
    // and the box that must get the focus. An empty last column means that the focus is not
    // checked.
    void rifiuti_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("valore");
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<QString>("fuoco");
        // Number 12 and the name "Rossi Impianti" in the next row are those that schedaSalvata()
        // has put into the archive.
        QTest::newRow("numero usato") << "NumeroIntervento" << "12" << interventi::MessaggioNumeroUsato << "";
        QTest::newRow("cliente di altri") << "Cliente" << "Rossi Impianti" << core::MessaggioClienteEsistente << "";
        QTest::newRow("data") << "DataChiamata" << "31/02/2024" << "VALORIZZARE IN MODO CORRETTO I CAMPI OBBLIGATORI: IL CAMPO CHIAMATA E' VUOTO O NON E' CORRETTO"
                              << "DataChiamata";
        // Letters alone count as no number at all and get the message for a missing field, while
        // the twenty digits further down are refused with a different message, the one about the
        // field's type.
        QTest::newRow("numero zero") << "NumeroIntervento" << "abc" << "VALORIZZARE IN MODO CORRETTO I CAMPI OBBLIGATORI: IL CAMPO N° Interv. E' VUOTO O NON E' CORRETTO"
                                     << "NumeroIntervento";
        QTest::newRow("stato") << "Stato" << "   " << interventi::MessaggioInserireStato << "Stato";
        // A time in the date box is no day: it would be stored as the engine's day zero.
        QTest::newRow("ora nella data") << "Data" << "10.30" << "VALORIZZARE IN MODO CORRETTO I CAMPI OBBLIGATORI: IL CAMPO Data E' VUOTO O NON E' CORRETTO" << "Data";
        QTest::newRow("ora nella data della chiamata") << "DataChiamata" << "10.30" << "VALORIZZARE IN MODO CORRETTO I CAMPI OBBLIGATORI: IL CAMPO CHIAMATA E' VUOTO O NON E' CORRETTO" << "DataChiamata";
        QTest::newRow("nome di soli spazi") << "Cliente" << "   " << core::MessaggioNomeClienteNonValido << "Cliente";
        QTest::newRow("nome su due righe") << "Cliente" << "Gialli\nSrl" << core::MessaggioNomeClienteNonValido
                                           << "Cliente";
        QTest::newRow("nome con tabulazione") << "Cliente" << "Gialli\tSrl" << core::MessaggioNomeClienteNonValido
                                              << "Cliente";
        // The sheet's address also goes to the customer's card, whose field takes 50 characters.
        // 63 are refused and not cut, and the whole save stops, the sheet's row included.
        QTest::newRow("indirizzo oltre il cliente") << "Indirizzo" << QString(63, 'x')
            << "IL CAMPO Indirizzo ACCETTA AL MASSIMO 50 CARATTERI: ACCORCIARE IL TESTO. NULLA E' STATO REGISTRATO"
            << "Indirizzo";
        // 51 characters, one more than the limit. The message names the column of the customer,
        // InfoCell, while the focus goes to the box of the sheet, "Cellulare".
        QTest::newRow("cellulare oltre il cliente") << "Cellulare" << QString(51, '3')
            << "IL CAMPO InfoCell ACCETTA AL MASSIMO 50 CARATTERI: ACCORCIARE IL TESTO. NULLA E' STATO REGISTRATO"
            << "Cellulare";
        QTest::newRow("nome oltre 200") << "Cliente" << QString(201, 'N')
            << "IL CAMPO RagSociale ACCETTA AL MASSIMO 200 CARATTERI: ACCORCIARE IL TESTO. NULLA E' STATO REGISTRATO"
            << "Cliente";
        // Twenty digits are beyond a signed 64-bit integer, whose highest value is
        // 9223372036854775807. The text must be refused and not stored as some wrapped or cut
        // number.
        QTest::newRow("numero di 20 cifre") << "NumeroIntervento" << "12345678901234567890"
                                            << "IL CAMPO NumeroIntervento DEVE CONTENERE UN NUMERO" << "NumeroIntervento";
        // Digits followed by letters: the number must be the whole text, so the 12 at the start is
        // not accepted on its own.
        QTest::newRow("contratto non numero") << "NumeroContrattoAssociato" << "12abc"
            << "IL CAMPO NumeroContrattoAssociato DEVE CONTENERE UN NUMERO" << "NumeroContrattoAssociato";
        QTest::newRow("durata a parole") << "DurataIntervento" << "due ore"
                                         << "IL CAMPO DurataIntervento DEVE CONTENERE UN NUMERO" << "DurataIntervento";
        QTest::newRow("prezzo a parole") << "PrezzoDocumento" << "dieci"
                                         << "IL CAMPO PrezzoDocumento DEVE CONTENERE UN NUMERO" << "PrezzoDocumento";
    }

    // A used number, another customer's name and bad boxes are refused; nothing is written.
    void rifiuti()
    {
        QFETCH(QString, campo);
        QFETCH(QString, valore);
        QFETCH(QString, messaggio);
        QFETCH(QString, fuoco);
        Ambiente amb;
        schedaSalvata();
        // The row counts of the three tables joined into one text, taken before the window opens.
        // The same text is built again after the refusal, so a sheet or a customer written halfway
        // shows as a difference.
        const QString stato = [] {
            QStringList s;
            for (const char *t : {"TabellaInterventi", "TabellaContatti", "TabellaAssociataTecnici"})
                s << QString::number(conta(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)));
            return s.join(',');
        }();
        auto *f = apri();
        // A valid customer first, then the bad value: the box under test is the only thing wrong
        // with the sheet. The rows about the customer overwrite this name.
        scrivi(f, "Cliente", "Gialli");
        scrivi(f, campo, valore);
        // The focus is put on the button beforehand, so that finding it in the bad box afterwards
        // can only be the work of the refusal.
        Prova::fuoco(Prova::controllo(f, "Registra"));
        amb.copione().messaggio(messaggio);
        Prova::clicca(f, "Registra");
        QVERIFY(!f->registrazioneRiuscita());
        if (!fuoco.isEmpty())
            QCOMPARE(QApplication::focusWidget(), Prova::controllo(f, fuoco));
        QStringList dopo;
        for (const char *t : {"TabellaInterventi", "TabellaContatti", "TabellaAssociataTecnici"})
            dopo << QString::number(conta(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)));
        QCOMPARE(dopo.join(','), stato);
    }

    // Browsing by number, both ways; with nothing beyond the edits stay and still count.
    void scorrimento()
    {
        Ambiente amb;
        // Numbers with gaps, so that the neighbour is the nearest stored number and not the
        // current one plus or minus one. The new sheet opened on them gets 10.
        for (int n : {3, 7, 9})
            schedaSalvata(n, QStringLiteral("Cliente %1").arg(n));
        auto *f = apri();
        QCOMPARE(testo(f, "NumeroIntervento"), QStringLiteral("10"));
        Prova::clicca(f, "Indietro");
        QCOMPARE(testo(f, "NumeroIntervento"), QStringLiteral("9"));
        // No sheet has number 8: going back from a typed number with no row of its own must land
        // on the nearest lower one, 7.
        scrivi(f, "NumeroIntervento", "8");
        amb.copione().messaggio("SALVARE LE MODIFICHE APPORTATE?", Dialoghi::Risposta::No);
        Prova::clicca(f, "Indietro");
        QCOMPARE(testo(f, "NumeroIntervento"), QStringLiteral("7"));
        QCOMPARE(testo(f, "Cliente"), QStringLiteral("Cliente 7"));
        QVERIFY(!f->modificato());
        Prova::clicca(f, "Avanti");
        QCOMPARE(testo(f, "NumeroIntervento"), QStringLiteral("9"));
        Prova::clicca(f, "Avanti");
        // 9 is the last number: the click finds nothing beyond, leaves the sheet in place and does
        // not mark it as changed.
        QCOMPARE(testo(f, "NumeroIntervento"), QStringLiteral("9"));
        QVERIFY(!f->modificato());

        Prova::clicca(f, "Indietro");
        Prova::clicca(f, "Indietro");
        QCOMPARE(testo(f, "NumeroIntervento"), QStringLiteral("3"));
        scrivi(f, "Riferimento", "in corso di modifica");
        // The question comes before the search for a neighbour. No to saving would drop the edits
        // if a sheet were loaded, but 3 is the lowest number, so nothing replaces them and they
        // still count as unsaved.
        amb.copione().messaggio("SALVARE LE MODIFICHE APPORTATE?", Dialoghi::Risposta::No);
        Prova::clicca(f, "Indietro");
        QCOMPARE(testo(f, "Riferimento"), QStringLiteral("in corso di modifica"));
        QVERIFY(f->modificato());
        // Two questions for the whole walk, one for each move made with edits pending. The moves
        // made from an untouched sheet asked nothing.
        QCOMPARE(amb.copione().messaggi().size(), 2);
    }

    // A save on a full disk says so in Italian, with the archive's folder and what to
    // do, and stores nothing; once space is freed the same save goes through.
    void registrazioneSuDiscoPieno()
    {
        Ambiente amb;
        schedaSalvata(7);
        // The connection is closed before the full disk is put in place, so that the window's work
        // on the archive starts with the limit already active.
        database().chiudi();
        DiscoPieno disco(amb.cartella(), 0);
        auto *f = apri();
        scrivi(f, "Cliente", "Verdi");
        scrivi(f, "InterventoRichiesto", QString(3000, QLatin1Char('x')));
        amb.copione().messaggioCheIniziaCon(QStringLiteral("Non e' stato possibile registrare la riga: DISCO PIENO: sul disco della cartella ")
                                            + amb.cartella() + QStringLiteral(" non c'è più spazio libero"));
        Prova::clicca(f, "Registra");
        // Makes sure that the failure really came from the refused writes and not from some other
        // reason that happens to end in the same message.
        QVERIFY(disco.rifiuti() > 0);
        const QString detto = amb.copione().messaggi().constLast().testo;
        // The user must read what to do in Italian, and the engine's own English text must not
        // show through.
        QVERIFY2(detto.contains(QLatin1String("Liberare spazio su quel disco")) && !detto.contains(QLatin1String("disk is full")),
                 qPrintable(detto));
        QCOMPARE(amb.copione().messaggi().constLast().icona, Dialoghi::Icona::Critico);
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaInterventi"), 1);

        // Nothing is typed again: the window and its boxes are as the failed save left them, and
        // the second click must store the same sheet.
        disco.libera();
        amb.copione().messaggio(QString::fromUtf8(interventi::MessaggioRegistrazione));
        Prova::clicca(f, "Registra");
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaInterventi WHERE Cliente = 'Verdi'"), 1);
    }

    // A save that meets a damaged list of free pages stops and says so; nothing more is
    // written to that file in the session, a save that needs no new page included,
    // while the sheets still read.
    void registrazioneInUnArchivioDanneggiato()
    {
        Ambiente amb;
        const qint64 salvata = schedaSalvata(7);
        {
            // One transaction for the 200 inserts, since a commit for each of them would be slow.
            // The numbers start at 1000 so that the deletion below spares sheet 7.
            db::Transazione t(database());
            for (int i = 0; i < 200; ++i)
                database().esegui("INSERT INTO TabellaInterventi (NumeroIntervento, InterventoRichiesto) VALUES (?, ?)",
                                  {1000 + i, QString(2000, QLatin1Char('v'))});
            t.conferma();
        }
        database().esegui("DELETE FROM TabellaInterventi WHERE NumeroIntervento >= 1000");
        // SQLite does not shrink the file after a deletion but keeps the emptied pages in a list
        // for later use. The test needs that list to have something in it, or there would be
        // nothing to damage.
        QVERIFY(database().scalare("PRAGMA freelist_count").toInt() > 10);
        const QString file = amb.percorsoArchivio();
        // Closed before the bytes of the file are changed: an open connection could go on working
        // from the pages it holds in memory.
        database().chiudi();
        // The first page of the free list points past the end of the file.
        {
            QFile a(file);
            QVERIFY(a.open(QIODevice::ReadWrite));
            // In the header of an SQLite file the four bytes at offset 32 hold the number of the
            // first page of the free list, stored with the highest byte first; hence the
            // big-endian conversion below.
            QVERIFY(a.seek(32));
            // 512 bytes is the smallest page SQLite uses, so dividing by it gives at least the
            // real number of pages. A file of 1048576 bytes gives 2048 + 1000 = 3048, while with
            // pages of 4096 bytes it has 256: the number lies past the end whatever the page size.
            quint32 oltre = qToBigEndian<quint32>(quint32(a.size() / 512 + 1000));
            QCOMPARE(a.write(reinterpret_cast<const char *>(&oltre), 4), qint64(4));
        }
        // The whole file as bytes, to compare it before and after. A file that cannot be opened
        // gives an empty array.
        const auto contenuto = [&] {
            QFile a(file);
            return a.open(QIODevice::ReadOnly) ? a.readAll() : QByteArray();
        };
        auto *f = apri();
        // Taken after the window has opened, so that the comparison covers the saves alone and
        // nothing that the opening may write.
        const QByteArray prima = contenuto();
        const QString danno = QStringLiteral("Non e' stato possibile registrare la riga: IL FILE ") + file
            + QStringLiteral(" NON E' UN ARCHIVIO VALIDO: ");
        scrivi(f, "Cliente", "Verdi");
        // A text of 20000 characters cannot fit in the room left on the pages in use: the insert
        // has to ask for new ones, and so it meets the damaged list.
        scrivi(f, "InterventoRichiesto", QString(20000, QLatin1Char('x')));
        amb.copione().messaggioCheIniziaCon(danno);
        Prova::clicca(f, "Registra");
        const QString detto = amb.copione().messaggi().constLast().testo;
        QVERIFY2(detto.contains(QLatin1String("malformed")) && detto.contains(QStringLiteral("nessuna modifica sarà più scritta")),
                 qPrintable(detto));
        QCOMPARE(contenuto(), prima);

        // A small save, which the pages already there could hold, is refused as well.
        scrivi(f, "InterventoRichiesto", "Perdita");
        amb.copione().messaggioCheIniziaCon(danno);
        Prova::clicca(f, "Registra");
        QCOMPARE(contenuto(), prima);
        // The refusal is remembered by the connection, so the second save failed without trying
        // the file again. The two counts that follow show that reading still works.
        QVERIFY(database().scritturaVietata());
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaInterventi"), 1);
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaInterventi WHERE Indice = ?", {salvata}), 1);
        // Another connection of the program on the same file is refused too.
        {
            // A connection opened after the damage was found, which has met no error itself: the
            // ban has to go with the file and not with the connection that discovered it.
            db::Database altra;
            altra.apri(file);
            QVERIFY_THROWS_EXCEPTION(db::DbError, altra.esegui("UPDATE TabellaInterventi SET Cliente = 'Neri'"));
        }
        QCOMPARE(contenuto(), prima);
    }

    // An engine error in a load, a delete, a save or a customer pick shows its one text;
    // nothing is lost, the guards are down again and the same step works once it clears.
    void erroreDelMotore_data()
    {
        // Each row names a step, the first word of the statements that must fail during it and the
        // text the user must see. Only the save puts a sentence of its own in front of the
        // engine's message.
        QTest::addColumn<QString>("passo");
        QTest::addColumn<QString>("istruzione");   // statements that fail, by their start
        QTest::addColumn<QString>("mostrato");
        QTest::newRow("caricamento") << "caricamento" << "SELECT" << "Disco pieno.";
        QTest::newRow("cancellazione") << "cancellazione" << "DELETE" << "Disco pieno.";
        QTest::newRow("registrazione") << "registrazione" << "INSERT"
                                       << "Non e' stato possibile registrare la riga: Disco pieno.";
        QTest::newRow("scelta del cliente") << "cliente" << "SELECT" << "Disco pieno.";
    }
    void erroreDelMotore()
    {
        QFETCH(QString, passo);
        QFETCH(QString, istruzione);
        QFETCH(QString, mostrato);
        Ambiente amb;
        // With the customer of the stored sheet the list reads Bianchi, Rossi, Rossi Impianti. The
        // pick of entry 1 below therefore means "Rossi".
        nuovoCliente("Bianchi");
        nuovoCliente("Rossi");
        const qint64 salvata = schedaSalvata(7);
        // A deletion needs a stored sheet, number 7. The other steps start from a new one, which
        // gets number 8.
        auto *f = apri(passo == "cancellazione" ? salvata : 0);
        bool guasto = false;
        // The hook sees each statement before it runs and throws only while guasto is up. It is
        // installed once and switched through that variable, so the checks of the test can query
        // the archive in between.
        db::Database::impostaGuasto([&](const QString &sql) {
            if (guasto && sql.trimmed().startsWith(istruzione, Qt::CaseInsensitive))
                throw db::DbError(db::ErroreGenerico, QStringLiteral("Disco pieno."));
        });
        // Runs the chosen step once, with the fault or without it, queuing the messages that
        // belong to that case. It always ends with the fault off, so the caller can read the
        // archive.
        const auto fai = [&](bool conGuasto) {
            guasto = conGuasto;
            if (passo == "caricamento") {
                if (conGuasto)
                    amb.copione().messaggio(mostrato);
                Prova::clicca(f, "Indietro");
            } else if (passo == "cancellazione") {
                amb.copione().messaggio("ATTENZIONE CANCELLARE LA SCHEDA D'INTERVENTO N.RO 7 ?", Dialoghi::Risposta::Si);
                amb.copione().messaggio(conGuasto ? mostrato : QString::fromUtf8(interventi::MessaggioCancellazione));
                Prova::clicca(f, "Command4");
            } else if (passo == "registrazione") {
                scrivi(f, "Cliente", "Verdi");
                amb.copione().messaggio(conGuasto ? mostrato : QString::fromUtf8(interventi::MessaggioRegistrazione));
                Prova::clicca(f, "Registra");
            } else {
                if (conGuasto)
                    amb.copione().messaggio(mostrato);
                // Entering the customer box fills its list with a SELECT. The fault is lifted for
                // that and raised again just before the pick, so that the pick's own query is the
                // one that fails.
                guasto = false;
                Prova::fuoco(Prova::controllo(f, "Cliente"));
                guasto = conGuasto;
                scegli(f, "Cliente", 1);
            }
            guasto = false;
        };
        fai(true);
        // No queued message is left over: the error was really shown, once, and not swallowed.
        QVERIFY(amb.copione().esaurito());
        QCOMPARE(amb.copione().messaggi().constLast().icona, Dialoghi::Icona::Critico);
        QCOMPARE(Finestre::istanza<F_SchedaIntervento>(), f);
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaInterventi"), 1);
        // The failed step has left the sheet where it was: 7 for the deletion, 8 for the new sheet
        // of the other steps.
        QCOMPARE(testo(f, "NumeroIntervento"), QString(passo == "cancellazione" ? "7" : "8"));

        fai(false);
        // The hook refers to local variables of this test, so it has to be removed before they go
        // out of scope.
        db::Database::impostaGuasto({});
        if (passo == "caricamento") {
            QCOMPARE(testo(f, "NumeroIntervento"), QStringLiteral("7"));
        } else if (passo == "cancellazione") {
            QCOMPARE(conta("SELECT COUNT(*) FROM TabellaInterventi"), 0);
        } else if (passo == "registrazione") {
            QCOMPARE(conta("SELECT COUNT(*) FROM TabellaInterventi"), 2);
        } else {
            QCOMPARE(testo(f, "Cliente"), QStringLiteral("Rossi"));
            // The type-ahead search runs again: the pick's guard did not stay up.
            Prova::digita(Prova::controllo(f, "Cliente"), "\b\b\b\b\bB");
            QCOMPARE(Prova::controllo<QComboBox>(f, "Cliente")->itemText(0), QStringLiteral("Bianchi"));
        }
    }

    // A new sheet shows the same boxes whether the window opens or "Nuova Scheda" is
    // pressed: with no call-out fee configured its box is empty both times.
    void nuovaSchedaUgualeAllApertura()
    {
        Ambiente amb;
        const qint64 indice = schedaSalvata();
        // A fee of 0 counts as not configured: the box stays empty and does not show "0,00".
        Globali::PrezzoDirittoDiChiamata = 0;
        // The fee comes first in the list because the check on first() below looks at it. Times
        // are left out, as they would differ between the two moments.
        const QStringList caselle{"PrezzoDirittoDiChiamata", "NumeroIntervento", "Stato", "Indice", "IndiceCliente",
                                  "Cliente", "AccontoDocumento", "TotaleArticoli2", "NumeroContrattoAssociato"};
        const auto valori = [&](QWidget *f) {
            QStringList v;
            for (const QString &c : caselle)
                v << testo(f, c);
            return v;
        };
        auto *f = apri();
        const QStringList allApertura = valori(f);
        QCOMPARE(allApertura.first(), QString());
        Finestre::scarica<F_SchedaIntervento>();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A full sheet is loaded before the button is pressed, so a box that "Nuova Scheda"
        // forgets to clear keeps the stored value and shows up in the comparison.
        f = apri(indice);
        Prova::clicca(f, "Command2");
        QCOMPARE(valori(f), allApertura);
    }

    // "Cancella" asks, deletes the sheet with its rows and starts a new sheet.
    void cancella()
    {
        Ambiente amb;
        const qint64 indice = schedaSalvata();
        // schedaSalvata() makes no row of this kind, so it is added by hand: the deletion has to
        // take it away as well.
        database().inserisci("TabellaAllegatoG", {"IndiceInterventoAssociato"}, {indice});
        auto *f = apri();
        // On a new sheet there is no key to delete by: the button only tells the user to select a
        // sheet, and asks nothing.
        amb.copione().messaggio(interventi::MessaggioSelezionareDaCancellare);
        Prova::clicca(f, "Command4");
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaInterventi"), 1);

        Finestre::scarica<F_SchedaIntervento>();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        f = apri(indice);
        QCOMPARE(colore(f, "ShapeAllegatoG"), QColor(0xFF, 0x80, 0x80));
        const QString domanda = "ATTENZIONE CANCELLARE LA SCHEDA D'INTERVENTO N.RO 12 ?";
        amb.copione().messaggio(domanda, Dialoghi::Risposta::No);
        Prova::clicca(f, "Command4");
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaInterventi"), 1);

        amb.copione().messaggio(domanda, Dialoghi::Risposta::Si).messaggio(interventi::MessaggioCancellazione);
        Prova::clicca(f, "Command4");
        // The sheet's own table and the four that refer to it, since a row left in one of them
        // would belong to a sheet that no longer exists.
        for (const char *sql : {"SELECT COUNT(*) FROM TabellaInterventi",
                                "SELECT COUNT(*) FROM TabellaMovimentiArticoli",
                                "SELECT COUNT(*) FROM TabellaAllegatoG",
                                "SELECT COUNT(*) FROM TabellaAssociataTecnici",
                                "SELECT COUNT(*) FROM TabellaAssociataRiferimenti"})
            QCOMPARE(conta(sql), 0);
        QCOMPARE(testo(f, "Indice"), QString());
        // The archive is empty again, so the numbering starts from 1 and not from 13.
        QCOMPARE(testo(f, "NumeroIntervento"), QStringLiteral("1"));
        QVERIFY(!f->modificato());
    }

    // A long customer name and a long mobile number show their start, at the window's own
    // font, after a stored sheet is loaded and after a customer is picked.
    void testiLunghiDallInizio()
    {
        Ambiente amb;
        const QString nome = QStringLiteral("Condominio Residenziale Parco dei Tigli scala B interno 4, amministrazione "
                                            "Studio Rossi e Associati di Bologna");
        const QString cellulare = QStringLiteral("333 1234567 - 347 7654321 ufficio");
        const qint64 indice = schedaSalvata(12, nome);
        // The long mobile number is written into the row afterwards, because schedaSalvata() takes
        // only the number and the customer as parameters.
        database().esegui("UPDATE TabellaInterventi SET Cellulare=? WHERE Indice=?", {cellulare, indice});
        // The sheet's save stored its customer too: the one picked below is another.
        const QString altro = QStringLiteral("Condominio Residenziale Parco degli Ulivi scala C interno 7, amministrazione "
                                             "Studio Bianchi e Associati di Bologna");
        database().inserisci("TabellaContatti", {"RagSociale", "Indirizzo", "InfoTel", "InfoCell"},
                             {altro, "Via degli Ulivi 14", "051 1234", cellulare});
        const auto dallInizio = [](QWidget *f, QLineEdit *e, const QString &inizio) {
            // The text has to be wider than its box, otherwise it would show whole and the checks
            // on the position would prove nothing.
            QVERIFY2(e->fontMetrics().horizontalAdvance(e->text()) > e->width(), qPrintable(e->objectName()));
            QCOMPARE(e->font(), f->font());
            QCOMPARE(e->cursorPosition(), 0);
            // Scrolled to its start: the first character at the box's left margin.
            const int x = e->inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
            QVERIFY2(x < 8, qPrintable(QStringLiteral("%1: %2").arg(e->objectName()).arg(x)));
            QVERIFY2(e->fontMetrics().horizontalAdvance(inizio) < e->width() - 8, qPrintable(e->objectName()));
        };
        auto *f = apri(indice);
        auto *cliente = Prova::controllo<QComboBox>(f, "Cliente");
        auto *cell = Prova::controllo<QLineEdit>(f, "Cellulare");
        QCOMPARE(cliente->currentText(), nome);
        QCOMPARE(cell->text(), cellulare);
        dallInizio(f, cliente->lineEdit(), QStringLiteral("Condominio"));
        dallInizio(f, cell, QStringLiteral("333 1234567"));
        Finestre::scaricaTutte();

        f = apri();
        cliente = Prova::controllo<QComboBox>(f, "Cliente");
        cell = Prova::controllo<QLineEdit>(f, "Cellulare");
        Prova::fuoco(cliente);
        // The two long names are the same up to "Parco de". Typing on to "degli" makes the second
        // one the first entry of the list, so the pick of entry 0 is certain to take it.
        Prova::digita(cliente, "Condominio Residenziale Parco degli");
        scegli(f, "Cliente", 0);
        QCOMPARE(cliente->currentText(), altro);
        QCOMPARE(cell->text(), cellulare);
        dallInizio(f, cliente->lineEdit(), QStringLiteral("Condominio"));
        dallInizio(f, cell, QStringLiteral("333 1234567"));
    }

    // The customer box: type-ahead list, pick, price list, and a new customer saved.
    void bloccoCliente()
    {
        Ambiente amb;
        const qint64 bianchi = nuovoCliente("Bianchi", 3, "Via A");
        nuovoCliente("Rossi");
        nuovoCliente("Russo");
        // Stored before the window opens, with a value different from the customer's own price
        // list, which is 3.
        SalvaVariabileTesto("F_SchedaIntervento_Listino", "2");
        auto *f = apri();
        auto *cliente = Prova::controllo<QComboBox>(f, "Cliente");
        Prova::fuoco(cliente);
        // Three customers but eight entries: the list is filled up to a fixed length. The entries
        // from index 3 on are fillers with no customer behind them, as the pick of entry 6 below
        // shows.
        QCOMPARE(cliente->count(), 8);
        QCOMPARE(cliente->itemText(0), QStringLiteral("Bianchi"));
        QVERIFY(!f->modificato());
        // The search moves the list to the first name with that start but must leave the typed
        // text alone. Completing it to "Rossi" would put the next key in the wrong place.
        Prova::digita(cliente, "R");
        QCOMPARE(cliente->itemText(0), QStringLiteral("Rossi"));
        QCOMPARE(cliente->currentText(), QStringLiteral("R"));
        QVERIFY(f->modificato());

        Prova::digita(cliente, "\b");
        QCOMPARE(cliente->itemText(0), QStringLiteral("Bianchi"));
        scegli(f, "Cliente", 0);
        QCOMPARE(testo(f, "IndiceCliente"), QString::number(bianchi));
        QCOMPARE(testo(f, "Cliente"), QStringLiteral("Bianchi"));
        QCOMPARE(testo(f, "Indirizzo"), QStringLiteral("Via A"));
        QCOMPARE(testo(f, "Telefono"), QStringLiteral("0511"));
        QCOMPARE(testo(f, "Cellulare"), QStringLiteral("3331"));
        // The pick searched nothing: the list is still the one it was picked from.
        QCOMPARE(cliente->count(), 8);

        // A filler entry empties the block's key and name.
        scegli(f, "Cliente", 6);
        QCOMPARE(testo(f, "IndiceCliente"), QString());
        QCOMPARE(testo(f, "Cliente"), QString());

        // A name no customer has: a new customer at the save.
        scrivi(f, "Cliente", "Azzurri");
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaContatti WHERE RagSociale = 'Azzurri'"), 1);
        QCOMPARE(testo(f, "IndiceCliente"),
                 database().scalare("SELECT Indice FROM TabellaContatti WHERE RagSociale = 'Azzurri'").toString());

        // The name of another customer stops the save, with the sheet unchanged.
        scrivi(f, "Cliente", "Rossi");
        scrivi(f, "Riferimento", "x");
        amb.copione().messaggio(core::MessaggioClienteEsistente);
        Prova::clicca(f, "Registra");
        QCOMPARE(database().scalare("SELECT Cliente FROM TabellaInterventi").toString(), QStringLiteral("Azzurri"));
    }

    // An accented capital is the same letter as its small one: the type-ahead finds the
    // customer and the save refuses the name for a new one, as for a plain letter. Two
    // customers stored before with such names each keep saving under their own.
    void nomeInAltreMaiuscole()
    {
        Ambiente amb;
        const qint64 societa = nuovoCliente("Società Rossi");
        nuovoCliente("Zeta");
        auto *f = apri();
        auto *cliente = Prova::controllo<QComboBox>(f, "Cliente");
        Prova::fuoco(cliente);
        Prova::digita(cliente, "SOCIETÀ");
        QCOMPARE(cliente->itemText(0), QStringLiteral("Società Rossi"));
        // The list does not filter: it starts at the first match and goes on in alphabetical
        // order, so Zeta follows although it does not match.
        QCOMPARE(cliente->itemText(1), QStringLiteral("Zeta"));

        scrivi(f, "Cliente", "SOCIETÀ ROSSI");
        amb.copione().messaggio(core::MessaggioClienteEsistente);
        Prova::clicca(f, "Registra");
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaInterventi"), 0);
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaContatti"), 2);

        // The pair an older version let in: the second one picked and saved.
        const qint64 doppione = nuovoCliente("SOCIETÀ ROSSI");
        cliente->setEditText(QString());
        // Small letters this time, which fit both customers alike. The two entries are told apart
        // by position, and the pick takes the second.
        Prova::digita(cliente, "società r");
        QCOMPARE(cliente->itemText(0), QStringLiteral("Società Rossi"));
        QCOMPARE(cliente->itemText(1), QStringLiteral("SOCIETÀ ROSSI"));
        scegli(f, "Cliente", 1);
        QCOMPARE(testo(f, "IndiceCliente"), QString::number(doppione));
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        // The sheet is tied to the card that was picked. Looking the customer up again by name,
        // with case ignored, could have taken the other one.
        QCOMPARE(conta("SELECT IndiceCliente FROM TabellaInterventi"), doppione);
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaContatti"), 3);
        QCOMPARE(database().scalare("SELECT RagSociale FROM TabellaContatti WHERE Indice = ?", {societa}).toString(),
                 QStringLiteral("Società Rossi"));
    }

    // A sheet opened before another workstation changed the customer's card writes back
    // only the contact boxes the user changed on it: the card keeps the rest.
    void clienteScrittoSoloDoveCambiato()
    {
        Ambiente amb;
        const qint64 indice = schedaSalvata();
        auto *f = apri(indice);
        const qint64 cliente = testo(f, "IndiceCliente").toLongLong();
        {
            // A connection of its own plays the other workstation. The sheet was loaded before, so
            // its boxes still show the old address and phones.
            db::Database altra;
            altra.apri(amb.percorsoArchivio());
            altra.esegui("UPDATE TabellaContatti SET Indirizzo = 'Via Nuova 9', InfoTel = '02 999', "
                         "InfoCell = '340 999' WHERE Indice = ?", {cliente});
        }
        // The column name is put into the statement as text because SQL parameters can stand only
        // for values. The names come from this test alone.
        const auto contatto = [cliente](const char *campo) {
            return database().scalare(QStringLiteral("SELECT %1 FROM TabellaContatti WHERE Indice = ?")
                                          .arg(QLatin1String(campo)), {cliente}).toString();
        };
        // Only the state is touched. The three contact boxes hold outdated values that nobody
        // typed, and writing them back would undo the other workstation's work.
        scrivi(f, "Stato", "In Corso");
        amb.copione()
            .messaggio(interventi::DomandaModifica, Dialoghi::Risposta::Si)
            .messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        QCOMPARE(database().scalare("SELECT Stato FROM TabellaInterventi").toString(), QStringLiteral("In Corso"));
        QCOMPARE(contatto("Indirizzo"), QStringLiteral("Via Nuova 9"));
        QCOMPARE(contatto("InfoTel"), QStringLiteral("02 999"));
        QCOMPARE(contatto("InfoCell"), QStringLiteral("340 999"));

        // The phone typed on the sheet is written, the other two are left alone.
        scrivi(f, "Telefono", "051 777");
        amb.copione()
            .messaggio(interventi::DomandaModifica, Dialoghi::Risposta::Si)
            .messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        QCOMPARE(contatto("InfoTel"), QStringLiteral("051 777"));
        QCOMPARE(contatto("Indirizzo"), QStringLiteral("Via Nuova 9"));
        QCOMPARE(contatto("InfoCell"), QStringLiteral("340 999"));

        // Saved once, the phone counts as unchanged again; a customer picked afresh too.
        database().esegui("UPDATE TabellaContatti SET InfoTel = '02 111' WHERE Indice = ?", {cliente});
        scrivi(f, "Riferimento", "Sig. Verdi");
        amb.copione()
            .messaggio(interventi::DomandaModifica, Dialoghi::Risposta::Si)
            .messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        QCOMPARE(contatto("InfoTel"), QStringLiteral("02 111"));
    }

    // "APRI SCHEDA CLIENTE" hands the customer to the card; the card's close hands one back.
    void schedaCliente()
    {
        Ambiente amb;
        // The sheet opens the customer card through the registry of windows, so the class has to
        // be registered before the button is pressed.
        Finestre::registra<F_Contatti>();
        const qint64 indice = schedaSalvata();
        const qint64 verdi = nuovoCliente("Verdi", 5, "Via Verde");
        auto *f = apri(indice);
        const qint64 rossi = testo(f, "IndiceCliente").toLongLong();
        Prova::clicca(f, "Command5");
        QCOMPARE(F_Contatti::ricevuto, qint32(rossi));
        // The flag tells the card that a sheet is waiting, and tells the sheet, when it becomes
        // active again, to look at the key.
        QVERIFY(Globali::ClienteDaCaricare);
        auto *card = Finestre::istanza<F_Contatti>();
        QVERIFY(card);

        F_Contatti::daRestituire = qint32(verdi);
        card->chiudi();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Called directly, so that the test does not depend on the window system giving the focus
        // back. This is the step that loads the customer handed back.
        f->Form_Activate();
        QCOMPARE(testo(f, "IndiceCliente"), QString::number(verdi));
        QCOMPARE(testo(f, "Cliente"), QStringLiteral("Verdi"));
        QCOMPARE(testo(f, "Indirizzo"), QStringLiteral("Via Verde"));
        QVERIFY(f->modificato());
        // Once the customer is loaded, flag and key are both put back, or the next activation
        // would load it again over what the user typed meanwhile.
        QVERIFY(!Globali::ClienteDaCaricare);
        QCOMPARE(Globali::IndiceClienteDaAprire, 0);

        // Handed back nothing: nothing loaded, the flag stays.
        Prova::clicca(f, "Command5");
        F_Contatti::daRestituire = 0;
        Finestre::istanza<F_Contatti>()->chiudi();
        f->Form_Activate();
        QCOMPARE(testo(f, "Cliente"), QStringLiteral("Verdi"));
        // With a key of 0 the sheet cannot tell a card closed without a choice from one still
        // open, so the flag is left up and the customer on the sheet is not touched.
        QVERIFY(Globali::ClienteDaCaricare);
    }

    // "Chiudi" and the close box ask before dropping edits and refresh the archive when
    // it is loaded; an archive not loaded is not loaded by them (it reads its records when
    // it is).
    void chiudi()
    {
        Ambiente amb;
        Finestre::registra<F_StoricoInterventi>();
        // The archive window is registered here but not loaded. Closing the sheet must leave it
        // so, and its counters stay at 0.
        auto *chiusa = apri(schedaSalvata());
        Prova::clicca(chiusa, "Fine");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Finestre::caricata<F_StoricoInterventi>());
        QCOMPARE(F_StoricoInterventi::pulizie, 0);
        Finestre::carica<F_StoricoInterventi>();
        auto *f = apri(schedaSalvata());
        Prova::clicca(f, "Fine");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Finestre::caricata<F_SchedaIntervento>());
        // The static counters tell that the loaded archive was cleared once and read again once,
        // by the second closing alone.
        QCOMPARE(F_StoricoInterventi::pulizie, 1);
        QCOMPARE(F_StoricoInterventi::aggiornamenti, 1);

        f = apri();
        Prova::clicca(f, "InAbbonamento");
        // "IN ABB." is stored: ticking it alone is a change too.
        amb.copione().messaggio("SALVARE LE MODIFICHE APPORTATE?", Dialoghi::Risposta::No);
        // close() is the way of the window's own close box, where "Fine" is the button. Both have
        // to ask about edits and refresh the archive.
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Finestre::caricata<F_SchedaIntervento>());
        QCOMPARE(F_StoricoInterventi::aggiornamenti, 2);

        f = apri();
        scrivi(f, "Indirizzo", "x");
        amb.copione().messaggio("SALVARE LE MODIFICHE APPORTATE?", Dialoghi::Risposta::No);
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Finestre::caricata<F_SchedaIntervento>());
    }

    // The link search lists the running contracts; Enter takes the number, a change of the sheet.
    // Enter in a work-type code box appends the stored description; an unknown code stays.
    void codiciLavorazione()
    {
        Ambiente amb;
        amb.db().esegui("INSERT INTO TabellaLavorazioni (Codice, Descrizione, TipoLavorazione) VALUES "
                        "('M1', 'Manutenzione ordinaria', 'Intervento'), ('R1', 'Riparazione banco', 'Riparazione')");
        auto *f = apri();
        scrivi(f, "InterventoRichiesto", "Richiesta: ");
        auto *codice = Prova::controllo<QLineEdit>(f, "Text5");
        QCOMPARE(codice->toolTip(), QStringLiteral("CODICE LAVORAZIONE"));
        // Small letters on purpose: the code is stored as "M1" and must be found all the same.
        codice->setText("m1");
        Prova::invio(codice);
        QCOMPARE(testo(f, "InterventoRichiesto"), QStringLiteral("Richiesta: Manutenzione ordinaria"));
        QCOMPARE(codice->text(), QString());
        auto *effettuato = Prova::controllo<QLineEdit>(f, "Text1");
        // R1 exists, but as a code of type "Riparazione". For this window it is unknown: no text
        // is added, and the code stays in its box so that the user can correct it.
        effettuato->setText("R1");
        Prova::invio(effettuato);
        QCOMPARE(testo(f, "InterventoEffettuato"), QString());
        QCOMPARE(effettuato->text(), QStringLiteral("R1"));
        // A description follows the word before it after a space; an empty box or a
        // text ending in a space or a new line gets none.
        scrivi(f, "InterventoRichiesto", "Perdita d'acqua.");
        // The box was emptied by the code accepted before, so the code has to be entered again for
        // each case.
        codice->setText("M1");
        Prova::invio(codice);
        QCOMPARE(testo(f, "InterventoRichiesto"), QStringLiteral("Perdita d'acqua. Manutenzione ordinaria"));
        scrivi(f, "InterventoRichiesto", "Perdita\n");
        codice->setText("M1");
        Prova::invio(codice);
        QCOMPARE(testo(f, "InterventoRichiesto"), QStringLiteral("Perdita\nManutenzione ordinaria"));
        scrivi(f, "InterventoRichiesto", "");
        codice->setText("M1");
        Prova::invio(codice);
        QCOMPARE(testo(f, "InterventoRichiesto"), QStringLiteral("Manutenzione ordinaria"));
    }

    void ricercaContratto()
    {
        Ambiente amb;
        database().inserisci("TabellaContrattiAssistenza", {"NumeroContratto", "Cliente", "Stato", "Dal"},
                             {3, "Alfa", "In Corso", QDate(2024, 1, 1)});
        // This contract has no start date, and the next one is closed and must not be listed.
        database().inserisci("TabellaContrattiAssistenza", {"NumeroContratto", "Cliente", "Stato"}, {8, "Beta", "In Corso"});
        database().inserisci("TabellaContrattiAssistenza", {"NumeroContratto", "Cliente", "Stato"}, {9, "Gamma", "Chiuso"});
        auto *f = apri();
        QWidget *box = Prova::controllo(f, "NumeroContrattoAssociato");
        Prova::fuoco(box);
        QTest::keyClick(box, Qt::Key_F4);
        QVERIFY(Prova::controllo(f, "FrameRicerca")->isVisible());
        QCOMPARE(f->tipoRicerca(), QStringLiteral("Contratto"));
        auto *g = Prova::controllo<Griglia>(f, "GrigliaRicerca");
        // The headings and the two running contracts make three rows.
        QCOMPARE(g->rows(), 3);
        QCOMPARE(g->textMatrix(0, 1), QStringLiteral("N°"));
        // The highest number comes first, so 8 stands above 3. The first row is already the
        // current one, which is why Enter alone takes contract 8.
        QCOMPARE(g->textMatrix(1, 1), QStringLiteral("8"));
        QCOMPARE(g->textMatrix(2, 2), QStringLiteral("01/01/2024"));
        QCOMPARE(g->row(), 1);
        QTest::keyClick(g, Qt::Key_Return);
        QCOMPARE(testo(f, "NumeroContrattoAssociato"), QStringLiteral("8"));
        // Taking a row closes the search panel and clears the kind of search, so that the next F4
        // starts anew.
        QVERIFY(!Prova::controllo(f, "FrameRicerca")->isVisible());
        QCOMPARE(f->tipoRicerca(), QString());
        // The user chose the link: it is stored with the sheet.
        QVERIFY(f->modificato());
    }

    // Text typed and the text expected once the box is left; an empty result means that the entry
    // was thrown away. The year "24" is read as 2024.
    void caselleDataOra_data()
    {
        QTest::addColumn<QString>("casella");
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("data breve") << "Data" << "010324" << "01/03/2024";
        // One or two digits are the hour alone, and no leading zero is added, while "1230" is
        // split into hours and minutes.
        QTest::newRow("ora 7") << "OraFineIntervento" << "7" << "7.00";
        QTest::newRow("ora 1230") << "OraFineIntervento" << "1230" << "12.30";
        // Four digits split the same way give hour 25 and minute 99, which is no time, so the box
        // is emptied.
        QTest::newRow("ora 2599") << "OraInizioIntervento" << "2599" << "";
        QTest::newRow("nove cifre") << "OraFineIntervento" << "123456789" << "";
        QTest::newRow("vuota") << "OraFineIntervento" << "" << "";
    }

    // Leaving a date or time box puts its text in shape.
    void caselleDataOra()
    {
        QFETCH(QString, casella);
        QFETCH(QString, digitato);
        QFETCH(QString, atteso);
        Ambiente amb;
        auto *f = apri();
        auto *box = Prova::controllo<QLineEdit>(f, casella);
        box->clear();
        Prova::digita(box, digitato);
        Prova::lascia(box);
        QCOMPARE(box->text(), atteso);
    }

    void importiConPunto_data()
    {
        QTest::addColumn<QString>("casella");
        QTest::newRow("diritto di chiamata") << "PrezzoDirittoDiChiamata";
        QTest::newRow("prezzo durata") << "PrezzoDurataIntervento";
    }

    // A point typed in an amount of the price row is the decimal comma, and the total
    // reads 25,5 and not 255.
    void importiConPunto()
    {
        QFETCH(QString, casella);
        Ambiente amb;
        // Without a fee, and with the three addends cleared below, the amount typed is the only
        // one in the sum.
        Globali::PrezzoDirittoDiChiamata = 0;
        auto *f = apri();
        for (const char *nome : {"PrezzoDirittoDiChiamata", "PrezzoDurataIntervento", "TotaleArticoli2"})
            Prova::controllo<QLineEdit>(f, nome)->clear();
        auto *box = Prova::controllo<QLineEdit>(f, casella);
        Prova::digita(box, "25.5");
        QCOMPARE(box->text(), QStringLiteral("25,5"));
        // A double click on the document price calculates it again from the row's amounts. If the
        // typed point were taken for a thousands separator, the result would be 255,00.
        QTest::mouseDClick(Prova::controllo(f, "PrezzoDocumento"), Qt::LeftButton);
        QCOMPARE(testo(f, "PrezzoDocumento"), QStringLiteral("25,50"));
    }

    // The parts total is the parts grid's: a key typed into it changes nothing.
    void totalePezziNonSiDigita()
    {
        Ambiente amb;
        auto *f = apri(schedaSalvata());
        auto *pezzi = Prova::controllo<QLineEdit>(f, "TotaleArticoli2");
        // The box is read-only, yet a key is still sent to it: the window handles keys itself and
        // could mark the sheet as changed even when the text does not move.
        QVERIFY(pezzi->isReadOnly());
        Prova::digita(pezzi, "9");
        QCOMPARE(pezzi->text(), QStringLiteral("60,00"));
        QVERIFY(!f->modificato());
    }

    // Amounts of a million and more are shown whole and saved back unchanged; the box
    // limit holds for typing only.
    void importoOltreIlMilione()
    {
        Ambiente amb;
        const qint64 indice = schedaSalvata();
        // No WHERE is needed, as there is one sheet only. The amounts are written directly because
        // they are longer than what the boxes let a user type.
        database().esegui("UPDATE TabellaInterventi SET PrezzoDocumento = 1234567.89, AccontoDocumento = 1000000.5");
        auto *f = apri(indice);
        QCOMPARE(testo(f, "PrezzoDocumento"), QStringLiteral("1.234.567,89"));
        QCOMPARE(testo(f, "AccontoDocumento"), QStringLiteral("1.000.000,50"));
        // Another box is edited, so that the save writes the two amounts from what the window
        // shows without anyone having touched them.
        scrivi(f, "Riferimento", "x");
        amb.copione()
            .messaggio(interventi::DomandaModifica, Dialoghi::Risposta::Si)
            .messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        QCOMPARE(database().scalare("SELECT PrezzoDocumento FROM TabellaInterventi").toDouble(), 1234567.89);
        QCOMPARE(database().scalare("SELECT AccontoDocumento FROM TabellaInterventi").toDouble(), 1000000.5);
        auto *prezzo = Prova::controllo<QLineEdit>(f, "PrezzoDocumento");
        prezzo->clear();
        // Eleven digits are typed and the last is dropped, since the box takes ten characters from
        // the keyboard. The loaded "1.234.567,89" has twelve and was shown whole.
        Prova::digita(prezzo, "12345678901");
        QCOMPARE(prezzo->text(), QStringLiteral("1234567890"));
    }

    // One long name typed on two new sheets is one customer, stored whole: the second
    // sheet meets the first one's customer and says so.
    void nomeLungoDueVolte()
    {
        Ambiente amb;
        // 120 characters in two different halves, so that a name cut anywhere on its way to the
        // archive is not equal to this one.
        const QString nome = QString(60, 'L') + QString(60, 'M');
        auto *f = apri();
        scrivi(f, "Cliente", nome);
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        // No answer is queued for this click: the sheet has just been saved, so there is nothing
        // to ask about.
        Prova::clicca(f, "Command2");
        scrivi(f, "Cliente", nome);
        amb.copione().messaggio(core::MessaggioClienteEsistente);
        Prova::clicca(f, "Registra");
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaContatti"), 1);
        QCOMPARE(database().scalare("SELECT RagSociale FROM TabellaContatti").toString(), nome);
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaInterventi"), 1);
        QCOMPARE(database().scalare("SELECT Cliente FROM TabellaInterventi").toString(), nome);
    }

    // A refusal raised while the second tab is in front shows the tab that holds the box.
    void rifiutoDallaSecondaScheda()
    {
        Ambiente amb;
        auto *f = apri();
        scrivi(f, "Cliente", "Neri");
        scrivi(f, "Data", "");
        auto *schede = Prova::controllo<QTabWidget>(f, "SSTab1");
        // The tab is changed after the boxes are filled, so the box at fault lies on a page that
        // is not visible and could not take the focus as it is.
        schede->setCurrentIndex(1);
        amb.copione().messaggio("VALORIZZARE IN MODO CORRETTO I CAMPI OBBLIGATORI: IL CAMPO Data E' VUOTO O NON E' CORRETTO");
        Prova::clicca(f, "Registra");
        QCOMPARE(schede->currentIndex(), 0);
        // Asks the window for its own focus widget, which does not depend on the window being the
        // active one on the desktop.
        QCOMPARE(f->focusWidget(), Prova::controllo(f, "Data"));

        // The date is put right first, otherwise the earlier check would stop the save before the
        // address is looked at. This refusal comes from the writing of the customer, another path
        // from that of the missing date.
        scrivi(f, "Data", oggi());
        scrivi(f, "Indirizzo", QString(63, 'x'));
        schede->setCurrentIndex(1);
        amb.copione().messaggioCheIniziaCon("IL CAMPO Indirizzo ACCETTA AL MASSIMO 50 CARATTERI");
        Prova::clicca(f, "Registra");
        QCOMPARE(schede->currentIndex(), 0);
        QCOMPARE(f->focusWidget(), Prova::controllo(f, "Indirizzo"));
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaInterventi"), 0);
    }

    // Saved print choices come back at the next opening.
    void opzioniStampa()
    {
        Ambiente amb;
        auto *f = apri();
        // With nothing stored yet neither of the two print choices is selected.
        QVERIFY(!Prova::controllo<QAbstractButton>(f, "ConAnteprima")->isChecked());
        QVERIFY(!Prova::controllo<QAbstractButton>(f, "Diretta")->isChecked());
        Prova::clicca(f, "Diretta");
        Prova::clicca(f, "ConPrezzi");
        QVERIFY(f->stampaConPrezzi());
        // The choice is stored by the click itself, while the window is still open, and does not
        // wait for the closing.
        QCOMPARE(LeggiVariabileTesto("F_SchedaIntervento_ConPrezzi"), QStringLiteral("1"));
        Finestre::scarica<F_SchedaIntervento>();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        f = apri();
        QVERIFY(Prova::controllo<QAbstractButton>(f, "Diretta")->isChecked());
        QVERIFY(!Prova::controllo<QAbstractButton>(f, "ConAnteprima")->isChecked());
        QVERIFY(spuntato(f, "ConPrezzi"));
        QVERIFY(f->stampaConPrezzi());
    }

    // Picture of the window on a loaded sheet, for the documentation (on request).
    void immagine()
    {
        const QString destinazione = qEnvironmentVariable("BREVANTO_IMMAGINE_SCHEDA");
        // Skipped unless the variable names a file to write, so a normal run leaves no picture
        // behind and does not depend on a place to put it.
        if (destinazione.isEmpty())
            QSKIP("BREVANTO_IMMAGINE_SCHEDA not set");
        Ambiente amb;
        Globali::AbilitaGestioneCantieri = true;
        Globali::AbilitaAllegatoG = true;
        auto *f = apri(schedaSalvata());
        // At least 900 by 600, and more if the controls ask for it, so that nothing is cut off in
        // the picture.
        f->resize(f->sizeHint().expandedTo(QSize(900, 600)));
        // Gives the event loop a moment to apply the new size and lay out the controls before the
        // window is grabbed.
        QTest::qWait(50);
        QVERIFY(f->grab().save(destinazione));
    }
};

// Supplies main() with a QApplication, which the widgets need. The classes with Q_OBJECT are
// defined in this source and not in a header, so the generated moc code has to be included after
// them.
QTEST_MAIN(TestFinestraScheda)
#include "tst_f_schedaintervento.moc"
