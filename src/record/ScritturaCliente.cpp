/*
 * Looks up, checks and writes customer rows of TabellaContatti on behalf of the sheets. A save can
 * first narrow its fields with campiDaScrivere, then hands them to AggiungiCliente, which checks
 * the field names and lets scrivi test the name and insert or update within one transaction.
 * Loading goes the other way: caricaCliente fills a ClienteScheda through a static column table,
 * and valoreCliente reads single fields back through that same table. One list of field names
 * limits both what is written and what valoreCliente gives out.
 */
#include "record/ScritturaCliente.h"

#include "record/CampiRecord.h"

#include <stdexcept>

namespace core {

namespace {

// The customer fields a sheet may write back; field names end up in SQL text,
// so nothing outside this list gets there.
const QStringList &campiScrivibili()
{
    // RagSociale is absent: it travels as its own argument, so that it meets the clash check, and
    // passing it among the fields throws.
    static const QStringList campi = {"Indirizzo", "Cap", "Citta", "Provincia", "Piva",
                                      "CodFis", "InfoTel", "InfoCell"};
    return campi;
}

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
    // A key that names no row counts as a new customer, just as 0 does, so the key returned may
    // differ from the one passed in.
    const bool esiste = indiceCliente != 0
        && db.scalare("SELECT 1 FROM TabellaContatti WHERE Indice = ?", {indiceCliente}).isValid();
    scriviNome = scriviNome || !esiste;
    // The check is skipped when the name is not written, so a stored customer can still save its
    // other fields whatever its name.
    if (scriviNome && nomeDiAltroCliente(db, ragSociale, indiceCliente))
        return {EsitoCliente::NomeDiAltroCliente, indiceCliente};

    db::Campi scritti;
    if (scriviNome)
        scritti.push_back({"RagSociale", ragSociale});
    for (const auto &c : campi)
        scritti.push_back({c.first, c.second});

    if (esiste) {
        // With the name kept and no fields given there is nothing to update, and the result is
        // still Scritto.
        if (!scritti.empty())
            db.aggiorna("TabellaContatti", "Indice", indiceCliente, scritti);
        return {EsitoCliente::Scritto, indiceCliente};
    }
    return {EsitoCliente::Scritto, db.inserisci("TabellaContatti", scritti)};
}

} // namespace

// Example: 7 is "Società Rossi" and 9 is "SOCIETÀ ROSSI". Saving 7 under its own name passes: 9
// matches by FOLD but not by NOCASE, which folds ASCII letters only, and 7 already holds the name.
// Renaming a customer "Bianchi" to either form clashes.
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
    // Checked before any database work, so a refused field name leaves no transaction open.
    soloCampiAmmessi(campi);
    if (db.inTransazione())
        return scrivi(db, indiceCliente, ragSociale, campi, scriviNome);

    // On its own the name check and the write must see the same table.
    db::Transazione t(db, true);
    const ScritturaCliente esito = scrivi(db, indiceCliente, ragSociale, campi, scriviNome);
    // Also reached on a name clash, when nothing was written; an exception from scrivi skips it.
    t.conferma();
    return esito;
}

CampiCliente campiDaScrivere(db::Database &db, qint64 indiceCliente, const CampiCliente &tutti,
                             const QStringList &cambiati)
{
    // The same test as in scrivi, so a row about to be inserted gets its full set of fields.
    const bool nuovo = indiceCliente == 0
        || !db.scalare("SELECT 1 FROM TabellaContatti WHERE Indice = ?", {indiceCliente}).isValid();
    CampiCliente campi;
    for (const auto &c : tutti)
        if (nuovo || cambiati.contains(c.first, Qt::CaseInsensitive))
            campi.append(c);
    return campi;
}

namespace {

const CampiRecord<ClienteScheda> &campiCliente()
{
    using C = ClienteScheda;
    static const CampiRecord<C> campi = [] {
        CampiRecord<C> c;
        c.chiave(&C::indice);
        c.testo("RagSociale", &C::ragSociale);
        c.testo("Indirizzo", &C::indirizzo);
        c.testo("Cap", &C::cap);
        c.testo("Citta", &C::citta);
        c.testo("Provincia", &C::provincia);
        c.testo("Piva", &C::piva);
        c.testo("CodFis", &C::codFis);
        c.testo("InfoTel", &C::infoTel);
        c.testo("InfoCell", &C::infoCell);
        c.voce("NumeroListino", Forma::Valore,
               [](const C &c) { return c.numeroListino ? QVariant(*c.numeroListino) : QVariant(); },
               [](C &c, const QVariant &v) {
                   // Null has to stay distinct from 0, which toLongLong would return for it,
                   // because 0 can be a real list number.
                   c.numeroListino = v.isNull() ? std::nullopt : std::optional<qint64>(v.toLongLong());
               });
        return c;
    }();
    return campi;
}

} // namespace

std::optional<ClienteScheda> caricaCliente(db::Database &db, qint64 indice)
{
    const db::Risultato r = db.query(
        QStringLiteral("SELECT ") + campiCliente().elenco() + QStringLiteral(" FROM TabellaContatti WHERE Indice = ?"),
        {indice});
    if (r.vuoto())
        return std::nullopt;
    // The column list and the reading come from the same table, so a field added there is both
    // selected and loaded.
    ClienteScheda c = campiCliente().leggi(r.prima());
    // Older cards stored an empty list box as 0.
    if (c.numeroListino == 0
        && !db.scalare("SELECT 1 FROM TabellaListino WHERE NumeroListino = 0 LIMIT 1").isValid())
        c.numeroListino.reset();
    return c;
}

QString valoreCliente(const ClienteScheda &c, const QString &campo)
{
    // Only the contact fields a sheet shows and writes back.
    if (!campiScrivibili().contains(campo, Qt::CaseInsensitive))
        return {};
    return campiCliente().valoreDi(c, campo).toString();
}

} // namespace core
