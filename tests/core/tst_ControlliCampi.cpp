/*
 * Checks the functions that read what a user typed and refuse it with a message: amounts, whole
 * numbers, column widths, the boxes of a window, the caption a box is named by, and customer
 * names. The plain readers run from tables, where a _data slot supplies rows and the slot of the
 * same name fetches one row per run. The checks on boxes build real widgets and show them, because
 * tabs, focus and the place of the labels decide the result. Where a message box is expected, its
 * text is handed to the script of Ambiente first and the function under test is called afterwards.
 */
#include "Ambiente.h"

#include "core/ControlliCampi.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include "platform/Dialoghi.h"
#include <QLineEdit>
#include <QHBoxLayout>
#include <QGridLayout>
#include <QPushButton>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

using core::Genere;

class TestControlliCampi : public QObject {
    Q_OBJECT

private slots:
    // Refused rows carry 0.0 because core::importo is compared with the same column, and it has to
    // give zero for text that is no number.
    void importi_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<bool>("numero");
        QTest::addColumn<double>("valore");
        // An empty text is a valid zero, not a refusal, so an amount left blank passes the number
        // check.
        QTest::newRow("vuoto") << "" << true << 0.0;
        QTest::newRow("intero") << "25" << true << 25.0;
        QTest::newRow("virgola") << "25,50" << true << 25.5;
        QTest::newRow("punto incollato") << "25.50" << true << 25.5;
        QTest::newRow("punto, ore") << "1.5" << true << 1.5;
        // A single point is a decimal mark however many digits follow it: 1.500 reads as 1.5, not
        // as fifteen hundred.
        QTest::newRow("punto e tre cifre") << "1.500" << true << 1.5;
        // Once there is a comma, it is the decimal mark and the points before it only separate
        // thousands.
        QTest::newRow("migliaia e virgola") << "1.234.567,89" << true << 1234567.89;
        // Two points cannot both be decimal marks, so without a comma they are read as thousands.
        QTest::newRow("piu' punti, migliaia") << "1.234.567" << true << 1234567.0;
        QTest::newRow("spazi attorno") << "  12,5 " << true << 12.5;
        QTest::newRow("negativo") << "-3,25" << true << -3.25;
        QTest::newRow("solo decimali") << ",5" << true << 0.5;
        QTest::newRow("virgola finale") << "7," << true << 7.0;
        QTest::newRow("lettere") << "dieci" << false << 0.0;
        QTest::newRow("numero e lettere") << "2 ore" << false << 0.0;
        QTest::newRow("esponente") << "1e5" << false << 0.0;
        QTest::newRow("segno in mezzo") << "5-3" << false << 0.0;
        QTest::newRow("due virgole") << "1,234,5" << false << 0.0;
        QTest::newRow("punto dopo virgola") << "1,234.5" << false << 0.0;
        // The comma turns the point into a thousands separator, and the group after it has two
        // digits where three are needed. Without the comma, 1.23 would be a good amount.
        QTest::newRow("gruppi sbagliati") << "1.23,5" << false << 0.0;
        QTest::newRow("piu' punti sbagliati") << "1.23.4" << false << 0.0;
        QTest::newRow("solo segno") << "-" << false << 0.0;
        QTest::newRow("solo virgola") << "," << false << 0.0;
        QTest::newRow("valuta") << "€ 5" << false << 0.0;
        // Four hundred nines are beyond the range of a double, about 1.8e308, so this must be
        // refused and not come back as infinity.
        QTest::newRow("enorme") << QString(400, '9') << false << 0.0;
        // An amount is kept to the cent: 13 digits before the comma at most.
        QTest::newRow("massimo al centesimo") << "9.999.999.999.999,99" << true << 9999999999999.99;
        // The limit holds for the size of the amount, whatever its sign. The single point is again
        // the decimal mark.
        QTest::newRow("massimo negativo") << "-9999999999999.99" << true << -9999999999999.99;
        // The first amount over the limit: 9.999.999.999.999,99 plus one cent.
        QTest::newRow("14 cifre") << "10000000000000" << false << 0.0;
        QTest::newRow("20 cifre") << "99999999999999999999" << false << 0.0;
        QTest::newRow("20 cifre negative") << "-99999999999999999999,5" << false << 0.0;
    }
    void importi()
    {
        QFETCH(QString, testo);
        QFETCH(bool, numero);
        QFETCH(double, valore);
        const auto letto = core::leggiImporto(testo);
        // Stands before the value is read: a failed QCOMPARE leaves the slot, so an empty optional
        // is never dereferenced below.
        QCOMPARE(letto.has_value(), numero);
        if (numero)
            QCOMPARE(*letto, valore);
        // The short form gives a bare double, so its caller cannot tell a refused text from a
        // typed zero. A caller that needs the difference has to use leggiImporto.
        QCOMPARE(core::importo(testo), valore);
    }

    // The documento column picks which call the row goes through: the plain one, or the one
    // limited to document numbers.
    void interi_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<bool>("documento");   // range 1..2147483647
        QTest::addColumn<bool>("numero");
        QTest::addColumn<qint64>("valore");
        QTest::newRow("semplice") << "12345" << false << true << qint64(12345);
        QTest::newRow("punto migliaia") << "12.345" << false << true << qint64(12345);
        // For whole numbers a comma may separate thousands just as a point does, provided three
        // digits follow. That is why 12,345 is 12345 while 12,5 is refused below.
        QTest::newRow("virgola migliaia") << "12,345" << false << true << qint64(12345);
        QTest::newRow("milioni") << "1.234.567" << false << true << qint64(1234567);
        QTest::newRow("decimali") << "12,5" << false << false << qint64(0);
        QTest::newRow("lettere") << "abc" << false << false << qint64(0);
        QTest::newRow("esponente") << "1e30" << false << false << qint64(0);
        // The largest qint64 is 9223372036854775807, which has 19 digits, so this text must fail
        // and not wrap round to some other number.
        QTest::newRow("oltre 64 bit") << "99999999999999999999" << false << false << qint64(0);
        QTest::newRow("documento massimo") << "2147483647" << true << true << qint64(2147483647);
        // One more than the largest document number. It would fit a qint64, so it is the range
        // that refuses it, not the conversion.
        QTest::newRow("documento oltre") << "2147483648" << true << false << qint64(0);
        // Zero is a good whole number elsewhere, but the document range starts at 1.
        QTest::newRow("documento zero") << "0" << true << false << qint64(0);
        QTest::newRow("documento negativo") << "-4" << true << false << qint64(0);
        // Too large for 64 bits as well as for the range: the overflow must not produce a value
        // that happens to fall between the limits.
        QTest::newRow("documento 20 cifre") << "12345678901234567890" << true << false << qint64(0);
    }
    void interi()
    {
        QFETCH(QString, testo);
        QFETCH(bool, documento);
        QFETCH(bool, numero);
        QFETCH(qint64, valore);
        // Without limits the whole qint64 range is open. With them, a number outside counts as no
        // number, and the optional comes back empty.
        const auto letto = documento ? core::leggiIntero(testo, 1, core::MassimoNumeroDocumento)
                                     : core::leggiIntero(testo);
        QCOMPARE(letto.has_value(), numero);
        if (numero)
            QCOMPARE(*letto, valore);
    }

    // Widths come from the schema, the widened customer name included.
    void larghezze()
    {
        // The readers of numbers above run without an Ambiente; the widths need one in place
        // before they are asked for.
        Ambiente amb;
        QCOMPARE(core::larghezzaCampo("TabellaContatti", "RagSociale"), 200);
        // The same table as above, written in lower case: names are matched without regard to
        // case.
        QCOMPARE(core::larghezzaCampo("tabellacontatti", "indirizzo"), 50);
        // Zero comes back for this column, so a caller must keep it apart from a real limit and
        // not take it for a width of no characters.
        QCOMPARE(core::larghezzaCampo("TabellaContatti", "InfoNote"), 0);
        // The limit itself is allowed: 50 characters fit in 50, and the 51 of the next call are
        // the first to be refused. The result converts to false when the text fits.
        QVERIFY(!core::testoTroppoLungo("TabellaContatti", "Indirizzo", QString(50, 'a')));
        const auto e = core::testoTroppoLungo("TabellaContatti", "Indirizzo", QString(51, 'a'));
        QCOMPARE(e.campo, QString("Indirizzo"));
        QCOMPARE(e.larghezza, 50);
    }

    // The first box at fault: its tab in front, the message, the focus; the boxes
    // before it and a right box after it do not stop the check.
    void controllaCampi_data()
    {
        // An empty messaggio means that the check has to pass. Otherwise fuoco is the objectName
        // of the box that must end up with the focus.
        QTest::addColumn<QString>("indirizzo");
        QTest::addColumn<QString>("prezzo");
        QTest::addColumn<QString>("lettura");
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<QString>("fuoco");
        QTest::newRow("tutto giusto") << "Via Po 3" << "1.234,50" << "12.345" << "" << "";
        // Both the address and the price are wrong here. Only the address is reported, because the
        // boxes are checked in the order of the list and the check stops at the first fault.
        QTest::newRow("indirizzo lungo") << QString(63, 'x') << "abc" << "1" << "IL CAMPO Indirizzo ACCETTA AL MASSIMO 50 "
                                            "CARATTERI: ACCORCIARE IL TESTO. NULLA E' STATO REGISTRATO" << "Indirizzo";
        QTest::newRow("prezzo a parole") << "Via Po 3" << "dieci" << "1" << "IL CAMPO Prezzo DEVE CONTENERE UN NUMERO" << "Prezzo";
        // Empty address and price count as right, so the check goes on to the third box. A box
        // that must be filled is the matter of another message.
        QTest::newRow("lettura sul secondo foglio") << "" << "" << "abc" << "IL CAMPO Lettura DEVE CONTENERE UN NUMERO" << "Lettura";
        // A whole number, but below the 0 that closes the entry for Lettura; it gets the same
        // message as letters do.
        QTest::newRow("lettura negativa") << "" << "" << "-5" << "IL CAMPO Lettura DEVE CONTENERE UN NUMERO" << "Lettura";
        // This text is a number, so the message speaks of the largest amount and not of a missing
        // number.
        QTest::newRow("prezzo fuori misura") << "" << "99999999999999999999" << "1"
                                             << "IL CAMPO Prezzo ACCETTA AL MASSIMO 9.999.999.999.999,99" << "Prezzo";
    }
    void controllaCampi()
    {
        QFETCH(QString, indirizzo);
        QFETCH(QString, prezzo);
        QFETCH(QString, lettura);
        QFETCH(QString, messaggio);
        QFETCH(QString, fuoco);
        // Declared before the window, so the window and its boxes are destroyed first, while the
        // environment still stands.
        Ambiente amb;
        QWidget finestra;
        auto *schede = new QTabWidget(&finestra);
        // The pages are made without a parent; addTab hands them to the tab widget, which then
        // deletes them together with their boxes.
        auto *primo = new QWidget;
        auto *secondo = new QWidget;
        auto *lIndirizzo = new QLineEdit(indirizzo, primo);
        lIndirizzo->setObjectName("Indirizzo");
        auto *lPrezzo = new QLineEdit(prezzo, primo);
        lPrezzo->setObjectName("Prezzo");
        (new QVBoxLayout(primo))->addWidget(lIndirizzo);
        primo->layout()->addWidget(lPrezzo);
        // A box of several lines, unlike the other two: the check has to read the text of both
        // kinds.
        auto *lLettura = new QPlainTextEdit(lettura, secondo);
        lLettura->setObjectName("Lettura");
        (new QVBoxLayout(secondo))->addWidget(lLettura);
        // Each box its own caption: the pages' titles would name them alike.
        for (QWidget *c : std::initializer_list<QWidget *>{lIndirizzo, lPrezzo, lLettura})
            c->setAccessibleName(c->objectName());
        schede->addTab(primo, "Uno");
        schede->addTab(secondo, "Due");
        (new QVBoxLayout(&finestra))->addWidget(schede);
        finestra.show();
        // QApplication::focusWidget answers only for the active window, so the focus check at the
        // end needs this.
        QApplication::setActiveWindow(&finestra);
        // Starts on the tab that does not hold the box at fault: for Lettura on the first, for
        // Indirizzo and Prezzo on the second. If the check did not change the tab, the wrong page
        // would still be in front afterwards.
        schede->setCurrentIndex(messaggio.isEmpty() || fuoco == "Lettura" ? 0 : 1);

        // Handed over before the call, since the message comes up inside it. A row that has to
        // pass expects none.
        if (!messaggio.isEmpty())
            amb.copione().messaggio(messaggio);
        // The first entry names no kind and is checked for the width of its column. Prezzo has to
        // be an amount and Lettura a whole number.
        const bool passato = core::controllaCampi({
            {lIndirizzo, "TabellaContatti", "Indirizzo"},
            {lPrezzo, "TabellaInterventi", "Prezzo", Genere::Importo},
            {lLettura, "TabellaLetture", "Lettura", Genere::Intero, std::nullopt, 0},
        });
        QCOMPARE(passato, messaggio.isEmpty());
        if (!passato) {
            QWidget *atteso = finestra.findChild<QWidget *>(fuoco);
            // The page in front must be the one that holds the box, not merely a box with the
            // right name somewhere in the window.
            QVERIFY(schede->currentWidget()->isAncestorOf(atteso));
            QCOMPARE(QApplication::focusWidget(), atteso);
        }
    }

    // The required-field message names the box by what the user reads beside it,
    // however the window places its labels.
    void etichette()
    {
        // One window holds all the arrangements together, so each box must find its own caption
        // among the labels of the others.
        QWidget finestra;
        auto *colonna = new QVBoxLayout(&finestra);
        // The objectName serves twice: it finds the box again in the table at the end, and it is
        // the caption of last resort for a box that has no other.
        const auto casella = [&finestra](const char *nome) {
            auto *c = new QLineEdit(&finestra);
            c->setObjectName(QLatin1String(nome));
            return c;
        };
        // The captions hold characters outside ASCII, such as the degree sign, which takes two
        // bytes in UTF-8 and would become two characters if read as Latin-1.
        const auto etichetta = [&finestra](const char *testo) { return new QLabel(QString::fromUtf8(testo), &finestra); };

        // A row: each box after its own label; a box without one shares the one before.
        auto *riga = new QHBoxLayout;
        // The ampersand only marks the shortcut key, so the caption must come out as "N° Interv.".
        riga->addWidget(etichetta("N° &Interv."));
        riga->addWidget(casella("Numero"));
        riga->addWidget(etichetta("CHIAMATA"));
        riga->addWidget(casella("DataChiamata"));
        // No label of its own: going back along the row, the search passes the box DataChiamata
        // and reaches CHIAMATA, which both then share.
        riga->addWidget(casella("OraChiamata"));
        colonna->addLayout(riga);
        // A grid: a label beside, a box with its button in a row of its own, labels above.
        auto *griglia = new QGridLayout;
        griglia->addWidget(etichetta("Cliente:"), 0, 0);
        // The box lies in a layout inside the grid cell, so its own row holds no label. The search
        // has to go up to the grid to find "Cliente:" in the cell beside, and to drop the colon.
        auto *conPulsante = new QHBoxLayout;
        conPulsante->addWidget(casella("Cliente"));
        conPulsante->addWidget(new QPushButton(QStringLiteral("APRI"), &finestra));
        griglia->addLayout(conPulsante, 0, 1);
        griglia->addWidget(etichetta("Tipo Doc"), 1, 0);
        griglia->addWidget(etichetta("Del"), 1, 1);
        griglia->addWidget(casella("TipoDoc"), 2, 0);
        // The cell on its left holds a box and the one above holds "Del". The label above has to
        // win, or the date would be called "Tipo Doc".
        griglia->addWidget(casella("DataDoc"), 2, 1);
        colonna->addLayout(griglia);
        // A buddy wins over any label nearer.
        auto *dichiarata = etichetta("Data Fine Ripar.");
        colonna->addWidget(etichetta("Altro"));
        colonna->addWidget(casella("DataFine"));
        colonna->addWidget(dichiarata);
        // The label stands under the box while "Altro" is right above it, so only the buddy link
        // can lead to the expected caption.
        dichiarata->setBuddy(finestra.findChild<QLineEdit *>("DataFine"));
        // Placed by position: the label just above, not a far one on the line.
        auto *libero = new QWidget(&finestra);
        // This widget has no layout, so nothing moves the labels and the box from the positions
        // given below.
        libero->setFixedSize(400, 60);
        colonna->addWidget(libero);
        (new QLabel(QStringLiteral("< SCORRI >"), libero))->setGeometry(3, 12, 76, 16);
        (new QLabel(QStringLiteral("DATA INIZIO"), libero))->setGeometry(296, 2, 90, 16);
        auto *inizio = new QLineEdit(libero);
        inizio->setObjectName("DataInizio");
        // The box spans y 18 to 40. "< SCORRI >" spans 12 to 28 and so is on its line, but ends at
        // x 79, 217 pixels away. "DATA INIZIO" starts at the same x and ends at y 18, right where
        // the box begins.
        inizio->setGeometry(296, 18, 90, 22);
        // A tick box says its own caption, not the label over it; a text with no label
        // under a frame's title says the title.
        auto *griglia2 = new QGridLayout;
        griglia2->addWidget(etichetta("Rif."), 0, 0);
        auto *fatturato = new QCheckBox(QStringLiteral("&FATTURATO"), &finestra);
        fatturato->setObjectName("Fatturato");
        griglia2->addWidget(fatturato, 1, 0);
        colonna->addLayout(griglia2);
        auto *riquadro = new QGroupBox(QStringLiteral("Riparazione Effettuata"), &finestra);
        auto *dentro = new QVBoxLayout(riquadro);
        auto *lavoro = new QPlainTextEdit(riquadro);
        lavoro->setObjectName("Lavoro");
        dentro->addWidget(lavoro);
        colonna->addWidget(riquadro);
        // A frame whose boxes have labels is no caption of a box that has none (an entry
        // row under a grid's headings).
        auto *gruppo = new QGroupBox(QStringLiteral("Configurazione Tecnici"), &finestra);
        gruppo->setFixedSize(400, 140);
        (new QLabel(QStringLiteral("Prezzo"), gruppo))->setGeometry(300, 20, 60, 16);
        auto *tecnico = new QLineEdit(gruppo);
        tecnico->setObjectName("Tecnico");
        // The only label in the frame lies at x 300 and y 20, neither above this box nor on its
        // line. The frame's title is ruled out as well, so the objectName is what remains.
        tecnico->setGeometry(10, 100, 150, 22);
        colonna->addWidget(gruppo);
        // A tab's page holding a text alone is its caption, as a frame's title is.
        auto *schede = new QTabWidget(&finestra);
        auto *pagina = new QWidget;
        auto *appunti = new QPlainTextEdit(pagina);
        appunti->setObjectName("Appunti");
        (new QVBoxLayout(pagina))->addWidget(appunti);
        // An empty page comes first and stays in front, so the caption of the notes must be found
        // while their page is hidden.
        schede->addTab(new QWidget, QStringLiteral("Dati"));
        schede->addTab(pagina, QStringLiteral("&Note:"));
        colonna->addWidget(schede);
        // Nothing here offers a caption: the neighbour above is the tab widget, not a label. The
        // objectName is expected back.
        colonna->addWidget(casella("SenzaEtichetta"));
        // Showing the window makes the layouts place their widgets, which captions found by
        // position depend on.
        finestra.show();

        const QList<std::pair<const char *, const char *>> attese = {
            {"Numero", "N° Interv."},     {"DataChiamata", "CHIAMATA"}, {"OraChiamata", "CHIAMATA"},
            {"Cliente", "Cliente"},       {"TipoDoc", "Tipo Doc"},      {"DataDoc", "Del"},
            {"DataFine", "Data Fine Ripar."}, {"DataInizio", "DATA INIZIO"}, {"Fatturato", "FATTURATO"},
            {"Lavoro", "Riparazione Effettuata"}, {"Tecnico", "Tecnico"}, {"Appunti", "Note"},
            {"SenzaEtichetta", "SenzaEtichetta"},
        };
        for (const auto &[nome, atteso] : attese)
            QCOMPARE(core::etichettaCasella(finestra.findChild<QWidget *>(QLatin1String(nome))), QString::fromUtf8(atteso));
        // The message takes the cleaned caption, "Cliente" without the colon that the label shows.
        QCOMPARE(core::messaggioCampoObbligatorio(finestra.findChild<QWidget *>("Cliente")),
                 QStringLiteral("VALORIZZARE IN MODO CORRETTO I CAMPI OBBLIGATORI: IL CAMPO Cliente E' VUOTO O NON E' "
                                "CORRETTO"));
    }

    // A message names the box by the caption beside it, never by its field or its
    // objectName; a caption drawn from markup is read as it is seen.
    void didascalieNeiMessaggi_data()
    {
        QTest::addColumn<QString>("testo");
        // The kind travels as an int and is cast back in the slot, so the enum needs no metatype
        // of its own for the table.
        QTest::addColumn<int>("genere");
        QTest::addColumn<QString>("messaggio");
        // A number that can be read, but document numbers start at 1; the message is the same as
        // for the letters in the next row.
        QTest::newRow("numero negativo") << "-3" << int(Genere::NumeroDocumento)
                                         << "IL CAMPO N° Noleggio DEVE CONTENERE UN NUMERO";
        QTest::newRow("numero sporco") << "4abc" << int(Genere::NumeroDocumento)
                                       << "IL CAMPO N° Noleggio DEVE CONTENERE UN NUMERO";
        QTest::newRow("importo a parole") << "dieci" << int(Genere::Importo) << "IL CAMPO N° Noleggio DEVE CONTENERE UN NUMERO";
        QTest::newRow("importo fuori misura") << "99999999999999999999" << int(Genere::Importo)
                                              << "IL CAMPO N° Noleggio ACCETTA AL MASSIMO 9.999.999.999.999,99";
        QTest::newRow("testo lungo") << QString(51, 'x') << int(Genere::Testo)
                                     << "IL CAMPO N° Noleggio ACCETTA AL MASSIMO 50 CARATTERI: ACCORCIARE IL TESTO. "
                                        "NULLA E' STATO REGISTRATO";
    }
    void didascalieNeiMessaggi()
    {
        QFETCH(QString, testo);
        QFETCH(int, genere);
        QFETCH(QString, messaggio);
        Ambiente amb;
        QWidget finestra;
        auto *riga = new QHBoxLayout(&finestra);
        riga->addWidget(new QLabel(QStringLiteral("N° Noleggio"), &finestra));
        auto *numero = new QLineEdit(testo, &finestra);
        // Differs from the label on purpose: a message built from the objectName, or from the
        // column Indirizzo passed below, would not match the expected text.
        numero->setObjectName("NumeroNoleggio");
        riga->addWidget(numero);
        auto *co2 = new QLabel(QStringLiteral("CO<sub>2</sub>(%)"), &finestra);
        // The tags are markup only because the format says so. The caption is then the visible
        // text, CO2(%), without them.
        co2->setTextFormat(Qt::RichText);
        riga->addWidget(co2);
        auto *casellaCo2 = new QLineEdit(&finestra);
        casellaCo2->setObjectName("CO2");
        riga->addWidget(casellaCo2);
        finestra.show();
        QCOMPARE(core::etichettaCasella(casellaCo2), QStringLiteral("CO2(%)"));
        amb.copione().messaggio(messaggio);
        QVERIFY(!core::controllaCampi({{numero, "TabellaContatti", "Indirizzo", Genere(genere)}}));
        if (Genere(genere) == Genere::Testo) {
            // The first message was used up by controllaCampi, so the direct warning needs one
            // more. It is given the objectName as the field, and still has to speak of "N°
            // Noleggio".
            amb.copione().messaggio(messaggio);
            core::avvisaTroppoLungo(numero, {numero->objectName(), "TabellaContatti", "Indirizzo", 50});
        }
    }

    // The browse buttons start from the number the box's text begins with.
    void interoIniziale_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<qint64>("numero");
        QTest::newRow("numero") << "57" << qint64(57);
        // The same text is refused as a document number in the table above; here the digits in
        // front are enough.
        QTest::newRow("lettere dopo") << "4abc" << qint64(4);
        QTest::newRow("spazi e segno") << "  -3x" << qint64(-3);
        QTest::newRow("migliaia") << "12.345" << qint64(12345);
        // The comma is not followed by a group of three digits, so the number ends before it and
        // is 12, not 125.
        QTest::newRow("decimali") << "12,5 pezzi" << qint64(12);
        QTest::newRow("vuoto") << "" << qint64(0);
        // Digits further on do not count: the number has to be at the start, after spaces and a
        // sign at most.
        QTest::newRow("parole") << "abc12" << qint64(0);
        QTest::newRow("solo segno") << "-" << qint64(0);
    }
    void interoIniziale()
    {
        QFETCH(QString, testo);
        QFETCH(qint64, numero);
        // The result is a bare number, so 0 stands both for a typed zero and for a text that
        // starts with none.
        QCOMPARE(core::interoIniziale(testo), numero);
    }

    // A real message box draws its text as it is, however it looks like markup; so does
    // the input box its question.
    void messaggiInTestoSemplice()
    {
        Ambiente amb;
        QWidget finestra;
        finestra.show();
        QApplication::setActiveWindow(&finestra);
        const QString testo = QStringLiteral("VALORE REGISTRATO: <b>4,5</b>\nVALORE DELLA SCHEDA: 5,1");
        // With no responder set, the real boxes open instead of being answered by the script. The
        // one in place is kept so that it can be put back.
        Dialoghi::Risponditore *prima = Dialoghi::impostaRisponditore(nullptr);
        QList<Qt::TextFormat> formati;
        QStringList testi;
        // Runs while the box is open: it notes the labels and then closes the box, without which
        // the call that opened it would not return.
        const auto leggi = [&] {
            QWidget *box = QApplication::activeModalWidget();
            for (QLabel *l : box ? box->findChildren<QLabel *>() : QList<QLabel *>())
                if (!l->text().isEmpty()) {
                    // Both lists grow together, so the same index gives a text and its format in
                    // the loop at the end.
                    formati << l->textFormat();
                    testi << l->text();
                }
            // QMessageBox is a QDialog too, so it has to be tried first. The input box falls to
            // the second branch and is cancelled.
            if (auto *m = qobject_cast<QMessageBox *>(box))
                m->accept();
            else if (auto *d = qobject_cast<QDialog *>(box))
                d->reject();
        };
        // Set before the call because messaggio blocks until its box is closed. The timer fires
        // from the event loop of the box itself.
        QTimer::singleShot(0, &finestra, leggi);
        Dialoghi::messaggio(testo, Dialoghi::Icona::Domanda);
        QTimer::singleShot(0, &finestra, leggi);
        Dialoghi::input(testo);
        // Put back before the checks: a failed one leaves the slot at once, and the tests that
        // follow would then open real boxes.
        Dialoghi::impostaRisponditore(prima);
        QVERIFY(testi.contains(testo));
        // Once from the message box and once from the input box; a single find would mean that one
        // of them was not seen.
        QCOMPARE(testi.count(testo), 2);
        for (int i = 0; i < testi.size(); ++i)
            if (testi.at(i) == testo)
                QCOMPARE(formati.at(i), Qt::PlainText);
    }

    void nomiDiCliente_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("valido");
        // Empty is accepted here while a name made only of spaces is refused below: the first
        // belongs to the check of required boxes, the second would slip past it.
        QTest::newRow("vuoto: lo dice il controllo dei campi obbligatori") << "" << true;
        QTest::newRow("nome") << "Rossi Impianti" << true;
        QTest::newRow("spazi attorno") << "  Rossi  " << true;
        QTest::newRow("spazi") << "   " << false;
        // The no-break space, U+00A0, looks blank and must count as a space.
        QTest::newRow("spazio non divisibile") << QString(QChar(0x00A0)) << false;
        QTest::newRow("a capo") << "Rossi\nImpianti" << false;
        QTest::newRow("ritorno") << "Rossi\rImpianti" << false;
        QTest::newRow("tabulazione") << "Rossi\tImpianti" << false;
        // U+2028 breaks a line as a newline does, so looking only for the ASCII control characters
        // would let it through.
        QTest::newRow("separatore di riga") << QStringLiteral("Rossi") + QChar(QChar::LineSeparator) << false;
    }
    void nomiDiCliente()
    {
        QFETCH(QString, nome);
        QFETCH(bool, valido);
        QCOMPARE(core::nomeClienteValido(nome), valido);
    }
};

// Starts a QApplication, which the widgets above need. The moc file is included below it because
// the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(TestControlliCampi)
#include "tst_ControlliCampi.moc"
