/*
 * Checks the customer list from query to printed page against a small archive rebuilt for each
 * test. The same filter drives the full query, the paged grid and the count, so their results are
 * compared with one another as well as with fixed names. The print tests feed column titles,
 * widths and query rows to the line builders and check the layout character by character.
 */
#include "Ambiente.h"
#include "ArchivioProva.h"
#include "contatti/ElencoClienti.h"
#include "core/StampaRighe.h"
#include "platform/Griglia.h"

using namespace contatti;

class TestElencoClienti : public QObject {
    Q_OBJECT

    std::unique_ptr<prova::Archivio> archivio;
    // The rows added through archivio and those inserted directly here end up in the same
    // database, which the queries under test read.
    db::Database &db() { return db::Database::istanza(); }

    // Widths and titles both follow the order of colonneElenco(), so index c means the same column
    // in the two lists and in the query's rows.
    static QList<int> larghezze()
    {
        QList<int> l;
        for (const auto &c : colonneElenco())
            l << c.larghezza;
        return l;
    }
    static QStringList titoli()
    {
        QStringList t;
        for (const auto &c : colonneElenco())
            t << c.titolo;
        return t;
    }

private slots:
    void init()
    {
        archivio = std::make_unique<prova::Archivio>();
        // Names go in out of alphabetical order so that a sorted result can only come from the
        // query, and the province appears as both BO and bo to test case handling.
        archivio->cliente(QStringLiteral("Zeta"), QStringLiteral("BO"), QStringLiteral("Imola"));
        archivio->cliente(QStringLiteral("Alfa"), QStringLiteral("bo"), QStringLiteral("Bologna"));
        archivio->cliente(QStringLiteral("Beta"), QStringLiteral("MO"), QStringLiteral("Carpi"));
        archivio->cliente(QStringLiteral("Gamma"), QStringLiteral("FC"), QStringLiteral("Forli'"));
        // Inserted directly to leave province and town unset, which gives the filters and value
        // lists a Null to deal with.
        db().inserisci(QStringLiteral("TabellaContatti"), {QStringLiteral("RagSociale")}, {QStringLiteral("Senza provincia")});
    }
    // Releases the archive before the next init() builds another; assignment alone would construct
    // the new one while the old was still alive.
    void cleanup() { archivio.reset(); }

    // The list read a page at a time is the list read whole, and its first screen walks
    // the name's index, with and without the engine's statistics.
    void elencoAPagine()
    {
        // The 150 customers share 40 names, so each name occurs three or four times and a page can
        // end inside a run of equal names. A row lost or repeated there would break the
        // comparison.
        for (int i = 0; i < 150; ++i)
            archivio->cliente(QStringLiteral("Cliente %1").arg(i % 40), QStringLiteral("RA"), QStringLiteral("Lugo"));
        for (const FiltroElenco &f : {FiltroElenco{}, FiltroElenco{QStringLiteral("RA"), QString()}}) {
            const db::Risultato atteso = elencoClienti(db(), f);
            Griglia g;
            g.collega(db(), elencoClienti(f));
            // The extra row is the heading, so grid row r matches result row r - 1.
            QCOMPARE(g.rows(), atteso.conta() + 1);
            for (int r = 1; r < g.rows(); ++r)
                for (int c = 0; c < 8; ++c)
                    QCOMPARE(g.textMatrix(r, c), Griglia::testoValore(atteso.righe[size_t(r - 1)].at(c)));
        }
        // The run without statistics must come first, since what ANALYZE stores stays in the
        // database and can change the plan SQLite picks.
        for (const bool statistiche : {false, true}) {
            if (statistiche)
                db().esegui(QStringLiteral("ANALYZE"));
            const Griglia::Elenco e = elencoClienti(FiltroElenco{});
            const QString piano = Prova::piano(db(), e.primaSchermata(), e.valori);
            // TEMP B-TREE in an SQLite plan means a separate sort, which would have to read all
            // matching rows before showing the first screen.
            QVERIFY2(piano.contains("USING INDEX") && !piano.contains("TEMP B-TREE"), qPrintable(piano));
        }
    }

    void filtri_data()
    {
        QTest::addColumn<QString>("provincia");
        QTest::addColumn<QString>("comune");
        QTest::addColumn<QStringList>("nomi");
        QTest::newRow("nessun filtro") << "" << "" << QStringList{"Alfa", "Beta", "Gamma", "Senza provincia", "Zeta"};
        QTest::newRow("provincia, maiuscole ignorate") << "Bo" << "" << QStringList{"Alfa", "Zeta"};
        QTest::newRow("provincia e comune") << "BO" << "imola" << QStringList{"Zeta"};
        // The apostrophe would end a quoted SQL string early if the filter text were pasted into
        // the statement.
        QTest::newRow("comune con apostrofo") << "" << "Forli'" << QStringList{"Gamma"};
        QTest::newRow("valore intero, non l'inizio") << "B" << "" << QStringList{};
        // MO and Imola both exist, but no customer has the two together: the filters must both
        // hold.
        QTest::newRow("nessuna corrispondenza") << "MO" << "Imola" << QStringList{};
    }
    void filtri()
    {
        QFETCH(QString, provincia);
        QFETCH(QString, comune);
        QFETCH(QStringList, nomi);
        const FiltroElenco f{provincia, comune};
        const auto r = elencoClienti(db(), f);
        QCOMPARE(r.campi.size(), 8);
        QStringList trovati;
        for (int i = 0; i < r.conta(); ++i)
            trovati << r.riga(i).testo(QStringLiteral("RagSociale"));
        QCOMPARE(trovati, nomi);
        QCOMPARE(contaClienti(db(), f), nomi.size());
        // A count of zero is shown as empty text, not as "0".
        QCOMPARE(testoTotale(contaClienti(db(), f)), nomi.isEmpty() ? QString() : QString::number(nomi.size()));
    }

    void valoriDeiFiltri()
    {
        db().inserisci(QStringLiteral("TabellaContatti"), {QStringLiteral("RagSociale"), QStringLiteral("Provincia")},
                       {QStringLiteral("Vuota"), QString()});
        const QStringList province = provinceRegistrate(db());
        QCOMPARE(province.size(), 4); // BO and bo once, Null left out, the empty text once
        // The values come in descending order, which leaves the empty text last.
        QCOMPARE(province[0], QStringLiteral("MO"));
        QCOMPARE(province[1].toUpper(), QStringLiteral("FC"));
        // Upper-cased because either spelling, BO or bo, may be the one kept for the pair.
        QCOMPARE(province[2].toUpper(), QStringLiteral("BO"));
        QCOMPARE(province[3], QString());
        // The two contacts without a town add no entry. The extra parentheses keep the macro from
        // splitting the list at its commas.
        QCOMPARE(comuniRegistrati(db()), (QStringList{"Imola", "Forli'", "Carpi", "Bologna"}));
    }

    void rigaDiStampa()
    {
        const QString titolo = Stampe::rigaStampa(titoli(), larghezze());
        // Seven printed columns of 31, 12, 11, 23, 6, 19 and 3 characters make 105, and a bar
        // after each brings the row to 112.
        QCOMPARE(titolo.size(), 112);
        QCOMPARE(titolo, QStringLiteral("Ragione Sociale").leftJustified(31) + "|" + QStringLiteral("Tel.").leftJustified(12)
                             + "|" + QStringLiteral("Cell.").leftJustified(11) + "|"
                             + QStringLiteral("Indirizzo").leftJustified(23) + "|" + QStringLiteral("Cap").leftJustified(6)
                             + "|" + QStringLiteral("Comune").leftJustified(19) + "|" + QStringLiteral("Pr ") + "|");
        // Eight values for seven printed columns: the leading "17" must not appear, and the
        // 40-letter name must be cut to 31 so that the later columns stay aligned.
        const QStringList cliente = {"17", QString(40, QLatin1Char('N')), "051", "333", "Via Roma 1", "40100", "Bologna", "BO"};
        const QString riga = Stampe::rigaStampa(cliente, larghezze());
        QCOMPARE(riga.size(), 112);
        QVERIFY(riga.startsWith(QString(31, QLatin1Char('N')) + "|051"));
        QVERIFY(!riga.contains(QLatin1String("17")));
        // A width beyond 10500 twips still gives at most 100 characters.
        QCOMPARE(Stampe::rigaStampa({"x"}, {20000}).size(), 101);
    }

    void stampaCompleta()
    {
        const auto r = elencoClienti(db(), {QStringLiteral("BO"), QString()});
        std::vector<QStringList> righe = {titoli()};
        for (int i = 0; i < r.conta(); ++i) {
            QStringList celle;
            for (int c = 0; c < 8; ++c)
                celle << r.riga(i)[c].toString();
            // The cells keep all eight query columns, including the one that is not printed, so
            // that they line up with larghezze().
            righe.push_back(celle);
        }
        const QString trattino(105, QLatin1Char('-'));
        // The total arrives as ready text and the date as an argument, so the output does not
        // depend on the day the test runs.
        const QStringList linee = righeStampaElenco(righe, larghezze(), QStringLiteral("2"), QDate(2024, 5, 20));
        // Date, blank and dashes, then titles, dashes, two customers, and finally dashes, blank
        // and total: ten lines.
        QCOMPARE(linee.size(), 3 + 1 + 1 + 2 + 3);
        QCOMPARE(linee[0], QStringLiteral("Data di Stampa: 20/05/2024"));
        QCOMPARE(linee[1], QString());
        QCOMPARE(linee[2], trattino);
        QVERIFY(linee[3].startsWith(QLatin1String("Ragione Sociale")));
        QCOMPARE(linee[4], trattino);
        QVERIFY(linee[5].startsWith(QLatin1String("Alfa")));
        QVERIFY(linee[6].startsWith(QLatin1String("Zeta")));
        QCOMPARE(linee[7], trattino);
        QCOMPARE(linee[8], QString());
        QCOMPARE(linee[9], QStringLiteral("Totale Anagrafiche: 2"));
        for (const QString &l : linee)
            QVERIFY(l.size() <= 200);

        // With only the title row and an empty total, as testoTotale gives for zero customers, the
        // closing label is still printed with nothing after it.
        const QStringList vuota = righeStampaElenco({titoli()}, larghezze(), QString(), QDate(2024, 5, 20));
        QCOMPARE(vuota.last(), QStringLiteral("Totale Anagrafiche: "));
    }
};

QTEST_MAIN(TestElencoClienti)
#include "tst_elencoclienti.moc"
