#pragma once
// Pieces of WHERE clauses that several lists build alike.

#include <QString>
#include <QVariantList>

namespace core {

// " AND <campo> begins with <testo>", without regard to case as the text fields compare.
// A range on the field itself keeps its collation and its index, which a function of the
// field (left(), substr()) would lose; the typed text is a bound value, so "%" and "_"
// stand for themselves. `campo` is a column name written by the program, never typed.
void condizioneIniziaCon(QString &sql, QVariantList &valori, const QString &campo, const QString &testo);

} // namespace core
