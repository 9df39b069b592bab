#pragma once
// The four panels of the intervention sheet together: built on the sheet they
// serve, tied to one another (the selected equipment narrows the parts grid and
// gives the caption of its frame), and seen by the sheet as one whole: show
// the rows of a sheet, collect them for the save, empty the entry rows, the
// detail lines of the print.

#include "interventi/PannelloApparecchiature.h"
#include "interventi/PannelloContesto.h"
#include "interventi/PannelloPezzi.h"
#include "interventi/PannelloRiferimenti.h"
#include "interventi/PannelloTecnici.h"
#include "interventi/StampaScheda.h"

#include <QObject>
#include <QPointer>

class QAbstractButton;

namespace interventi {

class PannelliScheda : public QObject {
    Q_OBJECT

public:
    // The panels are created without a parent; the caller puts them in place.
    explicit PannelliScheda(ContestoScheda &contesto, QObject *parent = nullptr);
    ~PannelliScheda() override;

    PannelloTecnici *tecnici() const { return m_tecnici; }
    PannelloRiferimenti *riferimenti() const { return m_riferimenti; }
    PannelloPezzi *pezzi() const { return m_pezzi; }
    PannelloApparecchiature *apparecchiature() const { return m_apparecchiature; }

    // The grids of the sheet just loaded or started hold its rows.
    // mostrata: the sheet as the grids hold it now; rows equal to their own there stay.
    void mostraRighe(const SchedaIntervento &scheda, const SchedaIntervento *mostrata = nullptr);
    // The grids' rows into the sheet, for the save.
    void raccogliRighe(SchedaIntervento &scheda) const;
    // Empties every entry row and drops the equipment selection.
    void pulisciCampi();
    // After a save: the parts and equipment grids show the rows as stored, the other
    // grids take the keys of the rows the save added.
    void dopoRegistrazione(const SchedaIntervento &registrata);
    // A new customer on a sheet not stored yet: his equipment (none for 0).
    void clienteCambiato(qint64 indiceCliente);

    // The two buttons that open the floating panels (one at a time).
    void collegaPulsanti(QAbstractButton *pulsanteTecnici, QWidget *frameTecnici,
                         QAbstractButton *pulsanteRiferimenti, QWidget *frameRiferimenti);
    void PulsanteTecnici_Click();
    void PulsanteRiferimenti_Click();
    // Esc on a button, and "Nuova Scheda": both closed.
    void chiudiPannelli();

    // The print request of the stored sheet indice (number numero), with the grids as shown.
    RichiestaStampaScheda richiestaStampa(qint64 indice, qint64 numero, const OpzioniStampaScheda &opzioni) const;

private:
    void mostraPannello(QWidget *mostra, QAbstractButton *pulsante, QWidget *altro, QAbstractButton *altroPulsante);

    QPointer<PannelloTecnici> m_tecnici;
    QPointer<PannelloRiferimenti> m_riferimenti;
    QPointer<PannelloPezzi> m_pezzi;
    QPointer<PannelloApparecchiature> m_apparecchiature;
    QAbstractButton *m_pulsanteTecnici = nullptr;
    QAbstractButton *m_pulsanteRiferimenti = nullptr;
    QWidget *m_frameTecnici = nullptr;
    QWidget *m_frameRiferimenti = nullptr;
};

} // namespace interventi
