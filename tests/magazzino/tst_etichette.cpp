// Serial-number labels without the window: check digits and bar patterns, where labels
// and their elements land on a sheet, the recorded codes, and bars that a scanner reads.

#include "Ambiente.h"
#include "core/Archivio.h"
#include "magazzino/Etichette.h"
#include "magazzino/SuperficieEtichette.h"
#include "platform/Stampanti.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

using namespace etichette;

namespace {

// Counts the bar modules in a seven-module group. Whether the count is odd or even is what tells
// set A from set B.
int uni(const QString &gruppo) { return int(gruppo.count(QLatin1Char('1'))); }

} // namespace

class TestEtichette : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this once before the other tests. The variable has to be in place before
    // anything in the process talks to CUPS, and child processes inherit it too.
    void initTestCase()
    {
        // No print service, whatever the machine has: nothing reaches paper.
        qputenv("CUPS_SERVER", QFile::encodeName(QDir::temp().filePath(QStringLiteral("brevanto-nessun-cups.sock"))));
    }

    void cifraDiControllo_data()
    {
        QTest::addColumn<QString>("dodici");
        QTest::addColumn<int>("cifra");
        // Worked out from the left with weights 1 and 3 in turn: 20 + 3 × 23 = 89, and 1 more
        // reaches the next multiple of ten.
        QTest::newRow("4006381333931") << "400638133393" << 1;
        QTest::newRow("5901234123457") << "590123412345" << 7;
        QTest::newRow("1234567890128") << "123456789012" << 8;
        // 5 + 3 × 5 = 20 is already a multiple of ten. The digit must then be 0, where a plain "10
        // minus the remainder" would give 10.
        QTest::newRow("somma multipla di 10") << "000000000055" << 0;
        QTest::newRow("tutti zero") << "000000000000" << 0;
    }
    void cifraDiControllo()
    {
        QFETCH(QString, dodici);
        QFETCH(int, cifra);
        QCOMPARE(etichette::cifraDiControllo(dodici), cifra);
        QCOMPARE(verificaCodice(dodici + QString::number(cifra)), StatoCodice::Valido);
        // The next digit, wrapping from 9 to 0, is always a wrong one. Such a code is well formed,
        // so the answer is Errato and not Scartato, which is kept for codes of the wrong length or
        // with other characters.
        QCOMPARE(verificaCodice(dodici + QString::number((cifra + 1) % 10)), StatoCodice::Errato);
    }

    void codiciScartati_data()
    {
        QTest::addColumn<QString>("codice");
        QTest::newRow("vuoto") << "";
        QTest::newRow("dodici caratteri") << "400638133393";
        // Thirteen characters long, so it passes on length and can be discarded only for the
        // letter.
        QTest::newRow("una lettera") << "40063813339A1";
    }
    void codiciScartati()
    {
        QFETCH(QString, codice);
        QCOMPARE(verificaCodice(codice), StatoCodice::Scartato);
    }

    // Left-hand set A has an odd number of bar modules, set B an even one; the right-hand
    // set C is even and starts with a bar.
    void moduli_data()
    {
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QString>("parita");
        // The first of the thirteen digits has no bars of its own. It is carried by the choice of
        // set A or B for the six digits after it, which is why the expected pattern depends on
        // that digit alone.
        QTest::newRow("prima cifra 0") << "0012345678905" << "AAAAAA";
        QTest::newRow("prima cifra 4") << "4006381333931" << "ABAABB";
        QTest::newRow("prima cifra 9") << "9780201379624" << "ABBABA";
    }
    void moduli()
    {
        QFETCH(QString, codice);
        QFETCH(QString, parita);
        QCOMPARE(verificaCodice(codice), StatoCodice::Valido);
        const QString m = etichette::moduli(codice);
        // 3 guard modules, 6 × 7 for the left half, 5 for the centre, 6 × 7 for the right half and
        // 3 more guard modules make 95.
        QCOMPARE(m.size(), 95);
        QCOMPARE(m.left(3), QStringLiteral("101"));
        // The centre guard starts after 3 + 42 modules, at 45, and the right half follows it at
        // 50.
        QCOMPARE(m.mid(45, 5), QStringLiteral("01010"));
        QCOMPARE(m.right(3), QStringLiteral("101"));
        QString letta;
        for (int i = 0; i < 6; ++i) {
            const QString g = m.mid(3 + 7 * i, 7);
            QCOMPARE(g.at(0), QLatin1Char('0'));
            // Rebuilds the parity pattern from the bars themselves, so it is the drawn modules
            // that are tested and not the table used to produce them.
            letta += uni(g) % 2 ? QLatin1Char('A') : QLatin1Char('B');
        }
        QCOMPARE(letta, parita);
        for (int i = 0; i < 6; ++i) {
            const QString g = m.mid(50 + 7 * i, 7);
            QCOMPARE(g.at(0), QLatin1Char('1'));
            QCOMPARE(uni(g) % 2, 0);
        }
    }

    void codiciSenzaNove()
    {
        // A source stuck just below 1 must give the highest digit allowed, 8, in all twelve
        // places. The weighted sum is then 48 + 144 = 192, so the check digit is 8 as well.
        QCOMPARE(nuovoCodice([] { return 0.999999; }), QStringLiteral("8888888888888").left(12)
                                                        + QString::number(etichette::cifraDiControllo(QStringLiteral("888888888888"))));
        const Sorgente casuale = nuovaSorgente();
        for (int i = 0; i < 2000; ++i) {
            const QString c = nuovoCodice(casuale);
            QCOMPARE(verificaCodice(c), StatoCodice::Valido);
            // Only the twelve drawn digits must avoid 9. The check digit follows from them and may
            // well be a 9.
            QVERIFY2(!c.left(12).contains(QLatin1Char('9')), qPrintable(c));
        }
    }

    void etichettePerFoglio_data()
    {
        QTest::addColumn<double>("colonne");
        QTest::addColumn<double>("righe");
        QTest::addColumn<double>("inizio");
        QTest::addColumn<int>("perFoglio");
        QTest::newRow("3x8 da 1") << 3.0 << 8.0 << 1.0 << 24;
        // Starting from cell 5 leaves 24 - 4 = 20 cells on the sheet.
        QTest::newRow("3x8 da 5") << 3.0 << 8.0 << 5.0 << 20;
        // The grid has 120 cells but the count is capped at 100.
        QTest::newRow("10x12 al massimo 100") << 10.0 << 12.0 << 1.0 << 100;
        QTest::newRow("finestra nuova") << 0.0 << 0.0 << 1.0 << 1;
        // Cell 30 lies beyond the 24 of the sheet and the plain difference would be negative. The
        // result never drops below 1, which matters because celleDeiFogli uses it as a divisor.
        QTest::newRow("inizio oltre il foglio") << 3.0 << 8.0 << 30.0 << 1;
    }
    void etichettePerFoglio()
    {
        QFETCH(double, colonne);
        QFETCH(double, righe);
        QFETCH(double, inizio);
        QFETCH(int, perFoglio);
        QCOMPARE(etichette::etichettePerFoglio(colonne, righe, inizio), perFoglio);
    }

    // 30 labels on 3×8: the cells each sheet receives.
    void celleDeiFogli_data()
    {
        QTest::addColumn<double>("inizio");
        QTest::addColumn<QList<int>>("primoFoglio");
        QTest::addColumn<QList<int>>("secondoFoglio");
        // Builds the list of whole numbers from a to b, both included.
        auto da = [](int a, int b) { QList<int> l; for (int i = a; i <= b; ++i) l << i; return l; };
        QTest::newRow("da 1") << 1.0 << da(1, 24) << da(1, 6);
        // The start position holds for the second sheet too: 20 labels fill cells 5 to 24, and the
        // other 10 go in cells 5 to 14, not 1 to 10.
        QTest::newRow("da 5") << 5.0 << da(5, 24) << da(5, 14);
    }
    void celleDeiFogli()
    {
        QFETCH(double, inizio);
        QFETCH(QList<int>, primoFoglio);
        QFETCH(QList<int>, secondoFoglio);
        Tracciato t;
        t.colonne = 3, t.righe = 8, t.passoX = 70, t.passoY = 37;
        const int b = etichette::etichettePerFoglio(3, 8, inizio);
        QList<QList<int>> fogli(1);
        for (int i = 0; i < 30; ++i) {
            // The label's number within its sheet runs from 1 to b and starts again with each
            // sheet. The start position is not added here, since cella takes it separately.
            const int n = i % b + 1;
            const Posizione p = cella(t, n, inizio);
            QVERIFY(!p.cambioFoglio);
            // Turns the offset in millimetres back into a cell number, counting along the rows. An
            // offset of (70, 37) is row 1, column 1, so 1 × 3 + 1 + 1 = cell 5.
            fogli.last() << int(p.scarto.y() / 37) * 3 + int(p.scarto.x() / 70) + 1;
            if (n == b) fogli.append(QList<int>());
        }
        QCOMPARE(fogli.value(0), primoFoglio);
        QCOMPARE(fogli.value(1), secondoFoglio);
    }

    void posizione()
    {
        Tracciato t;
        t.colonne = 3, t.righe = 8, t.passoX = 70, t.passoY = 37, t.bordoSinistro = 5, t.bordoAlto = 10;
        t.numerico.y = 10;
        // The third label from start position 5 falls in cell 7, the first of the third row. Its
        // offset is (0, 74), and with the borders of 5 and 10 the origin becomes (5, 84).
        const Posizione p = cella(t, 3, 5);
        QVERIFY(!p.cambioFoglio);
        QCOMPARE(origine(t, Elemento{0, 0}, p.scarto), QPointF(5, 84));
        // An element's own position is added to the cell's origin: 84 + 10 = 94.
        QCOMPARE(origine(t, t.numerico, p.scarto).y(), 94.0);
        // A start position past the sheet changes sheet and lands in cell 1.
        const Posizione oltre = cella(t, 1, 25);
        QVERIFY(oltre.cambioFoglio);
        QCOMPARE(oltre.scarto, QPointF(0, 0));
        // The counts of a fresh window once set to 1: every label in cell 1.
        Tracciato nuovo;
        nuovo.colonne = 1, nuovo.righe = 1, nuovo.passoX = 70, nuovo.passoY = 37;
        QCOMPARE(cella(nuovo, 1, 1).scarto, QPointF(0, 0));
        QVERIFY(!cella(nuovo, 1, 1).cambioFoglio);
    }

    void posizioneIniziale_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("attesa");
        // The decimals are dropped, not rounded, as 3,7 gives 3 and not 4. Zero, negative numbers
        // and text that is no number fall back to 1.
        QTest::newRow("3,7") << "3,7" << "3";
        QTest::newRow("0") << "0" << "1";
        QTest::newRow("-2") << "-2" << "1";
        QTest::newRow("lettere") << "abc" << "1";
        QTest::newRow("12") << "12" << "12";
    }
    void posizioneIniziale()
    {
        QFETCH(QString, testo);
        QFETCH(QString, attesa);
        QCOMPARE(normalizzaPosizioneIniziale(testo), attesa);
    }

    void taglio()
    {
        QCOMPARE(taglia(QStringLiteral("Caldaia"), 5), QStringLiteral("Calda"));
        QCOMPARE(taglia(QStringLiteral("Caldaia"), 0), QString());
        QCOMPARE(taglia(QStringLiteral("Caldaia"), 2.5), QStringLiteral("Ca"));   // halves to even
        QCOMPARE(taglia(QStringLiteral("Caldaia"), 40), QStringLiteral("Caldaia"));
    }

    // What one label asks of a surface: 95 modules edge to edge over B_BarCode, the
    // switched-on texts at their origins.
    void disegnoDiUnEtichetta()
    {
        Tracciato t;
        t.colonne = 1, t.righe = 1, t.bordoSinistro = 4, t.bordoAlto = 3;
        // Reading the checks below against these values: the bars start at 4 + 1 = 5 across and 3
        // + 2 = 5 down, are 10 high and 19 wide, so each of the 95 modules is 0.2 mm wide and the
        // last one ends at 24.
        t.barre = {1, 2, 10, 19, true};
        t.numerico.attivo = false;
        // Placed 13 below the border of 3, hence the 16 checked below. The font size is 0, and the
        // length limit of 5 cuts "Caldaia" to "Calda".
        t.descrizione1 = {0, 13, 0, 5, true};
        Registrazione r;
        const Correzioni c = disegna(r, t, {}, QStringLiteral("4006381333931"), {QStringLiteral("Caldaia"), QStringLiteral("Vaillant")},
                                     Modo::Anteprima);
        QCOMPARE(r.aperto.rettangoli.size(), 95);
        QCOMPARE(r.aperto.rettangoli.first().mm.left(), 5.0);
        QVERIFY(qAbs(r.aperto.rettangoli.first().mm.width() - 0.2) < 1e-6);
        QVERIFY(qAbs(r.aperto.rettangoli.last().mm.right() - 24.0) < 1e-4);
        QCOMPARE(r.aperto.rettangoli.first().mm.top(), 5.0);
        QCOMPARE(r.aperto.rettangoli.first().mm.height(), 10.0);
        // Each module must begin exactly where the previous one ends, with no tolerance. A gap or
        // an overlap would change bar widths, and those widths are what carries the digits.
        for (int k = 1; k < 95; ++k)
            QCOMPARE(r.aperto.rettangoli.at(k).mm.left(), r.aperto.rettangoli.at(k - 1).mm.right());
        QCOMPARE(r.aperto.testi.size(), 2);   // no digits
        QCOMPARE(r.aperto.testi.at(0).testo, QStringLiteral("Calda"));
        QCOMPARE(r.aperto.testi.at(0).mm, QPointF(4, 16));
        QCOMPARE(r.aperto.testi.at(0).punti, 8.0);   // Px 0 keeps the current size...
        QVERIFY(c.descrizione1);                      // ...and asks for "1" in the field
        QVERIFY(!c.descrizione2);
        // The printer paints spaces white and sets every size as given.
        Registrazione carta;
        disegna(carta, t, {}, QStringLiteral("4006381333931"), {}, Modo::Stampante);
        // Module 3 is the first after the opening guard 101, and the left-hand groups begin with a
        // space. On paper that space is a painted white rectangle, so a rectangle exists for it
        // too.
        QCOMPARE(carta.aperto.rettangoli.at(3).colore, QColor(Qt::white));
        // The size of 0 reaches the printer unchanged, while the preview above kept its current 8
        // points.
        QCOMPARE(carta.aperto.testi.at(0).punti, 0.0);
    }

    // A label printed at 600 dpi reads back to its 13 digits, and its bars start where
    // the layout puts them: the borders measure from the page's corner, a PDF having no
    // unprintable margin.
    void barreLette()
    {
        Ambiente amb;
        Tracciato t;
        t.colonne = 1, t.righe = 1, t.bordoSinistro = 9, t.bordoAlto = 7;
        // 38 mm over 95 modules gives 0.4 mm a module, about 9 pixels at 600 dpi, which is wide
        // enough to decode. The digits start at 16, just below bars that are 15 high.
        t.barre = {0, 0, 15, 38, true};
        t.numerico.y = 16;
        const QString codice = nuovoCodice(nuovaSorgente());
        {
            // The braces matter: with round brackets this line would declare a function instead of
            // creating a printer. The enclosing block also ends the printer's life before the PDF
            // is opened.
            StampanteEtichette carta{QString()};
            disegna(carta, t, {}, codice, {QStringLiteral("Caldaia")}, Modo::Stampante);
            carta.fineDocumento();
            QCOMPARE(carta.documentiInviati(), 1);
        }
        QCOMPARE(amb.copione().filePdf().size(), 1);
        const QString png = amb.percorso(QStringLiteral("etichetta"));
        // Needs pdftoppm on the machine. With -singlefile no page number is added to the output
        // name, so the image is found at the given path plus ".png". The crop of 1500 × 1000
        // pixels at 600 dpi is what limits the search to the label's corner.
        QCOMPARE(QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("600"), QStringLiteral("-gray"),
                                                                QStringLiteral("-png"), QStringLiteral("-singlefile"),
                                                                // the page's top-left corner, 63 x 42 mm
                                                                QStringLiteral("-x"), QStringLiteral("0"), QStringLiteral("-y"),
                                                                QStringLiteral("0"), QStringLiteral("-W"), QStringLiteral("1500"),
                                                                QStringLiteral("-H"), QStringLiteral("1000"),
                                                                amb.copione().filePdf().first(), png}),
                 0);
        QProcess zbar;
        // Needs zbarimg on the machine. With --raw it prints the decoded digits without the symbol
        // type in front, so after trimming the line end the output can be compared with the code
        // itself.
        zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"), png + QStringLiteral(".png")});
        QVERIFY(zbar.waitForFinished(30000));
        QCOMPARE(QString::fromLatin1(zbar.readAllStandardOutput()).trimmed(), codice);

        const QImage pagina = QImage(png + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
        QVERIFY(!pagina.isNull());
        // Both start at values that no dark pixel can produce. A blank page leaves alto at -1, and
        // the check after the loops catches it before any position is computed.
        int sinistra = pagina.width(), alto = -1;
        for (int y = 0; y < pagina.height(); ++y) {
            const uchar *riga = pagina.constScanLine(y);
            // The scan stops at the first dark pixel of each line, since pixels further right
            // cannot lower the left edge. The first line with such a pixel fixes the top edge.
            for (int x = 0; x < pagina.width(); ++x)
                if (riga[x] < 128) {
                    if (alto < 0) alto = y;
                    sinistra = std::min(sinistra, x);
                    break;
                }
        }
        QVERIFY(alto >= 0);
        // Pixels become millimetres through 25.4 mm to the inch: a border of 9 mm is about pixel
        // 213 and one of 7 mm about pixel 165. The tolerance of 0.3 mm is some 7 pixels.
        const double mmX = sinistra * 25.4 / 600, mmY = alto * 25.4 / 600;
        QVERIFY2(qAbs(mmX - 9) <= 0.3 && qAbs(mmY - 7) <= 0.3, qPrintable(QStringLiteral("%1 / %2 mm").arg(mmX).arg(mmY)));
    }

    // Printers installed, none by default and none chosen: the message says where to
    // choose one.
    void senzaStampantePredefinita()
    {
        Ambiente amb;
        amb.copione().impostaStampeComeChieste(true);
        // Swaps the function that lists the printers for one with a single printer not marked as
        // default, and keeps the previous one to put it back.
        const auto prima = Stampanti::impostaElenco([] { return QList<Stampanti::Stampante>{{QStringLiteral("Ufficio")}}; });
        Tracciato t;
        t.colonne = 1, t.righe = 1;
        QString descrizione;
        try {
            StampanteEtichette carta{QString()};
            disegna(carta, t, {}, QStringLiteral("4006381333931"), {}, Modo::Stampante);
        } catch (const ErroreStampa &e) {
            descrizione = e.descrizione();
        }
        // Must come before the check. QVERIFY2 returns from the test when it fails, and the later
        // tests would then go on with the false list.
        Stampanti::impostaElenco(prima);
        QVERIFY2(descrizione.startsWith(QStringLiteral("Nessuna stampante predefinita\n"))
                     && descrizione.contains(QStringLiteral("pulsante \"S\"")),
                 qPrintable(descrizione));
    }

    // Recorded codes: a code already there (pending or confirmed) is refused; the
    // question settles only this program's codes.
    void codiciRegistrati()
    {
        Ambiente amb;
        // Pending codes are remembered by the process and not only in the archive, so what an
        // earlier test left has to be dropped before counting.
        dimenticaCodiciInSospeso();
        db::Database &db = amb.db();
        // Corretta is 1 while a code is pending and 0 once it is settled, as the checks at the end
        // of this test show. This row is therefore a confirmed code, and the next one is still
        // pending.
        db.inserisci(QStringLiteral("CodiciABarre"), {{QStringLiteral("CodiceABarre"), QStringLiteral("4006381333931")},
                                                      {QStringLiteral("Corretta"), 0}});
        db.inserisci(QStringLiteral("CodiciABarre"), {{QStringLiteral("CodiceABarre"), QStringLiteral("5901234123457")},
                                                      {QStringLiteral("Corretta"), 1}});   // another workstation's
        QVERIFY(!registraCodice(db, QStringLiteral("4006381333931")));
        QVERIFY(!registraCodice(db, QStringLiteral("5901234123457")));
        QVERIFY(registraCodice(db, QStringLiteral("1234567890128")));
        QVERIFY(registraCodice(db, QStringLiteral("0012345678905")));
        // Three rows are pending in the table, but only the two recorded by this process count.
        QCOMPARE(codiciInSospeso(db), 2);
        // Answering No deletes this process's two codes. The two rows that were there before stay,
        // including the one still pending elsewhere.
        chiudiCodiciInSospeso(db, false);
        QCOMPARE(db.scalare(QStringLiteral("SELECT group_concat(CodiceABarre) FROM CodiciABarre ORDER BY Indice")).toString(),
                 QStringLiteral("4006381333931,5901234123457"));
        // The code was deleted a moment ago, so it is free again and can be recorded a second
        // time.
        QVERIFY(registraCodice(db, QStringLiteral("1234567890128")));
        chiudiCodiciInSospeso(db, true);
        QCOMPARE(db.scalare(QStringLiteral("SELECT Corretta FROM CodiciABarre WHERE CodiceABarre = '1234567890128'")).toInt(), 0);
        // Answering Yes settles only this process's codes. The other workstation's row must still
        // be pending.
        QCOMPARE(db.scalare(QStringLiteral("SELECT Corretta FROM CodiciABarre WHERE CodiceABarre = '5901234123457'")).toInt(), 1);
        QCOMPARE(codiciInSospeso(db), 0);
    }

    // Two workstations drawing the same random sequence at once record only distinct
    // codes; one answering No leaves the other's pending codes.
    void dueProcessi()
    {
        Ambiente amb;
        dimenticaCodiciInSospeso();
        amb.db().impostaAttesaBlocco(20000);
        const int quanti = 150;
        QProcess altro;
        altro.start(QString::fromLocal8Bit(qgetenv("BREVANTO_TEST_BIN")) + QStringLiteral("/helper_magazzino_etichette"),
                    {amb.percorsoArchivio(), QString::number(quanti), QStringLiteral("7")});
        QVERIFY(altro.waitForStarted());
        // Waiting for the helper's first output makes sure that it is already recording when this
        // process begins, so the two runs overlap.
        QVERIFY(altro.waitForReadyRead(20000));   // it has recorded its first code
        // The same seed as the helper's gives the same sequence, so the two keep proposing codes
        // that the other may have taken. Independent sources would almost never collide and would
        // prove little.
        const Sorgente casuale = sorgenteDaSeme(7);
        // As the window does: a lock held past the wait is retried, not an error (two
        // writers taking turns can keep one of them out longer than any fixed wait).
        for (int i = 0; i < quanti; ++i) {
            QString c;
            // Two different retries are nested here. A locked archive repeats the same code inside
            // riprovaSeBloccato, while a code refused as already present makes the loop draw the
            // next one.
            do c = nuovoCodice(casuale);
            while (!Archivio::riprovaSeBloccato([&] { return registraCodice(amb.db(), c); }));
        }
        QVERIFY(altro.waitForFinished(30000));
        QCOMPARE(altro.exitCode(), 0);
        QCOMPARE(amb.db().scalare(QStringLiteral("SELECT COUNT(*) FROM CodiciABarre")).toInt(), 2 * quanti);
        // Compared with the plain count above, this shows that the 300 rows hold no duplicate
        // across the two processes.
        QCOMPARE(amb.db().scalare(QStringLiteral("SELECT COUNT(DISTINCT CodiceABarre) FROM CodiciABarre")).toInt(), 2 * quanti);
        QCOMPARE(codiciInSospeso(amb.db()), quanti);
        chiudiCodiciInSospeso(amb.db(), false);
        // This process has answered No, so its 150 rows are gone. The 150 still pending are the
        // helper's.
        QCOMPARE(amb.db().scalare(QStringLiteral("SELECT COUNT(*) FROM CodiciABarre WHERE Corretta = 1")).toInt(), quanti);
    }
};

QTEST_MAIN(TestEtichette)
#include "tst_etichette.moc"
