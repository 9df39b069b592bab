#pragma once
// The serviced-equipment panel of the intervention sheet: the customer's
// equipment (on a sheet not stored yet) or the equipment stored with the sheet,
// with the note and the "work done" mark of each piece. Selecting a piece
// narrows the parts grid to the parts fitted to it.

#include "interventi/PannelloContesto.h"
#include "interventi/SchedaIntervento.h"
#include "interventi/StampaDettagli.h"

#include <QWidget>
#include <vector>

namespace Ui { class PannelloApparecchiature; }

namespace interventi {

class PannelloApparecchiature : public QWidget {
    Q_OBJECT

public:
    explicit PannelloApparecchiature(ContestoScheda &contesto, QWidget *parent = nullptr);
    ~PannelloApparecchiature() override;

    // The grid holds these pieces (those still in the register), as given.
    void mostra(const std::vector<ApparecchiaturaIntervento> &righe);
    void DimensionaGrigliaApparecchiature_Click();
    void Griglia_MouseUp();
    void Command7_Click();
    void PulisciCampiApparecchiatura();
    void NoteInterventoApparecchiatura_Change();
    void InterventoEffettuatoApparecchiatura_MouseUp();

    // The key of the selected piece, 0 when none.
    qint64 selezionata() const;

    // The grid's rows as the save stores them, in grid order.
    std::vector<ApparecchiaturaIntervento> righe() const;
    // The same as the cells show them, for the print.
    QList<RigaApparecchiatura> righeMostrate() const;

signals:
    // The selected piece changed (0: none).
    void selezioneCambiata(qint64 indiceApparecchiatura);
    // The caption the parts frame takes.
    void didascaliaPezzi(const QString &testo);

private:
    void coloraServite();

    Ui::PannelloApparecchiature *ui;
    ContestoScheda &m_contesto;
};

} // namespace interventi
