/*
 * Tests the article functions of the magazzino namespace against a real archive: the paged list,
 * the stock figure, the lookups by code and by key, the deletion of price lists and the
 * incremental search. Each test builds an Ambiente first and then fills the tables through the
 * shared database instance, mostly with the two static helpers. What the functions return is then
 * checked against fixed expected values, or against a second way of computing the same figure. The
 * data-driven tests pair a _data slot, which declares columns and rows, with a slot of the same
 * name that runs once for each row.
 */
#include "Ambiente.h"
#include "record/Routines.h"
#include "magazzino/Articoli.h"
#include "magazzino/RicercaArticoli.h"
#include "magazzino/SchedaArticolo.h"
#include "database/Database.h"
#include "platform/Griglia.h"

#include <QComboBox>
#include <QtTest>

using namespace magazzino;

class TestArticoli : public QObject {
    Q_OBJECT

    static db::Database &db() { return db::Database::istanza(); }

    // Returns the key that inserisci gives for the new row, which the tests then use as
    // IndiceArticolo. The kind is a QVariant so that a caller can also store Null, which is a
    // different case from 0.
    static qint64 articolo(const QString &codice, const QString &descrizione, const QVariant &apparecchiatura)
    {
        return db().inserisci(QStringLiteral("TabellaArticoli"),
                              {QStringLiteral("CodiceArticolo"), QStringLiteral("DescrizioneArticolo"),
                               QStringLiteral("Apparecchiatura")},
                              {codice, descrizione, apparecchiatura});
    }
    // Both the kind and the quantity can be Null here, and the article key is not checked:
    // giacenzaPerTipi passes 0 on purpose to store a movement that belongs to no article.
    static void movimento(qint64 articolo, const QVariant &tipo, const QVariant &qta)
    {
        db().inserisci(QStringLiteral("TabellaMovimentiArticoli"),
                       {QStringLiteral("IndiceArticolo"), QStringLiteral("Tipo"), QStringLiteral("Qta")},
                       {articolo, tipo, qta});
    }

private slots:
    // The article list read a page at a time shows each row's price and stock as the list
    // read whole did, and its first screen walks the description's index.
    void elencoAPagine()
    {
        Ambiente amb;
        // Codes are distinct but descriptions repeat every 70 articles, so "Articolo 0" belongs to
        // articles 0, 70, 140, 210 and 280. The paged read therefore has to keep its order across
        // rows with equal descriptions.
        for (int i = 0; i < 300; ++i) {
            const qint64 a = articolo(QStringLiteral("C%1").arg(i), QStringLiteral("Articolo %1").arg(i % 70), 0);
            // Odd articles get two price lists and even ones a single list, so a join that
            // multiplied rows would show up. Every fifth article has a Null price, which the grid
            // must format as the reference does.
            for (int listino = 1; listino <= 1 + i % 2; ++listino)
                db().inserisci(QStringLiteral("TabellaListino"),
                               {{QStringLiteral("IndiceArticolo"), a}, {QStringLiteral("NumeroListino"), listino},
                                {QStringLiteral("Prezzo"), i % 5 ? QVariant(i * 1.005) : QVariant()}});
            // The quantities are chosen to leave binary rounding residue and negative stock. For i
            // = 1 the loads are 0.1 and 0.2 and the Intervento takes 1, which gives -0.7; the
            // Noleggio of 5 must not count.
            movimento(a, "Documento di Carico", 0.1 * i);
            movimento(a, "Documento di Carico", 0.2);
            movimento(a, "Intervento", i % 3);
            movimento(a, "Noleggio", 5);
        }
        magazzino::Filtri f;
        // The reference is the whole query run at once. The grid below gets its rows through
        // elencoArticoli, built from the same filter, so both sides must agree row by row and in
        // the same order.
        const magazzino::Interrogazione q = magazzino::interrogazioneElenco(f);
        const db::Risultato atteso = db().query(q.sql, q.valori);
        Griglia g;
        g.collega(db(), magazzino::elencoArticoli(f));
        // Row 0 of the grid is the heading, hence the extra row here, the loop that starts at 1
        // and the r - 1 used to index the result.
        QCOMPARE(g.rows(), atteso.conta() + 1);
        for (int r = 1; r < g.rows(); ++r) {
            const QVariantList &riga = atteso.righe[size_t(r - 1)];
            QCOMPARE(g.textMatrix(r, 0), Griglia::testoValore(riga.at(0)));
            QCOMPARE(g.textMatrix(r, 7), Griglia::testoValore(riga.at(7)));
            QCOMPARE(g.textMatrix(r, 5), FormattaValuta(riga.at(5).toDouble()));
            // The stock shown in grid column 8 is not compared with a result column of its own: it
            // is worked out from the two sums in result columns 9 and 10.
            QCOMPARE(g.textMatrix(r, 8), numeroSemplice(giacenzaDaSomme(riga.at(9).toDouble(), riga.at(10).toDouble())));
        }
        // The order of the passes matters. ANALYZE leaves its statistics in the database and
        // SQLite's planner may choose another plan because of them, so the pass without statistics
        // has to come first.
        for (const bool statistiche : {false, true}) {
            if (statistiche)
                db().esegui(QStringLiteral("ANALYZE"));
            const Griglia::Elenco e = magazzino::elencoArticoli(f);
            const QString piano = Prova::piano(db(), e.primaSchermata(), e.valori);
            // In SQLite's plan text this means that table alias a is read in index order. A
            // temporary B-tree for ORDER BY would mean that the rows are collected and sorted
            // before the first one can be shown, which defeats reading by pages.
            QVERIFY2(piano.contains("SCAN a USING INDEX"), qPrintable(piano));
            QVERIFY2(!piano.contains("TEMP B-TREE FOR ORDER BY"), qPrintable(piano));
        }
    }

    // Movements as "kind=qty" separated by ";": "~" is a Null kind, "" an empty one,
    // a missing quantity is Null.
    void giacenzaPerTipi_data()
    {
        QTest::addColumn<QString>("movimenti");
        QTest::addColumn<QString>("attesa");
        QTest::newRow("nessun movimento") << "" << "0";
        // Stock may go below zero: three unloads of 1 with no load give -3.
        QTest::newRow("solo uscite") << "Documento di Scarico=1;Intervento=1;Riparazione=1" << "-3";
        // 10 + 2.5 - 4 - 1 = 7.5, shown with a decimal comma although the movements are written
        // with a point.
        QTest::newRow("decimali") << "Documento di Carico=10;Documento di Carico=2.5;Documento di Scarico=4;Intervento=1"
                                  << "7,5";
        QTest::newRow("apparecchiature e noleggi non contano")
            << "Documento di Carico=5;Apparecchiature=3;Noleggio=2" << "5";
        QTest::newRow("tipo Null non conta") << "Documento di Carico=5;~=3" << "5";
        // "=3" splits into an empty kind and a quantity of 3. An empty text is not Null, so it is
        // subtracted like any unlisted kind: 5 - 3 = 2.
        QTest::newRow("tipo vuoto esce") << "Documento di Carico=5;=3" << "2";
        QTest::newRow("altro tipo esce") << "Documento di Carico=5;Vendita banco=1" << "4";
        // A Null quantity adds nothing and must not turn the whole sum into Null, whether it
        // stands on a load or on an unload.
        QTest::newRow("quantita Null") << "Documento di Carico=5;Documento di Carico;Intervento" << "5";
        QTest::newRow("tipo senza maiuscole") << "documento di carico=2" << "2";
        QTest::newRow("senza zeri in coda") << "Documento di Carico=1.25" << "1,25";
        // In doubles 0.1 + 0.2 - 0.3 leaves about 5.6e-17. The expected "0" shows that such a
        // residue must not reach the displayed stock.
        QTest::newRow("somme a cifre mostrate") << "Documento di Carico=0.1;Documento di Carico=0.2;Intervento=0.3"
                                                << "0";
    }
    void giacenzaPerTipi()
    {
        QFETCH(QString, movimenti);
        QFETCH(QString, attesa);
        Ambiente amb;
        const qint64 a = articolo("A1", "Articolo", 0);
        const qint64 altro = articolo("A2", "Altro", 0);
        movimento(altro, "Documento di Carico", 100);   // another article's rows never count
        // This movement hangs from key 0, which no article has. It must not lower the stock of the
        // article under test.
        movimento(0, "Documento di Scarico", 100);
        for (const QString &m : movimenti.split(u';', Qt::SkipEmptyParts)) {
            const QStringList p = m.split(u'=');
            const QVariant tipo = p.at(0) == QLatin1String("~") ? QVariant() : QVariant(p.at(0));
            // A part without "=" gives a one-element list, and the quantity is then stored as Null
            // rather than as 0.
            movimento(a, tipo, p.size() > 1 ? QVariant(p.at(1).toDouble()) : QVariant());
        }
        QCOMPARE(numeroSemplice(giacenza(db(), a)), attesa);

        // The grouped sums give the same stock as the one-article function.
        const db::Risultato r = db().query(QStringLiteral("SELECT m.IndiceArticolo, ") + sommeGiacenza("m")
                                           + QStringLiteral(" FROM TabellaMovimentiArticoli m WHERE m.IndiceArticolo "
                                                            "= ? GROUP BY m.IndiceArticolo"),
                                           {a});
        // With no movements GROUP BY returns no row at all, not a row of zeros, so the empty
        // result has to be read as stock 0. The columns Caricata and Scaricata are named by the
        // fragment that sommeGiacenza returns.
        const double gruppo = r.vuoto() ? 0 : giacenzaDaSomme(r.prima().numero("Caricata"), r.prima().numero("Scaricata"));
        QCOMPARE(numeroSemplice(gruppo), attesa);
    }

    void letturaPerAmbito_data()
    {
        QTest::addColumn<int>("ambito");
        QTest::addColumn<QString>("codice");
        QTest::addColumn<bool>("trovato");
        QTest::newRow("tutti: apparecchiatura") << int(Ambito::Tutti) << "APP" << true;
        QTest::newRow("tutti: ricambio") << int(Ambito::Tutti) << "RIC" << true;
        QTest::newRow("apparecchiature: apparecchiatura") << int(Ambito::Apparecchiature) << "APP" << true;
        QTest::newRow("apparecchiature: ricambio") << int(Ambito::Apparecchiature) << "RIC" << false;
        QTest::newRow("ricambi: apparecchiatura") << int(Ambito::Ricambi) << "APP" << false;
        QTest::newRow("ricambi: ricambio") << int(Ambito::Ricambi) << "RIC" << true;
        // The apostrophe would end an SQL literal early if the code were pasted into the statement
        // as it stands.
        QTest::newRow("codice con apice") << int(Ambito::Tutti) << "D'A" << true;
        QTest::newRow("codice assente") << int(Ambito::Tutti) << "ZZZ" << false;
        QTest::newRow("codice in minuscolo") << int(Ambito::Tutti) << "app" << true;
    }
    void letturaPerAmbito()
    {
        QFETCH(int, ambito);
        QFETCH(QString, codice);
        QFETCH(bool, trovato);
        Ambiente amb;
        const qint64 app = articolo("APP", "Caldaia", 1);
        articolo("RIC", "Guarnizione", 0);
        articolo("D'A", "Apice", 0);
        const auto a = articoloPerCodice(db(), codice, Ambito(ambito));
        QCOMPARE(bool(a), trovato);
        // The comparison ignores case because the row that asks for "app" must find the article
        // stored as "APP".
        if (a)
            QCOMPARE(a->codice.toUpper(), codice.toUpper());
        // The lookup by key always asks for APP, whatever code the row names. APP is equipment, so
        // it is found in every scope but Ricambi.
        QCOMPARE(bool(articoloPerIndice(db(), app, Ambito(ambito))), ambito != int(Ambito::Ricambi));
    }

    void letturaCompleta()
    {
        Ambiente amb;
        const qint64 a = db().inserisci(
            "TabellaArticoli",
            {"CodiceArticolo", "DescrizioneArticolo", "Iva", "Um", "Stato", "Apparecchiatura", "CostoScattoContatore"},
            {"C1", "Copiatrice", 22, "PZ", 1, 1, 0.05});
        const auto letto = articoloPerIndice(db(), a);
        QVERIFY(letto);
        QCOMPARE(letto->descrizione, QStringLiteral("Copiatrice"));
        QCOMPARE(letto->iva.toDouble(), 22.0);
        QCOMPARE(letto->apparecchiatura, 1);
        QCOMPARE(letto->costoScattoContatore.toDouble(), 0.05);
        // The insert leaves out this column and the brand. Both come back as nothing: a Null
        // variant here, an empty string for the brand.
        QVERIFY(letto->costoScattoContatore2.isNull());
        QVERIFY(letto->marca.isEmpty());
        QVERIFY(!articoloPerIndice(db(), 0));
        // The archive holds a single article at this point, so a + 1 is a key that no row has.
        QVERIFY(!articoloPerIndice(db(), a + 1));
        // Two old rows with one code: the older one.
        articolo("C1", "Doppione", 0);
        QCOMPARE(articoloPerCodice(db(), "C1")->indice, a);
    }

    // A price list is deleted only from its own article, and never the article's last one; a
    // fault at any statement leaves the lists as they were.
    void listinoCancellatoDalSuoArticolo()
    {
        Ambiente amb;
        const qint64 a = articolo("A1", "Caldaia", 1), b = articolo("B1", "Filtro", 0);
        const auto listino = [](qint64 articolo, int numero) {
            return db().inserisci(QStringLiteral("TabellaListino"), {{QStringLiteral("IndiceArticolo"), articolo},
                                                                     {QStringLiteral("NumeroListino"), numero}});
        };
        const qint64 a1 = listino(a, 1), a2 = listino(a, 2), b1 = listino(b, 1);
        listino(b, 2);
        // Ordering by Indice makes two snapshots equal exactly when the rows are, so plain text
        // comparison is enough.
        const auto istantanea = [] { return Prova::comeTesto(db(), "SELECT * FROM TabellaListino ORDER BY Indice"); };
        const QString prima = istantanea();
        // b1 belongs to article b. The answer is still Eliminato, so that outcome does not prove
        // that a row went; the unchanged snapshot does the real check.
        QCOMPARE(eliminaListino(db(), a, b1), EsitoEliminaListino::Eliminato);
        QCOMPARE(istantanea(), prima);

        QVERIFY(Prova::guastoInOgniIstruzione(
                    [&] { QCOMPARE(eliminaListino(db(), a, a2), EsitoEliminaListino::Eliminato); }, istantanea)
                > 0);
        // With one list left, group_concat yields just its key and the conversion works. Two keys
        // joined by a comma would not convert to a number and would not match a1.
        QCOMPARE(db().scalare("SELECT group_concat(Indice) FROM TabellaListino WHERE IndiceArticolo = ?", {a}).toLongLong(),
                 a1);
        QCOMPARE(eliminaListino(db(), a, a1), EsitoEliminaListino::UnicoListino);
        // An article without lists gets its own outcome, distinct from the refusal to remove the
        // last list. The a1 passed here belongs to another article and stays.
        QCOMPARE(eliminaListino(db(), articolo("C1", "Nuovo", 0), a1), EsitoEliminaListino::NessunaRiga);
        // The three survivors are a1, b1 and the second list of b, whose key is not kept.
        QCOMPARE(db().scalare("SELECT count(*) FROM TabellaListino").toInt(), 3);
    }

    void ricercaNelloAmbito_data()
    {
        QTest::addColumn<int>("campo");
        QTest::addColumn<int>("ambito");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QStringList>("voci");
        QTest::newRow("codice, tutti") << int(Campo::Codice) << int(Ambito::Tutti) << ""
                                       << QStringList{"A1", "A2", "B1"};
        QTest::newRow("codice, apparecchiature") << int(Campo::Codice) << int(Ambito::Apparecchiature) << ""
                                                 << QStringList{"A2"};
        // The text is a starting point, not a filter: entries from "A2" onward are wanted. A2
        // itself is equipment and falls outside the scope, so B1 is the first one left.
        QTest::newRow("codice, ricambi dal testo") << int(Campo::Codice) << int(Ambito::Ricambi) << "A2"
                                                   << QStringList{"B1"};
        QTest::newRow("descrizione, ricambi") << int(Campo::Descrizione) << int(Ambito::Ricambi) << ""
                                              << QStringList{"Filtro", "Guarnizione"};
        // The apostrophe sorts before the letters, so "Guarnizione" comes after "Gu'", while
        // "Caldaia" and "Filtro" come before it.
        QTest::newRow("descrizione con apice") << int(Campo::Descrizione) << int(Ambito::Tutti) << "Gu'"
                                               << QStringList{"Guarnizione"};
        QTest::newRow("niente dopo il testo") << int(Campo::Codice) << int(Ambito::Tutti) << "Zz'" << QStringList{};
    }
    void ricercaNelloAmbito()
    {
        QFETCH(int, campo);
        QFETCH(int, ambito);
        QFETCH(QString, testo);
        QFETCH(QStringList, voci);
        Ambiente amb;
        articolo("B1", "Filtro", QVariant());        // no kind: neither equipment nor, here, a part
        articolo("A1", "Guarnizione", 0);
        const qint64 a2 = articolo("A2", "Caldaia", 1);
        // B1 goes in with a Null kind and becomes 0 here, before the search runs. The rows with
        // scope Ricambi depend on this, as they expect B1 and its description "Filtro" among the
        // parts.
        db().esegui("UPDATE TabellaArticoli SET Apparecchiatura = 0 WHERE CodiceArticolo = 'B1'");
        QComboBox casella, chiavi;
        bool guardia = false;
        RicercaIncrementale *r = ricercaArticoli(&casella, &chiavi, &guardia, Campo(campo), Ambito(ambito), &casella);
        r->cerca(testo);
        QCOMPARE(r->voci(), voci);
        // Searching must leave what the user typed in the box, even when entries are found.
        QCOMPARE(casella.currentText(), testo);
        // Only the row that expects A2 alone goes on to choose an entry. Choosing it must put the
        // article's key, not its code, in the second combo box.
        if (voci == QStringList{"A2"}) {
            r->scegli(0);
            QCOMPARE(chiavi.currentText(), QString::number(a2));
        }
    }
};

// The macro supplies main() with the application object that the combo boxes and the grid need.
// The moc output is included after it because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestArticoli)
#include "tst_articoli.moc"
