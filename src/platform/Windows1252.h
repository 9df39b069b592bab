#pragma once
// Text for Windows programs: code page 1252, the one Italian Windows systems use.
// A character the code page cannot hold is written as "?".

#include <QByteArray>
#include <QString>

namespace Windows1252 {

QByteArray codifica(const QString &testo);
QString decodifica(const QByteArray &byte);

} // namespace Windows1252
