#pragma once
// The program's version, as the version table and the updater compare it. An archive
// carries the version of the program that last brought its format up to date: every
// change of its tables, fields, indexes or collations comes with a new version, so
// that a program can tell an archive newer than itself.

#include <QString>

inline constexpr const char *VersioneProgramma = BREVANTO_VERSIONE;

// Compares two versions number by number (2.10.0 after 2.9.0; a missing number counts
// as 0, leading zeros do not count): < 0 when a comes before b, 0 when they are the
// same version, > 0 when a comes after. Whatever is not a digit separates numbers; a
// text that does not begin with a digit counts an extra 0 first.
int confrontaVersioni(const QString &a, const QString &b);
