#pragma once
// The intervention sheet window: one service call with its header, customer block,
// browsing, new sheet, checks, save and delete. The data work is in SchedaIntervento.h;
// this class moves values between the boxes and those functions.
//
// The grids of the sheet (technicians, expenses, parts, serviced equipment) are the
// panels of PannelliScheda, built with the window and put into the placeholders of
// the form:
// - tab 0 of SSTab1 (`TabGenerale`): the widgets `PostoPulsanteTecnici` and
//   `PostoPulsanteRiferimenti` hold in their vertical layout the indicator strip
//   (`ShapeTecnici`, `ShapeRiferimenti`) and take the panel's button below it; the
//   floating frames `FrameTecnici` / `FrameRiferimenti` are children of `TabGenerale`;
// - tab 1 (`TabApparecchiature`): `PannelliApparecchiature`, an empty vertical layout
//   for the serviced-equipment panel and the parts frame `Frame6` (with `Listino`).
// The panels keep the control names of the sheet (`Tecnico`, `Listino`,
// `TotalePrezzoTecnici`, `TotaleSpesa`...) and reach the window through ContestoScheda.

#include "core/Finestre.h"
#include "core/Scheda.h"
#include "interventi/PannelloScheda.h"
#include "interventi/SchedaIntervento.h"

namespace Ui { class F_SchedaIntervento; }
namespace core { class BloccoCliente; }
class QLineEdit;
class QPlainTextEdit;

class F_SchedaIntervento : public Finestra, private interventi::ContestoScheda {
    Q_OBJECT

public:
    explicit F_SchedaIntervento(QWidget *parent = nullptr);
    ~F_SchedaIntervento() override;

    // The key of the sheet shown (0: not stored yet) and of its customer.
    qint64 indice() const;
    qint64 indiceCliente() const;
    qint64 numeroIntervento() const;
    // Texts of the totals strip the technician pricing reads.
    QString durataIntervento() const override;
    QString prezzoDurataIntervento() const override;
    // The changed flag.
    bool modificato() const override { return m_scheda.modificato(); }
    void impostaModificato() override { m_scheda.segnaModificato(); }
    // True while the program fills the boxes (a load, a new sheet, a customer picked).
    bool caricamento() const { return m_scheda.scrive(); }
    // "Prezzi Articoli" of the print.
    bool stampaConPrezzi() const;
    // The parts total of the header (`TotaleArticoli2`), written by the parts panel.
    void impostaTotaleArticoli(const QString &totale) override;
    // `CalcolaTotaleIntervento`: PrezzoDocumento from the duration price, the parts
    // total, the technicians' and expenses' totals and the call-out charge.
    void CalcolaTotaleIntervento() override;

    // ---- Handlers ------------------------------------------------------------
    void Form_Load() override;
    void Form_Activate() override;
    void chiusuraRichiesta() override { Fine_Click(); }

    void Registra_Click();
    bool VerificaModificato();
    bool consentiSostituzione() override { return m_scheda.lascia(); }
    bool consentiFine() override { return m_scheda.lasciaAllaFine(this); }
    void Command2_Click();   // "Nuova Scheda"
    void Command4_Click();   // "Cancella"
    void Fine_Click();       // "Chiudi"
    void Command1_Click();   // "Stampa Scheda Intervento"
    void Command5_Click();   // "APRI SCHEDA CLIENTE"
    void Command6_Click();   // printer choice
    void Avanti_Click();
    void Indietro_Click();
    void CaricaDocumento();
    void NumeroIntervento_DblClick();
    void AllegatoG_Click();

    bool registrazioneRiuscita() const { return m_registrazioneRiuscita; }
    QString tipoRicerca() const { return m_tipoRicerca; }

private:
    // The panels' view of the window.
    bool *guardia() override { return m_scheda.guardia(); }
    bool *doppioClick() override { return &m_doppioClickInCorso; }
    const interventi::SchedaIntervento &registrata() const override { return m_registrata; }
    bool prezzoCalcolato() const override;
    // The sheet price as the totals give it.
    QString totaleCalcolato() const;
    // The panels into the form's placeholders.
    void collocaPannelli();
    QLineEdit *creaCodiceLavorazione(QLineEdit *didascalia, const QString &nome, QPlainTextEdit *destinazione);
    // The one loader of a stored sheet: by key, next or previous number.
    // mostrata: the sheet as its grids hold it now (after a save), whose unchanged rows stay.
    bool caricaScheda(interventi::Selezione selezione, qint64 valore, const interventi::SchedaIntervento *mostrata = nullptr);
    // The boxes bound to the sheet's fields, once.
    void legaCampi();
    void coloraStrisce(const interventi::Collegamenti &c);
    interventi::SchedaIntervento schedaDaiCampi() const;
    bool campiValidi();
    // Shows a fresh sheet through the same filler as a stored one; the calendar's
    // day replaces today's date when the window opens from it.
    void preparaNuovaScheda(bool giornoDelCalendario);

    // Value lists of the header.
    void CaricaClienti_Click();
    void CaricaStati_Click();
    void CaricaTecnici_Click();
    void CaricaTipoIntervento_Click();
    void caricaLista(class QComboBox *box, const QStringList &valori);

    void Saldato_KeyPress(int &tasto);
    void Ora_LostFocus(QLineEdit *box);
    void DurataIntervento_KeyUp(int tasto);
    void salvaOpzioniStampa();

    // Contract and job-site link search.
    void apriRicerca(const QString &tipo);
    void chiudiRicerca();
    void AggiornaRicerca_Click();
    void GrigliaRicerca_DblClick();


    Ui::F_SchedaIntervento *ui;
    core::BloccoCliente *m_cliente = nullptr;
    // The sheet as loaded or as its last save stored it: what the next save merges from.
    interventi::SchedaIntervento m_registrata;

    core::Scheda m_scheda;
    core::Legame<interventi::SchedaIntervento> m_campi{m_scheda, QStringLiteral("TabellaInterventi")};
    bool m_registrazioneRiuscita = false;
    bool m_doppioClickInCorso = false;
    QString m_tipoRicerca;
    // Last: the panels are built on the guards above.
    interventi::PannelliScheda m_pannelli{*this};
};
