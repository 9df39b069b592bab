#pragma once
// The archive of the service contracts: search, list with state colours and row marks,
// totals, bulk state change, renewal, list print and the expiry print.

#include "contratti/ArchivioContratti.h"
#include "core/Finestre.h"
#include "core/ListaAllaRichiesta.h"
#include "core/StampaReport.h"
#include "database/Database.h"

namespace Ui { class F_StatisticheContratti; }
namespace db { class LetturaInDisparte; }

class F_StatisticheContratti : public Finestra {
    Q_OBJECT

public:
    explicit F_StatisticheContratti(QWidget *parent = nullptr);
    ~F_StatisticheContratti() override;

    void Form_Load() override;
    void Form_Activate() override;

    // Rebuilds the list and the totals from the filters.
    void Aggiorna_Click();

    void Cerca_Click();
    void Command1_Click();   // "Stampa Visualizzati"
    void Command2_Click();   // bulk state change
    void Command3_Click();   // "Cancella Selezione"
    void Command4_Click();   // "Seleziona Tutti"
    void Command5_Click();   // "Deseleziona Tutti"
    void Command6_Click();   // documents printer
    void Command7_Click();   // renewal and print
    void Command8_Click();   // "Scadenze Contratti"
    void Fine_Click();

private:
    archiviocontratti::Filtri filtri() const;
    // Rebuilds the list from its first screen; its totals too unless conTotali is false
    // (nothing read since can have changed them).
    void AggiornaGriglia_Click(bool conTotali = true);
    void Calcola();
    void DimensionaGriglia_Click();
    void CaricaClienti_Click();
    void NomeContratto_Change();
    void Stato_Click();
    void opzioniData_MouseUp();
    void RigheArt_Click();
    void RigheArt_MouseUp();
    void RigheArt_DblClick();
    void coloraStato(int riga);
    // The marked rows, top to bottom: Indice and the number shown.
    QList<QPair<qint64, QString>> contrattiSegnati() const;
    // Prints a renewed contract on the documents printer.
    Stampe::Esito StampaContratti(qint64 indice);
    void svuotaStati();

    Ui::F_StatisticheContratti *ui;
    bool m_riempiNomi = false;
    bool m_appenaCaricata = false;
    // What the list and its totals were last read for: the archive's mark and the boxes.
    db::VersioneDati m_letta;
    archiviocontratti::Filtri m_filtriLetti;
    bool m_totaliDaLeggere = false;   // the list shown waits for its totals
    core::ListaAllaRichiesta *m_listaClienti = nullptr;
    // The totals are read beside the window, which takes input meanwhile.
    db::LetturaInDisparte *m_lettura = nullptr;
};
