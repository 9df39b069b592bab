/*
 * Lists the customers that match the province and municipality typed, shows their number and opens
 * the customer card on the row chosen. A refresh links the grid to a query that reads its rows as
 * they are needed and sets m_totaleDaLeggere, so that the count can wait until the first rows are
 * on view. The count is then made by the refresh itself, by the grid's painted signal or when the
 * window is activated. The key of the row picked is kept in Indice and reaches the card through
 * Globali::IndiceClienteDaAprire.
 */
#include "contatti/F_ElencoContatti.h"
#include "ui_F_ElencoContatti.h"

#include "contatti/F_Contatti.h"
#include "record/ControlliValori.h"
#include "core/Archivio.h"
#include "core/Eventi.h"
#include "core/F_SelezioneStampante.h"
#include "core/Globali.h"
#include "record/Routines.h"
#include "core/StampaRighe.h"
#include "core/StampanteDocumenti.h"

#include <QStyle>

namespace {

constexpr int VociFiltro = 7;   // the filter lists are padded to this

// Rebuilds a filter's value list, keeping what is typed.
void riempiFiltro(QComboBox *box, const QStringList &valori)
{
    // The text is saved first because refilling the box changes it. Two values get five empty
    // entries to make seven; with no values the list stays empty.
    const QString testo = box->currentText();
    QStringList voci = valori;
    if (!voci.isEmpty())
        while (voci.size() < VociFiltro)
            voci << QString();
    box->clear();
    box->addItems(voci);
    box->setCurrentIndex(-1);
    box->setEditText(testo);
}

} // namespace

F_ElencoContatti::F_ElencoContatti(QWidget *parent)
    : Finestra(parent), ui(new Ui::F_ElencoContatti)
{
    ui->setupUi(this);
    for (QComboBox *c : {ui->Provincia, ui->Comune}) {
        // Qt's completer would extend what is typed, and filtro takes the text of the box as it
        // stands.
        c->setCompleter(nullptr);
        c->setMaxVisibleItems(VociFiltro);
    }
    ui->Cerca->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    ui->RigheArt->verticalHeader()->hide();

    Eventi::click(ui->Aggiorna, this, &F_ElencoContatti::Aggiorna_Click);
    Eventi::click(ui->Cerca, this, &F_ElencoContatti::Cerca_Click);
    Eventi::click(ui->Command2, this, &F_ElencoContatti::Command2_Click);
    Eventi::click(ui->Command1, this, &F_ElencoContatti::Command1_Click);
    Eventi::click(ui->Command6, this, &F_ElencoContatti::Command6_Click);
    Eventi::click(ui->Fine, this, &F_ElencoContatti::Fine_Click);
    Eventi::click(ui->AggiornaGriglia, this, &F_ElencoContatti::AggiornaGriglia_Click);
    Eventi::click(ui->DimensionaGriglia, this, &F_ElencoContatti::DimensionaGriglia_Click);
    Eventi::gotFocus(ui->Provincia, this, &F_ElencoContatti::Provincia_GotFocus);
    Eventi::gotFocus(ui->Comune, this, &F_ElencoContatti::Comune_GotFocus);
    connect(ui->RigheArt, &Griglia::click, this, &F_ElencoContatti::RigheArt_Click);
    connect(ui->RigheArt, &Griglia::rowColChange, this, &F_ElencoContatti::RigheArt_Click);
    connect(ui->RigheArt, &Griglia::dblClick, this, &F_ElencoContatti::RigheArt_DblClick);
    connect(ui->RigheArt, &Griglia::keyPress, this, &F_ElencoContatti::RigheArt_KeyPress);
    // Counts as soon as the list has been painted in a visible window. The flag keeps later
    // paints, such as those from scrolling, from counting again.
    connect(ui->RigheArt, &Griglia::dipinta, this, [this] {
        if (m_totaleDaLeggere && isVisible())
            CalcolaAnagraficheTotali();
    });
}

F_ElencoContatti::~F_ElencoContatti()
{
    delete ui;
}

void F_ElencoContatti::Form_Load()
{
    Aggiorna_Click();
}

void F_ElencoContatti::Form_Activate()
{
    // Shown: the list is painted, then its rows counted, before the window is handed over.
    if (m_totaleDaLeggere) {
        // If the wait does not succeed the flag stays set, so the count is still due.
        if (!attendiElenco(ui->RigheArt))
            return;
        // Tested again because the list may have been painted during the wait, and its handler has
        // then counted already.
        if (m_totaleDaLeggere)
            CalcolaAnagraficheTotali();
    }
    core::suggerimentoStampa(ui->Command1);
}

contatti::FiltroElenco F_ElencoContatti::filtro() const
{
    return {ui->Provincia->currentText(), ui->Comune->currentText()};
}

void F_ElencoContatti::Aggiorna_Click()
{
    AggiornaGriglia_Click();
}

void F_ElencoContatti::AggiornaGriglia_Click()
{
    Griglia *g = ui->RigheArt;
    // Drops the old rows first, so a failed read leaves only the header.
    g->setRows(1);
    const contatti::FiltroElenco f = filtro();
    // The list reads its first screen, the rest as it is scrolled or walked.
    Archivio::tentaInSilenzio([&] { g->collega(Archivio::apri(), contatti::elencoClienti(f)); });
    DimensionaGriglia_Click();
    // The count follows the list's first screen; a window not on view counts once it shows.
    m_totaleDaLeggere = true;
    // A hidden window stops here with the flag set; the painted signal or Form_Activate makes the
    // count later.
    if (!isVisible())
        return;
    // repaint draws at once, where update would wait for the event loop, so the first rows are
    // seen before the count begins.
    g->repaint();
    CalcolaAnagraficheTotali();
}

void F_ElencoContatti::CalcolaAnagraficheTotali()
{
    // Cleared before the rows are counted, so that a paint during the count does not start
    // another.
    m_totaleDaLeggere = false;
    // The list counts its own rows, with its own conditions: the customers listed.
    int totale = 0;
    // The header is one of the rows: 251 rows are 250 customers. If the count fails, the total
    // shown before stays.
    if (Archivio::tentaInSilenzio([&] { totale = ui->RigheArt->rows() - 1; }))
        ui->Totale->setText(contatti::testoTotale(totale));
}

void F_ElencoContatti::DimensionaGriglia_Click()
{
    ui->RigheArt->impostaColonne(contatti::colonneElenco());
}

void F_ElencoContatti::Cerca_Click()
{
    Aggiorna_Click();
}

void F_ElencoContatti::Command2_Click()
{
    // The boxes are emptied first, because the refresh reads its filter from them.
    PulisciCampi();
    Aggiorna_Click();
}

void F_ElencoContatti::Command6_Click()
{
    // As in the other list windows; the tooltip follows when the window is active again.
    Finestre::mostraModale<F_SelezioneStampante>();
}

void F_ElencoContatti::Fine_Click()
{
    Finestre::scarica(this);
}

void F_ElencoContatti::Provincia_GotFocus()
{
    QStringList valori;
    // Read at each focus, so a province stored since the last visit is offered too.
    Archivio::tentaInSilenzio([&] { valori = contatti::provinceRegistrate(Archivio::apri()); });
    riempiFiltro(ui->Provincia, valori);
}

void F_ElencoContatti::Comune_GotFocus()
{
    QStringList valori;
    Archivio::tentaInSilenzio([&] { valori = contatti::comuniRegistrati(Archivio::apri()); });
    riempiFiltro(ui->Comune, valori);
}

void F_ElencoContatti::PulisciCampi()
{
    // The key goes with the filters, so a row must be picked again before a card can be opened.
    ui->Indice->clear();
    ui->Provincia->setEditText(QString());
    ui->Comune->setEditText(QString());
}

void F_ElencoContatti::PulisciGriglia()
{
    Griglia *g = ui->RigheArt;
    // Row 0 is the header, which is left alone; an invalid QColor removes the highlight of a row.
    if (g->row() != 0)
        g->setRowBackColor(g->row(), QColor());
}

void F_ElencoContatti::RigheArt_Click()
{
    Griglia *g = ui->RigheArt;
    if (!g->evidenziaRiga(Globali::RigaPrecedente, Globali::RigaCorrente))
        return;
    g->setCol(0);
    // Also runs when the row changes by keyboard, so Enter finds the key of the row reached.
    ui->Indice->setText(QString::number(core::intero(g->textMatrix(g->row(), 0))));
}

void F_ElencoContatti::RigheArt_DblClick()
{
    const qint32 indice = qint32(core::intero(ui->Indice->text()));
    if (indice == 0)
        return;
    // The key must be in place before the card is shown, since its Form_Load takes it. A card
    // already open is unloaded first, so that it loads again on this customer.
    Globali::IndiceClienteDaAprire = indice;
    Finestre::scarica<F_Contatti>();
    Finestre::mostra<F_Contatti>();
}

void F_ElencoContatti::RigheArt_KeyPress(int tasto)
{
    // Esc drops the highlight, the key and the filters; the rows listed stay until the next
    // refresh.
    if (tasto == Eventi::Esc) {
        PulisciGriglia();
        PulisciCampi();
    } else if (tasto == Eventi::Invio) {
        RigheArt_DblClick();
    }
}

void F_ElencoContatti::Command1_Click()
{
    const Griglia &g = *ui->RigheArt;
    // The print is built from the cells, widths and total of the window, not from a new query, so
    // a filter typed but not yet applied does not affect it.
    Stampe::stampaGenerica(contatti::righeStampaElenco(Stampe::celleGriglia(g), Stampe::larghezzeGriglia(g),
                                                       ui->Totale->text(), QDate::currentDate()),
                           true);
}
