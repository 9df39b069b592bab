#pragma once
// Pictures kept inside the database: the bytes of a file, unchanged (BMP, JPEG...),
// in a LongBinary field of a table's first row.

#include <QDateTime>
#include <QString>

// Largest picture stored: anything from 64 MiB on is refused.
inline constexpr qint64 DimensioneMassimaImmagine = 64LL * 1024 * 1024;

// Copies the file's bytes into the field of the table's first row (a new row holding
// only the picture when the table is empty), in the database at the given path.
// A lock retries with the busy notice; any other failure (no such table or field, a
// file that cannot be read or is too large) stores nothing and returns false.
bool SalvaImmagineInDatabase(const QString &database, const QString &tabella, const QString &campo,
                             const QString &file);

// At start-up: a Logo.bmp in the program folder becomes the firm's logo
// (Configurazioni.Logo) and is moved aside as "VecchioLogo<hh.mm.ss>-<d><m><yyyy>.bmp"
// so that it is imported once. When the picture could not be stored the file stays
// where it is, to be tried again at the next start. Returns true when a logo was
// imported and moved aside.
bool ImportaLogo();

// The moved-aside name for a moment, e.g. VecchioLogo10.32.05-532026.bmp.
QString NomeVecchioLogo(const QDateTime &momento);
