#pragma once
// The job-site sheet: one job site with its customer block, prices and lock, and
// its day log (the day list, the note and the four day grids), the linked service
// calls, browsing by job number, save and deletes. The data work is in Cantiere.h;
// this class moves values between the boxes and those functions.

#include "cantieri/Cantiere.h"
#include "core/Finestre.h"
#include "core/Scheda.h"

#include <optional>
#include <vector>

namespace Ui { class F_Cantieri; }
class Griglia;
class RicercaIncrementale;
class RigaDiInserimento;
class QComboBox;

class F_Cantieri : public Finestra {
    Q_OBJECT

public:
    explicit F_Cantieri(QWidget *parent = nullptr);
    ~F_Cantieri() override;

    void Form_Load() override;
    void Form_Activate() override;
    void chiusuraRichiesta() override { Fine_Click(); }
    bool consentiSostituzione() override { return m_scheda.lascia(); }

    void Registra_Click();
    bool VerificaModificato() { return m_scheda.VerificaModificato(); }
    void CaricaDocumento();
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

    // Day log.
    void CaricaListBox();
    void CaricaNote();
    void Giorni_Click(int riga);
    void Command7_Click();   // "Nuovo Giorno"
    void Command3_Click();   // "Cancella Giorno Selezionato"

    // Day rows: entry groups, take-back and insert, look-ups, panels.
    void InserisciTecnico_Click();
    void InserisciMateriale_Click();
    void InserisciSpese_Click();
    void InserisciCollaboratori_Click();
    void Command8_Click();   // panel "FATTURE FORNITORI"
    void Command12_Click();  // panel "COLLABORATORI"
    void Command13_Click();  // panel "INTERVENTI ASSOCIATI"
    void CalcolaPrezzoTecnico();
    void Articolo_Click();
    void GrigliaInterventiAssociati_DblClick();

    // Printing and export.
    void Command1_Click();   // "Stampa Scheda Cantiere"
    void Command6_Click();   // printer choice
    void Command9_Click();   // "xls"

    bool modificato() const { return m_scheda.modificato(); }
    bool registrazioneRiuscita() const { return m_registrazioneRiuscita; }
    qint64 indice() const;
    // The day last taken from the day list.
    std::optional<cantieri::Giorno> giornoCaricato() const { return m_giornoCaricato; }

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    void PulisciCampi();
    // The named technician's hourly price into the day row (none for an empty name).
    void proponiPrezzoTecnico(const QString &nome);
    bool campiValidi();
    void CalcolaPrezzo();
    void NumeroCommessa_DblClick();
    void vaiA(cantieri::Selezione verso, qint64 numero);
    void mostraCantiere(const cantieri::Cantiere &c);
    cantieri::Cantiere cantiereDaiCampi() const;
    std::optional<cantieri::GiornoDaSalvare> giornoDaiCampi() const;
    // The day the grids show, with its rows: the one the boxes name, else the one the grids
    // were read under; none when they show no stored day.
    std::optional<cantieri::GiornoDaSalvare> giornoMostrato() const;
    cantieri::GiornoDaSalvare righeDelleGriglie(const cantieri::Giorno &giorno) const;
    // What a job site deleted meanwhile holds when stored again as the sheet shows it.
    QString comeRegistrataDiNuovo(const std::optional<cantieri::GiornoDaSalvare> &mostrato) const;
    cantieri::Giorno giornoDeiCampi() const;
    // Something typed into the day since its grids were read: a title, the note, a row.
    bool giornoConContenuto() const;
    // The note and every cell of the day's grids, as they show now.
    QStringList giornoComeMostrato() const;
    void caricaGiornoNelleGriglie();
    void impaginaGriglia(cantieri::Genere genere, bool letta);
    void AggiornaInterventiAssociati_Click();
    void svuotaGiorno();
    Griglia *griglia(cantieri::Genere genere) const;
    // The box of a text the save found too long.
    QWidget *casellaDelTesto(const cantieri::Eccedenza &e) const;
    void impostaFigura(bool chiuso);
    void configuraRighe();
    void configuraStampa();
    void inserisci(cantieri::Genere genere);
    void mostraPannello(QWidget *pannello);
    void salvaOpzioniStampa();
    void Tecnico_GotFocus();
    void Collaboratori_GotFocus();
    void formattaImporti(cantieri::Genere genere);

    Ui::F_Cantieri *ui;
    RicercaIncrementale *m_ricercaClienti = nullptr;
    RigaDiInserimento *m_righe[4] = {};
    std::vector<cantieri::Giorno> m_giorni;            // the day list's items, in order
    std::optional<cantieri::Giorno> m_giornoCaricato;  // DataGiornoCaricato, TitoloGiornoCaricato
    // The job site as loaded or last saved, and the day as its grids were filled: the save
    // writes only what changed since.
    std::optional<cantieri::Cantiere> m_cantiereCaricato;
    std::optional<cantieri::GiornoDaSalvare> m_giornoLetto;
    QStringList m_giornoComeLetto;   // giornoComeMostrato() when the grids were last read

    core::Scheda m_scheda;
    core::Legame<cantieri::Cantiere> m_campi{m_scheda, QStringLiteral("TabellaCantieri")};
    bool m_registrazioneRiuscita = true;  // RegistrazioneRiuscita
};
