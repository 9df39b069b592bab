// Tab through every box of every stored sheet, and close it: nothing is asked, nothing
// written. The focus passing through a sheet's customer name box (or the contract's model box)
// loads nothing and changes nothing: the sheet's own copy of the customer's address and
// phones stays, and the sheet closes without the save question. Choosing the customer,
// or typing the name whole, still loads the card's values. So does the mouse wheel
// rolled over the sheet's list boxes while the clerk works in another box.
#include "Ambiente.h"

#include "ProgrammaIntero.h"
#include "core/Finestre.h"
#include "core/Globali.h"
#include "contatti/Apparecchiature.h"
#include "database/Database.h"
#include "platform/Griglia.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QtTest>

namespace {

db::Database &database() { return db::Database::istanza(); }

const QString Nome = QStringLiteral("Rossi Impianti Srl");
const QString IndirizzoScheda = QStringLiteral("Via della Scheda 9");
const QString IndirizzoCarta = QStringLiteral("Via della Carta 1");

struct Foglio {
    const char *finestra;
    const char *tabella;
    qint32 *chiave;
    QStringList campi;
    QVariantList valori;
    // The other box whose sheet copy differs from the card ("" for none).
    const char *altraCasella;
    QString altroValore;
};

QList<Foglio> fogli()
{
    const QStringList telefoni = {"Indirizzo", "Telefono", "Cellulare"};
    const QVariantList copie = {IndirizzoScheda, "051 999999", "333 9999999"};
    const QStringList sede = {"Indirizzo", "Cap", "Citta", "Provincia", "Piva"};
    const QVariantList sedi = {IndirizzoScheda, "40199", "Imola", "BO", "09999999999"};
    return {
        {"F_SchedaIntervento", "TabellaInterventi", &Globali::IndiceInterventoDaAprire,
         QStringList{"NumeroIntervento", "Data", "OraInizioIntervento", "Stato"} + telefoni,
         QVariantList{77, "2024-03-15", "1899-12-30 09:00:00", "In Corso"} + copie, "Cellulare", "333 9999999"},
        {"F_NuovaRiparazione", "TabellaRiparazioni", &Globali::IndiceRiparazioneDaAprire,
         QStringList{"NumeroRiparazione", "Data", "Stato"} + telefoni,
         QVariantList{12, "2024-03-15", "In Corso"} + copie, "Telefono", "051 999999"},
        {"F_NoleggioApparecchiature", "TabellaNoleggi", &Globali::IndiceNoleggioDaAprire,
         QStringList{"NumeroNoleggio", "Data", "Dal", "Al", "Stato"} + telefoni,
         QVariantList{3, "2024-05-06", "2024-05-01", "2024-05-31", "In Corso"} + copie, "Telefono", "051 999999"},
        {"F_Cantieri", "TabellaCantieri", &Globali::IndiceCantiereDaAprire,
         QStringList{"NumeroCommessa", "DataInizio", "Stato"} + telefoni,
         QVariantList{5, "2024-03-01", "In Corso"} + copie, "Cellulare", "333 9999999"},
        {"F_ContrattiAssistenza", "TabellaContrattiAssistenza", &Globali::IndiceContrattoDaAprire,
         QStringList{"NumeroContratto", "DataContratto", "NomeContratto", "Dal", "Al", "Stato", "Chiuso",
                     "DurataContratto", "Prezzo", "Acconto"} + sede,
         QVariantList{8, "2025-01-10", "Standard", "2025-01-01", "2025-12-31", "In Corso", 0, "12 Mesi", 100.0, 0.0}
             + sedi,
         "Citta", "Imola"},
        {"F_SchedaOfferta", "TabellaDocumenti", &Globali::IndiceDocumentoDaAprire,
         QStringList{"NroDoc", "DataDoc", "TipoDoc", "Stato"} + sede,
         QVariantList{4, "2025-02-03", "Offerta", "In attesa"} + sedi, "Cap", "40199"},
        {"F_DocumentoCaricoScarico", "TabellaMovimentiMagazzino", &Globali::IndiceDocumentoDaAprire,
         QStringList{"TipoDoc", "NroDoc", "DataDoc"} + sede,
         QVariantList{"Documento di Scarico", 6, "2025-02-03"} + sedi, "Piva", "09999999999"},
    };
}

qint64 clienteDellaCarta()
{
    return database().inserisci("TabellaContatti",
                                {"RagSociale", "Indirizzo", "InfoTel", "InfoCell", "Cap", "Citta", "Provincia", "Piva"},
                                {Nome, IndirizzoCarta, "051 111111", "333 1111111", "40100", "Bologna", "BO",
                                 "01234567890"});
}

// The stored sheet, opened as an archive opens it.
QWidget *apri(const Foglio &f)
{
    const qint64 cliente = clienteDellaCarta();
    QStringList campi = f.campi;
    QVariantList valori = f.valori;
    campi << "IndiceCliente" << "Cliente";
    valori << cliente << Nome;
    *f.chiave = qint32(database().inserisci(QString::fromLatin1(f.tabella), campi, valori));
    QWidget *w = Finestre::mostra(QString::fromLatin1(f.finestra));
    if (!w)
        return nullptr;
    (void)QTest::qWaitForWindowExposed(w);
    // A stored contract opens locked: the padlock opens its boxes.
    if (qstrcmp(f.finestra, "F_ContrattiAssistenza") == 0)
        Prova::clicca(w, "Lucchetto");
    return w;
}

// The sheet of the data row under test.
int rigaInProva()
{
    QFETCH(int, foglio);
    return foglio;
}

// The name box and the address box of a sheet.
std::pair<QComboBox *, QLineEdit *> blocco(QWidget *w)
{
    return {Prova::controllo<QComboBox>(w, "Cliente"), Prova::controllo<QLineEdit>(w, "Indirizzo")};
}

// A click into the box and then into another one, nothing typed: what a clerk does on
// the way to another box.
void passaDa(QComboBox *box, QWidget *poi)
{
    Prova::fuoco(box->window());
    QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
    QVERIFY(box->hasFocus());
    QTest::mouseClick(poi, Qt::LeftButton);
    QVERIFY(!box->hasFocus());
}

// What the window shows in its boxes and what every workstation reads from Variabili.
QStringList quadro(QWidget *w)
{
    QStringList q;
    for (QComboBox *c : w->findChildren<QComboBox *>())
        q << c->objectName() + QLatin1Char('=') + c->currentText();
    for (QLineEdit *e : w->findChildren<QLineEdit *>())
        if (!qobject_cast<QComboBox *>(e->parentWidget()))
            q << e->objectName() + QLatin1Char('=') + e->text();
    for (const QVariantList &r : database().query(QStringLiteral("SELECT * FROM Variabili ORDER BY NomeVar")).righe) {
        QStringList campi;
        for (const QVariant &v : r)
            campi << v.toString();
        q << campi.join(QLatin1Char(':'));
    }
    return q;
}

// A notch down and one up over every list, spin box and slider of the page in view, the
// focus in another box: each box keeps its value and the focus stays where it was.
void rotellaSuOgniCasella(QWidget *w, QWidget *alFuoco)
{
    QList<QWidget *> caselle;
    for (QWidget *c : w->findChildren<QWidget *>()) {
        const bool gira = qobject_cast<QComboBox *>(c) || qobject_cast<QAbstractSpinBox *>(c)
                          || (qobject_cast<QAbstractSlider *>(c) && !qobject_cast<QScrollBar *>(c));
        if (gira && c->isVisible() && c->isEnabled() && c->window() == w)
            caselle << c;
    }
    QVERIFY(!caselle.isEmpty());
    Prova::fuoco(alFuoco);
    const QStringList prima = quadro(w);
    for (QWidget *c : caselle) {
        for (const int tacche : {-1, 1, 1}) {
            Prova::rotella(c, tacche);
            QVERIFY2(alFuoco->hasFocus(), qPrintable(c->objectName()));
            QCOMPARE(quadro(w), prima);
        }
    }
}

// Every page of the window's tabs in turn.
void rotellaSuOgniPagina(QWidget *w, QWidget *alFuoco)
{
    rotellaSuOgniCasella(w, alFuoco);
    for (QTabWidget *schede : w->findChildren<QTabWidget *>()) {
        for (int i = 0; i < schede->count(); ++i) {
            if (!schede->isTabEnabled(i))
                continue;
            schede->setCurrentIndex(i);
            QCoreApplication::processEvents();
            rotellaSuOgniCasella(w, alFuoco);
        }
        schede->setCurrentIndex(0);
    }
}

// Two entries in each list the boxes offer, so that a notch would pick the other.
void dueDiOgniLista()
{
    for (const char *t : {"Mario Rossi", "Zeno Bianchi"})
        database().inserisci("TabellaTecnici", {"Tecnico", "Tipo", "PrezzoAdOraTecnicoAlCliente"},
                             {QString::fromLatin1(t), QStringLiteral("Interventi"), 30.0});
    const qint64 articolo = database().inserisci("TabellaArticoli", {"CodiceArticolo", "DescrizioneArticolo"},
                                                 {QStringLiteral("VLV"), QStringLiteral("Valvola")});
    for (const int listino : {1, 2})
        database().inserisci("TabellaListino", {"IndiceArticolo", "NumeroListino", "Prezzo"}, {articolo, listino, 10.0});
    database().inserisci("TabellaContatti", {"RagSociale"}, {QStringLiteral("Zanardi Termotecnica")});
}

// Every row of every table, to tell whether anything was written.
QStringList archivioIntero()
{
    QStringList righe;
    const db::Risultato tabelle = database().query(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name"));
    for (const QVariantList &t : tabelle.righe) {
        const QString nome = t.value(0).toString();
        for (const QVariantList &r : database().query(QStringLiteral("SELECT * FROM \"%1\"").arg(nome)).righe) {
            QStringList campi;
            for (const QVariant &v : r)
                campi << v.toString();
            righe << nome + QLatin1Char(':') + campi.join(QLatin1Char('|'));
        }
    }
    return righe;
}

// Tab from the first box round every box shown and back to it: each box is entered and
// left, nothing typed. The boxes passed, by name.
QStringList giraColTab(QWidget *w)
{
    QStringList passate;
    const QList<QWidget *> tutte = Prova::fermate(w);
    if (tutte.isEmpty())
        return passate;
    tutte.first()->setFocus(Qt::TabFocusReason);
    QWidget *inizio = QApplication::focusWidget();
    for (int i = 0; i < 3 * tutte.size() && QApplication::focusWidget(); ++i) {
        // The key goes down in the box and comes up in the next one, as from the keyboard.
        QTest::keyPress(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget())
            QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *ora = QApplication::focusWidget();
        if (!ora || ora == inizio)
            break;
        passate << ora->objectName();
    }
    return passate;
}

// The walk on every page of the window's tabs, and in every panel its buttons open.
int giraOgniPagina(QWidget *w)
{
    int passate = int(giraColTab(w).size());
    for (QTabWidget *schede : w->findChildren<QTabWidget *>()) {
        for (int i = 0; i < schede->count(); ++i) {
            if (!schede->isTabEnabled(i) || !schede->isVisibleTo(w))
                continue;
            schede->setCurrentIndex(i);
            passate += int(giraColTab(w).size());
        }
    }
    for (const char *pannello : {"PulsanteTecnici", "PulsanteRiferimenti"})
        if (w->findChild<QWidget *>(QString::fromLatin1(pannello))) {
            Prova::clicca(w, QString::fromLatin1(pannello));
            passate += int(giraColTab(w).size());
        }
    return passate;
}

// The stored record of a sheet, opened as the program opens it; the piece of the
// customer's equipment and the article are picked from their lists.
QWidget *apriRegistrato(const QString &finestra)
{
    for (const Foglio &f : fogli()) {
        if (finestra != QLatin1String(f.finestra))
            continue;
        // The job site stored open, so that its boxes take the walk: a click on its
        // padlock would be a change of its own.
        if (finestra == QLatin1String("F_Cantieri"))
            database().esegui(QStringLiteral("UPDATE TabellaCantieri SET Lucchetto = 0"));
        return apri(f);
    }
    QWidget *w = nullptr;
    const auto riga = [](Griglia *g) {
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, g->columnAt(1))).center());
    };
    if (finestra == QLatin1String("F_Contatti")) {
        // A VAT number that holds: a wrong one is pointed out each time the box is left.
        Globali::IndiceClienteDaAprire = qint32(clienteDellaCarta());
        database().esegui(QStringLiteral("UPDATE TabellaContatti SET Piva = '01234567897'"));
        w = Finestre::mostra(finestra);
    } else if (finestra == QLatin1String("F_ApparecchiatureCliente")) {
        const qint64 cliente = clienteDellaCarta();
        const qint64 caldaia = database().inserisci("TabellaArticoli", {"CodiceArticolo", "DescrizioneArticolo", "Apparecchiatura"},
                                                    {"CAL1", "Caldaia murale", 1});
        database().inserisci("TabellaMovimentiArticoli",
                             {"IndiceArticolo", "IndiceCliente", "IndiceAssociatoMovimento", "CodiceArticolo",
                              "DescrizioneArticolo", "Seriale", "Tipo", "Proprietario", "TipoMovimento", "DataMovimento",
                              "Installatore", "Note", "DataCollaudo"},
                             {caldaia, cliente, cliente, "CAL1", "Caldaia murale", "K-1", contatti::TipoApparecchiature,
                              QString::number(cliente), contatti::MovimentoAssegnazione, "2009-05-01", "Mario",
                              "Nota", "2009-05-02"});
        Globali::IndiceClienteDaAprire = qint32(cliente);
        w = Finestre::mostra(finestra);
        if (w)
            riga(Prova::controllo<Griglia>(w, "Griglia"));
    } else if (finestra == QLatin1String("F_Magazzino")) {
        database().inserisci("TabellaArticoli", {"CodiceArticolo", "DescrizioneArticolo", "Um"}, {"VLV", "Valvola", "Pz"});
        w = Finestre::mostra(finestra);
        if (w)
            riga(Prova::controllo<Griglia>(w, "RigheArt"));
    } else if (finestra == QLatin1String("F_AllegatoG")) {
        const qint64 intervento = database().inserisci("TabellaInterventi", {"NumeroIntervento", "Cliente"}, {27, Nome});
        database().inserisci("TabellaAllegatoG", {"IndiceInterventoAssociato", "Comune", "Matricola"},
                             {intervento, "Brescia", "M-1"});
        Globali::IndiceInterventoDaAprire = qint32(intervento);
        Globali::NumeroInterventoDaAprire = 27;
        w = Finestre::mostra(finestra);
    } else if (finestra == QLatin1String("F_Configurazioni")) {
        Globali::AggiornamentoEseguito = true;
        Globali::PasswordConfermata = true;
        w = Finestre::mostra(finestra);
    }
    if (w)
        (void)QTest::qWaitForWindowExposed(w);
    return w;
}

} // namespace

class TestPassaggio : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Prova::preparaProgrammaIntero(); }
    void cleanup() { Prova::scaricaFinestre(); }

    void fogli_data()
    {
        QTest::addColumn<int>("foglio");
        const QList<Foglio> tutti = fogli();
        for (int i = 0; i < tutti.size(); ++i)
            QTest::newRow(tutti[i].finestra) << i;
    }

    // Enter in the name box only moves on (to the address, where the sheet says so): the
    // sheet is not changed, and "Chiudi" closes it unasked.
    void invioNelCliente_data() { fogli_data(); }
    void invioNelCliente()
    {
        Ambiente amb;
        const Foglio f = fogli().at(rigaInProva());
        QWidget *w = apri(f);
        QVERIFY(w);
        auto [cliente, indirizzo] = blocco(w);
        if (!cliente->isEnabled())
            QSKIP("il foglio si apre bloccato");
        Prova::fuoco(cliente);
        QTest::keyClick(cliente, Qt::Key_Return);
        if (qstrcmp(f.finestra, "F_ContrattiAssistenza") != 0)
            QVERIFY(indirizzo->hasFocus());
        Prova::clicca(w, "Fine");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Finestre::caricata(QString::fromLatin1(f.finestra)));
    }

    void passaggioPerIlCliente_data() { fogli_data(); }
    void passaggioPerIlCliente()
    {
        Ambiente amb;
        const Foglio f = fogli().at(rigaInProva());
        QWidget *w = apri(f);
        QVERIFY(w);
        auto [cliente, indirizzo] = blocco(w);
        QCOMPARE(indirizzo->text(), IndirizzoScheda);
        passaDa(cliente, indirizzo);
        // Entering the box listed the customers from its name on: the name is an entry.
        QCOMPARE(cliente->itemText(0), Nome);
        QCOMPARE(cliente->currentText(), Nome);
        QCOMPARE(indirizzo->text(), IndirizzoScheda);
        QCOMPARE(Prova::testo(w, f.altraCasella), f.altroValore);
        // The same with the keyboard: into the box and out of it with Tab.
        Prova::fuoco(cliente);
        QTest::keyClick(cliente, Qt::Key_Tab);
        QVERIFY(!cliente->hasFocus());
        QCOMPARE(indirizzo->text(), IndirizzoScheda);
        QCOMPARE(Prova::testo(w, f.altraCasella), f.altroValore);
        // Nothing changed: closing asks nothing (an unexpected question fails the test).
        Prova::clicca(w, "Fine");
        QVERIFY(!Finestre::caricata(QString::fromLatin1(f.finestra)));
    }

    // The wheel over the sheet's list boxes, the clerk typing in the address box: no state,
    // technician, price list or customer changes, nothing is written, and the sheet closes
    // without the save question.
    void rotellaSenzaFuoco_data() { fogli_data(); }
    void rotellaSenzaFuoco()
    {
        Ambiente amb;
        dueDiOgniLista();
        const Foglio f = fogli().at(rigaInProva());
        QWidget *w = apri(f);
        QVERIFY(w);
        rotellaSuOgniPagina(w, blocco(w).second);
        if (w->findChild<QWidget *>(QStringLiteral("PulsanteTecnici"))) {
            Prova::clicca(w, "PulsanteTecnici");
            rotellaSuOgniCasella(w, blocco(w).second);
        }
        Prova::clicca(w, "Fine");
        QVERIFY(!Finestre::caricata(QString::fromLatin1(f.finestra)));
    }

    // A new service call: the wheel over "Listino" writes no list into Variabili.
    void rotellaSuSchedaNuova()
    {
        Ambiente amb;
        dueDiOgniLista();
        QWidget *w = Finestre::mostra(QStringLiteral("F_SchedaIntervento"));
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        rotellaSuOgniPagina(w, blocco(w).second);
        Prova::clicca(w, "PulsanteTecnici");
        rotellaSuOgniCasella(w, blocco(w).second);
        QCOMPARE(database().scalare(QStringLiteral("SELECT count(*) FROM Variabili WHERE NomeVar = "
                                                   "'F_SchedaIntervento_Listino'")).toInt(), 0);
        Prova::clicca(w, "Fine");
        QVERIFY(!Finestre::caricata(QStringLiteral("F_SchedaIntervento")));
    }

    // Tab through every box of every page of a stored sheet, then close it: nothing is
    // asked and nothing written.
    void giroDiTab_data()
    {
        QTest::addColumn<QString>("finestra");
        for (const Foglio &f : fogli())
            QTest::newRow(f.finestra) << QString::fromLatin1(f.finestra);
        for (const char *f : {"F_Contatti", "F_ApparecchiatureCliente", "F_Magazzino", "F_AllegatoG", "F_Configurazioni"})
            QTest::newRow(f) << QString::fromLatin1(f);
    }
    void giroDiTab()
    {
        QFETCH(QString, finestra);
        Ambiente amb;
        QWidget *w = apriRegistrato(finestra);
        QVERIFY(w);
        const QStringList prima = archivioIntero();
        QVERIFY(giraOgniPagina(w) > 0);
        QCOMPARE(archivioIntero(), prima);
        // The settings have no question and bring the main window back when closed.
        if (finestra == QLatin1String("F_Configurazioni"))
            return;
        QVERIFY(!w->close());
        QVERIFY(!Finestre::caricata(finestra));
    }

    // The user's act still loads the card: the name typed whole and left, or chosen.
    void nomeDigitatoOScelto_data() { fogli_data(); }
    void nomeDigitatoOScelto()
    {
        Ambiente amb;
        const Foglio f = fogli().at(rigaInProva());
        QWidget *w = apri(f);
        QVERIFY(w);
        auto [cliente, indirizzo] = blocco(w);
        Prova::fuoco(w);
        QTest::mouseClick(cliente->lineEdit(), Qt::LeftButton);
        cliente->lineEdit()->selectAll();
        QTest::keyClicks(cliente, Nome);
        QTest::mouseClick(indirizzo, Qt::LeftButton);
        QCOMPARE(indirizzo->text(), IndirizzoCarta);
        // Back to the sheet's own copy, then the arrow down on the list: the first entry.
        indirizzo->setText(IndirizzoScheda);
        Prova::fuoco(cliente);
        cliente->setCurrentIndex(-1);
        QTest::keyClick(cliente, Qt::Key_Down);
        QCOMPARE(indirizzo->text(), IndirizzoCarta);
        amb.copione().messaggio("SALVARE LE MODIFICHE APPORTATE?", Dialoghi::Risposta::No);
        Prova::clicca(w, "Fine");
    }

    // The customer card: passing through its name box on the way to another box keeps
    // what the clerk has typed on the card.
    void passaggioPerLaCarta()
    {
        Ambiente amb;
        Globali::IndiceClienteDaAprire = qint32(clienteDellaCarta());
        QWidget *w = Finestre::mostra(QStringLiteral("F_Contatti"));
        QVERIFY(w);
        auto *indirizzo = Prova::controllo<QLineEdit>(w, "Indirizzo");
        QCOMPARE(indirizzo->text(), IndirizzoCarta);
        Prova::fuoco(indirizzo);
        indirizzo->selectAll();
        QTest::keyClicks(indirizzo, IndirizzoScheda);
        passaDa(Prova::controllo<QComboBox>(w, "RagSociale"), indirizzo);
        QCOMPARE(indirizzo->text(), IndirizzoScheda);
    }

    // The contract's model box: passing through it on a stored contract does not offer
    // the model's texts.
    void passaggioPerIlModello()
    {
        Ambiente amb;
        database().inserisci("TabellaContratti", {"NomeContratto", "DescrizioneContratto"},
                             {"Standard", "Testo del modello"});
        const Foglio f = fogli().at(4);
        QWidget *w = apri(f);
        QVERIFY(w);
        auto *modello = Prova::controllo<QComboBox>(w, "NomeContratto");
        QCOMPARE(modello->currentText(), QStringLiteral("Standard"));
        passaDa(modello, Prova::controllo(w, "Indirizzo"));
        QCOMPARE(modello->currentText(), QStringLiteral("Standard"));
        Prova::clicca(w, "Fine");
        QVERIFY(!Finestre::caricata(QStringLiteral("F_ContrattiAssistenza")));
    }
};

QTEST_MAIN(TestPassaggio)
#include "tst_passaggio.moc"
