/*
 * Holds the SQL and the rules for storing, deleting, listing and printing articles, their price
 * lists and their movements. Field maps tie struct members to table columns; the saves pass them
 * to core::salvaRecord with a check that can stop the write and, for an article, a step that
 * follows it. Deleting works on a wider layout that counts the price lists as parts of the
 * article. The article list has one source for its filters: interrogazioneElenco() writes the
 * whole statement, and elencoArticoli() cuts the conditions and the order out of that text. Column
 * positions are shared by number between queries, headings and formatters, so they have to change
 * together.
 */
#include "magazzino/SchedaArticolo.h"

#include "record/CampiRecord.h"
#include "record/DatiScheda.h"
#include "record/Salvataggio.h"
#include "record/ControlliValori.h"
#include "record/Routines.h"
#include "magazzino/Articoli.h"
#include "record/RigheStampa.h"
#include "database/Database.h"
#include "platform/Elenco.h"

#include <QRegularExpression>

namespace magazzino {

// The article's own row is left out by its key, so saving article 7 with its code unchanged is no
// clash; with key 0, for a new article, a stored row with the code is one.
bool codiceUsato(db::Database &db, const QString &codice, qint64 indice)
{
    return db.scalare(QStringLiteral("SELECT 1 FROM TabellaArticoli WHERE CodiceArticolo = ? AND Indice <> ? LIMIT 1"),
                      {codice, indice})
        .isValid();
}

DatiArticolo datiArticolo(const Articolo &a)
{
    DatiArticolo d;
    d.codice = a.codice;
    d.descrizione = a.descrizione;
    d.um = a.um;
    d.iva = a.iva.toDouble();
    d.magazzino = a.magazzino;
    d.gruppo = a.gruppo;
    d.tipo = a.tipo;
    // Only 1 counts as active; any other stored value unticks the box, and the next save writes it
    // back that way.
    d.attivo = a.stato == 1;
    d.marca = a.marca;
    d.modello = a.modello;
    d.serie = a.serie;
    d.apparecchiatura = a.apparecchiatura == 1;
    d.costoScattoContatore = a.costoScattoContatore.toDouble();
    d.costoScattoContatore2 = a.costoScattoContatore2.toDouble();
    return d;
}

bool articoloEsiste(db::Database &db, qint64 indice)
{
    // Key 0 stands for a card not stored yet and is answered without a query.
    return indice != 0
           && db.scalare(QStringLiteral("SELECT 1 FROM TabellaArticoli WHERE Indice = ?"), {indice}).isValid();
}

namespace {

const QString Articoli = QStringLiteral("TabellaArticoli");

// The card's fields as they are written, each with the caption beside its box (boxes that
// share one caption by it whole).
const core::CampiRecord<DatiArticolo> &campiDati()
{
    using D = DatiArticolo;
    using core::Vista;
    // Built on the first call and shared from then on; the layout of the table is derived from
    // this same map, so a field added here reaches both.
    static const core::CampiRecord<D> campi = [] {
        core::CampiRecord<D> c;
        c.testo("CodiceArticolo", &D::codice).detta(QStringLiteral("Cod."));
        c.testo("DescrizioneArticolo", &D::descrizione).detta(QStringLiteral("Descrizione"));
        c.testo("Um", &D::um).detta(QStringLiteral("U.M."));
        c.numero("Iva", &D::iva).detta(QStringLiteral("Iva"));
        // Magazzino and Gruppo sit under one caption, which cannot tell them apart, so each also
        // gets a name of its own through nellaDomanda(). The other paired boxes below do the same.
        c.testo("Magazzino", &D::magazzino).detta(QStringLiteral("Magazzino / Gruppo"))
            .nellaDomanda(QStringLiteral("Magazzino"));
        c.testo("Gruppo", &D::gruppo).detta(QStringLiteral("Magazzino / Gruppo"))
            .nellaDomanda(QStringLiteral("Gruppo"));
        c.testo("Tipo", &D::tipo).detta(QStringLiteral("Serie / Tipo")).nellaDomanda(QStringLiteral("Tipo"));
        c.spunta("Stato", &D::attivo).detta(QStringLiteral("Attivo"));
        c.testo("Marca", &D::marca).detta(QStringLiteral("Marca / Modello")).nellaDomanda(QStringLiteral("Marca"));
        c.testo("Modello", &D::modello).detta(QStringLiteral("Marca / Modello"))
            .nellaDomanda(QStringLiteral("Modello"));
        c.testo("Serie", &D::serie).detta(QStringLiteral("Serie / Tipo")).nellaDomanda(QStringLiteral("Serie"));
        c.spunta("Apparecchiatura", &D::apparecchiatura).detta(QStringLiteral("Apparecchiatura"));
        c.numero("CostoScattoContatore", &D::costoScattoContatore)
            .detta(QStringLiteral("Prz. Scatto Contat. 1"))
            .mostrata(Vista::Centesimi);
        c.numero("CostoScattoContatore2", &D::costoScattoContatore2)
            .detta(QStringLiteral("Contat. 2"))
            .mostrata(Vista::Centesimi);
        return c;
    }();
    return campi;
}

// A price list's row as it lies in its table.
struct Listino {
    qint64 indice = 0;
    qint64 indiceArticolo = 0;
    qint64 numeroListino = 0;
    double prezzo = 0;
    double sconto1 = 0;
    double sconto2 = 0;
};

const core::CampiRecord<Listino> &campiListino()
{
    using L = Listino;
    static const core::CampiRecord<L> campi = [] {
        core::CampiRecord<L> c;
        c.chiave(&L::indice);
        c.intero("IndiceArticolo", &L::indiceArticolo);
        c.intero("NumeroListino", &L::numeroListino).detta(QStringLiteral("N°Listino"));
        c.numero("Prezzo", &L::prezzo).detta(QStringLiteral("Prezzo"));
        c.numero("Sconto1", &L::sconto1).detta(QStringLiteral("Sconto 1"));
        c.numero("Sconto2", &L::sconto2).detta(QStringLiteral("Sconto 2"));
        return c;
    }();
    return campi;
}

const core::Tracciato &tracciatoListino()
{
    static const core::Tracciato t = core::tracciatoDi(QStringLiteral("TabellaListino"), campiListino().descrizione());
    return t;
}

// Gives the article list number 1, with price and discounts 0, only when it has no row of any
// number. An article that has just list 3 gets nothing, and a second call adds nothing.
void primoListino(db::Database &db, qint64 indice)
{
    if (!db.scalare(QStringLiteral("SELECT 1 FROM TabellaListino WHERE IndiceArticolo = ? LIMIT 1"), {indice})
             .isValid())
        db.inserisci(QStringLiteral("TabellaListino"), campiListino().scritti(Listino{0, indice, 1}));
}

} // namespace

const core::Tracciato &tracciatoArticolo()
{
    static const core::Tracciato t = core::tracciatoDi(Articoli, campiDati().descrizione());
    return t;
}

EsitoSalvataggio salvaArticolo(db::Database &db, qint64 indice, const DatiArticolo &d)
{
    // Without a base there is no loaded state to compare with, and the empty list means no price
    // lists to store again.
    return salvaArticolo(db, indice, std::nullopt, d, {}, {});
}

EsitoSalvataggio salvaArticolo(db::Database &db, qint64 indice, const std::optional<DatiArticolo> &base,
                               const DatiArticolo &d, const std::vector<RigaListino> &listini,
                               const core::Scelte &scelte)
{
    core::PassiSalvataggio passi;
    // The reference to the key is ignored: this check only decides whether the save goes on.
    // Returning nullopt lets it continue, while a code held by another article stops it with
    // NumeroUsato.
    passi.controlla = [&](qint64 &) -> std::optional<EsitoSalvataggio> {
        if (codiceUsato(db, d.codice, indice))
            return core::fermata(core::Esito::NumeroUsato, indice);
        return std::nullopt;
    };
    passi.dopo = [&](core::Decisione &decisione, EsitoSalvataggio &fatto) {
        // Stored again whole: with every price list the card shows, not a bare list 1.
        if (base && decisione.indice == 0)
            for (const RigaListino &l : listini)
                db.inserisci(QStringLiteral("TabellaListino"),
                             campiListino().scritti(
                                 Listino{0, fatto.indice, l.numeroListino, l.prezzo, l.sconto1, l.sconto2}));
        // Has to follow the loop. With lists 1 and 3 on the card it finds rows and adds none; run
        // first, it would add a list 1 at price 0 and the loop a second list 1.
        primoListino(db, fatto.indice);
    };
    return core::salvaRecord(db, tracciatoArticolo(), campiDati(), indice, base, d, scelte, passi);
}

namespace {

// The price lists are the article's rows when they are deleted, though the card saves them
// one by one beside the merge of its fields.
const core::Tracciato &tracciatoConListini()
{
    static const core::Tracciato t = [] {
        // A copy, so the layout that salvaArticolo() uses stays without the price-list part added
        // below.
        core::Tracciato t = tracciatoArticolo();
        core::Tracciato::Parte listini;
        listini.tabella = QStringLiteral("TabellaListino");
        listini.legame = QStringLiteral("IndiceArticolo");
        listini.nome = QStringLiteral("LISTINI");
        t.parti.push_back(listini);
        return t;
    }();
    return t;
}

} // namespace

core::Eliminazione eliminaArticolo(db::Database &db, qint64 indice)
{
    return core::eliminaRecord(db, tracciatoConListini(), indice);
}

// Pass 0 as indiceListino for a row not stored yet: no row is then meant to be left out, and any
// row with the number counts.
bool listinoUsato(db::Database &db, qint64 indiceArticolo, qint64 numeroListino, qint64 indiceListino)
{
    return db.scalare(QStringLiteral("SELECT 1 FROM TabellaListino WHERE IndiceArticolo = ? AND NumeroListino = ? "
                                     "AND Indice <> ? LIMIT 1"),
                      {indiceArticolo, numeroListino, indiceListino})
        .isValid();
}

qint64 rigaDelListino(db::Database &db, qint64 indiceArticolo, qint64 numeroListino, qint64 indiceListino)
{
    // Should several rows share the number, the lowest key is taken. With no row the empty result
    // converts to 0, which callers read as none.
    return db.scalare(QStringLiteral("SELECT Indice FROM TabellaListino WHERE IndiceArticolo = ? AND NumeroListino = ? "
                                     "AND Indice <> ? ORDER BY Indice LIMIT 1"),
                      {indiceArticolo, numeroListino, indiceListino})
        .toLongLong();
}

QString domandaSostituireListino(qint64 numeroListino)
{
    return QStringLiteral("IL LISTINO N° %1 E' GIA' PRESENTE PER QUESTO ARTICOLO: SOSTITUIRNE PREZZO E SCONTI?")
        .arg(numeroListino);
}

QString messaggioListinoUsato(qint64 numeroListino)
{
    return QStringLiteral("IL LISTINO N° %1 E' GIA' PRESENTE PER QUESTO ARTICOLO: SELEZIONARLO DALL'ELENCO PER "
                          "MODIFICARLO")
        .arg(numeroListino);
}

ListinoSalvato salvaListino(db::Database &db, qint64 indiceArticolo, const RigaListino &r)
{
    Listino l{0, indiceArticolo, r.numeroListino, r.prezzo, r.sconto1, r.sconto2};
    // Both refusals stop the save with the same Fermata, so the check leaves the reason here for
    // the return value.
    ListinoSalvato::Tipo rifiuto = ListinoSalvato::Salvato;
    core::PassiSalvataggio passi;
    passi.controlla = [&](qint64 &) -> std::optional<core::Salvataggio> {
        // Without this test a price list could be stored under a key that belongs to no article.
        if (!articoloEsiste(db, indiceArticolo)) {
            rifiuto = ListinoSalvato::ArticoloMancante;
            return core::fermata(core::Esito::Fermata);
        }
        // A row loaded while another article was on the card is not that article's to change.
        if (r.indiceListino != 0
            && db.scalare(QStringLiteral("SELECT 1 FROM TabellaListino WHERE Indice = ? AND IndiceArticolo = ?"),
                          {r.indiceListino, indiceArticolo})
                   .isValid())
            l.indice = r.indiceListino;
        // Compares against l.indice, not r.indiceListino: a row key that belongs to another
        // article has left l.indice at 0, so the entry is checked as a new one.
        if (listinoUsato(db, indiceArticolo, r.numeroListino, l.indice)) {
            rifiuto = ListinoSalvato::NumeroUsato;
            return core::fermata(core::Esito::Fermata);
        }
        return std::nullopt;
    };
    const core::Salvataggio s = core::salvaRecord(db, tracciatoListino(), campiListino(), l.indice, std::nullopt, l, {}, passi);
    return {rifiuto, s.esito == core::Esito::Registrata ? s.indice : 0};
}

EsitoEliminaListino eliminaListino(db::Database &db, qint64 indiceArticolo, qint64 indiceListino)
{
    // The count and the delete share this transaction. The two early returns leave before
    // conferma(), with nothing written.
    db::Transazione t(db, true);
    const qint64 righe =
        db.scalare(QStringLiteral("SELECT COUNT(*) FROM TabellaListino WHERE IndiceArticolo = ?"), {indiceArticolo})
            .toLongLong();
    if (righe == 0)
        return EsitoEliminaListino::NessunaRiga;
    if (righe == 1)
        return EsitoEliminaListino::UnicoListino;
    // The front part is the price lists only as long as tracciatoArticolo() has no parts of its
    // own; one added there would come first and be deleted from instead.
    core::eliminaRiga(db, tracciatoConListini().parti.front(), indiceListino, indiceArticolo);
    t.conferma();
    return EsitoEliminaListino::Eliminato;
}

QString sqlListino()
{
    return QStringLiteral("SELECT Indice, IndiceArticolo, NumeroListino, Prezzo, Sconto1, Sconto2 FROM TabellaListino "
                          "WHERE IndiceArticolo = ? ORDER BY NumeroListino, Indice");
}

Interrogazione interrogazioneElenco(const Filtri &f)
{
    Interrogazione q;
    // One pass over the movements in file order: grouping through the article index
    // would read them in random order, four times slower on a large file.
    q.sql = QStringLiteral(
        "SELECT a.Indice, a.CodiceArticolo, a.DescrizioneArticolo, a.Um, l.IndiceArticolo, l.Prezzo, a.Iva, "
        "l.NumeroListino, a.Vuoto, IFNULL(g.Caricata, 0) AS Caricata, IFNULL(g.Scaricata, 0) AS Scaricata "
        "FROM TabellaArticoli a JOIN TabellaListino l ON a.Indice = l.IndiceArticolo "
        "LEFT JOIN (SELECT m.IndiceArticolo, %1 FROM TabellaMovimentiArticoli m GROUP BY +m.IndiceArticolo) g "
        "ON g.IndiceArticolo = a.Indice WHERE a.Indice > 0")
                .arg(sommeGiacenza(QStringLiteral("m")));
    if (!f.listino.isEmpty()) {
        q.sql += QStringLiteral(" AND l.NumeroListino = ?");
        q.valori << core::intero(f.listino);
    }
    // The texts are references into f and the column names are fixed here, so only these names
    // enter the SQL while the filter texts are bound as values.
    const struct { const QString &testo; const char *campo; } testi[] = {
        {f.magazzino, "Magazzino"}, {f.gruppo, "Gruppo"}, {f.tipo, "Tipo"}};
    for (const auto &t : testi)
        if (!t.testo.isEmpty()) {
            // Each condition adds its value in the same step, which keeps valori in the order of
            // the question marks. With Magazzino "A", Gruppo empty and Tipo "B" the text gains "
            // AND a.Magazzino = ? AND a.Tipo = ?" and the values A, B.
            q.sql += QStringLiteral(" AND a.%1 = ?").arg(QLatin1String(t.campo));
            q.valori << t.testo;
        }
    if (f.soloApparecchiature)
        q.sql += QStringLiteral(" AND a.Apparecchiatura = 1");
    if (f.stato == QLatin1String("Attivo"))
        q.sql += QStringLiteral(" AND a.Stato = 1");
    else if (f.stato == QLatin1String("Obsoleto"))
        q.sql += QStringLiteral(" AND a.Stato = 0");
    q.sql += QStringLiteral(" ORDER BY a.DescrizioneArticolo, a.Indice, l.NumeroListino");
    return q;
}

const std::vector<griglie::Colonna> &colonneArticoli()
{
    // One entry for each of the nine columns in the campi of elencoArticoli(), in the same order.
    // The two without caption and with width 0 are the keys a.Indice and l.IndiceArticolo.
    static const std::vector<griglie::Colonna> colonne = {
        {QString(), 0},
        {QStringLiteral("Cod."), 1400},
        {QStringLiteral("Descrizione"), 5000},
        {QStringLiteral("U.M."), 600},
        {QString(), 0},
        {QStringLiteral("Prezzo"), 800, griglie::importoPiuLargo()},
        {QStringLiteral("Iva"), 600},
        {QStringLiteral("N°Listino"), 900},
        {QStringLiteral("Q.tà"), 500},
    };
    return colonne;
}

griglie::Elenco elencoArticoli(const Filtri &f)
{
    const Interrogazione q = interrogazioneElenco(f);
    const qsizetype dove = q.sql.indexOf(QLatin1String(" WHERE a.Indice > 0"));
    // The last ORDER BY is the outer one, appended at the end of the statement, whatever the text
    // before it contains.
    const qsizetype ordine = q.sql.lastIndexOf(QLatin1String(" ORDER BY "));
    griglie::Elenco e;
    e.campi = QStringLiteral("a.Indice, a.CodiceArticolo, a.DescrizioneArticolo, a.Um, l.IndiceArticolo, l.Prezzo, a.Iva, "
                             "l.NumeroListino, ") + giacenzaInTesto();
    e.chiave = QStringLiteral("l.Indice");
    // The articles walked by their description's index, each one's price-list rows looked
    // up (CROSS JOIN keeps that order of the loops, "+" keeps the key's range from
    // replacing the index): the first screen reads a screenful and its stock alone.
    e.tabelle = QStringLiteral("FROM TabellaArticoli a CROSS JOIN TabellaListino l ON a.Indice = l.IndiceArticolo");
    e.tabelleRighe = QStringLiteral("FROM TabellaArticoli a JOIN TabellaListino l ON a.Indice = l.IndiceArticolo");
    // Skips the 7 characters of " WHERE " and stops before " ORDER BY ". Without filters this
    // gives "WHERE +a.Indice > 0"; with only the equipment filter, "WHERE +a.Indice > 0 AND
    // a.Apparecchiatura = 1".
    e.condizioni = QStringLiteral("WHERE +") + q.sql.mid(dove + 7, ordine - dove - 7);
    e.valori = q.valori;
    // The + 1 drops the leading space. The added l.Indice, which is also the list's key, settles
    // the order of rows that tie on description, article and list number.
    e.ordine = q.sql.mid(ordine + 1) + QStringLiteral(", l.Indice");
    e.formati.resize(9);
    // Column 5 is the price; a value stored as text is shown as an amount of 0.
    e.formati[5] = [](std::string &b, const db::RigaCorrente &riga, int c) {
        griglie::scriviValuta(b, riga.tipo(c) == db::RigaCorrente::Testo ? 0 : riga.numero(c));
    };
    // Column 8 is the stock, which giacenzaInTesto() adds as the ninth field of campi;
    // testoGiacenza() turns its bytes into the text shown.
    e.formati[8] = [](std::string &b, const db::RigaCorrente &riga, int c) {
        int n = 0;
        const char *p = riga.byte(c, n);
        b += testoGiacenza(p, n).toStdString();
    };
    return e;
}

QStringList valoriDistinti(db::Database &db, const QString &tabella, const QString &campo)
{
    // Table and field names cannot be bound as parameters, so only plain identifiers are let
    // through; a name with a space or a quote gives an empty list without a query.
    static const QRegularExpression nome(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!nome.match(tabella).hasMatch() || !nome.match(campo).hasMatch())
        return {};
    // One index seek per value: the list opens as fast with a million articles.
    QStringList valori;
    for (const QString &v : db.valoriDistinti(tabella, campo))
        valori << griglie::testoValore(v);
    return valori;
}

Interrogazione interrogazioneMovimenti(qint64 indiceArticolo, const QString &seriale)
{
    Interrogazione q;
    // movimentiArticolo() reads these columns by position: 4 Tipo, 8 Prezzo, 11 Proprietario, 12
    // and 13 the two names. Proprietario holds a customer's key as text; NULLIF turns the empty
    // one into NULL, which matches no customer.
    q.sql = QStringLiteral("SELECT Indice, IndiceArticolo, IndiceAssociatoMovimento, DataMovimento, Tipo, TipoMovimento, "
                           "CodiceArticolo, DescrizioneArticolo, Prezzo, Seriale, IndiceCliente, Proprietario, "
                           "(SELECT RagSociale FROM TabellaContatti WHERE Indice = CAST(NULLIF(Proprietario, '') AS INTEGER)) "
                           "AS NomeProprietario, "
                           "(SELECT RagSociale FROM TabellaContatti WHERE Indice = IndiceCliente) AS NomeCliente "
                           "FROM TabellaMovimentiArticoli WHERE ");
    // A serial number replaces the article condition rather than narrowing it, and indiceArticolo
    // is then not used at all.
    if (seriale.isEmpty()) {
        q.sql += QStringLiteral("IndiceArticolo = ?");
        q.valori << indiceArticolo;
    } else {
        q.sql += QStringLiteral("Seriale = ?");
        q.valori << seriale;
    }
    q.sql += QStringLiteral(" ORDER BY DataMovimento DESC, Indice DESC");
    return q;
}

Movimenti movimentiArticolo(db::Database &db, qint64 indiceArticolo, const QString &seriale)
{
    const Interrogazione q = interrogazioneMovimenti(indiceArticolo, seriale);
    Movimenti m;
    m.righe = db.query(q.sql, q.valori);
    for (int i = 0; i < m.righe.conta(); ++i) {
        auto &riga = m.righe.righe[size_t(i)];
        riga[8] = FormattaValuta(riga.at(8).toDouble());
        if (riga.at(4).toString() == QLatin1String("Apparecchiature")) {
            // Still at the customer named by Proprietario, or moved on from IndiceCliente's.
            const bool ancoraPresso = !riga.at(11).toString().isEmpty();
            // Column 11 changes from the key to a name, so the emptiness test above has to come
            // first. An owner "12" shows the name in column 12, an empty one the name in column
            // 13. Rows of another Tipo keep the stored value.
            riga[11] = ancoraPresso ? riga.at(12).toString() : riga.at(13).toString();
            if (ancoraPresso)
                m.presso << i + 1;
        }
        // Drops the two name columns once they have been used; the field names are cut to the same
        // 12 after the loop, so that names and values still match.
        riga.resize(12);
    }
    m.righe.campi = m.righe.campi.mid(0, 12);
    return m;
}

QString nomeCliente(db::Database &db, qint64 indiceCliente)
{
    return db.scalare(QStringLiteral("SELECT RagSociale FROM TabellaContatti WHERE Indice = ?"), {indiceCliente})
        .toString();
}

QStringList righeStampaElenco(const QString &data, const Filtri &f, const QList<QStringList> &righe,
                              const QList<int> &larghezze)
{
    const QString righello = Stampe::righello();
    QStringList l = {QStringLiteral("Data di Stampa: ") + data, QString()};
    const struct { const char *etichetta; const QString &testo; } filtri[] = {
        {"Listino N°: ", f.listino}, {"Magazzino: ", f.magazzino}, {"Gruppo: ", f.gruppo}, {"Tipo: ", f.tipo}};
    // A filter left empty prints no line. The labels are read as UTF-8 because "N°" is not plain
    // ASCII.
    for (const auto &x : filtri)
        if (!x.testo.isEmpty())
            l << QString::fromUtf8(x.etichetta) + x.testo;
    l << righello;
    QList<bool> aDestra, soloTesto;
    for (int c = 0; c < larghezze.size(); ++c) {
        // Columns 1 to 3 (code, description, unit) go left, column 0 and those from 4 on go right.
        // Both flag lists get one entry per width, in step with the columns.
        aDestra << (c < 1 || c > 3);
        soloTesto << (c == 1);   // the code
    }
    l << Stampe::righeTabella(righe, larghezze, aDestra, soloTesto);
    l << righello << QString();
    return l;
}

} // namespace magazzino
