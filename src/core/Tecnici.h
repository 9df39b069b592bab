#pragma once
// Look-ups of the work types and technicians used by the work sheets.

#include <QString>

// The stored description of a work code for the kind of sheet ("Intervento" or
// "Riparazione"); a work type stored for both kinds (empty kind) matches either.
// "" when none.
QString DescrizioneLavorazione(const QString &codice, const QString &tipo);
// true when a technician of that name (any case) is stored.
bool EsisteTecnico(const QString &nome);
// Adds the technician, offered on both kinds of sheet, with no rates.
void AggiungiTecnico(const QString &nome);
