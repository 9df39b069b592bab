#include "interventi/SchedaIntervento.h"

#include "core/ControlliCampi.h"
#include "core/Numerazione.h"
#include "core/Routines.h"
#include "core/ScritturaCliente.h"

#include <QHash>
#include <algorithm>

namespace interventi {

namespace {

QVariant dataONull(const QDate &d)
{
    return d.isValid() ? QVariant(db::testoData(d)) : QVariant();
}

QVariant oraONull(const QTime &t)
{
    return t.isValid() ? QVariant(db::testoOra(t)) : QVariant();
}

std::optional<double> numeroONull(const db::Riga &r, const QString &campo)
{
    if (r.isNull(campo))
        return std::nullopt;
    return r.numero(campo);
}

QTime ora(const db::Riga &r, const QString &campo)
{
    return r.isNull(campo) ? QTime() : r.dataOra(campo).time();
}

QDate data(const db::Riga &r, const QString &campo)
{
    return r.isNull(campo) ? QDate() : r.data(campo);
}

// The header of a TabellaInterventi row, as the sheet shows it.
SchedaIntervento testata(const db::Riga &r)
{
    SchedaIntervento s;
    s.indice = r.intero("Indice");
    s.numeroIntervento = r.intero("NumeroIntervento");
    s.oraInizioIntervento = ora(r, "OraInizioIntervento");
    s.indiceCliente = r.intero("IndiceCliente");
    s.cliente = r.testo("Cliente");
    s.data = data(r, "Data");
    s.prezzoDocumento = numeroONull(r, "PrezzoDocumento");
    s.accontoDocumento = numeroONull(r, "AccontoDocumento");
    s.saldato = r.testo("Saldato");
    s.stato = r.testo("Stato");
    s.telefono = r.testo("Telefono");
    s.indirizzo = r.testo("Indirizzo");
    s.interventoRichiesto = r.testo("InterventoRichiesto");
    s.interventoEffettuato = r.testo("InterventoEffettuato");
    s.cellulare = r.testo("Cellulare");
    s.durataIntervento = numeroONull(r, "DurataIntervento");
    s.prezzoDurataIntervento = numeroONull(r, "PrezzoDurataIntervento");
    s.fatturato = r.intero("Fatturato") == 1;
    s.riferimento = r.testo("Riferimento");
    s.dataChiamata = data(r, "DataChiamata");
    s.oraChiamata = ora(r, "OraChiamata");
    s.tipoIntervento = r.testo("TipoIntervento");
    s.inAbbonamento = r.intero("InAbbonamento") == 1;
    s.oraFineIntervento = ora(r, "OraFineIntervento");
    s.numeroContrattoAssociato = r.intero("NumeroContrattoAssociato");
    s.numeroCantiereAssociato = r.intero("NumeroCantiereAssociato");
    s.prezzoDirittoDiChiamata = numeroONull(r, "PrezzoDirittoDiChiamata");
    return s;
}

void caricaCollegate(db::Database &db, SchedaIntervento &s)
{
    const db::Risultato art = db.query(
        "SELECT IndiceArticolo, TipoMovimento, CodiceArticolo, DescrizioneArticolo, Qta, Prezzo, Seriale, "
        "IndiceApparecchiaturaAssociata FROM TabellaMovimentiArticoli "
        "WHERE IndiceAssociatoMovimento = ? AND Tipo = ? ORDER BY IndiceRiga, Indice",
        {s.indice, TipoIntervento});
    for (int i = 0; i < art.conta(); ++i) {
        const db::Riga r = art.riga(i);
        s.articoli.push_back({r.intero("IndiceArticolo"), r.testo("TipoMovimento"), r.testo("CodiceArticolo"),
                              r.testo("DescrizioneArticolo"), r.numero("Qta"), r.numero("Prezzo"),
                              r.testo("Seriale"), r.intero("IndiceApparecchiaturaAssociata")});
    }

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
    const db::Campi campi = {
        {"NumeroIntervento", s.numeroIntervento},
        {"OraInizioIntervento", oraONull(s.oraInizioIntervento)},
        {"IndiceCliente", indiceCliente},
        {"Cliente", s.cliente},
        {"Data", dataONull(s.data)},
        {"PrezzoDocumento", s.prezzoDocumento.value_or(0)},
        {"Saldato", s.saldato},
        {"Stato", s.stato},
        {"AccontoDocumento", s.accontoDocumento.value_or(0)},
        {"Telefono", s.telefono},
        {"Cellulare", s.cellulare},
        {"Indirizzo", s.indirizzo},
        {"InterventoRichiesto", s.interventoRichiesto},
        {"InterventoEffettuato", s.interventoEffettuato},
        {"DurataIntervento", s.durataIntervento.value_or(0)},
        {"PrezzoDurataIntervento", s.prezzoDurataIntervento.value_or(0)},
        {"Fatturato", s.fatturato ? 1 : 0},
        {"InAbbonamento", s.inAbbonamento ? 1 : 0},
        {"Riferimento", s.riferimento},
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
    };

    if (s.indice != 0 && esiste(db, s.indice)) {
        db.aggiorna("TabellaInterventi", "Indice", s.indice, campi);
        return s.indice;
    }
    return db.inserisci("TabellaInterventi", campi);
}

void scriviCollegate(db::Database &db, qint64 indice, const SchedaIntervento &s)
{
    db.esegui("DELETE FROM TabellaMovimentiArticoli WHERE IndiceAssociatoMovimento = ? AND Tipo = ?",
              {indice, TipoIntervento});
    int riga = 0;
    for (const auto &a : s.articoli) {
        db.inserisci("TabellaMovimentiArticoli",
                     {{"IndiceArticolo", a.indiceArticolo}, {"IndiceAssociatoMovimento", indice}, {"IndiceRiga", ++riga},
                      {"DataMovimento", dataONull(s.data)}, {"TipoMovimento", a.tipoMovimento},
                      {"CodiceArticolo", a.codiceArticolo}, {"DescrizioneArticolo", a.descrizioneArticolo},
                      {"Qta", a.qta}, {"Prezzo", a.prezzo}, {"Seriale", a.seriale},
                      {"IndiceApparecchiaturaAssociata", a.indiceApparecchiaturaAssociata}, {"Tipo", TipoIntervento}});
    }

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
    riga = 0;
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
    for (const auto &t : s.tecnici) {
        if (t.tecnico.trimmed().isEmpty())
            continue;
        if (db.scalare("SELECT 1 FROM TabellaTecnici WHERE Tecnico = ? LIMIT 1", {t.tecnico}).isValid())
            continue;
        db.inserisci("TabellaTecnici",
                     {{"Tecnico", t.tecnico}, {"Tipo", QString("")}, {"PercentualeTecnico", 0}, {"PrezzoAdOraTecnico", 0}});
    }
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
    const db::Risultato r = db.query(core::sqlSelezione("TabellaInterventi", "NumeroIntervento", selezione), {valore});
    if (r.vuoto())
        return std::nullopt;
    SchedaIntervento s = testata(r.prima());
    caricaCollegate(db, s);
    return s;
}

bool esiste(db::Database &db, qint64 indice)
{
    return db.scalare("SELECT 1 FROM TabellaInterventi WHERE Indice = ?", {indice}).isValid();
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
    return core::numeroSuccessivo(db, "TabellaInterventi", "NumeroIntervento");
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
    return core::numeroDisponibile(db, "TabellaInterventi", "NumeroIntervento", numero, indice);
}

ErroreCampo controllaCampi(const CampiObbligatori &c)
{
    const QString obbligatori = QString::fromUtf8(MessaggioCampiObbligatori);
    if (!leggeDataOra(c.data))
        return {"Data", obbligatori};
    if (!leggeDataOra(c.oraInizioIntervento))
        return {"OraInizioIntervento", obbligatori};
    if (!c.dataChiamata.isEmpty() && !leggeDataOra(c.dataChiamata))
        return {"DataChiamata", obbligatori};
    if (!c.oraChiamata.isEmpty() && !leggeDataOra(c.oraChiamata))
        return {"OraChiamata", obbligatori};
    if (c.cliente.isEmpty())
        return {"Cliente", obbligatori};
    if (c.numeroIntervento.isEmpty() || !numeroValido(c.numeroIntervento))
        return {"NumeroIntervento", obbligatori};
    if (c.stato.trimmed().isEmpty())
        return {"Stato", QString::fromUtf8(MessaggioInserireStato)};
    return {};
}

Esito verificaSalvataggio(db::Database &db, const SchedaIntervento &s)
{
    if (!numeroLibero(db, s.numeroIntervento, s.indice))
        return Esito::NumeroUsato;
    if (core::nomeDiAltroCliente(db, s.cliente, s.indiceCliente))
        return Esito::ClienteEsistente;
    return s.indice != 0 && esiste(db, s.indice) ? Esito::DaConfermare : Esito::Pronta;
}

Salvataggio salva(db::Database &db, const SchedaIntervento &s)
{
    // BEGIN IMMEDIATE: the number check and the insert see the same table, so a
    // second workstation saving the same number waits and then finds it used.
    db::Transazione t(db, true);
    if (!numeroLibero(db, s.numeroIntervento, s.indice))
        return {Esito::NumeroUsato, s.indice, s.indiceCliente};
    // What the sheet did not change keeps what the card or another sheet wrote meanwhile.
    const core::ScritturaCliente cliente = core::AggiungiCliente(
        db, s.indiceCliente, s.cliente,
        core::campiDaScrivere(db, s.indiceCliente,
                              {{"Indirizzo", s.indirizzo}, {"infoTel", s.telefono}, {"infoCell", s.cellulare}},
                              s.campiClienteCambiati));
    if (cliente.esito == core::EsitoCliente::NomeDiAltroCliente)
        return {Esito::ClienteEsistente, s.indice, s.indiceCliente};

    const qint64 indice = scriviTestata(db, s, cliente.indiceCliente);
    scriviCollegate(db, indice, s);
    aggiungiTecniciNuovi(db, s);
    t.conferma();
    return {Esito::Registrata, indice, cliente.indiceCliente};
}

bool elimina(db::Database &db, qint64 indice)
{
    db::Transazione t(db, true);
    if (db.esegui("DELETE FROM TabellaInterventi WHERE Indice = ?", {indice}) == 0)
        return false;
    db.esegui("DELETE FROM TabellaMovimentiArticoli WHERE IndiceAssociatoMovimento = ? AND Tipo = ?",
              {indice, TipoIntervento});
    db.esegui("DELETE FROM TabellaApparecchiatureIntervento WHERE IndiceIntervento = ?", {indice});
    db.esegui("DELETE FROM TabellaAllegatoG WHERE IndiceInterventoAssociato = ?", {indice});
    db.esegui("DELETE FROM TabellaAssociataTecnici WHERE IndiceAssociato = ? AND Tipo = ?", {indice, TipoIntervento});
    db.esegui("DELETE FROM TabellaAssociataRiferimenti WHERE IndiceAssociato = ? AND Tipo = ?",
              {indice, TipoIntervento});
    t.conferma();
    return true;
}

namespace {
QStringList colonna(const db::Risultato &r)
{
    QStringList valori;
    for (int i = 0; i < r.conta(); ++i)
        valori << r.riga(i).testo(r.campi.value(0));
    return valori;
}
} // namespace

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
    return colonna(db.query("SELECT Tecnico FROM TabellaTecnici WHERE Tipo <> 'Riparazioni' "
                            "AND Tecnico IS NOT NULL ORDER BY Tecnico"));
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
