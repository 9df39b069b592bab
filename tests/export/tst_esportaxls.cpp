// The export window: a customer's service calls or repairs written to a spreadsheet
// from the template (read back with openpyxl) or to a Windows text file.
#include "Ambiente.h"
#include "LibreOffice.h"

#include "core/Finestre.h"
#include "core/Globali.h"
#include "export/EsportaDocumenti.h"
#include "export/F_EsportaXLS.h"
#include "database/Database.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

namespace {

// Cells of Foglio1 by "B3": value as text, and kind (s, d, n).
QMap<QString, QPair<QString, QString>> celle(const QString &file)
{
    // The reading is done by a Python script. The test trusts its output only when it ends within
    // 30 seconds with exit code 0; otherwise the map comes back empty, and a comparison with an
    // expected cell text then fails because a missing key gives an empty pair.
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(LEGGI_XLSX), file});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    QMap<QString, QPair<QString, QString>> c;
    for (const QByteArray &riga : p.readAllStandardOutput().split('\n')) {
        if (riga.isEmpty())
            continue;
        // Each output line is a JSON array in the order row, column, kind, value. The array [4, 2,
        // "d", "2023-03-15 00:00:00"] becomes the entry "B4" with that text and the kind "d".
        const QJsonArray a = QJsonDocument::fromJson(riga).array();
        const QJsonValue v = a[3];
        // The column number counts from 1, so 1 gives A and 4 gives D; a single letter covers
        // columns 1 to 26 only. A number is turned into the shortest text that reads back to the
        // same double, so 1234.5 is compared as "1234.5" without padding or stray digits.
        c.insert(QChar(u'A' + a[1].toInt() - 1) + QString::number(a[0].toInt()),
                 {v.isDouble() ? QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest) : v.toString(),
                  a[2].toString()});
    }
    return c;
}

// A file that cannot be opened reads as empty, the same as an existing file of zero bytes. Tests
// that care about the difference check for the file with QFile::exists.
QByteArray leggiFile(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The two kinds of document live in two tables whose number and description columns have different
// names, so one helper maps the same five values to either. The values that may be missing are
// QVariant, so that QVariant() can store NULL.
void documento(Ambiente &amb, const QString &tipo, QVariant numero, QVariant data, const QString &cliente,
               QVariant descrizione, QVariant prezzo)
{
    // The test is for Intervento alone: whatever else is passed as the type goes to the repairs
    // table.
    const bool interventi = tipo == esporta::Intervento;
    amb.db().inserisci(interventi ? QStringLiteral("TabellaInterventi") : QStringLiteral("TabellaRiparazioni"),
                       {{interventi ? QStringLiteral("NumeroIntervento") : QStringLiteral("NumeroRiparazione"), numero},
                        {QStringLiteral("Data"), data},
                        {QStringLiteral("Cliente"), cliente},
                        {interventi ? QStringLiteral("InterventoRichiesto") : QStringLiteral("Riparazione"), descrizione},
                        {QStringLiteral("PrezzoDocumento"), prezzo}});
}

// Opens the export window filled in and ready for a click on one of its export buttons. The order
// counts: Tipo_Click rebuilds the customer list and empties the customer box, so the name has to
// be set after it.
F_EsportaXLS *apri(Ambiente &amb, const QString &tipo, const QString &cliente)
{
    auto *f = Finestre::mostra<F_EsportaXLS>();
    auto *t = Prova::controllo<QComboBox>(f, QStringLiteral("Tipo"));
    // Setting the text from code does not emit the activated signal that a user's pick gives, so
    // the handler is called by hand on the next line.
    t->setCurrentText(tipo);
    f->Tipo_Click();
    Prova::controllo<QComboBox>(f, QStringLiteral("Cliente"))->setEditText(cliente);
    // The folder ends with a slash, in the same form as the path the window proposes when it
    // opens.
    Prova::controllo<QLineEdit>(f, QStringLiteral("PercorsoDiSalvataggio"))->setText(amb.cartella() + u'/');
    return f;
}

// The end of an export that wrote the file, named with its folder.
QString terminata(const QString &file)
{
    // The expected text is built from the absolute path with the platform's own separators,
    // because the message is compared whole.
    return QStringLiteral("PROCEDURA TERMINATA\n") + QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
}

// A firm's template "repxls" saved by its spreadsheet program: the four headings and a
// total over the amounts, with the cells given beside them.
bool scriviModelloDellaDitta(Ambiente &amb, const QStringList &altre = {})
{
    QProcess p;
    // The arguments after the target file have the form cell=content. In "G1==SUM(D2:D30000)" the
    // first equals sign ends the cell name and the second belongs to the formula. The range starts
    // below the heading and leaves room for 29999 rows. The cells in altre are appended last.
    p.start(QStringLiteral("/usr/bin/python3"),
            QStringList{QStringLiteral(MODELLO_DITTA), amb.percorso(QStringLiteral("repxls")), QStringLiteral("A1=Numero"),
                        QStringLiteral("B1=Data"), QStringLiteral("C1=Descrizione"), QStringLiteral("D1=Importo"),
                        QStringLiteral("G1==SUM(D2:D30000)")}
                + altre);
    return p.waitForFinished(30000) && p.exitCode() == 0;
}

} // namespace

// The tests that need records build an Ambiente of their own, so rows, files and scripted messages
// do not pass from one test to the next. A slot whose name ends in _data supplies the rows for the
// slot of the same name, which then runs once for each row.
class TestEsportaXLS : public QObject
{
    Q_OBJECT

private slots:
    // The rows fix how a description is cut into lines. Paragraph breaks are applied first, then a
    // paragraph over 80 characters is cut after the last blank among its first 81 characters, and
    // at 80 when there is none. The blank stays at the end of its line, so joining the pieces of a
    // paragraph gives it back unchanged.
    void righeDescrizione_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QStringList>("righe");
        const QString a80(80, u'a'), a81(81, u'a');
        QTest::newRow("80") << a80 << QStringList{a80};
        QTest::newRow("81") << a81 << QStringList{a80, QStringLiteral("a")};
        // The blank is the 81st character and still goes with the first line, which is therefore
        // 81 long. Without this case a cut at a flat 80 would start the second line with a blank.
        QTest::newRow("blank at 81") << a80 + u' ' + QStringLiteral("bb")
                                     << QStringList{a80 + u' ', QStringLiteral("bb")};
        // The 100 characters are cut at the blank in position 60, giving lines of 60 and 40,
        // rather than at 80 in the middle of the second word.
        QTest::newRow("blank at 60 of 100") << QString(59, u'a') + u' ' + QString(40, u'b')
                                            << QStringList{QString(59, u'a') + u' ', QString(40, u'b')};
        QTest::newRow("paragraphs") << QStringLiteral("uno\r\ndue") << QStringList{QStringLiteral("uno"), QStringLiteral("due")};
        QTest::newRow("paragraphs LF") << QStringLiteral("uno\ndue") << QStringList{QStringLiteral("uno"), QStringLiteral("due")};
        // An empty paragraph in the middle keeps its place as an empty line, while in the next row
        // a break at the very end adds none. An empty text gives no lines at all, not one empty
        // line.
        QTest::newRow("empty paragraph") << QStringLiteral("uno\r\n\r\ndue")
                                         << QStringList{QStringLiteral("uno"), QString(), QStringLiteral("due")};
        QTest::newRow("trailing break") << QStringLiteral("uno\r\n") << QStringList{QStringLiteral("uno")};
        QTest::newRow("empty") << QString() << QStringList{};
        // The text is 102 characters long with its break, but the break splits it into two
        // paragraphs of 50, and neither reaches the limit.
        QTest::newRow("break inside 81") << QString(50, u'a') + QStringLiteral("\r\n") + QString(50, u'b')
                                         << QStringList{QString(50, u'a'), QString(50, u'b')};
        // Twenty words of seven characters with their blanks make 139 after trimming. Eleven of
        // them take 77 characters and the twelfth would end at 84, past the 81 looked at, so the
        // cut falls after the eleventh and the other nine fit on the second line.
        QTest::newRow("long with blanks") << QStringLiteral("parola ").repeated(20).trimmed()
                                          << QStringList{QStringLiteral("parola ").repeated(11), QStringLiteral("parola ").repeated(8) + QStringLiteral("parola")};
    }
    void righeDescrizione()
    {
        QFETCH(QString, testo);
        QFETCH(QStringList, righe);
        QCOMPARE(esporta::righeDescrizione(testo), righe);
    }

    // Two records, byte for byte: Windows-1252, CR LF, the blocks in number order.
    void fileDiTesto()
    {
        Ambiente amb;
        // Number 126 is stored before 125, so the expected file is right only if the export sorts
        // by number. The description carries a line feed alone, a euro sign that Windows-1252 has,
        // and a tick mark that it lacks and that has to come out as a question mark.
        documento(amb, esporta::Intervento, 126, "2023-03-16", "Rossi", "Sostituita la pompa\ncontrollo € ok ✓",
                  -5.0);
        // The name in capitals belongs to the same customer as "Rossi", and the empty description
        // must add no line between the heading and the amount. The third record belongs to another
        // customer and must not appear.
        documento(amb, esporta::Intervento, 125, "2023-03-15", "ROSSI", "", 1234.5);
        documento(amb, esporta::Intervento, 127, "2023-03-17", "Bianchi", "altro cliente", 1.0);
        auto *f = apri(amb, esporta::Intervento, QStringLiteral("Rossi"));
        // The expected message is put in the script before the click, because the export runs and
        // shows its message inside the click.
        amb.copione().messaggio(terminata(amb.percorso(QStringLiteral("Rossi.txt"))));
        Prova::clicca(f, QStringLiteral("Command3"));
        // Written as escaped bytes, so the comparison does not depend on the encoding of this
        // source: B0 is the degree sign and 80 the euro sign in Windows-1252. Amounts use the
        // Italian form, and each block closes with an empty line, the last one too.
        const QByteArray atteso = "Intervento N\xB0 125  del 15/03/2023\r\n"
                                  "\x80  1.234,50\r\n"
                                  "\r\n"
                                  "Intervento N\xB0 126  del 16/03/2023\r\n"
                                  "Sostituita la pompa\r\n"
                                  "controllo \x80 ok ?\r\n"
                                  "\x80  -5,00\r\n"
                                  "\r\n";
        QCOMPARE(leggiFile(amb.percorso(QStringLiteral("Rossi.txt"))), atteso);

        // Again with no rows in the period: the earlier file is gone, none written.
        Prova::controllo<QLineEdit>(f, QStringLiteral("Dal"))->setText(QStringLiteral("01/01/2030"));
        // With nothing to export the closing message carries no file name. The file of the first
        // export has to be gone, so that old content is not taken for the result of this run.
        amb.copione().messaggio(QStringLiteral("PROCEDURA TERMINATA"));
        Prova::clicca(f, QStringLiteral("Command3"));
        QVERIFY(!QFile::exists(amb.percorso(QStringLiteral("Rossi.txt"))));
    }

    // Follows three repairs into the sheet, one of them with NULL fields. The apostrophe in the
    // customer's name goes through both the query and the file name, and neither may break on it
    // or change it.
    void foglio()
    {
        Ambiente amb;
        QVERIFY(amb.copiaRisorsa(QStringLiteral("repxls")));
        // The records are stored as 3, 1, 2 and must come out as 1, 2, 3 from row 2 down, under
        // the template's headings in row 1.
        documento(amb, esporta::Riparazione, 3, "2023-03-15", "D'Angelo", "cambio\r\nschermo", 1234.5);
        documento(amb, esporta::Riparazione, 1, QVariant(), "D'Angelo", QVariant(), QVariant());   // NULL fields
        documento(amb, esporta::Riparazione, 2, "2023-03-14", "D'Angelo", "", 10.0);
        auto *f = apri(amb, esporta::Riparazione, QStringLiteral("D'Angelo"));
        amb.copione().messaggio(terminata(amb.percorso(QStringLiteral("D'Angelo.xlsx"))));
        Prova::clicca(f, QStringLiteral("Command2"));
        const auto c = celle(amb.percorso(QStringLiteral("D'Angelo.xlsx")));
        QCOMPARE(c.value("A1").first, QStringLiteral("Numero"));
        QCOMPARE(c.value("A2").first, QStringLiteral("Rip. N° 1"));
        // A NULL date leaves its cell out altogether, while a NULL price is written as the number
        // 0 in D2.
        QVERIFY(!c.contains("B2"));
        QCOMPARE(c.value("D2").first, QStringLiteral("0"));
        QCOMPARE(c.value("A3").first, QStringLiteral("Rip. N° 2"));
        QCOMPARE(c.value("A4").first, QStringLiteral("Rip. N° 3"));
        // The kind is compared along with the value: the date has to be a real date cell and the
        // amount in D4 a real number, so that the spreadsheet can sort and sum them. Text that
        // merely looks the same would fail.
        QCOMPARE(c.value("B4"), qMakePair(QStringLiteral("2023-03-15 00:00:00"), QStringLiteral("d")));
        // The CR LF stored in the description becomes a line feed alone, which is the line break
        // used inside a cell.
        QCOMPARE(c.value("C4").first, QStringLiteral("cambio\nschermo"));
        QCOMPARE(c.value("D4"), qMakePair(QStringLiteral("1234.5"), QStringLiteral("n")));
        QVERIFY(!c.contains("A5"));

        // A second export replaces the file; a missing template leaves it as it was.
        Prova::controllo<QLineEdit>(f, QStringLiteral("Al"))->setText(QStringLiteral("14/03/2023"));
        // With 14/03/2023 as the last day only repair 2 is left: repair 3 is dated one day later
        // and repair 1 has no date. It must stand in A2 with A3 absent, which shows that no rows
        // of the first export survive.
        amb.copione().messaggio(terminata(amb.percorso(QStringLiteral("D'Angelo.xlsx"))));
        Prova::clicca(f, QStringLiteral("Command2"));
        const auto seconda = celle(amb.percorso(QStringLiteral("D'Angelo.xlsx")));
        QCOMPARE(seconda.value("A2").first, QStringLiteral("Rip. N° 2"));
        QVERIFY(!seconda.contains("A3"));
        const QByteArray prima = leggiFile(amb.percorso(QStringLiteral("D'Angelo.xlsx")));
        // The template is removed after the bytes of the finished file are kept, so the failed
        // export can be shown to have left that file untouched.
        QVERIFY(QFile::remove(amb.percorso(QStringLiteral("repxls"))));
        amb.copione().messaggio(QStringLiteral("MODELLO repxls MANCANTE O NON VALIDO"));
        Prova::clicca(f, QStringLiteral("Command2"));
        QCOMPARE(leggiFile(amb.percorso(QStringLiteral("D'Angelo.xlsx"))), prima);
    }

    // A firm's own template, saved by its spreadsheet program with a total over the
    // amounts: LibreOffice shows the rows' sum, not the template's saved zero. An old
    // binary workbook in its place is refused, saying what is read.
    void modelloDellaDitta()
    {
        LIBREOFFICE_O_SALTA();
        Ambiente amb;
        // F1 is a cell of the template that the export has no data for. It is read back later to
        // show that the firm's own cells survive the filling.
        QVERIFY(scriviModelloDellaDitta(amb, {QStringLiteral("F1=Totale")}));
        double totale = 0;
        {
            // One transaction holds the 300 inserts, so they are committed together instead of one
            // at a time. The block ends it before the window opens and reads the table.
            db::Transazione t(amb.db());
            for (int i = 1; i <= 300; ++i) {
                const double prezzo = i * 12.37;
                totale += prezzo;
                documento(amb, esporta::Intervento, i, QDate(2023, 1, 1).addDays(i).toString(Qt::ISODate), "Rossi",
                          "x", prezzo);
            }
            t.conferma();
        }
        auto *f = apri(amb, esporta::Intervento, QStringLiteral("Rossi"));
        amb.copione().messaggio(terminata(amb.percorso(QStringLiteral("Rossi.xlsx"))));
        Prova::clicca(f, QStringLiteral("Command2"));
        const auto righe = LibreOffice::righe(amb.percorso(QStringLiteral("Rossi.xlsx")));
        // The heading takes row 1, so the 300th record stands in row 301.
        QCOMPARE(LibreOffice::cella(righe, QStringLiteral("A301")), QStringLiteral("Int. N° 300"));
        QCOMPARE(LibreOffice::cella(righe, QStringLiteral("F1")), QStringLiteral("Totale"));
        // The amounts add up to 12.37 times 45150, that is 558505.5. QCOMPARE allows doubles a
        // tiny relative difference, so the order in which the two sides add the amounts does not
        // matter.
        QCOMPARE(LibreOffice::cella(righe, QStringLiteral("G1")).toDouble(), totale);

        // The same template as an old binary workbook, made by LibreOffice.
        const QString xls = LibreOffice::converti(amb.percorso(QStringLiteral("repxls")), QStringLiteral("xls"),
                                                  amb.percorso(QStringLiteral("xls")));
        QVERIFY(!xls.isEmpty());
        QVERIFY(QFile::remove(amb.percorso(QStringLiteral("repxls"))));
        // QFile::rename does not replace an existing file, so the old template has to be removed
        // before the converted workbook can take its name.
        QVERIFY(QFile::rename(xls, amb.percorso(QStringLiteral("repxls"))));
        const QByteArray prima = leggiFile(amb.percorso(QStringLiteral("Rossi.xlsx")));
        amb.copione().messaggio(QStringLiteral("MODELLO repxls MANCANTE O NON VALIDO: il modello deve essere una "
                                               "cartella di lavoro .xlsx con il foglio Foglio1"));
        Prova::clicca(f, QStringLiteral("Command2"));
        QCOMPARE(leggiFile(amb.percorso(QStringLiteral("Rossi.xlsx"))), prima);
    }

    // An amount leaves the program as the sheet shows it, to the cent: a stored half cent
    // the double holds a hair below (89961.48499999999, shown 89.961,49) is 89961.49 in the
    // spreadsheet, as openpyxl and LibreOffice read it, in the firm's total over the
    // column, and in the text file.
    void importiAlCentesimo()
    {
        LIBREOFFICE_O_SALTA();
        Ambiente amb;
        QVERIFY(scriviModelloDellaDitta(amb));
        // The first four amounts are doubles just short of a half cent, and cutting or rounding
        // their binary value would give 89961.48, 0.28, -1.00 and 2.67. The expected texts round
        // the half cent away from zero, for the negative amount as well. The last value has no
        // half cent and must pass unchanged.
        const QList<std::pair<double, QString>> importi = {{89961.48499999999, QStringLiteral("89961.49")},
                                                           {0.285, QStringLiteral("0.29")},
                                                           {-1.005, QStringLiteral("-1.01")},
                                                           {2.675, QStringLiteral("2.68")},
                                                           {1234.5, QStringLiteral("1234.5")}};
        for (int i = 0; i < importi.size(); ++i)
            documento(amb, esporta::Intervento, i + 1, "2023-03-15", "Rossi", "x", importi[i].first);
        auto *f = apri(amb, esporta::Intervento, QStringLiteral("Rossi"));
        // The messages are scripted in the order of the two clicks that follow: Command2 writes
        // the spreadsheet, Command3 the text file.
        amb.copione()
            .messaggio(terminata(amb.percorso(QStringLiteral("Rossi.xlsx"))))
            .messaggio(terminata(amb.percorso(QStringLiteral("Rossi.txt"))));
        Prova::clicca(f, QStringLiteral("Command2"));
        Prova::clicca(f, QStringLiteral("Command3"));

        const auto c = celle(amb.percorso(QStringLiteral("Rossi.xlsx")));
        const auto righe = LibreOffice::righe(amb.percorso(QStringLiteral("Rossi.xlsx")));
        for (int i = 0; i < importi.size(); ++i) {
            // Record i, counted from 0, stands in row i + 2, because the list starts under the
            // heading. Both readers must find the rounded number itself in the cell, not a longer
            // value that a cell format merely shows as rounded.
            const QString d = QStringLiteral("D%1").arg(i + 2);
            QCOMPARE(c.value(d), qMakePair(importi[i].second, QStringLiteral("n")));
            QCOMPARE(LibreOffice::cella(righe, d), importi[i].second);
        }
        // The rounded amounts add up to 91197.95, while the stored ones would give 91197.94. The
        // total therefore tells whether rounding happened before the amounts reached the sheet.
        QCOMPARE(LibreOffice::cella(righe, QStringLiteral("G1")).toDouble(), 91197.95);
        const QByteArray testo = leggiFile(amb.percorso(QStringLiteral("Rossi.txt")));
        for (const char *riga : {"\x80  89.961,49\r\n", "\x80  0,29\r\n", "\x80  -1,01\r\n", "\x80  2,68\r\n", "\x80  1.234,50\r\n"})
            QVERIFY2(testo.contains(riga), testo.constData());
    }

    // A name a file cannot hold stays inside the folder; a folder that cannot be
    // written is said, not passed over.
    void nomiECartelle()
    {
        Ambiente amb;
        QVERIFY(amb.copiaRisorsa(QStringLiteral("repxls")));
        // The two slashes could lead the path out of the folder. They become underscores in the
        // file name and the leading dots stay, which gives ".._F.LLI ROSSI S_N".
        documento(amb, esporta::Intervento, 1, "2023-03-15", "../F.LLI ROSSI S/N", "x", 1.0);
        auto *f = apri(amb, esporta::Intervento, QStringLiteral("../F.LLI ROSSI S/N"));
        amb.copione()
            .messaggio(terminata(amb.percorso(QStringLiteral(".._F.LLI ROSSI S_N.xlsx"))))
            .messaggio(terminata(amb.percorso(QStringLiteral(".._F.LLI ROSSI S_N.txt"))));
        Prova::clicca(f, QStringLiteral("Command2"));
        Prova::clicca(f, QStringLiteral("Command3"));
        QVERIFY(QFile::exists(amb.percorso(QStringLiteral(".._F.LLI ROSSI S_N.xlsx"))));
        QVERIFY(QFile::exists(amb.percorso(QStringLiteral(".._F.LLI ROSSI S_N.txt"))));

        // This subfolder is never created, so both exports must fail. Only the start of each
        // message is fixed here, since what follows it is the reason for the failure.
        Prova::controllo<QLineEdit>(f, QStringLiteral("PercorsoDiSalvataggio"))->setText(amb.percorso(QStringLiteral("manca/")));
        amb.copione()
            .messaggioCheIniziaCon(QStringLiteral("ESPORTAZIONE NON RIUSCITA: "))
            .messaggioCheIniziaCon(QStringLiteral("ESPORTAZIONE NON RIUSCITA: "));
        Prova::clicca(f, QStringLiteral("Command2"));
        Prova::clicca(f, QStringLiteral("Command3"));
    }

    // A customer whose name makes a file name longer than the file system takes: the
    // program's own message naming the file, nothing written; a name just within the
    // limit is written.
    void nomeLungo_data() { Prova::nomiDiFileLunghi(); }
    void nomeLungo()
    {
        QFETCH(QString, cliente);
        QFETCH(bool, scritto);
        Ambiente amb;
        QVERIFY(amb.copiaRisorsa(QStringLiteral("repxls")));
        documento(amb, esporta::Riparazione, 1, "2023-03-15", cliente, "x", 1.0);
        auto *f = apri(amb, esporta::Riparazione, cliente);
        // The export goes to a subfolder of its own, so that the listing below shows its files
        // alone and not the template or other files of the test.
        const QDir cartella(amb.percorso(QStringLiteral("uscita")));
        QVERIFY(cartella.mkpath(QStringLiteral(".")));
        Prova::controllo<QLineEdit>(f, QStringLiteral("PercorsoDiSalvataggio"))->setText(cartella.path() + u'/');
        for (const QString &estensione : {QStringLiteral(".xlsx"), QStringLiteral(".txt")}) {
            const QString file = cartella.filePath(cliente + estensione);
            amb.copione().messaggio(scritto ? terminata(file)
                                            : QStringLiteral("ESPORTAZIONE NON RIUSCITA: il nome del file %1 è troppo lungo").arg(file));
            Prova::clicca(f, estensione == QLatin1String(".txt") ? QStringLiteral("Command3") : QStringLiteral("Command2"));
            QCOMPARE(amb.copione().messaggi().last().icona, scritto ? Dialoghi::Icona::Informazione : Dialoghi::Icona::Critico);
            // Hidden files are listed too, so a temporary file left behind by a failed or finished
            // export would be noticed. A refused name must leave the folder empty.
            QCOMPARE(cartella.entryList(QDir::Files | QDir::Hidden),
                     scritto ? QStringList{QFileInfo(file).fileName()} : QStringList());
            // The written file is removed, so that the next extension starts from an empty folder
            // and the listing again expects a single name.
            QVERIFY(!scritto || QFile::remove(file));
        }
    }

    // Both export buttons make the same checks in the same order: type, customer, folder. The
    // first one that fails shows its message and moves the focus to the box to fill in, and no
    // file is written.
    void controlli()
    {
        Ambiente amb;
        auto *f = Finestre::mostra<F_EsportaXLS>();
        auto *tipo = Prova::controllo<QComboBox>(f, QStringLiteral("Tipo"));
        auto *cliente = Prova::controllo<QComboBox>(f, QStringLiteral("Cliente"));
        auto *percorso = Prova::controllo<QLineEdit>(f, QStringLiteral("PercorsoDiSalvataggio"));
        QCOMPARE(tipo->currentText(), QString());
        QCOMPARE(percorso->text(), Globali::PercorsoProgramma + u'/');
        // The focus starts on a button outside the three boxes, so finding it in Tipo later proves
        // that the check moved it there.
        Prova::fuoco(Prova::controllo(f, QStringLiteral("Fine")));
        for (const char *bottone : {"Command2", "Command3"}) {
            // The second button needs the boxes empty again, since the first round has left a type
            // and a customer in them.
            tipo->setCurrentIndex(-1);
            cliente->setEditText(QString());
            amb.copione().messaggio(QStringLiteral("INSERIRE IL TIPO DA ESPORTARE"));
            Prova::clicca(f, QString::fromLatin1(bottone));
            QCOMPARE(QApplication::focusWidget(), tipo);
            tipo->setCurrentText(esporta::Intervento);
            amb.copione().messaggio(QStringLiteral("INSERIRE IL CLIENTE"));
            Prova::clicca(f, QString::fromLatin1(bottone));
            QCOMPARE(QApplication::focusWidget(), cliente);
            cliente->setEditText(QStringLiteral("Rossi"));
            percorso->clear();
            amb.copione().messaggio(QStringLiteral("INSERIRE IL PERCORSO DOVE SALVARE IL FILE"));
            Prova::clicca(f, QString::fromLatin1(bottone));
            QCOMPARE(QApplication::focusWidget(), percorso);
            percorso->setText(amb.cartella() + u'/');
        }
        QVERIFY(QDir(amb.cartella()).entryList({QStringLiteral("Rossi*")}).isEmpty());
    }

    // The customer list from the type's table, ascending, each name once; Backspace
    // in Tipo empties type and customer, a letter changes nothing.
    void clientiETipo()
    {
        Ambiente amb;
        // Five calls for three customers, out of order and with repeats, must give a list of three
        // names in alphabetical order. The single repair has a customer of its own, so a list
        // taken from the wrong table would show.
        for (const char *n : {"Verdi", "Bianchi", "Rossi", "Verdi", "Bianchi"})
            documento(amb, esporta::Intervento, 1, "2023-01-01", QString::fromLatin1(n), "", 0.0);
        documento(amb, esporta::Riparazione, 1, "2023-01-01", "Neri", "", 0.0);
        auto *f = apri(amb, esporta::Intervento, QString());
        auto *cliente = Prova::controllo<QComboBox>(f, QStringLiteral("Cliente"));
        QStringList elenco;
        for (int i = 0; i < cliente->count(); ++i)
            elenco << cliente->itemText(i);
        QCOMPARE(elenco, (QStringList{QStringLiteral("Bianchi"), QStringLiteral("Rossi"), QStringLiteral("Verdi")}));
        cliente->setEditText(QStringLiteral("Rossi"));
        auto *tipo = Prova::controllo<QComboBox>(f, QStringLiteral("Tipo"));
        // Changing the type replaces the list and also empties the name typed for the old type,
        // which may not exist among the new customers.
        tipo->setCurrentText(esporta::Riparazione);
        f->Tipo_Click();
        QCOMPARE(cliente->count(), 1);
        QCOMPARE(cliente->itemText(0), QStringLiteral("Neri"));
        QCOMPARE(cliente->currentText(), QString());
        cliente->setEditText(QStringLiteral("Neri"));
        Prova::fuoco(tipo);
        QTest::keyClick(tipo, Qt::Key_X);
        QCOMPARE(tipo->currentText(), esporta::Riparazione);
        // Backspace clears the type as a whole rather than its last letter, and the customer list
        // goes with it because it depended on that type.
        QTest::keyClick(tipo, Qt::Key_Backspace);
        QCOMPARE(tipo->currentText(), QString());
        QCOMPARE(cliente->currentText(), QString());
        QCOMPARE(cliente->count(), 0);
    }

    // The chosen customer's documents whatever the case of the name's letters, accented
    // ones included.
    void clienteInAltreMaiuscole()
    {
        Ambiente amb;
        documento(amb, esporta::Intervento, 1, "2023-01-01", "Società Rossi", "", 0.0);
        documento(amb, esporta::Intervento, 2, "2023-01-02", "SOCIETÀ ROSSI", "", 0.0);
        // Without its accent this is another name: letter case is ignored, also for the accented
        // À, but the accent itself still counts. Only records 1 and 2 may be found.
        documento(amb, esporta::Intervento, 3, "2023-01-03", "Societa Rossi", "", 0.0);
        esporta::Selezione s;
        s.tipo = esporta::Intervento;
        s.cliente = QStringLiteral("società rossi");
        QList<qint64> numeri;
        for (const auto &d : esporta::documenti(amb.db(), s))
            numeri << d.numero.toLongLong();
        QCOMPARE(numeri, (QList<qint64>{1, 2}));
    }

    // Both ends of the period are included, an empty or unreadable date sets no limit, and a start
    // after the end gives an empty result instead of an error.
    void periodo_data()
    {
        QTest::addColumn<QString>("dal");
        QTest::addColumn<QString>("al");
        QTest::addColumn<QList<int>>("numeri");
        QTest::newRow("none") << "" << "" << QList<int>{1, 2, 3};
        QTest::newRow("from") << "01/03/2023" << "" << QList<int>{2, 3};
        QTest::newRow("to, whole day") << "" << "01/03/2023" << QList<int>{1, 2};
        QTest::newRow("both") << "01/03/2023" << "01/03/2023" << QList<int>{2};
        QTest::newRow("from after to") << "02/03/2023" << "01/03/2023" << QList<int>{};
        QTest::newRow("no date ignored") << "abc" << "" << QList<int>{1, 2, 3};
    }
    void periodo()
    {
        QFETCH(QString, dal);
        QFETCH(QString, al);
        QFETCH(QList<int>, numeri);
        Ambiente amb;
        documento(amb, esporta::Intervento, 1, "2023-02-28", "Rossi", "", 0.0);
        // The time of day is there for the upper limit: with 01/03/2023 as the last day, a record
        // of 10:30 that morning still counts. A plain comparison with the bare date would drop it.
        documento(amb, esporta::Intervento, 2, "2023-03-01 10:30:00", "rossi", "", 0.0);
        documento(amb, esporta::Intervento, 3, "2023-03-02", "Rossi", "", 0.0);
        // This record lies inside the period but belongs to another customer, so a query that
        // filtered by date alone would return number 4 as well.
        documento(amb, esporta::Intervento, 4, "2023-03-01", "Bianchi", "", 0.0);
        QList<int> letti;
        for (const auto &d : esporta::documenti(amb.db(), {esporta::Intervento, QStringLiteral("ROSSI"), dal, al}))
            letti << d.numero.toInt();
        QCOMPARE(letti, numeri);
        QVariantList valori;
        // sqlDocumenti returns the statement and fills valori with the values to bind to it, so
        // the two must be passed on together.
        const QString sql = esporta::sqlDocumenti({esporta::Intervento, QStringLiteral("x"), dal, al}, valori);
        const auto piano = amb.db().query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, valori);
        // The fourth column of SQLite's EXPLAIN QUERY PLAN holds the description of the step. The
        // first step has to name an index for each combination of dates, including the one without
        // dates.
        QVERIFY(piano.riga(0).valore(3).toString().contains(QStringLiteral("INDEX")));
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output is included below;
// without it the program would not link. QTEST_MAIN also creates the application object that the
// windows need.
QTEST_MAIN(TestEsportaXLS)
#include "tst_esportaxls.moc"
