#pragma once
// The number a numbered archive (service calls, repairs, contracts, job sites) proposes
// and accepts. `tabella` and `campo` are names written by the program, never typed.

#include "database/Database.h"

namespace core {

// Which record of a numbered archive a sheet loads.
enum class Selezione {
    PerIndice,   // the row whose Indice is the value
    Successiva,  // the lowest number above the value (first by Indice among equal numbers)
    Precedente   // the highest number below the value (last by Indice among equal numbers)
};

// The statement that reads that record whole, with the value as its one parameter.
QString sqlSelezione(const char *tabella, const char *campo, Selezione selezione);

// One past the highest number stored; 1 on an empty archive.
qint64 numeroSuccessivo(db::Database &db, const char *tabella, const char *campo);

// Whether record `indice` (0 for a new one) may be saved with `numero`: no other record
// holds it, or the record already holds it (it keeps its own number even when an older
// record shares it).
bool numeroDisponibile(db::Database &db, const char *tabella, const char *campo, qint64 numero, qint64 indice);

// Archives that count per type and calendar year (quotes, stock documents: the fields
// TipoDoc, NroDoc and DataDoc). The condition picks one type and one year through the
// (type, year, number) index; its values come from valoriTipoEAnno, in that order.
QString condizioneTipoEAnno();
QVariantList valoriTipoEAnno(const QString &tipo, int anno);

// The highest number of a type in a year, read off that index: Null when the year
// holds none (with soloPositivi, none above 0).
QVariant ultimoNumeroDelTipo(db::Database &db, const char *tabella, const QString &tipo, int anno, bool soloPositivi);

} // namespace core
