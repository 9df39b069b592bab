#pragma once
// The technicians page of the settings window: their grid with the rates, the boxes of
// the one picked, its save and deletion, and the import from the service calls and repairs.

#include <QObject>

class Griglia;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace configurazioni {

// The page's controls, on the window's form.
struct CaselleTecnici {
    Griglia *RigheArt;
    QLineEdit *IndiceTecnico;
    QComboBox *Tecnico;
    QComboBox *Tipo;
    QLineEdit *PercentualeTecnico;
    QLineEdit *PrezzoAdOraTecnico;
    QLineEdit *PrezzoAdOraTecnicoACliente;
    QLineEdit *Email;
    QCheckBox *AbilitaEmailRiparazioni;
    QCheckBox *AbilitaEmailInterventi;
    QPushButton *Ins;
    QPushButton *Command12;   // "Importa Tecnici"
};

class PaginaTecnici : public QObject {
    Q_OBJECT

public:
    PaginaTecnici(const CaselleTecnici &caselle, QObject *parent);

    // Grid, name list, save, delete.
    void Aggiorna_Click();
    void CaricaTecnici_Click();
    void Ins_Click();
    void CancellaRiga_Click();
    void RigheArt_Click();
    // "Importa Tecnici": the technicians list rebuilt from the service calls and repairs.
    void Command12_Click();

private:
    void aggiornaTecnici();
    void caricaNomiTecnici();
    void pulisciCampiTecnici();
    void RigheArt_KeyPress(int carattere);

    CaselleTecnici ui;
    bool m_riempimento = false;   // the grid is being refilled: no row selection
};

} // namespace configurazioni
