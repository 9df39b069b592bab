/*
 * Checks the meter readings of an article at a customer and the amounts billed from them. Readings
 * are stored through registraLettura, the clicks of a period are the newest reading minus the
 * oldest, and cost and discount turn them into amounts that are compared as Italian-formatted
 * text. A meter value of 0 counts as not read. Each test, and each row of a data-driven one,
 * starts with a new archive made by init and dropped by cleanup, so stored readings and keys don't
 * carry over.
 */
#include "ArchivioProva.h"
#include "contatti/Apparecchiature.h"
#include "contatti/Letture.h"

using namespace contatti;

class TestLetture : public QObject {
    Q_OBJECT

    std::unique_ptr<prova::Archivio> archivio;
    // The database is reached through its shared instance, so this is meant to be called while
    // archivio is alive.
    db::Database &db() { return db::Database::istanza(); }

    // Stores a reading through the same function under test elsewhere and returns its key.
    qint64 lettura(qint64 articolo, qint64 cliente, const QDate &data, double c1, double c2)
    {
        Lettura l;
        l.indiceArticolo = articolo;
        l.indiceCliente = cliente;
        l.data = data;
        l.contatore1 = c1;
        l.contatore2 = c2;
        l.cliente = QStringLiteral("Rossi");
        const Salvataggio e = registraLettura(db(), l);
        // QVERIFY returns without a value when it fails, which a function returning a key can't
        // do; the lambda gives it a void function to leave. After a failure the helper still goes
        // on and returns the key it got.
        [&] { QVERIFY(riuscito(e)); }();
        return e.indice;
    }
    // Counts the readings of all articles and customers together.
    int quante() { return db().scalare(QStringLiteral("SELECT COUNT(*) FROM TabellaContatori")).toInt(); }

private slots:
    void init() { archivio = std::make_unique<prova::Archivio>(); }
    void cleanup() { archivio.reset(); }

    // The worked example: three readings, costs 0.034 and 0.25, discounts 10 and none.
    void esempio_data()
    {
        QTest::addColumn<QDate>("dal");
        QTest::addColumn<QDate>("al");
        QTest::addColumn<QStringList>("testi");
        // First meter: 2600 - 1000 = 1600 clicks, times 0.034 is 54.40, less 10% is 48.96. The
        // unit cost is shown as 0,03 but not rounded for the sum, which would give 43.20. Second
        // meter: 350 - 200 = 150, the 0 in the middle being skipped, times 0.25 is 37.50.
        QTest::newRow("nessun periodo") << QDate() << QDate()
                                        << QStringList{"1600", "150", "0,03", "0,25", "48,96", "37,50"};
        // 2600 - 1500 = 1100 clicks, 37.40 less 10% is 33.66. On the second meter the period holds
        // a 0 and a 350, so one usable reading and no difference.
        QTest::newRow("dal 01/02/2010") << QDate(2010, 2, 1) << QDate()
                                        << QStringList{"1100", "0", "0,03", "0,25", "33,66", "0,00"};
        // The reading of 10 February belongs to the period: 1500 - 1000 = 500 clicks, 17.00 less
        // 10% is 15.30.
        QTest::newRow("al 10/02/2010, giorno compreso") << QDate() << QDate(2010, 2, 10)
                                        << QStringList{"500", "0", "0,03", "0,25", "15,30", "0,00"};
        // The period contains a single reading, which has nothing to be subtracted from.
        QTest::newRow("dal e al sullo stesso giorno") << QDate(2010, 3, 10) << QDate(2010, 3, 10)
                                        << QStringList{"0", "0", "0,03", "0,25", "0,00", "0,00"};
    }
    void esempio()
    {
        QFETCH(QDate, dal);
        QFETCH(QDate, al);
        QFETCH(QStringList, testi);
        const qint64 c = archivio->cliente(QStringLiteral("Rossi"));
        const qint64 art = archivio->articolo(QStringLiteral("FOTO"), QStringLiteral("Fotocopiatrice"), true, 0.034, 0.25);
        lettura(art, c, QDate(2010, 1, 10), 1000, 200);
        lettura(art, c, QDate(2010, 2, 10), 1500, 0);
        lettura(art, c, QDate(2010, 3, 10), 2600, 350);
        // Readings of the same article at another customer take no part.
        const qint64 altro = archivio->cliente(QStringLiteral("Bianchi"));
        // These lie before and after the readings of the first customer, with extreme values, so
        // taking them in by mistake would change the totals of the first row.
        lettura(art, altro, QDate(2009, 12, 1), 10, 10);
        lettura(art, altro, QDate(2010, 4, 1), 90000, 90000);

        // An invalid date leaves that end of the period open.
        const Fatturazione f = fatturazione(db(), art, c, {dal, al}, 10, 0);
        const TestiFatturazione t = testiFatturazione(f);
        QCOMPARE((QStringList{t.totaleContatore1, t.totaleContatore2, t.prezzoAScatto, t.prezzoAScatto2,
                              t.prezzoContatore1, t.prezzoContatore2}),
                 testi);
    }

    void calcolo_data()
    {
        QTest::addColumn<double>("scatti");
        QTest::addColumn<double>("costo");
        QTest::addColumn<double>("sconto");
        QTest::addColumn<QString>("importo");
        // Rounding the cost to 0,03 first would give 30,00.
        QTest::newRow("costo a piena precisione") << 1000.0 << 0.034 << 0.0 << "34,00";
        QTest::newRow("sconto 100") << 1000.0 << 0.034 << 100.0 << "0,00";
        // A negative discount is a surcharge: 50.00 plus 10%.
        QTest::newRow("sconto negativo") << 1000.0 << 0.05 << -10.0 << "55,00";
        // Negative clicks are carried through to a negative amount, not cut off at zero.
        QTest::newRow("contatore sostituito") << -300.0 << 0.1 << 0.0 << "-30,00";
        QTest::newRow("nessun costo") << 500.0 << 0.0 << 0.0 << "0,00";
    }
    void calcolo()
    {
        QFETCH(double, scatti);
        QFETCH(double, costo);
        QFETCH(double, sconto);
        QFETCH(QString, importo);
        // The second meter is passed as zeros, so the result depends on the first alone.
        const auto f = calcolaFatturazione(scatti, 0, costo, 0, sconto, 0);
        QCOMPARE(testiFatturazione(f).prezzoContatore1, importo);
    }

    void testoScatti_data()
    {
        QTest::addColumn<double>("valore");
        QTest::addColumn<QString>("testo");
        QTest::newRow("intero") << 1600.0 << "1600";
        QTest::newRow("migliaia senza punto") << 1234567.0 << "1234567";
        // Decimals use a comma and no padding zeros, unlike the amounts, which have two digits.
        QTest::newRow("decimali") << 12.5 << "12,5";
        QTest::newRow("negativo") << -300.0 << "-300";
        QTest::newRow("zero") << 0.0 << "0";
    }
    void testoScatti()
    {
        QFETCH(double, valore);
        QFETCH(QString, testo);
        // The namespace has to be written out: inside this slot the plain name would find the slot
        // itself.
        QCOMPARE(contatti::testoScatti(valore), testo);
    }

    void unaLetturaONessunaDannoZero()
    {
        const qint64 c = archivio->cliente(QStringLiteral("Rossi"));
        const qint64 art = archivio->articolo(QStringLiteral("FOTO"), QStringLiteral("Fotocopiatrice"), true, 0.03);
        // The 1 selects the first meter and the empty period takes in all dates.
        QCOMPARE(scattiPeriodo(db(), art, c, 1, {}), 0.0);
        lettura(art, c, QDate(2010, 1, 10), 1000, 0);
        QCOMPARE(scattiPeriodo(db(), art, c, 1, {}), 0.0);
        // A replaced meter: the newest reading lower than the oldest.
        lettura(art, c, QDate(2010, 2, 10), 700, 0);
        // 700 - 1000 = -300, with the sign kept.
        QCOMPARE(scattiPeriodo(db(), art, c, 1, {}), -300.0);
        // Same day: the reading stored later is the newer one.
        lettura(art, c, QDate(2010, 2, 10), 800, 0);
        // Two readings now share the newest date, and 800 - 1000 = -200 shows that the later one
        // is used; the earlier would still give -300.
        QCOMPARE(scattiPeriodo(db(), art, c, 1, {}), -200.0);
    }

    void articoloSenzaCostiOInesistente()
    {
        const qint64 c = archivio->cliente(QStringLiteral("Rossi"));
        const qint64 art = archivio->articolo(QStringLiteral("FOTO"), QStringLiteral("Fotocopiatrice"));
        lettura(art, c, QDate(2010, 1, 10), 1000, 10);
        lettura(art, c, QDate(2010, 2, 10), 2000, 20);
        auto t = testiFatturazione(fatturazione(db(), art, c, {}, 0, 0));
        // Clicks don't depend on the article having costs: 2000 - 1000 are counted, while the
        // price and amount are zero.
        QCOMPARE(t.totaleContatore1, QStringLiteral("1000"));
        QCOMPARE(t.prezzoAScatto, QStringLiteral("0,00"));
        QCOMPARE(t.prezzoContatore2, QStringLiteral("0,00"));
        // The readings stay behind when their article is deleted. Billing them has to give zero
        // amounts, not fail.
        db().elimina(QStringLiteral("TabellaArticoli"), QStringLiteral("Indice"), art);
        t = testiFatturazione(fatturazione(db(), art, c, {}, 0, 0));
        QCOMPARE(t.prezzoContatore1, QStringLiteral("0,00"));
    }

    void elencoEVuotiPerZero()
    {
        const qint64 c = archivio->cliente(QStringLiteral("Rossi"));
        const qint64 altro = archivio->cliente(QStringLiteral("Bianchi"));
        const qint64 art = archivio->articolo(QStringLiteral("FOTO"), QStringLiteral("Fotocopiatrice"));
        lettura(art, c, QDate(2010, 1, 10), 1000, 0);
        lettura(art, c, QDate(2010, 3, 10), 0, 50);
        lettura(art, altro, QDate(2010, 2, 10), 5, 5);
        const auto r = lettureApparecchiatura(db(), art, c, {});
        QCOMPARE(r.conta(), 2);
        QCOMPARE(r.riga(0).data(QStringLiteral("DataContatore")), QDate(2010, 3, 10)); // newest first
        // Columns 4 and 5 are the two meters. A stored 0 is listed as an empty text here, while
        // elencoLetture below gives it back as the number 0.
        QCOMPARE(r.riga(0)[4].toString(), QString());
        QCOMPARE(r.riga(0)[5].toDouble(), 50.0);
        QCOMPARE(r.riga(1)[5].toString(), QString());
        QCOMPARE(lettureApparecchiatura(db(), art, c, {QDate(2010, 2, 1), QDate()}).conta(), 1);
        // With no article selected, key 0, the list is empty and not that of all articles.
        QCOMPARE(lettureApparecchiatura(db(), 0, c, {}).conta(), 0);
        const auto elenco = elencoLetture(db(), art, c, {});
        // Same order as above, so index 1 is the January reading.
        QCOMPARE(elenco[1].contatore1, 1000.0);
        QCOMPARE(elenco[1].contatore2, 0.0);
    }

    void registraModificaCancella()
    {
        const qint64 c = archivio->cliente(QStringLiteral("Rossi"));
        const qint64 art = archivio->articolo(QStringLiteral("FOTO"), QStringLiteral("Fotocopiatrice"));
        Lettura l;
        l.indiceCliente = c;
        l.data = QDate(2010, 1, 10);
        // The date is valid at this point, so the article is the one thing missing; next it is the
        // other way round. Each refusal brings its own message and writes nothing.
        QCOMPARE(registraLettura(db(), l).messaggi, QStringList{MsgSelezionareApparecchiatura});
        l.indiceArticolo = art;
        l.data = QDate();
        QCOMPARE(registraLettura(db(), l).messaggi, QStringList{MsgInserireData});
        QCOMPARE(quante(), 0);

        // Both meters empty: a reading of 0 and 0, counted by neither total.
        l.data = QDate(2010, 1, 10);
        const qint64 indice = registraLettura(db(), l).indice;
        QCOMPARE(quante(), 1);
        // Dates are stored as year, month and day, so their text sorts in date order.
        QCOMPARE(db().scalare(QStringLiteral("SELECT DataContatore FROM TabellaContatori")).toString(),
                 QStringLiteral("2010-01-10"));
        // Selected reading: rewritten in place.
        l.indice = indice;
        l.contatore1 = 123;
        QCOMPARE(registraLettura(db(), l).indice, indice);
        QCOMPARE(quante(), 1);
        QCOMPARE(db().scalare(QStringLiteral("SELECT Contatore1 FROM TabellaContatori")).toDouble(), 123.0);
        // A selected reading that no longer exists: added.
        l.indice = indice + 10;
        // The reading gets a new key, not the one asked for, so a caller has to take the key from
        // the result.
        QVERIFY(registraLettura(db(), l).indice != indice + 10);
        QCOMPARE(quante(), 2);

        QCOMPARE(eliminaLettura(db(), 0).messaggi, QStringList{MsgSelezionareRiga});
        QVERIFY(riuscito(eliminaLettura(db(), indice)));
        QVERIFY(riuscito(eliminaLettura(db(), indice))); // already gone: nothing happens
        QCOMPARE(quante(), 1);
    }

    void scontiEIndicatore()
    {
        const qint64 c = archivio->cliente(QStringLiteral("Rossi"));
        const qint64 altro = archivio->cliente(QStringLiteral("Bianchi"));
        const qint64 art = archivio->articolo(QStringLiteral("FOTO"), QStringLiteral("Fotocopiatrice"));
        Apparecchiatura a;
        a.indiceCliente = c;
        a.indiceArticolo = art;
        const qint64 p = registraApparecchiatura(db(), a).indice;
        // Key 0 means no equipment is selected and is refused.
        QVERIFY(!registraSconti(db(), 0, 5, 5));
        QVERIFY(registraSconti(db(), p, 10, 2.5));
        const auto letto = caricaApparecchiatura(db(), p);
        QCOMPARE(letto->scontoContatore1, 10.0);
        QCOMPARE(letto->scontoContatore2, 2.5);

        // Nothing under a key of another kind of movement or of none, and a fault at any
        // statement leaves the discounts as they were.
        const qint64 scarico = db().inserisci(QStringLiteral("TabellaMovimentiArticoli"),
                                              {{QStringLiteral("Tipo"), QStringLiteral("Intervento")}});
        // The whole table as text, so a change to any column of any movement is noticed, not just
        // to the discounts.
        const auto movimenti = [this] {
            return Prova::comeTesto(db(), QStringLiteral("SELECT * FROM TabellaMovimentiArticoli ORDER BY Indice"));
        };
        const QString prima = movimenti();
        QVERIFY(!registraSconti(db(), scarico, 5, 5));
        QVERIFY(!registraSconti(db(), scarico + 10, 5, 5));
        QCOMPARE(movimenti(), prima);
        // The table is compared after each simulated fault. The count must be above zero, or no
        // statement was hit and nothing was proved. The 7 read afterwards shows that the operation
        // also went through without a fault.
        QVERIFY(Prova::guastoInOgniIstruzione([&] { QVERIFY(registraSconti(db(), p, 0, 7)); }, movimenti) > 0);
        QCOMPARE(caricaApparecchiatura(db(), p)->scontoContatore2, 7.0);

        QVERIFY(!esistonoLetture(db(), art, c));
        lettura(art, altro, QDate(2010, 1, 1), 1, 1);
        // The same article at another customer is not enough: article and customer have to match
        // in one reading.
        QVERIFY(!esistonoLetture(db(), art, c));
        lettura(art, c, QDate(2010, 1, 1), 1, 1);
        QVERIFY(esistonoLetture(db(), art, c));
    }
};

QTEST_MAIN(TestLetture)
#include "tst_letture.moc"
