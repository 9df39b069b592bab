#pragma once
// The quote sheet: one quote with its header, customer block, rows (PannelloRigheOfferta.h),
// article look-up from the price lists, totals and margins, browsing, save, delete and
// print. The data work is in Offerte.h.

#include "core/Finestre.h"
#include "core/Scheda.h"
#include "offerte/Offerte.h"
#include "offerte/PannelloRicercaArticoli.h"
#include "offerte/PannelloRigheOfferta.h"

#include <array>

namespace Ui { class F_SchedaOfferta; }
class Griglia;
class QFrame;
class QLineEdit;
class RicercaIncrementale;

class F_SchedaOfferta : public Finestra, private offerte::ContestoRigheOfferta, private offerte::ContestoRicercaArticoli {
    Q_OBJECT

public:
    explicit F_SchedaOfferta(QWidget *parent = nullptr);
    ~F_SchedaOfferta() override;

    void Form_Load() override;
    void Form_Activate() override;
    void chiusuraRichiesta() override { Fine_Click(); }
    bool consentiSostituzione() override { return m_scheda.lascia(); }
    bool consentiFine() override { return m_scheda.lasciaAllaFine(this); }

    // The loader: the quote named by IndiceDocumentoDaAprire, else by number, type and date.
    void Aggiorna_Click();
    void CaricaDocumento() { Aggiorna_Click(); }
    void PulisciCampi();

    void Avanti_Click();
    void Indietro_Click();
    void Nuovo_Click();
    void Registra_Click();
    void Cancella_Click();
    void Fine_Click();
    bool VerificaModificato() { return m_scheda.VerificaModificato(); }

    void CalcolaTotali_Click() { m_righe->CalcolaTotali_Click(); }
    void DimensionaGriglia_Click() { m_righe->DimensionaGriglia_Click(); }
    void PuliziaGriglia_Click() { m_righe->PuliziaGriglia_Click(); }
    void DimensionaGBox_Click() { m_ricerca->DimensionaGBox_Click(); }
    void InserisciRiga_Click() { m_righe->InserisciRiga_Click(); }
    void RimuoviRiga_Click() { m_righe->RimuoviRiga_Click(); }
    void CaricaListini();
    void CaricaArticolo(const QString &campo, const QString &valore, int riga);

    void Command5_Click();   // customer card
    void Command1_Click();   // quote archive
    void Command10_Click();  // print
    void Command6_Click();   // printer choice

    bool modificato() const { return m_scheda.modificato(); }
    void impostaModificatoPerProva(bool m) { m ? m_scheda.segnaModificato() : m_scheda.azzeraModificato(); }
    bool registrazioneRiuscita() const { return m_registrazioneRiuscita; }
    int colonnaInModifica() const { return m_righe->colonnaInModifica(); }
    int rigaInModifica() const { return m_righe->rigaInModifica(); }

private:
    // What the rows panel asks of the sheet
    void segnaModificato() override { m_scheda.segnaModificato(); }
    bool acquistoVisibile() const override;
    void caricaArticolo(const QString &codice, int riga) override
    {
        CaricaArticolo(QStringLiteral("CodiceArticolo"), codice, riga);
    }
    void apriRicercaArticoli(const QString &campo, const QString &testo) override;
    void mostraTotali(const offerte::Totali &totali) override;
    void indietroDallaGriglia() override { focusNextPrevChild(false); }

    // What the article look-up asks of the sheet
    QString listino(bool vendita) const override;
    QString indiceDocumento() const override;
    void prendiArticolo(const std::optional<QString> &codice) override;
    void tornaAlleRighe() override;

    // Header
    void IntestazioneOfferta_Click();
    // The heading of the quote the boxes show (kept while they hold no date).
    QString intestazioneMostrata() const;
    void Stato_GotFocus();
    void TipoDoc_Click();
    void Contatore_Click();

    // Customer
    void Cliente_Click(int posizione);

    // The key of the quote shown as stored; 0 for none.
    qint64 chiave() const { return m_caricata ? m_caricata->indice : 0; }
    void mostraOfferta(const offerte::Offerta &o);
    // The quote shown as loaded (none: an empty sheet), remembered for the next save.
    void mostraCaricata(const std::optional<offerte::Offerta> &o);
    bool campiValidi(const offerte::DatiOfferta &dati);
    // The quote's header as the save writes it: the boxes through their binding, the totals
    // held (the rows are taken apart, once the useless ones are gone).
    offerte::DatiOfferta datiDallaScheda() const;
    void vaiA(qint64 numero, const QDate &nellAnno);
    qint64 ultimoNumero(const QDate &nellAnno);
    QString tipo() const;

    Ui::F_SchedaOfferta *ui;
    // The eleven totals boxes, in the order of offerte::NomiTotali.
    std::array<QLineEdit *, 11> m_totali{};
    // What they show, in numbers: as stored, or as the rows last gave them.
    std::array<double, 11> m_valoriTotali{};
    offerte::PannelloRigheOfferta *m_righe = nullptr;
    offerte::PannelloRicercaArticoli *m_ricerca = nullptr;
    RicercaIncrementale *m_ricercaClienti = nullptr;

    core::Scheda m_scheda;
    core::Legame<offerte::DatiOfferta> m_campi{m_scheda, QStringLiteral("TabellaDocumenti")};
    // The boxes of the customer's fields the quote holds (offerte::campiDelCliente).
    std::vector<core::Scheda::CampoCliente> m_contatti;
    bool m_registrazioneRiuscita = false;
    // The quote as loaded: what the next save compares with.
    std::optional<offerte::DatiOfferta> m_caricata;
    bool m_grigliaAppenaDimensionata = false;   // laid out by the load, not since activated
};
