// The day rows of the job-site sheet (entry groups, take-back, look-ups, panels,
// linked calls), its prints and spreadsheet export, and the job-site archive.

#include "Ambiente.h"
#include "ApriScheda.h"
#include "LibreOffice.h"

#include "cantieri/Cantiere.h"
#include "cantieri/EsportaCantiere.h"
#include "cantieri/F_Cantieri.h"
#include "cantieri/F_StoricoCantieri.h"
#include "core/ControlliCampi.h"
#include "core/Finestre.h"
#include "core/Globali.h"
#include "core/RigaDiInserimento.h"
#include "interventi/F_SchedaIntervento.h"
#include "platform/FoglioDiCalcolo.h"
#include "platform/Griglia.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QtTest>

using namespace cantieri;

namespace {

db::Database &database() { return db::Database::istanza(); }

using Prova::conta;

// Saves a new job site and returns its index. The client's index is looked up by name, so a test
// inserts the contact first when the job site must point to it. The default start date is today,
// which keeps the job site inside the archive's opening range, from 1 January of the current year.
qint64 cantiere(qint64 numero, const QString &nome = "ROSSI", const QDate &inizio = QDate::currentDate())
{
    Cantiere c;
    c.numeroCommessa = numero;
    c.cliente = nome;
    c.indiceCliente =
        database().scalare("SELECT Indice FROM TabellaContatti WHERE RagSociale = ?", {nome}).toLongLong();
    c.dataInizio = inizio;
    c.stato = "In Corso";
    return salva(database(), c, std::nullopt).indice;
}

// Saves one day with a row of 2 hours for each technician; importo is the row total, so the
// default 60 is stored as 2 hours at 30. An empty list still saves the day, with no technician
// rows.
void giorno(qint64 indice, const QDate &data, const QString &titolo, const QStringList &tecnici,
            double importo = 60, const QString &nota = {})
{
    GiornoDaSalvare g;
    g.giorno = {data, titolo};
    g.note = nota;
    for (const QString &t : tecnici)
        g.righe[size_t(Genere::Tecnici)].push_back({t, {}, 2, importo / 2, importo});
    // The job site is loaded again for every save, so calls in a row each start from what the
    // previous one stored. It must exist, since the result of carica is dereferenced unchecked. A
    // failed QCOMPARE here returns from this helper only; the calling test goes on, already marked
    // as failed.
    QCOMPARE(salva(database(), *carica(database(), indice), g).esito, Esito::Registrata);
}

// The index reaches the window through the global, not as a constructor argument; 0 opens the
// sheet on no saved job site.
F_Cantieri *apri(qint64 indice = 0)
{
    return Prova::apriScheda<F_Cantieri>(Globali::IndiceCantiereDaAprire, indice);
}

QLineEdit *casella(QWidget *f, const QString &nome) { return Prova::controllo<QLineEdit>(f, nome); }
QComboBox *combo(QWidget *f, const QString &nome) { return Prova::controllo<QComboBox>(f, nome); }

QStringList colonna(QWidget *f, const QString &griglia, int c) { return Prova::colonna(Prova::controllo<Griglia>(f, griglia), c); }

// Sends the grid's own signal instead of moving the mouse. Row 0 is the heading, so riga counts
// the data rows from 1, and the row is made current before the signal as a real click would do.
void doppioClic(QWidget *f, const QString &griglia, int riga)
{
    auto *g = Prova::controllo<Griglia>(f, griglia);
    g->setRow(riga);
    emit g->dblClick(riga, 4);
}

// Focus comes first so that the box goes through its entry handling before the keys arrive, as it
// does for a user.
void digita(QWidget *f, const QString &nome, const QString &testo)
{
    QWidget *w = Prova::controllo(f, nome);
    Prova::fuoco(w);
    Prova::digita(w, testo);
}

QStringList voci(QComboBox *c)
{
    QStringList v;
    for (int i = 0; i < c->count(); ++i)
        v << c->itemText(i);
    return v;
}

// Cells of Foglio1 by "B3", as the independent reader sees them: kind, value.
QMap<QString, QPair<QString, QString>> leggiFoglio(const QString &file)
{
    // The reading is done by a Python script outside the program, so a mistake shared by the
    // program's writer and its own reader can't hide. A timeout or a non-zero exit gives an empty
    // map, and the callers' first cell comparison then fails.
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QFINDTESTDATA("../platform/leggi_xlsx.py"), file});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    QMap<QString, QPair<QString, QString>> celle;
    for (const QByteArray &riga : p.readAllStandardOutput().split('\n')) {
        if (riga.isEmpty())
            continue;
        // Each output line is a JSON array: row, column number, kind, value. Row and column are
        // joined into the usual cell name, column letters first.
        const QJsonArray a = QJsonDocument::fromJson(riga).array();
        // The value goes through toVariant because QJsonValue::toString gives an empty string for
        // a number; a technician count of 2 must arrive as "2".
        celle.insert(FoglioDiCalcolo::lettereColonna(a[1].toInt()) + QString::number(a[0].toInt()),
                     {a[2].toString(), a[3].toVariant().toString()});
    }
    return celle;
}

} // namespace

// Each test builds its own Ambiente before it touches the database or a window, fills the tables
// it needs, and then drives the windows through their controls. Messages are scripted: the
// expected text and the answer are queued in copione() before the action that brings the message
// up, so the order of those two lines matters.
class TestRigheCantieri : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before every test function and again before every data row. It registers
    // the two windows that these tests open by double-clicking in another window: the call sheet
    // from the job site, and the job site from the archive.
    void init()
    {
        Finestre::registra<F_SchedaIntervento>();
        Finestre::registra<F_Cantieri>();
    }

    // A double-click takes a row out of the grid into the entry boxes, and inserting puts it back
    // where it was. The test follows this for a middle row, for two take-backs in a row and for a
    // grid left with no rows.
    void ripresaEReinserimento()
    {
        Ambiente amb;
        database().inserisci("TabellaContatti", {"RagSociale"}, {"ROSSI"});
        const qint64 indice = cantiere(1);
        giorno(indice, QDate(2024, 3, 1), "Getto", {"T1", "T2", "T3", "T4"});
        auto *f = apri(indice);
        // Picking a day in the list loads its rows into the grids, so this must come before any
        // double-click on them.
        f->Giorni_Click(0);
        // Row 2 of 4 out and back in: the same place, column 2 numbered 1 to 4.
        doppioClic(f, "GrigliaTecnici", 2);
        QCOMPARE(combo(f, "Tecnico")->currentText(), QString("T2"));
        QCOMPARE(casella(f, "PrezzoTecnico")->text(), QString("60,00"));
        QCOMPARE(colonna(f, "GrigliaTecnici", 4), (QStringList{"T1", "T3", "T4"}));
        QVERIFY(f->modificato());
        Prova::clicca(f, "InserisciTecnico");
        QCOMPARE(colonna(f, "GrigliaTecnici", 4), (QStringList{"T1", "T2", "T3", "T4"}));
        QCOMPARE(colonna(f, "GrigliaTecnici", 2), (QStringList{"1", "2", "3", "4"}));
        QCOMPARE(colonna(f, "GrigliaTecnici", 7), (QStringList{"60,00", "60,00", "60,00", "60,00"}));
        QCOMPARE(combo(f, "Tecnico")->currentText(), QString());
        // With the row back, both the name and the remembered row index are empty, so the next
        // insertion doesn't aim at the old place.
        QCOMPARE(casella(f, "IndiceRigaTecnici")->text(), QString());
        // A second take-back first puts the first row back, as the user answers: row 1
        // returns to 1, and the row double-clicked comes out.
        doppioClic(f, "GrigliaTecnici", 1);
        // With T1 out, the grid holds T2, T3, T4 and the double-click falls on row 3, T4.
        // Answering yes puts T1 back in row 1 and pushes T4 down to row 4. The row to take out
        // must therefore be followed through the shift: going by the number 3 alone would bring
        // out T3.
        amb.copione().messaggio(RigaDiInserimento::domanda("T1"), Dialoghi::Risposta::Si);
        doppioClic(f, "GrigliaTecnici", 3);
        QCOMPARE(combo(f, "Tecnico")->currentText(), QString("T4"));
        QCOMPARE(colonna(f, "GrigliaTecnici", 4), (QStringList{"T1", "T2", "T3"}));
        Prova::clicca(f, "InserisciTecnico");
        QCOMPARE(colonna(f, "GrigliaTecnici", 4), (QStringList{"T1", "T2", "T3", "T4"}));
        // A name is required; the only row out and back.
        amb.copione().messaggio("INSERIRE IL NOME DEL TECNICO");
        Prova::clicca(f, "InserisciTecnico");
        // The changes are stored before the next day is added, because giorno works on the saved
        // job site and not on what the window holds.
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        giorno(indice, QDate(2024, 3, 2), "Solo", {"Unico"});
        // The second day was saved behind the window's back, so the list has to be reloaded before
        // its entry 1 exists to be picked.
        f->CaricaListBox();
        f->Giorni_Click(1);
        doppioClic(f, "GrigliaTecnici", 1);
        // One row left means the heading alone: the only technician is out of the grid.
        QCOMPARE(Prova::controllo<Griglia>(f, "GrigliaTecnici")->rows(), 1);
        Prova::fuoco(casella(f, "PrezzoTecnico"));
        // Enter in the last box of the group does the work of the insert button, and the focus
        // returns to the name, ready for the next technician.
        Prova::invio(casella(f, "PrezzoTecnico"));
        QCOMPARE(colonna(f, "GrigliaTecnici", 4), QStringList{"Unico"});
        QCOMPARE(f->focusWidget(), Prova::controllo(f, "Tecnico"));
    }

    // Hours times hourly price, with the result in Italian notation. 2.5 typed with a point counts
    // as 2,5 and gives 2,5 x 30 = 75,00; in 1.234,56 the point separates thousands, so 1,5 hours
    // give 1.851,84. No hours give 0,00 and not an empty box.
    void importi_data()
    {
        QTest::addColumn<QString>("ore");
        QTest::addColumn<QString>("prezzo");
        QTest::addColumn<QString>("importo");
        QTest::newRow("punto come virgola") << "2.5" << "30,00" << "75,00";
        QTest::newRow("migliaia nel prezzo") << "1,5" << "1.234,56" << "1.851,84";
        QTest::newRow("vuoto") << "" << "30" << "0,00";
    }

    void importi()
    {
        QFETCH(QString, ore);
        QFETCH(QString, prezzo);
        QFETCH(QString, importo);
        Ambiente amb;
        auto *f = apri();
        casella(f, "PrezzoAdOraTecnico")->setText(prezzo);
        // For the empty case a space is typed, because an empty text would send no key and the
        // amount would never be worked out.
        digita(f, "OreTecnico", ore.isEmpty() ? QString(" ") : ore);
        QCOMPARE(casella(f, "PrezzoTecnico")->text(), importo);
    }

    // The technician's amount follows hours and hourly price whichever changes last, the
    // technician's pick included, and is stored as shown.
    void totaleDelTecnico_data()
    {
        QTest::addColumn<QString>("ore");
        QTest::addColumn<QString>("prezzoDopo");   // typed over the technician's price, after the hours
        QTest::addColumn<QString>("totale");
        // The technician's own price is 32,50: 8 hours give 260,00 and 1,5 hours give 48,75. With
        // 35 typed over it, 8 hours give 280,00.
        QTest::newRow("ore prima del tecnico") << "8" << "" << "260,00";
        QTest::newRow("prezzo cambiato dopo le ore") << "8" << "35" << "280,00";
        QTest::newRow("ore con decimali") << "1,5" << "" << "48,75";
    }
    void totaleDelTecnico()
    {
        QFETCH(QString, ore);
        QFETCH(QString, prezzoDopo);
        QFETCH(QString, totale);
        Ambiente amb;
        database().inserisci("TabellaContatti", {"RagSociale"}, {"ROSSI"});
        database().inserisci("TabellaTecnici", {"Tecnico", "PrezzoAdOraTecnicoAlCliente"}, {"Zeta", 32.5});
        const qint64 indice = cantiere(1);
        // The day is saved with no technicians, so the row inserted below is the only one of its
        // kind and the final query can pick it by Tipo alone.
        giorno(indice, QDate(2024, 3, 1), "Getto", {});
        auto *f = apri(indice);
        f->Giorni_Click(0);
        // Hours go in while the price is still unknown; the amount can only be right if the later
        // pick of the technician works it out again.
        digita(f, "OreTecnico", ore);
        QComboBox *t = combo(f, "Tecnico");
        Prova::fuoco(t);
        t->setCurrentIndex(t->findText("Zeta"));
        // setCurrentIndex doesn't emit activated, which Qt keeps for a choice made by the user, so
        // the signal is sent by hand.
        emit t->activated(t->currentIndex());
        if (!prezzoDopo.isEmpty()) {
            QLineEdit *prezzo = casella(f, "PrezzoAdOraTecnico");
            Prova::fuoco(prezzo);
            // The existing price is selected so that the typed one replaces it instead of being
            // added to its digits.
            prezzo->selectAll();
            Prova::digita(prezzo, prezzoDopo);
        }
        QCOMPARE(casella(f, "PrezzoTecnico")->text(), totale);
        Prova::clicca(f, "InserisciTecnico");
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        // The stored total is compared with the text the box showed, turned back into a number, so
        // the screen and the table can't differ.
        QCOMPARE(database().scalare("SELECT PrezzoTotale FROM TabellaAssociataCantieri WHERE Tipo = 'Tecnici'").toDouble(),
                 core::importo(totale));
    }

    // Every entry box of the day's rows carries a label, and the boxes typed into look
    // like boxes to type into: the window's own base colour, not the grey of a locked box.
    void caselleConEtichetta()
    {
        Ambiente amb;
        auto *f = apri();
        const char *const caselle[] = {"Tecnico", "OreTecnico", "PrezzoAdOraTecnico", "PrezzoTecnico", "Articolo",
                                       "UnitaDiMisura", "Qta", "PrezzoUnitario", "PrezzoArticolo", "Spese",
                                       "PrezzoSpese", "Collaboratori", "PrezzoCollaboratori"};
        const QColor base = casella(f, "PrezzoTecnico")->palette().color(QPalette::Base);
        for (const char *nome : caselle) {
            QWidget *w = Prova::controllo(f, nome);
            // Each label is found by its name, "Label" followed by the name of its box; a new
            // entry box needs a label named the same way.
            auto *etichetta = f->findChild<QLabel *>(QStringLiteral("Label") + QLatin1String(nome));
            QVERIFY2(etichetta && !etichetta->text().isEmpty(), nome);
            // The buddy link ties the label to its box for keyboard shortcuts and screen readers,
            // beyond the mere position.
            QCOMPARE(etichetta->buddy(), w);
            // Geometry is relative to the parent widget, so this comparison has a meaning only
            // while label and box sit in the same container.
            QVERIFY2(etichetta->geometry().bottom() <= w->geometry().top(), nome);
            if (qobject_cast<QLineEdit *>(w))
                QCOMPARE(w->palette().color(QPalette::Base), base);
        }
    }

    // The price is shown with two decimals, 25.456 as 25,46. A missing price and a price of 0 both
    // leave the box empty.
    void prezzoDelTecnico_data()
    {
        QTest::addColumn<QVariant>("prezzo");
        QTest::addColumn<QString>("mostrato");
        QTest::newRow("arrotondato") << QVariant(25.456) << "25,46";
        QTest::newRow("nessuno") << QVariant() << "";
        QTest::newRow("zero") << QVariant(0) << "";
    }

    void prezzoDelTecnico()
    {
        QFETCH(QVariant, prezzo);
        QFETCH(QString, mostrato);
        Ambiente amb;
        database().inserisci("TabellaTecnici", {"Tecnico", "Tipo", "PrezzoAdOraTecnicoAlCliente"},
                             {"Zeta", "Riparazioni", prezzo});
        // Alfa is inserted second and with another Tipo, so the list checked below must be in name
        // order and must not filter by Tipo.
        database().inserisci("TabellaTecnici", {"Tecnico", "Tipo"}, {"Alfa", "Interventi"});
        auto *f = apri();
        QComboBox *t = combo(f, "Tecnico");
        Prova::fuoco(t);
        QCOMPARE(voci(t), (QStringList{"Alfa", "Zeta"}));
        // The name typed whole and left brings its price; the box passed through with no
        // key typed changes nothing.
        QTest::keyClicks(t, "Zeta");
        QTest::keyClick(t, Qt::Key_Tab);
        QVERIFY(!t->hasFocus());
        QCOMPARE(casella(f, "PrezzoAdOraTecnico")->text(), mostrato);
        // The price is emptied by hand and the name is only passed through. If leaving the box
        // always fetched the price, a price the user had changed would be overwritten by a mere
        // Tab.
        casella(f, "PrezzoAdOraTecnico")->clear();
        Prova::fuoco(t);
        QTest::keyClick(t, Qt::Key_Tab);
        QCOMPARE(casella(f, "PrezzoAdOraTecnico")->text(), QString());
        // Entry 1 is Zeta, after Alfa. Picking from the list must bring the same price as typing
        // the name.
        t->setCurrentIndex(1);
        emit t->activated(1);
        QCOMPARE(casella(f, "PrezzoAdOraTecnico")->text(), mostrato);
    }

    // Only articles marked with Apparecchiatura 0 are offered: the one marked 1 and the one with
    // no value are both left out.
    void articoliSenzaApparecchiature()
    {
        Ambiente amb;
        const qint64 vite = database().inserisci("TabellaArticoli", {"DescrizioneArticolo", "Um", "Apparecchiatura"},
                                                 {"VITE M6", "Pz", 0});
        database().inserisci("TabellaArticoli", {"DescrizioneArticolo", "Apparecchiatura"}, {"VITE CALDAIA", 1});
        database().inserisci("TabellaArticoli", {"DescrizioneArticolo"}, {"VITE SENZA TIPO"});
        database().inserisci("TabellaArticoli", {"DescrizioneArticolo", "Apparecchiatura"}, {"ZANCA", 0});
        database().inserisci("TabellaListino", {"IndiceArticolo", "NumeroListino", "Prezzo"}, {vite, 2, 0.35});
        auto *f = apri();
        QComboBox *a = combo(f, "Articolo");
        digita(f, "Articolo", "VITE");
        // ZANCA doesn't begin with VITE and is listed all the same: the typed text is the point
        // where the alphabetical list starts, not a filter on it.
        QCOMPARE(voci(a).mid(0, 2), (QStringList{"VITE M6", "ZANCA"}));
        QCOMPARE(a->count(), 8);
        a->setCurrentIndex(0);
        emit a->activated(0);
        QCOMPARE(casella(f, "UnitaDiMisura")->text(), QString("Pz"));
        // The article's only price row belongs to list 2, and that price fills the box.
        QCOMPARE(casella(f, "PrezzoUnitario")->text(), QString("0,35"));
        // Enter in the unit puts a selected "1" into an empty quantity.
        Prova::fuoco(casella(f, "UnitaDiMisura"));
        Prova::invio(casella(f, "UnitaDiMisura"));
        QCOMPARE(casella(f, "Qta")->text(), QString("1"));
        QCOMPARE(casella(f, "Qta")->selectedText(), QString("1"));
    }

    void pannelliDopoLaRiapertura()
    {
        Ambiente amb;
        auto *f = apri();
        // isVisibleTo asks whether the panel would show if the window did, so the answer doesn't
        // depend on the window being on screen.
        QVERIFY(Prova::controllo(f, "FrameFattureFornitori")->isVisibleTo(f));
        // Opening the linked calls closes the supplier invoices: the two panels take turns.
        Prova::clicca(f, "Command13");
        QVERIFY(Prova::controllo(f, "FrameInterventiAssociati")->isVisibleTo(f));
        QVERIFY(!Prova::controllo(f, "FrameFattureFornitori")->isVisibleTo(f));
        Finestre::scarica<F_Cantieri>();
        // The closed window is deleted through a posted event. Handling it here makes the next
        // apri build a new window, which can know the chosen panel only from what was stored.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        f = apri();
        QVERIFY(Prova::controllo(f, "FrameInterventiAssociati")->isVisibleTo(f));
        QVERIFY(!Prova::controllo(f, "FrameCollaboratori")->isVisibleTo(f));
        // The choice is written at the click, not when the window closes.
        Prova::clicca(f, "Command12");
        QCOMPARE(database().scalare("SELECT ValoreStringa FROM Variabili WHERE NomeVar = 'F_Cantieri_Collaboratori'")
                     .toString(),
                 QString("1"));
    }

    void interventoAssociatoApertoChiedendo()
    {
        Ambiente amb;
        database().inserisci("TabellaContatti", {"RagSociale"}, {"ROSSI"});
        const qint64 indice = cantiere(9);
        // Calls are tied to the job site by its number, 9, and not by the index that cantiere
        // returns.
        const qint64 primo = database().inserisci(
            "TabellaInterventi", {"NumeroIntervento", "Data", "Cliente", "PrezzoDocumento", "NumeroCantiereAssociato"},
            {31, "2024-03-05", "ROSSI", 120.5, 9});
        const qint64 secondo = database().inserisci(
            "TabellaInterventi", {"NumeroIntervento", "Data", "Cliente", "PrezzoDocumento", "NumeroCantiereAssociato"},
            {32, "2024-03-07", "ROSSI", 80, 9});
        auto *f = apri(indice);
        // The later call, 32 of 7 March, is listed above 31 of 5 March.
        QCOMPARE(colonna(f, "GrigliaInterventiAssociati", 1), (QStringList{"32", "31"}));
        QCOMPARE(colonna(f, "GrigliaInterventiAssociati", 4), (QStringList{"80,00", "120,50"}));
        auto *g = Prova::controllo<Griglia>(f, "GrigliaInterventiAssociati");
        g->setRow(2);
        // The single click puts the call's index into its box before the double-click opens the
        // sheet, the same order a mouse produces.
        emit g->click(2, 1);
        QCOMPARE(casella(f, "IndiceInterventoAssociato")->text(), QString::number(primo));
        emit g->dblClick(2, 1);
        auto *scheda = Finestre::istanza<F_SchedaIntervento>();
        QVERIFY(scheda);
        QCOMPARE(casella(scheda, "NumeroIntervento")->text(), QString("31"));
        // The changed number leaves the open sheet with something unsaved, which is what makes the
        // next opening ask.
        casella(scheda, "NumeroIntervento")->setText("77");
        // The open sheet's own question comes first; Annulla keeps it.
        g->setRow(1);
        emit g->click(1, 1);
        // Answering no drops the 77 and lets call 32 take the place of the open one.
        amb.copione().messaggio("SALVARE LE MODIFICHE APPORTATE?", Dialoghi::Risposta::No);
        emit g->dblClick(1, 1);
        // The old sheet must be really gone before the instance is asked for again, or the checks
        // could read the sheet being closed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        scheda = Finestre::istanza<F_SchedaIntervento>();
        QCOMPARE(casella(scheda, "NumeroIntervento")->text(), QString("32"));
        QCOMPARE(casella(f, "IndiceInterventoAssociato")->text(), QString::number(secondo));
        Finestre::scarica<F_SchedaIntervento>();
    }

    // The day print: an amount keeps its "€" on its line, and with no firm name in the
    // settings the footer starts with the job site, not with a separator.
    void stampaGiornalieraImportiInteri()
    {
        Ambiente amb;
        QVERIFY(amb.copiaRisorsa("schedagiornalieracantiere.rpt"));
        database().inserisci("TabellaContatti", {"RagSociale"}, {"ROSSI"});
        // The print has to cope with a null firm name, not just with an empty one.
        database().esegui("UPDATE Configurazioni SET RagSociale = NULL");
        const qint64 indice = cantiere(8);
        giorno(indice, QDate(2024, 3, 2), "Scavo", {"Mario Rossi", "Anna Bianchi"}, 13105.67);
        auto *f = apri(indice);
        Prova::controllo<QRadioButton>(f, "ConAnteprima")->setChecked(true);
        // A date in Dal turns the print into the day print; with no dates the same button prints
        // the whole sheet.
        casella(f, "Dal")->setText("02/03/2024");
        Prova::clicca(f, "Command1");
        QCOMPARE(amb.copione().filePdf().size(), 1);
        const QString testo = Prova::testoPdf(amb.copione().filePdf().last());
        // One amount for each of the two technicians; their sum, 2 x 13.105,67 = 26.211,34, is
        // looked for next.
        QVERIFY2(testo.count("13.105,67 €") >= 2, qPrintable(testo));
        QVERIFY2(testo.contains("26.211,34 €"), qPrintable(testo));
        int piedi = 0;
        for (const QString &riga : testo.split(u'\n')) {
            // A line holding only the "€" would mean that the amount was too wide for its field
            // and the sign wrapped.
            QVERIFY2(riga.trimmed() != "€", qPrintable(testo));
            if (riga.contains("commessa 8")) {
                ++piedi;
                QVERIFY2(riga.trimmed().startsWith("commessa 8 · stampato il"), qPrintable(riga));
            }
        }
        // The footer appears once, so the whole day fits on one page.
        QCOMPARE(piedi, 1);
    }

    // One job site goes through the full sheet, the summary, the day range and a failed print. The
    // steps build on each other: the number of PDFs and the temporary rows are counted across all
    // of them.
    void stampaSchedaERiepilogo()
    {
        Ambiente amb;
        for (const char *t : {"schedacantiere.rpt", "schedacantiereriepilogativa.rpt", "schedagiornalieracantiere.rpt"})
            QVERIFY(amb.copiaRisorsa(t));
        database().inserisci("TabellaContatti", {"RagSociale"}, {"ROSSI"});
        const qint64 indice = cantiere(5);
        giorno(indice, QDate(2024, 3, 1), "Getto", {"Mario Rossi"}, 12.3456, "prima colata");
        // The same technician is written in small letters on the second day; the full sheet must
        // join both spellings in one line.
        giorno(indice, QDate(2024, 3, 2), "Scavo", {"mario rossi", "Anna"}, 10);
        for (int n : {31, 32})
            database().inserisci("TabellaInterventi",
                                 {"NumeroIntervento", "Data", "PrezzoDocumento", "NumeroCantiereAssociato"},
                                 {n, "2024-03-05", 100, 5});
        // A second job site holds a leftover temporary row, to show that printing one sheet clears
        // the temporary rows of the others too.
        const qint64 altro = cantiere(6);
        database().inserisci("TabellaAssociataCantieri", {"IndiceAssociatoCantiere", "Tipo", "RigaTemporanea"},
                             {altro, TipoInterventiAssociati, 1});
        auto *f = apri(indice);
        Prova::controllo<QRadioButton>(f, "ConAnteprima")->setChecked(true);
        Prova::clicca(f, "Command1");
        QCOMPARE(amb.copione().filePdf().size(), 1);
        const QString scheda = Prova::testoPdf(amb.copione().filePdf().last());
        QCOMPARE(scheda.count("Mario Rossi", Qt::CaseInsensitive), 1);
        QVERIFY2(scheda.contains("22,35"), qPrintable(scheda));   // 12,3456 + 10, two decimals
        QVERIFY(scheda.contains("Intervento N° 31 del 05/03/2024"));
        QVERIFY(scheda.contains("Intervento N° 32 del 05/03/2024"));
        // One temporary row for each of the two linked calls. The same count is checked after the
        // later prints, so the rows are replaced at each print and don't pile up.
        QCOMPARE(conta("SELECT count(*) FROM TabellaAssociataCantieri WHERE RigaTemporanea = 1"), 2);
        QCOMPARE(conta("SELECT count(*) FROM TabellaAssociataCantieri WHERE RigaTemporanea = 1 "
                       "AND IndiceAssociatoCantiere = ?", {altro}), 0);

        // Lines with no quantity (linked calls, supplier invoices) print none, not 0.
        database().inserisci("TabellaAssociataCantieri",
                             {"IndiceAssociatoCantiere", "IndiceRiga", "Giorno", "Titolo", "Tipo", "Descrizione",
                              "PrezzoTotale"},
                             {indice, 1, "2024-03-02", "Scavo", "Fatture Fornitori", "Fattura 12", 80});
        // The print table is in SQLite's temp schema, visible only to the connection that made it.
        // It keeps the rows of the latest print, so it can be read after the click.
        const auto qtaDi = [](const char *tipo) {
            return database().scalare("SELECT Qta FROM temp.TabellaStampaCantieri WHERE Tipo = ?", {tipo});
        };
        for (bool riepilogativa : {false, true}) {
            Prova::controllo<QCheckBox>(f, "StampaRiepilogativa")->setChecked(riepilogativa);
            Prova::clicca(f, "Command1");
            QVERIFY(qtaDi("Fatture Fornitori").isNull());
            QVERIFY(qtaDi("Interventi Associati").isNull());
            QCOMPARE(qtaDi("Tecnici").isNull(), false);
        }
        // The invoice served only the quantity check; without it the summary holds just
        // technicians and linked calls.
        database().esegui("DELETE FROM TabellaAssociataCantieri WHERE Tipo = 'Fatture Fornitori'");

        Prova::controllo<QCheckBox>(f, "StampaRiepilogativa")->setChecked(true);
        Prova::clicca(f, "Command1");
        const QString riepilogo = Prova::testoPdf(amb.copione().filePdf().last());
        QCOMPARE(riepilogo.count("Interventi Associati"), 1);
        // The two calls of 100 each make one summary line of 200,00. The technicians add up to
        // 12,3456 + 10 + 10 = 32,3456, shown as 32,35.
        QVERIFY(riepilogo.contains("200,00"));
        QCOMPARE(riepilogo.count("Tecnici"), 1);
        QVERIFY(riepilogo.contains("32,35"));

        // A day range prints the detail by day.
        casella(f, "Dal")->setText("02/03/2024");
        Prova::clicca(f, "Command1");
        const QString dettaglio = Prova::testoPdf(amb.copione().filePdf().last());
        QVERIFY(dettaglio.contains("02/03/2024"));
        QVERIFY(!dettaglio.contains("01/03/2024"));
        QVERIFY(dettaglio.contains("Anna"));

        // A failure in the fill prints nothing and says why.
        casella(f, "Dal")->clear();
        // The fault strikes only the INSERTs into the print table, so the print starts normally
        // and breaks halfway through its fill.
        db::Database::impostaGuasto([](const QString &sql) {
            if (sql.contains("TabellaStampaCantieri", Qt::CaseInsensitive) && sql.startsWith("INSERT"))
                throw db::DbError(db::ErroreGenerico, "guasto di prova");
        });
        amb.copione().messaggioCheIniziaCon("guasto di prova");
        Prova::clicca(f, "Command1");
        // The hook is static and would outlive this test, so it is removed as soon as the click
        // has returned.
        db::Database::impostaGuasto(nullptr);
        // One full sheet, two prints in the loop, one summary and one day range make 5; the failed
        // print adds none.
        QCOMPARE(amb.copione().filePdf().size(), 5);
        QCOMPARE(conta("SELECT count(*) FROM TabellaAssociataCantieri WHERE RigaTemporanea = 1"), 2);

        // Neither option: the message, no print.
        Prova::controllo<QRadioButton>(f, "ConAnteprima")->setChecked(false);
        amb.copione().messaggio("ATTENZIONE! SELEZIONARE IL TIPO DI STAMPA");
        Prova::clicca(f, "Command1");
    }

    // One row for each pair of date and title, with the number of technicians. 1 March has two
    // titles and so two rows, in title order. The day of 5 March has no technicians and is never
    // written, which is why a range starting there gives no rows.
    void esportazione_data()
    {
        QTest::addColumn<QString>("dal");
        QTest::addColumn<QString>("al");
        QTest::addColumn<QStringList>("righe");   // "A|B|C" from row 2
        QTest::newRow("tutto") << "" << ""
                               << QStringList{"2024-03-01 00:00:00|Getto|2", "2024-03-01 00:00:00|Scavo|1",
                                              "2024-03-04 00:00:00||1"};
        QTest::newRow("solo dal") << "02/03/2024" << "" << QStringList{"2024-03-04 00:00:00||1"};
        QTest::newRow("solo al") << "" << "01/03/2024"
                                 << QStringList{"2024-03-01 00:00:00|Getto|2", "2024-03-01 00:00:00|Scavo|1"};
        QTest::newRow("nessuna riga") << "05/03/2024" << "" << QStringList{};
    }

    void esportazione()
    {
        QFETCH(QString, dal);
        QFETCH(QString, al);
        QFETCH(QStringList, righe);
        Ambiente amb;
        QVERIFY(amb.copiaRisorsa("repxls2"));
        // The slash in the client's name can't stand in a file name: it becomes an underscore in
        // "7 - A_B.xlsx".
        database().inserisci("TabellaContatti", {"RagSociale"}, {"A/B"});
        const qint64 indice = cantiere(7, "A/B");
        giorno(indice, QDate(2024, 3, 1), "Getto", {"Mario", "Luca"});
        giorno(indice, QDate(2024, 3, 1), "Scavo", {"Anna"});
        giorno(indice, QDate(2024, 3, 4), "", {"Anna"});
        giorno(indice, QDate(2024, 3, 5), "Fermo", {});
        auto *f = apri(indice);
        casella(f, "Dal")->setText(dal);
        casella(f, "Al")->setText(al);
        const QString fine = "PROCEDURA TERMINATA, GENERATO FILE XLS IN " + amb.cartella();
        // The second round finds the file of the first already there and must replace it with the
        // same content, not add to it.
        for (int volta = 0; volta < 2; ++volta) {
            amb.copione().messaggio(fine);
            Prova::clicca(f, "Command9");
            const QString file = amb.percorso("7 - A_B.xlsx");
            QVERIFY(QFileInfo::exists(file));
            const auto celle = leggiFoglio(file);
            QCOMPARE(celle.value("A1").second, QString("Giorno"));
            QCOMPARE(celle.value("B1").second, QString("Titolo"));
            QCOMPARE(celle.value("C1").second, QString("N° Tecnici"));
            QStringList lette;
            for (int r = 2; celle.contains("A" + QString::number(r)); ++r) {
                // The day must be a true date cell, kind "d", and not text that looks like a date,
                // or a spreadsheet couldn't sort or compute with it.
                QCOMPARE(celle.value("A" + QString::number(r)).first, QString("d"));
                lette << QStringList{celle.value("A" + QString::number(r)).second,
                                     celle.value("B" + QString::number(r)).second,
                                     celle.value("C" + QString::number(r)).second}
                             .join('|');
            }
            QCOMPARE(lette, righe);
        }
        // No template: nothing written.
        QFile::remove(amb.percorso("repxls2"));
        // The earlier export is removed along with the template, so that the file's absence at the
        // end proves that nothing was written.
        QFile::remove(amb.percorso("7 - A_B.xlsx"));
        amb.copione().messaggio(QStringLiteral("MODELLO repxls2 MANCANTE O NON VALIDO"));
        Prova::clicca(f, "Command9");
        QVERIFY(!QFileInfo::exists(amb.percorso("7 - A_B.xlsx")));
    }

    // A firm's template with a count of man-days: LibreOffice shows the technician
    // rows written, not the template's saved zero; an .ods in its place is refused
    // saying what is read.
    void modelloDellaDitta()
    {
        LIBREOFFICE_O_SALTA();
        Ambiente amb;
        QProcess p;
        // Each argument is a cell and its content, split at the first equals sign: in
        // "F1==SUM(C2:C5000)" the second one begins the formula.
        p.start("/usr/bin/python3", {QFINDTESTDATA("../platform/modello_ditta.py"), amb.percorso("repxls2"),
                                     "A1=Giorno", "B1=Titolo", "C1=Tecnici", "E1=Giornate-uomo", "F1==SUM(C2:C5000)"});
        QVERIFY(p.waitForFinished(30000) && p.exitCode() == 0);
        database().inserisci("TabellaContatti", {"RagSociale"}, {"Bianchi"});
        const qint64 indice = cantiere(8, "Bianchi");
        giorno(indice, QDate(2024, 3, 1), "Getto", {"Mario", "Luca", "Anna"});
        giorno(indice, QDate(2024, 3, 2), "Scavo", {"Anna", "Luca"});
        auto *f = apri(indice);
        amb.copione().messaggio("PROCEDURA TERMINATA, GENERATO FILE XLS IN " + amb.cartella());
        Prova::clicca(f, "Command9");
        const auto righe = LibreOffice::righe(amb.percorso("8 - Bianchi.xlsx"));
        QCOMPARE(LibreOffice::cella(righe, "E1"), QString("Giornate-uomo"));
        // Three technicians on the first day and two on the second: the formula must be worked out
        // again on the written rows to show 5.
        QCOMPARE(LibreOffice::cella(righe, "F1"), QString("5"));
        QCOMPARE(LibreOffice::cella(righe, "B3"), QString("Scavo"));

        // The same template as the firm's program saves it in its own format.
        const QString ods = LibreOffice::converti(amb.percorso("repxls2"), "ods", amb.percorso("ods"));
        QVERIFY(!ods.isEmpty());
        // QFile::rename doesn't overwrite, so the .xlsx template has to be removed first. The .ods
        // then takes its exact name, and only the content can give it away.
        QVERIFY(QFile::remove(amb.percorso("repxls2")) && QFile::rename(ods, amb.percorso("repxls2")));
        const auto contenuto = [&] {
            QFile file(amb.percorso("8 - Bianchi.xlsx"));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const QByteArray prima = contenuto();
        amb.copione().messaggio("MODELLO repxls2 MANCANTE O NON VALIDO: il modello deve essere una cartella di lavoro "
                                ".xlsx con il foglio Foglio1");
        Prova::clicca(f, "Command9");
        // A refused template leaves the earlier workbook as it was, byte for byte.
        QCOMPARE(contenuto(), prima);
    }

    void archivioFiltri_data()
    {
        QTest::addColumn<QString>("nro");
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<QString>("dal");
        QTest::addColumn<QString>("al");
        QTest::addColumn<QString>("stato");
        QTest::addColumn<QStringList>("numeri");
        // The range includes its first day: number 11 starts on 1 January 2024 and stays, number
        // 10 of the day before is left out.
        QTest::newRow("apertura") << "" << "" << "01/01/2024" << "" << "" << QStringList{"14", "13", "12", "11"};
        // The client filter matches the start of the name whatever the case, so "d'a" finds both
        // D'ALTRI and D'Angelo, and the apostrophe doesn't break the query.
        QTest::newRow("apostrofo") << "" << "d'a" << "" << "" << "" << QStringList{"13", "11"};
        // The percent sign is searched for as typed. As a wildcard, "D%" would have found the same
        // two clients.
        QTest::newRow("percento letterale") << "" << "D%" << "" << "" << "" << QStringList{};
        // 31 February doesn't exist, so the lower limit is dropped while the upper one, 30 June
        // included, still holds. The result also shows the order, by number from the highest: the
        // 12 of 2022 comes before 11 and 10, which started later.
        QTest::newRow("dal non valido") << "" << "" << "31/02/2024" << "30/06/2024" << ""
                                        << QStringList{"12", "12", "11", "10"};
        QTest::newRow("numero e stato") << "12" << "" << "" << "" << "Chiuso" << QStringList{"12"};
        // The state must match whole, unlike the client: "Chius" finds nothing.
        QTest::newRow("stato parziale") << "" << "" << "" << "" << "Chius" << QStringList{};
    }

    void archivioFiltri()
    {
        QFETCH(QString, nro);
        QFETCH(QString, cliente);
        QFETCH(QString, dal);
        QFETCH(QString, al);
        QFETCH(QString, stato);
        QFETCH(QStringList, numeri);
        Ambiente amb;
        const struct { int numero; const char *cliente; QDate inizio; const char *stato; } righe[] = {
            {10, "Rossi", QDate(2023, 12, 31), "Chiuso"}, {11, "D'Angelo", QDate(2024, 1, 1), "In Corso"},
            {12, "Bianchi", QDate(2024, 6, 30), "Chiuso"}, {13, "D'ALTRI", QDate(2024, 7, 1), "In Corso"},
            {14, "Verdi", QDate(2024, 9, 1), "In Corso"}};
        for (const auto &r : righe)
            database().inserisci("TabellaCantieri", {"NumeroCommessa", "Cliente", "DataInizio", "Stato"},
                                 {r.numero, r.cliente, db::testoData(r.inizio), r.stato});
        // A second job site numbered 12, with no state. The number and state filters together must
        // leave it out, while the number alone would find both.
        database().inserisci("TabellaCantieri", {"NumeroCommessa", "Cliente", "DataInizio"}, {12, "Altro", "2022-01-01"});
        auto *f = Finestre::mostra<F_StoricoCantieri>();
        QCOMPARE(casella(f, "DaData")->text(), "01/01/" + QString::number(QDate::currentDate().year()));
        casella(f, "Nro")->setText(nro);
        combo(f, "Cliente")->setEditText(cliente);
        casella(f, "DaData")->setText(dal);
        casella(f, "AData")->setText(al);
        combo(f, "Stato")->setEditText(stato);
        Prova::clicca(f, "Cerca");
        QCOMPARE(colonna(f, "RigheArt", 1), numeri);
        // Command3 empties the filters; the number box stands for them here.
        Prova::clicca(f, "Command3");
        QCOMPARE(casella(f, "Nro")->text(), QString());
    }

    void archivioPrezzoEApertura()
    {
        Ambiente amb;
        database().inserisci("TabellaContatti", {"RagSociale"}, {"ROSSI"});
        const qint64 indice = cantiere(3);
        // A null price must be shown as 0,00 in the archive, not as an empty cell.
        database().esegui("UPDATE TabellaCantieri SET Prezzo = NULL");
        database().inserisci("TabellaCantieri", {"NumeroCommessa", "Cliente", "DataInizio", "Prezzo"},
                             {4, "Bianchi", db::testoData(QDate::currentDate()), 1234.5});
        auto *f = Finestre::mostra<F_StoricoCantieri>();
        QCOMPARE(colonna(f, "RigheArt", 5), (QStringList{"1.234,50", "0,00"}));
        QComboBox *clienti = combo(f, "Cliente");
        Prova::fuoco(clienti);
        // ROSSI comes from the contacts, while Bianchi is known only from a job site and follows,
        // though first in the alphabet: the list isn't one sorted whole.
        QCOMPARE(voci(clienti).mid(0, 3), (QStringList{"ROSSI", "Bianchi", ""}));
        QCOMPARE(clienti->count(), 7);
        // A changed sheet asks first; the archive opens the clicked job site.
        auto *scheda = apri();
        casella(scheda, "Contratto")->setText("modificato");
        auto *g = Prova::controllo<Griglia>(f, "RigheArt");
        // Numbers run from the highest, so row 1 is job site 4 and row 2 is job site 3.
        g->setRow(2);
        emit g->click(2, 1);
        amb.copione().messaggio("SALVARE LE MODIFICHE APPORTATE?", Dialoghi::Risposta::No);
        emit g->dblClick(2, 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        scheda = Finestre::istanza<F_Cantieri>();
        QCOMPARE(casella(scheda, "NumeroCommessa")->text(), QString("3"));
        // The global is back to 0 once the sheet has read it; left set, it would make a later
        // opening load this job site again.
        QCOMPARE(Globali::IndiceCantiereDaAprire, 0);
        QCOMPARE(scheda->indice(), indice);
    }
};

// Makes the main function with a QApplication, which the widgets need. The .moc include that
// follows is required because a Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestRigheCantieri)
#include "tst_f_cantieri_righe.moc"
