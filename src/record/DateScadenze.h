#pragma once
// Dates that fall a number of months after another: contract expiries, the end
// of a contract's validity and every other "start plus n months" of the program.

#include <QDate>
#include <QString>

// The same day n months later; a day that the target month lacks becomes that
// month's last day (31/01 + 1 month = 29/02 in a leap year). Invalid when the
// start is invalid, n is negative or the year leaves 1..9999.
QDate AggiungiMesi(const QDate &data, int mesi);

// The expiry n months after a start: AggiungiMesi less one day, so a 12-month
// contract from 15/03/2024 ends on 14/03/2025. Invalid where AggiungiMesi is.
QDate CalcolaDataScadenza(const QDate &dal, int mesi);

// A month count stored as text ("12", "6 mesi", "2.5"): its leading number
// rounded to a whole number, a half going to the even neighbour; 0 when the
// text does not begin with a number.
int MesiDaTesto(const QString &testo);
