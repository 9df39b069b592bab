#include "core/CasellaData.h"

#include "core/Aspetto.h"
#include "core/Eventi.h"
#include "core/F_Calendario.h"
#include "core/Finestre.h"
#include "core/Globali.h"
#include "core/Routines.h"

#include <QLineEdit>
#include <QPointer>

namespace CasellaData {

void scegliData(QLineEdit *casella)
{
    QPointer<QLineEdit> viva(casella);
    Finestre::mostraModale<F_Calendario>();
    if (viva && !Globali::DataSelezionata.isEmpty())
        viva->setText(Globali::DataSelezionata);
}

void controlla(QLineEdit *casella)
{
    const QString testo = casella->text();
    if (testo.isEmpty())
        return;
    const QString controllata = ControllaData(testo);
    if (controllata != testo)
        casella->setText(controllata);
}

void collega(QLineEdit *casella)
{
    // The widest date shows whole.
    Aspetto::almenoPer(casella, QStringLiteral("28/08/2028"));
    Eventi::dblClick(casella, [casella] { scegliData(casella); });
    Eventi::lostFocus(casella, [casella] { controlla(casella); });
}

} // namespace CasellaData
