#pragma once
// The intervention sheet window: one service call with its header, customer block,
// browsing, new sheet, checks, save and delete. The data work is in SchedaIntervento.h;
// this class moves values between the boxes and those functions.
//
// The grids of the sheet (technicians, expenses, parts, serviced equipment) are panels
// that install themselves through installaPannelli(), called at the end of the
// constructor. They go into the placeholders of the form:
// - tab 0 of SSTab1 (`TabGenerale`): the widgets `PostoPulsanteTecnici` and
//   `PostoPulsanteRiferimenti` hold in their vertical layout the indicator strip
//   (`ShapeTecnici`, `ShapeRiferimenti`) and take the panel's button below it; the
//   floating frames `FrameTecnici` / `FrameRiferimenti` are children of `TabGenerale`;
// - tab 1 (`TabApparecchiature`): `PannelliApparecchiature`, an empty vertical layout
//   for the serviced-equipment panel and the parts frame `Frame6` (with `Listino`).
// The panels keep the control names of the sheet (`Tecnico`, `Listino`,
// `TotalePrezzoTecnici`, `TotaleSpesa`...); the window reaches them only through the
// hooks of Pannelli: the technician list is filled and preset from here, the price
// list takes the customer's, and the sheet price adds the panels' totals.

#include "core/Finestre.h"
#include "core/Scheda.h"
#include "interventi/SchedaIntervento.h"

#include <functional>

namespace Ui { class F_SchedaIntervento; }
namespace core { class BloccoCliente; }
class QLineEdit;
class QPlainTextEdit;

class F_SchedaIntervento : public Finestra {
    Q_OBJECT

public:
    explicit F_SchedaIntervento(QWidget *parent = nullptr);
    ~F_SchedaIntervento() override;

    // ---- The contract with the panels ---------------------------------------
    // Set once by the panels' library; runs at the end of every construction.
    static std::function<void(F_SchedaIntervento *)> &installaPannelli();
    // The print of the sheet (part of the print library); Command1 calls it after
    // the save question, for a stored sheet only.
    static std::function<void(F_SchedaIntervento *)> &stampaScheda();

    struct Pannelli {
        // The linked rows of the sheet just loaded or started (no rows for a new
        // sheet); the panels fill their grids and totals from them.
        std::function<void(const interventi::SchedaIntervento &)> mostraRighe;
        // The save takes the linked rows from the grids into the sheet.
        std::function<void(interventi::SchedaIntervento &)> raccogliRighe;
        // Empties the entry boxes of every panel (after a load, at a new sheet).
        std::function<void()> pulisciCampi;
        // After a completed save: the parts and equipment grids read the stored rows, the
        // other grids take the keys of the rows the save added (the sheet as stored).
        std::function<void(const interventi::SchedaIntervento &)> dopoRegistrazione;
        // "Nuova Scheda": panels closed, their buttons in the closed colour.
        std::function<void()> chiudiPannelli;
        // The technicians' names list, and the name the calendar chose.
        std::function<void()> caricaTecnici;
        std::function<void(const QString &)> preimpostaTecnico;
        // The price list number (the saved choice, or the customer's own).
        std::function<void(const QString &)> impostaListino;
        // The panels' totals as shown, added into the sheet price.
        std::function<QString()> totalePrezzoTecnici;
        std::function<QString()> totaleSpesa;
    };
    Pannelli &pannelli() { return m_pannelli; }

    // The key of the sheet shown (0: not stored yet) and of its customer.
    qint64 indice() const;
    qint64 indiceCliente() const;
    qint64 numeroIntervento() const;
    // Texts of the totals strip the technician pricing reads.
    QString durataIntervento() const;
    QString prezzoDurataIntervento() const;
    // The changed flag.
    bool modificato() const { return m_scheda.modificato(); }
    void impostaModificato() { m_scheda.segnaModificato(); }
    // True while the program fills the boxes (a load, a new sheet, a customer picked).
    bool caricamento() const { return m_scheda.scrive(); }
    // The same guard, for the type-ahead searches (customer box and article box).
    bool *bloccaRicerca() { return m_scheda.guardia(); }
    // Guard of the grids' double-click handlers, shared by the panels.
    bool &doppioClickInCorso() { return m_doppioClickInCorso; }
    bool stampaConPrezzi() const { return m_stampaConPrezzi; }
    // The parts total of the header (`TotaleArticoli2`), written by the parts panel.
    void impostaTotaleArticoli(const QString &totale);
    // `CalcolaTotaleIntervento`: PrezzoDocumento from the duration price, the parts
    // total, the technicians' and expenses' totals and the call-out charge.
    void CalcolaTotaleIntervento();

    // ---- Handlers ------------------------------------------------------------
    void Form_Load() override;
    void Form_Activate() override;
    void chiusuraRichiesta() override { Fine_Click(); }

    void Registra_Click();
    bool VerificaModificato();
    bool consentiSostituzione() override { return m_scheda.lascia(); }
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

signals:
    // The text of IndiceCliente changed: the equipment panel follows the customer.
    void indiceClienteCambiato(qint64 indiceCliente);

private:
    void creaCodiceLavorazione(QLineEdit *didascalia, const QString &nome, QPlainTextEdit *destinazione);
    // The one loader of a stored sheet: by key, next or previous number.
    bool caricaScheda(interventi::Selezione selezione, qint64 valore);
    // The boxes bound to the sheet's fields, once.
    void legaCampi();
    void mostraRighe(const interventi::SchedaIntervento &s);
    void coloraStrisce();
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
    Pannelli m_pannelli;
    // The linked rows loaded, saved unchanged while no panel collects them.
    interventi::SchedaIntervento m_righe;

    core::Scheda m_scheda;
    core::Legame<interventi::SchedaIntervento> m_campi{m_scheda, QStringLiteral("TabellaInterventi")};
    bool m_registrazioneRiuscita = false;
    bool m_stampaConPrezzi = false;
    bool m_doppioClickInCorso = false;
    QString m_tipoRicerca;
};
