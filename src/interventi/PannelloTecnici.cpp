/*
 * Handles the technicians of a sheet: a row of seven entry boxes, a grid and two totals. Choosing
 * or typing a name goes to proponiTariffe, which looks up the rates and fills the boxes; typing in
 * a figure recomputes the total price and the pay. InserisciTecnico_Click checks the boxes and has
 * m_riga write them into the grid, after which FormattaGrigliaTecnici rebuilds cells and totals
 * from the grid's text. The grid is the working copy: righe reads it for the save, and
 * impostaChiavi then completes the keys. Column numbers, headings and boxes follow one shared
 * order, so a change to one needs the others changed too.
 */
#include "interventi/PannelloTecnici.h"
#include "ui_PannelloTecnici.h"

#include "core/Aspetto.h"

#include "core/ControlliCampi.h"
#include "core/Archivio.h"
#include "core/Eventi.h"
#include "core/RigaDiInserimento.h"
#include "record/Routines.h"
#include "platform/Dialoghi.h"

namespace interventi {

namespace {

// The grid's columns; the hidden ones keep the stored row's key and the entry row's places.
const QStringList ColonneRighe = {"Indice", "IndiceAssociato", "IndiceRigaTecnici", "Tipo", "Tecnico",
                                  "PrezzoAdOraTecnicoAlCliente", "OreTecnico", "PrezzoTotaleTecnicoAlCliente",
                                  "PrezzoAdOraTecnico", "PercentualeTecnico", "CompensoDelTecnico"};
// Eleven: four hidden columns, then the seven that TitoliGriglia names. It is computed from
// ColonneRighe, which must therefore stay defined above it.
const int ColonneGriglia = int(ColonneRighe.size());

// Entry i heads grid column 4 + i and stands over box i of caselleRiga, so the two lists need the
// same length and order.
const QStringList TitoliGriglia = {"Tecnico", "Prz/H T.", "Ore", "Prz.Tot.", "Prz/H", "%", "Comp."};

} // namespace

PannelloTecnici::PannelloTecnici(ContestoScheda &contesto, QWidget *parent)
    : QWidget(parent), ui(new Ui::PannelloTecnici), m_contesto(contesto)
{
    ui->setupUi(this);
    ui->IndiceRigaTecnici->hide();
    ui->GrigliaTecnici->setCols(ColonneGriglia);
    // Done before the grid is sized at the end of the constructor, since the column widths are
    // taken from the minimum widths of the entry boxes.
    for (QLineEdit *importo : {ui->PrezzoAdOraTecnicoAlCliente, ui->PrezzoTotaleTecnicoAlCliente, ui->PrezzoAdOraTecnico,
                               ui->CompensoDelTecnico, ui->TotalePrezzoTecnici, ui->TotaleCompenso})
        Aspetto::almenoPer(importo, QString::fromLatin1(Aspetto::ImportoLargo));
    Aspetto::etichetteSopra(ui->rigaTecnici, caselleRiga(), TitoliGriglia);

    m_riga = new RigaDiInserimento(ui->GrigliaTecnici, ui->IndiceRigaTecnici, m_contesto.doppioClick(), this);
    // A row taken back into the boxes and put in again is the same stored row.
    m_riga->colonnaChiave = 0;
    // The way back from grid to boxes: each pair is a column and the box that receives it. It must
    // mirror scrivi below, or a row taken back and put in again would have its figures in other
    // columns.
    m_riga->impostaRipresa({{4, ui->Tecnico},
                            {5, ui->PrezzoAdOraTecnicoAlCliente},
                            {6, ui->OreTecnico},
                            {7, ui->PrezzoTotaleTecnicoAlCliente},
                            {8, ui->PrezzoAdOraTecnico},
                            {9, ui->PercentualeTecnico},
                            {10, ui->CompensoDelTecnico}});
    m_riga->scrivi = [this](Griglia &g, int r) {
        g.setTextMatrix(r, 4, ui->Tecnico->currentText());
        const QList<QLineEdit *> importi = {ui->PrezzoAdOraTecnicoAlCliente, ui->OreTecnico,
                                            ui->PrezzoTotaleTecnicoAlCliente, ui->PrezzoAdOraTecnico,
                                            ui->PercentualeTecnico, ui->CompensoDelTecnico};
        // Box i goes to column 5 + i, so the third one, PrezzoTotaleTecnicoAlCliente, lands in
        // column 7. The text passes through core::importo, so the cells take plain numbers.
        for (int i = 0; i < importi.size(); ++i)
            g.setTextMatrix(r, 5 + i, numeroSemplice(core::importo(importi.at(i)->text())));
    };
    // The cells and totals are redone after a change to the grid, so the total that the sheet
    // reads from this panel is up to date.
    m_riga->dopoModifica = [this] { FormattaGrigliaTecnici(); };
    connect(m_riga, &RigaDiInserimento::ripresaRiga, this, [this] { m_contesto.CalcolaTotaleIntervento(); });

    // A row put back takes the same path as the button, with the same checks, and so can be
    // refused by them.
    m_riga->rimetti = [this] { InserisciTecnico_Click(); };
    m_riga->nome = ui->Tecnico;
    Eventi::click(ui->InserisciTecnico, this, &PannelloTecnici::InserisciTecnico_Click);
    Eventi::keyPress(ui->GrigliaTecnici, [this](int &tasto) { GrigliaTecnici_KeyPress(tasto); });
    Eventi::sceltaSoloDallaLista(ui->Tecnico, [this](int) { Tecnico_Click(); });
    // The rates beside a name are that technician's: a name typed or completed to an entry
    // brings its rates, one that names nobody empties them.
    Eventi::nomeDigitato(ui->Tecnico, [this](int posizione) {
        // A negative position means that the text matches no entry; the empty name then skips the
        // look-up and the proposal is made from blank rates.
        proponiTariffe(posizione >= 0 ? ui->Tecnico->itemText(posizione) : QString());
    });

    // The casts give the combo box and the line edits one common type, which a braced list in a
    // range for needs.
    for (QWidget *w : {static_cast<QWidget *>(ui->Tecnico), static_cast<QWidget *>(ui->PrezzoAdOraTecnicoAlCliente),
                       static_cast<QWidget *>(ui->OreTecnico), static_cast<QWidget *>(ui->PrezzoTotaleTecnicoAlCliente),
                       static_cast<QWidget *>(ui->PrezzoAdOraTecnico), static_cast<QWidget *>(ui->PercentualeTecnico),
                       static_cast<QWidget *>(ui->CompensoDelTecnico)})
        Eventi::change(w, [this] { m_contesto.impostaModificato(); });
    for (QWidget *w : {ui->PrezzoAdOraTecnicoAlCliente, ui->OreTecnico, ui->PrezzoTotaleTecnicoAlCliente,
                       ui->PrezzoAdOraTecnico, ui->PercentualeTecnico, ui->CompensoDelTecnico}) {
        Eventi::importo(w);
        // The pay box is left out because the recalculation writes into it: a key typed there
        // would be overwritten at once by the computed figure.
        if (w != ui->CompensoDelTecnico)
            Eventi::keyUp(w, [this](int, Qt::KeyboardModifiers) { CalcolaPrezziModificatiTecnico(); });
    }
    Eventi::catena({ui->Tecnico, ui->PrezzoAdOraTecnicoAlCliente, ui->OreTecnico, ui->PrezzoTotaleTecnicoAlCliente,
                    ui->PrezzoAdOraTecnico, ui->PercentualeTecnico, ui->CompensoDelTecnico});
    // Enter in the last box of the row inserts it, as the button does, so a technician can be
    // entered from the keyboard alone.
    Eventi::keyPress(ui->CompensoDelTecnico, [this](int &tasto) {
        if (tasto == Eventi::Invio) {
            tasto = 0;
            InserisciTecnico_Click();
        }
    });
    Eventi::lostFocus(ui->CompensoDelTecnico, this, &PannelloTecnici::CompensoDelTecnico_LostFocus);

    DimensionaGrigliaTecnici_Click();
}

PannelloTecnici::~PannelloTecnici()
{
    delete ui;
}

void PannelloTecnici::mostra(const std::vector<TecnicoIntervento> &righe)
{
    // Comes first because the grid is about to be refilled: a row taken back earlier belongs to
    // the old content.
    m_riga->dimenticaRipresa();
    Griglia &g = *ui->GrigliaTecnici;
    g.hide();
    db::Risultato celle;
    celle.campi = ColonneRighe;
    // The values follow the order of ColonneRighe: the key in column 0, two blanks, the type, then
    // the name and six figures in columns 4 to 10.
    for (const auto &t : righe)
        celle.righe.push_back({t.indice, {}, {}, QString::fromLatin1(TipoIntervento), t.tecnico,
                               t.prezzoAdOraTecnicoAlCliente, t.oreTecnico, t.prezzoTotaleTecnicoAlCliente,
                               t.prezzoAdOraTecnico, t.percentualeTecnico, t.compensoDelTecnico});
    g.riempi(celle);
    g.setCols(ColonneGriglia);
    // Must follow the fill, as it reads its input from the grid's cells and not from righe.
    FormattaGrigliaTecnici();
    g.show();
    DimensionaGrigliaTecnici_Click();
}

RigaTecnico PannelloTecnici::rigaGriglia(int r) const
{
    const Griglia &g = *ui->GrigliaTecnici;
    // Filled by position: field n comes from column n, 0 to 10. Changing the order of the fields
    // in RigaTecnico or of the columns would shift the values without a compile error, since they
    // are texts.
    return {g.textMatrix(r, 0), g.textMatrix(r, 1), g.textMatrix(r, 2), g.textMatrix(r, 3),
            g.textMatrix(r, 4), g.textMatrix(r, 5), g.textMatrix(r, 6), g.textMatrix(r, 7),
            g.textMatrix(r, 8), g.textMatrix(r, 9), g.textMatrix(r, 10)};
}

void PannelloTecnici::FormattaGrigliaTecnici()
{
    Griglia &g = *ui->GrigliaTecnici;
    QList<RigaTecnico> righe;
    for (int r = 1; r < g.rows(); ++r)
        righe << rigaGriglia(r);
    const GrigliaTecniciFormattata f = formattaGrigliaTecnici(righe);
    // Row 0 is the heading, so grid row r takes result r - 1. The whole row is written back, keys
    // included, so the formatter has to pass the keys through and keep the number and order of the
    // rows.
    for (int r = 1; r < g.rows(); ++r) {
        const RigaTecnico &t = f.righe.at(r - 1);
        const QStringList celle = {t.indice, t.indiceAssociato, t.indiceRigaTecnici, t.tipo, t.tecnico,
                                   t.prezzoAdOraTecnicoAlCliente, t.oreTecnico, t.prezzoTotaleTecnicoAlCliente,
                                   t.prezzoAdOraTecnico, t.percentualeTecnico, t.compensoDelTecnico};
        for (int c = 0; c < celle.size(); ++c)
            g.setTextMatrix(r, c, celle.at(c));
    }
    // This box is more than display: totalePrezzoTecnici returns its text to the sheet.
    ui->TotalePrezzoTecnici->setText(f.totalePrezzoTecnici);
    ui->TotaleCompenso->setText(f.totaleCompenso);
}

void PannelloTecnici::DimensionaGrigliaTecnici_Click()
{
    // Four keys hidden, then each column under its entry box, which is as wide as the
    // heading needs.
    const QList<QWidget *> caselle = caselleRiga();
    // The four default entries stand for the hidden columns, so heading i falls on column 4 + i.
    // With a box at least 60 pixels wide and a spacing of 6, its column gets 66 pixels, converted
    // to twips.
    std::vector<griglie::Colonna> colonne(4);
    for (int i = 0; i < TitoliGriglia.size(); ++i)
        colonne.push_back({TitoliGriglia.at(i), Aspetto::twip(caselle.at(i)->minimumWidth() + ui->rigaTecnici->spacing())});
    ui->GrigliaTecnici->impostaColonne(colonne);
}

QList<QWidget *> PannelloTecnici::caselleRiga() const
{
    // The same order as TitoliGriglia and as columns 4 to 10; the heading labels and the column
    // widths both depend on it.
    return {ui->Tecnico, ui->PrezzoAdOraTecnicoAlCliente, ui->OreTecnico, ui->PrezzoTotaleTecnicoAlCliente,
            ui->PrezzoAdOraTecnico, ui->PercentualeTecnico, ui->CompensoDelTecnico};
}

void PannelloTecnici::PulisciCampiTecnici()
{
    ui->IndiceRigaTecnici->clear();
    // Empties the text alone: clear on a combo box would also remove the list of names loaded by
    // CaricaTecnici_Click.
    ui->Tecnico->setEditText(QString());
    ui->PrezzoAdOraTecnico->clear();
    ui->PrezzoAdOraTecnicoAlCliente->clear();
    ui->CompensoDelTecnico->clear();
    ui->PercentualeTecnico->clear();
    ui->OreTecnico->clear();
    ui->PrezzoTotaleTecnicoAlCliente->clear();
}

void PannelloTecnici::InserisciTecnico_Click()
{
    if (ui->Tecnico->currentText().isEmpty()) {
        Dialoghi::messaggio(QStringLiteral("INSERIRE IL NOME DEL TECNICO"));
        ui->Tecnico->setFocus();
        return;
    }
    // Checked at the insert, where the user can mend it: at the sheet's save the name
    // would be refused by the engine and a figure in words stored as 0.
    const QString tecnici = QStringLiteral("TabellaAssociataTecnici");
    // The object name of the box is passed as the field name, so renaming a box in the form
    // changes the field it is checked against.
    const auto importo = [&](QWidget *w) { return core::Casella{w, tecnici, w->objectName(), core::Genere::Importo}; };
    if (!core::controllaCampi({{ui->Tecnico, tecnici, QStringLiteral("Tecnico")},
                               importo(ui->PrezzoAdOraTecnicoAlCliente), importo(ui->OreTecnico),
                               importo(ui->PrezzoTotaleTecnicoAlCliente), importo(ui->PrezzoAdOraTecnico),
                               importo(ui->PercentualeTecnico), importo(ui->CompensoDelTecnico)}))
        return;
    // The insert reads the boxes, so they are emptied after it; the sheet's total follows once the
    // grid holds the row. When a check above fails the boxes keep what was typed.
    m_riga->inserisci();
    PulisciCampiTecnici();
    ui->Tecnico->setFocus();
    m_contesto.CalcolaTotaleIntervento();
}

void PannelloTecnici::GrigliaTecnici_KeyPress(int tasto)
{
    if (tasto != Eventi::Esc)
        return;
    // Esc empties the entry row: a row taken back into it goes back, or is left out, only
    // by the user's answer.
    if (!m_riga->rilascia())
        return;
    Griglia &g = *ui->GrigliaTecnici;
    // Row 0 is the heading and keeps its colour; an invalid QColor takes away the colour set on
    // the row.
    if (g.row() >= 1)
        g.setRowBackColor(g.row(), QColor());
    PulisciCampiTecnici();
    // Emptying a filled entry row marks the sheet changed: then the edits stay.
    if (!m_contesto.modificato())
        mostra(m_contesto.registrata().tecnici);
}

void PannelloTecnici::Tecnico_Click()
{
    // A choice from the list counts as a change of the sheet even when the proposed rates equal
    // those already in the boxes.
    m_contesto.impostaModificato();
    CalcolaPrezzoTecnico();
}

RigaTecnico PannelloTecnici::rigaInserimento() const
{
    // Only the seven visible fields are filled; the key, the places and the type stay empty, as
    // the calculations here work on the entry row and not on a stored one.
    RigaTecnico r;
    r.tecnico = ui->Tecnico->currentText();
    r.prezzoAdOraTecnicoAlCliente = ui->PrezzoAdOraTecnicoAlCliente->text();
    r.oreTecnico = ui->OreTecnico->text();
    r.prezzoTotaleTecnicoAlCliente = ui->PrezzoTotaleTecnicoAlCliente->text();
    r.prezzoAdOraTecnico = ui->PrezzoAdOraTecnico->text();
    r.percentualeTecnico = ui->PercentualeTecnico->text();
    r.compensoDelTecnico = ui->CompensoDelTecnico->text();
    return r;
}

void PannelloTecnici::scriviInserimento(const RigaTecnico &r)
{
    // The name is deliberately not part of this: proponiTariffe also runs while a name is being
    // typed, and setting the text again would disturb the typing.
    ui->PrezzoAdOraTecnicoAlCliente->setText(r.prezzoAdOraTecnicoAlCliente);
    ui->OreTecnico->setText(r.oreTecnico);
    ui->PrezzoTotaleTecnicoAlCliente->setText(r.prezzoTotaleTecnicoAlCliente);
    ui->PrezzoAdOraTecnico->setText(r.prezzoAdOraTecnico);
    ui->PercentualeTecnico->setText(r.percentualeTecnico);
    ui->CompensoDelTecnico->setText(r.compensoDelTecnico);
}

void PannelloTecnici::CalcolaPrezzoTecnico()
{
    proponiTariffe(ui->Tecnico->currentText());
}

void PannelloTecnici::proponiTariffe(const QString &nome)
{
    // Stays at its default values when the name is empty or the look-up fails, so the rates of the
    // previous technician cannot remain in use.
    TariffeTecnico t;
    // A failed look-up proposes nothing, as for an unknown technician.
    if (!nome.isEmpty())
        Archivio::tentaInSilenzio([&] { t = tariffeTecnico(Archivio::apri(), nome); });
    const QString durata = m_contesto.durataIntervento();
    const QString prezzoDurata = m_contesto.prezzoDurataIntervento();
    // The boxes go in together with the rates, the duration and its price, and the result goes
    // back into the same boxes, so figures already typed are known to the proposal.
    scriviInserimento(propostaTecnico(rigaInserimento(), t, durata, prezzoDurata));
}

void PannelloTecnici::CalcolaPrezziModificatiTecnico()
{
    const RigaTecnico r = calcolaPrezziModificatiTecnico(rigaInserimento());
    // Just the two computed boxes are written. Setting the text of the rate, hours or percentage
    // box on each key would move the cursor to its end while the user types there.
    ui->PrezzoTotaleTecnicoAlCliente->setText(r.prezzoTotaleTecnicoAlCliente);
    ui->CompensoDelTecnico->setText(r.compensoDelTecnico);
}

void PannelloTecnici::CompensoDelTecnico_LostFocus()
{
    ui->CompensoDelTecnico->setText(compensoRiordinato(ui->CompensoDelTecnico->text()));
}

void PannelloTecnici::CaricaTecnici_Click()
{
    QStringList nomi;
    // A failed load returns before the list is cleared, so the names loaded earlier stay
    // available.
    if (!Archivio::tentaInSilenzio([&] { nomi = listaTecnici(Archivio::apri()); }))
        return;
    // Kept aside because clear empties the text too, and addItems on an empty combo box selects
    // its first entry.
    const QString testo = ui->Tecnico->currentText();
    ui->Tecnico->clear();
    ui->Tecnico->addItems(nomi);
    // No entry is chosen yet: Down on a name completed to the first one takes that one.
    ui->Tecnico->setCurrentIndex(-1);
    // Comes last, since setting the index to -1 empties the text again; a name half typed thus
    // survives a reload of the list.
    ui->Tecnico->setEditText(testo);
}

void PannelloTecnici::preimpostaTecnico(const QString &nome)
{
    ui->Tecnico->setEditText(nome);
}

QString PannelloTecnici::totalePrezzoTecnici() const
{
    return ui->TotalePrezzoTecnici->text();
}

std::vector<TecnicoIntervento> PannelloTecnici::righe() const
{
    std::vector<TecnicoIntervento> v;
    const Griglia &g = *ui->GrigliaTecnici;
    // Starts below the heading and reads the grid alone, so a technician still in the entry boxes
    // is not among the rows returned.
    for (int r = 1; r < g.rows(); ++r) {
        TecnicoIntervento t;
        t.tecnico = g.textMatrix(r, 4);
        t.prezzoAdOraTecnicoAlCliente = core::importo(g.textMatrix(r, 5));
        t.oreTecnico = core::importo(g.textMatrix(r, 6));
        t.prezzoTotaleTecnicoAlCliente = core::importo(g.textMatrix(r, 7));
        t.prezzoAdOraTecnico = core::importo(g.textMatrix(r, 8));
        t.percentualeTecnico = core::importo(g.textMatrix(r, 9));
        t.compensoDelTecnico = core::importo(g.textMatrix(r, 10));
        // An empty key cell gives 0, which marks a row not stored yet; impostaChiavi fills that
        // cell after the save.
        t.indice = g.textMatrix(r, 0).toLongLong();
        v.push_back(t);
    }
    return v;
}

void PannelloTecnici::impostaChiavi(const std::vector<TecnicoIntervento> &registrate)
{
    Griglia &g = *ui->GrigliaTecnici;
    // Grid row r pairs with stored row r - 1, so both must be in the order righe returned. With
    // keys "3", "" and "" against 3, 8 and 9, the last two rows take 8 and 9. Without this the
    // next save would get key 0 for them again.
    for (int r = 1; r < g.rows() && size_t(r - 1) < registrate.size(); ++r)
        if (g.textMatrix(r, 0).isEmpty())
            g.setTextMatrix(r, 0, QString::number(registrate[size_t(r - 1)].indice));
}

} // namespace interventi
