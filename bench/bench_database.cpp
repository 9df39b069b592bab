// Reading 100,000 rows into memory and 1,000 inserts in one transaction.
#include "database/Database.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

// Builds a small table from nothing in a temporary archive, fills it with 100,000 rows and then
// times three rounds of a full read followed by a batch of inserts. The rounds share one table, so
// each read finds 1,000 rows more than the one before: 100,000, 101,000 and 102,000. Each round
// prints its own line, with no best or average taken.
int main()
{
    QTemporaryDir dir;
    db::Database d;
    d.crea(dir.filePath(QStringLiteral("Archivio.mdb")));
    d.creaTabella(QStringLiteral("TabellaInterventi"), {QStringLiteral("Indice"), db::TipoCampo::AutoNumber});
    d.aggiungiCampo(QStringLiteral("TabellaInterventi"), {QStringLiteral("NumeroIntervento"), db::TipoCampo::Long});
    d.aggiungiCampo(QStringLiteral("TabellaInterventi"), {QStringLiteral("Cliente"), db::TipoCampo::Text, 200});
    d.aggiungiCampo(QStringLiteral("TabellaInterventi"), {QStringLiteral("DataIntervento"), db::TipoCampo::Date});
    d.aggiungiCampo(QStringLiteral("TabellaInterventi"), {QStringLiteral("Descrizione"), db::TipoCampo::Memo});
    d.aggiungiCampo(QStringLiteral("TabellaInterventi"), {QStringLiteral("Prezzo"), db::TipoCampo::Double});
    // The value lists of both insert loops follow this order; a field added here needs a value at
    // the same place in each.
    const QStringList campi{"NumeroIntervento", "Cliente", "DataIntervento", "Descrizione", "Prezzo"};
    {
        db::Transazione t(d);
        for (int i = 0; i < 100000; ++i)
            d.inserisci(QStringLiteral("TabellaInterventi"), campi,
                        {i + 1, QStringLiteral("Cliente %1 S.r.l.").arg(i % 5000), QDate(2020, 1, 1).addDays(i % 2000),
                         QStringLiteral("Manutenzione ordinaria caldaia e verifica fumi"), 120.5 + i % 100});
        t.conferma();
    }
    QElapsedTimer t;
    for (int giro = 0; giro < 3; ++giro) {
        t.start();
        const db::Risultato r = d.query(QStringLiteral("SELECT * FROM TabellaInterventi ORDER BY Indice"));
        const qint64 lettura = t.elapsed();
        t.start();
        {
            // The transaction opens and commits inside the timed stretch, so the figure includes
            // the cost of the commit.
            db::Transazione tr(d);
            for (int i = 0; i < 1000; ++i)
                d.inserisci(QStringLiteral("TabellaInterventi"), campi,
                            {i, QStringLiteral("Nuovo"), QDate::currentDate(), QStringLiteral("x"), 1.0});
            tr.conferma();
        }
        const qint64 inserimenti = t.elapsed();
        std::printf("read %d rows: %lld ms; 1000 inserts in one transaction: %lld ms\n", r.conta(), lettura, inserimenti);
    }
    return 0;
}
