#pragma once
// What the two archive windows share: the search, the list with its colours and highlight,
// the totals, the list print and the opening of a record in its sheet. Each window gives
// its controls and its description; the sheets refresh it through ElencoAggiornabile.

#include "archivi/Archivi.h"
#include "core/AperturaSchede.h"
#include "core/Finestre.h"

#include <functional>

class Griglia;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

struct ControlliArchivio {
    QLineEdit *DaData = nullptr, *AData = nullptr, *Numero = nullptr, *Codice = nullptr;
    QComboBox *Cliente = nullptr, *Stato = nullptr, *Tecnico = nullptr, *TipoIntervento = nullptr;
    QCheckBox *Saldati = nullptr, *NonSaldati = nullptr, *InAbbonamento = nullptr;
    QPushButton *Cerca = nullptr, *Command3 = nullptr, *Command1 = nullptr, *Command6 = nullptr, *Fine = nullptr;
    Griglia *RigheArt = nullptr;
    QLineEdit *Indice = nullptr;
    QLineEdit *TotaleMovimenti = nullptr, *DaIncassare = nullptr, *Incassato = nullptr, *Ore = nullptr,
              *PrezzoOre = nullptr, *OreTecnico = nullptr, *TotalePrezzoTecnico = nullptr, *TotaleTecnico = nullptr;
};

// The controls both forms name alike; the number, device-code and type boxes are the window's.
template <class Form> ControlliArchivio controlliComuni(Form *ui)
{
    ControlliArchivio c;
    c.DaData = ui->DaData;
    c.AData = ui->AData;
    c.Cliente = ui->Cliente;
    c.Stato = ui->Stato;
    c.Tecnico = ui->Tecnico;
    c.Saldati = ui->Saldati;
    c.NonSaldati = ui->NonSaldati;
    c.InAbbonamento = ui->InAbbonamento;
    c.Cerca = ui->Cerca;
    c.Command3 = ui->Command3;
    c.Command1 = ui->Command1;
    c.Command6 = ui->Command6;
    c.Fine = ui->Fine;
    c.RigheArt = ui->RigheArt;
    c.Indice = ui->Indice;
    c.TotaleMovimenti = ui->TotaleMovimenti;
    c.DaIncassare = ui->DaIncassare;
    c.Incassato = ui->Incassato;
    c.Ore = ui->Ore;
    c.PrezzoOre = ui->PrezzoOre;
    c.OreTecnico = ui->OreTecnico;
    c.TotalePrezzoTecnico = ui->TotalePrezzoTecnico;
    c.TotaleTecnico = ui->TotaleTecnico;
    return c;
}

namespace core { class ListaAllaRichiesta; }
namespace db { class LetturaInDisparte; }

class FinestraArchivio : public Finestra, public ElencoAggiornabile {
    Q_OBJECT

public:
    void Form_Load() override;
    void Form_Activate() override;

    // Rebuilds the list and the totals from the filters.
    void Aggiorna_Click() override;
    // Empties the number, customer (and device code) boxes and the selection.
    void CL_Click() override;
    // The list's first screen at once; the totals once the window is on view.
    void schedaChiusa() override;

    void Cerca_Click();
    void Command1_Click();   // "Stampa Visualizzati"
    void Command3_Click();   // clears every filter and searches
    void Command6_Click();   // documents printer

protected:
    FinestraArchivio(archivi::Tipo tipo, QWidget *parent);
    // Called by the window once its form is set up.
    void collega(const ControlliArchivio &c, const QString &scheda, std::function<void(qint32)> chiaveScheda);

private:
    archivi::Filtri filtri() const;
    enum class Totali { Subito, Dopo };
    void aggiorna(Totali quando);
    void Calcola();
    void mostraTotali(const archivi::Totali &t);
    void svuotaTotali();
    void leggiCioCheManca();
    void DimensionaGriglia_Click();
    void CaricaClienti_Click();
    void CaricaTecnici_Click();
    void CaricaTipoIntervento_Click();
    void Stato_Change();
    void RigheArt_Click();
    void RigheArt_DblClick();
    void Fine_Click();
    void riempiLista(QComboBox *box, const std::function<QStringList()> &leggi);

    const archivi::Descrizione &m_d;
    ControlliArchivio m_c;
    QString m_scheda;
    std::function<void(qint32)> m_chiaveScheda;
    bool m_riempiStato = false;
    bool m_daTastiera = false;
    // What a window loaded unseen, or refreshed by a sheet's close, reads when it shows.
    bool m_totaliDaLeggere = false;
    bool m_listeDaLeggere = false;
    // The customers' list is read when the user opens it (an archive holds as many names as calls).
    core::ListaAllaRichiesta *m_listaClienti = nullptr;
    archivi::Filtri m_filtriElenco;   // those of the list shown, for its totals
    // The totals are read beside the window, which takes input meanwhile.
    db::LetturaInDisparte *m_lettura = nullptr;
};
