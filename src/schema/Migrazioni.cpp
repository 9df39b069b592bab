/*
 * Adjusts data already stored in an open archive: fills Nulls, rebuilds two technician tables and
 * widens text fields. The rebuilds are reached in two ways: once, through controlloImportazione,
 * which keeps a flag in Configurazioni, or on request, through the two importazione functions,
 * which ignore that flag. segnaArchivioNuovo has to run before the flagged checks and before
 * Configurazioni gets its first row, because its mark in Variabili is what makes them skip the
 * rebuild.
 */
#include "schema/Migrazioni.h"

#include "database/Database.h"
#include "core/Archivio.h"
#include "schema/Tabelle.h"

namespace schema {

namespace {

// A call saved with two or more technicians holds "<n> Tecnici" in Tecnico: a
// count, not a name, so it must not become a technician.
QString nonRiepilogo(const QString &campo)
{
    // The 8 is the length of " Tecnici" with its space. What stands before it is stripped of
    // trailing digits, and nothing left means it was a plain number. "12 Tecnici" leaves "12",
    // then empty text, and is excluded; "3 Bravi Tecnici" passes the GLOB too but leaves "3
    // Bravi", so it is kept as a name.
    return QStringLiteral("NOT (%1 GLOB '[1-9]* Tecnici' AND rtrim(substr(%1, 1, length(%1) - 8), '0123456789') = '')")
        .arg(campo);
}

void ricostruisciTecnici(db::Database &d)
{
    // Rates held here are not carried over: each name comes back with 0. The caller must hold the
    // transaction, or a failing INSERT would leave the table empty.
    d.esegui(QStringLiteral("DELETE FROM TabellaTecnici WHERE Indice > 0"));
    d.esegui(QStringLiteral("INSERT INTO TabellaTecnici (Tecnico, Tipo, PrezzoAdOraTecnico, PercentualeTecnico) "
                            "SELECT Tecnico, ?, 0, 0 FROM TabellaInterventi "
                            "WHERE Tecnico <> '' AND %1 GROUP BY Tecnico ORDER BY Tecnico")
                 .arg(nonRiepilogo(QStringLiteral("Tecnico"))),
             {QString()});
    // Repair technicians not named by any call come after those of the calls.
    d.esegui(QStringLiteral("INSERT INTO TabellaTecnici (Tecnico, Tipo, PrezzoAdOraTecnico, PercentualeTecnico) "
                            "SELECT r.Tecnico, ?, 0, 0 FROM TabellaRiparazioni r "
                            "WHERE r.Tecnico <> '' AND %1 "
                            "AND NOT EXISTS (SELECT 1 FROM TabellaTecnici t WHERE t.Tecnico = r.Tecnico) "
                            "GROUP BY r.Tecnico ORDER BY r.Tecnico")
                 .arg(nonRiepilogo(QStringLiteral("r.Tecnico"))),
             {QString()});
}

void ricostruisciTecniciInterventi(db::Database &d)
{
    d.esegui(QStringLiteral("DELETE FROM TabellaAssociataTecnici WHERE Indice > 0"));
    // A call with Indice 7 and one named technician gives one row with IndiceAssociato 7 and the
    // call's own rates; a call holding "2 Tecnici" gives none, as a count carries no names.
    d.esegui(QStringLiteral("INSERT INTO TabellaAssociataTecnici "
                            "(IndiceAssociato, Tecnico, Tipo, PrezzoAdOraTecnico, PercentualeTecnico, CompensoDelTecnico) "
                            "SELECT Indice, Tecnico, ?, PrezzoAdOraTecnico, PercentualeTecnico, CompensoDelTecnico "
                            "FROM TabellaInterventi WHERE Tecnico <> '' AND %1 ORDER BY Indice")
                 .arg(nonRiepilogo(QStringLiteral("Tecnico"))),
             {QStringLiteral("Intervento")});
}

bool archivioNuovo(db::Database &d)
{
    // The presence of the name decides; the value stored with it is not read.
    return d.scalare(QStringLiteral("SELECT count(*) FROM Variabili WHERE NomeVar = ?"),
                     {QString::fromLatin1(MarcaArchivioNuovo)}).toInt() > 0;
}

// The one-time step behind a flag of the configuration row. The rebuild and the
// flag go in one transaction: a rebuild that fails leaves the flag unset and the
// old rows in place, and the next run tries again.
void controlloImportazione(db::Database &d, const QString &flag, void (*ricostruisci)(db::Database &))
{
    Archivio::tentaInSilenzio([&] {
        const auto prima = d.query(QStringLiteral("SELECT Indice, %1 FROM Configurazioni WHERE Indice > 0 "
                                                  "ORDER BY Indice LIMIT 1").arg(flag));
        // With no configuration row there is nowhere to record the flag, so the rebuild waits for
        // a run that finds one.
        if (prima.vuoto())
            return;
        const auto riga = prima.prima();
        // Null counts as not done, just like 0.
        if (!riga.isNull(flag) && riga.intero(flag) != 0)
            return;
        const QVariant indice = riga[QStringLiteral("Indice")];
        db::Transazione t(d, true);
        // A marked archive skips the rebuild but still gets its flag set below, so later runs stop
        // at the flag.
        if (!archivioNuovo(d))
            ricostruisci(d);
        d.esegui(QStringLiteral("UPDATE Configurazioni SET %1 = 1 WHERE Indice = ?").arg(flag), {indice});
        t.conferma();
    });
}

} // namespace

void segnaArchivioNuovo(db::Database &d)
{
    Archivio::tentaInSilenzio([&] {
        // An existing configuration row means the archive may hold old technician data, so it must
        // not be marked.
        if (d.scalare(QStringLiteral("SELECT count(*) FROM Configurazioni")).toInt() > 0)
            return;
        // NOT EXISTS keeps a repeated run from adding a second mark while Configurazioni is still
        // empty.
        d.esegui(QStringLiteral("INSERT INTO Variabili (NomeVar, ValoreStringa) SELECT ?, ? "
                                "WHERE NOT EXISTS (SELECT 1 FROM Variabili WHERE NomeVar = ?)"),
                 {QString::fromLatin1(MarcaArchivioNuovo), QStringLiteral("-1"), QString::fromLatin1(MarcaArchivioNuovo)});
    });
}

void correggiCampiNulli(db::Database &d)
{
    struct Correzione { const char *tabella; const char *campo; QVariant valore; };
    const Correzione correzioni[] = {
        {"TabellaMovimentiArticoli", "Qta", 1},
        {"TabellaArticoli", "Apparecchiatura", 0},
        {"Configurazioni", "ImportazioneTecnici", 0},
        {"Configurazioni", "MessaggioSuOfferte", QString(QLatin1String(""))},
        {"Configurazioni", "MostraClausoleOfferte", 0},
    };
    for (const auto &c : correzioni) {
        const QString sql = QStringLiteral("UPDATE %1 SET %2 = ? WHERE Indice > 0 AND %2 IS NULL")
                                .arg(QLatin1String(c.tabella), QLatin1String(c.campo));
        // The fix-ups after a failing one wait for the next run.
        if (!Archivio::tentaInSilenzio([&] { d.esegui(sql, {c.valore}); }))
            return;
    }
}

// Each rebuild has its own flag, so one that fails is tried again without repeating the other.
void controlloImportazioneTecnici(db::Database &d)
{
    controlloImportazione(d, QStringLiteral("ImportazioneTecnici"), ricostruisciTecnici);
}

void controlloImportazioneTecniciInterventi(db::Database &d)
{
    controlloImportazione(d, QStringLiteral("ImportazioneTecniciInterventi"), ricostruisciTecniciInterventi);
}

// Neither reads nor sets the flag, so it rebuilds on each call, even in an archive marked as new.
bool importazioneTecnici(db::Database &d)
{
    return Archivio::tentaInSilenzio([&] {
        db::Transazione t(d, true);
        ricostruisciTecnici(d);
        t.conferma();
    });
}

bool importazioneTecniciInterventi(db::Database &d)
{
    return Archivio::tentaInSilenzio([&] {
        db::Transazione t(d, true);
        ricostruisciTecniciInterventi(d);
        t.conferma();
    });
}

bool tecnicoTrovato(db::Database &d, const QString &nome)
{
    bool trovato = false;
    Archivio::tentaInSilenzio([&] {
        // Nothing in the query folds case: the comparison follows the collation of the Tecnico
        // column.
        trovato = !d.query(QStringLiteral("SELECT Tecnico FROM TabellaTecnici WHERE Tecnico = ? LIMIT 1"), {nome}).vuoto();
    });
    return trovato;
}

void allineaPrezziDocumento(db::Database &d)
{
    for (const char *tabella : {"TabellaInterventi", "TabellaRiparazioni"}) {
        // PrezzoDocumento alone decides. A row with Prezzo 120, Acconto 20 and a Null
        // PrezzoDocumento gets 120 and 20, and later runs pass it by, so document amounts changed
        // since are not overwritten.
        const QString sql = QStringLiteral("UPDATE %1 SET PrezzoDocumento = Prezzo, AccontoDocumento = Acconto "
                                           "WHERE Indice > 0 AND PrezzoDocumento IS NULL").arg(QLatin1String(tabella));
        if (!Archivio::tentaInSilenzio([&] { d.esegui(sql); }))
            return;
    }
}

void ridimensionaCampiDB(db::Database &d)
{
    // Every error is left to a later run, a lock included: another workstation
    // may keep the table open for a long time.
    try {
        for (const auto &a : allargamenti()) {
            const QString tabella = QString::fromLatin1(a.tabella), campo = QString::fromLatin1(a.campo);
            const int larghezza = d.larghezzaCampo(tabella, campo);
            // Fields are only ever widened: with 100 wanted, a width of 50 grows and 255 stays. A
            // width of 0 or less is left alone.
            if (larghezza > 0 && larghezza < a.larghezza)
                d.allargaCampoTesto(tabella, campo, a.larghezza);
        }
    } catch (const db::DbError &e) {
        // The try surrounds the whole loop, so one failure also puts off the fields after it.
        Errori::annota(e);
    }
}

} // namespace schema
