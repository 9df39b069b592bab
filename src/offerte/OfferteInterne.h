#pragma once
// What the quote's data files share among themselves (the header's reading and its
// description), not with the windows.

#include "offerte/Offerte.h"

namespace offerte::interno {

// The header of the quote the condition finds (the highest key among them), without its rows.
std::optional<Offerta> leggiTestata(db::Database &d, const QString &condizione, const QVariantList &valori);
// The quote's header fields, each beside the caption the sheet shows by its box.
const core::CampiRecord<DatiOfferta> &campiOfferta();

} // namespace offerte::interno
