/*
 * Writes customer rows to TabellaContatti and reads them back as a ClienteScheda. A save goes
 * through AggiungiCliente, which checks the field names, makes sure a transaction is open and
 * hands over to scrivi, where the choice between update and insert is made. campiDaScrivere trims
 * the field list beforehand, and its test for a new customer must agree with the one in scrivi.
 * valoreCliente looks up a loaded card's value by field name, ignoring case as the other name
 * comparisons here do.
 */
#include "core/ScritturaCliente.h"

#include <stdexcept>

namespace core {

namespace {

// The customer fields a sheet may write back; field names end up in SQL text,
// so nothing outside this list gets there.
const QStringList &campiScrivibili()
{
    // These eight names are also the ones valoreCliente knows; a field added here needs its entry
    // there too. RagSociale is absent because the name travels as its own argument.
    static const QStringList campi = {"Indirizzo", "Cap", "Citta", "Provincia", "Piva",
                                      "CodFis", "InfoTel", "InfoCell"};
    return campi;
}

// Throws at the first name outside the list, so one bad field stops the whole write before any SQL
// is built.
void soloCampiAmmessi(const CampiCliente &campi)
{
    for (const auto &c : campi) {
        if (!campiScrivibili().contains(c.first, Qt::CaseInsensitive))
            throw std::invalid_argument("campo cliente non ammesso: " + c.first.toStdString());
    }
}

ScritturaCliente scrivi(db::Database &db, qint64 indiceCliente, const QString &ragSociale,
                        const CampiCliente &campi, bool scriviNome)
{
    // An index that is not 0 but has no row counts as a new customer, and the insert below then
    // returns its own index.
    const bool esiste = indiceCliente != 0
        && db.scalare("SELECT 1 FROM TabellaContatti WHERE Indice = ?", {indiceCliente}).isValid();
    // A new row gets its name, and the name check, even when the caller passed scriviNome as
    // false.
    scriviNome = scriviNome || !esiste;
    if (scriviNome && nomeDiAltroCliente(db, ragSociale, indiceCliente))
        return {EsitoCliente::NomeDiAltroCliente, indiceCliente};

    db::Campi scritti;
    if (scriviNome)
        scritti.push_back({"RagSociale", ragSociale});
    for (const auto &c : campi)
        scritti.push_back({c.first, c.second});

    if (esiste) {
        // With no fields and no name to write there is nothing to update, yet the outcome is still
        // Scritto.
        if (!scritti.empty())
            db.aggiorna("TabellaContatti", "Indice", indiceCliente, scritti);
        return {EsitoCliente::Scritto, indiceCliente};
    }
    return {EsitoCliente::Scritto, db.inserisci("TabellaContatti", scritti)};
}

} // namespace

// Example: customer 8 is "CAFFÈ" and customer 5 "Caffè", equal under FOLD but not under NOCASE,
// which folds ASCII letters alone. Saving 5 again as "Caffè" passes, because 5 already holds that
// name; a new customer called "Caffè" clashes with 8.
bool nomeDiAltroCliente(db::Database &db, const QString &ragSociale, qint64 indiceCliente)
{
    // Another customer clashes when it has the name as ASCII case folding already read
    // it, or when this one has not: such a pair could only have been stored before.
    return db.scalare(
        "SELECT 1 FROM TabellaContatti AS a WHERE a.RagSociale = ?1 COLLATE FOLD AND a.Indice <> ?2 AND ("
        "a.RagSociale = ?1 COLLATE NOCASE OR NOT EXISTS (SELECT 1 FROM TabellaContatti AS b "
        "WHERE b.Indice = ?2 AND b.RagSociale = ?1 COLLATE NOCASE)) LIMIT 1",
        {ragSociale, indiceCliente}).isValid();
}

ScritturaCliente AggiungiCliente(db::Database &db, qint64 indiceCliente, const QString &ragSociale,
                                 const CampiCliente &campi, bool scriviNome)
{
    soloCampiAmmessi(campi);
    // Inside a caller's transaction the write joins it, and committing is left to the caller.
    if (db.inTransazione())
        return scrivi(db, indiceCliente, ragSociale, campi, scriviNome);

    // On its own the name check and the write must see the same table.
    db::Transazione t(db, true);
    const ScritturaCliente esito = scrivi(db, indiceCliente, ragSociale, campi, scriviNome);
    // Reached when scrivi returns, so an exception skips it. A name clash also passes here, having
    // written nothing.
    t.conferma();
    return esito;
}

CampiCliente campiDaScrivere(db::Database &db, qint64 indiceCliente, const CampiCliente &tutti,
                             const QStringList &cambiati)
{
    // If the row has vanished since the card was loaded, every field is kept, since scrivi will
    // insert a whole new row.
    const bool nuovo = indiceCliente == 0
        || !db.scalare("SELECT 1 FROM TabellaContatti WHERE Indice = ?", {indiceCliente}).isValid();
    CampiCliente campi;
    for (const auto &c : tutti)
        if (nuovo || cambiati.contains(c.first, Qt::CaseInsensitive))
            campi.append(c);
    return campi;
}

// Gives nullopt when no row has this index.
std::optional<ClienteScheda> caricaCliente(db::Database &db, qint64 indice)
{
    const db::Risultato r = db.query(
        "SELECT Indice, RagSociale, Indirizzo, Cap, Citta, Provincia, Piva, CodFis, InfoTel, InfoCell, "
        "NumeroListino FROM TabellaContatti WHERE Indice = ?",
        {indice});
    if (r.vuoto())
        return std::nullopt;
    const db::Riga riga = r.prima();
    ClienteScheda c;
    c.indice = riga.intero("Indice");
    c.ragSociale = riga.testo("RagSociale");
    c.indirizzo = riga.testo("Indirizzo");
    c.cap = riga.testo("Cap");
    c.citta = riga.testo("Citta");
    c.provincia = riga.testo("Provincia");
    c.piva = riga.testo("Piva");
    c.codFis = riga.testo("CodFis");
    c.infoTel = riga.testo("InfoTel");
    c.infoCell = riga.testo("InfoCell");
    // NULL leaves the number unset, and an unset optional does not equal 0, so the check below
    // concerns a stored 0 alone. That 0 survives when a price list numbered 0 exists.
    if (!riga.isNull("NumeroListino"))
        c.numeroListino = riga.intero("NumeroListino");
    // Older cards stored an empty list box as 0.
    if (c.numeroListino == 0
        && !db.scalare("SELECT 1 FROM TabellaListino WHERE NumeroListino = 0 LIMIT 1").isValid())
        c.numeroListino.reset();
    return c;
}

QString valoreCliente(const ClienteScheda &c, const QString &campo)
{
    const struct {
        const char *campo;
        const QString ClienteScheda::*valore;
    } campi[] = {{"Indirizzo", &ClienteScheda::indirizzo}, {"Cap", &ClienteScheda::cap},
                 {"Citta", &ClienteScheda::citta},         {"Provincia", &ClienteScheda::provincia},
                 {"Piva", &ClienteScheda::piva},           {"CodFis", &ClienteScheda::codFis},
                 {"InfoTel", &ClienteScheda::infoTel},     {"InfoCell", &ClienteScheda::infoCell}};
    for (const auto &f : campi)
        if (campo.compare(QLatin1String(f.campo), Qt::CaseInsensitive) == 0)
            return c.*(f.valore);
    // An unknown field name gives an empty string, just like a known field that is blank.
    return {};
}

} // namespace core
