// Jet files of another program: the test writer's files as mdbtools' own tools see
// them, and as the reader hands them over (case-blind names, Null apart from the
// empty text, accented text, long tables).
#include "ScrittoreJet.h"
#include "ZentaroProva.h"

#include "platform/ArchivioJet.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

using prova::ColonnaJet;

// The fixed rows put a Null and an empty text in both text columns, the other way round: row two
// has a Null name and an empty note, row three an empty name and a Null note. Tests refer to these
// rows by position, so their order matters.
prova::TabellaJet clienti(int extra = 0)
{
    prova::TabellaJet t{QStringLiteral("CliFor"),
                        {{QStringLiteral("indice"), ColonnaJet::Lungo},
                         {QStringLiteral("RagSociale"), ColonnaJet::Testo, 200},
                         {QStringLiteral("infoNote"), ColonnaJet::Memo}},
                        {}};
    t.righe << QVariantList{1, QStringLiteral("Società Rossi"), QStringLiteral("prima riga\r\nseconda")}
            << QVariantList{-4, QVariant(), QString()}
            << QVariantList{QVariant(), QString(), QVariant()};
    // Extra rows count indice up from 10, clear of the fixed 1 and -4, and carry a 1500-character
    // note each, so a large count makes a long table. moltePagine() relies on this numbering.
    for (int i = 0; i < extra; ++i)
        t.righe << QVariantList{i + 10, QStringLiteral("Cliente %1").arg(i), QString(1500, u'x')};
    return t;
}

prova::TabellaJet pathArc()
{
    return {QStringLiteral("path_arc"), {{QStringLiteral("Percorso")}, {QStringLiteral("Nome")}},
            {QVariantList{QStringLiteral("c:\\Dati"), QStringLiteral("Ditta.mdb")}}};
}

// 40 customers over several pages; one note stands out to be found in the file.
QByteArray quarantaClienti()
{
    QList<QVariantList> righe;
    for (int i = 1; i <= 40; ++i)
        righe << prova::cliente(i, QStringLiteral("CLIENTE %1").arg(i));
    // Row 20 counts from zero, so this is customer 21. The damage test searches the raw bytes for
    // this text to find the note's header.
    righe[20][15] = QStringLiteral("NOTA DA TROVARE");
    return prova::archivioJet({prova::tabellaCliFor(righe)});
}

// Gives back what the tool printed, or its error text inside "<failed: ...>" when it does not
// start, does not end within 60 seconds or ends with a nonzero code. A QCOMPARE on the result then
// shows the cause.
QString esegui(const QString &programma, const QStringList &argomenti)
{
    QProcess p;
    p.start(programma, argomenti);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<failed: %1>").arg(QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// Each test writes its files into a temporary directory of its own, so the tests share no state
// and can run alone or in any order.
class TestArchivioJet : public QObject
{
    Q_OBJECT

private slots:
    // The writer's files are Jet 4 files to mdbtools' own tools.
    void strumentiMdb()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("prova.mdb"));
        QVERIFY(prova::scriviArchivioJet(file, {pathArc(), clienti()}));
        QCOMPARE(esegui(QStringLiteral("mdb-ver"), {file}), QStringLiteral("JET4\n"));
        // The tool lists the tables in the order the writer was given them, path_arc first.
        QCOMPARE(esegui(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), file}), QStringLiteral("path_arc\nCliFor\n"));
        QCOMPARE(esegui(QStringLiteral("mdb-export"), {file, QStringLiteral("path_arc")}),
                 QStringLiteral("Percorso,Nome\n\"c:\\Dati\",\"Ditta.mdb\"\n"));
        // The export prints Null and empty text alike, as nothing between the commas, so this
        // check cannot tell them apart; righe() does that through the reader.
        QCOMPARE(esegui(QStringLiteral("mdb-export"), {file, QStringLiteral("CliFor")}),
                 QStringLiteral("indice,RagSociale,infoNote\n1,\"Società Rossi\",\"prima riga\r\nseconda\"\n-4,,\n,,\n"));
    }

    void righe()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("prova.mdb"));
        QVERIFY(prova::scriviArchivioJet(file, {pathArc(), clienti()}));
        ArchivioJet jet;
        QVERIFY2(jet.apri(file), qPrintable(jet.errore()));
        QList<RigaJet> lette;
        // The table is asked for in another case than it was written in, and so are the fields
        // below, while campi() must give the names back as the file spells them.
        QVERIFY(jet.righe(QStringLiteral("clifor"), [&](const RigaJet &r) { lette << r; return true; }));
        QCOMPARE(lette.size(), 3);
        QCOMPARE(lette[0].campi(), (QStringList{"indice", "RagSociale", "infoNote"}));
        QCOMPARE(lette[0].valore(QStringLiteral("INDICE")).toLongLong(), 1);
        QCOMPARE(lette[0].valore(QStringLiteral("ragsociale")).toString(), QStringLiteral("Società Rossi"));
        QCOMPARE(lette[0].valore(QStringLiteral("InfoNote")).toString(), QStringLiteral("prima riga\r\nseconda"));
        QCOMPARE(lette[1].valore(QStringLiteral("indice")).toLongLong(), -4);
        QVERIFY(lette[1].valore(QStringLiteral("RagSociale")).isNull());
        QVERIFY(!lette[1].valore(QStringLiteral("infoNote")).isNull());
        QCOMPARE(lette[1].valore(QStringLiteral("infoNote")).toString(), QString());
        QVERIFY(lette[2].valore(QStringLiteral("indice")).isNull());
        QVERIFY(!lette[2].valore(QStringLiteral("RagSociale")).isNull());
        QVERIFY(lette[2].valore(QStringLiteral("infoNote")).isNull());
        QVERIFY(!lette[2].contiene(QStringLiteral("Nome")));

        // Stopping early.
        int viste = 0;
        // The callback returns 1 < 2, then 2 < 2, so the reading ends at the second row. A stop
        // asked for by the caller still counts as success.
        QVERIFY(jet.righe(QStringLiteral("CliFor"), [&](const RigaJet &) { return ++viste < 2; }));
        QCOMPARE(viste, 2);
    }

    // More pages than one inline usage map covers: map pages, every row in order.
    void moltePagine()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("grande.mdb"));
        QVERIFY(prova::scriviArchivioJet(file, {clienti(1200)}));
        // Asks for more than one 4096-byte page per extra row, 4,915,200 bytes in all, so the test
        // cannot pass on a file too small to need map pages.
        QVERIFY(QFileInfo(file).size() > 1200 * 4096);
        ArchivioJet jet;
        QVERIFY(jet.apri(file));
        int n = 0;
        bool inOrdine = true;
        QVERIFY(jet.righe(QStringLiteral("CliFor"), [&](const RigaJet &r) {
            // The three fixed rows come first and are skipped. Row n = 3 must then hold 3 - 3 + 10
            // = 10, and the last one, n = 1202, must hold 1209.
            if (n >= 3)
                inOrdine = inOrdine && r.valore(QStringLiteral("indice")).toInt() == n - 3 + 10;
            ++n;
            return true;
        }));
        QCOMPARE(n, 1203);
        QVERIFY(inOrdine);
        // One heading line, 1203 rows and the line break inside the first customer's note make
        // 1205.
        QCOMPARE(esegui(QStringLiteral("mdb-export"), {file, QStringLiteral("CliFor")}).count(u'\n'), 1205);
    }

    // A file damaged as a cut copy or a bad disk leaves it is refused whole, never
    // read in part: the library itself reads on past what is missing.
    void danneggiati_data()
    {
        // The number picks the damage done in the switch of danneggiati(); 0 leaves the file whole
        // and shows that the other cases fail because of their damage.
        QTest::addColumn<int>("caso");
        QTest::newRow("whole") << 0;
        QTest::newRow("last 4 KB cut") << 1;
        QTest::newRow("last 2 KB cut") << 2;
        QTest::newRow("a data page zeroed") << 3;
        QTest::newRow("fewer rows than the table counts") << 4;
        QTest::newRow("a note on a page past the end") << 5;
    }
    void danneggiati()
    {
        QFETCH(int, caso);
        QByteArray dati = quarantaClienti();
        const int pagina = prova::jet::Pagina;
        const int definizione = 3 * pagina;   // CliFor's, after the catalog's
        // Checks the page layout the fixed offsets below depend on. If the writer placed its pages
        // differently, the damage would land on the wrong bytes and prove nothing.
        QCOMPARE(dati.mid(definizione, 2), QByteArray("\x02\x01", 2));
        switch (caso) {
        case 1: dati.chop(4096); break;
        case 2: dati.chop(2048); break;
        // The page is replaced by as many zero bytes, so the file keeps its length and a check on
        // the size alone would not notice.
        case 3: dati.replace(6 * pagina, pagina, QByteArray(pagina, '\0')); break;
        // The table now claims 41 rows while its pages hold 40.
        case 4: prova::jet::metti32(dati, definizione + 16, 41); break;
        case 5: {
            // The note's header says it lives on page 999 instead of in the row.
            const auto nota = dati.indexOf(prova::jet::ucs2(QStringLiteral("NOTA DA TROVARE")));
            // Also catches a text not found, where indexOf gives -1 and the writes below would
            // fall outside the data.
            QVERIFY(nota > 12);
            dati[nota - 12 + 3] = char(0x40);
            // The header begins 12 bytes before the text and this field is at its offset 4. The
            // page number sits above the low byte: 999 * 256 = 255744.
            prova::jet::metti32(dati, int(nota) - 8, 999u << 8);
            break;
        }
        }
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Ditta.mdb"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(dati) == dati.size());
        f.close();

        ArchivioJet jet;
        int lette = 0;
        // Damage may show on opening or only while the rows are read; either way letta is false.
        // Rows handed over before the failure are not checked, so only the result tells a caller
        // whether to keep them.
        const bool letta = jet.apri(file) && jet.righe(QStringLiteral("CliFor"), [&](const RigaJet &) { ++lette; return true; });
        if (caso == 0) {
            QVERIFY2(letta, qPrintable(jet.errore()));
            QCOMPARE(lette, 40);
            return;
        }
        QVERIFY(!letta);
        QVERIFY2(jet.errore().contains(QStringLiteral("danneggiato")) && jet.errore().contains(file), qPrintable(jet.errore()));
        // The library alone reads on: the cut copy gives 36 customers without a word.
        if (caso == 1)
            QCOMPARE(esegui(QStringLiteral("mdb-export"), {file, QStringLiteral("CliFor")}).count(u'\n'), 37);
    }

    void errori()
    {
        QTemporaryDir dir;
        // The same reader goes through two failed openings and then opens a good file, so a
        // failure must not leave it unusable.
        ArchivioJet jet;
        QVERIFY(!jet.apri(dir.filePath(QStringLiteral("manca.mdb"))));
        QVERIFY(jet.errore().contains(QStringLiteral("manca.mdb")));
        QFile altro(dir.filePath(QStringLiteral("testo.mdb")));
        QVERIFY(altro.open(QIODevice::WriteOnly));
        altro.write(QByteArray(8192, 'x'));
        altro.close();
        QVERIFY(!jet.apri(altro.fileName()));
        const QString file = dir.filePath(QStringLiteral("prova.mdb"));
        QVERIFY(prova::scriviArchivioJet(file, {pathArc()}));
        QVERIFY(jet.apri(file));
        QVERIFY(!jet.righe(QStringLiteral("CliFor"), [](const RigaJet &) { return true; }));
        QVERIFY(jet.errore().contains(QStringLiteral("CliFor")));
        // A value longer than the reader takes whole refuses the table, not the value cut.
        ArchivioJet corto(15);
        const QString lunga = dir.filePath(QStringLiteral("lunga.mdb"));
        QVERIFY(prova::scriviArchivioJet(lunga, {clienti()}));
        QVERIFY(corto.apri(lunga));
        // The first note has 19 characters, over the limit of 15, while the longest name has 13.
        // That is why the error must name infoNote.
        QVERIFY(!corto.righe(QStringLiteral("CliFor"), [](const RigaJet &) { return true; }));
        QVERIFY(corto.errore().contains(QStringLiteral("infoNote")));
        // The catalog's own table is not one of the file's tables to a reader.
        QCOMPARE(esegui(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), file}), QStringLiteral("path_arc\n"));
    }
};

// The class carries Q_OBJECT in a source file, so the moc output has to be included after its
// declaration.
QTEST_MAIN(TestArchivioJet)
#include "tst_archiviojet.moc"
