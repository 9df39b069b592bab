#pragma once
// A contract's expiries: their list, and the boxes and buttons that store, delete and
// start one.

#include "contratti/Contratti.h"
#include "contratti/PannelliContratto.h"

#include <QObject>
#include <optional>

class Griglia;
class QAbstractButton;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace contratti {

// The panel's controls, on the sheet's form.
struct CaselleScadenze {
    Griglia *GrigliaScadenze;
    QLineEdit *Scadenza;
    QComboBox *IndiceScadenza;
    QPlainTextEdit *DescrizioneScadenza;
    QAbstractButton *Command3;   // "REGISTRA SCADENZA"
    QAbstractButton *Command4;   // "CANCELLA SCADENZA"
    QAbstractButton *Command6;   // "NUOVA SCADENZA"
};

class PannelloScadenze : public QObject {
    Q_OBJECT

public:
    PannelloScadenze(ContestoContratto &contesto, const CaselleScadenze &caselle, QObject *parent);

    // No expiry picked: the boxes empty.
    void svuota();

    void AggiornaScadenze_Click();
    void DimensionaGrigliaScadenze_Click();
    void GrigliaScadenze_Click();
    void Command3_Click();
    void Command4_Click();
    void Command6_Click();

private:
    void mostraScadenza(int riga);

    ContestoContratto &m_contesto;
    CaselleScadenze ui;
    // The expiry picked from its list, as stored and as its boxes read then.
    std::optional<Scadenza> m_scadenzaScelta;
    Scadenza m_scadenzaMostrata;
};

} // namespace contratti
