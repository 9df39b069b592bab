#pragma once
// The contract sheet: one service contract with its customer, model texts, period,
// payment, covered equipment (PannelloApparecchiatureContratto.h), expiries
// (PannelloScadenze.h) and the service calls that name it (PannelloInterventiCollegati.h).
// The data work is in Contratti.h; this class moves values between the boxes and those
// functions.

#include "contratti/Contratti.h"
#include "contratti/PannelliContratto.h"
#include "core/Finestre.h"
#include "core/Scheda.h"

namespace Ui { class F_ContrattiAssistenza; }
class RicercaIncrementale;
class QComboBox;
class QWidget;

namespace contratti {
class PannelloApparecchiatureContratto;
class PannelloInterventiCollegati;
class PannelloScadenze;
}

class F_ContrattiAssistenza : public Finestra, private contratti::ContestoContratto {
    Q_OBJECT

public:
    explicit F_ContrattiAssistenza(QWidget *parent = nullptr);
    ~F_ContrattiAssistenza() override;

    qint64 indice() const override;
    qint64 indiceCliente() const override;
    bool modificato() const { return m_scheda.modificato(); }
    bool salvataggioRiuscito() const { return m_salvataggioRiuscito; }
    bool bloccato() const;

    // ---- Handlers ------------------------------------------------------------
    void Form_Load() override;
    void Form_Activate() override;
    void chiusuraRichiesta() override { Fine_Click(); }
    bool consentiSostituzione() override { return m_scheda.lascia(); }
    bool consentiFine() override { return m_scheda.lasciaAllaFine(this); }

    void CaricaContratto();
    void Avanti_Click() { scorri(contratti::Selezione::Successiva); }
    void Indietro_Click() { scorri(contratti::Selezione::Precedente); }
    bool VerificaModificato();
    void Fine_Click();
    void Command1_Click();   // printer choice
    void Command2_Click();   // model contracts
    void Command5_Click();   // customer card
    void Registra_Click();
    void Cancella_Click();
    void Nuovo_Click();
    void NumeroContratto_DblClick();
    void StampaContratto_Click();
    void Lucchetto_Click();
    void Lucchetto_MouseUp();
    void Cliente_Click(int posizione);
    void NomeContratto_Click(int posizione);
    void DurataContratto_Click();
    void Dal_LostFocus();
    void Stato_Click();

    // The list of the linked service calls read again.
    void AggiornaInterventiAssociati_Click();

private:
    // What the panels reach of the sheet.
    QString numeroContratto() const override;
    void segnaModificato() override { m_scheda.segnaModificato(); }
    bool *guardia() override { return m_scheda.guardia(); }

    bool campiValidi();
    void PulisciCampi();
    void BloccaSbloccaCampi();
    void impostaLucchetto(bool chiuso);
    bool caricaContratto(contratti::Selezione selezione, qint64 valore);
    void scorri(contratti::Selezione verso);
    void mostraContratto(const contratti::Contratto &c, bool svuotaScadenza = true);
    contratti::Contratto contrattoDaiCampi() const;
    // The boxes bound to the contract's fields, once.
    void legaCampi();
    void coloraStato();

    Ui::F_ContrattiAssistenza *ui;
    RicercaIncrementale *m_ricercaClienti = nullptr;
    RicercaIncrementale *m_ricercaModelli = nullptr;
    contratti::PannelloApparecchiatureContratto *m_apparecchiature = nullptr;
    contratti::PannelloScadenze *m_scadenze = nullptr;
    contratti::PannelloInterventiCollegati *m_interventi = nullptr;

    core::Scheda m_scheda;
    core::Legame<contratti::Contratto> m_campi{m_scheda, QStringLiteral("TabellaContrattiAssistenza")};
    // The contract as loaded: the save writes only what the user changed since (a value
    // its box shows another way, as its description says, is no change).
    std::optional<contratti::Contratto> m_caricato;
    bool m_salvataggioRiuscito = true;
};
