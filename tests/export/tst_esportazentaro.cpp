// Service calls and repairs handed to Zentaro: the window's list, ticks and document
// list, the import file byte for byte, the marking as invoiced.
#include "Ambiente.h"
#include "ZentaroProva.h"

#include "core/Finestre.h"
#include "core/Percorsi.h"
#include "record/Routines.h"
#include "export/EsportaZentaro.h"
#include "export/F_EsportaDocumentiInZentaro.h"
#include "platform/Griglia.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace zentaroexport;
using Dialoghi::Risposta;

namespace {

// Returns the new row's key, the Indice that the marking works by; it is not the document's
// number. The customer's name is read as UTF-8, so accented names can be passed as plain literals.
qint64 documento(Ambiente &amb, bool intervento, int numero, const char *data, const char *cliente, QVariant prezzo)
{
    return amb.db().inserisci(intervento ? QStringLiteral("TabellaInterventi") : QStringLiteral("TabellaRiparazioni"),
                              {{intervento ? QStringLiteral("NumeroIntervento") : QStringLiteral("NumeroRiparazione"), numero},
                               {QStringLiteral("Data"), QString::fromLatin1(data)},
                               {QStringLiteral("Cliente"), QString::fromUtf8(cliente)},
                               {QStringLiteral("PrezzoDocumento"), prezzo}});
}

QByteArray leggi(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The table name is put into the text because SQL cannot bind a name as a parameter. Rows with a
// NULL or zero Fatturato are not counted.
int fatturati(Ambiente &amb, const char *tabella)
{
    return amb.db().scalare(QStringLiteral("SELECT count(*) FROM %1 WHERE Fatturato = 1").arg(QLatin1String(tabella))).toInt();
}

// The window with the customer picked from its search list and the ticked rows of
// the service calls, then of the repairs, in the document list.
F_EsportaDocumentiInZentaro *documentiPronti(const QString &cliente)
{
    // Brings the window to the point where only the export is left to click. The result is a
    // document list with the service calls first and the repairs after them, highest number first
    // within each kind, under the customer that was picked.
    auto *f = Finestre::mostra<F_EsportaDocumentiInZentaro>();
    auto *casella = Prova::controllo<QComboBox>(f, QStringLiteral("Cliente"));
    Prova::fuoco(casella);
    casella->setEditText(cliente);
    // A signal sent by hand stands for the user picking the first entry of the search list. The
    // text set just before narrows that list, so part of a name is enough if its first match is
    // the wanted customer.
    emit casella->activated(0);
    Prova::controllo<QComboBox>(f, QStringLiteral("Tipo"))->setCurrentText(QStringLiteral("Interventi"));
    // The name is emptied again because the text in this box also filters the list that Cerca
    // fills. The pick itself remains, so documents of all customers can be listed and still go out
    // under the chosen one.
    Prova::controllo<QComboBox>(f, QStringLiteral("Cliente"))->setEditText(QString());
    Prova::clicca(f, QStringLiteral("Cerca"));
    // Command4 ticks all the rows of the list and Command2 appends the ticked ones to the document
    // list. The second round, for the repairs, adds to that list without replacing it.
    Prova::clicca(f, QStringLiteral("Command4"));
    Prova::clicca(f, QStringLiteral("Command2"));
    Prova::controllo<QComboBox>(f, QStringLiteral("Tipo"))->setCurrentText(QStringLiteral("Riparazioni"));
    Prova::clicca(f, QStringLiteral("Cerca"));
    Prova::clicca(f, QStringLiteral("Command4"));
    Prova::clicca(f, QStringLiteral("Command2"));
    return f;
}

using Prova::colonna;

} // namespace

// The file writer, the marking and the list query are tried directly where that is enough; the
// remaining tests drive the window through its buttons. An Ambiente belongs to one test run, while
// the home folder set through Percorsi is shared by the process, so the tests that export set it
// themselves before they click.
class TestEsportaZentaro : public QObject
{
    Q_OBJECT

private slots:
    void fileDiImportazione()
    {
        QTemporaryDir dir;
        const Cliente c{QStringLiteral("Società Rossi"), QStringLiteral("Via Roma 1"), QString(), QStringLiteral("Forlì"),
                        QStringLiteral("FC"), QStringLiteral("0123")};
        // The first and third entries are the same document on purpose. Sections are numbered by
        // position in the list, so it is written twice, as [1] and [3], and is neither merged nor
        // named after its key or number.
        const QList<Documento> docs{{1, QStringLiteral("Intervento"), QStringLiteral("125"), QStringLiteral("15/03/2023"), QStringLiteral("1.234,50")},
                                    {2, QStringLiteral("Riparazione"), QStringLiteral("7"), QStringLiteral("16/03/2023"), QStringLiteral("0,00")},
                                    {1, QStringLiteral("Intervento"), QStringLiteral("125"), QStringLiteral("15/03/2023"), QStringLiteral("1.234,50")}};
        // An empty string is the sign of success; a failure returns text instead.
        QCOMPARE(scriviImportazione(dir.path(), c, docs), QString());
        // Accented letters take one byte each, E0 for à and EC for ì. A field without a value
        // keeps its line, as Cap= does, so the Testata section has the same lines for this
        // customer as for one with full data.
        const QByteArray atteso = "[Testata]\r\nRagioneSociale=Societ\xE0 Rossi\r\nIndirizzo=Via Roma 1\r\nCap=\r\n"
                                  "Comune=Forl\xEC\r\nProvincia=FC\r\nPiva=0123\r\n"
                                  "[1]\r\nTipo=Intervento\r\nNumero=125\r\nData=15/03/2023\r\nPrezzo=1.234,50\r\n"
                                  "[2]\r\nTipo=Riparazione\r\nNumero=7\r\nData=16/03/2023\r\nPrezzo=0,00\r\n"
                                  "[3]\r\nTipo=Intervento\r\nNumero=125\r\nData=15/03/2023\r\nPrezzo=1.234,50\r\n";
        QCOMPARE(leggi(dir.filePath(QStringLiteral("Società Rossi.ini"))), atteso);

        // A second export replaces the first; an empty list gives Testata alone.
        QCOMPARE(scriviImportazione(dir.path(), c, {}), QString());
        // The file must end right after the last line of Testata, so nothing of the three sections
        // written before may be left behind it.
        QVERIFY(leggi(dir.filePath(QStringLiteral("Società Rossi.ini"))).endsWith("Piva=0123\r\n"));
        // Hidden files are counted as well, so a temporary file left over from replacing the first
        // export would make this two.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

        // A name a file cannot hold stays inside the folder.
        const Cliente strano{QStringLiteral("../F.LLI ROSSI S/N")};
        // The slashes in the name turn into underscores while the two leading dots stay. The file
        // is therefore found in the given folder and not in the one above it.
        QCOMPARE(scriviImportazione(dir.path(), strano, {}), QString());
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral(".._F.LLI ROSSI S_N.ini"))));
    }

    void segnaSoloIDocumentiElencati()
    {
        Ambiente amb;
        const qint64 i1 = documento(amb, true, 1, "2023-01-01", "Rossi", 10);
        const qint64 i2 = documento(amb, true, 2, "2023-01-01", "Rossi", 10);
        const qint64 r1 = documento(amb, false, 1, "2023-01-01", "Rossi", 10);
        // A key is handed over together with its type, because the two tables number their rows
        // independently and a key alone would not say which row is meant. The word Intervento or
        // Riparazione chooses the table.
        segnaFatturati(amb.db(), {{i2, QStringLiteral("Intervento")}, {r1, QStringLiteral("Riparazione")}});
        auto fatturato = [&](const char *t, qint64 k) {
            return amb.db().query(QStringLiteral("SELECT Fatturato FROM %1 WHERE Indice = ?").arg(QLatin1String(t)), {k}).riga(0).valore(0).toInt();
        };
        // The first call has the same customer and date as the second but was not in the list
        // handed over, so it must stay unmarked.
        QCOMPARE(fatturato("TabellaInterventi", i1), 0);
        QCOMPARE(fatturato("TabellaInterventi", i2), 1);
        QCOMPARE(fatturato("TabellaRiparazioni", r1), 1);
    }

    // The columns are the four filters of the window and the document numbers expected from them,
    // from the highest down. An empty filter sets no limit.
    void elenco_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<QString>("dal");
        QTest::addColumn<QString>("al");
        QTest::addColumn<QStringList>("numeri");
        QTest::newRow("all calls, highest first") << QStringLiteral("Interventi") << QStringLiteral("") << QStringLiteral("") << QStringLiteral("") << QStringList{"3", "2", "1"};
        // The apostrophe in the name would end a quoted string if the name were pasted into the
        // SQL, so the row also covers how the filter value is passed.
        QTest::newRow("customer") << QStringLiteral("Interventi") << QStringLiteral("L'ARTE") << QStringLiteral("") << QStringLiteral("") << QStringList{"2"};
        // Text that is not a date is ignored as a lower limit. The upper limit takes in the whole
        // day, so call 2, stored with the time 09:00, is still listed.
        QTest::newRow("to only") << QStringLiteral("Interventi") << QStringLiteral("") << QStringLiteral("nodate") << QStringLiteral("01/02/2023") << QStringList{"2", "1"};
        QTest::newRow("both") << QStringLiteral("Interventi") << QStringLiteral("") << QStringLiteral("01/02/2023") << QStringLiteral("01/02/2023") << QStringList{"2"};
        QTest::newRow("repairs") << QStringLiteral("Riparazioni") << QStringLiteral("") << QStringLiteral("") << QStringLiteral("") << QStringList{"9"};
        // With no type selected the list falls back to the repairs table, which holds only number
        // 9.
        QTest::newRow("empty type lists repairs") << QStringLiteral("") << QStringLiteral("") << QStringLiteral("") << QStringLiteral("") << QStringList{"9"};
    }
    void elenco()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, cliente);
        QFETCH(QString, dal);
        QFETCH(QString, al);
        QFETCH(QStringList, numeri);
        Ambiente amb;
        documento(amb, true, 1, "2023-01-01", "Rossi", 10);
        documento(amb, true, 2, "2023-02-01 09:00:00", "L'ARTE", 1234.5);
        // The missing price has to appear in the list as "0,00", which the last comparison of this
        // test checks.
        documento(amb, true, 3, "2023-03-01", "Rossi", QVariant());
        documento(amb, false, 9, "2023-03-01", "Rossi", 5);
        auto *f = Finestre::mostra<F_EsportaDocumentiInZentaro>();
        auto *g = Prova::controllo<Griglia>(f, QStringLiteral("Griglia"));
        auto *casellaTipo = Prova::controllo<QComboBox>(f, QStringLiteral("Tipo"));
        // Index -1 leaves the box without a selection, which is how the empty type is produced.
        if (tipo.isEmpty())
            casellaTipo->setCurrentIndex(-1);
        else
            casellaTipo->setCurrentText(tipo);
        Prova::controllo<QComboBox>(f, QStringLiteral("Cliente"))->setEditText(cliente);
        Prova::controllo<QLineEdit>(f, QStringLiteral("Dal"))->setText(dal);
        Prova::controllo<QLineEdit>(f, QStringLiteral("Al"))->setText(al);
        Prova::clicca(f, QStringLiteral("Cerca"));
        QCOMPARE(colonna(g, 1), numeri);
        // The amounts are compared only in the row without filters, where all three calls are
        // listed. They follow the numbers 3, 2, 1: the NULL as 0,00, then 1.234,50 and 10,00.
        if (tipo == u"Interventi" && cliente.isEmpty() && dal.isEmpty())
            QCOMPARE(colonna(g, 5), (QStringList{"0,00", "1.234,50", "10,00"}));
    }

    void spunteEDocumenti()
    {
        Ambiente amb;
        const qint64 k = amb.db().inserisci(QStringLiteral("TabellaContatti"), {{QStringLiteral("RagSociale"), QStringLiteral("Rossi")}});
        documento(amb, true, 1, "2023-01-01", "Rossi", 10);
        documento(amb, true, 2, "2023-02-01", "Rossi", 1234.5);
        documento(amb, false, 9, "2023-03-01", "Rossi", 5);
        auto *f = Finestre::mostra<F_EsportaDocumentiInZentaro>();
        auto *g = Prova::controllo<Griglia>(f, QStringLiteral("Griglia"));
        auto *d = Prova::controllo<Griglia>(f, QStringLiteral("GrigliaDocumento"));
        auto *inserisci = Prova::controllo<QPushButton>(f, QStringLiteral("Command2"));
        auto *esporta = Prova::controllo<QPushButton>(f, QStringLiteral("Command7"));
        // Appending and exporting both need a customer, so their two buttons stay disabled until
        // IndiceCliente holds a key. Filling that box directly stands in for a pick from the
        // search list.
        QVERIFY(!inserisci->isEnabled() && !esporta->isEnabled());
        Prova::controllo<QComboBox>(f, QStringLiteral("IndiceCliente"))->setEditText(QString::number(k));
        QVERIFY(inserisci->isEnabled() && esporta->isEnabled());

        // With nothing ticked, Command2 only shows this message and adds no row, as the contents
        // of the document list confirm further down.
        amb.copione().messaggio(QStringLiteral("SELEZIONARE I MOVIMENTI DA INSERIRE"));
        Prova::clicca(f, QStringLiteral("Command2"));
        Prova::clicca(f, QStringLiteral("Command4"));
        // Column 7 holds the tick as text: two blanks and an X when ticked, empty when not.
        QCOMPARE(colonna(g, 7), (QStringList{"  X", "  X"}));
        Prova::clicca(f, QStringLiteral("Command5"));
        QCOMPARE(colonna(g, 7), (QStringList{"", ""}));
        // The list runs from the highest number down, so row 2 is call number 1. Choosing the row
        // from code is not a mouse click, so the click handler is called directly afterwards.
        g->setRow(2);
        f->Griglia_MouseUp();
        QCOMPARE(colonna(g, 7), (QStringList{"", "  X"}));
        Prova::clicca(f, QStringLiteral("Command2"));
        Prova::clicca(f, QStringLiteral("Command2"));   // twice: appended twice
        auto *tipo = Prova::controllo<QComboBox>(f, QStringLiteral("Tipo"));
        tipo->setCurrentText(QStringLiteral("Riparazioni"));
        // Searching again replaces the list above but leaves the document list alone. That is how
        // calls and repairs, or several searches, end up in one export.
        Prova::clicca(f, QStringLiteral("Cerca"));
        Prova::clicca(f, QStringLiteral("Command4"));
        Prova::clicca(f, QStringLiteral("Command2"));
        // The call appended twice stands there twice and the repair follows. The document list
        // keeps the order in which rows were added and drops no repeats.
        QCOMPARE(colonna(d, 1), (QStringList{"Intervento", "Intervento", "Riparazione"}));
        QCOMPARE(colonna(d, 2), (QStringList{"1", "1", "9"}));
        QCOMPARE(colonna(d, 5), (QStringList{"10,00", "10,00", "5,00"}));

        // No Zentaro here: nothing written, nothing marked.
        Percorsi::impostaCasa(amb.cartella());
        amb.copione().messaggioCheIniziaCon(QStringLiteral("CARTELLA DI ZENTARO NON TROVATA: "));
        Prova::clicca(f, QStringLiteral("Command7"));
        QCOMPARE(amb.db().query(QStringLiteral("SELECT COUNT(*) FROM TabellaInterventi WHERE Fatturato = 1")).riga(0).valore(0).toInt(), 0);

        // Command1 disables the two buttons again but keeps the three documents: four rows with
        // the heading. Only Command6 empties the list, down to the heading row.
        Prova::clicca(f, QStringLiteral("Command1"));
        QVERIFY(!inserisci->isEnabled() && !esporta->isEnabled());
        QCOMPARE(d->rows(), 4);
        Prova::clicca(f, QStringLiteral("Command6"));
        QCOMPARE(d->rows(), 1);
    }

    // Ten thousand service calls, numbers repeated: the list read a screen at a time
    // shows, ticks, fills the document list and exports what the whole list read at
    // once did.
    void elencoGrande()
    {
        Ambiente amb;
        Percorsi::impostaCasa(amb.cartella());
        // The path on drive c: is looked for below the home folder, so c:\Zentaro\Archivio is
        // Zentaro/Archivio inside the test's folder. That folder is created on the next line
        // because the export requires it to exist.
        QVERIFY(prova::installaZentaro(amb.cartella(), {{QStringLiteral("c:\\Zentaro\\Archivio"), QStringLiteral("Ditta.mdb")}}));
        QVERIFY(QDir().mkpath(amb.percorso(QStringLiteral("Zentaro/Archivio"))));
        const qint64 k = amb.db().inserisci(QStringLiteral("TabellaContatti"), {{QStringLiteral("RagSociale"), QStringLiteral("Rossi")}});
        // The numbers run from 1 to 4000 over 10000 rows, so each occurs two or three times and
        // the order among equal numbers gets tested. Every seventh price is NULL, so the list must
        // also format missing amounts on rows it reads late.
        amb.db().esegui(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
            "INSERT INTO TabellaInterventi (NumeroIntervento, Data, Cliente, Stato, PrezzoDocumento, Saldato) "
            "SELECT i % 4000 + 1, date('2023-01-01', '+' || (i % 300) || ' days'), "
            "CASE WHEN i % 2 THEN 'Rossi' ELSE 'Bianchi' END, 'Chiuso', "
            "CASE WHEN i % 7 = 0 THEN NULL ELSE i * 12.35 END, CASE WHEN i % 5 = 0 THEN 'Saldato' ELSE '' END FROM n"));
        // The list as it was filled whole: equal numbers newest first, as the number's index gave them.
        Griglia prima;
        // The reference grid is filled in one go with the columns in the order of the window's
        // list. The loop below gives it the same finish: formatted amounts in column 5 and an
        // empty tick in column 7.
        prima.riempi(amb.db(), QStringLiteral("SELECT Indice, NumeroIntervento, Data, Cliente, Stato, PrezzoDocumento, Saldato, "
                                              "Vuoto FROM TabellaInterventi WHERE Indice > 0 ORDER BY NumeroIntervento DESC"));
        for (int r = 1; r < prima.rows(); ++r) {
            prima.setTextMatrix(r, 5, FormattaValuta(ConvertiNumero(prima.textMatrix(r, 5))));
            prima.setTextMatrix(r, 7, QString());
        }

        auto *f = Finestre::mostra<F_EsportaDocumentiInZentaro>();
        auto *g = Prova::controllo<Griglia>(f, QStringLiteral("Griglia"));
        auto *d = Prova::controllo<Griglia>(f, QStringLiteral("GrigliaDocumento"));
        QVERIFY(g->collegata());
        // Scrolling to the end and letting the pending events run makes the grid fetch the rows
        // beyond its first screen. Only then is its row count expected to be complete, 10000
        // records and the heading.
        g->scrollToBottom();
        QCoreApplication::processEvents();
        QCOMPARE(g->rows(), 10001);
        for (int r = 1; r < prima.rows(); ++r)
            for (int c = 0; c < prima.cols(); ++c)
                QCOMPARE(g->textMatrix(r, c), prima.textMatrix(r, c));

        // A click on the last row ticks it; all, then the document list.
        const int ultima = g->rows() - 1;
        // The last row was not part of the first screen, so ticking it shows that a click reaches
        // the right record there too. The row above must stay unticked.
        g->setRow(ultima);
        f->Griglia_MouseUp();
        QCOMPARE(g->textMatrix(ultima, 7), F_EsportaDocumentiInZentaro::Spunta);
        QCOMPARE(g->cellBackColor(ultima, 3), F_EsportaDocumentiInZentaro::Azzurro);
        QVERIFY(g->textMatrix(ultima - 1, 7).isEmpty());
        // Ticking all has to cover the whole list, not just the rows on screen. The count of 10001
        // rows in the document list, heading included, confirms it.
        Prova::clicca(f, QStringLiteral("Command4"));
        Prova::controllo<QComboBox>(f, QStringLiteral("IndiceCliente"))->setEditText(QString::number(k));
        Prova::clicca(f, QStringLiteral("Command2"));
        QCOMPARE(d->rows(), 10001);
        for (int r = 1; r < prima.rows(); ++r) {
            // The columns differ between the two grids: the key is in column 0 of both, the number
            // moves from column 1 to column 2, and the amount stays in column 5.
            QCOMPARE(d->textMatrix(r, 0), prima.textMatrix(r, 0));
            QCOMPARE(d->textMatrix(r, 2), prima.textMatrix(r, 1));
            QCOMPARE(d->textMatrix(r, 5), prima.textMatrix(r, 5));
        }

        amb.copione()
            .messaggio(QStringLiteral("IMPOSTARE I MOVIMENTI INVIATI COME FATTURATI? "), Risposta::Si)
            .messaggio(QStringLiteral("ESPORTAZIONE ESEGUITA"));
        Prova::clicca(f, QStringLiteral("Command7"));
        // The name of the file comes from the chosen customer, although half of the listed calls
        // belong to Bianchi.
        const QByteArray ini = leggi(amb.percorso(QStringLiteral("Zentaro/Archivio/BrevantoImport/Rossi.ini")));
        // The last section must carry the number 10000 and the data of the last row of the
        // reference, which shows that neither order nor count changed on the way from the list to
        // the file.
        const QByteArray ultimo = QStringLiteral("[10000]\r\nTipo=Intervento\r\nNumero=%1\r\nData=%2\r\nPrezzo=%3\r\n")
                                      .arg(prima.textMatrix(ultima, 1), prima.textMatrix(ultima, 2), prima.textMatrix(ultima, 5))
                                      .toLatin1();
        QVERIFY2(ini.endsWith(ultimo), ini.right(200).constData());
        QCOMPARE(fatturati(amb, "TabellaInterventi"), 10000);
    }

    // The first screen walks the number's index, or reads one customer's rows or one
    // period's alone, on a file without statistics and after ANALYZE.
    void pianoPrimaSchermata()
    {
        Ambiente amb;
        // Both tables get 2000 rows spread over 50 customers and 300 dates. A filter then selects
        // a small part of the table, and looking that part up is clearly better than reading
        // everything.
        for (const char *tabella : {"TabellaInterventi", "TabellaRiparazioni"})
            amb.db().esegui(QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                "INSERT INTO %1 (%2, Data, Cliente) SELECT i, date('2023-01-01', '+' || (i % 300) || ' days'), "
                "'Cliente ' || (i % 50) FROM n").arg(QLatin1String(tabella),
                                                     tabella == QLatin1String("TabellaInterventi") ? "NumeroIntervento" : "NumeroRiparazione"));
        // The run without statistics has to come first, because what ANALYZE stores stays in the
        // database and influences the plans made after it.
        for (const bool statistiche : {false, true}) {
            if (statistiche)
                amb.db().esegui(QStringLiteral("ANALYZE"));
            for (const QString &tipo : {Interventi, Riparazioni})
                for (const Filtri &filtri : {Filtri{tipo, {}, {}, {}}, Filtri{tipo, QStringLiteral("Cliente 3"), {}, {}},
                                             Filtri{tipo, {}, QStringLiteral("01/10/2023"), {}}}) {
                    const Griglia::Elenco e = zentaroexport::elenco(filtri);
                    // The plan is asked for the statement that reads the first screen, with the
                    // values that belong to it, so that what is examined is the query the window
                    // runs.
                    const QString sql = e.primaSchermata();
                    const QString piano = Prova::piano(amb.db(), sql, e.valori);
                    // Some index must be used in all the cases, whether it covers the columns
                    // needed or only leads to the rows.
                    QVERIFY2(piano.contains("USING INDEX") || piano.contains("USING COVERING INDEX"), qPrintable(sql + "\n" + piano));
                    // Without a filter, a temporary B-tree would mean that SQLite sorts the whole
                    // table before giving the first row; walking the number's index lets it stop
                    // after one screen. With a filter a small sort is acceptable, but a SCAN is
                    // not, since it would read through rows of other customers or dates.
                    if (filtri.cliente.isEmpty() && filtri.dal.isEmpty())
                        QVERIFY2(!piano.contains("TEMP B-TREE"), qPrintable(sql + "\n" + piano));
                    else
                        QVERIFY2(!piano.contains("SCAN"), qPrintable(sql + "\n" + piano));
                }
        }
    }

    // The export run from the window: the file in Zentaro's import folder, the
    // question, Fatturato on exactly the listed documents after Yes, none after No.
    void esportazione_data()
    {
        QTest::addColumn<bool>("segna");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }
    void esportazione()
    {
        QFETCH(bool, segna);
        Ambiente amb;
        Percorsi::impostaCasa(amb.cartella());
        QVERIFY(prova::installaZentaro(amb.cartella(), {{QStringLiteral("c:\\Zentaro\\Archivio"), QStringLiteral("Ditta.mdb")}}));
        QVERIFY(QDir().mkpath(amb.percorso(QStringLiteral("Zentaro/Archivio"))));
        // The NULL postcode has to come out as an empty "Cap=" line. The slash in the name stays
        // in RagioneSociale inside the file and is replaced only in the file's name.
        amb.db().inserisci(QStringLiteral("TabellaContatti"),
                           {{QStringLiteral("RagSociale"), QStringLiteral("F.LLI ROSSI S/N")}, {QStringLiteral("Indirizzo"), QStringLiteral("Via Po 2")},
                            {QStringLiteral("Cap"), QVariant()}, {QStringLiteral("Citta"), QStringLiteral("Forlì")},
                            {QStringLiteral("Provincia"), QStringLiteral("FC")}, {QStringLiteral("Piva"), QStringLiteral("01234567890")}});
        documento(amb, true, 7, "2023-03-15", "F.LLI ROSSI S/N", 1234.5);
        // A stored half cent the double holds a hair below leaves as the list shows it.
        documento(amb, true, 8, "2023-03-16", "Bianchi", 89961.48499999999);
        documento(amb, false, 3, "2023-03-17", "F.LLI ROSSI S/N", QVariant());
        documento(amb, false, 4, "2023-03-18", "Verdi", 5);
        // Part of the name is enough to find the customer. The four documents stored so far are
        // listed, whoever they belong to.
        auto *f = documentiPronti(QStringLiteral("F.LLI"));
        // Documents of several customers go under the chosen one; one not in the
        // list is not marked.
        documento(amb, false, 5, "2023-03-19", "F.LLI ROSSI S/N", 5);
        QCOMPARE(colonna(Prova::controllo<Griglia>(f, QStringLiteral("GrigliaDocumento")), 2),
                 (QStringList{"8", "7", "4", "3"}));
        // The question and the closing message are scripted in the order they appear. The question
        // ends with a blank, which is part of the text compared.
        amb.copione()
            .messaggio(QStringLiteral("IMPOSTARE I MOVIMENTI INVIATI COME FATTURATI? "), segna ? Risposta::Si : Risposta::No)
            .messaggio(QStringLiteral("ESPORTAZIONE ESEGUITA"));
        Prova::clicca(f, QStringLiteral("Command7"));
        QCOMPARE(amb.copione().messaggi().first().icona, Dialoghi::Icona::Nessuna);
        QCOMPARE(amb.copione().messaggi().last().icona, Dialoghi::Icona::Informazione);
        const QDir importazione(amb.percorso(QStringLiteral("Zentaro/Archivio/BrevantoImport")));
        // The listing includes hidden files and must show this one name, so the import folder
        // receives nothing but the finished file.
        QCOMPARE(importazione.entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("F.LLI ROSSI S_N.ini")});
        const QByteArray ini = leggi(importazione.filePath(QStringLiteral("F.LLI ROSSI S_N.ini")));
        QVERIFY(ini.startsWith("[Testata]\r\nRagioneSociale=F.LLI ROSSI S/N\r\nIndirizzo=Via Po 2\r\nCap=\r\nComune=Forl\xEC\r\n"));
        // The stored 89961.48499999999 leaves as 89.961,49, the amount the list shows, not
        // 89.961,48 as its binary value would round.
        QVERIFY(ini.contains("[1]\r\nTipo=Intervento\r\nNumero=8\r\nData=16/03/2023\r\nPrezzo=89.961,49\r\n"));
        QVERIFY(ini.contains("[2]\r\nTipo=Intervento\r\nNumero=7\r\nData=15/03/2023\r\nPrezzo=1.234,50\r\n"));
        QVERIFY(ini.endsWith("[4]\r\nTipo=Riparazione\r\nNumero=3\r\nData=17/03/2023\r\nPrezzo=0,00\r\n"));
        // After Yes both calls are marked, including the one of Bianchi, and two of the three
        // repairs, since number 5 was not listed. After No the file has been written all the same
        // but nothing is marked.
        QCOMPARE(fatturati(amb, "TabellaInterventi"), segna ? 2 : 0);
        QCOMPARE(fatturati(amb, "TabellaRiparazioni"), segna ? 2 : 0);
        QVERIFY(QDir(amb.cartella()).entryList({QStringLiteral("*.ini")}).isEmpty());

        // Again: the waiting file is replaced, the list is still there.
        amb.copione()
            .messaggio(QStringLiteral("IMPOSTARE I MOVIMENTI INVIATI COME FATTURATI? "), Risposta::No)
            .messaggio(QStringLiteral("ESPORTAZIONE ESEGUITA"));
        // Command6 empties the document list first, so the new file holds Testata alone. The exact
        // comparison shows that it replaced the old content and was not appended to it.
        Prova::clicca(f, QStringLiteral("Command6"));
        Prova::clicca(f, QStringLiteral("Command7"));
        QCOMPARE(leggi(importazione.filePath(QStringLiteral("F.LLI ROSSI S_N.ini"))),
                 QByteArray("[Testata]\r\nRagioneSociale=F.LLI ROSSI S/N\r\nIndirizzo=Via Po 2\r\nCap=\r\nComune=Forl\xEC\r\n"
                            "Provincia=FC\r\nPiva=01234567890\r\n"));
        QCOMPARE(importazione.entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    // A marking that fails marks nothing and says so; the file is already there.
    void segnaturaFallita()
    {
        Ambiente amb;
        Percorsi::impostaCasa(amb.cartella());
        QVERIFY(prova::installaZentaro(amb.cartella(), {{QString(QLatin1String("")), QStringLiteral("Ditta.mdb")}}));
        amb.db().inserisci(QStringLiteral("TabellaContatti"), {{QStringLiteral("RagSociale"), QStringLiteral("Rossi")}});
        documento(amb, true, 1, "2023-03-15", "Rossi", 1);
        documento(amb, false, 2, "2023-03-15", "Rossi", 1);
        // The trigger makes the database refuse any change of Fatturato on a repair, while service
        // calls can still be marked. The marking thus fails halfway, with one kind possible and
        // the other not.
        amb.db().esegui(QStringLiteral("CREATE TRIGGER prova BEFORE UPDATE OF Fatturato ON TabellaRiparazioni "
                                       "BEGIN SELECT RAISE(ABORT, 'riparazione bloccata'); END"));
        auto *f = documentiPronti(QStringLiteral("Rossi"));
        // The export itself succeeds and the question is answered Yes, so the error can come only
        // from the marking. What the second message says is checked after the click: it must pass
        // on the trigger's own words.
        amb.copione()
            .messaggio(QStringLiteral("IMPOSTARE I MOVIMENTI INVIATI COME FATTURATI? "), Risposta::Si)
            .messaggioCheIniziaCon(QString());
        Prova::clicca(f, QStringLiteral("Command7"));
        QVERIFY(amb.copione().messaggi().last().testo.contains(QStringLiteral("riparazione bloccata")));
        QVERIFY(!amb.copione().testi().contains(QStringLiteral("ESPORTAZIONE ESEGUITA")));
        // The call on its own could have been marked, yet it must not be. The marking holds for
        // all the listed documents or for none, so a later attempt finds them in their first
        // state.
        QCOMPARE(fatturati(amb, "TabellaInterventi"), 0);
        // The default folder of path_arc's empty Percorso.
        QVERIFY(QFile::exists(amb.percorso(QStringLiteral("Programmi/Zentaro/BrevantoImport/Rossi.ini"))));
    }

    // Zentaro's archive folder not found: nothing written, nothing marked, no question.
    void cartellaNonTrovata_data()
    {
        QTest::addColumn<int>("caso");
        // In this case nothing is installed, so there is no archive list to read. The other cases
        // do have one, and each gives a different reason why no usable folder comes out of it.
        QTest::newRow("no dbconf.mdb") << 0;
        QTest::newRow("path_arc without rows") << 1;
        QTest::newRow("another drive") << 2;
        QTest::newRow("network share") << 3;
        QTest::newRow("folder missing") << 4;
        QTest::newRow("folder above the home") << 5;
    }
    void cartellaNonTrovata()
    {
        QFETCH(int, caso);
        Ambiente amb;
        Percorsi::impostaCasa(amb.cartella());
        const QString nome = QStringLiteral("Ditta.mdb");
        if (caso == 1)
            QVERIFY(prova::installaZentaro(amb.cartella(), {}));
        else if (caso == 5) {
            // Home is a folder below the test's: "c:\.." would be the test's own folder.
            Percorsi::impostaCasa(amb.percorso(QStringLiteral("casa")));
            // The folder outside the home really exists, so a refusal cannot be put down to a
            // missing folder. It has to come from the path climbing above the home with "..".
            QVERIFY(QDir().mkpath(amb.percorso(QStringLiteral("evaso"))));
            QVERIFY(prova::installaZentaro(amb.percorso(QStringLiteral("casa")), {{QStringLiteral("c:\\..\\evaso"), nome}}));
        } else if (caso > 1)
            QVERIFY(prova::installaZentaro(amb.cartella(), {{QString::fromLatin1(caso == 2 ? "d:\\Zentaro" : caso == 3 ? "\\\\server\\Zentaro" : "c:\\Manca"), nome}}));
        amb.db().inserisci(QStringLiteral("TabellaContatti"), {{QStringLiteral("RagSociale"), QStringLiteral("Rossi")}});
        documento(amb, true, 1, "2023-03-15", "Rossi", 1);
        documento(amb, false, 1, "2023-03-15", "Rossi", 1);
        // Opening the window, searching and filling the document list work without Zentaro. The
        // folder is looked for only when the export is clicked.
        auto *f = documentiPronti(QStringLiteral("Rossi"));
        // No question is scripted here, only the error, because the folder is checked before the
        // user is asked about marking.
        amb.copione().messaggioCheIniziaCon(QStringLiteral("CARTELLA DI ZENTARO NON TROVATA: "));
        Prova::clicca(f, QStringLiteral("Command7"));
        QCOMPARE(amb.copione().messaggi().last().icona, Dialoghi::Icona::Critico);
        QCOMPARE(fatturati(amb, "TabellaInterventi"), 0);
        // A missing archive folder is reported, not created, and the folder outside the home
        // receives no import folder.
        QVERIFY(!QDir(amb.percorso(QStringLiteral("Manca"))).exists());
        QVERIFY(!QDir(amb.percorso(QStringLiteral("evaso/BrevantoImport"))).exists());
        QVERIFY(QDir(amb.cartella()).entryList({QStringLiteral("*.ini")}).isEmpty());
        // The message repeats the path as the archive list gives it, with its drive letter and
        // "..", so the user can recognise the entry concerned.
        if (caso == 5)
            QCOMPARE(amb.copione().messaggi().last().testo, QStringLiteral("CARTELLA DI ZENTARO NON TROVATA: c:\\..\\evaso"));
    }

    // A customer whose name makes a file name longer than the file system takes: the
    // program's own message naming the file; nothing written, no question, nothing
    // marked. A name just within the limit is delivered.
    void nomeLungo_data() { Prova::nomiDiFileLunghi(); }
    void nomeLungo()
    {
        QFETCH(QString, cliente);
        QFETCH(bool, scritto);
        Ambiente amb;
        Percorsi::impostaCasa(amb.cartella());
        QVERIFY(prova::installaZentaro(amb.cartella(), {{QString(QLatin1String("")), QStringLiteral("Ditta.mdb")}}));
        amb.db().inserisci(QStringLiteral("TabellaContatti"), {{QStringLiteral("RagSociale"), cliente}});
        documento(amb, true, 1, "2023-03-15", cliente.toUtf8().constData(), 1);
        documento(amb, false, 1, "2023-03-15", cliente.toUtf8().constData(), 1);
        // The first twenty characters are enough to find the only contact. The full name, whose
        // length is what matters here, comes from the contact's record at export time.
        auto *f = documentiPronti(cliente.left(20));
        const QDir importazione(amb.percorso(QStringLiteral("Programmi/Zentaro/BrevantoImport")));
        // The full path is needed here because the refusal message must name the file exactly as
        // it would have been written.
        const QString file = importazione.filePath(cliente + QStringLiteral(".ini"));
        if (scritto)
            amb.copione()
                .messaggio(QStringLiteral("IMPOSTARE I MOVIMENTI INVIATI COME FATTURATI? "), Risposta::Si)
                .messaggio(QStringLiteral("ESPORTAZIONE ESEGUITA"));
        else
            amb.copione().messaggio(QStringLiteral("ESPORTAZIONE NON RIUSCITA: il nome del file %1 è troppo lungo").arg(file));
        Prova::clicca(f, QStringLiteral("Command7"));
        QCOMPARE(amb.copione().messaggi().last().icona, scritto ? Dialoghi::Icona::Informazione : Dialoghi::Icona::Critico);
        // A folder that was never created also lists as empty, so this holds whether or not a
        // refused export made the import folder.
        QCOMPARE(importazione.entryList(QDir::Files | QDir::Hidden), scritto ? QStringList{QFileInfo(file).fileName()} : QStringList());
        QCOMPARE(fatturati(amb, "TabellaInterventi"), scritto ? 1 : 0);
        QCOMPARE(fatturati(amb, "TabellaRiparazioni"), scritto ? 1 : 0);
    }

    // Only a pick chooses the customer: a name typed after the pick, another customer's
    // in full, and the box left, exports the listed documents under the customer picked.
    void nomeDigitatoDopoLaScelta_data()
    {
        // The three ways of finishing the typed name: leaving with Tab, confirming with Return,
        // and clicking the search button. None of them may count as a choice of customer.
        QTest::addColumn<QString>("uscita");
        QTest::newRow("Tab") << QStringLiteral("Tab");
        QTest::newRow("Invio") << QStringLiteral("Invio");
        QTest::newRow("pulsante di ricerca") << QStringLiteral("Cerca");
    }
    void nomeDigitatoDopoLaScelta()
    {
        QFETCH(QString, uscita);
        Ambiente amb;
        Percorsi::impostaCasa(amb.cartella());
        QVERIFY(prova::installaZentaro(amb.cartella(), {{QString(QLatin1String("")), QStringLiteral("Ditta.mdb")}}));
        const qint64 rossi = amb.db().inserisci(QStringLiteral("TabellaContatti"),
                                                {{QStringLiteral("RagSociale"), QStringLiteral("Rossi")},
                                                 {QStringLiteral("Indirizzo"), QStringLiteral("Via Rossi 1")}});
        amb.db().inserisci(QStringLiteral("TabellaContatti"), {{QStringLiteral("RagSociale"), QStringLiteral("Rossini")},
                                                               {QStringLiteral("Indirizzo"), QStringLiteral("Via Rossini 2")}});
        // Rossi has calls 1 and 4, with Rossini's call 2 between them. A list that mixed the two
        // customers would therefore show in the numbers as well as in the count.
        documento(amb, true, 1, "2023-03-15", "Rossi", 10);
        documento(amb, true, 2, "2023-03-16", "Rossini", 20);
        documento(amb, true, 4, "2023-03-17", "Rossi", 40);
        auto *f = Finestre::mostra<F_EsportaDocumentiInZentaro>();
        auto *cliente = Prova::controllo<QComboBox>(f, QStringLiteral("Cliente"));
        auto *indice = Prova::controllo<QComboBox>(f, QStringLiteral("IndiceCliente"));
        // Typing "Ross" matches both contacts, and Rossi comes first. The pick then stores its key
        // in IndiceCliente, which from here on says who the customer is.
        Prova::digita(cliente, QStringLiteral("Ross"));
        QCOMPARE(cliente->itemText(0), QStringLiteral("Rossi"));
        Prova::scegliDallaLista(cliente, 0);
        QCOMPARE(indice->currentText(), QString::number(rossi));
        // Cerca has not been clicked: the pick alone has already narrowed the list to this
        // customer, as the numbers 4 and 1 show.
        Prova::clicca(f, QStringLiteral("Command4"));
        Prova::clicca(f, QStringLiteral("Command2"));
        auto *documenti = Prova::controllo<Griglia>(f, QStringLiteral("GrigliaDocumento"));
        QCOMPARE(colonna(documenti, 2), (QStringList{"4", "1"}));

        Prova::fuoco(cliente);
        // The cursor goes to the end without selecting anything, so the letters "ni" extend
        // "Rossi" to "Rossini" instead of replacing it.
        cliente->lineEdit()->end(false);
        QTest::keyClicks(cliente, QStringLiteral("ni"));
        QCOMPARE(cliente->currentText(), QStringLiteral("Rossini"));
        // The search list has followed the typing and now offers the other contact first, so the
        // name in the box matches a real customer in full. This is the case where taking the text
        // for a choice would switch customers.
        QCOMPARE(cliente->itemText(0), QStringLiteral("Rossini"));
        if (uscita == QLatin1String("Tab"))
            QTest::keyClick(cliente, Qt::Key_Tab);
        else if (uscita == QLatin1String("Invio"))
            QTest::keyClick(cliente, Qt::Key_Return);
        else
            QTest::mouseClick(Prova::controllo(f, QStringLiteral("Cerca")), Qt::LeftButton);
        // Tab and the click move the focus away. For Return the focus is not checked, only that
        // the key stays the same.
        if (uscita != QLatin1String("Invio"))
            QVERIFY(!cliente->hasFocus());
        QCOMPARE(indice->currentText(), QString::number(rossi));
        QVERIFY(Prova::controllo<QPushButton>(f, QStringLiteral("Command7"))->isEnabled());

        amb.copione()
            .messaggio(QStringLiteral("IMPOSTARE I MOVIMENTI INVIATI COME FATTURATI? "), Risposta::Si)
            .messaggio(QStringLiteral("ESPORTAZIONE ESEGUITA"));
        Prova::clicca(f, QStringLiteral("Command7"));
        const QDir importazione(amb.percorso(QStringLiteral("Programmi/Zentaro/BrevantoImport")));
        // Both the file's name and the address inside it must be those of the picked customer,
        // although the box still showed another name before the export or a search had used it.
        QCOMPARE(importazione.entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Rossi.ini")});
        QVERIFY(leggi(importazione.filePath(QStringLiteral("Rossi.ini"))).startsWith("[Testata]\r\nRagioneSociale=Rossi\r\nIndirizzo=Via Rossi 1\r\n"));
        // The two calls in the document list are marked. Call 2 was never listed and stays as it
        // was.
        QCOMPARE(fatturati(amb, "TabellaInterventi"), 2);
    }

    // A customer deleted after it was chosen leaves an empty name: refused.
    void clienteSenzaNome()
    {
        Ambiente amb;
        Percorsi::impostaCasa(amb.cartella());
        QVERIFY(prova::installaZentaro(amb.cartella(), {{QString(QLatin1String("")), QStringLiteral("Ditta.mdb")}}));
        const qint64 k = amb.db().inserisci(QStringLiteral("TabellaContatti"), {{QStringLiteral("RagSociale"), QStringLiteral("Rossi")}});
        documento(amb, true, 1, "2023-03-15", "Rossi", 1);
        documento(amb, false, 1, "2023-03-15", "Rossi", 1);
        auto *f = documentiPronti(QStringLiteral("Rossi"));
        // The contact is deleted while the window still holds its key and the filled document
        // list. The name is read when the export runs, so it is found missing then and the export
        // stops with the request to choose a customer.
        amb.db().esegui(QStringLiteral("DELETE FROM TabellaContatti WHERE Indice = ?"), {k});
        amb.copione().messaggio(QStringLiteral("SELEZIONARE IL CLIENTE"));
        Prova::clicca(f, QStringLiteral("Command7"));
        // The refusal comes before anything touches the disk: not even the import folder is
        // created, although Zentaro is installed here.
        QVERIFY(!QDir(amb.percorso(QStringLiteral("Programmi/Zentaro/BrevantoImport"))).exists());
    }
};

// As the class with Q_OBJECT is defined in this source file, the moc output has to be included
// after it.
QTEST_MAIN(TestEsportaZentaro)
#include "tst_esportazentaro.moc"
