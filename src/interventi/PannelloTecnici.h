#pragma once
// The technicians panel of the intervention sheet: the entry row of a
// technician with his rates and pay, the grid of the sheet's technicians
// (a working copy of its stored rows) and the two totals.

#include "interventi/PannelloContesto.h"
#include "interventi/Prezzi.h"
#include "interventi/SchedaIntervento.h"

#include <QWidget>
#include <vector>

namespace Ui { class PannelloTecnici; }
class RigaDiInserimento;

namespace interventi {

class PannelloTecnici : public QWidget {
    Q_OBJECT

public:
    explicit PannelloTecnici(ContestoScheda &contesto, QWidget *parent = nullptr);
    ~PannelloTecnici() override;

    // The grid holds these rows (a working copy of the sheet's).
    void mostra(const std::vector<TecnicoIntervento> &righe);
    void FormattaGrigliaTecnici();
    void DimensionaGrigliaTecnici_Click();
    void PulisciCampiTecnici();
    void InserisciTecnico_Click();
    void GrigliaTecnici_KeyPress(int tasto);
    void Tecnico_Click();
    void CalcolaPrezzoTecnico();
    void CalcolaPrezziModificatiTecnico();
    void CompensoDelTecnico_LostFocus();
    // Fills the names list of the entry box.
    void CaricaTecnici_Click();
    // The name in the entry box (the technician chosen in the calendar).
    void preimpostaTecnico(const QString &nome);
    // The total price of the technicians as the strip shows it.
    QString totalePrezzoTecnici() const;

    // The grid's rows as the save stores them, in grid order.
    std::vector<TecnicoIntervento> righe() const;
    // The keys of the rows as stored, row by row (the grid shows the same rows): the
    // rows added take theirs.
    void impostaChiavi(const std::vector<TecnicoIntervento> &registrate);

private:
    QList<QWidget *> caselleRiga() const;
    RigaTecnico rigaGriglia(int riga) const;
    RigaTecnico rigaInserimento() const;
    void scriviInserimento(const RigaTecnico &r);
    // The proposal of the named technician's rates (none for an empty name).
    void proponiTariffe(const QString &nome);

    Ui::PannelloTecnici *ui;
    ContestoScheda &m_contesto;
    RigaDiInserimento *m_riga;
};

} // namespace interventi
