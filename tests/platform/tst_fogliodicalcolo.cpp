// Rows written into copies of spreadsheet templates, read back with an
// independent reader (openpyxl) and compared part by part with the template.
#include "LibreOffice.h"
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
#include <quazip/quazipnewinfo.h>

namespace {

// A variable that is set but empty counts as unset, and then the folder is found from the test
// executable's own folder, one level up and into bin.
QString cartellaProgramma()
{
    const QString bin = qEnvironmentVariable("BREVANTO_BIN_DIR");
    return bin.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../bin") : bin;
}

// One cell as the script prints it. The order of the fields matters: leggi fills them by position
// from elements 2 to 6 of each array. A cell that was not read comes out of the map as a default
// Letta, so its empty strings fail the comparison.
struct Letta {
    QString tipo;        // s text, d date, n number
    QVariant valore;
    QString formato;
    QString bordo;       // left border style
    QString riempimento; // fill colour
};

// Cells of the sheet by "B3", as openpyxl reads them.
QMap<QString, Letta> leggi(const QString &file, const QString &foglio = QStringLiteral("Foglio1"))
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QFINDTESTDATA("leggi_xlsx.py"), file, foglio});
    // False covers both a program that did not start and one still running after 30 seconds. The
    // script's own error text goes to the log, and the caller gets an empty map.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        qWarning() << p.readAllStandardError();
        return {};
    }
    QMap<QString, Letta> celle;
    for (const QByteArray &riga : p.readAllStandardOutput().split('\n')) {
        // Output ending in a newline leaves an empty last piece after the split, which is not
        // JSON.
        if (riga.isEmpty())
            continue;
        // Each line is an array of row, column, type, value, format, border and fill. Row 2 with
        // column 28 gets the key "AB2"; the letters come from the class under test, whose
        // conversion is checked separately in colonneScelte.
        const QJsonArray a = QJsonDocument::fromJson(riga).array();
        celle.insert(FoglioDiCalcolo::lettereColonna(a[1].toInt()) + QString::number(a[0].toInt()),
                     {a[2].toString(), a[3].toVariant(), a[4].toString(), a[5].toString(), a[6].toString()});
    }
    return celle;
}

// Part names with their uncompressed content, so two archives compare equal whatever their
// compression or order of entries: the map sorts the names. An archive that does not open gives an
// empty map.
QMap<QString, QByteArray> parti(const QString &file)
{
    QMap<QString, QByteArray> tutte;
    QuaZip zip(file);
    if (!zip.open(QuaZip::mdUnzip))
        return tutte;
    for (bool altro = zip.goToFirstFile(); altro; altro = zip.goToNextFile()) {
        // Reads the entry the archive is currently placed on. It is declared inside the loop so
        // that it is destroyed, and the entry closed, before goToNextFile moves on.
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
    // The script gets a fifth argument only when a format is wanted; without it the column stays
    // without a date format.
    if (conFormatoData)
        argomenti << QStringLiteral("d mmm yyyy");
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), argomenti);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        qWarning() << p.readAllStandardError();
    // The path is returned even when the script failed, with only a warning in the log, so a
    // caller has to check the result of apri.
    return percorso;
}

// A firm's template as its spreadsheet program saves it (modello_ditta.py): the
// given cells, formulas with the saved result 0, rows 2-50 bordered and filled.
QString modelloDitta(const QString &cartella, const QStringList &celle)
{
    // The file name is fixed, so a second call in the same folder would aim at the same file. Each
    // cell is given as reference, equals sign, content: "G1==SUM(D2:D30000)" puts a formula in G1,
    // the second sign being the formula's own. A sheet name and "!" before the reference choose
    // another sheet.
    const QString percorso = cartella + QStringLiteral("/ditta.xlsx");
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), QStringList{QFINDTESTDATA("modello_ditta.py"), percorso} + celle);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        qWarning() << p.readAllStandardError();
    return percorso;
}

// QVERIFY returns from the function it stands in, which is why this one is void. A failure here is
// recorded but does not stop the test that called it.
void scriviZip(const QString &file, const QMap<QString, QByteArray> &parti)
{
    QuaZip zip(file);
    QVERIFY(zip.open(QuaZip::mdCreate));
    for (auto it = parti.cbegin(); it != parti.cend(); ++it) {
        QuaZipFile f(&zip);
        QVERIFY(f.open(QIODevice::WriteOnly, QuaZipNewInfo(it.key())));
        f.write(it.value());
        // An archive has one entry open for writing at a time, so this one is closed before the
        // next is opened and before the archive itself is closed.
        f.close();
    }
    zip.close();
}

// The four-column record most tests write: text in A, date in B, text in C, number in D. Columns
// count from 1. Date and price are QVariant, so a test can pass what it likes, such as the whole
// number 10 for a price.
QList<Cella> record(const QString &numero, QVariant data, const QString &descrizione, QVariant prezzo)
{
    return {{1, Cella::Testo, numero}, {2, Cella::Data, data}, {3, Cella::Testo, descrizione},
            {4, Cella::Numero, prezzo}};
}

} // namespace

// The usual path is apri, then aggiungiRiga, which returns the number of the row it wrote counting
// from 1, then salvaCome, then a reading of the saved copy. Each test works in its own temporary
// folder, removed with its content when the test returns.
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
        // Row 1 holds the headers, so the records go to rows 2, 3 and 4. The Windows line ending
        // in this description must come back as a single line feed.
        QCOMPARE(foglio.aggiungiRiga(record(QStringLiteral("Int. N° 1"), QDate(2023, 3, 15),
                                            QStringLiteral("riga uno\r\nriga due"), 1234.5)), 2);
        QCOMPARE(foglio.aggiungiRiga(record(QStringLiteral("Int. N° 2"), QDate(2023, 3, 16), QString(), 0.0)), 3);
        // Characters that have a meaning in XML, an accented letter and a negative amount must all
        // come back unchanged.
        QCOMPARE(foglio.aggiungiRiga(record(QStringLiteral("Int. N° 3"), QDate(2024, 1, 2),
                                            QStringLiteral("Società <&> \"x\""), -7.25)), 4);
        QVERIFY2(foglio.salvaCome(uscita), qPrintable(foglio.errore()));

        const auto c = leggi(uscita);
        QCOMPARE(c.value("A1").valore.toString(), QStringLiteral("Numero"));
        QCOMPARE(c.value("D1").valore.toString(), QStringLiteral("Importo"));
        QCOMPARE(c.value("A2").tipo, QStringLiteral("s"));
        QCOMPARE(c.value("A2").valore.toString(), QStringLiteral("Int. N° 1"));
        // Spreadsheet dates are normally serial numbers, 45000 for 15 March 2023, told from other
        // numbers only by their format. The type therefore checks the cell's style as well as its
        // value.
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
        // The same names on both sides: no part was added and none was lost.
        QCOMPARE(dopo.keys(), prima.keys());
        for (const auto &nome : prima.keys())
            if (nome != u"xl/worksheets/sheet1.xml")
                QVERIFY2(prima[nome] == dopo[nome], qPrintable(nome));
        // The loop above leaves this part out, so here it is shown that the rows really went into
        // it.
        QVERIFY(prima[u"xl/worksheets/sheet1.xml"_qs] != dopo[u"xl/worksheets/sheet1.xml"_qs]);
    }

    void primaRigaLibera_data()
    {
        QTest::addColumn<int>("piene");
        QTest::addColumn<int>("attesa");
        // Without a list of columns only column A decides whether a row is free: row 1 is taken
        // here although B1 holds a header.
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
        // The first record has not been saved yet, but its row already counts as taken. With five
        // filled rows the two records go to rows 6 and 7.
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
        // Rows that were already filled keep their text in column A.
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
            // The flag in the name keeps the files of the two passes apart, m0.xlsx and m1.xlsx.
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
                // The sheet "Altro" comes first in the workbook, so Foglio1 is sheet2.xml. That
                // part changes in both passes, the styles only when a date style had to be added.
                // The check below fails on a change that was not expected and also on an expected
                // one that did not happen.
                const bool cambiata = nome == u"xl/worksheets/sheet2.xml" || (nome == u"xl/styles.xml" && !conFormato);
                QVERIFY2((prima[nome] == dopo[nome]) != cambiata, qPrintable(nome));
            }
        }
    }

    // What is not a workbook with the sheet is refused, the message saying what
    // is read; a missing file is said missing.
    void modelliNonValidi()
    {
        QTemporaryDir dir;
        // A sound workbook whose only fault is the name of its sheet.
        const QString senzaFoglio = modello(dir.path(), QStringLiteral("s.xlsx"), 1, "Sheet1");
        QFile testo(dir.filePath(QStringLiteral("t.xlsx")));
        QVERIFY(testo.open(QIODevice::WriteOnly));
        testo.write("non sono un file zip");
        testo.close();
        // The old binary workbook starts as every compound document does.
        QFile xls(dir.filePath(QStringLiteral("vecchio")));
        QVERIFY(xls.open(QIODevice::WriteOnly));
        xls.write(QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(4088, '\0'));
        xls.close();
        const QString ods = dir.filePath(QStringLiteral("calc"));
        // This one opens as a zip, like an .xlsx does, so the refusal has to come from what is
        // inside it.
        scriviZip(ods, {{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet"},
                        {QStringLiteral("content.xml"), "<office:document-content/>"}});
        const QString spiegazione =
            QStringLiteral("MODELLO repxls MANCANTE O NON VALIDO: il modello deve essere una cartella di lavoro .xlsx "
                           "con il foglio Foglio1");
        const QList<QPair<QString, QString>> casi{
            {senzaFoglio, spiegazione},
            {testo.fileName(), spiegazione},
            {xls.fileName(), spiegazione},
            {ods, spiegazione},
            {dir.filePath(QStringLiteral("manca")), QStringLiteral("MODELLO repxls MANCANTE O NON VALIDO")}};
        for (const auto &[m, messaggio] : casi) {
            FoglioDiCalcolo foglio;
            QVERIFY(!foglio.apri(m));
            QVERIFY(!foglio.errore().isEmpty());
            // The message carries the name passed here, not the path of the file that was tried.
            QCOMPARE(foglio.erroreModello(QStringLiteral("repxls")), messaggio);
            // After a refused template there is nothing to save: the call must fail and create no
            // file. All the cases share this name, so a file left by one would be noticed.
            QVERIFY(!foglio.salvaCome(dir.filePath(QStringLiteral("u.xlsx"))));
            QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("u.xlsx"))));
        }
    }

    // A firm's template with totals, here and on another sheet: once rows are
    // written the formulas are computed again by the reader, not shown with the
    // template's saved zero; a formula in column A is never written over.
    void formuleDelModello()
    {
        LIBREOFFICE_O_SALTA();
        QTemporaryDir dir;
        const QString m = modelloDitta(dir.path(), {QStringLiteral("A1=Numero"), QStringLiteral("D1=Importo"),
                                                    QStringLiteral("F1=Totale"), QStringLiteral("G1==SUM(D2:D30000)"),
                                                    QStringLiteral("A3==D2*2"),
                                                    QStringLiteral("Riepilogo!A1==Foglio1!G1")});
        FoglioDiCalcolo foglio;
        QVERIFY2(foglio.apri(m), qPrintable(foglio.errore()));
        QCOMPARE(foglio.aggiungiRiga(record(QStringLiteral("Int. N° 1"), QDate(2023, 3, 15), QString(), 1234.5)), 2);
        // Row 3 is skipped because A3 holds a formula, even though its saved result is 0. The
        // records land in rows 2, 4 and 5.
        QCOMPARE(foglio.aggiungiRiga(record(QStringLiteral("Int. N° 2"), QDate(2023, 3, 16), QString(), 0.25)), 4);
        QCOMPARE(foglio.aggiungiRiga(record(QStringLiteral("Int. N° 3"), QDate(2023, 3, 17), QString(), -7.75)), 5);
        const QString uscita = dir.filePath(QStringLiteral("u.xlsx"));
        QVERIFY2(foglio.salvaCome(uscita), qPrintable(foglio.errore()));

        const auto righe = LibreOffice::righe(uscita);
        QCOMPARE(LibreOffice::cella(righe, QStringLiteral("F1")), QStringLiteral("Totale"));
        // 1234.5 + 0.25 - 7.75 = 1227. A3 doubles D2, giving 2469, and the second sheet repeats
        // G1. None of these can be mistaken for the saved 0.
        QCOMPARE(LibreOffice::cella(righe, QStringLiteral("G1")), QStringLiteral("1227"));
        QCOMPARE(LibreOffice::cella(righe, QStringLiteral("A3")), QStringLiteral("2469"));
        QCOMPARE(LibreOffice::cella(righe, QStringLiteral("A4")), QStringLiteral("Int. N° 2"));
        QCOMPARE(LibreOffice::cella(LibreOffice::righe(uscita, 2), QStringLiteral("A1")), QStringLiteral("1227"));
        // Readers that keep saved results unless told are told to calculate, and
        // make their order of calculation again.
        const auto scritte = parti(uscita);
        const QByteArray libro = scritte.value(QStringLiteral("xl/workbook.xml"));
        QVERIFY2(libro.contains("<calcPr iterateCount=\"100\" fullCalcOnLoad=\"1\"/>"), libro.constData());
        // The template must have this part to begin with, or its absence from the copy would prove
        // nothing.
        QVERIFY(parti(m).contains(QStringLiteral("xl/calcChain.xml")));
        QVERIFY(!scritte.contains(QStringLiteral("xl/calcChain.xml")));
        // The relationships and the content types both name the calculation chain, and an entry
        // pointing to a removed part would leave the package inconsistent. The shared strings
        // entry shows that the others were kept.
        for (const char *parte : {"xl/_rels/workbook.xml.rels", "[Content_Types].xml"}) {
            QVERIFY2(!scritte.value(QString::fromLatin1(parte)).contains("calcChain"), parte);
            QVERIFY2(scritte.value(QString::fromLatin1(parte)).contains("sharedStrings"), parte);
        }
    }

    // A date written into a bordered, filled cell keeps border and fill and gets
    // the date format: one copy of that style serves every row.
    void dataNelloStileDellaCella()
    {
        QTemporaryDir dir;
        const QString m = modelloDitta(dir.path(), {QStringLiteral("A1=Numero"), QStringLiteral("B1=Data")});
        FoglioDiCalcolo foglio;
        QVERIFY(foglio.apri(m));
        foglio.aggiungiRiga(record(QStringLiteral("Int. N° 1"), QDate(2023, 3, 15), QStringLiteral("x"), 1));
        foglio.aggiungiRiga(record(QStringLiteral("Int. N° 2"), QDate(2024, 1, 2), QStringLiteral("y"), 2));
        const QString uscita = dir.filePath(QStringLiteral("u.xlsx"));
        QVERIFY(foglio.salvaCome(uscita));
        const auto c = leggi(uscita);
        // Row 2 is checked in all four columns. B3 is there because the second date reuses the
        // style made for the first.
        for (const char *rif : {"A2", "B2", "C2", "D2", "B3"}) {
            QCOMPARE(c.value(rif).bordo, QStringLiteral("thin"));
            QCOMPARE(c.value(rif).riempimento, QStringLiteral("FFFFFF00"));
        }
        QCOMPARE(c.value("B2").tipo, QStringLiteral("d"));
        QCOMPARE(c.value("B2").formato, QStringLiteral("dd/mm/yyyy"));
        QCOMPARE(c.value("B3").valore.toString(), QStringLiteral("2024-01-02 00:00:00"));
        // Only the date cell gets a new format; the price keeps the one the template gave its
        // cell.
        QCOMPARE(c.value("D2").formato, QStringLiteral("General"));
        const QByteArray stili = parti(uscita).value(QStringLiteral("xl/styles.xml"));
        // Two dates were written, and a style for each row would make the count higher.
        QVERIFY2(stili.contains("<cellXfs count=\"3\">"), stili.constData());
        // The copy stands last in the list. Cells refer to styles by position, so adding at the
        // end leaves the existing references valid. Its alignment shows that the child elements
        // were copied too.
        QVERIFY2(stili.contains("<alignment vertical=\"top\"/></xf></cellXfs>"), stili.constData());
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
        // Every part equals the template's, so nothing remains of the row saved under this name a
        // moment ago.
        QCOMPARE(parti(uscita), parti(m));
        // The folder "manca" does not exist, so the file cannot be created.
        QVERIFY(!vuoto.salvaCome(dir.filePath(QStringLiteral("manca/u.xlsx"))));
        // The two files are the template and the good copy. Hidden files are counted so that a
        // temporary one left by the failed save would show.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
        // A name longer than the file system takes says so, and leaves nothing behind.
        const QString lungo = dir.filePath(QString(200, u'à') + QStringLiteral(".xlsx"));
        // File systems commonly limit a name to 255 bytes, not characters. The 200 letters take
        // two bytes each in UTF-8, which with the extension makes 405 bytes, though only 205
        // characters.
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
        // Column 28 is AB, 26 + 2. The list at the end names the columns that must be empty for a
        // row to count as free.
        QCOMPARE(foglio.aggiungiRiga({{1, Cella::Intero, 42}, {28, Cella::Testo, QStringLiteral("AB")}}, {1, 2}), 2);
        // The call still returns the row it chose, 3, but since it leaves no value there the next
        // search finds the same row free.
        QCOMPARE(foglio.aggiungiRiga({{2, Cella::Numero, QVariant()}, {3, Cella::Testo, QVariant()}}, {1, 2}), 3);
        QCOMPARE(foglio.primaRigaLibera({1, 2}), 3);     // nulls write no value
        // The header is in B, so judged by column C alone even row 1 is free.
        QCOMPARE(foglio.primaRigaLibera({3}), 1);
        QVERIFY(foglio.salvaCome(dir.filePath(QStringLiteral("u.xlsx"))));
        const auto c = leggi(dir.filePath(QStringLiteral("u.xlsx")));
        QCOMPARE(c.value("A2").tipo, QStringLiteral("n"));
        QCOMPARE(c.value("A2").valore.toInt(), 42);
        QCOMPARE(c.value("AB2").valore.toString(), QStringLiteral("AB"));
        // The last name with two letters: 26 of one letter plus 26 × 26 of two make 702, and 703
        // starts the names with three.
        QCOMPARE(FoglioDiCalcolo::lettereColonna(702), QStringLiteral("ZZ"));
        QCOMPARE(FoglioDiCalcolo::lettereColonna(703), QStringLiteral("AAA"));
    }
};

// Creates a QCoreApplication, which applicationDirPath in cartellaProgramma needs, and asks for no
// display. The moc file is included after it because the Q_OBJECT class is declared in this source
// and not in a header.
QTEST_GUILESS_MAIN(TestFoglioDiCalcolo)
#include "tst_fogliodicalcolo.moc"
