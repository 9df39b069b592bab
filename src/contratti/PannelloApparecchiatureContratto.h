#pragma once
// The equipment a contract covers: the list, the entry row above it that adds or takes
// back a row, and the customer's equipment offered in its lists.

#include "contratti/Contratti.h"
#include "contratti/PannelliContratto.h"

#include <QObject>
#include <QScopedValueRollback>

class Griglia;
class QAbstractButton;
class QComboBox;
class QLineEdit;
class RigaDiInserimento;

namespace contratti {

// The panel's controls, on the sheet's form.
struct CaselleApparecchiature {
    Griglia *RigheArt;
    QLineEdit *Numero;
    QComboBox *CodiceArticolo;
    QComboBox *descrizione;
    QLineEdit *Matricola;
    QComboBox *IndiceArticolo;
    QComboBox *MatricolaAppoggio;
    QLineEdit *IndiceRiga;
    QAbstractButton *Ins;
};

class PannelloApparecchiatureContratto : public QObject {
    Q_OBJECT

public:
    PannelloApparecchiatureContratto(ContestoContratto &contesto, const CaselleApparecchiature &caselle,
                                     QObject *parent);

    // The rows as read with the contract.
    void mostra(const Contratto &c);
    // The rows as the save stores them.
    std::vector<RigaApparecchiatura> righe() const;
    // The entry row emptied, for a new sheet.
    void pulisci();

    void Aggiorna_Click();
    void DimensionaGriglia_Click();
    void Ins_Click();
    void CaricaCombo();
    void CodiceArticolo_Click(int posizione);
    void descrizione_Click(int posizione);
    void AggiornaArticolo_Click();

private:
    void cercaCodice();
    // The sheet's boxes written by the program until the end of the scope.
    [[nodiscard]] QScopedValueRollback<bool> scrittura() { return QScopedValueRollback<bool>(*m_contesto.guardia(), true); }

    ContestoContratto &m_contesto;
    CaselleApparecchiature ui;
    RigaDiInserimento *m_riga = nullptr;
    bool m_doppioClick = false;
};

} // namespace contratti
