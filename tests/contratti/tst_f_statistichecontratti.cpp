// The contract archive and the expiry print driven through their controls on a real
// database: filters, colours, marks, opening a contract, remembered choices, totals,
// bulk state change, renewal, both prints, and the start-up's expired contracts.

#include "Ambiente.h"
#include "SopraIlCopione.h"
#include "platform/Stampanti.h"

#include "contratti/ArchivioContratti.h"
#include "contratti/F_ContrattiAssistenza.h"
#include "contratti/F_StampaScadenze.h"
#include "contratti/F_TabellaContratti.h"
#include "contatti/F_Contatti.h"
#include "contratti/F_StatisticheContratti.h"
#include "core/Globali.h"
#include "core/StampaRighe.h"
#include "core/Variabili.h"
#include "platform/Griglia.h"
#include "platform/LetturaInDisparte.h"
#include "shell/Avviamento.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QScopeGuard>
#include <QtTest>

using Dialoghi::Risposta;
namespace ac = archiviocontratti;

namespace {

// Rows put in through this instance are the ones the windows list, and what a window writes is
// read back here, so a test needs no connection of its own except to play another workstation.
db::Database &base() { return db::Database::istanza(); }

template <class W = QWidget> W *c(QWidget *f, const char *nome) { return Prova::controllo<W>(f, QString::fromLatin1(nome)); }

// A totals box as the user sees it once the totals read beside the window are in.
QString totale(QWidget *f, const char *nome)
{
    // The totals are read apart from the window, so without this wait the box could still hold its
    // earlier text.
    db::LetturaInDisparte::attendiTutte();
    return c<QLineEdit>(f, nome)->text();
}

Griglia *griglia(QWidget *f) { return c<Griglia>(f, "RigheArt"); }

// Rows are counted as the grid counts them, header at 0, while the model has no header: grid row 3
// is model row 2. A single click also toggles the row's mark, so a helper call changes state as
// well as position.
void clicca(Griglia *g, int riga, int colonna = 1, bool doppio = false)
{
    // Scrolling comes first, because the rectangle of a row off screen, such as 2999 of 3000, lies
    // outside the viewport and the click would miss it.
    g->scrollTo(g->model()->index(riga - 1, colonna));
    // The cell's rectangle is in the grid's coordinates, but the mouse events go to the viewport,
    // hence the mapping.
    const QPoint p = g->viewport()->mapFrom(g, g->cellRect(riga, colonna).center());
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, p);
    if (doppio)
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, p);
}

// Dates go in as ISO text and an empty QString stands for a missing one. Price 100, no deposit and
// an empty "Saldato" are fixed here, so expected totals are simply 100 for each contract. The
// returned key is what expiry rows use as their IndiceAssociato.
qint64 contratto(int numero, const QString &cliente, const QString &data, const QString &dal, const QString &al,
                 const QString &stato, const QString &nome = QStringLiteral("Manutenzione Caldaia"))
{
    return base().inserisci("TabellaContrattiAssistenza",
                            {{"NumeroContratto", numero}, {"NomeContratto", nome}, {"Cliente", cliente},
                             {"DataContratto", data}, {"Dal", dal}, {"Al", al}, {"Prezzo", 100.0}, {"Acconto", 0.0},
                             {"Saldato", ""}, {"Stato", stato}, {"DurataContratto", "12 Mesi"}});
}

// Prints sent to a printer that is not there, on a print service that answers;
// everything else as the script says.
class SenzaStampante : public SopraIlCopione {
public:
    // Swaps the list of printers for an empty one and keeps the function that was there before;
    // the destructor puts it back, so later tests see the usual printers.
    SenzaStampante() : m_elenco(Stampanti::impostaElenco([] { return QList<Stampanti::Stampante>{}; })) {}
    ~SenzaStampante() override { Stampanti::impostaElenco(m_elenco); }
    Dialoghi::SceltaStampa stampa(const Dialoghi::RichiestaStampa &) override
    {
        // Counts how often the program asks where to print, which lets a test prove that a failed
        // printer is not asked for again with each contract.
        ++tentate;
        // The answer names a printer absent from the emptied list, so the choice itself succeeds
        // and the failure comes afterwards, when the printer is looked up.
        return {Dialoghi::Destinazione::Stampante, QStringLiteral("Stampante Ufficio Che Non Esiste"), {}};
    }
    int tentate = 0;

private:
    Stampanti::Elenco m_elenco;
};

// The contract's two print templates and two contracts ending with 2024, 10 of Verdi and 7 of
// Rossi, to renew; false when a template is missing.
bool daRinnovare(Ambiente &amb)
{
    if (!amb.copiaRisorsa(QStringLiteral("contrattoassistenza.rpt"))
        || !amb.copiaRisorsa(QStringLiteral("contrattoassistenzasenzaarticoli.rpt")))
        return false;
    // The higher number is listed first, so 10 is grid row 1 and 7 is row 2. With 10 the highest
    // number, renewals are numbered from 11.
    contratto(10, "Verdi", "2024-01-01", "2024-01-01", "2024-12-31", "In Corso");
    contratto(7, "Rossi", "2024-01-01", "2024-01-01", "2024-12-31", "In Corso");
    return true;
}

// Five contracts, listed 20, 15, 12, 7, 3.
void cinqueContratti()
{
    // The rows go in neither by number nor by date, so the listed order can only come from the
    // list's own sorting, by descending number. Tests address contracts by that position: row 1 is
    // 20, row 2 is 15, row 3 is 12, row 4 is 7, row 5 is 3.
    contratto(12, "Rossi Mario", "2024-12-15", "2025-01-01", "2025-12-31", "In Corso");
    contratto(7, "ROSSETTI", "2025-02-10", "2025-02-01", "2026-01-31", "Scaduto");
    // "Rossi" stands second in this name on purpose: a search for "ros" must match the start of a
    // client's name, so it finds 12 and 7 but not this one.
    contratto(3, "Mario Rossi", "2024-06-01", "2024-06-01", "2025-05-31", "In Elaborazione", "Contratto Full");
    contratto(20, "D'Amico", "2025-03-01", "2025-03-01", "2026-02-28", "Non Accettato", "Contratto Full");
    // The state in small letters separates two rules: the filter "In Corso" ignores case and finds
    // this contract, while the colour lookup does not and leaves its dates uncoloured.
    contratto(15, "Bianchi", "2023-01-01", "2023-01-01", "2023-12-31", "in corso", "Base");
}

// Contract numbers in the order shown. Row 0 is the header and rows() counts it, so five contracts
// give rows 1 to 5 and an empty list gives an empty result.
QList<int> numeri(QWidget *f)
{
    QList<int> n;
    Griglia *g = griglia(f);
    for (int r = 1; r < g->rows(); ++r)
        n << g->textMatrix(r, ac::ColNumero).toInt();
    return n;
}

// One entry for each contract, top to bottom: the mark's text, or an empty string where the row is
// not marked.
QStringList segni(QWidget *f)
{
    QStringList s;
    Griglia *g = griglia(f);
    for (int r = 1; r < g->rows(); ++r)
        s << g->textMatrix(r, ac::ColSegno);
    return s;
}

// Picks an entry as a user would. The check for a missing entry comes before the index is used,
// since setting -1 would clear the box instead.
void scegli(QComboBox *box, const QString &voce)
{
    const int i = box->findText(voce);
    QVERIFY2(i >= 0, qPrintable(voce));
    box->setCurrentIndex(i);
    // Changing the index from code does not emit activated(), which Qt keeps for choices made by
    // the user, so it is emitted by hand for handlers tied to it.
    emit box->activated(i);
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in "_data" supplies the rows for the
// one it is named after. Each test creates its own Ambiente, stores its contracts and only then
// shows the window, because the window reads its list on being shown.
class TestFinestraArchivioContratti : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Qt Test calls this slot once, before the first test, so the registrations hold for the
        // whole run.
        Finestre::registra<F_Contatti>();
        Finestre::registra<F_TabellaContratti>();
        Finestre::registra<F_ContrattiAssistenza>();
        Finestre::registra<F_StatisticheContratti>();
    }

    // Runs before each test and before each data row. These globals outlive a window and a test,
    // so a row or contract index left by one test would otherwise reach the next.
    void init()
    {
        Globali::RigaPrecedente = 0;
        Globali::IndiceContrattoDaAprire = 0;
    }

    // A list of 3,000 contracts shows, colours, marks and walks every row as the list
    // read whole did; coming back to the window reads its first screen, and its totals
    // only when something changed.
    void archivioGrande()
    {
        Ambiente amb;
        // Values are derived from i to cover the awkward cases: numbers repeat after 2500, so 12
        // belongs to both i = 12 and i = 2512; prices fall on fractions of a cent; the deposit is
        // NULL at multiples of 5. For i = 15 the price is 15.075, the deposit NULL, the contract
        // "Saldato" and its state "In Corso".
        base().esegui(QStringLiteral(
            "WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < 3000) "
            "INSERT INTO TabellaContrattiAssistenza (NumeroContratto, NomeContratto, Cliente, DataContratto, Dal, Al, "
            "Prezzo, Acconto, Saldato, Stato) SELECT i % 2500, 'Base', 'Cliente ' || i, '2024-01-01', '2024-01-01', "
            "'2024-12-31', (i % 700) * 1.005, CASE WHEN i % 5 THEN 10.125 END, CASE WHEN i % 3 THEN '' ELSE 'Saldato' END, "
            "CASE i % 5 WHEN 0 THEN 'In Corso' WHEN 1 THEN 'Scaduto' WHEN 2 THEN 'Non Accettato' "
            "WHEN 3 THEN 'In Elaborazione' ELSE 'in corso' END FROM s"));
        // The whole list is read directly, with no filter, before the window exists. It is the
        // reference for what the grid must show, whatever way the grid fetches its rows.
        const std::vector<Prova::RigaElenco> atteso = Prova::righeElenco(base(), ac::partiElenco({}));
        auto *f = Finestre::mostra<F_StatisticheContratti>();
        Griglia *g = griglia(f);
        // 3000 contracts and the header row.
        QCOMPARE(g->rows(), 3001);
        for (int r = 1; r < g->rows(); ++r) {
            // Grid rows start at 1 and the reference at 0, so grid row 3000 is compared with
            // atteso[2999].
            const QStringList &riga = atteso[size_t(r - 1)].testi;
            for (int col = 0; col < ac::NumeroColonne; ++col)
                QCOMPARE(g->textMatrix(r, col), riga.at(col));
            const QColor colore = ac::coloreStato(riga.at(ac::ColStato));
            QCOMPARE(g->cellBackColor(r, ac::ColDal), colore);
            QCOMPARE(g->cellBackColor(r, ac::ColAl), colore);
            // An invalid QColor means no background set: the state colours the two period dates
            // and leaves the client cell alone.
            QCOMPARE(g->cellBackColor(r, ac::ColCliente), QColor());
        }
        // The expected totals come from the same read and formatting functions, called directly,
        // so this checks that the window shows them, not the arithmetic itself.
        const ac::TestiTotali totali = ac::scriviTotali(ac::leggiTotali(base(), {}));
        QCOMPARE(totale(f, "TotaleMovimenti"), totali.totale);
        QCOMPARE(totale(f, "DaIncassare"), totali.daIncassare);
        Prova::clicca(f, "Command4");
        // "Command4" must mark all 3000 contracts, including those far below the visible part of
        // the list.
        QCOMPARE(segni(f), QStringList(3000, ac::Segno));
        // A row near the end proves that highlight and state colour also work far from the first
        // screen.
        clicca(g, 2999);
        QCOMPARE(g->cellBackColor(2999, ac::ColCliente), ColoreEvidenziazione);
        QCOMPARE(g->cellBackColor(2999, ac::ColDal), ac::coloreStato(atteso[2998].testi.at(ac::ColStato)));

        // Nothing changed since the list was read: coming back rebuilds the list from its
        // first screen, and leaves the totals, a read of every contract, as they are.
        // The list's count, read beside the window once the list is painted, aside.
        QStringList lette;
        db::Database::impostaGuasto([&](const QString &sql) {
            if (!sql.startsWith(QLatin1String("PRAGMA data_version")) && !sql.startsWith(QLatin1String("SELECT COUNT(*)")))
                lette << sql;
        });
        // A failed QCOMPARE returns from the test at once. The guard still removes the hook, which
        // holds a reference to the local list and must not outlive it.
        const auto senzaGuasto = qScopeGuard([] { db::Database::impostaGuasto({}); });
        f->Form_Activate();
        // Checked before waiting for the background reads: straight after activation the model
        // holds just its first 64 rows.
        QCOMPARE(g->model()->rowCount(), 64);
        QVERIFY(db::LetturaInDisparte::attendiTutte());
        // One statement in all, the limited list read; a second would mean that the totals had
        // been read again for nothing.
        QCOMPARE(lette.size(), 1);
        QVERIFY2(lette[0].contains("LIMIT"), qPrintable(lette[0]));
        QCOMPARE(totale(f, "TotaleMovimenti"), totali.totale);
        // Another workstation's commit, then a box changed without "Aggiorna": each time
        // coming back reads the first screen and the totals, nothing more.
        {
            // A second connection is needed, since data_version changes only for commits made by
            // others. The inner scope closes it before the window is activated again.
            db::Database altra;
            altra.apri(amb.percorsoArchivio());
            altra.esegui(QStringLiteral("UPDATE TabellaContrattiAssistenza SET Prezzo = 5 WHERE Indice = 7"));
        }
        // The first pass follows the outside commit with the filters untouched. The second changes
        // the number box without pressing search, and must still read the totals again because
        // they now cover other contracts.
        for (const bool box : {false, true}) {
            if (box)
                c<QLineEdit>(f, "NumeroContratto")->setText(QStringLiteral("12"));
            lette.clear();
            f->Form_Activate();
            // Number 12 was given to i = 12 and i = 2512, so the filtered list has 2 rows; without
            // the filter the first screen has 64.
            QCOMPARE(g->model()->rowCount(), box ? 2 : 64);
            QVERIFY(db::LetturaInDisparte::attendiTutte());
            QCOMPARE(lette.size(), 2);
            // The order matters too: the list is read first and the totals after it.
            QVERIFY2(lette[0].contains("LIMIT"), qPrintable(lette[0]));
            QVERIFY2(lette[1].contains("SUM("), qPrintable(lette[1]));
        }
        // A further activation with nothing altered must go back to the list alone, which shows
        // that the previous pass recorded both the commit and the new filter as seen.
        lette.clear();
        f->Form_Activate();
        QVERIFY(db::LetturaInDisparte::attendiTutte());
        QCOMPARE(lette.size(), 1);
        QVERIFY2(!lette[0].contains("SUM("), qPrintable(lette[0]));
    }

    void filtri_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<QString>("da");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QString>("stato");
        QTest::addColumn<QList<int>>("attesi");
        // An empty cell leaves that filter unused; each row sets only what its name says, and the
        // last column holds the expected numbers in list order.
        const QString x;
        QTest::newRow("nessun filtro") << x << x << x << x << x << x << x << QList<int>{20, 15, 12, 7, 3};
        // The digits at the start are used and the rest is dropped, so "12a" searches for 12.
        QTest::newRow("numero 12a") << "12a" << x << x << x << x << x << x << QList<int>{12};
        // Text without digits still counts as a filter and finds nothing; it must not be taken for
        // an empty box, which lists all five.
        QTest::newRow("numero senza cifre") << "abc" << x << x << x << x << x << x << QList<int>{};
        QTest::newRow("nome") << x << "Contratto Full" << x << x << x << x << x << QList<int>{20, 3};
        QTest::newRow("cliente ros") << x << x << "ros" << x << x << x << x << QList<int>{12, 7};
        // The apostrophe would end a quoted SQL string if pasted in as typed; it must be searched
        // for as part of the name.
        QTest::newRow("apostrofo") << x << x << "d'a" << x << x << x << x << QList<int>{20};
        // The range is applied to the end date, last day included: 12 ends exactly on 31/12/2025
        // and 3 on 31/05/2025, while 7 and 20 end in 2026 and 15 in 2023.
        QTest::newRow("in scadenza") << x << x << x << "01/01/2025" << "31/12/2025" << "ContrattiInScadenza" << x
                                     << QList<int>{12, 3};
        // With neither option chosen the dates must work as for expiring contracts, hence the same
        // result as the row before.
        QTest::newRow("nessuna opzione: la fine") << x << x << x << "01/01/2025" << "31/12/2025" << x << x
                                                  << QList<int>{12, 3};
        // Only the upper limit is given, and the contract date is compared: 15, 12 and 3 were
        // signed by the end of 2024. The period's start is not used, or 12, which begins on
        // 01/01/2025, would drop out.
        QTest::newRow("stipulati fino al") << x << x << x << x << "31/12/2024" << "ContrattiStipulati" << x
                                           << QList<int>{15, 12, 3};
        // The lower limit alone: 20 and 7 were signed in 2025.
        QTest::newRow("stipulati dal") << x << x << x << "01/01/2025" << x << "ContrattiStipulati" << x
                                       << QList<int>{20, 7};
        // An impossible date is ignored like an empty one, so no contract is filtered out.
        QTest::newRow("31/02 non e' una data") << x << x << x << "31/02/2025" << x << x << x
                                               << QList<int>{20, 15, 12, 7, 3};
        QTest::newRow("stato") << x << x << x << x << x << x << "Scaduto" << QList<int>{7};
        QTest::newRow("stato, in ogni maiuscola") << x << x << x << x << x << x << "In Corso" << QList<int>{15, 12};
    }

    void filtri()
    {
        QFETCH(QString, numero);
        QFETCH(QString, nome);
        QFETCH(QString, cliente);
        QFETCH(QString, da);
        QFETCH(QString, a);
        QFETCH(QString, modo);
        QFETCH(QString, stato);
        QFETCH(QList<int>, attesi);
        Ambiente amb;
        cinqueContratti();
        auto *f = Finestre::mostra<F_StatisticheContratti>();
        // The full list is checked before any filter is set, so a wrong result further down can be
        // put down to the filter.
        QCOMPARE(numeri(f), (QList<int>{20, 15, 12, 7, 3}));
        c<QLineEdit>(f, "NumeroContratto")->setText(numero);
        if (!nome.isEmpty()) {
            Prova::fuoco(c(f, "NomeContratto"));   // the list is filled on entering the box
            scegli(c<QComboBox>(f, "NomeContratto"), nome);
        }
        // The client is typed, not picked, since the filter accepts part of a name that no entry
        // of the box need match.
        c<QComboBox>(f, "Cliente")->setEditText(cliente);
        c<QLineEdit>(f, "DaData")->setText(da);
        c<QLineEdit>(f, "AData")->setText(a);
        if (!stato.isEmpty())
            scegli(c<QComboBox>(f, "Stato"), stato);
        // The option is clicked last because the click itself runs the search, with whatever the
        // other boxes hold by then.
        if (!modo.isEmpty())
            QTest::mouseClick(c(f, qPrintable(modo)), Qt::LeftButton);   // rebuilds the list
        else
            Prova::clicca(f, "Cerca");
        QCOMPARE(numeri(f), attesi);

        // "Cancella Selezione" empties every filter and lists all again.
        Prova::clicca(f, "Command3");
        QCOMPARE(numeri(f).size(), 5);
        QCOMPARE(c<QComboBox>(f, "Stato")->currentText(), QString());
    }

    void coloriTotaliEImporti()
    {
        Ambiente amb;
        cinqueContratti();
        // Contract 3 loses its amounts to show that NULL is printed as 0,00 and adds nothing to
        // the totals.
        base().esegui("UPDATE TabellaContrattiAssistenza SET Prezzo = NULL, Acconto = NULL WHERE NumeroContratto = 3");
        auto *f = Finestre::mostra<F_StatisticheContratti>();
        Griglia *g = griglia(f);
        // In list order: 20 "Non Accettato" grey, 15 "in corso" none because of its small letters,
        // 12 "In Corso" green, 7 "Scaduto" red, 3 "In Elaborazione" yellow.
        const QList<QColor> attesi = {QColor(0xC0, 0xC0, 0xC0), QColor(), QColor(0x80, 0xFF, 0x80),
                                      QColor(0xFF, 0x80, 0x80), QColor(0xFF, 0xFF, 0x80)};
        for (int r = 1; r <= 5; ++r) {
            QCOMPARE(g->cellBackColor(r, ac::ColDal), attesi[r - 1]);
            QCOMPARE(g->cellBackColor(r, ac::ColAl), attesi[r - 1]);
            QCOMPARE(g->cellBackColor(r, ac::ColCliente), QColor());
        }
        QCOMPARE(g->textMatrix(5, ac::ColAcconto), QStringLiteral("0,00"));
        QCOMPARE(g->textMatrix(5, ac::ColPrezzo), QStringLiteral("0,00"));
        QCOMPARE(g->textMatrix(1, ac::ColPrezzo), QStringLiteral("100,00"));
        // The state column has no width but keeps its text, which is read from the grid elsewhere
        // in these tests.
        QCOMPARE(g->colWidth(ac::ColStato), 0);
        // A date is shown whole, year included.
        for (int col : {ac::ColData, ac::ColDal, ac::ColAl})
            QVERIFY(g->columnWidth(col) > g->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000")) + 4);
        QCOMPARE(g->textMatrix(0, ac::ColSegno), QStringLiteral("--X--"));
        // Four contracts at 100 and one with no price give 400. With no deposits and none settled,
        // the whole sum is still to be collected.
        QCOMPARE(totale(f, "TotaleMovimenti"), QStringLiteral("400,00 €"));
        QCOMPARE(totale(f, "DaIncassare"), QStringLiteral("400,00 €"));
        QCOMPARE(totale(f, "Incassato"), QStringLiteral("0,00 €"));

        // The highlight keeps the state colour in "Dal" and "Al" and moves on.
        clicca(g, 3);
        QCOMPARE(g->cellBackColor(3, ac::ColCliente), ColoreEvidenziazione);
        QCOMPARE(g->cellBackColor(3, ac::ColDal), attesi[2]);
        clicca(g, 4);
        // The row left behind must lose its highlight but keep its state colour, so both rows are
        // checked after the move.
        QCOMPARE(g->cellBackColor(3, ac::ColCliente), QColor());
        QCOMPARE(g->cellBackColor(3, ac::ColDal), attesi[2]);
        QCOMPARE(g->cellBackColor(4, ac::ColCliente), ColoreEvidenziazione);
    }

    void segniEApertura()
    {
        Ambiente amb;
        cinqueContratti();
        auto *f = Finestre::mostra<F_StatisticheContratti>();
        Griglia *g = griglia(f);

        // A double click before any row was released opens nothing.
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, QPoint(-5, -5));
        // The point lies outside the viewport, over no row, so there is no contract to open.
        QVERIFY(!Finestre::caricata<F_ContrattiAssistenza>());

        // Each click reverses the mark: row 2 is clicked once and stays marked, row 3 is clicked
        // twice and ends unmarked.
        clicca(g, 2);
        clicca(g, 3);
        clicca(g, 3);
        QCOMPARE(segni(f), (QStringList{"", "X", "", "", ""}));
        Prova::clicca(f, "Command4");
        clicca(g, 1);
        // After marking all, the click on row 1 takes its mark away, leaving the other four.
        QCOMPARE(segni(f), (QStringList{"", "X", "X", "X", "X"}));

        // "SELEZIONARE LO STATO" keeps the marks: no activation follows a message.
        amb.copione().messaggio("SELEZIONARE LO STATO");
        Prova::clicca(f, "Command2");
        QCOMPARE(segni(f), (QStringList{"", "X", "X", "X", "X"}));

        Prova::clicca(f, "Command5");
        QCOMPARE(segni(f), (QStringList{"", "", "", "", ""}));
        // "Command5" must also remove the highlight from the current row, not just the marks.
        QCOMPARE(g->cellBackColor(g->row(), ac::ColCliente), QColor());
        Prova::clicca(f, "Command4");
        // "Aggiorna" builds the list anew, and marks live only in the list, so they are lost.
        Prova::clicca(f, "Aggiorna");
        QCOMPARE(segni(f), (QStringList{"", "", "", "", ""}));

        // The double click opens the released row's contract on the sheet, through the
        // sheet-opening routine; coming back rebuilds the list.
        Prova::clicca(f, "Command4");
        // Row 3 is contract 12, the number and client expected on the sheet.
        clicca(g, 3, 1, true);
        auto *scheda = Finestre::istanza<F_ContrattiAssistenza>();
        QVERIFY(scheda);
        QCOMPARE(c<QLineEdit>(scheda, "NumeroContratto")->text(), QStringLiteral("12"));
        QCOMPARE(c<QComboBox>(scheda, "Cliente")->currentText(), QStringLiteral("Rossi Mario"));
        // The request to open a contract must be used up by the sheet; if it stayed, a later
        // opening could start from the old contract.
        QCOMPARE(Globali::IndiceContrattoDaAprire, 0);
        Finestre::scarica<F_ContrattiAssistenza>();
        Finestre::mostra<F_StatisticheContratti>();
        QCOMPARE(segni(f), (QStringList{"", "", "", "", ""}));
    }

    void sceltePreservate()
    {
        Ambiente amb;
        cinqueContratti();
        auto *f = Finestre::mostra<F_StatisticheContratti>();
        QVERIFY(!c<QRadioButton>(f, "ContrattiStipulati")->isChecked());
        QVERIFY(!c<QRadioButton>(f, "ContrattiInScadenza")->isChecked());
        scegli(c<QComboBox>(f, "Stato"), "Scaduto");
        // The state box takes the colour of the chosen state, the same red used for "Scaduto" in
        // the grid.
        QCOMPARE(c(f, "Stato")->palette().color(QPalette::Base), QColor(0xFF, 0x80, 0x80));
        QCOMPARE(numeri(f).size(), 5);   // a state picked waits for the next search
        // Clicking the option runs the search, and only now does the state picked earlier take
        // effect, leaving contract 7.
        QTest::mouseClick(c(f, "ContrattiStipulati"), Qt::LeftButton);
        QCOMPARE(numeri(f), QList<int>{7});
        // The choice is stored as a variable when it is used, which is what lets it survive the
        // window being unloaded.
        QCOMPARE(LeggiVariabileTesto("F_StatisticheContratti_Stato"), QStringLiteral("Scaduto"));

        // Typing reaches the state box only as Backspace.
        QComboBox *stato = c<QComboBox>(f, "Stato");
        Prova::fuoco(stato);
        // The cursor goes to the end without a selection, so that Backspace removes one letter.
        // The "x" must leave no trace: "Scaduto" then becomes "Scadut", not "Scaduto" again.
        stato->lineEdit()->end(false);
        Prova::digita(stato, QStringLiteral("x"));
        QTest::keyClick(stato, Qt::Key_Backspace);
        QCOMPARE(stato->currentText(), QStringLiteral("Scadut"));
        QTest::keyClick(stato, Qt::Key_Backspace);
        stato->setEditText("Scaduto");

        // Unloading and showing the window again makes it start from the stored choices. The list
        // must already be filtered on opening, with no search pressed.
        Finestre::scarica<F_StatisticheContratti>();
        f = Finestre::mostra<F_StatisticheContratti>();
        QCOMPARE(c<QComboBox>(f, "Stato")->currentText(), QStringLiteral("Scaduto"));
        QVERIFY(c<QRadioButton>(f, "ContrattiStipulati")->isChecked());
        QVERIFY(!c<QRadioButton>(f, "ContrattiInScadenza")->isChecked());
        QCOMPARE(numeri(f), QList<int>{7});
        // The other option is tried as well, to show that the stored choice is replaced and that
        // the two never come back both selected.
        QTest::mouseClick(c(f, "ContrattiInScadenza"), Qt::LeftButton);
        Finestre::scarica<F_StatisticheContratti>();
        f = Finestre::mostra<F_StatisticheContratti>();
        QVERIFY(c<QRadioButton>(f, "ContrattiInScadenza")->isChecked());
        QVERIFY(!c<QRadioButton>(f, "ContrattiStipulati")->isChecked());
    }

    void cambioStato()
    {
        Ambiente amb;
        cinqueContratti();
        auto *f = Finestre::mostra<F_StatisticheContratti>();
        Griglia *g = griglia(f);
        scegli(c<QComboBox>(f, "Stato2"), "Scaduto");
        // A new state is chosen but no row is marked, so the only result is this message, and the
        // chosen state must stay in its box.
        amb.copione().messaggio("SELEZIONARE I CONTRATTI DA MODIFICARE");
        Prova::clicca(f, "Command2");
        QCOMPARE(c<QComboBox>(f, "Stato2")->currentText(), QStringLiteral("Scaduto"));

        // A fault on the second contract changes none and says why.
        clicca(g, 1);
        clicca(g, 3);
        clicca(g, 5);
        // The first UPDATE passes and the second throws, so the test catches a change that is left
        // half done. Rows 1, 3 and 5 are contracts 20, 12 and 3.
        int scritture = 0;
        db::Database::impostaGuasto([&](const QString &sql) {
            if (sql.startsWith("UPDATE") && sql.contains("TabellaContrattiAssistenza") && ++scritture == 2)
                throw db::DbError(db::ErroreGenerico, "disco pieno");
        });
        amb.copione().messaggio("disco pieno");
        Prova::clicca(f, "Command2");
        db::Database::impostaGuasto({});
        // Only contract 7, "Scaduto" from the start, may be counted. A count of 2 would mean that
        // the first UPDATE had been kept.
        QCOMPARE(base().scalare("SELECT count(*) FROM TabellaContrattiAssistenza WHERE Stato = 'Scaduto'").toInt(), 1);
        // The marks survive the failure, so the second attempt below needs no new clicks.
        QCOMPARE(segni(f), (QStringList{"X", "", "X", "", "X"}));

        // A filter is set to show that success clears it, box and stored variable alike. Otherwise
        // the list, narrowed to "In Corso", would hide the contracts just changed.
        scegli(c<QComboBox>(f, "Stato"), "In Corso");
        amb.copione().messaggio("PROCEDURA TERMINATA");
        Prova::clicca(f, "Command2");
        // Contract 7 and the three marked ones make 4.
        QCOMPARE(base().scalare("SELECT count(*) FROM TabellaContrattiAssistenza WHERE Stato = 'Scaduto'").toInt(), 4);
        QCOMPARE(c<QComboBox>(f, "Stato")->currentText(), QString());
        QCOMPARE(c<QComboBox>(f, "Stato2")->currentText(), QString());
        QCOMPARE(LeggiVariabileTesto("F_StatisticheContratti_Stato"), QString());
        QCOMPARE(segni(f), (QStringList{"", "", "", "", ""}));
        QCOMPARE(g->cellBackColor(1, ac::ColDal), QColor(0xFF, 0x80, 0x80));
        // Row 2, contract 15, was not marked and keeps its uncoloured state.
        QCOMPARE(g->cellBackColor(2, ac::ColDal), QColor());
    }

    void rinnovo()
    {
        Ambiente amb;
        QVERIFY(daRinnovare(amb));
        contratto(3, "Bianchi", "2024-01-01", "2024-01-01", "2024-11-30", "Scaduto");
        // This contract has no end date, and so no period from which to work out the next one. It
        // is the one expected to be refused.
        contratto(2, "Neri", "2024-01-01", "2024-01-01", QString(), "In Corso");
        auto *f = Finestre::mostra<F_StatisticheContratti>();
        Griglia *g = griglia(f);
        amb.copione().messaggio("SELEZIONARE I CONTRATTI DA RINNOVARE");
        Prova::clicca(f, "Command7");

        // Rows 2, 3 and 4 are contracts 7, 3 and 2. The first two are renewed and the third
        // refused, so one refusal must not undo or stop the others.
        clicca(g, 2);
        clicca(g, 3);
        clicca(g, 4);
        amb.copione().messaggio("IMPOSSIBILE RINNOVARE IL CONTRATTO N° 2: MANCA LA DATA DI FINE DEL CONTRATTO");
        amb.copione().messaggio("PROCEDURA TERMINATA");
        Prova::clicca(f, "Command7");
        // New numbers continue from the highest, 10, in list order: 7 becomes 11 and 3 becomes 12.
        // The refused contract takes no number, and the old ones stay in the list.
        QCOMPARE(numeri(f), (QList<int>{12, 11, 10, 7, 3, 2}));
        const db::Risultato nuovi = base().query(
            "SELECT NumeroContratto, Cliente, Dal, Al, Stato FROM TabellaContrattiAssistenza "
            "WHERE NumeroContratto > 10 ORDER BY NumeroContratto");
        QCOMPARE(nuovi.riga(0).testo("Cliente"), QStringLiteral("Rossi"));
        QCOMPARE(nuovi.riga(0).testo("Dal"), QStringLiteral("2025-01-01"));
        QCOMPARE(nuovi.riga(1).testo("Cliente"), QStringLiteral("Bianchi"));
        // The old contract ended on 2024-11-30 and lasts 12 months, so the new one ends a year
        // later.
        QCOMPARE(nuovi.riga(1).testo("Al"), QStringLiteral("2025-11-30"));
        QCOMPARE(c<QComboBox>(f, "Stato2")->currentText(), QString());
        QCOMPARE(segni(f), QStringList(6, QString()));
        QVERIFY(Globali::IndiceContrattoRinnovato != 0);
        // Each new contract printed on the printer, none for the one not renewed.
        QCOMPARE(amb.copione().stampe().size(), 2);
        for (const auto &stampa : amb.copione().stampe()) {
            // These contracts have no rows in TabellaAssociataContratti, and the template without
            // articles is the one expected.
            QCOMPARE(stampa.documento, QStringLiteral("contrattoassistenzasenzaarticoli.rpt"));
            QCOMPARE(stampa.voluta, Dialoghi::Destinazione::Stampante);
        }
        // The second PDF belongs to the second renewal, contract 12 for Bianchi, so prints follow
        // the order of renewal.
        QVERIFY(Prova::testoPdf(amb.copione().filePdf().at(1)).contains(QStringLiteral("Bianchi")));

        // A fault on an equipment row stores no contract and names the old one.
        base().inserisci("TabellaAssociataContratti",
                         {{"IndiceAssociato", g->textMatrix(3, ac::ColIndice).toLongLong()}, {"IndiceRiga", 1}});
        // The hook is set only after the test has stored its own equipment row, because it would
        // reject that insert too. Grid row 3 is now contract 10, below the new 12 and 11.
        db::Database::impostaGuasto([](const QString &sql) {
            if (sql.startsWith("INSERT INTO TabellaAssociataContratti"))
                throw db::DbError(db::ErroreGenerico, "disco pieno");
        });
        clicca(g, 3);
        amb.copione().messaggio("IMPOSSIBILE RINNOVARE IL CONTRATTO N° 10: disco pieno");
        amb.copione().messaggio("PROCEDURA TERMINATA");
        Prova::clicca(f, "Command7");
        db::Database::impostaGuasto({});
        // The four initial contracts and the two renewals: the new contract must be withdrawn when
        // copying its equipment row fails, and nothing more is printed.
        QCOMPARE(base().scalare("SELECT count(*) FROM TabellaContrattiAssistenza").toInt(), 6);
        QCOMPARE(amb.copione().stampe().size(), 2);
    }

    // No usable printer: the printer is named once, and the end message names the
    // renewed contracts that were not printed.
    void rinnovoSenzaStampante()
    {
        Ambiente amb;
        QVERIFY(daRinnovare(amb));
        auto *f = Finestre::mostra<F_StatisticheContratti>();
        Griglia *g = griglia(f);
        clicca(g, 1);
        clicca(g, 2);
        // Created after Ambiente and so destroyed before it; from here on it answers the print
        // requests, while messages are still checked against the script.
        SenzaStampante senza;
        amb.copione().messaggio("CONTROLLARE IMPOSTAZIONI STAMPANTE\nStampante \"Stampante Ufficio Che Non Esiste\" non trovata");
        amb.copione().messaggio("PROCEDURA TERMINATA\rCONTRATTI RINNOVATI MA NON STAMPATI: N° 11 (rinnovo del N° 10), "
                                "N° 12 (rinnovo del N° 7)\rStamparli dalla scheda del contratto.");
        Prova::clicca(f, "Command7");
        // Two contracts were to be printed but the destination is asked for once: after the first
        // failure the second print is not attempted.
        QCOMPARE(senza.tentate, 1);
        // Both renewals stay stored, 2 old contracts and 2 new, although neither could be printed.
        QCOMPARE(base().scalare("SELECT count(*) FROM TabellaContrattiAssistenza").toInt(), 4);
    }

    void stampaElenco()
    {
        Ambiente amb;
        QVERIFY(amb.copiaRisorsa(QStringLiteral("StampaGenerica.rpt")));
        // Both names are longer than their print columns, so this one contract shows how text is
        // cut.
        contratto(7, "Condominio Le Magnolie di Via Garibaldi", "2024-12-15", "2025-01-01", "2025-12-31", "In Corso");
        auto *f = Finestre::mostra<F_StatisticheContratti>();
        // The click marks the contract, which puts the X in the last column of the printed row.
        clicca(griglia(f), 1);
        c<QLineEdit>(f, "AData")->setText("31/12/2025");
        Prova::clicca(f, "Command1");
        QCOMPARE(amb.copione().stampe().size(), 1);
        const QStringList righe = Stampe::righe(amb.db());
        // The heading is taken from the date boxes as they stand; the empty start date leaves a
        // gap after "dal:".
        QCOMPARE(righe.value(2), QStringLiteral("Contratti stipulati dal:  al: 31/12/2025"));
        // A date is never cut: its column widens on every line.
        QCOMPARE(righe.value(4), QStringLiteral("N°  |Contratto        |Cliente                |Data      |Dal       "
                                                "|Al        |Acconto   |Prezzo    |Saldato|--X-|"));
        // Names are cut to the column, 17 characters for the contract and 23 for the client, while
        // each date keeps its full 10.
        QCOMPARE(righe.value(6), QStringLiteral("7   |Manutenzione Cald|Condominio Le Magnolie |15/12/2024|01/01/2025"
                                                "|31/12/2025|0,00      |100,00    |       |X   |"));
        QCOMPARE(righe.last(), QStringLiteral("Incassato: 0,00 €"));
        // Runs of spaces are reduced to one, since spacing in text taken from a PDF need not match
        // the print line.
        const QString pdf = Prova::testoPdf(amb.copione().filePdf().first()).simplified();
        QVERIFY2(pdf.contains(QStringLiteral("Condominio Le Magnolie |15/12/2024|01/01/2025|31/12/2025|")), qPrintable(pdf));
        QVERIFY(pdf.contains(QStringLiteral("Da Incassare: 100,00 €")));
    }

    void stampaScadenze()
    {
        Ambiente amb;
        QVERIFY(amb.copiaRisorsa(QStringLiteral("StampaGenerica.rpt")));
        base().inserisci("TabellaContatti", {{"RagSociale", "Rossi"}, {"Citta", "Padova"}, {"Provincia", "PD"}});
        base().inserisci("TabellaContatti", {{"RagSociale", "Bianchi"}, {"Citta", "Este"}, {"Provincia", "PD"}});
        // An expiry falls the given number of months after "Dal", less a day: 2024-06-01 plus 6
        // months is 1 December, so this one is due on 30/11/2024.
        const qint64 k = base().inserisci("TabellaContrattiAssistenza", {{"Cliente", "Rossi"}, {"Dal", "2024-06-01"},
                                                                         {"Stato", "In Corso"}, {"Citta", "Padova"}});
        base().inserisci("TabellaScadenzeContratti",
                         {{"IndiceAssociato", k}, {"Scadenza", "6"}, {"DescrizioneScadenza", "Analisi fumi"}});
        auto *f = Finestre::mostra<F_StampaScadenze>();
        const QString oggi = QDate::currentDate().toString("dd/MM/yyyy");
        QCOMPARE(c<QLineEdit>(f, "DaData")->text(), oggi);
        QCOMPARE(c<QLineEdit>(f, "AData")->text(), oggi);
        QCOMPARE(c<QComboBox>(f, "Citta")->count(), 2);
        // Este was stored second but is listed first, so the cities are sorted; the two contacts
        // in PD give a single province.
        QCOMPARE(c<QComboBox>(f, "Citta")->itemText(0), QStringLiteral("Este"));
        QCOMPARE(c<QComboBox>(f, "Provincia")->count(), 1);

        // Here an impossible date stops the print with a message, unlike in the archive's filter,
        // where it is ignored.
        c<QLineEdit>(f, "AData")->setText("31/02/2025");
        amb.copione().messaggio("SELEZIONARE L'INTERVALLO DI DATE");
        Prova::clicca(f, "Command1");
        QCOMPARE(amb.copione().stampe().size(), 0);

        // The expiry falls on the last day of the range, so the upper limit is included.
        c<QLineEdit>(f, "DaData")->setText("01/11/2024");
        c<QLineEdit>(f, "AData")->setText("30/11/2024");
        c<QComboBox>(f, "Citta")->setEditText("Padova");
        Prova::clicca(f, "Command1");
        QCOMPARE(Stampe::righe(amb.db()).value(1), QStringLiteral("CITTA': Padova"));
        // The client's name is padded to 30 characters before the description.
        QCOMPARE(Stampe::righe(amb.db()).last(), QStringLiteral("30/11/2024  Rossi                         Analisi fumi"));
        const QString pdf = Prova::testoPdf(amb.copione().filePdf().first()).simplified();
        QVERIFY2(pdf.contains(QStringLiteral("30/11/2024 Rossi Analisi fumi")), qPrintable(pdf));
    }

    // A description typed on several lines, or with a tab, prints on the expiry's own line.
    void stampaScadenzeSuUnaRiga_data()
    {
        QTest::addColumn<QString>("separatore");
        QTest::addColumn<QString>("stampato");
        QTest::newRow("a capo") << QStringLiteral("\n") << QStringLiteral(" ");
        // Each control character becomes a space of its own, so the Windows line ending leaves
        // two.
        QTest::newRow("a capo Windows") << QStringLiteral("\r\n") << QStringLiteral("  ");
        QTest::newRow("tabulazione") << QStringLiteral("\t") << QStringLiteral(" ");
    }
    void stampaScadenzeSuUnaRiga()
    {
        QFETCH(QString, separatore);
        QFETCH(QString, stampato);
        Ambiente amb;
        QVERIFY(amb.copiaRisorsa(QStringLiteral("StampaGenerica.rpt")));
        base().inserisci("TabellaContatti", {{"RagSociale", "Rossi"}, {"Citta", "Padova"}, {"Provincia", "PD"}});
        const qint64 k = base().inserisci("TabellaContrattiAssistenza", {{"Cliente", "Rossi"}, {"Dal", "2024-06-01"},
                                                                         {"Stato", "In Corso"}, {"Citta", "Padova"}});
        base().inserisci("TabellaScadenzeContratti",
                         {{"IndiceAssociato", k}, {"Scadenza", "6"},
                          {"DescrizioneScadenza", QStringLiteral("Analisi fumi") + separatore + QStringLiteral("Controllo vaso")}});
        // A second expiry on the same day shows that the separate lines stay separate and only the
        // break inside a description is removed.
        base().inserisci("TabellaScadenzeContratti",
                         {{"IndiceAssociato", k}, {"Scadenza", "6"}, {"DescrizioneScadenza", "Pulizia"}});
        auto *f = Finestre::mostra<F_StampaScadenze>();
        c<QLineEdit>(f, "DaData")->setText("01/11/2024");
        c<QLineEdit>(f, "AData")->setText("30/11/2024");
        Prova::clicca(f, "Command1");
        QCOMPARE(amb.copione().stampe().size(), 1);
        QVERIFY(Stampe::righe(amb.db()).contains(QStringLiteral("30/11/2024  Rossi                         Analisi fumi")
                                                 + stampato + QStringLiteral("Controllo vaso")));
        // Here the page itself is checked, not just the stored lines. Lines with either "Rossi" or
        // "Controllo vaso" are kept, so a description broken in two would appear as an extra
        // entry. Collapsing the spaces makes one expected result fit all three separators.
        const QStringList pagina = Prova::testoPdf(amb.copione().filePdf().first()).split(u'\n');
        QStringList righeScadenze;
        for (const QString &r : pagina)
            if (r.contains(QStringLiteral("Rossi")) || r.contains(QStringLiteral("Controllo vaso")))
                righeScadenze << r.simplified();
        QCOMPARE(righeScadenze, (QStringList{QStringLiteral("30/11/2024 Rossi Analisi fumi Controllo vaso"),
                                             QStringLiteral("30/11/2024 Rossi Pulizia")}));
    }

    // The start-up marks an expired contract; the archive shows it at its next activation
    // and the expiry print leaves it out.
    void scadutoAllAvvio()
    {
        Ambiente amb;
        QVERIFY(amb.copiaRisorsa(QStringLiteral("StampaGenerica.rpt")));
        // Dates are set around today, because the start-up check compares contracts with the
        // current date.
        const QDate oggi = QDate::currentDate();
        const qint64 scaduto = contratto(1, "Rossi", "2024-01-01", db::testoData(oggi.addYears(-1)),
                                         db::testoData(oggi.addDays(-1)), "In Corso");
        const qint64 corrente = contratto(2, "Bianchi", "2024-01-01", db::testoData(oggi.addYears(-1)),
                                          db::testoData(oggi.addYears(1)), "In Corso");
        // Both contracts began a year ago and have a 12-month expiry, so both fall due yesterday.
        // Only the state can then keep the first one off the print.
        for (const qint64 k : {scaduto, corrente})
            base().inserisci("TabellaScadenzeContratti",
                             {{"IndiceAssociato", k}, {"Scadenza", "12"}, {"DescrizioneScadenza", "Rinnovo"}});
        auto *f = Finestre::mostra<F_StatisticheContratti>();
        Griglia *g = griglia(f);
        // Contract 1 is listed second and is still green here, so the red found at the end comes
        // from the start-up's change.
        QCOMPARE(g->cellBackColor(2, ac::ColAl), QColor(0x80, 0xFF, 0x80));

        amb.copione().messaggio("ATTENZIONE, CI SONO DEI CONTRATTI SCADUTI IN DATA: " + oggi.toString("dd/MM/yyyy")
                                    + " . ARCHIVIARLI COME SCADUTI?",
                                Risposta::Si);
        // Runs while the archive is already open and showing the old state.
        Avviamento::ControllaContrattiScaduti();

        QStringList stampate;
        // Prepares what to do when "Command8" opens the expiry window: widen the range back to
        // yesterday, print, keep the printed lines and close it. It must be set before the click
        // below.
        amb.copione().finestra<F_StampaScadenze>([&](F_StampaScadenze &s) {
            c<QLineEdit>(&s, "DaData")->setText(oggi.addDays(-1).toString("dd/MM/yyyy"));
            Prova::clicca(&s, "Command1");
            stampate = Stampe::righe(base());
            Prova::clicca(&s, "Fine");
        });
        Prova::clicca(f, "Command8");
        // The three heading lines are skipped and exactly one expiry must follow. "Bianchi" has 7
        // letters, so 23 spaces fill the 30-character name column.
        QCOMPARE(stampate.mid(3), QStringList{oggi.addDays(-1).toString("dd/MM/yyyy") + "  Bianchi" + QString(23, u' ')
                                              + "Rinnovo"});
        // No search was pressed: closing the expiry window activates the archive again, and that
        // alone brings in the new state and colour.
        QCOMPARE(g->textMatrix(2, ac::ColStato), QStringLiteral("Scaduto"));
        QCOMPARE(g->cellBackColor(2, ac::ColAl), QColor(0xFF, 0x80, 0x80));
        QCOMPARE(g->cellBackColor(2, ac::ColDal), QColor(0xFF, 0x80, 0x80));
    }

    // Opening: the list's first screen is painted before its totals are read, beside the
    // window, which is handed over meanwhile.
    void primaLElencoPoiITotali()
    {
        Ambiente amb;
        for (int i = 1; i <= 100; ++i)
            contratto(i, QStringLiteral("Cliente %1").arg(i), "2024-01-01", "2024-01-01", "2024-12-31", "In Corso");
        // The record of steps must exist before the window is shown, or the first list read and
        // the first painting would be missed.
        Prova::Cronaca cronaca;
        auto *f = Finestre::mostra<F_StatisticheContratti>();
        // Waiting first ensures that the totals' read is in the record before its position is
        // looked up.
        QVERIFY(db::LetturaInDisparte::attendiTutte());
        const int elenco = cronaca.primo("LIMIT"), dipinta = cronaca.primo("dipinta");
        // Each position must be greater than the one before: list read, painting, totals. A totals
        // step that was not found would give no position after the painting and fail here as well.
        QVERIFY2(elenco >= 0 && dipinta > elenco && cronaca.primo("SUM(") > dipinta, qPrintable(cronaca.passi.join('\n')));
        QCOMPARE(totale(f, "TotaleMovimenti"), QStringLiteral("10.000,00 €"));
        // All 100 rows are in once the background reads are done, more than the 64 of a first
        // screen.
        QCOMPARE(griglia(f)->model()->rowCount(), 100);
    }
};

// Supplies main(). The class is defined in a .cpp file, so its moc output has to be included after
// it for the Q_OBJECT code to be built.
QTEST_MAIN(TestFinestraArchivioContratti)
#include "tst_f_statistichecontratti.moc"
