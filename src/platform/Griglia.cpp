/*
 * Lays numbered cells over a QTableView: texts, colours and bold go to ModelloGriglia, while the
 * current cell and the column widths are kept here. Grid row 0 is the header, so data row n is
 * model row n-1 and the title row has no index in the view. The cell methods check their range
 * through esiste, hand the change to the model and then tell it what to repaint. The current cell
 * is held twice, in m_riga and m_colonna and in the view's selection model: portaCorrente moves
 * both for code, currentChanged follows the view when it moves by itself.
 */
#include "platform/Griglia.h"

#include "platform/DisegnoGriglia.h"
#include "platform/ModelloGriglia.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>

using namespace griglie;

// ---------------------------------------------------------------------------

Griglia::Griglia(QWidget *parent)
    : QTableView(parent), m_modello(new ModelloGriglia)
{
    // The grid becomes the model's QObject parent, so the model is deleted with it and the
    // destructor has nothing to free.
    m_modello->setParent(this);
    setModel(m_modello);
    setItemDelegate(nuovoDisegnoCelle(this));
    // These four vectors run in parallel, one entry per column, and setCols must resize them
    // together. 960 twips are 64 pixels at 15 twips a pixel.
    m_larghezze.resize(size_t(m_modello->colonne), 960);
    m_valoriPiuLarghi.resize(size_t(m_modello->colonne));
    m_pixel.resize(size_t(m_modello->colonne));
    m_allarga.resize(size_t(m_modello->colonne));
    verticalHeader()->hide();
    // Fixed row heights: the view never measures 100,000 rows one by one.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    // Without this, Qt's own minimum would widen any column set narrower than it.
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setStretchLastSection(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);     // the cells draw their own "..."
    setGridStyle(Qt::NoPen);             // the lines are drawn by disegnaLinee
    setTabKeyNavigation(false);
    for (int c = 0; c < m_modello->colonne; ++c)
        applicaLarghezza(c);
    // The header is a widget of its own, so events on the title row reach the grid only through
    // eventFilter.
    horizontalHeader()->viewport()->installEventFilter(this);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit scroll(); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit scroll(); });
}

Griglia::~Griglia() = default;

// A negative row passes this test, being below the count, so callers check the lower bound first.
bool Griglia::esiste(int riga) const
{
    // Only a row beyond those known makes a bound list read its remaining keys.
    return riga < m_modello->numeroRighe() || riga < rows();
}

// Const, yet it can change the model: when conta() cannot give the count of a bound list,
// completa() is called before the number is returned.
int Griglia::rows() const
{
    // Code that walks the rows sees them all: they are counted now (their keys are read
    // when a row beyond those read is asked for).
    if (m_modello->elenco && !m_modello->elenco->completo && !m_modello->conta())
        m_modello->completa();
    return m_modello->numeroRighe();
}
int Griglia::cols() const { return m_modello->colonne; }

void Griglia::setRows(int n)
{
    n = std::max(n, 1);
    m_primaDellEditore.reset();
    m_modello->impostaRighe(n);
    // Done after the model has shrunk. With row 5 current, setRows(3) moves to row 2; setRows(0)
    // counts as 1 and moves to the title row.
    if (m_riga >= n)
        portaCorrente(n - 1, m_colonna, true);
}

void Griglia::setCols(int n)
{
    n = std::max(n, 1);
    const int prima = m_modello->colonne;
    m_modello->impostaColonne(n);
    m_larghezze.resize(size_t(n), 960);
    m_valoriPiuLarghi.resize(size_t(n));
    m_pixel.resize(size_t(n));
    m_allarga.resize(size_t(n));
    // Only new columns need a first width: from 4 to 6 this does columns 4 and 5, and when
    // shrinking it does nothing.
    for (int c = prima; c < n; ++c)
        applicaLarghezza(c);
    distribuisciSpazio();
    if (m_colonna >= n)
        portaCorrente(m_riga, n - 1, true);
}

QString Griglia::textMatrix(int riga, int colonna) const
{
    if (riga < 0 || !esiste(riga) || colonna < 0 || colonna >= cols())
        return {};
    return m_modello->testo(riga, colonna);
}

QStringList Griglia::testiRiga(int riga) const
{
    if (riga < 0 || !esiste(riga))
        return {};
    QStringList testi = m_modello->testi(riga);
    // Pads a row that holds fewer texts: 2 texts in a grid of 5 columns come back as 5, the last
    // three empty, so callers may index by column.
    testi.resize(cols());
    return testi;
}

void Griglia::setTextMatrix(int riga, int colonna, const QString &testo)
{
    if (riga < 0 || !esiste(riga) || colonna < 0 || colonna >= cols())
        return;
    m_modello->impostaTesto(riga, colonna, testo);
    m_modello->cellaCambiata(riga, colonna);
    // A shown column is at least as wide as its heading, so a new title can change the width.
    if (riga == 0)
        applicaLarghezza(colonna);
}

void Griglia::scriviCelle(int riga, const std::vector<std::pair<int, QString>> &celle)
{
    // Row 0 is refused: titles go through setTextMatrix, which also fits the column again.
    if (riga < 1 || !esiste(riga))
        return;
    std::vector<std::pair<int, QString>> nellaGriglia;
    nellaGriglia.reserve(celle.size());
    for (const auto &cella : celle)
        if (cella.first >= 0 && cella.first < cols())
            nellaGriglia.push_back(cella);
    // An empty range to start with: if impostaCelle finds no text that differs, ultima stays
    // negative and no change is told.
    int prima = 0, ultima = -1;
    m_modello->impostaCelle(riga, nellaGriglia, prima, ultima);
    if (ultima >= 0)
        m_modello->celleCambiate(riga, prima, ultima);
}

bool Griglia::setRow(int riga)
{
    if (riga < 0 || !esiste(riga))
        return false;
    // Choosing the row already current still returns true; it raises no signal but brings the end
    // of the selection back to the current cell.
    portaCorrente(riga, m_colonna, true);
    return true;
}

bool Griglia::setCol(int colonna)
{
    if (colonna < 0 || colonna >= cols())
        return false;
    portaCorrente(m_riga, colonna, true);
    return true;
}

void Griglia::portaCorrente(int riga, int colonna, bool avvisa)
{
    const bool cambiata = riga != m_riga || colonna != m_colonna;
    // The text kept for Esc belongs to the cell being left and must not be put back into another
    // one.
    if (cambiata)
        m_primaDellEditore.reset();
    m_riga = riga;
    m_colonna = colonna;
    m_rigaSel = riga;
    m_colonnaSel = colonna;
    // setCurrentIndex calls currentChanged before it returns; the flag keeps that call from
    // raising rowColChange, which is raised below, once, and only if avvisa asks for it.
    m_sincronizza = true;
    if (riga >= 1)
        selectionModel()->setCurrentIndex(m_modello->index(riga - 1, colonna), QItemSelectionModel::NoUpdate);
    else
        selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
    m_sincronizza = false;
    // Raised last, with the numbers, the view and the flag settled, so a slot may itself call
    // setRow or setCol.
    if (cambiata && avvisa)
        emit rowColChange(m_riga, m_colonna);
}

void Griglia::currentChanged(const QModelIndex &attuale, const QModelIndex &precedente)
{
    QTableView::currentChanged(attuale, precedente);
    // An invalid index is what the view has while the title row is current, so it must not
    // overwrite m_riga.
    if (m_sincronizza || !attuale.isValid())
        return;
    // Moved by the user (keys) or by the view itself.
    const int r = attuale.row() + 1, c = attuale.column();
    if (r != m_riga || c != m_colonna) {
        m_primaDellEditore.reset();
        m_riga = m_rigaSel = r;
        m_colonna = m_colonnaSel = c;
        emit rowColChange(m_riga, m_colonna);
    }
}

QColor Griglia::cellBackColor(int riga, int colonna) const
{
    if (riga < 0 || !esiste(riga) || colonna < 0 || colonna >= cols())
        return {};
    auto s = m_modello->stile(riga, colonna);
    return s ? s->sfondo : QColor();
}

void Griglia::setCellBackColor(int riga, int colonna, const QColor &colore)
{
    if (riga < 0 || !esiste(riga) || colonna < 0 || colonna >= cols())
        return;
    // Clearing a cell without a style changes nothing, so no style is requested for it and no
    // repaint is caused.
    if (!colore.isValid() && !m_modello->stile(riga, colonna))
        return;
    m_modello->stileModificabile(riga, colonna).sfondo = colore;
    m_modello->cellaCambiata(riga, colonna);
}

QColor Griglia::cellForeColor(int riga, int colonna) const
{
    if (riga < 0 || !esiste(riga) || colonna < 0 || colonna >= cols())
        return {};
    auto s = m_modello->stile(riga, colonna);
    return s ? s->testo : QColor();
}

void Griglia::setCellForeColor(int riga, int colonna, const QColor &colore)
{
    if (riga < 0 || !esiste(riga) || colonna < 0 || colonna >= cols())
        return;
    if (!colore.isValid() && !m_modello->stile(riga, colonna))
        return;
    m_modello->stileModificabile(riga, colonna).testo = colore;
    m_modello->cellaCambiata(riga, colonna);
}

bool Griglia::cellFontBold(int riga, int colonna) const
{
    if (riga < 0 || !esiste(riga) || colonna < 0 || colonna >= cols())
        return false;
    auto s = m_modello->stile(riga, colonna);
    return s && s->grassetto;
}

void Griglia::setCellFontBold(int riga, int colonna, bool grassetto)
{
    if (riga < 0 || !esiste(riga) || colonna < 0 || colonna >= cols())
        return;
    if (!grassetto && !m_modello->stile(riga, colonna))
        return;
    m_modello->stileModificabile(riga, colonna).grassetto = grassetto;
    m_modello->cellaCambiata(riga, colonna);
    // Bold text is wider, so a title made bold may need a wider column.
    if (riga == 0)
        applicaLarghezza(colonna);
}

void Griglia::setRowBackColor(int riga, const QColor &colore)
{
    if (riga < 0 || !esiste(riga))
        return;
    if (!colore.isValid() && !m_modello->haStile(riga))
        return;
    for (int c = 0; c < cols(); ++c)
        m_modello->stileModificabile(riga, c).sfondo = colore;
    // One notice for the whole row, after the loop, instead of one per cell.
    m_modello->rigaCambiata(riga);
}

void Griglia::nascondiRiga(int riga, bool nascosta)
{
    if (riga >= 1 && esiste(riga))
        setRowHidden(riga - 1, nascosta);
}

bool Griglia::rigaNascosta(int riga) const
{
    return riga >= 1 && esiste(riga) && isRowHidden(riga - 1);
}

QRect Griglia::cellRect(int riga, int colonna) const
{
    if (riga < 0 || !esiste(riga) || colonna < 0 || colonna >= cols() || isColumnHidden(colonna))
        return {};
    if (riga == 0) {
        const QHeaderView *h = horizontalHeader();
        // The title cell is measured in the header and data cells in the viewport; each is then
        // shifted by its widget's position to give coordinates of the grid itself.
        QRect r(h->sectionViewportPosition(colonna), 0, h->sectionSize(colonna), h->height());
        return r.translated(h->geometry().topLeft());
    }
    const QRect r = visualRect(m_modello->index(riga - 1, colonna));
    return r.translated(viewport()->geometry().topLeft());
}

bool Griglia::addItem(const QString &testo, int riga)
{
    // A bound list is read whole first: it may have changed since it was counted.
    m_modello->fissa();
    if (riga == -1)
        riga = rows();
    if (riga < 1 || riga > rows())
        return false;
    const QStringList celle = testo.split(QLatin1Char('\t'));
    const int n = std::min(int(celle.size()), cols());
    // Texts beyond the last column are dropped: "a", "b", "c" in a grid of 2 columns keep "a" and
    // "b". An empty text stores an empty row.
    m_modello->inserisci(riga, testo.isEmpty() ? QByteArray() : impacchetta(celle, n));
    // The current cell follows its row without a signal: with row 4 current, inserting at 2 makes
    // it row 5.
    if (m_riga >= riga && m_riga > 0)
        portaCorrente(m_riga + 1, m_colonna, false);
    return true;
}

bool Griglia::removeItem(int riga)
{
    m_modello->fissa();
    if (riga < 1 || riga >= rows())
        return false;
    m_modello->rimuovi(riga);
    // The row below takes this number, so portaCorrente would see no move and keep the removed
    // row's text for Esc.
    if (m_riga == riga)
        m_primaDellEditore.reset();
    // With row 5 current, removing row 3 makes it 4. Removing row 5 itself keeps number 5 if a row
    // follows, otherwise falls to the new last row, in the end the title row.
    if (m_riga > riga || m_riga >= rows())
        portaCorrente(std::min(m_riga > riga ? m_riga - 1 : m_riga, rows() - 1), m_colonna, false);
    else
        portaCorrente(m_riga, m_colonna, false);
    return true;
}

int Griglia::topRow() const
{
    const int r = rowAt(0);
    // Nothing at the top of the view: the first data row if there is one, else the title row.
    // numeroRighe is used because rows() could make a bound list count.
    return r < 0 ? (m_modello->numeroRighe() > 1 ? 1 : 0) : r + 1;
}

void Griglia::setTopRow(int riga)
{
    if (riga < 1 || !esiste(riga))
        return;
    // Rows just counted are not yet in the scroll bar's range, laid out later.
    updateGeometries();
    // Aims at the first column in view, or 0 if there is none, so that the list does not jump
    // sideways.
    scrollTo(m_modello->index(riga - 1, std::max(columnAt(0), 0)), QAbstractItemView::PositionAtTop);
}

int Griglia::leftCol() const
{
    const int c = columnAt(0);
    return c < 0 ? 0 : c;
}

// ---------------------------------------------------------------------------
// Row highlight

bool Griglia::evidenziaRiga(int &rigaPrecedente, int &rigaCorrente, const QColor &colore)
{
    if (m_riga < 1)
        return false;
    rigaCorrente = m_riga;
    // The old row is cleared before the new one is coloured: when both are the same row, the
    // highlight must be what remains.
    if (rigaPrecedente >= 1 && esiste(rigaPrecedente))
        setRowBackColor(rigaPrecedente, QColor());
    setRowBackColor(rigaCorrente, colore);
    rigaPrecedente = rigaCorrente;
    return true;
}

namespace {

// The saved colour as the process keeps it: &HBBGGRR, 0 = standard colour.
QColor daNumero(double valore)
{
    // Red is the lowest byte: 0xFFC0C0 gives red C0, green C0, blue FF. Zero, negative or larger
    // than 24 bits gives the invalid, standard colour.
    const qint64 v = qint64(valore);
    if (v <= 0 || v > 0xFFFFFF)
        return {};
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// The inverse of daNumero: red FF, green FF, blue 80 become 0x80FFFF.
double aNumero(const QColor &c)
{
    if (!c.isValid())
        return 0;
    return double(c.red() | (c.green() << 8) | (c.blue() << 16));
}

} // namespace

bool Griglia::evidenziaRigaConColore(int &rigaPrecedente, int &rigaCorrente,
                                     double &coloreRigaPrecedente, const QColor &colore)
{
    if (m_riga < 1)
        return false;
    if (m_riga == rigaPrecedente && m_riga != 1)
        return false;
    // Read before the highlight covers it. The current cell's colour stands for the whole row, and
    // every cell gets it when the row is restored.
    const QColor letto = cellBackColor(m_riga, m_colonna);
    rigaCorrente = m_riga;
    if (rigaPrecedente >= 1 && esiste(rigaPrecedente))
        setRowBackColor(rigaPrecedente, daNumero(coloreRigaPrecedente));
    setRowBackColor(rigaCorrente, colore);
    // Replaced only now, since restoring the previous row above still needed the old value.
    coloreRigaPrecedente = aNumero(letto);
    rigaPrecedente = rigaCorrente;
    return true;
}
