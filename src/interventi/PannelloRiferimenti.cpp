/*
 * Handles the expenses of a sheet: a row of entry boxes, a grid and a total. mostra fills the grid
 * from stored rows, while InserisciRiferimento_Click checks the boxes and has m_riga write them
 * into the grid through the scrivi callback. FormattaGrigliaRiferimenti then rebuilds the amounts
 * and the total from the grid's own text, so the grid is the working copy. righe reads it back for
 * the save, and impostaChiavi afterwards gives keys to the rows that had none.
 */
#include "interventi/PannelloRiferimenti.h"
#include "ui_PannelloRiferimenti.h"

#include "core/ControlliCampi.h"
#include "core/Archivio.h"
#include "core/Eventi.h"
#include "core/RigaDiInserimento.h"
#include "record/Routines.h"
#include "interventi/Prezzi.h"
#include "platform/Dialoghi.h"

namespace interventi {

namespace {

// The grid's columns; the hidden ones keep the stored row's key and the entry row's places.
const QStringList ColonneRighe = {"Indice", "IndiceAssociato", "IndiceRigaRiferimenti", "Tipo", "Descrizione", "Spesa"};
const int ColonneGriglia = int(ColonneRighe.size());

} // namespace

PannelloRiferimenti::PannelloRiferimenti(ContestoScheda &contesto, QWidget *parent)
    : QWidget(parent), ui(new Ui::PannelloRiferimenti), m_contesto(contesto)
{
    ui->setupUi(this);
    ui->IndiceRigaRiferimenti->hide();
    ui->GrigliaRiferimenti->setCols(ColonneGriglia);

    m_riga = new RigaDiInserimento(ui->GrigliaRiferimenti, ui->IndiceRigaRiferimenti,
                                   m_contesto.doppioClick(), this);
    // A row taken back into the boxes and put in again is the same stored row.
    m_riga->colonnaChiave = 0;
    m_riga->impostaRipresa({{4, ui->descrizione}, {5, ui->Spesa}});
    // Fills the visible cells of the row m_riga hands over and does not touch the key in column 0.
    // The amount goes through core::importo and back to text, so the cell takes a number and not
    // the raw typing.
    m_riga->scrivi = [this](Griglia &g, int r) {
        g.setTextMatrix(r, 4, ui->descrizione->text());
        g.setTextMatrix(r, 5, numeroSemplice(core::importo(ui->Spesa->text())));
    };
    m_riga->dopoModifica = [this] { FormattaGrigliaRiferimenti(); };
    connect(m_riga, &RigaDiInserimento::ripresaRiga, this, [this] { m_contesto.CalcolaTotaleIntervento(); });

    m_riga->rimetti = [this] { InserisciRiferimento_Click(); };
    m_riga->nome = ui->descrizione;
    Eventi::click(ui->InserisciRiferimento, this, &PannelloRiferimenti::InserisciRiferimento_Click);
    Eventi::keyPress(ui->GrigliaRiferimenti, [this](int &tasto) { GrigliaRiferimenti_KeyPress(tasto); });
    Eventi::change(ui->descrizione, [this] { m_contesto.impostaModificato(); });
    Eventi::change(ui->Spesa, [this] { m_contesto.impostaModificato(); });
    Eventi::importo(ui->Spesa);
    Eventi::catena({ui->descrizione, ui->Spesa});
    Eventi::keyPress(ui->Spesa, [this](int &tasto) {
        if (tasto == Eventi::Invio) {
            tasto = 0;
            InserisciRiferimento_Click();
        }
    });
    DimensionaGrigliaRiferimenti_Click();
}

PannelloRiferimenti::~PannelloRiferimenti()
{
    // Frees the form object alone; the widgets it points to are children of this panel and go with
    // it.
    delete ui;
}

void PannelloRiferimenti::mostra(const std::vector<SpesaIntervento> &righe)
{
    m_riga->dimenticaRipresa();
    Griglia &g = *ui->GrigliaRiferimenti;
    g.hide();
    db::Risultato celle;
    celle.campi = ColonneRighe;
    for (const auto &s : righe)
        celle.righe.push_back({s.indice, {}, {}, QString::fromLatin1(TipoIntervento), s.descrizione, s.spesa});
    g.riempi(celle);
    g.setCols(ColonneGriglia);
    FormattaGrigliaRiferimenti();
    g.show();
    DimensionaGrigliaRiferimenti_Click();
}

void PannelloRiferimenti::FormattaGrigliaRiferimenti()
{
    Griglia &g = *ui->GrigliaRiferimenti;
    QList<RigaSpesa> righe;
    // Row 0 is the heading, so grid row r is element r - 1 of the list: with three grid rows the
    // list has two entries, and row 2 takes f.righe.at(1). The formatter must give back as many
    // rows as it was given.
    for (int r = 1; r < g.rows(); ++r)
        righe << RigaSpesa{g.textMatrix(r, 4), g.textMatrix(r, 5)};
    const GrigliaSpeseFormattata f = formattaGrigliaRiferimenti(righe);
    for (int r = 1; r < g.rows(); ++r)
        g.setTextMatrix(r, 5, f.righe.at(r - 1).spesa);
    ui->TotaleSpesa->setText(f.totaleSpesa);
}

void PannelloRiferimenti::DimensionaGrigliaRiferimenti_Click()
{
    static const std::vector<griglie::Colonna> colonne = {
        {QString(), 0},
        {QString(), 0},
        {QString(), 0},
        {QString(), 0},
        {QStringLiteral("Descrizione"), 3300 + 20},
        {QStringLiteral("Spesa"), 1000 + 20, Griglia::importoPiuLargo()},
    };
    ui->GrigliaRiferimenti->impostaColonne(colonne);
}

void PannelloRiferimenti::PulisciCampiRiferimenti()
{
    // The hidden box holds the entry row's place, so it is emptied with the visible ones and no
    // old place stays behind blank boxes.
    ui->IndiceRigaRiferimenti->clear();
    ui->descrizione->clear();
    ui->Spesa->clear();
}

void PannelloRiferimenti::InserisciRiferimento_Click()
{
    if (ui->descrizione->text().isEmpty()) {
        Dialoghi::messaggio(QStringLiteral("INSERIRE UNA DESCRIZIONE"));
        ui->descrizione->setFocus();
        return;
    }
    const QString spese = QStringLiteral("TabellaAssociataRiferimenti");
    if (!core::controllaCampi({{ui->descrizione, spese, QStringLiteral("Descrizione")},
                               {ui->Spesa, spese, QStringLiteral("Spesa"), core::Genere::Importo}}))
        return;
    // scrivi reads the boxes, so the insert comes before they are emptied. The sheet's total comes
    // last, when the grid holds the new row.
    m_riga->inserisci();
    PulisciCampiRiferimenti();
    ui->descrizione->setFocus();
    m_contesto.CalcolaTotaleIntervento();
}

void PannelloRiferimenti::GrigliaRiferimenti_KeyPress(int tasto)
{
    if (tasto != Eventi::Esc)
        return;
    Griglia &g = *ui->GrigliaRiferimenti;
    if (g.row() >= 1)
        g.setRowBackColor(g.row(), QColor());
    // The price follows the rows put back, unless the user typed one over it: a price
    // worked out of rows no longer there would be stored as if typed.
    const bool calcolato = m_contesto.prezzoCalcolato();
    PulisciCampiRiferimenti();
    // Goes back to the rows of the registered sheet, so expenses inserted or changed in the grid
    // since then are dropped.
    mostra(m_contesto.registrata().spese);
    if (calcolato)
        m_contesto.CalcolaTotaleIntervento();
}

std::vector<SpesaIntervento> PannelloRiferimenti::righe() const
{
    std::vector<SpesaIntervento> v;
    const Griglia &g = *ui->GrigliaRiferimenti;
    // A row not stored yet has an empty column 0, which toLongLong turns into key 0; a cell "17"
    // gives key 17.
    for (int r = 1; r < g.rows(); ++r)
        v.push_back({g.textMatrix(r, 4), core::importo(g.textMatrix(r, 5)), g.textMatrix(r, 0).toLongLong()});
    return v;
}

QString PannelloRiferimenti::totaleSpesa() const
{
    return ui->TotaleSpesa->text();
}

void PannelloRiferimenti::impostaChiavi(const std::vector<SpesaIntervento> &registrate)
{
    Griglia &g = *ui->GrigliaRiferimenti;
    // Rows are paired by position, so the grid must still be in the order righe gave to the save.
    // With keys "5" and "" in the grid and 5 and 9 stored, the second row takes 9; a key already
    // there stays. The loop ends with the shorter of the two.
    for (int r = 1; r < g.rows() && size_t(r - 1) < registrate.size(); ++r)
        if (g.textMatrix(r, 0).isEmpty())
            g.setTextMatrix(r, 0, QString::number(registrate[size_t(r - 1)].indice));
}

} // namespace interventi
