#pragma once
// The tab "Contatore" of a customer's equipment: the readings of the piece picked in the
// register, their period and the click billing worked out over them, and the piece's
// discounts on the clicks.

#include "contatti/Apparecchiature.h"

#include <QObject>
#include <QStringList>
#include <functional>

namespace Ui { class F_ApparecchiatureCliente; }
namespace db { class Database; class Risultato; }
class Griglia;
class QLineEdit;

namespace contatti {

// What the readings need of the register they sit beside, so that they know no window class.
class ContestoLetture {
public:
    // The customer, the piece picked (its movement) and its article; 0 for none.
    virtual qint64 cliente() const = 0;
    virtual qint64 movimento() const = 0;
    virtual qint64 articolo() const = 0;
    // The register read again (a discount written shows in its row).
    virtual void aggiornaElenco() = 0;

protected:
    ~ContestoLetture() = default;
};

// The grid's rows replaced by a result's first `colonne` values of each row.
void riempiGriglia(Griglia *g, const db::Risultato &r, int colonne);
// One data step through Archivio::tenta: its error shown; false when it did not end.
bool passo(const std::function<void(db::Database &)> &f);
// Refusals of a check or a write, each said.
void mostraEsito(const QStringList &messaggi);
// A write in one data step: its error or refusals shown; true when it was done.
bool eseguito(const std::function<Salvataggio(db::Database &)> &scrittura);

class PannelloLetture : public QObject {
    Q_OBJECT

public:
    // The controls are the sheet's own (its form's tab "Contatore").
    PannelloLetture(ContestoLetture &contesto, Ui::F_ApparecchiatureCliente *ui, QObject *parent);

    void AggiornaContatore_Click();
    void AggiornaGrigliaContatore_Click();
    void DimensionaGrigliaContatore_Click();
    void CalcolaTotali();
    void ControllaEsistenzaContatore();
    void PulisciCampiContatore();
    // A reading picked for the previous piece must not be rewritten onto the next one.
    void dimenticaLetturaScelta();
    void RegistraScontiContatore();
    // A discount read by the one parse routine, checked as its box is left: a refusal
    // says so, writes nothing and brings the focus back.
    bool scontoLeggibile(QLineEdit *sconto);
    void Ins_Click();
    void CancellaRiga_Click();
    void GrigliaContatore_Click();
    void GrigliaContatore_KeyPress(int tasto);
    void Command6_Click();   // Calcola Totali
    void Command7_Click();   // C
    // No piece picked: its discounts empty, the mark of readings off.
    void svuota();

private:
    // A reading written or deleted: the readings shown again, the reading's boxes empty.
    void letturaScritta();

    ContestoLetture &m_contesto;
    Ui::F_ApparecchiatureCliente *ui;
};

} // namespace contatti
