// The job-site sheet driven through its controls on a real archive, with the real
// customer card.

#include "Ambiente.h"
#include "ApriScheda.h"
#include "Postazione.h"
#include "SopraIlCopione.h"

#include "cantieri/Cantiere.h"
#include "cantieri/F_Cantieri.h"
#include "contatti/F_Contatti.h"
#include "core/Finestre.h"
#include "core/Globali.h"
#include "record/Routines.h"
#include "platform/Griglia.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace cantieri;

namespace {

db::Database &database() { return db::Database::istanza(); }

using Prova::conta;

// Puts a customer straight into the table, without the customer card, and returns its key.
qint64 cliente(const QString &nome, const QString &indirizzo = "Via Roma 1", const QString &telefono = "051 1111")
{
    return database().inserisci("TabellaContatti", {"RagSociale", "Indirizzo", "InfoTel"}, {nome, indirizzo, telefono});
}

// Stores a job site through the same salva the sheet's tests rely on. The customer is looked up by
// name, so cliente() has to be called first. The price is 100 with no contract or variation price
// behind it, which postazioniPrezzoCommessa counts on to tell a stored price from one worked out
// again.
qint64 cantiere(qint64 numero, const QString &nome = "ROSSI")
{
    Cantiere c;
    c.numeroCommessa = numero;
    c.cliente = nome;
    c.indiceCliente = database().scalare("SELECT Indice FROM TabellaContatti WHERE RagSociale = ?", {nome}).toLongLong();
    c.dataInizio = QDate(2024, 1, 10);
    c.stato = "In Corso";
    c.prezzo = 100;
    return salva(database(), c, std::nullopt).indice;
}

// Stores a day on a job site that exists already, one row of 2 hours at 30, so 60, for each
// technician named. The job site is loaded afresh each time, so the header is saved as it stands
// in the archive.
void giorno(qint64 indice, const QDate &data, const QString &titolo, const QString &nota, const QStringList &tecnici)
{
    GiornoDaSalvare g;
    g.giorno = {data, titolo};
    g.note = nota;
    for (const QString &t : tecnici)
        g.righe[size_t(Genere::Tecnici)].push_back({t, {}, 2, 30, 60});
    // A day already stored is marked as loaded from itself, so the save replaces it; otherwise it
    // would be refused as existing.
    g.caricato = giornoEsiste(database(), indice, g.giorno) ? std::optional<Giorno>(g.giorno) : std::nullopt;
    // A failed check returns from this helper alone. The test is marked failed but its next lines
    // still run.
    QCOMPARE(salva(database(), *carica(database(), indice), g).esito, Esito::Registrata);
}

// The key travels through Globali::IndiceCantiereDaAprire; 0 opens a new job site. The sheet sets
// the global back to 0 once it has loaded the record but keeps a key that names none, so the tests
// that open such a key clear it themselves.
F_Cantieri *apri(qint64 indice = 0)
{
    return Prova::apriScheda<F_Cantieri>(Globali::IndiceCantiereDaAprire, indice);
}

using Prova::testo;
using Prova::scrivi;

// Types into a box as the user does (the change counts as an edit).
void digita(QWidget *f, const QString &nome, const QString &valore)
{
    // The box takes the focus first, so the keys go where a user's would. A line edit has its text
    // selected so that typing replaces it; in other controls the keys are added to what is there.
    QWidget *w = Prova::controllo(f, nome);
    Prova::fuoco(w);
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->selectAll();
    Prova::digita(w, valore);
}

// The texts in list order, each as "01/03/2024 - Getto". An untitled day keeps the dash and the
// space after it.
QStringList giorniElencati(QWidget *f)
{
    auto *l = Prova::controllo<QListWidget>(f, "Giorni");
    QStringList v;
    for (int i = 0; i < l->count(); ++i)
        v << l->item(i)->text();
    return v;
}

// Sends the list's signal without a mouse event, so it runs what the sheet does on a click but
// moves neither the current row nor the focus by itself. giorniSoloColMouse uses a true click for
// that. The row must exist: the list gives a null item beyond its end.
void scegliGiorno(QWidget *f, int riga)
{
    auto *l = Prova::controllo<QListWidget>(f, "Giorni");
    emit l->itemClicked(l->item(riga));
}

// The heading row is left out, so a grid with no rows gives an empty list. In GrigliaTecnici
// column 2 holds the row number, 4 the technician and 6 the hourly price.
QStringList colonna(QWidget *f, const QString &griglia, int c) { return Prova::colonna(Prova::controllo<Griglia>(f, griglia), c); }

QString oggi() { return QDate::currentDate().toString("dd/MM/yyyy"); }

// Reads the archive, not the grid, so it shows what was stored. It covers the whole job site
// without regard to the day, ordered by row number, so its order means something just where one
// day has technicians.
QStringList tecniciRegistrati(qint64 indice)
{
    QStringList v;
    database().scorri("SELECT Descrizione FROM TabellaAssociataCantieri WHERE IndiceAssociatoCantiere = ? "
                      "AND Tipo = 'Tecnici' ORDER BY IndiceRiga",
                      {indice}, [&](const db::RigaCorrente &r) { v << r.testo(0); });
    return v;
}

// A job site with the day 01/03/2024 "Getto" (two technicians) shown on the sheet; then
// the other workstation does `altrui` to it (nullptr when it could not).
F_Cantieri *giornoAperto(Ambiente &amb, qint64 &indice, const QStringList &altrui)
{
    // The caller gets the key through `indice` because the return value is the sheet. Job site
    // number 1 and the customer are stored here, so a test using this starts from an empty
    // archive.
    cliente("ROSSI");
    indice = cantiere(1);
    giorno(indice, QDate(2024, 3, 1), "Getto", "nota", {"Mario", "Luca"});
    auto *f = apri(indice);
    // The day is picked before the other workstation acts. The sheet therefore holds the older
    // state, and what was changed there can be told from what is changed here when it saves.
    scegliGiorno(f, 0);
    // The other workstation saves (or deletes) the job site while this sheet shows it.
    if (!altrui.isEmpty() && !altraPostazione(amb, "helper_cantieri_postazione", QStringList{QString::number(indice)} + altrui))
        return nullptr;
    // With an empty `altrui` nobody else has touched the job site. Callers check the pointer
    // first, since null means the helper process failed.
    return f;
}

// Runs `fai` (once) while the delete's question of a day is on the screen.
class AllaDomandaDiCancellazione : public SopraIlCopione {
public:
    // Takes the action to run; it waits in m_fai until the question arrives.
    explicit AllaDomandaDiCancellazione(std::function<void()> fai) : m_fai(std::move(fai)) {}
    Dialoghi::Risposta messaggio(const Dialoghi::Messaggio &m) override
    {
        // Exchange empties m_fai before the action starts, so the same question shown again, even
        // during the action, cannot run it twice.
        if (m_fai && m.testo.startsWith(QLatin1String("ATTENZIONE QUESTA OPERAZIONE CANCELLERA' IL GIORNO ")))
            std::exchange(m_fai, {})();
        // The message goes on to the script after the action has run. The user's answer thus
        // always comes later than the other workstation's change.
        return SopraIlCopione::messaggio(m);
    }

private:
    // Empty once it has been run.
    std::function<void()> m_fai;
};

// ROSSI's job site on the sheet, with the days 01/03/2024 "A" ("nota A", Mario) and
// 02/03/2024 "B" ("nota B", Luca).
F_Cantieri *dueGiorni()
{
    // Stored before the sheet is opened, so both days are in its list. None is shown yet: the
    // tests pick one with scegliGiorno.
    cliente("ROSSI");
    const qint64 indice = cantiere(1);
    giorno(indice, QDate(2024, 3, 1), "A", "nota A", {"Mario"});
    giorno(indice, QDate(2024, 3, 2), "B", "nota B", {"Luca"});
    return apri(indice);
}

// The sheet saved, to its end.
void registra(Ambiente &amb, F_Cantieri *f)
{
    // The closing message is queued before the click because it comes up while the click is being
    // handled. A test that expects questions during the save queues them before calling this, and
    // the script then holds them in the order they appear.
    amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
    Prova::clicca(f, "Registra");
    // The message alone is not enough: the sheet must also report that its last save succeeded. A
    // failure here leaves this helper, not the test.
    QVERIFY(f->registrazioneRiuscita());
}

// Fills the boxes with 1 hour at 20 and presses the button that puts the row into the grid.
// Nothing is stored until "Registra" is pressed.
void inserisciTecnico(QWidget *f, const QString &nome)
{
    Prova::controllo<QComboBox>(f, "Tecnico")->setEditText(nome);
    scrivi(f, "OreTecnico", "1");
    scrivi(f, "PrezzoAdOraTecnico", "20");
    Prova::clicca(f, "InserisciTecnico");
}

} // namespace

class TestFinestraCantieri : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test and each data row. The customer card has to be registered for the
    // sheet to open it, as schedaClienteAndataERitorno does.
    void init() { Finestre::registra<F_Contatti>(); }

    void apreNuovoOConsegnato()
    {
        Ambiente amb;
        cliente("ROSSI");
        const qint64 indice = cantiere(7);
        // The only stored day is not today's; that matters below, where the sheet lists it without
        // showing it.
        giorno(indice, QDate(2024, 3, 1), "Getto", "nota", {"Mario"});
        {
            // A new job site: the number proposed is one above the highest stored, 7 + 1 = 8, the
            // date is today's and the grids hold their heading row alone.
            auto *f = apri();
            QCOMPARE(testo(f, "NumeroCommessa"), QString("8"));
            QCOMPARE(testo(f, "DataInizio"), oggi());
            QCOMPARE(testo(f, "Stato"), QString("In Corso"));
            // isVisibleTo asks whether the control would show with its sheet, so the answer does
            // not depend on the sheet being on the screen.
            QVERIFY(!Prova::controllo(f, "Lucchetto")->isVisibleTo(f));
            QVERIFY(!Prova::controllo(f, "Command9")->isVisibleTo(f));
            QVERIFY(giorniElencati(f).isEmpty());
            QCOMPARE(Prova::controllo<Griglia>(f, "GrigliaTecnici")->rows(), 1);
            // The sheet is unloaded so that the next apri loads a fresh one and reads the key
            // again.
            Finestre::scarica<F_Cantieri>();
        }
        {
            auto *f = apri(indice);
            // The key is used up by the load; left there, it would decide what the next sheet
            // opens on.
            QCOMPARE(Globali::IndiceCantiereDaAprire, 0);
            QCOMPARE(testo(f, "NumeroCommessa"), QString("7"));
            QCOMPARE(testo(f, "Cliente"), QString("ROSSI"));
            QCOMPARE(testo(f, "Prezzo"), QString("100,00"));
            QCOMPARE(giorniElencati(f), QStringList{"01/03/2024 - Getto"});
            // The day is in the list but its boxes stay empty until it is picked.
            QCOMPARE(testo(f, "Data"), QString());
            QVERIFY(Prova::controllo(f, "Lucchetto")->isVisibleTo(f));
            // Filling the boxes from the record must not count as an edit, or closing an untouched
            // sheet would ask to save it.
            QVERIFY(!f->modificato());
            Finestre::scarica<F_Cantieri>();
        }
        {
            // A key naming no job site: nothing loaded, the key kept.
            auto *f = apri(indice + 50);
            QCOMPARE(Globali::IndiceCantiereDaAprire, qint32(indice + 50));
            QCOMPARE(testo(f, "NumeroCommessa"), QString());
            QCOMPARE(testo(f, "Indice"), QString::number(indice + 50));
        }
        // The sheet left the unknown key in place; cleared here so that it does not reach the next
        // test.
        Globali::IndiceCantiereDaAprire = 0;
    }

    // Each row gives the number in the box, the button pressed and the number expected after it.
    // The stored numbers are 3, 7 and 12: at either end the sheet stays where it is, an empty box
    // counts as before the first, and 13, the number of a new sheet, goes back to 12.
    void scorre_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("pulsante");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("avanti") << "3" << "Avanti" << "7";
        QTest::newRow("indietro") << "7" << "Indietro" << "3";
        QTest::newRow("avanti dall'ultimo") << "12" << "Avanti" << "12";
        QTest::newRow("indietro dal primo") << "3" << "Indietro" << "3";
        QTest::newRow("indietro da nuovo") << "13" << "Indietro" << "12";
        QTest::newRow("avanti da vuoto") << "" << "Avanti" << "3";
        // Two records are numbered 7. Going forward from 7 must reach 12, not the other 7, where
        // the button would seem to do nothing.
        QTest::newRow("salta i doppi") << "7" << "Avanti" << "12";
    }

    void scorre()
    {
        QFETCH(QString, numero);
        QFETCH(QString, pulsante);
        QFETCH(QString, atteso);
        Ambiente amb;
        cliente("ROSSI");
        for (int n : {3, 7, 12})
            cantiere(n);
        // Inserted directly because salva refuses a number already in use. Older archives can hold
        // such pairs.
        database().inserisci("TabellaCantieri", {"NumeroCommessa", "Cliente"}, {7, "ALTRO"});
        auto *f = apri();
        // The buttons move from the number in the box, whatever record the sheet had loaded.
        scrivi(f, "NumeroCommessa", numero);
        // The question is expected only if writing the number left the sheet changed, so the table
        // need not say which rows do.
        if (f->modificato())
            amb.copione().messaggio("SALVARE LE MODIFICHE APPORTATE?", Dialoghi::Risposta::No);
        Prova::clicca(f, pulsante);
        QCOMPARE(testo(f, "NumeroCommessa"), atteso);
    }

    void lucchetto()
    {
        Ambiente amb;
        cliente("ROSSI");
        const qint64 indice = cantiere(1);
        // Locked in the archive before the sheet opens, so it is the load that has to disable the
        // controls.
        database().esegui("UPDATE TabellaCantieri SET Lucchetto = 1");
        auto *f = apri(indice);
        // What the lock must disable: the header, the day's boxes, the grids and the buttons that
        // add rows or delete.
        const QStringList bloccati = {
            "NumeroCommessa", "DataInizio", "Stato", "Cliente", "Indirizzo", "Informazioni", "Contratto",
            "PrezzoContratto", "Variante", "PrezzoVariante", "Giorni", "NoteGiorno", "Data", "Titolo",
            "InserisciTecnico", "InserisciMateriale", "InserisciSpese", "InserisciCollaboratori", "GrigliaTecnici",
            "GrigliaMateriali", "GrigliaSpese", "GrigliaCollaboratori", "Command4", "Command3", "Command7"};
        // What it must leave enabled: saving, moving between job sites, the phone boxes and the
        // padlock itself, without which the sheet could not be opened up again. The technician
        // boxes stay enabled too, but the button that takes them into the grid does not.
        const QStringList liberi = {"Telefono", "Cellulare", "Registra", "Command5", "Command8", "Command12",
                                    "Command13", "Command1", "Command9", "Command2", "Avanti", "Indietro",
                                    "Fine", "Lucchetto", "Tecnico", "OreTecnico", "GrigliaInterventiAssociati"};
        for (const QString &n : bloccati)
            QVERIFY2(!Prova::controllo(f, n)->isEnabled(), qPrintable(n));
        for (const QString &n : liberi)
            QVERIFY2(Prova::controllo(f, n)->isEnabled(), qPrintable(n));
        // One click on the padlock gives all the listed controls back, with no save in between.
        Prova::clicca(f, "Lucchetto");
        for (const QString &n : bloccati)
            QVERIFY2(Prova::controllo(f, n)->isEnabled(), qPrintable(n));
        // The lock is stored: the user's click is a change, the loader's tick was not.
        QVERIFY(f->modificato());
        // A new sheet is open.
        Prova::clicca(f, "Lucchetto");
        // The padlock has been clicked twice and is closed again, yet the sheet still counts as
        // changed, so leaving it asks. The answer No stores nothing.
        amb.copione().messaggio(QStringLiteral("SALVARE LE MODIFICHE APPORTATE?"), Dialoghi::Risposta::No);
        Prova::clicca(f, "Command2");
        QVERIFY(amb.copione().esaurito());
        // The lock belongs to the job site left behind; the new sheet must not inherit it.
        QVERIFY(Prova::controllo(f, "Giorni")->isEnabled());
        // Without the pictures the lock still works.
        QFile::remove(amb.percorso("lucchetto.bmp"));
        QFile::remove(amb.percorso("lucchettoaperto.bmp"));
        // Unloaded so that the next sheet looks for the pictures again and finds them gone.
        Finestre::scarica<F_Cantieri>();
        f = apri(indice);
        // The archive still holds the lock set at the start, since the clicks were never saved.
        QVERIFY(!Prova::controllo(f, "Data")->isEnabled());
    }

    // Goes through the two questions in turn: No to the first, No to the second, then Yes to both.
    // The same button is pressed last on a sheet with nothing stored behind it.
    void cancellaConDueDomande()
    {
        Ambiente amb;
        cliente("ROSSI");
        const qint64 indice = cantiere(4);
        giorno(indice, QDate(2024, 3, 1), "A", "n", {"Mario"});
        // An intervention tied to job number 4. It is no row of the job site's own table and has
        // to outlive the delete.
        database().inserisci("TabellaInterventi", {"NumeroIntervento", "NumeroCantiereAssociato"}, {1, 4});
        auto *f = apri(indice);
        const QString prima = "ATTENZIONE QUESTA OPERAZIONE CANCELLERA' LA COMMESSA N° 4 , CONTINUARE?";
        const QString seconda =
            "ATTENZIONE QUESTA OPERAZIONE CANCELLERA' LA COMMESSA E TUTTI I MOVIMENTI ASSOCIATI , CONTINUARE?";
        // A No to the first question ends it: the second is not queued here and must not appear.
        amb.copione().messaggio(prima, Dialoghi::Risposta::No);
        Prova::clicca(f, "Command4");
        amb.copione().messaggio(prima, Dialoghi::Risposta::Si).messaggio(seconda, Dialoghi::Risposta::No);
        Prova::clicca(f, "Command4");
        // The heading and one technician are still there after both refusals.
        QCOMPARE(conta("SELECT count(*) FROM TabellaAssociataCantieri"), 2);
        amb.copione()
            .messaggio(prima, Dialoghi::Risposta::Si)
            .messaggio(seconda, Dialoghi::Risposta::Si)
            .messaggio("CANCELLAZIONE EFFETTUATA");
        Prova::clicca(f, "Command4");
        QCOMPARE(conta("SELECT count(*) FROM TabellaCantieri"), 0);
        QCOMPARE(conta("SELECT count(*) FROM TabellaAssociataCantieri"), 0);
        // The delete takes the job site and its own rows but not the intervention that names it.
        QCOMPARE(conta("SELECT count(*) FROM TabellaInterventi"), 1);
        QCOMPARE(testo(f, "Indice"), QString());
        // The sheet turns to a new job site. The archive is empty again, so the number proposed is
        // 1.
        QCOMPARE(testo(f, "NumeroCommessa"), QString("1"));
        // On a sheet with no record both questions are still asked, with the proposed number 1,
        // and only then is the user told to choose a job site.
        amb.copione()
            .messaggio("ATTENZIONE QUESTA OPERAZIONE CANCELLERA' LA COMMESSA N° 1 , CONTINUARE?", Dialoghi::Risposta::Si)
            .messaggio(seconda, Dialoghi::Risposta::Si)
            .messaggio("SELEZIONARE LA COMMESSA DA CANCELLARE");
        Prova::clicca(f, "Command4");
    }

    // The user's own delete of a job site with unsaved edits asks nothing more and speaks of
    // no other workstation; a new sheet, and "Chiudi" closes at once.
    void cancellaConModifiche()
    {
        Ambiente amb;
        cliente("ROSSI");
        const qint64 indice = cantiere(4);
        giorno(indice, QDate(2024, 3, 1), "A", "n", {"Mario"});
        auto *f = apri(indice);
        // The edit that must not bring up the save question, either at the delete or at the
        // closing.
        scrivi(f, "Prezzo", "250");
        QVERIFY(f->modificato());
        // The whole conversation: the two questions and the closing message. The first two are
        // matched by how they begin.
        amb.copione()
            .messaggioCheIniziaCon("ATTENZIONE QUESTA OPERAZIONE CANCELLERA' LA COMMESSA N° 4", Dialoghi::Risposta::Si)
            .messaggioCheIniziaCon("ATTENZIONE QUESTA OPERAZIONE CANCELLERA' LA COMMESSA E TUTTI", Dialoghi::Risposta::Si)
            .messaggio("CANCELLAZIONE EFFETTUATA");
        Prova::clicca(f, "Command4");
        QVERIFY(amb.copione().esaurito());
        QCOMPARE(conta("SELECT count(*) FROM TabellaCantieri"), 0);
        QCOMPARE(conta("SELECT count(*) FROM TabellaAssociataCantieri"), 0);
        // No key and no leftover price: were the edit still on the sheet, a later save could bring
        // the deleted job site back.
        QCOMPARE(testo(f, "Indice"), QString());
        QCOMPARE(testo(f, "Prezzo"), QString());
        QVERIFY(!f->modificato());
        Prova::clicca(f, "Fine");
        // The window is deleted through a deferred event, which is not handled while the test
        // function runs. Sent by hand, so that the next line can see the sheet gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Finestre::caricata<F_Cantieri>());
        // Closing the sheet has not stored the deleted job site again.
        QCOMPARE(conta("SELECT count(*) FROM TabellaCantieri"), 0);
    }

    // Whether the sheet holds a customer's key decides what a typed name means: with A's key it
    // renames A, without a key it makes a new customer.
    void scritturaCliente_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("scelto");     // the sheet holds A's index
        QTest::addColumn<QString>("esito");   // "" saved, else the message
        QTest::addColumn<QStringList>("clienti");
        const QString lungo = QString(120, 'L');
        // A, renamed to 120 letters, must come back entire. The expected names are in alphabetical
        // order, as the query reads them, so B comes first.
        QTest::newRow("nome lungo scritto intero") << lungo << true << "" << QStringList{"B", lungo};
        QTest::newRow("nuovo") << "C" << false << "" << QStringList{"A", "B", "C"};
        QTest::newRow("A rinominato") << "A2" << true << "" << QStringList{"A2", "B"};
        // Renaming A to the name of another customer would give two customers called B; the save
        // is refused and both stay as they were.
        QTest::newRow("B rifiutato") << "B" << true << "IL CLIENTE INSERITO ESISTE GIA', SELEZIONARLO DALL'ELENCO"
                                     << QStringList{"A", "B"};
    }

    void scritturaCliente()
    {
        QFETCH(QString, nome);
        QFETCH(bool, scelto);
        QFETCH(QString, esito);
        QFETCH(QStringList, clienti);
        Ambiente amb;
        const qint64 a = cliente("A", "Via A", "051 1");
        cliente("B", "Via B", "051 2");
        auto *f = apri();
        // Typing the name is not enough to choose a customer: the list's activated signal makes
        // the sheet take its key and phone, which the two checks confirm before the name is
        // overwritten.
        if (scelto) {
            auto *c = Prova::controllo<QComboBox>(f, "Cliente");
            Prova::fuoco(c);
            Prova::digita(c, "A");
            emit c->activated(0);
            QCOMPARE(testo(f, "IndiceCliente"), QString::number(a));
            QCOMPARE(testo(f, "Telefono"), QString("051 1"));
        }
        scrivi(f, "Cliente", nome);
        scrivi(f, "Telefono", "999");
        scrivi(f, "Indirizzo", "Via Nuova");
        // Queued before the click, and it is one or the other: a refused save shows its reason and
        // no closing message.
        if (!esito.isEmpty())
            amb.copione().messaggio(esito);
        else
            amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        const db::Risultato r = database().query("SELECT RagSociale FROM TabellaContatti ORDER BY RagSociale");
        QStringList nomi;
        for (int i = 0; i < r.conta(); ++i)
            nomi << r.riga(i).testo("RagSociale");
        QCOMPARE(nomi, clienti);
        // The phone typed on the sheet belongs to the job site. It is not written to the customer,
        // whether new, renamed or refused, while the address below is.
        QCOMPARE(conta("SELECT count(*) FROM TabellaContatti WHERE InfoTel = '999'"), 0);
        // The refusal stops the job site too, not just the customer's change.
        QCOMPARE(conta("SELECT count(*) FROM TabellaCantieri"), esito.isEmpty() ? 1 : 0);
        if (esito.isEmpty()) {
            QCOMPARE(database().scalare("SELECT Cliente FROM TabellaCantieri").toString(), nome);
            QCOMPARE(database().scalare("SELECT Telefono FROM TabellaCantieri").toString(), QString("999"));
            // The join goes through IndiceCliente, so it also proves that the job site points to
            // the customer that received the name and the new address.
            QCOMPARE(conta("SELECT count(*) FROM TabellaContatti c JOIN TabellaCantieri k ON k.IndiceCliente = c.Indice "
                           "WHERE c.RagSociale = ? AND c.Indirizzo = 'Via Nuova'", {nome}), 1);
        }
    }

    // Opens the customer card from the sheet, picks another customer there and returns. The sheet
    // must then take the key, name, address and phone of the one chosen, and store that key.
    void schedaClienteAndataERitorno()
    {
        Ambiente amb;
        const qint64 rossi = cliente("ROSSI IMPIANTI");
        const qint64 verdi = cliente("VERDI SRL", "Via Verde 2", "051 2222");
        const qint64 indice = cantiere(4, "ROSSI IMPIANTI");
        auto *f = apri(indice);
        QCOMPARE(testo(f, "IndiceCliente"), QString::number(rossi));
        Prova::clicca(f, "Command5");
        // Works on the customer card, which opens with the sheet's customer, and looks for the
        // other one by the letters "VER".
        Prova::altroClienteDallaScheda("ROSSI IMPIANTI", "VER");
        // A check failing inside the helper ends the helper only. Without this test the lines
        // below would report errors that merely follow from the first.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(testo(f, "IndiceCliente"), QString::number(verdi));
        QCOMPARE(testo(f, "Cliente"), QString("VERDI SRL"));
        QCOMPARE(testo(f, "Indirizzo"), QString("Via Verde 2"));
        QCOMPARE(testo(f, "Telefono"), QString("051 2222"));
        // The change of customer counts as an edit, so the user cannot lose it by closing without
        // being asked.
        QVERIFY(f->modificato());
        // The card's request has been taken up; left set, it would act on a later sheet.
        QVERIFY(!Globali::ClienteDaCaricare);
        registra(amb, f);
        QCOMPARE(conta("SELECT IndiceCliente FROM TabellaCantieri"), verdi);
    }

    // A dot may stand for the decimals or for the thousands. "1500.50" is 1500,50, while in
    // "1.500,50" the comma marks the decimals and the dot only groups. The last row adds 1:
    // 1500,50 + 1 = 1501,50.
    void prezzi_data()
    {
        QTest::addColumn<QString>("contratto");
        QTest::addColumn<QString>("variante");
        // True sends the keys one by one, false puts the whole text in at once as a paste does;
        // the two ways must lead to the same price.
        QTest::addColumn<bool>("digitato");
        QTest::addColumn<QString>("prezzo");
        QTest::addColumn<double>("memorizzato");
        QTest::newRow("virgola") << "1500" << "250,5" << true << "1.750,50" << 1750.5;
        QTest::newRow("punto digitato") << "1500.50" << "" << true << "1.500,50" << 1500.5;
        QTest::newRow("punto incollato") << "1500.50" << "" << false << "1.500,50" << 1500.5;
        QTest::newRow("migliaia incollate") << "1.500,50" << "1" << false << "1.501,50" << 1501.5;
    }

    void prezzi()
    {
        QFETCH(QString, contratto);
        QFETCH(QString, variante);
        QFETCH(bool, digitato);
        QFETCH(QString, prezzo);
        QFETCH(double, memorizzato);
        Ambiente amb;
        auto *f = apri();
        scrivi(f, "Cliente", "ROSSI");
        if (digitato) {
            digita(f, "PrezzoContratto", contratto);
            digita(f, "PrezzoVariante", variante);
        } else {
            scrivi(f, "PrezzoContratto", contratto);
            scrivi(f, "PrezzoVariante", variante);
        }
        // The price is worked out while the boxes are filled, before any save. An empty variation
        // counts as nothing: 1500,50 stays 1500,50.
        QCOMPARE(testo(f, "Prezzo"), prezzo);
        registra(amb, f);
        QCOMPARE(database().scalare("SELECT Prezzo FROM TabellaCantieri").toDouble(), memorizzato);
        // The stored price must agree with its two stored parts, so a value rounded or misread on
        // one side alone would show.
        QCOMPARE(database().scalare("SELECT PrezzoContratto + PrezzoVariante FROM TabellaCantieri").toDouble(),
                 memorizzato);
    }

    // Numbers the sheet cannot keep as typed are refused before anything is written.
    void numeriFuoriMisura_data()
    {
        // The first value has more than the thirteen whole digits the message allows; the second
        // is a whole number but a negative one. The latter gets its own message, different from
        // the one controlliInOrdine expects for 0, "abc" or an empty box.
        QTest::addColumn<QString>("casella");
        QTest::addColumn<QString>("valore");
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("variante enorme") << "PrezzoVariante" << "99999999999999999999"
                                         << "IL CAMPO PREZZO ACCETTA AL MASSIMO 9.999.999.999.999,99";
        QTest::newRow("commessa negativa") << "NumeroCommessa" << "-7"
                                           << "IL CAMPO N° COMMESSA DEVE CONTENERE UN NUMERO";
    }
    void numeriFuoriMisura()
    {
        QFETCH(QString, casella);
        QFETCH(QString, valore);
        QFETCH(QString, messaggio);
        Ambiente amb;
        auto *f = apri();
        scrivi(f, "Cliente", "ROSSI");
        scrivi(f, casella, valore);
        amb.copione().messaggio(messaggio);
        Prova::clicca(f, "Registra");
        // The focus goes to the box at fault, so the user lands where the correction is needed.
        QCOMPARE(f->focusWidget(), Prova::controllo(f, casella));
        QCOMPARE(conta("SELECT count(*) FROM TabellaCantieri"), 0);
        // ROSSI was not stored before, so a customer found here would have been written ahead of
        // the check.
        QCOMPARE(conta("SELECT count(*) FROM TabellaContatti"), 0);
    }

    // A text longer than its field is refused with the focus on its box, each box found
    // by the field the job site's rule names.
    void testiTroppoLunghi_data()
    {
        // `casella` names the control, `didascalia` the field as the message calls it and
        // `larghezza` the most characters it takes.
        QTest::addColumn<QString>("casella");
        QTest::addColumn<QString>("didascalia");
        QTest::addColumn<int>("larghezza");
        QTest::newRow("telefono") << "Telefono" << "TELEFONO" << 200;
        QTest::newRow("informazioni") << "Informazioni" << "INFORMAZIONI" << 250;
        QTest::newRow("variante") << "Variante" << "VARIANTE" << 250;
    }
    void testiTroppoLunghi()
    {
        QFETCH(QString, casella);
        QFETCH(QString, didascalia);
        QFETCH(int, larghezza);
        Ambiente amb;
        auto *f = apri();
        scrivi(f, "Cliente", "ROSSI");
        // One character over the limit, 201 for the phone: the shortest text that must be refused.
        scrivi(f, casella, QString(larghezza + 1, 'x'));
        amb.copione().messaggio(QStringLiteral("IL CAMPO %1 ACCETTA AL MASSIMO %2 CARATTERI: ACCORCIARE IL TESTO. "
                                               "NULLA E' STATO REGISTRATO").arg(didascalia).arg(larghezza));
        Prova::clicca(f, "Registra");
        QCOMPARE(f->focusWidget(), Prova::controllo(f, casella));
        // The text is not cut to fit: the save stops and the job site is not stored at all.
        QCOMPARE(conta("SELECT count(*) FROM TabellaCantieri"), 0);
    }

    void numeroConZeriDavanti()
    {
        Ambiente amb;
        cliente("ROSSI");
        const qint64 indice = cantiere(12);
        auto *f = apri(indice);
        // Read as a number, "012" is 12, the job site's own number, so the save must neither
        // refuse it as used nor store it differently.
        scrivi(f, "NumeroCommessa", "012");
        registra(amb, f);
        QCOMPARE(conta("SELECT NumeroCommessa FROM TabellaCantieri"), 12);
        // Another job's number is refused.
        cantiere(13);
        // Job site 13 was stored after this sheet opened, so the check must look at the archive at
        // the moment of saving.
        scrivi(f, "NumeroCommessa", "13");
        amb.copione().messaggio("IL NUMERO DI COMMESSA E' GIA' UTILIZZATO: UTILIZZARNE UNO LIBERO");
        Prova::clicca(f, "Registra");
        // Still one job site numbered 13: the sheet's own has kept 12.
        QCOMPARE(conta("SELECT count(*) FROM TabellaCantieri WHERE NumeroCommessa = 13"), 1);
    }

    void caricaConNull()
    {
        Ambiente amb;
        // Just the number is given, so the other columns are left NULL.
        const qint64 vecchio = database().inserisci("TabellaCantieri", {"NumeroCommessa"}, {3});
        // The full and locked job site is shown first, so that its texts and its lock are on the
        // sheet when the nearly empty one follows it.
        const qint64 pieno = database().inserisci(
            "TabellaCantieri",
            {"NumeroCommessa", "Cliente", "Informazioni", "Contratto", "PrezzoContratto", "Lucchetto", "Prezzo"},
            {2, "PIENO", "info", "contr", 5, 1, 5});
        auto *f = apri(pieno);
        QCOMPARE(testo(f, "Informazioni"), QString("info"));
        // From number 2 to number 3. Each NULL must clear its box; a box skipped by the load would
        // still show the text of number 2.
        Prova::clicca(f, "Avanti");
        QCOMPARE(testo(f, "Indice"), QString::number(vecchio));
        for (const char *n : {"Cliente", "DataInizio", "Informazioni", "Contratto", "PrezzoContratto", "Variante",
                              "PrezzoVariante", "Indirizzo"})
            QVERIFY2(testo(f, n).isEmpty(), n);
        // A NULL lock counts as open, and the controls that the previous job site's lock had
        // disabled are enabled again.
        QVERIFY(Prova::controllo(f, "Data")->isEnabled());
    }

    // The checks run in a fixed order: date, customer, number. Each step corrects the field just
    // reported and leaves the next one wrong, so the messages show the order.
    void controlliInOrdine()
    {
        Ambiente amb;
        auto *f = apri();
        // The label goes through fromUtf8 because "N° COMMESSA" holds a character outside ASCII.
        const auto obbligatorio = [](const char *etichetta) {
            return QStringLiteral("VALORIZZARE IN MODO CORRETTO I CAMPI OBBLIGATORI: IL CAMPO %1 E' VUOTO O NON E' "
                                  "CORRETTO").arg(QString::fromUtf8(etichetta));
        };
        // 31 February does not exist, the customer is empty and the number is 0: three faults at
        // once, of which the date must be reported.
        scrivi(f, "DataInizio", "31/02/2024");
        scrivi(f, "NumeroCommessa", "0");
        amb.copione().messaggio(obbligatorio("DATA INIZIO"));
        Prova::clicca(f, "Registra");
        QCOMPARE(f->focusWidget(), Prova::controllo(f, "DataInizio"));
        scrivi(f, "DataInizio", "01/03/2024");
        amb.copione().messaggio(obbligatorio("CLIENTE"));
        Prova::clicca(f, "Registra");
        QCOMPARE(f->focusWidget(), Prova::controllo(f, "Cliente"));
        scrivi(f, "Cliente", "ROSSI");
        // Zero, letters and an empty box are all refused with the same message, and the focus is
        // checked each time.
        for (const char *numero : {"0", "abc", ""}) {
            scrivi(f, "NumeroCommessa", numero);
            amb.copione().messaggio(obbligatorio("N° COMMESSA"));
            Prova::clicca(f, "Registra");
            QCOMPARE(f->focusWidget(), Prova::controllo(f, "NumeroCommessa"));
        }
        QVERIFY(!f->registrazioneRiuscita());
        QCOMPARE(conta("SELECT count(*) FROM TabellaCantieri"), 0);
    }

    // The day list is chosen with the mouse only: after a click the arrows neither choose
    // another day nor move the list's mark off the day shown.
    void giorniSoloColMouse()
    {
        Ambiente amb;
        auto *f = dueGiorni();
        auto *l = Prova::controllo<QListWidget>(f, "Giorni");
        QCOMPARE(l->count(), 2);
        // A true mouse click at the middle of the first row, sent to the viewport because that is
        // the part of a list that receives the mouse. scegliGiorno would not give the list its
        // focus.
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(0)).center());
        // Without the focus the keys below would go elsewhere and the test would pass having tried
        // nothing.
        QCOMPARE(QApplication::focusWidget(), l);
        const QString titolo = testo(f, "Titolo");
        QVERIFY(!titolo.isEmpty());
        const int riga = l->currentRow();
        // Lets pending repaints finish, here and after the keys, so that the two pictures differ
        // only if the list does.
        QCoreApplication::processEvents();
        const QImage prima = l->grab().toImage();
        for (const auto k : {Qt::Key_Down, Qt::Key_End, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_Home})
            QTest::keyClick(QApplication::focusWidget(), k);
        QCoreApplication::processEvents();
        QCOMPARE(l->currentRow(), riga);
        QCOMPARE(testo(f, "Titolo"), titolo);
        // The current row alone does not tell where the mark is drawn; comparing the pictures
        // does.
        QVERIFY(l->grab().toImage() == prima);
    }

    // A day typed under a date that does not exist stops the whole save: neither the
    // header nor the day is written, and the focus goes to the day's date.
    void giornoConDataImpossibile()
    {
        Ambiente amb;
        cliente("ROSSI");
        const qint64 indice = cantiere(1);
        // Two technicians and the heading: the three rows counted further down.
        giorno(indice, QDate(2024, 3, 1), "Getto", "prima nota", {"Mario", "Luca"});
        auto *f = apri(indice);
        scegliGiorno(f, 0);
        // An edit to the header, itself valid, to see that it is held back together with the day.
        digita(f, "Contratto", "nuovo");
        scrivi(f, "Data", "31/02/2025");
        scrivi(f, "NoteGiorno", "nota cambiata");
        amb.copione().messaggio("La data non è corretta");
        Prova::clicca(f, "Registra");
        // After the refusal the sheet must be as the user left it: changed, with the typed note
        // and both technicians, so that correcting the date is all that is needed.
        QCOMPARE(f->focusWidget(), Prova::controllo(f, "Data"));
        QVERIFY(!f->registrazioneRiuscita());
        QVERIFY(f->modificato());
        QCOMPARE(testo(f, "NoteGiorno"), QString("nota cambiata"));
        QCOMPARE(colonna(f, "GrigliaTecnici", 4), (QStringList{"Mario", "Luca"}));
        // The header was not saved ahead of the day's check.
        QCOMPARE(database().scalare("SELECT Contratto FROM TabellaCantieri").toString(), QString());
        QCOMPARE(conta("SELECT count(*) FROM TabellaAssociataCantieri WHERE Giorno = '2024-03-01'"), 3);
        QCOMPARE(database().scalare("SELECT NoteGiorno FROM TabellaAssociataCantieri WHERE Tipo = 'Intestazione'").toString(),
                 QString("prima nota"));

        // A new job site is not stored either.
        scrivi(f, "Data", "01/03/2024");
        // With a date that exists the same edits go through. Saved, the sheet can move to a new
        // job site without asking.
        registra(amb, f);
        Prova::clicca(f, "Command2");
        scrivi(f, "Cliente", "ROSSI");
        // The same fault on a job site with no record yet: it must leave neither a header without
        // its day nor a second job site.
        scrivi(f, "Data", "30/02/2025");
        scrivi(f, "Titolo", "Scavo");
        amb.copione().messaggio("La data non è corretta");
        Prova::clicca(f, "Registra");
        QCOMPARE(conta("SELECT count(*) FROM TabellaCantieri"), 1);
        QCOMPARE(f->focusWidget(), Prova::controllo(f, "Data"));
    }

    // A day typed with no date at all is refused as one under a date that does not exist:
    // nothing of it would be stored. A day with nothing typed into it saves the header
    // alone: an empty new day, or the stored day of today the sheet opened on.
    void giornoSenzaData_data()
    {
        // When true the sheet opens on today's rows with the date box empty, so an empty date does
        // not by itself mean an empty day.
        QTest::addColumn<bool>("oggi");   // the sheet shows today's stored day (Mario)
        QTest::addColumn<QString>("titolo");
        QTest::addColumn<QString>("nota");
        QTest::addColumn<QStringList>("tecnici");
        QTest::addColumn<bool>("rifiutato");
        // The first four rows type something into a day with no date and are refused, whichever
        // part was typed. The next two type nothing and are saved. The last adds a technician to
        // today's rows and is refused again.
        QTest::newRow("titolo, nota e tecnici") << false << "Getto" << "solaio" << QStringList{"Mario", "Luca"} << true;
        QTest::newRow("solo tecnici") << false << "" << "" << QStringList{"Mario"} << true;
        QTest::newRow("solo la nota") << false << "" << "solaio" << QStringList{} << true;
        QTest::newRow("solo il titolo") << false << "Getto" << "" << QStringList{} << true;
        QTest::newRow("giorno vuoto") << false << "" << "" << QStringList{} << false;
        QTest::newRow("giorno di oggi com'era") << true << "" << "" << QStringList{} << false;
        QTest::newRow("giorno di oggi con un tecnico in piu'") << true << "" << "" << QStringList{"Luca"} << true;
    }
    void giornoSenzaData()
    {
        QFETCH(bool, oggi);
        QFETCH(QString, titolo);
        QFETCH(QString, nota);
        QFETCH(QStringList, tecnici);
        QFETCH(bool, rifiutato);
        Ambiente amb;
        cliente("ROSSI");
        const qint64 indice = cantiere(1);
        // A day of another date, there in both cases, to show that it is left alone whatever
        // happens to the undated one.
        giorno(indice, QDate(2024, 3, 1), "Scavo", "prima nota", {"Anna"});
        if (oggi)
            giorno(indice, QDate::currentDate(), "", "di oggi", {"Mario"});
        auto *f = apri(indice);
        // "Nuovo Giorno" gives an empty day to type into. It is not pressed for today's day, which
        // the sheet shows as soon as it opens.
        if (!oggi)
            Prova::clicca(f, "Command7");
        // The header edit tells the outcomes apart: stored when the save goes through, missing
        // when it is refused.
        digita(f, "Contratto", "nuovo");
        if (!titolo.isEmpty())
            digita(f, "Titolo", titolo);
        if (!nota.isEmpty())
            scrivi(f, "NoteGiorno", nota);
        for (const QString &t : tecnici)
            inserisciTecnico(f, t);
        // Checked just before saving: in each case the date box is empty, and that is what the
        // save has to judge.
        QCOMPARE(testo(f, "Data"), QString());
        // The same count is expected after both outcomes: a refusal writes nothing and an accepted
        // save changes the header alone.
        const qint64 righe = conta("SELECT count(*) FROM TabellaAssociataCantieri");
        amb.copione().messaggio(rifiutato ? "La data non è corretta" : "REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        QCOMPARE(conta("SELECT count(*) FROM TabellaAssociataCantieri"), righe);
        if (!rifiutato) {
            QVERIFY(f->registrazioneRiuscita());
            QCOMPARE(database().scalare("SELECT Contratto FROM TabellaCantieri").toString(), QString("nuovo"));
            return;
        }
        QVERIFY(!f->registrazioneRiuscita());
        QVERIFY(f->modificato());
        QCOMPARE(f->focusWidget(), Prova::controllo(f, "Data"));
        QCOMPARE(database().scalare("SELECT Contratto FROM TabellaCantieri").toString(), QString());
        QCOMPARE(testo(f, "Titolo"), titolo);
        // The grid keeps what was typed, after the rows that were there: Mario and Luca for
        // today's day, the technicians of the data row otherwise.
        QCOMPARE(colonna(f, "GrigliaTecnici", 4), (oggi ? QStringList{"Mario"} : QStringList{}) + tecnici);
        // The day of today ends here; the rest is about a new day that is now given its date.
        if (oggi)
            return;
        QCOMPARE(testo(f, "NoteGiorno"), nota);
        // Given a date, the day is stored whole.
        scrivi(f, "Data", "02/03/2024");
        registra(amb, f);
        // What the refusal kept on the sheet is now stored: as many technicians as typed, possibly
        // none, and the note on the heading row.
        QCOMPARE(conta("SELECT count(*) FROM TabellaAssociataCantieri WHERE Giorno = '2024-03-02' AND Tipo = 'Tecnici'"),
                 tecnici.size());
        QCOMPARE(database().scalare("SELECT NoteGiorno FROM TabellaAssociataCantieri WHERE Giorno = '2024-03-02' "
                                    "AND Tipo = 'Intestazione'").toString(), nota);
    }

    // A job site opened by a key whose record another workstation deleted: the grids are
    // laid out as on a new job site, a row put into them stays, and no row that holds
    // nothing is ever stored.
    void apertoSenzaRecord()
    {
        Ambiente amb;
        cliente("ROSSI");
        const qint64 indice = cantiere(1);
        // Deleted between the choice of the key and the opening of the sheet, so the key no longer
        // names a record.
        database().esegui("DELETE FROM TabellaCantieri");
        auto *f = apri(indice);
        // One heading row and more than four columns: column 4 is where the technician's name
        // goes, so a grid not laid out would lose the row put into it.
        for (const char *nome : {"GrigliaTecnici", "GrigliaMateriali", "GrigliaSpese", "GrigliaCollaboratori"}) {
            auto *g = Prova::controllo<Griglia>(f, nome);
            QCOMPARE(g->rows(), 1);
            QVERIFY2(g->cols() > 4, nome);
        }
        QCOMPARE(Prova::controllo<Griglia>(f, "GrigliaTecnici")->textMatrix(0, 4), QString("Tecnico"));
        inserisciTecnico(f, "Mario");
        QCOMPARE(colonna(f, "GrigliaTecnici", 4), QStringList{"Mario"});
        // A customer and a number are typed by hand, since the missing record filled in neither.
        scrivi(f, "Cliente", "BIANCHI");
        scrivi(f, "NumeroCommessa", "1");
        scrivi(f, "Data", "02/03/2024");
        registra(amb, f);
        QCOMPARE(conta("SELECT count(*) FROM TabellaCantieri"), 1);
        // Mario's row is the single detail row. A blank row taken from any of the four grids would
        // raise the count.
        QCOMPARE(conta("SELECT count(*) FROM TabellaAssociataCantieri WHERE Tipo <> 'Intestazione'"), 1);
        QCOMPARE(database().scalare("SELECT Descrizione FROM TabellaAssociataCantieri WHERE Tipo = 'Tecnici'").toString(),
                 QString("Mario"));
        // No record was loaded at the opening, so the key is cleared here for the next test.
        Globali::IndiceCantiereDaAprire = 0;
    }

    void clicSuGiornoChiede()
    {
        Ambiente amb;
        auto *f = dueGiorni();
        scegliGiorno(f, 0);
        // Picking a day fills its boxes, and that must not count as an edit.
        QVERIFY(!f->modificato());
        // One edit to the header and one to the day; a single question covers both.
        digita(f, "Contratto", "nuovo");
        scrivi(f, "NoteGiorno", "nota A cambiata");
        // No: the edits are dropped, the clicked day shown.
        amb.copione().messaggio("SALVARE LE MODIFICHE APPORTATE?", Dialoghi::Risposta::No);
        scegliGiorno(f, 1);
        QCOMPARE(testo(f, "NoteGiorno"), QString("nota B"));
        // The No has also put the header back, so the sheet is unchanged and nothing more will be
        // asked about it.
        QVERIFY(!f->modificato());
        // Yes: saved first, then the clicked day is loaded by its date and title.
        scrivi(f, "Data", "05/03/2024");
        amb.copione()
            .messaggio("SALVARE LE MODIFICHE APPORTATE?", Dialoghi::Risposta::Si)
            .messaggio("REGISTRAZIONE EFFETTUATA");
        scegliGiorno(f, 0);
        // The list has been read again after the save, with "B" at its new date, and the boxes
        // show "A", the day that was clicked.
        QCOMPARE(giorniElencati(f), (QStringList{"01/03/2024 - A", "05/03/2024 - B"}));
        QCOMPARE(testo(f, "Data"), QString("01/03/2024"));
        QCOMPARE(testo(f, "NoteGiorno"), QString("nota A"));
        QCOMPARE(colonna(f, "GrigliaTecnici", 4), QStringList{"Mario"});
        // "Nuovo Giorno" asks too; the new day's empty note is no edit.
        digita(f, "Titolo", "x");
        scrivi(f, "NoteGiorno", "y");
        amb.copione().messaggio("SALVARE LE MODIFICHE APPORTATE?", Dialoghi::Risposta::No);
        Prova::clicca(f, "Command7");
        // The boxes are ready for a new day, with the focus on the date because the date is what a
        // day cannot be stored without.
        QCOMPARE(testo(f, "Data"), QString());
        QCOMPARE(f->focusWidget(), Prova::controllo(f, "Data"));
        // The sheet still counts as changed: closing asks.
        amb.copione().messaggio("SALVARE LE MODIFICHE APPORTATE?", Dialoghi::Risposta::No);
        Prova::clicca(f, "Fine");
    }

    // The title-bar close box runs "Chiudi": a changed sheet asks before it goes.
    void chiusuraDallaCornice()
    {
        Ambiente amb;
        cliente("ROSSI");
        auto *f = apri(cantiere(1));
        digita(f, "Contratto", "nuovo");
        amb.copione().messaggio("SALVARE LE MODIFICHE APPORTATE?", Dialoghi::Risposta::No);
        // Reaches the sheet as a close event, without the "Fine" button being pressed.
        f->close();
        QVERIFY(amb.copione().esaurito());
        // The closed window goes away through a deferred delete, handled here so that the last
        // check finds it gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Finestre::caricata<F_Cantieri>());
    }

    void giornoSpostatoESalvato()
    {
        Ambiente amb;
        cliente("ROSSI");
        const qint64 indice = cantiere(1);
        giorno(indice, QDate(2024, 3, 1), "Getto", "prima nota", {"Mario", "Luca", "Anna"});
        auto *f = apri(indice);
        scegliGiorno(f, 0);
        QCOMPARE(colonna(f, "GrigliaTecnici", 4), (QStringList{"Mario", "Luca", "Anna"}));
        // The hourly price 30 written by giorno(), shown with its two decimals.
        QCOMPARE(colonna(f, "GrigliaTecnici", 6), (QStringList{"30,00", "30,00", "30,00"}));
        // Only the date is changed. The title, the note and the three rows must follow the day to
        // 2 March.
        scrivi(f, "Data", "02/03/2024");
        registra(amb, f);
        // One day in the list: it was moved, not copied.
        QCOMPARE(giorniElencati(f), QStringList{"02/03/2024 - Getto"});
        // After the save no day is shown any more; it has to be picked again to be read back.
        QCOMPARE(testo(f, "Data"), QString());
        QVERIFY(!f->modificato());
        scegliGiorno(f, 0);
        QCOMPARE(colonna(f, "GrigliaTecnici", 4), (QStringList{"Mario", "Luca", "Anna"}));
        // The rows keep their numbers, so the order in which they were entered is kept as well.
        QCOMPARE(colonna(f, "GrigliaTecnici", 2), (QStringList{"1", "2", "3"}));
        QCOMPARE(testo(f, "NoteGiorno"), QString("prima nota"));
        QCOMPARE(conta("SELECT count(*) FROM TabellaAssociataCantieri WHERE Giorno = '2024-03-01'"), 0);
        // Onto another stored day: refused, nothing written.
        giorno(indice, QDate(2024, 3, 9), "Getto", "altro", {});
        scrivi(f, "Data", "09/03/2024");
        amb.copione().messaggio("IL GIORNO 09/03/2024 - Getto ESISTE GIA': SELEZIONARLO DALL'ELENCO");
        Prova::clicca(f, "Registra");
        // The heading and three technicians are still under 2 March, so the refused move deleted
        // nothing.
        QCOMPARE(conta("SELECT count(*) FROM TabellaAssociataCantieri WHERE Giorno = '2024-03-02'"), 4);
        QVERIFY(!f->registrazioneRiuscita());
    }

    void titoliVuotiApostrofiStessaData()
    {
        Ambiente amb;
        cliente("ROSSI");
        const qint64 indice = cantiere(1);
        auto *f = apri(indice);
        // Three days on one date, told apart by the title alone: one without a title, one with an
        // apostrophe that would break a query built by pasting text, and a plain one. Each save
        // leaves the sheet ready for the next day.
        for (const QString &titolo : {QString(), QString("Dell'Orto"), QString("Scavo")}) {
            scrivi(f, "Data", "01/03/2024");
            scrivi(f, "Titolo", titolo);
            scrivi(f, "NoteGiorno", "nota " + titolo);
            registra(amb, f);
        }
        // On the same date the days follow the order of their titles, the empty one first.
        QCOMPARE(giorniElencati(f), (QStringList{"01/03/2024 - ", "01/03/2024 - Dell'Orto", "01/03/2024 - Scavo"}));
        scegliGiorno(f, 1);
        QCOMPARE(testo(f, "Titolo"), QString("Dell'Orto"));
        QCOMPARE(testo(f, "NoteGiorno"), QString("nota Dell'Orto"));
        // An untitled day is found again by its empty title and is not taken for either of the
        // others.
        scegliGiorno(f, 0);
        QCOMPARE(testo(f, "Titolo"), QString());
        QCOMPARE(testo(f, "NoteGiorno"), QString("nota "));
        // With no title there is nothing between the dash and the comma but the two spaces around
        // it.
        amb.copione()
            .messaggio("ATTENZIONE QUESTA OPERAZIONE CANCELLERA' IL GIORNO 01/03/2024 -  , CONTINUARE?",
                       Dialoghi::Risposta::Si)
            .messaggio("CANCELLAZIONE EFFETTUATA");
        Prova::clicca(f, "Command3");
        QCOMPARE(giorniElencati(f), (QStringList{"01/03/2024 - Dell'Orto", "01/03/2024 - Scavo"}));
        // The day deleted was the one shown. With none shown the button asks for a choice and must
        // not pass on to the next in the list.
        amb.copione().messaggio("SELEZIONARE I GIORNI DA CANCELLARE");
        Prova::clicca(f, "Command3");
    }

    // Two workstations on one job site: what the other saved meanwhile stays, the padlock
    // it closed included, unless this sheet changed the same thing.
    void postazioniCampiDiversi_data()
    {
        // `altrui` holds the command for the other workstation's process, without the job site's
        // key, which giornoAperto puts in front. The next two columns say what that command
        // stores, the last two what is typed here.
        QTest::addColumn<QStringList>("altrui");
        QTest::addColumn<QString>("campoAltrui");
        QTest::addColumn<QString>("valoreAltrui");
        QTest::addColumn<QString>("casellaMia");
        QTest::addColumn<QString>("valoreMio");
        QTest::newRow("informazioni altrui, contratto mio")
            << QStringList{"campo", "Informazioni", "da A"} << "Informazioni" << "da A" << "Contratto" << "C-2";
        // The lock closed over there must hold here after the save, though this sheet was open and
        // unlocked when it was edited.
        QTest::newRow("lucchetto altrui, informazioni mie")
            << QStringList{"lucchetto"} << "Lucchetto" << "1" << "Informazioni" << "da B";
        QTest::newRow("telefono altrui, indirizzo mio")
            << QStringList{"campo", "Telefono", "051 9"} << "Telefono" << "051 9" << "Indirizzo" << "Via Nuova";
    }
    void postazioniCampiDiversi()
    {
        QFETCH(QStringList, altrui);
        QFETCH(QString, campoAltrui);
        QFETCH(QString, valoreAltrui);
        QFETCH(QString, casellaMia);
        QFETCH(QString, valoreMio);
        Ambiente amb;
        qint64 indice = 0;
        auto *f = giornoAperto(amb, indice, altrui);
        QVERIFY(f);
        scrivi(f, casellaMia, valoreMio);
        // No question is queued: changes to different fields are to be joined without asking.
        registra(amb, f);
        // The column name is joined to the text because a parameter can stand for a value but not
        // for a column.
        const auto campo = [&](const QString &nome) {
            return database().scalare("SELECT " + nome + " FROM TabellaCantieri WHERE Indice = ?", {indice}).toString();
        };
        // Both changes are in the archive. Writing the whole sheet back would have restored the
        // other field to its value at opening.
        QCOMPARE(campo(campoAltrui), valoreAltrui);
        QCOMPARE(campo(casellaMia), valoreMio);
        QCOMPARE(testo(f, casellaMia), valoreMio);
        if (campoAltrui == "Lucchetto") {
            // Shown closed, as stored.
            QVERIFY(Prova::controllo<QCheckBox>(f, "Lucchetto")->isChecked());
            QVERIFY(!Prova::controllo(f, "Informazioni")->isEnabled());
        } else
            QCOMPARE(testo(f, campoAltrui), valoreAltrui);
        // A change to the header must leave the rows of the shown day as they were.
        QCOMPARE(tecniciRegistrati(indice), (QStringList{"Mario", "Luca"}));
    }

    // Rows of the day: a technician added there and one added here both stay; a note
    // changed there stays on every row of the day.
    void postazioniRigheDiverse_data()
    {
        // The arguments of the other workstation's command, then the technicians and the note
        // expected after this sheet has added Piero.
        QTest::addColumn<QStringList>("altrui");
        QTest::addColumn<QStringList>("tecnici");
        QTest::addColumn<QString>("nota");
        // Anna was stored first but comes last: this sheet's rows keep their places, 1 to 3, and
        // the other's follows them.
        QTest::newRow("tecnico altrui") << QStringList{"tecnico", "01/03/2024", "Getto", "Anna"}
                                        << QStringList{"Mario", "Luca", "Piero", "Anna"} << "nota";
        QTest::newRow("nota altrui") << QStringList{"nota", "01/03/2024", "Getto", "da A"}
                                     << QStringList{"Mario", "Luca", "Piero"} << "da A";
    }
    void postazioniRigheDiverse()
    {
        QFETCH(QStringList, altrui);
        QFETCH(QStringList, tecnici);
        QFETCH(QString, nota);
        Ambiente amb;
        qint64 indice = 0;
        auto *f = giornoAperto(amb, indice, altrui);
        QVERIFY(f);
        inserisciTecnico(f, "Piero");
        registra(amb, f);
        // Neither added row may push out the other, as would happen if the day were replaced by
        // what this sheet holds.
        QCOMPARE(tecniciRegistrati(indice), tecnici);
        QCOMPARE(conta("SELECT count(*) FROM TabellaAssociataCantieri WHERE IndiceAssociatoCantiere = ? AND "
                       "Tipo = 'Intestazione'", {indice}), 1);
        // IS NOT also counts a NULL, which a plain <> would pass over. Zero means that each row,
        // Piero's included, carries the same note, date and title.
        QCOMPARE(conta("SELECT count(*) FROM TabellaAssociataCantieri WHERE IndiceAssociatoCantiere = ? AND "
                       "(NoteGiorno IS NOT ? OR Giorno IS NOT '2024-03-01' OR Titolo IS NOT 'Getto')", {indice, nota}),
                 0);
        // Both workstations added a third row. As many distinct numbers as technicians shows that
        // one of the two was numbered again.
        QCOMPARE(conta("SELECT count(DISTINCT IndiceRiga) FROM TabellaAssociataCantieri WHERE Tipo = 'Tecnici'"),
                 tecnici.size());
        scegliGiorno(f, 0);
        QCOMPARE(colonna(f, "GrigliaTecnici", 4), tecnici);
        QCOMPARE(testo(f, "NoteGiorno"), nota);
    }

    // A day given another title or date there is the same day here: the row booked or
    // changed here goes under it, once, nothing asked, and the day keeps its new name.
    void postazioniGiornoRinominato_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("titolo");
        // Chooses between changing a row that exists on both sides and adding one that exists here
        // alone.
        QTest::addColumn<bool>("ore");   // here Luca's hours changed, else a technician booked
        QTest::newRow("titolo, tecnico qui") << "01/03/2024" << "Getto pilastri" << false;
        QTest::newRow("data, tecnico qui") << "02/03/2024" << "Getto" << false;
        QTest::newRow("titolo, ore qui") << "01/03/2024" << "Getto pilastri" << true;
        QTest::newRow("data e titolo, ore qui") << "02/03/2024" << "Pilastri" << true;
    }
    void postazioniGiornoRinominato()
    {
        QFETCH(QString, data);
        QFETCH(QString, titolo);
        QFETCH(bool, ore);
        Ambiente amb;
        qint64 indice = 0;
        // The command gives the day's old date and title, then the new ones. This sheet goes on
        // showing the old name.
        auto *f = giornoAperto(amb, indice, {"giorno", "01/03/2024", "Getto", data, titolo});
        QVERIFY(f);
        if (ore) {
            // A double click on the second row, Luca's, brings it into the boxes. The same button
            // then puts it back in its place: the technicians expected below are still two.
            auto *g = Prova::controllo<Griglia>(f, "GrigliaTecnici");
            g->setRow(2);
            emit g->dblClick(2, 4);
            digita(f, "OreTecnico", "5");
            Prova::clicca(f, "InserisciTecnico");
        } else
            inserisciTecnico(f, "Pino");
        registra(amb, f);
        // One day, under the name given over there. Saving under the name this sheet shows would
        // have split it in two.
        QCOMPARE(giorniElencati(f), QStringList{data + " - " + titolo});
        QCOMPARE(tecniciRegistrati(indice), ore ? QStringList({"Mario", "Luca"}) : QStringList({"Mario", "Luca", "Pino"}));
        // The archive keeps dates as 2024-03-02, while the sheet and the helper use 02/03/2024.
        const QString giorno = QDate::fromString(data, "dd/MM/yyyy").toString(Qt::ISODate);
        // Looks for rows left behind under the old date or title, or without the note.
        QCOMPARE(conta("SELECT count(*) FROM TabellaAssociataCantieri WHERE IndiceAssociatoCantiere = ? AND "
                       "(Giorno IS NOT ? OR Titolo IS NOT ? OR NoteGiorno IS NOT 'nota')", {indice, giorno, titolo}),
                 0);
        QCOMPARE(conta("SELECT count(*) FROM TabellaAssociataCantieri WHERE Tipo = 'Intestazione'"), 1);
        // The 5 hours typed here, or the 2 that giorno() gave to each technician.
        QCOMPARE(database()
                     .scalare("SELECT Qta FROM TabellaAssociataCantieri WHERE Tipo = 'Tecnici' AND Descrizione = 'Luca'")
                     .toDouble(),
                 ore ? 5.0 : 2.0);
        scegliGiorno(f, 0);
        QCOMPARE(testo(f, "Titolo"), titolo);
        QCOMPARE(colonna(f, "GrigliaTecnici", 4), ore ? QStringList({"Mario", "Luca"}) : QStringList({"Mario", "Luca", "Pino"}));
    }

    // A day picked from a list read before another workstation renamed it, moved it to
    // another date or deleted it: found by its key and shown as it is now, or said gone.
    // Its rows stay one day: a row booked on it is stored with them.
    void giornoDaUnElencoVecchio_data()
    {
        // `ora` is the day as the list must show it after the click; empty when the day is gone.
        QTest::addColumn<QStringList>("altrui");
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<QString>("ora");   // empty: gone
        QTest::newRow("rinominato") << QStringList{"giorno", "01/03/2024", "Getto", "01/03/2024", "R1 C2000"}
                                    << "IL GIORNO 01/03/2024 - Getto E' STATO MODIFICATO DA UN'ALTRA POSTAZIONE: ORA E' "
                                       "01/03/2024 - R1 C2000"
                                    << "01/03/2024 - R1 C2000";
        // The date moves as well, so neither the old date nor the old text would find the day:
        // only its key does.
        QTest::newRow("spostato") << QStringList{"giorno", "01/03/2024", "Getto", "17/09/2024", "Getto"}
                                  << "IL GIORNO 01/03/2024 - Getto E' STATO MODIFICATO DA UN'ALTRA POSTAZIONE: ORA E' "
                                     "17/09/2024 - Getto"
                                  << "17/09/2024 - Getto";
        QTest::newRow("cancellato") << QStringList{"cancellagiorno", "01/03/2024", "Getto"}
                                    << "IL GIORNO 01/03/2024 - Getto E' STATO CANCELLATO DA UN'ALTRA POSTAZIONE" << "";
    }
    void giornoDaUnElencoVecchio()
    {
        QFETCH(QStringList, altrui);
        QFETCH(QString, messaggio);
        QFETCH(QString, ora);
        Ambiente amb;
        cliente("ROSSI");
        const qint64 indice = cantiere(1);
        giorno(indice, QDate(2024, 3, 1), "Getto", "nota", {"Mario", "Luca"});
        // The list is read here, before the other workstation acts; the click further down uses
        // what it held.
        auto *f = apri(indice);
        QCOMPARE(giorniElencati(f), QStringList{"01/03/2024 - Getto"});
        QVERIFY(altraPostazione(amb, "helper_cantieri_postazione", QStringList{QString::number(indice)} + altrui));
        // The user is told what happened to the day, and the message names it as it was and as it
        // is now.
        amb.copione().messaggio(messaggio);
        scegliGiorno(f, 0);
        QVERIFY(amb.copione().esaurito());
        if (ora.isEmpty()) {
            // A deleted day leaves the list, and nothing of it stays in the boxes or the grid,
            // from where a save could store it again.
            QVERIFY(giorniElencati(f).isEmpty());
            QVERIFY(testo(f, "Data").isEmpty());
            QVERIFY(colonna(f, "GrigliaTecnici", 4).isEmpty());
            return;
        }
        QCOMPARE(giorniElencati(f), QStringList{ora});
        // The list was read again under its new text, and the day shown must still be the one
        // marked.
        QCOMPARE(Prova::controllo<QListWidget>(f, "Giorni")->selectedItems().size(), 1);
        QCOMPARE(testo(f, "Data") + " - " + testo(f, "Titolo"), ora);
        QCOMPARE(testo(f, "NoteGiorno"), QStringLiteral("nota"));
        QCOMPARE(colonna(f, "GrigliaTecnici", 4), (QStringList{"Mario", "Luca"}));
        // A row added after the day was found again must join the other two under the same
        // heading, not start a day with the old name.
        inserisciTecnico(f, "Pino");
        registra(amb, f);
        QCOMPARE(conta("SELECT count(*) FROM TabellaAssociataCantieri WHERE Tipo = 'Intestazione'"), 1);
        QCOMPARE(tecniciRegistrati(indice), (QStringList{"Mario", "Luca", "Pino"}));
        QCOMPARE(giorniElencati(f), QStringList{ora});
    }

    // "Cancella Giorno Selezionato" on a day another workstation renamed, moved to another
    // date or deleted after this sheet listed it, or while its question was shown: the day
    // is found by its key; the user is asked about it as it is now, and nothing is deleted
    // that the question did not name; a day gone already is said so, never deleted by us.
    void cancellaGiornoDaUnElencoVecchio_data()
    {
        // The first three rows act before the button is pressed, the last three while the question
        // is on the screen. `messaggi` holds in order what the user must see.
        QTest::addColumn<QStringList>("altrui");
        QTest::addColumn<bool>("allaDomanda");   // the other workstation acts while this one asks
        QTest::addColumn<QStringList>("messaggi");   // the question among them, answered Sì
        QTest::addColumn<QString>("resta");       // the day left stored and listed; empty: none
        const QString domanda = "ATTENZIONE QUESTA OPERAZIONE CANCELLERA' IL GIORNO %1 , CONTINUARE?";
        const QString modificato = "IL GIORNO 01/03/2024 - Getto E' STATO MODIFICATO DA UN'ALTRA POSTAZIONE: ORA E' %1";
        const QString cancellato = "IL GIORNO %1 ERA GIA' STATO CANCELLATO.";
        const QStringList rinomina{"giorno", "01/03/2024", "Getto", "01/03/2024", "R1 C2000"};
        const QStringList sposta{"giorno", "01/03/2024", "Getto", "17/09/2024", "Getto"};
        const QStringList cancella{"cancellagiorno", "01/03/2024", "Getto"};
        // Known before the question: the user is told of the new name and then asked about it, so
        // the Yes given is for the day as it is stored.
        QTest::newRow("rinominato")
            << rinomina << false
            << QStringList{modificato.arg("01/03/2024 - R1 C2000"), domanda.arg("01/03/2024 - R1 C2000"),
                           "CANCELLAZIONE EFFETTUATA"}
            << "";
        QTest::newRow("spostato")
            << sposta << false
            << QStringList{modificato.arg("17/09/2024 - Getto"), domanda.arg("17/09/2024 - Getto"),
                           "CANCELLAZIONE EFFETTUATA"}
            << "";
        QTest::newRow("cancellato") << cancella << false << QStringList{cancellato.arg("01/03/2024 - Getto")} << "";
        // The Yes was given to the old name. The day has another by then, so it is kept and the
        // user is told what it is now called.
        QTest::newRow("rinominato durante la domanda")
            << rinomina << true
            << QStringList{domanda.arg("01/03/2024 - Getto"), modificato.arg("01/03/2024 - R1 C2000")}
            << "01/03/2024 - R1 C2000";
        QTest::newRow("spostato durante la domanda")
            << sposta << true << QStringList{domanda.arg("01/03/2024 - Getto"), modificato.arg("17/09/2024 - Getto")}
            << "17/09/2024 - Getto";
        // There is nothing left to delete: the day is said to be gone already, and "CANCELLAZIONE
        // EFFETTUATA" must not follow.
        QTest::newRow("cancellato durante la domanda")
            << cancella << true
            << QStringList{domanda.arg("01/03/2024 - Getto"), cancellato.arg("01/03/2024 - Getto")} << "";
    }
    void cancellaGiornoDaUnElencoVecchio()
    {
        QFETCH(QStringList, altrui);
        QFETCH(bool, allaDomanda);
        QFETCH(QStringList, messaggi);
        QFETCH(QString, resta);
        Ambiente amb;
        qint64 indice = 0;
        // When the change has to fall during the question, the sheet opens with nobody else having
        // acted.
        auto *f = giornoAperto(amb, indice, allaDomanda ? QStringList{} : altrui);
        QVERIFY(f);
        // A temporary row of the same job site, with no date. It belongs to no day, so no delete
        // of a day may take it.
        database().inserisci("TabellaAssociataCantieri", {"IndiceAssociatoCantiere", "Tipo", "RigaTemporanea"},
                             {indice, TipoInterventiAssociati, 1});
        // True from the start where the helper has already run; otherwise it turns true only if
        // the helper succeeds during the question, so a question that never came would be noticed.
        bool fatto = !allaDomanda;
        // Has to exist before the click and last until it returns. It does nothing in the first
        // three cases.
        AllaDomandaDiCancellazione durante([&] {
            if (allaDomanda)
                fatto = altraPostazione(amb, "helper_cantieri_postazione", QStringList{QString::number(indice)} + altrui);
        });
        // Only the delete's question begins with ATTENZIONE and takes a Yes; the others are
        // notices to be closed.
        for (const QString &m : messaggi)
            amb.copione().messaggio(m, m.startsWith("ATTENZIONE") ? Dialoghi::Risposta::Si : Dialoghi::Risposta::Ok);
        Prova::clicca(f, "Command3");
        QVERIFY(fatto);
        QVERIFY(amb.copione().esaurito());
        QCOMPARE(conta("SELECT count(*) FROM TabellaAssociataCantieri WHERE RigaTemporanea = 1"), 1);
        // The day's rows alone: the temporary one has no date and is left out.
        const int righe = conta("SELECT count(*) FROM TabellaAssociataCantieri WHERE Giorno IS NOT NULL");
        if (resta.isEmpty()) {
            QCOMPARE(righe, 0);
            QVERIFY(giorniElencati(f).isEmpty());
            QVERIFY(testo(f, "Data").isEmpty());
            QVERIFY(testo(f, "Titolo").isEmpty());
            QVERIFY(colonna(f, "GrigliaTecnici", 4).isEmpty());
            return;
        }
        // Nothing deleted: the day, all of it, as the other workstation left it, marked.
        QCOMPARE(righe, 3);
        QCOMPARE(giorniElencati(f), QStringList{resta});
        // The list shows the day under its present name and keeps it marked, so pressing the
        // button again would ask about the right one.
        const auto marcati = Prova::controllo<QListWidget>(f, "Giorni")->selectedItems();
        QCOMPARE(marcati.size(), 1);
        QCOMPARE(marcati.front()->text(), resta);
    }

    // Another workstation moved the day to another date and renamed it, this sheet renamed
    // it its own way: the question says what each answer stores, the other's date with this
    // sheet's title on Sì.
    void postazioniGiornoSpostatoERinominato_data()
    {
        // Yes stores what was typed here joined to what was changed only there; No keeps the
        // stored row.
        QTest::addColumn<bool>("si");
        QTest::newRow("si") << true;
        QTest::newRow("no") << false;
    }
    void postazioniGiornoSpostatoERinominato()
    {
        QFETCH(bool, si);
        Ambiente amb;
        qint64 indice = 0;
        auto *f = giornoAperto(amb, indice, {"giorno", "01/03/2024", "Getto", "17/09/2024", "R1 C2000"});
        QVERIFY(f);
        // The title is changed on both sides, the date over there alone. Just the title is in
        // dispute, but the question has to show both.
        digita(f, "Titolo", "R1 C1000");
        // The whole text is checked. Its Yes line must promise what is then stored: the other's
        // date, 17/09/2024, with this sheet's title, R1 C1000. The date on the sheet, 01/03/2024,
        // is not offered because nobody chose it here.
        amb.copione().messaggio("LA RIGA 1 DI NOTE DEL GIORNO 01/03/2024 - Getto E' STATA MODIFICATA DA UN'ALTRA "
                                "POSTAZIONE DOPO CHE LA SCHEDA E' STATA APERTA.\nRIGA REGISTRATA: GIORNO 17/09/2024, "
                                "TITOLO R1 C2000\nRIGA DELLA SCHEDA: GIORNO 01/03/2024, TITOLO R1 C1000\n\n"
                                "Sì: REGISTRA LA RIGA DELLA SCHEDA CON QUANTO HA CAMBIATO SOLO L'ALTRA POSTAZIONE: "
                                "GIORNO 17/09/2024, TITOLO R1 C1000\nNo: PRENDI LA RIGA REGISTRATA\n"
                                "Annulla: TORNA ALLA SCHEDA SENZA REGISTRARE NULLA",
                                si ? Dialoghi::Risposta::Si : Dialoghi::Risposta::No);
        registra(amb, f);
        // The date is the other workstation's in both cases; the answer decides the title alone.
        const QString atteso = si ? "17/09/2024 - R1 C1000" : "17/09/2024 - R1 C2000";
        QCOMPARE(giorniElencati(f), QStringList{atteso});
        // The new date must be on the technician rows as well as on the heading.
        QCOMPARE(conta("SELECT count(*) FROM TabellaAssociataCantieri WHERE Giorno IS NOT '2024-09-17'"), 0);
        QCOMPARE(tecniciRegistrati(indice), (QStringList{"Mario", "Luca"}));
    }

    // Both workstations renamed the day, each its own way: asked once, with both names.
    void postazioniGiornoRinominatoDaEntrambe_data()
    {
        // The answer given to the one question.
        QTest::addColumn<bool>("si");
        QTest::newRow("si") << true;
        QTest::newRow("no") << false;
    }
    void postazioniGiornoRinominatoDaEntrambe()
    {
        QFETCH(bool, si);
        Ambiente amb;
        qint64 indice = 0;
        auto *f = giornoAperto(amb, indice, {"giorno", "01/03/2024", "Getto", "01/03/2024", "Getto pilastri"});
        QVERIFY(f);
        digita(f, "Titolo", "Getto travi");
        // The date is the same on both sides, so the question names the title only. Its ending is
        // left to the test above, which checks the text in full.
        amb.copione().messaggioCheIniziaCon("LA RIGA 1 DI NOTE DEL GIORNO 01/03/2024 - Getto E' STATA MODIFICATA DA "
                                            "UN'ALTRA POSTAZIONE DOPO CHE LA SCHEDA E' STATA APERTA.\nRIGA REGISTRATA: "
                                            "TITOLO Getto pilastri\nRIGA DELLA SCHEDA: TITOLO Getto travi\n",
                                            si ? Dialoghi::Risposta::Si : Dialoghi::Risposta::No);
        registra(amb, f);
        const QString atteso = si ? "Getto travi" : "Getto pilastri";
        QCOMPARE(giorniElencati(f), QStringList{"01/03/2024 - " + atteso});
        // The title is repeated on each row of the day; one row left with the losing title would
        // split it.
        QCOMPARE(conta("SELECT count(*) FROM TabellaAssociataCantieri WHERE Titolo IS NOT ?", {atteso}), 0);
        QCOMPARE(tecniciRegistrati(indice), (QStringList{"Mario", "Luca"}));
    }

    // The same field, or the same row, changed on both: asked with both values; Si keeps
    // the sheet's, No takes the stored one.
    void postazioniStessoCampo_data()
    {
        // False is a field of the header, true a technician's row: the two ask with different
        // texts but follow the same answers.
        QTest::addColumn<bool>("riga");
        QTest::addColumn<bool>("si");
        QTest::newRow("informazioni, si") << false << true;
        QTest::newRow("informazioni, no") << false << false;
        QTest::newRow("riga, si") << true << true;
        QTest::newRow("riga, no") << true << false;
    }
    void postazioniStessoCampo()
    {
        QFETCH(bool, riga);
        QFETCH(bool, si);
        Ambiente amb;
        qint64 indice = 0;
        // For a row the command names the day, the row number and the new technician; for a field,
        // its name and value.
        auto *f = giornoAperto(amb, indice,
                               riga ? QStringList{"riga", "01/03/2024", "Getto", "1", "Mario A"}
                                    : QStringList{"campo", "Informazioni", "da A"});
        QVERIFY(f);
        const auto risposta = si ? Dialoghi::Risposta::Si : Dialoghi::Risposta::No;
        if (riga) {
            // Brings the first row back into the boxes, renames Mario and puts it back, so that
            // the same stored row now differs on both sides.
            auto *g = Prova::controllo<Griglia>(f, "GrigliaTecnici");
            g->setRow(1);
            emit g->dblClick(1, 4);
            Prova::controllo<QComboBox>(f, "Tecnico")->setEditText("Mario B");
            Prova::clicca(f, "InserisciTecnico");
            amb.copione().messaggio(
                "LA RIGA 1 DI TECNICI DEL GIORNO 01/03/2024 - Getto (Mario B) E' STATA MODIFICATA DA UN'ALTRA "
                "POSTAZIONE DOPO CHE LA SCHEDA E' STATA APERTA.\nRIGA REGISTRATA: Tecnico Mario A\n"
                "RIGA DELLA SCHEDA: Tecnico Mario B\n\nSì: REGISTRA LA RIGA DELLA SCHEDA\nNo: PRENDI LA RIGA "
                "REGISTRATA\nAnnulla: TORNA ALLA SCHEDA SENZA REGISTRARE NULLA",
                risposta);
        } else {
            scrivi(f, "Informazioni", "da B");
            amb.copione().messaggioCheIniziaCon(
                "IL CAMPO INFORMAZIONI E' STATO MODIFICATO DA UN'ALTRA POSTAZIONE DOPO CHE LA SCHEDA E' STATA "
                "APERTA.\nVALORE REGISTRATO: da A\nVALORE DELLA SCHEDA: da B\n",
                risposta);
        }
        registra(amb, f);
        if (riga) {
            // Luca's row was touched by neither and stays second, whichever answer is given.
            QCOMPARE(tecniciRegistrati(indice), (QStringList{si ? "Mario B" : "Mario A", "Luca"}));
            // The row kept its key: one row of each, no copy.
            QCOMPARE(conta("SELECT count(*) FROM TabellaAssociataCantieri WHERE Tipo = 'Tecnici'"), 2);
        } else {
            const QString atteso = si ? "da B" : "da A";
            QCOMPARE(database().scalare("SELECT Informazioni FROM TabellaCantieri").toString(), atteso);
            // After a No the sheet must show the value it took from the archive, or the next save
            // would offer the old one again.
            QCOMPARE(testo(f, "Informazioni"), atteso);
        }
    }

    // The job price is worked out of the contract's and the variation's prices: it follows
    // them where both workstations worked it out, and a stored price nobody worked out again
    // stays as stored (the job site holds 100 with no contract price).
    void postazioniPrezzoCommessa_data()
    {
        // What the other workstation stores, the box changed here, and the job price that must
        // result.
        QTest::addColumn<QStringList>("altrui");
        QTest::addColumn<QString>("casella");
        QTest::addColumn<QString>("valore");
        QTest::addColumn<double>("prezzo");
        QTest::newRow("nessuno tocca i prezzi") << QStringList{"campo", "Informazioni", "da A"} << "Telefono" << "051 2"
                                                << 100.0;
        // 150 from there and 20 from here: 170. Neither workstation ever saw that total, so it
        // cannot be one of the two prices and has to be worked out again from the joined parts.
        QTest::newRow("contratto altrui, variante mia")
            << QStringList{"campo", "PrezzoContratto", "150"} << "PrezzoVariante" << "20" << 170.0;
        // The contract price alone has changed, over there, and the old 100 must give way to 150
        // although no price was touched here.
        QTest::newRow("contratto altrui, nessun prezzo mio")
            << QStringList{"campo", "PrezzoContratto", "150"} << "Informazioni" << "da B" << 150.0;
    }
    void postazioniPrezzoCommessa()
    {
        QFETCH(QStringList, altrui);
        QFETCH(QString, casella);
        QFETCH(QString, valore);
        QFETCH(double, prezzo);
        Ambiente amb;
        qint64 indice = 0;
        auto *f = giornoAperto(amb, indice, altrui);
        QVERIFY(f);
        digita(f, casella, valore);
        registra(amb, f);
        QCOMPARE(database().scalare("SELECT Prezzo FROM TabellaCantieri").toDouble(), prezzo);
        // The sheet shows the price that was stored, not the one it had before the two changes
        // were joined.
        QCOMPARE(testo(f, "Prezzo"), FormattaValuta(prezzo));
    }

    // A technician's row changed on both workstations: one question with the row's values on
    // both sides, never one about its amount alone; the amount follows the hours the answer
    // keeps, or stays the amount a user typed over the product.
    void postazioniImportoDellaRiga_data()
    {
        // `chiesto` says whether a question must appear; `si` counts only when it does.
        QTest::addColumn<QStringList>("altrui");
        QTest::addColumn<QString>("ore");
        QTest::addColumn<bool>("chiesto");
        QTest::addColumn<bool>("si");
        QTest::addColumn<double>("oreRegistrate");
        QTest::addColumn<double>("totale");
        // Sets the first row to 3 hours over there. At 30 an hour that is 90, against 5 hours and
        // 150 here: each answer must bring its own hours and its own amount.
        const QStringList tre{"ore", "01/03/2024", "Getto", "1", "3"};
        QTest::newRow("ore su tutte e due, si") << tre << "5" << true << true << 5.0 << 150.0;
        QTest::newRow("ore su tutte e due, no") << tre << "5" << true << false << 3.0 << 90.0;
        // The hours are changed here and the amount there, so they do not clash and nothing is
        // asked. The 100 typed by hand stays even though 5 hours at 30 would make 150.
        QTest::newRow("importo digitato là, ore qui")
            << QStringList{"totale", "01/03/2024", "Getto", "1", "100"} << "5" << false << false << 5.0 << 100.0;
    }
    void postazioniImportoDellaRiga()
    {
        QFETCH(QStringList, altrui);
        QFETCH(QString, ore);
        QFETCH(bool, chiesto);
        QFETCH(bool, si);
        Ambiente amb;
        qint64 indice = 0;
        auto *f = giornoAperto(amb, indice, altrui);
        QVERIFY(f);
        auto *g = Prova::controllo<Griglia>(f, "GrigliaTecnici");
        g->setRow(1);
        emit g->dblClick(1, 4);
        digita(f, "OreTecnico", ore);
        // On the sheet the amount follows the hours as they are typed: 5 times 30 is 150.
        QCOMPARE(testo(f, "PrezzoTecnico"), FormattaValuta(ore.toDouble() * 30));
        Prova::clicca(f, "InserisciTecnico");
        // One message for the row, with hours and amount side by side. A second one about the
        // amount would find nothing queued to answer it.
        if (chiesto)
            amb.copione().messaggioCheIniziaCon(
                "LA RIGA 1 DI TECNICI DEL GIORNO 01/03/2024 - Getto (Mario) E' STATA MODIFICATA DA UN'ALTRA "
                "POSTAZIONE DOPO CHE LA SCHEDA E' STATA APERTA.\nRIGA REGISTRATA: Ore 3, Totale 90,00\n"
                "RIGA DELLA SCHEDA: Ore 5, Totale 150,00\n",
                si ? Dialoghi::Risposta::Si : Dialoghi::Risposta::No);
        registra(amb, f);
        const auto campo = [&](const QString &nome) {
            return database()
                .scalare("SELECT " + nome + " FROM TabellaAssociataCantieri WHERE Tipo = 'Tecnici' AND Descrizione = 'Mario'")
                .toDouble();
        };
        // QTEST compares with the named column of the data table, which is why these two columns
        // are not fetched above.
        QTEST(campo("Qta"), "oreRegistrate");
        QCOMPARE(campo("PrezzoUnitario"), 30.0);
        QTEST(campo("PrezzoTotale"), "totale");
        // The changed row was written over its old self: Mario and Luca are still two.
        QCOMPARE(conta("SELECT count(*) FROM TabellaAssociataCantieri WHERE Tipo = 'Tecnici'"), 2);
    }

    // A day note stored with CR LF (as older files hold it) reads back from its box with LF:
    // shown alike, it is no change of this sheet's, so the note the other workstation typed
    // stays, nothing asked.
    void postazioniNotaMostrataAltrimenti()
    {
        Ambiente amb;
        cliente("ROSSI");
        const qint64 indice = cantiere(1);
        // The note goes into the archive with CR LF, without passing through the sheet's box,
        // which would have changed the line ends.
        giorno(indice, QDate(2024, 3, 1), "Getto", "riga 1\r\nriga 2", {"Mario"});
        auto *f = apri(indice);
        scegliGiorno(f, 0);
        // The other workstation replaces the note while this sheet shows the old one.
        QVERIFY(altraPostazione(amb, "helper_cantieri_postazione",
                                {QString::number(indice), "nota", "01/03/2024", "Getto", "da A"}));
        // A change elsewhere gives the sheet something to save. Comparing the note's text byte by
        // byte would take the line ends for an edit and ask about it.
        scrivi(f, "Informazioni", "da B");
        registra(amb, f);
        QCOMPARE(conta("SELECT count(*) FROM TabellaAssociataCantieri WHERE NoteGiorno IS NOT 'da A'"), 0);
        QCOMPARE(database().scalare("SELECT Informazioni FROM TabellaCantieri").toString(), QString("da B"));
    }

    // The job site deleted on the other workstation while this sheet shows its day: offered
    // whole (Si: header, day note and every row stored again) or dropped (No: nothing).
    void postazioniCancellata_data() { Prova::registratoDiNuovoONo(); }
    void postazioniCancellata()
    {
        QFETCH(bool, ancora);
        Ambiente amb;
        qint64 indice = 0;
        // The other workstation deletes the job site after its day was picked here, so the sheet
        // still holds the whole of it.
        auto *f = giornoAperto(amb, indice, {"cancella"});
        QVERIFY(f);
        scrivi(f, "Informazioni", "ancora qui");
        amb.copione().messaggio("LA COMMESSA N.RO 1 E' STATA CANCELLATA DA UN'ALTRA POSTAZIONE.\n"
                                "REGISTRARLA DI NUOVO COME LA MOSTRA LA SCHEDA, CON TUTTE LE SUE RIGHE?\n"
                                "(No: NON VIENE REGISTRATO NULLA)",
                                ancora ? Dialoghi::Risposta::Si : Dialoghi::Risposta::No);
        // On a No the question is the last message: nothing is stored, so no closing message may
        // follow.
        if (ancora)
            amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        QCOMPARE(conta("SELECT count(*) FROM TabellaCantieri"), ancora ? 1 : 0);
        // The heading and two technicians, or nothing at all.
        QCOMPARE(conta("SELECT count(*) FROM TabellaAssociataCantieri"), ancora ? 3 : 0);
        // Either answer settles the matter, so the sheet does not ask again on closing.
        QVERIFY(!f->modificato());
        if (!ancora)
            return;
        // Looked up by its contents and not by the old key, which the stored copy need not have.
        // The customer and the state, untouched here, must be there as well as the edited text.
        const qint64 nuovo = conta("SELECT Indice FROM TabellaCantieri WHERE NumeroCommessa = 1 AND "
                                   "Informazioni = 'ancora qui' AND Cliente = 'ROSSI' AND Stato = 'In Corso'");
        QVERIFY(nuovo != 0);
        // The sheet now works on the new record; with the old key the next save would find the job
        // site missing again.
        QCOMPARE(testo(f, "Indice"), QString::number(nuovo));
        QCOMPARE(tecniciRegistrati(nuovo), (QStringList{"Mario", "Luca"}));
        QCOMPARE(conta("SELECT count(*) FROM TabellaAssociataCantieri WHERE IndiceAssociatoCantiere = ? AND "
                       "NoteGiorno = 'nota' AND Giorno = '2024-03-01' AND Titolo = 'Getto'", {nuovo}),
                 3);
        // The list names the day as before, read from what was just stored.
        QCOMPARE(giorniElencati(f), QStringList{"01/03/2024 - Getto"});
    }

    // Deleted on the other workstation while this sheet shows no day picked from the list:
    // stored again, the job site takes every row the sheet shows (the day its grids opened
    // on), and the question says what it will store, never the days it does not hold.
    void postazioniCancellataSenzaGiornoScelto_data()
    {
        // Whether today's untitled day is stored, and `getto` whether a second day is. `come` is
        // the part of the question that says what would be saved.
        QTest::addColumn<bool>("oggi");
        QTest::addColumn<bool>("getto");
        QTest::addColumn<QString>("come");
        QTest::addColumn<QStringList>("tecnici");
        QTest::newRow("il giorno mostrato, l'unico") << true << false << "CON TUTTE LE SUE RIGHE" << QStringList{"Mario"};
        // The sheet holds today's rows but not those of "Getto", so the question must warn that
        // the second day will be lost.
        QTest::newRow("il giorno mostrato e un altro")
            << true << true
            << "CON LE SOLE RIGHE DEL GIORNO " + oggi()
                   + " (GLI ALTRI SUOI GIORNI NON SONO SULLA SCHEDA E NON VENGONO REGISTRATI)"
            << QStringList{"Mario"};
        // The grids are empty: the header alone can be saved, and the question says so.
        QTest::newRow("nessun giorno mostrato")
            << false << true << "SENZA I SUOI GIORNI (NON SONO SULLA SCHEDA E NON VENGONO REGISTRATI)" << QStringList{};
    }
    void postazioniCancellataSenzaGiornoScelto()
    {
        QFETCH(bool, oggi);
        QFETCH(bool, getto);
        QFETCH(QStringList, tecnici);
        Ambiente amb;
        cliente("ROSSI");
        const qint64 indice = cantiere(1);
        // The sheet opens on today's untitled day: its grids show that day's rows.
        if (oggi)
            giorno(indice, QDate::currentDate(), "", "di oggi", {"Mario"});
        if (getto)
            giorno(indice, QDate(2024, 3, 1), "Getto", "nota", {"Luca"});
        auto *f = apri(indice);
        // Without any day being picked the grids show today's rows, or none if today has no day
        // stored.
        QCOMPARE(colonna(f, "GrigliaTecnici", 4), tecnici);
        QVERIFY(altraPostazione(amb, "helper_cantieri_postazione", {QString::number(indice), "cancella"}));
        scrivi(f, "Informazioni", "ancora qui");
        QFETCH(QString, come);
        // The text must agree with what the Yes stores; the counts below compare the two.
        amb.copione()
            .messaggio("LA COMMESSA N.RO 1 E' STATA CANCELLATA DA UN'ALTRA POSTAZIONE.\n"
                       "REGISTRARLA DI NUOVO COME LA MOSTRA LA SCHEDA, " + come + "?\n(No: NON VIENE REGISTRATO NULLA)",
                       Dialoghi::Risposta::Si)
            .messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        QVERIFY(f->registrazioneRiuscita());
        const qint64 nuovo = conta("SELECT Indice FROM TabellaCantieri WHERE Informazioni = 'ancora qui'");
        QVERIFY(nuovo != 0);
        QCOMPARE(tecniciRegistrati(nuovo), tecnici);
        // The heading and Mario. With no day on the sheet not even a heading is stored, and Luca's
        // day is not brought back.
        QCOMPARE(conta("SELECT count(*) FROM TabellaAssociataCantieri"), tecnici.isEmpty() ? 0 : 2);
        if (!tecnici.isEmpty())
            QCOMPARE(conta("SELECT count(*) FROM TabellaAssociataCantieri WHERE IndiceAssociatoCantiere = ? AND "
                           "NoteGiorno = 'di oggi' AND Giorno = ? AND Titolo = ''",
                           {nuovo, db::testoData(QDate::currentDate())}),
                     2);
    }

    // The customer deleted elsewhere meanwhile: stored again only on the user's yes, then
    // with every customer field the sheet shows.
    void postazioniClienteCancellato_data() { Prova::registratoDiNuovoONo(); }
    void postazioniClienteCancellato()
    {
        QFETCH(bool, ancora);
        Ambiente amb;
        qint64 indice = 0;
        // The job site itself is left alone; it is its customer that goes.
        auto *f = giornoAperto(amb, indice, {});
        {
            // A second connection to the same file plays the other workstation. It lives in this
            // block only, so it is gone before the sheet saves.
            db::Database altra;
            altra.apri(amb.percorsoArchivio());
            altra.esegui("DELETE FROM TabellaContatti");
        }
        // The three values differ from the stored ones, so a customer stored again from the old
        // data would not match.
        scrivi(f, "Indirizzo", "Via Po 3");
        scrivi(f, "Telefono", "051 7");
        scrivi(f, "Cellulare", "333 7");
        amb.copione().messaggio("IL CLIENTE ROSSI E' STATO CANCELLATO DA UN'ALTRA POSTAZIONE.\n"
                                "REGISTRARLO DI NUOVO CON I DATI DELLA SCHEDA?\n(No: NON VIENE REGISTRATO NULLA)",
                                ancora ? Dialoghi::Risposta::Si : Dialoghi::Risposta::No);
        if (ancora)
            amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        // A customer stored again takes the phone and the mobile from the sheet too. An ordinary
        // save leaves the customer's phone alone, as scritturaCliente checks.
        QCOMPARE(conta("SELECT count(*) FROM TabellaContatti WHERE RagSociale = 'ROSSI' AND Indirizzo = 'Via Po 3' "
                       "AND InfoTel = '051 7' AND InfoCell = '333 7'"),
                 ancora ? 1 : 0);
        QCOMPARE(conta("SELECT count(*) FROM TabellaContatti"), ancora ? 1 : 0);
        // A No holds back the job site's own changes as well: the new phone is not on it.
        QCOMPARE(conta("SELECT count(*) FROM TabellaCantieri WHERE Telefono = '051 7'"), ancora ? 1 : 0);
        // The job site must point to the customer just stored, not to the key of the deleted one.
        if (ancora)
            QCOMPARE(conta("SELECT IndiceCliente FROM TabellaCantieri"), conta("SELECT Indice FROM TabellaContatti"));
        // A save given up at the question must not be reported as done.
        QCOMPARE(f->registrazioneRiuscita(), ancora);
    }
};

// Starts a full widget application, which the sheet and its controls need.
QTEST_MAIN(TestFinestraCantieri)
#include "tst_f_cantieri.moc"
