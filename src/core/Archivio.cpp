/*
 * Hands out the one database connection the process shares, opened at the configured path on each
 * request, and explains why a newly requested database is not there. The reason is found first and
 * then set into the message.
 */
#include "core/Archivio.h"

#include "core/Globali.h"

#include <QDir>
#include <QFileInfo>

namespace Archivio {

std::function<void()> MostraAvvisoOccupato;

// Errors other than a lock leave this function, so callers need a surrounding step that catches
// them.
db::Database &apri()
{
    db::Database &db = db::Database::istanza();
    // While another workstation compacts, restores or re-aligns the database, the open
    // is refused as locked: wait behind the busy notice, then open the new file.
    riprovaSeBloccato([&] { db.apri(Globali::PercorsoArchivio); });
    return db;
}

} // namespace Archivio

namespace Archivio {

QString motivoNonCreato()
{
    const QFileInfo fi(Globali::PercorsoArchivio);
    const QFileInfo cartella(fi.absolutePath());
    // The causes are tried from the outside in: folder missing, folder read-only, then file
    // absent.
    if (!fi.exists()) {
        if (!cartella.isDir())
            return QStringLiteral("la cartella %1 non esiste").arg(QDir::toNativeSeparators(cartella.absoluteFilePath()));
        if (!cartella.isWritable())
            return QStringLiteral("la cartella %1 è in sola lettura").arg(QDir::toNativeSeparators(cartella.absoluteFilePath()));
        return QStringLiteral("il file non è stato creato");
    }
    try {
        // A separate connection makes the trial, leaving the shared one untouched.
        db::Database prova;
        prova.apri(fi.absoluteFilePath());
        if (!prova.esisteTabella(QStringLiteral("Configurazioni")))
            return !fi.isWritable() || !cartella.isWritable() ? QStringLiteral("il file o la sua cartella è in sola lettura")
                                                              : QStringLiteral("le tabelle non sono state create");
    } catch (const db::DbError &e) {
        return e.descrizione();
    }
    return {};
}

QString testoNonCreato(const QString &motivo)
{
    // Both values go in with one arg call, so a "%2" inside the path is not replaced.
    return QStringLiteral("IMPOSSIBILE CREARE IL DATABASE %1: %2")
        .arg(QDir::toNativeSeparators(QFileInfo(Globali::PercorsoArchivio).absoluteFilePath()), motivo);
}

} // namespace Archivio
