#pragma once
// The rows of the quote sheet: the grid, the box laid over its current cell, the
// buttons that insert and remove a row, and the totals worked out from the rows. The
// grid's widgets stay in the sheet's form; the panel drives them.

#include "offerte/ModelloRigheOfferta.h"
#include "offerte/Offerte.h"

#include <QColor>
#include <QObject>
#include <functional>

class Griglia;
class QAbstractButton;
class QGroupBox;
class QLineEdit;

namespace offerte {

// What the rows panel needs of the quote sheet it sits in.
class ContestoRigheOfferta {
public:
    virtual void segnaModificato() = 0;
    // The purchase columns shown (and editable).
    virtual bool acquistoVisibile() const = 0;
    // The article of that code written into the row, from the price lists chosen.
    virtual void caricaArticolo(const QString &codice, int riga) = 0;
    // F4 on the code or description cell: the look-up opens on what the cell holds.
    virtual void apriRicercaArticoli(const QString &campo, const QString &testo) = 0;
    // The totals boxes and the counter after the rows changed.
    virtual void mostraTotali(const Totali &totali) = 0;
    // Shift+Tab out of the grid: the focus goes back to what precedes it.
    virtual void indietroDallaGriglia() = 0;

protected:
    ~ContestoRigheOfferta() = default;
};

class PannelloRigheOfferta : public QObject {
    Q_OBJECT

public:
    PannelloRigheOfferta(ContestoRigheOfferta &contesto, Griglia *righe, QGroupBox *corpo,
                         QAbstractButton *inserisci, QAbstractButton *rimuovi, QObject *parent);

    // The grid holds these rows (a blank quote: the empty rows of a new sheet).
    void mostra(const std::vector<RigaOfferta> &righe);
    void svuota();
    // The rows the grid shows, its title row left out.
    const std::vector<RigaOfferta> &righe() const { return m_modello.righe(); }
    // Whether the grid shows the field's column now (the purchase ones only while asked for).
    bool colonnaMostrata(const QString &campo) const;
    // A cell wider than its field is shown and refused.
    bool celleValide();
    void RimuoviRigheInutili();
    // The cell editor put away, and not brought back by a scroll.
    void chiudiEditor();
    void dimenticaEvidenziazione();
    // The article written into the row (under the quote's key), the editor sent on to the quantity.
    void scriviArticolo(const ArticoloOfferta &articolo, qint64 indiceDocumento, int riga);

    // The totals worked out over the rows, their computed amounts shown: false when there
    // was nothing to work out or an amount was refused.
    bool CalcolaTotali_Click();
    void DimensionaGriglia_Click();
    void PuliziaGriglia_Click();
    void InserisciRiga_Click();
    void RimuoviRiga_Click();

    int colonnaInModifica() const { return m_colonnaInModifica; }
    int rigaInModifica() const { return m_rigaInModifica; }
    int dimensionamenti() const { return m_dimensionamenti; }

private:
    void Box_GotFocus();
    void Box_KeyDown(int &tasto);
    void Box_KeyPress(int &tasto);
    bool cellaIntera() const;   // the editor's whole text selected, as a cell just opened
    bool oltreDueDecimali(const QString &testo) const;
    void rifiutaDecimali();
    void Box_KeyUp(int tasto);
    void Box_LostFocus();
    void nascondiBox();
    void mostraBox();
    void RigheFatt_Click();
    void RigheFatt_GotFocus();
    void RigheFatt_RowColChange();
    void RigheFatt_Scroll();
    void ColoraRiga(int riga, bool colora, const QColor &colore);
    bool sullaRiga(const QColor &colore, const QString &domanda, const std::function<void(int)> &azione);
    void aggiungiRigaVuota();

    ContestoRigheOfferta &m_contesto;
    Griglia *RigheFatt;
    QGroupBox *BASECorpo;
    QLineEdit *Box = nullptr;
    int m_colonnaInModifica = 0;
    int m_rigaInModifica = 0;
    bool m_frecciaNelTesto = false;
    bool m_evidenziazioneRigheFatt = false;
    int m_dimensionamenti = 0;                  // layouts of the grid so far
    int m_rigaEvidenziataRigheFatt = -1;
    QString m_testoAllaPosa;          // the cell's text before the editor last wrote it
    QString m_testoAllApertura;       // the cell's text when the editor opened on it
    bool m_nascondendoBox = false;
    bool m_nascostoDaScorrimento = false;
    ModelloRigheOfferta m_modello;
};

} // namespace offerte
