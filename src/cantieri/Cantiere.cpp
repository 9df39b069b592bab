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

bool esiste(db::Database &db, qint64 indice)
{
    return indice != 0 && core::esisteScheda(db, Cantieri, indice);
}

qint64 scriviTestata(db::Database &db, const Cantiere &c, qint64 indiceCliente)
{
    const db::Campi campi = {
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
    if (esiste(db, c.indice)) {
        db.aggiorna(Tabella, "Indice", c.indice, campi);
        return c.indice;
    }
    return db.inserisci(Tabella, campi);
}

// The rows of a day, of the five kinds a save replaces (never the temporary print rows).
void cancellaGiorno(db::Database &db, qint64 indiceCantiere, const Giorno &g)
{
    db.esegui("DELETE FROM TabellaAssociataCantieri WHERE IndiceAssociatoCantiere = ? AND Giorno = ? "
              "AND Titolo = ? AND Tipo IN (?, ?, ?, ?, ?)",
              {indiceCantiere, db::testoData(g.data), g.titolo, TipoIntestazione, TipoTecnici, TipoMateriali,
               TipoSpese, TipoCollaboratori});
}

void scriviGiorno(db::Database &db, qint64 indiceCantiere, const GiornoDaSalvare &g)
{
    const QString giorno = db::testoData(g.giorno.data);
    db.inserisci(TabellaGiorni, db::Campi{{"IndiceRiga", 0},
                                          {"IndiceAssociatoCantiere", indiceCantiere},
                                          {"NoteGiorno", g.note},
                                          {"Titolo", g.giorno.titolo},
                                          {"Giorno", giorno},
                                          {"Tipo", TipoIntestazione}});
    for (Genere genere : Generi) {
        int i = 0;
        for (const RigaGiorno &r : g.righe[size_t(genere)]) {
            db::Campi campi = {{"IndiceRiga", ++i},
                               {"IndiceAssociatoCantiere", indiceCantiere},
                               {"NoteGiorno", g.note},
                               {"Titolo", g.giorno.titolo},
                               {"Giorno", giorno},
                               {"Descrizione", r.descrizione},
                               {"PrezzoTotale", r.prezzoTotale},
                               {"Tipo", tipo(genere)}};
            if (genere == Genere::Tecnici || genere == Genere::Materiali) {
                campi.push_back({"UM", genere == Genere::Tecnici ? QStringLiteral("Ore") : r.um});
                campi.push_back({"Qta", r.qta});
                campi.push_back({"PrezzoUnitario", r.prezzoUnitario});
            }
            db.inserisci(TabellaGiorni, campi);
        }
    }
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

Salvataggio salva(db::Database &db, const Cantiere &c, const std::optional<GiornoDaSalvare> &g)
{
    // BEGIN IMMEDIATE: the checks and the writes see the same tables, so a second
    // workstation saving the same number or day waits, then finds it taken.
    db::Transazione t(db, true);
    const Esito esito = verificaSalvataggio(db, c, g);
    if (esito != Esito::Pronto)
        return {esito, c.indice, c.indiceCliente};
    const core::ScritturaCliente cliente = core::AggiungiCliente(db, c.indiceCliente, c.cliente, campiCliente(db, c));
    if (cliente.esito == core::EsitoCliente::NomeDiAltroCliente)
        return {Esito::ClienteEsistente, c.indice, c.indiceCliente};
    const qint64 indice = scriviTestata(db, c, cliente.indiceCliente);
    if (g) {
        cancellaGiorno(db, indice, g->caricato ? *g->caricato : g->giorno);
        scriviGiorno(db, indice, *g);
    }
    t.conferma();
    return {Esito::Registrato, indice, cliente.indiceCliente};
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
