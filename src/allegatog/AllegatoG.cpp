/*
 * Describes the fields of one report in a single list and derives from it the reading, the merge
 * and the writing of a row of TabellaAllegatoG. The list of names and kinds feeds the record
 * description, and that feeds both the SELECT column lists and the layout handed to the shared
 * save and delete routines. A load turns the first row found into an Allegato. A save gives the
 * shared routine three callbacks: one checks the service call, one gathers the versions to merge,
 * one tidies the merged values. The lists are built at first use and then shared, unchanged.
 */
#include "allegatog/AllegatoG.h"

#include "database/Database.h"

namespace allegatog {

namespace {
const QString Tabella = QStringLiteral("TabellaAllegatoG");

// The kind of each field, by name.
const QHash<QString, Genere> &generi()
{
    // Built once from voci(), at the first call. The three keys are not in voci(), so a lookup of
    // them here finds nothing.
    static const QHash<QString, Genere> g = [] {
        QHash<QString, Genere> g;
        for (const Voce &v : voci())
            g.insert(v.campo, v.genere);
        return g;
    }();
    return g;
}

// A value merged as the window writes it back, whoever stored it: only "X" is a tick, a
// text is never Null.
void comeLaFinestra(db::Campi &campi)
{
    // Keys and dates pass through untouched: a key has no entry in generi(), and a date may stay
    // Null. A tick stored as "x" or "1" becomes "", and so does a Null one.
    // QString(QLatin1String("")) gives an empty text that is not Null, where a plain QString()
    // would be Null.
    for (auto &c : campi) {
        const auto g = generi().constFind(c.nome);
        if (g == generi().cend() || *g == Genere::Data)
            continue;
        if (*g == Genere::Spunta)
            c.valore = c.valore.toString() == QLatin1String("X") ? QStringLiteral("X") : QString(QLatin1String(""));
        else if (c.valore.isNull())
            c.valore = QString(QLatin1String(""));
    }
}
} // namespace

const std::vector<Voce> &voci()
{
    // The order matters beyond this function: the window binds its boxes and checks the text
    // widths by walking this list. A field added here also needs its box in
    // F_AllegatoG::caselle(), or the window ends the program when it is built.
    static const std::vector<Voce> elenco = [] {
        std::vector<Voce> v;
        // Both ends count: Parametro0 to Parametro91 are 92 ticks.
        for (int i = 0; i <= 91; ++i) {
            const QString nome = QStringLiteral("Parametro%1").arg(i);
            v.push_back({nome, Genere::Spunta});
        }
        const auto T = Genere::Testo, S = Genere::Spunta, D = Genere::Data, M = Genere::Memo;
        const struct { const char *campo; Genere genere; } resto[] = {
            {"DataInstallazione", D}, {"DataDelControllo", D},
            {"Comune", T}, {"Provincia", T}, {"Via", T}, {"NC", T},
            {"Interno", T}, {"Cap", T}, {"Piano", T}, {"Responsabile", T},
            {"Telefono", T}, {"Indirizzo", T},
            {"Proprietario", S}, {"Occupante", S},
            {"TerzoResponsabile", S}, {"Amministratore", S},
            {"Costruttore", T}, {"Modello", T}, {"Marca", T},
            {"Matricola", T}, {"AnnoCostruzione", T},
            {"Riscaldamento", S}, {"AcquaCaldaSanitaria", S},
            {"Potenza", T}, {"B", S}, {"C", S}, {"Naturale", S},
            {"Forzato", S}, {"GasDiRete", S}, {"Gpl", S}, {"Gasolio", S},
            {"Kerosene", S}, {"Altri", T}, {"LocaleInstallazione", T},
            {"TemperaturaFumi", T}, {"TemperaturaAmbiente", T},
            {"O", T}, {"CO2", T}, {"Bacharach", T}, {"Co", T},
            {"RendToCombustione", T}, {"Tiraggio", T},
            {"Effettuato", S}, {"NonEffettuato", S}, {"Si", S}, {"No", S},
            {"Osservazioni", M}, {"Raccomandazioni", M},
            {"Prescrizioni", M}, {"NomeECognome", T},
            {"RagioneSociale", T}, {"IndirizzoTecnico", T},
            {"TelefonoTecnico", T}, {"EstremiDiQualifica", T},
            {"OrarioDiArrivo", T}, {"OrarioDiPartenza", T},
        };
        for (const auto &r : resto) v.push_back({QLatin1String(r.campo), r.genere});
        return v;
    }();
    return elenco;
}

const core::CampiRecord<Allegato> &campi()
{
    // The keys are described apart from voci(), because they are members of Allegato and not
    // entries of its valori. Each other field gets a pair of functions, one reading valori by
    // field name and one filling it.
    static const core::CampiRecord<Allegato> c = [] {
        core::CampiRecord<Allegato> c;
        c.chiave(&Allegato::indice);
        c.intero(QStringLiteral("IndiceInterventoAssociato"), &Allegato::indiceIntervento);
        c.intero(QStringLiteral("NumeroInterventoAssociato"), &Allegato::numeroIntervento);
        for (const Voce &v : voci()) {
            // The functions are kept in the description after this loop ends, so each one holds
            // its own copy of the name.
            const QString campo = v.campo;
            if (v.genere == Genere::Data)
                c.voce(campo, core::Forma::Data, [campo](const Allegato &a) { return core::dataONull(a.valori.value(campo).toDate()); },
                       [campo](Allegato &a, const QVariant &x) { a.valori.insert(campo, x.toDate()); });
            else
                // Read as stored, Null included: the save writes a Null text back as "".
                c.voce(campo, core::Forma::Valore,
                       [campo](const Allegato &a) {
                           const QVariant v = a.valori.value(campo);
                           return v.isNull() ? QVariant() : QVariant(v.toString());
                       },
                       [campo](Allegato &a, const QVariant &x) { a.valori.insert(campo, x); })
                    .mostrata(v.genere == Genere::Memo ? core::Vista::RigheLF : core::Vista::Uguale);
        }
        // The plant's responsible and the technician each have an address and a phone, whose
        // captions read alike: a question says whose.
        c.trova(QStringLiteral("Indirizzo"))->nellaDomanda(QStringLiteral("Indirizzo del responsabile"));
        c.trova(QStringLiteral("IndirizzoTecnico"))->nellaDomanda(QStringLiteral("Indirizzo del tecnico"));
        c.trova(QStringLiteral("TelefonoTecnico"))->nellaDomanda(QStringLiteral("Telefono del tecnico"));
        return c;
    }();
    return c;
}

const core::Tracciato &tracciato()
{
    static const core::Tracciato t = core::tracciatoDi(Tabella, campi().descrizione());
    return t;
}

std::optional<Allegato> caricaPerIntervento(db::Database &db, qint64 indiceIntervento)
{
    // The same description that builds the column list reads the row back, so the two cannot get
    // out of step. With reports 12 and 40 on one call, this gives 12 every time.
    const db::Risultato r = db.query(
        QStringLiteral("SELECT %1 FROM TabellaAllegatoG WHERE IndiceInterventoAssociato = ? ORDER BY Indice LIMIT 1")
            .arg(campi().elenco()),
        {indiceIntervento});
    if (r.vuoto()) return std::nullopt;
    return campi().leggi(r.prima());
}

std::optional<Allegato> carica(db::Database &db, qint64 indice)
{
    const db::Risultato r =
        db.query(QStringLiteral("SELECT %1 FROM TabellaAllegatoG WHERE Indice = ?").arg(campi().elenco()), {indice});
    if (r.vuoto()) return std::nullopt;
    return campi().leggi(r.prima());
}

bool esiste(db::Database &db, qint64 indice)
{
    // The query selects a constant, so a valid value means only that the row is there; no field is
    // read.
    return db.scalare(QStringLiteral("SELECT 1 FROM TabellaAllegatoG WHERE Indice = ?"), {indice}).isValid();
}

core::Salvataggio salva(db::Database &db, const std::optional<Allegato> &caricato, const Allegato &a,
                        const core::Scelte &scelte, const std::optional<Allegato> &mostrato)
{
    // The callbacks below capture the arguments by reference. That holds because salvaRecord is
    // called before this function returns.
    const auto immagine = [](const Allegato &x) { return core::Immagine{campi().scritti(x), {}}; };
    core::PassiSalvataggio passi;
    // Without its service call the report would be stored with nothing to belong to, so the save
    // stops here. Returning nullopt lets it go on.
    passi.controlla = [&](qint64 &) -> std::optional<core::Salvataggio> {
        if (!db.scalare(QStringLiteral("SELECT 1 FROM TabellaInterventi WHERE Indice = ?"), {a.indiceIntervento}).isValid())
            return core::fermata(core::Esito::Fermata);
        return std::nullopt;
    };
    passi.daFondere = [&](qint64) {
        core::DaFondere f;
        f.indice = a.indice;
        // The loaded report is a base for the merge only if it has the same number as the one
        // being saved; otherwise the save goes on without one.
        if (caricato && caricato->indice == a.indice)
            f.caricata = immagine(*caricato);
        f.mia = immagine(a);
        if (a.indice != 0) {
            if (const auto registrato = carica(db, a.indice))
                f.registrata = immagine(*registrato);
        } else {
            // A call has one report, the one the window opens: a new one typed here while
            // another workstation stored the call's report goes into it, as typed over an empty one.
            if (const auto altrui = caricaPerIntervento(db, a.indiceIntervento)) {
                // The empty base takes the keys of the stored report and of the call, so they do
                // not count as edits. Say report 57 was stored while a new one was typed here:
                // against the empty base, a field filled only there is their change, one filled
                // only here is ours, and one filled differently on both sides is a conflict.
                Allegato vuoto;
                vuoto.indice = altrui->indice;
                vuoto.indiceIntervento = a.indiceIntervento;
                vuoto.numeroIntervento = a.numeroIntervento;
                f.indice = altrui->indice;
                f.caricata = immagine(vuoto);
                f.registrata = immagine(*altrui);
            }
        }
        // What the boxes showed only has a use next to a loaded version, so without one it is left
        // out.
        if (mostrato && f.caricata)
            f.mostrata = immagine(*mostrato);
        return f;
    };
    passi.primaDiScrivere = [](core::Decisione &d, qint64 &) -> std::optional<core::Salvataggio> {
        // Works on the merged result, so values that came from the other workstation are tidied
        // too, not just those typed here.
        comeLaFinestra(d.fusa.testata);
        return std::nullopt;
    };
    return core::salvaRecord(db, tracciato(), scelte, passi);
}

core::Eliminazione cancella(db::Database &db, qint64 indice)
{
    return core::eliminaRecord(db, tracciato(), indice);
}

} // namespace allegatog
