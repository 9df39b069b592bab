/*
 * Stores texts by key in the table Variabili, on two levels. The functions of namespace variabili
 * work on the connection given and let errors out; the global ones use Archivio's connection,
 * retry on a lock and note what still fails. Yes/no choices pass through the same texts.
 */
#include "core/Variabili.h"

#include "core/Archivio.h"
#include "record/Routines.h"

namespace {

constexpr int LunghezzaNome = 50;
constexpr int LunghezzaValore = 200;

// The saved value, or a null string when the key is missing.
QString leggi(const QString &chiave)
{
    try {
        return Archivio::riprovaSeBloccato([&] { return variabili::leggi(Archivio::apri(), chiave); });
    } catch (const std::exception &) {
        Errori::annotaCorrente(QStringLiteral("Variabili"));
        return QString();
    }
}

} // namespace

namespace variabili {

QString leggi(db::Database &db, const QString &chiave)
{
    const db::Risultato r = db.query(QStringLiteral("SELECT ValoreStringa FROM Variabili WHERE NomeVar = ?"), {chiave});
    return r.vuoto() ? QString() : r.prima().testo(QStringLiteral("ValoreStringa"));
}

bool scrivi(db::Database &db, const QString &chiave, const QString &valore)
{
    // Checked before the transaction opens, so a refused value takes no lock.
    if (chiave.isEmpty() || chiave.size() > LunghezzaNome || valore.size() > LunghezzaValore)
        return false;
    // Written at once: two workstations saving a new key must not both add it.
    db::Transazione t(db, true);
    // The count is of rows matched, not of values changed: saving the same text again still gives
    // 1 and adds no second row.
    const int cambiate = db.esegui(QStringLiteral("UPDATE Variabili SET NomeVar = ?, ValoreStringa = ? WHERE NomeVar = ?"),
                                   {chiave, valore, chiave});
    if (cambiate == 0)
        db.inserisci(QStringLiteral("Variabili"), {QStringLiteral("NomeVar"), QStringLiteral("ValoreStringa")},
                     {chiave, valore});
    // Without this the destructor of t would undo the write.
    t.conferma();
    return true;
}

} // namespace variabili

void SalvaVariabileTesto(const QString &chiave, const QString &valore)
{
    // Same limits as scrivi, whose false would be lost here; testing first avoids opening the
    // archive for nothing.
    if (chiave.isEmpty() || chiave.size() > LunghezzaNome || valore.size() > LunghezzaValore) return;
    try {
        Archivio::riprovaSeBloccato([&] { variabili::scrivi(Archivio::apri(), chiave, valore); });
    } catch (const std::exception &) {
        // A choice that cannot be saved is not worth interrupting the user.
        Errori::annotaCorrente(QStringLiteral("SalvaVariabile"));
    }
}

void SalvaVariabileSiNo(const QString &chiave, bool valore)
{
    SalvaVariabileTesto(chiave, valore ? QStringLiteral("-1") : QStringLiteral("0"));
}

QString LeggiVariabileTesto(const QString &chiave)
{
    const QString v = leggi(chiave);
    // Callers get an empty text, not a null one.
    return v.isNull() ? QStringLiteral("") : v;
}

bool LeggiVariabileSiNo(const QString &chiave)
{
    return Val(leggi(chiave)) != 0;
}
