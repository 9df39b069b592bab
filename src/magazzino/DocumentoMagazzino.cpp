/*
 * Numbers, loads, steps through, saves and deletes stock documents, each a header with its
 * movement rows. One field table for the header and one for the rows drive the reads, the images
 * compared in a merge and the layout handed to the core record routines. A save gives
 * core::salvaRecord a set of steps that check the number and customer, build the images to merge,
 * write the customer and adjust the merged image before the document is written. When another
 * workstation's changes were merged in, the resulting document is rebuilt from those images
 * instead of being read again.
 */
#include "magazzino/DocumentoMagazzino.h"

#include <QSet>

#include "record/CampiRecord.h"
#include "record/Numerazione.h"

namespace magazzino {

namespace {

const QString Testate = QStringLiteral("TabellaMovimentiMagazzino");

// The document's fields, each with the caption beside its box (boxes that share one caption
// by it whole), its rows' by the grid's headings.
const core::CampiRecord<Documento> &campiTestata()
{
    using D = Documento;
    static const core::CampiRecord<D> campi = [] {
        core::CampiRecord<D> c;
        c.chiave(&D::indice);
        c.intero("NroDoc", &D::nroDoc).detta(QStringLiteral("N°"));
        c.testo("TipoDoc", &D::tipoDoc).detta(QStringLiteral("Tipo Doc"));
        c.testo("Cliente", &D::cliente).detta(QStringLiteral("Rag.Sociale"));
        c.intero("IndiceCliente", &D::indiceCliente).detta(QStringLiteral("Rag.Sociale"));
        c.data("DataDoc", &D::dataDoc).detta(QStringLiteral("Del"));
        c.testo("Indirizzo", &D::indirizzo).detta(QStringLiteral("Indirizzo"));
        // Three boxes share this caption, so each field also carries a name of its own that tells
        // it from the other two.
        c.testo("Cap", &D::cap).detta(QStringLiteral("Cap\\Città\\Pr.")).nellaDomanda(QStringLiteral("Cap"));
        c.testo("Citta", &D::citta).detta(QStringLiteral("Cap\\Città\\Pr.")).nellaDomanda(QStringLiteral("Città"));
        c.testo("Piva", &D::piva).detta(QStringLiteral("P.Iva"));
        c.testo("Provincia", &D::provincia).detta(QStringLiteral("Cap\\Città\\Pr."))
            .nellaDomanda(QStringLiteral("Provincia"));
        c.testo("Riferimento", &D::riferimento).detta(QStringLiteral("Riferimento"));
        c.testo("Causale", &D::causale).detta(QStringLiteral("Causale"));
        // The text as the user wrote it; none is Null.
        c.voce("DataRiferimento", core::Forma::Testo,
               [](const D &d) { return d.dataRiferimento.isEmpty() ? QVariant() : QVariant(d.dataRiferimento); },
               [](D &d, const QVariant &v) { d.dataRiferimento = v.toString(); })
            .detta(QStringLiteral("Data"));
        c.testo("NumeroRiferimento", &D::numeroRiferimento).detta(QStringLiteral("Numero"));
        return c;
    }();
    return campi;
}

const core::CampiRecord<RigaDocumento> &campiRiga()
{
    using R = RigaDocumento;
    static const core::CampiRecord<R> campi = [] {
        core::CampiRecord<R> c;
        c.intero("IndiceArticolo", &R::indiceArticolo);
        c.testo("CodiceArticolo", &R::codiceArticolo).detta(QStringLiteral("Cod."));
        c.testo("DescrizioneArticolo", &R::descrizioneArticolo).detta(QStringLiteral("Descrizione"));
        c.numero("Qta", &R::qta).detta(QStringLiteral("Qtà"));
        c.numero("Prezzo", &R::prezzo).detta(QStringLiteral("Prezzo")).mostrata(core::Vista::Centesimi);
        c.testo("Seriale", &R::seriale).detta(QStringLiteral("Seriale"));
        c.chiave(&R::indice);
        return c;
    }();
    return campi;
}

std::optional<Documento> leggiTestata(db::Database &db, const QString &condizione, const QVariantList &valori)
{
    // Header and rows from one moment of the archive.
    db::Transazione lettura(db);
    // The condition is the whole tail of the statement, ORDER BY and LIMIT included; its values
    // travel separately and must match its placeholders in order.
    const db::Risultato r = db.query(QStringLiteral("SELECT ") + campiTestata().elenco()
                                         + QStringLiteral(" FROM TabellaMovimentiMagazzino ") + condizione,
                                     valori);
    if (r.vuoto())
        return std::nullopt;
    Documento d = campiTestata().leggi(r.prima());
    // The rows are looked up with the type stored in the header, so movements under the same key
    // with another type are left out.
    d.righe = righe(db, d.indice, d.tipoDoc);
    // The mark is taken inside the same transaction as the reads. Taken later, it could already
    // cover another workstation's write, and salva() would then accept this older content as what
    // is stored now.
    d.versione = db.versioneDati();
    lettura.conferma();
    return d;
}

// tracciato() declares the field under this name, immagine() fills it and salva() looks it up to
// correct the date, so the three must go on sharing it.
const QString DataMovimento = QStringLiteral("DataMovimento");

} // namespace

qint64 prossimoNumero(db::Database &db, const QString &tipo, const QDate &oggi)
{
    const QVariant n = core::ultimoNumeroDelTipo(db, "TabellaMovimentiMagazzino", tipo, oggi.year(), true);
    // Null means the type has no number yet in that year, so numbering starts again at 1; a
    // highest number of 41 gives 42.
    return n.isNull() ? 1 : n.toLongLong() + 1;
}

qint64 ultimoNumero(db::Database &db, const QString &tipo, int a)
{
    const QVariant n = core::ultimoNumeroDelTipo(db, "TabellaMovimentiMagazzino", tipo, a, false);
    return n.isNull() ? 0 : n.toLongLong();
}

std::optional<QDate> dataDelNumero(db::Database &db, const QString &tipo, qint64 numero, int a)
{
    // If the number occurs twice in the year, the document with the highest key gives the date.
    const QVariant d = db.scalare(
        QStringLiteral("SELECT DataDoc FROM TabellaMovimentiMagazzino WHERE ") + core::condizioneTipoEAnno()
            + QStringLiteral(" AND NroDoc = ? ORDER BY Indice DESC LIMIT 1"),
        core::valoriTipoEAnno(tipo, a) + QVariantList{numero});
    if (!d.isValid())
        return std::nullopt;
    return db::leggiDataOra(d).date();
}

std::optional<Passo> passoAvanti(db::Database &db, const QString &tipo, qint64 numero, const QDate &data)
{
    // Gaps are not skipped: with 7 as the highest number, a step from 5 goes to 6 even when 6 is
    // not stored, and the shown date is then kept.
    if (numero < ultimoNumero(db, tipo, data.year()))
        return Passo{numero + 1, dataDelNumero(db, tipo, numero + 1, data.year()).value_or(data)};
    const int successivo = data.year() + 1;
    // At the last number or beyond it, the step goes to number 1 of the following year, provided
    // that year has a document of the type. If number 1 itself is missing there, 1 January stands
    // in for its date.
    if (ultimoNumero(db, tipo, successivo) < 1)
        return std::nullopt;
    return Passo{1, dataDelNumero(db, tipo, 1, successivo).value_or(QDate(successivo, 1, 1))};
}

std::optional<Passo> passoIndietro(db::Database &db, const QString &tipo, qint64 numero, const QDate &data)
{
    // Number 1 is the border with the year before: from 2 the step goes to 1, from 1 to the
    // highest number of the previous year, with 31 December as the date if none is found. Only the
    // adjacent year is tried, so an empty year stops the arrows.
    if (numero > 1)
        return Passo{numero - 1, dataDelNumero(db, tipo, numero - 1, data.year()).value_or(data)};
    const int precedente = data.year() - 1;
    const qint64 ultimo = ultimoNumero(db, tipo, precedente);
    if (ultimo < 1)
        return std::nullopt;
    return Passo{ultimo, dataDelNumero(db, tipo, ultimo, precedente).value_or(QDate(precedente, 12, 31))};
}

std::optional<Documento> carica(db::Database &db, qint64 indice)
{
    return leggiTestata(db, QStringLiteral("WHERE Indice = ?"), {indice});
}

std::optional<Documento> caricaPerNumero(db::Database &db, const QString &tipo, qint64 numero, const QDate &giorno)
{
    if (!giorno.isValid())
        return std::nullopt;
    // The day is a range from its start up to, but not including, the next day, so a DataDoc
    // stored with a time of day is still found.
    return leggiTestata(db,
                        QStringLiteral("WHERE NroDoc = ? AND TipoDoc = ? AND DataDoc >= ? AND DataDoc < ?"
                                       " ORDER BY Indice DESC LIMIT 1"),
                        {numero, tipo, db::testoData(giorno), db::testoData(giorno.addDays(1))});
}

std::vector<RigaDocumento> righe(db::Database &db, qint64 indice, const QString &tipo)
{
    // IndiceRiga keeps the order of the rows in the document; the key settles rows that share the
    // same value, so the order does not vary between reads.
    return campiRiga().tutte(db,
                             QStringLiteral("SELECT ") + campiRiga().elenco()
                                 + QStringLiteral(" FROM TabellaMovimentiArticoli WHERE IndiceAssociatoMovimento = ? "
                                                  "AND Tipo = ? ORDER BY IndiceRiga, Indice"),
                             {indice, tipo});
}

bool esiste(db::Database &db, qint64 indice)
{
    return indice != 0 && db.scalare("SELECT 1 FROM TabellaMovimentiMagazzino WHERE Indice = ?", {indice}).isValid();
}

bool numeroLibero(db::Database &db, const Documento &d)
{
    // A document whose number, type and year are as stored passes without a search. If an archive
    // already holds number 12 twice, either of the two can still be saved again as long as it
    // keeps its number.
    if (d.indice != 0) {
        const db::Risultato r =
            db.query("SELECT NroDoc, TipoDoc, DataDoc FROM TabellaMovimentiMagazzino WHERE Indice = ?", {d.indice});
        if (!r.vuoto()) {
            const db::Riga s = r.prima();
            if (s.intero("NroDoc") == d.nroDoc && s.testo("TipoDoc") == d.tipoDoc
                && s.data("DataDoc").year() == d.dataDoc.year())
                return true;
        }
    }
    return !db.scalare(QStringLiteral("SELECT 1 FROM TabellaMovimentiMagazzino WHERE ") + core::condizioneTipoEAnno()
                           + QStringLiteral(" AND NroDoc = ? AND Indice <> ? LIMIT 1"),
                       core::valoriTipoEAnno(d.tipoDoc, d.dataDoc.year()) + QVariantList{d.nroDoc, d.indice})
                .isValid();
}

double totale(const std::vector<RigaDocumento> &righe)
{
    double t = 0;
    // At a price of 10, a row adds 10 for quantity 0, 30 for quantity 3 and -20 for quantity -2:
    // only an exact zero is counted as one piece.
    for (const RigaDocumento &r : righe)
        t += (r.qta == 0 || r.qta == 1) ? r.prezzo : r.prezzo * r.qta;
    return t;
}

Esito verificaSalvataggio(db::Database &db, const Documento &d)
{
    // The order decides which obstacle is reported when both exist. The answer can be out of date
    // by the time the user confirms, which is why salva() tests the number again inside its
    // transaction.
    if (!numeroLibero(db, d))
        return Esito::NumeroUsato;
    if (core::nomeDiAltroCliente(db, d.cliente, d.indiceCliente))
        return Esito::ClienteEsistente;
    return esiste(db, d.indice) ? Esito::DaConfermare : Esito::Pronta;
}

core::Tracciato tracciato(const QString &tipo)
{
    // A movement belongs to the document only when both the link to the header and the type match,
    // the same pair righe() selects by. The header has a single part, so the rows are at index 0
    // wherever images are handled below.
    core::Tracciato::Parte movimenti;
    movimenti.tabella = QStringLiteral("TabellaMovimentiArticoli");
    movimenti.legame = QStringLiteral("IndiceAssociatoMovimento");
    movimenti.fissi = {{"Tipo", tipo}};
    movimenti.ordine = QStringLiteral("IndiceRiga");
    movimenti.nome = QStringLiteral("Articoli");
    movimenti.campoDescrittivo = QStringLiteral("DescrizioneArticolo");
    // RigaDocumento holds no date, so the movement date is missing from the row table and is
    // appended here, just as immagine() appends its value to each row.
    movimenti.campi = campiRiga().descrizione();
    // Every movement is dated as the document.
    movimenti.campi.push_back({DataMovimento, core::Forma::Data, {}, core::Origine::Calcolato});
    core::Tracciato t;
    t.tabella = Testate;
    t.campi = campiTestata().descrizione();
    t.parti = {movimenti};
    return t;
}

core::Immagine immagine(const Documento &d, qint64 indiceCliente)
{
    std::vector<core::RigaImmagine> righe = campiRiga().immagine(d.righe);
    // An invalid document date becomes Null in the movements too.
    const QVariant datata = core::dataONull(d.dataDoc);
    for (auto &r : righe)
        r.campi.push_back({DataMovimento, datata});
    // The key is set on a copy, so the image can carry a customer other than the one in the
    // caller's document, which stays as it was.
    Documento scritto = d;
    scritto.indiceCliente = indiceCliente;
    return {campiTestata().scritti(scritto), {std::move(righe)}};
}

namespace {

// The document `fusa` stands for once written under `indice`: the rows in their order, each
// with its key, those the write added (no key, or one not stored) with the keys it gave them.
Documento comeScritto(const core::Immagine &fusa, const core::Immagine &registrata, const Salvataggio &fatto)
{
    // The list of changed customer fields is not part of the images and stays empty, so a later
    // save from this document starts with no customer field marked as changed.
    Documento d;
    campiTestata().leggi(fusa.testata, d);
    d.indice = fatto.indice;
    d.indiceCliente = fatto.indiceCliente;
    d.versione = fatto.versione;
    // The keys stored just before the write tell a kept row from one written anew: a row may carry
    // a key that another workstation has deleted meanwhile.
    QSet<qint64> registrate;
    if (!registrata.righe.empty())
        for (const auto &r : registrata.righe[0])
            registrate.insert(r.chiave);
    const std::vector<qint64> nessuna;
    const std::vector<qint64> &nuove = fatto.chiaviNuove.empty() ? nessuna : fatto.chiaviNuove[0];
    size_t nuova = 0;
    if (!fusa.righe.empty())
        for (const auto &r : fusa.righe[0]) {
            RigaDocumento riga;
            campiRiga().leggi(r.campi, riga);
            // New keys are handed out in row order. With merged keys 5, 0 and 9, of which only 5
            // was still stored, and new keys 21 and 22, the rows end up as 5, 21 and 22. Should
            // the new keys run out, the row gets 0, the value for not stored.
            const bool aggiunta = r.chiave == 0 || !registrate.contains(r.chiave);
            riga.indice = aggiunta ? (nuova < nuove.size() ? nuove[nuova++] : 0) : r.chiave;
            d.righe.push_back(std::move(riga));
        }
    return d;
}

} // namespace

Salvataggio salva(db::Database &db, const std::optional<Documento> &base, const Documento &d,
                  const core::Scelte &scelte, Documento *fuso)
{
    const core::Tracciato traccia = tracciato(d.tipoDoc);
    // The steps capture the arguments and locals of this function by reference, so they must not
    // be kept or run after it returns.
    core::PassiSalvataggio passi;
    // Inside the write lock: a second workstation saving the same number waits and then
    // finds it used; what is read back is what the write goes over.
    passi.controlla = [&](qint64 &) -> std::optional<Salvataggio> {
        if (!numeroLibero(db, d))
            return core::fermata(Esito::NumeroUsato, d.indice, d.indiceCliente);
        // A customer deleted meanwhile stops the save unless the choices say to create it anew.
        if (!scelte.clienteDiNuovo && core::clienteCancellato(db, d.indiceCliente))
            return core::fermata(Esito::ClienteCancellato, d.indice, d.indiceCliente);
        return std::nullopt;
    };
    passi.daFondere = [&](qint64) {
        // What is stored now: the document as loaded while the archive is as the sheet read
        // it, else read back.
        std::optional<core::Immagine> oraRegistrata;
        // The loaded document may stand for the stored one only if both key and mark agree; a
        // differing mark means something may have been written since. The image stays empty for a
        // new document and for one no longer found under its key.
        if (base && d.indice != 0 && base->indice == d.indice && base->versione == db.versioneDati())
            oraRegistrata = immagine(*base, base->indiceCliente);
        else if (const std::optional<Documento> registrato = d.indice != 0 ? carica(db, d.indice) : std::nullopt)
            oraRegistrata = immagine(*registrato, registrato->indiceCliente);
        // The customer's key is the sheet's until the write-through gives the real one.
        core::DaFondere f{d.indice, std::nullopt, immagine(d, d.indiceCliente), oraRegistrata};
        // The loaded image is the common starting point of the merge. A field that is 10 here, 12
        // in the sheet and 10 in the archive was changed by the sheet; one that is 10, 10 and 15
        // was changed by another workstation.
        if (base)
            f.caricata = immagine(*base, base->indiceCliente);
        return f;
    };
    passi.primaDiScrivere = [&](core::Decisione &decisione, qint64 &indiceCliente) -> std::optional<Salvataggio> {
        // The customer is written ahead of the document because a new one gets its key only here,
        // and the header has to store that key.
        const core::CampiCliente tutti = {{"Indirizzo", d.indirizzo}, {"Cap", d.cap}, {"Citta", d.citta},
                                          {"Provincia", d.provincia}, {"Piva", d.piva}};
        const core::ScritturaCliente cliente = core::AggiungiCliente(
            db, d.indiceCliente, d.cliente, core::campiDaScrivere(db, d.indiceCliente, tutti, d.campiClienteCambiati),
            !base || d.campiClienteCambiati.contains(QStringLiteral("RagSociale"), Qt::CaseInsensitive));
        if (cliente.esito == core::EsitoCliente::NomeDiAltroCliente)
            return core::fermata(Esito::ClienteEsistente, d.indice, d.indiceCliente);
        core::Immagine &fusa = decisione.fusa;
        indiceCliente = cliente.indiceCliente;
        // A new customer goes from 0 to, say, 87, and the merged header must follow or it would be
        // stored with 0. When the key is unchanged the merged value is left alone, since it may be
        // one another workstation stored.
        if (cliente.indiceCliente != d.indiceCliente)
            for (auto &c : fusa.testata)
                if (c.nome == QLatin1String("IndiceCliente"))
                    c.valore = cliente.indiceCliente;
        // Every movement is dated as the document stands once merged.
        const QVariant *data = core::valoreDi(fusa.testata, QStringLiteral("DataDoc"));
        // immagine() stamped the rows with the sheet's own date, but the merge may have kept a
        // DataDoc changed elsewhere; without this pass the movements and their header could bear
        // different dates.
        for (auto &riga : fusa.righe.at(0))
            for (auto &c : riga.campi)
                if (c.nome == DataMovimento)
                    c.valore = data ? *data : QVariant();
        return std::nullopt;
    };
    // Declared outside the step because they are filled during the save and read after it, once
    // the outcome is known.
    core::Immagine scritta, registrata;
    passi.dopo = [&](core::Decisione &decisione, Salvataggio &fatto) {
        // The images are taken only when the caller asked for the merged document and the save
        // included someone else's changes. Moving them empties the decision, so nothing may rely
        // on its images afterwards.
        if (fuso && fatto.altrui) {
            scritta = std::move(decisione.fusa);
            registrata = std::move(decisione.registrata);
        }
    };
    const Salvataggio fatto = core::salvaRecord(db, traccia, scelte, passi, d.indiceCliente);
    // On any other outcome `fuso` is left untouched, so the caller must test the result before
    // using it.
    if (fuso && fatto.esito == Esito::Registrata && fatto.altrui)
        *fuso = comeScritto(scritta, registrata, fatto);
    return fatto;
}

Salvataggio salva(db::Database &db, const Documento &d)
{
    // With no loaded document to compare against, nobody can be asked about a deleted customer, so
    // the choice to create it anew is made beforehand.
    core::Scelte scelte;
    scelte.clienteDiNuovo = true;
    return salva(db, std::nullopt, d, scelte);
}

core::Eliminazione elimina(db::Database &db, qint64 indice, const QString &tipo)
{
    db::Transazione t(db, true);
    // The rows carry the type the document was stored with, not one the sheet shows unsaved.
    const QVariant registrato =
        db.scalare(QStringLiteral("SELECT TipoDoc FROM ") + Testate + QStringLiteral(" WHERE Indice = ?"), {indice});
    // The type becomes the fixed condition on the rows to delete. With the wrong one, the header
    // would go while its movements stayed behind and still counted in the stock.
    const core::Eliminazione fatta =
        core::eliminaRecord(db, tracciato(registrato.isValid() ? registrato.toString() : tipo), indice);
    // Confirmed only after the type has been read and the delete has returned, so both belong to
    // the same transaction.
    t.conferma();
    return fatta;
}

} // namespace magazzino
