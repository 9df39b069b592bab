#pragma once
// The customer card "Archivio Contatti": one customer of TabellaContatti with its
// type-ahead name search, the fiscal-code and VAT checks, the mail and web links,
// and the customer's service calls, repairs, contracts with their expiries and
// rentals, with the buttons that start a new sheet for the customer shown.

#include "contatti/Clienti.h"
#include "core/Finestre.h"
#include "core/Scheda.h"

#include <QDate>
#include <QUrl>
#include <functional>
#include <optional>

namespace Ui { class F_Contatti; }
class QComboBox;

class F_Contatti : public Finestra {
    Q_OBJECT

public:
    explicit F_Contatti(QWidget *parent = nullptr);
    ~F_Contatti() override;

    void Form_Load() override;
    void Form_Activate() override;

    // Hands a link to the desktop (browser, mail program). Tests replace it to see
    // the QUrl without opening anything; returns the previous opener.
    using ApriUrl = std::function<bool(const QUrl &)>;
    static ApriUrl impostaApriUrl(ApriUrl apri);

    // The record.
    void Aggiorna_Click();          // loads the customer named by Indice
    void pulisci_campi();
    void CaricaComboNumeroListino();
    void Nuovo_Click();
    void Registra_Click();
    void Cancella_Click();
    void Fine_Click();

    // The lists of the customer shown.
    void Aggiorna2_Click();         // contracts
    void Aggiorna3_Click();         // service calls or repairs
    void AggiornaScadenze_Click();  // expiries of the contract picked
    void AggiornaNoleggi_Click();   // rentals

    // Contract picked in the contracts list (0: none) and its start.
    qint32 indiceContrattoSelezionato() const { return m_indiceContrattoSelezionato; }
    QDate dalContrattoSelezionato() const { return m_dalContrattoSelezionato; }

private:
    // The record's boxes emptied, the lists left as they are.
    void svuotaCampi();

    // Name search.
    void cerca(contatti::CampoNome campo);
    void scegli(contatti::CampoNome campo, int posizione);
    QComboBox *casellaNome(contatti::CampoNome campo) const;

    // Field checks and links.
    void CodFis_Change();
    void CodFis_KeyUp();
    void CodFis_LostFocus();
    void Piva_Change();
    void Piva_KeyUp();
    void Piva_LostFocus();
    void Command1_Click();          // "< invia"
    void OpenUrl_Click();           // "< visita"

    // Service calls and repairs.
    void AggiornaGrigliaPagamenti_Click();
    void DimensionaGrigliaPagamenti_Click();
    void Griglia_Click();
    void Griglia_DblClick();

    // Contracts, expiries, rentals.
    void DimensionaGriglia_Click();
    void DimensionaGrigliaScadenze_Click();
    void DimensionaGrigliaNoleggi_Click();
    void RigheArt_Click();
    void RigheArt_DblClick();
    void GrigliaNoleggi_Click();
    void GrigliaNoleggi_DblClick();
    void GrigliaNoleggi_LostFocus();
    void Indice_Change();

    // New sheets and the equipment register.
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void nuovaSchedaPerCliente(const QString &finestra);

    qint64 chiaveCliente() const;
    void mostraCliente(const contatti::Cliente &c);

    Ui::F_Contatti *ui;
    // Its guard is the card's BloccaRicerca: set, the name searches do nothing.
    core::Scheda m_scheda;
    core::Legame<contatti::Cliente> m_campi{m_scheda, QStringLiteral("TabellaContatti")};
    qint32 m_indiceContrattoSelezionato = 0;
    // The customer as shown when loaded or saved: a save writes only what differs.
    std::optional<contatti::Cliente> m_caricato;
    // The same as its boxes read it then: a box that still reads so is no change.
    std::optional<contatti::Cliente> m_mostrato;
    QDate m_dalContrattoSelezionato;
    // The name box whose search filled the hidden key list last: the keys stand at the
    // positions of that box's entries only.
    std::optional<contatti::CampoNome> m_chiaviDi;
    // A sheet was opened from the card: its lists are read again when it is active again.
    bool m_schedaAperta = false;
};
