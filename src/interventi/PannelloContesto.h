#pragma once
// What the panels of a sheet need of the sheet they sit in, so that they know no
// window class and can be driven alone. The sheet implements it.

#include <QString>

namespace interventi {

struct SchedaIntervento;

// What a parts panel needs (on the service-call sheet and on the repair sheet).
class ContestoPannelli {
public:
    virtual bool modificato() const = 0;
    virtual void impostaModificato() = 0;
    // The sheet price again, after a grid's total changed.
    virtual void CalcolaTotaleIntervento() = 0;
    // The header's copy of the parts total.
    virtual void impostaTotaleArticoli(const QString &totale) = 0;
    // The sheet's guard, set while the program fills its boxes: the searches do
    // nothing meanwhile.
    virtual bool *guardia() = 0;
    // Shared by the editable grids: set by a double click on any of them, cleared
    // when one of them gets the focus; clicks wait meanwhile.
    virtual bool *doppioClick() = 0;

protected:
    ~ContestoPannelli() = default;
};

// What the other panels of the service-call sheet need besides.
class ContestoScheda : public ContestoPannelli {
public:
    // Texts of the totals strip the technician pricing reads.
    virtual QString durataIntervento() const = 0;
    virtual QString prezzoDurataIntervento() const = 0;
    // The sheet as stored when it was loaded or saved last: Esc on a grid shows its
    // rows again.
    virtual const SchedaIntervento &registrata() const = 0;
    // Whether the sheet price is the one the totals give: no price typed over it.
    virtual bool prezzoCalcolato() const = 0;

protected:
    ~ContestoScheda() = default;
};

} // namespace interventi
