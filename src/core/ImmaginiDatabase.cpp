/*
 * Stores the bytes of a picture file in a database field and, at start-up, turns a logo file of
 * the program folder into the stored logo. ImportaLogo looks for the file, hands it to
 * SalvaImmagineInDatabase and renames it only after that has returned true. The whole file is in
 * memory before the database is opened, and the write runs in one transaction.
 */
#include "core/ImmaginiDatabase.h"

#include "core/Archivio.h"
#include "core/Globali.h"
#include "record/Routines.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The name as the database spells it, or "" when there is none (case ignored).
QString trova(const QStringList &nomi, const QString &nome)
{
    // The caller gets the database's own spelling back, so the SQL is built from that and not from
    // the argument.
    for (const QString &n : nomi)
        if (n.compare(nome, Qt::CaseInsensitive) == 0)
            return n;
    return {};
}

// Doubles the quotes inside the name, so that a"b becomes "a""b" and stays one SQL identifier.
QString identificatore(const QString &nome)
{
    return QLatin1Char('"') + QString(nome).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// A file the user places in the program folder, found whatever the case of its name.
QString fileNelProgramma(const QString &nome)
{
    const QDir cartella(Globali::PercorsoProgramma);
    const auto trovati = cartella.entryList(QDir::Files | QDir::Hidden);
    for (const QString &n : trovati)
        if (n.compare(nome, Qt::CaseInsensitive) == 0)
            return cartella.filePath(n);
    return {};
}

} // namespace

bool SalvaImmagineInDatabase(const QString &database, const QString &tabella, const QString &campo,
                             const QString &file)
{
    const QFileInfo info(file);
    // The size is checked before anything is read into memory.
    if (!info.isFile() || info.size() >= DimensioneMassimaImmagine)
        return false;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray byte = f.readAll();
    f.close();
    // A short read, or a file whose size has changed since it was checked, must not replace the
    // stored picture.
    if (byte.size() != info.size())
        return false;
    try {
        // The body may run again after a lock, so it looks up the names and the row anew on each
        // run and changes nothing outside the database.
        Archivio::riprovaSeBloccato([&] {
            auto &d = db::Database::istanza();
            d.apri(database);
            // Names come from the program, but only names the database holds reach the SQL.
            const QString t = trova(d.tabelle(), tabella);
            if (t.isEmpty())
                throw db::DbError(db::TabellaMancante, QStringLiteral("Impossibile trovare la tabella '%1'.").arg(tabella));
            const QString c = trova(d.campi(t), campo);
            if (c.isEmpty())
                throw db::DbError(db::CampoMancante, QStringLiteral("Elemento non trovato in questo insieme: %1").arg(campo));
            // The search for the first row and the write that depends on it share this
            // transaction.
            db::Transazione tr(d, true);
            // The lowest rowid counts as the first row; an invalid result is taken as an empty
            // table.
            const QVariant prima = d.scalare(QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid LIMIT 1").arg(identificatore(t)));
            if (prima.isValid())
                d.esegui(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(identificatore(t), identificatore(c)),
                         {byte, prima});
            else
                d.esegui(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(identificatore(t), identificatore(c)), {byte});
            tr.conferma();
            return 0;
        });
    } catch (const std::exception &) {
        Errori::annotaCorrente(QStringLiteral("SalvaImmagineInDatabase"));
        return false;
    }
    return true;
}

QString NomeVecchioLogo(const QDateTime &momento)
{
    const QDate g = momento.date();
    // Day and month are not padded, the year has four digits: 12 October 2025 ends in 12102025, 5
    // March 2026 in 532026.
    return QStringLiteral("VecchioLogo%1-%2%3%4.bmp")
        .arg(TestoOra(momento.time()))
        .arg(g.day())
        .arg(g.month())
        .arg(g.year(), 4, 10, QLatin1Char('0'));
}

bool ImportaLogo()
{
    const QString logo = fileNelProgramma(QStringLiteral("Logo.bmp"));
    if (logo.isEmpty())
        return false;
    // Not stored: the file stays, and the next start tries again.
    if (!SalvaImmagineInDatabase(Globali::PercorsoArchivio, QStringLiteral("Configurazioni"),
                                 QStringLiteral("Logo"), logo))
        return false;
    const QString vecchio = QDir(Globali::PercorsoProgramma).filePath(NomeVecchioLogo(QDateTime::currentDateTime()));
    // QFile::rename does not overwrite. If it fails, the picture is already stored but the result
    // is false and Logo.bmp stays, so the next start imports it again.
    return QFile::rename(logo, vecchio);
}
