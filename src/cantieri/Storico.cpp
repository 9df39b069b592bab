/*
 * Describes the job-site archive list as data: the pieces of a SELECT with its bound values, the
 * grid's columns and the values offered by the filters. elencoStorico adds each condition and its
 * value in the same step, which keeps placeholders and values in one order. queryStorico only
 * joins those pieces, so both forms select the same rows.
 */
#include "cantieri/Storico.h"

#include "record/CondizioniSql.h"
#include "record/ControlliValori.h"
#include "record/Routines.h"

namespace cantieri {

griglie::Elenco elencoStorico(const FiltriStorico &f)
{
    griglie::Elenco e;
    e.campi = QStringLiteral("Indice, NumeroCommessa, DataInizio, Cliente, Informazioni, Prezzo, Stato");
    e.chiave = QStringLiteral("Indice");
    e.tabelle = QStringLiteral("FROM TabellaCantieri");
    // A condition present from the start lets every filter simply append its own " AND ".
    QString dove = QStringLiteral("WHERE Indice > 0");
    if (!f.numero.isEmpty()) {
        dove += QStringLiteral(" AND NumeroCommessa = ?");
        e.valori << qint64(ConvertiNumero(f.numero));
    }
    core::condizioneNomeIniziaCon(dove, e.valori, QStringLiteral("Cliente"), f.cliente);
    const QDate dal = LeggiData(f.daData);
    const QDate al = LeggiData(f.aData);
    // Stored dates may carry a time: the upper bound takes the whole day.
    if (dal.isValid()) {
        dove += QStringLiteral(" AND DataInizio >= ?");
        e.valori << db::testoData(dal);
    }
    // With "Al" at 10 May the test is "before 11 May", so a start stored as 10 May 16:30 is still
    // listed.
    if (al.isValid()) {
        dove += QStringLiteral(" AND DataInizio < ?");
        e.valori << db::testoData(al.addDays(1));
    }
    if (!f.stato.isEmpty()) {
        dove += QStringLiteral(" AND Stato = ?");
        e.valori << f.stato;
    }
    e.condizioni = dove;
    e.ordine = QStringLiteral("ORDER BY NumeroCommessa DESC, Indice DESC");
    // Formats go by position in e.campi, counted from 0: Prezzo is the sixth field, hence index 5.
    // Moving a field there means moving its format.
    e.formati.resize(6);
    e.formati[5] = griglie::formatoValuta();
    return e;
}

const std::vector<griglie::Colonna> &colonneStorico()
{
    // Same order as the fields in elencoStorico. The first column is Indice, with no title and
    // zero width, so the key is in the grid without being seen.
    static const std::vector<griglie::Colonna> colonne = {
        {QString(), 0},
        {QStringLiteral("N°"), 800, griglie::numeroPiuLargo()},
        {QStringLiteral("Data"), 1200, griglie::dataPiuLarga()},
        {QStringLiteral("Cantiere"), 4400},
        {QStringLiteral("Informazioni"), 2400},
        {QStringLiteral("Prezzo"), 1200, griglie::importoPiuLargo(), Qt::AlignRight | Qt::AlignVCenter},
        {QStringLiteral("Stato"), 1400},
    };
    return colonne;
}

QueryStorico queryStorico(const FiltriStorico &f)
{
    const griglie::Elenco e = elencoStorico(f);
    return {QStringLiteral("SELECT ") + e.campi + QLatin1Char(' ') + e.tabelle + QLatin1Char(' ') + e.condizioni
                + QLatin1Char(' ') + e.ordine,
            e.valori};
}

QStringList valoriStorico(db::Database &db, const QString &campo)
{
    QStringList valori;
    for (const QString &v : db.valoriDistinti(QStringLiteral("TabellaCantieri"), campo, true))
        if (!v.trimmed().isEmpty())
            valori << v;
    return valori;
}

} // namespace cantieri
