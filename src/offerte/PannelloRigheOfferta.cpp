/*
 * Runs the row editing of a quote: a single text box, laid over the grid's current cell, serves as
 * editor for the whole grid, while m_modello holds the rows. Box_GotFocus loads the current cell
 * into the box, each key up writes the text back and, for the amount cells, has
 * CalcolaTotali_Click work out the totals and pass them to the sheet through m_contesto. Grid row
 * 0 is the title, so grid row n is element n - 1 of the record. m_rigaInModifica and
 * m_colonnaInModifica name the cell being edited and have to follow the grid's current cell, which
 * is why code that moves the grid calls Box_GotFocus afterwards. m_nascondendoBox and
 * m_nascostoDaScorrimento tell a box put away on purpose from one that merely scrolled out of
 * sight.
 */
#include "offerte/PannelloRigheOfferta.h"

#include "core/Aspetto.h"
#include "record/ControlliValori.h"
#include "core/Eventi.h"
#include "platform/Dialoghi.h"
#include "platform/Griglia.h"
#include "database/Database.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <stdexcept>
#include <utility>

namespace offerte {

namespace {

const QColor ColoreRicerca(181, 203, 255);
const QColor ColoreInserimento(128, 255, 128);
// Also the fallback in ColoraRiga: RimuoviRiga_Click passes an invalid colour and gets this one.
const QColor ColoreRimozione(255, 128, 128);

// A new quote's grid, and the fewest rows a saved one keeps.
constexpr int RigheVuote = RigheMinime + 1;

} // namespace

PannelloRigheOfferta::PannelloRigheOfferta(ContestoRigheOfferta &contesto, Griglia *righe, QGroupBox *corpo,
                                           QAbstractButton *inserisci, QAbstractButton *rimuovi, QObject *parent)
    : QObject(parent), m_contesto(contesto), RigheFatt(righe), BASECorpo(corpo)
{
    Aspetto::sfondo(inserisci, 0xC0FFC0);
    Aspetto::sfondo(rimuovi, 0xC0C0FF);
    // The grid shows the rows' record, a new quote's blank rows first.
    RigheFatt->setCols(int(colonneRighe().size()));
    // One less than RigheVuote, which counts the title row; the record holds none.
    m_modello.sostituisci(std::vector<RigaOfferta>(size_t(RigheVuote - 1)));
    RigheFatt->mostraRighe(&m_modello);
    RigheFatt->setFont(QFont(QStringLiteral("Arial"), 11));

    // The cell editor lies over the grid's current cell.
    Box = new QLineEdit(RigheFatt);
    Box->setObjectName(QStringLiteral("Box"));
    Box->setFont(RigheFatt->font());
    Box->setFrame(false);
    Aspetto::sfondo(Box, 0x80FFFF);
    Aspetto::testo(Box, 0x400000);
    Box->hide();
    // Tab from the cell editor goes on to the row buttons under the grid.
    QWidget::setTabOrder(RigheFatt, Box);
    QWidget::setTabOrder(Box, inserisci);

    Eventi::click(inserisci, this, &PannelloRigheOfferta::InserisciRiga_Click);
    Eventi::click(rimuovi, this, &PannelloRigheOfferta::RimuoviRiga_Click);
    Eventi::gotFocus(Box, this, &PannelloRigheOfferta::Box_GotFocus);
    Eventi::lostFocus(Box, this, &PannelloRigheOfferta::Box_LostFocus);
    // The key is taken by reference: setting it to 0 in Box_KeyDown marks it as used up. Shift
    // with Tab is turned into Backtab here, so the handler has a single case for leaving
    // backwards.
    Eventi::keyDown(Box, [this](int &tasto, Qt::KeyboardModifiers modificatori) {
        if (tasto == Qt::Key_Tab && (modificatori & Qt::ShiftModifier))
            tasto = Qt::Key_Backtab;
        Box_KeyDown(tasto);
    });
    Eventi::keyPress(Box, this, &PannelloRigheOfferta::Box_KeyPress);
    Eventi::keyUp(Box, [this](int tasto, Qt::KeyboardModifiers) { Box_KeyUp(tasto); });
    RigheFatt->usaEditore(Box);
    connect(RigheFatt, &Griglia::click, this, [this] { RigheFatt_Click(); });
    connect(RigheFatt, &Griglia::gotFocus, this, [this] { RigheFatt_GotFocus(); });
    connect(RigheFatt, &Griglia::rowColChange, this, [this] { RigheFatt_RowColChange(); });
    connect(RigheFatt, &Griglia::scroll, this, [this] { RigheFatt_Scroll(); });
}

void PannelloRigheOfferta::mostra(const std::vector<RigaOfferta> &righe)
{
    // The headings and widths are the layout's (DimensionaGriglia_Click).
    m_modello.sostituisci(righe);
    RigheFatt->mostraRighe(&m_modello);
}

void PannelloRigheOfferta::svuota()
{
    // Down to the title row first, so that the rows added next are blank ones and not the old rows
    // kept.
    RigheFatt->setRows(1);
    RigheFatt->setRows(RigheVuote);
}

void PannelloRigheOfferta::chiudiEditor()
{
    // The scroll flag is cleared after hiding: with the box hidden and the flag down,
    // RigheFatt_Scroll returns at its first test and cannot bring the editor back.
    nascondiBox();
    m_nascostoDaScorrimento = false;
}

void PannelloRigheOfferta::dimenticaEvidenziazione()
{
    // Only the memory of the coloured row is dropped, the cells are not repainted. A later
    // ColoraRiga(-1, false, ...) then finds no row to clear.
    m_evidenziazioneRigheFatt = false;
    m_rigaEvidenziataRigheFatt = -1;
}

void PannelloRigheOfferta::scriviArticolo(const ArticoloOfferta &articolo, qint64 indiceDocumento, int riga)
{
    Griglia *g = RigheFatt;
    if (riga < 1 || riga >= g->rows())
        return;
    // Works on a copy of the row and puts it back whole, then tells the grid which row to redraw,
    // since the record was changed without passing through the grid's cells.
    RigaOfferta r = m_modello.righe()[size_t(riga - 1)];
    mettiArticolo(r, articolo, indiceDocumento);
    m_modello.sostituisciRiga(riga, std::move(r));
    g->righeCambiate(riga, riga);
    g->setRow(riga);
    // The grid's column is set as well, because Box_GotFocus takes the cell to edit from the grid
    // and not from this member.
    m_colonnaInModifica = ColQta;
    g->setCol(ColQta);
}

bool PannelloRigheOfferta::celleValide()
{
    const CellaTroppoLunga c = cellaTroppoLunga(righe());
    if (!c)
        return true;
    Dialoghi::messaggio(QStringLiteral("RIGA %1: ").arg(c.riga)
                            + core::messaggioTestoTroppoLungo({RigheFatt->textMatrix(0, c.colonna), c.larghezza}),
                        Dialoghi::Icona::Critico);
    // The current cell is set before the focus: the grid's focus handler opens the editor on
    // whatever cell is current, here the one refused.
    RigheFatt->setRow(c.riga);
    RigheFatt->setCol(c.colonna);
    RigheFatt->setFocus();
    return false;
}

void PannelloRigheOfferta::RimuoviRigheInutili()
{
    Griglia *g = RigheFatt;
    // The argument is a grid row, 1 or more; the title row would index before the start of the
    // record.
    const auto inUso = [this](int riga) { return rigaInUso(m_modello.righe()[size_t(riga - 1)]); };
    if (g->rows() > RigheVuote) {
        // Blank rows go from the bottom only and the loop stops at the first row in use, so a
        // blank row left between two filled ones stays. A grid at or below the minimum takes the
        // other branch and is filled up to RigheVuote.
        while (g->rows() > RigheVuote && !inUso(g->rows() - 1))
            g->removeItem(g->rows() - 1);
    } else {
        while (g->rows() < RigheVuote)
            aggiungiRigaVuota();
    }
}

// ---- Totals ----

bool PannelloRigheOfferta::CalcolaTotali_Click()
{
    Griglia *g = RigheFatt;
    if (g->rows() < 2)
        return false;
    // The sums run on a copy: if an amount overflows, the record has not been touched and there is
    // nothing to undo in it except the cell just typed.
    std::vector<RigaOfferta> righe = m_modello.righe();
    std::optional<Totali> totali;
    try {
        totali = calcolaTotali(righe);
    } catch (const std::overflow_error &) {
        // The cell just typed is refused; rows and totals stay as they were.
        if (m_rigaInModifica >= 1 && m_colonnaInModifica >= ColCodice) {
            // m_testoAllaPosa was read by Box_KeyUp just before it wrote the new text. If the cell
            // held 999 and one more 9 made the totals overflow, the cell and the box both go back
            // to 999, so they agree at the next key.
            g->setTextMatrix(m_rigaInModifica, m_colonnaInModifica, m_testoAllaPosa);
            if (Box->isVisible())
                Box->setText(m_testoAllaPosa);
        }
        Dialoghi::messaggio(QStringLiteral("IMPORTO TROPPO GRANDE"), Dialoghi::Icona::Critico);
        return false;
    }
    if (!totali)
        return false;
    m_modello.calcolate(righe);
    g->righeCambiate(1, g->rows() - 1);
    m_contesto.mostraTotali(*totali);
    return true;
}

// ---- Rows grid ----

void PannelloRigheOfferta::DimensionaGriglia_Click()
{
    ++m_dimensionamenti;
    Griglia *g = RigheFatt;
    g->setUpdatesEnabled(false);
    g->setRow(0);
    std::vector<griglie::Colonna> colonne = colonneGriglia();
    // Purchase columns are kept with width 0 rather than removed, so the column constants stay
    // valid as indexes. colonnaMostrata relies on this width to tell whether a field is shown.
    if (!m_contesto.acquistoVisibile())
        for (int c = ColPrezzoAcq; c <= ColSconto2Acq; ++c)
            colonne[size_t(c)].larghezza = 0;
    g->impostaColonne(colonne);
    for (int c = ColNumeroRiga + 1; c < g->cols(); ++c)
        g->setCellFontBold(0, c, true);
    g->setCol(ColImpostaAcq);
    g->setUpdatesEnabled(true);
}

bool PannelloRigheOfferta::colonnaMostrata(const QString &campo) const
{
    const int c = colonnaDelCampo(campo);
    return c >= 0 && c < RigheFatt->cols() && RigheFatt->colWidth(c) > 0;
}

void PannelloRigheOfferta::PuliziaGriglia_Click()
{
    if (RigheFatt->rows() <= 1)
        return;
    // The zeros are emptied in the record directly, so the grid has to be told that its rows
    // changed.
    m_modello.svuotaZeri();
    RigheFatt->righeCambiate(1, RigheFatt->rows() - 1);
}

void PannelloRigheOfferta::aggiungiRigaVuota()
{
    RigheFatt->addItem(QString(), RigheFatt->rows());
}

void PannelloRigheOfferta::Box_GotFocus()
{
    Griglia *g = RigheFatt;
    // With the purchase columns hidden, the editor is pulled back to the last column that can be
    // seen, or it would open on a cell of width 0.
    if (!m_contesto.acquistoVisibile() && g->col() > ColSconto2)
        g->setCol(ColSconto2);
    m_colonnaInModifica = g->col();
    m_rigaInModifica = g->row();
    m_testoAllaPosa = g->textMatrix(m_rigaInModifica, m_colonnaInModifica);
    // The two copies start equal but serve different ends: m_testoAllaPosa moves on with each key
    // up, while this one stays until the editor opens again and lets Enter tell whether the code
    // was changed.
    m_testoAllApertura = m_testoAllaPosa;
    Box->setText(m_testoAllaPosa);
    // The cell opens selected: a key typed replaces what it holds.
    Box->selectAll();
    const bool testo = m_colonnaInModifica >= ColCodice && m_colonnaInModifica <= ColUm;
    Box->setAlignment((testo ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    if (m_rigaInModifica >= 1 && m_colonnaInModifica < g->cols())
        g->scrollTo(g->model()->index(m_rigaInModifica - 1, m_colonnaInModifica));
    // Measured after scrollTo, since scrolling moves the cell. An empty rectangle leaves the box
    // where it was.
    const QRect r = g->cellRect(m_rigaInModifica, m_colonnaInModifica);
    if (!r.isEmpty())
        Box->setGeometry(r);
}

void PannelloRigheOfferta::mostraBox()
{
    Box->show();
    Box->raise();
}

void PannelloRigheOfferta::nascondiBox()
{
    // Giving the focus to the grid normally opens the editor; the flag makes RigheFatt_GotFocus
    // return at once. The focus moves before the box is hidden, and the Box_LostFocus this causes
    // still writes the text into its cell.
    QScopedValueRollback nascondendo(m_nascondendoBox, true);
    if (Box->hasFocus())
        RigheFatt->setFocus();
    Box->hide();
}

void PannelloRigheOfferta::Box_KeyDown(int &tasto)
{
    Griglia *g = RigheFatt;
    const int limite = m_contesto.acquistoVisibile() ? ColSconto2Acq : ColSconto2;
    switch (tasto) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Text, column and row are saved before the move, because the members below already name
        // the next cell when the article is loaded.
        const QString testo = Box->text();
        const int colonna = m_colonnaInModifica;
        const int riga = m_rigaInModifica;
        // From the second discount on, purchase columns included, Enter goes to the code of the
        // next row, adding a blank row when this is the last. Purchase cells are therefore reached
        // by arrow or click, not by Enter.
        if (m_colonnaInModifica >= ColSconto2) {
            m_colonnaInModifica = ColCodice;
            if (m_rigaInModifica == g->rows() - 1)
                aggiungiRigaVuota();
            g->setRow(m_rigaInModifica + 1);
        } else {
            m_colonnaInModifica += 1;
        }
        // The move comes before the article is loaded: when the load ends in scriviArticolo, that
        // call sends the grid on to the quantity, and Box_GotFocus then opens there instead of on
        // the column after the code.
        g->setCol(m_colonnaInModifica);
        // Only a code the user changed loads its article: passing through a row's code
        // leaves its quantity, prices and discounts as they are.
        if (colonna == ColCodice && testo != m_testoAllApertura) {
            g->setTextMatrix(riga, colonna, testo);
            m_contesto.caricaArticolo(testo, riga);
            CalcolaTotali_Click();
        }
        Box_GotFocus();
        tasto = 0;
        return;
    }
    // A cell just opened (all selected) is left by the arrows; once typed into, they
    // move inside its text first.
    case Qt::Key_Left:
        if (m_colonnaInModifica <= ColCodice || m_frecciaNelTesto)
            break;
        // The key is left as it is, so the box moves its own cursor. The flag stays up until a key
        // up reaches Box_KeyUp, so an arrow held down does not run out of the text into the next
        // cell.
        if (Box->cursorPosition() > 0 && !cellaIntera()) {
            m_frecciaNelTesto = true;
            return;
        }
        g->setCol(m_colonnaInModifica - 1);
        Box_GotFocus();
        tasto = 0;
        return;
    case Qt::Key_Right:
        if (m_colonnaInModifica >= limite || m_frecciaNelTesto)
            break;
        if (Box->cursorPosition() < Box->text().size() && !cellaIntera()) {
            m_frecciaNelTesto = true;
            return;
        }
        g->setCol(m_colonnaInModifica + 1);
        Box_GotFocus();
        tasto = 0;
        return;
    case Qt::Key_Up:
        if (m_rigaInModifica <= 1)
            break;
        g->setRow(m_rigaInModifica - 1);
        Box_GotFocus();
        tasto = 0;
        return;
    case Qt::Key_Down:
        if (m_rigaInModifica == g->rows() - 1)
            aggiungiRigaVuota();
        g->setRow(m_rigaInModifica + 1);
        Box_GotFocus();
        tasto = 0;
        return;
    case Qt::Key_Insert:
    case Qt::Key_Delete: {
        const bool inserisci = tasto == Qt::Key_Insert;
        m_contesto.segnaModificato();
        tasto = 0;
        // The editor is put away before the question is asked; sullaRiga shows it again whatever
        // the answer.
        nascondiBox();
        inserisci ? InserisciRiga_Click() : RimuoviRiga_Click();
        return;
    }
    case Qt::Key_Backtab:
    case Qt::Key_Tab:
        // Shift+Tab leaves the grid backwards: the grid itself would open the editor again.
        if (tasto == Qt::Key_Backtab) {
            tasto = 0;
            nascondiBox();
            m_contesto.indietroDallaGriglia();
        }
        return;
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
        return;
    case Qt::Key_F4:
        tasto = 0;
        if (m_colonnaInModifica == ColCodice || m_colonnaInModifica == ColDescrizione) {
            // The colour stays on while the look-up is open and is taken off by RigheFatt_GotFocus
            // when the grid next receives the focus.
            ColoraRiga(m_rigaInModifica, true, ColoreRicerca);
            m_contesto.apriRicercaArticoli(m_colonnaInModifica == ColCodice ? QStringLiteral("CodiceArticolo")
                                                                           : QStringLiteral("DescrizioneArticolo"),
                                          Box->text());
        }
        Box_GotFocus();
        return;
    default:
        break;
    }
    m_contesto.segnaModificato();
}

// An empty cell gives false, as it has no selection, but its cursor is at both ends of the text,
// so the arrows leave it all the same.
bool PannelloRigheOfferta::cellaIntera() const
{
    return Box->hasSelectedText() && Box->selectedText() == Box->text();
}

void PannelloRigheOfferta::Box_KeyPress(int &tasto)
{
    if (tasto == Eventi::Invio) {
        tasto = 0;
        return;
    }
    if (tasto == '.' && ((m_colonnaInModifica >= ColQta && m_colonnaInModifica <= ColSconto2Acq
                          && m_colonnaInModifica != ColIva)))
        tasto = ',';
    // Only digits are tested here. A comma typed inside 1234 after the 1 gives 1,234 and passes;
    // Box_KeyUp finds the three decimals and puts the old text back.
    if (tasto < '0' || tasto > '9')
        return;
    // Builds the text as it would be after the key, selection replaced. With 12,34 and the cursor
    // at the end, a 5 gives 12,345 and is refused; with the whole text selected it gives 5 and is
    // accepted.
    QString dopo = Box->text();
    const int inizio = Box->hasSelectedText() ? Box->selectionStart() : Box->cursorPosition();
    dopo.replace(inizio, Box->selectedText().size(), QChar(tasto));
    if (oltreDueDecimali(dopo)) {
        tasto = 0;
        rifiutaDecimali();
    }
}

// The totals keep two decimals of these cells: a third one is refused as it is typed or
// pasted, not dropped unseen.
bool PannelloRigheOfferta::oltreDueDecimali(const QString &testo) const
{
    const bool dueDecimali = m_colonnaInModifica == ColQta || m_colonnaInModifica == ColPrezzo
                             || m_colonnaInModifica == ColSconto1 || m_colonnaInModifica == ColSconto2;
    // Counts what follows the first comma: 7,25 has 4 - 1 - 1 = 2 and passes, 7,255 has 3 and does
    // not. Without a comma the test is false.
    const int virgola = int(testo.indexOf(u','));
    return dueDecimali && virgola >= 0 && testo.size() - virgola - 1 > 2;
}

void PannelloRigheOfferta::rifiutaDecimali()
{
    const QString titolo = RigheFatt->textMatrix(0, m_colonnaInModifica);
    Dialoghi::messaggio(QStringLiteral("IL CAMPO %1 ACCETTA AL MASSIMO 2 DECIMALI").arg(titolo), Dialoghi::Icona::Critico);
}

void PannelloRigheOfferta::Box_KeyUp(int tasto)
{
    m_frecciaNelTesto = false;
    if (!Box->isVisible())
        return;
    // A paste that brought a third decimal: the cell keeps what it held.
    if (oltreDueDecimali(Box->text())) {
        Box->setText(RigheFatt->textMatrix(m_rigaInModifica, m_colonnaInModifica));
        rifiutaDecimali();
        return;
    }
    // What the cell held before this key: a refused amount goes back to it.
    m_testoAllaPosa = RigheFatt->textMatrix(m_rigaInModifica, m_colonnaInModifica);
    RigheFatt->setTextMatrix(m_rigaInModifica, m_colonnaInModifica, Box->text());
    // Qt numbers the four arrow keys one after the other from Left to Down, so the range covers
    // them all. After a move the box shows another cell, whose amounts have not changed, and the
    // totals are not worked out again.
    const bool spostamento = tasto == Qt::Key_Return || tasto == Qt::Key_Enter
                             || (tasto >= Qt::Key_Left && tasto <= Qt::Key_Down);
    if (!spostamento && !(m_colonnaInModifica >= ColCodice && m_colonnaInModifica <= ColUm))
        CalcolaTotali_Click();
}

void PannelloRigheOfferta::Box_LostFocus()
{
    if (m_rigaInModifica >= 1)
        RigheFatt->setTextMatrix(m_rigaInModifica, m_colonnaInModifica, Box->text());
    // The rollback restores the value found, so when this runs inside nascondiBox the flag is
    // still up on return.
    QScopedValueRollback nascondendo(m_nascondendoBox, true);
    Box->hide();
}

void PannelloRigheOfferta::RigheFatt_Click()
{
    if (RigheFatt->row() <= 0)
        return;
    m_nascostoDaScorrimento = false;
    // Shown before it takes the focus, as a hidden widget cannot hold it. Box_GotFocus is called
    // by hand because a box that already has the focus gets no new focus event, and would keep the
    // text of the previous cell.
    mostraBox();
    Box->setFocus();
    Box_GotFocus();
}

void PannelloRigheOfferta::RigheFatt_GotFocus()
{
    if (m_nascondendoBox)
        return;
    Griglia *g = RigheFatt;
    if (g->row() < 1) {
        g->addItem(QString(), 1);
        g->setRow(1);
        g->setCol(ColCodice);
    }
    RigheFatt_Click();
    if (m_evidenziazioneRigheFatt)
        ColoraRiga(-1, false, QColor());
}

void PannelloRigheOfferta::RigheFatt_RowColChange()
{
    const int c = RigheFatt->col();
    QString titolo = QString::fromUtf8(TitoloRighe);
    if (c == ColCodice)
        titolo = QStringLiteral("F4 per la Visualizzazione degli Articoli a partire dal Codice Articolo Immesso");
    else if (c == ColDescrizione)
        titolo = QStringLiteral("F4 per la Visualizzazione degli Articoli a partire dalla Descrizione Articoli");
    BASECorpo->setTitle(titolo);
}

void PannelloRigheOfferta::RigheFatt_Scroll()
{
    // A box closed for any reason other than scrolling stays closed.
    if (m_rigaInModifica < 1 || (!Box->isVisible() && !m_nascostoDaScorrimento))
        return;
    const QRect r = RigheFatt->cellRect(m_rigaInModifica, m_colonnaInModifica);
    // The cell counts as out of sight when its centre leaves the viewport, so a cell that is less
    // than half covered keeps its editor.
    if (r.isEmpty() || !RigheFatt->viewport()->geometry().contains(r.center())) {
        m_nascostoDaScorrimento = true;
        Box->hide();
        return;
    }
    if (m_nascostoDaScorrimento) {
        m_nascostoDaScorrimento = false;
        mostraBox();
    }
    Box->setGeometry(r);
}

void PannelloRigheOfferta::ColoraRiga(int riga, bool colora, const QColor &colore)
{
    if (riga == -1 && colora)
        return;
    const QColor c = colore.isValid() ? colore : ColoreRimozione;
    // When clearing, the row passed in is not used for the colouring: the remembered one is. It is
    // checked against the present row count, since rows may have gone meanwhile.
    const int bersaglio = colora ? riga : m_rigaEvidenziataRigheFatt;
    Griglia *g = RigheFatt;
    if (bersaglio >= 1 && bersaglio < g->rows())
        for (int col = ColCodice; col <= ColImponibile; ++col)
            g->setCellBackColor(bersaglio, col, colora ? c : QColor());
    m_evidenziazioneRigheFatt = colora;
    m_rigaEvidenziataRigheFatt = riga;
}

// The question on the grid's current row, coloured while it is asked; Ok runs `azione`
// on the row. The editor comes back on the row, or where it was when refused.
bool PannelloRigheOfferta::sullaRiga(const QColor &colore, const QString &domanda, const std::function<void(int)> &azione)
{
    Griglia *g = RigheFatt;
    if (g->row() < 1) {
        Dialoghi::messaggio(QStringLiteral("Selezionare Riga sulla griglia"), Dialoghi::Icona::Informazione);
        return false;
    }
    const int riga = g->row(), colonna = g->col();
    ColoraRiga(riga, true, colore);
    const bool ok = Dialoghi::messaggio(domanda, Dialoghi::Icona::Avviso, Dialoghi::Pulsanti::OkAnnulla)
                    == Dialoghi::Risposta::Ok;
    // The colour comes off before the action runs: inserting or removing a row shifts the others,
    // and the remembered number would then point to a different one.
    ColoraRiga(-1, false, QColor());
    if (ok) {
        azione(riga);
        g->setCol(ColCodice);
    } else {
        g->setRow(riga);
        g->setCol(colonna);
    }
    mostraBox();
    Box->setFocus();
    Box_GotFocus();
    return ok;
}

void PannelloRigheOfferta::InserisciRiga_Click()
{
    Griglia *g = RigheFatt;
    sullaRiga(ColoreInserimento, QStringLiteral("Inserire una riga vuota nella posizione selezionata ? "),
              [g](int riga) {
                  g->addItem(QString(), riga);
                  g->setRow(riga);
              });
}

void PannelloRigheOfferta::RimuoviRiga_Click()
{
    Griglia *g = RigheFatt;
    const bool rimossa = sullaRiga(QColor(), QStringLiteral("Rimuovere la riga selezionata ? "), [g](int riga) {
        // The last remaining row is not removed but replaced by a blank one, so the grid keeps a
        // row to edit.
        if (g->rows() < 3) {
            g->setRows(1);
            g->setRows(2);
            g->setRow(1);
        } else {
            g->removeItem(riga);
            // The row that moved up becomes current, or the new last one: with 5 grid rows,
            // removing row 4 leaves 4, and min(4, 3) selects row 3.
            g->setRow(std::min(riga, g->rows() - 1));
        }
    });
    if (rimossa)
        CalcolaTotali_Click();
}

} // namespace offerte
