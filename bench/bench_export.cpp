// Export of 10,000 service calls of one customer (in an archive of 30,000) to the
// spreadsheet and to text, each against the bare SQL read of the same rows.
#include "Banco.h"
#include "core/Globali.h"
#include "core/Percorsi.h"
#include "export/EsportaDocumenti.h"
#include "database/Database.h"
#include "schema/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

double misura(const std::function<void()> &passo) { return banco::misura(passo, 3); }

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    banco::CartellaDiProva cartella;
    // The export's templates come from the build's program folder.
    Globali::PercorsoProgramma = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
    auto &d = db::Database::istanza();
    {
        db::Transazione t(d);
        for (int i = 0; i < 30000; ++i)
            d.inserisci("TabellaInterventi", {"NumeroIntervento", "Data", "Cliente", "InterventoRichiesto", "PrezzoDocumento"},
                        {i + 1, QDate(2020, 1, 1).addDays(i % 1500).toString(Qt::ISODate),
                         i % 3 == 0 ? QStringLiteral("Rossi Mario") : QStringLiteral("Cliente %1").arg(i % 500),
                         QStringLiteral("Controllo caldaia e sostituzione della guarnizione del bruciatore, "
                                        "pulizia dello scambiatore e prova dei fumi. Intervento %1").arg(i),
                         100.0 + i % 1000});
        t.conferma();
    }
    const esporta::Selezione s{esporta::Intervento, QStringLiteral("Rossi Mario"), {}, {}};
    QVariantList valori;
    const QString sql = esporta::sqlDocumenti(s, valori);
    // The same statement stepped bare in C, on a connection of its own to the same file.
    banco::Nudo n(cartella.archivio, d.handle());
    qint64 righe = 0;
    const double nudo = misura([&] { righe = n.passa(sql, valori); });
    const QString modello = Percorsi::nelProgramma(esporta::NomeModello);
    const double foglio = misura([&] {
        const auto docs = esporta::documenti(d, s);
        if (!esporta::esportaFoglio(docs, esporta::Intervento, modello, cartella.cartella.filePath("Rossi Mario.xlsx")).riuscito)
            std::fprintf(stderr, "spreadsheet export failed\n");
    });
    const double testo = misura([&] {
        const auto docs = esporta::documenti(d, s);
        if (!esporta::esportaTesto(docs, esporta::Intervento, cartella.cartella.filePath("Rossi Mario.txt")).riuscito)
            std::fprintf(stderr, "text export failed\n");
    });
    std::printf("rows %lld\nbare SQL      %8.1f ms\nspreadsheet   %8.1f ms  (x%.1f)\ntext          %8.1f ms  (x%.1f)\n",
                righe, nudo, foglio, foglio / nudo, testo, testo / nudo);
    return 0;
}
