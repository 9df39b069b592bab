#pragma once
// The quote sheet: one quote with its header, customer block, rows grid edited through
// a box laid over the current cell, article look-up from the price lists, totals and
// margins, browsing, save, delete and print. The data work is in Offerte.h.

#include "core/Finestre.h"
#include "core/Scheda.h"
#include "offerte/Offerte.h"

#include <QColor>
#include <array>
#include <functional>

namespace Ui { class F_SchedaOfferta; }
class Griglia;
class QFrame;
class QLineEdit;
class RicercaIncrementale;

class F_SchedaOfferta : public Finestra {
    Q_OBJECT

public:
    explicit F_SchedaOfferta(QWidget *parent = nullptr);
    ~F_SchedaOfferta() override;

    void Form_Load() override;
    void Form_Activate() override;
    void chiusuraRichiesta() override { Fine_Click(); }
    bool consentiSostituzione() override { return m_scheda.lascia(); }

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

    void CalcolaTotali_Click();
    void DimensionaGriglia_Click();
    void PuliziaGriglia_Click();
    void DimensionaGBox_Click();
    void InserisciRiga_Click();
    void RimuoviRiga_Click();
    void CaricaListini();
    void CaricaArticolo(const QString &campo, const QString &valore, int riga);

    void Command5_Click();   // customer card
    void Command1_Click();   // quote archive
    void Command10_Click();  // print
    void Command6_Click();   // printer choice

    bool modificato() const { return m_scheda.modificato(); }
    void impostaModificatoPerProva(bool m) { m ? m_scheda.segnaModificato() : m_scheda.azzeraModificato(); }
    bool registrazioneRiuscita() const { return m_registrazioneRiuscita; }
    int colonnaInModifica() const { return m_colonnaInModifica; }
    int rigaInModifica() const { return m_rigaInModifica; }

private:
    // Cell editor
    void Box_GotFocus();
    void Box_KeyDown(int &tasto);
    void Box_KeyPress(int &tasto);
    bool cellaIntera() const;   // the editor's whole text selected, as a cell just opened
    bool oltreDueDecimali(const QString &testo) const;
    void rifiutaDecimali();
    void Box_KeyUp(int tasto);
    void Box_LostFocus();
    void nascondiBox();
    void mostraBox();
    void RigheFatt_Click();
    void RigheFatt_GotFocus();
    void RigheFatt_RowColChange();
    void RigheFatt_Scroll();
    void ColoraRiga(int riga, bool colora, const QColor &colore);
    bool sullaRiga(const QColor &colore, const QString &domanda, const std::function<void(int)> &azione);
    void aggiungiRigaVuota();

    // Look-up
    void GBox_GotFocus();
    void GBox_KeyDown(int tasto);
    void GBox_SelChange();
    void GBox_LostFocus();
    void ColoraRigaGBox(int riga, bool colora);

    // Header
    void IntestazioneOfferta_Click();
    void Stato_GotFocus();
    void TipoDoc_Click();
    void Contatore_Click();

    // Customer
    void Cliente_Click(int posizione);

    void mostraOfferta(const offerte::Offerta &o);
    // The quote shown as loaded (none: an empty sheet), remembered for the next save.
    void mostraCaricata(const std::optional<offerte::Offerta> &o);
    QList<QPair<QLineEdit *, QString>> campiCliente() const;
    bool campiValidi();
    void RimuoviRigheInutili();
    offerte::DatiOfferta datiDallaScheda() const;
    void vaiA(qint64 numero, const QDate &nellAnno);
    qint64 ultimoNumero(const QDate &nellAnno);
    std::vector<QStringList> righeGriglia() const;
    QString tipo() const;

    Ui::F_SchedaOfferta *ui;
    // The eleven totals boxes, in the order of offerte::NomiTotali.
    std::array<QLineEdit *, 11> m_totali{};
    QLineEdit *Box = nullptr;
    QFrame *FBox = nullptr;
    Griglia *GBox = nullptr;
    RicercaIncrementale *m_ricercaClienti = nullptr;

    core::Scheda m_scheda;
    core::Legame<offerte::DatiOfferta> m_campi{m_scheda, QStringLiteral("TabellaDocumenti")};
    bool m_registrazioneRiuscita = false;
    // The quote as loaded, and as the sheet read it right after.
    std::optional<offerte::DatiOfferta> m_caricata;
    std::optional<offerte::DatiOfferta> m_mostrata;
    int m_colonnaInModifica = 0;
    int m_rigaInModifica = 0;
    bool m_frecciaNelTesto = false;
    bool m_evidenziazioneRigheFatt = false;
    int m_dimensionamenti = 0;                  // layouts of the rows' grid so far
    bool m_grigliaAppenaDimensionata = false;   // laid out by the load, not since activated
    int m_rigaEvidenziataRigheFatt = -1;
    int m_rigaEvidenziataGBox = -1;
    QString m_campoRicercaArticolo;
    QString m_testoRicercaArticolo;
    QString m_testoAllaPosa;          // the cell's text before the editor last wrote it
    bool m_nascondendoBox = false;
    bool m_nascostoDaScorrimento = false;
    bool m_riempiendoGBox = false;
};
