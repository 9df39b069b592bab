/*
 * Checks the text layout of the equipment and parts section of a job sheet, and the choice of the
 * report template that goes with it. Two data-driven tests take their input and expected result
 * from tables filled by the matching _data slots; the other tests carry their values inline. The
 * expected sheets are written as whole lines, padding included, and share the heading constants
 * below, so a change of column width has to be made in the constants, in the rows and in the size
 * checks together.
 */
#include "interventi/StampaDettagli.h"

#include <QtTest>

using namespace interventi;

// QTest::addColumn and QFETCH carry these list types through the metatype system. The macro has to
// stand at global scope, outside any namespace, and before the first use of the types.
Q_DECLARE_METATYPE(QList<interventi::RigaApparecchiatura>)
Q_DECLARE_METATYPE(QList<interventi::RigaPezzo>)

namespace {

// Serial, date and installer are fixed, so tests vary only the fields they are about. Note that
// effettuato comes before note here, to let the note default to empty, while the struct takes note
// first; all fields are strings, so a swap would compile without a word.
RigaApparecchiatura apparecchiatura(const QString &indice, const QString &codice,
                                    const QString &descrizione, const QString &effettuato,
                                    const QString &note = {})
{
    return {indice, codice, descrizione, "SN-1", "12/03/2021", "Idraulica Sud", note, effettuato};
}

// The last argument is the key of the equipment the part is fitted to. It is matched against
// indice; "0" or an empty string marks a free part, listed in its own section.
RigaPezzo pezzo(const QString &tipo, const QString &codice, const QString &descrizione,
                const QString &qta, const QString &prezzo, const QString &seriale,
                const QString &apparecchiatura)
{
    return {tipo, codice, descrizione, qta, prezzo, seriale, apparecchiatura};
}

// The fixed lines, spelled out so that every width is checked by eye.
const QString testataApparecchiature =
    "<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<< APPARECCHIATURE DEL CLIENTE >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>";
// Titles are padded to the full column width, so INSTALLATORE carries eight trailing spaces to
// fill its 20 characters. Trimming them would break the comparison.
const QString titoliApparecchiature =
    "CODICE    |DESCRIZIONE                   |SERIALE   |DATA COLL.|INSTALLATORE        ";
const QString lineaApparecchiature = QString(105, u'-');
const QString testataPezzi =
    "<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<< PEZZI SOSTITUITI O ALTRO >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>";
const QString titoliPezzi =
    "TIPO        |CODICE    |DESCRIZIONE                   |QTA  |SERIALE   ";
const QString titoliPezziConPrezzo =
    "TIPO        |CODICE    |DESCRIZIONE                   |QTA  |PREZZO  |SERIALE   ";
// The rule has a fixed length of 98, unrelated to the columns: it stays the same with or without
// the price column, and also when wide amounts stretch the title line from 80 to 85 characters.
const QString lineaPezzi = QString(98, u'-');

} // namespace

// Qt Test runs the private slots as tests, in the order declared. A slot whose name ends in _data
// is not a test of its own: it is called first to fill the table for the slot with the same stem.
class TestStampaDettagli : public QObject
{
    Q_OBJECT

private slots:
    void righeFisse();
    void righe_data();
    void righe();
    void notaLunga();
    void modello_data();
    void modello();
    void nomeFile();
};

// Guards the constants of this test, not the code under test: a space lost while editing a literal
// shows up here instead of as a puzzling mismatch in the sheet rows.
void TestStampaDettagli::righeFisse()
{
    QCOMPARE(testataApparecchiature.size(), 99);
    QCOMPARE(testataPezzi.size(), 95);
    // Column widths with one bar between neighbours: 80 characters of text and 4 bars give 84.
    QCOMPARE(titoliApparecchiature.size(), 10 + 1 + 30 + 1 + 10 + 1 + 10 + 1 + 20);
    QCOMPARE(titoliPezzi.size(), 12 + 1 + 10 + 1 + 30 + 1 + 5 + 1 + 10);
    // The price column adds 8 characters and its bar, taking the line from 71 to 80.
    QCOMPARE(titoliPezziConPrezzo.size(), titoliPezzi.size() + 9);
}

// The expected sheets share one shape: the equipment block if there is equipment, an empty line,
// then the parts block closed by another empty line if there are free parts.
void TestStampaDettagli::righe_data()
{
    // Values streamed into a row must follow this column order and these types, and righe()
    // fetches them by the same names.
    QTest::addColumn<QList<RigaApparecchiatura>>("apparecchiature");
    QTest::addColumn<QList<RigaPezzo>>("pezzi");
    QTest::addColumn<bool>("prezzi");
    QTest::addColumn<QStringList>("attese");

    // How the helper's fixed serial, date and installer print, shared by the rows below. Short
    // fields are filled with spaces on the right: CAL-01 takes four to reach 10.
    const QString caldaia =
        "CAL-01    |Caldaia murale                |SN-1      |12/03/2021|Idraulica Sud       ";
    const QString bruciatore =
        "BR-7      |Bruciatore                    |SN-1      |12/03/2021|Idraulica Sud       ";

    // The empty line after the equipment block is there even without a block, so empty input gives
    // one empty line, not an empty list.
    QTest::newRow("neither parts nor equipment")
        << QList<RigaApparecchiatura>{} << QList<RigaPezzo>{} << false << QStringList{""};

    // Both spellings of a free part, "0" and "", land in the same list in input order. With prices
    // off the whole column goes, title included, though the parts do have a price.
    QTest::newRow("free parts, no prices")
        << QList<RigaApparecchiatura>{}
        << QList<RigaPezzo>{pezzo("Vendita", "VAL-3", "Valvola gas", "2", "15,00", "", "0"),
                            pezzo("Riparazione", "", "Manodopera extra", "1", "40,00", "", "")}
        << false
        << QStringList{"", testataPezzi, titoliPezzi, lineaPezzi,
                       "Vendita     |VAL-3     |Valvola gas                   |2    |          ",
                       "Riparazione |          |Manodopera extra              |1    |          ",
                       ""};

    // The price sits between quantity and serial, and 15,00 is padded to the usual 8 characters.
    QTest::newRow("free part with prices")
        << QList<RigaApparecchiatura>{}
        << QList<RigaPezzo>{pezzo("Vendita", "VAL-3", "Valvola gas", "2", "15,00", "X9", "0")}
        << true
        << QStringList{"", testataPezzi, titoliPezziConPrezzo, lineaPezzi,
                       "Vendita     |VAL-3     |Valvola gas                   |2    |15,00   |X9        ",
                       ""};

    // Texts are cut to their widths; a quantity or a price never: its column widens on
    // every line of the sheet, titles included.
    QTest::newRow("texts cut, amounts whole")
        << QList<RigaApparecchiatura>{}
        << QList<RigaPezzo>{pezzo("Sostituzione ordinaria", "ABCDEFGHIJKL",
                                  "Scambiatore di calore primario in rame", "123456", "1.234.567,00",
                                  "SERIALE-LUNGO-99", ""),
                            pezzo("Vendita", "VAL-3", "Valvola gas", "2", "15,00", "X9", "")}
        << true
        << QStringList{"", testataPezzi,
                       "TIPO        |CODICE    |DESCRIZIONE                   |QTA   |PREZZO      |SERIALE   ",
                       lineaPezzi,
                       "Sostituzione|ABCDEFGHIJ|Scambiatore di calore primario|123456|1.234.567,00|SERIALE-LU",
                       "Vendita     |VAL-3     |Valvola gas                   |2     |15,00       |X9        ",
                       ""};
    // Both prices have 9 characters, one over the usual 8, and print whole with the # still
    // aligned. The sign and the separators are kept as given: the price is treated as text.
    QTest::newRow("fitted part's price whole")
        << QList<RigaApparecchiatura>{apparecchiatura("7", "CAL-01", "Caldaia murale", "1")}
        << QList<RigaPezzo>{pezzo("Vendita", "EL-2", "Elettrodo", "1", "-1.250,00", "", "7"),
                            pezzo("Vendita", "EL-3", "Elettrodo", "2", "12.345,67", "", "7")}
        << true
        << QStringList{testataApparecchiature, titoliApparecchiature, lineaApparecchiature,
                       "CAL-01    |Caldaia murale                |SN-1      |12/03/2021|Idraulica Sud       ",
                       " >> Vendita      Cod. EL-2       Elettrodo                      Qtà 1     € -1.250,00 #           ",
                       " >> Vendita      Cod. EL-3       Elettrodo                      Qtà 2     € 12.345,67 #           ",
                       ""};

    // Built without the helper, which would fix the very fields to be cut. Cutting the date field
    // to 10 characters drops the time: "12/03/2021 10.00" prints as 12/03/2021.
    QTest::newRow("equipment cut to its widths")
        << QList<RigaApparecchiatura>{{"4", "CALDAIA-CONDENS", "Caldaia a condensazione da esterno",
                                        "SERIALE-000123", "12/03/2021 10.00", "Idraulica Sud di Rossi Mario",
                                        "", "1"}}
        << QList<RigaPezzo>{} << false
        << QStringList{testataApparecchiature, titoliApparecchiature, lineaApparecchiature,
                       "CALDAIA-CO|Caldaia a condensazione da est|SERIALE-00|12/03/2021|Idraulica Sud di Ros",
                       ""};

    // Parts are grouped under their equipment, whatever their place in the input: VAL-3 and FI-5,
    // first and last in the list, both have key 7 and follow the boiler's note. EL-2 goes under
    // key 9, and GU-1 with key 0 is left for the free section.
    QTest::newRow("worked equipment, note, fitted and free parts")
        << QList<RigaApparecchiatura>{apparecchiatura("7", "CAL-01", "Caldaia murale", "1",
                                                      "Pulizia bruciatore e sostituzione valvola"),
                                      apparecchiatura("9", "BR-7", "Bruciatore", "1")}
        << QList<RigaPezzo>{pezzo("Vendita", "VAL-3", "Valvola gas", "1", "15,00", "V1", "7"),
                            pezzo("Vendita", "GU-1", "Guarnizione", "4", "0,50", "", "0"),
                            pezzo("Riparazione", "EL-2", "Elettrodo", "2", "8,00", "", "9"),
                            pezzo("Vendita", "FI-5", "Filtro", "1", "3,00", "", "7")}
        << true
        << QStringList{testataApparecchiature, titoliApparecchiature, lineaApparecchiature,
                       caldaia,
                       "Pulizia bruciatore e sostituzione valvola",
                       " >> Vendita      Cod. VAL-3      Valvola gas                    Qtà 1     € 15,00    # V1        ",
                       " >> Vendita      Cod. FI-5       Filtro                         Qtà 1     € 3,00     #           ",
                       bruciatore,
                       " >> Riparazione  Cod. EL-2       Elettrodo                      Qtà 2     € 8,00     #           ",
                       "", testataPezzi, titoliPezziConPrezzo, lineaPezzi,
                       "Vendita     |GU-1      |Guarnizione                   |4    |0,50    |          ",
                       ""};

    // Without prices the euro field disappears as a whole and the # follows the quantity directly;
    // the serial stays.
    QTest::newRow("fitted part without prices")
        << QList<RigaApparecchiatura>{apparecchiatura("7", "CAL-01", "Caldaia murale", "1")}
        << QList<RigaPezzo>{pezzo("Vendita", "VAL-3", "Valvola gas", "1", "15,00", "V1", "7")}
        << false
        << QStringList{testataApparecchiature, titoliApparecchiature, lineaApparecchiature,
                       caldaia,
                       " >> Vendita      Cod. VAL-3      Valvola gas                    Qtà 1     # V1        ",
                       ""};

    // A mark of "0" or "" hides the equipment line and its note, but not the parts fitted to it.
    // The headings depend on the grid having rows, so they print even though neither equipment
    // line does.
    QTest::newRow("equipment not marked done keeps its parts")
        << QList<RigaApparecchiatura>{apparecchiatura("7", "CAL-01", "Caldaia murale", "0", "non letta"),
                                      apparecchiatura("9", "BR-7", "Bruciatore", "")}
        << QList<RigaPezzo>{pezzo("Vendita", "EL-2", "Elettrodo", "2", "8,00", "", "9")}
        << false
        << QStringList{testataApparecchiature, titoliApparecchiature, lineaApparecchiature,
                       " >> Vendita      Cod. EL-2       Elettrodo                      Qtà 2     #           ",
                       ""};

    // Key 12 matches no equipment and is not zero, so EL-2 is neither fitted nor free and appears
    // nowhere on the sheet. Only GU-1 reaches the parts block.
    QTest::newRow("part fitted to equipment not in the grid")
        << QList<RigaApparecchiatura>{apparecchiatura("7", "CAL-01", "Caldaia murale", "1")}
        << QList<RigaPezzo>{pezzo("Vendita", "EL-2", "Elettrodo", "2", "8,00", "", "12"),
                            pezzo("Vendita", "GU-1", "Guarnizione", "4", "0,50", "", "")}
        << false
        << QStringList{testataApparecchiature, titoliApparecchiature, lineaApparecchiature,
                       caldaia,
                       "", testataPezzi, titoliPezzi, lineaPezzi,
                       "Vendita     |GU-1      |Guarnizione                   |4    |          ",
                       ""};

    // The parts heading depends on free parts, not on the list being non-empty, so the result
    // equals that of empty input.
    QTest::newRow("part fitted to missing equipment, no equipment at all")
        << QList<RigaApparecchiatura>{}
        << QList<RigaPezzo>{pezzo("Vendita", "EL-2", "Elettrodo", "2", "8,00", "", "12")}
        << false << QStringList{""};

    // "07" and " 7" both read as 7, and "1.0" counts as done. A key that is no number, such as
    // "abc", makes the part free.
    QTest::newRow("keys and marks compared as numbers")
        << QList<RigaApparecchiatura>{apparecchiatura("07", "CAL-01", "Caldaia murale", "1.0")}
        << QList<RigaPezzo>{pezzo("Vendita", "VAL-3", "Valvola gas", "1", "", "", " 7"),
                            pezzo("Vendita", "GU-1", "Guarnizione", "1", "", "", "abc")}
        << false
        << QStringList{testataApparecchiature, titoliApparecchiature, lineaApparecchiature,
                       caldaia,
                       " >> Vendita      Cod. VAL-3      Valvola gas                    Qtà 1     #           ",
                       "", testataPezzi, titoliPezzi, lineaPezzi,
                       "Vendita     |GU-1      |Guarnizione                   |1    |          ",
                       ""};

    // An empty key and "0" would be equal as numbers, yet the part must not be printed under this
    // equipment: it appears once, in the free section.
    QTest::newRow("equipment with an empty key does not take the free parts")
        << QList<RigaApparecchiatura>{apparecchiatura("", "CAL-01", "Caldaia murale", "1")}
        << QList<RigaPezzo>{pezzo("Vendita", "GU-1", "Guarnizione", "1", "", "", "0")}
        << false
        << QStringList{testataApparecchiature, titoliApparecchiature, lineaApparecchiature,
                       caldaia,
                       "", testataPezzi, titoliPezzi, lineaPezzi,
                       "Vendita     |GU-1      |Guarnizione                   |1    |          ",
                       ""};
}

// Compares the complete list, so a missing trailing space or an extra empty line fails the row.
void TestStampaDettagli::righe()
{
    QFETCH(QList<RigaApparecchiatura>, apparecchiature);
    QFETCH(QList<RigaPezzo>, pezzi);
    QFETCH(bool, prezzi);
    QFETCH(QStringList, attese);

    QCOMPARE(preparaStampaDettagli(apparecchiature, pezzi, prezzi), attese);
}

// A note of 450 characters is split into lines of 200, 200 and 50, still between the equipment
// line and its part. The three letters show that nothing is lost or repeated at the cuts.
void TestStampaDettagli::notaLunga()
{
    const QString nota = QString(200, u'a') + QString(200, u'b') + QString(50, u'c');
    const QStringList righe = preparaStampaDettagli(
        {apparecchiatura("7", "CAL-01", "Caldaia murale", "1", nota)},
        {pezzo("Vendita", "VAL-3", "Valvola gas", "1", "", "", "7")}, false);

    // Three heading lines, the equipment, three note lines, the part and the closing empty line. A
    // failed QCOMPARE leaves the test, so this check also protects the indexing below.
    QCOMPARE(righe.size(), 3 + 1 + 3 + 1 + 1);
    QCOMPARE(righe[4], QString(200, u'a'));
    QCOMPARE(righe[5], QString(200, u'b'));
    QCOMPARE(righe[6], QString(50, u'c'));
    QVERIFY(righe[7].startsWith(" >> Vendita"));
    // The limit holds for the whole sheet, not just the note; with the 200-character lines above
    // it cannot be less than 200.
    for (const QString &riga : righe)
        QVERIFY(riga.size() <= LunghezzaMassimaRigaStampa);
}

void TestStampaDettagli::modello_data()
{
    QTest::addColumn<bool>("articoli");
    QTest::addColumn<bool>("apparecchiature");
    QTest::addColumn<bool>("stampaBase");
    QTest::addColumn<bool>("conPrezzi");
    // QTestData stores a plain string literal as a QString, so the expected columns must have that
    // type for the rows below.
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("parametro");

    // Parts or worked equipment, either one or both, select schedaintervento3, whatever stampaBase
    // says. Only there does conPrezzi matter: it sets the middle field of the parameter to 1 or 0.
    QTest::newRow("parts, with prices") << true << false << false << true << "schedaintervento3" << "ConPrezzi;1;TRUE";
    QTest::newRow("parts, without prices") << true << false << true << false << "schedaintervento3" << "ConPrezzi;0;TRUE";
    QTest::newRow("worked equipment only") << false << true << true << true << "schedaintervento3" << "ConPrezzi;1;TRUE";
    QTest::newRow("both") << true << true << false << false << "schedaintervento3" << "ConPrezzi;0;TRUE";
    // With neither, stampaBase alone picks the template, and the parameter stays empty even though
    // prices are requested.
    QTest::newRow("neither, base") << false << false << true << true << "schedaintervento" << "";
    QTest::newRow("neither, not base") << false << false << false << true << "schedaintervento2senzaarticoli" << "";
}

void TestStampaDettagli::modello()
{
    QFETCH(bool, articoli);
    QFETCH(bool, apparecchiature);
    QFETCH(bool, stampaBase);
    QFETCH(bool, conPrezzi);
    QFETCH(QString, nome);
    QFETCH(QString, parametro);

    const ModelloScheda m = sceltaModelloScheda(articoli, apparecchiature, stampaBase, conPrezzi);
    QCOMPARE(m.nomeBase, nome);
    QCOMPARE(m.parametro, parametro);
}

// A non-empty second argument is joined with a hyphen before the .rpt extension; an empty one must
// leave no stray hyphen.
void TestStampaDettagli::nomeFile()
{
    QCOMPARE(nomeFileModello("schedaintervento3", ""), QString("schedaintervento3.rpt"));
    QCOMPARE(nomeFileModello("schedaintervento3", "Rossi"), QString("schedaintervento3-Rossi.rpt"));
}

// Generates a main() with a QCoreApplication, so the test needs no display. The .moc include after
// it is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestStampaDettagli)
#include "tst_stampadettagli.moc"
