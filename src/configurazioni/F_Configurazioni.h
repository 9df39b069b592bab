#pragma once
// The settings window. This slice carries the schema run ("Creazione Archivi")
// and its numbered log; the rest of the settings are added on the same class.

#include "core/Finestre.h"

namespace Ui { class F_Configurazioni; }

class F_Configurazioni : public Finestra {
    Q_OBJECT

public:
    explicit F_Configurazioni(QWidget *parent = nullptr);
    ~F_Configurazioni() override;

    void Form_Load() override;

    // "Creazione Archivi": the schema run, logged into riga and Help.
    void Command2_Click();

    // The schema run for callers outside this window (start-up, restore,
    // re-alignment): the window is loaded, unseen, only when the first log line is
    // written, once the archive and its configuration table exist.
    // True when the run got to its end (a refused password stops it half way).
    static bool eseguiCreazioneArchivi();

    // The row of the log grid shown at its top (0 until the log scrolls).
    int rigaSuperioreLog() const { return m_rigaSuperioreLog; }

protected:
    void riga_Change();
    void scriviLog(const QString &testo);
    // Makes a row of the log grid its top visible row.
    void impostaRigaSuperioreLog(int riga);

    Ui::F_Configurazioni *ui;
    int m_righeLog = 0;          // the schema log's line counter
    int m_rigaSuperioreLog = 0;
};
