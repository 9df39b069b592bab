#pragma once
// The job-site archive without widgets: the list query under the filters and the
// value lists of the filter boxes.

#include "database/Database.h"
#include "platform/Colonna.h"
#include "platform/Elenco.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

namespace cantieri {

struct FiltriStorico {
    QString numero;    // "N°": a job number, as typed
    QString cliente;   // the first characters of the customer's name
    QString daData;    // start date from ("Dal"), ignored when no date
    QString aData;     // start date up to ("Al"), ignored when no date
    QString stato;     // the whole state
};

struct QueryStorico {
    QString sql;
    QVariantList valori;
};

// The list for a grid bound to its statement: Indice, NumeroCommessa, DataInizio, Cliente,
// Informazioni, Prezzo (as money), Stato of the job sites the filters select, highest number
// first. Every typed value is bound; the customer prefix compares without case, "%" and "_"
// being themselves.
griglie::Elenco elencoStorico(const FiltriStorico &f);
const std::vector<griglie::Colonna> &colonneStorico();
// The same list as one statement.
QueryStorico queryStorico(const FiltriStorico &f);

// The stored customers or states of the job sites, descending, blanks left out.
QStringList valoriStorico(db::Database &db, const QString &campo);

} // namespace cantieri
