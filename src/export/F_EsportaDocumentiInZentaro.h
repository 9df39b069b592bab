#pragma once
// Service calls and repairs chosen in a list, collected into the documents to create,
// and handed to Zentaro as one import file for the chosen customer.

#include "core/Finestre.h"
#include "export/EsportaZentaro.h"

#include <QColor>
#include <memory>

namespace Ui { class F_EsportaDocumentiInZentaro; }
class RicercaIncrementale;

class F_EsportaDocumentiInZentaro : public Finestra {
    Q_OBJECT
public:
    explicit F_EsportaDocumentiInZentaro(QWidget *parent = nullptr);
    ~F_EsportaDocumentiInZentaro() override;

    static inline const QColor Azzurro = QColor(192, 192, 255);
    static inline const QString Spunta = QStringLiteral("  X");

    void Form_Load() override;
    void Aggiorna_Click();
    void AggiornaGriglia_Click();
    void DimensionaGriglia_Click();
    void DimensionaGrigliaDocumento_Click();
    void Cliente_Click(int posizione);
    void IndiceCliente_Change();
    void Griglia_MouseUp();
    void Tipo_KeyPress(int &tasto);
    void Command1_Click();
    void Command2_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void Command7_Click();
    void Fine_Click();

    void chiusuraRichiesta() override { Fine_Click(); }

private:
    void spunta(int riga, bool si);
    QList<zentaroexport::Documento> documenti() const;

    std::unique_ptr<Ui::F_EsportaDocumentiInZentaro> ui;
    RicercaIncrementale *m_ricerca = nullptr;
    bool m_guardia = false;
};
