#pragma once
// The list grid of every window.
//
// Row 0 is the title row (drawn as the header, so it stays in view), data rows
// run from 1 to rows()-1; columns from 0. Cells are addressed by these numbers,
// the way the windows' code reads them. Rows are stored packed, one UTF-8 array
// per row, so that an archive of 100,000 rows stays small and fills quickly.
//
//   // a list: straight from the statement, no copy of the result in between
//   g->riempi(Archivio::apri(), "SELECT Indice, Cliente, Data FROM TabellaInterventi"
//                               " WHERE IndiceCliente=? ORDER BY Data", {indiceCliente});
//   g->setColWidth(0, 0);                 // hides the key column
//   const QString chiave = g->textMatrix(g->row(), 0);
//
// Select the columns shown, not *: every column read is formatted and stored.
//
// A list that may hold any number of rows binds the grid to its statement instead:
// the first screen is read at once, then the rows are counted; the rows are read a page
// at a time when they are painted or read, with their keys from the nearer end of the
// list (a jump to its end or far into it reads the rows it shows, not every key before
// them); each cell is formatted then, its colour comes from a rule. The order must be
// total (end with a unique field): read from the end it is turned term by term.
// Every call below works the same on a bound grid, fetching what it needs.
//
//   Griglia::Elenco e;
//   e.campi = "r.Indice, r.Cliente, r.Prezzo";   e.chiave = "r.Indice";
//   e.tabelle = "FROM TabellaInterventi AS r";  e.condizioni = "WHERE r.Cliente = ?";
//   e.valori = {cliente};  e.ordine = "ORDER BY r.Data DESC, r.Indice DESC";
//   e.formati = {{}, {}, Griglia::formatoValuta()};
//   g->collega(Archivio::apri(), std::move(e));
//
// In a .ui form, promote the table to the class "::Griglia" (header
// "platform/Griglia.h"): a control named Griglia would otherwise hide the class
// inside the generated code.

#include "platform/Colonna.h"
#include "platform/Elenco.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QVariant>
#include <QVariantList>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace db { class Database; class LetturaInDisparte; class Risultato; class RigaCorrente; }

class ModelloGriglia;
class QLineEdit;
namespace griglie { class FonteRighe; }

// Colours the row highlight uses. Elsewhere an invalid QColor stands for the
// grid's standard colour (the window background).
inline const QColor ColoreEvidenziazione = QColor(0xC0, 0xC0, 0xFF);      // &HFFC0C0
inline const QColor ColoreEvidenziazioneGiorno = QColor(0xFF, 0xFF, 0x80); // &H80FFFF

class Griglia : public QTableView {
    Q_OBJECT

public:
    explicit Griglia(QWidget *parent = nullptr);
    ~Griglia() override;

    // Row and column counts. setRows(1) keeps the title row alone; the count is
    // never below 1. Shrinking drops the rows or cells beyond the new count.
    int rows() const;
    void setRows(int n);
    int cols() const;
    void setCols(int n);

    // Text of a cell; row 0 is the title row. Out of range: "" / ignored.
    QString textMatrix(int riga, int colonna) const;
    // Every text of a row at once (as many as it holds; a missing one reads empty), for
    // code that reads whole rows.
    QStringList testiRiga(int riga) const;
    void setTextMatrix(int riga, int colonna, const QString &testo);
    // Several cells of one data row (column, text) written at once, as setTextMatrix would
    // one by one: the row packed once, one change told for the columns whose text differs.
    void scriviCelle(int riga, const std::vector<std::pair<int, QString>> &celle);

    // Current cell. setRow/setCol return false (and change nothing) for a
    // number the grid does not have; 0 is a valid row (the title row).
    int row() const { return m_riga; }
    int col() const { return m_colonna; }
    bool setRow(int riga);
    bool setCol(int colonna);
    QString text() const { return textMatrix(m_riga, m_colonna); }
    void setText(const QString &testo) { setTextMatrix(m_riga, m_colonna, testo); }

    // End of the selection (kept for the windows that read it; not drawn).
    int rowSel() const { return m_rigaSel; }
    int colSel() const { return m_colonnaSel; }
    void setRowSel(int riga) { m_rigaSel = riga; }
    void setColSel(int colonna) { m_colonnaSel = colonna; }

    // Column width in twips (1/1440 inch: 15 twips a pixel at 96 dpi); 0 hides
    // the column. List prints derive their character counts from these numbers.
    int colWidth(int colonna) const;
    void setColWidth(int colonna, int twips);
    // On screen a shown column is at least as wide as its heading and as the widest value
    // of its kind (one of those below, or the longest fixed word the column shows) need in
    // the grid's fonts, whatever its twips: those were drawn for a narrower font. colWidth
    // and the prints keep the twips.
    void setColValorePiuLargo(int colonna, const QString &valore);
    static QString dataPiuLarga() { return griglie::dataPiuLarga(); }
    static QString importoPiuLargo() { return griglie::importoPiuLargo(); }
    static QString numeroPiuLargo() { return griglie::numeroPiuLargo(); }
    // The columns set so share the width the grid has beyond all its shown columns, each in
    // proportion to its own, whenever the grid is resized: a description or a serial shows
    // whole where there is room. colWidth and the prints keep the twips.
    void setColAllarga(int colonna, bool allarga);
    Qt::Alignment colAlignment(int colonna) const;
    void setColAlignment(int colonna, Qt::Alignment allineamento);
    // A list's columns at once: one column each (the count follows the list), with its
    // heading, width in twips, widest value and alignment.
    using Colonna = griglie::Colonna;
    void impostaColonne(const std::vector<Colonna> &colonne);

    // Cell colours and bold; an invalid QColor is the standard colour.
    QColor cellBackColor(int riga, int colonna) const;
    void setCellBackColor(int riga, int colonna, const QColor &colore);
    QColor cellForeColor(int riga, int colonna) const;
    void setCellForeColor(int riga, int colonna, const QColor &colore);
    bool cellFontBold(int riga, int colonna) const;
    void setCellFontBold(int riga, int colonna, bool grassetto);
    // The same on the current cell.
    QColor cellBackColor() const { return cellBackColor(m_riga, m_colonna); }
    void setCellBackColor(const QColor &colore) { setCellBackColor(m_riga, m_colonna, colore); }
    void setCellFontBold(bool grassetto) { setCellFontBold(m_riga, m_colonna, grassetto); }
    // Every cell of a row.
    void setRowBackColor(int riga, const QColor &colore);
    // A data row shown or hidden (the height 0 of a row); the row stays in the grid.
    void nascondiRiga(int riga, bool nascosta);
    bool rigaNascosta(int riga) const;

    // Where a cell is drawn, in the grid's own coordinates (to place an entry
    // box over it). Empty when the cell is hidden or out of range.
    QRect cellRect(int riga, int colonna) const;

    // Adds a row at position riga (rows() appends; -1 too), its cells taken
    // from the text split at tabs. False for a position outside 1..rows().
    bool addItem(const QString &testo = {}, int riga = -1);
    // Removes a data row; the rows below move up. False for row 0 or out of range.
    bool removeItem(int riga);

    // First data row in view, and first column in view.
    int topRow() const;
    void setTopRow(int riga);
    int leftCol() const;

    // Fills the grid from a query, stepping the statement and packing each row
    // as it comes: back to the title row, then one column per
    // field (titles = field names, when rows came back) and one row per result
    // row, each value as text (dates dd/MM/yyyy, times HH.mm.ss, decimals with a
    // comma). Throws db::DbError; the grid then holds the title row only.
    void riempi(const QString &sql, const QVariantList &valori = {});
    void riempi(db::Database &database, const QString &sql, const QVariantList &valori = {});
    // The same from a result already read (small reads of the data code; a list
    // of many rows should hand its SQL to the form above).
    void riempi(const db::Risultato &risultato);
    // The data rows replaced by these texts (each a row from 1, a text a column), each row
    // packed once; the title row and the columns stay as they are.
    void riempiRighe(const std::vector<QStringList> &righe);
    // The data rows shown from records kept outside the grid (platform/FonteRighe.h), as many
    // as the source holds, each cell's text read from it when painted or read and every text
    // written into a cell handed to it; the grid keeps the colours. A fill, a binding or
    // mostraRighe(nullptr) gives the grid its own texts again (no data rows).
    void mostraRighe(griglie::FonteRighe *fonte);
    // Rows the source's owner changed itself (from 1): painted again.
    void righeCambiate(int prima, int ultima);
    // How riempi writes one value.
    static QString testoValore(const QVariant &valore) { return griglie::testoValore(valore); }

    // A list bound to its statement (see the top of this file).
    using Formato = griglie::Formato;
    using Elenco = griglie::Elenco;
    // Binds the grid: titles = field names, the first screen read now, the rest when
    // needed. Throws db::DbError (the grid then holds the title row alone). setRows(1)
    // or a fill ends the binding; adding or removing rows first reads every row in.
    void collega(db::Database &database, Elenco elenco);
    bool collegata() const;
    // Once a bound list has been painted (the user sees its first screen), at the next
    // turn of the event loop dipinta() is raised, the place for what may wait until the
    // list shows, and its rows are counted beside the window (db::LetturaInDisparte), so
    // that the scroll bar spans the whole list once the count is in.
    // attendiPrimaPittura runs the event loop (no user input) until then, at most ms
    // milliseconds; true once dipinta() has been raised since the list was bound.
    bool attendiPrimaPittura(int ms = 1000);
    // A list bound while the grid is on view: dipinta() follows the paint already asked for
    // (call it once the grid's updates are on again), not the one after.
    void avvisaDopoLaPittura();
    // Money as the windows show it ("###,###,##0.00", an empty value 0,00), from the
    // stored number in fixed point.
    static Formato formatoValuta() { return griglie::formatoValuta(); }
    static void scriviValuta(std::string &testo, double valore) { griglie::scriviValuta(testo, valore); }

    // Row highlight shared by all list grids, on the current row: the row in
    // rigaPrecedente goes back to the standard colour (skipped when the grid no
    // longer has it), the current row takes the colour, and both numbers move on.
    // Does nothing and returns false on the title row.
    bool evidenziaRiga(int &rigaPrecedente, int &rigaCorrente,
                       const QColor &colore = ColoreEvidenziazione);
    // The form that remembers the clicked row's own colour: only when the
    // current row differs from rigaPrecedente or is row 1; the previous row gets
    // coloreRigaPrecedente back, and the clicked row's colour (of the current
    // cell) becomes the new coloreRigaPrecedente. That colour is kept as the
    // process keeps it: an &HBBGGRR number, 0 for the standard colour.
    bool evidenziaRigaConColore(int &rigaPrecedente, int &rigaCorrente,
                                double &coloreRigaPrecedente,
                                const QColor &colore = ColoreEvidenziazione);

    // While the focus comes in and the view takes the first cell as the current one:
    // nobody chose that row.
    bool correnteDallEntrata() const { return m_entrata; }

    // The box laid over the current cell to type into it (a child of the grid). Esc in it
    // puts back, in the box and in the cell, what the cell held when typing into it began;
    // the window's own key-up then finds the cell as it was (and works its sums again).
    // Typing begins again on another cell or once the box has been hidden.
    void usaEditore(QLineEdit *editore);

signals:
    // Mouse: after the current cell has moved to the cell under the pointer.
    // A press on the title row makes row 0 current.
    void click(int riga, int colonna);
    void dblClick(int riga, int colonna);
    void mouseUp(int riga, int colonna, Qt::MouseButton pulsante);
    // The current cell changed (by mouse, keys or code). Also when the focus comes in
    // and the view makes the first cell current: correnteDallEntrata() tells that one.
    void rowColChange(int riga, int colonna);
    // A key typed on the grid: Enter is 13, Esc 27, otherwise the character.
    void keyPress(int carattere);
    void gotFocus();
    void lostFocus();
    void scroll();
    // The list bound by collega() has been painted once (see attendiPrimaPittura).
    void dipinta();

protected:
    bool event(QEvent *evento) override;
    void paintEvent(QPaintEvent *evento) override;
    void mousePressEvent(QMouseEvent *evento) override;
    void mouseReleaseEvent(QMouseEvent *evento) override;
    void mouseDoubleClickEvent(QMouseEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;
    void focusInEvent(QFocusEvent *evento) override;
    void focusOutEvent(QFocusEvent *evento) override;
    void currentChanged(const QModelIndex &attuale, const QModelIndex &precedente) override;
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    void applicaLarghezza(int colonna);
    void distribuisciSpazio();
    void disegnaLinee(const QRegion &regione);
    void portaCorrente(int riga, int colonna, bool avvisa);
    int pixelDaTwips(int twips) const;
    void rilascio(Qt::MouseButton pulsante);
    bool esiste(int riga) const;
    void contaInDisparte();
    bool tastoNellEditore(const QKeyEvent *tasto);

    ModelloGriglia *m_modello;
    std::vector<int> m_larghezze;          // twips, per column
    std::vector<QString> m_valoriPiuLarghi; // per column, see setColValorePiuLargo
    std::vector<int> m_pixel;               // per column, on screen before any share of the spare width
    std::vector<char> m_allarga;            // per column, see setColAllarga
    int m_riga = 0;
    int m_colonna = 0;
    int m_rigaSel = 0;
    int m_colonnaSel = 0;
    bool m_sincronizza = false;
    bool m_entrata = false;
    bool m_doppio = false;
    bool m_pitturaAttesa = false;   // bound, its first paint not yet followed by dipinta()
    bool m_avvisoInCoda = false;
    db::LetturaInDisparte *m_conteggio = nullptr;
    QPointer<QLineEdit> m_editore;
    std::optional<QString> m_primaDellEditore;   // the current cell's text before its first key
};
