/*
 * Reads, checks, saves and deletes sheet records with SQL built from the names held in an
 * ArchivioScheda or a Tracciato, the values being bound as parameters. The field lists made here
 * serve the loading of rows, their images and the description the merge compares by. A save runs
 * inside salvaScheda, which checks the number, writes the customer, passes the customer's key to
 * the caller's scrivi and commits only when that reports Registrata. The checks offered outside it
 * only inform the user beforehand, so they have to be repeated there. Deletes of linked rows share
 * one helper that adds the part's fixed values to the condition.
 */
#include "record/DatiScheda.h"

#include "record/Routines.h"

namespace core {

QVariant dataONull(const QDate &d)
{
    return d.isValid() ? QVariant(db::testoData(d)) : QVariant();
}

QVariant oraONull(const QTime &t)
{
    // Midnight is a valid QTime and is stored as a time; only an invalid one, such as a default
    // QTime, becomes Null.
    return t.isValid() ? QVariant(db::testoOra(t)) : QVariant();
}

std::optional<double> numeroONull(const db::Riga &r, const QString &campo)
{
    // Null is kept apart from 0, so that an empty box does not come back as an amount of zero.
    if (r.isNull(campo))
        return std::nullopt;
    return r.numero(campo);
}

QDate dataDi(const db::Riga &r, const QString &campo)
{
    return r.isNull(campo) ? QDate() : r.data(campo);
}

QTime oraDi(const db::Riga &r, const QString &campo)
{
    // The stored value is read as a date with a time and the date is dropped. Null gives an
    // invalid QTime, which oraONull turns into Null again.
    return r.isNull(campo) ? QTime() : r.dataOra(campo).time();
}

QStringList primaColonna(const db::Risultato &r)
{
    QStringList valori;
    for (int i = 0; i < r.conta(); ++i)
        valori << r.riga(i).testo(r.campi.value(0));
    return valori;
}

const CampiRecord<TestataScheda> &campiTestataScheda()
{
    using T = TestataScheda;
    // Built at the first call and kept for the whole run, so the reference returned stays valid
    // and nothing in the list may depend on a particular sheet.
    static const CampiRecord<T> campi = [] {
        CampiRecord<T> c;
        c.chiave(&T::indice);
        c.intero("IndiceCliente", &T::indiceCliente);
        c.testo("Cliente", &T::cliente);
        c.data("Data", &T::data);
        // Worked out by the sheet over its rows, and the user may type over it.
        c.importo("PrezzoDocumento", &T::prezzoDocumento).mostrata(Vista::Centesimi).digitabileSulCalcolo();
        c.testo("Saldato", &T::saldato);
        c.testo("Stato", &T::stato);
        c.importo("AccontoDocumento", &T::accontoDocumento).mostrata(Vista::Centesimi);
        c.testo("Telefono", &T::telefono);
        c.testo("Cellulare", &T::cellulare);
        c.testo("Indirizzo", &T::indirizzo);
        // Hours as the box writes them ("1,5"), in a question too.
        c.importo("DurataIntervento", &T::durataIntervento).mostrataCome([](const QVariant &v) {
            return numeroSemplice(v.toDouble());
        });
        c.importo("PrezzoDurataIntervento", &T::prezzoDurataIntervento).mostrata(Vista::Centesimi);
        c.spunta("Fatturato", &T::fatturato);
        c.spunta("InAbbonamento", &T::inAbbonamento);
        c.testo("Riferimento", &T::riferimento);
        return c;
    }();
    return campi;
}

// Stops at the first failure: with the customer filled in and the number empty, the result names
// a.campoNumero and the state is not looked at.
ErroreCampo controllaClienteNumeroStato(const ArchivioScheda &a, const QString &cliente, const QString &numero,
                                        bool numeroValido, const QString &stato)
{
    if (cliente.isEmpty())
        return {QStringLiteral("Cliente"), QString::fromUtf8(MessaggioCampiObbligatori)};
    if (numero.isEmpty() || !numeroValido)
        return {QString::fromLatin1(a.campoNumero), QString::fromUtf8(MessaggioCampiObbligatori)};
    if (stato.trimmed().isEmpty())
        return {QStringLiteral("Stato"), QString::fromUtf8(MessaggioInserireStato)};
    return {};
}

SchedaDaSalvare daSalvare(const TestataScheda &s, qint64 numero)
{
    // The values follow the member order of SchedaDaSalvare, so reordering that struct changes
    // what they fill. Its last two flags stay false here; salvaFondendo sets them afterwards.
    return {s.indice, numero, s.indiceCliente, s.cliente,
            {{"Indirizzo", s.indirizzo}, {"InfoTel", s.telefono}, {"InfoCell", s.cellulare}},
            s.campiClienteCambiati};
}

QStringList primaColonna(db::Database &db, const QString &sql, const QVariantList &valori)
{
    QStringList colonna;
    db.scorri(sql, valori, [&](const db::RigaCorrente &r) { colonna << r.testo(0); }, db::Preparazione::Riusata);
    return colonna;
}

bool esisteScheda(db::Database &db, const ArchivioScheda &a, qint64 indice)
{
    // A table name cannot be a bound parameter, so it goes into the text while the key is bound.
    // No row gives an invalid value, which is the negative answer.
    return db.scalare(QStringLiteral("SELECT 1 FROM %1 WHERE Indice = ?").arg(QLatin1String(a.tabella)), {indice})
        .isValid();
}

qint64 numeroProposto(db::Database &db, const ArchivioScheda &a)
{
    // Nothing reserves the number: two workstations may be offered the same one, and salvaScheda
    // settles it when they save.
    return numeroSuccessivo(db, a.tabella, a.campoNumero);
}

bool numeroLibero(db::Database &db, const ArchivioScheda &a, qint64 numero, qint64 indice)
{
    return numeroDisponibile(db, a.tabella, a.campoNumero, numero, indice);
}

std::optional<db::Riga> rigaScheda(db::Database &db, const ArchivioScheda &a, Selezione selezione, qint64 valore)
{
    // The one parameter is a key or a number, depending on what selezione asks for.
    const db::Risultato r = db.query(sqlSelezione(a.tabella, a.campoNumero, selezione), {valore});
    if (r.vuoto())
        return std::nullopt;
    return r.prima();
}

namespace {

// A parts row's fields; the repair's rows leave the piece they were fitted to as stored.
const CampiRecord<ArticoloScheda> &campiArticolo(bool conApparecchiatura)
{
    using A = ArticoloScheda;
    // Run once for each kind of sheet; the two lists differ only in whether the associated piece
    // is read only.
    const auto elenco = [](bool con) {
        CampiRecord<A> c;
        // The captions are the grid's column headings.
        c.intero("IndiceArticolo", &A::indiceArticolo);
        c.testo("TipoMovimento", &A::tipoMovimento).detta(QStringLiteral("Tipo Movimento"));
        c.testo("CodiceArticolo", &A::codiceArticolo).detta(QStringLiteral("Cod. Articolo"));
        c.testo("DescrizioneArticolo", &A::descrizioneArticolo).detta(QStringLiteral("Descrizione Articolo"));
        c.numero("Qta", &A::qta).detta(QStringLiteral("Qtà"));
        c.numero("Prezzo", &A::prezzo).detta(QStringLiteral("Prezzo")).mostrata(Vista::Centesimi);
        c.testo("Seriale", &A::seriale).detta(QStringLiteral("Seriale"));
        c.intero("IndiceApparecchiaturaAssociata", &A::indiceApparecchiaturaAssociata).soloLettura(!con);
        c.chiave(&A::indice);
        return c;
    };
    // Both lists are made at the first call because the read-only mark is fixed while building;
    // the argument merely picks one.
    static const CampiRecord<A> con = elenco(true), senza = elenco(false);
    return conApparecchiatura ? con : senza;
}

} // namespace

std::vector<ArticoloScheda> articoliScheda(db::Database &db, const ArchivioScheda &a, qint64 indice)
{
    // Loaded with the full list for both kinds of sheet, so a repair's rows also bring in the
    // associated piece that their own image does not write.
    return campiArticolo(true).righe(db, parteArticoli(a), indice);
}

Tracciato::Parte parteArticoli(const ArchivioScheda &a)
{
    Tracciato::Parte p;
    // The full list again, whichever the sheet: nelTracciato requires every field of an image to
    // be described, while an image may hold fewer fields than the description.
    p.campi = campiArticolo(true).descrizione();
    // Every row is dated as its sheet (righeArticoli, comeLaScheda): never asked about.
    p.campi.push_back({QStringLiteral("DataMovimento"), Forma::Data, {}, Origine::Calcolato});
    p.tabella = QStringLiteral("TabellaMovimentiArticoli");
    p.legame = QStringLiteral("IndiceAssociatoMovimento");
    // Keeps the archives apart in the shared table: a call and a repair may both have key 7, and
    // IndiceAssociatoMovimento = 7 alone would match the rows of both.
    p.fissi = {{"Tipo", QString::fromLatin1(a.tipo)}};
    p.ordine = QStringLiteral("IndiceRiga");
    // The caption of the parts' frame on both sheets.
    p.nome = QStringLiteral("Pezzi Sostituiti");
    p.campoDescrittivo = QStringLiteral("DescrizioneArticolo");
    return p;
}

std::vector<RigaImmagine> righeArticoli(const std::vector<ArticoloScheda> &articoli, const QDate &data,
                                        bool conApparecchiatura)
{
    // Every row is dated as its sheet.
    std::vector<RigaImmagine> righe = campiArticolo(conApparecchiatura).immagine(articoli);
    // A sheet without a valid date gives Null, and the rows still receive the field.
    const QVariant datata = dataONull(data);
    const QString campo = QStringLiteral("DataMovimento");
    for (auto &r : righe)
        r.campi.push_back({campo, datata});
    return righe;
}

void articoliComeLaScheda(Decisione &d, size_t parte)
{
    // Needed after the merge because the date may have come from the stored sheet while rows still
    // carry this sheet's own. The pointer leads into the merged header, which the loops below
    // leave untouched.
    const QVariant *data = valoreDi(d.fusa.testata, QStringLiteral("Data"));
    if (!data || parte >= d.fusa.righe.size())
        return;
    for (auto &r : d.fusa.righe[parte])
        for (auto &c : r.campi)
            if (c.nome == QLatin1String("DataMovimento"))
                c.valore = *data;
}

double numeroDi(const db::Campi &campi, const QString &campo)
{
    const QVariant *v = valoreDi(campi, campo);
    return v ? v->toDouble() : 0.0;
}

double totaleArticoli(const std::vector<RigaImmagine> &righe)
{
    double totale = 0;
    for (const auto &r : righe) {
        // Rounded before multiplying, which can move the total: 2.346 for 3 pieces counts as 2.35
        // * 3 = 7.05, where rounding only the product would give 7.04.
        const double prezzo = ArrotondaMeta(numeroDi(r.campi, QStringLiteral("Prezzo")), 2);
        const double qta = numeroDi(r.campi, QStringLiteral("Qta"));
        // A negative quantity is multiplied like the others and lowers the total: -2 at 10 takes
        // off 20.
        totale += qta != 0 && qta != 1 ? prezzo * qta : prezzo;
    }
    return ArrotondaMeta(totale, 2);
}

Esito verificaSalvataggio(db::Database &db, const ArchivioScheda &a, const SchedaDaSalvare &s)
{
    if (!numeroLibero(db, a, s.numero, s.indice))
        return Esito::NumeroUsato;
    if (nomeDiAltroCliente(db, s.cliente, s.indiceCliente))
        return Esito::ClienteEsistente;
    // A sheet with a key whose row has been deleted meanwhile answers Pronta, as a new one does;
    // only a row still there asks for confirmation.
    return s.indice != 0 && esisteScheda(db, a, s.indice) ? Esito::DaConfermare : Esito::Pronta;
}

CampiCliente campiClienteDaScrivere(db::Database &db, const SchedaDaSalvare &s)
{
    return campiDaScrivere(db, s.indiceCliente, s.campiCliente, s.campiClienteCambiati);
}

bool clienteCancellato(db::Database &db, qint64 indiceCliente)
{
    // Key 0 stands for a customer not stored yet, so it answers false without a query.
    return indiceCliente != 0
           && !db.scalare("SELECT 1 FROM TabellaContatti WHERE Indice = ?", {indiceCliente}).isValid();
}

Salvataggio salvaScheda(db::Database &db, const ArchivioScheda &a, const SchedaDaSalvare &s,
                        const std::function<Salvataggio(qint64 indiceCliente)> &scrivi)
{
    // BEGIN IMMEDIATE: the number check and the insert see the same table, so a
    // second workstation saving the same number waits and then finds it used.
    db::Transazione t(db, true);
    if (!numeroLibero(db, a, s.numero, s.indice))
        return {Esito::NumeroUsato, s.indice, s.indiceCliente};
    // Comes before the customer is written, so that a key with no contact behind it stops the save
    // unless the user chose to store the customer again.
    if (!s.clienteDiNuovo && clienteCancellato(db, s.indiceCliente))
        return {Esito::ClienteCancellato, s.indice, s.indiceCliente};
    // What the sheet did not change keeps what the card or another sheet wrote meanwhile.
    const ScritturaCliente cliente =
        AggiungiCliente(db, s.indiceCliente, s.cliente, campiClienteDaScrivere(db, s),
                        s.nomeSempre || s.campiClienteCambiati.contains(QStringLiteral("RagSociale"), Qt::CaseInsensitive));
    if (cliente.esito == EsitoCliente::NomeDiAltroCliente)
        return {Esito::ClienteEsistente, s.indice, s.indiceCliente};
    // Takes the key from the customer write rather than from s, where it is still 0 for a customer
    // just added.
    Salvataggio esito = scrivi(cliente.indiceCliente);
    // The customer has already been written by now; leaving without conferma is what keeps that
    // write, and whatever scrivi did, out of the archive.
    if (esito.esito != Esito::Registrata)
        return esito;
    t.conferma();
    // Handed back so that comeRegistrata can put a new customer's key on the sheet.
    esito.indiceCliente = cliente.indiceCliente;
    return esito;
}

void chiaveDelCliente(Immagine &fusa, const Immagine &mia, const Immagine &registrata)
{
    const QVariant *fuso = valoreDi(fusa.testata, QStringLiteral("Cliente"));
    const QVariant *mio = valoreDi(mia.testata, QStringLiteral("Cliente"));
    const QVariant *registrato = valoreDi(registrata.testata, QStringLiteral("Cliente"));
    const QVariant *chiave = valoreDi(registrata.testata, QStringLiteral("IndiceCliente"));
    // Acts only when the merged name is the stored one and not this sheet's. If this sheet has
    // name X with key 5 and the stored one Y with key 9, a merge that took Y could still hold key
    // 5, and the loop below makes it 9.
    if (!fuso || !mio || !registrato || !chiave || !ugualiValori(*fuso, *registrato) || ugualiValori(*fuso, *mio))
        return;
    for (auto &c : fusa.testata)
        if (c.nome.compare(QLatin1String("IndiceCliente"), Qt::CaseInsensitive) == 0)
            c.valore = *chiave;
}

void aggiungiTecnicoMancante(db::Database &db, const QString &tecnico)
{
    if (tecnico.trimmed().isEmpty())
        return;
    // Without this check, each save naming a known technician would add another row for the same
    // name.
    if (db.scalare("SELECT 1 FROM TabellaTecnici WHERE Tecnico = ? LIMIT 1", {tecnico}).isValid())
        return;
    db.inserisci("TabellaTecnici",
                 {{"Tecnico", tecnico}, {"Tipo", QString("")}, {"PercentualeTecnico", 0}, {"PrezzoAdOraTecnico", 0}});
}

namespace {

// The part's rows under `condizione`, and only those its fixed values mark as the part's: the
// table may hold rows of other kinds.
int eliminaDallaParte(db::Database &db, const Tracciato::Parte &p, QString condizione, QVariantList valori)
{
    // The condition is not put in brackets, so it must be made of terms joined by AND: with an OR
    // in it, the fixed values would restrict only its last term.
    QString sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(p.tabella, condizione);
    // Text and parameters grow together, since the placeholders are matched by position. For a
    // repair's parts this gives IndiceAssociatoMovimento = ? AND Tipo = ?, with the sheet's key
    // first and the Tipo second.
    for (const auto &f : p.fissi) {
        sql += QStringLiteral(" AND %1 = ?").arg(f.nome);
        valori << f.valore;
    }
    return db.esegui(sql, valori);
}

} // namespace

Eliminazione eliminaRecord(db::Database &db, const Tracciato &t, qint64 indice,
                           const std::vector<std::pair<QString, QVariantList>> &collegate)
{
    db::Transazione tr(db, true);
    Eliminazione fatta;
    fatta.testata = db.esegui(QStringLiteral("DELETE FROM %1 WHERE Indice = ?").arg(t.tabella), {indice}) > 0;
    // The rows go whether or not the header was still there: rows left without it would be
    // reached by nothing, and counted by what counts rows (a stock, a total).
    qint64 righe = 0;
    for (const auto &p : t.parti)
        righe += eliminaDallaParte(db, p, QStringLiteral("%1 = ?").arg(p.legame), {indice});
    // What these statements affect is added to the same count, so they too can make resti true.
    for (const auto &[sql, valori] : collegate)
        righe += db.esegui(sql, valori);
    // With the header gone and three rows deleted, resti is true and testata false; with nothing
    // found at all, both are false.
    fatta.resti = !fatta.testata && righe > 0;
    tr.conferma();
    return fatta;
}

bool eliminaRiga(db::Database &db, const Tracciato::Parte &p, qint64 chiave, std::optional<qint64> record)
{
    db::Transazione tr(db, true);
    QString condizione = QStringLiteral("%1 = ?").arg(p.chiave);
    QVariantList valori{chiave};
    // Given a record, a key that belongs to another record's row matches nothing: that row stays
    // and the answer is false.
    if (record) {
        condizione += QStringLiteral(" AND %1 = ?").arg(p.legame);
        valori << *record;
    }
    const bool fatta = eliminaDallaParte(db, p, condizione, valori) > 0;
    tr.conferma();
    return fatta;
}

} // namespace core
