// The quotes' data code: the totals over the rows typed into the grid's cells, the
// numbering per type and year, and the articles with their price lists, on a real archive.

#include "Ambiente.h"

#include "offerte/Offerte.h"
#include "record/Routines.h"
#include "database/Database.h"

#include <QtTest>

using namespace offerte;

namespace {

// The typed cells: quantity, price, VAT, discounts, purchase price and discounts.
QStringList celle(const QString &qta, const QString &prezzo, const QString &iva = {}, const QString &s1 = {},
                 const QString &s2 = {}, const QString &pa = {}, const QString &r1 = {}, const QString &r2 = {})
{
    // The list is first grown to one null text per grid column, because the named column constants
    // index into it: without the loop the assignments below would write past the end. Columns with
    // no parameter here stay null, as cells nobody typed in.
    QStringList c;
    for (size_t i = 0; i < colonneRighe().size(); ++i)
        c << QString();
    c[ColQta] = qta;
    c[ColPrezzo] = prezzo;
    c[ColIva] = iva;
    c[ColSconto1] = s1;
    c[ColSconto2] = s2;
    c[ColPrezzoAcq] = pa;
    c[ColSconto1Acq] = r1;
    c[ColSconto2Acq] = r2;
    return c;
}

// A row as the grid reads those cells.
RigaOfferta riga(const QStringList &celle)
{
    // The cells go through leggiCella in column order, so a row is parsed from text rather than
    // set field by field. QStringList::value gives an empty text past the end, so a shorter list
    // is read as blank cells.
    RigaOfferta r;
    for (int c = 0; c < int(colonneRighe().size()); ++c)
        leggiCella(r, c, celle.value(c));
    return r;
}

// Shorthand for a sale-only row: the discounts and the purchase side are left as null cells.
RigaOfferta riga(const QString &qta, const QString &prezzo, const QString &iva = {})
{
    return riga(celle(qta, prezzo, iva));
}

// A cell after the totals: as they rewrote it, else as typed.
QString cellaDopo(const RigaOfferta &r, const QStringList &digitate, int colonna)
{
    // The first pair for the column wins. A column missing from the rewritten pairs falls back to
    // the typed text, so an expected value equal to what was typed holds whether the cell was left
    // alone or written back the same.
    for (const auto &[c, testo] : celleRicalcolate(r))
        if (c == colonna)
            return testo;
    return digitate.value(colonna);
}

// Writes the heading record straight into the table and returns its key. It bypasses salva, so a
// test can store a number twice for the same type and day.
qint64 offerta(db::Database &d, qint64 numero, const QDate &data, const QString &tipo = "Offerta")
{
    return d.inserisci("TabellaDocumenti", {{"NroDoc", numero}, {"DataDoc", db::testoData(data)}, {"TipoDoc", tipo}});
}

} // namespace

// The arithmetic tests work on rows in memory. Those that need an archive create their own
// Ambiente, so the records one test inserts are not there for the next.
class TestOfferte : public QObject {
    Q_OBJECT

private slots:
    void totali_data()
    {
        QTest::addColumn<QStringList>("celle");
        QTest::addColumn<QStringList>("attesi");   // box=text pairs, or col:N=text for a cell
        // Sale: 2 x 100 = 200, less 10% = 180, less 5% = 171; VAT at 22% is 37,62 and the discount
        // 200 - 171 = 29. Purchase: 2 x 80 = 160, less 10% = 144. The margin is 171 - 144 = 27,
        // and 27 / 144 = 18,75%: the percentage is taken on the purchase cost, not on the sale.
        QTest::newRow("sconti, iva, acquisto")
            << celle("2", "100,00", "22", "10", "5", "80,00", "10")
            << QStringList{"TotImponibile=171,00", "TotImposta=37,62", "Totale=208,62", "ImponibileSconto=29,00",
                           "TotImponibileAcq=144,00", "TotImpostaAcq=31,68", "TotaleAcq=175,68",
                           "ImpobibileMar=27,00", "ImpostaMar=5,94", "TotaleMar=32,94", "TotaleMarPerc=18,75%",
                           "col:15=171,00", "col:16=37,62", "col:12=80,00", "col:13=10", "col:10=10,00"};
        // Plain rounding to two decimals would give 1,00. The expected 1,01 shows that a figure a
        // hair under the half cent counts as the half; 1,0048 in the next case is too far from it
        // and goes down.
        QTest::newRow("arrotonda per eccesso") << celle("1,00495", "1") << QStringList{"col:7=1,01"};
        QTest::newRow("arrotonda per difetto") << celle("1,0048", "1") << QStringList{"col:7=1,00"};
        QTest::newRow("negativo") << celle("1", "-2,496") << QStringList{"col:8=-2,50", "TotImponibile=-2,50"};
        QTest::newRow("iva con percento") << celle("1", "100", "22%") << QStringList{"col:9=22", "TotImposta=22,00"};
        // A word in the VAT cell counts as a rate of zero and is rewritten as 0, whereas the blank
        // cell of the next case keeps its typed space and gets no VAT amount at all.
        QTest::newRow("iva parola") << celle("1", "100", "esente") << QStringList{"col:9=0", "TotImposta=0,00"};
        QTest::newRow("iva vuota resta vuota") << celle("1", "100", " ") << QStringList{"col:9= ", "col:16="};
        // With no purchase cost there is nothing to divide by, so the percentage box holds ~ in
        // place of a figure, and the whole 150 is margin.
        QTest::newRow("senza acquisto") << celle("1", "150")
            << QStringList{"TotaleMarPerc=~", "TotImponibileAcq=0,00", "ImpobibileMar=150,00", "TotaleMar=150,00"};
        QTest::newRow("margine negativo") << celle("1", "90", "", "", "", "100") << QStringList{"TotaleMarPerc=-10%"};
        // A blank row still yields totals, all from zeros, but its cells stay blank instead of
        // turning into 0,00.
        QTest::newRow("riga vuota") << celle("", "") << QStringList{"col:7=", "col:15=", "TotImponibile=0,00"};
        // The discount box adds up the sale discounts alone, so 50% off the purchase leaves it at
        // 0,00. The purchase becomes 50, the margin is 100 - 50 = 50, and 50 / 50 gives 100%.
        QTest::newRow("sconti acquisto fuori dallo sconto")
            << celle("1", "100", "", "", "", "100", "50") << QStringList{"ImponibileSconto=0,00", "TotImponibileAcq=50,00",
                                                                       "col:17=50", "TotaleMarPerc=100%"};
    }

    void totali()
    {
        QFETCH(QStringList, celle);
        QFETCH(QStringList, attesi);
        // The fetched celle hides the helper of that name. calcolaTotali rewrites the rows in
        // place and returns the totals beside them, so righe[0] holds the recalculated row from
        // here on.
        std::vector<RigaOfferta> righe{riga(celle)};
        const auto t = calcolaTotali(righe);
        QVERIFY(t);
        for (const QString &a : attesi) {
            // Only the first = separates key from text; section('=', 1) returns all that follows
            // it, an empty text included, which is how a blank cell is expected.
            const QString chiave = a.section('=', 0, 0), valore = a.section('=', 1);
            if (chiave.startsWith("col:"))
                QCOMPARE(cellaDopo(righe[0], celle, chiave.mid(4).toInt()), valore);
            else
                QCOMPARE(t->testo(chiave), valore);
        }
    }

    void totaliSenzaRigheNonCambianoNulla()
    {
        std::vector<RigaOfferta> righe;
        // No rows gives an empty result, not totals of zero, so a caller can tell that there is
        // nothing to show.
        QVERIFY(!calcolaTotali(righe));
        QCOMPARE(passoContatore("-"), QString("\\"));
        QCOMPARE(passoContatore("/"), QString("-"));
    }

    void importoFuoriMisuraLasciaLeRighe()
    {
        // 400 digits go far beyond the largest double, about 1.8e308. The good row comes first on
        // purpose: its 1,255 would be rounded to cents by the totals, so finding it still at 1.255
        // proves that nothing was written before the exception.
        std::vector<RigaOfferta> righe{riga("1,255", "1"), riga("1" + QString(400, '9'), "1")};
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, calcolaTotali(righe));
        QCOMPARE(righe[0].qta, 1.255);
        QCOMPARE(righe[0].imponibile, 0.0);
    }

    // The totals round as the decimal rule does, an amount near the point where it would
    // round the other way as any other, and write their cells as the amount boxes do: a
    // sweep of typed amounts, three decimals and four, up to the thousands.
    void arrotondaComeIlDecimale()
    {
        std::vector<RigaOfferta> righe;
        // The step of 7 shares no factor with 3, 4 or 5, so the branches below combine in varied
        // ways. For k = 13 the quantity is 1,013, the price 0,0013 and the discount 4,5. In C++
        // the remainder of a negative k is negative, so there the price comes from the first or
        // the last branch and the discount is zero or below.
        for (int k = -300000; k <= 300000; k += 7) {
            RigaOfferta r;
            r.qta = (k % 4 == 0 ? k / 10000.0 : 1 + (k % 1000) / 1000.0);
            r.prezzo = k % 3 == 0 ? k / 1000.0 : k % 3 == 1 ? k / 10000.0 : k * 37.0 / 1000.0;
            r.sconto1 = (k % 5) * 1.5;
            righe.push_back(r);
        }
        // The totals overwrite the rows, so the raw figures are copied first; the expected values
        // must come from these and not from rows already rounded.
        const std::vector<RigaOfferta> prima = righe;
        QVERIFY(calcolaTotali(righe));
        for (size_t i = 0; i < righe.size(); ++i) {
            // The factors are rounded before they are multiplied, so a quantity of 1,013 counts as
            // 1,01. The product is then rounded once more by ArrotondaMeta.
            const double q = Arrotonda(prima[i].qta, 2), p = Arrotonda(prima[i].prezzo, 2);
            QCOMPARE(righe[i].qta, q);
            QCOMPARE(righe[i].prezzo, p);
            const double s1 = Arrotonda(prima[i].sconto1, 2);
            const double a = p * q - p * q * s1 / 100;
            QCOMPARE(righe[i].imponibile, ArrotondaMeta(a, 2));
            // And their cells are written as the amount boxes write them.
            for (const auto &[c, testo] : celleRicalcolate(righe[i]))
                if (c == ColPrezzo || c == ColImponibile || c == ColQta) {
                    // A price such as 0,0013 rounds to zero, and its cell is expected empty rather
                    // than 0,00.
                    const double v = c == ColPrezzo ? p : c == ColQta ? q : ArrotondaMeta(a, 2);
                    QCOMPARE(testo, v != 0 ? FormattaNumero(v, 2) : QString());
                }
        }
    }

    void numerazionePerTipoEAnno()
    {
        Ambiente amb;
        auto &d = amb.db();
        QCOMPARE(numeroDaOffrire(d, "Offerta", QDate(2024, 6, 1)), qint64(1));
        offerta(d, 7, QDate(2023, 12, 31));
        offerta(d, 2, QDate(2024, 1, 1));
        offerta(d, 4, QDate(2024, 12, 31));
        offerta(d, 9, QDate(2024, 5, 5), "Altro");
        // The highest number of that type in 2024 is 4, stored on the last day of the year, so 5
        // is offered. The 7 belongs to 2023 and the 9 to another type.
        QCOMPARE(numeroDaOffrire(d, "Offerta", QDate(2024, 6, 1)), qint64(5));
        QCOMPARE(numeroDaOffrire(d, "offerta", QDate(2025, 6, 1)), qint64(1));
        QCOMPARE(cercaUltimoNumero(d, "Offerta", QDate(2023, 3, 3)), qint64(7));
        QCOMPARE(cercaUltimoNumero(d, "Offerta", QDate(2022, 3, 3)), qint64(0));
        // Only the year of the date passed narrows the search: number 4 is found at 31/12 from a
        // date in January. Number 3 does not exist, so in the next check the date passed comes
        // back unchanged.
        QCOMPARE(cercaData(d, "Offerta", 4, QDate(2024, 1, 1)), QDate(2024, 12, 31));
        QCOMPARE(cercaData(d, "Offerta", 3, QDate(2024, 2, 2)), QDate(2024, 2, 2));
        const qint64 k = offerta(d, 4, QDate(2024, 12, 31));
        const auto o = caricaPerNumero(d, 4, "Offerta", QDate(2024, 12, 31));
        QVERIFY(o);
        QCOMPARE(o->indice, k);   // the highest key among equals
        // Loading by number wants the exact day, unlike the search by year above: one day off
        // finds nothing.
        QVERIFY(!caricaPerNumero(d, 4, "Offerta", QDate(2024, 12, 30)));
    }

    void articoloELookupConListini()
    {
        Ambiente amb;
        auto &d = amb.db();
        // The apostrophe in the code would break a statement that pasted it in as text.
        const qint64 a = d.inserisci("TabellaArticoli", {{"CodiceArticolo", "CALD'1"}, {"DescrizioneArticolo", "Caldaia"},
                                                         {"Um", "nr"}, {"Iva", 22.0}});
        const qint64 b = d.inserisci("TabellaArticoli", {{"CodiceArticolo", "CALD_2"}, {"DescrizioneArticolo", "Bruciatore"}});
        // Differs from CALD_2 only where the underscore stands, so a search that took _ for a
        // wildcard would return both.
        d.inserisci("TabellaArticoli", {{"CodiceArticolo", "CALDX2"}, {"DescrizioneArticolo", "Altro"}});
        d.inserisci("TabellaListino", {{"IndiceArticolo", a}, {"NumeroListino", 1}, {"Prezzo", 12.5}, {"Sconto1", 10.0}});
        // A second price for the same article on the same list: the checks below expect 12,5, the
        // one stored first, and list 1 named once among the lists.
        d.inserisci("TabellaListino", {{"IndiceArticolo", a}, {"NumeroListino", 1}, {"Prezzo", 99.0}});
        d.inserisci("TabellaListino", {{"IndiceArticolo", a}, {"NumeroListino", 3}, {"Prezzo", 8.0}, {"Sconto2", 5.0}});
        d.inserisci("TabellaListino", {{"IndiceArticolo", b}, {"NumeroListino", 3}, {"Prezzo", 4.0}});
        QCOMPARE(numeriListino(d), (QStringList{"3", "1"}));
        QVERIFY(!listinoScelto(""));

        // The code is found whatever its case. List 1 supplies the sale price and discounts, list
        // 3 the purchase ones.
        const auto c = articoloConListini(d, "cald'1", 1, 3);
        QVERIFY(c);
        RigaOfferta riga;
        riga.indice = 5;
        riga.sconto2 = 7;
        riga.iva = "10";
        mettiArticolo(riga, *c, 57);
        QCOMPARE(riga.indice, qint64(5));          // the row keeps its key
        QCOMPARE(riga.indiceArticolo, a);
        QCOMPARE(riga.indiceDocumento, qint64(57));
        QCOMPARE(riga.codice, QString("CALD'1"));
        QCOMPARE(riga.qta, 1.0);
        QCOMPARE(riga.prezzo, 12.5);
        QCOMPARE(riga.sconto1, 10.0);
        QCOMPARE(riga.sconto2, 7.0);               // no value: the field stays as it was
        QCOMPARE(riga.prezzoAcq, 8.0);
        QCOMPARE(riga.iva, QString("22"));
        // One side has no list chosen and the other names a list without prices. Both prices go
        // back to 0 instead of keeping 12,5 and 8 from the article before.
        const auto senzaListino = articoloConListini(d, "CALD'1", std::nullopt, 7);
        mettiArticolo(riga, *senzaListino, 57);
        QCOMPARE(riga.prezzo, 0.0);
        QCOMPARE(riga.prezzoAcq, 0.0);
        QCOMPARE(testoCella(riga, ColPrezzo), QString());
        QVERIFY(!articoloConListini(d, "NESSUNO", 1, 3));

        // % and _ are plain characters; case folds; the lists come from one query.
        auto r = cercaArticoli(d, CampoRicerca::Codice, "cald_", 1, 3);
        QCOMPARE(int(r.size()), 1);
        QCOMPARE(r[0].codice, QString("CALD_2"));
        // CALD_2 has a price on list 3 only, so its sale price is an empty text and not a zero.
        QCOMPARE(r[0].prezzo, QString());
        QCOMPARE(r[0].prezzoAcq, QString("4"));
        r = cercaArticoli(d, CampoRicerca::Codice, "CALD'", 1, 3);
        QCOMPARE(int(r.size()), 1);
        QCOMPARE(r[0].prezzo, QString("12,5"));
        // An empty search text matches all three articles; Altro comes first, ahead of Bruciatore
        // and Caldaia.
        r = cercaArticoli(d, CampoRicerca::Descrizione, "", 1, std::nullopt);
        QCOMPARE(int(r.size()), 3);
        QCOMPARE(r[0].descrizione, QString("Altro"));
        QCOMPARE(cercaArticoli(d, CampoRicerca::Codice, "%", 1, 3).size(), size_t(0));
    }

    // An amount's cell shows it to the cent, nothing for 0: a shown one as the totals write
    // it (grouped by thousands), a hidden computed one plain, whichever way the figure is written.
    void cellaDiUnImporto_data()
    {
        QTest::addColumn<double>("importo");
        QTest::addColumn<QString>("cella");
        QTest::addColumn<QString>("nascosta");
        QTest::newRow("centesimi") << 1234.5 << "1.234,50" << "1234,50";
        QTest::newRow("negativo") << -12.05 << "-12,05" << "-12,05";
        QTest::newRow("milioni") << 98765432101.99 << "98.765.432.101,99" << "98765432101,99";
        // The double nearest to 2.675 lies slightly below it. The shown cell still rounds it as a
        // half, to 2,68, while the hidden one follows the binary value to 2,67. In the next case
        // 0.125 is exact in binary, so both go up.
        QTest::newRow("oltre i centesimi") << 2.675 << "2,68" << "2,67";
        QTest::newRow("mezzo centesimo") << 0.125 << "0,13" << "0,13";
        // Rounds to zero, so the cell must be empty and not show a minus sign before zeros.
        QTest::newRow("quasi zero") << -0.001 << "" << "";
        QTest::newRow("zero") << 0.0 << "" << "";
        QTest::newRow("oltre il preciso") << 1e15 + 0.5 << FormattaNumero(1e15 + 0.5, 2) << "1000000000000000,50";
    }
    void cellaDiUnImporto()
    {
        QFETCH(double, importo);
        RigaOfferta r;
        r.prezzo = importo;
        r.qta = importo;
        r.imposta = importo;
        QTEST(testoCella(r, ColPrezzo), "cella");
        // The quantity as the totals write it too.
        QTEST(testoCella(r, ColQta), "cella");
        QTEST(testoCella(r, ColImposta), "nascosta");
        // The same text the totals give the cell.
        if (importo != 0 && std::abs(importo) < 1e12) {
            std::vector<RigaOfferta> righe{r};
            // testoCella and celleRicalcolate are two routes to the text of one cell. The price is
            // rounded first, then the row is run through the totals and both routes are compared.
            righe[0].prezzo = ArrotondaMeta(importo, 2);
            QVERIFY(calcolaTotali(righe));
            for (const auto &[colonna, testo] : celleRicalcolate(righe[0]))
                if (colonna == ColPrezzo)
                    QCOMPARE(testoCella(righe[0], ColPrezzo), testo);
        }
    }

    // The totals rewrite an amount to the cent grouped by thousands.
    void importoRiscrittoDaiTotali_data()
    {
        QTest::addColumn<double>("importo");
        QTest::addColumn<QString>("cella");
        QTest::newRow("centesimi") << 0.05 << "0,05";
        QTest::newRow("centinaia") << 123.45 << "123,45";
        QTest::newRow("migliaia") << 1234.5 << "1.234,50";
        QTest::newRow("milioni negativi") << -1234567.0 << "-1.234.567,00";
        QTest::newRow("miliardi") << 98765432101.99 << "98.765.432.101,99";
    }
    void importoRiscrittoDaiTotali()
    {
        QFETCH(double, importo);
        RigaOfferta r;
        r.prezzo = importo;
        QString cella;
        // The row has not been through calcolaTotali, so this checks the writing alone. Were the
        // price column not among the pairs, cella would stay null and no case would pass.
        for (const auto &[c, t] : celleRicalcolate(r))
            if (c == ColPrezzo)
                cella = t;
        QTEST(cella, "cella");
    }

    void caricaRigheInOrdine()
    {
        Ambiente amb;
        auto &d = amb.db();
        const qint64 k = offerta(d, 3, QDate(2024, 3, 5));
        d.aggiorna("TabellaDocumenti", "Indice", k, {{"TotaleMarPerc", 12.5}, {"Cliente", "ROSSI"}});
        // Stored as 3, 1, 2 so that reading them in insertion order would fail the checks on the
        // first and last row.
        for (int n : {3, 1, 2})
            d.inserisci("TabellaRigheDocumenti", {{"IndiceDocumento", k}, {"NumeroRiga", n},
                                                  {"CodiceArticolo", QString("R%1").arg(n)}, {"Qta", 0.0},
                                                  {"Prezzo", 1234.5}, {"Iva", "0"}});
        const auto o = carica(d, k);
        QVERIFY(o);
        QCOMPARE(int(o->righe.size()), 3);
        QCOMPARE(o->righe[0].codice, QString("R1"));
        QCOMPARE(o->righe[2].codice, QString("R3"));
        QCOMPARE(testoCella(o->righe[0], ColPrezzo), QString("1.234,50"));
        QCOMPARE(testoTotale(o->totaleRegistrato(9)), QString("12,50"));
        QCOMPARE(testoTotale(o->totaleRegistrato(0)), QString());   // never stored: empty box
        QVERIFY(!carica(d, k + 1));
    }

    // The totals, the heading and the rows' computed amounts are the save's computation over
    // the rows it stores: figures handed in beside them (a box's stale text, a caller's zeros
    // or stale row amounts) never reach the file, for a new quote and for one saved again;
    // the typed amounts stay as typed.
    void calcolatiDalleRighe()
    {
        Ambiente amb;
        auto &d = amb.db();
        DatiOfferta o;
        o.nroDoc = 7;
        o.dataDoc = QDate(2024, 6, 1);
        o.tipoDoc = "Offerta";
        o.cliente = "ROSSI";
        o.intestazione = "scritta a mano";
        // The rows give 2 x 10 = 20 and 1 x 5,00 = 5, so 25 net, 4,40 + 1,10 VAT and 30,50 in all.
        // The 999 figures set below contradict this and must not show up in the file.
        o.righe = {riga("2", "10", "22"), riga("1", "5,004", "22%")};
        o.righe[0].imponibile = 999;
        o.totali.fill(999);
        std::optional<Offerta> registrata;
        const auto s = salva(d, o, &registrata);
        QCOMPARE(int(s.esito), int(Esito::Registrata));
        // Column names cannot be bound as parameters, so the field is put into the statement text;
        // only the key is bound.
        const auto letta = [&](const char *campo) {
            return d.scalare(QString("SELECT %1 FROM TabellaDocumenti WHERE Indice = ?").arg(campo), {s.indice});
        };
        QCOMPARE(letta("TotImponibile").toDouble(), 25.0);
        QCOMPARE(letta("Totale").toDouble(), 30.5);
        QCOMPARE(letta("IntestazioneOfferta").toString(), QString("Offerta 7/2024"));
        const auto righe = [&](const char *campo) {
            return d.scalare(QString("SELECT group_concat(%1, ' ') FROM (SELECT %1 FROM TabellaRigheDocumenti"
                                     " WHERE IndiceDocumento = ? ORDER BY NumeroRiga)").arg(campo), {s.indice}).toString();
        };
        QCOMPARE(righe("Imponibile"), QString("20.0 5.0"));
        QCOMPARE(righe("Prezzo"), QString("10.0 5.004"));
        QCOMPARE(righe("Iva"), QString("22 22"));
        QCOMPARE(registrata->righe[1].imposta, 1.1);

        DatiOfferta dopo = *registrata;
        // The base must be copied before dopo is edited: salva receives both, the quote as it was
        // and as it is now.
        const DatiOfferta base = dopo;
        dopo.righe.pop_back();
        dopo.totali.fill(0);
        const auto ancora = salva(d, base, dopo);
        QCOMPARE(int(ancora.esito), int(Esito::Registrata));
        // One row is left: 20 plus 4,40 of VAT, despite the zeros filled into the totals.
        QCOMPARE(letta("Totale").toDouble(), 24.4);
    }
};

// The .moc include after this is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestOfferte)
#include "tst_offerte.moc"
