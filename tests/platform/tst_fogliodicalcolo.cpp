// Rows written into copies of spreadsheet templates, read back with an
// independent reader (openpyxl) and compared part by part with the template.
#include "platform/FoglioDiCalcolo.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace {

QString cartellaProgramma()
{
    const QString bin = qEnvironmentVariable("BREVANTO_BIN_DIR");
    return bin.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../bin") : bin;
}

struct Letta {
    QString tipo;        // s text, d date, n number
    QVariant valore;
    QString formato;
};

// Cells of the sheet by "B3", as openpyxl reads them.
QMap<QString, Letta> leggi(const QString &file, const QString &foglio = QStringLiteral("Foglio1"))
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QFINDTESTDATA("leggi_xlsx.py"), file, foglio});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        qWarning() << p.readAllStandardError();
        return {};
    }
    QMap<QString, Letta> celle;
    for (const QByteArray &riga : p.readAllStandardOutput().split('\n')) {
        if (riga.isEmpty())
            continue;
        const QJsonArray a = QJsonDocument::fromJson(riga).array();
        celle.insert(FoglioDiCalcolo::lettereColonna(a[1].toInt()) + QString::number(a[0].toInt()),
                     {a[2].toString(), a[3].toVariant(), a[4].toString()});
    }
    return celle;
}

QMap<QString, QByteArray> parti(const QString &file)
{
    QMap<QString, QByteArray> tutte;
    QuaZip zip(file);
    if (!zip.open(QuaZip::mdUnzip))
        return tutte;
    for (bool altro = zip.goToFirstFile(); altro; altro = zip.goToNextFile()) {
        QuaZipFile f(&zip);
        f.open(QIODevice::ReadOnly);
        tutte.insert(zip.getCurrentFileName(), f.readAll());
    }
    return tutte;
}

// A workbook made on the spot by openpyxl: a sheet "Altro", then the named sheet
// with a header in B1, column A filled in the first `piene` rows and, when
// given, a date format on column B.
QString modello(const QString &cartella, const QString &nome, int piene, const char *nomeFoglio = "Foglio1",
                bool conFormatoData = false)
{
    const QString percorso = cartella + u'/' + nome;
    QStringList argomenti{QFINDTESTDATA("crea_xlsx.py"), percorso, QString::fromUtf8(nomeFoglio),
                          QString::number(piene)};
    if (conFormatoData)
        argomenti << QStringLiteral("d mmm yyyy");
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), argomenti);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        qWarning() << p.readAllStandardError();
    return percorso;
}

QList<Cella> record(const QString &numero, QVariant data, const QString &descrizione, QVariant prezzo)
{
    return {{1, Cella::Testo, numero}, {2, Cella::Data, data}, {3, Cella::Testo, descrizione},
            {4, Cella::Numero, prezzo}};
}

} // namespace

class TestFoglioDiCalcolo : public QObject
{
    Q_OBJECT

private slots:
    void righeNelModelloConsegnato()
    {
        QTemporaryDir dir;
        const QString modelloConsegnato = cartellaProgramma() + QStringLiteral("/repxls");
        const QString uscita = dir.filePath(QStringLiteral("Rossi Mario.xlsx"));
        FoglioDiCalcolo foglio;
        QVERIFY2(foglio.apri(modelloConsegnato), qPrintable(foglio.errore()));
        QCOMPARE(foglio.aggiungiRiga(record(QStringLiteral("Int. N° 1"), QDate(2023, 3, 15),
                                            QStringLiteral("riga uno\r\nriga due"), 1234.5)), 2);
        QCOMPARE(foglio.aggiungiRiga(record(QStringLiteral("Int. N° 2"), QDate(2023, 3, 16), QString(), 0.0)), 3);
        QCOMPARE(foglio.aggiungiRiga(record(QStringLiteral("Int. N° 3"), QDate(2024, 1, 2),
                                            QStringLiteral("Società <&> \"x\""), -7.25)), 4);
        QVERIFY2(foglio.salvaCome(uscita), qPrintable(foglio.errore()));

        const auto c = leggi(uscita);
        QCOMPARE(c.value("A1").valore.toString(), QStringLiteral("Numero"));
        QCOMPARE(c.value("D1").valore.toString(), QStringLiteral("Importo"));
        QCOMPARE(c.value("A2").tipo, QStringLiteral("s"));
        QCOMPARE(c.value("A2").valore.toString(), QStringLiteral("Int. N° 1"));
        QCOMPARE(c.value("B2").tipo, QStringLiteral("d"));
        QCOMPARE(c.value("B2").valore.toString(), QStringLiteral("2023-03-15 00:00:00"));
        QCOMPARE(c.value("B2").formato, QStringLiteral("dd/mm/yyyy"));
        QCOMPARE(c.value("C2").valore.toString(), QStringLiteral("riga uno\nriga due"));
        QCOMPARE(c.value("D2").tipo, QStringLiteral("n"));
        QCOMPARE(c.value("D2").valore.toDouble(), 1234.5);
        QVERIFY2(c.value("D2").formato.contains(QStringLiteral("#,##0.00")), qPrintable(c.value("D2").formato));
        QCOMPARE(c.value("A3").valore.toString(), QStringLiteral("Int. N° 2"));
        QCOMPARE(c.value("D3").valore.toDouble(), 0.0);
        QCOMPARE(c.value("A4").valore.toString(), QStringLiteral("Int. N° 3"));
        QCOMPARE(c.value("B4").valore.toString(), QStringLiteral("2024-01-02 00:00:00"));
        QCOMPARE(c.value("C4").valore.toString(), QStringLiteral("Società <&> \"x\""));
        QCOMPARE(c.value("D4").valore.toDouble(), -7.25);
        QVERIFY(!c.contains("A5"));

        // Only the sheet changed: the shipped template carries its date style.
        const auto prima = parti(modelloConsegnato), dopo = parti(uscita);
        QCOMPARE(dopo.keys(), prima.keys());
        for (const auto &nome : prima.keys())
            if (nome != u"xl/worksheets/sheet1.xml")
                QVERIFY2(prima[nome] == dopo[nome], qPrintable(nome));
        QVERIFY(prima[u"xl/worksheets/sheet1.xml"_qs] != dopo[u"xl/worksheets/sheet1.xml"_qs]);
    }

    void primaRigaLibera_data()
    {
        QTest::addColumn<int>("piene");
        QTest::addColumn<int>("attesa");
        QTest::newRow("A1 empty") << 0 << 1;
        QTest::newRow("header") << 1 << 2;
        QTest::newRow("rows already there") << 5 << 6;
    }
    void primaRigaLibera()
    {
        QFETCH(int, piene);
        QFETCH(int, attesa);
        QTemporaryDir dir;
        const QString m = modello(dir.path(), QStringLiteral("m.xlsx"), piene);
        FoglioDiCalcolo foglio;
        QVERIFY2(foglio.apri(m), qPrintable(foglio.errore()));
        QCOMPARE(foglio.aggiungiRiga(record(QStringLiteral("Rip. N° 9"), QDate(2023, 5, 1), QStringLiteral("x"), 10)),
                 attesa);
        QCOMPARE(foglio.aggiungiRiga(record(QStringLiteral("Rip. N° 10"), QDate(2023, 5, 2), QString(), 20)),
                 attesa + 1);
        const QString uscita = dir.filePath(QStringLiteral("u.xlsx"));
        QVERIFY(foglio.salvaCome(uscita));
        const auto c = leggi(uscita);
        const QString r = QString::number(attesa);
        QCOMPARE(c.value("A" + r).valore.toString(), QStringLiteral("Rip. N° 9"));
        QCOMPARE(c.value("D" + QString::number(attesa + 1)).valore.toDouble(), 20.0);
        // The header in B1 stays, also when row 1 receives a record.
        QCOMPARE(c.value("B1").valore.toString(),
                 attesa == 1 ? QStringLiteral("2023-05-01 00:00:00") : QStringLiteral("Intestazione"));
        for (int i = 1; i <= piene; ++i)
            QCOMPARE(c.value("A" + QString::number(i)).valore.toString(), QStringLiteral("pieno"));
        // The other sheet of the workbook is untouched.
        QCOMPARE(parti(uscita).value(u"xl/worksheets/sheet1.xml"_qs), parti(m).value(u"xl/worksheets/sheet1.xml"_qs));
    }

    // A firm's template without a date style gets one; the column's own date
    // format is kept where there is one.
    void stileData()
    {
        QTemporaryDir dir;
        for (bool conFormato : {false, true}) {
            const QString m = modello(dir.path(), QStringLiteral("m%1.xlsx").arg(conFormato), 1, "Foglio1", conFormato);
            FoglioDiCalcolo foglio;
            QVERIFY(foglio.apri(m));
            foglio.aggiungiRiga(record(QStringLiteral("Int. N° 1"), QDate(2023, 3, 15), QString(), 1));
            const QString uscita = dir.filePath(QStringLiteral("u%1.xlsx").arg(conFormato));
            QVERIFY(foglio.salvaCome(uscita));
            const auto c = leggi(uscita);
            QCOMPARE(c.value("B2").tipo, QStringLiteral("d"));
            QCOMPARE(c.value("B2").formato, conFormato ? QStringLiteral("d mmm yyyy") : QStringLiteral("dd/mm/yyyy"));
            const auto prima = parti(m), dopo = parti(uscita);
            for (const auto &nome : prima.keys()) {
                const bool cambiata = nome == u"xl/worksheets/sheet2.xml" || (nome == u"xl/styles.xml" && !conFormato);
                QVERIFY2((prima[nome] == dopo[nome]) != cambiata, qPrintable(nome));
            }
        }
    }

    void modelliNonValidi()
    {
        QTemporaryDir dir;
        const QString senzaFoglio = modello(dir.path(), QStringLiteral("s.xlsx"), 1, "Sheet1");
        QFile testo(dir.filePath(QStringLiteral("t.xlsx")));
        QVERIFY(testo.open(QIODevice::WriteOnly));
        testo.write("non sono un file zip");
        testo.close();
        for (const QString &m : {senzaFoglio, testo.fileName(), dir.filePath(QStringLiteral("manca"))}) {
            FoglioDiCalcolo foglio;
            QVERIFY(!foglio.apri(m));
            QVERIFY(!foglio.errore().isEmpty());
            QVERIFY(!foglio.salvaCome(dir.filePath(QStringLiteral("u.xlsx"))));
            QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("u.xlsx"))));
        }
    }

    // No rows: a fresh copy of the template; a failed save leaves the earlier file.
    void copiaESostituzione()
    {
        QTemporaryDir dir;
        const QString m = modello(dir.path(), QStringLiteral("m.xlsx"), 1);
        const QString uscita = dir.filePath(QStringLiteral("u.xlsx"));
        FoglioDiCalcolo foglio;
        QVERIFY(foglio.apri(m));
        foglio.aggiungiRiga(record(QStringLiteral("a"), QDate(2023, 1, 1), QString(), 1));
        QVERIFY(foglio.salvaCome(uscita));
        FoglioDiCalcolo vuoto;
        QVERIFY(vuoto.apri(m));
        QVERIFY(vuoto.salvaCome(uscita));
        QCOMPARE(parti(uscita), parti(m));
        QVERIFY(!vuoto.salvaCome(dir.filePath(QStringLiteral("manca/u.xlsx"))));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
        // A name longer than the file system takes says so, and leaves nothing behind.
        const QString lungo = dir.filePath(QString(200, u'à') + QStringLiteral(".xlsx"));
        QVERIFY(!vuoto.salvaCome(lungo));
        QCOMPARE(vuoto.errore(), QStringLiteral("il nome del file %1 è troppo lungo").arg(lungo));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    // The job-site export's use: a row is free when several columns are empty,
    // whole numbers and cells past column Z.
    void colonneScelte()
    {
        QTemporaryDir dir;
        const QString m = modello(dir.path(), QStringLiteral("m.xlsx"), 0);
        FoglioDiCalcolo foglio;
        QVERIFY(foglio.apri(m));
        QCOMPARE(foglio.primaRigaLibera({1, 2}), 2);    // B1 holds the header
        QCOMPARE(foglio.aggiungiRiga({{1, Cella::Intero, 42}, {28, Cella::Testo, QStringLiteral("AB")}}, {1, 2}), 2);
        QCOMPARE(foglio.aggiungiRiga({{2, Cella::Numero, QVariant()}, {3, Cella::Testo, QVariant()}}, {1, 2}), 3);
        QCOMPARE(foglio.primaRigaLibera({1, 2}), 3);     // nulls write no value
        QCOMPARE(foglio.primaRigaLibera({3}), 1);
        QVERIFY(foglio.salvaCome(dir.filePath(QStringLiteral("u.xlsx"))));
        const auto c = leggi(dir.filePath(QStringLiteral("u.xlsx")));
        QCOMPARE(c.value("A2").tipo, QStringLiteral("n"));
        QCOMPARE(c.value("A2").valore.toInt(), 42);
        QCOMPARE(c.value("AB2").valore.toString(), QStringLiteral("AB"));
        QCOMPARE(FoglioDiCalcolo::lettereColonna(702), QStringLiteral("ZZ"));
        QCOMPARE(FoglioDiCalcolo::lettereColonna(703), QStringLiteral("AAA"));
    }
};

QTEST_GUILESS_MAIN(TestFoglioDiCalcolo)
#include "tst_fogliodicalcolo.moc"
