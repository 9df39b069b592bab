// The contract sheet driven through its controls on a real archive, with the real
// customer card and model contract window.

#include "Ambiente.h"
#include "ApriScheda.h"
#include "Postazione.h"

#include "contatti/F_Contatti.h"
#include "contratti/Contratti.h"
#include "contratti/F_ContrattiAssistenza.h"
#include "contratti/F_TabellaContratti.h"
#include "core/RigaDiInserimento.h"
#include "core/ControlliCampi.h"
#include "core/AperturaSchede.h"
#include "core/Finestre.h"
#include "core/Globali.h"
#include "platform/Griglia.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include "platform/Dialoghi.h"
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

namespace {

// Called afresh at each use instead of being kept in a variable. The fixtures below write through
// this instance and the checks read through it; dueProcessiStessoNumero closes it and opens it
// again on the same path.
db::Database &database() { return db::Database::istanza(); }

using Prova::conta;

// Stores a customer and returns its key, which contratto() takes as IndiceCliente. Cap, province
// and VAT number are fixed, so tests can expect them in the sheet, as schedaClienteDalFoglio does
// with "BO". Two customers of one test differ by name and, where it matters, by address.
qint64 cliente(const QString &nome, const QString &indirizzo = "Via Roma 1", const QString &citta = "Bologna")
{
    return database().inserisci("TabellaContatti", {"RagSociale", "Indirizzo", "Citta", "Cap", "Provincia", "Piva"},
                                {nome, indirizzo, citta, "40100", "BO", "01234567890"});
}

qint64 modello(const QString &nome = "Standard")
{
    // Each text is a short prefix followed by the model's name, so a value found in a contract
    // tells both the field and the model it was copied from: "Descr Standard" can only be the
    // description of "Standard".
    return database().inserisci("TabellaContratti",
                                {"NomeContratto", "DescrizioneContratto", "PrestazioniIncluse", "PrestazioniEscluse",
                                 "ObblighiCliente", "Clausole"},
                                {nome, "Descr " + nome, "Incl " + nome, "Escl " + nome, "Obbl " + nome,
                                 "Claus " + nome});
}

// A stored contract with two equipment rows, written straight into the tables.
qint64 contratto(qint64 numero, qint64 indiceCliente = 0, const QString &nomeCliente = "ROSSI")
{
    // Writes the header without going through the sheet, so none of the sheet's checks apply:
    // scorri relies on this to store number 3 twice. Columns left out, such as Citta, Note and
    // Saldato, get no value here. The price 1200.5 and the state "In Corso" are expected again by
    // later tests, so changing them here breaks those. A customer key of 0 leaves the contract
    // with a name but no bound customer.
    const qint64 indice = database().inserisci(
        "TabellaContrattiAssistenza",
        {{"NumeroContratto", numero}, {"DataContratto", "2025-01-10"}, {"IndiceContratto", 1},
         {"NomeContratto", "Standard"}, {"IndiceCliente", indiceCliente}, {"Cliente", nomeCliente},
         {"Indirizzo", "Via Roma 1"}, {"Dal", "2025-01-01"}, {"Al", "2025-12-31"}, {"DurataContratto", "12 Mesi"},
         {"Stato", "In Corso"}, {"Prezzo", 1200.5}, {"Acconto", 0}, {"Chiuso", 0}});
    // Numbers the rows from 1. The increment in IndiceRiga is seen by the Numero entry after it
    // because braced lists are evaluated left to right: "Caldaia" gets position 1 and Numero "1",
    // "Bruciatore" 2 and "2".
    int riga = 0;
    for (const char *d : {"Caldaia", "Bruciatore"})
        database().inserisci("TabellaAssociataContratti", {{"IndiceAssociato", indice},
                                                           {"IndiceRiga", ++riga},
                                                           {"Numero", QString::number(riga)},
                                                           {"Descrizione", d},
                                                           {"IndiceArticolo", 0}});
    return indice;
}

F_ContrattiAssistenza *apri(qint64 indice = 0)
{
    // The key travels through the global that the sheet reads when it opens, not through a
    // parameter. With 0, the default, the sheet opens as a new contract.
    return Prova::apriScheda<F_ContrattiAssistenza>(Globali::IndiceContrattoDaAprire, indice);
}

using Prova::testo;
using Prova::scrivi;

// Picks the entry of a list box as the user does.
void scegli(QWidget *f, const QString &nome, const QString &voce)
{
    auto *c = Prova::controllo<QComboBox>(f, nome);
    // The entry must already be in the list. QVERIFY2 returns from this helper only: a missing
    // entry marks the test as failed, but the calling test goes on with its next line.
    const int i = c->findText(voce);
    QVERIFY2(i >= 0, qPrintable(voce));
    c->setCurrentIndex(i);
    // setCurrentIndex does not emit activated, which Qt reserves for a choice made by the user, so
    // the signal is sent by hand. Without it the sheet would not react to the pick.
    emit c->activated(i);
}

// Types a name into the customer box and picks the first entry found.
void scegliCliente(QWidget *f, const QString &nome)
{
    auto *c = Prova::controllo<QComboBox>(f, "Cliente");
    // Focus and text come before the pick because scegli looks the name up in the list as it
    // stands after them. The text typed has to be the whole name here, since the same string is
    // then searched as the entry.
    Prova::fuoco(c);
    c->setEditText(nome);
    scegli(f, "Cliente", nome);
}

// A new sheet filled so that every check passes.
void compila(QWidget *f, const QString &nomeCliente = "BIANCHI")
{
    // Needs a model called "Standard" in the archive, so the test calls modello() first. Tests
    // that want a refusal start from this valid sheet and spoil one thing.
    auto *m = Prova::controllo<QComboBox>(f, "NomeContratto");
    Prova::fuoco(m);
    m->setEditText("Standard");
    scegli(f, "NomeContratto", "Standard");
    // The customer is typed and not picked, so no customer key is bound: saving such a sheet
    // stores a new customer, as salvaNuovoPoiStorico checks. Tests that need an existing one call
    // scegliCliente afterwards.
    scrivi(f, "Cliente", nomeCliente);
    scrivi(f, "Dal", "01/02/2025");
    // The duration comes last because choosing it computes the end from the start already written:
    // 01/02/2025 and "12 Mesi" give 31/01/2026. Chosen before the start it would leave "Al" empty
    // and the sheet would not pass its checks.
    scegli(f, "DurataContratto", "12 Mesi");
}

QColor sfondo(QWidget *f, const QString &nome)
{
    // Reads the colour set in the palette, not the one painted on the screen. It suits the state
    // box, whose colour the sheet sets by code; the drawn background is measured with
    // Prova::sfondoDisegnato instead.
    QWidget *w = Prova::controllo(f, nome);
    return w->palette().color(QPalette::Base);
}

QString oggi() { return QDate::currentDate().toString("dd/MM/yyyy"); }

// The other workstation saves (or deletes) while this sheet shows the contract; the test
// goes on once that process is done. False when it did not save.
bool altra(Ambiente &amb, const QStringList &argomenti)
{
    // The first argument is the contract's key, the second the action: "campo" with a column and a
    // value, "stato" with a state, "riga" with a position and a description, "aggiungi" with a
    // description, "scadenza" with an expiry key and a description, "cancella" for the whole
    // contract, "testata" for its header only.
    return altraPostazione(amb, QStringLiteral("helper_contratti_postazione"), argomenti);
}

QString campoContratto(const QString &nome)
{
    // There is no WHERE, so the answer is meaningful only while the archive holds a single
    // contract. The column name is joined into the statement because a name cannot be bound as a
    // parameter. Values come back as stored: a price as "99.5", a date as "2025-03-01".
    return database().scalare("SELECT " + nome + " FROM TabellaContrattiAssistenza").toString();
}

QString descrizioniRighe()
{
    // The inner query sorts the rows before group_concat joins them with its default comma, giving
    // "Caldaia,Bruciatore". No rows give Null and so an empty string. Rows of every contract are
    // mixed, so it fits tests with one contract, and descriptions used with it must not contain
    // commas.
    return database()
        .scalare("SELECT group_concat(Descrizione) FROM (SELECT Descrizione FROM TabellaAssociataContratti "
                 "ORDER BY IndiceRiga)")
        .toString();
}

// Asked when a contract already stored is saved again; the first save of a new sheet does not ask
// it. It comes after the field checks and the check on the number, so a script for a refused save
// leaves it out.
const char *const DomandaContratto = "ATTENZIONE SI STA' MODIFICANDO UN CONTRATTO, CONTINUARE?";

// A stored contract saved, its question answered yes, to the end of the save.
void registraModificato(Ambiente &amb, F_ContrattiAssistenza *f)
{
    // The answers are queued before the click because the whole save, questions included, runs
    // inside the click. Their order must be the order in which the sheet asks. The question comes
    // even when no field was changed, as numeroGiaUsato shows.
    amb.copione().messaggio(DomandaContratto, Dialoghi::Risposta::Si).messaggio("REGISTRAZIONE EFFETTUATA");
    Prova::clicca(f, "Registra");
    QVERIFY(f->salvataggioRiuscito());
}

} // namespace

// Each private slot is a test for QtTest, fed by the rows of the slot with the same name and
// "_data" where there is one. Each test creates its own Ambiente first and then stores what it
// needs, so keys and counts can be expected from an empty archive: the first contract inserted has
// key 1. The test script answers the sheet's message boxes in the order queued.
class TestSchedaContratto : public QObject {
    Q_OBJECT

private slots:
    // A customer renamed on the card keeps the new name when an older contract is saved
    // again with its name box untouched.
    void rinominaDelClienteResta()
    {
        Ambiente amb;
        modello();
        const qint64 rossi = cliente("ROSSI");
        const qint64 indice = contratto(4, rossi);
        // The rename happens in the customer table alone, while the contract keeps its own copy
        // "ROSSI". The sheet therefore shows the old name, and a save that wrote every box back to
        // the customer would undo the rename. Only a name box changed by the user may reach the
        // customer.
        database().esegui("UPDATE TabellaContatti SET RagSociale = 'ROSSI SRL' WHERE Indice = ?", {rossi});
        auto *f = apri(indice);
        // A stored contract opens locked, so the padlock is clicked before anything is edited. The
        // same step opens most tests on a stored contract.
        Prova::clicca(f, "Lucchetto");
        scrivi(f, "Note", "Rinnovo da concordare");
        registraModificato(amb, f);
        QCOMPARE(database().scalare("SELECT RagSociale FROM TabellaContatti WHERE Indice = ?", {rossi}).toString(),
                 QString("ROSSI SRL"));
        QCOMPARE(database().scalare("SELECT Note FROM TabellaContrattiAssistenza WHERE Indice = ?", {indice}).toString(),
                 QString("Rinnovo da concordare"));
    }

    void init()
    {
        // The windows are registered before each test because some are opened from elsewhere than
        // the test's own code: the customer card by "Command5", the model window by "Command2",
        // the contract sheet by its name in core::apriScheda.
        Finestre::registra<F_Contatti>();
        Finestre::registra<F_TabellaContratti>();
        Finestre::registra<F_ContrattiAssistenza>();
    }
    // QtTest runs this even after a failed test. The fault handler of guastoInOgniIstruzione
    // refers to local variables of that test; left installed after an early return it would be
    // called on variables that no longer exist and would break the tests that follow.
    void cleanup() { db::Database::impostaGuasto(nullptr); }

    void apreDallaChiaveBloccato()
    {
        Ambiente amb;
        // Chiuso, Stato, DurataContratto and Note are left out on purpose, so the sheet has to
        // open on columns without a value. The other columns hold values that differ from each
        // other, so a box filled from the wrong column shows up in the checks below.
        const qint64 indice = database().inserisci(
            "TabellaContrattiAssistenza",
            {"NumeroContratto", "DataContratto", "IndiceContratto", "NomeContratto", "IndiceCliente", "Cliente",
             "Indirizzo", "Citta", "Cap", "Provincia", "Piva", "Dal", "Al", "Acconto", "Prezzo", "Saldato",
             "DescrizioneContratto", "PrestazioniIncluse", "PrestazioniEscluse", "ObblighiCliente", "Clausole"},
            {7, "2025-03-04", 2, "Oro", 5, "VERDI", "Via Po", "Torino", "10100", "TO", "IT1", "2025-03-01",
             "2026-02-28", 100, 1234.5, "Saldato", "D", "I", "E", "O", "C"});
        auto *f = apri(indice);
        // The key is consumed by the opening. If it stayed set, the next opening meant for a new
        // contract would load this one again.
        QCOMPARE(Globali::IndiceContrattoDaAprire, 0);
        QCOMPARE(testo(f, "Indice"), QString::number(indice));
        QCOMPARE(testo(f, "NumeroContratto"), QString("7"));
        // Dates are stored as year-month-day and shown as day/month/year; below, the amount 1234.5
        // is shown as "1.234,50", with a dot for thousands and a comma for decimals.
        QCOMPARE(testo(f, "DataContratto"), QString("04/03/2025"));
        QCOMPARE(testo(f, "Cliente"), QString("VERDI"));
        QCOMPARE(testo(f, "Citta"), QString("Torino"));
        QCOMPARE(testo(f, "Dal"), QString("01/03/2025"));
        QCOMPARE(testo(f, "Al"), QString("28/02/2026"));
        QCOMPARE(testo(f, "Prezzo"), QString("1.234,50"));
        QCOMPARE(testo(f, "Acconto"), QString("100,00"));
        QCOMPARE(testo(f, "Saldato"), QString("Saldato"));
        QCOMPARE(testo(f, "Clausole"), QString("C"));
        // The four fields that may be Null.
        QVERIFY(!Prova::controllo<QCheckBox>(f, "Chiuso")->isChecked());
        QCOMPARE(testo(f, "Stato"), QString());
        QCOMPARE(testo(f, "DurataContratto"), QString());
        QCOMPARE(testo(f, "Note"), QString());
        QVERIFY(f->bloccato());
        // Frame11 is shown for a stored contract and hidden on a new sheet. isHidden is used
        // because it tells whether the control itself was hidden, whatever tab is in front.
        QVERIFY(!Prova::controllo(f, "Frame11")->isHidden());
        QVERIFY(!f->modificato());
        // Closing without changes asks nothing.
        Prova::clicca(f, "Fine");
        QVERIFY(!Finestre::caricata<F_ContrattiAssistenza>());
    }

    // A locked contract is read, not written: every text it shows stands out 4.5:1 from its
    // background as drawn (the equipment grid's, the disabled and the read-only boxes'), and
    // a read-only box takes the window's colour and no focus frame, so it does not look
    // like one to type in. Unlocked, the boxes are white again.
    void bloccatoSiLegge()
    {
        Ambiente amb;
        const qint64 indice = contratto(7, 0, "ROSSI");
        auto *f = apri(indice);
        QVERIFY(f->bloccato());
        // The page is brought to the front first so that the grid has its geometry and can be
        // drawn; the cell's rectangle below is checked for being empty.
        Prova::controllo<QTabWidget>(f, "SSTab")->setCurrentWidget(Prova::controllo(f, "TabApparecchiature"));
        auto *g = Prova::controllo<Griglia>(f, "RigheArt");
        QVERIFY(!g->isEnabled());
        // The column is found by its content and not by a number, so the test survives a change in
        // the grid's layout. Row 0 is the heading, so row 1 is the first piece of equipment; if
        // the text is nowhere, colonna stays -1 and the test stops.
        int colonna = -1;
        for (int c = 0; c < g->cols(); ++c)
            if (g->textMatrix(1, c) == "Caldaia")
                colonna = c;
        QVERIFY(colonna >= 0);
        // Two pixels are taken off each side so that the cell's borders do not enter the measure
        // of contrast between text and background.
        const QRect cella = g->cellRect(1, colonna).adjusted(2, 2, -2, -2);
        QVERIFY(!cella.isEmpty());
        const double griglia = Prova::contrastoDisegnato(g, cella);
        QVERIFY2(griglia >= 4.5, qPrintable(QString::number(griglia)));

        // Leaves out the four pixels along each edge, where the frame is drawn, so that only text
        // and background are measured.
        const auto zonaTesto = [](QLineEdit *e) { return e->rect().adjusted(4, 4, -4, -4); };
        auto *data = Prova::controllo<QLineEdit>(f, "DataContratto");
        // The padlock uses two means: some boxes are disabled, others become read-only. They are
        // painted in different ways, so the contrast is measured on one of each.
        QVERIFY(!data->isEnabled());
        const double disabilitata = Prova::contrastoDisegnato(data, zonaTesto(data));
        QVERIFY2(disabilitata >= 4.5, qPrintable(QString::number(disabilitata)));

        auto *indirizzo = Prova::controllo<QLineEdit>(f, "Indirizzo");
        QVERIFY(indirizzo->isReadOnly());
        const double sola = Prova::contrastoDisegnato(indirizzo, zonaTesto(indirizzo));
        QVERIFY2(sola >= 4.5, qPrintable(QString::number(sola)));
        // Taken from the form and not written as a constant, so the comparison holds whatever
        // colours the desktop uses.
        const QColor finestra = f->palette().color(QPalette::Window);
        QCOMPARE(Prova::sfondoDisegnato(indirizzo, zonaTesto(indirizzo)), finestra);
        auto *note = Prova::controllo<QPlainTextEdit>(f, "Note");
        QVERIFY(note->isReadOnly());
        QCOMPARE(note->palette().color(QPalette::Base), finestra);
        // The focus in it is seen, but not as the frame of a box to type in: no pixel takes
        // the selection's colour, and the background stays the window's.
        const QImage senzaFuoco = indirizzo->grab().toImage();
        Prova::fuoco(indirizzo);
        QVERIFY(indirizzo->hasFocus());
        // The same box drawn with the focus, to be compared with the picture taken just before
        // without it. The two must differ, or a keyboard user could not tell where the focus is.
        const QImage conFuoco = indirizzo->grab().toImage();
        QVERIFY(conFuoco != senzaFuoco);
        QCOMPARE(Prova::sfondoDisegnato(indirizzo, zonaTesto(indirizzo)), finestra);
        const QColor selezione = indirizzo->palette().color(QPalette::Active, QPalette::Highlight);
        const auto vicino = [&](const QColor &c) {
            // Two colours count as near when the differences of the three channels add up to less
            // than 60: 19 on each channel makes 57 and is near, 20 on each makes 60 and is not.
            // The margin catches shades blended from the selection's colour as well as the exact
            // one.
            return std::abs(c.red() - selezione.red()) + std::abs(c.green() - selezione.green())
                       + std::abs(c.blue() - selezione.blue()) < 60;
        };
        int azzurri = 0;
        // Counts only the pixels that come near the selection's colour with the focus and were not
        // near it without, so a colour already in the box does not spoil the result. A single new
        // one is enough to fail.
        for (int y = 0; y < conFuoco.height(); ++y)
            for (int x = 0; x < conFuoco.width(); ++x)
                azzurri += vicino(conFuoco.pixelColor(x, y)) && !vicino(senzaFuoco.pixelColor(x, y));
        QCOMPARE(azzurri, 0);

        Prova::clicca(f, "Lucchetto");
        QVERIFY(!f->bloccato());
        // After the padlock is opened the box is writable and its drawn background is compared
        // with plain white, not with the window's colour, which is what tells the two conditions
        // apart for the user.
        QVERIFY(!indirizzo->isReadOnly());
        QCOMPARE(Prova::sfondoDisegnato(indirizzo, zonaTesto(indirizzo)), QColor(Qt::white));
        QCOMPARE(note->palette().color(QPalette::Base), QColor(Qt::white));
        // An editable box shows where the user is.
        QVERIFY(indirizzo->grab().toImage() != senzaFuoco);
    }

    void nuovoFoglio()
    {
        Ambiente amb;
        contratto(4);
        auto *f = apri(999); // a key naming no contract: a new sheet, the key not kept
        QCOMPARE(Globali::IndiceContrattoDaAprire, 0);
        QCOMPARE(testo(f, "Indice"), QString());
        // The number proposed is one more than the stored 4. In an empty archive it is 1, as the
        // end of cancella shows.
        QCOMPARE(testo(f, "NumeroContratto"), QString("5"));
        QCOMPARE(testo(f, "DataContratto"), oggi());
        QCOMPARE(testo(f, "Stato"), QString("In Elaborazione"));
        QCOMPARE(testo(f, "DurataContratto"), QString());
        QCOMPARE(testo(f, "Saldato"), QString());
        QVERIFY(!f->bloccato());
        QVERIFY(Prova::controllo(f, "Frame11")->isHidden());
        // The proposed state gets its colour at opening, without a pick: it is the same yellow
        // that coloriStato expects for "In Elaborazione".
        QCOMPARE(sfondo(f, "Stato"), QColor(0xFF, 0xFF, 0x80));
        QVERIFY(!f->modificato());
    }

    void scorri_data()
    {
        // The move starts from the number written in the box and goes to the nearest stored number
        // strictly above or below it. From 3 "Avanti" therefore reaches 5 and does not stop on the
        // second 3. An empty box behaves as if it came before all the numbers: forward gives 1,
        // backward gives nothing.
        QTest::addColumn<QString>("partenza");
        QTest::addColumn<QString>("pulsante");
        QTest::addColumn<QString>("atteso");
        // Stored numbers 1, 3, 3, 5.
        QTest::newRow("avanti da 3") << "3" << "Avanti" << "5";
        QTest::newRow("indietro da 3") << "3" << "Indietro" << "1";
        QTest::newRow("indietro da 5") << "5" << "Indietro" << "3";
        QTest::newRow("avanti vuoto") << "" << "Avanti" << "1";
        QTest::newRow("indietro vuoto") << "" << "Indietro" << "";
        QTest::newRow("avanti in fondo") << "5" << "Avanti" << "5";
        QTest::newRow("indietro in cima") << "1" << "Indietro" << "1";
        // With no contract in the asked direction the sheet stays as it is. That holds at both
        // ends and for a number past the last one: from 6 "Avanti" leaves 6.
        QTest::newRow("avanti oltre") << "6" << "Avanti" << "6";
    }

    void scorri()
    {
        QFETCH(QString, partenza);
        QFETCH(QString, pulsante);
        QFETCH(QString, atteso);
        Ambiente amb;
        for (qint64 n : {1, 3, 3, 5})
            contratto(n);
        auto *f = apri();
        scrivi(f, "NumeroContratto", partenza);
        // Whether writing the number leaves the sheet changed depends on the case: 6, for
        // instance, is already the number a new sheet proposes here. The answer is queued only
        // when the sheet is going to ask.
        if (f->modificato())
            amb.copione().messaggio("SALVARE LE MODIFICHE APPORTATE?", Dialoghi::Risposta::No);
        Prova::clicca(f, pulsante);
        QCOMPARE(testo(f, "NumeroContratto"), atteso);
        // A different number means that a contract was loaded, so it must be locked and unchanged
        // like one just opened. The grid then has three rows: the heading and the two that
        // contratto() stores.
        if (atteso != partenza) {
            QVERIFY(f->bloccato());
            QVERIFY(!f->modificato());
            QCOMPARE(Prova::controllo<Griglia>(f, "RigheArt")->rows(), 3);
        }
    }

    // Yes with a save refused by its checks keeps the edited contract.
    void scorriConSalvataggioFallito()
    {
        Ambiente amb;
        contratto(1);
        contratto(2);
        // Key 1 is the contract with number 1, the first one inserted in this archive, so "Avanti"
        // has number 2 to go to and only the refused save can hold the sheet back.
        auto *f = apri(1);
        Prova::clicca(f, "Lucchetto");
        scrivi(f, "Dal", "xx");
        // The date check refuses the save before the question about modifying a stored contract,
        // so that question is not in the script. The answer Si starts a real save, and its failure
        // has to stop the move as well.
        amb.copione()
            .messaggio("SALVARE LE MODIFICHE APPORTATE?", Dialoghi::Risposta::Si)
            .messaggio("INSERIRE CORRETTAMENTE L'INTERVALLO DI DATE DEL CONTRATTO");
        Prova::clicca(f, "Avanti");
        QCOMPARE(testo(f, "NumeroContratto"), QString("1"));
        // Page 2 holds the dates. The sheet turns to it so that the box to correct is in view.
        QCOMPARE(Prova::controllo<QTabWidget>(f, "SSTab")->currentIndex(), 2);
        QVERIFY(f->modificato());
    }

    void controlli_data()
    {
        // Each row names the field to spoil, the value to put in it, the message expected and the
        // box that must receive the focus. The sheet is valid before the change, so the message
        // can only come from the field of that row.
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("valore");
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<QString>("fuoco");
        QTest::newRow("numero vuoto") << "NumeroContratto" << "" << "INSERIRE IL NUMERO DEL CONTRATTO" << "NumeroContratto";
        QTest::newRow("numero lettere") << "NumeroContratto" << "abc" << "INSERIRE IL NUMERO DEL CONTRATTO"
                                        << "NumeroContratto";
        // The key of the model is what is missing, but the focus goes to the name, because that is
        // the list from which the user picks a model and so fills the key.
        QTest::newRow("modello") << "IndiceContratto" << "" << "SELEZIONARE IL CONTRATTO" << "NomeContratto";
        QTest::newRow("cliente") << "Cliente" << "" << "SELEZIONARE IL CLIENTE" << "Cliente";
        QTest::newRow("data") << "DataContratto" << "31/02/2025" << "INSERIRE CORRETTAMENTE LA DATA DEL CONTRATTO"
                              << "DataContratto";
        QTest::newRow("dal") << "Dal" << "" << "INSERIRE CORRETTAMENTE L'INTERVALLO DI DATE DEL CONTRATTO" << "Dal";
        // "Al" is wrong but the focus goes to "Dal": the end date is always disabled and cannot
        // take the focus, and it is corrected by changing the start or the duration.
        QTest::newRow("al") << "Al" << "abc" << "INSERIRE CORRETTAMENTE L'INTERVALLO DI DATE DEL CONTRATTO" << "Dal";
        QTest::newRow("durata") << "DurataContratto" << "" << "SELEZIONARE LA DURATA DEL CONTRATTO"
                                << "DurataContratto";
        QTest::newRow("prezzo") << "Prezzo" << "12a" << "IL CAMPO Prezzo DEVE CONTENERE UN NUMERO" << "Prezzo";
        // Twenty nines form a valid number that is too large, so the message gives the highest
        // amount accepted instead of saying that a number is needed.
        QTest::newRow("prezzo fuori misura") << "Prezzo" << "99999999999999999999"
                                             << "IL CAMPO Prezzo ACCETTA AL MASSIMO 9.999.999.999.999,99" << "Prezzo";
        // A minus sign is told apart from a text with no number at the start: "abc" is answered
        // like an empty box, "-7" is answered as not being a valid number, with the caption
        // "N.ro".
        QTest::newRow("numero negativo") << "NumeroContratto" << "-7"
                                         << "IL CAMPO N.ro DEVE CONTENERE UN NUMERO" << "NumeroContratto";
        // Blanks alone, a line break and a tab inside the name all lead to the same message, taken
        // from the shared constant so that the test follows its wording. An empty name has a
        // message of its own.
        QTest::newRow("cliente di spazi") << "Cliente" << "   " << core::MessaggioNomeClienteNonValido << "Cliente";
        QTest::newRow("cliente su due righe") << "Cliente" << "BIANCHI\nSRL" << core::MessaggioNomeClienteNonValido
                                              << "Cliente";
        QTest::newRow("cliente con tabulazione") << "Cliente" << "BIANCHI\tSRL" << core::MessaggioNomeClienteNonValido
                                                 << "Cliente";
        // 201 characters is one more than the limit of 200. The limit is checked at the save
        // because a text written by the program is not cut by the box, as limitiSoloDigitazione
        // shows.
        QTest::newRow("cliente lungo") << "Cliente" << QString(201, 'x')
                                       << "IL CAMPO Rag.Sociale ACCETTA AL MASSIMO 200 CARATTERI: ..." << "Cliente";
        QTest::newRow("indirizzo per il cliente") << "Indirizzo" << QString(60, 'x')
                                                  << "IL CAMPO Indirizzo ACCETTA AL MASSIMO 50 CARATTERI: ..."
                                                  << "Indirizzo";
    }

    void controlli()
    {
        QFETCH(QString, campo);
        QFETCH(QString, valore);
        QFETCH(QString, messaggio);
        QFETCH(QString, fuoco);
        Ambiente amb;
        modello();
        auto *f = apri();
        compila(f);
        scrivi(f, campo, valore);
        // Cuts the expected text at the first " ...", which in the table marks a tail that is not
        // compared: "CARATTERI: ..." becomes "CARATTERI:". A message without that mark is kept
        // whole, and in both cases it is compared as the beginning of what the sheet says.
        amb.copione().messaggioCheIniziaCon(messaggio.section(" ...", 0, 0));
        Prova::clicca(f, "Registra");
        QVERIFY(!f->salvataggioRiuscito());
        // A refusal must come before the first write, so neither table may have a row: the typed
        // customer "BIANCHI" would otherwise be stored without its contract.
        QCOMPARE(conta("SELECT count(*) FROM TabellaContrattiAssistenza"), 0);
        QCOMPARE(conta("SELECT count(*) FROM TabellaContatti"), 0);
        QCOMPARE(QApplication::focusWidget(), Prova::controllo(f, fuoco));
    }

    // A model name typed but never picked: the user learns where models are made; an empty
    // name, or one of a model not picked from the list, keeps the usual message.

    // "SELEZIONARE IL CONTRATTO" over the dates' page: "Dal" and "Al" keep showing their
    // dates, on the screen, while the message is up.
    void dateInVistaSottoIlMessaggio()
    {
        Ambiente amb;
        modello();
        auto *f = apri();
        compila(f);
        // Both the key and the name are emptied. With a name left in the box that matches no model
        // the sheet would show the longer message that modelloNonScelto expects.
        Prova::controllo<QComboBox>(f, "IndiceContratto")->setEditText(QString());
        Prova::controllo<QComboBox>(f, "NomeContratto")->setEditText(QString());
        Prova::controllo<QTabWidget>(f, "SSTab")->setCurrentIndex(2);
        auto *dal = Prova::controllo<QLineEdit>(f, "Dal");
        auto *al = Prova::controllo<QLineEdit>(f, "Al");
        // Makes sure that both boxes hold a date before they are photographed; two empty boxes
        // would be equal before and during the message and would prove nothing.
        QCOMPARE(al->text(), QString("31/01/2026"));
        Prova::fuoco(Prova::controllo(f, "Registra"));
        // The screen where each date is written.
        const auto date = [&] {
            // Pending paints are carried out first. The picture is then taken from the screen and
            // not from the boxes, because a box drawn by itself would look right even when another
            // window covers it.
            QCoreApplication::processEvents();
            const QPixmap schermo = QGuiApplication::primaryScreen()->grabWindow(0);
            QList<QImage> v;
            for (QLineEdit *e : {dal, al}) {
                // The part of the centred text in sight on the window.
                const int largo = e->fontMetrics().horizontalAdvance(e->text());
                // The text is centred, so in a box 100 wide a text of 60 begins at 20. The
                // rectangle is then cut to the part of the box in view, and an empty one, or one
                // outside the screen, makes the function return an empty list, which the size
                // checks report.
                const QRect dentro = QRect((e->width() - largo) / 2, 4, largo, e->height() - 8) & e->visibleRegion().boundingRect();
                const QRect testo(e->mapToGlobal(dentro.topLeft()), dentro.size());
                if (testo.isEmpty() || !QGuiApplication::primaryScreen()->geometry().contains(testo))
                    return QList<QImage>{};
                // The picture is in device pixels while the positions are in logical ones: with a
                // ratio of 2, a text at (100, 50) is copied from (200, 100), and its size is
                // doubled too.
                const qreal scala = schermo.devicePixelRatio();
                v << schermo.copy(QRect((testo.topLeft() * scala), testo.size() * scala)).toImage();
            }
            return v;
        };
        const QList<QImage> prima = date();
        QCOMPARE(prima.size(), 2);
        // The script is taken away so that a real message box opens on the screen. It must be put
        // back before the test ends its work with the sheet.
        Dialoghi::impostaRisponditore(nullptr);
        QString detto;
        QList<QImage> durante;
        // The box runs its own event loop, so the key press below does not return until it is
        // closed. The timer, set beforehand, fires inside that loop and is the only code that can
        // look at the box and close it. If no box is up it returns at once, and the empty detto
        // fails the comparison.
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            detto = box->text();
            (void)QTest::qWaitForWindowExposed(box);
            // Taken after the box is exposed and before it is accepted, which is the only moment
            // when it could cover the dates.
            durante = date();
            box->accept();
        });
        // The space bar presses "Registra", which was given the focus above. When this line
        // returns the message has been shown, photographed and closed.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        Dialoghi::impostaRisponditore(&amb.copione());
        QCOMPARE(detto, QStringLiteral("SELEZIONARE IL CONTRATTO"));
        QCOMPARE(durante.size(), 2);
        // The pictures must be identical pixel by pixel, so a box that covers even part of a date
        // makes the test fail.
        QVERIFY(durante.at(0) == prima.at(0));
        QVERIFY(durante.at(1) == prima.at(1));
    }

    void modelloNonScelto_data()
    {
        // The second column chooses between a text set by the program and one typed key by key,
        // which also passes through the box's search in its list. The message depends on whether a
        // model with that name exists: only the invented name gets the explanation of how to
        // create one.
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("digitato");
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("inesistente") << "Contratto Inventato" << false
                                     << "IL CONTRATTO \"Contratto Inventato\" NON ESISTE: SELEZIONARLO DALL'ELENCO OPPURE "
                                        "CREARLO CON IL PULSANTE \"...\" (CONFIGURAZIONE CONTRATTI)";
        QTest::newRow("vuoto") << "" << false << "SELEZIONARE IL CONTRATTO";
        QTest::newRow("esistente") << "Standard" << false << "SELEZIONARE IL CONTRATTO";
        QTest::newRow("esistente digitato per intero") << "Standard" << true << "SELEZIONARE IL CONTRATTO";
    }
    void modelloNonScelto()
    {
        QFETCH(QString, nome);
        QFETCH(bool, digitato);
        QFETCH(QString, messaggio);
        Ambiente amb;
        modello();
        auto *f = apri();
        compila(f);
        // compila has picked the model, so its key is removed to bring the sheet back to the
        // condition of a name that was never picked.
        Prova::controllo<QComboBox>(f, "IndiceContratto")->setEditText(QString());
        auto *casella = Prova::controllo<QComboBox>(f, "NomeContratto");
        if (digitato) {
            casella->setEditText(QString());
            Prova::digita(casella, nome);
            // The typed name is now the first entry of the list, so the user sees a model that
            // exists. Typing it is still not a pick: no key is set and the save must refuse.
            QCOMPARE(casella->findText(nome), 0);
        } else {
            casella->setEditText(nome);
        }
        Prova::fuoco(Prova::controllo(f, "Registra"));
        amb.copione().messaggio(messaggio);
        Prova::clicca(f, "Registra");
        QVERIFY(!f->salvataggioRiuscito());
        QCOMPARE(conta("SELECT count(*) FROM TabellaContrattiAssistenza"), 0);
        QCOMPARE(QApplication::focusWidget(), Prova::controllo(f, "NomeContratto"));
    }

    void fineValidita_data()
    {
        // The end is the start plus the months, less one day, and a day that does not exist in the
        // month reached falls back to that month's last one. From 15/06/2025 six months lead to
        // 15/12/2025, and the day before is 14/12/2025.
        QTest::addColumn<QString>("dal");
        QTest::addColumn<QString>("durata");
        QTest::addColumn<QString>("al");
        QTest::newRow("1") << "01/01/2025" << "12 Mesi" << "31/12/2025";
        QTest::newRow("2") << "15/06/2025" << "6 Mesi" << "14/12/2025";
        QTest::newRow("3") << "15/12/2025" << "12 Mesi" << "14/12/2026";
        QTest::newRow("4") << "10/11/2025" << "3 Mesi" << "09/02/2026";
        QTest::newRow("5") << "01/03/2025" << "1 Mese" << "31/03/2025";
        QTest::newRow("6") << "31/03/2025" << "1 Mese" << "29/04/2025";
        // One month from 31/01/2025 falls on 28/02/2025, and the day before is the 27th. In the
        // next row 2024 is a leap year, so the month ends on the 29th and the result is the 28th.
        QTest::newRow("7") << "31/01/2025" << "1 Mese" << "27/02/2025";
        QTest::newRow("8") << "31/01/2024" << "1 Mese" << "28/02/2024";
        QTest::newRow("9") << "31/08/2025" << "6 Mesi" << "27/02/2026";
        QTest::newRow("10") << "29/02/2024" << "12 Mesi" << "27/02/2025";
        QTest::newRow("11") << "31/12/2025" << "24 Mesi" << "30/12/2027";
        QTest::newRow("12") << "10/10/2025" << "36 Mesi" << "09/10/2028";
        // A duration without digits counts as zero months, so only the day is taken off: the end
        // falls on the day before the start.
        QTest::newRow("13 senza cifre") << "01/07/2025" << "Mesi" << "30/06/2025";
    }

    void fineValidita()
    {
        QFETCH(QString, dal);
        QFETCH(QString, durata);
        QFETCH(QString, al);
        Ambiente amb;
        auto *f = apri();
        auto *d = Prova::controllo<QComboBox>(f, "DurataContratto");
        // Some durations of the table may not be in the sheet's list. They are added so that
        // scegli finds them and the calculation can be tried with them.
        if (d->findText(durata) < 0)
            d->addItem(durata);
        auto *casella = Prova::controllo<QLineEdit>(f, "Dal");
        Prova::fuoco(casella);
        Prova::digita(casella, dal);
        scegli(f, "DurataContratto", durata);
        QCOMPARE(testo(f, "Al"), al);
        QVERIFY(f->modificato());
        // A start typed again with a duration chosen recomputes when Dal is left; one
        // passed through as it was recomputes nothing.
        if (durata == "1 Mese") {
            // The second part needs a duration already chosen and is run for one row only. "Dal"
            // is typed again, and leaving it must give the end for 31/01/2025 plus one month.
            Prova::fuoco(casella);
            casella->selectAll();
            Prova::digita(casella, "31/01/2025");
            Prova::lascia(casella);
            QCOMPARE(testo(f, "Al"), QString("27/02/2025"));
            // The emptied "Al" works as a marker: if leaving "Dal" unchanged computed the end
            // again, 27/02/2025 would come back.
            Prova::scrivi(f, "Al", "");
            Prova::fuoco(casella);
            Prova::lascia(casella);
            QCOMPARE(testo(f, "Al"), QString());
        }
    }

    void alNonSiModifica()
    {
        Ambiente amb;
        auto *f = apri();
        QVERIFY(!Prova::controllo(f, "Al")->isEnabled());
        scegli(f, "DurataContratto", "1 Mese"); // no start: Al untouched
        QCOMPARE(testo(f, "Al"), QString());
        QVERIFY(f->modificato());
        auto *d = Prova::controllo<QComboBox>(f, "DurataContratto");
        // The duration takes no typed text: a letter leaves "1 Mese" as it was. This matters
        // because the months are read from that text.
        Prova::fuoco(d);
        Prova::digita(d, "x");
        QCOMPARE(d->currentText(), QString("1 Mese"));
        // A new sheet starts unlocked, so the first click locks it and the second unlocks it.
        // Unlocking enables the other boxes again and must leave "Al" out.
        Prova::clicca(f, "Lucchetto");
        Prova::clicca(f, "Lucchetto");
        QVERIFY(!Prova::controllo(f, "Al")->isEnabled());
    }

    // Typing stops at the narrower field; a text the program writes stays whole.
    void limitiSoloDigitazione()
    {
        Ambiente amb;
        auto *f = apri();
        auto *cliente = Prova::controllo<QComboBox>(f, "Cliente");
        Prova::fuoco(cliente);
        // 205 letters are typed and 200 remain. This is the customer's limit; the address below
        // stops at 50.
        Prova::digita(cliente, QString(205, 'a'));
        QCOMPARE(cliente->currentText().size(), 200);
        auto *indirizzo = Prova::controllo<QLineEdit>(f, "Indirizzo");
        // The limit cannot be the line edit's own maximum length, which would cut this text as
        // well. A stored value longer than the limit has to be shown whole, otherwise the next
        // save would shorten it unseen.
        indirizzo->setText(QString(80, 'v'));
        QCOMPARE(indirizzo->text().size(), 80);
        indirizzo->clear();
        Prova::fuoco(indirizzo);
        Prova::digita(indirizzo, QString(60, 'v'));
        QCOMPARE(indirizzo->text().size(), 50);
    }

    // A customer whose long name the card stores whole gets a contract: the name picked
    // from the list is stored whole, the contract bound to that customer.
    void clienteDalNomeLungo()
    {
        Ambiente amb;
        modello();
        // The name is filled with dots up to 150 characters: long, yet within the 200 that the
        // save accepts. The check that follows makes sure that the text was not already longer
        // than that.
        const QString nome = QStringLiteral("Condominio Residenziale Parco dei Tigli - Amministrazione Società Gestioni "
                                            "Immobiliari dell'Emilia Romagna, sede di Bologna")
                                 .leftJustified(150, QLatin1Char('.'));
        QCOMPARE(nome.size(), 150);
        const qint64 indice = cliente(nome);
        auto *f = apri();
        compila(f);
        // The pick replaces the name typed by compila and binds the key of the existing customer.
        // If the name were cut on the way, the save would be taken as a rename or as a new
        // customer; the last checks exclude both.
        scegliCliente(f, nome);
        QCOMPARE(testo(f, "IndiceCliente"), QString::number(indice));
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        QVERIFY(f->salvataggioRiuscito());
        QCOMPARE(database().scalare("SELECT Cliente FROM TabellaContrattiAssistenza").toString(), nome);
        QCOMPARE(conta("SELECT IndiceCliente FROM TabellaContrattiAssistenza"), indice);
        QCOMPARE(conta("SELECT count(*) FROM TabellaContatti"), 1);
    }

    void salvaNuovoPoiStorico()
    {
        Ambiente amb;
        modello();
        auto *f = apri();
        compila(f);
        // The two amounts are written in different ways: in "1200.50" the dot separates the
        // decimals, in "1.000,25" it separates the thousands. They must be read as 1200.5 and
        // 1000.25.
        scrivi(f, "Prezzo", "1200.50");
        scrivi(f, "Acconto", "1.000,25");
        Prova::controllo<QCheckBox>(f, "Chiuso")->setChecked(true);
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        QVERIFY(f->salvataggioRiuscito());
        QVERIFY(!f->modificato());
        QVERIFY(f->bloccato());
        QVERIFY(!Prova::controllo(f, "Frame11")->isHidden());
        // After the first save the sheet holds the key of the new contract, so the next one
        // updates it instead of inserting a second. The contract is then read from the archive by
        // that key, so the checks look at what was stored and not at the boxes.
        const qint64 indice = testo(f, "Indice").toLongLong();
        auto c = contratti::carica(database(), contratti::Selezione::PerIndice, indice);
        QVERIFY(c);
        QCOMPARE(c->prezzo, 1200.5);
        QCOMPARE(c->acconto, 1000.25);
        QCOMPARE(c->al, QDate(2026, 1, 31));
        QCOMPARE(c->durataContratto, QString("12 Mesi"));
        QCOMPARE(c->descrizioneContratto, QString("Descr Standard"));
        QVERIFY(c->chiuso);
        QCOMPARE(c->stato, QString("In Elaborazione"));
        // The new customer takes the whole block.
        QCOMPARE(conta("SELECT count(*) FROM TabellaContatti WHERE RagSociale = 'BIANCHI' AND Indice = ?",
                       {c->indiceCliente}),
                 1);

        // Stored: No writes nothing, neither contract nor customer.
        Prova::clicca(f, "Lucchetto");
        scrivi(f, "Note", "cambiata");
        scrivi(f, "Indirizzo", "Via Nuova");
        amb.copione().messaggio("ATTENZIONE SI STA' MODIFICANDO UN CONTRATTO, CONTINUARE?", Dialoghi::Risposta::No);
        Prova::clicca(f, "Registra");
        QVERIFY(!f->salvataggioRiuscito());
        // The two changes touch different tables, the contract and its customer, and the answer No
        // must stop both. The address is still empty because compila did not write one.
        QCOMPARE(database().scalare("SELECT Note FROM TabellaContrattiAssistenza").toString(), QString());
        QCOMPARE(database().scalare("SELECT Indirizzo FROM TabellaContatti").toString(), QString());

        // The changes refused a moment ago are still in the boxes, so this save has only to be
        // confirmed. It must update the one contract and its one customer.
        registraModificato(amb, f);
        QCOMPARE(conta("SELECT count(*) FROM TabellaContrattiAssistenza"), 1);
        QCOMPARE(database().scalare("SELECT Note FROM TabellaContrattiAssistenza").toString(), QString("cambiata"));
        QCOMPARE(database().scalare("SELECT Indirizzo FROM TabellaContatti").toString(), QString("Via Nuova"));
    }

    void numeroGiaUsato()
    {
        Ambiente amb;
        modello();
        contratto(8);
        // The second contract is opened further down by its key, to try the check on the number
        // with a contract that already has one of its own.
        const qint64 secondo = contratto(9);
        auto *f = apri();
        compila(f);
        scrivi(f, "NumeroContratto", "8");
        // The refusal comes before the question about modifying a contract, both for a new sheet
        // and for a stored one, so this is the only message in the script.
        amb.copione().messaggio("IL NUMERO DI CONTRATTO E' GIA' UTILIZZATO: UTILIZZARNE UNO LIBERO");
        Prova::clicca(f, "Registra");
        QCOMPARE(conta("SELECT count(*) FROM TabellaContrattiAssistenza"), 2);

        // A stored contract keeps its own number; taking another one's is refused.
        Finestre::scarica(f);
        f = apri(secondo);
        Prova::clicca(f, "Lucchetto");
        // Saved with its number 9 unchanged: the search for a number already used must leave out
        // the contract itself, or no stored contract could be saved again.
        registraModificato(amb, f);
        scrivi(f, "NumeroContratto", "8");
        amb.copione().messaggio("IL NUMERO DI CONTRATTO E' GIA' UTILIZZATO: UTILIZZARNE UNO LIBERO");
        Prova::clicca(f, "Registra");
        QCOMPARE(conta("SELECT count(*) FROM TabellaContrattiAssistenza WHERE NumeroContratto = 9"), 1);
    }

    // The number is the one the box's text begins with: the linked calls listed, the
    // number stored and shown are that contract's; written so again on another sheet it
    // is a number already used.
    void numeroDallInizio_data()
    {
        QTest::addColumn<QString>("scritto");
        QTest::addColumn<qint64>("numero");
        // Reading stops at the first character that is not a digit, so "7/2025" is 7 and not
        // 72025, and "12 bis" is 12. Blanks in front are skipped.
        QTest::newRow("lettera dopo") << "12x" << qint64(12);
        QTest::newRow("parola dopo") << "12 bis" << qint64(12);
        QTest::newRow("barra e anno") << "7/2025" << qint64(7);
        QTest::newRow("spazi prima") << "  40a" << qint64(40);
    }
    void numeroDallInizio()
    {
        QFETCH(QString, scritto);
        QFETCH(qint64, numero);
        Ambiente amb;
        modello();
        // Call 31 carries the contract's number and call 32 carries none, so the list must show
        // the first alone. A call is tied to a contract by its number and not by its key, which is
        // why it can be found here before the contract is saved.
        database().inserisci("TabellaInterventi",
                             {{"NumeroIntervento", 31}, {"Data", "2025-03-10"}, {"NumeroContrattoAssociato", numero}});
        database().inserisci("TabellaInterventi", {{"NumeroIntervento", 32}, {"Data", "2025-03-11"}});
        auto *f = apri();
        compila(f);
        scrivi(f, "NumeroContratto", scritto);
        Prova::clicca(f, "Cerca");
        QCOMPARE(Prova::colonna(Prova::controllo<Griglia>(f, "GrigliaInterventiAssociati"), 1), QStringList({"31"}));
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        QVERIFY(f->salvataggioRiuscito());
        QCOMPARE(conta("SELECT count(*) FROM TabellaContrattiAssistenza WHERE NumeroContratto = ?", {numero}), 1);
        // The box is rewritten with the number that was stored, so "12x" becomes "12" and the user
        // sees how it was read.
        QCOMPARE(testo(f, "NumeroContratto"), QString::number(numero));

        Finestre::scarica(f);
        f = apri();
        // Another customer is used, because the first save has already stored "BIANCHI". The
        // refusal can then come only from the number.
        compila(f, "VERDI");
        scrivi(f, "NumeroContratto", scritto);
        amb.copione().messaggio("IL NUMERO DI CONTRATTO E' GIA' UTILIZZATO: UTILIZZARNE UNO LIBERO");
        Prova::clicca(f, "Registra");
        QVERIFY(!f->salvataggioRiuscito());
        QCOMPARE(conta("SELECT count(*) FROM TabellaContrattiAssistenza"), 1);
    }

    void clienteConflittoERinomina()
    {
        Ambiente amb;
        modello();
        const qint64 rossi = cliente("ROSSI");
        cliente("VERDI", "Via Verde");
        auto *f = apri();
        // The name is left empty and then picked from the list, so the sheet is bound to the key
        // of "ROSSI". Its address block is filled from the card.
        compila(f, "");
        scegliCliente(f, "ROSSI");
        QCOMPARE(testo(f, "IndiceCliente"), QString::number(rossi));
        QCOMPARE(testo(f, "Citta"), QString("Bologna"));
        // The name of another customer: refused, nothing written.
        scrivi(f, "Cliente", "VERDI");
        // The bound key is still that of "ROSSI", so a different name in the box means a rename.
        // It is refused because "VERDI" already belongs to another customer.
        amb.copione().messaggio("IL CLIENTE INSERITO ESISTE GIA', SELEZIONARLO DALL'ELENCO");
        Prova::clicca(f, "Registra");
        QCOMPARE(conta("SELECT count(*) FROM TabellaContrattiAssistenza"), 0);
        // Renamed: the customer takes the new name; the untouched address stays its own.
        database().esegui("UPDATE TabellaContatti SET Citta = 'Modena' WHERE Indice = ?", {rossi});
        // The box still shows "Bologna" while the table now says "Modena". Only name and Cap were
        // changed by hand, so only these may be written; a save of the whole block would bring the
        // old city back.
        scrivi(f, "Cliente", "ROSSI SRL");
        scrivi(f, "Cap", "41100");
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        QCOMPARE(database().scalare("SELECT RagSociale FROM TabellaContatti WHERE Indice = ?", {rossi}).toString(),
                 QString("ROSSI SRL"));
        QCOMPARE(database().scalare("SELECT Cap FROM TabellaContatti WHERE Indice = ?", {rossi}).toString(),
                 QString("41100"));
        QCOMPARE(database().scalare("SELECT Citta FROM TabellaContatti WHERE Indice = ?", {rossi}).toString(),
                 QString("Modena"));
        // The rename changes the customer in place: there are still two, not a third one with the
        // new name.
        QCOMPARE(conta("SELECT count(*) FROM TabellaContatti"), 2);
    }

    void righeRiscritteInOrdine()
    {
        Ambiente amb;
        const qint64 indice = contratto(3);
        auto *f = apri(indice);
        Prova::clicca(f, "Lucchetto");
        auto *g = Prova::controllo<Griglia>(f, "RigheArt");
        // A click on row 2, then ">>": the new row goes in front of it.
        g->setRow(2);
        // The signal is emitted by hand because setRow moves the row without acting as a click. It
        // is the click that tells the sheet where the next row goes.
        emit g->click(2, 3);
        scrivi(f, "Numero", "X");
        scrivi(f, "descrizione", "Nuova");
        Prova::clicca(f, "Ins");
        QCOMPARE(g->rows(), 4);
        QCOMPARE(g->textMatrix(2, 5), QString("Nuova"));
        QCOMPARE(g->textMatrix(2, 7), QString("0"));
        // The position taken with the click is given up once the row is in, so it does not affect
        // the next one.
        QCOMPARE(testo(f, "IndiceRiga"), QString());
        QVERIFY(f->modificato());
        registraModificato(amb, f);
        // Read from the archive after the save. Keys and positions go different ways in the check
        // at the end: "Nuova" has key 3 but position 2, and "Bruciatore" keeps key 2 and moves to
        // position 3, hence "1:1,3:2,2:3".
        const auto righe = contratti::righe(database(), indice);
        QCOMPARE(righe.size(), size_t(3));
        QCOMPARE(righe[0].descrizione, QString("Caldaia"));
        QCOMPARE(righe[1].descrizione, QString("Nuova"));
        QCOMPARE(righe[2].descrizione, QString("Bruciatore"));
        // The stored rows keep their keys, numbered again in the sheet's order.
        QCOMPARE(database()
                     .scalare("SELECT group_concat(Indice || ':' || IndiceRiga) FROM (SELECT Indice, IndiceRiga FROM "
                              "TabellaAssociataContratti ORDER BY IndiceRiga)")
                     .toString(),
                 QString("1:1,3:2,2:3"));
    }

    void cancella()
    {
        Ambiente amb;
        const qint64 indice = contratto(6);
        // The expiry hangs on the contract's key and the service call on its number. The deletion
        // treats them differently: the expiry goes with the contract, the call stays and keeps
        // number 6.
        database().inserisci("TabellaScadenzeContratti", {"IndiceAssociato", "Scadenza"}, {indice, "6"});
        database().inserisci("TabellaInterventi", {"NumeroIntervento", "NumeroContrattoAssociato"}, {1, 6});
        auto *f = apri(indice);
        // A locked contract is not deleted. The padlock is checked before the question, so the
        // first click gives this message alone.
        amb.copione().messaggio("ATTENZIONE SBLOCCARE IL CONTRATTO PER EFEETTUARE LA CANCELLAZIONE");
        Prova::clicca(f, "Cancella");
        QCOMPARE(conta("SELECT count(*) FROM TabellaContrattiAssistenza"), 1);
        Prova::clicca(f, "Lucchetto");
        amb.copione().messaggio("CANCELLARE IL CONTRATTO N° 6?", Dialoghi::Risposta::No);
        Prova::clicca(f, "Cancella");
        QCOMPARE(conta("SELECT count(*) FROM TabellaContrattiAssistenza"), 1);
        amb.copione()
            .messaggio("CANCELLARE IL CONTRATTO N° 6?", Dialoghi::Risposta::Si)
            .messaggio("CANCELLAZIONE EFFETTUATA");
        Prova::clicca(f, "Cancella");
        QCOMPARE(conta("SELECT count(*) FROM TabellaContrattiAssistenza"), 0);
        QCOMPARE(conta("SELECT count(*) FROM TabellaAssociataContratti"), 0);
        QCOMPARE(conta("SELECT count(*) FROM TabellaScadenzeContratti"), 0);
        QCOMPARE(conta("SELECT NumeroContrattoAssociato FROM TabellaInterventi"), 6);
        // A new sheet follows.
        QCOMPARE(testo(f, "Indice"), QString());
        // With the archive empty again the new sheet proposes 1. It has no key yet, so the next
        // "Cancella" finds nothing to delete and says so.
        QCOMPARE(testo(f, "NumeroContratto"), QString("1"));
        QVERIFY(!f->bloccato());
        amb.copione().messaggio("SELEZIONARE IL CONTRATTO DA CANCELLARE");
        Prova::clicca(f, "Cancella");
    }

    // The user's own delete of a contract with unsaved edits asks nothing more and speaks of
    // no other workstation; a new sheet, and "Chiudi" closes at once. A contract the other
    // workstation deleted already, whole or only its header, is deleted with whatever was
    // left of it (equipment rows, expiries), and said so.
    void cancellaConModifiche_data()
    {
        QTest::addColumn<QString>("altrove");   // what the other workstation deleted first
        QTest::addColumn<QString>("detto");
        QTest::newRow("nulla") << QString() << "CANCELLAZIONE EFFETTUATA";
        QTest::newRow("tutto") << "cancella" << "LA SCHEDA CONTRATTO N.RO 5 ERA GIA' STATA CANCELLATA.";
        QTest::newRow("la testata") << "testata" << "LA SCHEDA CONTRATTO N.RO 5 ERA GIA' STATA CANCELLATA.";
    }
    void cancellaConModifiche()
    {
        QFETCH(QString, altrove);
        QFETCH(QString, detto);
        Ambiente amb;
        const qint64 k = contratto(5, cliente("ROSSI"));
        // An expiry is added to the two equipment rows, so that the case where only the header is
        // gone leaves something behind in both tables.
        database().inserisci("TabellaScadenzeContratti", {"IndiceAssociato", "Scadenza"}, {k, "6"});
        auto *f = apri(k);
        Prova::clicca(f, "Lucchetto");
        scrivi(f, "Note", "di A");
        QVERIFY(f->modificato());
        if (!altrove.isEmpty())
            QVERIFY(altra(amb, {QString::number(k), altrove}));
        // The same question is asked in all three cases; only the closing message tells whether
        // the contract was still there.
        amb.copione().messaggio("CANCELLARE IL CONTRATTO N° 5?", Dialoghi::Risposta::Si).messaggio(detto);
        Prova::clicca(f, "Cancella");
        // Checks that each queued answer was used. A message that never came would leave its
        // answer in the script and would otherwise go unnoticed.
        QVERIFY(amb.copione().esaurito());
        QCOMPARE(conta("SELECT count(*) FROM TabellaContrattiAssistenza"), 0);
        QCOMPARE(conta("SELECT count(*) FROM TabellaAssociataContratti"), 0);
        QCOMPARE(conta("SELECT count(*) FROM TabellaScadenzeContratti"), 0);
        QCOMPARE(testo(f, "Indice"), QString());
        QCOMPARE(testo(f, "Note"), QString());
        QVERIFY(!f->modificato());
        Prova::clicca(f, "Fine");
        // A closed window may be destroyed only when the event loop gets to it. The pending
        // deletions are carried out here so that the check looks at a window really gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Finestre::caricata<F_ContrattiAssistenza>());
        QCOMPARE(conta("SELECT count(*) FROM TabellaContrattiAssistenza"), 0);
    }

    void lucchetto()
    {
        Ambiente amb;
        auto *f = apri(contratto(2));
        QVERIFY(f->bloccato());
        // Texts and address become read-only, so they can still be scrolled and selected, while
        // number, customer and grid are disabled. The buttons that change the rows or open the
        // card are hidden altogether.
        QVERIFY(Prova::controllo<QPlainTextEdit>(f, "DescrizioneContratto")->isReadOnly());
        QVERIFY(Prova::controllo<QLineEdit>(f, "Indirizzo")->isReadOnly());
        QVERIFY(!Prova::controllo(f, "NumeroContratto")->isEnabled());
        QVERIFY(!Prova::controllo(f, "Cliente")->isEnabled());
        QVERIFY(!Prova::controllo(f, "RigheArt")->isEnabled());
        QVERIFY(!Prova::controllo(f, "Command3")->isEnabled());
        QVERIFY(Prova::controllo(f, "Ins")->isHidden());
        QVERIFY(Prova::controllo(f, "Command5")->isHidden());
        // Left alone by the padlock.
        QVERIFY(Prova::controllo(f, "Chiuso")->isEnabled());
        QVERIFY(Prova::controllo(f, "Registra")->isEnabled());
        Prova::clicca(f, "Lucchetto");
        QVERIFY(!f->bloccato());
        QVERIFY(!Prova::controllo<QPlainTextEdit>(f, "DescrizioneContratto")->isReadOnly());
        QVERIFY(Prova::controllo(f, "NumeroContratto")->isEnabled());
        QVERIFY(!Prova::controllo(f, "Ins")->isHidden());
        // Unlocking takes the focus to the contract's date. The form is asked and not the
        // application, so the answer does not depend on which window is active.
        QCOMPARE(f->focusWidget(), Prova::controllo(f, "DataContratto"));
        QVERIFY(!f->modificato());
    }

    void coloriStato_data()
    {
        QTest::addColumn<QString>("stato");
        QTest::addColumn<QColor>("colore");
        QTest::newRow("non accettato") << "Non Accettato" << QColor(0xC0, 0xC0, 0xC0);
        QTest::newRow("scaduto") << "Scaduto" << QColor(0xFF, 0x80, 0x80);
        QTest::newRow("in corso") << "In Corso" << QColor(0x80, 0xFF, 0x80);
        QTest::newRow("in elaborazione") << "In Elaborazione" << QColor(0xFF, 0xFF, 0x80);
    }

    void coloriStato()
    {
        QFETCH(QString, stato);
        QFETCH(QColor, colore);
        Ambiente amb;
        auto *f = apri();
        // The colour follows the pick at once, without a save. Picking a state is an edit like any
        // other and marks the sheet as changed.
        scegli(f, "Stato", stato);
        QCOMPARE(sfondo(f, "Stato"), colore);
        QVERIFY(f->modificato());
        // Backspace only: the box goes back to the window colour.
        auto *s = Prova::controllo<QComboBox>(f, "Stato");
        Prova::fuoco(s);
        // A typed letter leaves the state as it was, so the text stays one of the list's entries.
        Prova::digita(s, "a");
        QCOMPARE(s->currentText(), stato);
    }

    void modelli()
    {
        Ambiente amb;
        auto *m = Finestre::mostra<F_TabellaContratti>();
        // The model window refuses to save without a name and to delete without a model selected.
        // Both are tried before anything is stored.
        amb.copione().messaggio("INSERIRE IL NOME DEL CONTRATTO");
        Prova::clicca(m, "Registra");
        amb.copione().messaggio("SELEZIONARE IL MODELLO DI CONTRATTO DA CANCELLARE");
        Prova::clicca(m, "Cancella");
        scrivi(m, "NomeContratto", "Base");
        scrivi(m, "Clausole", "Clausole base");
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(m, "Registra");
        // The window keeps the model it has just saved, so a second save updates it after a
        // question. The count below confirms that there is still one.
        amb.copione()
            .messaggio("ATTENZIONE SI STA' MODIFICANDO UN CONTRATTO ESISTENTE, CONTINUARE?", Dialoghi::Risposta::Si)
            .messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(m, "Registra");
        QCOMPARE(conta("SELECT count(*) FROM TabellaContratti"), 1);

        // The sheet copies the model's texts; over texts typed by the user only when asked.
        auto *f = apri();
        auto *nome = Prova::controllo<QComboBox>(f, "NomeContratto");
        Prova::fuoco(nome);
        // Part of the name is enough to look for the model; the entry is then picked by its whole
        // name.
        nome->setEditText("Ba");
        scegli(f, "NomeContratto", "Base");
        QCOMPARE(testo(f, "Clausole"), QString("Clausole base"));
        // The model's own texts again: nothing to lose, nothing asked.
        scegli(f, "NomeContratto", "Base");
        QCOMPARE(testo(f, "Clausole"), QString("Clausole base"));
        // The question is asked only when the texts of the sheet differ from the model's, and it
        // names the model picked.
        const QString domanda =
            "I TESTI DEL CONTRATTO SONO DIVERSI DA QUELLI DEL MODELLO \"Base\": SOSTITUIRLI CON QUELLI DEL MODELLO?";
        scrivi(f, "Clausole", "scritte a mano");
        scrivi(f, "DescrizioneContratto", "Caldaia e bruciatore");
        amb.copione().messaggio(domanda, Dialoghi::Risposta::No);
        scegli(f, "NomeContratto", "Base");
        QCOMPARE(testo(f, "Clausole"), QString("scritte a mano"));
        QCOMPARE(testo(f, "DescrizioneContratto"), QString("Caldaia e bruciatore"));
        // The answer No keeps the user's texts but not the old link: the contract is tied to the
        // model picked all the same.
        QCOMPARE(testo(f, "IndiceContratto"), database().scalare("SELECT Indice FROM TabellaContratti").toString());
        amb.copione().messaggio(domanda, Dialoghi::Risposta::Si);
        scegli(f, "NomeContratto", "Base");
        QCOMPARE(testo(f, "Clausole"), QString("Clausole base"));
        // The model has no description, and Si takes that too: the typed one is replaced by an
        // empty text, not kept because the model has nothing to offer.
        QCOMPARE(testo(f, "DescrizioneContratto"), QString());
        QCOMPARE(testo(f, "IndiceContratto"), database().scalare("SELECT Indice FROM TabellaContratti").toString());
        QVERIFY(f->modificato());

        // Deleted in the model window: the sheet's stale entry copies nothing.
        Prova::clicca(f, "Command2");
        m = Finestre::istanza<F_TabellaContratti>();
        QVERIFY(m && m->isVisible());
        amb.copione()
            .messaggio("EFFETTURARE LA CANCELLAZIONE?", Dialoghi::Risposta::Si)
            .messaggio("CANCELLAZIONE EFFETTUATA");
        Prova::clicca(m, "Cancella");
        QCOMPARE(conta("SELECT count(*) FROM TabellaContratti"), 0);
        // No answer is queued for the pick that follows. A model that no longer exists has no
        // texts to compare, so the sheet neither asks nor touches what was typed.
        scrivi(f, "Clausole", "mie");
        scegli(f, "NomeContratto", "Base");
        QCOMPARE(testo(f, "Clausole"), QString("mie"));
    }

    // "APRI SCHEDA CLIENTE": the card is shown as it is and hands back its customer.
    void schedaClienteDalFoglio()
    {
        Ambiente amb;
        const qint64 rossi = cliente("ROSSI");
        auto *f = apri();
        Prova::clicca(f, "Command5");
        auto *card = Finestre::istanza<F_Contatti>();
        QVERIFY(card && card->isVisible());
        QVERIFY(Finestre::caricata<F_ContrattiAssistenza>());
        // The card closed without a customer changes nothing.
        Prova::clicca(card, "Fine");
        // The request for a customer stays open: the flag is lowered only when a card hands one
        // back, as the end of the test checks.
        QVERIFY(Globali::ClienteDaCaricare);
        QCOMPARE(testo(f, "Cliente"), QString());
        // The card closed on a customer: the sheet takes it when it comes back.
        Globali::IndiceClienteDaAprire = qint32(rossi);
        card = Finestre::mostra<F_Contatti>();
        QCOMPARE(card->findChild<QComboBox *>("RagSociale")->currentText(), QString("ROSSI"));
        Prova::clicca(card, "Fine");
        QVERIFY(!Finestre::caricata<F_Contatti>());
        // Called directly instead of waiting for the window system to activate the sheet. It loads
        // the customer on which the card was closed, then lowers the flag and clears the key, so
        // that the next activation does not load it again over the user's edits.
        f->Form_Activate();
        QCOMPARE(testo(f, "Cliente"), QString("ROSSI"));
        QCOMPARE(testo(f, "IndiceCliente"), QString::number(rossi));
        QCOMPARE(testo(f, "Provincia"), QString("BO"));
        QVERIFY(f->modificato());
        QVERIFY(!Globali::ClienteDaCaricare);
        QCOMPARE(Globali::IndiceClienteDaAprire, 0);
    }

    // The card's "Contratto...": a new contract for its customer, or the open one takes it.
    void nuovoContrattoDallaScheda()
    {
        Ambiente amb;
        modello();
        contratto(3);
        const qint64 verdi = cliente("VERDI", "Via Verde");
        Globali::IndiceClienteDaAprire = qint32(verdi);
        auto *card = Finestre::mostra<F_Contatti>();
        // The button opens a new contract already filled with the card's customer. The sheet
        // counts as changed from the start, because that customer is not stored in any contract
        // yet.
        Prova::clicca(card, "Command4");
        auto *f = Finestre::istanza<F_ContrattiAssistenza>();
        QVERIFY(f);
        QCOMPARE(testo(f, "NumeroContratto"), QString("4"));
        QCOMPARE(testo(f, "Cliente"), QString("VERDI"));
        QCOMPARE(testo(f, "Indirizzo"), QString("Via Verde"));
        QVERIFY(f->modificato());
        // Serves as a mark: if the sheet were opened afresh further down, this text would be lost.
        scrivi(f, "Note", "da tenere");

        // Open already: brought forward, not reopened; its edits stay.
        const qint64 bianchi = cliente("BIANCHI");
        Finestre::scarica(card);
        Globali::IndiceClienteDaAprire = qint32(bianchi);
        card = Finestre::mostra<F_Contatti>();
        Prova::clicca(card, "Command4");
        // The same object as before, so the sheet was not created again. Only its customer
        // changes.
        QCOMPARE(Finestre::istanza<F_ContrattiAssistenza>(), f);
        QCOMPARE(testo(f, "Cliente"), QString("BIANCHI"));
        QCOMPARE(testo(f, "Note"), QString("da tenere"));
        amb.copione().messaggio("SALVARE LE MODIFICHE APPORTATE?", Dialoghi::Risposta::No);
        Prova::clicca(f, "Fine");
        QVERIFY(!Finestre::caricata<F_ContrattiAssistenza>());
    }

    // Reopened by another window while edited: its own question first.
    void riaperturaChiede()
    {
        Ambiente amb;
        const qint64 indice = contratto(1);
        auto *f = apri();
        scrivi(f, "Note", "x");
        // The sheet has no model, so the save accepted with Si is refused. A refused save must
        // stop the reopening as a No would not, and the edits stay where they are.
        amb.copione().messaggio("SALVARE LE MODIFICHE APPORTATE?", Dialoghi::Risposta::Si)
            .messaggio("SELEZIONARE IL CONTRATTO");
        QVERIFY(!core::apriScheda("F_ContrattiAssistenza", [&] { Globali::IndiceContrattoDaAprire = qint32(indice); }));
        // The key set for the reopening is cleared although the contract was not opened. Left
        // there, it would load that contract the next time a new one is asked for.
        QCOMPARE(Globali::IndiceContrattoDaAprire, 0);
        QCOMPARE(Finestre::istanza<F_ContrattiAssistenza>(), f);
        // The close box asks like "Chiudi".
        amb.copione().messaggio("SALVARE LE MODIFICHE APPORTATE?", Dialoghi::Risposta::No);
        f->close();
        QVERIFY(!Finestre::caricata<F_ContrattiAssistenza>());
    }

    // A failure before any statement of the save leaves contract, rows and customer as stored.
    void guastoInOgniIstruzione()
    {
        Ambiente amb;
        const qint64 rossi = cliente("ROSSI");
        const qint64 indice = contratto(5, rossi);
        auto *f = apri(indice);
        Prova::clicca(f, "Lucchetto");
        scrivi(f, "Note", "nuove");
        // The address belongs to the customer, so this save writes to all three tables: contract,
        // equipment rows and customer.
        scrivi(f, "Indirizzo", "Via Po 9");
        auto *g = Prova::controllo<Griglia>(f, "RigheArt");
        g->setRow(1);
        // The double click takes "Caldaia" out of the grid and into the entry boxes. Left out at
        // the question below, it is deleted from the archive by the save, so the faults also
        // strike a save that removes a row.
        emit g->dblClick(1, 3);
        // Joins the number of rows of the three tables, the two texts being changed and the keys
        // of the equipment rows into one string. A single comparison then shows whether a failed
        // save left anything written.
        const auto istantanea = [] {
            QString s;
            for (const char *t : {"TabellaContrattiAssistenza", "TabellaAssociataContratti", "TabellaContatti"})
                s += QString::number(conta(QString("SELECT count(*) FROM %1").arg(t))) + QString("|");
            s += database().scalare("SELECT Note FROM TabellaContrattiAssistenza").toString()
                 + database().scalare("SELECT Indirizzo FROM TabellaContatti").toString()
                 + database().scalare("SELECT group_concat(Indice) FROM TabellaAssociataContratti").toString();
            return s;
        };
        const QString prima = istantanea();
        // Each round makes the statement number k of the transaction fail and saves again. The
        // loop ends by itself at the first round in which no fault was met, so each statement is
        // tried without knowing how many there are, and a new one in the save is covered with no
        // change here.
        for (int k = 0;; ++k) {
            int n = 0;
            bool guasto = false;
            db::Database::impostaGuasto([&](const QString &) {
                // Only statements inside the transaction are counted, so the reads made before it
                // do not shift the numbering. The counter moves on after the fault and the
                // condition is true once per round, which leaves the undoing of the transaction
                // free to run.
                if (database().inTransazione() && n++ == k) {
                    guasto = true;
                    throw db::DbError(db::ErroreGenerico, "guasto di prova");
                }
            });
            // The row taken back is left out at the first save's question; then it is no
            // longer held.
            if (k == 0)
                amb.copione().messaggio(RigaDiInserimento::domanda("Caldaia"), Dialoghi::Risposta::No);
            amb.copione().messaggio("ATTENZIONE SI STA' MODIFICANDO UN CONTRATTO, CONTINUARE?", Dialoghi::Risposta::Si);
            amb.copione().messaggioCheIniziaCon(""); // the engine's words, or the confirmation
            Prova::clicca(f, "Registra");
            db::Database::impostaGuasto(nullptr);
            if (!guasto) {
                QVERIFY(f->salvataggioRiuscito());
                break;
            }
            QVERIFY(!f->salvataggioRiuscito());
            // A transaction left open would make the next round count from the wrong place and
            // would hold the archive against other workstations.
            QVERIFY(!database().inTransazione());
            QCOMPARE(istantanea(), prima);
        }
        QCOMPARE(database().scalare("SELECT Note FROM TabellaContrattiAssistenza").toString(), QString("nuove"));
        // One row is left, "Bruciatore": the one taken back was dropped by the only save that
        // succeeded.
        QCOMPARE(conta("SELECT count(*) FROM TabellaAssociataContratti"), 1);
    }

    // Two workstations on one contract: what the other stored meanwhile (a field, the
    // archive's bulk change of state) stays, with this sheet's own change.
    void postazioniCampiDiversi_data()
    {
        QTest::addColumn<QStringList>("altrui");
        QTest::addColumn<QString>("campoAltrui");
        QTest::addColumn<QString>("valoreAltrui");
        QTest::addColumn<QString>("casella");
        QTest::addColumn<QString>("valore");
        QTest::addColumn<QString>("registrato");
        QTest::newRow("note altrui, prezzo mio")
            << QStringList{"campo", "Note", "di A"} << "Note" << "di A" << "Prezzo" << "99,50" << "99.5";
        QTest::newRow("scaduto dall'archivio, note mie")
            << QStringList{"stato", "Scaduto"} << "Stato" << "Scaduto" << "Note" << "di B" << "di B";
    }
    void postazioniCampiDiversi()
    {
        QFETCH(QStringList, altrui);
        QFETCH(QString, campoAltrui);
        QFETCH(QString, valoreAltrui);
        QFETCH(QString, casella);
        QFETCH(QString, valore);
        QFETCH(QString, registrato);
        Ambiente amb;
        const qint64 k = contratto(5, cliente("ROSSI"));
        auto *f = apri(k);
        // The other save falls between the opening of the sheet and its first edit, so what the
        // sheet shows is already out of date when the user starts to write.
        QVERIFY(altra(amb, QStringList{QString::number(k)} + altrui));
        Prova::clicca(f, "Lucchetto");
        scrivi(f, casella, valore);
        registraModificato(amb, f);
        QCOMPARE(campoContratto(campoAltrui), valoreAltrui);
        QCOMPARE(campoContratto(casella), registrato);
        // The sheet shows what is stored, locked again; its padlock was never stored.
        QCOMPARE(testo(f, campoAltrui), valoreAltrui);
        QVERIFY(f->bloccato());
        QVERIFY(!f->modificato());
        QCOMPARE(descrizioniRighe(), QString("Caldaia,Bruciatore"));
    }

    // A row the other changed or added stays beside the rows this sheet added or removed.
    void postazioniRigheDiverse_data()
    {
        QTest::addColumn<QStringList>("altrui");
        QTest::addColumn<QString>("mia");   // aggiungo, tolgo, correggo
        QTest::addColumn<QString>("righe");
        QTest::newRow("riga cambiata altrui, riga aggiunta mia")
            << QStringList{"riga", "1", "Caldaia di A"} << "aggiungo" << "Caldaia di A,Bruciatore,Nuova";
        QTest::newRow("riga aggiunta altrui, riga tolta mia")
            << QStringList{"aggiungi", "Di A"} << "tolgo" << "Caldaia,Di A";
        QTest::newRow("riga cambiata altrui, riga corretta mia")
            << QStringList{"riga", "1", "Caldaia di A"} << "correggo" << "Caldaia di A,Nuova";
    }
    void postazioniRigheDiverse()
    {
        QFETCH(QStringList, altrui);
        QFETCH(QString, mia);
        QFETCH(QString, righe);
        Ambiente amb;
        const qint64 k = contratto(5, cliente("ROSSI"));
        auto *f = apri(k);
        QVERIFY(altra(amb, QStringList{QString::number(k)} + altrui));
        Prova::clicca(f, "Lucchetto");
        auto *g = Prova::controllo<Griglia>(f, "RigheArt");
        // The key of the second row, held in column 0, is put aside before the edit, to see at the
        // end that a corrected row is still the same row.
        const QString chiave2 = g->textMatrix(2, 0);
        if (mia != "aggiungo") {
            // The double click takes the second row into the entry boxes. "correggo" changes it
            // and puts it back with "Ins"; "tolgo" leaves it there and drops it at the save's
            // question; "aggiungo" skips this step and writes a row from scratch.
            g->setRow(2);
            emit g->dblClick(2, 3);
        }
        if (mia != "tolgo") {
            scrivi(f, "descrizione", "Nuova");
            Prova::clicca(f, "Ins");
        } else {
            // The row taken back is left out at the save's question.
            amb.copione().messaggio(RigaDiInserimento::domanda("Bruciatore"), Dialoghi::Risposta::No);
        }
        registraModificato(amb, f);
        QCOMPARE(descrizioniRighe(), righe);
        // The grid shows the stored rows with their keys; a row corrected keeps its own.
        QCOMPARE(g->rows(), int(righe.count(',')) + 2);
        for (int r = 1; r < g->rows(); ++r)
            QCOMPARE(g->textMatrix(r, 0),
                     database()
                         .scalare("SELECT Indice FROM TabellaAssociataContratti WHERE IndiceRiga = ?", {r})
                         .toString());
        if (mia == "correggo")
            QCOMPARE(g->textMatrix(2, 0), chiave2);
    }

    // Both changed the notes: asked, with both values; Si keeps the sheet's, No takes the
    // stored one, Annulla writes nothing and leaves the sheet as it was.
    void postazioniStessoCampo_data()
    {
        Prova::risposteSullaStessaNota();
    }
    void postazioniStessoCampo()
    {
        QFETCH(int, risposta);
        QFETCH(QString, registrato);
        QFETCH(QString, mostrato);
        Ambiente amb;
        const qint64 k = contratto(5, cliente("ROSSI"));
        auto *f = apri(k);
        QVERIFY(altra(amb, {QString::number(k), "campo", "Note", "nota di A"}));
        Prova::clicca(f, "Lucchetto");
        scrivi(f, "Note", "nota di B");
        // A second field, which the other workstation did not touch, shows what happens to the
        // rest of the save: with Si or No the price becomes 50, with Annulla it stays 1200.5.
        scrivi(f, "Prezzo", "50");
        const auto r = Dialoghi::Risposta(risposta);
        amb.copione()
            .messaggio(DomandaContratto, Dialoghi::Risposta::Si)
            .messaggio("IL CAMPO Note E' STATO MODIFICATO DA UN'ALTRA POSTAZIONE DOPO CHE LA SCHEDA E' STATA APERTA."
                       "\nVALORE REGISTRATO: nota di A\nVALORE DELLA SCHEDA: nota di B"
                       "\n\nSì: REGISTRA IL VALORE DELLA SCHEDA\nNo: PRENDI IL VALORE REGISTRATO"
                       "\nAnnulla: TORNA ALLA SCHEDA SENZA REGISTRARE NULLA",
                       r);
        // Annulla ends the save at the question, so no confirmation follows and none may be
        // queued.
        if (r != Dialoghi::Risposta::Annulla)
            amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        QCOMPARE(campoContratto("Note"), registrato);
        QCOMPARE(testo(f, "Note"), mostrato);
        QCOMPARE(campoContratto("Prezzo"), r == Dialoghi::Risposta::Annulla ? QString("1200.5") : QString("50"));
        QCOMPARE(f->salvataggioRiuscito(), r != Dialoghi::Risposta::Annulla);
        // After Annulla the edits are still pending and the sheet counts as changed, so the user
        // can go on from there or close it and be asked.
        QCOMPARE(f->modificato(), r == Dialoghi::Risposta::Annulla);
    }

    // A clash names the box by the caption the sheet shows beside it, a row's column by the
    // grid's heading and the rows by their tab; a text stored with CR LF, which its box
    // shows with LF, is no change of the sheet's.
    void postazioniDidascalie_data()
    {
        // The first column lacks its last argument, the new value. The test adds it twice, first
        // "di A" and then "di A2", so that one row serves both halves.
        QTest::addColumn<QStringList>("altrui");
        QTest::addColumn<QString>("casella");
        QTest::addColumn<QString>("domanda");
        QTest::newRow("descrizione") << QStringList{"campo", "DescrizioneContratto"} << "DescrizioneContratto"
                                     << "IL CAMPO Descrizione Contratto E' STATO MODIFICATO";
        QTest::newRow("obblighi") << QStringList{"campo", "ObblighiCliente"} << "ObblighiCliente"
                                  << "IL CAMPO Obblighi del Cliente E' STATO MODIFICATO";
        QTest::newRow("riga") << QStringList{"riga", "1"} << "descrizione"
                              << "LA RIGA 1 DI Apparecchiature incluse (di B) E' STATA MODIFICATA DA UN'ALTRA "
                                 "POSTAZIONE DOPO CHE LA SCHEDA E' STATA APERTA.\nRIGA REGISTRATA: Descrizione di "
                                 "A2\nRIGA DELLA SCHEDA: Descrizione di B";
    }
    void postazioniDidascalie()
    {
        QFETCH(QStringList, altrui);
        QFETCH(QString, casella);
        QFETCH(QString, domanda);
        Ambiente amb;
        const qint64 k = contratto(5, cliente("ROSSI"));
        // Stored with CR LF, these texts come back from their boxes with LF alone. Compared as
        // they are, they would look changed by this user and would either clash with the other's
        // text or be written back altered.
        database().esegui("UPDATE TabellaContrattiAssistenza SET DescrizioneContratto = 'uno\r\ndue', "
                          "ObblighiCliente = 'tre\r\nquattro'");
        auto *f = apri(k);
        QVERIFY(altra(amb, QStringList{QString::number(k)} + altrui + QStringList{"di A"}));
        // Only the notes changed here: the other's text stays, the other one as stored.
        Prova::clicca(f, "Lucchetto");
        scrivi(f, "Note", "di B");
        registraModificato(amb, f);
        // No question about a clash may appear in this first half, since each workstation changed
        // a different field. The script holds just the two usual messages, and both were used.
        QVERIFY(amb.copione().esaurito());
        QCOMPARE(campoContratto("Note"), QString("di B"));
        QCOMPARE(campoContratto("DescrizioneContratto"), casella == "DescrizioneContratto" ? QString("di A") : QString("uno\r\ndue"));
        QCOMPARE(campoContratto("ObblighiCliente"), casella == "ObblighiCliente" ? QString("di A") : QString("tre\r\nquattro"));
        if (casella == "descrizione")
            QCOMPARE(descrizioniRighe(), QString("di A,Bruciatore"));

        // The same changed on both: the question names it as the sheet shows it; Enter writes nothing.
        QVERIFY(altra(amb, QStringList{QString::number(k)} + altrui + QStringList{"di A2"}));
        Prova::clicca(f, "Lucchetto");
        // A row cannot be written in place: it is taken into the entry boxes with a double click,
        // corrected and put back with "Ins". The other fields are plain boxes.
        if (casella == "descrizione") {
            auto *g = Prova::controllo<Griglia>(f, "RigheArt");
            g->setRow(1);
            emit g->dblClick(1, 3);
            scrivi(f, "descrizione", "di B");
            Prova::clicca(f, "Ins");
        } else {
            scrivi(f, casella, "di B");
        }
        amb.copione().messaggio(DomandaContratto, Dialoghi::Risposta::Si).messaggioCheIniziaCon(domanda, Dialoghi::Risposta::Annulla);
        Prova::clicca(f, "Registra");
        QVERIFY(amb.copione().esaurito());
        // The default button is what Enter presses. It must be the one that writes nothing, so
        // that a hasty key does not overwrite the other's work.
        QCOMPARE(amb.copione().messaggi().last().predefinita, std::optional(Dialoghi::Risposta::Annulla));
        QVERIFY(!f->salvataggioRiuscito());
    }

    // The end of validity follows the start and the duration as merged: the start changed
    // here, the duration on the other workstation.
    void postazioniFineValidita()
    {
        Ambiente amb;
        const qint64 k = contratto(5, cliente("ROSSI"));
        auto *f = apri(k);
        QVERIFY(altra(amb, {QString::number(k), "campo", "DurataContratto", "24 Mesi"}));
        // The other workstation has computed the end from its own pair, the old start and 24
        // months: 01/01/2025 gives 31/12/2026.
        QCOMPARE(campoContratto("Al"), QString("2026-12-31"));
        Prova::clicca(f, "Lucchetto");
        auto *dal = Prova::controllo<QLineEdit>(f, "Dal");
        Prova::fuoco(dal);
        dal->clear();
        Prova::digita(dal, "01/03/2025");
        Prova::lascia(dal);
        // Before the save the sheet still knows 12 months and computes from those: 01/03/2025
        // gives 28/02/2026. Neither this date nor the other's fits the merged contract, so the end
        // has to be computed again from the new start and 24 months, which gives 28/02/2027.
        QCOMPARE(testo(f, "Al"), QString("28/02/2026"));
        registraModificato(amb, f);
        QCOMPARE(campoContratto("Dal"), QString("2025-03-01"));
        QCOMPARE(campoContratto("DurataContratto"), QString("24 Mesi"));
        QCOMPARE(campoContratto("Al"), QString("2027-02-28"));
        QCOMPARE(testo(f, "Al"), QString("28/02/2027"));
    }

    // A contract deleted on the other workstation: offered to be stored again whole, with
    // every row the sheet shows (Si), or dropped with nothing written (No).
    void postazioniCancellato_data() { Prova::registratoDiNuovoONo(); }
    void postazioniCancellato()
    {
        QFETCH(bool, ancora);
        Ambiente amb;
        const qint64 k = contratto(5, cliente("ROSSI"));
        auto *f = apri(k);
        QVERIFY(altra(amb, {QString::number(k), "cancella"}));
        Prova::clicca(f, "Lucchetto");
        scrivi(f, "Note", "di B");
        // This question takes the place of the usual one about modifying a contract, because there
        // is no longer a stored one to modify.
        amb.copione().messaggio("LA SCHEDA CONTRATTO N.RO 5 E' STATA CANCELLATA DA UN'ALTRA POSTAZIONE.\n"
                                "REGISTRARLA DI NUOVO COME LA MOSTRA LA SCHEDA, CON TUTTE LE SUE RIGHE?\n"
                                "(No: NON VIENE REGISTRATO NULLA)",
                                ancora ? Dialoghi::Risposta::Si : Dialoghi::Risposta::No);
        if (ancora)
            amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        QCOMPARE(conta("SELECT count(*) FROM TabellaContrattiAssistenza"), ancora ? 1 : 0);
        QCOMPARE(descrizioniRighe(), ancora ? QString("Caldaia,Bruciatore") : QString());
        QCOMPARE(f->salvataggioRiuscito(), ancora);
        if (!ancora)
            return;
        QCOMPARE(campoContratto("Note"), QString("di B"));
        // The state was not edited here and is stored all the same. Writing only the changed
        // fields, as a normal save does, would leave a contract with nothing but its notes.
        QCOMPARE(campoContratto("Stato"), QString("In Corso"));
        QCOMPARE(testo(f, "Indice"), campoContratto("Indice"));
        // The contract comes back under a new key, and the sheet takes it, so that its next save
        // finds the right one.
        QVERIFY(testo(f, "Indice") != QString::number(k));
    }

    // The contract's customer deleted on another workstation: stored again from the
    // sheet's boxes only on the user's yes, and then with every field the sheet knows.
    void postazioniClienteCancellato_data() { Prova::registratoDiNuovoONo(); }
    void postazioniClienteCancellato()
    {
        QFETCH(bool, ancora);
        Ambiente amb;
        const qint64 rossi = cliente("ROSSI", "Via Roma 1", "Bologna");
        const qint64 k = contratto(5, rossi);
        // City and postcode are put in the contract, which contratto() leaves without them. The
        // sheet then has the values from which the deleted customer can be rebuilt.
        database().esegui("UPDATE TabellaContrattiAssistenza SET Citta = 'Bologna', Cap = '40100' WHERE Indice = ?", {k});
        auto *f = apri(k);
        // Deleted after the sheet has read the customer, so the key it holds no longer leads to a
        // card.
        database().esegui("DELETE FROM TabellaContatti");
        Prova::clicca(f, "Lucchetto");
        scrivi(f, "Note", "di B");
        amb.copione()
            .messaggio(DomandaContratto, Dialoghi::Risposta::Si)
            .messaggio("IL CLIENTE ROSSI E' STATO CANCELLATO DA UN'ALTRA POSTAZIONE.\n"
                       "REGISTRARLO DI NUOVO CON I DATI DELLA SCHEDA?\n(No: NON VIENE REGISTRATO NULLA)",
                       ancora ? Dialoghi::Risposta::Si : Dialoghi::Risposta::No);
        if (ancora)
            amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        QCOMPARE(f->salvataggioRiuscito(), ancora);
        // The answer No stops the whole save, not only the customer: the contract's notes stay
        // unwritten too.
        QCOMPARE(campoContratto("Note"), ancora ? QString("di B") : QString());
        QCOMPARE(conta("SELECT count(*) FROM TabellaContatti"), ancora ? 1 : 0);
        if (!ancora)
            return;
        QCOMPARE(database().scalare("SELECT RagSociale || '|' || Indirizzo || '|' || Citta || '|' || Cap FROM "
                                    "TabellaContatti").toString(),
                 QString("ROSSI|Via Roma 1|Bologna|40100"));
        // The customer has a new key, and both the contract and the box must follow it. With the
        // old one the contract would point to no customer.
        QCOMPARE(campoContratto("IndiceCliente"), database().scalare("SELECT Indice FROM TabellaContatti").toString());
        QCOMPARE(testo(f, "IndiceCliente"), campoContratto("IndiceCliente"));
    }

    // An expiry: the other's description stays with this sheet's months; one deleted
    // meanwhile is offered to be stored again.
    void postazioniScadenza_data()
    {
        QTest::addColumn<bool>("cancellata");
        QTest::newRow("descrizione altrui, mesi miei") << false;
        QTest::newRow("cancellata altrove") << true;
    }
    void postazioniScadenza()
    {
        QFETCH(bool, cancellata);
        Ambiente amb;
        const qint64 k = contratto(5, cliente("ROSSI"));
        const qint64 s = database().inserisci("TabellaScadenzeContratti",
                                              {{"IndiceAssociato", k}, {"Scadenza", "6"}, {"DescrizioneScadenza", "controllo"}});
        auto *f = apri(k);
        if (cancellata)
            database().esegui("DELETE FROM TabellaScadenzeContratti");
        else
            QVERIFY(altra(amb, {QString::number(k), "scadenza", QString::number(s), "controllo fumi"}));
        Prova::clicca(f, "Lucchetto");
        auto *g = Prova::controllo<Griglia>(f, "GrigliaScadenze");
        g->setRow(1);
        // The click loads the expiry into its boxes, which also fixes the values against which the
        // save compares the stored ones.
        emit g->click(1, 2);
        scrivi(f, "Scadenza", "12");
        // The two cases ask different questions. The one for a deleted expiry names it by the
        // months it had when loaded, 6, and not by the 12 just typed, so the user recognises it.
        if (cancellata)
            amb.copione().messaggio("LA SCADENZA DI 6 MESI DEL CONTRATTO N.RO 5 E' STATA CANCELLATA DA UN'ALTRA "
                                    "POSTAZIONE.\nREGISTRARLA DI NUOVO COME LA MOSTRA LA SCHEDA, CON TUTTE LE SUE "
                                    "RIGHE?\n(No: NON VIENE REGISTRATO NULLA)",
                                    Dialoghi::Risposta::Si);
        else
            amb.copione().messaggio("ATTENZIONE SI STA' MODIFICANDO UNA SCADENZA ASSOCIATA AL CONTRATTO, CONTINUARE?",
                                    Dialoghi::Risposta::Si);
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Command3");
        QCOMPARE(conta("SELECT count(*) FROM TabellaScadenzeContratti"), 1);
        // When the expiry still exists, the description comes from the other workstation. When it
        // is gone there is nothing to merge, and the one on the sheet is stored again.
        const QString atteso = cancellata ? QString("controllo") : QString("controllo fumi");
        QCOMPARE(database().scalare("SELECT Scadenza || ':' || DescrizioneScadenza FROM TabellaScadenzeContratti")
                     .toString(),
                 "12:" + atteso);
        QCOMPARE(testo(f, "DescrizioneScadenza"), atteso);
    }

    // An expiry clicked, keys typed over its months where the focus is, Esc: the months
    // come back, and storing the expiry changes nothing.
    void escRimetteLaScadenza()
    {
        Ambiente amb;
        const qint64 k = contratto(5, cliente("ROSSI"));
        database().inserisci("TabellaScadenzeContratti",
                             {{"IndiceAssociato", k}, {"Scadenza", "6"}, {"DescrizioneScadenza", "controllo"}});
        auto *f = apri(k);
        Prova::clicca(f, "Lucchetto");
        auto *g = Prova::controllo<Griglia>(f, "GrigliaScadenze");
        g->setRow(1);
        emit g->click(1, 2);
        auto *mesi = Prova::controllo<QLineEdit>(f, "Scadenza");
        QCOMPARE(mesi->text(), QStringLiteral("6"));
        Prova::fuoco(mesi);
        mesi->selectAll();
        // The keys go to whatever widget has the focus, as those of a user would, and not straight
        // to the box.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
        QCOMPARE(mesi->text(), QStringLiteral("12"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // Esc brings back the loaded value, 6, and does not just empty the box.
        QCOMPARE(mesi->text(), QStringLiteral("6"));
        amb.copione()
            .messaggio("ATTENZIONE SI STA' MODIFICANDO UNA SCADENZA ASSOCIATA AL CONTRATTO, CONTINUARE?",
                       Dialoghi::Risposta::Si)
            .messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Command3");
        // The save still asks its question, but what it stores is the 6 brought back by Esc and
        // not the 12 that was typed.
        QCOMPARE(database().scalare("SELECT Scadenza FROM TabellaScadenzeContratti").toString(), QStringLiteral("6"));
    }

    // Two workstations save a new contract with one number: one stored, one refused.
    void dueProcessiStessoNumero()
    {
        Ambiente amb;
        const QString percorso = amb.percorsoArchivio();
        // The path is read first, then the archive is closed here, so that only the two processes
        // have it open during the race.
        database().chiudi();
        const QString programma = qEnvironmentVariable("BREVANTO_TEST_BIN") + "/helper_contratti_salva";
        QVERIFY2(QFileInfo::exists(programma), qPrintable(programma));
        QProcess a, b;
        // Both are started before either is waited for; started one after the other's end they
        // would never meet on the same number. They get the same path and number and differ only
        // in the last argument.
        for (QProcess *p : {&a, &b})
            p->start(programma, {percorso, "77", p == &a ? "A" : "B"});
        int registrati = 0, rifiutati = 0;
        for (QProcess *p : {&a, &b}) {
            p->waitForFinished(60000);
            QCOMPARE(p->state(), QProcess::NotRunning);
            // The helper's exit code tells the outcome: 0 for a contract stored, 4 for a number
            // refused. Any other is a failure of the helper itself and is reported with what it
            // wrote on its error output.
            if (p->exitCode() == 0)
                ++registrati;
            else if (p->exitCode() == 4)
                ++rifiutati;
            else
                QFAIL(p->readAllStandardError().constData());
        }
        QCOMPARE(registrati, 1);
        QCOMPARE(rifiutati, 1);
        // Opened again to count from here. The two exit codes say what each process believed; the
        // count shows that the archive really holds one contract with that number.
        database().apri(percorso);
        QCOMPARE(conta("SELECT count(*) FROM TabellaContrattiAssistenza WHERE NumeroContratto = 77"), 1);
    }
};

// Generates main with the application object that the windows need. The line after it brings in
// the code moc produces for the class, which is necessary because the class is declared in a
// source file and not in a header.
QTEST_MAIN(TestSchedaContratto)
#include "tst_f_contrattiassistenza.moc"
