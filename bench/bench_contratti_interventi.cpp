// The linked service calls of one contract: 1,000 of 100,000 calls with their totals,
// as the sheet's panel lists them, against the bare list query in the same run.
#include "contratti/Contratti.h"
#include "contratti/F_ContrattiAssistenza.h"
#include "core/Finestre.h"
#include "core/Globali.h"
#include "core/Percorsi.h"
#include "database/Database.h"
#include "platform/Griglia.h"
#include "schema/Schema.h"

#include "Banco.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using banco::misura;
using banco::riga;

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    banco::CartellaDiProva prova;
    const QString archivio = prova.archivio;
    auto &d = db::Database::istanza();
    qint64 contratto = 0;
    {
        db::Transazione t(d);
        contratto = d.inserisci("TabellaContrattiAssistenza", {{"NumeroContratto", 42}, {"Cliente", "ROSSI"}});
        for (int i = 1; i <= 100000; ++i) {
            const QDate data = QDate(2015, 1, 1).addDays(i % 3000);
            // One call in a hundred names contract 42, the others contracts 1..99 or none.
            const int numero = i % 100 == 0 ? 42 : i % 7 == 0 ? 0 : 1 + i % 99 + (i % 99 >= 41 ? 1 : 0);
            const qint64 k = d.inserisci(
                "TabellaInterventi",
                {{"NumeroIntervento", i}, {"Data", db::testoData(data)}, {"Cliente", QStringLiteral("Cliente %1").arg(i % 5000)},
                 {"PrezzoDocumento", 50 + i % 200}, {"DurataIntervento", 1.5}, {"PrezzoDeiTecnici", 30},
                 {"CompensiDeiTecnici", 20}, {"NumeroContrattoAssociato", numero}});
            d.inserisci("TabellaAssociataRiferimenti", {{"IndiceAssociato", k}, {"Tipo", "Intervento"}, {"Spesa", 5}});
        }
        t.conferma();
    }
    d.chiudi();
    Globali::PercorsoArchivio = archivio;
    d.apri(archivio);

    const contratti::Collegati c{42, QDate(), QDate()};
    const QString sql = contratti::interventiSql(c);
    const QVariantList valori = contratti::interventiValori(c);
    // The same statement stepped bare in C, on a connection of its own to the same file.
    banco::Nudo n(archivio, d.handle());
    const auto nudo = [&] { n.passa(sql, valori); };
    riga("list data (1,000 rows)", misura([&] { d.query(sql, valori); }), misura(nudo));
    riga("totals of the same calls", misura([&] { contratti::totaliCollegati(d, c); }), misura(nudo));

    Globali::IndiceContrattoDaAprire = qint32(contratto);
    F_ContrattiAssistenza *f = Finestre::mostra<F_ContrattiAssistenza>();
    riga("panel refresh: list, totals, layout", misura([&] { f->AggiornaInterventiAssociati_Click(); }),
         misura(nudo));
    std::printf("rows listed: %d\n", f->findChild<Griglia *>("GrigliaInterventiAssociati")->rows() - 1);
    const contratti::Collegati periodo{42, QDate(2016, 1, 1), QDate(2016, 12, 31)};
    riga("  with a period", misura([&] { contratti::totaliCollegati(d, periodo); }),
         misura([&] { n.passa(contratti::interventiSql(periodo), contratti::interventiValori(periodo)); }));
    Finestre::scaricaTutte();
    return 0;
}
