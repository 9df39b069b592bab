/*
 * Turns the archive's filter into SQL text with bound values, and from that one condition builds
 * both the grid's list and the sum of its totals, so the two cover the same quotes. The print
 * works from cells and a total already in text and runs no query. Each fragment opens with AND, so
 * a query using them must already have its WHERE.
 */
#include "offerte/StoricoOfferte.h"

#include "record/CondizioniSql.h"
#include "record/RigheStampa.h"
#include "record/Routines.h"
#include "database/Database.h"

namespace offerte {

Condizioni condizioniStorico(const FiltroStorico &f)
{
    Condizioni c;
    // Every ? added to the text needs its value appended in the same step, since binding goes by
    // position.
    if (!f.nro.isEmpty()) {
        c.sql += QStringLiteral(" AND NroDoc = ?");
        // A number too large for a double: no quote holds it.
        c.valori << LeggiNumero(f.nro).value_or(-1);
    }
    core::condizioneNomeIniziaCon(c.sql, c.valori, QStringLiteral("Cliente"), f.cliente);
    const QDate dal = LeggiData(f.daData), al = LeggiData(f.aData);
    if (!f.daData.isEmpty() && dal.isValid()) {
        c.sql += QStringLiteral(" AND DataDoc >= ?");
        c.valori << db::testoData(dal);
    }
    // The end day counts whole: up to 31 January becomes before 1 February, which keeps a quote
    // dated the 31st with a time of day.
    if (!f.aData.isEmpty() && al.isValid()) {
        c.sql += QStringLiteral(" AND DataDoc < ?");
        c.valori << db::testoData(al.addDays(1));
    }
    if (!f.stato.isEmpty()) {
        c.sql += QStringLiteral(" AND Stato = ?");
        c.valori << f.stato;
    }
    return c;
}

griglie::Elenco elencoStorico(const Condizioni &c)
{
    griglie::Elenco e;
    e.campi = QStringLiteral("Indice, NroDoc, DataDoc, Cliente, Totale, Stato");
    e.chiave = QStringLiteral("Indice");
    e.tabelle = QStringLiteral("FROM TabellaDocumenti");
    // "+": the key's range must not take the place of the number's index, which gives the order.
    e.condizioni = QStringLiteral("WHERE +Indice > 0") + c.sql;
    e.valori = c.valori;
    // Indice settles the order of quotes sharing a number.
    e.ordine = QStringLiteral("ORDER BY NroDoc DESC, Indice");
    e.formati.resize(5);
    // Formats follow the order of campi, counted from 0: 4 is Totale.
    e.formati[4] = griglie::formatoValuta();
    return e;
}

const std::vector<griglie::Colonna> &colonneStorico()
{
    // Same order as campi in elencoStorico; the key comes first, with no heading and zero width.
    static const std::vector<griglie::Colonna> colonne = {
        {QString(), 0},
        {QStringLiteral("N°"), 800},
        {QStringLiteral("Data"), 1200},
        {QStringLiteral("Cliente"), 4400},
        {QStringLiteral("Totale"), 1200, griglie::importoPiuLargo()},
        {QStringLiteral("Stato"), 1400},
    };
    return colonne;
}

double totaleStorico(db::Database &d, const Condizioni &c)
{
    return d.scalare(QStringLiteral("SELECT SUM(Totale) FROM TabellaDocumenti WHERE Indice > 0") + c.sql, c.valori)
        .toDouble();
}

QStringList righeStampaStorico(const std::vector<QStringList> &celle, const QList<int> &larghezze,
                               const FiltroStorico &f, const QString &totale)
{
    QStringList righe;
    righe << QStringLiteral("Data di Stampa: ") + TestoData(QDate::currentDate()) << QString();
    // One date is enough for this line; the other end then stays blank.
    if (!f.daData.isEmpty() || !f.aData.isEmpty())
        righe << QStringLiteral("Offerte dal: ") + f.daData + QStringLiteral(" al: ") + f.aData;
    if (!f.stato.isEmpty())
        righe << QStringLiteral("Stato: ") + f.stato;
    righe << Stampe::righello();
    righe << Stampe::righeTabella(celle, larghezze);
    righe << Stampe::righello() << QString() << QStringLiteral("Totale: ") + totale;
    return righe;
}

} // namespace offerte
