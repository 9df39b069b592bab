#pragma once
// The print lines of a job site: the linked service calls as temporary day rows,
// and the sums of the job's rows (per description and kind, or per kind for the
// summary) in this connection's TabellaStampaCantieri.

#include "database/Database.h"

#include <QList>
#include <QString>

namespace cantieri {

// A linked service call as the sheet's grid shows it.
struct InterventoAssociato {
    QString numero;
    QString data;
    QString prezzo;
};

// In one write transaction: every temporary row replaced by one per linked call of
// this job site, then the print lines written. Throws db::DbError and writes nothing
// on an engine error.
void preparaStampa(db::Database &db, qint64 indiceCantiere, bool riepilogativa,
                   const QList<InterventoAssociato> &interventi);

} // namespace cantieri
