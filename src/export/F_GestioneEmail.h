#pragma once
// Work orders mailed to technicians: the list of service-call technicians or repairs,
// ticks, and the mailing of the ticked rows.

#include "core/Finestre.h"
#include "export/Email.h"

#include <QColor>
#include <memory>

namespace Ui { class F_GestioneEmail; }

class F_GestioneEmail : public Finestra {
    Q_OBJECT
public:
    explicit F_GestioneEmail(QWidget *parent = nullptr);
    ~F_GestioneEmail() override;

    static inline const QColor Verde = QColor(192, 255, 192);
    static inline const QColor Rosso = QColor(255, 192, 192);
    static inline const QString Spunta = QStringLiteral("   X");

    void Form_Load() override;
    void Form_Activate() override;

    void Tipo_Click();
    void Aggiorna_Click();
    void AggiornaGriglia_Click();
    void DimensionaGriglia_Click();
    void CaricaTecnici_Click();
    void Command2_Click();
    void Command4_Click();
    void Command5_Click();
    void Command3_Click();
    void Command1_Click();
    void Fine_Click();
    void ControllaConfigurazioneEmail();
    void RigheArt_Click();
    void RigheArt_MouseUp();
    void RigheArt_KeyPress(int tasto);
    void RigheArt_LostFocus();

    // True while a mailing runs (its controls and closing are off meanwhile).
    bool invioInCorso() const { return m_invioInCorso; }

    void chiusuraRichiesta() override { Fine_Click(); }

signals:
    void invioConcluso();

private:
    void segna(int riga);
    bool marcata(int riga, int colonna) const;
    email::Filtri filtri() const;
    void abilita(bool si);
    void invioFinito();

    std::unique_ptr<Ui::F_GestioneEmail> ui;
    QString m_tipoInvio;
    bool m_invioInCorso = false;
    bool m_inChiaro = false;    // the run met a server without encryption
};
