#pragma once
// A service call as the tests store it before they add its rows (for tests that link the
// service-call library).
#include "interventi/SchedaIntervento.h"

namespace Prova {

// Call `numero` of `cliente` on `giorno`, in progress, begun at 9.00, phoned in the day
// before at 8.00; no rows.
inline interventi::SchedaIntervento chiamata(qint64 numero, const QString &cliente, QDate giorno)
{
    interventi::SchedaIntervento s;
    s.numeroIntervento = numero;
    s.cliente = cliente;
    s.data = giorno;
    s.oraInizioIntervento = QTime(9, 0);
    s.dataChiamata = giorno.addDays(-1);
    s.oraChiamata = QTime(8, 0);
    s.stato = QStringLiteral("In Corso");
    return s;
}

} // namespace Prova
