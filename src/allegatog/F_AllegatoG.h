#pragma once
// The boiler inspection report ("Allegato G") of a saved service call: load, save,
// delete and print of its one row.

#include "allegatog/AllegatoG.h"
#include "core/Finestre.h"
#include "core/Scheda.h"

#include <QHash>

#include <memory>

namespace Ui { class F_AllegatoG; }
class QLineEdit;

class F_AllegatoG : public Finestra {
    Q_OBJECT

public:
    explicit F_AllegatoG(QWidget *parent = nullptr);
    ~F_AllegatoG() override;

    void Form_Load() override;
    void Form_Activate() override;

    void CaricaAllegatoG();
    void PulisciCampi();
    void Registra_Click();
    void Command4_Click();
    void Command1_Click();
    void Command6_Click();
    void Fine_Click();

    // The box that shows a field of the report.
    QWidget *casellaDelCampo(const QString &campo) const { return caselle().value(campo); }
    // What the user reads for a field of the report: the caption beside its box, a tick's
    // words and column, a page's title.
    QString didascaliaDelCampo(const QString &campo) const;

private:
    qint64 numero(const QLineEdit *casella) const;
    void mostra(const allegatog::Allegato &a);
    allegatog::Allegato dalModulo() const;
    void salvaOpzioniStampa();
    // The report's fields bound to their boxes, once.
    QHash<QString, QWidget *> caselle() const;
    void legaCampi();

    std::unique_ptr<Ui::F_AllegatoG> ui;
    core::Scheda m_scheda;
    core::Legame<allegatog::Allegato> m_campi{m_scheda, QStringLiteral("TabellaAllegatoG")};
    // The report as loaded (none: a new one) and as the boxes read right after: the save
    // writes only what changed since.
    std::optional<allegatog::Allegato> m_caricato;
    std::optional<allegatog::Allegato> m_mostrato;
};
