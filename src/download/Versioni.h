#pragma once
// The small routines the updater's two windows share.

#include "platform/FileIni.h"

#include <QString>

namespace download {

// True when the installed version is more recent than the one offered online. Both
// texts come back trimmed: the caller goes on with the trimmed texts.
bool VersioneInstallataPiuRecente(QString &online, QString &installata);

// A key of an INI file lying in `cartella`, cut to 57 characters as the profile
// functions do (`lunghezza` < 0: whole, for a path); "" when the file, section or key is missing.
QString LeggiIni(const QString &cartella, const QString &file, const QString &sezione, const QString &chiave,
                 int lunghezza = FileIni::LunghezzaLettura);

// Creates the last level of the path; an existing folder is left as it is.
void CreaCartella(const QString &percorso);

// The counters: kilobytes "1.234,50 KB" and speed "1.234,50 KB/s", Italian separators.
QString formattaKb(double kilobyte);
QString formattaKbAlSecondo(double kilobyteAlSecondo);

} // namespace download
