#pragma once
// The settings window. This slice carries the schema run ("Creazione Archivi")
// and its numbered log; the rest of the settings are added on the same class.

#include "schema/Schema.h"

#include <QWidget>

namespace Ui { class F_Configurazioni; }

class F_Configurazioni : public QWidget {
    Q_OBJECT

public:
    explicit F_Configurazioni(schema::Ambiente &ambiente, QWidget *parent = nullptr);
    ~F_Configurazioni() override;

    // "Creazione Archivi": the schema run, logged into riga and Help.
    void Command2_Click();

    // The row of the log grid shown at its top (0 until the log scrolls).
    int rigaSuperioreLog() const { return m_rigaSuperioreLog; }

protected:
    void Form_Load();
    void riga_Change();

    // Makes a row of the log grid its top visible row.
    void impostaRigaSuperioreLog(int riga);

    Ui::F_Configurazioni *ui;
    schema::Ambiente &m_ambiente;
    int m_righeLog = 0;          // the schema log's line counter
    int m_rigaSuperioreLog = 0;
};
