/*
 * Builds the customer list in two forms, a query run at once and a description for a grid that
 * fetches its own rows, together with its count, filter values and print lines. One helper adds
 * the province and comune conditions to the query, the grid's description and the count, so all
 * three select the same customers. The column order is shared by both forms and by the grid's
 * column table.
 */
#include "contatti/ElencoClienti.h"

#include "record/RigheStampa.h"

namespace contatti {

namespace {

// Each clause starts with AND, so the text passed in must already hold a WHERE condition. Values
// are appended in the order of their question marks: province "MI" and comune "Lodi" give " AND
// Provincia = ? AND Citta = ?" with the values MI, Lodi.
void aggiungiFiltro(QString &sql, QVariantList &valori, const FiltroElenco &f)
{
    if (!f.provincia.isEmpty()) {
        sql += QStringLiteral(" AND Provincia = ?");
        valori << f.provincia;
    }
    if (!f.comune.isEmpty()) {
        sql += QStringLiteral(" AND Citta = ?");
        valori << f.comune;
    }
}

} // namespace

db::Risultato elencoClienti(db::Database &db, const FiltroElenco &filtro)
{
    QString sql = QStringLiteral("SELECT Indice, RagSociale, InfoTel, InfoCell, Indirizzo, Cap, Citta, Provincia "
                                 "FROM TabellaContatti WHERE Indice > 0");
    QVariantList valori;
    aggiungiFiltro(sql, valori, filtro);
    // Indice settles the order of customers with the same name, which would otherwise be left to
    // the database.
    sql += QStringLiteral(" ORDER BY RagSociale, Indice");
    return db.query(sql, valori);
}

griglie::Elenco elencoClienti(const FiltroElenco &filtro)
{
    griglie::Elenco e;
    // These eight fields must stay in the order of colonneElenco, whose titles and widths go by
    // position.
    e.campi = QStringLiteral("Indice, RagSociale, InfoTel, InfoCell, Indirizzo, Cap, Citta, Provincia");
    e.chiave = QStringLiteral("Indice");
    e.tabelle = QStringLiteral("FROM TabellaContatti");
    // "+": the key's range must not replace the name's index, which gives the order.
    e.condizioni = QStringLiteral("WHERE +Indice > 0");
    aggiungiFiltro(e.condizioni, e.valori, filtro);
    e.ordine = QStringLiteral("ORDER BY RagSociale, Indice");
    return e;
}

int contaClienti(db::Database &db, const FiltroElenco &filtro)
{
    QString sql = QStringLiteral("SELECT COUNT(*) FROM TabellaContatti WHERE Indice > 0");
    QVariantList valori;
    aggiungiFiltro(sql, valori, filtro);
    return db.scalare(sql, valori).toInt();
}

QString testoTotale(int totale)
{
    return totale > 0 ? QString::number(totale) : QString();
}

QStringList provinceRegistrate(db::Database &db)
{
    return db.valoriDistinti(QStringLiteral("TabellaContatti"), QStringLiteral("Provincia"), true);
}

QStringList comuniRegistrati(db::Database &db)
{
    return db.valoriDistinti(QStringLiteral("TabellaContatti"), QStringLiteral("Citta"), true);
}

const std::vector<griglie::Colonna> &colonneElenco()
{
    static const std::vector<griglie::Colonna> colonne = {
        {QString(), 0},
        {QStringLiteral("Ragione Sociale"), 3300},
        {QStringLiteral("Tel."), 1300},
        {QStringLiteral("Cell."), 1200},
        {QStringLiteral("Indirizzo"), 2500},
        {QStringLiteral("Cap"), 650},
        {QStringLiteral("Comune"), 2000},
        {QStringLiteral("Pr"), 400},
    };
    return colonne;
}

QStringList righeStampaElenco(const std::vector<QStringList> &righe, const QList<int> &larghezze,
                              const QString &totale, const QDate &oggi)
{
    QStringList linee = {QStringLiteral("Data di Stampa: ") + oggi.toString(QStringLiteral("dd/MM/yyyy")),
                         QString(), Stampe::righello()};
    linee << Stampe::righeTabella(righe, larghezze);
    linee << Stampe::righello() << QString() << QStringLiteral("Totale Anagrafiche: ") + totale;
    return linee;
}

} // namespace contatti
