#pragma once
// The job-site sheet: one job site with its customer block, prices and lock, browsing by
// job number, save and deletes. Its day log (GiornoCantiere), the rows typed into the day
// (RigheCantiere) and its prints (StampeCantiere) are parts of their own over the same
// form. The data work is in Cantiere.h; these classes move values between the boxes and
// those functions.

#include "cantieri/Cantiere.h"
#include "core/Finestre.h"
#include "core/Scheda.h"

#include <optional>

namespace Ui { class F_Cantieri; }
class RicercaIncrementale;
namespace cantieri {
class GiornoCantiere;
class RigheCantiere;
class StampeCantiere;
}

class F_Cantieri : public Finestra {
    Q_OBJECT

public:
    explicit F_Cantieri(QWidget *parent = nullptr);
    ~F_Cantieri() override;

    void Form_Load() override;
    void Form_Activate() override;
    void chiusuraRichiesta() override { Fine_Click(); }
    bool consentiSostituzione() override { return m_scheda.lascia(); }
    bool consentiFine() override { return m_scheda.lasciaAllaFine(this); }

    void Registra_Click();
    bool VerificaModificato() { return m_scheda.VerificaModificato(); }
    void CaricaDocumento();
    // The day's grids read again, and the linked service calls.
    void AggiornaGriglie();
    void BloccaSbloccaCampi();
    void Avanti_Click();
    void Indietro_Click();
    void Command2_Click();   // "Nuovo Cantiere"
    void Command4_Click();   // "Cancella"
    void Fine_Click();       // "Chiudi"
    void Command5_Click();   // "APRI SCHEDA CLIENTE"
    void Cliente_Click(int posizione);
    void Indice_Change();
    void Lucchetto_MouseUp();
    // The day log's list and a day taken from it.
    void CaricaListBox();
    void Giorni_Click(int riga);

    bool modificato() const { return m_scheda.modificato(); }
    bool registrazioneRiuscita() const { return m_registrazioneRiuscita; }
    qint64 indice() const;
    // The day last taken from the day list.
    std::optional<cantieri::Giorno> giornoCaricato() const;

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    void PulisciCampi();
    bool campiValidi();
    void CalcolaPrezzo();
    void NumeroCommessa_DblClick();
    void vaiA(cantieri::Selezione verso, qint64 numero);
    void mostraCantiere(const cantieri::Cantiere &c);
    cantieri::Cantiere cantiereDaiCampi() const;
    // The box of a text the save found too long.
    QWidget *casellaDelTesto(const cantieri::Eccedenza &e) const;
    void impostaFigura(bool chiuso);

    Ui::F_Cantieri *ui;
    RicercaIncrementale *m_ricercaClienti = nullptr;
    // The job site as loaded or last saved: the save writes only what changed since.
    std::optional<cantieri::Cantiere> m_cantiereCaricato;

    core::Scheda m_scheda;
    core::Legame<cantieri::Cantiere> m_campi{m_scheda, QStringLiteral("TabellaCantieri")};
    cantieri::RigheCantiere *m_righe = nullptr;
    cantieri::GiornoCantiere *m_giorno = nullptr;
    cantieri::StampeCantiere *m_stampe = nullptr;
    bool m_registrazioneRiuscita = true;  // RegistrazioneRiuscita
};
