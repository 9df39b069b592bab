#pragma once
// The label window: makes unique EAN-13 serial codes and prints them, with two short
// texts, on sheets of labels laid out by stored layouts; or draws them in its preview box.

#include "core/Finestre.h"
#include "magazzino/Etichette.h"

#include <QString>
#include <memory>

namespace Ui { class F_StampaEtichette; }
class QLineEdit;
class QCheckBox;

namespace etichette { class StampanteEtichette; }

class F_StampaEtichette : public Finestra {
    Q_OBJECT

public:
    explicit F_StampaEtichette(QWidget *parent = nullptr);
    ~F_StampaEtichette() override;

    void Form_Load() override;
    void Form_Activate() override;

    // Runs
    void StampaDiretta_Click();
    void creaCodice_Click();
    void Stampa_Click();
    void StampaSuVideo_Click();
    void Command6_Click();
    void Command3_Click();
    void PosIni_LostFocus();
    void Fine_Click();
    // Layouts
    void TipoStampa_GotFocus();
    void TipoStampa_Click();
    void Regista_Click();
    void Cancella_Click();

    // The drawing of one label and the steps of a run.
    void EAN13(const QString &codice, int n, const QString &destinazione);
    QString GeneraCodice();
    void ControllaStampeEffettuate();

    QString DestinazioneStampa;

private:
    // A box of the layout: a number, or a switch.
    struct CampoTracciato {
        QLineEdit *casella = nullptr;
        QCheckBox *interruttore = nullptr;
    };
    QList<CampoTracciato> campi() const;
    etichette::Tracciato tracciato() const;
    double posizioneIniziale() const;
    void sospendiPerFoglio();

    std::unique_ptr<Ui::F_StampaEtichette> ui;
    // Set for the length of a run.
    etichette::Sorgente m_casuale;
    etichette::StampanteEtichette *m_stampante = nullptr;
};
