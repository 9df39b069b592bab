// Rules several sheets share, each sheet opened as the program opens it: the print
// options "Con Anteprima" and "Diretta", the price the parts entry row takes from
// the price list, the row held in an entry row, and a stored value the user changed.
#include "Ambiente.h"

#include "ChiamataDiProva.h"
#include "ProgrammaIntero.h"
#include "cantieri/Cantiere.h"
#include "cantieri/F_Cantieri.h"
#include "core/Finestre.h"
#include "core/Globali.h"
#include "core/RigaDiInserimento.h"
#include "database/Database.h"
#include "interventi/SchedaIntervento.h"
#include "platform/Griglia.h"
#include "riparazioni/Riparazione.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QScopedValueRollback>
#include <QtTest>

namespace {

// The fixtures below take no archive argument and go through this instance, so in a test the
// Ambiente is created before the first of them is called.
db::Database &database() { return db::Database::istanza(); }

// The value comes back as text because the options are stored that way: the tests compare it with
// "-1" for the chosen option and "0" for the other.
QString variabile(const QString &nome)
{
    return database().scalare(QStringLiteral("SELECT ValoreStringa FROM Variabili WHERE NomeVar = ?"), {nome}).toString();
}

// Brings the page holding the control to the front, as the user does before clicking it.
void inVista(QWidget *controllo)
{
    // A QTabWidget keeps its pages in an inner stacked widget, so a page's tab widget is its
    // grandparent. The indexOf check makes sure that w is a page and not some other child. The
    // climb goes on to the top-level window, so a tab inside another tab has both brought forward.
    for (QWidget *w = controllo; w; w = w->parentWidget())
        if (QWidget *pila = w->parentWidget())
            if (auto *schede = qobject_cast<QTabWidget *>(pila->parentWidget()); schede && schede->indexOf(w) >= 0)
                schede->setCurrentWidget(w);
    // The page change must have been handled before visibility is checked and before a test sends
    // mouse clicks to the control.
    QCoreApplication::processEvents();
    // A failed check here marks the test as failed but returns only from this helper; the calling
    // test goes on to its next line.
    QVERIFY2(controllo->isVisible(), qPrintable(controllo->objectName()));
}

// Only the window's name is passed, so the record to open has to be put in the matching Globali
// index first. Without one the sheet opens as the program opens it on its own, as the print option
// and price tests do.
QWidget *apri(const QString &finestra)
{
    QWidget *w = Finestre::mostra(finestra);
    // The result of the wait is dropped on purpose: a slow window manager does not fail the test
    // here. A null window is handed back to the caller, which checks it with QVERIFY.
    if (w)
        (void)QTest::qWaitForWindowExposed(w);
    return w;
}

using Risposta = Dialoghi::Risposta;

// The rows of a stored record, "name|key" in the order of their keys: `righe` reads the
// name and the key of each row.
QStringList righeRegistrate(const QString &righe)
{
    // With rows Valvola (key 1) and Raccordo (key 2) the list is "Valvola|1", "Raccordo|2". With
    // no rows the joined text is empty and SkipEmptyParts gives an empty list, not one blank
    // entry. Names in the fixtures must not contain ';' or '|', since the text is split on them,
    // and a NULL name would drop its row from the result.
    return database()
        .scalare(QStringLiteral("SELECT group_concat(r, ';') FROM (SELECT n || '|' || k AS r FROM (%1) ORDER BY k)")
                     .arg(righe))
        .toString()
        .split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// A stored record of each sheet with two rows in the grid the test takes rows from; the
// sheet opened on it as the archive opens it, the grid in view. `salvataggio` gets the
// questions and messages of its save, in order.
using Conferme = QList<QPair<QString, Risposta>>;

QWidget *documento(Conferme &salvataggio)
{
    // The articles go in first because each document row refers to its article by key as well as
    // repeating its code and description.
    const qint64 a = database().inserisci("TabellaArticoli", {{"CodiceArticolo", "A1"}, {"DescrizioneArticolo", "Valvola"}});
    const qint64 b = database().inserisci("TabellaArticoli", {{"CodiceArticolo", "B2"}, {"DescrizioneArticolo", "Raccordo"}});
    const QString tipo = QStringLiteral("Documento di Carico");
    const qint64 doc = database().inserisci(
        "TabellaMovimentiMagazzino",
        {{"NroDoc", 1}, {"TipoDoc", tipo}, {"Cliente", "Verdi Snc"}, {"DataDoc", "2024-05-06"}});
    // n numbers the rows 1 and 2. They are inserted in that same order, so sorting by key later
    // gives Valvola, then Raccordo, which is also the order the tests expect in the grid.
    int n = 0;
    for (const auto &[articolo, codice, descrizione, qta] :
         {std::tuple{a, "A1", "Valvola", 2}, std::tuple{b, "B2", "Raccordo", 3}})
        database().inserisci("TabellaMovimentiArticoli",
                             {{"IndiceAssociatoMovimento", doc}, {"IndiceRiga", ++n}, {"IndiceArticolo", articolo},
                              {"CodiceArticolo", codice}, {"DescrizioneArticolo", descrizione}, {"Qta", qta},
                              {"Prezzo", 10.0}, {"Tipo", tipo}, {"DataMovimento", "2024-05-06"}});
    // The order matters: the tests queue these pairs as they stand, the question before the
    // message that the save is done.
    salvataggio = {{"ATTENZIONE SI STA' MODIFICANDO UN DOCUMENTO. CONTINUARE?", Risposta::Si},
                   {"REGISTRAZIONE EFFETTUATA", Risposta::Ok}};
    // The key is set before the window is shown, since apri has no other way to tell the sheet
    // which document to load.
    Globali::IndiceDocumentoDaAprire = qint32(doc);
    return apri(QStringLiteral("F_DocumentoCaricoScarico"));
}

// One stored call serves three grids. With a button name, that button is clicked to show its
// panel; with null, the second page of SSTab1 is selected, where the parts grid is tested.
QWidget *intervento(Conferme &salvataggio, const char *pulsante)
{
    interventi::SchedaIntervento s = Prova::chiamata(77, QStringLiteral("ROSSI"), QDate(2024, 3, 15));
    // Parts, technicians and expenses get two rows each, because any of the three may be the grid
    // under test and the tests require exactly two stored rows.
    s.articoli.push_back({0, "Vendita", "VLV", "Valvola", 2, 30, "", 0});
    s.articoli.push_back({0, "Vendita", "RCC", "Raccordo", 3, 5, "", 0});
    // The amounts agree with one another: 40 x 1.5 = 60 and 12 x 1.5 = 18 for Mario, 40 x 2 = 80
    // and 12 x 2 = 24 for Luigi. Keep them so when changing a figure.
    s.tecnici.push_back({"Mario", 40, 1.5, 60, 12, 0, 18, {}});
    s.tecnici.push_back({"Luigi", 40, 2, 80, 12, 0, 24, {}});
    s.spese.push_back({"Autostrada", 12.5, 0});
    s.spese.push_back({"Parcheggio", 3, 0});
    // The call is stored through the program's own save, not by raw inserts, and the key it
    // returns is the one the sheet opens.
    Globali::IndiceInterventoDaAprire = qint32(interventi::salva(database(), s).indice);
    salvataggio = {{QString::fromUtf8(interventi::DomandaModifica), Risposta::Si},
                   {QString::fromUtf8(interventi::MessaggioRegistrazione), Risposta::Ok}};
    QWidget *f = apri(QStringLiteral("F_SchedaIntervento"));
    // If the window did not open, neither branch touches it and null reaches the test's own check.
    if (f && pulsante)
        Prova::clicca(f, QString::fromLatin1(pulsante));
    else if (f)
        Prova::controllo<QTabWidget>(f, "SSTab1")->setCurrentIndex(1);
    return f;
}

// Built like the service call: saved through riparazioni::salva, then opened by the returned key.
// Its parts grid needs no button or page change before the tests use it.
QWidget *riparazione(Conferme &salvataggio)
{
    riparazioni::Riparazione r;
    r.numeroRiparazione = 9;
    r.cliente = "Rossi";
    r.stato = "In Corso";
    r.data = QDate(2024, 2, 3);
    r.articoli = {{0, "Vendita", "A", "Valvola", 2, 10, ""}, {0, "Vendita", "B", "Raccordo", 3, 5, ""}};
    Globali::IndiceRiparazioneDaAprire = qint32(riparazioni::salva(database(), r).indice);
    salvataggio = {{QString::fromUtf8(riparazioni::DomandaModifica), Risposta::Si},
                   {QString::fromUtf8(riparazioni::MessaggioRegistrazione), Risposta::Ok}};
    return apri(QStringLiteral("F_NuovaRiparazione"));
}

QWidget *contratto(Conferme &salvataggio)
{
    // The contract is inserted column by column. Chiuso starts at 1, which is the stored value
    // that the "contratto, Chiuso" case later clicks on and expects to find unchanged.
    const qint64 indice = database().inserisci(
        "TabellaContrattiAssistenza",
        {{"NumeroContratto", 1}, {"DataContratto", "2025-01-10"}, {"IndiceContratto", 1}, {"NomeContratto", "Standard"},
         {"Cliente", "ROSSI"}, {"Dal", "2025-01-01"}, {"Al", "2025-12-31"}, {"DurataContratto", "12 Mesi"},
         {"Stato", "In Corso"}, {"Prezzo", 100.0}, {"Acconto", 0}, {"Chiuso", 1}});
    int n = 0;
    // Items in a braced list are evaluated from left to right, so ++n has already run when Numero
    // is built: Caldaia gets row 1 and Numero "1", Bruciatore row 2 and "2". Moving Numero ahead
    // of IndiceRiga would shift its numbers.
    for (const char *d : {"Caldaia", "Bruciatore"})
        database().inserisci("TabellaAssociataContratti", {{"IndiceAssociato", indice}, {"IndiceRiga", ++n},
                                                           {"Numero", QString::number(n)}, {"Descrizione", d},
                                                           {"IndiceArticolo", 0}});
    salvataggio = {{"ATTENZIONE SI STA' MODIFICANDO UN CONTRATTO, CONTINUARE?", Risposta::Si},
                   {"REGISTRAZIONE EFFETTUATA", Risposta::Ok}};
    Globali::IndiceContrattoDaAprire = qint32(indice);
    QWidget *f = apri(QStringLiteral("F_ContrattiAssistenza"));
    // The padlock is clicked here, so every test that opens a contract receives the sheet with
    // that click already made.
    if (f)
        Prova::clicca(f, "Lucchetto");
    return f;
}

// The site is stored in two steps, first the site alone and then one day with its rows, because
// the rows shown in the four grids belong to a day and not directly to the site.
QWidget *cantiere(Conferme &salvataggio)
{
    cantieri::Cantiere c;
    // The customer is a real contact record, so that indiceCliente holds an existing key and not
    // just a name.
    c.indiceCliente = database().inserisci("TabellaContatti", {"RagSociale"}, {"ROSSI"});
    c.numeroCommessa = 1;
    c.cliente = "ROSSI";
    c.dataInizio = QDate(2024, 3, 1);
    c.stato = "In Corso";
    // std::nullopt means that no day is saved with the site yet; this call is made for the key.
    const qint64 indice = cantieri::salva(database(), c, std::nullopt).indice;
    cantieri::GiornoDaSalvare g;
    g.giorno = {QDate(2024, 3, 1), "Getto"};
    using cantieri::Genere;
    // Each kind gets two rows in its own slot of the array, indexed by Genere. Where a row has
    // quantity and price, the last figure is their product: 2 x 30 = 60 and 1 x 30 = 30. Expenses
    // and collaborators carry only the final amount.
    g.righe[size_t(Genere::Tecnici)] = {{"Mario", {}, 2, 30, 60}, {"Luigi", {}, 1, 30, 30}};
    g.righe[size_t(Genere::Materiali)] = {{"Ponteggio", "nr", 2, 10, 20}, {"Betoniera", "nr", 1, 15, 15}};
    g.righe[size_t(Genere::Spese)] = {{"Fattura 12", {}, 0, 0, 50}, {"Fattura 13", {}, 0, 0, 40}};
    g.righe[size_t(Genere::Collaboratori)] = {{"Bianchi", {}, 0, 0, 100}, {"Neri", {}, 0, 0, 80}};
    // The site is read back so that the day is saved against the record as stored. The result is
    // dereferenced without a check, which relies on the save just above having written that key.
    cantieri::salva(database(), *cantieri::carica(database(), indice), g);
    // Unlike the other sheets here, only the final message is expected: no question is queued for
    // saving a changed site.
    salvataggio = {{"REGISTRAZIONE EFFETTUATA", Risposta::Ok}};
    Globali::IndiceCantiereDaAprire = qint32(indice);
    // The cast relies on this window name giving an F_Cantieri; a null result stays null through
    // it. The concrete type is needed for Giorni_Click.
    auto *f = static_cast<F_Cantieri *>(apri(QStringLiteral("F_Cantieri")));
    // Opening the site is not enough to fill the grids: the first day, index 0, has to be chosen
    // before its rows can be taken from them.
    if (f)
        f->Giorni_Click(0);
    return f;
}

// No list of confirmations is filled, because the one test that opens a rental answers No to the
// save question and so never reaches a save.
QWidget *noleggio()
{
    Globali::IndiceNoleggioDaAprire = qint32(database().inserisci(
        "TabellaNoleggi", {{"NumeroNoleggio", 1}, {"Data", "2024-05-06"}, {"Dal", "2024-05-01"}, {"Al", "2024-05-31"},
                           {"Cliente", "ROSSI"}, {"Stato", "In Corso"}}));
    return apri(QStringLiteral("F_NoleggioApparecchiature"));
}

// The part after ':' is the panel's button: "intervento:PulsanteTecnici" opens the call and clicks
// PulsanteTecnici, while plain "intervento" passes null. A name matching none of the tests falls
// through to the rental, so a misspelt one opens that sheet without any error.
QWidget *scheda(const QString &nome, Conferme &salvataggio)
{
    if (nome == QLatin1String("documento"))
        return documento(salvataggio);
    if (nome.startsWith(QLatin1String("intervento")))
        return intervento(salvataggio, nome.contains(':') ? qPrintable(nome.section(':', 1)) : nullptr);
    if (nome == QLatin1String("riparazione"))
        return riparazione(salvataggio);
    if (nome == QLatin1String("contratto"))
        return contratto(salvataggio);
    if (nome == QLatin1String("cantiere"))
        return cantiere(salvataggio);
    return noleggio();
}

// Every grid edited through an entry row: its case's name, the sheet (and the panel's
// button), the grid, its column of the row's name, and the stored rows' names (n) and
// keys (k).
using CasoGriglia = std::tuple<QString, QString, QString, int, QString>;
// The order of the entries counts: the Esc test takes the technicians grid by its position, index
// 2. An entry added before it means changing that index too.
std::vector<CasoGriglia> grigliePerRiga()
{
    // There is no WHERE clause: the query reads all the rows in the table, so a fixture must store
    // only the two parts rows of its own sheet. The tests check that count before they start.
    const QString pezzi = QStringLiteral("SELECT DescrizioneArticolo AS n, Indice AS k FROM TabellaMovimentiArticoli");
    // The four site grids share one table and differ by Tipo, so the kind is filled in for each
    // entry below.
    const QString cantiere = QStringLiteral("SELECT Descrizione AS n, Indice AS k FROM TabellaAssociataCantieri "
                                            "WHERE Tipo = '%1'");
    return {
        {"documento di magazzino", "documento", "RigheArt", 4, pezzi},
        {"intervento, pezzi", "intervento", "RigheArt", 7, pezzi},
        {"intervento, tecnici", "intervento:PulsanteTecnici", "GrigliaTecnici", 4,
         "SELECT Tecnico AS n, Indice AS k FROM TabellaAssociataTecnici"},
        {"intervento, riferimenti", "intervento:PulsanteRiferimenti", "GrigliaRiferimenti", 4,
         "SELECT Descrizione AS n, Indice AS k FROM TabellaAssociataRiferimenti"},
        {"riparazione, pezzi", "riparazione", "RigheArt", 7, pezzi},
        {"contratto, apparecchiature", "contratto", "RigheArt", 5,
         "SELECT Descrizione AS n, Indice AS k FROM TabellaAssociataContratti"},
        {"cantiere, tecnici", "cantiere", "GrigliaTecnici", 4, cantiere.arg(cantieri::TipoTecnici)},
        {"cantiere, automezzi", "cantiere", "GrigliaMateriali", 4, cantiere.arg(cantieri::TipoMateriali)},
        {"cantiere, fatture", "cantiere", "GrigliaSpese", 4, cantiere.arg(cantieri::TipoSpese)},
        {"cantiere, collaboratori", "cantiere", "GrigliaCollaboratori", 4, cantiere.arg(cantieri::TipoCollaboratori)},
    };
}

// The signal is emitted directly, with no mouse event, so the row is made current first, as a real
// double click would do. Rows count from 1: row 1 is the first stored row. The column is fixed at
// 3.
void doppioClic(Griglia *g, int riga)
{
    g->setRow(riga);
    emit g->dblClick(riga, 3);
}

} // namespace

// A slot with a matching _data slot runs once for each of its rows. The tests that open a sheet
// create their own Ambiente and follow one pattern: queue the expected dialogs and their answers,
// act, then check that the queue is used up and what the archive holds.
class TestRegoleDeiFogli : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Prova::preparaProgrammaIntero(); }
    // It runs after every data row, even when a failed check left the test early with its sheet
    // still open, so no window is carried into the next case.
    void cleanup() { Prova::scaricaFinestre(); }

    // A click on the option already chosen keeps it chosen, and the saved choice every
    // workstation reads stays: no print is left asking for its kind.
    void opzioneSceltaRestaScelta_data()
    {
        QTest::addColumn<QString>("finestra");
        QTest::addColumn<QString>("chiave");            // of the saved choice
        QTest::addColumn<bool>("salvaDallaTastiera");   // a choice made with Space is saved too
        QTest::newRow("intervento") << "F_SchedaIntervento" << "F_SchedaIntervento" << true;
        QTest::newRow("riparazione") << "F_NuovaRiparazione" << "F_NuovaRiparazione" << true;
        QTest::newRow("documento di magazzino") << "F_DocumentoCaricoScarico" << "F_DocumentoCaricoScarico" << false;
        // The rental is the one row where the window's name and the prefix of the saved choice
        // differ, which is why they are two columns.
        QTest::newRow("noleggio") << "F_NoleggioApparecchiature" << "F_SchedaNoleggio" << false;
        QTest::newRow("offerta") << "F_SchedaOfferta" << "F_SchedaOfferta" << false;
        QTest::newRow("cantiere") << "F_Cantieri" << "F_Cantieri" << false;
    }
    void opzioneSceltaRestaScelta()
    {
        QFETCH(QString, finestra);
        QFETCH(QString, chiave);
        QFETCH(bool, salvaDallaTastiera);
        Ambiente amb;
        const QString anteprima = chiave + QStringLiteral("_ConAnteprima");
        const QString diretta = chiave + QStringLiteral("_Diretta");
        // Both choices are stored before the sheet opens, with "-1" for chosen and "0" for not
        // chosen. Starting from Diretta makes the first click below land on an option that is
        // already on.
        amb.db().inserisci("Variabili", {"NomeVar", "ValoreStringa"}, {anteprima, "0"});
        amb.db().inserisci("Variabili", {"NomeVar", "ValoreStringa"}, {diretta, "-1"});
        QWidget *w = apri(finestra);
        QVERIFY(w);
        auto *conAnteprima = Prova::controllo<QAbstractButton>(w, "ConAnteprima");
        auto *dir = Prova::controllo<QAbstractButton>(w, "Diretta");
        inVista(dir);
        QVERIFY(dir->isChecked());
        QVERIFY(!conAnteprima->isChecked());

        // A plain checkable button would be switched off by this click and leave neither option
        // chosen; the screen and both stored values must stay as they were.
        QTest::mouseClick(dir, Qt::LeftButton);
        QVERIFY(dir->isChecked());
        QVERIFY(!conAnteprima->isChecked());
        QCOMPARE(variabile(diretta), QStringLiteral("-1"));
        QCOMPARE(variabile(anteprima), QStringLiteral("0"));

        // The first click changes the choice and saves it, the second lands on the option just
        // chosen. Only the state after both is checked.
        QTest::mouseClick(conAnteprima, Qt::LeftButton);
        QTest::mouseClick(conAnteprima, Qt::LeftButton);
        QVERIFY(conAnteprima->isChecked());
        QVERIFY(!dir->isChecked());
        QCOMPARE(variabile(anteprima), QStringLiteral("-1"));
        QCOMPARE(variabile(diretta), QStringLiteral("0"));

        // Space on the chosen option, then on the other one.
        Prova::fuoco(conAnteprima);
        // Space reaches the button by another path than the mouse, so the rule that a chosen
        // option stays chosen is tried again here.
        QTest::keyClick(conAnteprima, Qt::Key_Space);
        QVERIFY(conAnteprima->isChecked());
        QVERIFY(!dir->isChecked());
        Prova::fuoco(dir);
        QTest::keyClick(dir, Qt::Key_Space);
        QVERIFY(dir->isChecked());
        QVERIFY(!conAnteprima->isChecked());
        // On screen Diretta is now chosen in all cases. Where the keyboard choice is not saved,
        // the archive still holds the result of the earlier mouse clicks: Diretta "0" and
        // ConAnteprima "-1".
        QCOMPARE(variabile(diretta), salvaDallaTastiera ? QStringLiteral("-1") : QStringLiteral("0"));
        QCOMPARE(variabile(anteprima), salvaDallaTastiera ? QStringLiteral("0") : QStringLiteral("-1"));
    }

    // The parts entry row: an article chosen after one with a price, whose price-list row
    // has no price, leaves the price box empty, whether found by its code or picked by its
    // description.
    void articoloSenzaPrezzo_data()
    {
        QTest::addColumn<QString>("finestra");
        QTest::addColumn<bool>("perCodice");
        QTest::newRow("intervento, codice") << "F_SchedaIntervento" << true;
        QTest::newRow("intervento, descrizione") << "F_SchedaIntervento" << false;
        QTest::newRow("riparazione, codice") << "F_NuovaRiparazione" << true;
        QTest::newRow("riparazione, descrizione") << "F_NuovaRiparazione" << false;
    }
    void articoloSenzaPrezzo()
    {
        QFETCH(QString, finestra);
        QFETCH(bool, perCodice);
        Ambiente amb;
        const qint64 valvola = amb.db().inserisci("TabellaArticoli", {"CodiceArticolo", "DescrizioneArticolo", "Apparecchiatura"},
                                                  {"VLV", "Valvola", 0});
        const qint64 guarnizione = amb.db().inserisci("TabellaArticoli",
                                                      {"CodiceArticolo", "DescrizioneArticolo", "Apparecchiatura"},
                                                      {"GRN", "Guarnizione", 0});
        // Both articles have a row in list 1, but the null QVariant stores the second price as
        // NULL. The case is a row without a price, not a missing row, and not a price of zero.
        amb.db().inserisci("TabellaListino", {"IndiceArticolo", "NumeroListino", "Prezzo"}, {valvola, 1, 12.5});
        amb.db().inserisci("TabellaListino", {"IndiceArticolo", "NumeroListino", "Prezzo"}, {guarnizione, 1, QVariant()});
        QWidget *w = apri(finestra);
        QVERIFY(w);
        auto *codice = Prova::controllo<QLineEdit>(w, "CodiceArticolo");
        auto *descrizione = Prova::controllo<QComboBox>(w, "DescrizioneArticolo");
        auto *prezzo = Prova::controllo<QLineEdit>(w, "PrezzoArticolo");
        inVista(codice);
        // Chooses an article in one of the two ways. The old text is selected first so that typing
        // replaces it; the description route types four letters, "Valv" or "Guar", and takes the
        // first entry of the list. Either way both boxes must end up filled, so each route is also
        // checked to have found the other field.
        const auto scegli = [&](const QString &cod, const QString &desc) {
            if (perCodice) {
                Prova::fuoco(codice);
                codice->selectAll();
                QTest::keyClicks(codice, cod);
                Prova::invio(codice);
            } else {
                Prova::fuoco(descrizione);
                descrizione->lineEdit()->selectAll();
                QTest::keyClicks(descrizione, desc.left(4));
                Prova::scegliDallaLista(descrizione, 0);
            }
            QCOMPARE(descrizione->currentText(), desc);
            QCOMPARE(codice->text(), cod);
        };
        // The priced article goes first so that the price box holds something, shown with a
        // decimal comma. Without this step the empty box checked at the end would prove nothing.
        scegli("VLV", "Valvola");
        QCOMPARE(prezzo->text(), QStringLiteral("12,5"));
        scegli("GRN", "Guarnizione");
        QCOMPARE(prezzo->text(), QString());
    }

    // A row taken back into the entry boxes is never lost without a word, in every grid
    // edited through an entry row: taking back another one first asks to put it back (Si:
    // in its place; No: left out, so the save removes it; Annulla: nothing changes), and
    // so does the save while a row is held. A row put back keeps its stored key.
    void rigaTrattenuta_data()
    {
        QTest::addColumn<QString>("nomeScheda");
        QTest::addColumn<QString>("nomeGriglia");
        QTest::addColumn<int>("colonna");        // the grid's column of the row's name
        QTest::addColumn<QString>("righe");      // the stored rows' names (n) and keys (k)
        QTest::addColumn<int>("ripresa");          // Dialoghi::Risposta
        QTest::addColumn<int>("registrazione");
        const auto griglie = grigliePerRiga();
        // The first answer is for the second take-back, the second for the save. After Annulla the
        // first row is still held, so answering No at the save checks that it can be dropped there
        // too. Three pairs over ten grids make thirty cases.
        const std::tuple<const char *, Risposta, Risposta> risposte[] = {
            {"rimessa", Risposta::Si, Risposta::Si},
            {"tolta", Risposta::No, Risposta::Si},
            {"annullata, poi tolta al salvataggio", Risposta::Annulla, Risposta::No},
        };
        for (const auto &[nome, scheda, griglia, colonna, righe] : griglie)
            for (const auto &[come, ripresa, registrazione] : risposte)
                QTest::newRow(qPrintable(nome + QStringLiteral(": ") + QString::fromUtf8(come)))
                    << scheda << griglia << colonna << righe << int(ripresa) << int(registrazione);
    }
    void rigaTrattenuta()
    {
        QFETCH(QString, nomeScheda);
        QFETCH(QString, nomeGriglia);
        QFETCH(int, colonna);
        QFETCH(QString, righe);
        QFETCH(int, ripresa);
        QFETCH(int, registrazione);
        const auto allaRipresa = Risposta(ripresa);
        const auto allaRegistrazione = Risposta(registrazione);
        Ambiente amb;
        Conferme salvataggio;
        QWidget *f = scheda(nomeScheda, salvataggio);
        QVERIFY(f);
        auto *g = Prova::controllo<Griglia>(f, nomeGriglia);
        // Read before anything is changed, as the reference for the end. The keys are part of it,
        // so a row deleted and inserted again under a new key would not match.
        const QStringList prima = righeRegistrate(righe);
        QCOMPARE(prima.size(), 2);
        const QString a = prima[0].section('|', 0, 0);
        const QString b = prima[1].section('|', 0, 0);
        QCOMPARE(Prova::colonna(g, colonna), (QStringList{a, b}));

        // Nothing is held yet, so no question is queued for this first take-back. Row a leaves the
        // grid for the entry boxes and b moves up to row 1.
        doppioClic(g, 1);
        QCOMPARE(Prova::colonna(g, colonna), QStringList{b});
        // The answer is queued before the double click because the dialog opens, and has to be
        // answered, while that click is being handled.
        amb.copione().messaggio(RigaDiInserimento::domanda(a), allaRipresa);
        doppioClic(g, 1);
        QVERIFY(amb.copione().esaurito());
        // The second take-back aims at b. With Si, a returns and b is taken, leaving a. With No, a
        // is dropped and b is taken, leaving the grid empty. With Annulla, a stays held and b
        // stays in the grid.
        const QStringList mostrate = allaRipresa == Risposta::Si   ? QStringList{a}
                                     : allaRipresa == Risposta::No ? QStringList{}
                                                                   : QStringList{b};
        QCOMPARE(Prova::colonna(g, colonna), mostrate);

        // The question must name the row held at this moment: b after Si or No, but still a after
        // Annulla. It is queued ahead of the sheet's own confirmations because it has to be
        // settled before the save goes on.
        amb.copione().messaggio(RigaDiInserimento::domanda(allaRipresa == Risposta::Annulla ? a : b), allaRegistrazione);
        for (const auto &[testo, risposta] : std::as_const(salvataggio))
            amb.copione().messaggio(testo, risposta);
        Prova::clicca(f, "Registra");
        QVERIFY(amb.copione().esaurito());
        // After Si both rows are stored as at the start. In the other two cases a is gone, dropped
        // at the take-back or at the save, and b remains with its old key.
        QCOMPARE(righeRegistrate(righe), allaRipresa == Risposta::Si ? prima : QStringList{prima[1]});
        // Nothing is held or unsaved any more: the sheet closes without a question.
        Prova::clicca(f, "Fine");
        QVERIFY(amb.copione().esaurito());
    }

    // Esc in the service call's technicians grid empties its entry row: a row held there
    // asks first, as a second take-back does (Si: back in its place; No: left out, so the
    // save removes it; Annulla: still held, the boxes as they were).
    void rigaTrattenutaAEsc_data()
    {
        QTest::addColumn<int>("risposta");
        QTest::newRow("rimessa") << int(Risposta::Si);
        QTest::newRow("tolta") << int(Risposta::No);
        QTest::newRow("annullata") << int(Risposta::Annulla);
    }
    void rigaTrattenutaAEsc()
    {
        QFETCH(int, risposta);
        const auto allEsc = Risposta(risposta);
        const auto caso = grigliePerRiga().at(2);
        // Guards the index above: if the table of grids is reordered, the test stops here and does
        // not run on another grid.
        QCOMPARE(std::get<2>(caso), QStringLiteral("GrigliaTecnici"));
        const int colonna = std::get<3>(caso);
        const QString righe = std::get<4>(caso);
        Ambiente amb;
        Conferme salvataggio;
        QWidget *f = scheda(std::get<1>(caso), salvataggio);
        QVERIFY(f);
        auto *g = Prova::controllo<Griglia>(f, std::get<2>(caso));
        auto *tecnico = Prova::controllo<QComboBox>(f, "Tecnico");
        const QStringList prima = righeRegistrate(righe);
        QCOMPARE(prima.size(), 2);
        const QString a = prima[0].section('|', 0, 0);
        const QString b = prima[1].section('|', 0, 0);

        doppioClic(g, 1);
        QCOMPARE(tecnico->currentText(), a);
        amb.copione().messaggio(RigaDiInserimento::domanda(a), allEsc);
        // The key is sent to the grid, where Esc has this meaning, so the grid needs the focus and
        // not the entry box.
        Prova::fuoco(g);
        QTest::keyClick(g, Qt::Key_Escape);
        QVERIFY(amb.copione().esaurito());
        // No and Annulla look the same in the grid, which shows only b. The technician box tells
        // them apart: it still shows a after Annulla and is empty after No.
        QCOMPARE(Prova::colonna(g, colonna), allEsc == Risposta::Si ? (QStringList{a, b}) : QStringList{b});
        QCOMPARE(tecnico->currentText(), allEsc == Risposta::Annulla ? a : QString());

        // Only after Annulla is a row still held, so only then does the save ask about it; in the
        // other cases a queued question would be left over and fail the check below.
        if (allEsc == Risposta::Annulla)
            amb.copione().messaggio(RigaDiInserimento::domanda(a), Risposta::No);
        for (const auto &[testo, r] : std::as_const(salvataggio))
            amb.copione().messaggio(testo, r);
        Prova::clicca(f, "Registra");
        QVERIFY(amb.copione().esaurito());
        QCOMPARE(righeRegistrate(righe), allEsc == Risposta::Si ? prima : QStringList{prima[1]});
    }

    // "Chiudi" with a row held in the entry boxes: the sheet is changed, so the save
    // question comes; Yes puts the row back, in its place and with its key, and stores.
    void rigaTrattenutaAllaChiusura_data()
    {
        QTest::addColumn<QString>("nomeScheda");
        QTest::addColumn<QString>("nomeGriglia");
        QTest::addColumn<QString>("righe");
        for (const auto &[nome, scheda, griglia, colonna, righe] : grigliePerRiga())
            QTest::newRow(qPrintable(nome)) << scheda << griglia << righe;
    }
    void rigaTrattenutaAllaChiusura()
    {
        QFETCH(QString, nomeScheda);
        QFETCH(QString, nomeGriglia);
        QFETCH(QString, righe);
        Ambiente amb;
        Conferme salvataggio;
        QWidget *f = scheda(nomeScheda, salvataggio);
        QVERIFY(f);
        // The name is copied while the sheet exists, since after "Fine" the pointer may no longer
        // be used and the check that it closed goes by name.
        const QString nomeFinestra = f->objectName();
        const QStringList prima = righeRegistrate(righe);
        // Here the second row is taken, so the question must name prima[1] and the row has to go
        // back to the end of the grid.
        doppioClic(Prova::controllo<Griglia>(f, nomeGriglia), 2);
        // Three stages are queued in order: whether to save at all, what to do with the held row,
        // then the confirmations of that sheet's normal save.
        amb.copione()
            .messaggio(QStringLiteral("SALVARE LE MODIFICHE APPORTATE?"), Risposta::Si)
            .messaggio(RigaDiInserimento::domanda(prima[1].section('|', 0, 0)), Risposta::Si);
        for (const auto &[testo, risposta] : std::as_const(salvataggio))
            amb.copione().messaggio(testo, risposta);
        Prova::clicca(f, "Fine");
        QVERIFY(amb.copione().esaurito());
        QVERIFY(!Finestre::caricata(nomeFinestra));
        // Equal names and keys show that the held row was stored as the same record and that the
        // other one was not touched.
        QCOMPARE(righeRegistrate(righe), prima);
    }

    // The question names the row by what its entry row shows.
    void domandaDellaRigaTrattenuta()
    {
        // The other tests build the expected text by calling domanda themselves, so they would
        // follow any change of wording; this one fixes the exact text, quotes included.
        QCOMPARE(RigaDiInserimento::domanda(QStringLiteral("Valvola")),
                 QStringLiteral("LA RIGA \"Valvola\" PRESA DALLA GRIGLIA PER LA MODIFICA NON E' STATA REINSERITA. "
                                "REINSERIRLA? (NO: LA RIGA VIENE ELIMINATA)"));
    }

    // A stored value the user changes is a change, however the sheet shows it: "Chiudi"
    // asks the save question, and No leaves the stored value as it was.
    void valoreRegistratoCambiato_data()
    {
        QTest::addColumn<QString>("nomeScheda");
        QTest::addColumn<QString>("casella");
        QTest::addColumn<QString>("digitato");   // empty: a click
        QTest::addColumn<QString>("valore");     // the stored value
        QTest::newRow("contratto, Chiuso") << "contratto" << "Chiuso" << ""
                                           << "SELECT Chiuso FROM TabellaContrattiAssistenza";
        QTest::newRow("intervento, In Abb.") << "intervento" << "InAbbonamento" << ""
                                             << "SELECT InAbbonamento FROM TabellaInterventi";
        QTest::newRow("intervento, diritto di chiamata") << "intervento" << "PrezzoDirittoDiChiamata" << "9"
                                                         << "SELECT PrezzoDirittoDiChiamata FROM TabellaInterventi";
        QTest::newRow("intervento, contratto associato") << "intervento" << "NumeroContrattoAssociato" << "5"
                                                         << "SELECT NumeroContrattoAssociato FROM TabellaInterventi";
        QTest::newRow("intervento, cantiere associato") << "intervento" << "NumeroCantiereAssociato" << "5"
                                                        << "SELECT NumeroCantiereAssociato FROM TabellaInterventi";
        QTest::newRow("noleggio, numero") << "noleggio" << "NumeroNoleggio" << "7"
                                          << "SELECT NumeroNoleggio FROM TabellaNoleggi";
        QTest::newRow("cantiere, lucchetto") << "cantiere" << "Lucchetto" << ""
                                             << "SELECT Lucchetto FROM TabellaCantieri";
    }
    void valoreRegistratoCambiato()
    {
        QFETCH(QString, nomeScheda);
        QFETCH(QString, casella);
        QFETCH(QString, digitato);
        QFETCH(QString, valore);
        Ambiente amb;
        // Set before the sheet is opened and put back when the test ends, even if a check returns
        // early. One of the cases types into NumeroCantiereAssociato.
        const QScopedValueRollback cantieri(Globali::AbilitaGestioneCantieri, true);
        Conferme salvataggio;
        QWidget *f = scheda(nomeScheda, salvataggio);
        QVERIFY(f);
        const QString nomeFinestra = f->objectName();
        // Kept as the raw QVariant, so the final comparison is with the value just as the archive
        // returned it, whatever form the sheet displays it in.
        const QVariant prima = database().scalare(valore);
        QWidget *w = Prova::controllo(f, casella);
        inVista(w);
        // An empty text stands for a check box or button, changed by a single click. Otherwise the
        // box gets the focus first and the text is typed, as with 7 over the stored rental number
        // 1.
        if (digitato.isEmpty()) {
            Prova::clicca(f, casella);
        } else {
            Prova::fuoco(w);
            Prova::digita(w, digitato);
        }
        // The answer is No, so the confirmations collected in salvataggio are not queued: no save
        // may start. If the change went unnoticed, this question would stay in the queue and the
        // next check would fail.
        amb.copione().messaggio(QStringLiteral("SALVARE LE MODIFICHE APPORTATE?"), Risposta::No);
        Prova::clicca(f, "Fine");
        QVERIFY(amb.copione().esaurito());
        QVERIFY(!Finestre::caricata(nomeFinestra));
        QCOMPARE(database().scalare(valore), prima);
    }
};

// It creates the application object the widgets need and runs the slots. A single case can be run
// by its name, for example rigaTrattenutaAEsc:tolta. The moc file is included after it because the
// Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestRegoleDeiFogli)
#include "tst_regole_dei_fogli.moc"
