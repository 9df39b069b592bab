/*
 * Counts a job site's technician rows by day and title with one query, and writes such counts into
 * a spreadsheet made from a template. The functions do not call each other: the rows returned by
 * the query are in the form the writer takes, and the file name is built apart from both.
 */
#include "cantieri/EsportaCantiere.h"

#include "cantieri/Cantiere.h"
#include "core/Percorsi.h"
#include "platform/FoglioDiCalcolo.h"

namespace cantieri {

std::vector<GiornoTecnici> giorniTecnici(db::Database &db, qint64 indiceCantiere, const QDate &dal, const QDate &al)
{
    QString sql = QStringLiteral("SELECT Giorno, Titolo, count(*) FROM TabellaAssociataCantieri "
                                 "WHERE IndiceAssociatoCantiere = ? AND Tipo = ? AND Giorno IS NOT NULL");
    QVariantList valori{indiceCantiere, TipoTecnici};
    if (dal.isValid()) {
        sql += QStringLiteral(" AND Giorno >= ?");
        valori << db::testoData(dal);
    }
    if (al.isValid()) {
        sql += QStringLiteral(" AND Giorno < ?");
        // The upper bound is the start of the next day, so a Giorno with a time on the last date
        // still counts: al = 31 March gives Giorno < 1 April.
        valori << db::testoData(al.addDays(1));
    }
    sql += QStringLiteral(" GROUP BY Giorno, Titolo ORDER BY Giorno, Titolo");
    std::vector<GiornoTecnici> righe;
    db.scorri(sql, valori,
              [&](const db::RigaCorrente &r) { righe.push_back({r.data(0), r.testo(1), r.intero(2)}); });
    return righe;
}

QString nomeFileEsportazione(const QString &numero, const QString &cliente)
{
    return Percorsi::nomeFileSicuro(numero + QStringLiteral(" - ") + cliente) + QStringLiteral(".xlsx");
}

QString esportaTecnici(const std::vector<GiornoTecnici> &righe, const QString &modello, const QString &destinazione)
{
    FoglioDiCalcolo foglio;
    if (!foglio.apri(modello))
        return foglio.erroreModello(NomeModello);
    // The first row that fails ends the export before salvaCome, so no partial sheet is saved as
    // destinazione.
    for (const GiornoTecnici &r : righe)
        if (!foglio.aggiungiRiga({{1, Cella::Data, r.giorno}, {2, Cella::Testo, r.titolo},
                                  {3, Cella::Intero, r.numeroTecnici}},
                                 {1, 2, 3}))
            return foglio.errore();
    if (!foglio.salvaCome(destinazione))
        return foglio.errore();
    return {};
}

} // namespace cantieri
