// The panels inside the intervention sheet window: the stored rows shown, the
// grids edited through their entry rows with the totals and the sheet price
// following, the save writing what the grids hold, the equipment following
// the customer, the floating panels, and the print button.
#include "Ambiente.h"
#include "ApriScheda.h"
#include "ChiamataDiProva.h"
#include "ServizioStampaMuto.h"

#include "core/RigaDiInserimento.h"
#include "core/Aspetto.h"

#include "core/Finestre.h"
#include "core/Globali.h"
#include "core/StampaReport.h"
#include "core/Variabili.h"
#include "interventi/F_SchedaIntervento.h"
#include "interventi/SchedaIntervento.h"
#include "platform/Griglia.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QElapsedTimer>
#include <QtTest>

using namespace interventi;
using Prova::testo;

namespace {

db::Database &database() { return db::Database::istanza(); }

// Finds a control of the window by its object name and hands it back as the widget type asked for.
// The name goes through Latin-1, so object names given here must be plain ASCII or Latin-1
// literals.
template <class W> W *c(QWidget *f, const char *nome)
{
    return Prova::controllo<W>(f, QString::fromLatin1(nome));
}

using Prova::colonna;

// Gives the rectangle, in viewport coordinates, of the first shown cell of a row. Rows count as in
// textMatrix, where row 0 is the heading, so the first stored row is 1.
QRect cella(Griglia *g, int riga)
{
    int colonna = 0;
    // Columns of width 0 are hidden and have no area to click, so they are skipped. With no shown
    // column the index is invalid and the rectangle comes back empty.
    while (colonna < g->cols() && g->colWidth(colonna) == 0)
        ++colonna;
    // The model holds only the rows below the heading: grid row 1 is model row 0, hence the minus
    // one.
    return g->visualRect(g->model()->index(riga - 1, colonna));
}

// The event goes to the viewport, not to the grid, because visualRect measures from the viewport's
// corner.
void clic(Griglia *g, int riga) { QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cella(g, riga).center()); }
void doppioClic(Griglia *g, int riga)
{
    Prova::fuoco(g);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cella(g, riga).center());
}

// Stores one piece of equipment assigned to a customer and returns its index. The customer's
// number is written twice, as a number in IndiceCliente and as text in Proprietario. All pieces
// share the code and the serial, so the tests tell them apart by description alone.
qint64 apparecchiatura(qint64 cliente, const QString &descrizione)
{
    return database().inserisci("TabellaMovimentiArticoli",
                                {"Tipo", "IndiceCliente", "Proprietario", "TipoMovimento", "CodiceArticolo",
                                 "DescrizioneArticolo", "Seriale"},
                                {QStringLiteral("Apparecchiature"), cliente, QString::number(cliente),
                                 QStringLiteral("Assegnazione a Cliente"), QStringLiteral("CLD"), descrizione,
                                 QStringLiteral("SN1")});
}

// A sheet of the customer, rows to add.
SchedaIntervento schedaNuova(int numero)
{
    // Fills only the header and stores nothing: the caller adds the rows and passes the sheet to
    // salva.
    SchedaIntervento s;
    s.numeroIntervento = numero;
    s.cliente = QStringLiteral("Termoidraulica Rossi");
    s.data = QDate(2024, 3, 15);
    s.stato = QStringLiteral("In Corso");
    return s;
}

// A stored sheet with one row of each kind.
qint64 schedaSalvata(qint64 apparecchio)
{
    // The amounts agree with each other, and later checks count on them: parts 2 x 30 = 60,
    // technician 40 x 1.5 = 60 with a pay of 12 x 1.5 = 18, expense 5, duration 50, call-out 20,
    // which makes 195. PrezzoDocumento is not set here, so a test that needs a stored price writes
    // it itself.
    SchedaIntervento s = Prova::chiamata(77, QStringLiteral("Termoidraulica Rossi"), QDate(2024, 3, 15));
    s.prezzoDurataIntervento = 50;
    s.prezzoDirittoDiChiamata = 20;
    // The last value ties the part to the piece of equipment; 0 there would make it a part of no
    // equipment.
    s.articoli.push_back({0, "Vendita", "VLV", "Valvola", 2, 30, "", apparecchio});
    s.apparecchiature.push_back({apparecchio, "Pulita", 1});
    s.tecnici.push_back({"Mario", 40, 1.5, 60, 12, 0, 18, {}});
    s.spese.push_back({"Parcheggio", 5});
    return salva(database(), s).indice;
}

// Opens the sheet window on a stored sheet, or on a new one when the index is 0. The index reaches
// the window through the global IndiceInterventoDaAprire, so any other global the window reads
// must be set before this call.
F_SchedaIntervento *apri(qint64 indice = 0)
{
    return Prova::apriScheda<F_SchedaIntervento>(Globali::IndiceInterventoDaAprire, indice);
}

} // namespace

// Qt Test runs each private slot as a test of its own, and a slot ending in _data supplies the
// rows for the test of the same name. Each test builds its own Ambiente first, then stores its
// rows, and only then opens the window, which reads them while opening.
class TestPannelliScheda : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test and before every data row, so that globals set by one test, such as
    // TecnicoSelezionato or AbilitaAllegatoG, do not reach the next.
    void init()
    {
        Globali::azzera();
    }

    // A technician with a long name picked from the list shows the start of the name,
    // and the row takes the whole name.
    void tecnicoLungoDallInizio()
    {
        Ambiente amb;
        const QString nome = QStringLiteral("Nicolò D'Agostino Santangelo di Castelnuovo");
        // The only technician stored, which is why the list must count 1 and index 0 must be this
        // name.
        amb.db().inserisci("TabellaTecnici", {"Tecnico", "Tipo", "PrezzoAdOraTecnicoAlCliente"},
                           {nome, QStringLiteral("Interventi"), 35.5});
        auto *f = apri();
        Prova::clicca(f, "PulsanteTecnici");
        auto *tecnico = c<QComboBox>(f, "Tecnico");
        QCOMPARE(tecnico->count(), 1);
        Prova::fuoco(tecnico);
        tecnico->setCurrentIndex(0);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
        // test emits it to run what a real pick would run.
        emit tecnico->activated(0);
        QLineEdit *e = tecnico->lineEdit();
        QCOMPARE(e->text(), nome);
        // Guards the test itself: if the name fitted in the box, the cursor checks below would
        // pass whatever the code did.
        QVERIFY(e->fontMetrics().horizontalAdvance(nome) > e->width());
        QCOMPARE(e->cursorPosition(), 0);
        // The cursor's rectangle is measured inside the box, so a left edge under 8 pixels shows
        // that the text is not scrolled and its start is in view.
        QVERIFY(e->inputMethodQuery(Qt::ImCursorRectangle).toRect().left() < 8);
        QCOMPARE(c<QLineEdit>(f, "PrezzoAdOraTecnicoAlCliente")->text(), QStringLiteral("35,50"));
        Prova::digita(c<QLineEdit>(f, "OreTecnico"), QStringLiteral("2"));
        Prova::clicca(f, "InserisciTecnico");
        QCOMPARE(colonna(c<Griglia>(f, "GrigliaTecnici"), 4), (QStringList{nome}));
        // 35.50 an hour for 2 hours makes 71.00.
        QCOMPARE(c<QLineEdit>(f, "TotalePrezzoTecnici")->text(), QStringLiteral("71,00"));
    }

    // The header stays where it is when the customers' names change: a very long name in
    // the list, or on the sheet, moves no box.
    void testataFerma()
    {
        Ambiente amb;
        auto *f = apri();
        const QStringList caselle = {"Cliente", "Indirizzo", "Telefono", "Cellulare", "NumeroContrattoAssociato"};
        QList<QRect> prima;
        QList<QSize> voluta;   // what each box asks of the layout
        for (const QString &n : caselle) {
            prima << Prova::controllo(f, n)->geometry();
            voluta << Prova::controllo(f, n)->sizeHint();
        }
        // The long name is stored while the first window is still open, so only the second window,
        // opened below, can load it into its list.
        database().inserisci("TabellaContatti", {"RagSociale"}, {QString(150, u'W')});
        Finestre::scarica(f);
        // A widget released with deleteLater goes only when its deferred delete event is handled.
        // Sending those events here makes sure that the old window is gone before the next one
        // opens.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        f = apri();
        c<QComboBox>(f, "Cliente")->setEditText(QString(150, u'W'));
        // Lets a pending layout pass run; without it the old geometry could be read back and the
        // check would pass for nothing.
        QCoreApplication::processEvents();
        for (int i = 0; i < caselle.size(); ++i) {
            QCOMPARE(Prova::controllo(f, caselle.at(i))->geometry(), prima.at(i));
            // The size hint is compared as well, because a box can keep its geometry in a window
            // of fixed size while already asking the layout for more room.
            QCOMPARE(Prova::controllo(f, caselle.at(i))->sizeHint(), voluta.at(i));
        }
    }

    // The headings of the technicians' and parts' grids show whole, and each entry box
    // above them carries its heading as a label.
    void titoliInteri()
    {
        Ambiente amb;
        auto *f = apri();
        // Each entry gives a grid, its first column to check, and the object names of the entry
        // boxes in column order: box i belongs to column prima + i. For GrigliaTecnici, OreTecnico
        // is box 2 and so column 6.
        const struct { const char *griglia; int prima; QStringList caselle; } righe[] = {
            {"GrigliaTecnici", 4, {"Tecnico", "PrezzoAdOraTecnicoAlCliente", "OreTecnico", "PrezzoTotaleTecnicoAlCliente",
                                   "PrezzoAdOraTecnico", "PercentualeTecnico", "CompensoDelTecnico"}},
            {"RigheArt", 5, {"TipoMovimento", "CodiceArticolo", "DescrizioneArticolo", "Qta", "PrezzoArticolo", "Seriale"}}};
        for (const auto &r : righe) {
            Griglia *g = c<Griglia>(f, r.griglia);
            const QFontMetrics fm = g->horizontalHeader()->fontMetrics();
            for (int i = 0; i < r.caselle.size(); ++i) {
                const QString titolo = g->textMatrix(0, r.prima + i);
                // The heading's text plus 6 pixels of margin must fit in the column. The column
                // width is not in pixels and is converted before the comparison.
                QVERIFY2(fm.horizontalAdvance(titolo) + 6 <= Aspetto::pixel(g->colWidth(r.prima + i)), qPrintable(titolo));
                // Labels are found by a naming rule, "Etichetta" followed by the name of the box,
                // so renaming a box means renaming its label too.
                auto *etichetta = f->findChild<QLabel *>(QStringLiteral("Etichetta") + r.caselle.at(i));
                QVERIFY2(etichetta, qPrintable(r.caselle.at(i)));
                QCOMPARE(etichetta->text(), titolo);
                // The buddy is what links a label to its box in Qt; a label with the right text
                // but tied to another box fails here.
                QCOMPARE(etichetta->buddy()->objectName(), r.caselle.at(i));
            }
        }
    }

    // The calendar's technician stands in the technicians' entry box of a new sheet, not
    // of a stored one; the sheet opens unchanged.
    void tecnicoDalCalendario()
    {
        Ambiente amb;
        const qint64 indice = schedaSalvata(apparecchiatura(0, QStringLiteral("Caldaia")));
        // Set after the sheet is stored and before the window opens, since the window picks the
        // name up while opening.
        Globali::TecnicoSelezionato = QStringLiteral("Zeno");
        auto *f = apri();
        QCOMPARE(c<QComboBox>(f, "Tecnico")->currentText(), QStringLiteral("Zeno"));
        // A name put in by the program is not an edit by the user, so it must not mark the sheet
        // as changed.
        QVERIFY(!f->modificato());
        Finestre::scarica(f);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        f = apri(indice);
        QCOMPARE(c<QComboBox>(f, "Tecnico")->currentText(), QString());
        // Opening a stored sheet leaves the box empty and also leaves the global as it was, so the
        // name is not used up.
        QCOMPARE(Globali::TecnicoSelezionato, QStringLiteral("Zeno"));
    }

    // Opening a stored call reads its header and each kind of row once, in one read,
    // and the grids and strips show what that read found.
    void unaSolaLettura()
    {
        Ambiente amb;
        const qint64 indice = schedaSalvata(apparecchiatura(0, QStringLiteral("Caldaia")));
        // Gives the sheet an attached row, so that the third strip checked below has something to
        // show.
        database().inserisci("TabellaAllegatoG", {"IndiceInterventoAssociato"}, {indice});
        Globali::AbilitaAllegatoG = true;
        F_SchedaIntervento *f = nullptr;
        // Collects the database steps made while the window opens; only what runs inside the
        // lambda is counted, not the inserts above.
        const QStringList passi = Prova::passiDi([&] { f = apri(indice); });
        QVERIFY(f);
        QList<int> righe;
        // TabellaMovimentiArticoli is looked for twice, after FROM and after JOIN, because two
        // different reads touch it and each must happen once.
        for (const char *tabella : {"FROM TabellaMovimentiArticoli", "JOIN TabellaMovimentiArticoli",
                                    "TabellaApparecchiatureIntervento", "TabellaAssociataTecnici",
                                    "TabellaAssociataRiferimenti", "TabellaAllegatoG"}) {
            // The word boundaries keep a table name from matching inside a longer one.
            const QList<int> letture = Prova::passiCon(passi, QStringLiteral("\\b%1\\b").arg(QLatin1String(tabella)));
            QVERIFY2(letture.size() == 1, qPrintable(tabella + QStringLiteral(":\n") + passi.join('\n')));
            righe << letture;
        }
        // All of them inside the one read of the header.
        const QList<int> testata = Prova::passiCon(passi, QStringLiteral("FROM TabellaInterventi WHERE Indice"));
        QCOMPARE(testata.size(), 1);
        righe << testata;
        // The positions gathered for the rows and for the header must all fall inside a single
        // transaction, so that the sheet cannot mix data from before and after someone else's
        // write.
        QVERIFY2(Prova::inUnaTransazione(passi, righe), qPrintable(passi.join('\n')));

        QCOMPARE(colonna(c<Griglia>(f, "GrigliaTecnici"), 4), (QStringList{"Mario"}));
        QCOMPARE(colonna(c<Griglia>(f, "GrigliaRiferimenti"), 4), (QStringList{"Parcheggio"}));
        QCOMPARE(colonna(c<Griglia>(f, "RigheArt"), 7), (QStringList{"Valvola"}));
        QCOMPARE(colonna(c<Griglia>(f, "Griglia"), 4), (QStringList{"Caldaia"}));
        // The strips take this colour when their panel has rows; each of the three has exactly one
        // row here.
        for (const char *striscia : {"ShapeTecnici", "ShapeRiferimenti", "ShapeAllegatoG"}) {
            QWidget *w = Prova::controllo(f, QString::fromLatin1(striscia));
            QCOMPARE(w->palette().color(w->backgroundRole()), QColor(0xFF, 0x80, 0x80));
        }
    }

    // Esc on the expenses grid puts back the rows as stored, without reading them again.
    void escRimetteLeRigheRegistrate()
    {
        Ambiente amb;
        const qint64 indice = schedaSalvata(apparecchiatura(0, QStringLiteral("Caldaia")));
        auto *f = apri(indice);
        Griglia *spese = c<Griglia>(f, "GrigliaRiferimenti");
        Prova::clicca(f, "PulsanteRiferimenti");
        c<QLineEdit>(f, "descrizione")->setText(QStringLiteral("Pedaggio"));
        Prova::digita(c<QLineEdit>(f, "Spesa"), QStringLiteral("3"));
        // Enter in the amount box moves the entry row into the grid.
        Prova::invio(c<QLineEdit>(f, "Spesa"));
        QCOMPARE(colonna(spese, 4), (QStringList{"Parcheggio", "Pedaggio"}));
        // With the stored rows gone, a second read would bring back an empty grid. Parcheggio
        // showing up again after Esc therefore proves that the rows come from what the window kept
        // in memory.
        database().esegui("DELETE FROM TabellaAssociataRiferimenti");
        Prova::fuoco(spese);
        QTest::keyClick(spese, Qt::Key_Escape);
        QCOMPARE(colonna(spese, 4), (QStringList{"Parcheggio"}));
        QCOMPARE(c<QLineEdit>(f, "TotaleSpesa")->text(), QStringLiteral("5,00"));
    }

    // Esc on the expenses grid after a row went in: the price follows the rows put back
    // (195 = 50 duration + 60 parts + 60 technicians + 5 expenses + 20 call-out), unless a
    // price was typed over it; the save stores the price the sheet shows.
    void escRicalcolaIlPrezzo_data()
    {
        // An empty digitato means that nothing is typed over the price.
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QString>("prezzo");
        QTest::newRow("calcolato") << QString() << QStringLiteral("195,00");
        // The expected text has no decimals because a typed price stays as typed, while a computed
        // one is shown as 195,00.
        QTest::newRow("digitato sopra") << QStringLiteral("250") << QStringLiteral("250");
    }
    void escRicalcolaIlPrezzo()
    {
        QFETCH(QString, digitato);
        QFETCH(QString, prezzo);
        Ambiente amb;
        const qint64 indice = schedaSalvata(apparecchiatura(0, QStringLiteral("Caldaia")));
        // schedaSalvata leaves the document price out, so the price that matches its rows is
        // written directly before the window reads it.
        database().esegui("UPDATE TabellaInterventi SET PrezzoDocumento = 195 WHERE Indice = ?", {indice});
        auto *f = apri(indice);
        auto *documento = c<QLineEdit>(f, "PrezzoDocumento");
        QCOMPARE(documento->text(), QStringLiteral("195,00"));
        Griglia *spese = c<Griglia>(f, "GrigliaRiferimenti");
        Prova::clicca(f, "PulsanteRiferimenti");
        c<QLineEdit>(f, "descrizione")->setText(QStringLiteral("Pedaggio"));
        Prova::digita(c<QLineEdit>(f, "Spesa"), QStringLiteral("10"));
        Prova::invio(c<QLineEdit>(f, "Spesa"));
        // The new expense of 10 is already in the price: 195 + 10 = 205.
        QCOMPARE(documento->text(), QStringLiteral("205,00"));
        if (!digitato.isEmpty()) {
            // The price is typed after the row went in, so it replaces the 205 just computed.
            // Selecting all first makes the digits replace the text and not add to it.
            Prova::fuoco(documento);
            documento->selectAll();
            Prova::digita(documento, digitato);
        }
        Prova::fuoco(spese);
        QTest::keyClick(spese, Qt::Key_Escape);
        QCOMPARE(colonna(spese, 4), (QStringList{"Parcheggio"}));
        QCOMPARE(c<QLineEdit>(f, "TotaleSpesa")->text(), QStringLiteral("5,00"));
        QCOMPARE(documento->text(), prezzo);
        // The answers must be queued before the click, in the order in which the save asks: first
        // whether to store the changes, then the notice that they were stored.
        amb.copione()
            .messaggio(QString::fromUtf8(DomandaModifica), Dialoghi::Risposta::Si)
            .messaggio(QString::fromUtf8(MessaggioRegistrazione));
        Prova::clicca(f, "Registra");
        QVERIFY(f->registrazioneRiuscita());
        // The expected text is turned back into a number, so one line serves both 195,00 and 250.
        // A missing price counts as 0 and fails.
        QCOMPARE(carica(database(), indice)->prezzoDocumento.value_or(0), core::importo(prezzo));
    }

    // Stored rows shown; edits through the entry rows move the totals and the
    // price; the save stores the grids as they stand.
    void modificaERegistrazione()
    {
        Ambiente amb;
        const qint64 app = apparecchiatura(0, QStringLiteral("Caldaia"));
        const qint64 indice = schedaSalvata(app);
        auto *f = apri(indice);
        Griglia *tecnici = c<Griglia>(f, "GrigliaTecnici");
        Griglia *spese = c<Griglia>(f, "GrigliaRiferimenti");
        Griglia *pezzi = c<Griglia>(f, "RigheArt");
        QCOMPARE(colonna(tecnici, 4), (QStringList{"Mario"}));
        QCOMPARE(c<QLineEdit>(f, "TotalePrezzoTecnici")->text(), QStringLiteral("60,00"));
        QCOMPARE(c<QLineEdit>(f, "TotaleSpesa")->text(), QStringLiteral("5,00"));
        QCOMPARE(colonna(pezzi, 7), (QStringList{"Valvola"}));
        QCOMPARE(c<QLineEdit>(f, "TotaleArticoli2")->text(), QStringLiteral("60,00"));
        QCOMPARE(colonna(c<Griglia>(f, "Griglia"), 4), (QStringList{"Caldaia"}));
        // Filling the grids and the totals while opening must not count as a change.
        QVERIFY(!f->modificato());

        // Technicians panel: opened by its button, one at a time with the expenses.
        Prova::clicca(f, "PulsanteTecnici");
        QVERIFY(!c<QFrame>(f, "FrameTecnici")->isHidden());
        // Opening the expenses closes the technicians; a second click on the same button closes
        // the panel it opened.
        Prova::clicca(f, "PulsanteRiferimenti");
        QVERIFY(c<QFrame>(f, "FrameTecnici")->isHidden());
        QVERIFY(!c<QFrame>(f, "FrameRiferimenti")->isHidden());
        Prova::clicca(f, "PulsanteRiferimenti");
        QVERIFY(c<QFrame>(f, "FrameRiferimenti")->isHidden());

        Prova::clicca(f, "PulsanteTecnici");
        // Luca is not stored as a technician: the box also takes a name that is not in its list.
        c<QComboBox>(f, "Tecnico")->setEditText(QStringLiteral("Luca"));
        Prova::digita(c<QLineEdit>(f, "PrezzoAdOraTecnicoAlCliente"), QStringLiteral("30"));
        Prova::digita(c<QLineEdit>(f, "OreTecnico"), QStringLiteral("2"));
        Prova::clicca(f, "InserisciTecnico");
        QCOMPARE(colonna(tecnici, 4), (QStringList{"Mario", "Luca"}));
        // Mario's 60 plus Luca's 30 x 2 = 60.
        QCOMPARE(c<QLineEdit>(f, "TotalePrezzoTecnici")->text(), QStringLiteral("120,00"));
        // 50 duration + 60 parts + 120 technicians + 5 expenses + 20 call-out.
        QCOMPARE(c<QLineEdit>(f, "PrezzoDocumento")->text(), QStringLiteral("255,00"));
        QVERIFY(f->modificato());

        Prova::clicca(f, "PulsanteRiferimenti");
        // A double click takes the row out of the grid and puts it back in the entry boxes. One
        // row remains because rows() counts the heading.
        doppioClic(spese, 1);
        QCOMPARE(spese->rows(), 1);
        QCOMPARE(c<QLineEdit>(f, "descrizione")->text(), QStringLiteral("Parcheggio"));
        // With no expenses this total goes blank, while the parts' total further down shows 0,00
        // when its grid is empty. The price drops by the 5 taken back, 255 - 5 = 250.
        QCOMPARE(c<QLineEdit>(f, "TotaleSpesa")->text(), QString());
        QCOMPARE(c<QLineEdit>(f, "PrezzoDocumento")->text(), QStringLiteral("250,00"));
        c<QLineEdit>(f, "descrizione")->clear();
        c<QLineEdit>(f, "Spesa")->clear();

        // The parts' grid is on the second tab, which has to be in front before its rows can be
        // clicked.
        c<QTabWidget>(f, "SSTab1")->setCurrentIndex(1);
        doppioClic(pezzi, 1);
        QCOMPARE(c<QLineEdit>(f, "TotaleArticoli2")->text(), QStringLiteral("0,00"));
        // The 60 of the valve leave the price as soon as the row is taken back: 250 - 60 = 190.
        QCOMPARE(c<QLineEdit>(f, "PrezzoDocumento")->text(), QStringLiteral("190,00"));
        // Only the quantity is changed; the price of 30 came back from the row. So 3 x 30 = 90,
        // and 190 + 90 = 280.
        c<QLineEdit>(f, "Qta")->setText(QStringLiteral("3"));
        Prova::clicca(f, "Ins");
        QCOMPARE(c<QLineEdit>(f, "TotaleArticoli2")->text(), QStringLiteral("90,00"));
        QCOMPARE(c<QLineEdit>(f, "PrezzoDocumento")->text(), QStringLiteral("280,00"));

        // The expense taken back and emptied is left out at the save's question.
        amb.copione()
            .messaggio(RigaDiInserimento::domanda(QString()), Dialoghi::Risposta::No)
            .messaggio(QString::fromUtf8(DomandaModifica), Dialoghi::Risposta::Si)
            .messaggio(QString::fromUtf8(MessaggioRegistrazione));
        Prova::clicca(f, "Registra");
        QVERIFY(f->registrazioneRiuscita());
        const auto s = carica(database(), indice);
        QVERIFY(s);
        QCOMPARE(int(s->tecnici.size()), 2);
        QCOMPARE(s->tecnici.at(1).tecnico, QStringLiteral("Luca"));
        // The total of a row typed in the window is stored with it, not only its price and hours.
        QCOMPARE(s->tecnici.at(1).prezzoTotaleTecnicoAlCliente, 60.0);
        QVERIFY(s->spese.empty());
        QCOMPARE(int(s->articoli.size()), 1);
        QCOMPARE(s->articoli.at(0).qta, 3.0);
        QCOMPARE(int(s->apparecchiature.size()), 1);
        // The equipment was never touched, yet the save must write it back with its note.
        QCOMPARE(s->apparecchiature.at(0).noteInterventoApparecchiatura, QStringLiteral("Pulita"));
        QCOMPARE(s->prezzoDocumento.value_or(0), 280.0);
    }

    // A new sheet lists the equipment of the customer chosen; a selected piece
    // takes the parts added and narrows the grid to them. A stored sheet keeps its own.
    void apparecchiatureSeguonoIlCliente()
    {
        Ambiente amb;
        const qint64 cliente = database().inserisci("TabellaContatti", {"RagSociale"}, {QStringLiteral("Bianchi")});
        const qint64 caldaia = apparecchiatura(cliente, QStringLiteral("Caldaia"));
        apparecchiatura(cliente, QStringLiteral("Scaldabagno"));
        // Picks the customer as a user would: focus on the box, a choice from its list, then the
        // signal Qt sends only for real choices.
        const auto scegliBianchi = [](F_SchedaIntervento *f) {
            auto *nome = c<QComboBox>(f, "Cliente");
            nome->setEditText(QString());
            Prova::fuoco(nome);
            const int i = nome->findText(QStringLiteral("Bianchi"));
            // Inside a lambda QVERIFY records the failure but returns only from the lambda, so the
            // test goes on to its next line.
            QVERIFY(i >= 0);
            nome->setCurrentIndex(i);
            emit nome->activated(i);
        };
        // This equipment belongs to customer 99, not to Bianchi, so a list that wrongly followed
        // the pick would show other descriptions.
        const qint64 stored = schedaSalvata(apparecchiatura(99, QStringLiteral("Bruciatore")));
        auto *f = apri(stored);
        scegliBianchi(f);
        QCOMPARE(colonna(c<Griglia>(f, "Griglia"), 4), (QStringList{"Bruciatore"}));
        Finestre::scarica(f);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        f = apri();
        Griglia *app = c<Griglia>(f, "Griglia");
        Griglia *pezzi = c<Griglia>(f, "RigheArt");
        QCOMPARE(app->rows(), 1);
        scegliBianchi(f);
        QCOMPARE(testo(f, "IndiceCliente"), QString::number(cliente));
        // The piece stored last comes first, which puts Caldaia on row 2, the row clicked below.
        QCOMPARE(colonna(app, 4), (QStringList{"Scaldabagno", "Caldaia"}));

        c<QTabWidget>(f, "SSTab1")->setCurrentIndex(1);
        c<QComboBox>(f, "DescrizioneArticolo")->setEditText(QStringLiteral("Tubo"));
        c<QLineEdit>(f, "Qta")->setText(QStringLiteral("1"));
        // Tubo goes in while no equipment is selected, so it belongs to none.
        Prova::clicca(f, "Ins");
        clic(app, 2);
        QCOMPARE(c<QLineEdit>(f, "IndiceApparecchiatura")->text(), QString::number(caldaia));
        // Tubo is only hidden, not removed: it keeps row 1, and the next part goes to row 2.
        QVERIFY(pezzi->rigaNascosta(1));
        c<QComboBox>(f, "DescrizioneArticolo")->setEditText(QStringLiteral("Ugello"));
        c<QLineEdit>(f, "Qta")->setText(QStringLiteral("1"));
        Prova::clicca(f, "Ins");
        // Column 11 of the parts' grid holds the index of the equipment the part belongs to.
        QCOMPARE(pezzi->textMatrix(2, 11), QString::number(caldaia));
        QVERIFY(!pezzi->rigaNascosta(2));
        // Ends the narrowing, so that parts of every piece and of none show again.
        Prova::clicca(f, "Command7");
        QVERIFY(!pezzi->rigaNascosta(1));
        // A customer emptied takes his equipment away.
        c<QComboBox>(f, "IndiceCliente")->setEditText(QString());
        // Only the heading row is left.
        QCOMPARE(app->rows(), 1);
    }

    // A customer whose list box was left empty (stored Null, or 0 by older cards) keeps
    // the sheet's own list when picked, and an article typed by code gets that list's
    // price; a customer with a list brings it.
    void clienteSenzaListino()
    {
        Ambiente amb;
        const qint64 articolo = database().inserisci("TabellaArticoli", {"CodiceArticolo", "DescrizioneArticolo",
                                                     "Apparecchiatura"}, {QStringLiteral("VLV"), QStringLiteral("Valvola"), 0});
        // The same article costs 10 on list 1 and 12.5 on list 2, so the proposed price tells
        // which list was used.
        for (const auto &[listino, prezzo] : {std::pair{1, 10.0}, std::pair{2, 12.5}})
            database().inserisci("TabellaListino", {"IndiceArticolo", "NumeroListino", "Prezzo"},
                                 {articolo, listino, prezzo});
        // Three customers for three cases: list 0, no list given at all, and list 1.
        database().inserisci("TabellaContatti", {"RagSociale", "NumeroListino"}, {QStringLiteral("Azzurri"), 0});
        database().inserisci("TabellaContatti", {"RagSociale"}, {QStringLiteral("Bianchi")});
        database().inserisci("TabellaContatti", {"RagSociale", "NumeroListino"}, {QStringLiteral("Celesti"), 1});
        // The sheet's own list is stored as 2 before the window opens, so it differs from the 1
        // that Celesti brings.
        SalvaVariabileTesto(QStringLiteral("F_SchedaIntervento_Listino"), QStringLiteral("2"));
        auto *f = apri();
        auto *cliente = c<QComboBox>(f, "Cliente");
        Prova::fuoco(cliente);   // the list of every customer, kept through the picks
        const auto scegli = [&](const QString &nome) {
            const int i = cliente->findText(nome);
            QVERIFY(i >= 0);
            cliente->setCurrentIndex(i);
            emit cliente->activated(i);
            QCOMPARE(cliente->currentText(), nome);
        };
        // Types the code and presses Enter, which looks the article up and fills the price box,
        // then returns the text of that box. It is run again after each pick because the price
        // depends on the list in force at that moment.
        const auto prezzoProposto = [&] {
            c<QTabWidget>(f, "SSTab1")->setCurrentIndex(1);
            auto *codice = c<QLineEdit>(f, "CodiceArticolo");
            codice->setText(QStringLiteral("VLV"));
            Prova::invio(codice);
            return c<QLineEdit>(f, "PrezzoArticolo")->text();
        };
        for (const char *nome : {"Azzurri", "Bianchi"}) {
            scegli(QString::fromLatin1(nome));
            QCOMPARE(c<QComboBox>(f, "Listino")->currentText(), QStringLiteral("2"));
            QCOMPARE(prezzoProposto(), QStringLiteral("12,5"));
        }
        // Picked last because it changes the list from 2 to 1, while the two customers above must
        // find it at 2.
        scegli(QStringLiteral("Celesti"));
        QCOMPARE(c<QComboBox>(f, "Listino")->currentText(), QStringLiteral("1"));
        QCOMPARE(prezzoProposto(), QStringLiteral("10"));
    }

    // The print button: the template follows the stored rows and the PDF holds the sheet.
    void stampaDalPulsante()
    {
        Ambiente amb;
        // All three templates are put in place, so the choice among them is left to the code under
        // test.
        for (const char *m : {"schedaintervento.rpt", "schedaintervento2senzaarticoli.rpt", "schedaintervento3.rpt"})
            QVERIFY(amb.copiaRisorsa(QString::fromLatin1(m)));
        const qint64 app = apparecchiatura(0, QStringLiteral("Caldaia murale"));
        const qint64 indice = schedaSalvata(app);
        auto *f = apri(indice);
        c<QCheckBox>(f, "ConPrezzi")->click();
        c<QAbstractButton>(f, "Diretta")->click();
        Prova::clicca(f, "Command1");
        QCOMPARE(amb.copione().stampe().size(), 1);
        // The stored sheet has a part and the prices are asked for, and that combination leads to
        // this template.
        QCOMPARE(amb.copione().stampe().first().documento, QStringLiteral("schedaintervento3.rpt"));
        const QString testo = Prova::testoPdf(amb.copione().filePdf().first());
        QVERIFY2(testo.contains(QStringLiteral("77")), qPrintable(testo));
        QVERIFY2(testo.contains(QStringLiteral("Caldaia murale")), qPrintable(testo));
        QVERIFY2(testo.contains(QStringLiteral("Valvola")), qPrintable(testo));
        QVERIFY2(testo.contains(QStringLiteral("30,00")), qPrintable(testo));
    }

    // A print service that accepts the connection and never answers: "Stampa" gives up
    // within seconds, saying that the service does not answer.
    void stampaConServizioCheNonRisponde()
    {
        // Declared before Ambiente so that it is already listening when the window prints, and is
        // destroyed after it.
        ServizioStampaMuto muto;
        QVERIFY(muto.pronto());
        Ambiente amb;
        for (const char *m : {"schedaintervento.rpt", "schedaintervento2senzaarticoli.rpt", "schedaintervento3.rpt"})
            QVERIFY(amb.copiaRisorsa(QString::fromLatin1(m)));
        auto *f = apri(schedaSalvata(apparecchiatura(0, QStringLiteral("Caldaia murale"))));
        c<QCheckBox>(f, "ConPrezzi")->click();
        c<QAbstractButton>(f, "Diretta")->click();
        amb.copione().impostaStampeComeChieste(true);
        // Only the start of the message is fixed, so any text following it does not matter.
        amb.copione().messaggioCheIniziaCon(Stampe::MessaggioStampante + QStringLiteral("\nIl servizio di stampa non risponde"));
        QElapsedTimer t;
        t.start();
        Prova::clicca(f, "Command1");
        QVERIFY2(t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));
        // Shows that the expected message really came up and did not stay in the queue.
        QVERIFY(amb.copione().esaurito());
        // A connection must have arrived; otherwise the message could be due to a service never
        // reached and not to one that stays silent.
        QVERIFY(muto.connessioni(5000) > 0);
    }

    // A sheet of 45 parts with their prices runs over two pages: no page ends with a
    // heading whose table starts on the next one.
    void schedaLungaSenzaTitoliOrfani()
    {
        Ambiente amb;
        QVERIFY(amb.copiaRisorsa(QStringLiteral("schedaintervento3.rpt")));
        const qint64 app = apparecchiatura(0, QStringLiteral("Caldaia murale"));
        SchedaIntervento s = schedaNuova(78);
        s.interventoRichiesto = QStringLiteral("Revisione completa della centrale termica");
        // The prices run from 11 to 55, and every part is tied to the same piece of equipment.
        for (int i = 1; i <= 45; ++i)
            s.articoli.push_back({0, "Vendita", QStringLiteral("R%1").arg(i), QStringLiteral("Ricambio %1").arg(i), 1, 10.0 + i, "", app});
        s.apparecchiature.push_back({app, "Revisionata", 1});
        s.tecnici.push_back({"Mario", 40, 1.5, 60, 12, 0, 18, {}});
        s.spese.push_back({"Parcheggio", 5});
        auto *f = apri(salva(database(), s).indice);
        c<QCheckBox>(f, "ConPrezzi")->click();
        c<QAbstractButton>(f, "Diretta")->click();
        Prova::clicca(f, "Command1");
        QCOMPARE(amb.copione().filePdf().size(), 1);
        const QStringList titoli = {"INTERVENTO RICHIESTO", "INTERVENTO EFFETTUATO", "APPARECCHIATURE E MATERIALI",
                                    "TECNICI", "SPESE", "RIEPILOGO IMPORTI"};
        // A form feed separates the pages in the extracted text.
        const QStringList pagine = Prova::testoPdf(amb.copione().filePdf().first()).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QVERIFY(pagine.size() >= 2);
        for (int p = 0; p < pagine.size(); ++p) {
            QStringList righe = pagine[p].split(QLatin1Char('\n'));
            // Blank lines and the page footer are dropped, so the last line left is the last real
            // content of the page.
            righe.removeIf([](const QString &r) { return r.trimmed().isEmpty() || r.contains(QStringLiteral("Pagina ")); });
            QVERIFY(!righe.isEmpty());
            QString ultima = righe.last();
            // All titles are removed from that line, not just one, because two headings may stand
            // side by side on it. If nothing remains, the page ended on headings alone.
            for (const QString &t : titoli)
                ultima.remove(t);
            QVERIFY2(!ultima.trimmed().isEmpty(), qPrintable(QStringLiteral("pagina %1:\n%2").arg(p + 1).arg(pagine[p])));
        }
        // Pairs each heading with a text from its own table; both must be on the first page where
        // the heading appears.
        for (const auto &[titolo, prima] : {std::pair{"TECNICI", "Mario"}, std::pair{"RIEPILOGO IMPORTI", "Manodopera"},
                                            std::pair{"SPESE", "Parcheggio"}}) {
            const auto pagina = std::find_if(pagine.begin(), pagine.end(),
                                             [&](const QString &t) { return t.contains(QString::fromLatin1(titolo)); });
            QVERIFY2(pagina != pagine.end() && pagina->contains(QString::fromLatin1(prima)), titolo);
        }
    }

    // One amount, one text: the total on paper is the one the sheet's box shows, a half
    // cent rounded away from zero as the box rounds it.
    void totaleComeNellaScheda()
    {
        Ambiente amb;
        for (const char *m : {"schedaintervento.rpt", "schedaintervento2senzaarticoli.rpt", "schedaintervento3.rpt"})
            QVERIFY(amb.copiaRisorsa(QString::fromLatin1(m)));
        const qint64 indice = schedaSalvata(apparecchiatura(0, QStringLiteral("Caldaia murale")));
        // An amount exactly halfway between two cents, which a double cannot hold exactly. Box and
        // paper must both give 89.961,49, so ,48 is ruled out below.
        database().esegui("UPDATE TabellaInterventi SET PrezzoDocumento = 89961.485 WHERE Indice = ?", {indice});
        auto *f = apri(indice);
        QCOMPARE(c<QLineEdit>(f, "PrezzoDocumento")->text(), QStringLiteral("89.961,49"));
        c<QAbstractButton>(f, "Diretta")->click();
        Prova::clicca(f, "Command1");
        QCOMPARE(amb.copione().filePdf().size(), 1);
        const QString testo = Prova::testoPdf(amb.copione().filePdf().first());
        QVERIFY2(testo.contains(QStringLiteral("€ 89.961,49")), qPrintable(testo));
        QVERIFY(!testo.contains(QStringLiteral("89.961,48")));
    }

    // The parts' block after the equipment's, wherever the page ends: its banner, titles
    // and rule never stand alone at the foot of a page, each page of it opens with its
    // titles, no page is left blank, every part printed once, and no price cut.
    void pezziLiberiConLeLoroTitolazioni_data()
    {
        QTest::addColumn<int>("montati");
        // 17 cases, each adding one mounted part and so pushing the free parts' block further down
        // the page.
        for (int n = 40; n <= 56; ++n)   // the parts' banner falls at each line of page 1's foot
            QTest::addRow("%d pezzi montati", n) << n;
    }
    void pezziLiberiConLeLoroTitolazioni()
    {
        QFETCH(int, montati);
        Ambiente amb;
        QVERIFY(amb.copiaRisorsa(QStringLiteral("schedaintervento3.rpt")));
        const qint64 app = apparecchiatura(0, QStringLiteral("Caldaia murale"));
        SchedaIntervento s = schedaNuova(79);
        // These parts are tied to the equipment and have codes starting with M; the 20 below have
        // equipment 0 and codes starting with L. The first price is a wide one, to show whether
        // its column cuts it.
        for (int i = 1; i <= montati; ++i)
            s.articoli.push_back({0, "Vendita", QStringLiteral("M%1").arg(i), QStringLiteral("Montato %1").arg(i), 1,
                                  i == 1 ? 23456.78 : 5, "", app});
        for (int i = 1; i <= 20; ++i)
            s.articoli.push_back({0, "Vendita", QStringLiteral("L%1").arg(i), QStringLiteral("Libero %1").arg(i), 1,
                                  i == 1 ? 12345.67 : i == 2 ? -1250 : 7, "", 0});
        s.apparecchiature.push_back({app, "Revisionata", 1});
        auto *f = apri(salva(database(), s).indice);
        c<QCheckBox>(f, "ConPrezzi")->click();
        c<QAbstractButton>(f, "Diretta")->click();
        Prova::clicca(f, "Command1");
        QCOMPARE(amb.copione().filePdf().size(), 1);
        const QString tutto = Prova::testoPdf(amb.copione().filePdf().first());
        const QStringList pagine = tutto.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        const QString banner = QStringLiteral("PEZZI SOSTITUITI O ALTRO");
        // The reader spaces the columns of a page as it lays it out.
        const QRegularExpression titoli(QStringLiteral("TIPO +\\|CODICE +\\|DESCRIZIONE"));
        // Matches a free part's row by its code, L and a digit, so the mounted parts, coded M, are
        // not taken for it.
        const QRegularExpression libero(QStringLiteral("Vendita +\\|L\\d"));
        // The banner must appear once for each page that holds free parts: all pages less those
        // without such a row. With 3 pages and free parts on 2 of them, it must count 2.
        QCOMPARE(tutto.count(banner), pagine.size() - int(std::count_if(pagine.begin(), pagine.end(), [&](const QString &p) {
                                                        return !p.contains(libero);
                                                    })));
        for (const QString &pagina : pagine) {
            static const QRegularExpression piede(QStringLiteral("Scheda intervento N° 79 .*Pagina \\d+ di \\d+"));
            QVERIFY2(!QString(pagina).remove(piede).trimmed().isEmpty(), qPrintable(tutto));   // more than its footer
            // A block's rows right under its titles' rule: no blank band above a row that went
            // on to a new page.
            const QStringList righe = pagina.split(u'\n');
            // A line starting with 40 dashes is the rule under the titles, and the line after it
            // must hold text.
            for (int i = 0; i + 1 < righe.size(); ++i)
                if (righe[i].trimmed().startsWith(QString(40, u'-')))
                    QVERIFY2(!righe[i + 1].trimmed().isEmpty(), qPrintable(pagina));
            const int b = pagina.indexOf(banner);
            const int primo = pagina.indexOf(libero);
            // Banner and free parts go together: a page has both or neither.
            QVERIFY2((b < 0) == (primo < 0), qPrintable(pagina));
            if (b >= 0) {
                QVERIFY2(b < primo, qPrintable(pagina));
                // The titles must come after the banner and before the first row, so each page of
                // the block can be read by itself.
                QVERIFY2(pagina.indexOf(titoli, b) > b && pagina.indexOf(titoli, b) < primo, qPrintable(pagina));
            }
        }
        // The bar before and the space after the code keep L1 from also counting L10 to L19.
        for (int i = 1; i <= 20; ++i)
            QCOMPARE(tutto.count(QStringLiteral("|L%1 ").arg(i)), 1);
        // The bars on both sides show that the whole amount, separators and sign included, fits
        // between the column's edges.
        QVERIFY2(tutto.contains(QStringLiteral("|12.345,67|")), qPrintable(tutto));
        QVERIFY2(tutto.contains(QStringLiteral("|-1.250,00|")), qPrintable(tutto));
        // Mounted parts are printed in another layout, with quantity and price on the line of the
        // description, so their wide price needs a pattern of its own.
        QVERIFY2(tutto.contains(QRegularExpression(QStringLiteral("Montato 1 +Qtà 1 +€ 23\\.456,78 +#"))), qPrintable(tutto));
        // Each page must carry its own number and the right total. This also notices a page
        // without any text, which the split above drops: the numbers would no longer agree.
        for (const QString &pagina : pagine)
            QVERIFY2(pagina.contains(QStringLiteral("Pagina %1 di %2").arg(pagine.indexOf(pagina) + 1).arg(pagine.size())),
                     qPrintable(pagina));
    }
};

// Supplies the main function, with the application object that widgets need. The class is declared
// in a source file, so its moc output has to be included after it.
QTEST_MAIN(TestPannelliScheda)
#include "tst_pannelli_scheda.moc"
