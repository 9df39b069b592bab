#pragma once
// What an operation of the customer windows tells its window: the record layer's one result
// (core::Salvataggio). Done: Registrata (written or deleted, `indice` its key) or Pronta (a
// check passed); refused: Fermata with the program's messages (shown with the critical icon,
// in order); met by another workstation's save: Contrasti, nothing written.

#include "record/Salvataggio.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace contatti {

using core::Esito;
using core::Salvataggio;

inline Salvataggio fatto(qint64 indice = 0)
{
    return Salvataggio{Esito::Registrata, indice};
}
inline Salvataggio pronto(qint64 indice = 0)
{
    return Salvataggio{Esito::Pronta, indice};
}
inline Salvataggio rifiutato(const QStringList &messaggi)
{
    return core::fermata(Esito::Fermata, 0, 0, messaggi);
}
inline Salvataggio rifiutato(const QString &messaggio)
{
    return rifiutato(QStringList{messaggio});
}
inline bool riuscito(const Salvataggio &s)
{
    return s.esito == Esito::Registrata || s.esito == Esito::Pronta;
}

// One entry of a type-ahead search list: the text shown and the row's key.
struct VoceRicerca {
    QString testo;
    qint64 indice = 0;
};

} // namespace contatti
