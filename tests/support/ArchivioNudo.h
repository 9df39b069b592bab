#pragma once
// A database with no table but those a test builds itself, for tests of one reading or
// writing that want to see the fields they depend on, not the whole schema.
#include "core/Globali.h"
#include "database/Database.h"

#include <QFile>
#include <QTemporaryDir>

namespace Prova {

// Resets the program's state and opens a fresh, empty <cartella>/Archivio.mdb as the
// program's database.
inline void archivioNudo(const QTemporaryDir &cartella)
{
    Globali::azzera();
    db::Database::istanza().chiudi();
    Globali::PercorsoArchivio = cartella.filePath(QStringLiteral("Archivio.mdb"));
    QFile::remove(Globali::PercorsoArchivio);
    db::Database::istanza().crea(Globali::PercorsoArchivio);
}

// The configuration table with the firm's name and the one field the test reads, when
// the database does not have it yet.
inline void creaConfigurazioni(db::Database &d, const db::DefinizioneCampo &campo)
{
    if (d.esisteTabella(QStringLiteral("Configurazioni")))
        return;
    d.creaTabella(QStringLiteral("Configurazioni"), {QStringLiteral("Indice"), db::TipoCampo::AutoNumber});
    d.aggiungiCampo(QStringLiteral("Configurazioni"), {QStringLiteral("RagSociale"), db::TipoCampo::Text, 200});
    d.aggiungiCampo(QStringLiteral("Configurazioni"), campo);
}

} // namespace Prova
