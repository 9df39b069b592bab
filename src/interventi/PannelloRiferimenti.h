#pragma once
// The expenses panel of the intervention sheet ("RIFERIMENTI"): the entry row
// of an expense, the grid of the sheet's expenses (a working copy of its
// stored rows) and their total.

#include "interventi/PannelloContesto.h"
#include "interventi/SchedaIntervento.h"

#include <QWidget>
#include <vector>

namespace Ui { class PannelloRiferimenti; }
class RigaDiInserimento;

namespace interventi {

class PannelloRiferimenti : public QWidget {
    Q_OBJECT

public:
    explicit PannelloRiferimenti(ContestoScheda &contesto, QWidget *parent = nullptr);
    ~PannelloRiferimenti() override;

    // The grid holds these rows (a working copy of the sheet's).
    void mostra(const std::vector<SpesaIntervento> &righe);
    void FormattaGrigliaRiferimenti();
    void DimensionaGrigliaRiferimenti_Click();
    void PulisciCampiRiferimenti();
    void InserisciRiferimento_Click();
    void GrigliaRiferimenti_KeyPress(int tasto);

    // The grid's rows as the save stores them, in grid order.
    std::vector<SpesaIntervento> righe() const;
    // The keys of the rows as stored, row by row (the grid shows the same rows): the
    // rows added take theirs.
    void impostaChiavi(const std::vector<SpesaIntervento> &registrate);
    // The expenses total as the strip shows it.
    QString totaleSpesa() const;

private:
    Ui::PannelloRiferimenti *ui;
    ContestoScheda &m_contesto;
    RigaDiInserimento *m_riga;
};

} // namespace interventi
