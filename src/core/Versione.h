#pragma once
// The program's version, as the version table and the updater compare it.
inline constexpr const char *VersioneProgramma = "2.1.0";
