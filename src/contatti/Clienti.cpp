/*
 * Loads, checks, saves, merges, deletes and searches customers, and runs the list queries for
 * their jobs, contracts, expiries and rentals. One field table describes the card's text boxes,
 * and loading, saving and the merge's questions draw on it; the price-list number is added beside
 * it at each of those points. A save passes two callbacks to core::salvaRecord: the first checks
 * the customer, completes its name and reads the stored row, the second builds from these the
 * images to merge. The second depends on what the first left behind, so their order matters.
 * Deletion repeats its checks inside its own transaction. The column tables at the end follow the
 * column order of the queries by position.
 */
#include "contatti/Clienti.h"

#include "record/CampiRecord.h"
#include "record/ControlliValori.h"
#include "record/DatiScheda.h"
#include "record/DateScadenze.h"
#include "record/Salvataggio.h"
#include "record/ScritturaCliente.h"

#include <cmath>
#include <stdexcept>

namespace contatti {

namespace {

const QString Tabella = QStringLiteral("TabellaContatti");

// The card's fields but its price list, which reads and writes in a way of its own, each
// with the caption beside its box; boxes that share one caption are named in a question by
// their own names ("Cellulare", not "Cell/Tel/Fax.").
const core::CampiRecord<Cliente> &campiCliente()
{
    using C = Cliente;
    // Built on the first call and shared afterwards. A field added here is read by caricaCliente,
    // written by immagineCliente and named by didascaliaCliente without further code; it needs a
    // member in Cliente and a column in TabellaContatti.
    static const core::CampiRecord<C> campi = [] {
        core::CampiRecord<C> c;
        c.chiave(&C::indice);
        c.testo("RagSociale", &C::ragSociale).detta(QStringLiteral("Rag.Sociale"));
        // Nome and Cognome share the caption "Cogn./Nome", so a question that used the caption
        // could not tell which of the two it is about; nellaDomanda gives each its own name.
        c.testo("Nome", &C::nome).detta(QStringLiteral("Cogn./Nome")).nellaDomanda(QStringLiteral("Nome"));
        c.testo("Cognome", &C::cognome).detta(QStringLiteral("Cogn./Nome")).nellaDomanda(QStringLiteral("Cognome"));
        c.testo("Indirizzo", &C::indirizzo).detta(QStringLiteral("Indirizzo"));
        c.testo("Cap", &C::cap).detta(QStringLiteral("Cap/Citta/Pr.")).nellaDomanda(QStringLiteral("Cap"));
        c.testo("Citta", &C::citta).detta(QStringLiteral("Cap/Citta/Pr.")).nellaDomanda(QStringLiteral("Città"));
        c.testo("Provincia", &C::provincia).detta(QStringLiteral("Cap/Citta/Pr."))
            .nellaDomanda(QStringLiteral("Provincia"));
        c.testo("Piva", &C::piva).detta(QStringLiteral("PIva/CF")).nellaDomanda(QStringLiteral("Partita IVA"));
        c.testo("CodFis", &C::codFis).detta(QStringLiteral("PIva/CF")).nellaDomanda(QStringLiteral("Codice fiscale"));
        c.testo("InfoCell", &C::infoCell).detta(QStringLiteral("Cell/Tel/Fax."))
            .nellaDomanda(QStringLiteral("Cellulare"));
        c.testo("InfoTel", &C::infoTel).detta(QStringLiteral("Cell/Tel/Fax.")).nellaDomanda(QStringLiteral("Telefono"));
        c.testo("InfoFax", &C::infoFax).detta(QStringLiteral("Cell/Tel/Fax.")).nellaDomanda(QStringLiteral("Fax"));
        c.testo("InfoEmail", &C::infoEmail).detta(QStringLiteral("em@il"));
        c.testo("InfoWeb", &C::infoWeb).detta(QStringLiteral("web"));
        c.testo("InfoNote", &C::infoNote).detta(QStringLiteral("Note"));
        return c;
    }();
    return campi;
}

// A stored 0 is an empty box of older cards, unless a list 0 exists.
QString testoNumeroListino(db::Database &db, const db::Riga &r)
{
    // Null is tested first because an integer read alone could not tell an unset list from list 0.
    if (r.isNull(QStringLiteral("NumeroListino")))
        return {};
    const qint64 numero = r.intero(QStringLiteral("NumeroListino"));
    // The extra query runs just for a stored 0. With a list 0 in TabellaListino the box shows "0";
    // without one it stays empty, as for Null. A stored 5 shows "5" whether or not list 5 still
    // exists.
    if (numero == 0 && !db.scalare(QStringLiteral("SELECT 1 FROM TabellaListino WHERE NumeroListino = 0 LIMIT 1")).isValid())
        return {};
    return QString::number(numero);
}

// The list number as stored: Null for an empty box, the whole number typed, or
// nullopt when the text is no whole number that fits a Long.
std::optional<QVariant> numeroListinoDaSalvare(const QString &testo)
{
    // Three outcomes: an invalid QVariant stands for Null, a QVariant with a number for a usable
    // entry, and nullopt for a refusal. So blanks alone give Null, "12" gives 12 and "abc" gives
    // nullopt. Callers must test the optional before reading the value, since an empty box also
    // yields a filled optional.
    if (testo.trimmed().isEmpty())
        return QVariant();
    // The limits are those of a signed 32-bit integer, so 2147483648 is already one too many.
    const auto n = core::leggiIntero(testo, -2147483648LL, 2147483647LL);
    if (!n)
        return std::nullopt;
    return QVariant(*n);
}

// True when the query returns at least one row. The callers select the constant 1 by key or with
// LIMIT 1, so no more is read than the answer needs; valori fill the question marks in order.
bool haRighe(db::Database &db, const QString &sql, const QVariantList &valori)
{
    return !db.query(sql, valori).vuoto();
}

} // namespace

std::optional<Cliente> caricaCliente(db::Database &db, qint64 indice)
{
    const auto r = db.query(QStringLiteral("SELECT * FROM TabellaContatti WHERE Indice = ?"), {indice});
    if (r.vuoto())
        return std::nullopt;
    const auto riga = r.prima();
    Cliente c = campiCliente().leggi(riga);
    // The field table leaves out the price list, so it is filled here. Without this line a loaded
    // customer would look as if its list box were empty, and the save would compare against that.
    c.numeroListino = testoNumeroListino(db, riga);
    return c;
}

QStringList numeriListino(db::Database &db)
{
    // One index seek per list: a GROUP BY would read every price of every article.
    return db.valoriDistinti(QStringLiteral("TabellaListino"), QStringLiteral("NumeroListino"), true);
}

// With cognome "Rossi" and nome "Mario" the result is "Rossi Mario". When one of them is empty the
// last line joins it to the other without a blank, so "Rossi" alone stays "Rossi". With all three
// empty the result is empty, which controllaCliente refuses beforehand.
QString ragSocialeDaSalvare(const Cliente &c)
{
    if (!c.ragSociale.isEmpty())
        return c.ragSociale;
    if (!c.cognome.isEmpty() && !c.nome.isEmpty())
        return c.cognome + QLatin1Char(' ') + c.nome;
    return c.cognome + c.nome;
}

// The empty test comes first, so the name filled in afterwards has text in it. The duplicate test
// then runs on the completed name, not on the box: an empty RagSociale with "Rossi" and "Mario"
// collides with a customer already stored as "Rossi Mario". c.indice is passed along so that a
// customer keeping its own name is not refused because of its own row.
Salvataggio controllaCliente(db::Database &db, Cliente &c)
{
    if (c.ragSociale.isEmpty() && c.cognome.isEmpty() && c.nome.isEmpty())
        return rifiutato(MsgCampiObbligatori);
    c.ragSociale = ragSocialeDaSalvare(c);
    if (core::nomeDiAltroCliente(db, c.ragSociale, c.indice))
        return rifiutato(MsgRagioneSocialeUsata);
    return pronto(c.indice);
}

bool esisteCliente(db::Database &db, qint64 indice)
{
    return haRighe(db, QStringLiteral("SELECT 1 FROM TabellaContatti WHERE Indice = ?"), {indice});
}

namespace {

// The customer as the save writes it, the price list included.
core::Immagine immagineCliente(const Cliente &c)
{
    db::Campi campi = campiCliente().scritti(c);
    // An unreadable list number would become Null here. registraCliente refuses such text before
    // it builds the image, so that Null cannot silently replace a stored number.
    const auto listino = numeroListinoDaSalvare(c.numeroListino);
    campi.push_back({QStringLiteral("NumeroListino"), listino ? *listino : QVariant()});
    return {std::move(campi), {}};
}

// The customer as the merge knows it: its fields described, the price list by its caption.
const core::Tracciato &tracciatoCliente()
{
    // The same fields as the image of immagineCliente, with the price list appended last in both.
    // A field added by hand to one must be added to the other, or the merge has a value without a
    // description or the reverse.
    static const core::Tracciato t = [] {
        core::Tracciato t;
        t.tabella = Tabella;
        t.campi = campiCliente().descrizione();
        t.campi.push_back({QStringLiteral("NumeroListino"), core::Forma::Valore, QStringLiteral("Listino Associato")});
        return t;
    }();
    return t;
}

} // namespace

// c is taken by value because the checks complete its ragSociale; the caller's copy keeps what was
// typed. Both callbacks capture locals by reference, which holds because salvaRecord is called
// before this function returns.
Salvataggio registraCliente(db::Database &db, Cliente c, const std::optional<Cliente> &caricato,
                      const core::Scelte &scelte, const std::optional<Cliente> &mostrato)
{
    std::optional<Cliente> registrato;
    core::PassiSalvataggio passi;
    passi.controlla = [&](qint64 &) -> std::optional<Salvataggio> {
        Salvataggio controllo = controllaCliente(db, c);
        // The list number is tested after the names, so with both wrong the user sees the name
        // message first. controllaCliente does not look at the list number itself.
        if (riuscito(controllo) && !numeroListinoDaSalvare(c.numeroListino))
            controllo = rifiutato(MsgListinoNonValido);
        if (!riuscito(controllo))
            return controllo;
        // The row as stored now, read through caricaCliente like the card's own load. A stored 0
        // shown as an empty box therefore becomes Null on both sides and does not look like a
        // change made by someone else. Empty when the customer is new or its row has been deleted.
        registrato = c.indice != 0 ? caricaCliente(db, c.indice) : std::nullopt;
        return std::nullopt;
    };
    passi.daFondere = [&](qint64) {
        // Merged only with the card as loaded; a card whose row is gone is stored again, as a
        // new customer.
        core::DaFondere f{registrato ? c.indice : 0, std::nullopt, immagineCliente(c), std::nullopt};
        // Key 0 and no stored image make the save an addition. For example, customer 7 deleted
        // meanwhile comes back from the reload as nullopt and is added under a new key.
        if (registrato) {
            f.registrata = immagineCliente(*registrato);
            // A loaded card of another customer would be a false base for the comparison, so the
            // keys must agree. The image of the boxes as first shown is passed along just when
            // there is such a base.
            if (caricato && caricato->indice == c.indice) {
                f.caricata = immagineCliente(*caricato);
                if (mostrato)
                    f.mostrata = immagineCliente(*mostrato);
            }
        }
        return f;
    };
    try {
        return core::salvaRecord(db, tracciatoCliente(), scelte, passi);
    } catch (const db::DbError &e) {
        // The name check normally catches a duplicate before the write; this turns a duplicate key
        // reported by the database itself into the same refusal, with a trailing blank that sets
        // the two texts apart. Other database errors go on to the caller.
        if (e.numero() == db::ChiaveDuplicata)
            return rifiutato(MsgRagioneSocialeUsata + QLatin1Char(' '));
        throw;
    }
}

QString didascaliaCliente(const QString &campo)
{
    // The price list is found too, since tracciatoCliente adds it: "NumeroListino" gives "Listino
    // Associato".
    return tracciatoCliente().nomeNellaDomanda(-1, campo);
}

QStringList impedimentiCancellazione(db::Database &db, qint64 indice)
{
    QStringList motivi;
    if (haRighe(db, QStringLiteral("SELECT 1 FROM TabellaContrattiAssistenza WHERE IndiceCliente = ? LIMIT 1"),
                {indice}))
        motivi << MsgContrattiAssociati;
    // Both tests run even when the first has found something, so a customer with contracts and
    // equipment gets both messages at once, contracts first.
    if (haRighe(db, QStringLiteral("SELECT 1 FROM TabellaMovimentiArticoli "
                                   "WHERE IndiceAssociatoMovimento = ? AND Tipo = 'Apparecchiature' LIMIT 1"),
                {indice}))
        motivi << MsgApparecchiatureAssociate;
    return motivi;
}

Salvataggio controllaCancellazioneCliente(qint64 indice)
{
    return indice == 0 ? rifiutato(MsgSelezionareScheda) : pronto(indice);
}

Salvataggio eliminaCliente(db::Database &db, qint64 indice)
{
    if (const Salvataggio e = controllaCancellazioneCliente(indice); !riuscito(e))
        return e;
    // Opened before the checks, so that a contract or a piece of equipment cannot be added between
    // the test and the deletion. Each refusal below returns before conferma, leaving the
    // transaction unconfirmed.
    db::Transazione t(db, true);
    if (const QStringList motivi = impedimentiCancellazione(db, indice); !motivi.isEmpty())
        return rifiutato(motivi);
    if (!core::eliminaRecord(db, tracciatoCliente(), indice))
        return rifiutato(MsgSchedaNonTrovata);
    t.conferma();
    return fatto(indice);
}

std::vector<VoceRicerca> cercaClienti(db::Database &db, CampoNome campo, const QString &digitato)
{
    // At or after the typed text: a name typed in full is listed too.
    QString sql;
    // The three queries return the same aliases a, b and Indice, so one loop reads them all. Rows
    // whose searched field is Null fail the comparison and are not listed; an empty text lists
    // from the first name. Indice fixes the order among equal names.
    switch (campo) {
    case CampoNome::RagSociale:
        sql = QStringLiteral("SELECT RagSociale AS a, '' AS b, Indice FROM TabellaContatti "
                             "WHERE RagSociale >= ? COLLATE FOLD ORDER BY RagSociale COLLATE FOLD, Indice LIMIT 99");
        break;
    case CampoNome::Cognome:
        sql = QStringLiteral("SELECT Cognome AS a, Nome AS b, Indice FROM TabellaContatti "
                             "WHERE Cognome >= ? COLLATE FOLD ORDER BY Cognome COLLATE FOLD, Indice LIMIT 99");
        break;
    case CampoNome::Nome:
        sql = QStringLiteral("SELECT Nome AS a, Cognome AS b, Indice FROM TabellaContatti "
                             "WHERE Nome >= ? COLLATE FOLD ORDER BY Nome COLLATE FOLD, Indice LIMIT 99");
        break;
    }
    const auto r = db.query(sql, {digitato});
    std::vector<VoceRicerca> voci;
    voci.reserve(size_t(r.conta()));
    for (int i = 0; i < r.conta(); ++i) {
        const auto riga = r.riga(i);
        QString testo = riga.testo(QStringLiteral("a"));
        if (campo != CampoNome::RagSociale)
            testo += QStringLiteral(" - ") + riga.testo(QStringLiteral("b"));
        voci.push_back({testo, riga.intero(QStringLiteral("Indice"))});
    }
    return voci;
}

db::Risultato lavoriCliente(db::Database &db, qint64 cliente, TipoLavori tipo, bool soloInAbbonamento)
{
    // Both queries give five columns in the same order, with the job number second, so
    // colonneLavori serves either kind. The filter must be appended before the ORDER BY.
    const bool riparazioni = tipo == TipoLavori::Riparazioni;
    QString sql = riparazioni
        ? QStringLiteral("SELECT Indice, NumeroRiparazione, Data, Stato, Saldato FROM TabellaRiparazioni "
                         "WHERE IndiceCliente = ?")
        : QStringLiteral("SELECT Indice, NumeroIntervento, Data, Stato, Saldato FROM TabellaInterventi "
                         "WHERE IndiceCliente = ?");
    if (soloInAbbonamento)
        sql += QStringLiteral(" AND InAbbonamento = 1");
    sql += riparazioni ? QStringLiteral(" ORDER BY NumeroRiparazione DESC, Indice DESC")
                       : QStringLiteral(" ORDER BY NumeroIntervento DESC, Indice DESC");
    return db.query(sql, {cliente});
}

CellaSaldato cellaSaldato(const QString &saldato)
{
    static const QString Saldato = QStringLiteral("Saldato");
    static const QString NonSaldato = QStringLiteral("Non Saldato");
    // The comparison is exact: "Saldato" is green, an empty value becomes "Non Saldato" on red,
    // and "saldato" in small letters is shown unchanged without colour.
    if (saldato == Saldato)
        return {saldato, ColoreSaldato::Verde};
    if (saldato.isEmpty() || saldato == NonSaldato)
        return {NonSaldato, ColoreSaldato::Rosso};
    return {saldato, ColoreSaldato::Nessuno};
}

db::Risultato contrattiCliente(db::Database &db, qint64 cliente)
{
    return db.query(QStringLiteral("SELECT Indice, IndiceCliente, NomeContratto, Dal, Al "
                                   "FROM TabellaContrattiAssistenza WHERE IndiceCliente = ? "
                                   "ORDER BY DataContratto DESC, Indice DESC"),
                    {cliente});
}

db::Risultato scadenzeContratto(db::Database &db, qint64 contratto, const QDate &dal)
{
    // CAST reads the leading number of the text, as the lists have always ordered them.
    auto r = db.query(QStringLiteral("SELECT Indice, IndiceAssociato, Scadenza, DescrizioneScadenza "
                                     "FROM TabellaScadenzeContratti WHERE IndiceAssociato = ? "
                                     "ORDER BY CAST(Scadenza AS REAL), Indice"),
                      {contratto});
    // The third column arrives as a month count and leaves as a date text, so its place in the
    // SELECT must stay the same. Sorting is done by the query while it is still a number: "2"
    // comes before "10", whereas dd/MM/yyyy texts would sort by day first.
    for (auto &valori : r.righe) {
        const QDate data = CalcolaDataScadenza(dal, MesiDaTesto(valori[2].toString()));
        valori[2] = data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    }
    return r;
}

db::Risultato noleggiCliente(db::Database &db, qint64 cliente)
{
    return db.query(QStringLiteral("SELECT Indice, NumeroNoleggio, Data, Dal, Al FROM TabellaNoleggi "
                                   "WHERE IndiceCliente = ? ORDER BY Data DESC, Indice DESC"),
                    {cliente});
}

const std::vector<griglie::Colonna> &colonneLavori()
{
    // One entry for each column of lavoriCliente, in its order. The first is Indice, which has no
    // title and width 0 but must keep its place, or the titles after it would shift.
    static const std::vector<griglie::Colonna> colonne = {
        {QString(), 0},
        {QStringLiteral("Nro"), 600, griglie::numeroPiuLargo()},
        {QStringLiteral("Data"), 1000, griglie::dataPiuLarga()},
        {QStringLiteral("Stato"), 1300},
        {QStringLiteral("Saldato"), 1036, QStringLiteral("Non Saldato")},
    };
    return colonne;
}

const std::vector<griglie::Colonna> &colonneContratti()
{
    // The model's name has the width the frame has to spare: names are long.
    static const std::vector<griglie::Colonna> colonne = {
        {QString(), 0},
        {QString(), 0},
        {QStringLiteral("Contratto"), 2800},
        {QStringLiteral("Dal"), 1050},
        {QStringLiteral("Al"), 1050},
    };
    return colonne;
}

const std::vector<griglie::Colonna> &colonneScadenze()
{
    // The two leading entries of width 0 stand for Indice and IndiceAssociato, which
    // scadenzeContratto returns ahead of the date and the description.
    static const std::vector<griglie::Colonna> colonne = {
        {QString(), 0},
        {QString(), 0},
        {QStringLiteral("Scadenza"), 1050},
        {QStringLiteral("Descrizione Scadenza"), 2850},
    };
    return colonne;
}

const std::vector<griglie::Colonna> &colonneNoleggi()
{
    // Here a single entry of width 0 is enough, because noleggiCliente returns Indice but not the
    // customer's key.
    static const std::vector<griglie::Colonna> colonne = {
        {QString(), 0},
        {QStringLiteral("N°"), 600, griglie::numeroPiuLargo()},
        {QStringLiteral("Data"), 1100},
        {QStringLiteral("Dal"), 1100},
        {QStringLiteral("Al"), 1100},
    };
    return colonne;
}

} // namespace contatti
