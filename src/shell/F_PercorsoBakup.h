#pragma once
// The folder picker: a drive, a folder tree and a box that can be typed into.
// "Conferma" writes the folder, ending with one separator, into the box the window
// that opened it set in Globali::CasellaPercorso (the backup or restore folder of the
// settings, the export's folder); with none set, or that box gone, nothing is written.

#include "core/Finestre.h"

class QFileSystemModel;
namespace Ui { class F_PercorsoBakup; }

class F_PercorsoBakup : public Finestra {
    Q_OBJECT

public:
    explicit F_PercorsoBakup(QWidget *parent = nullptr);
    ~F_PercorsoBakup() override;

    void Form_Load() override;
    void Form_Unload() override;

    void Drive1_Change();
    void Dir1_Change();
    void Command2_Click();   // Conferma
    void Command1_Click();   // Chiudi

    // The folder text as "Conferma" writes it.
    static QString cartellaConfermata(const QString &testo);

private:
    Ui::F_PercorsoBakup *ui;
    QFileSystemModel *m_cartelle = nullptr;
    QString m_cartella;   // the folder the tree stands on
};
