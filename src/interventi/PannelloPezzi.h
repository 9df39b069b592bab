#pragma once
// The replaced parts panel of the intervention sheet ("Pezzi Sostituiti"): the
// entry row of an article with its price from the chosen price list, the grid
// of the sheet's parts (a working copy of its stored rows) and the parts total.

#include "interventi/PannelloContesto.h"
#include "interventi/Prezzi.h"
#include "interventi/SchedaIntervento.h"

#include <QWidget>
#include <functional>
#include <vector>

namespace Ui { class PannelloPezzi; }
class QComboBox;
class RigaDiInserimento;
class RicercaIncrementale;

namespace interventi {

// The kind of sheet whose parts the panel holds (its sheet reads and stores the rows).
struct GenerePezzi {
    QString chiaveListino; // saved choice of the price list
};
inline GenerePezzi pezziIntervento()
{
    return {QStringLiteral("F_SchedaIntervento_Listino")};
}

class PannelloPezzi : public QWidget {
    Q_OBJECT

public:
    explicit PannelloPezzi(ContestoPannelli &contesto, QWidget *parent = nullptr,
                           GenerePezzi genere = pezziIntervento());
    ~PannelloPezzi() override;

    // The key of the equipment selected in the equipment panel (0: none): the
    // rows inserted meanwhile are fitted to it.
    std::function<qint64()> apparecchiaturaSelezionata;

    // The grid holds these rows (a working copy of the sheet's).
    // mostrate: the rows the grid holds now, as read from it; over the same rows only those
    // that changed are written.
    void mostra(const std::vector<core::ArticoloScheda> &righe, const std::vector<core::ArticoloScheda> *mostrate = nullptr);
    void DimensionaGriglia_Click();
    void CalcolaPrezzi();
    void puliscicampi2();
    void Ins_Click();
    void CodiceArticolo_KeyPress(int &tasto);
    void CaricaPrezzoArticolo();
    void DescrizioneArticolo_Click();
    void Listino_GotFocus();
    void Listino_Click();
    void RigheArt_LostFocus();
    // Shows only the parts fitted to that equipment; all of them for 0.
    void mostraSoloApparecchiatura(qint64 apparecchiatura);
    // The caption of the frame "Pezzi Sostituiti".
    void impostaDidascalia(const QString &testo);
    // The price list number in its box (the saved choice, or the customer's own).
    void impostaListino(const QString &listino);

    // The price list box.
    QComboBox *listino() const;
    // The grid of the parts.
    QWidget *griglia() const;

    // The grid's rows as the save stores them, in grid order (hidden ones too).
    std::vector<ArticoloIntervento> righe() const;
    // The same as the cells show them, for the print.
    QList<RigaPezzo> righeMostrate() const;

private:
    QList<QWidget *> caselleRiga() const;
    Ui::PannelloPezzi *ui;
    ContestoPannelli &m_contesto;
    RigaDiInserimento *m_riga;
    RicercaIncrementale *m_ricerca;
    qint64 m_apparecchiatura = 0;
    GenerePezzi m_genere;
};

} // namespace interventi
