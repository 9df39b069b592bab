#pragma once
// The settings window: the configuration record, the program password, the logo,
// the documents printer, the technicians (PaginaTecnici.h), the work types
// (PaginaLavorazioni.h) and the schema run with its numbered log. The archive-maintenance
// page lives in its own widget, made by fabbricaManutenzione() and placed on the
// "Utility" tab.

#include "core/Finestre.h"
#include "database/Database.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace Ui { class F_Configurazioni; }
class PaginaManutenzione;
class QLineEdit;
class QCheckBox;

namespace configurazioni {
class PaginaLavorazioni;
class PaginaTecnici;
}

class F_Configurazioni : public Finestra {
    Q_OBJECT

public:
    explicit F_Configurazioni(QWidget *parent = nullptr);
    ~F_Configurazioni() override;

    // Makes the archive-maintenance panel; its parent is this window. Set once at
    // start-up by the library that provides it; unset, the tab keeps its own page.
    static std::function<PaginaManutenzione *(QWidget *parent)> &fabbricaManutenzione();

    // A window loaded unseen earlier (by the first-start save or a schema run) asks
    // the password before it shows.
    void setVisible(bool visibile) override;

    void Form_Load() override;
    void Form_Unload() override;
    void chiusuraRichiesta() override { Command1_Click(); }
    // The program's end: the save question as "Esci" asks it, with Annulla too.
    bool consentiFine() override { return lascia(true); }

    // "Esci": the save question when the boxes differ from what the window loaded, then
    // reloads the configuration and the documents printer, brings the main window back
    // and unloads this one.
    void Command1_Click();
    // The configuration's boxes hold something else than what they showed after the load
    // or the last save.
    bool modificata() const;
    // "Salva Configurazione": every configuration control into the first row.
    void Command4_Click();
    // "Salva" of the password frame.
    void Command11_Click();
    // "Seleziona Immagine" and "Cancella Immagine" (the logo).
    void Command8_Click();
    void Command20_Click();
    // The manual customer import from Zentaro and its saved options.
    void Command14_Click();
    void ImportaNuove_MouseUp();
    void ImportaNuoveEdAggiornaEsistenti_MouseUp();

    // "Creazione Archivi": the schema run, logged into riga and Help.
    void Command2_Click();

    // The schema run for callers outside this window (start-up, restore,
    // re-alignment): the window is loaded, unseen, only when the first log line is
    // written, once the archive and its configuration table exist.
    // True when the run got to its end (a refused password stops it half way).
    static bool eseguiCreazioneArchivi();

    // The stored logo into the "Scegli Logo" frame. Throws db::DbError.
    void mostraLogo();

    // The technicians page's deletion of the picked row (its double click, its Delete key).
    void CancellaRiga_Click();

    // The row of the log grid shown at its top (0 until the log scrolls).
    int rigaSuperioreLog() const { return m_rigaSuperioreLog; }

signals:
    // Form_Load, once the password has passed: the maintenance panel fills its
    // controls (database path, backup folders, computer-data options) here, before
    // the configuration record is read into the window.
    void caricamento();
    // F8 released in the firm-name box: the deletion panel is to be shown.
    void mostraCancellazioni();

protected:
    void riga_Change();
    void scriviLog(const QString &testo);
    // Makes a row of the log grid its top visible row.
    void impostaRigaSuperioreLog(int riga);

    Ui::F_Configurazioni *ui;
    int m_righeLog = 0;          // the schema log's line counter
    int m_rigaSuperioreLog = 0;

private:
    void collegaEventi();
    void cancelloPassword();
    // The password question when `chiedi`, then its answer: false when the window was
    // unloaded by it, or when no password was confirmed (the program then ends).
    bool passato(bool chiedi);
    void segnaCaricamentoConcluso();
    void chiusura();
    // "SALVARE LE MODIFICHE APPORTATE?" when modificata(): No drops the edits, Yes saves
    // them ("Salva Configurazione") and goes on only when the save went through, Annulla
    // (conAnnulla) stays. True when the window may go.
    bool lascia(bool conAnnulla = false);
    void caricaStampanti();
    void caricaConfigurazione();
    db::Campi campiDaScrivere() const;
    void Password_GotFocus();
    // The maintenance page's controls that show configuration fields, when present.
    QLineEdit *casellaPercorsoBackup() const;
    QCheckBox *casellaSalvataggioAutomatico() const;
    // The box of a configuration field among the window's own (null for the two the
    // maintenance page shows, and for none).
    QWidget *casellaDi(const QString &campo) const;

    PaginaManutenzione *m_manutenzione = nullptr;
    configurazioni::PaginaTecnici *m_tecnici = nullptr;
    configurazioni::PaginaLavorazioni *m_lavorazioni = nullptr;
    // Each configuration field with the window's box that shows it.
    std::vector<std::pair<QString, QWidget *>> m_caselle;
    bool m_nelCancello = false;       // the password question is running
    bool m_cancelloAllaMostra = false; // loaded unseen: ask before showing
    bool m_chiusuraEseguita = false;
    bool m_stampantiCaricate = false; // the printer list, filled at its first use
    // The backup folder and the automatic-backup switch, kept for the save when the
    // maintenance panel that shows them is not in the program.
    QString m_percorsoBackup;
    // As loaded, the save's base: the stored values and the boxes just after the load.
    std::optional<std::pair<db::Campi, db::Campi>> m_caricata;
    // The boxes as the last load or save left them, stored row or none: what "Esci"
    // compares with. Unset while the record could not be read.
    std::optional<db::Campi> m_mostrati;
    bool m_salvataggioAutomatico = false;
};
