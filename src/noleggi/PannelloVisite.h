#pragma once
// The interventions tab of the rental sheet: the meter-reading visits of the rented
// row selected on the first tab, their entry row, list, totals and click prices.
// It knows no window: the sheet gives it a small context and hands it the selected
// rented row, so it can be driven alone.

#include <QString>
#include <QWidget>
#include <functional>

namespace Ui { class PannelloVisite; }

namespace noleggi {

struct ContestoVisite {
    std::function<qint64()> indiceNoleggio;   // the rental's Indice, 0 when not stored
};

// The rented row selected on the first tab; indiceMovimento 0: none.
struct RigaSelezionata {
    qint64 indiceMovimento = 0;
    qint64 indiceArticolo = 0;
    QString articolo;
    double contatoreIniziale1 = 0;
    double contatoreIniziale2 = 0;
};

class PannelloVisite : public QWidget {
    Q_OBJECT

public:
    explicit PannelloVisite(ContestoVisite contesto, QWidget *parent = nullptr);
    ~PannelloVisite() override;

    // A rented row selected (or none): its costs per click, its visits and totals; the
    // entry row emptied, so no visit of another rented row can be changed or deleted.
    void selezionaRiga(const RigaSelezionata &riga);
    const RigaSelezionata &rigaSelezionata() const { return m_riga; }

    void Aggiorna_Click();
    void CaricaTecnici_Click();
    void PulisciCampiInterventi();
    void Ins_Click();
    void CancellaRiga_Click();
    void CalcolaPrezzi_Click();
    void CalcolaPrezzoAScatto();
    // The tab came to the front.
    void mostrato();

private:
    void AggiornaGriglia_Click();
    void DimensionaGriglia_Click();
    void svuotaTotali();
    void Griglia_Click();
    void Griglia_KeyPress(int tasto);

    Ui::PannelloVisite *ui;
    ContestoVisite m_contesto;
    RigaSelezionata m_riga;
    bool m_selezioneInCorso = false;
};

} // namespace noleggi
