#pragma once
// The contract sheet: one service contract with its customer, model texts, period,
// payment, covered equipment, expiries and the service calls that name it. The data
// work is in Contratti.h; this class moves values between the boxes and those
// functions.

#include "contratti/Contratti.h"
#include "core/Finestre.h"
#include "core/Scheda.h"

namespace Ui { class F_ContrattiAssistenza; }
class RicercaIncrementale;
class RigaDiInserimento;
class QComboBox;
class QWidget;

class F_ContrattiAssistenza : public Finestra {
    Q_OBJECT

public:
    explicit F_ContrattiAssistenza(QWidget *parent = nullptr);
    ~F_ContrattiAssistenza() override;

    qint64 indice() const;
    qint64 indiceCliente() const;
    bool modificato() const { return m_scheda.modificato(); }
    bool salvataggioRiuscito() const { return m_salvataggioRiuscito; }
    bool bloccato() const;

    // ---- Handlers ------------------------------------------------------------
    void Form_Load() override;
    void Form_Activate() override;
    void chiusuraRichiesta() override { Fine_Click(); }
    bool consentiSostituzione() override { return m_scheda.lascia(); }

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

    // Lists.
    void Aggiorna_Click();
    void DimensionaGriglia_Click();
    void AggiornaScadenze_Click();
    void DimensionaGrigliaScadenze_Click();
    void AggiornaInterventiAssociati_Click();
    void DimensionaGrigliaInterventiAssociati_Click();

    // Expiries.
    void GrigliaScadenze_Click();
    void Command3_Click();   // "REGISTRA SCADENZA"
    void Command4_Click();   // "CANCELLA SCADENZA"
    void Command6_Click();   // "NUOVA SCADENZA"

    // Covered equipment.
    void Ins_Click();
    void CaricaCombo();
    void CodiceArticolo_Click(int posizione);
    void descrizione_Click(int posizione);
    void AggiornaArticolo_Click();

    // Linked service calls.
    void GrigliaInterventiAssociati_Click();
    void GrigliaInterventiAssociati_KeyPress(int tasto);
    void CaricaSchedaInterventoAssociato_Click();
    void PuliscicampiMovimentiAssociati();
    void Command7_Click();   // print of the calls shown

private:
    bool campiValidi();
    void PulisciCampi();
    void BloccaSbloccaCampi();
    void impostaLucchetto(bool chiuso);
    bool caricaContratto(contratti::Selezione selezione, qint64 valore);
    void scorri(contratti::Selezione verso);
    void mostraContratto(const contratti::Contratto &c, bool svuotaScadenza = true);
    void mostraRighe(const contratti::Contratto &c);
    void mostraScadenza(int riga);
    contratti::Contratto contrattoDaiCampi() const;
    // The boxes bound to the contract's fields, once.
    void legaCampi();
    void svuotaScadenza();
    void coloraStato();
    void cercaCodice();

    Ui::F_ContrattiAssistenza *ui;
    RicercaIncrementale *m_ricercaClienti = nullptr;
    RicercaIncrementale *m_ricercaModelli = nullptr;
    RigaDiInserimento *m_riga = nullptr;
    QString m_totaleRiferimenti;

    core::Scheda m_scheda;
    core::Legame<contratti::Contratto> m_campi{m_scheda, QStringLiteral("TabellaContrattiAssistenza")};
    // The contract as loaded: the save writes only what the user changed since (a value
    // its box shows another way, as its description says, is no change).
    std::optional<contratti::Contratto> m_caricato;
    // The expiry picked from its list, as stored and as its boxes read then.
    std::optional<contratti::Scadenza> m_scadenzaScelta;
    contratti::Scadenza m_scadenzaMostrata;
    bool m_salvataggioRiuscito = true;
    bool m_doppioClick = false;
};
