// The repair sheet on 100,000 repairs with two parts rows each: the load of a stored
// repair, and "Nuova Scheda" (the eight value lists and the next number), against the
// bare SQL of the same rows in the same run.
#include "Banco.h"
#include "core/Globali.h"
#include "core/Percorsi.h"
#include "platform/Database.h"
#include "riparazioni/Riparazione.h"
#include "schema/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

using namespace riparazioni;

namespace {

// The lists and the number are thrown away, as only the time to obtain them counts. main times
// this alone and again followed by the load of a repair.
void nuovaScheda(db::Database &d)
{
    for (Lista l : {Lista::Clienti, Lista::Marche, Lista::Garanzie, Lista::Tipi, Lista::Accessori, Lista::Modelli,
                    Lista::Stati, Lista::Tecnici})
        lista(d, l);
    numeroProposto(d);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    banco::CartellaDiProva cartella;
    const QString archivio = cartella.archivio;
    auto &d = db::Database::istanza();
    {
        db::Transazione t(d);
        for (int i = 1; i <= 100000; ++i) {
            // The remainders set how many different values each list has to return: 5,000
            // customers, 900 models, 60 makes, 40 accessories, 25 types, 4 guarantees and 2
            // states. Repair 54321, the one loaded below, is of customer 4321 and dated 2 October
            // 2016.
            const qint64 k = d.inserisci(
                "TabellaRiparazioni",
                {{"NumeroRiparazione", i}, {"Data", db::testoData(QDate(2015 + i % 10, 1 + i % 12, 1 + i % 28))},
                 {"Cliente", QString("CLIENTE %1").arg(i % 5000)}, {"Marca", QString("Marca %1").arg(i % 60)},
                 {"Modello", QString("Modello %1").arg(i % 900)}, {"Tipo", QString("Tipo %1").arg(i % 25)},
                 {"Garanzia", QString("Garanzia %1").arg(i % 4)}, {"Accessori", QString("Accessori %1").arg(i % 40)},
                 {"Stato", i % 10 ? "Chiuso" : "In Corso"}, {"Tecnico", "Luca"}, {"Difetto", "Non si accende"},
                 {"PrezzoDocumento", 100.0}, {"AccontoDocumento", 20.0}});
            // Parts rows are found by the repair's key together with Tipo, so both must be
            // written; IndiceRiga gives their order in the load.
            for (int r = 1; r <= 2; ++r)
                d.inserisci("TabellaMovimentiArticoli",
                            {{"IndiceAssociatoMovimento", k}, {"IndiceRiga", r}, {"Tipo", "Riparazione"},
                             {"DescrizioneArticolo", "Ricambio"}, {"Qta", 1.0}, {"Prezzo", 10.0}});
        }
        for (int i = 0; i < 30; ++i)
            d.inserisci("TabellaTecnici", {{"Tecnico", QString("Tecnico %1").arg(i)}, {"Tipo", "Riparazioni"}});
        t.conferma();
    }

    const qint64 chiave = 54321;
    // The qualifier is needed despite the using directive: inside its own initializer, carica
    // already names the variable being declared, not the function.
    const double carica = banco::misura([&] { riparazioni::carica(d, chiave); });
    const double nudoCarica = banco::misura([&] {
        d.query("SELECT * FROM TabellaRiparazioni WHERE Indice = ?", {chiave});
        d.query("SELECT * FROM TabellaMovimentiArticoli WHERE IndiceAssociatoMovimento = ? AND Tipo = 'Riparazione' "
                "ORDER BY IndiceRiga",
                {chiave});
    });
    const double nuova = banco::misura([&] { nuovaScheda(d); });
    const double nudoNuova = banco::misura([&] {
        // One arg call fills all three %1 with the column's name. Seven of the eight lists come
        // from the repairs; the eighth, the technicians, has its own table and its own query
        // below.
        for (const char *campo : {"Cliente", "Marca", "Garanzia", "Tipo", "Accessori", "Modello", "Stato"})
            d.query(QStringLiteral("SELECT DISTINCT %1 FROM TabellaRiparazioni WHERE %1 IS NOT NULL ORDER BY %1 DESC")
                        .arg(QLatin1String(campo)));
        d.query("SELECT Tecnico FROM TabellaTecnici WHERE Tipo <> 'Interventi' ORDER BY Tecnico DESC");
        d.scalare("SELECT MAX(NumeroRiparazione) FROM TabellaRiparazioni");
    });
    // Measured in one go rather than added up from the two figures above, so it shows what the
    // steps cost one after the other.
    const double apertura = banco::misura([&] {
        nuovaScheda(d);
        riparazioni::carica(d, chiave);
    });
    // The bare side is the sum of the two bare measures: with 30 ms and 0.1 ms, an opening of 60.2
    // ms would give a ratio of 2.00.
    std::printf("opening on a stored repair (eight lists, load): %.2f ms, bare SQL %.2f ms, ratio %.2f\n", apertura,
                nudoNuova + nudoCarica, apertura / (nudoNuova + nudoCarica));
    std::printf("load of a stored repair: %.3f ms, bare SQL %.3f ms, ratio %.1f\n", carica, nudoCarica,
                carica / nudoCarica);
    std::printf("new sheet (eight lists, next number): %.2f ms, bare SQL %.2f ms, ratio %.2f\n", nuova, nudoNuova,
                nuova / nudoNuova);
    return 0;
}
