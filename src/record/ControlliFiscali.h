#pragma once
// Check characters of the Italian fiscal code and VAT number.

#include <QString>

// "" when the code is right or empty; otherwise the message to show.
QString ControllaCodiceFiscale(const QString &codice);
// true when the VAT number is right or empty (blanks at both ends ignored).
bool ControllaPartitaIva(const QString &partitaIva);
