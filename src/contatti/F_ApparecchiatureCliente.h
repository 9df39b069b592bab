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
#include "core/Finestre.h"
#include "core/Scheda.h"

#include <functional>
#include <optional>

namespace Ui { class F_ApparecchiatureCliente; }
namespace db { class Database; }
class RicercaIncrementale;
class QLineEdit;

class F_ApparecchiatureCliente : public Finestra {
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

    // Meter readings.
    void AggiornaContatore_Click();
    void AggiornaGrigliaContatore_Click();
    void DimensionaGrigliaContatore_Click();
    void CalcolaTotali();
    void ControllaEsistenzaContatore();
    void PulisciCampiContatore();
    void RegistraScontiContatore();
    // A discount read by the one parse routine, checked as its box is left: a refusal
    // says so, writes nothing and brings the focus back.
    bool scontoLeggibile(QLineEdit *sconto);
    void Ins_Click();
    void CancellaRiga_Click();
    void GrigliaContatore_Click();
    void GrigliaContatore_KeyPress(int tasto);
    void Command6_Click();   // Calcola Totali
    void Command7_Click();   // C

    // The search guard of the two article boxes.
    bool bloccaRicerca() const { return m_scheda.scrive(); }

private:
    qint64 cliente() const;
    qint64 movimento() const;
    qint64 articolo() const;
    // One data step through Archivio::tenta: its error shown; false when it did not end.
    bool passo(const std::function<void(db::Database &)> &f);
    void mostraEsito(const QStringList &messaggi);
    void dimenticaLetturaScelta();
    // A write in one data step: its error or refusals shown; true when it was done.
    bool eseguito(const std::function<contatti::Esito(db::Database &)> &scrittura);
    // A reading written or deleted: the readings shown again, the reading's boxes empty.
    void letturaScritta();

    Ui::F_ApparecchiatureCliente *ui;
    RicercaIncrementale *m_ricercaCodice = nullptr;
    RicercaIncrementale *m_ricercaDescrizione = nullptr;
    RicercaIncrementale *m_ricercaCliente = nullptr;
    // Its guard is the one of the two article searches.
    core::Scheda m_scheda;
    core::Legame<contatti::Apparecchiatura> m_campi{m_scheda, QStringLiteral("TabellaMovimentiArticoli")};
    // The list's rows as read, in its order.
    std::vector<contatti::Apparecchiatura> m_righe;
    std::optional<contatti::Apparecchiatura> m_caricata;   // the piece as loaded: the save's base
    QString m_clienteScelto;   // RagSociale as picked from its list
};
