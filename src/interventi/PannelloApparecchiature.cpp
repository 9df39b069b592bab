/*
 * Fills a grid with the pieces of equipment of a sheet and lets the user pick one to edit its note
 * and its "work done" mark. The grid is the working store: mostra writes the rows, the two edit
 * boxes write straight into the marked row, and righe and righeMostrate read the cells back. The
 * selection lives in two places, the hidden IndiceApparecchiatura box, whose change sends
 * selezioneCambiata, and the mark in column 8, which tells the edit handlers where to write. That
 * mark has to be moved or removed before the note box is filled or emptied.
 */
#include "interventi/PannelloApparecchiature.h"
#include "ui_PannelloApparecchiature.h"

#include "record/ControlliValori.h"
#include "core/Archivio.h"
#include "core/Aspetto.h"
#include "core/Eventi.h"
#include "core/Globali.h"
#include "record/Routines.h"
#include "platform/Dialoghi.h"

namespace interventi {

namespace {

// The grid's columns: the piece's key, what the register says of it, the selection
// mark (8), the note and the "work done" mark.
const QStringList ColonneRighe = {"IndiceApparecchiatura", "IndiceIntervento", "Vuoto", "CodiceArticolo",
                                  "DescrizioneArticolo", "Seriale", "DataCollaudo", "Installatore", "Vuoto",
                                  "NoteInterventoApparecchiatura", "InterventoEffettuatoApparecchiatura"};
const int ColonneGriglia = int(ColonneRighe.size());
// The edit handlers compare a cell of column 8 with this whole text, blanks included, so the mark
// has to be written from this constant.
const QString Segno = QStringLiteral("   X");
const QString Didascalia = QStringLiteral("Pezzi Sostituiti");

const QColor ColoreServita = Aspetto::colore(0xC0FFFF);
const QColor ColoreSelezionata = Aspetto::colore(0x8080FF);

// Keys and the work mark are kept as cell text; the empty box of a panel without selection reads
// as 0.
qint64 chiave(const QString &testo)
{
    return core::intero(testo);
}

} // namespace

PannelloApparecchiature::PannelloApparecchiature(ContestoScheda &contesto, QWidget *parent)
    : QWidget(parent), ui(new Ui::PannelloApparecchiature), m_contesto(contesto)
{
    ui->setupUi(this);
    ui->IndiceApparecchiatura->hide();
    ui->Griglia->setCols(ColonneGriglia);

    Eventi::mouseUp(ui->Griglia, [this](Qt::MouseButton) { Griglia_MouseUp(); });
    // The arrows go to a piece, Enter or Space chooses it as a click does.
    Eventi::keyPress(ui->Griglia, [this](int &tasto) {
        if (tasto == Eventi::Esc)
            Command7_Click();
        else if (tasto == Eventi::Invio || tasto == ' ')
            Griglia_MouseUp();
    });
    Eventi::click(ui->Command7, this, &PannelloApparecchiature::Command7_Click);
    Eventi::change(ui->NoteInterventoApparecchiatura, this,
                   &PannelloApparecchiature::NoteInterventoApparecchiatura_Change);
    Eventi::keyPress(ui->NoteInterventoApparecchiatura, [this](int &) { m_contesto.impostaModificato(); });
    // The user's click only, once the box has changed: showing a row's mark is no edit.
    connect(ui->InterventoEffettuatoApparecchiatura, &QCheckBox::clicked, this,
            &PannelloApparecchiature::InterventoEffettuatoApparecchiatura_MouseUp);
    // Setting or clearing the hidden box is what announces the selection, so no method emits
    // selezioneCambiata itself.
    Eventi::change(ui->IndiceApparecchiatura, [this] { emit selezioneCambiata(selezionata()); });

    PulisciCampiApparecchiatura();
    DimensionaGrigliaApparecchiature_Click();
}

PannelloApparecchiature::~PannelloApparecchiature()
{
    delete ui;
}

// A piece whose nelRegistro is false gets no row, so positions can shift: with the second of three
// left out, the third lands on grid row 2. Column 8 comes in empty, so no row is marked
// afterwards.
void PannelloApparecchiature::mostra(const std::vector<ApparecchiaturaIntervento> &righe)
{
    Griglia &g = *ui->Griglia;
    g.hide();
    db::Risultato celle;
    celle.campi = ColonneRighe;
    for (const auto &a : righe)
        if (a.nelRegistro)
            celle.righe.push_back({a.indiceApparecchiatura, {}, {}, a.codiceArticolo, a.descrizioneArticolo, a.seriale,
                                   a.dataCollaudo, a.installatore, {}, a.noteInterventoApparecchiatura,
                                   a.interventoEffettuatoApparecchiatura});
    g.riempi(celle);
    g.setCols(ColonneGriglia);
    coloraServite();
    g.show();
    DimensionaGrigliaApparecchiature_Click();
}

// Works from column 10 alone: 1 gives the served colour, anything else an invalid QColor, which
// means no colour of its own. It also wipes the highlight of a selected row, so a caller that
// wants one paints it afterwards.
void PannelloApparecchiature::coloraServite()
{
    Griglia &g = *ui->Griglia;
    for (int r = 1; r < g.rows(); ++r)
        g.setRowBackColor(r, chiave(g.textMatrix(r, 10)) == 1 ? ColoreServita : QColor());
}

// One entry for each name in ColonneRighe, in the same order. Width 0 hides a column, but its
// cells are still read and written by number.
void PannelloApparecchiature::DimensionaGrigliaApparecchiature_Click()
{
    static const std::vector<griglie::Colonna> colonne = {
        {QString(), 0},
        {QString(), 0},
        {QString(), 0},
        {QStringLiteral("Cod.Art"), 1400},
        {QStringLiteral("Descrizione"), 4200},
        {QStringLiteral("Seriale"), 1500},
        {QStringLiteral("Data Collaudo"), 1400},
        {QStringLiteral("Installatore"), 2000},
        {QStringLiteral("--X--"), 500},
        {QString(), 0},
        {QString(), 0},
    };
    ui->Griglia->impostaColonne(colonne);
}

// Works on the grid's current row, so click and keyboard share this path. The plain caption goes
// out first, and with no data row current (below 1) that is all that happens.
void PannelloApparecchiature::Griglia_MouseUp()
{
    Griglia &g = *ui->Griglia;
    emit didascaliaPezzi(Didascalia);
    const int riga = g.row();
    if (riga < 1)
        return;
    ui->IndiceApparecchiatura->setText(QString::number(chiave(g.textMatrix(riga, 0))));
    // The old mark goes before the note box is filled, because filling it runs
    // NoteInterventoApparecchiatura_Change, which writes into the marked rows. With row 2 marked
    // and row 5 clicked, row 2 would otherwise receive the note of row 5.
    for (int r = 1; r < g.rows(); ++r)
        g.setTextMatrix(r, 8, QString());
    g.setTextMatrix(riga, 8, Segno);
    emit didascaliaPezzi(Didascalia + QStringLiteral(" all'apparecchiatura selezionata"));
    ui->NoteInterventoApparecchiatura->setPlainText(g.textMatrix(riga, 9));
    ui->InterventoEffettuatoApparecchiatura->setChecked(chiave(g.textMatrix(riga, 10)) == 1);
    ui->NoteInterventoApparecchiatura->show();
    ui->InterventoEffettuatoApparecchiatura->show();
    ui->Label9->show();
    // The clicked row takes the highlight; the others show whether they were served.
    coloraServite();
    g.setRowBackColor(riga, ColoreSelezionata);
    Globali::RigaCorrente = riga;
    Globali::RigaPrecedente = riga;
}

// Runs when the program fills the box as well as when the user types, so it does not flag the
// sheet as modified; the key press handler does that. With no row marked it writes nothing.
void PannelloApparecchiature::NoteInterventoApparecchiatura_Change()
{
    Griglia &g = *ui->Griglia;
    for (int r = 1; r < g.rows(); ++r)
        if (g.textMatrix(r, 8) == Segno)
            g.setTextMatrix(r, 9, ui->NoteInterventoApparecchiatura->toPlainText());
}

// Stores the text that coloraServite and righe read back as a number. The row keeps its selection
// colour until coloraServite runs again.
void PannelloApparecchiature::InterventoEffettuatoApparecchiatura_MouseUp()
{
    Griglia &g = *ui->Griglia;
    const QString valore = ui->InterventoEffettuatoApparecchiatura->isChecked() ? QStringLiteral("1")
                                                                                 : QStringLiteral("0");
    for (int r = 1; r < g.rows(); ++r)
        if (g.textMatrix(r, 8) == Segno)
            g.setTextMatrix(r, 10, valore);
    m_contesto.impostaModificato();
}

// Drops the selection. The marks are cleared before the boxes: PulisciCampiApparecchiatura empties
// the note box, and a row still marked would have its note overwritten with that empty text.
void PannelloApparecchiature::Command7_Click()
{
    Griglia &g = *ui->Griglia;
    if (g.row() < 1)
        return;
    coloraServite();
    for (int r = 1; r < g.rows(); ++r)
        g.setTextMatrix(r, 8, QString());
    PulisciCampiApparecchiatura();
}

// Expects that no row is marked any more. Clearing the hidden key announces selection 0, while
// setChecked emits no clicked signal and so leaves column 10 alone.
void PannelloApparecchiature::PulisciCampiApparecchiatura()
{
    ui->NoteInterventoApparecchiatura->hide();
    ui->InterventoEffettuatoApparecchiatura->hide();
    ui->Label9->hide();
    ui->NoteInterventoApparecchiatura->setPlainText(QString());
    ui->InterventoEffettuatoApparecchiatura->setChecked(false);
    ui->IndiceApparecchiatura->clear();
    emit didascaliaPezzi(Didascalia);
}

qint64 PannelloApparecchiature::selezionata() const
{
    return chiave(ui->IndiceApparecchiatura->text());
}

// The braces fill the record by position, so the order of the cells has to follow its fields.
// Pieces that mostra left out are not returned.
std::vector<ApparecchiaturaIntervento> PannelloApparecchiature::righe() const
{
    std::vector<ApparecchiaturaIntervento> v;
    const Griglia &g = *ui->Griglia;
    for (int r = 1; r < g.rows(); ++r)
        v.push_back({chiave(g.textMatrix(r, 0)), g.textMatrix(r, 9), chiave(g.textMatrix(r, 10)), g.textMatrix(r, 3),
                     g.textMatrix(r, 4), g.textMatrix(r, 5), LeggiData(g.textMatrix(r, 6)), g.textMatrix(r, 7)});
    return v;
}

// Passes the cell texts on unconverted, the date and the work mark included.
QList<RigaApparecchiatura> PannelloApparecchiature::righeMostrate() const
{
    QList<RigaApparecchiatura> v;
    const Griglia &g = *ui->Griglia;
    for (int r = 1; r < g.rows(); ++r)
        v << RigaApparecchiatura{g.textMatrix(r, 0), g.textMatrix(r, 3), g.textMatrix(r, 4), g.textMatrix(r, 5),
                                 g.textMatrix(r, 6), g.textMatrix(r, 7), g.textMatrix(r, 9), g.textMatrix(r, 10)};
    return v;
}

} // namespace interventi
