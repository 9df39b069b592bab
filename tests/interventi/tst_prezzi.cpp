/*
 * Checks the price arithmetic of the service sheet through functions that take and return text or
 * plain numbers, with no window or database. Amounts go in as a user may type them ("1234,5") and
 * must come out as the sheet shows them ("1.234,50"), so each case covers reading, calculation and
 * formatting together. The parts, duration, technician and expense checks cover amounts that the
 * sheet price then adds up. Most checks come in pairs: a table of inputs and expected results, and
 * a body run once per row of it.
 */
#include "interventi/Prezzi.h"

#include <cmath>

#include <QtTest>

using namespace interventi;

// Qt Test finds the private slots through moc and calls a slot with the _data suffix before the
// test of the same name. A new table must therefore keep that exact suffix, or its test runs
// without rows. The two technician grid tests have no table and build their rows themselves.
class TestPrezzi : public QObject
{
    Q_OBJECT

private slots:
    void totalePezzi_data();
    void totalePezzi();
    void prezziModificatiTecnico_data();
    void prezziModificatiTecnico();
    void propostaTecnico_data();
    void propostaTecnico();
    void compensoRiordinato_data();
    void compensoRiordinato();
    void prezzoDurata_data();
    void prezzoDurata();
    void totaleIntervento_data();
    void totaleIntervento();
    void grigliaTecnici();
    void grigliaTecniciVuota();
    void grigliaRiferimenti_data();
    void grigliaRiferimenti();
    void numeroSemplice_data();
    void numeroSemplice();
};

// ---- parts total ----------------------------------------------------------

void TestPrezzi::totalePezzi_data()
{
    // These names and types are the contract with the QFETCH lines of the test: renaming or
    // retyping a column here without changing it there aborts the run. The three lists hold one
    // entry per part row, so a case must give them equal lengths.
    QTest::addColumn<QStringList>("quantita");
    QTest::addColumn<QStringList>("prezzi");
    QTest::addColumn<QStringList>("prezziMostrati");
    QTest::addColumn<QString>("totale");

    QTest::newRow("no rows") << QStringList{} << QStringList{} << QStringList{} << "0,00";
    QTest::newRow("qty 1 once") << QStringList{"1"} << QStringList{"10"} << QStringList{"10,00"} << "10,00";
    // A quantity that reads as zero counts as one piece: 0, empty and "xx" all charge the price of
    // 10 once. Only a non-zero quantity multiplies.
    QTest::newRow("qty 0 once") << QStringList{"0"} << QStringList{"10"} << QStringList{"10,00"} << "10,00";
    QTest::newRow("qty empty once") << QStringList{""} << QStringList{"10"} << QStringList{"10,00"} << "10,00";
    QTest::newRow("qty without digits once") << QStringList{"xx"} << QStringList{"10"} << QStringList{"10,00"} << "10,00";
    QTest::newRow("qty 2") << QStringList{"2"} << QStringList{"10"} << QStringList{"10,00"} << "20,00";
    // A negative quantity is not replaced by one; it takes its value off the total, as a returned
    // part would: -1 x 10 = -10,00.
    QTest::newRow("qty -1 subtracts") << QStringList{"-1"} << QStringList{"10"} << QStringList{"10,00"} << "-10,00";
    QTest::newRow("qty 0,5") << QStringList{"0,5"} << QStringList{"10"} << QStringList{"10,00"} << "5,00";
    QTest::newRow("price typed 1234,5") << QStringList{"1"} << QStringList{"1234,5"} << QStringList{"1.234,50"} << "1.234,50";
    QTest::newRow("price typed 1.234,5") << QStringList{"1"} << QStringList{"1.234,5"} << QStringList{"1.234,50"} << "1.234,50";
    // An empty price is zero, unlike an empty quantity, which is one: 3 x 0 = 0,00.
    QTest::newRow("empty price adds nothing") << QStringList{"3"} << QStringList{""} << QStringList{"0,00"} << "0,00";
    // 0,334 shows as 0,33: three of them are 0,99, not the 1,00 of the raw price.
    QTest::newRow("shown cents before summing") << QStringList{"3"} << QStringList{"0,334"} << QStringList{"0,33"} << "0,99";
    // 1 x 10 + 2 x 5,5 + 1 x 100 (empty quantity) - 1 x 20 = 101. Prices are listed per piece, so
    // the second row shows 5,50 and not 11,00.
    QTest::newRow("several rows")
        << QStringList{"1", "2", "", "-1"} << QStringList{"10", "5,5", "100", "20"}
        << QStringList{"10,00", "5,50", "100,00", "20,00"} << "101,00";
}

void TestPrezzi::totalePezzi()
{
    QFETCH(QStringList, quantita);
    QFETCH(QStringList, prezzi);
    QFETCH(QStringList, prezziMostrati);
    QFETCH(QString, totale);

    QList<RigaPezzo> righe;
    // The index runs over the quantities and also reads the prices, so a shorter price list would
    // be read past its end.
    for (qsizetype i = 0; i < quantita.size(); ++i) {
        RigaPezzo riga;
        riga.qta = quantita[i];
        riga.prezzo = prezzi[i];
        righe << riga;
    }
    const TotalePezzi risultato = calcolaPrezzi(righe);
    // Comparing the whole list also checks that there is one shown price per row, in the order
    // given.
    QCOMPARE(risultato.prezzi, prezziMostrati);
    QCOMPARE(risultato.totale, totale);
}

// ---- technician entry row, recomputed while typing ---------------------------

void TestPrezzi::prezziModificatiTecnico_data()
{
    QTest::addColumn<QString>("ore");
    QTest::addColumn<QString>("prezzoAlCliente");
    QTest::addColumn<QString>("pagaOraria");
    QTest::addColumn<QString>("percentuale");
    QTest::addColumn<QString>("prezzoTotale");
    QTest::addColumn<QString>("compenso");

    // The customer pays 2 h x 30 = 60. The technician earns 10% of that, 6, plus 2 h x 10 of
    // hourly pay, 20: together 26.
    QTest::newRow("percentage plus hourly pay") << "2" << "30" << "10" << "10" << "60,00" << "26,00";
    QTest::newRow("empty hours") << "" << "30" << "10" << "10" << "0,00" << "0,00";
    QTest::newRow("percentage only") << "2" << "30" << "" << "10" << "60,00" << "6,00";
    QTest::newRow("hourly pay only") << "2" << "30" << "10" << "" << "60,00" << "20,00";
    // 1,5 x 1.000 = 1.500; 12,5% of it is 187,50 and 1,5 x 12,50 is 18,75, so the pay is 206,25.
    // The point in "1.000,00" must be read as grouping, not as a decimal mark.
    QTest::newRow("fractional hours, formatted rates") << "1,5" << "1.000,00" << "12,50" << "12,5" << "1.500,00" << "206,25";
    QTest::newRow("nothing") << "" << "" << "" << "" << "0,00" << "0,00";
}

void TestPrezzi::prezziModificatiTecnico()
{
    QFETCH(QString, ore);
    QFETCH(QString, prezzoAlCliente);
    QFETCH(QString, pagaOraria);
    QFETCH(QString, percentuale);
    QFETCH(QString, prezzoTotale);
    QFETCH(QString, compenso);

    RigaTecnico riga;
    riga.tecnico = "Rossi";
    riga.oreTecnico = ore;
    riga.prezzoAdOraTecnicoAlCliente = prezzoAlCliente;
    riga.prezzoAdOraTecnico = pagaOraria;
    riga.percentualeTecnico = percentuale;
    riga.prezzoTotaleTecnicoAlCliente = "999";  // a typed customer price is replaced
    riga.compensoDelTecnico = "999";

    // The percentage has to work on the new total, not on the 999 already in the row: in the first
    // case a stale total would give 99,90 + 20 = 119,90 instead of 26,00.
    const RigaTecnico calcolata = calcolaPrezziModificatiTecnico(riga);
    QCOMPARE(calcolata.prezzoTotaleTecnicoAlCliente, prezzoTotale);
    QCOMPARE(calcolata.compensoDelTecnico, compenso);
    // The inputs stay as typed.
    QCOMPARE(calcolata.tecnico, riga.tecnico);
    QCOMPARE(calcolata.oreTecnico, ore);
    QCOMPARE(calcolata.prezzoAdOraTecnicoAlCliente, prezzoAlCliente);
    QCOMPARE(calcolata.prezzoAdOraTecnico, pagaOraria);
    QCOMPARE(calcolata.percentualeTecnico, percentuale);
}

// ---- technician picked from the list ------------------------------------------

void TestPrezzi::propostaTecnico_data()
{
    QTest::addColumn<double>("pagaOraria");
    QTest::addColumn<double>("prezzoAlCliente");
    QTest::addColumn<double>("percentuale");
    QTest::addColumn<QString>("durata");
    QTest::addColumn<QString>("prezzoDurata");
    QTest::addColumn<QString>("attesoAlCliente");
    QTest::addColumn<QString>("attesaPaga");
    QTest::addColumn<QString>("attesaPercentuale");
    QTest::addColumn<QString>("attesoCompenso");

    // With only an hourly rate the pay is rate x call duration: 12 x 2 = 24. Rates of zero are
    // proposed as empty boxes, not as "0,00".
    QTest::newRow("rate only") << 12.0 << 0.0 << 0.0 << "2" << "" << "" << "12,00" << "" << "24,00";
    QTest::newRow("rate only, no duration") << 12.0 << 0.0 << 0.0 << "" << "" << "" << "12,00" << "" << "0,00";
    // The percentage is taken on the price of the call's duration, not on the technician's own
    // total: 10% of 150 = 15. With both rates the two parts add up, 24 + 15 = 39.
    QTest::newRow("percentage only") << 0.0 << 0.0 << 10.0 << "" << "150,00" << "" << "" << "10" << "15,00";
    QTest::newRow("rate and percentage") << 12.0 << 0.0 << 10.0 << "2" << "150" << "" << "12,00" << "10" << "39,00";
    // With neither rate nor percentage the pay is emptied, while a rate without a duration gives
    // "0,00".
    QTest::newRow("neither") << 0.0 << 0.0 << 0.0 << "2" << "150" << "" << "" << "" << "";
    QTest::newRow("customer price to the cent") << 0.0 << 35.456 << 0.0 << "2" << "" << "35,46" << "" << "" << "";
    // The rate is shown rounded but multiplied in full: 12,3456 x 2 = 24,6912, shown 24,69. From
    // the shown 12,35 it would be 24,70. The parts total does the opposite and rounds first.
    QTest::newRow("pay on the full rate") << 12.3456 << 0.0 << 0.0 << "2" << "" << "" << "12,35" << "" << "24,69";
    QTest::newRow("fractional percentage") << 0.0 << 40.0 << 12.5 << "" << "1.000,00" << "40,00" << "" << "12,5" << "125,00";
}

void TestPrezzi::propostaTecnico()
{
    QFETCH(double, pagaOraria);
    QFETCH(double, prezzoAlCliente);
    QFETCH(double, percentuale);
    QFETCH(QString, durata);
    QFETCH(QString, prezzoDurata);
    QFETCH(QString, attesoAlCliente);
    QFETCH(QString, attesaPaga);
    QFETCH(QString, attesaPercentuale);
    QFETCH(QString, attesoCompenso);

    // A row with something typed in every box: the proposal overwrites the
    // rates and the pay, and leaves hours and customer price alone.
    RigaTecnico riga;
    riga.tecnico = "Bianchi";
    riga.prezzoAdOraTecnicoAlCliente = "77";
    riga.oreTecnico = "3";
    riga.prezzoTotaleTecnicoAlCliente = "231,00";
    riga.prezzoAdOraTecnico = "5";
    riga.percentualeTecnico = "50";
    riga.compensoDelTecnico = "1";

    // The namespace is spelled out because inside this method the bare name finds the test slot.
    // The duration passed differs from the row's 3 hours, so pay worked out on the row's hours
    // would give 36 instead of 24 in the first case.
    const RigaTecnico proposta =
        interventi::propostaTecnico(riga, {pagaOraria, prezzoAlCliente, percentuale}, durata, prezzoDurata);
    QCOMPARE(proposta.prezzoAdOraTecnicoAlCliente, attesoAlCliente);
    QCOMPARE(proposta.prezzoAdOraTecnico, attesaPaga);
    QCOMPARE(proposta.percentualeTecnico, attesaPercentuale);
    QCOMPARE(proposta.compensoDelTecnico, attesoCompenso);
    QCOMPARE(proposta.tecnico, riga.tecnico);
    QCOMPARE(proposta.oreTecnico, riga.oreTecnico);
    QCOMPARE(proposta.prezzoTotaleTecnicoAlCliente, riga.prezzoTotaleTecnicoAlCliente);
}

void TestPrezzi::compensoRiordinato_data()
{
    QTest::addColumn<QString>("digitato");
    QTest::addColumn<QString>("atteso");

    QTest::newRow("plain") << "26" << "26,00";
    QTest::newRow("grouped") << "1234,5" << "1.234,50";
    QTest::newRow("negative") << "-3" << "-3,00";
    // A zero becomes an empty box here, whereas the recalculation while typing writes "0,00". Text
    // without digits reads as zero and so empties too.
    QTest::newRow("zero empties") << "0" << "";
    QTest::newRow("zero with decimals empties") << "0,00" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("no digits empties") << "abc" << "";
}

void TestPrezzi::compensoRiordinato()
{
    QFETCH(QString, digitato);
    QFETCH(QString, atteso);
    QCOMPARE(interventi::compensoRiordinato(digitato), atteso);
}

// ---- duration price -------------------------------------------------------------

void TestPrezzi::prezzoDurata_data()
{
    QTest::addColumn<QString>("durata");
    QTest::addColumn<double>("prezzoAdOra");
    QTest::addColumn<bool>("calcolato");
    QTest::addColumn<QString>("atteso");

    QTest::newRow("two hours") << "2" << 45.0 << true << "90,00";
    QTest::newRow("hour and a half") << "1,5" << 45.0 << true << "67,50";
    // An empty duration still yields a price, "0,00"; only an hourly price of zero yields no value
    // at all, which lets a caller tell "nothing to work out" from "worked out as zero".
    QTest::newRow("empty duration") << "" << 45.0 << true << "0,00";
    QTest::newRow("no configured price") << "2" << 0.0 << false << "";
}

void TestPrezzi::prezzoDurata()
{
    QFETCH(QString, durata);
    QFETCH(double, prezzoAdOra);
    QFETCH(bool, calcolato);
    QFETCH(QString, atteso);

    const std::optional<QString> prezzo = prezzoDurataIntervento(durata, prezzoAdOra);
    // QCOMPARE leaves the method when it fails, so the value below is read only if it is present.
    QCOMPARE(prezzo.has_value(), calcolato);
    if (calcolato)
        QCOMPARE(*prezzo, atteso);
}

// ---- sheet price ------------------------------------------------------------------

void TestPrezzi::totaleIntervento_data()
{
    QTest::addColumn<QString>("durata");
    QTest::addColumn<QString>("pezzi");
    QTest::addColumn<QString>("tecnici");
    QTest::addColumn<QString>("spese");
    QTest::addColumn<QString>("diritto");
    QTest::addColumn<QString>("atteso");

    QTest::newRow("all empty") << "" << "" << "" << "" << "" << "0,00";
    QTest::newRow("fee typed 5") << "100" << "" << "" << "" << "5" << "105,00";
    QTest::newRow("fee typed 50") << "100" << "" << "" << "" << "50" << "150,00";
    // 90 + 1.234,50 + 100,50 + 30,50 + 25 = 1.480,50. The formatted totals are read back from
    // text, so the grouping point must not cut 1.234,50 down to 1,234.
    QTest::newRow("every component")
        << "90,00" << "1.234,50" << "100,50" << "30,50" << "25,00" << "1.480,50";
    // A point with no comma after it is read as the decimal mark, so "1.5" is one and a half and
    // not 15.
    QTest::newRow("point in the fee is the decimal comma") << "" << "" << "" << "" << "1.5" << "1,50";
    QTest::newRow("words read as nothing") << "100" << "" << "" << "" << "dieci" << "100,00";
    QTest::newRow("negative parts total") << "50,00" << "-10,00" << "" << "" << "" << "40,00";
}

void TestPrezzi::totaleIntervento()
{
    QFETCH(QString, durata);
    QFETCH(QString, pezzi);
    QFETCH(QString, tecnici);
    QFETCH(QString, spese);
    QFETCH(QString, diritto);
    QFETCH(QString, atteso);

    // The braces fill the components by position, so their order must match the order of the
    // structure's fields.
    QCOMPARE(calcolaTotaleIntervento({durata, pezzi, tecnici, spese, diritto}), atteso);
}

// ---- grid totals that feed the sheet price ---------------------------------------

static RigaTecnico rigaTecnico(const QString &nome, const QString &alCliente, const QString &ore,
                               const QString &totale, const QString &paga,
                               const QString &percentuale, const QString &compenso)
{
    // The first four fields are the same in each row: two non-zero keys that must survive
    // formatting, and a "0" and a type that must come out empty.
    RigaTecnico riga;
    riga.indice = "14";
    riga.indiceAssociato = "3";
    riga.indiceRigaTecnici = "0";
    riga.tipo = "Intervento";
    riga.tecnico = nome;
    riga.prezzoAdOraTecnicoAlCliente = alCliente;
    riga.oreTecnico = ore;
    riga.prezzoTotaleTecnicoAlCliente = totale;
    riga.prezzoAdOraTecnico = paga;
    riga.percentualeTecnico = percentuale;
    riga.compensoDelTecnico = compenso;
    return riga;
}

void TestPrezzi::grigliaTecnici()
{
    // The second row has no hours but a total of 40,5: the grid adds up the totals as given, 60 +
    // 40,5 = 100,50. Recomputing them from hours x rate would leave only 60.
    const GrigliaTecniciFormattata g = formattaGrigliaTecnici({
        rigaTecnico("Rossi", "30", "2", "60", "10", "10", "26"),
        rigaTecnico("0", "40,5", "0", "40,5", "0", "0", "0"),
    });
    QCOMPARE(g.totalePrezzoTecnici, QString("100,50"));
    QCOMPARE(g.totaleCompenso, QString("26,00"));
    // Checked before the rows are indexed: a wrong count ends the test here instead of reading
    // past the list.
    QCOMPARE(g.righe.size(), 2);

    const RigaTecnico &primo = g.righe[0];
    QCOMPARE(primo.prezzoAdOraTecnicoAlCliente, QString("30,00"));
    QCOMPARE(primo.oreTecnico, QString("2"));              // hours keep their text
    QCOMPARE(primo.prezzoTotaleTecnicoAlCliente, QString("60,00"));
    QCOMPARE(primo.prezzoAdOraTecnico, QString("10,00"));
    QCOMPARE(primo.percentualeTecnico, QString("10"));     // so does the percentage
    QCOMPARE(primo.compensoDelTecnico, QString("26,00"));
    QCOMPARE(primo.indice, QString("14"));
    QCOMPARE(primo.indiceAssociato, QString("3"));
    QCOMPARE(primo.indiceRigaTecnici, QString());          // zeros show empty
    QCOMPARE(primo.tipo, QString());

    const RigaTecnico &secondo = g.righe[1];
    QCOMPARE(secondo.tecnico, QString("0"));               // the name is never emptied
    QCOMPARE(secondo.prezzoAdOraTecnicoAlCliente, QString("40,50"));
    QCOMPARE(secondo.oreTecnico, QString());
    QCOMPARE(secondo.prezzoAdOraTecnico, QString());
    QCOMPARE(secondo.percentualeTecnico, QString());
    QCOMPARE(secondo.compensoDelTecnico, QString());
}

void TestPrezzi::grigliaTecniciVuota()
{
    // Without rows both totals are empty text, not "0,00" as in the parts total. The sheet price
    // accepts this, since it reads empty components as zero.
    const GrigliaTecniciFormattata g = formattaGrigliaTecnici({});
    QVERIFY(g.righe.isEmpty());
    QCOMPARE(g.totalePrezzoTecnici, QString());
    QCOMPARE(g.totaleCompenso, QString());
}

void TestPrezzi::grigliaRiferimenti_data()
{
    QTest::addColumn<QStringList>("spese");
    QTest::addColumn<QStringList>("mostrate");
    QTest::addColumn<QString>("totale");

    // No rows give an empty total, while one row with an empty amount gives "0,00": what counts is
    // whether a row exists, not whether the sum is zero.
    QTest::newRow("no rows") << QStringList{} << QStringList{} << QString();
    QTest::newRow("10 and 20,5") << QStringList{"10", "20,5"} << QStringList{"10,00", "20,50"} << "30,50";
    QTest::newRow("second removed") << QStringList{"10"} << QStringList{"10,00"} << "10,00";
    QTest::newRow("empty amount") << QStringList{""} << QStringList{"0,00"} << "0,00";
    QTest::newRow("grouped amount") << QStringList{"12,5", "1.000,00"} << QStringList{"12,50", "1.000,00"} << "1.012,50";
    QTest::newRow("point pasted") << QStringList{"25.50"} << QStringList{"25,50"} << "25,50";
}

void TestPrezzi::grigliaRiferimenti()
{
    QFETCH(QStringList, spese);
    QFETCH(QStringList, mostrate);
    QFETCH(QString, totale);

    QList<RigaSpesa> righe;
    for (const QString &spesa : spese)
        righe << RigaSpesa{"Trasferta", spesa};
    const GrigliaSpeseFormattata g = formattaGrigliaRiferimenti(righe);
    QStringList ottenute;
    for (const RigaSpesa &riga : g.righe) {
        // The description must pass through formatting untouched; only the amount is rewritten.
        QCOMPARE(riga.descrizione, QString("Trasferta"));
        ottenute << riga.spesa;
    }
    QCOMPARE(ottenute, mostrate);
    QCOMPARE(g.totaleSpesa, totale);
}

// ---- plain numbers ------------------------------------------------------------------

void TestPrezzi::numeroSemplice_data()
{
    QTest::addColumn<double>("valore");
    QTest::addColumn<QString>("testo");

    QTest::newRow("integer") << 10.0 << "10";
    QTest::newRow("half") << 12.5 << "12,5";
    // Unlike the money amounts, these numbers carry no thousands points and no fixed decimals:
    // 1234567,5 rather than 1.234.567,50.
    QTest::newRow("no grouping") << 1234567.5 << "1234567,5";
    QTest::newRow("negative") << -3.25 << "-3,25";
    QTest::newRow("tenth") << 0.1 << "0,1";
    // Very small and very large values must be written out in full: a general-purpose format would
    // turn this one into 1e-05 and 1.5e17 into an exponent as well.
    QTest::newRow("tiny, no exponent") << 0.00001 << "0,00001";
    QTest::newRow("zero") << 0.0 << "0";
    // The sign is dropped only for a true zero; the tiny negative below keeps it, because it still
    // has digits to show.
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("tiny negative") << -0.0000025 << "-0,0000025";
    QTest::newRow("a million millions") << 1e15 << "1000000000000000";
    QTest::newRow("beyond 15 digits") << 1.5e17 << "150000000000000000";
    QTest::newRow("not a number") << std::nan("") << "0";
}

void TestPrezzi::numeroSemplice()
{
    QFETCH(double, valore);
    QFETCH(QString, testo);
    // The leading :: is needed because the bare name would find this test slot, which takes no
    // argument.
    QCOMPARE(::numeroSemplice(valore), testo);
}

// The guiless main starts only a core application, so the tests run without a display; testing a
// widget here would need QTEST_MAIN. The moc include must stay because the Q_OBJECT class is
// defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestPrezzi)
#include "tst_prezzi.moc"
