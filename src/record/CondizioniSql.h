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

// The same for a name (a customer's): without case as Unicode folds it ("SOCIETÀ" finds
// "Società Rossi"), a range on the field's index in that order (COLLATE FOLD).
void condizioneNomeIniziaCon(QString &sql, QVariantList &valori, const QString &campo, const QString &testo);

// " AND <campo> >= dal AND <campo> before the day after al" for the two typed dates
// (dd/mm/yyyy); a text that reads as no date adds nothing. A stored date may carry a
// time: the last day counts whole.
void condizionePeriodo(QString &sql, QVariantList &valori, const QString &campo, const QString &dal, const QString &al);

} // namespace core
