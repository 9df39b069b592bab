#pragma once
// The warehouse window: the article card with its price lists and movement history on
// the first tab, the filtered article list with its stock and the equipment holders'
// print on the second.

#include "core/Finestre.h"
#include "core/Scheda.h"
#include "magazzino/Articoli.h"

#include <QString>
#include <functional>
#include <optional>

namespace Ui { class F_Magazzino; }
class QComboBox;
class RicercaIncrementale;

class F_Magazzino : public Finestra {
    Q_OBJECT

public:
    explicit F_Magazzino(QWidget *parent = nullptr);
    ~F_Magazzino() override;

    void Form_Load() override;
    void Form_Activate() override;

    // Card
    void AggiornaArticolo_Click();
    void ControllaCampoScattoContatore();
    void Registra_Click();
    void Nuovo_Click();
    void Cancella_Click();
    void Fine_Click();
    // Price lists
    void AggiornaListino_Click();
    void AggiornaGrigliaListino_Click();
    void DimensionaGrigliaListino_Click();
    void Ins_Click();
    void NuovoListino_Click();
    void IndiceListino_Change();
    void RigheListino_Click();
    void RigheListino_DblClick();
    void annullaListino();
    // Article list
    void Aggiorna_Click();
    void DimensionaGriglia_Click();
    void RigheArt_Click();
    void StampaArticoli_Click();
    void StampaApparecchiatura_Click();
    // Movements
    void Aggiorna2_Click();
    void DimensionaGriglia2_Click();
    void Griglia_Click();
    void Griglia_DblClick();
    void Command3_Click();
    void Command2_Click();
    void AggiornaArticolo2_Click();

private:
    qint64 indice() const;
    void sceltaScheda();
    void riempiFiltro(QComboBox *box, const QString &tabella, const QString &campo);
    void tastoFiltro(QComboBox *box, int &tasto);
    void caricaValori(QComboBox *box, const QString &campo);
    void pulisciListino();
    void titoloScheda(const QString &titolo);

    Ui::F_Magazzino *ui;
    // The guard of the program's writes is also the one of the four article searches.
    core::Scheda m_scheda;
    core::Legame<magazzino::Articolo> m_campi{m_scheda, QStringLiteral("TabellaArticoli")};
    std::optional<magazzino::Articolo> m_caricato;   // as loaded or last saved: the save's base
    qint64 m_indiceDocumentoMovimento = 0;
    QString m_tipoDocumentoMovimento;
    int m_rigaArtCaricata = -1;
    QString m_ivaPredefinita;   // the rate the form opens with, given again to a new article
};
