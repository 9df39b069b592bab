#include "contratti/Contratti.h"

#include "core/DateScadenze.h"
#include "core/DatiScheda.h"
#include "core/Numerazione.h"
#include "core/Routines.h"
#include "core/ScritturaCliente.h"
#include "core/StampaRighe.h"
#include "contatti/Apparecchiature.h"

#include <cmath>
#include <stdexcept>

namespace contratti {

namespace {

const QString Tabella = QStringLiteral("TabellaContrattiAssistenza");
// Its number, its key and its browsing as every numbered sheet's.
const core::ArchivioScheda Archivio{"TabellaContrattiAssistenza", "NumeroContratto", ""};
using core::dataONull;

Contratto testata(const db::Riga &r)
{
    Contratto c;
    c.indice = r.intero("Indice");
    c.indiceContratto = r.intero("IndiceContratto");
    c.numeroContratto = r.intero("NumeroContratto");
    c.indiceCliente = r.intero("IndiceCliente");
    c.cliente = r.testo("Cliente");
    c.indirizzo = r.testo("Indirizzo");
    c.citta = r.testo("Citta");
    c.cap = r.testo("Cap");
    c.provincia = r.testo("Provincia");
    c.piva = r.testo("Piva");
    c.dataContratto = core::dataDi(r, "DataContratto");
    c.nomeContratto = r.testo("NomeContratto");
    c.dal = core::dataDi(r, "Dal");
    c.al = core::dataDi(r, "Al");
    c.descrizioneContratto = r.testo("DescrizioneContratto");
    c.prestazioniIncluse = r.testo("PrestazioniIncluse");
    c.prestazioniEscluse = r.testo("PrestazioniEscluse");
    c.obblighiCliente = r.testo("ObblighiCliente");
    c.clausole = r.testo("Clausole");
    c.saldato = r.testo("Saldato");
    c.acconto = r.numero("Acconto");
    c.prezzo = r.numero("Prezzo");
    c.chiuso = r.intero("Chiuso") == 1;
    c.stato = r.testo("Stato");
    c.durataContratto = r.testo("DurataContratto");
    c.note = r.testo("Note");
    return c;
}

db::Campi campiTestata(const Contratto &c, qint64 indiceCliente)
{
    return {
        {"NumeroContratto", c.numeroContratto},
        {"DataContratto", dataONull(c.dataContratto)},
        {"IndiceContratto", c.indiceContratto},
        {"NomeContratto", c.nomeContratto},
        {"IndiceCliente", indiceCliente},
        {"Cliente", c.cliente},
        {"Indirizzo", c.indirizzo},
        {"Citta", c.citta},
        {"Cap", c.cap},
        {"Provincia", c.provincia},
        {"Piva", c.piva},
        {"Dal", dataONull(c.dal)},
        {"Al", dataONull(c.al)},
        {"DescrizioneContratto", c.descrizioneContratto},
        {"PrestazioniIncluse", c.prestazioniIncluse},
        {"PrestazioniEscluse", c.prestazioniEscluse},
        {"ObblighiCliente", c.obblighiCliente},
        {"Clausole", c.clausole},
        {"Chiuso", c.chiuso ? 1 : 0},
        {"Saldato", c.saldato},
        {"Acconto", c.acconto},
        {"Prezzo", c.prezzo},
        {"Stato", c.stato},
        {"DurataContratto", c.durataContratto},
        {"Note", c.note},
    };
}

QString valoreCampoCliente(const Contratto &c, const QString &campo)
{
    if (campo == QLatin1String("Indirizzo"))
        return c.indirizzo;
    if (campo == QLatin1String("Citta"))
        return c.citta;
    if (campo == QLatin1String("Cap"))
        return c.cap;
    if (campo == QLatin1String("Provincia"))
        return c.provincia;
    return c.piva;
}

// The customer fields the save writes: the changed ones to a stored customer, all
// of them to a new one.
core::CampiCliente campiCliente(db::Database &db, const Contratto &c)
{
    const bool nuovo = c.indiceCliente == 0
        || !db.scalare("SELECT 1 FROM TabellaContatti WHERE Indice = ?", {c.indiceCliente}).isValid();
    core::CampiCliente campi;
    for (const QString &campo : CampiClienteContratto)
        if (nuovo || c.campiClienteCambiati.contains(campo, Qt::CaseInsensitive))
            campi.append({campo, valoreCampoCliente(c, campo)});
    return campi;
}

} // namespace

std::optional<Contratto> carica(db::Database &db, Selezione selezione, qint64 valore)
{
    // Header and rows from one moment of the archive.
    db::Transazione lettura(db);
    const auto r = core::rigaScheda(db, Archivio, selezione, valore);
    std::optional<Contratto> c;
    if (r) {
        c = testata(*r);
        c->righe = righe(db, c->indice);
    }
    lettura.conferma();
    return c;
}

bool esiste(db::Database &db, qint64 indice)
{
    return core::esisteScheda(db, Archivio, indice);
}

QString righeSql()
{
    return QStringLiteral("SELECT Indice, IndiceAssociato, IndiceRiga, Numero, CodiceArticolo, Descrizione, "
                          "Matricola, IndiceArticolo FROM TabellaAssociataContratti WHERE IndiceAssociato = ? "
                          "ORDER BY IndiceRiga, Indice");
}

std::vector<RigaApparecchiatura> righe(db::Database &db, qint64 indice)
{
    std::vector<RigaApparecchiatura> elenco;
    const db::Risultato r = db.query(righeSql(), {indice});
    for (int i = 0; i < r.conta(); ++i) {
        const db::Riga riga = r.riga(i);
        elenco.push_back({riga.testo("Numero"), riga.testo("CodiceArticolo"), riga.testo("Descrizione"),
                          riga.testo("Matricola"), riga.intero("IndiceArticolo"), riga.intero("Indice")});
    }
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
    double n = 0;
    try {
        n = ConvertiNumero(durata);
    } catch (const std::exception &) {
        return -1;
    }
    const double arrotondato = std::nearbyint(n); // half to even
    if (arrotondato > 1e6 || arrotondato < -1e6)
        return -1;
    return int(arrotondato);
}

QDate fineValidita(const QDate &dal, const QString &durata)
{
    const int mesi = mesiDurata(durata);
    return mesi < 0 ? QDate() : CalcolaDataScadenza(dal, mesi);
}

Esito verificaSalvataggio(db::Database &db, const Contratto &c)
{
    if (!numeroLibero(db, c.numeroContratto, c.indice))
        return Esito::NumeroUsato;
    if (core::nomeDiAltroCliente(db, c.cliente, c.indiceCliente))
        return Esito::ClienteEsistente;
    return c.indice != 0 && esiste(db, c.indice) ? Esito::DaConfermare : Esito::Pronto;
}

Eccedenza testoTroppoLungo(db::Database &db, const Contratto &c)
{
    const QString con = QStringLiteral("TabellaContatti");
    const core::CampiCliente cliente = campiCliente(db, c);
    std::vector<core::TestoDaScrivere> testi = {{"Cliente", Tabella, "Cliente", c.cliente}, {"Cliente", con, "RagSociale", c.cliente},
                                {"NomeContratto", Tabella, "NomeContratto", c.nomeContratto}};
    for (const QString &campo : CampiClienteContratto) {
        const QByteArray nome = campo.toLatin1();
        const char *casella = campo == QLatin1String("Indirizzo") ? "Indirizzo"
                              : campo == QLatin1String("Citta")   ? "Citta"
                              : campo == QLatin1String("Cap")     ? "Cap"
                              : campo == QLatin1String("Provincia") ? "Provincia"
                                                                    : "Piva";
        testi.push_back({casella, Tabella, campo, valoreCampoCliente(c, campo)});
        for (const auto &scritto : cliente)
            if (scritto.first == campo)
                testi.push_back({casella, con, campo, scritto.second});
    }
    testi.push_back({"Saldato", Tabella, "Saldato", c.saldato});
    testi.push_back({"Stato", Tabella, "Stato", c.stato});
    testi.push_back({"DurataContratto", Tabella, "DurataContratto", c.durataContratto});
    for (const auto &r : c.righe)
        for (const auto &[campo, valore] : {std::pair{"Numero", r.numero}, std::pair{"CodiceArticolo", r.codiceArticolo},
                                            std::pair{"Descrizione", r.descrizione},
                                            std::pair{"Matricola", r.matricola}})
            testi.push_back({"RigheArt", "TabellaAssociataContratti", campo, valore});
    return core::primoTestoTroppoLungo(testi, &db);
}

const core::Tracciato &tracciato()
{
    static const core::Tracciato t = [] {
        core::Tracciato t;
        t.tabella = Tabella;
        core::Tracciato::Parte p;
        p.tabella = QStringLiteral("TabellaAssociataContratti");
        p.legame = QStringLiteral("IndiceAssociato");
        p.ordine = QStringLiteral("IndiceRiga");
        p.nome = QStringLiteral("APPARECCHIATURE");
        p.campoDescrittivo = QStringLiteral("Descrizione");
        t.parti = {p};
        return t;
    }();
    return t;
}

core::Immagine immagine(const Contratto &c, qint64 indiceCliente)
{
    core::Immagine i;
    i.testata = campiTestata(c, indiceCliente);
    i.righe.resize(1);
    for (const auto &r : c.righe)
        i.righe[0].push_back({r.indice,
                              {{"Numero", r.numero},
                               {"CodiceArticolo", r.codiceArticolo},
                               {"Descrizione", r.descrizione},
                               {"Matricola", r.matricola},
                               {"IndiceArticolo", r.indiceArticolo}}});
    return i;
}

Salvataggio salva(db::Database &db, const std::optional<Contratto> &base, const Contratto &c,
                  const core::Scelte &scelte, const std::optional<Contratto> &mostrato)
{
    // BEGIN IMMEDIATE: the number check, the stored contract read back and the writes see
    // the same archive, so a second workstation saving meanwhile waits and is met.
    db::Transazione t(db, true);
    if (!numeroLibero(db, c.numeroContratto, c.indice))
        return {Esito::NumeroUsato, c.indice, c.indiceCliente};
    // A customer deleted meanwhile is stored again only when the user said so.
    if (!scelte.clienteDiNuovo && core::clienteCancellato(db, c.indiceCliente))
        return {Esito::ClienteCancellato, c.indice, c.indiceCliente};
    const core::ScritturaCliente cliente =
        core::AggiungiCliente(db, c.indiceCliente, c.cliente, campiCliente(db, c),
                              !base || c.campiClienteCambiati.contains(QStringLiteral("RagSociale"), Qt::CaseInsensitive));
    if (cliente.esito == core::EsitoCliente::NomeDiAltroCliente)
        return {Esito::ClienteEsistente, c.indice, c.indiceCliente};

    const auto registrato = c.indice != 0 ? carica(db, Selezione::PerIndice, c.indice) : std::nullopt;
    std::optional<core::Immagine> oraRegistrata;
    if (registrato)
        oraRegistrata = immagine(*registrato, registrato->indiceCliente);
    const auto comeCaricato = [](const std::optional<Contratto> &k) {
        return k ? std::optional(immagine(*k, k->indiceCliente)) : std::nullopt;
    };
    const core::Decisione d = core::decidiScheda(tracciato(), c.indice, comeCaricato(base), comeCaricato(mostrato),
                                                 immagine(c, cliente.indiceCliente), oraRegistrata, scelte);
    if (d.esito == core::Decisione::Esito::Cancellata)
        return {Esito::Cancellata, c.indice, c.indiceCliente};
    if (d.esito == core::Decisione::Esito::Contrasti)
        return {Esito::Contrasti, c.indice, c.indiceCliente, d.contrasti};
    const qint64 indice = core::scriviImmagine(db, tracciato(), d.indice, d.fusa, d.registrata);
    Salvataggio fatto{Esito::Registrato, indice, cliente.indiceCliente};
    fatto.registrato = carica(db, Selezione::PerIndice, indice);
    t.conferma();
    return fatto;
}

void elimina(db::Database &db, qint64 indice)
{
    db::Transazione t(db, true);
    db.esegui("DELETE FROM TabellaContrattiAssistenza WHERE Indice = ?", {indice});
    db.esegui("DELETE FROM TabellaAssociataContratti WHERE IndiceAssociato = ?", {indice});
    db.esegui("DELETE FROM TabellaScadenzeContratti WHERE IndiceAssociato = ?", {indice});
    t.conferma();
}

std::optional<Modello> modello(db::Database &db, qint64 indice)
{
    const db::Risultato r = db.query("SELECT * FROM TabellaContratti WHERE Indice = ?", {indice});
    if (r.vuoto())
        return std::nullopt;
    const db::Riga riga = r.prima();
    return Modello{riga.intero("Indice"),
                   riga.testo("NomeContratto"),
                   riga.testo("DescrizioneContratto"),
                   riga.testo("PrestazioniIncluse"),
                   riga.testo("PrestazioniEscluse"),
                   riga.testo("ObblighiCliente"),
                   riga.testo("Clausole")};
}

qint64 salvaModello(db::Database &db, const Modello &m)
{
    const db::Campi campi = {{"NomeContratto", m.nomeContratto},
                             {"DescrizioneContratto", m.descrizioneContratto},
                             {"PrestazioniIncluse", m.prestazioniIncluse},
                             {"PrestazioniEscluse", m.prestazioniEscluse},
                             {"Clausole", m.clausole},
                             {"ObblighiCliente", m.obblighiCliente}};
    db::Transazione t(db, true);
    qint64 indice = m.indice;
    if (indice != 0 && db.scalare("SELECT 1 FROM TabellaContratti WHERE Indice = ?", {indice}).isValid())
        db.aggiorna("TabellaContratti", "Indice", indice, campi);
    else
        indice = db.inserisci("TabellaContratti", campi);
    t.conferma();
    return indice;
}

void eliminaModello(db::Database &db, qint64 indice)
{
    db.esegui("DELETE FROM TabellaContratti WHERE Indice = ?", {indice});
}

QString scadenzeSql()
{
    return QStringLiteral("SELECT Indice, IndiceAssociato, Scadenza, DescrizioneScadenza FROM TabellaScadenzeContratti "
                          "WHERE IndiceAssociato = ? ORDER BY val(Scadenza), Indice");
}

bool esisteScadenza(db::Database &db, qint64 indiceScadenza)
{
    return db.scalare("SELECT 1 FROM TabellaScadenzeContratti WHERE Indice = ?", {indiceScadenza}).isValid();
}

qint64 registraScadenza(db::Database &db, qint64 indiceContratto, qint64 indiceScadenza, const QString &scadenza,
                        const QString &descrizione)
{
    const db::Campi campi = {
        {"IndiceAssociato", indiceContratto}, {"Scadenza", scadenza}, {"DescrizioneScadenza", descrizione}};
    db::Transazione t(db, true);
    if (!db.scalare("SELECT 1 FROM TabellaContrattiAssistenza WHERE Indice = ?", {indiceContratto}).isValid())
        return 0;
    qint64 indice = indiceScadenza;
    if (indice != 0 && esisteScadenza(db, indice))
        db.aggiorna("TabellaScadenzeContratti", "Indice", indice, campi);
    else
        indice = db.inserisci("TabellaScadenzeContratti", campi);
    t.conferma();
    return indice;
}

core::Salvataggio salvaScadenza(db::Database &db, qint64 indiceContratto, const std::optional<Scadenza> &base,
                                const Scadenza &mostrata, const Scadenza &mia, const core::Scelte &scelte)
{
    static const core::Tracciato tracciato{QStringLiteral("TabellaScadenzeContratti"), {}, {}, {}};
    const auto immagine = [indiceContratto](const Scadenza &s) {
        return core::Immagine{{{"IndiceAssociato", indiceContratto},
                               {"Scadenza", s.scadenza},
                               {"DescrizioneScadenza", s.descrizione}},
                              {}};
    };
    db::Transazione t(db, true);
    if (!db.scalare("SELECT 1 FROM TabellaContrattiAssistenza WHERE Indice = ?", {indiceContratto}).isValid())
        return {core::Esito::Fermata, mia.indice};
    std::optional<core::Immagine> registrata;
    if (mia.indice != 0) {
        const db::Risultato r = db.query(
            "SELECT Scadenza, DescrizioneScadenza FROM TabellaScadenzeContratti WHERE Indice = ?", {mia.indice});
        if (!r.vuoto())
            registrata = immagine({mia.indice, r.prima().testo("Scadenza"), r.prima().testo("DescrizioneScadenza")});
    }
    const core::Decisione d =
        core::decidiScheda(tracciato, mia.indice, base ? std::optional(immagine(*base)) : std::nullopt,
                           immagine(mostrata), immagine(mia), registrata, scelte);
    if (d.esito == core::Decisione::Esito::Cancellata)
        return {core::Esito::Cancellata, mia.indice};
    if (d.esito == core::Decisione::Esito::Contrasti)
        return {core::Esito::Contrasti, mia.indice, 0, d.contrasti};
    const qint64 indice = core::scriviImmagine(db, tracciato, d.indice, d.fusa, d.registrata);
    t.conferma();
    return {core::Esito::Registrata, indice};
}

void eliminaScadenza(db::Database &db, qint64 indiceScadenza)
{
    db.esegui("DELETE FROM TabellaScadenzeContratti WHERE Indice = ?", {indiceScadenza});
}

QString noteScadenze(db::Database &db, qint64 indiceContratto)
{
    QString testo;
    db.scorri("SELECT Scadenza, DescrizioneScadenza FROM TabellaScadenzeContratti WHERE IndiceAssociato = ? "
              "ORDER BY Indice",
              {indiceContratto}, [&](const db::RigaCorrente &r) {
                  const QString scadenza = r.testo(0);
                  testo += scadenza + QString(scadenza.size() == 1 ? 10 : 8, QLatin1Char(' ')) + r.testo(1)
                           + QChar(13);
              });
    return testo;
}

void CompilaNoteScadenze(db::Database &db, qint64 indiceContratto)
{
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
    db.scorri(QStringLiteral("SELECT DescrizioneArticolo, IndiceArticolo, Seriale, CodiceArticolo "
                             "FROM TabellaMovimentiArticoli WHERE ")
                  + contatti::CondizioneApparecchiatureAttuali
                  + QStringLiteral(" ORDER BY DescrizioneArticolo, Indice LIMIT 100"),
              contatti::valoriApparecchiatureAttuali(cliente), [&](const db::RigaCorrente &r) {
                  elenco.push_back({r.testo(0), qint64(r.numero(1)), r.testo(2), r.testo(3)});
              });
    return elenco;
}

std::optional<ApparecchiaturaOfferta> apparecchiaturaCliente(db::Database &db, qint64 cliente, qint64 indiceArticolo)
{
    QVariantList valori = contatti::valoriApparecchiatureAttuali(cliente);
    valori << indiceArticolo;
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
    QString s = QStringLiteral("likelihood(TabellaInterventi.NumeroContrattoAssociato = ?, 0.001)");
    if (c.da.isValid())
        s += QStringLiteral(" AND date(TabellaInterventi.Data) >= ?");
    if (c.a.isValid())
        s += QStringLiteral(" AND date(TabellaInterventi.Data) <= ?");
    return s;
}

std::optional<double> sommaONull(const db::Riga &r, const char *campo)
{
    if (r.isNull(campo))
        return std::nullopt;
    return r.numero(campo);
}

} // namespace

QVariantList interventiValori(const Collegati &c)
{
    QVariantList v{c.numeroContratto};
    if (c.da.isValid())
        v << db::testoData(c.da);
    if (c.a.isValid())
        v << db::testoData(c.a);
    return v;
}

QString interventiSql(const Collegati &c)
{
    return QStringLiteral("SELECT Indice, NumeroIntervento, Data, Cliente, PrezzoDocumento, Saldato "
                          "FROM TabellaInterventi WHERE ")
           + condizioneCollegati(c) + QStringLiteral(" ORDER BY Data DESC, Indice DESC");
}

TotaliCollegati totaliCollegati(db::Database &db, const Collegati &c)
{
    const QString condizione = condizioneCollegati(c);
    const db::Risultato r = db.query(
        QStringLiteral("SELECT SUM(DurataIntervento) AS Ore, SUM(CompensiDeiTecnici) AS Compensi, "
                       "SUM(PrezzoDeiTecnici) AS PrezzoTecnici, SUM(PrezzoDocumento) AS Interventi, "
                       "(SELECT SUM(Spesa) FROM TabellaAssociataRiferimenti WHERE Tipo = 'Intervento' AND "
                       "IndiceAssociato IN (SELECT Indice FROM TabellaInterventi WHERE ")
            + condizione + QStringLiteral(")) AS Riferimenti FROM TabellaInterventi WHERE ") + condizione,
        interventiValori(c) + interventiValori(c));
    const db::Riga riga = r.prima();
    return {sommaONull(riga, "Ore"), sommaONull(riga, "Compensi"), sommaONull(riga, "PrezzoTecnici"),
            sommaONull(riga, "Interventi"), sommaONull(riga, "Riferimenti")};
}

QStringList righeStampaCollegati(const StampaCollegati &s, const std::vector<QStringList> &righe,
                                 const QList<int> &larghezze, const QDate &oggi)
{
    QStringList linee = {QStringLiteral("Data di Stampa: ") + TestoData(oggi), QString(),
                         QStringLiteral("Interventi associati al contratto N°: ") + s.numeroContratto};
    if (!s.daData.isEmpty() || !s.aData.isEmpty())
        linee << QStringLiteral("Interventi dal: ") + s.daData + QStringLiteral(" al: ") + s.aData;
    linee << Stampe::righello();
    for (size_t r = 0; r < righe.size(); ++r) {
        linee << Stampe::rigaStampa(righe[r], larghezze);
        if (r == 0)
            linee << Stampe::righello();
    }
    linee << Stampe::righello() << QString() << QStringLiteral("Totale Ore: ") + s.totaleOre
          << QStringLiteral("Totale Riferimenti: € ") + s.totaleRiferimenti
          << QStringLiteral("Totale Tecnici: € ") + s.totaleTecnici
          << QStringLiteral("Totale: € ") + s.totaleInterventi;
    return linee;
}

} // namespace contratti
