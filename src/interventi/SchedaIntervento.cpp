#include "interventi/SchedaIntervento.h"

#include "core/ControlliCampi.h"
#include "core/Numerazione.h"
#include "core/Routines.h"
#include "core/ScritturaCliente.h"

#include <QHash>
#include <algorithm>

namespace interventi {

namespace {

using core::dataONull;
using core::numeroONull;
using core::oraONull;
const core::ArchivioScheda &Dati = ArchivioInterventi;

// The header of a TabellaInterventi row, as the sheet shows it.
SchedaIntervento testata(const db::Riga &r)
{
    SchedaIntervento s;
    s.numeroIntervento = core::leggiTestata(r, Dati, s);
    s.oraInizioIntervento = core::oraDi(r, "OraInizioIntervento");
    s.interventoRichiesto = r.testo("InterventoRichiesto");
    s.interventoEffettuato = r.testo("InterventoEffettuato");
    s.dataChiamata = core::dataDi(r, "DataChiamata");
    s.oraChiamata = core::oraDi(r, "OraChiamata");
    s.tipoIntervento = r.testo("TipoIntervento");
    s.oraFineIntervento = core::oraDi(r, "OraFineIntervento");
    s.numeroContrattoAssociato = r.intero("NumeroContrattoAssociato");
    s.numeroCantiereAssociato = r.intero("NumeroCantiereAssociato");
    s.prezzoDirittoDiChiamata = numeroONull(r, "PrezzoDirittoDiChiamata");
    return s;
}

void caricaCollegate(db::Database &db, SchedaIntervento &s)
{
    s.articoli = core::articoliScheda(db, Dati, s.indice);

    const db::Risultato app = db.query(
        "SELECT IndiceApparecchiatura, NoteInterventoApparecchiatura, InterventoEffettuatoApparecchiatura "
        "FROM TabellaApparecchiatureIntervento WHERE IndiceIntervento = ? ORDER BY Indice",
        {s.indice});
    for (int i = 0; i < app.conta(); ++i) {
        const db::Riga r = app.riga(i);
        s.apparecchiature.push_back({r.intero("IndiceApparecchiatura"), r.testo("NoteInterventoApparecchiatura"),
                                     r.intero("InterventoEffettuatoApparecchiatura")});
    }

    const db::Risultato tec = db.query(
        "SELECT Tecnico, PrezzoAdOraTecnicoAlCliente, OreTecnico, PrezzoTotaleTecnicoAlCliente, "
        "PrezzoAdOraTecnico, PercentualeTecnico, CompensoDelTecnico, StatoEmail FROM TabellaAssociataTecnici "
        "WHERE IndiceAssociato = ? AND Tipo = ? ORDER BY IndiceRigaTecnici, Indice",
        {s.indice, TipoIntervento});
    for (int i = 0; i < tec.conta(); ++i) {
        const db::Riga r = tec.riga(i);
        s.tecnici.push_back({r.testo("Tecnico"), r.numero("PrezzoAdOraTecnicoAlCliente"), r.numero("OreTecnico"),
                             r.numero("PrezzoTotaleTecnicoAlCliente"), r.numero("PrezzoAdOraTecnico"),
                             r.numero("PercentualeTecnico"), r.numero("CompensoDelTecnico"),
                             r.testo("StatoEmail")});
    }

    const db::Risultato spe = db.query(
        "SELECT Descrizione, Spesa FROM TabellaAssociataRiferimenti "
        "WHERE IndiceAssociato = ? AND Tipo = ? ORDER BY IndiceRigaRiferimenti, Indice",
        {s.indice, TipoIntervento});
    for (int i = 0; i < spe.conta(); ++i) {
        const db::Riga r = spe.riga(i);
        s.spese.push_back({r.testo("Descrizione"), r.numero("Spesa")});
    }
}

// The summary fields the printed sheet and the lists read from the header.
struct Riepilogo {
    QString tecnico;
    QString listaTecnici;
    QString listaRiferimenti;
    double oreDeiTecnici = 0;
    double compensiDeiTecnici = 0;
    double prezzoDeiTecnici = 0;
};

Riepilogo riepilogo(const SchedaIntervento &s)
{
    Riepilogo r;
    QStringList nomi;
    for (const auto &t : s.tecnici) {
        nomi << t.tecnico;
        r.oreDeiTecnici += t.oreTecnico;
        r.compensiDeiTecnici += t.compensoDelTecnico;
        r.prezzoDeiTecnici += t.prezzoTotaleTecnicoAlCliente;
    }
    if (nomi.size() == 1)
        r.tecnico = nomi.first();
    else if (nomi.size() > 1)
        r.tecnico = QString::number(nomi.size()) + " Tecnici";
    // The printed sheet breaks lines on a carriage return alone.
    r.listaTecnici = nomi.join(QLatin1Char('\r'));
    QStringList descrizioni;
    for (const auto &sp : s.spese)
        descrizioni << sp.descrizione;
    r.listaRiferimenti = descrizioni.join(QLatin1Char('\r'));
    return r;
}

qint64 scriviTestata(db::Database &db, const SchedaIntervento &s, qint64 indiceCliente)
{
    const Riepilogo r = riepilogo(s);
    db::Campi campi = core::campiTestata(s, indiceCliente);
    campi.insert(campi.end(), {
        {"NumeroIntervento", s.numeroIntervento},
        {"OraInizioIntervento", oraONull(s.oraInizioIntervento)},
        {"InterventoRichiesto", s.interventoRichiesto},
        {"InterventoEffettuato", s.interventoEffettuato},
        {"TipoIntervento", s.tipoIntervento},
        {"NumeroContrattoAssociato", s.numeroContrattoAssociato},
        {"NumeroCantiereAssociato", s.numeroCantiereAssociato},
        {"PrezzoDirittoDiChiamata", s.prezzoDirittoDiChiamata.value_or(0)},
        {"DataChiamata", dataONull(s.dataChiamata)},
        {"OraChiamata", oraONull(s.oraChiamata)},
        {"OraFineIntervento", oraONull(s.oraFineIntervento)},
        {"CompensiDeiTecnici", r.compensiDeiTecnici},
        {"PrezzoDeiTecnici", r.prezzoDeiTecnici},
        {"Tecnico", r.tecnico},
        {"ListaTecnici", r.listaTecnici},
        {"StampaListaTecnici", s.tecnici.empty() ? 0 : 1},
        {"ListaRiferimenti", r.listaRiferimenti},
        {"StampaListaRiferimenti", s.spese.empty() ? 0 : 1},
        {"OreDeiTecnici", r.oreDeiTecnici},
    });
    return core::scriviTestata(db, Dati, s.indice, campi);
}

void scriviCollegate(db::Database &db, qint64 indice, const SchedaIntervento &s)
{
    core::scriviArticoli(db, Dati, indice, s.data, s.articoli, true);

    db.esegui("DELETE FROM TabellaApparecchiatureIntervento WHERE IndiceIntervento = ?", {indice});
    for (const auto &a : s.apparecchiature) {
        db.inserisci("TabellaApparecchiatureIntervento",
                     {{"IndiceApparecchiatura", a.indiceApparecchiatura},
                      {"NoteInterventoApparecchiatura", a.noteInterventoApparecchiatura},
                      {"InterventoEffettuatoApparecchiatura", a.interventoEffettuatoApparecchiatura},
                      {"IndiceIntervento", indice}});
    }

    // The e-mail window records the mailing state on the first row of a technician's
    // name; it stays with that name while the technician stays on the sheet.
    QHash<QString, QString> statiEmail;
    const db::Risultato stati = db.query(
        "SELECT Tecnico, StatoEmail FROM TabellaAssociataTecnici WHERE IndiceAssociato = ? AND Tipo = ? "
        "AND StatoEmail IS NOT NULL ORDER BY IndiceRigaTecnici, Indice",
        {indice, TipoIntervento});
    for (int i = 0; i < stati.conta(); ++i) {
        const QString nome = stati.riga(i).testo("Tecnico").toCaseFolded();
        if (!statiEmail.contains(nome))
            statiEmail.insert(nome, stati.riga(i).testo("StatoEmail"));
    }
    db.esegui("DELETE FROM TabellaAssociataTecnici WHERE IndiceAssociato = ? AND Tipo = ?", {indice, TipoIntervento});
    int riga = 0;
    for (const auto &t : s.tecnici) {
        const QString nome = t.tecnico.toCaseFolded();
        const QVariant statoEmail = statiEmail.contains(nome) ? QVariant(statiEmail.take(nome)) : QVariant();
        db.inserisci("TabellaAssociataTecnici",
                     {{"IndiceAssociato", indice}, {"IndiceRigaTecnici", ++riga}, {"Tipo", TipoIntervento},
                      {"Tecnico", t.tecnico}, {"PrezzoAdOraTecnico", t.prezzoAdOraTecnico},
                      {"PercentualeTecnico", t.percentualeTecnico}, {"CompensoDelTecnico", t.compensoDelTecnico},
                      {"OreTecnico", t.oreTecnico}, {"PrezzoAdOraTecnicoAlCliente", t.prezzoAdOraTecnicoAlCliente},
                      {"PrezzoTotaleTecnicoAlCliente", t.prezzoTotaleTecnicoAlCliente}, {"StatoEmail", statoEmail}});
    }

    db.esegui("DELETE FROM TabellaAssociataRiferimenti WHERE IndiceAssociato = ? AND Tipo = ?",
              {indice, TipoIntervento});
    riga = 0;
    for (const auto &sp : s.spese) {
        db.inserisci("TabellaAssociataRiferimenti",
                     {{"IndiceAssociato", indice}, {"IndiceRigaRiferimenti", ++riga}, {"Tipo", TipoIntervento},
                      {"Descrizione", sp.descrizione}, {"Spesa", sp.spesa}});
    }
}

// Technicians typed on the sheet join the technicians table, as the repair sheet's do.
void aggiungiTecniciNuovi(db::Database &db, const SchedaIntervento &s)
{
    for (const auto &t : s.tecnici)
        core::aggiungiTecnicoMancante(db, t.tecnico);
}

// "Reads as a date or time" in the Italian forms.
bool leggeDataOra(const QString &testo)
{
    return LeggiData(testo).isValid() || LeggiOra(testo).isValid();
}

// A sheet number with no digit or reading 0 counts as not given; any other text
// that is no number is refused later by the number check, with its own message.
bool numeroValido(const QString &testo)
{
    if (const auto n = core::leggiIntero(testo))
        return *n != 0;
    return std::any_of(testo.begin(), testo.end(), [](QChar c) { return c.isDigit(); });
}

} // namespace

std::optional<SchedaIntervento> carica(db::Database &db, Selezione selezione, qint64 valore)
{
    auto s = core::caricaTestata(db, Dati, selezione, valore, testata);
    if (s)
        caricaCollegate(db, *s);
    return s;
}

bool esiste(db::Database &db, qint64 indice)
{
    return core::esisteScheda(db, Dati, indice);
}

Collegamenti collegamenti(db::Database &db, qint64 indice)
{
    const db::Risultato r = db.query(
        "SELECT EXISTS(SELECT 1 FROM TabellaAllegatoG WHERE IndiceInterventoAssociato = ?) AS AllegatoG, "
        "EXISTS(SELECT 1 FROM TabellaAssociataRiferimenti WHERE IndiceAssociato = ? AND Tipo = ?) AS Riferimenti, "
        "EXISTS(SELECT 1 FROM TabellaAssociataTecnici WHERE IndiceAssociato = ? AND Tipo = ?) AS Tecnici",
        {indice, indice, TipoIntervento, indice, TipoIntervento});
    const db::Riga riga = r.prima();
    return {riga.intero("AllegatoG") != 0, riga.intero("Riferimenti") != 0, riga.intero("Tecnici") != 0};
}

qint64 numeroProposto(db::Database &db)
{
    return core::numeroProposto(db, Dati);
}

SchedaIntervento nuovaScheda(db::Database &db, const QDateTime &adesso, double dirittoDiChiamata)
{
    return nuovaScheda(numeroProposto(db), adesso, dirittoDiChiamata);
}

SchedaIntervento nuovaScheda(qint64 numero, const QDateTime &adesso, double dirittoDiChiamata)
{
    SchedaIntervento s;
    s.numeroIntervento = numero;
    s.data = adesso.date();
    s.dataChiamata = adesso.date();
    const QTime t = adesso.time();
    s.oraChiamata = QTime(t.hour(), t.minute(), t.second());
    s.oraInizioIntervento = QTime(t.hour(), t.minute());
    s.stato = "In Corso";
    if (dirittoDiChiamata != 0)
        s.prezzoDirittoDiChiamata = dirittoDiChiamata;
    return s;
}

bool numeroLibero(db::Database &db, qint64 numero, qint64 indice)
{
    return core::numeroLibero(db, Dati, numero, indice);
}

ErroreCampo controllaCampi(const CampiObbligatori &c)
{
    const QString obbligatori = QString::fromUtf8(MessaggioCampiObbligatori);
    // A time alone is no day: it would be stored on the engine's day zero.
    if (!LeggiData(c.data).isValid())
        return {"Data", obbligatori};
    if (!leggeDataOra(c.oraInizioIntervento))
        return {"OraInizioIntervento", obbligatori};
    if (!c.dataChiamata.isEmpty() && !LeggiData(c.dataChiamata).isValid())
        return {"DataChiamata", obbligatori};
    if (!c.oraChiamata.isEmpty() && !leggeDataOra(c.oraChiamata))
        return {"OraChiamata", obbligatori};
    return core::controllaClienteNumeroStato(Dati, c.cliente, c.numeroIntervento, numeroValido(c.numeroIntervento),
                                             c.stato);
}

namespace {
// What the shared save steps need of the sheet: all three contact fields for a new
// customer, only those the sheet changed for a stored one.
core::SchedaDaSalvare daSalvare(const SchedaIntervento &s)
{
    return {s.indice, s.numeroIntervento, s.indiceCliente, s.cliente,
            {{"Indirizzo", s.indirizzo}, {"infoTel", s.telefono}, {"infoCell", s.cellulare}},
            s.campiClienteCambiati};
}
} // namespace

Esito verificaSalvataggio(db::Database &db, const SchedaIntervento &s)
{
    return core::verificaSalvataggio(db, Dati, daSalvare(s));
}

Salvataggio salva(db::Database &db, const SchedaIntervento &s)
{
    return core::salvaScheda(db, Dati, daSalvare(s), [&](qint64 indiceCliente) {
        const qint64 indice = scriviTestata(db, s, indiceCliente);
        scriviCollegate(db, indice, s);
        aggiungiTecniciNuovi(db, s);
        return indice;
    });
}

bool elimina(db::Database &db, qint64 indice)
{
    return core::eliminaScheda(
        db, Dati, indice,
        {{"DELETE FROM TabellaApparecchiatureIntervento WHERE IndiceIntervento = ?", {indice}},
         {"DELETE FROM TabellaAllegatoG WHERE IndiceInterventoAssociato = ?", {indice}},
         {"DELETE FROM TabellaAssociataTecnici WHERE IndiceAssociato = ? AND Tipo = ?", {indice, TipoIntervento}},
         {"DELETE FROM TabellaAssociataRiferimenti WHERE IndiceAssociato = ? AND Tipo = ?", {indice, TipoIntervento}}});
}

QStringList listaClienti(db::Database &db)
{
    return db.valoriDistinti("TabellaInterventi", "Cliente");
}

QStringList listaStati(db::Database &db)
{
    QStringList stati = db.valoriDistinti("TabellaInterventi", "Stato");
    stati.removeIf([](const QString &s) {
        return s.compare(QLatin1String("In Corso"), Qt::CaseInsensitive) == 0
               || s.compare(QLatin1String("Chiuso"), Qt::CaseInsensitive) == 0;
    });
    stati << "Chiuso" << "In Corso";
    return stati;
}

QStringList listaTecnici(db::Database &db)
{
    return core::primaColonna(db, "SELECT Tecnico FROM TabellaTecnici WHERE Tipo <> 'Riparazioni' "
                                  "AND Tecnico IS NOT NULL ORDER BY Tecnico");
}

QStringList listaTipiIntervento(db::Database &db)
{
    return db.valoriDistinti("TabellaInterventi", "TipoIntervento");
}

QString sqlRicerca(const QString &tipoRicerca)
{
    if (tipoRicerca == QLatin1String("Cantiere"))
        return "SELECT Indice, NumeroCommessa, DataInizio, Cliente FROM TabellaCantieri "
               "WHERE Stato = 'In Corso' ORDER BY NumeroCommessa DESC";
    if (tipoRicerca == QLatin1String("Contratto"))
        return "SELECT Indice, NumeroContratto, Dal, Al, Cliente FROM TabellaContrattiAssistenza "
               "WHERE Stato = 'In Corso' ORDER BY NumeroContratto DESC";
    return {};
}

} // namespace interventi
