/*
 * Copies the configuration row with the lowest Indice into Globali, so that its readers need no
 * query of their own. Reading the row and copying its fields fail separately, and both failures
 * are logged rather than thrown, so a caller is not told whether the values are fresh.
 */
#include "core/Configurazione.h"
#include "core/SegretoProtetto.h"

#include "core/Archivio.h"
#include "core/Globali.h"

namespace {

// A check-box field: true only when it holds 1 (Null, 0 and -1 are false).
bool spunta(const db::Riga &r, const QString &campo)
{
    // Compared as a number, so a text "1" counts as ticked, while a text that is no number
    // converts to 0 and does not.
    const QVariant v = r.valore(campo);
    return !v.isNull() && v.isValid() && v.toDouble() == 1;
}

} // namespace

void CaricaConfigurazione()
{
    db::Risultato configurazione;
    try {
        // Opening and query are retried together as one step when the database is locked.
        configurazione = Archivio::riprovaSeBloccato([] {
            return Archivio::apri().query(QStringLiteral("SELECT * FROM Configurazioni ORDER BY Indice LIMIT 1"));
        });
    } catch (const std::exception &) {
        Errori::annotaCorrente(QStringLiteral("CaricaConfigurazione"), true);
        return;
    }
    if (configurazione.vuoto()) return;
    const db::Riga r = configurazione.prima();
    // In this order: a field missing from an old record stops the copy there,
    // and the copies made so far keep their new values.
    try {
        Globali::PrezzoAdOra = r.numero(QStringLiteral("PrezzoAdOra"));
        Globali::PrezzoAdOraRiparazioni = r.numero(QStringLiteral("PrezzoAdOraRiparazioni"));
        Globali::NomePersonalizzazione = r.testo(QStringLiteral("NomePersonalizzazione"));
        Globali::CredenzialiEmail.NomeUtenteEmail = r.testo(QStringLiteral("NomeUtenteEmail"));
        // When svela gives no value the password becomes empty, and the copies below still run.
        Globali::CredenzialiEmail.PasswordEmail =
            SegretoProtetto::svela(r.testo(QStringLiteral("PasswordEmail")), db::Database::istanza().percorso()).value_or(QString());
        Globali::ImportazioneAutomaticaAnagrafiche = spunta(r, QStringLiteral("ImportazioneAutomaticaAnagrafiche"));
        Globali::AbilitaAllegatoG = spunta(r, QStringLiteral("AbilitaAllegatoG"));
        Globali::AbilitaGestioneCantieri = spunta(r, QStringLiteral("AbilitaGestioneCantieri"));
        Globali::PrezzoDirittoDiChiamata = r.numero(QStringLiteral("PrezzoDirittoDiChiamata"));
    } catch (const std::exception &) {
        Errori::annotaCorrente(QStringLiteral("CaricaConfigurazione"));
    }
}

void CaricaAbilitaMagazzino()
{
    // Set without reading the database, so no configuration row changes it.
    Globali::AbilitaMagazzino = 1;
}
