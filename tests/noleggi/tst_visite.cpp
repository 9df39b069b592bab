// The meter arithmetic as a table, and the interventions panel driven alone.

#include "Ambiente.h"
#include "Prova.h"

#include "noleggi/PannelloVisite.h"
#include "noleggi/Visite.h"
#include "platform/Griglia.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

using namespace noleggi;
using namespace prova;

namespace {

using Prova::testo;
using Prova::scrivi;

// Covers the visits to a rented machine, first as plain arithmetic on meter readings and then
// through the panel where they are entered. Banco stores a rental, an article and a rented row,
// then shows a panel with that row selected, so an Ambiente must exist before it. The tests type
// into the fields by name, press the buttons and look in the table for what was stored. Visits
// written straight to the archive are followed by selecting the row again, so that the panel reads
// them. Expected messages are queued before the click that causes them.
Griglia *griglia(QWidget *p) { return Prova::controllo<Griglia>(p, "Griglia"); }

// Emitting click by hand does not change the current row, so it is set first, as a real click
// would.
void clickRiga(Griglia *g, int riga)
{
    g->setRow(riga);
    emit g->click(riga, 2);
}

// A panel on its own, for a stored rental and one rented row.
struct Banco {
    qint64 noleggio = 0;
    qint64 riga = 0;
    qint64 articolo = 0;
    // Owned by the bench, so the panel is destroyed together with it.
    std::unique_ptr<PannelloVisite> pannello;

    // The defaults are the figures used throughout: initial readings 1000 and 500, costs 0,02 and
    // 0,10 per count. An empty QVariant gives an article without that cost.
    explicit Banco(double iniziale1 = 1000, double iniziale2 = 500, QVariant costo1 = 0.02, QVariant costo2 = 0.1)
    {
        // The members noleggio, articolo and riga hide the helpers of the same names, hence the
        // prova:: prefix.
        noleggio = prova::noleggio(1);
        articolo = prova::articolo("FOT", "Fotocopiatrice", true, costo1, costo2);
        riga = prova::riga(noleggio, "Fotocopiatrice", 1, iniziale1, iniziale2, articolo);
        // A local copy lets the function given to the panel hold the key itself rather than a
        // pointer to the bench. A key of 0 from that function stands for a rental not yet saved.
        const qint64 n = noleggio;
        pannello = std::make_unique<PannelloVisite>(ContestoVisite{[n] { return n; }});
        pannello->show();
        seleziona(riga, iniziale1, iniziale2);
    }
    // Changes only the selection in the panel, not the archive. The article and the description
    // stay those of the first row, whichever key is passed.
    void seleziona(qint64 r, double i1, double i2)
    {
        pannello->selezionaRiga({r, articolo, "Fotocopiatrice", i1, i2});
    }
    QWidget *p() const { return pannello.get(); }
};

} // namespace

class TestVisite : public QObject {
    Q_OBJECT

private slots:
    void totali()
    {
        // The example: initial 1000/500, visits 1600/- and 1400/800, costs 0,02 and 0,10.
        const Totali t = calcolaTotali({{1600, 0}, {1400, 800}}, 1000, 500, "0,02", "0,10");
        // The newest visit has no second reading, so the second total comes from the older one:
        // 1600 - 1000 = 600 and 800 - 500 = 300. The prices are 600 x 0,02 = 12,00 and 300 x 0,10
        // = 30,00, together 42,00.
        QCOMPARE(t.totaleContatore1, QString("600"));
        QCOMPARE(t.totaleContatore2, QString("300"));
        QCOMPARE(t.prezzoContatore1, QString("12,00"));
        QCOMPARE(t.prezzoContatore2, QString("30,00"));
        QCOMPARE(t.totale, QString("42,00"));
        // Without visits the count is left blank, while the prices still read 0,00.
        const Totali vuoto = calcolaTotali({}, 1000, 500, "0,02", "0,10");
        QCOMPARE(vuoto.totaleContatore1, QString());
        QCOMPARE(vuoto.prezzoContatore1, QString("0,00"));
        QCOMPARE(vuoto.totale, QString("0,00"));
        QCOMPARE(costoMostrato(std::nullopt), QString("0"));
        // A cost counts as its box shows it.
        QCOMPARE(costoMostrato(0.0125), QString("0,01"));
        // 100 counts at the displayed 0,01 make 1,00; the stored 0.0125 would have made 1,25.
        QCOMPARE(calcolaTotali({{1100, 0}}, 1000, 0, costoMostrato(0.0125), "0").prezzoContatore1, QString("1,00"));
        QCOMPARE(calcolaTotali({{1100, 0}}, 1000, 0, costoMostrato(std::nullopt), "0").prezzoContatore1,
                 QString("0,00"));
    }

    // A position of -1 stands for a visit not yet stored, otherwise it is the visit's place in the
    // list. The texts p1 and p2 are the prices already in the boxes, which stay when there is no
    // reading to price.
    void calcolaPrezzi_data()
    {
        QTest::addColumn<double>("lettura1");
        QTest::addColumn<double>("lettura2");
        QTest::addColumn<int>("posizione");
        QTest::addColumn<QString>("prezzo1");
        QTest::addColumn<QString>("prezzo2");
        // Visits (newest first) 1600/- and 1400/800; initial 1000/500; costs 0,02 and 0,10.
        QTest::newRow("nuova visita") << 1700.0 << 900.0 << -1 << "2,00" << "10,00";
        // The visit is compared with the next older one and not with itself: (1600 - 1400) x 0,02
        // = 4,00. Its second reading is 0, meaning none, so p2 is kept.
        QTest::newRow("visita caricata") << 1600.0 << 0.0 << 0 << "4,00" << "p2";
        // Nothing is older than this visit, so it counts from the initial readings: 400 x 0,02 =
        // 8,00 and 300 x 0,10 = 30,00.
        QTest::newRow("la piu' vecchia") << 1400.0 << 800.0 << 1 << "8,00" << "30,00";
        QTest::newRow("solo lettura 1") << 1700.0 << 0.0 << -1 << "2,00" << "p2";
        QTest::newRow("entrambe 0") << 0.0 << 0.0 << -1 << "p1" << "p2";
        // A reading below the previous one gives a negative price, 1500 - 1600 = -100 counts, and
        // is not brought up to zero.
        QTest::newRow("lettura piu' bassa") << 1500.0 << 0.0 << -1 << "-2,00" << "p2";
    }
    void calcolaPrezzi()
    {
        QFETCH(double, lettura1);
        QFETCH(double, lettura2);
        QFETCH(int, posizione);
        QFETCH(QString, prezzo1);
        QFETCH(QString, prezzo2);
        const Prezzi p = noleggi::calcolaPrezzi(lettura1, lettura2, {{1600, 0}, {1400, 800}}, posizione, 1000, 500,
                                                "0,02", "0,10", {"p1", "p2"});
        QCOMPARE(p.prezzo1, prezzo1);
        QCOMPARE(p.prezzo2, prezzo2);
        // The first visit of a row prices from the initial readings.
        QCOMPARE(noleggi::calcolaPrezzi(1200, 0, {}, -1, 1000, 500, "0,02", "0,10", {}).prezzo1, QString("4,00"));
    }

    void grigliaETotali()
    {
        Ambiente amb;
        Banco b;
        visita(b.riga, "2024-05-01", 1400, 800, 8, 30, true);
        visita(b.riga, "2024-06-01", 1600, 0, 4, 0);
        // The visits were stored after the bench had selected the row, so it is selected again to
        // load them.
        b.seleziona(b.riga, 1000, 500);
        Griglia *g = griglia(b.p());
        QCOMPARE(g->rows(), 3);
        // The June visit comes first although it was stored second: the list runs from the newest
        // to the oldest.
        QCOMPARE(g->textMatrix(1, 6), QString("1600"));
        // A reading or price of 0 is shown as a blank cell.
        QCOMPARE(g->textMatrix(1, 7), QString());
        QCOMPARE(g->textMatrix(1, 10), QString());
        QCOMPARE(g->textMatrix(2, 10), QString("30,00"));
        QCOMPARE(g->textMatrix(2, 11), QString("Saldato"));
        QCOMPARE(testo(b.p(), "PrezzoAScatto"), QString("0,02"));
        QCOMPARE(testo(b.p(), "TotaleContatore1"), QString("600"));
        QCOMPARE(testo(b.p(), "TotaleContatore2"), QString("300"));
        QCOMPARE(testo(b.p(), "Totale"), QString("42,00"));
        QCOMPARE(testo(b.p(), "TMPContatoreIniziale1"), QString("1000"));
    }

    // An article with null costs shows 0 in both cost boxes, and the price is still worked out as
    // 0,00 instead of being left blank.
    void costiNulli()
    {
        Ambiente amb;
        Banco b(1000, 500, QVariant(), QVariant());
        QCOMPARE(testo(b.p(), "PrezzoAScatto"), QString("0"));
        QCOMPARE(testo(b.p(), "PrezzoAScatto2"), QString("0"));
        QCOMPARE(testo(b.p(), "TotaleContatore1"), QString());
        QCOMPARE(testo(b.p(), "PrezzoContatore1"), QString("0,00"));
    }

    void aggiuntaEControlli()
    {
        Ambiente amb;
        Banco b;
        // A bad date.
        scrivi(b.p(), "DataIntervento", "31/02/2024");
        // February has no 31st, so the date is refused and the focus goes back to its field for
        // correction.
        amb.copione().messaggio("VALORIZZARE CORRETTAMENTE I CAMPI");
        Prova::clicca(b.p(), "Ins");
        QCOMPARE(b.p()->focusWidget(), Prova::controllo(b.p(), "DataIntervento"));
        // A date only.
        scrivi(b.p(), "DataIntervento", "10/05/2024");
        Prova::clicca(b.p(), "Ins");
        // Fields left empty are stored as 0 or as empty text, not as null.
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaAssociataNoleggi WHERE IndiceAssociato = ? AND Data = '2024-05-10' "
                       "AND Tecnico = '' AND Contatore1 = 0 AND Prezzo2 = 0 AND Saldato = 0", {b.riga}), 1);
        // Storing a visit clears the entry row for the next one.
        QCOMPARE(testo(b.p(), "DataIntervento"), QString());
        // The Enter chain ends on Prezzo2, which stores; "." types ",".
        scrivi(b.p(), "DataIntervento", "11/05/2024");
        Prova::invio(Prova::controllo(b.p(), "DataIntervento"));
        QCOMPARE(b.p()->focusWidget(), Prova::controllo(b.p(), "TecnicoIntervento"));
        // A point typed in a reading does not make decimals: 12345 is stored. In a price it
        // becomes the decimal comma, so 12.5 shows as 12,5 and is stored as 12.5.
        Prova::digita(Prova::controllo(b.p(), "Contatore1"), "12.345");
        Prova::invio(Prova::controllo(b.p(), "Contatore1"));
        Prova::invio(Prova::controllo(b.p(), "Contatore2"));
        Prova::digita(Prova::controllo(b.p(), "Prezzo1"), "12.5");
        QCOMPARE(testo(b.p(), "Prezzo1"), QString("12,5"));
        Prova::invio(Prova::controllo(b.p(), "Prezzo1"));
        QCOMPARE(b.p()->focusWidget(), Prova::controllo(b.p(), "Prezzo2"));
        Prova::invio(Prova::controllo(b.p(), "Prezzo2"));
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaAssociataNoleggi WHERE Contatore1 = 12345 AND Prezzo1 = 12.5"), 1);
        // After storing, the focus is back on the date, ready for another visit.
        QCOMPARE(b.p()->focusWidget(), Prova::controllo(b.p(), "DataIntervento"));
        // Letters in a reading.
        scrivi(b.p(), "DataIntervento", "12/05/2024");
        scrivi(b.p(), "Contatore2", "tanti");
        amb.copione().messaggio("IL CAMPO Contatore 2 DEVE CONTENERE UN NUMERO");
        Prova::clicca(b.p(), "Ins");
        // Still the two visits stored above: neither the bad date nor the letters added one.
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaAssociataNoleggi"), 2);
    }

    void suNoleggioNonSalvato()
    {
        Ambiente amb;
        // The rental's key is 0, so there is nothing to attach a visit to and the panel asks for a
        // rental first.
        PannelloVisite p(ContestoVisite{[] { return qint64(0); }});
        scrivi(&p, "DataIntervento", "10/05/2024");
        amb.copione().messaggio("SELEZIONARE UN NOLEGGIO");
        Prova::clicca(&p, "Ins");
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaAssociataNoleggi"), 0);
    }

    void modificaCancellazioneEAltraRiga()
    {
        Ambiente amb;
        Banco b;
        // The price has a third decimal so that the test can tell whether the stored value or the
        // displayed one is written back.
        visita(b.riga, "2024-05-01", 1400, 800, 8.004, 30, true);
        b.seleziona(b.riga, 1000, 500);
        // Delete with nothing selected.
        amb.copione().messaggio("SELEZIONARE L'INTERVENTO DA CANCELLARE");
        emit griglia(b.p())->dblClick(0, 0);
        // Change without touching: stored back as shown.
        clickRiga(griglia(b.p()), 1);
        QVERIFY(Prova::controllo<QCheckBox>(b.p(), "Saldato")->isChecked());
        Prova::clicca(b.p(), "Ins");
        // With a visit selected the button updates it; the count stays at 1.
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaAssociataNoleggi"), 1);
        // 8.004 was shown as 8,00 and is now stored as 8.
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaAssociataNoleggi WHERE Prezzo1 = 8 AND Saldato = 1 AND "
                       "Contatore2 = 800"), 1);
        // "CALCOLA PREZZI" on the loaded (oldest) visit prices from the initial readings.
        clickRiga(griglia(b.p()), 1);
        // (1400 - 1000) x 0,02 = 8,00 and (800 - 500) x 0,10 = 30,00.
        Prova::clicca(b.p(), "CalcolaPrezzi");
        QCOMPARE(testo(b.p(), "Prezzo1"), QString("8,00"));
        QCOMPARE(testo(b.p(), "Prezzo2"), QString("30,00"));

        // Another rented row: the entry row empties, ">>" adds to it and leaves the other alone.
        const qint64 altra = riga(b.noleggio, "Stampante", 1, 0, 0, b.articolo);
        // Loads a visit of the first row before changing rows. If that selection survived the
        // change, the button below would overwrite this visit instead of adding one to the other
        // row.
        clickRiga(griglia(b.p()), 1);
        b.seleziona(altra, 0, 0);
        QCOMPARE(testo(b.p(), "DataIntervento"), QString());
        QCOMPARE(griglia(b.p())->rows(), 1);
        scrivi(b.p(), "DataIntervento", "20/05/2024");
        Prova::clicca(b.p(), "Ins");
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaAssociataNoleggi WHERE IndiceAssociato = ?", {b.riga}), 1);
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaAssociataNoleggi WHERE IndiceAssociato = ?", {altra}), 1);

        // Double click deletes the visit.
        clickRiga(griglia(b.p()), 1);
        emit griglia(b.p())->dblClick(1, 2);
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaAssociataNoleggi WHERE IndiceAssociato = ?", {altra}), 0);
        // The visit left is the one on the first row.
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaAssociataNoleggi"), 1);
    }

    void tecnici()
    {
        Ambiente amb;
        // One name is entered twice and must appear once, with the list in alphabetical order.
        for (const char *n : {"Rossi", "Bianchi", "Rossi", "Verdi"})
            database().inserisci("TabellaTecnici", {{"Tecnico", n}});
        Banco b;
        b.pannello->CaricaTecnici_Click();
        auto *c = Prova::controllo<QComboBox>(b.p(), "TecnicoIntervento");
        QStringList voci;
        for (int i = 0; i < c->count(); ++i)
            voci << c->itemText(i);
        QCOMPARE(voci, (QStringList{"Bianchi", "Rossi", "Verdi"}));
        // Only picked from the list.
        c->setFocus();
        Prova::digita(c, "zz");
        QCOMPARE(c->currentText(), QString());
    }
};

QTEST_MAIN(TestVisite)
#include "tst_visite.moc"
