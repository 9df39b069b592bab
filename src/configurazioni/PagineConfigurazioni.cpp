// The deletion of a technician or a work type, shared by their pages: nothing picked
// says so, a row still stored is asked for first.
#include "configurazioni/PagineConfigurazioni.h"

#include "core/Archivio.h"
#include "platform/Dialoghi.h"

#include <QLineEdit>

namespace configurazioni {

qint64 indiceDi(const QLineEdit *casella)
{
    return casella->text().trimmed().toLongLong();
}

bool cancellaSelezionata(qint64 indice, const QString &seleziona, const QString &domanda,
                         const std::function<bool(db::Database &, qint64)> &esiste,
                         const std::function<void(db::Database &, qint64)> &elimina)
{
    if (indice == 0) {
        Dialoghi::messaggio(seleziona, Dialoghi::Icona::Critico);
        return false;
    }
    bool presente = false;
    if (!Archivio::tenta([&] { presente = esiste(Archivio::apri(), indice); }))
        return false;
    if (presente) {
        if (Dialoghi::messaggio(domanda, Dialoghi::Icona::Informazione, Dialoghi::Pulsanti::SiNo) != Dialoghi::Risposta::Si)
            return false;
        if (!Archivio::tenta([&] { elimina(Archivio::apri(), indice); }))
            return false;
    }
    Dialoghi::messaggio(QStringLiteral("CANCELLAZIONE EFFETTUATA"), Dialoghi::Icona::Informazione);
    return true;
}

} // namespace configurazioni
