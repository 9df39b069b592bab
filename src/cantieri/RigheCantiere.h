#pragma once
// The day rows of the job-site sheet: the entry groups above the four day grids, the
// take-back and the insert, the look-ups of technicians and articles, the amounts, the
// lower panels and the linked service calls. The sheet's window owns one.

#include "cantieri/Cantiere.h"

#include <QList>
#include <QObject>

namespace Ui { class F_Cantieri; }
namespace core { class Scheda; }
class Griglia;
class RigaDiInserimento;
class QWidget;

namespace cantieri {

class RigheCantiere : public QObject {
    Q_OBJECT

public:
    RigheCantiere(Ui::F_Cantieri *forma, core::Scheda &scheda, QObject *parent);

    // The day grid of that kind.
    static Griglia *griglia(const Ui::F_Cantieri *ui, Genere genere);
    // The money columns of that grid, and their cells written as amounts.
    static QList<int> colonneImporto(Genere genere);
    void formattaImporti(Genere genere);
    // The entry row over that grid.
    RigaDiInserimento *riga(Genere genere) const { return m_righe[size_t(genere)]; }

    void InserisciTecnico_Click();
    void InserisciMateriale_Click();
    void InserisciSpese_Click();
    void InserisciCollaboratori_Click();
    void Command8_Click();   // panel "FATTURE FORNITORI"
    void Command12_Click();  // panel "COLLABORATORI"
    void Command13_Click();  // panel "INTERVENTI ASSOCIATI"
    void CalcolaPrezzoTecnico();
    void Articolo_Click();
    void GrigliaInterventiAssociati_DblClick();
    // The service calls linked to the job number shown.
    void AggiornaInterventiAssociati_Click();

private:
    void inserisci(Genere genere);
    void mostraPannello(QWidget *pannello);
    // The named technician's hourly price into the day row (none for an empty name).
    void proponiPrezzoTecnico(const QString &nome);
    void Tecnico_GotFocus();
    void Collaboratori_GotFocus();

    Ui::F_Cantieri *ui;
    core::Scheda &m_scheda;
    RigaDiInserimento *m_righe[4] = {};
};

} // namespace cantieri
