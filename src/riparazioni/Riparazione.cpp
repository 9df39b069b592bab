/*
 * Loads, checks, saves and deletes bench repairs, and supplies the sheet's pick lists, technician
 * rates and option captions. One list of field bindings serves reading a row, producing the
 * written values and describing the record, so the three stay in step. A save passes the repair as
 * loaded and as it now stands to the shared sheet code in core, together with the functions that
 * turn a repair into an image and recompute its amounts. The parts rows are group 0 of that image
 * throughout, and the functions that touch rows depend on that position.
 */
#include "riparazioni/Riparazione.h"

#include "record/CampiRecord.h"
#include "record/Numerazione.h"
#include "record/Routines.h"
#include "record/ScritturaCliente.h"

namespace riparazioni {

namespace {

const core::ArchivioScheda &Dati = ArchivioRiparazioni;

// The repair's fields: the header every sheet holds, then its own (an amount read as Null
// from an empty box is written as 0).
const core::CampiRecord<Riparazione> &campi()
{
    using R = Riparazione;
    using core::Vista;
    // Built once, at the first call, then shared by loading, saving and the record's description.
    // Each entry ties a column name to a member of the structure, so a renamed column has to
    // change here.
    static const core::CampiRecord<R> campi = [] {
        core::CampiRecord<R> c;
        // The inherited header comes first because the captions at the end address its columns by
        // name, and trova's result for the two phones is used without a check.
        c.eredita(core::campiTestataScheda());
        c.intero("NumeroRiparazione", &R::numeroRiparazione).detta(QStringLiteral("N° Riparaz."));
        c.testo("Tipo", &R::tipo).detta(QStringLiteral("Des.Apparecchio"));
        // Marca and Modello share one caption on the sheet, so each gets its own name for
        // questions.
        c.testo("Marca", &R::marca).detta(QStringLiteral("Marca/Modello")).nellaDomanda(QStringLiteral("Marca"));
        c.testo("Modello", &R::modello).detta(QStringLiteral("Marca/Modello")).nellaDomanda(QStringLiteral("Modello"));
        c.testo("Codice", &R::codice).detta(QStringLiteral("Codice"));
        c.testo("Accessori", &R::accessori).detta(QStringLiteral("Accessori"));
        c.testo("Difetto", &R::difetto).detta(QStringLiteral("Difetto"));
        c.testo("Riparazione", &R::riparazione).detta(QStringLiteral("Riparazione Effettuata"));
        c.testo("Garanzia", &R::garanzia).detta(QStringLiteral("Garanzia"));
        c.testo("InSostituzione", &R::inSostituzione).detta(QStringLiteral("In Sostituzione"));
        c.testo("Tecnico", &R::tecnico).detta(QStringLiteral("Tecnico"));
        // The option fields are named by the firm (nomiOpzioni): their captions are set at
        // the save (tracciatoConNomi).
        for (size_t i = 0; i < 5; ++i)
            c.voce(QStringLiteral("CampoOpzioni%1").arg(i + 1), core::Forma::Testo,
                   [i](const R &r) { return QVariant(r.campiOpzioni[i]); },
                   [i](R &r, const QVariant &v) { r.campiOpzioni[i] = v.toString(); });
        // The two check boxes get no caption here: like the option texts, they take it from the
        // names the firm configured.
        c.spunta("CheckOpzioni1", &R::checkOpzioni1);
        c.spunta("CheckOpzioni2", &R::checkOpzioni2);
        c.importo("PrezzoAdOraTecnico", &R::prezzoAdOraTecnico).detta(QStringLiteral("€/h Tecnico")).mostrata(Vista::Centesimi);
        // Held as whole per cent: 10 means 10 %, and ricalcola divides it by 100.
        c.importo("PercentualeTecnico", &R::percentualeTecnico).detta(QStringLiteral("%"));
        // The technician's price and pay, and the repair's price, are proposed by the sheet
        // from the other boxes and may be typed over.
        c.importo("CompensoDelTecnico", &R::compensoDelTecnico)
            .detta(QStringLiteral("Compenso"))
            .mostrata(Vista::Centesimi)
            .digitabileSulCalcolo();
        c.importo("PrezzoAdOraTecnicoAlCliente", &R::prezzoAdOraTecnicoAlCliente)
            .detta(QStringLiteral("€/h Cliente"))
            .mostrata(Vista::Centesimi);
        c.importo("OreTecnico", &R::oreTecnico).detta(QStringLiteral("Ore"));
        c.importo("PrezzoTotaleTecnicoAlCliente", &R::prezzoTotaleTecnicoAlCliente)
            .detta(QStringLiteral("Tot. Cliente"))
            .mostrata(Vista::Centesimi)
            .digitabileSulCalcolo();
        c.data("DataFineRiparazione", &R::dataFineRiparazione).detta(QStringLiteral("Data Fine Ripar."));
        // These columns come from the shared header and have no binding above to carry a caption,
        // so this sheet's captions are given by column name.
        c.didascalie({{"IndiceCliente", "Cliente"},
                      {"Cliente", "Cliente"},
                      {"Data", "Data"},
                      {"Saldato", "Saldato"},
                      {"Stato", "Stato"},
                      {"Telefono", "Tel./Cell."},
                      {"Cellulare", "Tel./Cell."},
                      {"Indirizzo", "Indirizzo"},
                      {"DurataIntervento", "Ore Riparaz."},
                      {"PrezzoDurataIntervento", "Manodopera"},
                      {"AccontoDocumento", "Acconto"},
                      {"PrezzoDocumento", "Prezzo"},
                      {"Fatturato", "FATTURATO"},
                      {"InAbbonamento", "IN ABBONAMENTO"},
                      {"Riferimento", "Rif."}});
        // One caption covers both phones: a question names each apart.
        c.trova(QStringLiteral("Telefono"))->nellaDomanda(QStringLiteral("Telefono"));
        c.trova(QStringLiteral("Cellulare"))->nellaDomanda(QStringLiteral("Cellulare"));
        return c;
    }();
    return campi;
}

Riparazione testata(const db::Riga &r)
{
    return campi().leggi(r);
}

core::SchedaDaSalvare daSalvare(const Riparazione &s)
{
    return core::daSalvare(s, s.numeroRiparazione);
}

// A text that yields no number counts as 0, and 0 itself is refused, so one comparison covers both
// cases.
bool numeroValido(const QString &testo)
{
    // A number too large to read is no number.
    return LeggiNumero(testo).value_or(0) != 0;
}

} // namespace

std::optional<Riparazione> carica(db::Database &db, Selezione selezione, qint64 valore)
{
    // Header and rows from one moment of the archive.
    db::Transazione lettura(db);
    // Empty when the selection finds no repair; rows and version are then not read, and the caller
    // gets the empty result.
    auto s = core::caricaTestata(db, Dati, selezione, valore, testata);
    if (s) {
        s->articoli = core::articoliScheda(db, Dati, s->indice);
        // Read inside the same transaction, so the version belongs to the very state the header
        // and rows came from.
        s->versione = db.versioneDati();
    }
    lettura.conferma();
    return s;
}

namespace {

double importoDi(const db::Campi &testata, const char *campo)
{
    return core::numeroDi(testata, QString::fromLatin1(campo));
}

// Changes the value of a field already in the header; a name that is not there is passed over and
// no field is added.
void scrivi(db::Campi &testata, const char *campo, double valore)
{
    for (auto &c : testata)
        if (c.nome == QLatin1String(campo))
            c.valore = valore;
}

// What the sheet proposes, in numbers: the technician's price (hours times the customer's
// rate) and pay (its share plus hours times his own rate), and the price (labour, parts and
// the technician's price as the image holds it), each to the cent.
void ricalcola(db::Campi &testata, const core::Immagine &i)
{
    // With 2 hours, 40 to the customer, 10 per cent and 15 of own rate, the technician's price is
    // 2 * 40 = 80 and the pay 40 * 2 * 0.10 + 2 * 15 = 38.
    const double ore = importoDi(testata, "OreTecnico");
    const double alCliente = importoDi(testata, "PrezzoAdOraTecnicoAlCliente");
    const double percentuale = importoDi(testata, "PercentualeTecnico");
    const double paga = importoDi(testata, "PrezzoAdOraTecnico");
    // Must be read before the proposal below overwrites the field. If the image holds a typed 75
    // where hours times rate give 80, labour 50 and parts 20 make a price of 145, not 150.
    const double tecnico = importoDi(testata, "PrezzoTotaleTecnicoAlCliente");
    // Labour and technician are rounded before the sum, so the price agrees with the amounts shown
    // to the cent: 10.004 and 10.004 with no parts give 20.00, while rounding only the sum would
    // give 20.01.
    scrivi(testata, "PrezzoDocumento",
           ArrotondaMeta(ArrotondaMeta(importoDi(testata, "PrezzoDurataIntervento"), 2) + core::totaleArticoli(i.righe[0])
                             + ArrotondaMeta(tecnico, 2),
                         2));
    scrivi(testata, "PrezzoTotaleTecnicoAlCliente", ArrotondaMeta(ore * alCliente, 2));
    scrivi(testata, "CompensoDelTecnico", ArrotondaMeta(alCliente * ore * (percentuale / 100) + ore * paga, 2));
}

} // namespace

const core::Tracciato &tracciato()
{
    static const core::Tracciato t = [] {
        core::Tracciato t;
        t.tabella = QString::fromLatin1(Dati.tabella);
        t.campi = campi().descrizione();
        // The only group of rows, hence index 0. The image, ricalcola, the save and the keys set
        // after it use the same index, so another group would have to go after this one.
        t.parti = {core::parteArticoli(Dati)};
        t.ricalcola = ricalcola;
        return t;
    }();
    return t;
}

core::Tracciato tracciatoConNomi(const NomiOpzioni &nomi)
{
    // A copy, because the shared description is static and must not keep the captions of one
    // configuration.
    core::Tracciato t = tracciato();
    for (auto &c : t.campi) {
        // Names count from 0 and columns from 1: nomi.campi[0] is the caption of CampoOpzioni1. An
        // empty name is copied as it is.
        for (size_t i = 0; i < nomi.campi.size(); ++i)
            if (c.nome == QStringLiteral("CampoOpzioni%1").arg(i + 1))
                c.didascalia = nomi.campi[i];
        for (size_t i = 0; i < nomi.caselle.size(); ++i)
            if (c.nome == QStringLiteral("CheckOpzioni%1").arg(i + 1))
                c.didascalia = nomi.caselle[i];
    }
    return t;
}

core::Immagine immagine(const Riparazione &s, qint64 indiceCliente)
{
    // The customer's key comes as a separate argument and replaces the one in the repair; working
    // on a copy leaves the caller's repair untouched.
    Riparazione scritta = s;
    scritta.indiceCliente = indiceCliente;
    return {campi().scritti(scritta), {core::righeArticoli(s.articoli, s.data, false)}};
}

bool esiste(db::Database &db, qint64 indice)
{
    return core::esisteScheda(db, Dati, indice);
}

qint64 numeroProposto(db::Database &db)
{
    return core::numeroProposto(db, Dati);
}

bool numeroLibero(db::Database &db, qint64 numero, qint64 indice)
{
    return core::numeroLibero(db, Dati, numero, indice);
}

ErroreCampo controllaObbligatori(const CampiObbligatori &c)
{
    // The date is tested first, so when several required fields are missing it is the one
    // reported. The number goes on both as text and as the verdict of numeroValido.
    const QString obbligatori = QString::fromUtf8(MessaggioCampiObbligatori);
    if (!LeggiData(c.data).isValid())
        return {"Data", obbligatori};
    return core::controllaClienteNumeroStato(Dati, c.cliente, c.numeroRiparazione, numeroValido(c.numeroRiparazione),
                                             c.stato);
}

Eccedenza testoTroppoLungo(db::Database &db, const Riparazione &s)
{
    // Each entry names the box to point at, then the table and column whose length applies, then
    // the text. One text can appear twice because the save writes it to both the repair and the
    // customer.
    const QString rip = QStringLiteral("TabellaRiparazioni");
    const QString con = QStringLiteral("TabellaContatti");
    const core::CampiCliente cliente = core::campiClienteDaScrivere(db, daSalvare(s));
    // A customer column is measured only if this save is going to write it. Otherwise a long phone
    // number could be refused because of a column that stays as it is.
    const auto alCliente = [&](const char *campo) {
        for (const auto &c : cliente)
            if (c.first.compare(QLatin1String(campo), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    std::vector<core::TestoDaScrivere> testi = {{"Cliente", con, "RagSociale", s.cliente}, {"Cliente", rip, "Cliente", s.cliente}};
    if (alCliente("InfoTel"))
        testi.push_back({"Telefono", con, "InfoTel", s.telefono});
    testi.push_back({"Telefono", rip, "Telefono", s.telefono});
    if (alCliente("InfoCell"))
        testi.push_back({"Cellulare", con, "InfoCell", s.cellulare});
    testi.push_back({"Cellulare", rip, "Cellulare", s.cellulare});
    if (alCliente("Indirizzo"))
        testi.push_back({"Indirizzo", con, "Indirizzo", s.indirizzo});
    testi.push_back({"Indirizzo", rip, "Indirizzo", s.indirizzo});
    // Tecnico is measured against two tables, since the save also adds an unknown technician to
    // TabellaTecnici.
    const std::vector<core::TestoDaScrivere> resto = {
        {"Tipo", rip, "Tipo", s.tipo},
        {"Marca", rip, "Marca", s.marca},
        {"Modello", rip, "Modello", s.modello},
        {"Codice", rip, "Codice", s.codice},
        {"Garanzia", rip, "Garanzia", s.garanzia},
        {"Accessori", rip, "Accessori", s.accessori},
        {"InSostituzione", rip, "InSostituzione", s.inSostituzione},
        {"Saldato", rip, "Saldato", s.saldato},
        {"Stato", rip, "Stato", s.stato},
        {"Tecnico", rip, "Tecnico", s.tecnico},
        {"Riferimento", rip, "Riferimento", s.riferimento},
        {"Tecnico", "TabellaTecnici", "Tecnico", s.tecnico},
    };
    testi.insert(testi.end(), resto.begin(), resto.end());
    static const char *const opzioni[] = {"CampoOpzioni1", "CampoOpzioni2", "CampoOpzioni3", "CampoOpzioni4",
                                          "CampoOpzioni5"};
    for (int i = 0; i < 5; ++i)
        testi.push_back({opzioni[i], rip, opzioni[i], s.campiOpzioni[size_t(i)]});
    // The texts of all rows carry the same box name, so the answer leads to the parts grid and not
    // to a single row.
    for (const auto &a : s.articoli)
        for (const auto &[campo, valore] : {std::pair{"CodiceArticolo", a.codiceArticolo},
                                            std::pair{"DescrizioneArticolo", a.descrizioneArticolo},
                                            std::pair{"TipoMovimento", a.tipoMovimento},
                                            std::pair{"Seriale", a.seriale}})
            testi.push_back({"RigheArt", "TabellaMovimentiArticoli", campo, valore});

    return core::primoTestoTroppoLungo(testi, &db);
}

Esito verificaSalvataggio(db::Database &db, const Riparazione &s)
{
    return core::verificaSalvataggio(db, Dati, daSalvare(s));
}

Salvataggio salva(db::Database &db, const std::optional<Riparazione> &base, const Riparazione &s,
                  const core::Scelte &scelte)
{
    // Holds only the archive and the functions for layout, image, reading again by key and
    // conversion, nothing of the repair being saved, so one static instance serves every save.
    static const core::DescrizioneScheda<Riparazione> descrizione{
        Dati, tracciato, immagine, [](db::Database &d, qint64 k) { return carica(d, k); }, daSalvare};
    // The first function applies to row group 0, the parts. The second adds the technician when
    // missing; it captures db and s by reference, so it must run before this call returns.
    return core::salvaFondendo<Riparazione>(db, descrizione, base, s, scelte,
                                            [](core::Decisione &d) { core::articoliComeLaScheda(d, 0); },
                                            [&] { core::aggiungiTecnicoMancante(db, s.tecnico); });
}

Riparazione comeRegistrata(Riparazione r, const Salvataggio &salvato)
{
    // The header is treated first because its answer, anew, is needed to set the keys of the rows.
    // r is the function's own copy, so the caller has to take the returned repair.
    const bool anew = core::comeRegistrata(r, salvato);
    core::chiaviRegistrate(r.articoli, salvato, 0, anew);
    return r;
}

core::Eliminazione elimina(db::Database &db, qint64 indice)
{
    return core::eliminaRecord(db, tracciato(), indice);
}

namespace {

using core::primaColonna;

// The distinct values of an indexed field, descending: one index seek per value
// rather than a scan of the whole table.
QString valoriDistinti(const QString &campo)
{
    // Starts from the greatest value and at each step seeks the greatest one below it: B, A, A, C
    // gives C, B, A. The step after A finds Null, which ends the recursion and is filtered out; an
    // empty table starts with Null and gives an empty list. The column name is put into the text
    // because it cannot be a bound value, so pass only fixed names.
    return QStringLiteral("WITH RECURSIVE v(x) AS ("
                          "SELECT (SELECT max(%1) FROM TabellaRiparazioni) "
                          "UNION ALL SELECT (SELECT max(%1) FROM TabellaRiparazioni WHERE %1 < v.x) "
                          "FROM v WHERE v.x IS NOT NULL) "
                          "SELECT x FROM v WHERE x IS NOT NULL")
        .arg(campo);
}

} // namespace

QStringList lista(db::Database &db, Lista quale, const std::optional<QString> &marca)
{
    switch (quale) {
    case Lista::Clienti:
        return primaColonna(db, valoriDistinti("Cliente"));
    case Lista::Marche:
        return primaColonna(db, valoriDistinti("Marca"));
    case Lista::Garanzie:
        return primaColonna(db, valoriDistinti("Garanzia"));
    case Lista::Tipi:
        return primaColonna(db, valoriDistinti("Tipo"));
    case Lista::Accessori:
        return primaColonna(db, valoriDistinti("Accessori"));
    case Lista::Modelli:
        // A given brand narrows the models even when it is an empty text; only an absent one lists
        // the models of every brand.
        if (marca)
            return primaColonna(db, "SELECT Modello FROM TabellaRiparazioni WHERE Marca = ? AND Modello IS NOT NULL "
                                    "GROUP BY Modello ORDER BY Modello DESC",
                                {*marca});
        return primaColonna(db, valoriDistinti("Modello"));
    case Lista::Stati: {
        // The two standard states come first even if no repair has them. The stored ones are
        // compared without regard to case, so a stored "chiuso" does not appear beside "Chiuso".
        QStringList stati{"In Corso", "Chiuso"};
        for (const QString &s : primaColonna(db, valoriDistinti("Stato")))
            if (s.compare(QLatin1String("In Corso"), Qt::CaseInsensitive) != 0
                && s.compare(QLatin1String("Chiuso"), Qt::CaseInsensitive) != 0)
                stati << s;
        return stati;
    }
    case Lista::Tecnici:
        // A row whose Tipo is Null is left out too, because in SQL the comparison with Null is not
        // true. Equal names are not merged; Indice fixes their order.
        return primaColonna(db, "SELECT Tecnico FROM TabellaTecnici WHERE Tipo <> 'Interventi' "
                                "AND Tecnico IS NOT NULL ORDER BY Tecnico DESC, Indice");
    }
    return {};
}

Tariffe tariffeTecnico(db::Database &db, const QString &tecnico)
{
    // When a name occurs more than once, the row with the lowest Indice decides the rates.
    const db::Risultato r = db.query("SELECT PrezzoAdOraTecnicoAlCliente, PrezzoAdOraTecnico, PercentualeTecnico "
                                     "FROM TabellaTecnici WHERE Tecnico = ? AND Tipo <> 'Interventi' "
                                     "ORDER BY Indice LIMIT 1",
                                     {tecnico});
    // An unknown technician is no error: the caller gets a default Tariffe.
    if (r.vuoto())
        return {};
    const db::Riga t = r.prima();
    // Positional: the customer's rate, the technician's own rate, then the percentage.
    return {t.numero("PrezzoAdOraTecnicoAlCliente"), t.numero("PrezzoAdOraTecnico"), t.numero("PercentualeTecnico")};
}

NomiOpzioni nomiOpzioni(db::Database &db)
{
    NomiOpzioni n;
    // The first row with a positive Indice is the one in use. rinominaOpzione picks its row by the
    // same condition and order; change both together, or a new name would be stored where it is
    // not read.
    const db::Risultato r = db.query("SELECT * FROM Configurazioni WHERE Indice > 0 ORDER BY Indice LIMIT 1");
    // Without a configuration row the captions stay empty.
    if (r.vuoto())
        return n;
    const db::Riga riga = r.prima();
    for (int i = 0; i < 5; ++i)
        n.campi[size_t(i)] = riga.testo(QStringLiteral("NomeCampoOpzioni%1").arg(i + 1));
    n.caselle[0] = riga.testo("CheckOpzioni1");
    n.caselle[1] = riga.testo("CheckOpzioni2");
    return n;
}

void rinominaOpzione(db::Database &db, const QString &campo, const QString &testo)
{
    // campo is used as a column name, so only these seven are accepted; another name throws before
    // a transaction is opened.
    static const QStringList ammessi = {"NomeCampoOpzioni1", "NomeCampoOpzioni2", "NomeCampoOpzioni3",
                                        "NomeCampoOpzioni4", "NomeCampoOpzioni5", "CheckOpzioni1",
                                        "CheckOpzioni2"};
    if (!ammessi.contains(campo))
        throw std::invalid_argument("campo opzioni non ammesso: " + campo.toStdString());
    db::Transazione t(db, true);
    const QVariant primo = db.scalare("SELECT Indice FROM Configurazioni WHERE Indice > 0 ORDER BY Indice LIMIT 1");
    // No valid key means there is no configuration row yet, so the first renamed caption creates
    // it.
    if (primo.isValid())
        db.aggiorna("Configurazioni", "Indice", primo, {campo}, {testo});
    else
        db.inserisci("Configurazioni", {campo}, {testo});
    t.conferma();
}

bool haDettagli(const Riparazione &r)
{
    // Texts are not trimmed, so one made of blanks counts as a value. The subscription flag counts
    // as well, though it is not one of the option fields.
    for (const QString &t : r.campiOpzioni)
        if (!t.isEmpty())
            return true;
    return r.checkOpzioni1 || r.checkOpzioni2 || r.inAbbonamento;
}

} // namespace riparazioni
