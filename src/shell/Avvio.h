#pragma once
// The main window: start-up object, home screen with the day's service calls, and
// the buttons and menus that open every other window. Loading it runs the whole
// start-up sequence (SequenzaAvvio.cpp); it is unloaded and shown again by the schema
// run, the settings window and the version upgrade, and every such load runs the
// sequence anew. Its drawn look is in AspettoAvvio.h.

#include "core/Finestre.h"
#include "database/Database.h"

#include <QDate>
#include <functional>
#include <memory>

class QAction;
class QMenuBar;
class QMenu;
namespace Ui { class Avvio; }

class Avvio : public Finestra {
    Q_OBJECT
public:
    explicit Avvio(QWidget *parent = nullptr);
    ~Avvio() override;

    void Form_Load() override;
    void Form_Activate() override;

    // Day grid.
    void CaricaDate_Click();
    void Aggiorna_Click();
    void AggiornaGriglia_Click();
    void DimensionaGriglia_Click();
    void oggi_Click();
    void prec_Click();
    void succ_Click();
    void Mese_Click();
    void anno_Click();
    void Griglia_Click();
    void Griglia_LostFocus();
    void Griglia_DblClick();
    void Griglia_KeyPress(int &tasto);
    void Mese_KeyUp(int tasto);

    // Layout and the start-up steps that belong to the window.
    void Ridimensiona();
    void ControllaVersione(const QString &versione);
    void ControllaRivenditore();
    void VerificaConfigurazioneIniziale();
    void ControllaSalvataggioAutomatico();
    void BackupAutomatico();

    // Buttons and menus.
    void Command7_Click();
    void Command8_Click();
    void Fine_Click();
    void mEsportaIntRip_Click();

    // The selected day of the grid (invalid when the three controls form no date).
    QDate dataSelezionata() const;
    // Makes the main window and the settings window known and links the core's
    // schema and main-window steps to them. Called once by the program (and tests).
    static void collega();

protected:
    void resizeEvent(QResizeEvent *e) override;
    // The close box is "FINE": the program ends, once every other window with unsaved
    // changes has asked.
    void chiusuraRichiesta() override { Fine_Click(); }

private:
    enum class Esito { Avanti, Fine };
    // Runs one step of the start-up under its error rule.
    Esito passo(const std::function<void()> &azione);
    void archivioMancante();
    // A damaged file met by any step: told once, logged, and the program ends with
    // the file untouched. True when the sequence must stop.
    bool archivioDanneggiato();
    // A full disk met by any step: told once (the folder, what to do), and the program
    // ends; an upgrade left half way is run again at the next start. True when the
    // sequence must stop.
    bool discoPieno();
    // Either of the two.
    bool fermaAvvio() { return archivioDanneggiato() || discoPieno(); }
    // The damaged archive's message, which offers the program's own restore: the main
    // window cannot open on the file, nor reach the restore of the settings. The program
    // ends unless a backup took the file's place (the main window is then shown on it).
    void dannoDaRipristinare(const QString &testo);
    // A read-only archive that this version must upgrade: told once, and the program ends.
    void aggiornamentoImpossibile(const QString &motivo);
    // The journals beside the archive, judged before it is opened; false when the start ends.
    bool controllaGiornali();
    // An archive that a later version of the program brought up to date: told in one
    // message (which offers the update), and the program ends, the archive untouched.
    // True when the sequence must stop.
    bool archivioPiuRecente();
    void apri(const QString &finestra);
    void mostraData(const QDate &d);
    void creaMenu();
    // The schema run that creates a missing archive.
    static void creaArchivio();

    std::unique_ptr<Ui::Avvio> ui;
    QMenuBar *m_menu = nullptr;
    QAction *m_mora = nullptr;
    // The menu entries the warehouse switch shows or hides.
    QAction *m_etichette = nullptr;
    QAction *m_documenti = nullptr;
    QAction *m_gestioneEmail = nullptr;
    QMenu *m_utility = nullptr;
    QString m_query;
    QDate m_data;
    // The mark of the archive the day grid was last read under: coming back to the
    // window reads the day again only when it has changed.
    db::VersioneDati m_letta;
    bool m_sequenzaFinita = false;
};
