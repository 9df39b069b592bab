#pragma once
// The prints of the job-site sheet: the print options, the sheet's print (whole, as a
// summary, or the days of a period) and the technicians' days written to a spreadsheet.
// The sheet's window owns one.

#include <QObject>
#include <functional>

namespace Ui { class F_Cantieri; }
namespace core { class Scheda; }

namespace cantieri {

class StampeCantiere : public QObject {
    Q_OBJECT

public:
    // indice: the key of the job site shown (0: none).
    StampeCantiere(Ui::F_Cantieri *forma, core::Scheda &scheda, std::function<qint64()> indice, QObject *parent);

    // The options as last chosen on this workstation.
    void leggiOpzioni();
    void Command1_Click();   // "Stampa Scheda Cantiere"
    void Command6_Click();   // printer choice
    void Command9_Click();   // "xls"

private:
    void salvaOpzioniStampa();

    Ui::F_Cantieri *ui;
    core::Scheda &m_scheda;
    std::function<qint64()> m_indice;
};

} // namespace cantieri
