#pragma once
// Two-digit years. The century moves with today's date: a two-digit year is the one
// of the hundred years that start eighty years back ("30" is 2030 in 2026, and
// still 1930 for nobody once 2030 is near). Years of three or more digits stay.

#include <QDate>

int AnnoDaDueCifre(int anno, const QDate &oggi);
inline int AnnoDaDueCifre(int anno) { return AnnoDaDueCifre(anno, QDate::currentDate()); }
