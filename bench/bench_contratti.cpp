// The contract sheet on 100,000 contracts with two covered rows each: the next number,
// a step forward and back in the sheet, each against its bare SQL in the same run.
#include "contratti/Contratti.h"
#include "contratti/F_ContrattiAssistenza.h"
#include "core/Finestre.h"
#include "core/Globali.h"
#include "core/Percorsi.h"
#include "platform/Database.h"
#include "schema/Schema.h"

#include "Banco.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using banco::misura;
using banco::riga;

} // namespace

// Fills the archive, reopens it, and then measures first the data functions and after them the
// real window, with the same calls that its buttons make.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    banco::CartellaDiProva prova;
    const QString archivio = prova.archivio;
    auto &d = db::Database::istanza();
    {
        db::Transazione t(d);
        for (int i = 1; i <= 100000; ++i) {
            // A contract runs for a year less a day: i = 1 starts on 2015-01-02 and ends on
            // 2016-01-01.
            const QDate dal = QDate(2015, 1, 1).addDays(i % 3000);
            // The returned key ties the two covered rows below to their contract.
            const qint64 k = d.inserisci(
                "TabellaContrattiAssistenza",
                {{"NumeroContratto", i}, {"DataContratto", db::testoData(dal)}, {"IndiceContratto", 1},
                 {"NomeContratto", "Standard"}, {"Cliente", QStringLiteral("Cliente %1").arg(i % 5000)},
                 {"Dal", db::testoData(dal)}, {"Al", db::testoData(dal.addYears(1).addDays(-1))},
                 {"DurataContratto", "12 Mesi"}, {"Stato", i % 3 ? "Scaduto" : "In Corso"}, {"Prezzo", 100 + i % 900},
                 {"Acconto", 0}, {"Chiuso", 0}});
            for (int r = 1; r <= 2; ++r)
                d.inserisci("TabellaAssociataContratti",
                            {{"IndiceAssociato", k}, {"IndiceRiga", r}, {"Numero", QString::number(r)},
                             {"Descrizione", QStringLiteral("Caldaia %1").arg(r)}, {"IndiceArticolo", 0}});
        }
        t.conferma();
    }
    d.chiudi();
    Globali::PercorsoArchivio = archivio;
    d.apri(archivio);

    // This one MAX query is the base of every line below, so apart from the next number the ratios
    // say how many such queries a step costs, not how it compares with its own SQL.
    const QString nudo = QStringLiteral("SELECT MAX(NumeroContratto) FROM TabellaContrattiAssistenza");
    riga("next number", misura([&] { contratti::numeroProposto(d); }), misura([&] { d.scalare(nudo); }));
    riga("next contract (data)", misura([&] { contratti::carica(d, contratti::Selezione::Successiva, 50000); }),
         misura([&] { d.scalare(nudo); }));

    F_ContrattiAssistenza *f = Finestre::mostra<F_ContrattiAssistenza>();
    // Looks the key up by contract number, since the sheet is opened by key and the queries below
    // need it as well.
    const qint64 indice = d.scalare("SELECT Indice FROM TabellaContrattiAssistenza WHERE NumeroContratto = 50000")
                              .toLongLong();
    // The global is set before Form_Load runs, so that the load can find the contract to open.
    const auto carica = [&] {
        Globali::IndiceContrattoDaAprire = qint32(indice);
        f->Form_Load();
    };
    carica();
    // One step forward and one back return to contract 50000, so every repeat starts from the same
    // place; halving the time gives a single step.
    riga("browse forward in the sheet (with its lists)",
         misura([&] {
             f->Avanti_Click();
             f->Indietro_Click();
         }) / 2,
         misura([&] { d.scalare(nudo); }));
    // The step to the next contract and the two lists, sent without the window; set against the
    // line above, they show what the sheet itself adds.
    riga("  bare browse queries",
         misura([&] {
             d.query("SELECT * FROM TabellaContrattiAssistenza WHERE NumeroContratto > 50000 "
                     "ORDER BY NumeroContratto LIMIT 1");
             d.query(contratti::righeSql(), {indice});
             d.query(contratti::scadenzeSql(), {indice});
         }),
         misura([&] { d.scalare(nudo); }));
    // Unloads the windows while the QApplication still exists.
    Finestre::scaricaTutte();
    return 0;
}
