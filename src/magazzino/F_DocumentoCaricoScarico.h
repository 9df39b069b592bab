#pragma once
// The stock document window: load and unload documents, numbered per type and
// calendar year, with their article rows, browsing, save, delete and print. The
// data work is in DocumentoMagazzino.h; this class moves values between the boxes
// and those functions.

#include "core/Finestre.h"
#include "core/Scheda.h"
#include "magazzino/DocumentoMagazzino.h"

namespace Ui { class F_DocumentoCaricoScarico; }
namespace core { class BloccoCliente; }
namespace magazzino { class RigaArticolo; }
class QLineEdit;
class RigaDiInserimento;

class F_DocumentoCaricoScarico : public Finestra {
    Q_OBJECT

public:
    explicit F_DocumentoCaricoScarico(QWidget *parent = nullptr);
    ~F_DocumentoCaricoScarico() override;

    void Form_Load() override;
    void Form_Activate() override;
    void chiusuraRichiesta() override;
    // Another window opening a document here asks the save question first.
    bool consentiSostituzione() override { return m_scheda.lascia(); }
    bool consentiFine() override { return m_scheda.lasciaAllaFine(this); }

    bool modificato() const { return m_scheda.modificato(); }
    bool registrazioneEffettuata() const { return m_registrazioneEffettuata; }
    qint64 indice() const;

    // Buttons and handlers, as the user reaches them.
    void Registra_Click();
    void Command2_Click();   // Nuovo
    void Command4_Click();   // Cancella
    void Fine_Click();
    void Avanti_Click();
    void Indietro_Click();
    void Ins_Click();
    void Command1_Click();   // Stampa
    void Command3_Click();   // Modulo Etichette
    void Command5_Click();   // APRI SCHEDA CLIENTE
    void Command6_Click();   // printer choice
    void TipoDoc_Click();
    bool VerificaModificato();
    void Aggiorna_Click();
    void CalcolaPrezzi();

private:
    void legaCampi();
    void PulisciCampi();
    void pulisciRiga();
    bool Aggiorna2_Click(qint64 daAprire);
    void mostraDocumento(const magazzino::Documento &d, const std::vector<magazzino::RigaDocumento> *mostrate = nullptr);
    // After a save that met nothing of another workstation's: the sheet as it stands is the
    // stored document, with the keys the save gave it.
    void mostraRegistrato(magazzino::Documento d, const magazzino::Salvataggio &salvato);
    // mostrate: the rows the grid holds now, as read from it; a row equal to its own there
    // is left as it is.
    void mostraRighe(const std::vector<magazzino::RigaDocumento> &righe,
                     const std::vector<magazzino::RigaDocumento> *mostrate = nullptr);
    std::vector<magazzino::RigaDocumento> righeDallaGriglia() const;
    magazzino::Documento documentoDaiCampi() const;
    bool campiValidi();
    void CalcolaNumeroDoc();
    void nuovoDocumento();
    void passo(bool avanti);

    Ui::F_DocumentoCaricoScarico *ui;
    core::BloccoCliente *m_cliente = nullptr;
    magazzino::RigaArticolo *m_articolo = nullptr;
    RigaDiInserimento *m_riga = nullptr;
    core::Scheda m_scheda;
    core::Legame<magazzino::Documento> m_campi{m_scheda, QStringLiteral("TabellaMovimentiMagazzino")};
    std::optional<magazzino::Documento> m_caricato;   // as loaded or last saved: the save's base
    QLineEdit *m_chiaveRiga = nullptr;
    bool m_registrazioneEffettuata = true;
    bool m_doppioClick = false;
};
