#pragma once
// The spreadsheet of a job site's technician days: one row per day and title with
// technician rows, the count of those rows, written into a copy of the template.

#include "database/Database.h"

#include <QDate>
#include <QString>
#include <vector>

namespace cantieri {

// The template in the program folder.
inline const QString NomeModello = QStringLiteral("repxls2");

struct GiornoTecnici {
    QDate giorno;
    QString titolo;
    qint64 numeroTecnici = 0;
};

// The days of the job site with technician rows, by date; a bound that is not a
// valid date is no bound.
std::vector<GiornoTecnici> giorniTecnici(db::Database &db, qint64 indiceCantiere, const QDate &dal, const QDate &al);

// "<numero> - <cliente>.xlsx", every character a file name cannot hold made "_".
QString nomeFileEsportazione(const QString &numero, const QString &cliente);

// Writes the rows into a copy of the template saved as destinazione; each row goes
// whole into the first row whose columns A, B and C are all empty. "" when done,
// else why nothing was written.
QString esportaTecnici(const std::vector<GiornoTecnici> &righe, const QString &modello, const QString &destinazione);

} // namespace cantieri
