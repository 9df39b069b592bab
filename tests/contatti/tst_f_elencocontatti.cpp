// The customer list driven through its controls: filters, count, value lists,
// opening the card, and the printed list.

#include "Ambiente.h"

#include "contatti/F_Contatti.h"
#include "contatti/ElencoClienti.h"
#include "contatti/F_ElencoContatti.h"
#include "core/F_SelezioneStampante.h"
#include "core/Finestre.h"
#include "core/Globali.h"
#include "core/StampaRighe.h"
#include "platform/Griglia.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Shorthand for finding a child control of a window by its object name. The template argument sets
// the pointer type, so it has to match the class the window really uses for that name.
template <class W> W *c(QWidget *f, const char *nome) { return Prova::controllo<W>(f, QString::fromLatin1(nome)); }

// Adds one customer and returns its key. Address and postcode are the same for everybody, so rows
// made here can be told apart by name, province, town and phone; without a phone argument a null
// string is stored.
qint64 cliente(db::Database &db, const QString &rag, const QString &provincia, const QString &citta,
               const QString &tel = {})
{
    return db.inserisci(QStringLiteral("TabellaContatti"),
                        {QStringLiteral("RagSociale"), QStringLiteral("Provincia"), QStringLiteral("Citta"),
                         QStringLiteral("InfoTel"), QStringLiteral("Indirizzo"), QStringLiteral("Cap")},
                        {rag, provincia, citta, tel, QStringLiteral("Via Roma 1"), QStringLiteral("20100")});
}

// The insertion order differs from the alphabetical one, so a list in name order shows that it was
// sorted: ANTONELLI is row 1, BIANCHI 2, ROSSI 3 and VERDI 4. The lower-case "mi", the apostrophe
// and the customer without province or town are each relied on by the filter tests; changing them
// shifts the expected counts.
void clientiDiProva(db::Database &db)
{
    cliente(db, QStringLiteral("VERDI"), QStringLiteral("MI"), QStringLiteral("Milano"));
    cliente(db, QStringLiteral("ANTONELLI"), QStringLiteral("RM"), QStringLiteral("Roma"));
    cliente(db, QStringLiteral("BIANCHI"), QStringLiteral("mi"), QStringLiteral("Sant'Angelo Lodigiano"));
    cliente(db, QStringLiteral("ROSSI"), QString(), QString());
}

using Prova::colonna;

void clickCella(Griglia *g, int riga, int colonna, bool doppio = false)
{
    // cellRect is measured from the grid itself while the mouse events go to its viewport, so the
    // centre of the cell has to be mapped across or the click would land off by the frame.
    const QPoint p = g->viewport()->mapFrom(g, g->cellRect(riga, colonna).center());
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, p);
    if (doppio)
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, p);
}

// Runs the external pdftotext, which must be on the path, and returns its standard output. If it
// cannot start the result is an empty string, so the failure shows up in the caller's checks on
// the text.
QString pdftotext(const QStringList &argomenti)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), argomenti);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The words of a PDF with where they start on the page.
struct Parola {
    // Left and top edge of the word's box, taken from xMin and yMin.
    double x = 0, y = 0;
    QString testo;
};
QList<Parola> parole(const QString &pdf)
{
    // The pattern depends on xMin and yMin being the first two attributes, in that order; the
    // remaining ones are skipped up to the closing bracket. Being static, it is compiled once.
    static const QRegularExpression re(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>([^<]*)</word>)re"));
    QList<Parola> v;
    auto it = re.globalMatch(pdftotext({QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
    while (it.hasNext()) {
        const auto m = it.next();
        // The -bbox output is markup, so an apostrophe arrives as an entity and is turned back
        // before words are compared.
        v.append({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).replace("&apos;", "'")});
    }
    return v;
}

} // namespace

// Each test creates its own Ambiente before it shows the window, so its customers are in the
// database when the list first loads. Slots ending in _data supply the rows for the slot of the
// same name.
class TestFElencoContatti : public QObject {
    Q_OBJECT

private slots:
    void filtriEConteggio_data()
    {
        QTest::addColumn<QString>("provincia");
        QTest::addColumn<QString>("comune");
        QTest::addColumn<QStringList>("nomi");
        QTest::addColumn<QString>("totale");
        QTest::newRow("nessun filtro") << "" << "" << QStringList{"ANTONELLI", "BIANCHI", "ROSSI", "VERDI"} << "4";
        // BIANCHI is stored with "mi" and VERDI with "MI"; both have to come back.
        QTest::newRow("provincia, maiuscole ignorate") << "MI" << "" << QStringList{"BIANCHI", "VERDI"} << "2";
        // The apostrophe would end a quoted SQL literal early if the typed text were pasted into
        // the query as it is. The lower-case spelling also checks that the town ignores case.
        QTest::newRow("comune con apostrofo") << "" << "sant'angelo lodigiano" << QStringList{"BIANCHI"} << "1";
        QTest::newRow("provincia e comune") << "MI" << "Milano" << QStringList{"VERDI"} << "1";
        // With no match the total is an empty text, not "0".
        QTest::newRow("nessuno") << "TO" << "" << QStringList{} << "";
    }
    void filtriEConteggio()
    {
        QFETCH(QString, provincia);
        QFETCH(QString, comune);
        QFETCH(QStringList, nomi);
        QFETCH(QString, totale);
        Ambiente amb;
        clientiDiProva(amb.db());
        auto *f = Finestre::mostra<F_ElencoContatti>();
        QCOMPARE(f->windowTitle(), QStringLiteral("Elenco Contatti"));
        auto *g = c<Griglia>(f, "RigheArt");
        // Opening the window already lists everyone, before any search.
        QCOMPARE(c<QLabel>(f, "Totale")->text(), QStringLiteral("4"));

        // Typing in the filters does not reload; "Cerca" does.
        c<QComboBox>(f, "Provincia")->setEditText(provincia);
        c<QComboBox>(f, "Comune")->setEditText(comune);
        // rows() includes the heading row, so four customers make 5, and the filters just typed
        // have not changed that yet.
        QCOMPARE(g->rows(), 5);
        Prova::clicca(f, "Cerca");
        QCOMPARE(colonna(g, 1), nomi);
        QCOMPARE(c<QLabel>(f, "Totale")->text(), totale);
        QCOMPARE(g->textMatrix(0, 1), QStringLiteral("Ragione Sociale"));
        // Column 0 holds the customer's key and is kept at zero width, so it can be read by code
        // but is not seen.
        QCOMPARE(g->colWidth(0), 0);

        // "C" clears the filters and lists everyone again.
        Prova::clicca(f, "Command2");
        QCOMPARE(c<QComboBox>(f, "Provincia")->currentText(), QString());
        QCOMPARE(g->rows(), 5);
        QCOMPARE(c<QLabel>(f, "Totale")->text(), QStringLiteral("4"));
    }

    void listeDeiFiltri()
    {
        Ambiente amb;
        clientiDiProva(amb.db());
        auto *f = Finestre::mostra<F_ElencoContatti>();
        auto *pr = c<QComboBox>(f, "Provincia");
        pr->setEditText(QStringLiteral("R"));
        // The focus leaves the box and comes back because entering it is what loads its values.
        // The "R" typed before has to survive that reload.
        Prova::fuoco(c<Griglia>(f, "RigheArt"));
        Prova::fuoco(pr);
        QCOMPARE(pr->currentText(), QStringLiteral("R"));
        QStringList voci;
        for (int i = 0; i < pr->count(); ++i)
            voci << pr->itemText(i);
        // Z to A, one empty stored value, padded to 7.
        QCOMPARE(voci.size(), 7);
        QCOMPARE(voci.mid(0, 2), (QStringList{"RM", "MI"}));
        auto *comune = c<QComboBox>(f, "Comune");
        Prova::fuoco(comune);
        // Towns run Z to A as well, so Sant'Angelo Lodigiano comes before Roma and Milano.
        QCOMPARE(comune->itemText(0), QStringLiteral("Sant'Angelo Lodigiano"));
    }

    void apreLaScheda()
    {
        Ambiente amb;
        clientiDiProva(amb.db());
        auto *f = Finestre::mostra<F_ElencoContatti>();
        auto *g = c<Griglia>(f, "RigheArt");
        // Row 2 because the list is in name order with the headings in row 0.
        clickCella(g, 2, 1, true);   // BIANCHI
        auto *scheda = Finestre::istanza<F_Contatti>();
        QVERIFY(scheda);
        QCOMPARE(Prova::controllo<QComboBox>(scheda, QStringLiteral("RagSociale"))->currentText(),
                 QStringLiteral("BIANCHI"));
        // Both globals are back to zero and false once the card shows its customer, so nothing is
        // left over for the next opening.
        QCOMPARE(Globali::IndiceClienteDaAprire, 0);
        QVERIFY(!Globali::ClienteDaCaricare);

        // Enter on another row opens the card again on that customer.
        clickCella(g, 4, 1);
        QCOMPARE(g->cellBackColor(4, 1), ColoreEvidenziazione);
        // An invalid colour means the cell has none of its own: the highlight has moved off the
        // row clicked before.
        QVERIFY(!g->cellBackColor(2, 1).isValid());
        QTest::keyClick(g, Qt::Key_Return);
        // Carries out pending deleteLater calls, which an ordinary pass over the events may leave
        // waiting. The card is then looked up again, because the earlier pointer may refer to a
        // window that no longer exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        scheda = Finestre::istanza<F_Contatti>();
        QCOMPARE(Prova::controllo<QComboBox>(scheda, QStringLiteral("RagSociale"))->currentText(),
                 QStringLiteral("VERDI"));

        // Esc clears the highlight, the filters and the key, and keeps the list.
        c<QComboBox>(f, "Provincia")->setEditText(QStringLiteral("MI"));
        Prova::fuoco(g);
        QTest::keyClick(g, Qt::Key_Escape);
        QVERIFY(!g->cellBackColor(4, 1).isValid());
        QCOMPARE(c<QComboBox>(f, "Provincia")->currentText(), QString());
        QCOMPARE(c<QLineEdit>(f, "Indice")->text(), QString());
        // All four customers are still listed although "MI" had been typed: Esc empties the filter
        // without searching on it.
        QCOMPARE(g->rows(), 5);
    }

    void sceltaStampante()
    {
        Ambiente amb;
        auto *f = Finestre::mostra<F_ElencoContatti>();
        // The answer to the dialog is registered before the click, because the dialog opens while
        // the click is still being handled and something has to close it.
        amb.copione().finestra<F_SelezioneStampante>([](F_SelezioneStampante &s) { s.Fine_Click(); });
        Prova::clicca(f, "Command6");
        QVERIFY(!Finestre::caricata<F_SelezioneStampante>());
    }

    void stampaElenco()
    {
        Ambiente amb;
        QVERIFY(amb.copiaRisorsa(QStringLiteral("StampaGenerica.rpt")));
        // The name has 39 characters and its printed column 31, so the expected line stops after
        // "SERVIZI". VERDI has no phone, which leaves a bar standing alone on its line for the
        // column check further down.
        cliente(amb.db(), QStringLiteral("SOCIETA' COOPERATIVA DI SERVIZI TECNICI"), QStringLiteral("MI"),
                QStringLiteral("Milano"), QStringLiteral("02 1234567"));
        cliente(amb.db(), QStringLiteral("VERDI"), QStringLiteral("MI"), QStringLiteral("Milano"));
        cliente(amb.db(), QStringLiteral("ROSSI"), QStringLiteral("RM"), QStringLiteral("Roma"));
        auto *f = Finestre::mostra<F_ElencoContatti>();
        c<QComboBox>(f, "Provincia")->setEditText(QStringLiteral("MI"));
        Prova::clicca(f, "Cerca");
        Prova::clicca(f, "Command1");

        QCOMPARE(amb.copione().stampe().size(), 1);
        QCOMPARE(amb.copione().stampe().first().documento, QStringLiteral("StampaGenerica.rpt"));
        const QString titolo = QStringLiteral("Ragione Sociale                |Tel.        |Cell.      |"
                                              "Indirizzo              |Cap   |Comune             |Pr |");
        const QString prima = QStringLiteral("SOCIETA' COOPERATIVA DI SERVIZI|02 1234567  |           |"
                                             "Via Roma 1             |20100 |Milano             |MI |");
        // value() gives an empty string past the end, so a print that is too short fails a
        // comparison instead of stopping the program.
        const QStringList righe = Stampe::righe(amb.db());
        QCOMPARE(righe.value(0), QStringLiteral("Data di Stampa: ") + QDate::currentDate().toString("dd/MM/yyyy"));
        QCOMPARE(righe.value(3), titolo);
        QCOMPARE(righe.value(5), prima);
        // The seven columns take 31, 12, 11, 23, 6, 19 and 3 characters, 105 in all, and seven
        // bars bring the line to 112.
        QCOMPARE(righe.value(5).size(), 112);
        QCOMPARE(righe.last(), QStringLiteral("Totale Anagrafiche: 2"));
        // The date is at 0, the headings at 3, the first customer at 5 and the total at 9.
        QCOMPARE(righe.size(), 10);

        // The text of the PDF (spacing aside, which pdftotext only guesses)...
        const QString pdf = amb.copione().filePdf().first();
        // simplified() reduces each run of white space to one space. The expected lines get the
        // same treatment, so words and their order are compared but not the padding.
        const QString testo = Prova::testoPdf(pdf).simplified();
        QVERIFY2(testo.contains(titolo.simplified()), qPrintable(testo));
        QVERIFY(testo.contains(prima.simplified()));
        QVERIFY(testo.contains(QString(105, QLatin1Char('-'))));
        QVERIFY(testo.contains(QStringLiteral("Totale Anagrafiche: 2")));
        // ...and its columns: a fixed-width font puts every "|" of a column at one place.
        const QList<Parola> p = parole(pdf);
        // Left edges of the words equal to the given text, in the order they appear in the PDF.
        auto xDi = [&](const QString &t) {
            QList<double> xs;
            for (const Parola &w : p)
                if (w.testo == t)
                    xs << w.x;
            return xs;
        };
        // A bar directly followed by text is read as one word with it, hence "|Pr" once in the
        // headings and "|MI" once for each of the two customers printed.
        QCOMPARE(xDi(QStringLiteral("|Pr")).size(), 1);
        QCOMPARE(xDi(QStringLiteral("|MI")).size(), 2);
        for (double x : xDi(QStringLiteral("|MI")))
            QVERIFY(qAbs(x - xDi(QStringLiteral("|Pr")).first()) < 0.5);
        // If VERDI is not found this stays at -1, no bar matches that height, and the comparison
        // below fails on an x of 0.
        double yVerdi = -1;
        for (const Parola &w : p)
            if (w.testo == QLatin1String("VERDI"))
                yVerdi = w.y;
        double xBarraVerdi = 0;
        // Takes the first lone bar at the height of VERDI, which is the one closing the name
        // column, and stops there so that later bars on the line don't replace it. It has to stand
        // under "|Tel." in the headings.
        for (const Parola &w : p)
            if (w.testo == QLatin1String("|") && qAbs(w.y - yVerdi) < 0.5) {
                xBarraVerdi = w.x;
                break;
            }
        QVERIFY(qAbs(xBarraVerdi - xDi(QStringLiteral("|Tel.")).first()) < 0.5);
        // ROSSI is in RM: the print follows the filtered list, not the whole table.
        QVERIFY(!testo.contains(QStringLiteral("ROSSI")));
    }

    // Ten thousand customers, names repeated in several cases: the list read a screen at
    // a time shows, clicks, opens and prints what the whole list read at once did.
    void elencoGrande()
    {
        Ambiente amb;
        // Names repeat every 997 numbers and multiples of 3 are in lower case: 3 gives "cliente 3"
        // in MI and 1997 gives "CLIENTE 3" in RM. Multiples of 500 have no name at all. Rows that
        // tie in name order are where two ways of reading could disagree.
        amb.db().esegui(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
            "INSERT INTO TabellaContatti (RagSociale, Provincia, Citta, InfoTel, Indirizzo, Cap) "
            "SELECT CASE WHEN i % 500 = 0 THEN NULL WHEN i % 3 = 0 THEN 'cliente ' || (i % 997) "
            "ELSE 'CLIENTE ' || (i % 997) END, CASE i % 3 WHEN 0 THEN 'MI' WHEN 1 THEN 'mi' ELSE 'RM' END, "
            "'Comune ' || (i % 7), '02 ' || i, 'Via ' || i, '201' || (i % 10) FROM n"));
        QVERIFY(amb.copiaRisorsa(QStringLiteral("StampaGenerica.rpt")));
        for (const QString provincia : {QString(), QStringLiteral("MI")}) {
            // The reference: a separate grid filled in one go with the same filter.
            Griglia prima;
            prima.riempi(contatti::elencoClienti(amb.db(), {provincia, QString()}));
            auto *f = Finestre::mostra<F_ElencoContatti>();
            auto *g = c<Griglia>(f, "RigheArt");
            c<QComboBox>(f, "Provincia")->setEditText(provincia);
            Prova::clicca(f, "Cerca");
            // Without this check the comparison could pass on a grid that had simply been filled
            // whole like the reference.
            QVERIFY(g->collegata());
            // Jumping to the end first makes the grid read its last rows before the loop below
            // asks for those in between.
            g->scrollToBottom();
            QCoreApplication::processEvents();
            QCOMPARE(g->rows(), prima.rows());
            for (int r = 1; r < prima.rows(); ++r)
                for (int col = 0; col < prima.cols(); ++col)
                    QCOMPARE(g->textMatrix(r, col), prima.textMatrix(r, col));
            QCOMPARE(c<QLabel>(f, "Totale")->text(), QString::number(prima.rows() - 1));

            const int ultima = g->rows() - 1;
            // The last row has to be in view, otherwise its cell has no place on screen to click.
            g->setTopRow(ultima);
            clickCella(g, ultima, 1);
            QCOMPARE(g->cellBackColor(ultima, 1), ColoreEvidenziazione);
            QCOMPARE(c<QLineEdit>(f, "Indice")->text(), prima.textMatrix(ultima, 0));

            Prova::clicca(f, "Command1");
            std::vector<QStringList> righe;
            for (int r = 0; r < prima.rows(); ++r) {
                QStringList celle;
                // The headings come from the window's own grid, since the comparison above covers
                // just the customer rows of the reference.
                for (int col = 0; col < prima.cols(); ++col)
                    celle << (r == 0 ? g->textMatrix(0, col) : prima.textMatrix(r, col));
                righe.push_back(celle);
            }
            QList<int> larghezze;
            for (int col = 0; col < g->cols(); ++col)
                larghezze << g->colWidth(col);
            // The widths are read from the window's grid because the print layout is worked out
            // from them; the total is again the rows without the heading.
            QCOMPARE(Stampe::righe(amb.db()),
                     contatti::righeStampaElenco(righe, larghezze, QString::number(prima.rows() - 1), QDate::currentDate()));

            clickCella(g, ultima, 1, true);
            auto *scheda = Finestre::istanza<F_Contatti>();
            QVERIFY(scheda);
            QCOMPARE(Prova::controllo<QComboBox>(scheda, QStringLiteral("RagSociale"))->currentText(),
                     prima.textMatrix(ultima, 1));
            // Both windows are unloaded and really deleted before the next pass, so that it starts
            // with a new list and not with the filter and selection of this one.
            Finestre::scarica(scheda);
            Finestre::scarica(f);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // The list as the user sees it; saved into BREVANTO_SCHERMATE when set.
    void schermata()
    {
        Ambiente amb;
        clientiDiProva(amb.db());
        auto *f = Finestre::mostra<F_ElencoContatti>();
        const QImage immagine = f->grab().toImage();
        QVERIFY(!immagine.isNull());
        const QString cartella = qEnvironmentVariable("BREVANTO_SCHERMATE");
        // Saving does not create the folder, so a path that doesn't exist makes the test fail.
        if (!cartella.isEmpty())
            QVERIFY(immagine.save(QDir(cartella).filePath(QStringLiteral("elencocontatti.png"))));
    }
};

QTEST_MAIN(TestFElencoContatti)
#include "tst_f_elencocontatti.moc"
