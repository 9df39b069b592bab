#pragma once
// The data rows of a grid kept outside it, as typed records (a sheet's rows): the grid shows
// their cells and hands on what is written into them, and keeps only their colours and fonts.
//
//   g->mostraRighe(&m_modello);     // as many data rows as the source holds
//   g->righeCambiate(1, 3);         // the source's owner changed rows 1 to 3 itself

#include <QString>

namespace griglie {

class FonteRighe {
public:
    // The data rows (grid rows 1 to quante()).
    virtual int quante() const = 0;
    // A cell's text as the grid shows it; riga from 1.
    virtual QString testo(int riga, int colonna) const = 0;
    // A text written into a cell (typed, pasted, put back by Esc).
    virtual void scrivi(int riga, int colonna, const QString &testo) = 0;
    // An empty record put in at that place (1 to quante() + 1); the rows from it move down.
    virtual void inserisci(int riga) = 0;
    virtual void rimuovi(int riga) = 0;
    // As many data rows: empty records added at the end, or the last ones dropped.
    virtual void tante(int righe) = 0;

protected:
    ~FonteRighe() = default;
};

} // namespace griglie
