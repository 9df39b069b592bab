#pragma once
// What the panels of the intervention sheet (technicians, expenses, parts,
// serviced equipment) need of the sheet window, so that they know no window
// class and can be driven alone.

#include <QString>
#include <functional>

namespace interventi {

struct ContestoPannelli {
    std::function<qint64()> indice;                  // the sheet's Indice, 0 when not stored
    std::function<qint64()> indiceCliente;           // the customer's key, 0 when none
    std::function<qint64()> numeroIntervento;        // the number in NumeroIntervento
    std::function<bool()> modificato;                // the changed flag
    std::function<void()> impostaModificato;         // sets it
    std::function<void()> calcolaTotaleIntervento;   // recomputes PrezzoDocumento
    std::function<QString()> durataIntervento;       // texts of the totals strip
    std::function<QString()> prezzoDurataIntervento;
    std::function<void(const QString &)> totaleArticoli2;   // the strip's copy of the parts total
    std::function<bool()> verificaModificato;        // the save question; false stops
    // The window's guard flag, set while the program fills its boxes (the
    // searches do nothing meanwhile). Null: the panels keep one of their own.
    bool *caricamentoInCorso = nullptr;
    // Shared by the three editable grids: set by a double click on any of
    // them, cleared when one of them gets the focus; clicks wait meanwhile.
    // Null: the panels share one of their own.
    bool *doppioClickInCorso = nullptr;

    bool caricamentoProprio = false;
    bool doppioClickProprio = false;
    bool *guardia() { return caricamentoInCorso ? caricamentoInCorso : &caricamentoProprio; }
    bool *doppioClick() { return doppioClickInCorso ? doppioClickInCorso : &doppioClickProprio; }
    void modifica() const { if (impostaModificato) impostaModificato(); }
    void totale() const { if (calcolaTotaleIntervento) calcolaTotaleIntervento(); }
};

} // namespace interventi
