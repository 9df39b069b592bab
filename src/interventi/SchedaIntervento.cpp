/*
 * Loads, creates, checks, reprices, saves and deletes an intervention sheet together with its
 * parts, equipment, technicians and expenses. The field lists at the top describe how a header or
 * row is read and written, and tracciato() joins them with table names and recalculation functions
 * into the one layout that loading, saving and deleting go by. A sheet comes in through carica or
 * nuovaScheda, is turned into an image of fields and rows by immagine, goes through salva, and
 * gets its stored keys back from comeRegistrata. The values of Parti are the positions used in the
 * layout's parts, in an image's rows and in the key updates, so these have to stay in the same
 * order. The remaining functions supply the lists, rates and queries the sheet's boxes offer.
 */
#include "interventi/SchedaIntervento.h"

#include "contatti/Apparecchiature.h"
#include "record/CampiRecord.h"
#include "record/ControlliValori.h"
#include "record/Numerazione.h"
#include "record/Routines.h"
#include "record/ScritturaCliente.h"
#include "interventi/Prezzi.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace interventi {

namespace {

const core::ArchivioScheda &Dati = ArchivioInterventi;

// The parts of the call's record, in the order of its description.
enum Parti { Articoli, Apparecchiature, Tecnici, Spese };

// The call's fields: the header every sheet holds, then its own, each with the caption the
// sheet shows beside its box; the summaries of its rows are written beside them
// (campiRiepilogo).
const core::CampiRecord<SchedaIntervento> &campiScheda()
{
    using S = SchedaIntervento;
    using core::Vista;
    // Built on the first call and then kept: a local static is initialised once, so later calls
    // return a reference to the same list.
    static const core::CampiRecord<S> campi = [] {
        core::CampiRecord<S> c;
        // The inherited header fields have to be in place first, because the captions and the
        // trova calls below name fields, such as Telefono, that are not declared here.
        c.eredita(core::campiTestataScheda());
        c.intero("NumeroIntervento", &S::numeroIntervento).detta(QStringLiteral("N° Interv."));
        c.ora("OraInizioIntervento", &S::oraInizioIntervento).detta(QStringLiteral("Ora"));
        c.testo("InterventoRichiesto", &S::interventoRichiesto).detta(QStringLiteral("Descrizione Intervento"));
        c.testo("InterventoEffettuato", &S::interventoEffettuato).detta(QStringLiteral("Intervento Effettuato"));
        c.testo("TipoIntervento", &S::tipoIntervento).detta(QStringLiteral("Tipo Interv."));
        c.intero("NumeroContrattoAssociato", &S::numeroContrattoAssociato).detta(QStringLiteral("CONTR. N °"));
        c.intero("NumeroCantiereAssociato", &S::numeroCantiereAssociato).detta(QStringLiteral("CANT. N °"));
        c.importo("PrezzoDirittoDiChiamata", &S::prezzoDirittoDiChiamata)
            .detta(QStringLiteral("Dir. di Chiam."))
            .mostrata(Vista::Centesimi);
        // The call's date and time share one caption on the sheet, so each gets a name of its own
        // for questions.
        c.data("DataChiamata", &S::dataChiamata).detta(QStringLiteral("CHIAMATA"))
            .nellaDomanda(QStringLiteral("Data chiamata"));
        c.ora("OraChiamata", &S::oraChiamata).detta(QStringLiteral("CHIAMATA"))
            .nellaDomanda(QStringLiteral("Ora chiamata"));
        c.ora("OraFineIntervento", &S::oraFineIntervento).detta(QStringLiteral("Ora Fine Int."));
        c.didascalie({{"IndiceCliente", "Cliente"},
                      {"Cliente", "Cliente"},
                      {"Data", "Data"},
                      {"PrezzoDocumento", "Prezzo Tot."},
                      {"Saldato", "Saldato"},
                      {"Stato", "Stato"},
                      {"AccontoDocumento", "Acconto"},
                      {"Telefono", "Tel./Cell."},
                      {"Cellulare", "Tel./Cell."},
                      {"Indirizzo", "Indirizzo"},
                      {"DurataIntervento", "Durata Interv. (ore) - Prezzo"},
                      {"PrezzoDurataIntervento", "Durata Interv. (ore) - Prezzo"},
                      {"Fatturato", "FATTURATO"},
                      {"InAbbonamento", "IN ABB."},
                      {"Riferimento", "Rif."}});
        // One caption covers two boxes (the phones, the hours and their price): a
        // question names each apart.
        c.trova(QStringLiteral("Telefono"))->nellaDomanda(QStringLiteral("Telefono"));
        // The result of trova is used without a test, so these four names must exist among the
        // inherited fields.
        c.trova(QStringLiteral("Cellulare"))->nellaDomanda(QStringLiteral("Cellulare"));
        c.trova(QStringLiteral("DurataIntervento"))->nellaDomanda(QStringLiteral("Durata Interv. (ore)"));
        c.trova(QStringLiteral("PrezzoDurataIntervento"))->nellaDomanda(QStringLiteral("Prezzo Durata Interv."));
        return c;
    }();
    return campi;
}

// A piece of equipment worked on: its own two fields, then what the register says of it.
const core::CampiRecord<ApparecchiaturaIntervento> &campiApparecchiatura()
{
    using A = ApparecchiaturaIntervento;
    static const core::CampiRecord<A> campi = [] {
        core::CampiRecord<A> c;
        // The row is identified by the key of the piece in the register, not by a number of its
        // own; tracciato() marks this part as having a natural key for the same reason.
        c.chiave(&A::indiceApparecchiatura, QStringLiteral("IndiceApparecchiatura"));
        c.testo("NoteInterventoApparecchiatura", &A::noteInterventoApparecchiatura)
            .detta(QStringLiteral("Intervento effettuato sull' Apparecchiatura"));
        c.intero("InterventoEffettuatoApparecchiatura", &A::interventoEffettuatoApparecchiatura)
            .detta(QStringLiteral("Intervento Effettuato"));
        // From here on the values come from the register through the join in caricaCollegate. They
        // are read-only because they do not belong to the intervention's own table; NelRegistro is
        // an alias made up by that query.
        c.spunta("NelRegistro", &A::nelRegistro).soloLettura();
        c.testo("CodiceArticolo", &A::codiceArticolo).soloLettura();
        c.testo("DescrizioneArticolo", &A::descrizioneArticolo).soloLettura();
        c.testo("Seriale", &A::seriale).soloLettura();
        c.data("DataCollaudo", &A::dataCollaudo).soloLettura();
        c.testo("Installatore", &A::installatore).soloLettura();
        return c;
    }();
    return campi;
}

// A technician's row; the mailing state is the e-mail window's to write.
const core::CampiRecord<TecnicoIntervento> &campiTecnico()
{
    using T = TecnicoIntervento;
    static const core::CampiRecord<T> campi = [] {
        core::CampiRecord<T> c;
        // The captions are the grid's column headings; the customer's price is hours times rate.
        c.testo("Tecnico", &T::tecnico).detta(QStringLiteral("Tecnico"));
        c.numero("PrezzoAdOraTecnico", &T::prezzoAdOraTecnico).detta(QStringLiteral("Prz/H"));
        c.numero("PercentualeTecnico", &T::percentualeTecnico).detta(QStringLiteral("%"));
        c.numero("CompensoDelTecnico", &T::compensoDelTecnico).detta(QStringLiteral("Comp.")).digitabileSulCalcolo();
        c.numero("OreTecnico", &T::oreTecnico).detta(QStringLiteral("Ore"));
        c.numero("PrezzoAdOraTecnicoAlCliente", &T::prezzoAdOraTecnicoAlCliente).detta(QStringLiteral("Prz/H T."));
        c.numero("PrezzoTotaleTecnicoAlCliente", &T::prezzoTotaleTecnicoAlCliente)
            .detta(QStringLiteral("Prz.Tot."))
            .calcolata();
        c.testo("StatoEmail", &T::statoEmail).soloLettura();
        c.chiave(&T::indice);
        return c;
    }();
    return campi;
}

const core::CampiRecord<SpesaIntervento> &campiSpesa()
{
    using P = SpesaIntervento;
    static const core::CampiRecord<P> campi = [] {
        core::CampiRecord<P> c;
        c.testo("Descrizione", &P::descrizione).detta(QStringLiteral("Descrizione"));
        c.numero("Spesa", &P::spesa).detta(QStringLiteral("Spesa")).mostrata(core::Vista::Centesimi);
        c.chiave(&P::indice);
        return c;
    }();
    return campi;
}

// The header of a TabellaInterventi row, as the sheet shows it.
SchedaIntervento testata(const db::Riga &r)
{
    return campiScheda().leggi(r);
}

// Fills the row lists of a sheet whose header has already been read: s.indice must be set. The
// equipment is appended, so that list is expected to be empty on entry.
void caricaCollegate(db::Database &db, SchedaIntervento &s)
{
    s.articoli = core::articoliScheda(db, Dati, s.indice);

    // With what the register says of each piece; a piece whose register row is gone is
    // kept apart, last.
    const db::Risultato app = db.query(
        "SELECT a.IndiceApparecchiatura, a.NoteInterventoApparecchiatura, a.InterventoEffettuatoApparecchiatura, "
        "m.Indice IS NOT NULL AS NelRegistro, m.CodiceArticolo, m.DescrizioneArticolo, m.Seriale, m.DataCollaudo, "
        "m.Installatore FROM TabellaApparecchiatureIntervento a "
        "LEFT JOIN TabellaMovimentiArticoli m ON m.Indice = a.IndiceApparecchiatura "
        "WHERE a.IndiceIntervento = ? ORDER BY m.DescrizioneArticolo DESC, a.Indice",
        {s.indice});
    for (int i = 0; i < app.conta(); ++i)
        s.apparecchiature.push_back(campiApparecchiatura().leggi(app.riga(i)));

    // Table, link and order are taken from the layout, so the rows are loaded by the same
    // description the save uses.
    s.tecnici = campiTecnico().righe(db, tracciato().parti[Tecnici], s.indice);
    s.spese = campiSpesa().righe(db, tracciato().parti[Spese], s.indice);

    // EXISTS yields 0 or 1 even when nothing matches, so the scalar has a value to convert in both
    // cases.
    s.allegatoG = db.scalare("SELECT EXISTS(SELECT 1 FROM TabellaAllegatoG WHERE IndiceInterventoAssociato = ?)",
                             {s.indice}).toLongLong() != 0;
}

// The summary fields the printed sheet and the lists read from the header.
struct Riepilogo {
    // The single name, a count such as "3 Tecnici" for more rows, or empty for none.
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
    // The count is of rows, not of different names: the same technician entered twice gives "2
    // Tecnici".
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

// The one place that names the summary fields. tracciato() calls it with empty values just for the
// names, while immagine and ricalcola use the values too. The two flags come in separately because
// a list text can be empty although there are rows, for instance one row with a blank name.
db::Campi campiRiepilogo(const Riepilogo &r, bool tecnici, bool spese)
{
    return {
        {"CompensiDeiTecnici", r.compensiDeiTecnici},
        {"PrezzoDeiTecnici", r.prezzoDeiTecnici},
        {"Tecnico", r.tecnico},
        {"ListaTecnici", r.listaTecnici},
        {"StampaListaTecnici", tecnici ? 1 : 0},
        {"ListaRiferimenti", r.listaRiferimenti},
        {"StampaListaRiferimenti", spese ? 1 : 0},
        {"OreDeiTecnici", r.oreDeiTecnici},
    };
}

// A technician's row worked out again from its inputs, as the panel does: the customer's
// price is hours times the customer's rate, the pay the share of it plus hours times the
// technician's own rate, each to the cent.
void ricalcolaTecnico(db::Campi &riga)
{
    const double ore = core::numeroDi(riga, QStringLiteral("OreTecnico"));
    const double alCliente = core::numeroDi(riga, QStringLiteral("PrezzoAdOraTecnicoAlCliente"));
    const double paga = core::numeroDi(riga, QStringLiteral("PrezzoAdOraTecnico"));
    const double percentuale = core::numeroDi(riga, QStringLiteral("PercentualeTecnico"));
    // The inputs were all read before this loop, so the order of the fields in the row does not
    // matter. Only fields already present are overwritten, none is added. With 1.5 hours at 30, 20
    // per cent and an own rate of 10, the price is 45 and the pay 9 + 15 = 24.
    for (auto &c : riga) {
        if (c.nome == QLatin1String("PrezzoTotaleTecnicoAlCliente"))
            c.valore = ArrotondaMeta(ore * alCliente, 2);
        else if (c.nome == QLatin1String("CompensoDelTecnico"))
            c.valore = ArrotondaMeta(alCliente * ore * (percentuale / 100) + ore * paga, 2);
    }
}

// The sheet's totals and summaries over an image's rows, in numbers: the summaries of the
// technicians and expenses, and the price (duration, parts, technicians, expenses and the
// call-out charge, each to the cent).
void ricalcola(db::Campi &testata, const core::Immagine &i)
{
    using core::numeroDi;
    // A field absent from the row reads as empty text, so the null pointer is never followed.
    const auto testo = [](const db::Campi &c, const char *campo) {
        const QVariant *v = core::valoreDi(c, QString::fromLatin1(campo));
        return v ? v->toString() : QString();
    };
    // A partly filled sheet, holding just what riepilogo reads. Passing through it keeps one set
    // of rules for the summaries, whether they start from a sheet or from an image.
    SchedaIntervento s;
    for (const auto &r : i.righe[Tecnici]) {
        TecnicoIntervento t;
        t.tecnico = testo(r.campi, "Tecnico");
        t.oreTecnico = numeroDi(r.campi, QStringLiteral("OreTecnico"));
        t.compensoDelTecnico = numeroDi(r.campi, QStringLiteral("CompensoDelTecnico"));
        t.prezzoTotaleTecnicoAlCliente = numeroDi(r.campi, QStringLiteral("PrezzoTotaleTecnicoAlCliente"));
        s.tecnici.push_back(t);
    }
    double spese = 0;
    for (const auto &r : i.righe[Spese]) {
        // The braces fill the expense by position, description first and amount second, so this
        // depends on the order of the fields in SpesaIntervento.
        s.spese.push_back({testo(r.campi, "Descrizione"), numeroDi(r.campi, QStringLiteral("Spesa"))});
        // Each expense is rounded before it is added, to agree with the grid's total: two expenses
        // of 1.004 make 2.00, not 2.01.
        spese += ArrotondaMeta(s.spese.back().spesa, 2);
    }
    const Riepilogo somme = riepilogo(s);
    // Fields are matched by name and a summary the header does not hold is skipped, so the header
    // keeps its set of fields.
    for (const auto &c : campiRiepilogo(somme, !s.tecnici.empty(), !s.spese.empty()))
        for (auto &t : testata)
            if (t.nome == c.nome)
                t.valore = c.valore;
    // The technicians' sum comes from the summaries just computed, not from a header value that
    // may be older. For example, duration 80, parts 25.50, technicians 60, expenses 12.30 and
    // call-out 30 give 207.80.
    const double prezzo = ArrotondaMeta(
        ArrotondaMeta(numeroDi(testata, QStringLiteral("PrezzoDurataIntervento")), 2)
            + core::totaleArticoli(i.righe[Articoli]) + ArrotondaMeta(somme.prezzoDeiTecnici, 2)
            + ArrotondaMeta(spese, 2) + ArrotondaMeta(numeroDi(testata, QStringLiteral("PrezzoDirittoDiChiamata")), 2),
        2);
    for (auto &t : testata)
        if (t.nome == QLatin1String("PrezzoDocumento"))
            t.valore = prezzo;
}

// The e-mail window records the mailing state on the first row of a technician's
// name; it stays with that name while the technician stays on the sheet: a row written
// anew under the name of a row that goes takes that row's state.
void conservaStatiEmail(db::Database &db, core::Decisione &d)
{
    // A sheet not stored yet has no earlier rows to take a state from.
    if (d.indice == 0)
        return;
    // Keys of the rows that stay after the merge; a stored row whose key is not here is one that
    // goes.
    QSet<qint64> restano;
    for (const auto &r : d.fusa.righe[Tecnici])
        restano.insert(r.chiave);
    // By case-folded name: stati holds the states of rows that go, tenuti the names whose state is
    // already on a row of the sheet.
    QHash<QString, QString> stati;
    QSet<QString> tenuti;
    // This reads the rows as they are still stored, so it has to run before the save replaces
    // them. The order makes the first row of a name the one whose state is kept when several rows
    // carry one.
    db.scorri("SELECT Indice, Tecnico, StatoEmail FROM TabellaAssociataTecnici WHERE IndiceAssociato = ? AND Tipo = ? "
              "AND StatoEmail IS NOT NULL ORDER BY IndiceRigaTecnici, Indice",
              {d.indice, TipoIntervento}, [&](const db::RigaCorrente &r) {
                  const QString nome = r.testo(1).toCaseFolded();
                  if (restano.contains(r.intero(0)))
                      tenuti.insert(nome);
                  else if (!stati.contains(nome))
                      stati.insert(nome, r.testo(2));
              });
    for (auto &r : d.fusa.righe[Tecnici]) {
        // A row with a key is already stored and needs nothing from here; key 0 marks one about to
        // be added.
        if (r.chiave != 0)
            continue;
        // The value is used without a test, so a technician's row in the image must hold the
        // Tecnico field, as the rows made from campiTecnico do.
        const QString nome = core::valoreDi(r.campi, QStringLiteral("Tecnico"))->toString().toCaseFolded();
        if (!tenuti.contains(nome) && stati.contains(nome)) {
            // Taking the state out and noting the name lets a single row have it: if a row goes
            // and two new ones bear its name, the first gets the state and the second none. The
            // field is read-only in campiTecnico, so it is put on the row by hand.
            r.campi.push_back({"StatoEmail", stati.take(nome)});
            tenuti.insert(nome);
        }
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
    // So "12" passes, while "0", an empty text and "abc" do not. A text that leggiIntero refuses
    // but that holds a digit passes here, to be turned down by the later check.
    if (const auto n = core::leggiIntero(testo))
        return *n != 0;
    return std::any_of(testo.begin(), testo.end(), [](QChar c) { return c.isDigit(); });
}

} // namespace

// Gives nothing when no header answers to the selection; the rows are read only once there is a
// header.
std::optional<SchedaIntervento> carica(db::Database &db, Selezione selezione, qint64 valore)
{
    // Header and rows from one moment of the archive, whatever another workstation saves.
    db::Transazione lettura(db);
    auto s = core::caricaTestata(db, Dati, selezione, valore, testata);
    if (s) {
        caricaCollegate(db, *s);
        // Read inside the same transaction, so the version belongs to the very data just loaded.
        s->versione = db.versioneDati();
    }
    lettura.conferma();
    return s;
}

const core::Tracciato &tracciato()
{
    static const core::Tracciato t = [] {
        core::Tracciato t;
        t.tabella = QString::fromLatin1(Dati.tabella);
        t.campi = campiScheda().descrizione();
        // Only the names matter here, hence the empty summary. Marked as calculated, since their
        // values are worked out from the rows and not typed.
        for (const auto &c : campiRiepilogo({}, false, false))
            t.campi.push_back({c.nome, core::Forma::Valore, {}, core::Origine::Calcolato});
        core::Tracciato::Parte apparecchiature;
        apparecchiature.tabella = QStringLiteral("TabellaApparecchiatureIntervento");
        apparecchiature.legame = QStringLiteral("IndiceIntervento");
        apparecchiature.chiave = QStringLiteral("IndiceApparecchiatura");
        apparecchiature.chiaveNaturale = true;
        apparecchiature.nome = QStringLiteral("Apparecchiature del cliente");
        apparecchiature.campi = campiApparecchiatura().descrizione();
        core::Tracciato::Parte tecnici;
        tecnici.tabella = QStringLiteral("TabellaAssociataTecnici");
        tecnici.legame = QStringLiteral("IndiceAssociato");
        // The fixed Tipo value sets the intervention's rows apart from others in the same table;
        // conservaStatiEmail filters on the same value.
        tecnici.fissi = {{"Tipo", QString::fromLatin1(TipoIntervento)}};
        tecnici.ordine = QStringLiteral("IndiceRigaTecnici");
        tecnici.nome = QStringLiteral("TECNICI");
        tecnici.campoDescrittivo = QStringLiteral("Tecnico");
        // Copied at this point on purpose: the expenses share the link and the fixed Tipo, but
        // must not receive the technicians' fields or their row recalculation, which are set just
        // after. What differs is overwritten below.
        core::Tracciato::Parte spese = tecnici;
        tecnici.campi = campiTecnico().descrizione();
        tecnici.ricalcolaRiga = ricalcolaTecnico;
        spese.tabella = QStringLiteral("TabellaAssociataRiferimenti");
        spese.ordine = QStringLiteral("IndiceRigaRiferimenti");
        spese.nome = QStringLiteral("RIFERIMENTI");
        spese.campoDescrittivo = QStringLiteral("Descrizione");
        spese.campi = campiSpesa().descrizione();
        // The order must be that of Parti, because the parts are reached by those values as
        // indices.
        t.parti = {core::parteArticoli(Dati), apparecchiature, tecnici, spese};
        t.ricalcola = ricalcola;
        return t;
    }();
    return t;
}

// Gives the sheet as the fields and rows to be stored. The customer's key is passed apart and
// replaces the one in the sheet, on a copy, so the caller's sheet is left as it was.
core::Immagine immagine(const SchedaIntervento &s, qint64 indiceCliente)
{
    SchedaIntervento scritta = s;
    scritta.indiceCliente = indiceCliente;
    core::Immagine i;
    i.testata = campiScheda().scritti(scritta);
    // The summaries are derived afresh from the rows, so the header cannot disagree with the rows
    // written beside it.
    const db::Campi somme = campiRiepilogo(riepilogo(s), !s.tecnici.empty(), !s.spese.empty());
    i.testata.insert(i.testata.end(), somme.begin(), somme.end());

    // One list for each value of Parti; a new part needs a larger size here and its own entry in
    // tracciato().
    i.righe.resize(4);
    i.righe[Articoli] = core::righeArticoli(s.articoli, s.data, true);
    i.righe[Apparecchiature] = campiApparecchiatura().immagine(s.apparecchiature);
    i.righe[Tecnici] = campiTecnico().immagine(s.tecnici);
    i.righe[Spese] = campiSpesa().immagine(s.spese);
    return i;
}

bool esiste(db::Database &db, qint64 indice)
{
    return core::esisteScheda(db, Dati, indice);
}

// The values are given by position: boiler report, expenses, technicians.
Collegamenti collegamenti(const SchedaIntervento &s)
{
    return {s.allegatoG, !s.spese.empty(), !s.tecnici.empty()};
}

// The two parameters are the day and the day after it. The upper bound is excluded, so a date
// stored with a time still falls in its own day and midnight of the next does not.
QString sqlInterventiDelGiorno()
{
    return QStringLiteral("SELECT Indice, NumeroIntervento, OraInizioIntervento, Cliente, Tecnico FROM TabellaInterventi "
                          "WHERE Data >= ? AND Data < ? ORDER BY OraInizioIntervento");
}

// Offers the customer's registered pieces as rows for the sheet. The note and the work-done value
// keep their defaults, as they belong to an intervention and not to the register.
std::vector<ApparecchiaturaIntervento> apparecchiatureCliente(db::Database &db, qint64 cliente)
{
    std::vector<ApparecchiaturaIntervento> v;
    for (const contatti::Apparecchiatura &a : contatti::elencoApparecchiatureCliente(db, cliente)) {
        ApparecchiaturaIntervento p;
        p.indiceApparecchiatura = a.indice;
        p.codiceArticolo = a.codiceArticolo;
        p.descrizioneArticolo = a.descrizioneArticolo;
        p.seriale = a.seriale;
        p.dataCollaudo = a.dataCollaudo;
        p.installatore = a.installatore;
        v.push_back(p);
    }
    return v;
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
    // The call keeps its seconds but loses the milliseconds, the start keeps only hours and
    // minutes: at 14:35:27.480 they become 14:35:27 and 14:35:00.
    s.oraChiamata = QTime(t.hour(), t.minute(), t.second());
    s.oraInizioIntervento = QTime(t.hour(), t.minute());
    s.stato = "In Corso";
    // A configured charge of 0 leaves the field at its default and writes no amount.
    if (dirittoDiChiamata != 0)
        s.prezzoDirittoDiChiamata = dirittoDiChiamata;
    return s;
}

bool numeroLibero(db::Database &db, qint64 numero, qint64 indice)
{
    return core::numeroLibero(db, Dati, numero, indice);
}

// Stops at the first field that fails and names it, so the order of the tests decides which one
// the user is sent to. The final call also settles what is returned when these tests pass.
ErroreCampo controllaObbligatori(const CampiObbligatori &c)
{
    const QString obbligatori = QString::fromUtf8(MessaggioCampiObbligatori);
    // A time alone is no day: it would be stored on the engine's day zero.
    if (!LeggiData(c.data).isValid())
        return {"Data", obbligatori};
    if (!leggeDataOra(c.oraInizioIntervento))
        return {"OraInizioIntervento", obbligatori};
    // The call's date and time may be left empty, but once filled they must be readable. The date
    // needs a real day, while the time box accepts either form.
    if (!c.dataChiamata.isEmpty() && !LeggiData(c.dataChiamata).isValid())
        return {"DataChiamata", obbligatori};
    if (!c.oraChiamata.isEmpty() && !leggeDataOra(c.oraChiamata))
        return {"OraChiamata", obbligatori};
    return core::controllaClienteNumeroStato(Dati, c.cliente, c.numeroIntervento, numeroValido(c.numeroIntervento),
                                             c.stato);
}

namespace {
core::SchedaDaSalvare daSalvare(const SchedaIntervento &s)
{
    return core::daSalvare(s, s.numeroIntervento);
}
} // namespace

Esito verificaSalvataggio(db::Database &db, const SchedaIntervento &s)
{
    return core::verificaSalvataggio(db, Dati, daSalvare(s));
}

namespace {
// Bundles what the generic save needs to know of this kind of sheet: archive, layout, image,
// loader and number. The lambda fixes the loader to the call of carica that takes a key alone.
const core::DescrizioneScheda<SchedaIntervento> &descrizione()
{
    static const core::DescrizioneScheda<SchedaIntervento> d{
        Dati, tracciato, immagine, [](db::Database &db, qint64 k) { return carica(db, k); }, daSalvare};
    return d;
}
} // namespace

// The merging itself is done by core::salvaFondendo; the two callbacks add what is peculiar to
// this sheet. The first adjusts the decision, whose merged rows conservaStatiEmail completes, the
// second adds the technicians named on the sheet to their table.
Salvataggio salva(db::Database &db, const std::optional<SchedaIntervento> &base, const SchedaIntervento &s,
                  const core::Scelte &scelte)
{
    return core::salvaFondendo<SchedaIntervento>(
        db, descrizione(), base, s, scelte,
        [&](core::Decisione &d) {
            core::articoliComeLaScheda(d, Articoli);
            conservaStatiEmail(db, d);
        },
        [&] { aggiungiTecniciNuovi(db, s); });
}

// Gives the sheet with the keys it has after the save. It works on its own copy, so the caller
// must take the returned one. The equipment is not updated here because its key is the register's
// and is known before the save.
SchedaIntervento comeRegistrata(SchedaIntervento s, const Salvataggio &salvato)
{
    const bool anew = core::comeRegistrata(s, salvato);
    core::chiaviRegistrate(s.articoli, salvato, Articoli, anew);
    core::chiaviRegistrate(s.tecnici, salvato, Tecnici, anew);
    core::chiaviRegistrate(s.spese, salvato, Spese, anew);
    return s;
}

core::Eliminazione elimina(db::Database &db, qint64 indice)
{
    // The boiler report is no part of the sheet's record, but goes with it.
    return core::eliminaRecord(db, tracciato(), indice,
                               {{"DELETE FROM TabellaAllegatoG WHERE IndiceInterventoAssociato = ?", {indice}}});
}

QStringList listaClienti(db::Database &db)
{
    return db.valoriDistinti("TabellaInterventi", "Cliente");
}

QStringList listaStati(db::Database &db)
{
    QStringList stati = db.valoriDistinti("TabellaInterventi", "Stato");
    // The two fixed states are removed in whatever case they are stored and then added in their
    // proper spelling, so each appears once and at the end, even on an empty archive. "in corso"
    // and "Sospeso" give "Sospeso", "Chiuso", "In Corso".
    stati.removeIf([](const QString &s) {
        return s.compare(QLatin1String("In Corso"), Qt::CaseInsensitive) == 0
               || s.compare(QLatin1String("Chiuso"), Qt::CaseInsensitive) == 0;
    });
    stati << "Chiuso" << "In Corso";
    return stati;
}

QStringList listaTecnici(db::Database &db)
{
    // The condition on Tipo has to match the one in tariffeTecnico: a name offered here must be
    // found there, or it would be proposed without its rates.
    return core::primaColonna(db, "SELECT Tecnico FROM TabellaTecnici WHERE Tipo <> 'Riparazioni' "
                                  "AND Tecnico IS NOT NULL ORDER BY Tecnico");
}

QStringList listaTipiIntervento(db::Database &db)
{
    return db.valoriDistinti("TabellaInterventi", "TipoIntervento");
}

// Gives nothing both when the article has no row and when its price is blank, so a caller can tell
// these from a stored price of 0. Without a list number, the first row by NumeroListino is taken,
// and Indice settles ties.
std::optional<double> prezzoListino(db::Database &db, qint64 indiceArticolo, std::optional<qint64> numeroListino)
{
    QString sql = QStringLiteral("SELECT Prezzo FROM TabellaListino WHERE IndiceArticolo = ?");
    QVariantList valori = {indiceArticolo};
    if (numeroListino) {
        sql += QStringLiteral(" AND NumeroListino = ?");
        valori << *numeroListino;
    }
    sql += QStringLiteral(" ORDER BY NumeroListino, Indice LIMIT 1");
    const db::Risultato r = db.query(sql, valori);
    if (r.vuoto() || r.prima().testo("Prezzo").isEmpty())
        return std::nullopt;
    return r.prima().numero("Prezzo");
}

QStringList numeriListino(db::Database &db)
{
    // One index seek per list.
    QStringList numeri;
    // The query returns a row only if some price has no list number; without one the value is
    // invalid. Such prices are offered as an empty entry at the head of the list.
    if (db.scalare("SELECT 1 FROM TabellaListino WHERE NumeroListino IS NULL LIMIT 1").isValid())
        numeri << QString();
    numeri += db.valoriDistinti(QStringLiteral("TabellaListino"), QStringLiteral("NumeroListino"));
    return numeri;
}

TariffeTecnico tariffeTecnico(db::Database &db, const QString &nome)
{
    // A technician whose Tipo is Null is not offered on the sheet, so not found either.
    const db::Risultato r =
        db.query("SELECT PrezzoAdOraTecnico, PrezzoAdOraTecnicoAlCliente, PercentualeTecnico "
                 "FROM TabellaTecnici WHERE Tecnico = ? AND Tipo <> 'Riparazioni' ORDER BY Indice LIMIT 1",
                 {nome});
    // All rates start at 0, which stands for none, so an unknown name comes back as a technician
    // without rates and not as an error. If a name occurs twice, the row with the lowest Indice
    // counts.
    TariffeTecnico t;
    if (r.vuoto())
        return t;
    const db::Riga riga = r.prima();
    t.prezzoAdOraTecnico = riga.numero("PrezzoAdOraTecnico");
    t.prezzoAdOraTecnicoAlCliente = riga.numero("PrezzoAdOraTecnicoAlCliente");
    t.percentualeTecnico = riga.numero("PercentualeTecnico");
    return t;
}

// Both searches offer only records in progress, highest number first, with Indice as the first
// column. Another type gives an empty text, so the caller has to test it before running a query.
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
