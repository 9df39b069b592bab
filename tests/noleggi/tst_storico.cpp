// The rental archive: search, quantities, print, opening a rental.

#include "Ambiente.h"
#include "Prova.h"

#include "core/Finestre.h"
#include "core/Globali.h"
#include "core/StampaRighe.h"
#include "noleggi/F_NoleggioApparecchiature.h"
#include "noleggi/F_StoricoNoleggi.h"
#include "noleggi/Storico.h"
#include "platform/Griglia.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

using namespace noleggi;
using namespace prova;

namespace {

// Tests the rental archive from the query up to the window. The filters are typed texts, with
// dates as day/month/year, which queryStorico turns into a statement and its bound values; this
// function runs them and returns the keys in the order of the list. The quantities are then
// computed in two ways that must agree, once for all rentals and once through the paged grid. The
// last test drives the window itself through search, print and opening a rental, where row 0 of
// the grid holds the titles and column 0 the key.
QList<qint64> elenco(const FiltriStorico &f)
{
    const QueryStorico q = queryStorico(f);
    QList<qint64> chiavi;
    for (const auto &r : database().query(q.sql, q.valori).righe)
        chiavi << r[0].toLongLong();
    return chiavi;
}

Griglia *griglia(QWidget *f) { return Prova::controllo<Griglia>(f, "Griglia"); }

} // namespace

class TestStorico : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this before each test. The sheet is registered because finestra reaches it by
    // double click and never creates it itself.
    void init() { Finestre::registra<F_NoleggioApparecchiature>(); }

    // The rental runs from 1 to 31 March, and is listed when it shares at least one day with the
    // period searched. The bounds count: a search ending on 01/03 finds it, one starting on 01/04
    // does not.
    void periodo_data()
    {
        QTest::addColumn<QString>("dal");
        QTest::addColumn<QString>("al");
        QTest::addColumn<bool>("elencato");
        QTest::newRow("contiene entrambe") << "15/03/2021" << "20/03/2021" << true;
        QTest::newRow("contiene la prima") << "20/03/2021" << "10/04/2021" << true;
        QTest::newRow("contiene la seconda") << "15/02/2021" << "01/03/2021" << true;
        QTest::newRow("sta dentro") << "01/01/2021" << "31/12/2021" << true;
        QTest::newRow("aprile") << "01/04/2021" << "30/04/2021" << false;
    }
    void periodo()
    {
        QFETCH(QString, dal);
        QFETCH(QString, al);
        QFETCH(bool, elencato);
        Ambiente amb;
        // The end date carries a time of day, which must not keep the rental out of the list.
        const qint64 k = noleggio(1, "A", "2021-03-01", "2021-03-01", "2021-03-31 10:00:00");
        // A rental with an empty or null start is left out of every search by period.
        noleggio(2, "B", "2021-03-01", "", "2021-03-31");
        noleggio(3, "C", "2021-03-01", QVariant(), QVariant());
        QCOMPARE(elenco({dal, al, {}}), elencato ? QList<qint64>{k} : QList<qint64>{});
    }

    void unaDataSolaEStato()
    {
        Ambiente amb;
        const qint64 a = noleggio(1, "A", "2021-03-01", "2021-03-01", "2021-03-31", "In Corso");
        const qint64 b = noleggio(2, "B", "2021-05-01", "2021-05-01", "2021-05-31", "Dell'anno");
        const qint64 c = noleggio(3, "C", "2021-04-01", QVariant(), QVariant(), "Chiuso");
        // One date alone does not filter: all three are listed, the March rental included. The
        // order is by date with the newest first (May, April, March), not by key.
        QCOMPARE(elenco({"01/04/2021", "", ""}), (QList<qint64>{b, c, a}));
        // Text that is not a date counts as a date left empty.
        QCOMPARE(elenco({"01/04/2021", "non data", ""}), (QList<qint64>{b, c, a}));
        // The apostrophe would end a quoted text if the state were written into the statement; it
        // is passed as a bound value.
        QCOMPARE(elenco({"", "", "Dell'anno"}), QList<qint64>{b});
    }

    void quantita()
    {
        Ambiente amb;
        const qint64 a = noleggio(1), b = noleggio(2), c = noleggio(3);
        riga(a, "X", 2);
        riga(a, "Y", 3);
        // Not a rented row, so its 7 stays out of the sum: 2 + 3 = 5.
        riga(a, "Z", 7, 0, 0, 0, "Scarico");
        riga(b, "X", 2.5);
        riga(b, "Y", 0.5);
        const auto q = quantitaNoleggiate(database(), {});
        QCOMPARE(q.value(a), qint64(5));
        QCOMPARE(q.value(b), qint64(2));   // 2.5 rounds to 2, then 2.5 to 2
        // A rental without rented rows counts as 0, even if the map has no entry for it.
        QCOMPARE(q.value(c, 0), qint64(0));

        // The list read a page at a time gives each rental the same quantity, and its
        // first screen walks the date's index.
        Griglia g;
        g.collega(database(), elencoStorico({}));
        QCOMPARE(g.rows(), 4);
        for (int r = 1; r < g.rows(); ++r)
            QCOMPARE(g.textMatrix(r, 7), QString::number(q.value(g.textMatrix(r, 0).toLongLong(), 0)));
        // The plan is read first without statistics and then with them, because SQLite may choose
        // another index once ANALYZE has run. The order matters, as the statistics stay in the
        // archive.
        for (const bool statistiche : {false, true}) {
            if (statistiche)
                database().esegui(QStringLiteral("ANALYZE"));
            const Griglia::Elenco e = elencoStorico({"", "", "Attivo"});
            const QString piano = Prova::piano(database(), e.primaSchermata(), e.valori);
            // A temporary B-tree in the plan would mean that rows are collected and sorted before
            // the first can be shown.
            QVERIFY2(piano.contains("USING INDEX") && !piano.contains("TEMP B-TREE"), qPrintable(piano));
        }
    }

    void finestra()
    {
        Ambiente amb;
        const qint64 a = noleggio(1, "ROSSI", "2021-03-01");
        const qint64 b = noleggio(2, "UN CLIENTE DAL NOME MOLTO LUNGO", "2021-04-01");
        riga(b, "X", 2);
        riga(b, "Y", 3);
        auto *f = Finestre::mostra<F_StoricoNoleggi>();
        Griglia *g = griglia(f);
        QCOMPARE(g->rows(), 3);
        // The second rental comes first because its date is later.
        QCOMPARE(g->textMatrix(1, 0), QString::number(b));
        QCOMPARE(g->textMatrix(1, 7), QString("5"));
        QCOMPARE(g->textMatrix(2, 7), QString("0"));
        QCOMPARE(g->textMatrix(0, 7), QString("Q.tà App."));

        // The print of the list as shown.
        Prova::clicca(f, "StampaContratto");
        const QStringList linee = Stampe::righe(database());
        // Six lines are fixed and each rental adds one, so two rentals make 8 and the empty list
        // below makes 6.
        QCOMPARE(linee.size(), 8);
        QVERIFY(linee[0].startsWith("Data di Stampa: "));
        QCOMPARE(linee[3], QString("N°   |Data       |Dal        |Al         |Cliente                |Stato      "
                                   "|Q.tà App.|"));
        QCOMPARE(linee[3].size(), 88);
        QCOMPARE(linee[4], Stampe::righello());
        // The client is cut to the 23 characters of its column.
        QVERIFY(linee[5].contains("|UN CLIENTE DAL NOME MOL|"));
        // The quantity is aligned to the right in 9 characters.
        QVERIFY(linee[5].endsWith("        5|"));

        // A search that finds nothing: the empty list's print.
        Prova::controllo<QComboBox>(f, "Stato")->setEditText("Nessuno");
        Prova::clicca(f, "AggiornaArticolo");
        QCOMPARE(g->rows(), 1);
        Prova::clicca(f, "StampaContratto");
        QCOMPARE(Stampe::righe(database()).size(), 6);

        // "C" empties the filters only.
        Prova::clicca(f, "Command2");
        QCOMPARE(Prova::controllo<QComboBox>(f, "Stato")->currentText(), QString());
        // The grid keeps the old result, titles only, until the search is run again.
        QCOMPARE(g->rows(), 1);
        Prova::clicca(f, "AggiornaArticolo");
        QCOMPARE(g->rows(), 3);

        // Double click opens the rental; with changes on the sheet, its question first.
        g->setRow(2);
        emit g->click(2, 1);
        emit g->dblClick(2, 1);
        // Carries out pending deleteLater calls now, as the test does not return to an event loop
        // by itself.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto *scheda = Finestre::istanza<F_NoleggioApparecchiature>();
        QVERIFY(scheda);
        QCOMPARE(Prova::controllo<QLineEdit>(scheda, "Indice")->text(), QString::number(a));
        // The sheet now has a change to save but lacks a required field, so the save asked for
        // below must fail.
        Prova::controllo<QComboBox>(scheda, "Cliente")->setEditText(QString());
        Prova::controllo<QLineEdit>(scheda, "Indirizzo")->setText("Via Cambiata");
        g->setRow(1);
        emit g->click(1, 1);
        // The answers are prepared before the double click, because the dialogs appear while it is
        // being handled. Saying yes leads to a refused save, so the sheet stays on rental a
        // instead of moving to b.
        amb.copione()
            .messaggio("SALVARE LE MODIFICHE APPORTATE?", Dialoghi::Risposta::Si)
            .messaggio("VALORIZZARE IN MODO CORRETTO I CAMPI OBBLIGATORI: IL CAMPO Cliente E' VUOTO O NON E' CORRETTO");
        emit g->dblClick(1, 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        scheda = Finestre::istanza<F_NoleggioApparecchiature>();
        QCOMPARE(Prova::controllo<QLineEdit>(scheda, "Indice")->text(), QString::number(a));
    }
};

QTEST_MAIN(TestStorico)
#include "tst_storico.moc"
