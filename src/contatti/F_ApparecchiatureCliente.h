#pragma once
// The equipment installed at one customer: the register (tab "Inserimento /
// Modifica") with the move to another customer or to scrap, and the meter
// readings with their click billing (tab "Contatore").
//
// Opened for the customer in Globali::IndiceClienteDaAprire (the key is read at
// load and left set; "Chiudi" sets it back to 0):
//
//     Globali::IndiceClienteDaAprire = cliente;
//     Finestre::scarica("F_ApparecchiatureCliente");
//     Finestre::mostra("F_ApparecchiatureCliente");

#include "contatti/Apparecchiature.h"
#include "contatti/PannelloLetture.h"
#include "core/Finestre.h"
#include "core/Scheda.h"

#include <optional>

namespace Ui { class F_ApparecchiatureCliente; }
class RicercaIncrementale;

class F_ApparecchiatureCliente : public Finestra, public contatti::ContestoLetture {
    Q_OBJECT

public:
    explicit F_ApparecchiatureCliente(QWidget *parent = nullptr);
    ~F_ApparecchiatureCliente() override;

    void Form_Load() override;
    void Form_Activate() override;

    // Register.
    void Fine_Click();
    void Aggiorna_Click();
    void AggiornaGriglia_Click();
    void DimensionaGriglia_Click();
    void Griglia_Click();
    void Griglia_KeyPress(int tasto);
    void IndiceMovimento_Change();
    void AggiornaArticolo_Click();
    void Command1_Click();   // Inserisci / Modifica
    void Command5_Click();   // Cancella
    void Command3_Click();   // Annulla / Nuovo
    void PulisciCampi();
    void StampaApparecchiatureCliente_Click();
    void Command4_Click();   // printer choice

    // Pickers.
    void CaricaAnagraficaCliente();
    void CaricaInstallatori_Click();
    void CodiceArticolo_Click();
    void DescrizioneArticolo_Click();

    // Move to another customer or to scrap.
    void Command2_Click();   // Rimuovi
    void Destinazione_Click();

    // The search guard of the two article boxes.
    bool bloccaRicerca() const { return m_scheda.scrive(); }

    qint64 cliente() const override;
    qint64 movimento() const override;
    qint64 articolo() const override;
    void aggiornaElenco() override;

private:

    Ui::F_ApparecchiatureCliente *ui;
    RicercaIncrementale *m_ricercaCodice = nullptr;
    RicercaIncrementale *m_ricercaDescrizione = nullptr;
    RicercaIncrementale *m_ricercaCliente = nullptr;
    contatti::PannelloLetture *m_letture = nullptr;   // the tab "Contatore"
    // Its guard is the one of the two article searches.
    core::Scheda m_scheda;
    core::Legame<contatti::Apparecchiatura> m_campi{m_scheda, QStringLiteral("TabellaMovimentiArticoli")};
    // The list's rows as read, in its order.
    std::vector<contatti::Apparecchiatura> m_righe;
    std::optional<contatti::Apparecchiatura> m_caricata;   // the piece as loaded: the save's base
    QString m_clienteScelto;   // RagSociale as picked from its list
};
