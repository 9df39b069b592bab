// The service calls linked to the contract sheet: the list and its totals read over the
// period asked, the print of what is shown, the call picked opened on its own sheet.
#include "contratti/PannelloInterventiCollegati.h"

#include "contratti/Contratti.h"
#include "core/AperturaSchede.h"
#include "core/Archivio.h"
#include "core/Aspetto.h"
#include "core/CasellaData.h"
#include "core/Eventi.h"
#include "core/Globali.h"
#include "core/StampaRighe.h"
#include "platform/Griglia.h"
#include "record/ControlliValori.h"
#include "record/Routines.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace contratti {

namespace {

// Opens the archive on each call, so it belongs inside an Archivio step, where a failure to open
// is handled like a failed query.
db::Database &archivio() { return Archivio::apri(); }

} // namespace

// The context is held by reference and must outlive the panel; the struct of control pointers is
// copied. Nothing is read from the database here: the list waits for
// AggiornaInterventiAssociati_Click.
PannelloInterventiCollegati::PannelloInterventiCollegati(ContestoContratto &contesto,
                                                         const CaselleInterventiCollegati &caselle, QObject *parent)
    : QObject(parent), m_contesto(contesto), ui(caselle)
{
    // Colours are written blue, green, red: 0xFFC0C0 gives red 192, green 192, blue 255, a pale
    // blue and not a pink.
    for (QWidget *w : {ui.DaData, ui.AData, ui.TotaleOre, ui.TotalePrezzoTecnici, ui.TotaleCompensiTecnici,
                       ui.TotaleInterventi})
        Aspetto::sfondo(w, 0xFFC0C0);
    // The button that opens a call follows the key box: a text that Val reads as 0 hides it.
    Eventi::change(ui.IndiceInterventoAssociato, [this] {
        ui.CaricaSchedaInterventoAssociato->setVisible(Val(ui.IndiceInterventoAssociato->text()) != 0);
    });
    connect(ui.Command7, &QAbstractButton::clicked, this, &PannelloInterventiCollegati::Command7_Click);
    connect(ui.Cerca, &QAbstractButton::clicked, this, &PannelloInterventiCollegati::AggiornaInterventiAssociati_Click);
    // Both dates are emptied before the list is read again, because the reading takes its period
    // from these boxes.
    connect(ui.Command8, &QAbstractButton::clicked, this, [this] {
        ui.DaData->clear();
        ui.AData->clear();
        AggiornaInterventiAssociati_Click();
    });
    connect(ui.CaricaSchedaInterventoAssociato, &QAbstractButton::clicked, this,
            &PannelloInterventiCollegati::CaricaSchedaInterventoAssociato_Click);
    CasellaData::collega(ui.DaData);
    CasellaData::collega(ui.AData);
    // The row and column of the signal are dropped: the handler asks the grid for its current row.
    connect(ui.GrigliaInterventiAssociati, &Griglia::click, this,
            [this](int, int) { GrigliaInterventiAssociati_Click(); });
    connect(ui.GrigliaInterventiAssociati, &Griglia::keyPress, this,
            &PannelloInterventiCollegati::GrigliaInterventiAssociati_KeyPress);
}

void PannelloInterventiCollegati::AggiornaInterventiAssociati_Click()
{
    // One set of conditions serves both the list and the totals, so the two cover the same
    // contract and period.
    Collegati c;
    // The contract the sheet would store: the number its box begins with.
    c.numeroContratto = core::interoIniziale(m_contesto.numeroContratto());
    c.da = LeggiData(ui.DaData->text());
    c.a = LeggiData(ui.AData->text());
    Griglia *g = ui.GrigliaInterventiAssociati;
    rileggi(g, interventiSql(c), interventiValori(c));
    TotaliCollegati t;
    // Totals are a quiet step: an error goes to the log, and the boxes are written only after the
    // whole reading has succeeded.
    if (Archivio::tentaInSilenzio([&] { t = totaliCollegati(archivio(), c); })) {
        // A missing total leaves its box empty, which keeps it apart from a total of 0, shown as
        // an amount.
        const auto valuta = [](const std::optional<double> &v) { return v ? FormattaValuta(*v) : QString(); };
        ui.TotaleOre->setText(t.ore ? numeroSemplice(*t.ore) : QString());
        ui.TotaleCompensiTecnici->setText(valuta(t.compensiTecnici));
        ui.TotalePrezzoTecnici->setText(valuta(t.prezzoTecnici));
        ui.TotaleInterventi->setText(valuta(t.interventi));
        // This total has no box on the form; it is kept here, already formatted, for
        // Command7_Click to print.
        m_totaleRiferimenti = valuta(t.riferimenti);
    }
    // Row 0 holds the headings, so the amounts start at row 1, and a list with no calls skips the
    // loop. Column 4 is "Totale" in the layout set just below.
    for (int r = 1; r < g->rows(); ++r)
        g->setTextMatrix(r, 4, FormattaValuta(ConvertiNumero(g->textMatrix(r, 4))));
    DimensionaGrigliaInterventiAssociati_Click();
}

void PannelloInterventiCollegati::DimensionaGrigliaInterventiAssociati_Click()
{
    // The order here must match the columns the query returns. Column 0, untitled and of width 0,
    // carries the call's key that the click handler reads, and column 4 is the one reformatted as
    // currency; a column inserted before either means changing those numbers too.
    static const std::vector<griglie::Colonna> colonne = {
        {QString(), 0},
        {QStringLiteral("N°"), 700, Griglia::numeroPiuLargo()},
        {QStringLiteral("Data"), 1200, Griglia::dataPiuLarga()},
        {QStringLiteral("Cliente"), 3000},
        {QStringLiteral("Totale"), 1200, Griglia::importoPiuLargo(), Qt::AlignRight | Qt::AlignVCenter},
        {QStringLiteral("Saldato"), 1200, QStringLiteral("Non Saldato")},
    };
    ui.GrigliaInterventiAssociati->impostaColonne(colonne);
}

void PannelloInterventiCollegati::GrigliaInterventiAssociati_Click()
{
    Griglia *g = ui.GrigliaInterventiAssociati;
    // Below 1 there is no call: row 0 is the headings.
    if (g->row() < 1)
        return;
    g->evidenziaRiga(Globali::RigaPrecedente, Globali::RigaCorrente);
    // The key passes through this box: CaricaSchedaInterventoAssociato_Click reads it from here,
    // not from the grid.
    ui.IndiceInterventoAssociato->setText(g->textMatrix(g->row(), 0));
}

void PannelloInterventiCollegati::GrigliaInterventiAssociati_KeyPress(int tasto)
{
    Griglia *g = ui.GrigliaInterventiAssociati;
    if (tasto != Eventi::Esc || g->row() < 1)
        return;
    g->setRowBackColor(g->row(), QColor());
    // Esc also empties the period and the totals, not just the call picked; the rows listed stay
    // until the next reading.
    PuliscicampiMovimentiAssociati();
}

// The total without a box is cleared along with the visible ones, otherwise a later print would
// still carry it.
void PannelloInterventiCollegati::PuliscicampiMovimentiAssociati()
{
    for (QLineEdit *e : {ui.IndiceInterventoAssociato, ui.DaData, ui.AData, ui.TotaleOre,
                         ui.TotaleCompensiTecnici, ui.TotalePrezzoTecnici, ui.TotaleInterventi})
        e->clear();
    m_totaleRiferimenti.clear();
}

void PannelloInterventiCollegati::CaricaSchedaInterventoAssociato_Click()
{
    // The key is read before the opening starts and captured by value. apriScheda runs the lambda
    // only once an already loaded sheet has agreed to be replaced, so a refusal leaves
    // IndiceInterventoDaAprire as it was.
    const qint32 chiave = qint32(core::intero(ui.IndiceInterventoAssociato->text()));
    if (chiave == 0)
        return;
    // The open sheet's own save question comes first.
    core::apriScheda(QStringLiteral("F_SchedaIntervento"), [chiave] { Globali::IndiceInterventoDaAprire = chiave; });
}

void PannelloInterventiCollegati::Command7_Click()
{
    // No query runs for the print: rows, widths, period and totals are taken from the screen as
    // they stand.
    const Griglia *g = ui.GrigliaInterventiAssociati;
    StampaCollegati s;
    // The number goes to the print as its whole text, while the list's query uses just the integer
    // it begins with.
    s.numeroContratto = m_contesto.numeroContratto();
    s.daData = ui.DaData->text();
    s.aData = ui.AData->text();
    s.totaleOre = ui.TotaleOre->text();
    s.totaleRiferimenti = m_totaleRiferimenti;
    // The technicians' figure printed is the price total; TotaleCompensiTecnici is not handed
    // over.
    s.totaleTecnici = ui.TotalePrezzoTecnici->text();
    s.totaleInterventi = ui.TotaleInterventi->text();
    Stampe::stampaGenerica(righeStampaCollegati(s, Stampe::celleGriglia(*g), Stampe::larghezzeGriglia(*g),
                                                QDate::currentDate()));
}

} // namespace contratti
