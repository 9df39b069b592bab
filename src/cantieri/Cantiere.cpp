#include "cantieri/Cantiere.h"

#include "core/ControlliCampi.h"
#include "core/DatiScheda.h"
#include "core/Numerazione.h"
#include "core/Routines.h"
#include "core/ScritturaCliente.h"

namespace cantieri {

namespace {

const QString Tabella = QStringLiteral("TabellaCantieri");
const QString TabellaGiorni = QStringLiteral("TabellaAssociataCantieri");
// The job sites count by their job number; their days are rows of their own table.
const core::ArchivioScheda Cantieri{"TabellaCantieri", "NumeroCommessa", ""};

using core::dataONull;
using core::numeroONull;

Cantiere testata(const db::Riga &r)
{
    // A Null in any field loads as empty: nothing of the sheet shown before stays.
    Cantiere c;
    c.indice = r.intero("Indice");
    c.numeroCommessa = r.intero("NumeroCommessa");
    c.dataInizio = core::dataDi(r, "DataInizio");
    c.indiceCliente = r.intero("IndiceCliente");
    c.cliente = r.testo("Cliente");
    c.indirizzo = r.testo("Indirizzo");
    c.telefono = r.testo("Telefono");
    c.cellulare = r.testo("Cellulare");
    c.stato = r.testo("Stato");
    c.prezzo = numeroONull(r, "Prezzo");
    c.informazioni = r.testo("Informazioni");
    c.contratto = r.testo("Contratto");
    c.prezzoContratto = numeroONull(r, "PrezzoContratto");
    c.variante = r.testo("Variante");
    c.prezzoVariante = numeroONull(r, "PrezzoVariante");
    c.lucchetto = r.intero("Lucchetto");
    return c;
}

db::Campi campiTestata(const Cantiere &c, qint64 indiceCliente)
{
    return {
        {"NumeroCommessa", c.numeroCommessa},
        {"IndiceCliente", indiceCliente},
        {"Cliente", c.cliente},
        {"DataInizio", dataONull(c.dataInizio)},
        {"Stato", c.stato},
        {"Telefono", c.telefono},
        {"Cellulare", c.cellulare},
        {"Indirizzo", c.indirizzo},
        {"Prezzo", c.prezzo.value_or(0)},
        {"Informazioni", c.informazioni},
        {"Contratto", c.contratto},
        {"PrezzoContratto", c.prezzoContratto.value_or(0)},
        {"Variante", c.variante},
        {"PrezzoVariante", c.prezzoVariante.value_or(0)},
        {"Lucchetto", c.lucchetto},
    };
}

// The day's parts: its header row, then the rows of each kind.
constexpr size_t PartiGiorno = 1 + Generi.size();
size_t parteDi(Genere genere) { return 1 + size_t(genere); }

db::Campi campiRiga(Genere genere, const RigaGiorno &r)
{
    db::Campi campi = {{"Descrizione", r.descrizione}};
    if (genere == Genere::Tecnici || genere == Genere::Materiali) {
        campi.push_back({"UM", genere == Genere::Tecnici ? QStringLiteral("Ore") : r.um});
        campi.push_back({"Qta", r.qta});
        campi.push_back({"PrezzoUnitario", r.prezzoUnitario});
    }
    campi.push_back({"PrezzoTotale", r.prezzoTotale});
    return campi;
}

// The rows of a day as stored, every header row of it included (older files may hold two).
std::vector<std::vector<core::RigaImmagine>> righeRegistrate(db::Database &db, qint64 indiceCantiere, const Giorno &g)
{
    std::vector<std::vector<core::RigaImmagine>> parti(PartiGiorno);
    db.scorri("SELECT Indice, Tipo, Descrizione, UM, Qta, PrezzoUnitario, PrezzoTotale, NoteGiorno "
              "FROM TabellaAssociataCantieri WHERE IndiceAssociatoCantiere = ? AND Giorno = ? AND Titolo = ? "
              "AND Tipo IN (?, ?, ?, ?, ?) ORDER BY IndiceRiga, Indice",
              {indiceCantiere, db::testoData(g.data), g.titolo, TipoIntestazione, TipoTecnici, TipoMateriali,
               TipoSpese, TipoCollaboratori},
              [&](const db::RigaCorrente &r) {
                  const QString t = r.testo(1);
                  if (t == QLatin1String(TipoIntestazione)) {
                      parti[0].push_back({r.intero(0), {{"NoteGiorno", r.testo(7)}}});
                      return;
                  }
                  for (Genere genere : Generi)
                      if (t == tipo(genere)) {
                          const RigaGiorno riga{r.testo(2), r.testo(3), r.numero(4), r.numero(5), r.numero(6)};
                          parti[parteDi(genere)].push_back({r.intero(0), campiRiga(genere, riga)});
                      }
              });
    return parti;
}

// The day as the sheet holds it; its header row known by `intestazione`.
std::vector<std::vector<core::RigaImmagine>> righeDelGiorno(const GiornoDaSalvare &g, qint64 intestazione)
{
    std::vector<std::vector<core::RigaImmagine>> parti(PartiGiorno);
    parti[0].push_back({intestazione, {{"NoteGiorno", g.note}}});
    for (Genere genere : Generi)
        for (const RigaGiorno &r : g.righe[size_t(genere)])
            parti[parteDi(genere)].push_back({r.indice, campiRiga(genere, r)});
    return parti;
}

// The job price is the contract's price plus the variation's.
void ricalcolaPrezzo(core::Immagine &i)
{
    const QVariant *contratto = core::valoreDi(i.testata, "PrezzoContratto");
    const QVariant *variante = core::valoreDi(i.testata, "PrezzoVariante");
    for (auto &c : i.testata)
        if (c.nome == QLatin1String("Prezzo"))
            c.valore = (contratto ? contratto->toDouble() : 0) + (variante ? variante->toDouble() : 0);
}

// A day written onto another stored day would mix two days' rows: refused.
bool giornoInConflitto(db::Database &db, qint64 indiceCantiere, const GiornoDaSalvare &g)
{
    if (g.caricato && g.caricato->data == g.giorno.data
        && g.caricato->titolo.compare(g.giorno.titolo, Qt::CaseInsensitive) == 0)
        return false;
    return indiceCantiere != 0 && giornoEsiste(db, indiceCantiere, g.giorno);
}

core::CampiCliente campiCliente(db::Database &db, const Cantiere &c)
{
    const bool nuovo = c.indiceCliente == 0
        || !db.scalare("SELECT 1 FROM TabellaContatti WHERE Indice = ?", {c.indiceCliente}).isValid();
    if (nuovo || c.indirizzoClienteCambiato)
        return {{"Indirizzo", c.indirizzo}};
    return {};
}

} // namespace

QString messaggioGiornoEsistente(const QDate &data, const QString &titolo)
{
    return QStringLiteral("IL GIORNO %1 - %2 ESISTE GIA': SELEZIONARLO DALL'ELENCO").arg(TestoData(data), titolo);
}

std::optional<Cantiere> carica(db::Database &db, Selezione selezione, qint64 valore)
{
    const auto r = core::rigaScheda(db, Cantieri, selezione, valore);
    if (!r)
        return std::nullopt;
    return testata(*r);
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
    db.scorri("SELECT Giorno, Titolo FROM TabellaAssociataCantieri WHERE IndiceAssociatoCantiere = ? "
              "AND Giorno IS NOT NULL GROUP BY Giorno, Titolo ORDER BY Giorno, Titolo",
              {indiceCantiere}, [&](const db::RigaCorrente &r) { elenco.push_back({r.data(0), r.testo(1)}); });
    return elenco;
}

QString nota(db::Database &db, qint64 indiceCantiere, const Giorno &g)
{
    if (!g.data.isValid())
        return {};
    return db.scalare("SELECT NoteGiorno FROM TabellaAssociataCantieri WHERE IndiceAssociatoCantiere = ? "
                      "AND Tipo = ? AND Giorno = ? AND Titolo = ? ORDER BY Indice LIMIT 1",
                      {indiceCantiere, TipoIntestazione, db::testoData(g.data), g.titolo})
        .toString();
}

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

QVariantList valoriGriglia(Genere genere, qint64 indiceCantiere, const Giorno &g)
{
    // A box that holds no date selects no row.
    return {indiceCantiere, tipo(genere), g.data.isValid() ? QVariant(db::testoData(g.data)) : QVariant(), g.titolo};
}

QString sqlInterventiAssociati()
{
    return QStringLiteral("SELECT Indice, NumeroIntervento, Data, Cliente, PrezzoDocumento FROM TabellaInterventi "
                          "WHERE NumeroCantiereAssociato = ? ORDER BY Data DESC, Indice DESC");
}

const std::vector<griglie::Colonna> &colonneInterventiAssociati()
{
    static const std::vector<griglie::Colonna> colonne = {
        {QString(), 0},
        {QStringLiteral("N°"), 670, griglie::numeroPiuLargo()},
        {QStringLiteral("Data"), 1200, griglie::dataPiuLarga()},
        {QStringLiteral("Cliente"), 2700},
        {QStringLiteral("Prezzo"), 1000, griglie::importoPiuLargo()},
    };
    return colonne;
}

Esito verificaSalvataggio(db::Database &db, const Cantiere &c, const std::optional<GiornoDaSalvare> &g)
{
    if (!numeroLibero(db, c.numeroCommessa, c.indice))
        return Esito::NumeroUsato;
    if (core::nomeDiAltroCliente(db, c.cliente, c.indiceCliente))
        return Esito::ClienteEsistente;
    if (g && giornoInConflitto(db, c.indice, *g))
        return Esito::GiornoEsistente;
    return Esito::Pronto;
}

GiornoDaSalvare caricaGiorno(db::Database &db, qint64 indiceCantiere, const Giorno &giorno)
{
    db::Transazione lettura(db);
    const auto parti = righeRegistrate(db, indiceCantiere, giorno);
    lettura.conferma();
    GiornoDaSalvare g;
    g.giorno = giorno;
    g.caricato = giorno;
    if (!parti[0].empty()) {
        g.indiceIntestazione = parti[0].front().chiave;
        g.note = core::valoreDi(parti[0].front().campi, "NoteGiorno")->toString();
    }
    for (Genere genere : Generi)
        for (const auto &r : parti[parteDi(genere)]) {
            const auto valore = [&](const char *campo) {
                const QVariant *v = core::valoreDi(r.campi, QString::fromLatin1(campo));
                return v ? *v : QVariant();
            };
            g.righe[size_t(genere)].push_back({valore("Descrizione").toString(), valore("UM").toString(),
                                               valore("Qta").toDouble(), valore("PrezzoUnitario").toDouble(),
                                               valore("PrezzoTotale").toDouble(), r.chiave});
        }
    return g;
}

core::Tracciato tracciato(const Giorno &letto)
{
    core::Tracciato t;
    t.tabella = Tabella;
    t.calcolati = QStringList{QStringLiteral("Prezzo")};
    t.ricalcola = ricalcolaPrezzo;
    const QString giorno = letto.data.isValid() ? db::testoData(letto.data) : QString();
    const QString quando = QStringLiteral(" DEL GIORNO ") + letto.testo();
    core::Tracciato::Parte intestazione;
    intestazione.tabella = TabellaGiorni;
    intestazione.legame = QStringLiteral("IndiceAssociatoCantiere");
    intestazione.fissi = {{"IndiceRiga", 0}, {"Titolo", letto.titolo}, {"Giorno", giorno}, {"Tipo", TipoIntestazione}};
    intestazione.nome = QStringLiteral("NOTE") + quando;
    t.parti.push_back(intestazione);
    static const char *const nomi[] = {"TECNICI", "AUTOMEZZI / ATTREZZATURE", "FATTURE FORNITORI",
                                       "COLLABORATORI ESTERNI"};
    for (Genere genere : Generi) {
        core::Tracciato::Parte p = intestazione;
        p.fissi = {{"Titolo", letto.titolo}, {"Giorno", giorno}, {"Tipo", tipo(genere)}};
        p.ordine = QStringLiteral("IndiceRiga");
        p.nome = QString::fromLatin1(nomi[size_t(genere)]) + quando;
        p.campoDescrittivo = QStringLiteral("Descrizione");
        t.parti.push_back(p);
    }
    return t;
}

Salvataggio salva(db::Database &db, const std::optional<CantiereCaricato> &base, const Cantiere &c,
                  const std::optional<GiornoDaSalvare> &g, const core::Scelte &scelte)
{
    // BEGIN IMMEDIATE: the checks and the writes see the same tables, so a second
    // workstation saving the same number, day or record waits, then finds what it stored.
    db::Transazione t(db, true);
    const Esito esito = verificaSalvataggio(db, c, g);
    if (esito != Esito::Pronto)
        return {esito, c.indice, c.indiceCliente, {}};
    // With no sheet as loaded the sheet is written whole, as it stands.
    core::Scelte risposte = scelte;
    risposte.ancoraIntera = risposte.ancoraIntera || !base;
    const bool clienteSparito = core::clienteCancellato(db, c.indiceCliente);
    if (clienteSparito && base && !scelte.clienteDiNuovo)
        return {Esito::ClienteCancellato, c.indice, c.indiceCliente, {}};
    core::CampiCliente datiCliente = campiCliente(db, c);
    if (clienteSparito && scelte.clienteDiNuovo)
        datiCliente = {{"Indirizzo", c.indirizzo}, {"InfoTel", c.telefono}, {"InfoCell", c.cellulare}};
    const core::ScritturaCliente cliente =
        core::AggiungiCliente(db, c.indiceCliente, c.cliente, datiCliente, !base || c.nomeClienteCambiato);
    if (cliente.esito == core::EsitoCliente::NomeDiAltroCliente)
        return {Esito::ClienteEsistente, c.indice, c.indiceCliente, {}};

    // The day's stored rows are read under the key of the day the sheet loaded, else of
    // the day its boxes name.
    const Giorno letto = g ? (g->caricato ? *g->caricato : g->giorno) : Giorno{};
    const core::Tracciato tr = tracciato(letto);
    const auto registrata = c.indice != 0 ? carica(db, c.indice) : std::nullopt;
    std::optional<core::Immagine> ora;
    if (registrata) {
        ora = core::Immagine{campiTestata(*registrata, registrata->indiceCliente),
                             g ? righeRegistrate(db, c.indice, letto)
                               : std::vector<std::vector<core::RigaImmagine>>(PartiGiorno)};
    }
    // Rows are known by their keys only against the day they were loaded from.
    const GiornoDaSalvare *giornoBase =
        base && base->giorno && g && base->giorno->giorno == letto ? &*base->giorno : nullptr;
    core::Immagine prima;
    if (base) {
        prima.testata = campiTestata(base->cantiere, base->cantiere.indiceCliente);
        prima.righe = giornoBase ? righeDelGiorno(*giornoBase, giornoBase->indiceIntestazione)
                                 : std::vector<std::vector<core::RigaImmagine>>(PartiGiorno);
    } else if (ora)
        prima = *ora;
    core::Immagine mia{campiTestata(c, cliente.indiceCliente), std::vector<std::vector<core::RigaImmagine>>(PartiGiorno)};
    if (g) {
        mia.righe = righeDelGiorno(*g, giornoBase ? giornoBase->indiceIntestazione : 0);
        if (!giornoBase)
            mia = core::comeNuova(mia, tr);
    }
    core::Decisione d = core::decidi(tr, c.indice, prima, mia, ora, risposte);
    if (d.esito == core::Decisione::Esito::Cancellata)
        return {Esito::Cancellata, c.indice, cliente.indiceCliente, {}};
    if (d.esito == core::Decisione::Esito::Contrasti)
        return {Esito::Contrasti, c.indice, cliente.indiceCliente, std::move(d.contrasti)};
    QString notaGiorno = g ? g->note : QString();
    if (g) {
        // A day has one header row, whatever is left of it after the merge.
        auto &intestazioni = d.fusa.righe[0];
        bool righe = false;
        for (Genere genere : Generi)
            righe = righe || !d.fusa.righe[parteDi(genere)].empty();
        if (intestazioni.size() > 1)
            intestazioni.resize(1);
        if (intestazioni.empty() && righe)
            intestazioni.push_back({0, {{"NoteGiorno", g->note}}});
        if (!intestazioni.empty())
            notaGiorno = core::valoreDi(intestazioni.front().campi, "NoteGiorno")->toString();
    }
    const qint64 indice = core::scriviImmagine(db, tr, d.indice, d.fusa, d.registrata);
    if (g) {
        // Date, title and note belong to the day: every row of it carries them.
        const QString giorno = db::testoData(g->giorno.data);
        db.esegui("UPDATE TabellaAssociataCantieri SET Giorno = ?, Titolo = ?, NoteGiorno = ? "
                  "WHERE IndiceAssociatoCantiere = ? AND Giorno = ? AND Titolo = ? AND Tipo IN (?, ?, ?, ?, ?) "
                  "AND (Giorno IS NOT ? OR Titolo IS NOT ? OR NoteGiorno IS NOT ?)",
                  {giorno, g->giorno.titolo, notaGiorno, indice, db::testoData(letto.data), letto.titolo,
                   TipoIntestazione, TipoTecnici, TipoMateriali, TipoSpese, TipoCollaboratori, giorno,
                   g->giorno.titolo, notaGiorno});
    }
    t.conferma();
    return {Esito::Registrato, indice, cliente.indiceCliente, {}};
}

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
    if (!campiCliente(db, c).isEmpty())
        testi.insert(testi.begin() + 2, {"Indirizzo", con, "Indirizzo", c.indirizzo});
    if (g) {
        testi.push_back({"Titolo", TabellaGiorni, "Titolo", g->giorno.titolo});
        static const char *const griglie[] = {"GrigliaTecnici", "GrigliaMateriali", "GrigliaSpese",
                                              "GrigliaCollaboratori"};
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
    db.scorri("SELECT Tecnico FROM TabellaTecnici WHERE Tecnico IS NOT NULL ORDER BY Tecnico, Indice", {},
              [&](const db::RigaCorrente &r) { nomi << r.testo(0); });
    return nomi;
}

double prezzoAdOraTecnico(db::Database &db, const QString &tecnico)
{
    return db.scalare("SELECT PrezzoAdOraTecnicoAlCliente FROM TabellaTecnici WHERE Tecnico = ? ORDER BY Indice "
                      "LIMIT 1",
                      {tecnico})
        .toDouble();
}

std::optional<double> primoPrezzo(db::Database &db, qint64 indiceArticolo)
{
    const QVariant prezzo = db.scalare(
        "SELECT Prezzo FROM TabellaListino WHERE IndiceArticolo = ? ORDER BY Indice LIMIT 1", {indiceArticolo});
    if (!prezzo.isValid() || prezzo.isNull())
        return std::nullopt;
    return prezzo.toDouble();
}

QStringList elencoCollaboratori(db::Database &db)
{
    QStringList nomi;
    db.scorri("SELECT Descrizione FROM TabellaAssociataCantieri WHERE Tipo = ? AND trim(Descrizione) <> '' "
              "GROUP BY Descrizione ORDER BY Descrizione",
              {TipoCollaboratori}, [&](const db::RigaCorrente &r) { nomi << r.testo(0); });
    return nomi;
}

void elimina(db::Database &db, qint64 indiceCantiere)
{
    db::Transazione t(db, true);
    db.esegui("DELETE FROM TabellaCantieri WHERE Indice = ?", {indiceCantiere});
    db.esegui("DELETE FROM TabellaAssociataCantieri WHERE IndiceAssociatoCantiere = ?", {indiceCantiere});
    t.conferma();
}

void eliminaGiorno(db::Database &db, qint64 indiceCantiere, const Giorno &g)
{
    db::Transazione t(db, true);
    db.esegui("DELETE FROM TabellaAssociataCantieri WHERE IndiceAssociatoCantiere = ? AND Giorno = ? AND Titolo = ?",
              {indiceCantiere, db::testoData(g.data), g.titolo});
    t.conferma();
}

} // namespace cantieri
