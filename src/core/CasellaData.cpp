#include "core/CasellaData.h"

#include "core/Aspetto.h"
#include "core/Eventi.h"
#include "core/F_Calendario.h"
#include "core/Finestre.h"
#include "core/Globali.h"
#include "platform/Dialoghi.h"
#include "record/ControlliValori.h"
#include "record/Routines.h"

#include <QLineEdit>
#include <QPointer>

namespace CasellaData {

void avvisaDataErrata()
{
    Dialoghi::messaggio(QString::fromUtf8(core::MessaggioDataErrata), Dialoghi::Icona::Critico,
                        Dialoghi::Pulsanti::Ok, QStringLiteral("DATA"));
}

QString controllaData(const QString &testo)
{
    // The record layer only names a date that is none; a window says it in a dialog,
    // unless a caller listens for it itself.
    const auto precedente = MostraMessaggioData;
    if (!precedente)
        MostraMessaggioData = [](const QString &) { avvisaDataErrata(); };
    const QString data = ControllaData(testo);
    MostraMessaggioData = precedente;
    return data;
}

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
    const QString controllata = controllaData(testo);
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
