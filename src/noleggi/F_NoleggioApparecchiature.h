#pragma once
// The rental sheet: one rental header with its customer, browsing, new sheet, checks,
// save, delete and print; the rented equipment rows on the first tab; the visits of
// the selected row on the second (PannelloVisite). The data work is in Noleggio.h.

#include "core/Finestre.h"
#include "core/Scheda.h"
#include "noleggi/Noleggio.h"

namespace Ui { class F_NoleggioApparecchiature; }
namespace core { class BloccoCliente; }
namespace magazzino { class RigaArticolo; }

namespace noleggi { class PannelloVisite; }

class F_NoleggioApparecchiature : public Finestra {
    Q_OBJECT

public:
    explicit F_NoleggioApparecchiature(QWidget *parent = nullptr);
    ~F_NoleggioApparecchiature() override;

    qint64 indice() const;
    qint64 indiceCliente() const;
    bool modificato() const { return m_scheda.modificato(); }
    bool registrazioneRiuscita() const { return m_registrazioneRiuscita; }
    noleggi::PannelloVisite *pannelloVisite() const { return m_pannello; }

    // ---- Handlers ------------------------------------------------------------
    void Form_Load() override;
    void Form_Activate() override;
    void chiusuraRichiesta() override { Fine_Click(); }
    bool consentiSostituzione() override { return m_scheda.lascia(); }
    bool consentiFine() override { return m_scheda.lasciaAllaFine(this); }

    void Registra_Click();
    bool VerificaModificato();
    void Avanti_Click() { scorri(noleggi::Selezione::Successiva); }
    void Indietro_Click() { scorri(noleggi::Selezione::Precedente); }
    void CaricaDocumento();
    void Command1_Click();   // print
    void Command2_Click();   // "Nuova Scheda"
    void Command4_Click();   // "Cancella"
    void Command5_Click();   // customer card
    void Command6_Click();   // printer choice
    void Fine_Click();       // "Chiudi"
    void Ins2_Click();       // store a rented row
    void CancellaRigaArticoli_Click();
    void AggiornaArticoli_Click();
    void PulisciCampiArticoli();
    void CaricaTipoNoleggio_Click();
    // The detail lines of the print, written for the rental shown.
    void PreparaStampaDettagli();

private:
    bool caricaNoleggio(noleggi::Selezione selezione, qint64 valore);
    void scorri(noleggi::Selezione verso);
    void mostraNoleggio(const noleggi::Noleggio &n);
    // The boxes bound to the rental's fields, once.
    void legaCampi();
    bool campiValidi();
    void PulisciCampi();
    void proponiNumero();
    void Indice_Change();
    void IndiceMovimento_Change();
    void RigheArt_Click();
    void RigheArt_KeyPress(int tasto);
    void ControllaEsistenzaInterventiApparecchiatura();
    void SSTab1_Click(int pagina);
    void salvaOpzioniStampa();
    void impostaIndicatore(bool conInterventi);

    Ui::F_NoleggioApparecchiature *ui;
    noleggi::PannelloVisite *m_pannello = nullptr;
    core::BloccoCliente *m_cliente = nullptr;
    magazzino::RigaArticolo *m_articolo = nullptr;

    core::Scheda m_scheda;
    core::Legame<noleggi::Noleggio> m_campi{m_scheda, QStringLiteral("TabellaNoleggi")};
    // The rental as loaded or last saved (the save writes only what changed since), and
    // its rented rows as the grid shows them.
    std::optional<noleggi::Noleggio> m_caricato;
    std::vector<noleggi::RigaNoleggiata> m_righe;
    bool m_registrazioneRiuscita = false;
};
