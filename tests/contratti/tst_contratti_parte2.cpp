// The contract sheet's expiries, covered equipment, linked service calls and prints,
// through its controls on a real archive.

#include "Ambiente.h"
#include "ApriScheda.h"

#include "contratti/Contratti.h"
#include "contratti/F_ContrattiAssistenza.h"
#include "contratti/StampaContratto.h"
#include "core/Finestre.h"
#include "core/Globali.h"
#include "core/StampaRighe.h"
#include "interventi/F_SchedaIntervento.h"
#include "platform/Griglia.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

namespace {

// Shared archive handle for the fixtures and the checks. Each test that uses it builds an Ambiente
// first, so no fixture may be inserted before that line.
db::Database &database() { return db::Database::istanza(); }

using Prova::conta;

// Stores one contract with fixed data and returns its key. The number and the key are different
// things: expiries and covered rows hang on the returned key, while linked service calls are
// matched on the number. The client key defaults to 0, which leaves the contract with a customer
// name but no customer record behind it.
qint64 contratto(qint64 numero, qint64 indiceCliente = 0, bool conRighe = true)
{
    const qint64 indice = database().inserisci(
        "TabellaContrattiAssistenza",
        {{"NumeroContratto", numero}, {"DataContratto", "2025-01-10"}, {"IndiceContratto", 1},
         {"NomeContratto", "Standard"}, {"IndiceCliente", indiceCliente}, {"Cliente", "ROSSI MARIO"},
         {"Indirizzo", "Via Roma 1"}, {"Cap", "40100"}, {"Citta", "Bologna"}, {"Dal", "2025-01-01"},
         {"Al", "2025-12-31"}, {"DurataContratto", "12 Mesi"}, {"Stato", "In Corso"}, {"Prezzo", 1200.5},
         {"Acconto", 0}, {"Chiuso", 0}, {"Clausole", "Nessuna clausola"}});
    // One covered piece with recognisable values, which the print test looks for on paper. Tests
    // that insert their own rows, or need the sheet without equipment, pass false so that this row
    // does not disturb their counts.
    if (conRighe)
        database().inserisci("TabellaAssociataContratti", {{"IndiceAssociato", indice},
                                                           {"IndiceRiga", 1},
                                                           {"Numero", "1"},
                                                           {"CodiceArticolo", "CAL-24"},
                                                           {"Descrizione", "Caldaia murale"},
                                                           {"Matricola", "SN-998"},
                                                           {"IndiceArticolo", 0}});
    return indice;
}

// Hands the key over through the global that the sheet reads when it opens. With the default 0 the
// sheet shows no contract, which is how the "SELEZIONARE UN CONTRATTO" refusals are reached.
F_ContrattiAssistenza *apri(qint64 indice = 0)
{
    return Prova::apriScheda<F_ContrattiAssistenza>(Globali::IndiceContrattoDaAprire, indice);
}

using Prova::testo;
using Prova::scrivi;

using Prova::colonna;

// Moves the current row before raising the signal, so that a handler sees the same row whether it
// uses the argument or asks the grid. Row 0 is the heading, so the first data row is 1.
void clicRiga(Griglia *g, int riga)
{
    g->setRow(riga);
    emit g->click(riga, 2);
}

using Prova::voci;

// Stores one equipment movement. The customer it was delivered to and the present owner are
// separate arguments, because a piece can keep its customer key after it has moved on. The article
// code is built from the description, so two pieces with the same description also share a code
// and differ only by serial.
void equipaggiamento(qint64 cliente, const QString &descrizione, const QString &seriale, qint64 articolo,
                     const QVariant &proprietario)
{
    database().inserisci("TabellaMovimentiArticoli", {{"Tipo", "Apparecchiature"},
                                                      {"IndiceCliente", cliente},
                                                      {"Proprietario", proprietario},
                                                      {"DescrizioneArticolo", descrizione},
                                                      {"CodiceArticolo", "C-" + descrizione},
                                                      {"Seriale", seriale},
                                                      {"IndiceArticolo", articolo}});
}

} // namespace

// Drives the contract sheet the way a user would: a test builds an Ambiente, inserts rows, opens
// the sheet, writes into and clicks controls found by name, then compares the boxes, the grids and
// the stored rows. An existing contract opens locked, so tests that edit one click "Lucchetto"
// first. Messages are answered from the script held by Ambiente, and the expected ones must be
// queued in order before the click that raises them. The print layout is also checked directly,
// with no sheet or archive.
class TestContrattiParte2 : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and again for each data row. Both sheets must
    // be registered because the tests open them or look them up by type.
    void init()
    {
        Finestre::registra<F_ContrattiAssistenza>();
        Finestre::registra<F_SchedaIntervento>();
    }

    // ---- Expiries ---------------------------------------------------------------

    // The contract deleted by another workstation: no expiry is added under it.
    void scadenzaSottoContrattoCancellato()
    {
        Ambiente amb;
        const qint64 indice = contratto(1);
        auto *f = apri(indice);
        Prova::clicca(f, "Lucchetto");
        {
            // A second connection to the same archive file plays the other workstation. It lives
            // in its own block, so it is gone before the sheet tries to write. The open sheet
            // still shows the contract it loaded, so only a check made at the moment of saving can
            // notice the deletion.
            db::Database altra;
            altra.apri(amb.percorsoArchivio());
            altra.esegui("DELETE FROM TabellaContrattiAssistenza WHERE Indice = ?", {indice});
        }
        scrivi(f, "Scadenza", "24");
        amb.copione().messaggio("IL CONTRATTO NON E' PIU' IN ARCHIVIO: SCADENZA NON REGISTRATA");
        Prova::clicca(f, "Command3");
        QCOMPARE(conta("SELECT count(*) FROM TabellaScadenzeContratti"), 0);
        // The refused value stays in its box, so the user does not lose what was typed.
        QCOMPARE(testo(f, "Scadenza"), QString("24"));
    }

    // Follows the expiries of one contract from the first refusal to the last deletion. The steps
    // depend on each other: each works on the rows and on the selected expiry left by the step
    // before, so moving one changes the counts and the row numbers further down.
    void scadenze()
    {
        Ambiente amb;
        const qint64 indice = contratto(1);
        auto *f = apri(indice);
        Prova::clicca(f, "Lucchetto");
        // With the months box empty the command asks for a value and stores nothing. The count of
        // 1 further down would be higher if this click had added a row.
        amb.copione().messaggio("INSERIRE IL NUMERO DI MESI DELLA SCADENZA");
        Prova::clicca(f, "Command3");
        scrivi(f, "Scadenza", "6");
        scrivi(f, "DescrizioneScadenza", "Pulizia");
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Command3");
        // Twice without "NUOVA SCADENZA": the same row, after the question.
        scrivi(f, "DescrizioneScadenza", "Pulizia caldaia");
        // After the first save the sheet stays on the expiry it has just written, so a further
        // save is an update and asks before overwriting. The count remains 1 and only the
        // description changes.
        amb.copione()
            .messaggio("ATTENZIONE SI STA' MODIFICANDO UNA SCADENZA ASSOCIATA AL CONTRATTO, CONTINUARE?",
                       Dialoghi::Risposta::Si)
            .messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Command3");
        QCOMPARE(conta("SELECT count(*) FROM TabellaScadenzeContratti"), 1);
        QCOMPARE(database().scalare("SELECT DescrizioneScadenza FROM TabellaScadenzeContratti").toString(),
                 QString("Pulizia caldaia"));
        // Expiries are written straight to their own table, so saving one must not leave the
        // contract marked as having unsaved changes.
        QVERIFY(!f->modificato());

        // Lets go of the expiry being edited. The next save therefore inserts without the
        // overwrite question, and the count goes from 1 to 2.
        Prova::clicca(f, "Command6");
        scrivi(f, "Scadenza", "12");
        scrivi(f, "DescrizioneScadenza", "Verifica fumi");
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Command3");
        QCOMPARE(conta("SELECT count(*) FROM TabellaScadenzeContratti"), 2);

        // The exact text the print reads: 10 blanks after one character, 8 after more, CR alone.
        QCOMPARE(contratti::noteScadenze(database(), indice),
                 QString("6") + QString(10, ' ') + "Pulizia caldaia\r" + "12" + QString(8, ' ') + "Verifica fumi\r");

        // A click fills the boxes; No on the delete changes nothing and says nothing more.
        auto *g = Prova::controllo<Griglia>(f, "GrigliaScadenze");
        // The grid is sorted by months, so row 1 is the 6 month expiry and row 2 the 12 month one.
        clicRiga(g, 1);
        QCOMPARE(testo(f, "Scadenza"), QString("6"));
        QCOMPARE(testo(f, "DescrizioneScadenza"), QString("Pulizia caldaia"));
        amb.copione().messaggio("ATTENZIONE CANCELLARE LA SCADENZA SELEZIONATA?", Dialoghi::Risposta::No);
        Prova::clicca(f, "Command4");
        QCOMPARE(conta("SELECT count(*) FROM TabellaScadenzeContratti"), 2);
        QCOMPARE(testo(f, "Scadenza"), QString("6"));
        amb.copione()
            .messaggio("ATTENZIONE CANCELLARE LA SCADENZA SELEZIONATA?", Dialoghi::Risposta::Si)
            .messaggio("CANCELLAZIONE EFFETTUATA");
        Prova::clicca(f, "Command4");
        QCOMPARE(conta("SELECT count(*) FROM TabellaScadenzeContratti"), 1);
        QCOMPARE(testo(f, "Scadenza"), QString());
        // The key box is emptied together with the visible ones. If it kept the deleted key, the
        // next command would still act on a row that no longer exists; here a second delete is
        // refused for want of a selection.
        QCOMPARE(testo(f, "IndiceScadenza"), QString());
        QCOMPARE(f->focusWidget(), Prova::controllo(f, "Scadenza"));
        amb.copione().messaggio("SELEZIONARE UNA SCADENZA");
        Prova::clicca(f, "Command4");

        // Boxes emptied when another contract is shown.
        contratto(2);
        // The 6 month row is gone, so row 1 is now the 12 month expiry. It is selected on purpose,
        // to have something in the boxes that must disappear on moving to contract 2.
        clicRiga(g, 1);
        QCOMPARE(testo(f, "Scadenza"), QString("12"));
        Prova::clicca(f, "Avanti");
        QCOMPARE(testo(f, "NumeroContratto"), QString("2"));
        QCOMPARE(testo(f, "Scadenza"), QString());
        // One row means the heading alone: contract 2 has no expiries.
        QCOMPARE(g->rows(), 1);

        // All deleted: the stored text is emptied, not kept.
        database().esegui("DELETE FROM TabellaScadenzeContratti");
        // The rows were removed behind the sheet's back, so the summary text in the contract is
        // rebuilt by hand here. The comparison accepts an empty text as well as a null column,
        // since both read back as an empty string.
        contratti::CompilaNoteScadenze(database(), indice);
        QCOMPARE(database().scalare("SELECT NoteScadenze FROM TabellaContrattiAssistenza WHERE Indice = ?", {indice})
                     .toString(),
                 QString());
    }

    void scadenzeSenzaContratto()
    {
        Ambiente amb;
        auto *f = apri();
        QVERIFY(Prova::controllo(f, "Frame11")->isHidden());
        // The months are filled in so that the missing contract is the only reason left for the
        // refusal. The control is driven although its frame is hidden, which shows that the
        // command checks for itself and does not rely on being out of reach.
        scrivi(f, "Scadenza", "3");
        amb.copione().messaggio("SELEZIONARE UN CONTRATTO");
        Prova::clicca(f, "Command3");
        QCOMPARE(conta("SELECT count(*) FROM TabellaScadenzeContratti"), 0);
    }

    // Months are stored as text but must sort by their leading number. Plain text order would give
    // 12, 24, 3, 6 mesi, x; the expected order counts "6 mesi" as 6 and puts "x", which has no
    // number, first.
    void ordineScadenze()
    {
        Ambiente amb;
        const qint64 indice = contratto(1);
        for (const char *s : {"12", "3", "24", "6 mesi", "x"})
            database().inserisci("TabellaScadenzeContratti", {{"IndiceAssociato", indice}, {"Scadenza", s}});
        auto *f = apri(indice);
        QCOMPARE(colonna(Prova::controllo<Griglia>(f, "GrigliaScadenze"), 2),
                 QStringList({"x", "3", "6 mesi", "12", "24"}));
    }

    // ---- Covered equipment --------------------------------------------------------

    void elenchiApparecchiature()
    {
        Ambiente amb;
        const qint64 cliente = database().inserisci("TabellaContatti", {{"RagSociale", "ROSSI MARIO"}});
        const QString io = QString::number(cliente);
        // The owner is passed as text holding the customer's key. Only pieces whose owner still
        // equals that key are offered, so three of the five rows inserted here appear in the list.
        equipaggiamento(cliente, "Stufa", "S1", 11, io);
        equipaggiamento(cliente, "Caldaia", "C1", 12, io);
        equipaggiamento(cliente, "Caldaia", "C2", 12, io);
        equipaggiamento(cliente, "Spostata", "X1", 13, "999");      // moved on to another customer
        equipaggiamento(cliente, "Rottamata", "X2", 14, "Rottamata"); // scrapped
        auto *f = apri(contratto(1, cliente));
        Prova::clicca(f, "Lucchetto");
        auto *descrizione = Prova::controllo<QComboBox>(f, "descrizione");
        Prova::fuoco(descrizione);
        // The list is alphabetical and keeps both boilers, because each entry is a physical piece
        // and not an article. Merging equal descriptions would make the second serial unreachable.
        QCOMPARE(voci(f, "descrizione"), QStringList({"Caldaia", "Caldaia", "Stufa"}));
        // Typing does not narrow the list.
        Prova::digita(descrizione, "St");
        QCOMPARE(voci(f, "descrizione").size(), 3);
        QCOMPARE(voci(f, "CodiceArticolo").size(), 3);
        // The second piece of the same article brings its own serial.
        descrizione->setCurrentIndex(1);
        // Qt raises activated only for a choice made by the user, not for setCurrentIndex, so the
        // test raises it itself. Index 1 is the second "Caldaia", whose serial is C2; a lookup by
        // description or code alone could return C1.
        emit descrizione->activated(1);
        QCOMPARE(testo(f, "Matricola"), QString("C2"));
        QCOMPARE(testo(f, "CodiceArticolo"), QString("C-Caldaia"));
        QCOMPARE(testo(f, "descrizione"), QString("Caldaia"));
        QCOMPARE(testo(f, "IndiceArticolo"), QString("12"));
    }

    void ricercaCodice_data()
    {
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QString>("descrizione");
        QTest::addColumn<QString>("indice");
        // The apostrophe in the code would break a query that pasted the text between quotes. The
        // expected key is 1 because this article is the first one inserted.
        QTest::newRow("trovato") << "CAL'24" << "Caldaia a gas" << "1";
        QTest::newRow("non trovato") << "NESSUNO" << "scritta" << "";
        // VITE exists in the archive but is not marked as equipment, so it must behave exactly
        // like an unknown code: the typed description stays and the article key is empty.
        QTest::newRow("non apparecchiatura") << "VITE" << "scritta" << "";
    }

    // Enter in the code box looks the article up. A match replaces the description and the key,
    // while a miss keeps the description already written. In all three cases the serial is left
    // alone, since it belongs to the piece and not to the article, and the focus moves on to the
    // description.
    void ricercaCodice()
    {
        QFETCH(QString, codice);
        QFETCH(QString, descrizione);
        QFETCH(QString, indice);
        Ambiente amb;
        database().inserisci("TabellaArticoli",
                             {{"CodiceArticolo", "CAL'24"}, {"DescrizioneArticolo", "Caldaia a gas"}, {"Apparecchiatura", 1}});
        database().inserisci("TabellaArticoli",
                             {{"CodiceArticolo", "VITE"}, {"DescrizioneArticolo", "Vite"}, {"Apparecchiatura", 0}});
        auto *f = apri();
        scrivi(f, "descrizione", "scritta");
        scrivi(f, "Matricola", "M1");
        auto *c = Prova::controllo<QComboBox>(f, "CodiceArticolo");
        Prova::fuoco(c);
        c->setEditText(codice);
        Prova::invio(c);
        QCOMPARE(testo(f, "descrizione"), descrizione);
        QCOMPARE(testo(f, "IndiceArticolo"), indice);
        QCOMPARE(testo(f, "Matricola"), QString("M1"));
        QCOMPARE(f->focusWidget(), Prova::controllo(f, "descrizione"));
    }

    void comandiRighe_data()
    {
        QTest::addColumn<int>("righe");
        QTest::addColumn<int>("clic");      // 0: none
        QTest::addColumn<bool>("doppio");
        QTest::addColumn<QStringList>("numeri");   // column 3 after the command
        QTest::addColumn<QString>("numeroRipreso");
        QTest::newRow("vuota in coda") << 2 << 0 << false << QStringList({"1", "2", ""}) << "";
        // An empty row goes in ahead of the selected one: with row 2 of 4 selected, the old rows
        // 2, 3 and 4 move down to 3, 4 and 5.
        QTest::newRow("davanti alla 2 di 4") << 4 << 2 << false << QStringList({"1", "", "2", "3", "4"}) << "";
        QTest::newRow("doppio clic sull'unica") << 1 << 1 << true << QStringList() << "1";
        // The list is the state after the double click, when row 2 has been taken out into the
        // boxes. The test then puts it back and expects 1, 2, 3 again.
        QTest::newRow("doppio clic poi >>") << 3 << 2 << true << QStringList({"1", "3"}) << "2";
        // Position 5 with only two rows must append as third row, neither failing nor leaving a
        // gap.
        QTest::newRow("posizione oltre la fine") << 2 << 5 << false << QStringList({"1", "2", ""}) << "";
    }

    // Covers two ways of using the row commands: "Ins" with empty boxes adds a blank row, while a
    // double click takes a row out of the grid into the boxes and "Ins" then returns it to its
    // place.
    void comandiRighe()
    {
        QFETCH(int, righe);
        QFETCH(int, clic);
        QFETCH(bool, doppio);
        QFETCH(QStringList, numeri);
        QFETCH(QString, numeroRipreso);
        Ambiente amb;
        const qint64 indice = contratto(1, 0, false);
        for (int r = 1; r <= righe; ++r)
            database().inserisci("TabellaAssociataContratti", {{"IndiceAssociato", indice},
                                                               {"IndiceRiga", r},
                                                               {"Numero", QString::number(r)},
                                                               {"IndiceArticolo", 7}});
        auto *f = apri(indice);
        Prova::clicca(f, "Lucchetto");
        auto *g = Prova::controllo<Griglia>(f, "RigheArt");
        // A row past the end cannot be clicked, so the position is written straight into its box.
        if (clic > righe)
            Prova::controllo<QLineEdit>(f, "IndiceRiga")->setText(QString::number(clic));
        else if (clic > 0)
            clicRiga(g, clic);
        if (doppio) {
            emit g->dblClick(clic, 3);
            QCOMPARE(testo(f, "Numero"), numeroRipreso);
            QCOMPARE(testo(f, "IndiceArticolo"), QString("7"));
            QCOMPARE(f->focusWidget(), Prova::controllo(f, "Numero"));
            QCOMPARE(colonna(g, 3), numeri);
            QVERIFY(f->modificato());
            // With the only row taken out there is nothing left around it, and this case ends with
            // the empty grid.
            if (righe == 1)
                return;
            Prova::clicca(f, "Ins");
            // Grid rows count from 1 and the list from 0. For row 2 the value goes to index 1,
            // turning 1, 3 into 1, 2, 3.
            numeri.insert(clic - 1, numeroRipreso);
        } else {
            Prova::clicca(f, "Ins");
        }
        QCOMPARE(colonna(g, 3), numeri);
        QStringList progressivi;
        for (int r = 1; r <= numeri.size(); ++r)
            progressivi << QString::number(r);
        // Column 2 must run from 1 without gaps after each insertion, whatever the position used.
        QCOMPARE(colonna(g, 2), progressivi);
        // The stored rows all carry article key 7, so a 0 in column 7 can only come from the blank
        // row just added.
        if (!doppio)
            QVERIFY(colonna(g, 7).contains("0"));
        // Both boxes must be empty after "Ins". A leftover position would send the next row to the
        // old place instead of the end.
        QCOMPARE(testo(f, "Numero"), QString());
        QCOMPARE(testo(f, "IndiceRiga"), QString());
        QVERIFY(f->modificato());
    }

    // The sheet is opened and the lock is not touched. The months box is tested apart from the
    // others because it is made read-only, not disabled.
    void lucchettoChiusoNienteCambia()
    {
        Ambiente amb;
        auto *f = apri(contratto(1));
        for (const char *nome : {"Command3", "Command4", "Command6", "RigheArt", "Numero", "CodiceArticolo",
                                 "descrizione", "Matricola", "DescrizioneScadenza"})
            QVERIFY2(!Prova::controllo(f, nome)->isEnabled(), nome);
        QVERIFY(Prova::controllo<QLineEdit>(f, "Scadenza")->isReadOnly());
        QVERIFY(Prova::controllo(f, "Ins")->isHidden());
        // The linked calls stay usable.
        QVERIFY(Prova::controllo(f, "Cerca")->isEnabled());
        QVERIFY(Prova::controllo(f, "GrigliaInterventiAssociati")->isEnabled());
    }

    // ---- Linked service calls -------------------------------------------------------

    void periodo_data()
    {
        QTest::addColumn<QString>("da");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QStringList>("numeri");
        // Calls are listed from the latest date to the earliest, so the numbers come out
        // descending.
        QTest::newRow("nessuno") << "" << "" << QStringList({"4", "3", "2", "1"});
        QTest::newRow("dal") << "10/03/2025" << "" << QStringList({"4", "3", "2"});
        QTest::newRow("al") << "" << "10/03/2025" << QStringList({"2", "1"});
        // Both limits are included: call 2 falls exactly on 10/03/2025 and call 3 exactly on
        // 20/04/2025, and both are listed.
        QTest::newRow("entrambi") << "10/03/2025" << "20/04/2025" << QStringList({"3", "2"});
        // An impossible date counts as no limit at all, so the full list comes back rather than an
        // empty one.
        QTest::newRow("data sbagliata ignorata") << "32/13/2025" << "" << QStringList({"4", "3", "2", "1"});
    }

    void periodo()
    {
        QFETCH(QString, da);
        QFETCH(QString, a);
        QFETCH(QStringList, numeri);
        Ambiente amb;
        const char *date[] = {"2025-02-01", "2025-03-10", "2025-04-20", "2025-05-05"};
        for (int i = 0; i < 4; ++i)
            database().inserisci("TabellaInterventi", {{"NumeroIntervento", i + 1},
                                                       {"Data", date[i]},
                                                       {"NumeroContrattoAssociato", 9}});
        // This call belongs to contract 8 but its date fits the periods tested. It would show up
        // as 99 if the search filtered by date and forgot the contract.
        database().inserisci("TabellaInterventi", {{"NumeroIntervento", 99}, {"Data", "2025-03-10"},
                                                   {"NumeroContrattoAssociato", 8}});
        auto *f = apri(contratto(9));
        scrivi(f, "DaData", da);
        scrivi(f, "AData", a);
        Prova::clicca(f, "Cerca");
        QCOMPARE(colonna(Prova::controllo<Griglia>(f, "GrigliaInterventiAssociati"), 1), numeri);
    }

    // Adds up three calls of one contract and follows the figures from the boxes to the print.
    // Hours are 2.5 + 5 = 7.5 and prices 1000 + 234.5 = 1234.5; the third call has neither and
    // must count as zero without spoiling the sums.
    void totali()
    {
        Ambiente amb;
        const qint64 primo = database().inserisci(
            "TabellaInterventi", {{"NumeroIntervento", 1}, {"Data", "2025-02-01"}, {"NumeroContrattoAssociato", 5},
                                  {"DurataIntervento", 2.5}, {"PrezzoDocumento", 1000}, {"PrezzoDeiTecnici", 80},
                                  {"CompensiDeiTecnici", 40}, {"Cliente", "ROSSI"}, {"Saldato", "Saldato"}});
        const qint64 secondo = database().inserisci(
            "TabellaInterventi", {{"NumeroIntervento", 2}, {"Data", "2025-03-01"}, {"NumeroContrattoAssociato", 5},
                                  {"DurataIntervento", 5}, {"PrezzoDocumento", 234.5}});
        database().inserisci("TabellaInterventi", {{"NumeroIntervento", 3}, {"Data", "2025-03-01"},
                                                   {"NumeroContrattoAssociato", 5}}); // no price
        database().inserisci("TabellaAssociataRiferimenti",
                             {{"IndiceAssociato", primo}, {"Tipo", "Intervento"}, {"Spesa", 10.25}});
        database().inserisci("TabellaAssociataRiferimenti",
                             {{"IndiceAssociato", secondo}, {"Tipo", "Intervento"}, {"Spesa", 5}});
        // Same key as the second call but of another type. Keys of different tables can coincide,
        // so the type has to be part of the filter: the expenses are 10.25 + 5 = 15.25, and would
        // be 115.25 with this row.
        database().inserisci("TabellaAssociataRiferimenti",
                             {{"IndiceAssociato", secondo}, {"Tipo", "Riparazione"}, {"Spesa", 100}});
        auto *f = apri(contratto(5));
        QCOMPARE(testo(f, "TotaleOre"), QString("7,5"));
        QCOMPARE(testo(f, "TotaleInterventi"), QString("1.234,50"));
        QCOMPARE(testo(f, "TotalePrezzoTecnici"), QString("80,00"));
        QCOMPARE(testo(f, "TotaleCompensiTecnici"), QString("40,00"));
        auto *g = Prova::controllo<Griglia>(f, "GrigliaInterventiAssociati");
        QCOMPARE(colonna(g, 4), QStringList({"0,00", "234,50", "1.000,00"})); // same day: the later entry first
        QCOMPARE(g->colWidth(0), 0);

        // The print takes the expense rows of the listed calls (Tipo 'Intervento') as its
        // "Totale Riferimenti".
        QVERIFY(amb.copiaRisorsa("StampaGenerica.rpt"));
        Prova::clicca(f, "Command7");
        const QStringList stampate = Stampe::righe(database());
        QVERIFY(stampate.contains("Totale Riferimenti: € 15,25"));
        QVERIFY(stampate.contains("Totale Tecnici: € 80,00"));
        QCOMPARE(amb.copione().stampe().size(), 1);
        QCOMPARE(amb.copione().stampe().first().documento, QString("StampaGenerica.rpt"));

        // Esc empties the period and the totals, the list stays.
        clicRiga(g, 1);
        // The open button appears only once a call is selected, and must go away again when Esc
        // drops the selection.
        QVERIFY(!Prova::controllo(f, "CaricaSchedaInterventoAssociato")->isHidden());
        scrivi(f, "DaData", "01/01/2025");
        emit g->keyPress(27);
        QVERIFY(Prova::controllo(f, "CaricaSchedaInterventoAssociato")->isHidden());
        QCOMPARE(testo(f, "DaData"), QString());
        QCOMPARE(testo(f, "TotaleOre"), QString());
        // The heading plus the three calls.
        QCOMPARE(g->rows(), 4);

        // No call: empty list, empty totals.
        scrivi(f, "NumeroContratto", "77");
        Prova::clicca(f, "Cerca");
        QCOMPARE(g->rows(), 1);
        QCOMPARE(testo(f, "TotaleInterventi"), QString());
    }

    void righeStampa_data()
    {
        QTest::addColumn<QString>("da");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("periodo");
        QTest::newRow("senza periodo") << "" << "" << "";
        // With only the start date the period line is still printed, and it ends with a blank
        // after "al:".
        QTest::newRow("una data") << "01/02/2025" << "" << "Interventi dal: 01/02/2025 al: ";
        QTest::newRow("entrambe") << "01/02/2025" << "31/03/2025" << "Interventi dal: 01/02/2025 al: 31/03/2025";
    }

    // Checks the text lines of the print from plain values. The printing date is passed in, so the
    // result does not depend on the day the test runs.
    void righeStampa()
    {
        QFETCH(QString, da);
        QFETCH(QString, a);
        QFETCH(QString, periodo);
        const std::vector<QStringList> griglia = {{"", "N°", "Data", "Cliente", "Totale", "Saldato"},
                                                  {"17", "4", "01/02/2025", "ROSSI", "1.000,00", "Saldato"}};
        const QList<int> larghezze = {0, 700, 1200, 3000, 1200, 1200};
        // The first list is read by position: contract number, start, end, hours, expenses,
        // technicians, total. Column 0 has width 0 and is left out, so the key 17 does not appear
        // on paper. The other widths become characters: 700 gives 6 and 1200 gives 11, which keeps
        // the headings above their values.
        const QStringList linee = contratti::righeStampaCollegati({"12", da, a, "7,5", "15,25", "80,00", "1.234,50"},
                                                                  griglia, larghezze, QDate(2025, 6, 1));
        QStringList attese = {"Data di Stampa: 01/06/2025", "", "Interventi associati al contratto N°: 12"};
        if (!periodo.isEmpty())
            attese << periodo;
        const QString riga = QString(105, '-');
        attese << riga << "N°    |Data       |Cliente                     |Totale     |Saldato    |" << riga
               << "4     |01/02/2025 |ROSSI                       |1.000,00   |Saldato    |" << riga << ""
               << "Totale Ore: 7,5" << "Totale Riferimenti: € 15,25" << "Totale Tecnici: € 80,00"
               << "Totale: € 1.234,50";
        QCOMPARE(linee, attese);
    }

    // The open button goes through the intervention sheet's own save question.
    void apreInterventoCollegato()
    {
        Ambiente amb;
        const qint64 chiamata = database().inserisci(
            "TabellaInterventi", {{"NumeroIntervento", 31}, {"Data", "2025-02-01"}, {"NumeroContrattoAssociato", 4},
                                  {"Cliente", "ROSSI"}, {"Stato", "In Corso"}});
        // Cleared first so that the intervention sheet opens empty, and so that a value still at 0
        // later proves that the refused attempt handed nothing over.
        Globali::IndiceInterventoDaAprire = 0;
        auto *scheda = Finestre::mostra<F_SchedaIntervento>();
        scrivi(scheda, "InterventoRichiesto", "da non perdere");
        QVERIFY(scheda->modificato());
        auto *f = apri(contratto(4));
        clicRiga(Prova::controllo<Griglia>(f, "GrigliaInterventiAssociati"), 1);
        QCOMPARE(testo(f, "IndiceInterventoAssociato"), QString::number(chiamata));

        // Yes with a save refused by its checks: the edited sheet stays, nothing handed over.
        amb.copione()
            .messaggio("SALVARE LE MODIFICHE APPORTATE?", Dialoghi::Risposta::Si)
            .messaggioCheIniziaCon("");
        Prova::clicca(f, "CaricaSchedaInterventoAssociato");
        QCOMPARE(Finestre::istanza<F_SchedaIntervento>(), scheda);
        QCOMPARE(testo(scheda, "InterventoRichiesto"), QString("da non perdere"));
        QCOMPARE(Globali::IndiceInterventoDaAprire, 0);

        // No: the call opens.
        amb.copione().messaggio("SALVARE LE MODIFICHE APPORTATE?", Dialoghi::Risposta::No);
        Prova::clicca(f, "CaricaSchedaInterventoAssociato");
        // The instance is asked for again, since the earlier pointer may no longer be the sheet on
        // screen once the edits have been given up. The contract sheet must still be loaded behind
        // it.
        auto *nuova = Finestre::istanza<F_SchedaIntervento>();
        QVERIFY(nuova);
        QCOMPARE(nuova->indice(), chiamata);
        QVERIFY(Finestre::caricata<F_ContrattiAssistenza>());
    }

    // ---- Contract print ------------------------------------------------------------

    void stampaContratto_data()
    {
        QTest::addColumn<bool>("conRighe");
        QTest::addColumn<QString>("documento");
        // The report is chosen by whether the contract has covered rows, so each case names the
        // file it expects.
        QTest::newRow("con apparecchiature") << true << "contrattoassistenza.rpt";
        QTest::newRow("senza apparecchiature") << false << "contrattoassistenzasenzaarticoli.rpt";
    }

    void stampaContratto()
    {
        QFETCH(bool, conRighe);
        QFETCH(QString, documento);
        Ambiente amb;
        // Both reports are put in place in each case, so a wrong choice shows up as a wrong
        // document name and not as a missing file.
        QVERIFY(amb.copiaRisorsa("contrattoassistenza.rpt"));
        QVERIFY(amb.copiaRisorsa("contrattoassistenzasenzaarticoli.rpt"));
        const qint64 indice = contratto(21, 0, conRighe);
        database().inserisci("TabellaScadenzeContratti",
                             {{"IndiceAssociato", indice}, {"Scadenza", "6"}, {"DescrizioneScadenza", "Pulizia"}});
        database().inserisci("TabellaScadenzeContratti",
                             {{"IndiceAssociato", indice}, {"Scadenza", "12"}, {"DescrizioneScadenza", "Fumi"}});
        auto *f = apri(indice);
        // Answering No prints the stored version.
        Prova::clicca(f, "Lucchetto");
        // An unsaved change that must not reach the paper: after No, the print has to show the
        // clause stored in the archive.
        scrivi(f, "Clausole", "Non salvata");
        amb.copione().messaggio("SALVARE LE MODIFICHE APPORTATE?", Dialoghi::Risposta::No);
        Prova::clicca(f, "StampaContratto");
        QCOMPARE(amb.copione().stampe().size(), 1);
        QCOMPARE(amb.copione().stampe().first().documento, documento);
        const QString pdf = Prova::testoPdf(amb.copione().filePdf().first());
        QVERIFY2(pdf.contains("ROSSI MARIO"), qPrintable(pdf));
        QVERIFY(pdf.contains("Nessuna clausola"));
        QVERIFY(!pdf.contains("Non salvata"));
        // The same two checks serve both cases: the equipment must be printed when there are
        // covered rows and must be absent when there are none.
        QCOMPARE(pdf.contains("Caldaia murale"), conRighe);
        QCOMPARE(pdf.contains("SN-998"), conRighe);
        // The multiline option lets the anchors match at each line of the page text; without it
        // they would match only around the whole text. The blanks are matched loosely, because
        // their number in text taken from a PDF depends on the layout.
        static const QRegularExpression sei(QStringLiteral("^\\s*6\\s+Pulizia\\s*$"),
                                            QRegularExpression::MultilineOption);
        static const QRegularExpression dodici(QStringLiteral("^\\s*12\\s+Fumi\\s*$"),
                                               QRegularExpression::MultilineOption);
        QVERIFY2(pdf.contains(sei) && pdf.contains(dodici), qPrintable(pdf));
    }

    // Without a contract the command stops at the message and no print job is started.
    void stampaSenzaContratto()
    {
        Ambiente amb;
        auto *f = apri();
        amb.copione().messaggio("SELEZIONARE UN CONTRATTO");
        Prova::clicca(f, "StampaContratto");
        QVERIFY(amb.copione().stampe().isEmpty());
    }
};

// Supplies the main function and the application object that the widgets need. The moc file is
// included below because the class with Q_OBJECT is declared in this source and not in a header.
QTEST_MAIN(TestContrattiParte2)
#include "tst_contratti_parte2.moc"
