#include "cantieri/Storico.h"

#include "record/CondizioniSql.h"
#include "record/ControlliValori.h"
#include "record/Routines.h"

namespace cantieri {

QueryStorico queryStorico(const FiltriStorico &f)
{
    QueryStorico q;
    q.sql = QStringLiteral("SELECT Indice, NumeroCommessa, DataInizio, Cliente, Informazioni, Prezzo, Stato "
                           "FROM TabellaCantieri WHERE Indice > 0");
    if (!f.numero.isEmpty()) {
        q.sql += QStringLiteral(" AND NumeroCommessa = ?");
        q.valori << qint64(ConvertiNumero(f.numero));
    }
    core::condizioneNomeIniziaCon(q.sql, q.valori, QStringLiteral("Cliente"), f.cliente);
    const QDate dal = LeggiData(f.daData);
    const QDate al = LeggiData(f.aData);
    // Stored dates may carry a time: the upper bound takes the whole day.
    if (dal.isValid()) {
        q.sql += QStringLiteral(" AND DataInizio >= ?");
        q.valori << db::testoData(dal);
    }
    if (al.isValid()) {
        q.sql += QStringLiteral(" AND DataInizio < ?");
        q.valori << db::testoData(al.addDays(1));
    }
    if (!f.stato.isEmpty()) {
        q.sql += QStringLiteral(" AND Stato = ?");
        q.valori << f.stato;
    }
    q.sql += QStringLiteral(" ORDER BY NumeroCommessa DESC, Indice DESC");
    return q;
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
