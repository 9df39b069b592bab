#pragma once
// What the contract sheet's panels need of the sheet they sit in, so that they know no
// window class; and the re-reading of a list, which the three of them share.

#include <QString>
#include <QVariantList>

class Griglia;

namespace contratti {

// The sheet implements it.
class ContestoContratto {
public:
    // The contract shown (0 for one not yet stored) and its customer.
    virtual qint64 indice() const = 0;
    virtual qint64 indiceCliente() const = 0;
    // The contract's number as its box reads.
    virtual QString numeroContratto() const = 0;
    virtual void segnaModificato() = 0;
    // The sheet's guard, set while the program fills its boxes: the equipment lists do
    // not reload meanwhile.
    virtual bool *guardia() = 0;

protected:
    ~ContestoContratto() = default;
};

// A list of the sheet read again; an archive that cannot be read leaves it empty.
void rileggi(Griglia *g, const QString &sql, const QVariantList &valori);

} // namespace contratti
