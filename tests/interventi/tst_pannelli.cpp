// The panels of the intervention sheet in a small window of their own: the entry
// row of each grid (add, take back, put back), the totals, the equipment
// selection narrowing the parts, the rows handed to the save, and the print.
#include "Ambiente.h"

#include "core/Finestre.h"
#include "core/Globali.h"
#include "interventi/PannelloScheda.h"
#include "interventi/SchedaIntervento.h"
#include "platform/Griglia.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace interventi;

// A stand-in of the sheet: what the panels ask of it, counted and set by the tests.
class FinestraPannelli : public Finestra, public ContestoScheda {
    Q_OBJECT
public:
    // Row index of the stored sheet, passed by the print tests to richiestaStampa. At its initial
    // 0 the request ends as NonRegistrata; any test that wants a printout must first set it to the
    // index returned by salva.
    qint64 scheda = 0;
    // Default-constructed it holds no rows, so until a test assigns a loaded sheet, Esc on the
    // expenses grid leaves just the header row.
    SchedaIntervento registrataOra;   // what Esc on a grid shows again
    qint64 cliente = 0;
    qint64 numero = 0;
    // Raised by the panels through impostaModificato and not lowered again by this window, so a
    // test that needs to see a second change has to reset it by hand.
    bool cambiata = false;
    int ricalcoli = 0;           // runs of the sheet price
    // Last text pushed by the parts panel. It is kept apart from the panel's own TotaleArticoli
    // box so that a test can tell the two outputs from each other.
    QString totaleArticoli2;
    // Texts the technicians' panel reads back when it works out a technician's pay and the entry
    // row has no hours of its own. Tests fill them before choosing the technician, otherwise the
    // pay would be computed from empty strings.
    QString durata, prezzoDurata;
    // The panels get the addresses of these two flags, not copies, so what a panel writes is at
    // once seen by the others. They are declared before pannelli and therefore exist before it is
    // built and outlive it.
    bool guardiaPropria = false;
    bool doppioClickProprio = false;
    // Must stay the last member: it receives *this while the window is still under construction,
    // and members are initialised in declaration order, so everything the callbacks touch is
    // already set up by then.
    PannelliScheda pannelli{*this};

    FinestraPannelli()
    {
        setObjectName(QStringLiteral("FinestraPannelli"));
        auto *l = new QVBoxLayout(this);
        // The list type is written out because a bare braced list can be deduced only from
        // elements of one identical type, while here the panels are handled through their common
        // QWidget base. Adding them to the window's layout also makes them its children.
        for (QWidget *w : std::initializer_list<QWidget *>{pannelli.apparecchiature(), pannelli.pezzi(),
                                                           pannelli.tecnici(), pannelli.riferimenti()})
            l->addWidget(w);
        // The mouse helpers click at pixel positions inside the grid viewports and do not scroll,
        // so the four stacked panels need enough room for their rows to be laid out in view.
        resize(1400, 1100);
    }

    bool modificato() const override { return cambiata; }
    void impostaModificato() override { cambiata = true; }
    // Computes nothing: the tests check how often the panels ask for a new sheet price, not the
    // price itself.
    void CalcolaTotaleIntervento() override { ++ricalcoli; }
    void impostaTotaleArticoli(const QString &t) override { totaleArticoli2 = t; }
    // Hands out the address of the member, so the flag has to be read and written through the
    // pointer; a returned value would give every panel a private state.
    bool *guardia() override { return &guardiaPropria; }
    bool *doppioClick() override { return &doppioClickProprio; }
    QString durataIntervento() const override { return durata; }
    QString prezzoDurataIntervento() const override { return prezzoDurata; }
    // Returned by reference, so a test that assigns registrataOra changes what the panels read on
    // their next call, without telling them.
    const SchedaIntervento &registrata() const override { return registrataOra; }
    // Fixed to true: the tests here run with a sheet price that follows the rows.
    bool prezzoCalcolato() const override { return true; }
};

namespace {

// Shorthand for looking up a control by object name in a window. W has to be the real widget class
// of that control, and the name plain Latin-1.
template <class W> W *c(QWidget *f, const char *nome)
{
    return Prova::controllo<W>(f, QString::fromLatin1(nome));
}

// Rectangle, in viewport coordinates, of the first visible cell of a row. Grid rows count from 1
// because row 0 is the header, while model rows count from 0, hence riga - 1. Zero-width columns
// are skipped: they are the hidden ones, and a hidden column gives an empty rectangle whose centre
// would hit nothing useful.
QRect cella(Griglia *g, int riga)
{
    int colonna = 0;
    while (colonna < g->cols() && g->colWidth(colonna) == 0)
        ++colonna;
    return g->visualRect(g->model()->index(riga - 1, colonna));
}

// Sent to the viewport, not to the grid, because an item view receives its mouse events there and
// cella() answers in viewport coordinates.
void clic(Griglia *g, int riga)
{
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cella(g, riga).center());
}

// Takes the row out of the grid into the entry row. Afterwards single clicks are ignored until a
// grid gets the focus, so a test that goes on clicking calls fuocoGriglia first.
void doppioClic(Griglia *g, int riga)
{
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cella(g, riga).center());
}

// The grid gets the focus again: clicks count once more after a double click.
void fuocoGriglia(Griglia *g)
{
    Prova::fuoco(g);
}

using Prova::colonna;

// Shows the window and waits until it is on screen, since focus and cell geometry are needed by
// the helpers above. The result of the wait is dropped on purpose: a timeout does not fail the
// test here, the later checks do.
FinestraPannelli *apri()
{
    auto *f = Finestre::mostra<FinestraPannelli>();
    if (f)
        (void)QTest::qWaitForWindowExposed(f);
    return f;
}

// Fills the technician entry row and inserts it with the button. The rate and hours boxes are
// emptied first because text typed into them would otherwise join what is there. The name is set
// by program, not typed and left, so no rates are looked up and the given ones stay.
void tecnico(FinestraPannelli *f, const QString &nome, const QString &prezzoOra, const QString &ore)
{
    c<QComboBox>(f, "Tecnico")->setEditText(nome);
    c<QLineEdit>(f, "PrezzoAdOraTecnicoAlCliente")->clear();
    Prova::digita(c<QLineEdit>(f, "PrezzoAdOraTecnicoAlCliente"), prezzoOra);
    c<QLineEdit>(f, "OreTecnico")->clear();
    Prova::digita(c<QLineEdit>(f, "OreTecnico"), ore);
    Prova::clicca(f, "InserisciTecnico");
}

// Inserts an expense by pressing Enter in the amount box, the other way in besides the
// InserisciRiferimento button. An empty amount is accepted and becomes 0,00.
void spesa(FinestraPannelli *f, const QString &descrizione, const QString &importo)
{
    c<QLineEdit>(f, "descrizione")->setText(descrizione);
    Prova::digita(c<QLineEdit>(f, "Spesa"), importo);
    Prova::invio(c<QLineEdit>(f, "Spesa"));
}

// Inserts a replaced part. Quantity and price are typed without clearing the boxes, so they must
// be empty on entry: a successful insert leaves them so, and a test that typed a quantity itself
// has to clear it before calling this.
void pezzo(FinestraPannelli *f, const QString &descrizione, const QString &qta, const QString &prezzo)
{
    c<QComboBox>(f, "DescrizioneArticolo")->setEditText(descrizione);
    Prova::digita(c<QLineEdit>(f, "Qta"), qta);
    Prova::digita(c<QLineEdit>(f, "PrezzoArticolo"), prezzo);
    Prova::clicca(f, "Ins");
}

// Stores an equipment movement and returns its index. Code and serial number come from the first
// three letters, so "Caldaia" gives C-Cal and SN-Cal. The owner is a text separate from the
// customer index: a row shows up for customer 7 when the owner is "7", while an empty owner keeps
// it out even though IndiceCliente is 7.
qint64 apparecchiatura(db::Database &db, qint64 cliente, const QString &proprietario, const QString &movimento,
                       const QString &descrizione)
{
    return db.inserisci("TabellaMovimentiArticoli",
                        {"Tipo", "IndiceCliente", "Proprietario", "TipoMovimento", "CodiceArticolo",
                         "DescrizioneArticolo", "Seriale", "Installatore"},
                        {QStringLiteral("Apparecchiature"), cliente, proprietario, movimento,
                         QStringLiteral("C-") + descrizione.left(3), descrizione, QStringLiteral("SN-") + descrizione.left(3),
                         QStringLiteral("Bianchi")});
}

} // namespace

// Each test builds its Ambiente first, as the database and the script of expected messages come
// from it, and opens the window after that. Grids are filled through mostraRighe, then driven
// through the controls as a user would. An expected message is put in the script before the click
// that raises it, because the click does not return until the message has been answered.
class TestPannelli : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this before each test and before each data row. The globals are shared by the
    // whole process, so values left by one test would otherwise reach the next.
    void init() { Globali::azzera(); }

    // Follows technicians through insert, positioned insert, taking out and putting back, and then
    // through the refusals. Order matters, since each block starts from the rows left by the one
    // before.
    void tecniciInserimentoRipresaTotali()
    {
        Ambiente amb;
        auto *f = apri();
        Griglia *g = c<Griglia>(f, "GrigliaTecnici");
        f->pannelli.mostraRighe(SchedaIntervento{});
        // rows() counts the header, so 1 means an empty grid. The total is then an empty text,
        // unlike the parts total, which shows 0,00.
        QCOMPARE(g->rows(), 1);
        QCOMPARE(c<QLineEdit>(f, "TotalePrezzoTecnici")->text(), QString());

        tecnico(f, "Rossi", "30", "2");
        tecnico(f, "Verdi", "40.5", "1");
        QCOMPARE(colonna(g, 4), (QStringList{"Rossi", "Verdi"}));
        // Rate by hours: 30 x 2 = 60,00 and 40,5 x 1 = 40,50, together 100,50.
        QCOMPARE(colonna(g, 7), (QStringList{"60,00", "40,50"}));
        QCOMPARE(c<QLineEdit>(f, "TotalePrezzoTecnici")->text(), QStringLiteral("100,50"));
        // One run for each insert; neither showing the empty sheet nor typing in the entry row
        // asks for the price.
        QCOMPARE(f->ricalcoli, 2);
        QVERIFY(c<QComboBox>(f, "Tecnico")->currentText().isEmpty());

        // A click keeps the row: the next technician goes in front of it.
        clic(g, 2);
        // The position box holds the clicked row, and the insert uses it as the new row's place:
        // Bianchi becomes row 2 and Verdi moves to 3. Column 2 holds the row numbers, which have
        // to be renumbered to stay 1, 2, 3.
        QCOMPARE(c<QLineEdit>(f, "IndiceRigaTecnici")->text(), QStringLiteral("2"));
        tecnico(f, "Bianchi", "10", "1");
        QCOMPARE(colonna(g, 4), (QStringList{"Rossi", "Bianchi", "Verdi"}));
        QCOMPARE(colonna(g, 2), (QStringList{"1", "2", "3"}));

        // Taken out into the entry row, then back at its place.
        fuocoGriglia(g);
        doppioClic(g, 2);
        QCOMPARE(colonna(g, 4), (QStringList{"Rossi", "Verdi"}));
        QCOMPARE(c<QComboBox>(f, "Tecnico")->currentText(), QStringLiteral("Bianchi"));
        QCOMPARE(c<QLineEdit>(f, "PrezzoTotaleTecnicoAlCliente")->text(), QStringLiteral("10,00"));
        // The row taken out no longer counts: 110,50 less the 10,00 of Bianchi.
        QCOMPARE(c<QLineEdit>(f, "TotalePrezzoTecnici")->text(), QStringLiteral("100,50"));
        // The count is taken after the double click, so that the check below measures the insert
        // alone, whatever the taking out added.
        const int prima = f->ricalcoli;
        Prova::clicca(f, "InserisciTecnico");
        QCOMPARE(colonna(g, 4), (QStringList{"Rossi", "Bianchi", "Verdi"}));
        QCOMPARE(colonna(g, 2), (QStringList{"1", "2", "3"}));
        QCOMPARE(c<QLineEdit>(f, "TotalePrezzoTecnici")->text(), QStringLiteral("110,50"));
        QCOMPARE(f->ricalcoli, prima + 1);

        // After a double click clicks wait for the focus to come back to a grid.
        doppioClic(g, 3);
        QCOMPARE(colonna(g, 4), (QStringList{"Rossi", "Bianchi"}));
        // Emptied so that an ignored click can be told from one that was obeyed: a click that
        // counted would write 1 here.
        c<QLineEdit>(f, "IndiceRigaTecnici")->clear();
        clic(g, 1);
        QVERIFY(c<QLineEdit>(f, "IndiceRigaTecnici")->text().isEmpty());

        // A name is required.
        f->pannelli.tecnici()->PulisciCampiTecnici();
        amb.copione().messaggio(QStringLiteral("INSERIRE IL NOME DEL TECNICO"));
        Prova::clicca(f, "InserisciTecnico");
        // Header plus Rossi and Bianchi: a refused insert adds nothing.
        QCOMPARE(g->rows(), 3);

        // A name the row cannot hold and hours in words are refused at the insert.
        c<QComboBox>(f, "Tecnico")->setEditText(QString(201, QLatin1Char('T')));
        amb.copione().messaggioCheIniziaCon(QStringLiteral("IL CAMPO Tecnico ACCETTA AL MASSIMO 200 CARATTERI"));
        Prova::clicca(f, "InserisciTecnico");
        // A valid name now, so that the check gets as far as the hours. setText bypasses any input
        // validation of the keyboard, which is how a word can get into a numeric box.
        c<QComboBox>(f, "Tecnico")->setEditText(QStringLiteral("Neri"));
        c<QLineEdit>(f, "OreTecnico")->setText(QStringLiteral("due"));
        amb.copione().messaggio(QStringLiteral("IL CAMPO Ore DEVE CONTENERE UN NUMERO"));
        Prova::clicca(f, "InserisciTecnico");
        // The refusal also moves the focus to the offending box, so the user can correct it
        // straight away.
        QCOMPARE(QApplication::focusWidget(), c<QLineEdit>(f, "OreTecnico"));
        QCOMPARE(g->rows(), 3);
    }

    // Covers both ways of bringing in a technician's stored rates, leaving the box after typing a
    // full name and picking from the list, and then the pay worked out from them.
    void tecnicoSceltoDallElenco()
    {
        Ambiente amb;
        // The customer rate has three decimals on purpose: 35.456 has to appear rounded as 35,46.
        // The percentage is set for Rossi and left null for Verdi.
        amb.db().inserisci("TabellaTecnici",
                           {"Tecnico", "Tipo", "PrezzoAdOraTecnico", "PrezzoAdOraTecnicoAlCliente", "PercentualeTecnico"},
                           {QStringLiteral("Rossi"), QStringLiteral("Interventi"), 12, 35.456, 10});
        amb.db().inserisci("TabellaTecnici", {"Tecnico", "Tipo", "PrezzoAdOraTecnico", "PrezzoAdOraTecnicoAlCliente"},
                           {QStringLiteral("Verdi"), QStringLiteral("Interventi"), 20, 40});
        auto *f = apri();
        // The sheet's duration and its price have to be in place before the choice, because the
        // pay checked below is worked out at that moment.
        f->durata = QStringLiteral("2");
        f->prezzoDurata = QStringLiteral("150");
        f->pannelli.tecnici()->CaricaTecnici_Click();
        auto *nome = c<QComboBox>(f, "Tecnico");
        QCOMPARE(nome->count(), 2);
        // The name typed whole and left brings its own rates.
        f->pannelli.mostraRighe(SchedaIntervento{});
        Prova::digita(nome, QStringLiteral("Verdi"));
        // Tab takes the focus away, and leaving the box is what starts the lookup of the rates;
        // the typing alone is not what is tested here.
        QTest::keyClick(nome, Qt::Key_Tab);
        QVERIFY(!nome->hasFocus());
        QCOMPARE(c<QLineEdit>(f, "PrezzoAdOraTecnico")->text(), QStringLiteral("20,00"));
        QCOMPARE(c<QLineEdit>(f, "PrezzoAdOraTecnicoAlCliente")->text(), QStringLiteral("40,00"));
        const int rossi = nome->findText(QStringLiteral("Rossi"));
        nome->setCurrentIndex(rossi);
        // Changing the index by program does not emit activated, the signal a user's choice sends,
        // so it is emitted by hand.
        emit nome->activated(rossi);
        QCOMPARE(c<QLineEdit>(f, "PrezzoAdOraTecnicoAlCliente")->text(), QStringLiteral("35,46"));
        QCOMPARE(c<QLineEdit>(f, "PrezzoAdOraTecnico")->text(), QStringLiteral("12,00"));
        QCOMPARE(c<QLineEdit>(f, "PercentualeTecnico")->text(), QStringLiteral("10"));
        // No hours were typed, so the sheet's figures are used: 12 x 2 hours = 24, plus 10 percent
        // of 150 = 15, gives 39,00.
        QCOMPARE(c<QLineEdit>(f, "CompensoDelTecnico")->text(), QStringLiteral("39,00"));
        QVERIFY(f->cambiata);

        // Typing the hours recomputes the row on the technician's own hours.
        c<QLineEdit>(f, "PrezzoAdOraTecnicoAlCliente")->setText(QStringLiteral("30"));
        Prova::digita(c<QLineEdit>(f, "OreTecnico"), QStringLiteral("1.5"));
        QCOMPARE(c<QLineEdit>(f, "OreTecnico")->text(), QStringLiteral("1,5"));
        QCOMPARE(c<QLineEdit>(f, "PrezzoTotaleTecnicoAlCliente")->text(), QStringLiteral("45,00"));
        // With hours of his own the sheet's duration no longer counts: 12 x 1,5 = 18, plus 10
        // percent of the row's 45,00 = 4,50, gives 22,50.
        QCOMPARE(c<QLineEdit>(f, "CompensoDelTecnico")->text(), QStringLiteral("22,50"));
    }

    // The same cycle for expenses, with two more cases: an insert position beyond the last row,
    // and Esc throwing away rows that were not stored.
    void speseInserimentoRipresaTotale()
    {
        Ambiente amb;
        auto *f = apri();
        Griglia *g = c<Griglia>(f, "GrigliaRiferimenti");
        f->pannelli.mostraRighe(SchedaIntervento{});
        QCOMPARE(c<QLineEdit>(f, "TotaleSpesa")->text(), QString());

        spesa(f, "Trasferta", "10");
        spesa(f, "Pedaggio", "20.5");
        spesa(f, "Parcheggio", "");
        // The point typed in 20.5 is read as a decimal comma, and the empty amount counts as zero,
        // so the total is 10 + 20,5 + 0 = 30,50.
        QCOMPARE(colonna(g, 5), (QStringList{"10,00", "20,50", "0,00"}));
        QCOMPARE(c<QLineEdit>(f, "TotaleSpesa")->text(), QStringLiteral("30,50"));

        fuocoGriglia(g);
        doppioClic(g, 2);
        QCOMPARE(colonna(g, 4), (QStringList{"Trasferta", "Parcheggio"}));
        QCOMPARE(c<QLineEdit>(f, "descrizione")->text(), QStringLiteral("Pedaggio"));
        QCOMPARE(c<QLineEdit>(f, "Spesa")->text(), QStringLiteral("20,50"));
        QCOMPARE(c<QLineEdit>(f, "TotaleSpesa")->text(), QStringLiteral("10,00"));
        // The row returns to place 2, between the other two, because taking it out also remembered
        // its position.
        Prova::clicca(f, "InserisciRiferimento");
        QCOMPARE(colonna(g, 4), (QStringList{"Trasferta", "Pedaggio", "Parcheggio"}));
        QCOMPARE(c<QLineEdit>(f, "TotaleSpesa")->text(), QStringLiteral("30,50"));

        // A position past the end appends.
        c<QLineEdit>(f, "IndiceRigaRiferimenti")->setText(QStringLiteral("9"));
        spesa(f, "Vitto", "5");
        QCOMPARE(colonna(g, 4).last(), QStringLiteral("Vitto"));

        amb.copione().messaggio(QStringLiteral("INSERIRE UNA DESCRIZIONE"));
        // The insert of Vitto emptied the entry row, so the description is missing here.
        Prova::clicca(f, "InserisciRiferimento");
        // Header plus four expenses; the count must stay the same through the refusals that
        // follow.
        QCOMPARE(g->rows(), 5);
        c<QLineEdit>(f, "descrizione")->setText(QString(251, QLatin1Char('d')));
        amb.copione().messaggioCheIniziaCon(QStringLiteral("IL CAMPO Descrizione ACCETTA AL MASSIMO 250 CARATTERI"));
        Prova::clicca(f, "InserisciRiferimento");
        c<QLineEdit>(f, "descrizione")->setText(QStringLiteral("Cena"));
        // The description is now acceptable, which lets the check reach the amount.
        c<QLineEdit>(f, "Spesa")->setText(QStringLiteral("venti"));
        amb.copione().messaggio(QStringLiteral("IL CAMPO Spesa DEVE CONTENERE UN NUMERO"));
        Prova::clicca(f, "InserisciRiferimento");
        QCOMPARE(g->rows(), 5);
        c<QLineEdit>(f, "descrizione")->clear();
        c<QLineEdit>(f, "Spesa")->clear();

        // Esc brings back the stored rows: none on a sheet never stored.
        Prova::fuoco(g);
        // registrataOra was never assigned, so the stored state shown again is an empty one: four
        // unsaved rows disappear and the total goes back to an empty text.
        QTest::keyClick(g, Qt::Key_Escape);
        QCOMPARE(g->rows(), 1);
        QCOMPARE(c<QLineEdit>(f, "TotaleSpesa")->text(), QString());
    }

    // Checks the quantity box and what it does to the serial number box, then the insert, taking
    // out and refusals of parts. Quantities may be fractional or negative.
    void pezziQuantitaConPuntoERipresa()
    {
        Ambiente amb;
        auto *f = apri();
        Griglia *g = c<Griglia>(f, "RigheArt");
        f->pannelli.mostraRighe(SchedaIntervento{});
        QCOMPARE(f->totaleArticoli2, QStringLiteral("0,00"));

        // A point typed in the quantity is a decimal comma, for the insert as for the serial rule.
        Prova::digita(c<QLineEdit>(f, "Qta"), QStringLiteral("1.5"));
        QCOMPARE(c<QLineEdit>(f, "Qta")->text(), QStringLiteral("1,5"));
        QVERIFY(c<QLineEdit>(f, "Seriale")->isEnabled());
        // pezzo() types without clearing, so the 1,5 left here would be joined by the next one.
        c<QLineEdit>(f, "Qta")->clear();
        pezzo(f, "Valvola", "1.5", "10");
        QCOMPARE(colonna(g, 8), (QStringList{"1,5"}));
        QCOMPARE(colonna(g, 9), (QStringList{"10,00"}));
        QCOMPARE(c<QLineEdit>(f, "TotaleArticoli")->text(), QStringLiteral("15,00"));
        // The same total goes to two places, the panel's own box and the sheet through
        // impostaTotaleArticoli; both have to agree.
        QCOMPARE(f->totaleArticoli2, QStringLiteral("15,00"));
        QVERIFY(f->cambiata);

        Prova::digita(c<QLineEdit>(f, "Qta"), QStringLiteral("2"));
        // A quantity of 2 closes the serial number box, and emptying the quantity opens it again;
        // 1,5 above left it open, which it would not if the point were dropped and the text read
        // as 15.
        QVERIFY(!c<QLineEdit>(f, "Seriale")->isEnabled());
        c<QLineEdit>(f, "Qta")->clear();
        QVERIFY(c<QLineEdit>(f, "Seriale")->isEnabled());

        pezzo(f, "Filtro", "2", "3");
        pezzo(f, "Guarnizione", "-1", "4");
        QCOMPARE(colonna(g, 7), (QStringList{"Valvola", "Filtro", "Guarnizione"}));
        // 1,5 x 10 = 15, plus 2 x 3 = 6, less 1 x 4 = 4, gives 17,00: a negative quantity lowers
        // the total.
        QCOMPARE(c<QLineEdit>(f, "TotaleArticoli")->text(), QStringLiteral("17,00"));

        fuocoGriglia(g);
        doppioClic(g, 1);
        QCOMPARE(colonna(g, 7), (QStringList{"Filtro", "Guarnizione"}));
        QCOMPARE(c<QComboBox>(f, "DescrizioneArticolo")->currentText(), QStringLiteral("Valvola"));
        QCOMPARE(c<QLineEdit>(f, "Qta")->text(), QStringLiteral("1,5"));
        // Without Valvola 6 - 4 = 2,00 is left. Putting it back restores row 1, not the end of the
        // grid, and the total of 17,00.
        QCOMPARE(c<QLineEdit>(f, "TotaleArticoli")->text(), QStringLiteral("2,00"));
        Prova::clicca(f, "Ins");
        QCOMPARE(colonna(g, 7), (QStringList{"Valvola", "Filtro", "Guarnizione"}));
        QCOMPARE(colonna(g, 2), (QStringList{"1", "2", "3"}));
        QCOMPARE(c<QLineEdit>(f, "TotaleArticoli")->text(), QStringLiteral("17,00"));

        // The entry row is empty after the insert. The description is asked for first, and the
        // quantity only once there is a description.
        amb.copione().messaggio(QStringLiteral("SELEZIONARE UN ARTICOLO"));
        Prova::clicca(f, "Ins");
        c<QComboBox>(f, "DescrizioneArticolo")->setEditText(QStringLiteral("Vite"));
        amb.copione().messaggio(QStringLiteral("INSERIRE LA QUANTITA'"));
        Prova::clicca(f, "Ins");
        QCOMPARE(g->rows(), 4);

        // What the row could not be saved with is refused at the insert, box by box.
        c<QLineEdit>(f, "Qta")->setText(QStringLiteral("99999999999999999999"));
        amb.copione().messaggio(QStringLiteral("IL CAMPO Qtà ACCETTA AL MASSIMO 9.999.999.999.999,99"));
        Prova::clicca(f, "Ins");
        QCOMPARE(QApplication::focusWidget(), c<QLineEdit>(f, "Qta"));
        // The quantity is corrected so that the check moves on to the serial number, 251
        // characters against a limit of 250.
        c<QLineEdit>(f, "Qta")->setText(QStringLiteral("1"));
        c<QLineEdit>(f, "Seriale")->setText(QString(251, QLatin1Char('S')));
        amb.copione().messaggioCheIniziaCon(QStringLiteral("IL CAMPO Seriale ACCETTA AL MASSIMO 250 CARATTERI"));
        Prova::clicca(f, "Ins");
        QCOMPARE(QApplication::focusWidget(), c<QLineEdit>(f, "Seriale"));
        QCOMPARE(g->rows(), 4);
    }

    // Entering the price-list box lists each stored list once, lowest first, a price
    // without a list number as an empty entry before them; the box keeps its text.
    void listiniAllIngresso()
    {
        Ambiente amb;
        for (const QVariant &numero : {QVariant(3), QVariant(1), QVariant(3), QVariant(), QVariant(12)})
            amb.db().inserisci("TabellaListino", {"IndiceArticolo", "NumeroListino", "Prezzo"}, {1, numero, 10});
        auto *f = apri();
        auto *listino = c<QComboBox>(f, "Listino");
        // Set before the focus arrives, to show that refilling the list does not replace the text
        // already in the box.
        listino->setEditText(QStringLiteral("3"));
        Prova::fuoco(listino);
        QStringList voci;
        for (int i = 0; i < listino->count(); ++i)
            voci << listino->itemText(i);
        // Five prices give four entries: the two 3s are merged and the missing number comes first.
        // 12 after 3 shows a numeric order; sorted as text it would stand before 3.
        QCOMPARE(voci, (QStringList{"", "1", "3", "12"}));
        QCOMPARE(listino->currentText(), QStringLiteral("3"));
        amb.db().esegui("DELETE FROM TabellaListino WHERE NumeroListino IS NULL");
        // The list is filled when the box is entered, so the focus has to go elsewhere and come
        // back before the deleted row can disappear from it.
        Prova::fuoco(c<QLineEdit>(f, "CodiceArticolo"));
        Prova::fuoco(listino);
        QCOMPARE(listino->count(), 3);
        QCOMPARE(listino->itemText(0), QStringLiteral("1"));
    }

    // Finds an article by its code and takes the price from the chosen list, then repeats the
    // price lookup with a list that has no price and with no list at all.
    void articoloPerCodiceConPrezzoDelListino()
    {
        Ambiente amb;
        // The apostrophe in the code checks that the lookup does not break on a quote character in
        // the typed text.
        const qint64 art = amb.db().inserisci("TabellaArticoli", {"CodiceArticolo", "DescrizioneArticolo", "Apparecchiatura"},
                                              {QStringLiteral("V'1"), QStringLiteral("Valvola"), 0});
        amb.db().inserisci("TabellaListino", {"IndiceArticolo", "NumeroListino", "Prezzo"}, {art, 2, 12.5});
        amb.db().inserisci("TabellaListino", {"IndiceArticolo", "NumeroListino", "Prezzo"}, {art, 1, 9});
        auto *f = apri();
        auto *codice = c<QLineEdit>(f, "CodiceArticolo");
        auto *listino = c<QComboBox>(f, "Listino");
        // The list is chosen before Enter, because the article lookup brings the price along with
        // it.
        listino->setEditText(QStringLiteral("2"));
        codice->setText(QStringLiteral("V'1"));
        Prova::invio(codice);
        QCOMPARE(c<QComboBox>(f, "DescrizioneArticolo")->currentText(), QStringLiteral("Valvola"));
        QCOMPARE(c<QComboBox>(f, "IndiceArticolo")->currentText(), QString::number(art));
        // The entry box shows the price as it is, 12,5; the two decimals appear once the row is in
        // the grid.
        QCOMPARE(c<QLineEdit>(f, "PrezzoArticolo")->text(), QStringLiteral("12,5"));

        listino->setEditText(QStringLiteral("3"));
        f->pannelli.pezzi()->CaricaPrezzoArticolo();
        // A list without a price for this article empties the box, so the 12,5 of the previous
        // list cannot be inserted by mistake.
        QVERIFY(c<QLineEdit>(f, "PrezzoArticolo")->text().isEmpty());
        listino->setEditText(QString());
        f->pannelli.pezzi()->CaricaPrezzoArticolo();
        // With no list chosen the price stored under list 1 is used.
        QCOMPARE(c<QLineEdit>(f, "PrezzoArticolo")->text(), QStringLiteral("9"));
    }

    // The piece the call was done on, chosen with the keys: the arrows go to it, Enter
    // or Space chooses it as a click does.
    void apparecchiaturaDaTastiera()
    {
        Ambiente amb;
        db::Database &db = amb.db();
        const qint64 a1 = apparecchiatura(db, 7, "7", "Assegnazione a Cliente", "Caldaia");
        const qint64 a2 = apparecchiatura(db, 7, "7", "Altro Cliente", "Zanzariera");
        auto *f = apri();
        Griglia *app = c<Griglia>(f, "Griglia");
        f->pannelli.mostraRighe(SchedaIntervento{});
        f->cliente = 7;
        f->pannelli.clienteCambiato(7);
        // The later movement is listed first, so a2 is on row 1 and a1 on row 2; the row numbers
        // below depend on this.
        QCOMPARE(colonna(app, 4), (QStringList{"Zanzariera", "Caldaia"}));
        Prova::fuoco(app);
        // Places the current cell without choosing anything, so that the arrow has a known
        // starting point.
        app->setRow(1);
        app->setCol(4);
        // Keys go to whichever widget has the focus, as real ones do, so the test would also
        // notice the focus leaving the grid.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        // Moving to a row is not choosing it: the selected piece stays empty until Enter or Space.
        QVERIFY(c<QLineEdit>(f, "IndiceApparecchiatura")->text().isEmpty());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(c<QLineEdit>(f, "IndiceApparecchiatura")->text(), QString::number(a1));
        QCOMPARE(app->textMatrix(2, 8), QStringLiteral("   X"));
        QVERIFY(!c<QPlainTextEdit>(f, "NoteInterventoApparecchiatura")->isHidden());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(c<QLineEdit>(f, "IndiceApparecchiatura")->text(), QString::number(a2));
        QCOMPARE(app->textMatrix(1, 8), QStringLiteral("   X"));
        // Choosing another piece moves the mark in column 8, so two rows are not marked together.
        QVERIFY(app->textMatrix(2, 8).isEmpty());
    }

    // Selecting a piece filters the parts grid to those fitted to it. The filter only hides rows:
    // the test ends by checking that the save still collects them all and that they come back
    // after loading.
    void apparecchiatureRestringonoIPezzi()
    {
        Ambiente amb;
        db::Database &db = amb.db();
        const qint64 a1 = apparecchiatura(db, 7, "7", "Assegnazione a Cliente", "Caldaia");
        const qint64 a2 = apparecchiatura(db, 7, "7", "Altro Cliente", "Zanzariera");
        apparecchiatura(db, 7, "", "Rottamazione", "Bruciatore");       // scrapped: owned by nobody
        apparecchiatura(db, 7, "", "Assegnazione a Cliente", "Stufa");   // moved on
        apparecchiatura(db, 8, "8", "Assegnazione a Cliente", "Pompa");  // another customer's
        auto *f = apri();
        Griglia *app = c<Griglia>(f, "Griglia");
        Griglia *pezzi = c<Griglia>(f, "RigheArt");

        f->pannelli.mostraRighe(SchedaIntervento{});
        // Without a customer there is no equipment to list, just the header.
        QCOMPARE(app->rows(), 1);
        f->cliente = 7;
        f->pannelli.clienteCambiato(7);
        // Three of the five movements stay out: two have no owner and one belongs to customer 8.
        QCOMPARE(colonna(app, 4), (QStringList{"Zanzariera", "Caldaia"}));
        QVERIFY(c<QPlainTextEdit>(f, "NoteInterventoApparecchiatura")->isHidden());

        // A part added while a piece is selected is fitted to it.
        clic(app, 2);
        QCOMPARE(c<QLineEdit>(f, "IndiceApparecchiatura")->text(), QString::number(a1));
        QCOMPARE(app->textMatrix(2, 8), QStringLiteral("   X"));
        QVERIFY(!c<QPlainTextEdit>(f, "NoteInterventoApparecchiatura")->isHidden());
        QVERIFY(c<QGroupBox>(f, "Frame6")->title().endsWith(QStringLiteral(" all'apparecchiatura selezionata")));
        c<QPlainTextEdit>(f, "NoteInterventoApparecchiatura")->setPlainText(QStringLiteral("Pulita"));
        auto *fatto = c<QCheckBox>(f, "InterventoEffettuatoApparecchiatura");
        // Clicked near the left edge, on the tick box itself, because the centre of a wide check
        // box can fall outside the area that reacts.
        QTest::mouseClick(fatto, Qt::LeftButton, {}, QPoint(5, fatto->height() / 2));
        QVERIFY(fatto->isChecked());
        // Note and tick are written to the row of the selected piece as they change, in columns 9
        // and 10, with no button to confirm them.
        QCOMPARE(app->textMatrix(2, 9), QStringLiteral("Pulita"));
        QCOMPARE(app->textMatrix(2, 10), QStringLiteral("1"));
        pezzo(f, "Ugello", "1", "5");
        // Column 11 links the part to its piece: a1 while that one is selected, "0" when a part is
        // added with no selection, as Tubo is below.
        QCOMPARE(pezzi->textMatrix(1, 11), QString::number(a1));

        // Drops the selection, which also takes the addition off the group title.
        Prova::clicca(f, "Command7");
        QVERIFY(c<QLineEdit>(f, "IndiceApparecchiatura")->text().isEmpty());
        QCOMPARE(c<QGroupBox>(f, "Frame6")->title(), QStringLiteral("Pezzi Sostituiti"));
        pezzo(f, "Tubo", "1", "2");
        QCOMPARE(pezzi->textMatrix(2, 11), QStringLiteral("0"));
        QVERIFY(!pezzi->rigaNascosta(1) && !pezzi->rigaNascosta(2));

        // Another piece shows only its own parts: none here.
        clic(app, 1);
        QCOMPARE(c<QLineEdit>(f, "IndiceApparecchiatura")->text(), QString::number(a2));
        QVERIFY(pezzi->rigaNascosta(1));
        // Tubo is hidden too: a part linked to no piece does not belong to a selected one.
        QVERIFY(pezzi->rigaNascosta(2));
        QVERIFY(c<QPlainTextEdit>(f, "NoteInterventoApparecchiatura")->toPlainText().isEmpty());
        clic(app, 2);
        QVERIFY(!pezzi->rigaNascosta(1));
        QVERIFY(pezzi->rigaNascosta(2));
        // The note is read back from the grid row; it was emptied on screen when the other piece
        // was chosen.
        QCOMPARE(c<QPlainTextEdit>(f, "NoteInterventoApparecchiatura")->toPlainText(), QStringLiteral("Pulita"));
        Prova::fuoco(app);
        // On the equipment grid Esc ends the selection and shows all parts again, so the save
        // below starts with nothing hidden.
        QTest::keyClick(app, Qt::Key_Escape);
        QVERIFY(!pezzi->rigaNascosta(1) && !pezzi->rigaNascosta(2));

        // The save takes every row, hidden or not, and the stored sheet shows them back.
        SchedaIntervento s = nuovaScheda(db, QDateTime::currentDateTime(), 0);
        s.cliente = QStringLiteral("Cliente Sette");
        f->pannelli.tecnici();
        tecnico(f, "Rossi", "30", "2");
        spesa(f, "Trasferta", "10");
        // Copies the grid rows into the sheet, which until now holds just the header data; salva
        // would otherwise store a sheet without them.
        f->pannelli.raccogliRighe(s);
        QCOMPARE(int(s.articoli.size()), 2);
        QCOMPARE(int(s.apparecchiature.size()), 2);
        const Salvataggio salvato = salva(db, s);
        QCOMPARE(salvato.esito, Esito::Registrata);
        // The stored sheet is read again from the database instead of reusing s, so what is shown
        // has really been through the save.
        f->registrataOra = *carica(db, salvato.indice);
        f->pannelli.mostraRighe(f->registrataOra);
        QCOMPARE(colonna(app, 4), (QStringList{"Zanzariera", "Caldaia"}));
        QCOMPARE(colonna(app, 9), (QStringList{"", "Pulita"}));
        // Row 2 is the piece ticked as done, and it gets its own background colour.
        QCOMPARE(app->cellBackColor(2, 4), QColor(0xFF, 0xFF, 0xC0));
        QCOMPARE(colonna(pezzi, 7), (QStringList{"Ugello", "Tubo"}));
        QCOMPARE(colonna(c<Griglia>(f, "GrigliaTecnici"), 4), (QStringList{"Rossi"}));
        QCOMPARE(c<QLineEdit>(f, "TotaleSpesa")->text(), QStringLiteral("10,00"));
    }

    // The cases cover the choice of the report: a sheet with parts, the basic print asked for, and
    // a sheet with neither.
    void stampaSceltaDalleRigheRegistrate_data()
    {
        QTest::addColumn<bool>("conPezzo");
        QTest::addColumn<bool>("stampaBase");
        QTest::addColumn<QString>("modello");
        QTest::newRow("pezzi") << true << false << "schedaintervento3.rpt";
        QTest::newRow("base") << false << true << "schedaintervento.rpt";
        QTest::newRow("senza articoli") << false << false << "schedaintervento2senzaarticoli.rpt";
    }

    void stampaSceltaDalleRigheRegistrate()
    {
        QFETCH(bool, conPezzo);
        QFETCH(bool, stampaBase);
        QFETCH(QString, modello);
        Ambiente amb;
        // All three reports are put in place in every case, so a wrong choice shows up as a wrong
        // document name and not as a missing file.
        for (const char *m : {"schedaintervento.rpt", "schedaintervento2senzaarticoli.rpt", "schedaintervento3.rpt"})
            QVERIFY(amb.copiaRisorsa(QString::fromLatin1(m)));
        db::Database &db = amb.db();
        auto *f = apri();
        SchedaIntervento s = nuovaScheda(db, QDateTime::currentDateTime(), 0);
        s.numeroIntervento = 4321;
        s.cliente = QStringLiteral("Termotecnica Zeta");
        f->pannelli.mostraRighe(SchedaIntervento{});
        if (conPezzo)
            pezzo(f, "Valvola termostatica", "2", "7.5");
        // Order matters: the rows are collected, saved and loaded again before printing, so the
        // report is chosen from stored rows and not from what was typed.
        f->pannelli.raccogliRighe(s);
        const Salvataggio salvato = salva(db, s);
        QCOMPARE(salvato.esito, Esito::Registrata);
        f->scheda = salvato.indice;
        f->numero = 4321;
        f->pannelli.mostraRighe(*carica(db, salvato.indice));

        // Direct print counts as a chosen type; with neither this nor the preview the request
        // would be refused.
        OpzioniStampaScheda o;
        o.diretta = true;
        o.conPrezzi = true;
        o.stampaBase = stampaBase;
        QCOMPARE(stampaScheda(f->pannelli.richiestaStampa(f->scheda, f->numero, o)), EsitoStampaScheda::Stampata);
        QCOMPARE(amb.copione().stampe().size(), 1);
        QCOMPARE(amb.copione().stampe().first().documento, modello);
        // Saved as a PDF, each call proposes its own file in the user's documents.
        QCOMPARE(amb.copione().stampe().first().filePdf, QDir(Prova::cartellaDocumenti()).filePath(QStringLiteral("Scheda intervento 4321.pdf")));
        // The text is read out of the PDF produced, which shows that number, customer and part
        // really reach the page and not just the print request.
        const QString testo = Prova::testoPdf(amb.copione().filePdf().first());
        QVERIFY2(testo.contains(QStringLiteral("4321")), qPrintable(testo));
        QVERIFY2(testo.contains(QStringLiteral("Termotecnica Zeta")), qPrintable(testo));
        if (conPezzo) {
            QVERIFY2(testo.contains(QStringLiteral("Valvola termostatica")), qPrintable(testo));
            QVERIFY(testo.contains(QStringLiteral("7,50")));
        }
    }

    // The two refusals of a print. Neither may leave anything in the list of prints.
    void stampaSenzaTipoOSenzaScheda()
    {
        Ambiente amb;
        auto *f = apri();
        OpzioniStampaScheda o;
        o.diretta = true;
        // The sheet index is still 0. No message is expected in the script for this case, the
        // result alone tells the caller.
        QCOMPARE(stampaScheda(f->pannelli.richiestaStampa(f->scheda, f->numero, o)), EsitoStampaScheda::NonRegistrata);
        // No sheet 5 exists in the database, yet the answer is about the print type: that is
        // checked before the sheet is looked for.
        f->scheda = 5;
        amb.copione().messaggio(QString::fromLatin1(MessaggioTipoStampa));
        QCOMPARE(stampaScheda(f->pannelli.richiestaStampa(f->scheda, f->numero, OpzioniStampaScheda{})), EsitoStampaScheda::TipoNonScelto);
        QVERIFY(amb.copione().stampe().isEmpty());
    }

    // A long note on serviced equipment wraps inside the page instead of running past
    // its right edge.
    void notaLungaNellaPagina()
    {
        Ambiente amb;
        QVERIFY(amb.copiaRisorsa(QStringLiteral("schedaintervento3.rpt")));
        db::Database &db = amb.db();
        SchedaIntervento s = nuovaScheda(db, QDateTime::currentDateTime(), 0);
        s.numeroIntervento = 4322;
        s.cliente = QStringLiteral("Termotecnica Zeta");
        // One part is enough to have schedaintervento3.rpt chosen, the only report copied for this
        // test.
        s.articoli.push_back({0, "Vendita", "VLV", "Valvola", 1, 7.5, "", 0});
        const Salvataggio salvato = salva(db, s);
        QCOMPARE(salvato.esito, Esito::Registrata);

        // The equipment goes straight into the print request and is not stored with the sheet; the
        // final "1" marks it as serviced.
        RigaApparecchiatura app{QStringLiteral("9"), "CLD", QStringLiteral("Caldaia murale"), "SN1", {}, {}, {}, "1"};
        for (int i = 0; i < 14; ++i) // one stored line of 196 characters
            app.note += QStringLiteral("passaggio%1 ").arg(i, 2, 10, QLatin1Char('0'));
        RichiestaStampaScheda r;
        r.indice = salvato.indice;
        r.numeroIntervento = 4322;
        r.apparecchiature = {app};
        r.diretta = true;
        QCOMPARE(stampaScheda(r), EsitoStampaScheda::Stampata);
        QCOMPARE(amb.copione().stampe().first().documento, QStringLiteral("schedaintervento3.rpt"));
        const QString testo = Prova::testoPdf(amb.copione().filePdf().first());
        // Each word from passaggio00 to passaggio13 is looked for by itself, because a line may
        // break between any two of them.
        for (int i = 0; i < 14; ++i)
            QVERIFY2(testo.contains(QStringLiteral("passaggio%1").arg(i, 2, 10, QLatin1Char('0'))), qPrintable(testo));
    }

    // The options are written by separate functions and read back together. The first flag of
    // salvaDestinazione is the preview and the second the direct print; the values differ within
    // each pair, so a swap would be noticed.
    void opzioniDiStampaSalvate()
    {
        Ambiente amb;
        salvaConPrezzi(true);
        salvaStampaBase(false);
        salvaDestinazione(false, true);
        // Read straight from the table, as the variable names and the "1" and "0" texts are the
        // stored form: changing them would lose the choices users have already saved.
        QCOMPARE(amb.db().scalare("SELECT ValoreStringa FROM Variabili WHERE NomeVar = 'F_SchedaIntervento_ConPrezzi'").toString(),
                 QStringLiteral("1"));
        QCOMPARE(amb.db().scalare("SELECT ValoreStringa FROM Variabili WHERE NomeVar = 'F_SchedaIntervento_StampaBase'").toString(),
                 QStringLiteral("0"));
        const OpzioniStampaScheda o = leggiOpzioniStampa();
        QVERIFY(o.conPrezzi && !o.stampaBase && !o.conAnteprima && o.diretta);
    }
};

// Supplies main() with the application object that the widgets need. The moc file has to be
// included after it because the Q_OBJECT classes are declared in this source and not in a header.
QTEST_MAIN(TestPannelli)
#include "tst_pannelli.moc"
