#pragma once
// The service calls that name the contract: their list over a period, its totals, the
// print of what is shown and the opening of the call picked.

#include "contratti/PannelliContratto.h"

#include <QObject>

class Griglia;
class QAbstractButton;
class QLineEdit;

namespace contratti {

// The panel's controls, on the sheet's form.
struct CaselleInterventiCollegati {
    Griglia *GrigliaInterventiAssociati;
    QLineEdit *IndiceInterventoAssociato;
    QLineEdit *DaData;
    QLineEdit *AData;
    QLineEdit *TotaleOre;
    QLineEdit *TotaleCompensiTecnici;
    QLineEdit *TotalePrezzoTecnici;
    QLineEdit *TotaleInterventi;
    QAbstractButton *Cerca;
    QAbstractButton *Command8;   // the period cleared
    QAbstractButton *Command7;   // print of the calls shown
    QAbstractButton *CaricaSchedaInterventoAssociato;
};

class PannelloInterventiCollegati : public QObject {
    Q_OBJECT

public:
    PannelloInterventiCollegati(ContestoContratto &contesto, const CaselleInterventiCollegati &caselle,
                                QObject *parent);

    void AggiornaInterventiAssociati_Click();
    void DimensionaGrigliaInterventiAssociati_Click();
    void GrigliaInterventiAssociati_Click();
    void GrigliaInterventiAssociati_KeyPress(int tasto);
    void CaricaSchedaInterventoAssociato_Click();
    void PuliscicampiMovimentiAssociati();
    void Command7_Click();

private:
    ContestoContratto &m_contesto;
    CaselleInterventiCollegati ui;
    QString m_totaleRiferimenti;
};

} // namespace contratti
