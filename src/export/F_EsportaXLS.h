#pragma once
// The service calls or repairs of one customer, optionally of a period, written to a
// spreadsheet made from the template "repxls" or to a text file.

#include "core/Finestre.h"
#include "export/EsportaDocumenti.h"

#include <memory>

namespace Ui { class F_EsportaXLS; }

class F_EsportaXLS : public Finestra {
    Q_OBJECT
public:
    explicit F_EsportaXLS(QWidget *parent = nullptr);
    ~F_EsportaXLS() override;

    void Form_Load() override;
    void Command1_Click();
    void Tipo_Click();
    void Tipo_KeyPress(int &tasto);
    void CaricaClienti_Click();
    void Command2_Click();
    void Command3_Click();
    void Fine_Click();

    void chiusuraRichiesta() override { Fine_Click(); }

private:
    bool controlli();
    esporta::Selezione selezione() const;
    bool leggiDocumenti(std::vector<esporta::Documento> &elenco);
    QString file(const QString &estensione) const;
    void mostraEsito(const esporta::Esito &esito);

    std::unique_ptr<Ui::F_EsportaXLS> ui;
};
