#pragma once
// The archive-maintenance page of the settings window: database path, computer data
// and connected users, backups, compaction, re-alignment, restore of a backup and the
// hidden deletion of service calls and repairs. The settings window puts it on a tab
// and calls carica() from its own load.

#include "configurazioni/PaginaManutenzione.h"

#include <QString>

namespace Ui { class PannelloManutenzione; }

class PannelloManutenzione : public PaginaManutenzione {
    Q_OBJECT

public:
    explicit PannelloManutenzione(QWidget *parent = nullptr);
    ~PannelloManutenzione() override;

    // The panel's share of the settings window's load: the path, backup and restore
    // boxes, the computer-data choices; the computer data and the deletion hidden.
    void carica();
    // F8 in the firm-name box.
    void mostraCancellazione();

    QLineEdit *percorsoBackup() const override;
    QCheckBox *salvataggioAutomatico() const override;
    void accogli(QWidget *riquadro) override;

    // Where the public address is read (a page reporting "var ip = '...'").
    static constexpr const char *ChiavePaginaIndirizzoPubblico = "F_Configurazioni_PaginaIndirizzoPubblico";

    // Database path
    void Command21_Click();
    void Command6_Click();
    void Command10_Click();
    void Command7_Click();
    // Computer data and connected users
    void MostraDati_Click();
    void CaricaUtentiCollegati_Click();
    void ElencaUtentiCollegati();
    // Backups and restore
    void Backup_Click();
    void Command9_Click();
    void Command3_Click();
    void AllineamentoArchivio_Click();
    void PercorsoBackup_DblClick();
    void PercorsoArchivio_Change();
    void ListFile_Click();
    void DataBackup_Change();
    void RipristinaDb_Click();
    // Deletion
    void TabellaDaCancellare_KeyPress(int &tasto);
    void Command15_Click();

private:
    void salvaScelta(const char *chiave, bool spuntata);

    Ui::PannelloManutenzione *ui;
    QString mydb;                 // the database path last used for the user list
    bool m_rilascioMouse = false; // a choice box is being changed by the mouse
    int m_rigaPrimaDelTasto = -1; // the backup list's current row when a key went down
};
