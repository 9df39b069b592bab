/*
 * Loads, checks, saves and deletes contracts with their equipment rows, and does the same work for
 * contract models and expiries; it also lists and totals the service calls linked to a contract.
 * Each kind of record has one list that ties columns to struct members, and reading, images for
 * saving and the layout in its Tracciato come from that list. A contract goes from carica() to the
 * sheet and back through salva(), which hands the loaded and the edited state to the core merge;
 * comeRegistrato() then brings the stored keys into the edited copy. Linked calls share one
 * condition between list and totals, with the values built by a separate function in the same
 * order.
 */
#include "contratti/Contratti.h"

#include "record/CampiRecord.h"
#include "record/DateScadenze.h"
#include "record/DatiScheda.h"
#include "record/Numerazione.h"
#include "record/Routines.h"
#include "record/ScritturaCliente.h"
#include "record/RigheStampa.h"
#include "contatti/Apparecchiature.h"

#include <cmath>
#include <stdexcept>

namespace contratti {

namespace {

const QString Tabella = QStringLiteral("TabellaContrattiAssistenza");
// Its number, its key and its browsing as every numbered sheet's.
const core::ArchivioScheda Archivio{"TabellaContrattiAssistenza", "NumeroContratto", ""};

// The contract's fields, each with the caption the sheet shows beside its box (boxes that
// share one caption by it whole; the keys behind the customer's and the model's names by
// those names).
const core::CampiRecord<Contratto> &campiContratto()
{
    using C = Contratto;
    using core::Vista;
    // Built at the first call and shared from then on. carica() reads through this list, and
    // immagine() and tracciato() are made from it, so a column added here reaches all three; a
    // column missing here is neither loaded nor saved.
    static const core::CampiRecord<C> campi = [] {
        core::CampiRecord<C> c;
        c.chiave(&C::indice);
        c.intero("NumeroContratto", &C::numeroContratto).detta(QStringLiteral("N.ro"));
        c.data("DataContratto", &C::dataContratto).detta(QStringLiteral("Data Contratto"));
        c.intero("IndiceContratto", &C::indiceContratto).detta(QStringLiteral("Nome Contratto"));
        c.testo("NomeContratto", &C::nomeContratto).detta(QStringLiteral("Nome Contratto"));
        c.intero("IndiceCliente", &C::indiceCliente).detta(QStringLiteral("Rag.Sociale"));
        c.testo("Cliente", &C::cliente).detta(QStringLiteral("Rag.Sociale"));
        c.testo("Indirizzo", &C::indirizzo).detta(QStringLiteral("Indirizzo"));
        // One caption covers the three boxes: a question names each apart.
        c.testo("Citta", &C::citta).detta(QStringLiteral("Cap/Comune/Pr")).nellaDomanda(QStringLiteral("Comune"));
        c.testo("Cap", &C::cap).detta(QStringLiteral("Cap/Comune/Pr")).nellaDomanda(QStringLiteral("Cap"));
        c.testo("Provincia", &C::provincia).detta(QStringLiteral("Cap/Comune/Pr"))
            .nellaDomanda(QStringLiteral("Provincia"));
        c.testo("Piva", &C::piva).detta(QStringLiteral("P.Iva"));
        c.data("Dal", &C::dal).detta(QStringLiteral("Dal"));
        // The end of validity follows the start and the duration.
        c.data("Al", &C::al).detta(QStringLiteral("Al")).calcolata();
        c.testo("DescrizioneContratto", &C::descrizioneContratto).detta(QStringLiteral("Descrizione Contratto"));
        c.testo("PrestazioniIncluse", &C::prestazioniIncluse).detta(QStringLiteral("Prestazioni Incluse"));
        c.testo("PrestazioniEscluse", &C::prestazioniEscluse).detta(QStringLiteral("Prestazioni Escluse"));
        c.testo("ObblighiCliente", &C::obblighiCliente).detta(QStringLiteral("Obblighi del Cliente"));
        c.testo("Clausole", &C::clausole).detta(QStringLiteral("Clausole"));
        c.spunta("Chiuso", &C::chiuso).detta(QStringLiteral("Chiuso"));
        c.testo("Saldato", &C::saldato).detta(QStringLiteral("Stato pagamento"));
        c.numero("Acconto", &C::acconto).detta(QStringLiteral("Acconto")).mostrata(Vista::Centesimi);
        c.numero("Prezzo", &C::prezzo).detta(QStringLiteral("Prezzo")).mostrata(Vista::Centesimi);
        c.testo("Stato", &C::stato).detta(QStringLiteral("Stato"));
        c.testo("DurataContratto", &C::durataContratto).detta(QStringLiteral("Durata"));
        c.testo("Note", &C::note).detta(QStringLiteral("Note"));
        return c;
    }();
    return campi;
}

// A covered piece of equipment, its columns by the grid's headings; the key and the order
// are the rows' own.
const core::CampiRecord<RigaApparecchiatura> &campiRiga()
{
    using A = RigaApparecchiatura;
    static const core::CampiRecord<A> campi = [] {
        core::CampiRecord<A> c;
        c.chiave(&A::indice);
        c.testo("Numero", &A::numero).detta(QStringLiteral("Num."));
        c.testo("CodiceArticolo", &A::codiceArticolo).detta(QStringLiteral("Cod.Articolo"));
        c.testo("Descrizione", &A::descrizione).detta(QStringLiteral("Descrizione"));
        c.testo("Matricola", &A::matricola).detta(QStringLiteral("Seriale"));
        // The link to the article has no caption, unlike the four texts above, yet it is read and
        // stored with the row.
        c.intero("IndiceArticolo", &A::indiceArticolo);
        return c;
    }();
    return campi;
}

// The customer's fields the contract shows carry the customer's names.
QString valoreCampoCliente(const Contratto &c, const QString &campo)
{
    // The lookup goes by column name, so each name in CampiClienteContratto must also be a field
    // of campiContratto().
    return campiContratto().valoreDi(c, campo).toString();
}

} // namespace

std::optional<Contratto> carica(db::Database &db, Selezione selezione, qint64 valore)
{
    // Header and rows from one moment of the archive.
    db::Transazione lettura(db);
    // What `valore` stands for depends on `selezione`; salva() reloads with PerIndice and the key.
    const auto r = core::rigaScheda(db, Archivio, selezione, valore);
    std::optional<Contratto> c;
    if (r) {
        c = campiContratto().leggi(*r);
        c->righe = righe(db, c->indice);
        // Taken inside the same transaction as the header and the rows, so the version belongs to
        // exactly the data returned.
        c->versione = db.versioneDati();
    }
    // Reached also when nothing was found; the caller then gets an empty result.
    lettura.conferma();
    return c;
}

bool esiste(db::Database &db, qint64 indice)
{
    return core::esisteScheda(db, Archivio, indice);
}

QString righeSql()
{
    // The key as second sort field gives rows with the same IndiceRiga a fixed order. The columns
    // named in campiRiga() have to stay in this SELECT.
    return QStringLiteral("SELECT Indice, IndiceAssociato, IndiceRiga, Numero, CodiceArticolo, Descrizione, "
                          "Matricola, IndiceArticolo FROM TabellaAssociataContratti WHERE IndiceAssociato = ? "
                          "ORDER BY IndiceRiga, Indice");
}

std::vector<RigaApparecchiatura> righe(db::Database &db, qint64 indice)
{
    std::vector<RigaApparecchiatura> elenco;
    const db::Risultato r = db.query(righeSql(), {indice});
    for (int i = 0; i < r.conta(); ++i)
        elenco.push_back(campiRiga().leggi(r.riga(i)));
    return elenco;
}

qint64 numeroProposto(db::Database &db)
{
    return core::numeroProposto(db, Archivio);
}

bool numeroLibero(db::Database &db, qint64 numero, qint64 indice)
{
    return core::numeroLibero(db, Archivio, numero, indice);
}

int mesiDurata(const QString &durata)
{
    // Text that is no number and values beyond a million either way give -1; the limit also keeps
    // the conversion to int in range. Halves go to the even month: "2,5" read as 2.5 gives 2, and
    // 3.5 gives 4. A negative number within the limit comes back as it is, so callers must test
    // for less than 0 and not for -1 alone.
    const auto n = LeggiNumero(durata);
    if (!n)
        return -1;
    const double arrotondato = std::nearbyint(*n); // half to even
    if (arrotondato > 1e6 || arrotondato < -1e6)
        return -1;
    return int(arrotondato);
}

QDate fineValidita(const QDate &dal, const QString &durata)
{
    const int mesi = mesiDurata(durata);
    // Any negative count means no date. A duration of 0 is accepted and passed on.
    return mesi < 0 ? QDate() : CalcolaDataScadenza(dal, mesi);
}

namespace {

core::SchedaDaSalvare daSalvare(const Contratto &c)
{
    // Reduces a contract to what the core needs for its checks: key, number, customer and the
    // customer's fields as pairs of name and value. The check before saving, the length check and
    // the save itself all use this same extract, so they judge the same data.
    core::SchedaDaSalvare s;
    s.indice = c.indice;
    s.numero = c.numeroContratto;
    s.indiceCliente = c.indiceCliente;
    s.cliente = c.cliente;
    for (const QString &campo : CampiClienteContratto)
        s.campiCliente.append({campo, valoreCampoCliente(c, campo)});
    s.campiClienteCambiati = c.campiClienteCambiati;
    return s;
}

} // namespace

core::Esito verificaSalvataggio(db::Database &db, const Contratto &c)
{
    return core::verificaSalvataggio(db, Archivio, daSalvare(c));
}

Eccedenza testoTroppoLungo(db::Database &db, const Contratto &c)
{
    const QString con = QStringLiteral("TabellaContatti");
    // The customer fields that this save would also write to the contact's record. They need a
    // length check of their own, because the contact's columns are in another table.
    const core::CampiCliente cliente = core::campiClienteDaScrivere(db, daSalvare(c));
    // Each entry holds the box to report, the table, the column and the text. The customer's name
    // is entered twice, as it has to fit both the contract and the contact.
    std::vector<core::TestoDaScrivere> testi = {{"Cliente", Tabella, "Cliente", c.cliente}, {"Cliente", con, "RagSociale", c.cliente},
                                {"NomeContratto", Tabella, "NomeContratto", c.nomeContratto}};
    // Each box is named as its field.
    for (const QString &campo : CampiClienteContratto) {
        testi.push_back({campo, Tabella, campo, valoreCampoCliente(c, campo)});
        for (const auto &scritto : cliente)
            if (scritto.first == campo)
                testi.push_back({campo, con, campo, scritto.second});
    }
    testi.push_back({"Saldato", Tabella, "Saldato", c.saldato});
    testi.push_back({"Stato", Tabella, "Stato", c.stato});
    testi.push_back({"DurataContratto", Tabella, "DurataContratto", c.durataContratto});
    // All texts of the rows are reported under the one name of the grid, so the result does not
    // tell which row is too long.
    for (const auto &r : c.righe)
        for (const auto &[campo, valore] : {std::pair{"Numero", r.numero}, std::pair{"CodiceArticolo", r.codiceArticolo},
                                            std::pair{"Descrizione", r.descrizione},
                                            std::pair{"Matricola", r.matricola}})
            testi.push_back({"RigheArt", "TabellaAssociataContratti", campo, valore});
    // The first text that does not fit is reported, so the order of the list decides which one the
    // user hears of: the contract's own boxes come before the equipment rows.
    return core::primoTestoTroppoLungo(testi, &db);
}

namespace {

// The end of validity over the start and the duration, as the sheet works it out; a
// duration it cannot read leaves it as it is.
void ricalcola(db::Campi &testata, const core::Immagine &)
{
    // The end depends on two fields that can be changed separately, so it is worked out from the
    // values in `testata` as they stand now. If either field is missing there, or the duration is
    // empty, the end already present is kept.
    const QVariant *dal = core::valoreDi(testata, QStringLiteral("Dal"));
    const QVariant *durata = core::valoreDi(testata, QStringLiteral("DurataContratto"));
    if (!dal || !durata || durata->toString().isEmpty())
        return;
    const QDate al = fineValidita(dal->toDate(), durata->toString());
    if (!al.isValid())
        return;
    // Looked up again by name because the earlier lookup gives read-only access. If `testata` has
    // no "Al", nothing is added.
    for (auto &c : testata)
        if (c.nome == QLatin1String("Al"))
            c.valore = core::dataONull(al);
}

} // namespace

const core::Tracciato &tracciato()
{
    // Describes for the core how a contract is laid out: the header table with its fields, then
    // the dependent rows with their link and order columns. Expiries are not among the parts, so
    // saving a contract does not carry them and elimina() has to name them itself.
    static const core::Tracciato t = [] {
        core::Tracciato t;
        t.tabella = Tabella;
        t.campi = campiContratto().descrizione();
        // Attaches the rule for the end of validity to the layout, so that the core can apply it
        // to the header's fields.
        t.ricalcola = ricalcola;
        core::Tracciato::Parte p;
        p.tabella = QStringLiteral("TabellaAssociataContratti");
        p.legame = QStringLiteral("IndiceAssociato");
        p.ordine = QStringLiteral("IndiceRiga");
        p.nome = QStringLiteral("Apparecchiature incluse");
        p.campoDescrittivo = QStringLiteral("Descrizione");
        p.campi = campiRiga().descrizione();
        // Equipment is part 0. immagine() gives its rows in the same position and comeRegistrato()
        // asks for part 0, so a further part must be added in the same order in all three.
        t.parti = {p};
        return t;
    }();
    return t;
}

core::Immagine immagine(const Contratto &c, qint64 indiceCliente)
{
    // The customer's key comes as its own argument and replaces the one in the contract. The
    // change is made on a copy, so the caller's contract keeps its key.
    Contratto scritto = c;
    scritto.indiceCliente = indiceCliente;
    return {campiContratto().scritti(scritto), {campiRiga().immagine(c.righe)}};
}

Salvataggio salva(db::Database &db, const std::optional<Contratto> &base, const Contratto &c,
                  const core::Scelte &scelte)
{
    // Gathers what the generic save needs to know about a contract. It is built once, so its
    // functions hold no database and get it at each call. Loading goes through carica(), which
    // brings the stored contract together with its rows and version.
    static const core::DescrizioneScheda<Contratto> descrizione{
        Archivio, tracciato, immagine, [](db::Database &d, qint64 k) { return carica(d, Selezione::PerIndice, k); },
        daSalvare};
    return core::salvaFondendo<Contratto>(db, descrizione, base, c, scelte);
}

Contratto comeRegistrato(Contratto c, const Salvataggio &salvato)
{
    // The header comes first, because its result is needed to settle the keys of the rows. The
    // contract was passed by value, so the caller's copy changes just if the result is assigned
    // back.
    const bool anew = core::comeRegistrata(c, salvato);
    core::chiaviRegistrate(c.righe, salvato, 0, anew);
    return c;
}

core::Eliminazione elimina(db::Database &db, qint64 indice)
{
    // The equipment rows are known to the layout as a part, the expiries are not. Without this
    // extra statement they would stay behind, pointing to a contract that is gone.
    return core::eliminaRecord(db, tracciato(), indice,
                        {{QStringLiteral("DELETE FROM TabellaScadenzeContratti WHERE IndiceAssociato = ?"), {indice}}});
}

namespace {

const core::CampiRecord<Modello> &campiModello()
{
    using M = Modello;
    // The same scheme as for contracts, but without captions. A model shares these texts with a
    // contract under the same column names.
    static const core::CampiRecord<M> campi = [] {
        core::CampiRecord<M> c;
        c.chiave(&M::indice);
        c.testo("NomeContratto", &M::nomeContratto);
        c.testo("DescrizioneContratto", &M::descrizioneContratto);
        c.testo("PrestazioniIncluse", &M::prestazioniIncluse);
        c.testo("PrestazioniEscluse", &M::prestazioniEscluse);
        c.testo("Clausole", &M::clausole);
        c.testo("ObblighiCliente", &M::obblighiCliente);
        return c;
    }();
    return campi;
}

} // namespace

std::optional<Modello> modello(db::Database &db, qint64 indice)
{
    // A model that has been deleted gives an empty result, not an empty model.
    const db::Risultato r = db.query("SELECT * FROM TabellaContratti WHERE Indice = ?", {indice});
    if (r.vuoto())
        return std::nullopt;
    return campiModello().leggi(r.prima());
}

qint64 salvaModello(db::Database &db, const Modello &m)
{
    // No loaded state is passed, so there is no base to compare the edited model with. The result
    // is the key the core reports for the saved record.
    return core::salvaRecord(db, tracciatoModello(), campiModello(), m.indice, std::nullopt, m, {}).indice;
}

const core::Tracciato &tracciatoModello()
{
    static const core::Tracciato t = core::tracciatoDi(QStringLiteral("TabellaContratti"), campiModello().descrizione());
    return t;
}

void eliminaModello(db::Database &db, qint64 indice)
{
    core::eliminaRecord(db, tracciatoModello(), indice);
}

bool esisteModello(db::Database &db, const QString &nomeContratto)
{
    // The constant 1 is selected so that a matching row gives a valid value whatever its columns
    // hold. Models can share a name, and one match is enough.
    return db.scalare("SELECT 1 FROM TabellaContratti WHERE NomeContratto = ? LIMIT 1", {nomeContratto}).isValid();
}

QString scadenzeSql()
{
    // The months are stored as text, so they are sorted by their numeric value: "2" comes before
    // "12", which plain text order would reverse. val() is not built into SQLite, so the statement
    // needs a connection on which it is registered.
    return QStringLiteral("SELECT Indice, IndiceAssociato, Scadenza, DescrizioneScadenza FROM TabellaScadenzeContratti "
                          "WHERE IndiceAssociato = ? ORDER BY val(Scadenza), Indice");
}

bool esisteScadenza(db::Database &db, qint64 indiceScadenza)
{
    return db.scalare("SELECT 1 FROM TabellaScadenzeContratti WHERE Indice = ?", {indiceScadenza}).isValid();
}

namespace {

const core::CampiRecord<Scadenza> &campiScadenza()
{
    static const core::CampiRecord<Scadenza> campi = [] {
        core::CampiRecord<Scadenza> c;
        c.chiave(&Scadenza::indice);
        c.testo("Scadenza", &Scadenza::scadenza).detta(QStringLiteral("Mesi"));
        c.testo("DescrizioneScadenza", &Scadenza::descrizione).detta(QStringLiteral("Descrizione"));
        return c;
    }();
    return campi;
}

// An expiry as it is written, under its contract.
db::Campi campiScadenza(qint64 indiceContratto, const Scadenza &s)
{
    // The link to the contract comes first and the expiry's own fields follow, the same sequence
    // as in tracciatoScadenza().
    db::Campi campi = {{"IndiceAssociato", indiceContratto}};
    for (auto &c : campiScadenza().scritti(s))
        campi.push_back(std::move(c));
    return campi;
}

} // namespace

const core::Tracciato &tracciatoScadenza()
{
    static const core::Tracciato t = [] {
        core::Tracciato t;
        t.tabella = QStringLiteral("TabellaScadenzeContratti");
        // The contract it belongs to first, as its image writes it.
        t.campi = {{QStringLiteral("IndiceAssociato"), core::Forma::Intero, {}}};
        for (auto &d : campiScadenza().descrizione())
            t.campi.push_back(std::move(d));
        return t;
    }();
    return t;
}

core::Salvataggio salvaScadenza(db::Database &db, qint64 indiceContratto, const std::optional<Scadenza> &base,
                                const Scadenza &mostrata, const Scadenza &mia, const core::Scelte &scelte)
{
    const core::Tracciato &tracciato = tracciatoScadenza();
    // Every image in this function is made here with the same contract key, so the link cannot
    // appear as a difference between them.
    const auto immagine = [indiceContratto](const Scadenza &s) {
        return core::Immagine{campiScadenza(indiceContratto, s), {}};
    };
    core::PassiSalvataggio passi;
    passi.controlla = [&](qint64 &) -> std::optional<core::Salvataggio> {
        // The contract may have been deleted from another workstation while its expiry was being
        // edited. The save stops here, before an expiry without a contract can be written.
        if (!db.scalare("SELECT 1 FROM TabellaContrattiAssistenza WHERE Indice = ?", {indiceContratto}).isValid())
            return core::fermata(core::Esito::Fermata, mia.indice);
        return std::nullopt;
    };
    passi.daFondere = [&](qint64) {
        std::optional<core::Immagine> registrata;
        // A new expiry has key 0 and nothing stored to compare with. An existing key whose row has
        // gone also leaves `registrata` empty, but the key passed on below still tells the two
        // cases apart.
        if (mia.indice != 0) {
            const db::Risultato r = db.query(QStringLiteral("SELECT ") + campiScadenza().elenco()
                                                 + QStringLiteral(" FROM TabellaScadenzeContratti WHERE Indice = ?"),
                                             {mia.indice});
            if (!r.vuoto())
                registrata = immagine(campiScadenza().leggi(r.prima()));
        }
        core::DaFondere f{mia.indice, std::nullopt, immagine(mia), registrata};
        // `base` is the expiry as loaded and `mostrata` the expiry as the window first showed it.
        // Without a base neither is passed on, and `mostrata` is ignored.
        if (base) {
            f.caricata = immagine(*base);
            f.mostrata = immagine(mostrata);
        }
        return f;
    };
    return core::salvaRecord(db, tracciato, scelte, passi);
}

void eliminaScadenza(db::Database &db, qint64 indiceScadenza)
{
    core::eliminaRecord(db, tracciatoScadenza(), indiceScadenza);
}

QString noteScadenze(db::Database &db, qint64 indiceContratto)
{
    QString testo;
    // One line per expiry in the order they were entered, by key, and not by months as in
    // scadenzeSql().
    db.scorri("SELECT Scadenza, DescrizioneScadenza FROM TabellaScadenzeContratti WHERE IndiceAssociato = ? "
              "ORDER BY Indice",
              {indiceContratto}, [&](const db::RigaCorrente &r) {
                  const QString scadenza = r.testo(0);
                  // The gap depends on the length of the months: "6" gets 10 blanks, so the
                  // description starts after 11 characters, and "12" gets 8, so it starts after
                  // 10. Each line, the last included, ends with a single carriage return and no
                  // line feed.
                  testo += scadenza + QString(scadenza.size() == 1 ? 10 : 8, QLatin1Char(' ')) + r.testo(1)
                           + QChar(13);
              });
    return testo;
}

void CompilaNoteScadenze(db::Database &db, qint64 indiceContratto)
{
    // The text is put together inside the write transaction, so no other workstation can change an
    // expiry between the reading and the update.
    db::Transazione t(db, true);
    db.esegui("UPDATE TabellaContrattiAssistenza SET NoteScadenze = ? WHERE Indice = ?",
              {noteScadenze(db, indiceContratto), indiceContratto});
    t.conferma();
}

bool EsistenzaArticoli(db::Database &db, qint64 indiceContratto)
{
    return db.scalare("SELECT 1 FROM TabellaAssociataContratti WHERE IndiceAssociato = ? LIMIT 1", {indiceContratto})
        .isValid();
}

std::vector<ApparecchiaturaOfferta> apparecchiatureCliente(db::Database &db, qint64 cliente)
{
    std::vector<ApparecchiaturaOfferta> elenco;
    // At most 100 pieces are offered, by description and then by key. The shared condition brings
    // its own placeholders, so it has to go together with the values made for it.
    db.scorri(QStringLiteral("SELECT DescrizioneArticolo, IndiceArticolo, Seriale, CodiceArticolo "
                             "FROM TabellaMovimentiArticoli WHERE ")
                  + contatti::CondizioneApparecchiatureAttuali
                  + QStringLiteral(" ORDER BY DescrizioneArticolo, Indice LIMIT 100"),
              contatti::valoriApparecchiatureAttuali(cliente), [&](const db::RigaCorrente &r) {
                  // Read by position, so the order of the SELECT must remain description, article
                  // key, serial number, article code.
                  elenco.push_back({r.testo(0), qint64(r.numero(1)), r.testo(2), r.testo(3)});
              });
    return elenco;
}

std::optional<ApparecchiaturaOfferta> apparecchiaturaCliente(db::Database &db, qint64 cliente, qint64 indiceArticolo)
{
    QVariantList valori = contatti::valoriApparecchiatureAttuali(cliente);
    // Added last because its placeholder follows those of the shared condition.
    valori << indiceArticolo;
    // If the customer has several pieces of the same article, the one with the lowest key is
    // taken.
    const db::Risultato r = db.query(QStringLiteral("SELECT DescrizioneArticolo, IndiceArticolo, Seriale, CodiceArticolo "
                                                    "FROM TabellaMovimentiArticoli WHERE ")
                                         + contatti::CondizioneApparecchiatureAttuali
                                         + QStringLiteral(" AND TabellaMovimentiArticoli.IndiceArticolo = ? "
                                                          "ORDER BY Indice LIMIT 1"),
                                     valori);
    if (r.vuoto())
        return std::nullopt;
    const db::Riga riga = r.prima();
    return ApparecchiaturaOfferta{riga.testo("DescrizioneArticolo"), riga.intero("IndiceArticolo"),
                                  riga.testo("Seriale"), riga.testo("CodiceArticolo")};
}

namespace {

// One condition for the list and the totals: contract number and period as dates.
// A contract links few calls, whatever the statistics of a file say (in a firm that links
// none they say the link matches every call, and the totals read every call instead).
QString condizioneCollegati(const Collegati &c)
{
    // likelihood() returns its first argument unchanged: it tells SQLite's planner that about one
    // row in a thousand matches and has no effect on which calls are found.
    QString s = QStringLiteral("likelihood(TabellaInterventi.NumeroContrattoAssociato = ?, 0.001)");
    // date() drops the time, so both ends of the period are included: a call at 15:00 on the last
    // day still counts. An invalid date adds no condition, and interventiValori() must then add no
    // value.
    if (c.da.isValid())
        s += QStringLiteral(" AND date(TabellaInterventi.Data) >= ?");
    if (c.a.isValid())
        s += QStringLiteral(" AND date(TabellaInterventi.Data) <= ?");
    return s;
}

std::optional<double> sommaONull(const db::Riga &r, const char *campo)
{
    // Keeps a sum over nothing apart from a sum that is really 0, so the caller can show the two
    // differently.
    if (r.isNull(campo))
        return std::nullopt;
    return r.numero(campo);
}

} // namespace

QVariantList interventiValori(const Collegati &c)
{
    // The order follows the placeholders of condizioneCollegati(): number, start, end. The two
    // functions test the same dates and have to be changed together.
    QVariantList v{c.numeroContratto};
    if (c.da.isValid())
        v << db::testoData(c.da);
    if (c.a.isValid())
        v << db::testoData(c.a);
    return v;
}

QString interventiSql(const Collegati &c)
{
    // Uses the same condition as totaliCollegati(), so the sums cover exactly the calls listed.
    // The newest come first, and the key orders calls with the same date.
    return QStringLiteral("SELECT Indice, NumeroIntervento, Data, Cliente, PrezzoDocumento, Saldato "
                          "FROM TabellaInterventi WHERE ")
           + condizioneCollegati(c) + QStringLiteral(" ORDER BY Data DESC, Indice DESC");
}

TotaliCollegati totaliCollegati(db::Database &db, const Collegati &c)
{
    const QString condizione = condizioneCollegati(c);
    // The expenses are summed in a subquery of their own. Joined to the calls they would repeat
    // each call once per expense: a call of 100 with three expenses would add 300 to the total.
    // The condition therefore appears twice in the text, and its values are passed twice, so a
    // number with both dates makes six.
    const db::Risultato r = db.query(
        QStringLiteral("SELECT SUM(DurataIntervento) AS Ore, SUM(CompensiDeiTecnici) AS Compensi, "
                       "SUM(PrezzoDeiTecnici) AS PrezzoTecnici, SUM(PrezzoDocumento) AS Interventi, "
                       "(SELECT SUM(Spesa) FROM TabellaAssociataRiferimenti WHERE Tipo = 'Intervento' AND "
                       "IndiceAssociato IN (SELECT Indice FROM TabellaInterventi WHERE ")
            + condizione + QStringLiteral(")) AS Riferimenti FROM TabellaInterventi WHERE ") + condizione,
        interventiValori(c) + interventiValori(c));
    const db::Riga riga = r.prima();
    // The values are assigned by position, so this order has to match the members of
    // TotaliCollegati.
    return {sommaONull(riga, "Ore"), sommaONull(riga, "Compensi"), sommaONull(riga, "PrezzoTecnici"),
            sommaONull(riga, "Interventi"), sommaONull(riga, "Riferimenti")};
}

QStringList righeStampaCollegati(const StampaCollegati &s, const std::vector<QStringList> &righe,
                                 const QList<int> &larghezze, const QDate &oggi)
{
    QStringList linee = {QStringLiteral("Data di Stampa: ") + TestoData(oggi), QString(),
                         QStringLiteral("Interventi associati al contratto N°: ") + s.numeroContratto};
    // Either date is enough for the line, and both are printed as typed. The totals also arrive as
    // finished text; just the euro sign is put before the amounts here.
    if (!s.daData.isEmpty() || !s.aData.isEmpty())
        linee << QStringLiteral("Interventi dal: ") + s.daData + QStringLiteral(" al: ") + s.aData;
    linee << Stampe::righello();
    linee << Stampe::righeTabella(righe, larghezze);
    linee << Stampe::righello() << QString() << QStringLiteral("Totale Ore: ") + s.totaleOre
          << QStringLiteral("Totale Riferimenti: € ") + s.totaleRiferimenti
          << QStringLiteral("Totale Tecnici: € ") + s.totaleTecnici
          << QStringLiteral("Totale: € ") + s.totaleInterventi;
    return linee;
}

} // namespace contratti
