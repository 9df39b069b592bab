#pragma once
// The repair sheet window: one bench repair with its device fields, customer block,
// option fields, browsing, new sheet, checks, save and delete. The data work is in
// Riparazione.h; this class moves values between the boxes and those functions.
//
// The parts tab holds the service-call sheet's parts panel (the parts grid with its
// entry row) on the repair's own rows.

#include "core/Finestre.h"
#include "core/Scheda.h"
#include "interventi/PannelloContesto.h"
#include "interventi/Prezzi.h"
#include "riparazioni/Riparazione.h"

#include <array>
#include <functional>

namespace Ui { class F_NuovaRiparazione; }
namespace core { class BloccoCliente; }
namespace interventi { class PannelloPezzi; }
class QComboBox;
class QLabel;
class QLineEdit;

class F_NuovaRiparazione : public Finestra, private interventi::ContestoPannelli {
    Q_OBJECT

public:
    explicit F_NuovaRiparazione(QWidget *parent = nullptr);
    ~F_NuovaRiparazione() override;

    qint64 indice() const;
    qint64 indiceCliente() const;
    qint64 numeroRiparazione() const;
    bool modificato() const override { return m_scheda.modificato(); }
    void impostaModificato() override { m_scheda.segnaModificato(); }
    // The parts total of the header, written by the parts panel; recomputes the price.
    void impostaTotaleArticoli(const QString &totale) override;
    // The sheet price from labour, parts and the technician's total to the customer.
    void CalcolaTotale();
    // The technician row: proposed from the picked technician's rates, recomputed from
    // what the row shows.
    void CalcolaPrezzoTecnico();
    void CalcolaPrezzoTecnico(const QString &tecnico);
    void CalcolaPrezziModificatiTecnico();

    // ---- Handlers ------------------------------------------------------------
    void Form_Load() override;
    void Form_Activate() override;
    void chiusuraRichiesta() override { Fine_Click(); }
    bool consentiSostituzione() override { return m_scheda.lascia(); }
    bool consentiFine() override { return m_scheda.lasciaAllaFine(this); }

    void Registra_Click();
    bool VerificaModificato();
    void Command2_Click();   // "Nuova Scheda"
    void Command4_Click();   // "Cancella"
    void Fine_Click();       // "Chiudi"
    void Command1_Click();   // receipt
    void Command5_Click();   // "APRI SCHEDA CLIENTE"
    void Command6_Click();   // printer choice
    void Avanti_Click();
    void Indietro_Click();
    void CaricaDocumento();
    void NumeroRiparazione_DblClick();
    void Opzioni_Click();
    void Marca_Click();
    void Stato_Click();

    bool registrazioneRiuscita() const { return m_registrazioneRiuscita; }

private:
    // The parts panel's view of the sheet; the parts total's change recomputes the price.
    void CalcolaTotaleIntervento() override {}
    bool *guardia() override { return m_scheda.guardia(); }
    bool *doppioClick() override { return &m_doppioClickInCorso; }
    bool ricalcoloBloccato();
    interventi::RigaTecnico rigaTecnico() const;
    bool caricaRiparazione(riparazioni::Selezione selezione, qint64 valore, bool conPercentuale);
    void mostraRiparazione(const riparazioni::Riparazione &r, bool conPercentuale);
    // The boxes bound to the repair's fields, once.
    void legaCampi();
    riparazioni::Riparazione riparazioneDaiCampi() const;
    // The box of a text the save found too long.
    QWidget *casellaDelTesto(const riparazioni::Eccedenza &e) const;
    bool campiValidi();
    void PulisciCampi();
    void caricaListe();
    void caricaLista(QComboBox *box, riparazioni::Lista quale, const std::optional<QString> &marca = std::nullopt);
    void CaricaNomiCampiOpzioni();
    // The options button turns green when the repair holds any option value.
    void mostraDettagli(const riparazioni::Riparazione &r);
    // The caption's new name asked, stored in the configuration's field campo, then shown.
    void rinomina(const QString &attuale, const QString &campo, const std::function<void(const QString &)> &mostra);
    void mostraNomeCampo(size_t i, const QString &testo);
    QComboBox *listino() const;
    void creaPannelloPezzi();
    std::vector<riparazioni::ArticoloRiparazione> righePezzi() const;
    void salvaOpzioniStampa();

    Ui::F_NuovaRiparazione *ui;
    core::BloccoCliente *m_cliente = nullptr;
    // The five option fields, each with its caption, in their order.
    std::array<QLabel *, 5> m_nomiOpzioni{};
    std::array<QLineEdit *, 5> m_campiOpzioni{};
    interventi::PannelloPezzi *m_pezzi = nullptr;
    // The repair as loaded: the save writes only what changed since.
    std::optional<riparazioni::Riparazione> m_caricata;

    core::Scheda m_scheda;
    core::Legame<riparazioni::Riparazione> m_campi{m_scheda, QStringLiteral("TabellaRiparazioni")};
    // The browse shows the technician's percentage with its sign ("10 %").
    bool m_percentualeConSegno = false;
    bool m_registrazioneRiuscita = false;
    bool m_bloccaRicalcolo = false;
    bool m_doppioClickInCorso = false;
};
