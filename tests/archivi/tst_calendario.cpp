// The intervention calendar: month layout, counts, day list, new call and period print.

#include "Ambiente.h"

#include "archivi/Calendario.h"
#include "archivi/F_CalendarioInterventi.h"
#include "core/Aspetto.h"
#include "core/Finestre.h"
#include "core/Globali.h"
#include "core/Variabili.h"
#include "interventi/F_SchedaIntervento.h"
#include "platform/Griglia.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

namespace {

db::Database &base() { return db::Database::istanza(); }

template <class W = QWidget> W *c(QWidget *f, const QString &nome) { return Prova::controllo<W>(f, nome); }

// Adds one call and returns the value inserisci gives back, which later tests use as the row's
// Indice. NumeroIntervento is fixed at 1 and IndiceCliente at 0, so a test that needs a
// recognisable number or a linked customer must update the row afterwards. A null QVariant as
// inizio makes a call without a start time.
qint64 chiamata(const QString &data, const QVariant &inizio, const QString &tecnico = {},
                const QString &cliente = QStringLiteral("Cliente"), const QVariant &fine = {})
{
    return base().inserisci("TabellaInterventi",
                            {"NumeroIntervento", "Data", "OraInizioIntervento", "OraFineIntervento", "Tecnico",
                             "Cliente", "InterventoRichiesto", "IndiceCliente"},
                            {1, data, inizio, fine, tecnico, cliente, "Caldaia in blocco", 0});
}

// Builds a time of day as the table stores it, a timestamp on the fixed day 1899-12-30: "13:00"
// becomes "1899-12-30 13:00:00". The date of the call goes in Data instead.
QString ora(const char *hhmm) { return QStringLiteral("1899-12-30 %1:00").arg(QLatin1String(hhmm)); }

// The day the tests take as today. The month and years offered by the window and the expected
// looks of past, present and future days are worked out from it, so moving it means reworking
// those values.
const QDate Oggi(2026, 3, 10);

} // namespace

// Checks the calendar from the inside out: first the free functions of calendario that place days
// in cells, count calls and choose a day's look, then the real window driven through its named
// controls. The window tests add their rows before opening the window and queue the expected
// message boxes before the click that raises them.
class TestCalendario : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Replaces the calendar's source of today's date with the constant above. It must happen
        // before a window opens, because the month first drawn depends on it.
        calendario::Oggi = [] { return Oggi; };
        // The sheet is registered along with the calendar because the calendar opens it for new
        // and existing calls.
        Finestre::registra<F_SchedaIntervento>();
        Finestre::registra<F_CalendarioInterventi>();
    }
    // Qt Test runs this before each test function and each data row, so the day or technician
    // chosen in one test does not leak into the next through the globals.
    void init()
    {
        Globali::TecnicoSelezionato.clear();
        Globali::DataGiornoSelezionato.clear();
        Globali::RigaPrecedente = 0;
    }

    // Cells count from 1 and each week starts on Monday. A month whose 1st is a Monday starts in
    // cell 8, not 1, leaving the first row empty: September 2025 runs from 8 to 8 + 29 = 37. A
    // Sunday start takes cell 7, so the 31 days of March 2026 end at 7 + 30 = 37. The year "26" is
    // read as 2026, whose January starts on a Thursday, cell 4.
    void celle_data()
    {
        QTest::addColumn<QString>("mese");
        QTest::addColumn<QString>("anno");
        QTest::addColumn<int>("primaCella");
        QTest::addColumn<int>("ultimaCella");
        QTest::newRow("settembre 2025, lunedi'") << "settembre" << "2025" << 8 << 37;
        QTest::newRow("giugno 2025, domenica") << "giugno" << "2025" << 7 << 36;
        QTest::newRow("febbraio 2021") << "febbraio" << "2021" << 8 << 35;
        QTest::newRow("marzo 2026, domenica") << "marzo" << "2026" << 7 << 37;
        QTest::newRow("anno a due cifre") << "gennaio" << "26" << 4 << 34;
    }
    void celle()
    {
        QFETCH(QString, mese);
        QFETCH(QString, anno);
        QFETCH(int, primaCella);
        QFETCH(int, ultimaCella);
        const QDate primo = calendario::primoDelMese(mese, anno);
        QVERIFY(primo.isValid());
        QCOMPARE(calendario::cellaDelGiorno(primo, 1), primaCella);
        QCOMPARE(calendario::cellaDelGiorno(primo, primo.daysInMonth()), ultimaCella);
    }

    // Text that must give an invalid date rather than a guessed month. The month name has to match
    // exactly, so a capital or a leading space is enough to refuse it.
    void nessunGiorno_data()
    {
        QTest::addColumn<QString>("mese");
        QTest::addColumn<QString>("anno");
        QTest::newRow("cinque cifre") << "marzo" << "20251";
        QTest::newRow("lettere") << "marzo" << "2025x";
        QTest::newRow("vuoto") << "marzo" << "";
        QTest::newRow("zero") << "marzo" << "0";
        QTest::newRow("maiuscola") << "Marzo" << "2025";
        QTest::newRow("spazio") << " marzo" << "2025";
    }
    void nessunGiorno()
    {
        QFETCH(QString, mese);
        QFETCH(QString, anno);
        QVERIFY(!calendario::primoDelMese(mese, anno).isValid());
    }

    // The two conversions fail differently: an unknown name gives the text "0", while a number
    // outside 1 to 12 gives an empty string.
    void mesi()
    {
        QCOMPARE(calendario::ConvertiMeseInNumero("dicembre"), QStringLiteral("12"));
        QCOMPARE(calendario::ConvertiMeseInNumero("Dicembre"), QStringLiteral("0"));
        QCOMPARE(calendario::ConvertiNumeroInMese(1), QStringLiteral("gennaio"));
        QCOMPARE(calendario::ConvertiNumeroInMese(0), QString());
        QCOMPARE(calendario::ConvertiNumeroInMese(13), QString());
    }

    // An empty cell leads to the neighbouring month, and the side is decided by its number alone:
    // up to 14 goes back, from 15 goes forward. The split is harmless in the middle of the grid,
    // since the 1st sits in cell 8 at the latest and cells 14 and 15 hold days. The year must roll
    // over too: cell 1 of January 2026 gives December 2025.
    void celleVuote_data()
    {
        QTest::addColumn<int>("cella");
        QTest::addColumn<int>("mese");
        QTest::addColumn<int>("mesePoi");
        QTest::addColumn<int>("annoPoi");
        QTest::newRow("prima di gennaio") << 1 << 1 << 12 << 2025;
        QTest::newRow("dopo dicembre") << 40 << 12 << 1 << 2027;
        QTest::newRow("riga 2, indietro") << 14 << 5 << 4 << 2026;
        QTest::newRow("cella 15, avanti") << 15 << 5 << 6 << 2026;
    }
    void celleVuote()
    {
        QFETCH(int, cella);
        QFETCH(int, mese);
        QFETCH(int, mesePoi);
        QFETCH(int, annoPoi);
        const auto m = calendario::meseDaCellaVuota(cella, mese, 2026);
        QCOMPARE(m.mese, mesePoi);
        QCOMPARE(m.anno, annoPoi);
    }

    // Morning is up to 13:00 included; a call without a start counts nowhere.
    void conteggi()
    {
        Ambiente amb;
        chiamata("2026-03-05", ora("13:00"));
        chiamata("2026-03-05", ora("13:01"));
        chiamata("2026-03-05", QVariant());
        chiamata("2026-03-05", ora("08:30"), "D'Angelo");
        chiamata("2026-03-31", ora("16:00"));
        chiamata("2026-04-01", ora("09:00"));
        const auto tutti = calendario::conteggiMese(base(), QDate(2026, 3, 1), QString());
        // The result has an entry just for days with a counted call, here the 5th and the 31st;
        // the call of 1 April falls outside the month.
        QCOMPARE(tutti.size(), size_t(2));
        // 13:00 and 08:30 make the two mornings, 13:01 the one afternoon, and the call with a null
        // start adds to neither.
        QCOMPARE(tutti.at(5).mattina, 2);
        QCOMPARE(tutti.at(5).pomeriggio, 1);
        QCOMPARE(tutti.at(31).pomeriggio, 1);
        // The apostrophe would end a quoted SQL string early if the name were pasted into the
        // query as it is. The 31st drops out because its call has no technician.
        const auto suoi = calendario::conteggiMese(base(), QDate(2026, 3, 1), "D'Angelo");
        QCOMPARE(suoi.size(), size_t(1));
        QCOMPARE(suoi.at(5).mattina, 1);
        QCOMPARE(suoi.at(5).pomeriggio, 0);
    }

    // A past day keeps the 0x80FF80 note background even with calls and is not drawn large; from
    // today on, calls switch it to 0x8080FF. The number's background depends on the date alone,
    // with 0x80FFFF kept for today.
    void aspetto_data()
    {
        QTest::addColumn<QDate>("giorno");
        QTest::addColumn<int>("chiamate");
        QTest::addColumn<quint32>("nota");
        QTest::addColumn<bool>("grande");
        QTest::addColumn<quint32>("numero");
        QTest::newRow("passato con chiamate") << Oggi.addDays(-1) << 2 << 0x80FF80u << false << 0xFFC0C0u;
        QTest::newRow("oggi senza") << Oggi << 0 << 0x80FF80u << true << 0x80FFFFu;
        QTest::newRow("oggi con") << Oggi << 1 << 0x8080FFu << true << 0x80FFFFu;
        QTest::newRow("dopo senza") << Oggi.addDays(1) << 0 << 0x80FF80u << true << 0xFFC0C0u;
        QTest::newRow("dopo con") << Oggi.addDays(1) << 3 << 0x8080FFu << true << 0xFFC0C0u;
    }
    void aspetto()
    {
        QFETCH(QDate, giorno);
        QFETCH(int, chiamate);
        QFETCH(quint32, nota);
        QFETCH(bool, grande);
        QFETCH(quint32, numero);
        const auto a = calendario::aspettoGiorno(giorno, Oggi, {chiamate, 0});
        QCOMPARE(a.sfondoNota, nota);
        QCOMPARE(a.grande, grande);
        QCOMPARE(a.sfondoGiorno, numero);
        // A day without calls still reads "AM: 0\nPM: 0"; a blank note belongs to cells outside
        // the month.
        QCOMPARE(a.testo, QStringLiteral("AM: %1\nPM: 0").arg(chiamate));
    }

    // The window: the month drawn, a day chosen, the day's calls in start order.
    void meseEGiorno()
    {
        Ambiente amb;
        // Zeno goes in before D'Angelo, and the 10:30 call before the 09:05 one, so the order
        // checked below can come from sorting and not from insertion.
        base().inserisci("TabellaTecnici", {"Tecnico"}, {"Zeno"});
        base().inserisci("TabellaTecnici", {"Tecnico"}, {"D'Angelo"});
        chiamata("2026-03-05", ora("10:30"), "Zeno", "Secondo", ora("11:00"));
        chiamata("2026-03-05", ora("09:05"), "D'Angelo", "Primo", ora("10:30"));
        chiamata("2026-03-05", QVariant(), "Zeno", "Senza ora");
        auto *f = Finestre::mostra<F_CalendarioInterventi>();
        QCOMPARE(c<QComboBox>(f, "anno")->currentText(), QStringLiteral("2026"));
        QCOMPARE(c<QComboBox>(f, "Mese")->currentText(), QStringLiteral("marzo"));
        QStringList anni;
        for (int i = 0; i < c<QComboBox>(f, "anno")->count(); ++i)
            anni << c<QComboBox>(f, "anno")->itemText(i);
        // The years offered run from one before today's to three after it.
        QCOMPARE(anni, (QStringList{"2025", "2026", "2027", "2028", "2029"}));
        QCOMPARE(c<QComboBox>(f, "Tecnico")->itemText(0), QStringLiteral("D'Angelo"));
        // Each weekday heading stands over its column.
        for (int colonna = 1; colonna <= 7; ++colonna) {
            auto *titolo = f->findChild<QLabel *>(QStringLiteral("Label1_%1").arg(colonna));
            QVERIFY(titolo);
            auto *cella = c<QLabel>(f, QStringLiteral("Giorno_%1").arg(colonna));
            // The centres are mapped to window coordinates before comparing, because each label's
            // own rectangle starts at its own origin.
            QCOMPARE(titolo->mapTo(f, titolo->rect().center()).x(), cella->mapTo(f, cella->rect().center()).x());
            QVERIFY(titolo->fontMetrics().horizontalAdvance(titolo->text()) <= titolo->width());
        }
        QCOMPARE(f->findChild<QLabel *>("Label1_7")->text(), QStringLiteral("Domenica"));
        // March 2026 begins on a Sunday: the 5th is in cell 11.
        QCOMPARE(c<QLabel>(f, "Giorno_11")->text(), QStringLiteral("5"));
        // The call without a start is missing from this count but does appear in the day's list,
        // so the two numbers differ on purpose.
        QCOMPARE(c<QPushButton>(f, "Nota_11")->text(), QStringLiteral("AM: 2\nPM: 0"));
        QCOMPARE(c<QPushButton>(f, "Nota_1")->text(), QString());

        c<QPushButton>(f, "Nota_11")->click();
        // The period boxes take the date without leading zeros, while the global and the button
        // caption use the padded form.
        QCOMPARE(c<QLineEdit>(f, "Dal")->text(), QStringLiteral("5/3/2026"));
        QCOMPARE(c<QLineEdit>(f, "Al")->text(), QStringLiteral("5/3/2026"));
        QCOMPARE(Globali::DataGiornoSelezionato, QStringLiteral("05/03/2026"));
        QCOMPARE(c<QPushButton>(f, "SchedaC")->text(), QStringLiteral("05/03/2026 Nuova Scheda Intervento..."));
        Griglia *g = c<Griglia>(f, "RigheArt");
        // One heading row plus three calls; the one without a start sorts first and shows an empty
        // time.
        QCOMPARE(g->rows(), 4);
        QCOMPARE(g->textMatrix(0, 1), QStringLiteral("Ora"));
        QCOMPARE(g->textMatrix(1, 1), QString());
        QCOMPARE(g->textMatrix(2, 1), QStringLiteral("09:05"));
        QCOMPARE(g->textMatrix(2, 2), QStringLiteral("10:30"));
        QCOMPARE(g->textMatrix(2, 3), QStringLiteral("Primo"));
        QCOMPARE(g->textMatrix(3, 3), QStringLiteral("Secondo"));

        // The technician is picked, never typed; Backspace takes it away and counts again.
        auto *tecnico = c<QComboBox>(f, "Tecnico");
        // Stands for a user's pick. Emitting the signal does not itself move the combo's
        // selection, so the name in the box, the list and the counts must all come from the
        // window's handler.
        emit tecnico->activated(0);
        QCOMPARE(g->rows(), 2);
        QCOMPARE(c<QPushButton>(f, "Nota_11")->text(), QStringLiteral("AM: 1\nPM: 0"));
        Prova::fuoco(tecnico);
        QTest::keyClicks(tecnico, "x");
        QCOMPARE(tecnico->currentText(), QStringLiteral("D'Angelo"));
        tecnico->lineEdit()->selectAll();
        QTest::keyClick(tecnico, Qt::Key_Backspace);
        QCOMPARE(tecnico->currentText(), QString());
        QCOMPARE(g->rows(), 4);
        QCOMPARE(c<QPushButton>(f, "Nota_11")->text(), QStringLiteral("AM: 2\nPM: 0"));
        // Delete, a cut and a paste change the box no more than a letter: it keeps saying
        // the technician the month is counted for.
        emit tecnico->activated(0);
        QCOMPARE(c<QPushButton>(f, "Nota_11")->text(), QStringLiteral("AM: 1\nPM: 0"));
        // The clipboard holds a different technician, so a paste that got through would show up as
        // a changed name.
        QGuiApplication::clipboard()->setText(QStringLiteral("Zeno"));
        for (const auto &[tasto, modificatori] : {std::pair{Qt::Key_Delete, Qt::KeyboardModifiers()},
                                                  std::pair{Qt::Key_X, Qt::KeyboardModifiers(Qt::ControlModifier)},
                                                  std::pair{Qt::Key_Insert, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
            // With the whole text selected, each key has something to delete, cut or replace;
            // without a selection, an unchanged box would prove little.
            tecnico->lineEdit()->selectAll();
            QTest::keyClick(tecnico, tasto, modificatori);
            QCOMPARE(tecnico->currentText(), QStringLiteral("D'Angelo"));
            QCOMPARE(c<QPushButton>(f, "Nota_11")->text(), QStringLiteral("AM: 1\nPM: 0"));
        }
        tecnico->lineEdit()->selectAll();
        QTest::keyClick(tecnico, Qt::Key_Backspace);
        QCOMPARE(tecnico->currentText(), QString());

        // A month typed into its box and left draws nothing yet.
        auto *mese = c<QComboBox>(f, "Mese");
        Prova::fuoco(mese);
        mese->lineEdit()->selectAll();
        QTest::keyClicks(mese, "aprile");
        QTest::keyClick(mese, Qt::Key_Tab);
        QVERIFY(!mese->hasFocus());
        // April 2026 starts on a Wednesday, cell 3, so had it been drawn, cell 11 would read 9 and
        // not 5.
        QCOMPARE(c<QLabel>(f, "Giorno_11")->text(), QStringLiteral("5"));
        // Puts March back so that the step back below starts from it and lands on February.
        mese->setEditText(QStringLiteral("marzo"));

        // An empty cell before the 1st leads back a month; a year that makes no date draws nothing.
        c<QPushButton>(f, "Nota_1")->click();
        QCOMPARE(c<QComboBox>(f, "Mese")->currentText(), QStringLiteral("febbraio"));
        c<QComboBox>(f, "anno")->setEditText("2025x");
        // February 2026 starts in cell 7, so cell 8 held the 2nd until the year became unreadable;
        // an empty label shows the old month was wiped.
        QCOMPARE(c<QLabel>(f, "Giorno_8")->text(), QString());
    }

    // A call opened from the list asks the sheet first; a new call takes the day and technician.
    void apreLaScheda()
    {
        Ambiente amb;
        base().inserisci("TabellaTecnici", {"Tecnico"}, {"Zeno"});
        const qint64 indice = chiamata("2026-03-05", ora("10:30"), "Zeno", "Primo");
        // Gives the call a number of its own, so the sheet opened from the list can be told from
        // the new one edited below.
        base().esegui("UPDATE TabellaInterventi SET NumeroIntervento = 44 WHERE Indice = ?", {indice});
        auto *f = Finestre::mostra<F_CalendarioInterventi>();
        c<QPushButton>(f, "Nota_11")->click();
        Globali::TecnicoSelezionato = QStringLiteral("Anna");
        Prova::clicca(f, "SchedaC");
        auto *scheda = Finestre::istanza<F_SchedaIntervento>();
        QVERIFY(scheda);
        QCOMPARE(c<QLineEdit>(scheda, "Data")->text(), QStringLiteral("05/03/2026"));
        // No technician is picked in the calendar, so a new call leaves the one already in the
        // global alone. The end of the test covers the opposite case, where Zeno is picked and
        // replaces Anna.
        QCOMPARE(Globali::TecnicoSelezionato, QStringLiteral("Anna"));
        // Changing a field makes the sheet ask about saving before it gives way to another call.
        c<QLineEdit>(scheda, "NumeroIntervento")->setText("77");

        // The answer has to be queued before the double click, which raises the question.
        amb.copione().messaggio("SALVARE LE MODIFICHE APPORTATE?", Dialoghi::Risposta::No);
        Griglia *g = c<Griglia>(f, "RigheArt");
        // cellRect is in the grid's coordinates but the mouse events go to its viewport, hence the
        // mapping. Row 1 is the first call, as row 0 is the heading.
        const QPoint p = g->viewport()->mapFrom(g, g->cellRect(1, 3).center());
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, p);
        // An exhausted script proves the question really was asked, not just that the sheet
        // changed.
        QVERIFY(amb.copione().esaurito());
        // Looked up again because the earlier pointer may not outlive the change of call.
        scheda = Finestre::istanza<F_SchedaIntervento>();
        QCOMPARE(c<QLineEdit>(scheda, "NumeroIntervento")->text(), QStringLiteral("44"));

        emit c<QComboBox>(f, "Tecnico")->activated(0);
        // Unloads the sheet still showing call 44, so the next click starts a new call without a
        // question.
        Finestre::scarica<F_SchedaIntervento>();
        Prova::clicca(f, "SchedaC");
        QCOMPARE(Globali::TecnicoSelezionato, QStringLiteral("Zeno"));
    }

    // Three ways a period can be refused: a missing end, a day that does not exist, and a start
    // later than the end.
    void stampaRifiutata_data()
    {
        QTest::addColumn<QString>("dal");
        QTest::addColumn<QString>("al");
        QTest::newRow("vuota") << "" << "05/03/2026";
        QTest::newRow("non e' una data") << "05/03/2026" << "31/02/2026";
        QTest::newRow("rovesciate") << "06/03/2026" << "05/03/2026";
    }
    void stampaRifiutata()
    {
        QFETCH(QString, dal);
        QFETCH(QString, al);
        Ambiente amb;
        auto *f = Finestre::mostra<F_CalendarioInterventi>();
        c<QLineEdit>(f, "Dal")->setText(dal);
        c<QLineEdit>(f, "Al")->setText(al);
        amb.copione().messaggio("ATTENZIONE, CONTROLLARE LE DATE");
        Prova::clicca(f, "Command1");
        // The warning alone is not enough: nothing may reach the printer either.
        QVERIFY(amb.copione().stampe().isEmpty());
    }

    // Both templates print the period's calls, the customer's notes only when asked.
    void stampaDelPeriodo_data()
    {
        QTest::addColumn<bool>("dettagliata");
        QTest::addColumn<bool>("note");
        QTest::newRow("semplice") << false << false;
        QTest::newRow("semplice con note") << false << true;
        QTest::newRow("dettagliata") << true << false;
        QTest::newRow("dettagliata con note") << true << true;
    }
    void stampaDelPeriodo()
    {
        QFETCH(bool, dettagliata);
        QFETCH(bool, note);
        Ambiente amb;
        QVERIFY(amb.copiaRisorsa("stampainterventi.rpt"));
        QVERIFY(amb.copiaRisorsa("stampainterventidettagliata.rpt"));
        const qint64 cliente = base().inserisci("TabellaContatti", {"RagSociale", "InfoNote", "Indirizzo"},
                                                {"Rossi Srl", "Cane in giardino", "Via Roma 1"});
        const qint64 a = chiamata("2026-03-05", ora("09:05"), "D'Angelo", "Rossi Srl");
        // Links the call to the customer's record, since chiamata leaves IndiceCliente at 0 and
        // the notes are stored with the customer. The Bianchi call stays unlinked and must still
        // be printed.
        base().esegui("UPDATE TabellaInterventi SET IndiceCliente = ?, InterventoEffettuato = 'Sostituita valvola' "
                      "WHERE Indice = ?", {cliente, a});
        chiamata("2026-03-06", ora("10:00"), "Zeno", "Bianchi");
        chiamata("2026-03-09", ora("10:00"), "D'Angelo", "Fuori periodo");
        auto *f = Finestre::mostra<F_CalendarioInterventi>();
        c<QLineEdit>(f, "Dal")->setText("05/03/2026");
        c<QLineEdit>(f, "Al")->setText("06/03/2026");
        c<QCheckBox>(f, "StampaDettagliata")->setChecked(dettagliata);
        c<QCheckBox>(f, "StampaNoteCliente")->setChecked(note);
        Prova::clicca(f, "Command1");
        QCOMPARE(amb.copione().stampe().size(), 1);
        QCOMPARE(amb.copione().stampe().first().documento,
                 dettagliata ? QStringLiteral("stampainterventidettagliata.rpt") : QStringLiteral("stampainterventi.rpt"));
        const QString testo = Prova::testoPdf(amb.copione().filePdf().first());
        // The two calls fall on the first and last day of the period, so both ends count as inside
        // it.
        QVERIFY2(testo.contains("Rossi Srl") && testo.contains("Bianchi"), qPrintable(testo));
        QVERIFY(!testo.contains("Fuori periodo"));
        QVERIFY(testo.contains("05/03/2026"));
        QVERIFY(testo.contains("09:05"));
        // Comparing with the flag checks both directions: the notes appear when asked for and are
        // absent otherwise. The next line does the same for the work done, which belongs to the
        // detailed template.
        QCOMPARE(testo.contains("Cane in giardino"), note);
        QCOMPARE(testo.contains("Sostituita valvola"), dettagliata);
    }

    // Options ticked with the mouse come back at the next opening.
    void opzioniRicordate()
    {
        Ambiente amb;
        auto *f = Finestre::mostra<F_CalendarioInterventi>();
        auto *box = c<QCheckBox>(f, "StampaDettagliata");
        QVERIFY(!box->isChecked());
        // Clicks near the left edge, where the tick box is drawn, since a click on the blank space
        // beyond the caption might not toggle it.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
        QVERIFY(box->isChecked());
        QCOMPARE(LeggiVariabileTesto("F_CalendarioInterventi_StampaDettagliata"), QStringLiteral("1"));
        // The window is unloaded, not just hidden, so the tick seen afterwards has to come from
        // the stored variable.
        Finestre::scarica(f);
        f = Finestre::mostra<F_CalendarioInterventi>();
        QVERIFY(c<QCheckBox>(f, "StampaDettagliata")->isChecked());
        // The other option stays clear, so the two are remembered separately.
        QVERIFY(!c<QCheckBox>(f, "StampaNoteCliente")->isChecked());
    }
};

// Supplies the main function that runs the private slots. The moc file is included after it
// because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(TestCalendario)
#include "tst_calendario.moc"
