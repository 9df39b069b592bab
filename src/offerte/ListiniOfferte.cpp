// The price lists and the articles a quote's row takes from them.
#include "offerte/Offerte.h"

#include "record/Routines.h"
#include "magazzino/Articoli.h"
#include "database/Database.h"

namespace offerte {

namespace {

// A null becomes empty text and not "0", so the look-up tells an article with no price in the list
// from one priced at 0.
QString semplice(const QVariant &v) { return v.isNull() ? QString() : numeroSemplice(v.toDouble()); }

} // namespace

QStringList numeriListino(db::Database &d)
{
    // One index seek per list: a GROUP BY would read every price of every article.
    return d.valoriDistinti(QStringLiteral("TabellaListino"), QStringLiteral("NumeroListino"), true);
}

std::optional<qint64> listinoScelto(const QString &testo)
{
    // Blank text means no list chosen, which is kept apart from a list numbered 0; rigaListino
    // then answers without a query.
    if (testo.trimmed().isEmpty())
        return std::nullopt;
    return core::intero(testo);
}

namespace {

// The first row (by key) of a list for an article: price, discount 1, discount 2.
// An empty choice reads as no row.
std::optional<std::array<QVariant, 3>> rigaListino(db::Database &d, qint64 articolo, std::optional<qint64> listino)
{
    if (!listino)
        return std::nullopt;
    // If a list holds an article twice, the row with the lowest key wins. The subqueries in
    // cercaArticoli choose in the same way, so the price seen in the look-up is the one the
    // quote's row receives; change both together.
    const db::Risultato r = d.query(QStringLiteral("SELECT Prezzo, Sconto1, Sconto2 FROM TabellaListino"
                                                   " WHERE IndiceArticolo = ? AND NumeroListino = ?"
                                                   " ORDER BY Indice LIMIT 1"),
                                    {articolo, *listino});
    if (r.vuoto())
        return std::nullopt;
    const db::Riga riga = r.prima();
    return std::array<QVariant, 3>{riga[0], riga[1], riga[2]};
}

// Keeps a null apart from 0: mettiArticolo writes a 0 but passes over a missing value.
std::optional<double> valore(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    return v.toDouble();
}

} // namespace

std::optional<ArticoloOfferta> articoloConListini(db::Database &d, const QString &codice,
                                                  std::optional<qint64> vendita, std::optional<qint64> acquisto)
{
    const auto a = magazzino::articoloPerCodice(d, codice);
    if (!a)
        return std::nullopt;
    ArticoloOfferta o;
    o.indice = a->indice;
    o.codice = a->codice;
    o.descrizione = a->descrizione;
    o.um = a->um;
    // An article without VAT leaves o.iva unset, and the quote's row then keeps the VAT it already
    // had.
    if (const auto iva = valore(a->iva))
        o.iva = numeroSemplice(*iva);
    // Two kinds of absence are treated differently. No row in the list sets all three figures to
    // 0, while a row with a null field leaves only that figure unset. For example, Prezzo 10 with
    // a null Sconto1 gives a price of 10 and no first discount, whereas an article missing from
    // the list gives 0, 0, 0.
    const auto lista = [&](std::optional<qint64> listino, std::optional<double> &prezzo, std::optional<double> &sconto1,
                           std::optional<double> &sconto2) {
        if (const auto riga = rigaListino(d, a->indice, listino)) {
            prezzo = valore((*riga)[0]);
            sconto1 = valore((*riga)[1]);
            sconto2 = valore((*riga)[2]);
        } else {
            prezzo = sconto1 = sconto2 = 0.0;
        }
    };
    lista(vendita, o.prezzo, o.sconto1, o.sconto2);
    lista(acquisto, o.prezzoAcq, o.sconto1Acq, o.sconto2Acq);
    return o;
}

void mettiArticolo(RigaOfferta &r, const ArticoloOfferta &a, qint64 indiceDocumento)
{
    r.indiceDocumento = indiceDocumento;
    r.indiceArticolo = a.indice;
    r.numeroRiga = 0;
    r.codice = a.codice;
    r.descrizione = a.descrizione;
    r.um = a.um;
    // The quantity returns to 1 even when the article replaces another in a row already filled in.
    r.qta = 1;
    if (a.iva)
        r.iva = *a.iva;
    // Pairs each optional figure with the row's field it goes to, so that one loop serves all six.
    // An unset figure leaves the field alone: a row with a 5 in sconto1 keeps it when the new
    // article's list has a null there, but takes 0 when the article is not in the list.
    const std::pair<const std::optional<double> *, double RigaOfferta::*> importi[] = {
        {&a.prezzo, &RigaOfferta::prezzo},         {&a.sconto1, &RigaOfferta::sconto1},
        {&a.sconto2, &RigaOfferta::sconto2},       {&a.prezzoAcq, &RigaOfferta::prezzoAcq},
        {&a.sconto1Acq, &RigaOfferta::sconto1Acq}, {&a.sconto2Acq, &RigaOfferta::sconto2Acq}};
    for (const auto &[v, membro] : importi)
        if (*v)
            r.*membro = **v;
}

// Finds the articles whose code or description begins with testo, without regard to case. For "vi"
// the range runs from "vi" up to "vi" followed by the highest code point, and the first two
// characters must then equal "vi": "Vite" passes, "Avvitatore" does not.
std::vector<RigaRicerca> cercaArticoli(db::Database &d, CampoRicerca campo, const QString &testo,
                                       std::optional<qint64> vendita, std::optional<qint64> acquisto)
{
    // The column name is one of two fixed texts, so it can be placed in the statement with arg();
    // what the user typed is bound as a value.
    const QString nome = campo == CampoRicerca::Codice ? QStringLiteral("CodiceArticolo")
                                                       : QStringLiteral("DescrizioneArticolo");
    // A prefix as a range on the field's index (the field compares without case), then
    // the exact test: % and _ are plain characters here.
    const QString sql = QStringLiteral(
        "SELECT a.Indice, a.CodiceArticolo, a.DescrizioneArticolo, a.Um, a.Iva,"
        " v.Prezzo, v.Sconto1, v.Sconto2, p.Prezzo, p.Sconto1, p.Sconto2"
        " FROM TabellaArticoli a"
        " LEFT JOIN TabellaListino v ON v.Indice = (SELECT l.Indice FROM TabellaListino l"
        "   WHERE l.IndiceArticolo = a.Indice AND l.NumeroListino = ?1 ORDER BY l.Indice LIMIT 1)"
        " LEFT JOIN TabellaListino p ON p.Indice = (SELECT l.Indice FROM TabellaListino l"
        "   WHERE l.IndiceArticolo = a.Indice AND l.NumeroListino = ?2 ORDER BY l.Indice LIMIT 1)"
        " WHERE a.%1 >= ?3 AND a.%1 < ?3 || char(1114111) AND substr(a.%1, 1, ?4) = ?3 COLLATE NOCASE"
        " ORDER BY a.%1, a.Indice").arg(nome);
    // With no list chosen a null is bound. In SQL, NumeroListino = NULL matches no row, so the
    // LEFT JOIN still returns the article, with empty prices.
    const QVariant nessuno(QMetaType::fromType<qint64>());
    std::vector<RigaRicerca> righe;
    d.scorri(sql,
             {vendita ? QVariant(*vendita) : nessuno, acquisto ? QVariant(*acquisto) : nessuno, testo,
              qint64(testo.size())},
             [&](const db::RigaCorrente &r) {
                 // Columns are read by position, so the SELECT and these numbers must change
                 // together: 5 to 7 come from the sale list, 8 to 10 from the purchase list.
                 RigaRicerca x;
                 x.indice = r.intero(0);
                 x.codice = r.testo(1);
                 x.descrizione = r.testo(2);
                 x.um = r.testo(3);
                 x.iva = semplice(r.valore(4));
                 x.prezzo = semplice(r.valore(5));
                 x.sconto1 = semplice(r.valore(6));
                 x.sconto2 = semplice(r.valore(7));
                 x.prezzoAcq = semplice(r.valore(8));
                 x.sconto1Acq = semplice(r.valore(9));
                 x.sconto2Acq = semplice(r.valore(10));
                 righe.push_back(std::move(x));
             });
    return righe;
}

} // namespace offerte
