/*
 * Holds the rows behind the grid and decides for each cell whether to show the text typed into it
 * or the text made from its field. Two vectors run side by side, the rows and the typed cells of
 * each, and whatever adds, removes or resizes rows must do so in both. Callers count rows from 1,
 * the vectors from 0. Writing a cell fills its field and may keep the typed text; the
 * recalculation and the clearing of zeros drop such texts again, and reading prefers them while
 * they last.
 */
#include "offerte/ModelloRigheOfferta.h"

#include <algorithm>
#include <cassert>

namespace offerte {

void ModelloRigheOfferta::sostituisci(std::vector<RigaOfferta> righe)
{
    m_righe = std::move(righe);
    // Sized from m_righe because righe has been moved from by now.
    m_digitati.assign(m_righe.size(), {});
}

void ModelloRigheOfferta::sostituisciRiga(int riga, RigaOfferta r)
{
    if (riga < 1 || riga > quante())
        return;
    m_righe[size_t(riga - 1)] = std::move(r);
    // The texts typed into the replaced row would otherwise hide the new row's fields.
    m_digitati[size_t(riga - 1)].clear();
}

void ModelloRigheOfferta::calcolate(const std::vector<RigaOfferta> &calcolate)
{
    // The cells the totals write, the same for every row but the VAT.
    static const std::vector<int> scritte = [] {
        std::vector<int> c;
        for (const auto &[colonna, testo] : celleRicalcolate(RigaOfferta{}))
            c.push_back(colonna);
        return c;
    }();
    for (size_t i = 0; i < m_righe.size() && i < calcolate.size(); ++i) {
        RigaOfferta &r = m_righe[i];
        const RigaOfferta &c = calcolate[i];
        r.imponibile = c.imponibile;
        r.imposta = c.imposta;
        r.imponibileAcq = c.imponibileAcq;
        r.impostaAcq = c.impostaAcq;
        auto &digitati = m_digitati[i];
        // With nothing typed and the same VAT, the four amounts copied above are all there was to
        // update.
        if (digitati.empty() && r.iva == c.iva)
            continue;
        // A blank computed VAT does not remove what was typed in the VAT cell; the other
        // recalculated columns lose their typed text either way.
        const bool iva = !c.iva.trimmed().isEmpty();
        r.iva = c.iva;
        digitati.erase(std::remove_if(digitati.begin(), digitati.end(),
                                      [&](const std::pair<int, QString> &d) {
                                          return (iva && d.first == ColIva)
                                                 || std::find(scritte.begin(), scritte.end(), d.first) != scritte.end();
                                      }),
                       digitati.end());
    }
}

void ModelloRigheOfferta::svuotaZeri()
{
    const auto &voci = campiRiga().voci();
    const std::vector<int> &colonne = colonneRighe();
    for (size_t i = 0; i < m_righe.size(); ++i) {
        const RigaOfferta &r = m_righe[i];
        auto &digitati = m_digitati[i];
        digitati.erase(std::remove_if(digitati.begin(), digitati.end(),
                                      [&](const std::pair<int, QString> &d) {
                                          if (d.first < 0 || d.first >= int(colonne.size()))
                                              return false;
                                          // Two steps lead from a grid column to its field:
                                          // colonne gives the position in voci, and voci gives the
                                          // member. Only numeric members that equal 0 lose their
                                          // typed text.
                                          const auto &v = voci[size_t(colonne[size_t(d.first)])];
                                          return v.membroNumero && r.*v.membroNumero == 0;
                                      }),
                       digitati.end());
    }
}

QString ModelloRigheOfferta::testo(int riga, int colonna) const
{
    if (riga < 1 || riga > quante())
        return {};
    // One list of typed cells per row: the two move together.
    assert(m_digitati.size() == m_righe.size() && "typed cells out of step with the rows");
    for (const auto &[c, t] : m_digitati[size_t(riga - 1)])
        if (c == colonna)
            return t;
    return testoCella(m_righe[size_t(riga - 1)], colonna);
}

void ModelloRigheOfferta::scrivi(int riga, int colonna, const QString &testo)
{
    if (riga < 1 || riga > quante())
        return;
    RigaOfferta &r = m_righe[size_t(riga - 1)];
    leggiCella(r, colonna, testo);
    auto &digitati = m_digitati[size_t(riga - 1)];
    // The earlier text for this column goes first, so a column has at most one entry; testo
    // returns the first it finds and would otherwise show the old one.
    digitati.erase(std::remove_if(digitati.begin(), digitati.end(),
                                  [colonna](const std::pair<int, QString> &d) { return d.first == colonna; }),
                   digitati.end());
    // What the field shows as it is needs no text of its own.
    if (testoCella(r, colonna) != testo)
        digitati.emplace_back(colonna, testo);
}

void ModelloRigheOfferta::inserisci(int riga)
{
    // A position out of range is brought to the nearest end: with 3 rows, 0 inserts before the
    // first and 9 becomes 4, which appends.
    const size_t i = size_t(std::clamp(riga, 1, quante() + 1) - 1);
    m_righe.insert(m_righe.begin() + qsizetype(i), RigaOfferta{});
    m_digitati.emplace(m_digitati.begin() + qsizetype(i));
}

void ModelloRigheOfferta::rimuovi(int riga)
{
    if (riga < 1 || riga > quante())
        return;
    m_righe.erase(m_righe.begin() + (riga - 1));
    m_digitati.erase(m_digitati.begin() + (riga - 1));
}

void ModelloRigheOfferta::tante(int righe)
{
    // A negative count empties the grid; rows added at the end start with default fields and no
    // typed text.
    m_righe.resize(size_t(std::max(righe, 0)));
    m_digitati.resize(m_righe.size());
}

} // namespace offerte
