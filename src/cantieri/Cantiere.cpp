/*
 * Loads, checks, saves and deletes job sites together with their days. A site is one record; a day
 * is a set of rows sharing site key, date and title: a header row with the note, then rows of four
 * kinds. Field lists built once say how each record is read, written and compared. To save, salva
 * builds images of the sheet as loaded, the sheet as edited and the stored data, all with the same
 * order of parts, and core merges them. Hooks around the merge repeat the conflict checks, settle
 * the amounts and bring the day's rows under one date, title and note.
 */
#include "cantieri/Cantiere.h"

#include "record/CampiRecord.h"
#include "record/ControlliValori.h"
#include "record/DatiScheda.h"
#include "record/Numerazione.h"
#include "record/Routines.h"
#include "record/ScritturaCliente.h"

#include <cmath>
#include <unordered_map>

namespace cantieri {

namespace {

const QString Tabella = QStringLiteral("TabellaCantieri");
const QString TabellaGiorni = QStringLiteral("TabellaAssociataCantieri");
// The job sites count by their job number; their days are rows of their own table.
const core::ArchivioScheda Cantieri{"TabellaCantieri", "NumeroCommessa", ""};

// A Null in any field loads as empty: nothing of the sheet shown before stays.
const core::CampiRecord<Cantiere> &campiCantiere()
{
    using C = Cantiere;
    // Built at the first call and shared afterwards, so reading, writing and the merge description
    // all follow one list.
    static const core::CampiRecord<C> campi = [] {
        core::CampiRecord<C> c;
        c.chiave(&C::indice);
        c.intero("NumeroCommessa", &C::numeroCommessa).detta(QStringLiteral("N° COMMESSA"));
        // The customer's key follows the name (core::chiaveDelCliente).
        c.intero("IndiceCliente", &C::indiceCliente).detta(QStringLiteral("CLIENTE")).calcolata();
        c.testo("Cliente", &C::cliente).detta(QStringLiteral("CLIENTE"));
        c.data("DataInizio", &C::dataInizio).detta(QStringLiteral("DATA INIZIO"));
        c.testo("Stato", &C::stato).detta(QStringLiteral("STATO"));
        c.testo("Telefono", &C::telefono).detta(QStringLiteral("TELEFONO"));
        c.testo("Cellulare", &C::cellulare).detta(QStringLiteral("CELLULARE"));
        c.testo("Indirizzo", &C::indirizzo).detta(QStringLiteral("INDIRIZZO"));
        // The sum of the two prices beside it; a stored price the sheet only shows stays.
        c.importo("Prezzo", &C::prezzo).detta(QStringLiteral("PREZZO COMMESSA")).digitabileSulCalcolo();
        c.testo("Informazioni", &C::informazioni).detta(QStringLiteral("INFORMAZIONI"));
        c.testo("Contratto", &C::contratto).detta(QStringLiteral("CONTRATTO"));
        c.importo("PrezzoContratto", &C::prezzoContratto).detta(QStringLiteral("PREZZO"))
            .nellaDomanda(QStringLiteral("Prezzo del contratto"));
        c.testo("Variante", &C::variante).detta(QStringLiteral("VARIANTE"));
        c.importo("PrezzoVariante", &C::prezzoVariante).detta(QStringLiteral("PREZZO"))
            .nellaDomanda(QStringLiteral("Prezzo della variante"));
        c.intero("Lucchetto", &C::lucchetto).detta(QStringLiteral("BLOCCA SCHEDA CANTIERE"));
        return c;
    }();
    return campi;
}

// Works on a copy because the customer's key may come from the save itself: a customer just added
// has a key the sheet does not hold yet.
db::Campi campiTestata(const Cantiere &c, qint64 indiceCliente)
{
    Cantiere scritto = c;
    scritto.indiceCliente = indiceCliente;
    return campiCantiere().scritti(scritto);
}

// The day's parts: its header row, then the rows of each kind.
constexpr size_t PartiGiorno = 1 + Generi.size();
// Part 0 is the header row, so each kind moves up by one: Tecnici, index 0, is part 1 and
// Collaboratori, index 3, is part 4. Images and description must keep this order.
size_t parteDi(Genere genere) { return 1 + size_t(genere); }

// A day row's fields: every kind reads them all; technicians write hours, vehicles and
// tools their unit and quantity, invoices and collaborators an amount only.
const core::CampiRecord<RigaGiorno> &campiRiga(Genere genere)
{
    using G = RigaGiorno;
    const auto elenco = [](Genere genere) {
        const bool conQuantita = genere == Genere::Tecnici || genere == Genere::Materiali;
        const bool tecnici = genere == Genere::Tecnici;
        core::CampiRecord<G> c;
        c.chiave(&G::indice);
        // Each field under its grid's column heading.
        static const char *const nomi[] = {"Tecnico", "Articolo", "Descrizione", "Collaboratori"};
        c.testo("Descrizione", &G::descrizione).detta(QString::fromUtf8(nomi[size_t(genere)]));
        // A technician row writes the unit "Ore" whatever the row holds, while reading still loads
        // the stored text.
        if (tecnici)
            c.voce("UM", core::Forma::Testo, [](const G &) { return QVariant(QStringLiteral("Ore")); },
                   [](G &r, const QVariant &v) { r.um = v.toString(); });
        else
            c.testo("UM", &G::um).soloLettura(!conQuantita).detta(QStringLiteral("UM"));
        c.numero("Qta", &G::qta).soloLettura(!conQuantita).detta(tecnici ? QStringLiteral("Ore") : QStringLiteral("Q.tà"));
        // The grids show the prices to the cent.
        c.numero("PrezzoUnitario", &G::prezzoUnitario)
            .soloLettura(!conQuantita)
            .detta(tecnici ? QStringLiteral("Prezzo/H") : QStringLiteral("Prezzo U."))
            .mostrata(core::Vista::Centesimi);
        // Hours or quantity by the unit price, which the user may type over.
        auto &totale =
            c.numero("PrezzoTotale", &G::prezzoTotale).detta(QStringLiteral("Totale")).mostrata(core::Vista::Centesimi);
        if (conQuantita)
            totale.digitabileSulCalcolo();
        return c;
    };
    // Indexed by Genere, so the order of these entries must follow the enum.
    static const std::array<core::CampiRecord<G>, 4> campi = {elenco(Genere::Tecnici), elenco(Genere::Materiali),
                                                              elenco(Genere::Spese), elenco(Genere::Collaboratori)};
    return campi[size_t(genere)];
}

// The rows of a day: the day they are stored under, its header rows (key and note; older
// files may hold two), then the rows of each kind.
struct RigheGiorno {
    Giorno giorno;
    std::vector<std::pair<qint64, QString>> intestazioni;
    std::array<std::vector<RigaGiorno>, 4> righe;   // by Genere
};

// Reads the whole day in one query and sorts the rows out by Tipo. Columns 0 and 1 are the kind
// and the note; the field list starts at column 2 with the row's key.
RigheGiorno righeRegistrate(db::Database &db, qint64 indiceCantiere, const Giorno &g)
{
    RigheGiorno giorno;
    giorno.giorno = g;
    // Every kind reads the same fields.
    const auto &campi = campiRiga(Genere::Materiali);
    db.scorri(QStringLiteral("SELECT Tipo, NoteGiorno, ") + campi.elenco()
                  + QStringLiteral(" FROM TabellaAssociataCantieri WHERE IndiceAssociatoCantiere = ? AND Giorno = ? "
                                   "AND Titolo = ? AND Tipo IN (?, ?, ?, ?, ?) ORDER BY IndiceRiga, Indice"),
              {indiceCantiere, db::testoData(g.data), g.titolo, TipoIntestazione, TipoTecnici, TipoMateriali,
               TipoSpese, TipoCollaboratori},
              [&](const db::RigaCorrente &r) {
                  const QString t = r.testo(0);
                  if (t == QLatin1String(TipoIntestazione)) {
                      // Every header row found is kept here; callers decide what to do with a
                      // second one.
                      giorno.intestazioni.push_back({r.intero(2), r.testo(1)});
                      return;
                  }
                  for (Genere genere : Generi)
                      if (t == tipo(genere))
                          giorno.righe[size_t(genere)].push_back(campi.leggi(r, 2));
              });
    return giorno;
}

// The day's own fields, on its header row.
db::Campi campiGiorno(const Giorno &g, const QString &nota)
{
    // An invalid date is written as null, not as an empty text.
    return {{"Giorno", g.data.isValid() ? QVariant(db::testoData(g.data)) : QVariant()},
            {"Titolo", g.titolo},
            {"NoteGiorno", nota}};
}

// The reverse of campiGiorno: a missing or unreadable field gives an invalid date or an empty
// title.
Giorno giornoDi(const db::Campi &intestazione)
{
    const QVariant *data = core::valoreDi(intestazione, QStringLiteral("Giorno"));
    const QVariant *titolo = core::valoreDi(intestazione, QStringLiteral("Titolo"));
    return {data ? db::leggiDataOra(*data).date() : QDate(), titolo ? titolo->toString() : QString()};
}

// The day as the merge sees it.
std::vector<std::vector<core::RigaImmagine>> partiGiorno(const RigheGiorno &g)
{
    // The result has one entry per part even when a part has no rows, so that images can be
    // compared position by position.
    std::vector<std::vector<core::RigaImmagine>> parti(PartiGiorno);
    for (const auto &[chiave, nota] : g.intestazioni)
        parti[0].push_back({chiave, campiGiorno(g.giorno, nota)});
    for (Genere genere : Generi)
        parti[parteDi(genere)] = campiRiga(genere).immagine(g.righe[size_t(genere)]);
    return parti;
}

// The day as the sheet holds it; its header row known by `intestazione`.
std::vector<std::vector<core::RigaImmagine>> righeDelGiorno(const GiornoDaSalvare &g, qint64 intestazione)
{
    // An `intestazione` of 0 gives a header row without a stored key, that is, a new one.
    return partiGiorno({g.giorno, {{intestazione, g.note}}, g.righe});
}

double numeroDi(const db::Campi &campi, const char *campo)
{
    // A field that is missing counts as 0, so the sums and products below need no special case.
    const QVariant *v = core::valoreDi(campi, QLatin1String(campo));
    return v ? v->toDouble() : 0;
}

// Replaces the value of a field already present; a field that is not in the list is not added.
void metti(db::Campi &campi, const char *campo, double valore)
{
    for (auto &c : campi)
        if (c.nome.compare(QLatin1String(campo), Qt::CaseInsensitive) == 0)
            c.valore = valore;
}

bool cambiato(const db::Campi &ora, const db::Campi &prima, const char *campo)
{
    // A missing field is compared as a null value, so missing on both sides means unchanged.
    const QVariant *a = core::valoreDi(ora, QLatin1String(campo));
    const QVariant *b = core::valoreDi(prima, QLatin1String(campo));
    return !core::ugualiValori(a ? *a : QVariant(), b ? *b : QVariant());
}

// The job price is the contract's price plus the variation's.
void ricalcolaPrezzo(db::Campi &testata, const core::Immagine &)
{
    // Runs on the merged record, so changes from two users both count: a contract price set to
    // 1000 here and a variation set to 200 elsewhere give 1200.
    metti(testata, "Prezzo", numeroDi(testata, "PrezzoContratto") + numeroDi(testata, "PrezzoVariante"));
}

// A day row's amount (hours or quantity by the unit price) where both sides changed it:
// it follows the merged row, unless one side typed its own amount over the product, which
// is that user's.
void importiDellaFusione(core::Immagine &fusa, const core::Immagine &prima, const core::Immagine &mia,
                         const core::Immagine &ora)
{
    // Half a cent of tolerance keeps rounding from passing for typing: 3 hours at 33.333 make
    // 99.999, and a stored 100.00 is still the product, while 95.00 was typed.
    const auto digitato = [](const db::Campi &r) {
        return std::abs(numeroDi(r, "PrezzoTotale") - numeroDi(r, "Qta") * numeroDi(r, "PrezzoUnitario")) >= 0.005;
    };
    // These are the two kinds with a quantity and a unit price; the others have an amount alone
    // and nothing to multiply.
    for (Genere genere : {Genere::Tecnici, Genere::Materiali}) {
        const size_t p = parteDi(genere);
        if (p >= fusa.righe.size() || p >= prima.righe.size() || p >= mia.righe.size() || p >= ora.righe.size())
            continue;
        // Each side's rows by key, once: a day holds thousands of them.
        const auto perChiave = [](const std::vector<core::RigaImmagine> &righe) {
            std::unordered_map<qint64, const db::Campi *> indice;
            indice.reserve(righe.size());
            // New rows have key 0, which does not identify them, so they are left out of the
            // index.
            for (const auto &r : righe)
                if (r.chiave)
                    indice.emplace(r.chiave, &r.campi);
            return indice;
        };
        const auto inPrima = perChiave(prima.righe[p]), inMia = perChiave(mia.righe[p]), inOra = perChiave(ora.righe[p]);
        const auto trova = [](const std::unordered_map<qint64, const db::Campi *> &righe, qint64 chiave) -> const db::Campi * {
            const auto i = righe.find(chiave);
            return i == righe.end() ? nullptr : i->second;
        };
        for (auto &f : fusa.righe[p]) {
            // A row is settled here only if it was in the loaded day and is still on both sides; a
            // new row, or one deleted by either side, stays as the merge left it.
            const db::Campi *b = f.chiave ? trova(inPrima, f.chiave) : nullptr;
            const db::Campi *m = b ? trova(inMia, f.chiave) : nullptr;
            const db::Campi *r = b ? trova(inOra, f.chiave) : nullptr;
            if (!m || !r || !cambiato(*m, *b, "PrezzoTotale") || !cambiato(*r, *b, "PrezzoTotale"))
                continue;
            // Say the row was 2 x 50. One side types 90 as the amount and the other makes the
            // quantity 3, storing 150: only the 90 differs from its product, so 90 stays. If
            // neither typed, with quantity 3 from one side and price 60 from the other, the merged
            // row gives 180. If both typed, the outcome of the merge is left alone.
            if (digitato(*m) != digitato(*r))
                metti(f.campi, "PrezzoTotale", numeroDi(digitato(*m) ? *m : *r, "PrezzoTotale"));
            else if (!digitato(*m))
                metti(f.campi, "PrezzoTotale", numeroDi(f.campi, "Qta") * numeroDi(f.campi, "PrezzoUnitario"));
        }
    }
}

bool stessoGiorno(const Giorno &a, const Giorno &b)
{
    // Titles that differ only in case name the same day here.
    return a.data == b.data && a.titolo.compare(b.titolo, Qt::CaseInsensitive) == 0;
}

// The day the row with that key belongs to now; none when the row is gone.
std::optional<Giorno> giornoDellaRiga(db::Database &db, qint64 indiceCantiere, qint64 chiave)
{
    // The site key is part of the condition, so a row of another site is not taken for this one.
    // Rows without a date belong to no day.
    std::optional<Giorno> trovato;
    db.scorri("SELECT Giorno, Titolo FROM TabellaAssociataCantieri WHERE Indice = ? AND "
              "IndiceAssociatoCantiere = ? AND Giorno IS NOT NULL",
              {chiave, indiceCantiere}, [&](const db::RigaCorrente &r) { trovato = Giorno{r.data(0), r.testo(1)}; });
    return trovato;
}

// A day is its header row, known by its key (an older file's day without one by its rows'):
// the date and title it is stored under now, whatever another workstation made of them since
// the sheet read it; none when it is gone.
std::optional<Giorno> giornoOra(db::Database &db, qint64 indiceCantiere, const GiornoDaSalvare &letto)
{
    // Two keys at most are tried, the header's first. If the header row was deleted, one other row
    // can still tell where the day went; without a header, two rows are tried.
    std::vector<qint64> chiavi;
    if (letto.indiceIntestazione != 0)
        chiavi.push_back(letto.indiceIntestazione);
    for (const auto &righe : letto.righe)
        for (const RigaGiorno &r : righe)
            if (r.indice != 0 && chiavi.size() < 2)
                chiavi.push_back(r.indice);
    for (qint64 chiave : chiavi)
        if (auto trovato = giornoDellaRiga(db, indiceCantiere, chiave))
            return trovato;
    return std::nullopt;
}

// A day written onto another stored day would mix two days' rows: refused. The day the
// sheet loaded, under the name another workstation gave it, is the same day.
bool giornoInConflitto(db::Database &db, qint64 indiceCantiere, const GiornoDaSalvare &g)
{
    // A day saved under the name it was loaded with cannot collide, so the database is not asked.
    if (g.caricato && stessoGiorno(*g.caricato, g.giorno))
        return false;
    // A site not stored yet has key 0 and no days to collide with.
    if (indiceCantiere == 0 || !giornoEsiste(db, indiceCantiere, g.giorno))
        return false;
    // The target day exists. It is acceptable only if it is the loaded day itself: if this sheet
    // renames "Scavi" to "Posa" and another workstation already did so, the row keys lead to
    // "Posa" and there is no conflict. A day that was not loaded is always one.
    const std::optional<Giorno> ora = g.caricato ? giornoOra(db, indiceCantiere, g) : std::nullopt;
    return !ora || !stessoGiorno(*ora, g.giorno);
}

core::CampiCliente campiCliente(db::Database &db, const Cantiere &c)
{
    // The customer counts as new when there is no key or when the key no longer finds a contact.
    // Otherwise the address goes to the contact only if the sheet flags it as changed, and an
    // empty list asks for no fields to be written.
    const bool nuovo = c.indiceCliente == 0
        || !db.scalare("SELECT 1 FROM TabellaContatti WHERE Indice = ?", {c.indiceCliente}).isValid();
    if (nuovo || c.indirizzoClienteCambiato)
        return {{"Indirizzo", c.indirizzo}};
    return {};
}

} // namespace

QString titoloColonna(Genere genere, const QString &campo)
{
    // The caption comes from the same list the merge uses, so headings and merge questions agree.
    // An unknown field gives an empty text.
    for (const auto &v : campiRiga(genere).voci())
        if (v.campo.compare(campo, Qt::CaseInsensitive) == 0)
            return v.didascalia;
    return {};
}

QString messaggioGiornoEsistente(const QDate &data, const QString &titolo)
{
    return QStringLiteral("IL GIORNO %1 - %2 ESISTE GIA': SELEZIONARLO DALL'ELENCO").arg(TestoData(data), titolo);
}

std::optional<Cantiere> carica(db::Database &db, Selezione selezione, qint64 valore)
{
    // A site that is not found gives no value, which is different from a site with empty fields.
    const auto r = core::rigaScheda(db, Cantieri, selezione, valore);
    if (!r)
        return std::nullopt;
    return campiCantiere().leggi(*r);
}

qint64 numeroProposto(db::Database &db)
{
    return core::numeroProposto(db, Cantieri);
}

bool numeroLibero(db::Database &db, qint64 numero, qint64 indice)
{
    return core::numeroLibero(db, Cantieri, numero, indice);
}

QString Giorno::testo() const
{
    return TestoData(data) + QStringLiteral(" - ") + titolo;
}

std::vector<Giorno> giorni(db::Database &db, qint64 indiceCantiere)
{
    std::vector<Giorno> elenco;
    for (GiornoInElenco &g : elencoGiorni(db, indiceCantiere))
        elenco.push_back(std::move(g.giorno));
    return elenco;
}

std::vector<GiornoInElenco> elencoGiorni(db::Database &db, qint64 indiceCantiere)
{
    std::vector<GiornoInElenco> elenco;
    // One entry per date and title. The key is the lowest header key, or the lowest of any row
    // when there is no header: header 12 with rows 9 and 15 gives 12, rows 9 and 15 alone give 9.
    db.scorri("SELECT Giorno, Titolo, coalesce(min(CASE WHEN Tipo = ? THEN Indice END), min(Indice)) "
              "FROM TabellaAssociataCantieri WHERE IndiceAssociatoCantiere = ? "
              "AND Giorno IS NOT NULL GROUP BY Giorno, Titolo ORDER BY Giorno, Titolo",
              {TipoIntestazione, indiceCantiere},
              [&](const db::RigaCorrente &r) { elenco.push_back({{r.data(0), r.testo(1)}, r.intero(2)}); });
    return elenco;
}

// Finds where a listed day is now: first by its key, which survives a renaming, then by the date
// and title listed, in case that row is gone but others remain. No value means the day no longer
// exists.
std::optional<Giorno> giornoDellElenco(db::Database &db, qint64 indiceCantiere, const GiornoInElenco &g)
{
    // Both lookups share one transaction and so see the same data. eliminaGiorno calls this with
    // its own transaction already open.
    db::Transazione lettura(db);
    std::optional<Giorno> ora = g.chiave != 0 ? giornoDellaRiga(db, indiceCantiere, g.chiave) : std::nullopt;
    if (!ora && giornoEsiste(db, indiceCantiere, g.giorno))
        ora = g.giorno;
    lettura.conferma();
    return ora;
}

QString nota(db::Database &db, qint64 indiceCantiere, const Giorno &g)
{
    if (!g.data.isValid())
        return {};
    // With two header rows the one with the lowest key gives the note; with none the result is an
    // empty text.
    return db.scalare("SELECT NoteGiorno FROM TabellaAssociataCantieri WHERE IndiceAssociatoCantiere = ? "
                      "AND Tipo = ? AND Giorno = ? AND Titolo = ? ORDER BY Indice LIMIT 1",
                      {indiceCantiere, TipoIntestazione, db::testoData(g.data), g.titolo})
        .toString();
}

// A row of any kind is enough: a day without a header row still exists.
bool giornoEsiste(db::Database &db, qint64 indiceCantiere, const Giorno &g)
{
    return db.scalare("SELECT 1 FROM TabellaAssociataCantieri WHERE IndiceAssociatoCantiere = ? AND Giorno = ? "
                      "AND Titolo = ? LIMIT 1",
                      {indiceCantiere, db::testoData(g.data), g.titolo})
        .isValid();
}

QString tipo(Genere genere)
{
    switch (genere) {
    case Genere::Tecnici: return QString::fromUtf8(TipoTecnici);
    case Genere::Materiali: return QString::fromUtf8(TipoMateriali);
    case Genere::Spese: return QString::fromUtf8(TipoSpese);
    case Genere::Collaboratori: return QString::fromUtf8(TipoCollaboratori);
    }
    return {};
}

// The first five columns are the same for every kind and the rest depend on it. The placeholders
// must stay in the order of valoriGriglia, and the sorting matches righeRegistrate, so grid and
// loaded rows follow the same order.
QString sqlGriglia(Genere genere)
{
    QString campi;
    switch (genere) {
    case Genere::Tecnici: campi = "Qta, PrezzoUnitario, PrezzoTotale"; break;
    case Genere::Materiali: campi = "UM, Qta, PrezzoUnitario, PrezzoTotale"; break;
    case Genere::Spese:
    case Genere::Collaboratori: campi = "PrezzoTotale"; break;
    }
    return QStringLiteral("SELECT Indice, IndiceAssociatoCantiere, IndiceRiga, Tipo, Descrizione, %1 "
                          "FROM TabellaAssociataCantieri WHERE IndiceAssociatoCantiere = ? AND Tipo = ? "
                          "AND Giorno = ? AND Titolo = ? ORDER BY IndiceRiga, Indice")
        .arg(campi);
}

// The null stands for the missing date because in SQL a comparison with null is never true.
QVariantList valoriGriglia(Genere genere, qint64 indiceCantiere, const Giorno &g)
{
    // A box that holds no date selects no row.
    return {indiceCantiere, tipo(genere), g.data.isValid() ? QVariant(db::testoData(g.data)) : QVariant(), g.titolo};
}

QString sqlInterventiAssociati()
{
    // The five columns match colonneInterventiAssociati by position, so the two must change
    // together.
    return QStringLiteral("SELECT Indice, NumeroIntervento, Data, Cliente, PrezzoDocumento FROM TabellaInterventi "
                          "WHERE NumeroCantiereAssociato = ? ORDER BY Data DESC, Indice DESC");
}

const std::vector<griglie::Colonna> &colonneInterventiAssociati()
{
    // The first column has width 0: it carries the call's key without showing it.
    static const std::vector<griglie::Colonna> colonne = {
        {QString(), 0},
        {QStringLiteral("N°"), 670, griglie::numeroPiuLargo()},
        {QStringLiteral("Data"), 1200, griglie::dataPiuLarga()},
        {QStringLiteral("Cliente"), 2700},
        {QStringLiteral("Prezzo"), 1000, griglie::importoPiuLargo()},
    };
    return colonne;
}

// The first check that fails decides the answer: number, then customer's name, then day. salva
// repeats these checks under its lock, so a good answer given earlier does not bind it.
Esito verificaSalvataggio(db::Database &db, const Cantiere &c, const std::optional<GiornoDaSalvare> &g)
{
    if (!numeroLibero(db, c.numeroCommessa, c.indice))
        return Esito::NumeroUsato;
    if (core::nomeDiAltroCliente(db, c.cliente, c.indiceCliente))
        return Esito::ClienteEsistente;
    if (g && giornoInConflitto(db, c.indice, *g))
        return Esito::GiornoEsistente;
    return Esito::Pronta;
}

GiornoDaSalvare caricaGiorno(db::Database &db, qint64 indiceCantiere, const Giorno &giorno)
{
    // Keeps the reading of the day in one transaction.
    db::Transazione lettura(db);
    RigheGiorno righe = righeRegistrate(db, indiceCantiere, giorno);
    lettura.conferma();
    GiornoDaSalvare g;
    g.giorno = giorno;
    // The same day is stored twice on purpose: `giorno` may be edited afterwards, while `caricato`
    // keeps the name under which the rows were found.
    g.caricato = giorno;
    // Without a header row the note stays empty, and giornoOra falls back on the keys of the other
    // rows.
    if (!righe.intestazioni.empty()) {
        g.indiceIntestazione = righe.intestazioni.front().first;
        g.note = righe.intestazioni.front().second;
    }
    g.righe = std::move(righe.righe);
    return g;
}

// Describes the site and one day for the merge. The parts come in the order of partiGiorno, header
// first, because images and description are matched by position. `letto` must be the day under
// which the rows are stored, since it selects them.
core::Tracciato tracciato(const Giorno &letto)
{
    core::Tracciato t;
    t.tabella = Tabella;
    t.campi = campiCantiere().descrizione();
    t.ricalcola = ricalcolaPrezzo;
    const QString giorno = letto.data.isValid() ? db::testoData(letto.data) : QString();
    // Each part by the caption of its box on the sheet (the window says which day).
    core::Tracciato::Parte intestazione;
    intestazione.tabella = TabellaGiorni;
    intestazione.legame = QStringLiteral("IndiceAssociatoCantiere");
    // The day's header row is the day: its date and title are its fields, merged like its note.
    intestazione.fissi = {{"IndiceRiga", 0}, {"Tipo", TipoIntestazione}};
    intestazione.nome = QStringLiteral("NOTE");
    core::DescrizioneCampo data;
    data.nome = QStringLiteral("Giorno");
    data.didascalia = QStringLiteral("GIORNO");
    core::DescrizioneCampo titolo;
    titolo.nome = QStringLiteral("Titolo");
    titolo.didascalia = QStringLiteral("TITOLO");
    core::DescrizioneCampo nota;
    nota.nome = QStringLiteral("NoteGiorno");
    nota.didascalia = QStringLiteral("NOTE DEL GIORNO");
    nota.vista = core::Vista::RigheLF;
    intestazione.campi = {data, titolo, nota};
    t.parti.push_back(intestazione);
    static const char *const nomi[] = {"TECNICI", "AUTOMEZZI / ATTREZZATURE", "FATTURE FORNITORI",
                                       "COLLABORATORI ESTERNI"};
    for (Genere genere : Generi) {
        // The copy supplies table and link; the other settings are replaced. Here date and title
        // are fixed values that pick the day's rows, whereas on the header row they are fields
        // that can change and be merged.
        core::Tracciato::Parte p = intestazione;
        p.fissi = {{"Titolo", letto.titolo}, {"Giorno", giorno}, {"Tipo", tipo(genere)}};
        p.ordine = QStringLiteral("IndiceRiga");
        p.nome = QString::fromLatin1(nomi[size_t(genere)]);
        p.campoDescrittivo = QStringLiteral("Descrizione");
        p.campi = campiRiga(genere).descrizione();
        t.parti.push_back(p);
    }
    return t;
}

// Fills in the hooks that core::salvaRecord calls. They share the local variables below by
// reference: `tracciato` sets the stored record and the day's present name, `daFondere` uses them
// to build the images, `primaDiScrivere` takes those and sets what `dopo` writes. Changing that
// order would leave a hook with default values.
Salvataggio salva(db::Database &db, const std::optional<CantiereCaricato> &base, const Cantiere &c,
                  const std::optional<GiornoDaSalvare> &g, const core::Scelte &scelte)
{
    core::PassiSalvataggio passi;
    // Inside the write lock: a second workstation saving the same number, day or record
    // waits, then finds what it stored.
    passi.controlla = [&](qint64 &indiceCliente) -> std::optional<Salvataggio> {
        const Esito esito = verificaSalvataggio(db, c, g);
        if (esito != Esito::Pronta)
            return core::fermata(esito, c.indice, c.indiceCliente);
        // If the customer was deleted after the sheet was loaded, the save stops until the choices
        // say to create it again. It then gets the address and both phone numbers, not just the
        // address.
        const bool clienteSparito = core::clienteCancellato(db, c.indiceCliente);
        if (clienteSparito && base && !scelte.clienteDiNuovo)
            return core::fermata(Esito::ClienteCancellato, c.indice, c.indiceCliente);
        core::CampiCliente datiCliente = campiCliente(db, c);
        if (clienteSparito && scelte.clienteDiNuovo)
            datiCliente = {{"Indirizzo", c.indirizzo}, {"InfoTel", c.telefono}, {"InfoCell", c.cellulare}};
        const core::ScritturaCliente cliente =
            core::AggiungiCliente(db, c.indiceCliente, c.cliente, datiCliente, !base || c.nomeClienteCambiato);
        if (cliente.esito == core::EsitoCliente::NomeDiAltroCliente)
            return core::fermata(Esito::ClienteEsistente, c.indice, c.indiceCliente);
        // This key, possibly a new one, goes into the site's fields through campiTestata.
        indiceCliente = cliente.indiceCliente;
        return std::nullopt;
    };

    // The day the sheet loaded, else the one its boxes name; its stored rows are read under
    // the date and title the day has now, and so described.
    const Giorno letto = g ? (g->caricato ? *g->caricato : g->giorno) : Giorno{};
    const core::Tracciato comeLetto = tracciato(letto);
    std::optional<Cantiere> registrata;
    // Stays equal to the loaded day unless the lookup below finds it renamed; the final update
    // selects its rows by it.
    Giorno attuale = letto;
    // Declared outside the hook because the hook returns a pointer to it.
    std::optional<core::Tracciato> comeOra;
    passi.tracciato = [&]() -> const core::Tracciato * {
        const GiornoDaSalvare *giornoLetto = nullptr;
        // The keys come from the day as loaded when it is the same day, as the sheet may have lost
        // rows since; otherwise from the sheet itself.
        if (g && g->caricato)
            giornoLetto = base && base->giorno && base->giorno->giorno == letto ? &*base->giorno : &*g;
        if (c.indice != 0)
            registrata = carica(db, c.indice);
        // If none of the day's keys is found any more, the loaded name is kept.
        if (registrata && giornoLetto)
            attuale = giornoOra(db, c.indice, *giornoLetto).value_or(letto);
        // A null pointer means the description of the loaded day still fits.
        if (attuale == letto)
            return nullptr;
        comeOra = tracciato(attuale);
        return &*comeOra;
    };

    std::optional<core::Immagine> ora;
    core::Immagine prima, mia;
    passi.daFondere = [&](qint64 indiceCliente) {
        if (registrata) {
            // The stored rows are read under the day's present name, or a day renamed elsewhere
            // would look emptied. Without a day the parts are there but empty, to keep the
            // positions.
            ora = core::Immagine{campiTestata(*registrata, registrata->indiceCliente),
                                 g ? partiGiorno(righeRegistrate(db, c.indice, attuale))
                                   : std::vector<std::vector<core::RigaImmagine>>(PartiGiorno)};
        }
        // Rows are known by their keys only against the day they were loaded from.
        const GiornoDaSalvare *giornoBase =
            base && base->giorno && g && base->giorno->giorno == letto ? &*base->giorno : nullptr;
        // With no sheet as loaded the sheet is written whole, as it stands.
        if (base) {
            prima.testata = campiTestata(base->cantiere, base->cantiere.indiceCliente);
            prima.righe = giornoBase ? righeDelGiorno(*giornoBase, giornoBase->indiceIntestazione)
                                     : std::vector<std::vector<core::RigaImmagine>>(PartiGiorno);
        }
        mia = core::Immagine{campiTestata(c, indiceCliente), std::vector<std::vector<core::RigaImmagine>>(PartiGiorno)};
        if (g) {
            // With no loaded day to compare with, the header row gets key 0 and the image goes
            // through core::comeNuova, so old row keys are not matched against another day.
            mia.righe = righeDelGiorno(*g, giornoBase ? giornoBase->indiceIntestazione : 0);
            if (!giornoBase)
                mia = core::comeNuova(mia, comeOra ? *comeOra : comeLetto);
        }
        return core::DaFondere{c.indice, base ? std::optional(prima) : std::nullopt, mia, ora};
    };

    // Starting values, used when no header row is left after the merge.
    QString notaGiorno = g ? g->note : QString();
    Giorno scritto = g ? g->giorno : Giorno{};
    passi.primaDiScrivere = [&](core::Decisione &d, qint64 &) -> std::optional<Salvataggio> {
        // These adjustments need all three images, so they are skipped for a new site, for a sheet
        // without its loaded state and for a record no longer stored.
        if (base && ora && d.indice != 0) {
            importiDellaFusione(d.fusa, prima, mia, *ora);
            core::chiaveDelCliente(d.fusa, mia, *ora);
        }
        if (g) {
            // A day has one header row, whatever is left of it after the merge.
            auto &intestazioni = d.fusa.righe[0];
            // A header is added, with key 0, only if other rows exist. A day left with neither is
            // not brought back.
            bool righe = false;
            for (Genere genere : Generi)
                righe = righe || !d.fusa.righe[parteDi(genere)].empty();
            if (intestazioni.size() > 1)
                intestazioni.resize(1);
            if (intestazioni.empty() && righe)
                intestazioni.push_back({0, campiGiorno(g->giorno, g->note)});
            if (!intestazioni.empty()) {
                // Taken from the merged header and not from the sheet, since another workstation's
                // date, title or note may have prevailed.
                notaGiorno = core::valoreDi(intestazioni.front().campi, "NoteGiorno")->toString();
                scritto = giornoDi(intestazioni.front().campi);
            }
        }
        return std::nullopt;
    };
    if (g)
        passi.dopo = [&](core::Decisione &, Salvataggio &fatto) {
            // Date, title and note belong to the day: every row of it carries them.
            const QString giorno = db::testoData(scritto.data);
            // Rows still under the day's present name are moved to the merged one. If "Scavi"
            // becomes "Posa", the merge has already changed the header, and this brings the
            // technicians and the rest along. IS NOT also works with nulls, where <> would give no
            // match, and leaves rows that are already right untouched.
            db.esegui("UPDATE TabellaAssociataCantieri SET Giorno = ?, Titolo = ?, NoteGiorno = ? "
                      "WHERE IndiceAssociatoCantiere = ? AND Giorno = ? AND Titolo = ? AND Tipo IN (?, ?, ?, ?, ?) "
                      "AND (Giorno IS NOT ? OR Titolo IS NOT ? OR NoteGiorno IS NOT ?)",
                      {giorno, scritto.titolo, notaGiorno, fatto.indice, db::testoData(attuale.data), attuale.titolo,
                       TipoIntestazione, TipoTecnici, TipoMateriali, TipoSpese, TipoCollaboratori, giorno,
                       scritto.titolo, notaGiorno});
        };
    return core::salvaRecord(db, comeLetto, scelte, passi, c.indiceCliente);
}

// Lists each text with its box and the column it is meant for. The order decides which box is
// reported, because the first text that is too long is returned.
Eccedenza testoTroppoLungo(db::Database &db, const Cantiere &c, const std::optional<GiornoDaSalvare> &g)
{
    const QString con = QStringLiteral("TabellaContatti");
    std::vector<core::TestoDaScrivere> testi = {
        {"Cliente", con, "RagSociale", c.cliente},
        {"Cliente", Tabella, "Cliente", c.cliente},
        {"Indirizzo", Tabella, "Indirizzo", c.indirizzo},
        {"Telefono", Tabella, "Telefono", c.telefono},
        {"Cellulare", Tabella, "Cellulare", c.cellulare},
        {"Stato", Tabella, "Stato", c.stato},
        {"Informazioni", Tabella, "Informazioni", c.informazioni},
        {"Contratto", Tabella, "Contratto", c.contratto},
        {"Variante", Tabella, "Variante", c.variante},
    };
    // The address is checked against the contact's column only when the save would write it there.
    // Position 2 places it after the two entries for the name.
    if (!campiCliente(db, c).isEmpty())
        testi.insert(testi.begin() + 2, {"Indirizzo", con, "Indirizzo", c.indirizzo});
    if (g) {
        testi.push_back({"Titolo", TabellaGiorni, "Titolo", g->giorno.titolo});
        static const char *const griglie[] = {"GrigliaTecnici", "GrigliaMateriali", "GrigliaSpese",
                                              "GrigliaCollaboratori"};
        // The error names the whole grid, so the description and the unit of one row point to the
        // same control.
        for (Genere genere : Generi)
            for (const RigaGiorno &r : g->righe[size_t(genere)]) {
                testi.push_back({griglie[size_t(genere)], TabellaGiorni, "Descrizione", r.descrizione});
                testi.push_back({griglie[size_t(genere)], TabellaGiorni, "UM", r.um});
            }
    }
    return core::primoTestoTroppoLungo(testi);
}

QStringList elencoTecnici(db::Database &db)
{
    QStringList nomi;
    // Rows without a name are left out; a name stored twice is listed twice.
    db.scorri("SELECT Tecnico FROM TabellaTecnici WHERE Tecnico IS NOT NULL ORDER BY Tecnico, Indice", {},
              [&](const db::RigaCorrente &r) { nomi << r.testo(0); });
    return nomi;
}

double prezzoAdOraTecnico(db::Database &db, const QString &tecnico)
{
    // Of two technicians with the same name the one with the lowest key counts; an unknown name
    // gives 0.
    return db.scalare("SELECT PrezzoAdOraTecnicoAlCliente FROM TabellaTecnici WHERE Tecnico = ? ORDER BY Indice "
                      "LIMIT 1",
                      {tecnico})
        .toDouble();
}

std::optional<double> primoPrezzo(db::Database &db, qint64 indiceArticolo)
{
    const QVariant prezzo = db.scalare(
        "SELECT Prezzo FROM TabellaListino WHERE IndiceArticolo = ? ORDER BY Indice LIMIT 1", {indiceArticolo});
    // A missing price gives no value, so the caller can tell it from a price of 0.
    if (!prezzo.isValid() || prezzo.isNull())
        return std::nullopt;
    return prezzo.toDouble();
}

QStringList elencoCollaboratori(db::Database &db)
{
    QStringList nomi;
    // The names come from the rows of every site, each listed once. Null names drop out too, as
    // their trimmed value compares as null.
    db.scorri("SELECT Descrizione FROM TabellaAssociataCantieri WHERE Tipo = ? AND trim(Descrizione) <> '' "
              "GROUP BY Descrizione ORDER BY Descrizione",
              {TipoCollaboratori}, [&](const db::RigaCorrente &r) { nomi << r.testo(0); });
    return nomi;
}

core::Eliminazione elimina(db::Database &db, qint64 indiceCantiere)
{
    // The whole job site: every day at once, rows of every kind (a day's description
    // holds the rows of that day alone).
    static const core::Tracciato intero = [] {
        core::Tracciato t;
        t.tabella = Tabella;
        t.campi = campiCantiere().descrizione();
        core::Tracciato::Parte giorni;
        giorni.tabella = TabellaGiorni;
        giorni.legame = QStringLiteral("IndiceAssociatoCantiere");
        giorni.nome = QStringLiteral("GIORNI");
        // The part has no fixed values, so the link to the site is its only condition.
        t.parti.push_back(giorni);
        return t;
    }();
    return core::eliminaRecord(db, intero, indiceCantiere);
}

EliminazioneGiorno eliminaGiorno(db::Database &db, qint64 indiceCantiere, const GiornoInElenco &g, const Giorno &visto)
{
    // The day's header row by its key, its other rows by the date and title it has now
    // (temporary print rows have none).
    static const core::Tracciato intestazione = [] {
        core::Tracciato t;
        t.tabella = TabellaGiorni;
        return t;
    }();
    // Lookup and deletion are in one transaction, so the day deleted is the one just compared.
    db::Transazione t(db, true);
    EliminazioneGiorno fatta;
    fatta.ora = giornoDellElenco(db, indiceCantiere, g);
    // Nothing is deleted unless the day still has the date and title the user saw. Otherwise `ora`
    // tells the caller its present name, or is empty if the day is gone.
    if (fatta.ora && *fatta.ora == visto) {
        // `g.chiave` removes the header row, or an ordinary row in a day without one; the added
        // statement removes the others by date and title.
        core::eliminaRecord(db, intestazione, g.chiave,
                            {{QStringLiteral("DELETE FROM TabellaAssociataCantieri WHERE IndiceAssociatoCantiere = ? "
                                             "AND Giorno = ? AND Titolo = ?"),
                              {indiceCantiere, db::testoData(visto.data), visto.titolo}}});
        fatta.eliminata = true;
    }
    t.conferma();
    return fatta;
}

} // namespace cantieri
