#pragma once
// The work-types page of the settings window: their grid, the boxes of the one picked,
// its save and deletion, and a new one started.

#include <QObject>

class Griglia;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace configurazioni {

// The page's controls, on the window's form.
struct CaselleLavorazioni {
    Griglia *GrigliaLavorazioni;
    QLineEdit *IndiceLavorazione;
    QComboBox *TipoLavorazione;
    QLineEdit *Codice;
    QPlainTextEdit *Descrizione;
    QPushButton *Inserisci;
    QPushButton *Command17;   // "Cancella"
    QPushButton *Command18;   // "Nuovo"
};

class PaginaLavorazioni : public QObject {
    Q_OBJECT

public:
    PaginaLavorazioni(const CaselleLavorazioni &caselle, QObject *parent);

    // Grid, save, delete, new.
    void AggiornaLavorazioni_Click();
    void Inserisci_Click();
    void Command17_Click();
    void Command18_Click();
    void GrigliaLavorazioni_Click();

private:
    void aggiornaLavorazioni();
    void PulisciCampiLavorazioni();
    void GrigliaLavorazioni_KeyPress(int carattere);

    CaselleLavorazioni ui;
};

} // namespace configurazioni
