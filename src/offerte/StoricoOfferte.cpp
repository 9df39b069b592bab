#include "offerte/StoricoOfferte.h"

#include "record/CondizioniSql.h"
#include "record/Routines.h"
#include "core/StampaRighe.h"
#include "database/Database.h"
#include "platform/Griglia.h"

#include <stdexcept>

namespace offerte {

Condizioni condizioniStorico(const FiltroStorico &f)
{
    Condizioni c;
    if (!f.nro.isEmpty()) {
        double n = 0;
        try {
            n = ConvertiNumero(f.nro);
        } catch (const std::exception &) {
            n = -1;   // no quote holds such a number
        }
        c.sql += QStringLiteral(" AND NroDoc = ?");
        c.valori << n;
    }
    core::condizioneNomeIniziaCon(c.sql, c.valori, QStringLiteral("Cliente"), f.cliente);
    const QDate dal = LeggiData(f.daData), al = LeggiData(f.aData);
    if (!f.daData.isEmpty() && dal.isValid()) {
        c.sql += QStringLiteral(" AND DataDoc >= ?");
        c.valori << db::testoData(dal);
    }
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

QString sqlElencoStorico(const Condizioni &c)
{
    return QStringLiteral("SELECT Indice, NroDoc, DataDoc, Cliente, Totale, Stato FROM TabellaDocumenti"
                          " WHERE Indice > 0") + c.sql + QStringLiteral(" ORDER BY NroDoc DESC, Indice");
}

double totaleStorico(db::Database &d, const Condizioni &c)
{
    return d.scalare(QStringLiteral("SELECT SUM(Totale) FROM TabellaDocumenti WHERE Indice > 0") + c.sql, c.valori)
        .toDouble();
}

QStringList righeStampaStorico(const Griglia &g, const FiltroStorico &f, const QString &totale)
{
    QStringList righe;
    righe << QStringLiteral("Data di Stampa: ") + TestoData(QDate::currentDate()) << QString();
    if (!f.daData.isEmpty() || !f.aData.isEmpty())
        righe << QStringLiteral("Offerte dal: ") + f.daData + QStringLiteral(" al: ") + f.aData;
    if (!f.stato.isEmpty())
        righe << QStringLiteral("Stato: ") + f.stato;
    righe << Stampe::righello();
    righe << Stampe::righeTabella(Stampe::celleGriglia(g), Stampe::larghezzeGriglia(g));
    righe << Stampe::righello() << QString() << QStringLiteral("Totale: ") + totale;
    return righe;
}

} // namespace offerte
