#pragma once
// The job-site archive: the stored job sites under the filters, highest number
// first; a double click opens one in the job-site sheet.

#include "core/Finestre.h"

namespace Ui { class F_StoricoCantieri; }

class F_StoricoCantieri : public Finestra {
    Q_OBJECT

public:
    explicit F_StoricoCantieri(QWidget *parent = nullptr);
    ~F_StoricoCantieri() override;

    void Form_Load() override;
    void Aggiorna_Click();
    void Command3_Click();   // "Cancella Selezione"
    void RigheArt_Click();
    void RigheArt_DblClick();

private:
    void AggiornaGriglia();
    void DimensionaGriglia();
    void riempiLista(const QString &campo);

    Ui::F_StoricoCantieri *ui;
};
