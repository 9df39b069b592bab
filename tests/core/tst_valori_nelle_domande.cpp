// A value in a save's question reads as its box shows it, and a long text is cut so that the
// question fits the screen, its length said.
#include "core/RegistraScheda.h"

#include <QtTest>

using namespace core;

Q_DECLARE_METATYPE(core::Forma)
Q_DECLARE_METATYPE(core::Vista)

class TestValoriNelleDomande : public QObject {
    Q_OBJECT

private slots:
    void comeNellaCasella_data()
    {
        QTest::addColumn<QVariant>("valore");
        QTest::addColumn<core::Forma>("forma");
        QTest::addColumn<core::Vista>("vista");
        QTest::addColumn<QString>("testo");
        QTest::newRow("importo") << QVariant(12.5) << Forma::Importo << Vista::Uguale << "12,50";
        QTest::newRow("importo con migliaia") << QVariant(1500.0) << Forma::Importo << Vista::Uguale << "1.500,00";
        QTest::newRow("numero al centesimo") << QVariant(90.0) << Forma::Numero << Vista::Centesimi << "90,00";
        QTest::newRow("quantita") << QVariant(1.5) << Forma::Numero << Vista::Uguale << "1,5";
        QTest::newRow("ora") << QVariant("1899-12-30 08:30:00") << Forma::Ora << Vista::Uguale << "08.30";
        QTest::newRow("data") << QVariant("2026-03-01") << Forma::Data << Vista::Uguale << "01/03/2026";
        QTest::newRow("importo vuoto") << QVariant() << Forma::Importo << Vista::Uguale << "(vuoto)";
        QTest::newRow("testo") << QVariant("Getto pilastri") << Forma::Testo << Vista::RigheLF << "Getto pilastri";
    }
    void comeNellaCasella()
    {
        QFETCH(QVariant, valore);
        QFETCH(core::Forma, forma);
        QFETCH(core::Vista, vista);
        DescrizioneCampo d;
        d.nome = QStringLiteral("Campo");
        d.forma = forma;
        d.vista = vista;
        QTEST(valoreNellaDomanda(valore, &d), "testo");
    }

    // A field whose box or grid cell writes its value in a way of its own is shown so (the
    // hours of a service call "1,5", a quote's price "12,00" without thousands points, an
    // empty cell for 0); a question names it by its own name where its caption is shared,
    // and never names a hidden column.
    void comeLoScriveLaCasella_data()
    {
        QTest::addColumn<QVariant>("valore");
        QTest::addColumn<QString>("testo");
        QTest::newRow("ore") << QVariant(1.5) << "1,5";
        QTest::newRow("migliaia") << QVariant(1234.5) << "1234,5";
        QTest::newRow("cella vuota") << QVariant(0.0) << "(vuoto)";
        QTest::newRow("Null") << QVariant() << "(vuoto)";
    }
    void comeLoScriveLaCasella()
    {
        QFETCH(QVariant, valore);
        DescrizioneCampo d{QStringLiteral("Durata"), Forma::Importo, QStringLiteral("Durata - Prezzo")};
        d.testo = [](const QVariant &v) {
            return v.toDouble() == 0 ? QString() : QString::number(v.toDouble()).replace(QLatin1Char('.'), QLatin1Char(','));
        };
        QTEST(valoreNellaDomanda(valore, &d), "testo");
        QCOMPARE(nomeNellaDomanda(d), QStringLiteral("Durata - Prezzo"));
        d.nellaDomanda = QStringLiteral("Durata");
        QCOMPARE(nomeNellaDomanda(d), QStringLiteral("Durata"));
        d.nascosto = true;
        QCOMPARE(nomeNellaDomanda(d), QString());
    }

    // A long text, on one line or on many: its start, cut at a word, and its length.
    void testoLungo_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("inizio");
        QTest::newRow("una riga") << QString("parola ").repeated(300) << QString("parola ").repeated(22).trimmed();
        QTest::newRow("molte righe") << QString("riga\n").repeated(50) << "riga\nriga\nriga";
    }
    void testoLungo()
    {
        QFETCH(QString, testo);
        QFETCH(QString, inizio);
        const QString mostrato = valoreNellaDomanda(testo, nullptr);
        QCOMPARE(mostrato, inizio + QStringLiteral("... (%1 CARATTERI IN TUTTO)").arg(testo.size() == 2100 ? "2.100" : "250"));
        QVERIFY(mostrato.size() < 200);
        QVERIFY(mostrato.count(QLatin1Char('\n')) <= 2);
    }
};

QTEST_MAIN(TestValoriNelleDomande)
#include "tst_valori_nelle_domande.moc"
