#pragma once
// What the quote's data files share among themselves (the header's reading), not with the
// windows.

#include "offerte/Offerte.h"

namespace offerte::interno {

// The header of the quote the condition finds (the highest key among them), without its rows.
std::optional<Offerta> leggiTestata(db::Database &d, const QString &condizione, const QVariantList &valori);

} // namespace offerte::interno
