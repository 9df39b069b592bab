/*
 * Runs the article look-up that covers the quote's header while a code or description is being
 * searched. Opening it stores the search and gives the grid the focus; the focus event then runs
 * the query, fills the rows, lays out the frame and highlights the first article. One column table
 * drives headings, widths, cell texts and highlighting, so these stay in step. The choice goes
 * back through the context interface, and the frame closes when the grid loses the focus. The
 * index of the highlighted row is shared by filling, selection and closing, and must be reset
 * whenever the rows are replaced.
 */
#include "offerte/PannelloRicercaArticoli.h"

#include "core/Archivio.h"
#include "core/Aspetto.h"
#include "core/Eventi.h"
#include "offerte/Offerte.h"
#include "platform/Griglia.h"

#include <QFrame>
#include <QScopedValueRollback>
#include <iterator>

namespace offerte {

namespace {

const QColor ColoreRigaGBox(255, 192, 192);

// The article look-up's columns, each named by what it shows of the article found. The
// code stands where the rows grid has it; a list's price is headed by the list chosen.
enum class Mostra { Niente, Documento, Articolo, Codice, Descrizione, Um, Uno, Prezzo, Iva, Sconto1, Sconto2,
                    PrezzoAcq, Sconto1Acq, Sconto2Acq };
struct ColonnaRicerca {
    Mostra mostra;
    const char *titolo;
    int larghezza;
    bool colorata;   // coloured on the row chosen
};
// A column's place here is its index in the grid, so inserting or moving an entry shifts the cells
// that follow. Entries of width 0 still take a cell: Codice is column 4 and Descrizione column 5
// because four such entries come first.
const ColonnaRicerca ColonneRicerca[] = {
    {Mostra::Niente, "", 0, false},        {Mostra::Documento, "", 0, false},   {Mostra::Articolo, "", 0, false},
    {Mostra::Niente, "", 0, false},        {Mostra::Codice, "Codice", 1200, true},
    {Mostra::Descrizione, "Descrizione", 6000, true},                          {Mostra::Um, "Um", 500, true},
    {Mostra::Uno, "", 0, true},            {Mostra::Prezzo, "", 1200, true},    {Mostra::Iva, "Iva", 400, true},
    {Mostra::Sconto1, "%Sc", 600, true},   {Mostra::Sconto2, "%Sc", 600, true}, {Mostra::Niente, "", 0, false},
    {Mostra::Niente, "", 0, false},        {Mostra::PrezzoAcq, "", 1200, false},
    {Mostra::Sconto1Acq, "%ScA", 600, false}, {Mostra::Sconto2Acq, "%ScA", 600, false},
    {Mostra::Niente, "", 0, false},        {Mostra::Niente, "", 0, false}};
constexpr int NumeroColonneRicerca = int(std::size(ColonneRicerca));

// Gives the first match, which is exact for the kinds that appear once; Niente fills several
// places and would give 0.
int colonnaRicerca(Mostra m)
{
    for (int c = 0; c < NumeroColonneRicerca; ++c)
        if (ColonneRicerca[c].mostra == m)
            return c;
    return -1;
}

QString testoRicerca(const RigaRicerca &a, Mostra m, const QString &documento)
{
    switch (m) {
    case Mostra::Niente: return {};
    case Mostra::Documento: return documento;
    case Mostra::Articolo: return QString::number(a.indice);
    case Mostra::Codice: return a.codice;
    case Mostra::Descrizione: return a.descrizione;
    case Mostra::Um: return a.um;
    case Mostra::Uno: return QStringLiteral("1");
    case Mostra::Prezzo: return a.prezzo;
    case Mostra::Iva: return a.iva;
    case Mostra::Sconto1: return a.sconto1;
    case Mostra::Sconto2: return a.sconto2;
    case Mostra::PrezzoAcq: return a.prezzoAcq;
    case Mostra::Sconto1Acq: return a.sconto1Acq;
    case Mostra::Sconto2Acq: return a.sconto2Acq;
    }
    return {};
}

} // namespace

// The context is kept by reference and must outlive the panel. The frame is a child of the window,
// not of this object, so the window's Qt ownership deletes it and the grid inside it.
PannelloRicercaArticoli::PannelloRicercaArticoli(ContestoRicercaArticoli &contesto, QWidget *finestra, QWidget *testata,
                                                 QWidget *corpo, QWidget *righe, QObject *parent)
    : QObject(parent), m_contesto(contesto), m_testata(testata), m_corpo(corpo), m_righe(righe)
{
    // The look-up covers the header while it is open.
    FBox = new QFrame(finestra);
    FBox->setObjectName(QStringLiteral("FBox"));
    FBox->setFrameShape(QFrame::Box);
    FBox->setAutoFillBackground(true);
    GBox = new Griglia(FBox);
    GBox->setObjectName(QStringLiteral("GBox"));
    GBox->setFont(QFont(QStringLiteral("Arial"), 9));
    FBox->hide();
    connect(GBox, &Griglia::gotFocus, this, [this] { GBox_GotFocus(); });
    connect(GBox, &Griglia::lostFocus, this, [this] { GBox_LostFocus(); });
    connect(GBox, &Griglia::keyPress, this, [this](int tasto) { GBox_KeyDown(tasto); });
    // A double click takes the same path as Enter, so both choose the current row.
    connect(GBox, &Griglia::dblClick, this, [this] { GBox_KeyDown(Eventi::Invio); });
    connect(GBox, &Griglia::rowColChange, this, [this] { GBox_SelChange(); });
}

// The text and field are stored before the focus moves, because the focus handler reads them to
// build the query. The frame is shown first since a hidden widget cannot take the focus.
void PannelloRicercaArticoli::apri(const QString &campo, const QString &testo)
{
    m_testoRicercaArticolo = testo;
    m_campoRicercaArticolo = campo;
    FBox->show();
    FBox->raise();
    GBox->setFocus();
}

void PannelloRicercaArticoli::DimensionaGBox_Click()
{
    const QRect testata = m_testata->geometry();
    const QRect corpo = m_corpo->geometry();
    // The frame is placed before the grid, whose position and height are worked out from it.
    FBox->setGeometry(testata.left(), testata.top(), corpo.width(),
                      std::max(Aspetto::pixel(600), corpo.top() - testata.top() - Aspetto::pixel(50)));
    // The rows grid's origin is taken in the window's coordinates, then made relative to the
    // frame: rows at x 30 and a frame at x 10 put this grid at x 20. The rows grid must therefore
    // lie inside the window.
    const QPoint origine = m_righe->mapTo(FBox->parentWidget(), QPoint(0, 0));
    GBox->setGeometry(origine.x() - FBox->x(), Aspetto::pixel(100), m_righe->width(),
                      FBox->height() - Aspetto::pixel(200));
    GBox->setRow(0);
    std::vector<griglie::Colonna> colonne;
    for (const ColonnaRicerca &c : ColonneRicerca) {
        QString titolo = QString::fromUtf8(c.titolo);
        // The two price headings carry the list chosen at this moment: the sale list for Prezzo,
        // the purchase list for PrezzoAcq.
        if (c.mostra == Mostra::Prezzo || c.mostra == Mostra::PrezzoAcq)
            titolo = QStringLiteral("€ Listino ")
                     + m_contesto.listino(c.mostra == Mostra::Prezzo);
        colonne.emplace_back(titolo, c.larghezza);
    }
    GBox->impostaColonne(colonne);
    for (int c = 0; c < NumeroColonneRicerca; ++c) {
        GBox->setCellFontBold(0, c, true);
        GBox->setCellBackColor(0, c, QColor(192, 192, 255));
    }
}

void PannelloRicercaArticoli::GBox_GotFocus()
{
    CampoRicerca campo;
    if (m_campoRicercaArticolo == QLatin1String("CodiceArticolo"))
        campo = CampoRicerca::Codice;
    else if (m_campoRicercaArticolo == QLatin1String("DescrizioneArticolo"))
        campo = CampoRicerca::Descrizione;
    else
        return;
    // While this is set, the selection handler ignores row and column changes caused by the
    // filling. It is restored on every way out of the function.
    QScopedValueRollback riempiendo(m_riempiendoGBox, true);
    // Only the heading row is kept, so the first article found lands on row 1.
    GBox->setRows(1);
    m_rigaEvidenziataGBox = -1;
    std::vector<RigaRicerca> righe;
    Archivio::tenta([&] {
        righe = cercaArticoli(Archivio::apri(), campo, m_testoRicercaArticolo, listinoScelto(m_contesto.listino(true)),
                              listinoScelto(m_contesto.listino(false)));
    });
    GBox->setUpdatesEnabled(false);
    const QString indice = m_contesto.indiceDocumento();
    // The field searched on shows in bold.
    const int grassetto = colonnaRicerca(campo == CampoRicerca::Codice ? Mostra::Codice : Mostra::Descrizione);
    for (const RigaRicerca &a : righe) {
        QString riga;
        riga.reserve(128);
        for (int c = 0; c < NumeroColonneRicerca; ++c) {
            if (c > 0)
                riga += QLatin1Char('\t');
            // Cells are joined by tabs in table order, so an empty text still holds its column's
            // place.
            riga += testoRicerca(a, ColonneRicerca[c].mostra, indice);
        }
        GBox->addItem(riga);
        GBox->setCellFontBold(GBox->rows() - 1, grassetto, true);
    }
    GBox->setUpdatesEnabled(true);
    DimensionaGBox_Click();
    GBox->setCol(colonnaRicerca(Mostra::Codice));
    if (GBox->rows() > 1) {
        GBox->setRow(1);
        // Highlighted by hand, because the selection handler is still muted here.
        ColoraRigaGBox(1, true);
    }
}

// With colora true it paints riga and remembers it. With colora false it clears the remembered
// row, whatever riga is, and then remembers riga, which is why callers pass -1. Row 0, the
// heading, is never painted.
void PannelloRicercaArticoli::ColoraRigaGBox(int riga, bool colora)
{
    if (riga == -1 && colora)
        return;
    const int bersaglio = colora ? riga : m_rigaEvidenziataGBox;
    if (bersaglio >= 1 && bersaglio < GBox->rows())
        for (int c = 0; c < NumeroColonneRicerca; ++c)
            if (ColonneRicerca[c].colorata)
                GBox->setCellBackColor(bersaglio, c, colora ? ColoreRigaGBox : QColor());
    m_rigaEvidenziataGBox = riga;
}

void PannelloRicercaArticoli::GBox_SelChange()
{
    if (m_riempiendoGBox)
        return;
    // The old row is cleared before the new one is painted, as painting overwrites the remembered
    // index. Going from row 2 to row 5 clears 2, stores -1, then paints and stores 5.
    ColoraRigaGBox(-1, false);
    ColoraRigaGBox(GBox->row(), true);
}

void PannelloRicercaArticoli::GBox_KeyDown(int tasto)
{
    // Neither key hides the frame here; that happens in the lost-focus handler once the focus
    // leaves the grid.
    if (tasto == Eventi::Esc) {
        m_contesto.tornaAlleRighe();
        return;
    }
    if (tasto != Eventi::Invio)
        return;
    const int colonnaCodice = colonnaRicerca(Mostra::Codice);
    GBox->setCol(colonnaCodice);
    // With only the heading row current, as when nothing was found, no code is passed on.
    m_contesto.prendiArticolo(GBox->row() >= 1 ? std::optional(GBox->textMatrix(GBox->row(), colonnaCodice)) : std::nullopt);
}

void PannelloRicercaArticoli::GBox_LostFocus()
{
    ColoraRigaGBox(-1, false);
    FBox->hide();
}

} // namespace offerte
