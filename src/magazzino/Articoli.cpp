/*
 * Finds a single article by code or by key and works out its stock from the movement rows. Both
 * reads pass through one SELECT builder, which adds the condition of the scope, and one field
 * table serves both the column list and the conversion of the row. The stock is summed in SQL as a
 * loaded and an unloaded quantity; whether the two arrive as columns or as one text,
 * giacenzaDaSomme subtracts them, so a list and a single read agree.
 */
#include "magazzino/Articoli.h"

#include "record/CampiRecord.h"
#include "record/Routines.h"
#include "database/Database.h"

namespace magazzino {

namespace {

const core::CampiRecord<Articolo> &campiArticolo()
{
    using A = Articolo;
    // Built once, at the first call. A field added here is both selected and filled, since
    // elenco() and leggi() work from the same table.
    static const core::CampiRecord<A> campi = [] {
        core::CampiRecord<A> c;
        c.chiave(&A::indice);
        c.testo("CodiceArticolo", &A::codice);
        c.testo("DescrizioneArticolo", &A::descrizione);
        c.valore("Iva", &A::iva);
        c.testo("Um", &A::um);
        c.testo("Magazzino", &A::magazzino);
        c.testo("Gruppo", &A::gruppo);
        c.testo("Tipo", &A::tipo);
        c.testo("Marca", &A::marca);
        c.testo("Modello", &A::modello);
        c.testo("Serie", &A::serie);
        c.intero("Apparecchiatura", &A::apparecchiatura);
        c.intero("Stato", &A::stato);
        c.valore("CostoScattoContatore", &A::costoScattoContatore);
        c.valore("CostoScattoContatore2", &A::costoScattoContatore2);
        return c;
    }();
    return campi;
}

std::optional<Articolo> leggi(db::Database &database, const QString &condizione, const QVariant &valore,
                              Ambito ambito)
{
    // The condition is pasted into the SQL as it stands, so it must be fixed text with exactly one
    // placeholder, the one valore is bound to.
    QString sql = QStringLiteral("SELECT ") + campiArticolo().elenco() + QStringLiteral(" FROM TabellaArticoli WHERE ")
                  + condizione;
    const QString perAmbito = condizioneAmbito(ambito);
    if (!perAmbito.isEmpty())
        sql += QStringLiteral(" AND ") + perAmbito;
    sql += QStringLiteral(" ORDER BY Indice LIMIT 1");
    const db::Risultato r = database.query(sql, {valore});
    if (r.vuoto())
        return std::nullopt;
    return campiArticolo().leggi(r.prima());
}

} // namespace

QString condizioneAmbito(Ambito ambito)
{
    switch (ambito) {
    case Ambito::Apparecchiature:
        return QStringLiteral("Apparecchiatura = 1");
    case Ambito::Ricambi:
        // A Null Apparecchiatura fails this test and the one above alike, so such a row is found
        // only with Tutti.
        return QStringLiteral("Apparecchiatura <> 1");
    case Ambito::Tutti:
        break;
    }
    return {};
}

std::optional<Articolo> articoloPerCodice(db::Database &database, const QString &codice, Ambito ambito)
{
    return leggi(database, QStringLiteral("CodiceArticolo = ?"), codice, ambito);
}

std::optional<Articolo> articoloPerIndice(db::Database &database, qint64 indice, Ambito ambito)
{
    if (indice == 0)
        return std::nullopt;
    return leggi(database, QStringLiteral("Indice = ?"), indice, ambito);
}

namespace {

// The loaded and the unloaded quantity. A Null kind fails both tests, so it counts
// nowhere; the empty kind goes out.
QString caricata(const QString &alias)
{
    // TOTAL gives 0.0 where SUM would give Null for no matching rows; a Null here would turn the
    // whole text joined in giacenzaInTesto() to Null.
    return QStringLiteral("TOTAL(CASE WHEN %1.Tipo = 'Documento di Carico' THEN %1.Qta END)").arg(alias);
}

QString scaricata(const QString &alias)
{
    return QStringLiteral("TOTAL(CASE WHEN %1.Tipo NOT IN ('Documento di Carico', 'Apparecchiature', 'Noleggio') "
                          "THEN %1.Qta END)").arg(alias);
}

} // namespace

QString sommeGiacenza(const QString &alias)
{
    return caricata(alias) + QStringLiteral(" AS Caricata, ") + scaricata(alias) + QStringLiteral(" AS Scaricata");
}

QString giacenzaInTesto()
{
    // A real number becomes text with 15 significant digits, as numeroSemplice writes it.
    return QStringLiteral("(SELECT %1 || ';' || %2 FROM TabellaMovimentiArticoli AS m WHERE m.IndiceArticolo = a.Indice)")
        .arg(caricata(QStringLiteral("m")), scaricata(QStringLiteral("m")));
}

QString testoGiacenza(const char *testo, int lunghezza)
{
    const QString t = QString::fromUtf8(testo, lunghezza);
    const qsizetype punto = t.indexOf(u';');
    return numeroSemplice(giacenzaDaSomme(t.left(punto).toDouble(), t.mid(punto + 1).toDouble()));
}

double giacenzaDaSomme(double caricata, double scaricata)
{
    // Each sum is taken at the digits it shows, so 0,1 + 0,2 stays 0,3.
    return ConvertiNumero(numeroSemplice(caricata)) - ConvertiNumero(numeroSemplice(scaricata));
}

double giacenza(db::Database &database, qint64 indiceArticolo)
{
    // An aggregate without GROUP BY returns one row even for an article with no movements, so
    // prima() has a row to read and the stock is 0.
    const db::Risultato r = database.query(QStringLiteral("SELECT ") + sommeGiacenza(QStringLiteral("m"))
                                               + QStringLiteral(" FROM TabellaMovimentiArticoli m "
                                                                "WHERE m.IndiceArticolo = ?"),
                                           {indiceArticolo});
    const db::Riga riga = r.prima();
    return giacenzaDaSomme(riga.numero("Caricata"), riga.numero("Scaricata"));
}

} // namespace magazzino
