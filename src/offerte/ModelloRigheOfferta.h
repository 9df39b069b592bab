#pragma once
// The quote's rows as the rows grid shows them: one store, the typed rows, each cell shown
// from its field as the description and the totals write it (testoCella). A cell typed into
// goes into its field at once and shows what was typed until the totals write it again (the
// purchase cells, which the totals leave, keep it until the rows are shown anew).

#include "offerte/Offerte.h"
#include "platform/FonteRighe.h"

#include <utility>
#include <vector>

namespace offerte {

class ModelloRigheOfferta final : public griglie::FonteRighe {
public:
    const std::vector<RigaOfferta> &righe() const { return m_righe; }
    // These rows shown as loaded.
    void sostituisci(std::vector<RigaOfferta> righe);
    // One row taken whole (an article chosen into it), shown from its fields.
    void sostituisciRiga(int riga, RigaOfferta r);
    // The rows as the totals worked them out (calcolaTotali over righe()): each row takes its
    // computed amounts and VAT, and the cells the totals write show them again. The typed
    // amounts keep their figures: a stored one finer than its cell stays while untouched.
    void calcolate(const std::vector<RigaOfferta> &calcolate);
    // An amount that is 0 shows nothing, whatever was typed into its cell ("0,00").
    void svuotaZeri();

    int quante() const override { return int(m_righe.size()); }
    QString testo(int riga, int colonna) const override;
    void scrivi(int riga, int colonna, const QString &testo) override;
    void inserisci(int riga) override;
    void rimuovi(int riga) override;
    void tante(int righe) override;

private:
    std::vector<RigaOfferta> m_righe;
    // Per row, the cells showing what was typed into them rather than their field's text:
    // a number's figures are not made again from the field ("1,5" typed reads 1.5, which
    // its cell writes "1,50").
    std::vector<std::vector<std::pair<int, QString>>> m_digitati;
};

} // namespace offerte
