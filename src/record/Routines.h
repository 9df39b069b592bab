#pragma once
// Shared routines for reading what the user typed and for writing numbers,
// amounts, dates and SQL text in the Italian forms. They never go through the
// process locale: the forms are spelled out here (dd/MM/yyyy, decimal comma,
// thousands point, times like 10.32.05).

#include "database/Anni.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>
#include <functional>
#include <optional>

// Shows "La data non è corretta" for ControllaData. The caller that installs it
// shows the text with the title "DATA", the critical icon and an OK button.
// Unset: nothing is shown.
extern std::function<void(const QString &testo)> MostraMessaggioData;

// A typed number: digits and the first comma count, every '-' flips the sign,
// everything else (points, blanks, letters, currency signs) is dropped; a text with no
// digit reads 0. A number passed as such keeps its value. None for a Null value and for
// a number too large for a double: the caller says what that means where it reads it.
std::optional<double> LeggiNumero(const QVariant &valore);
std::optional<double> LeggiNumero(const QString &testo);
// The same where no number is no value: a Null value throws std::invalid_argument, a
// number too large for a double std::overflow_error.
double ConvertiNumero(const QVariant &valore);
double ConvertiNumero(const QString &testo);
inline double ConvertiNumero(const char *testo) { return ConvertiNumero(QString::fromUtf8(testo)); }

// The leading number of a text, read with the point as decimal separator:
// blanks, tabs and line feeds are ignored, reading stops at the first character
// that cannot continue the number; 0 when there is none.
double Val(const QString &testo);

// The amount with two decimals and thousands points, halves away from zero: 1.234,50
QString FormattaValuta(double valore);
// A number as plain text: decimal comma, no grouping, no trailing zeros
// ("12,5", "-3", "0"), as the grids and quantity boxes hold it.
QString numeroSemplice(double valore);
// Like FormattaValuta with 0 to 8 decimals; any other count gives "".
QString FormattaNumero(double valore, int decimali);
// floor(valore × 10^decimali + 0.51) / 10^decimali, worked out in decimal.
double Arrotonda(double valore, int decimali);
// Rounded to 0..8 decimals with a half going to the even digit (0.125 → 0.12,
// 0.375 → 0.38), on the value's 15 significant digits.
double ArrotondaPari(double valore, int decimali);
// Rounded as FormattaNumero writes it (a half away from zero, on 15 significant digits):
// the number an amount box shows.
double ArrotondaMeta(double valore, int decimali);
// The amount rounded half to even and written "###,##0.00 €": 1.234,50 €
QString FormattaEuro(double valore);

// A typed date normalised to dd/MM/yyyy. Six or eight digits are read as
// ddmmyy / ddmmyyyy. A text that is no date shows the message and comes back
// as normalised; an empty text gives "".
QString ControllaData(const QString &testo);
// A typed time: "7" → "7.00", "0930" → "09.30" (four digits only: "9.30" stays);
// "" when it is no time.
QString ControllaOra(const QString &testo);
// 1 to 12 for an Italian month name in any case, else 0 (nothing is trimmed).
int NumeroMese(const QString &testo);
// The first occurrence of cerca, matched without regard to case, replaced.
QString SostituisciTesto(const QString &testo, const QString &cerca, const QString &sostituto);

// Reading helpers used by the routines above and by the date boxes.
// A date typed day, month, year (separators / - .), the year optional
// (the current one) and two-digit years read by AnnoDaDueCifre; an
// optional time after a blank. Invalid QDate when the text is no date.
QDate LeggiData(const QString &testo);
// A time of day h.mm[.ss] or h:mm[:ss]; invalid QTime when it is none.
QTime LeggiOra(const QString &testo);
// A date in the program's form dd/MM/yyyy ("" for an invalid date).
QString TestoData(const QDate &data);
// A time in the program's form hh.mm.ss ("" for an invalid time).
QString TestoOra(const QTime &ora);
