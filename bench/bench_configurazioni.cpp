// Customer import from Zentaro: 5,000 CliFor rows (half of them customers already
// there, updated) into a database of 10,000 customers, against the bare read of the
// same rows by mdb-export.
#include "ZentaroProva.h"

#include "configurazioni/Zentaro.h"
#include "core/Globali.h"
#include "core/Percorsi.h"
#include "database/Database.h"
#include "schema/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Runs `prima` outside the clock and `passo` inside it, three times, and returns the shortest time
// in milliseconds. The huge starting value only makes sure that the first run replaces it.
double misura(const std::function<void()> &prima, const std::function<void()> &passo)
{
    double migliore = 1e18;
    for (int i = 0; i < 3; ++i) {
        prima();
        QElapsedTimer t;
        t.start();
        passo();
        migliore = std::min(migliore, t.nsecsElapsed() / 1e6);
    }
    return migliore;
}

// Pads the number to five digits, so nome(2) is "Cliente 00002 S.r.l."; the setup and the import
// rows both build their names here, and so they can meet.
QString nome(int i) { return QStringLiteral("Cliente %1 S.r.l.").arg(i, 5, 10, QLatin1Char('0')); }

} // namespace

// Prepares a clean archive of customers and a set of Zentaro files in a temporary folder, then
// times the bare mdb-export, the reader alone and the whole import. Both ratios printed at the end
// are against mdb-export.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir cartella;
    Percorsi::impostaCasa(cartella.path());
    const QString pulito = cartella.filePath(QStringLiteral("Pulito.mdb"));
    const QString archivio = cartella.filePath(QStringLiteral("Archivio.mdb"));
    schema::creaDatabase(pulito);
    auto &d = db::Database::istanza();
    d.apri(pulito);
    {
        db::Transazione t(d);
        for (int i = 0; i < 10000; ++i)
            d.inserisci(QStringLiteral("TabellaContatti"),
                        {{QStringLiteral("RagSociale"), nome(i)}, {QStringLiteral("Nome"), QStringLiteral("Mario")},
                         {QStringLiteral("Citta"), QStringLiteral("Forlì")}, {QStringLiteral("NumeroListino"), 1}});
        t.conferma();
    }
    // Closed before the file is copied, so that each copy starts from a complete archive that no
    // connection holds open.
    d.chiudi();

    // Every second Zentaro row names a customer already there (upper-cased).
    QList<QVariantList> righe;
    // Odd i names customer i * 2: i = 1 gives number 2 and i = 4999 gives 9998, still below
    // 10,000. That makes 2,500 different customers already there, and 2,500 new ones from the even
    // i.
    for (int i = 0; i < 5000; ++i) {
        QVariantList r = prova::cliente(i + 1, i % 2 ? nome(i * 2).toUpper() : QStringLiteral("Nuovo %1").arg(i));
        r.last() = QStringLiteral("Note del cliente %1, consegna al mattino.").arg(i);
        righe << r;
    }
    const QString dati = cartella.filePath(QStringLiteral("Dati/Ditta.mdb"));
    if (!prova::installaZentaro(cartella.path(), {{QStringLiteral("c:\\Dati"), QStringLiteral("Ditta.mdb")}})
        || !prova::archivioZentaro(dati, righe)) {
        std::fprintf(stderr, "cannot write the Zentaro files\n");
        return 1;
    }

    // The output is thrown away and the wait has no time limit; the time includes starting the
    // process.
    const double esporta = misura([] {}, [&] {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(QStringLiteral("mdb-export"), {dati, QStringLiteral("CliFor")});
        p.waitForFinished(-1);
    });
    std::vector<RigaJet> lette;
    // The vector is emptied before each run, so the row count printed at the end cannot add up
    // over the three runs.
    const double lettura = misura([&] { lette.clear(); }, [&] {
        QString errore;
        zentaro::righeCliFor(dati, lette, errore);
    });
    zentaro::EsitoImportazione esito;
    // Puts back the clean archive before each import; otherwise the second run would find the
    // customers added by the first, and its counts and work would differ. The old file is removed
    // first because QFile::copy does not overwrite.
    auto copia = [&] {
        d.chiudi();
        QFile::remove(archivio);
        QFile::copy(pulito, archivio);
        d.apri(archivio);
    };
    const double importa = misura(copia, [&] { esito = zentaro::importaDaZentaro(d, [] { return true; }); });
    if (!esito.riuscito) {
        std::fprintf(stderr, "import failed: %s\n", qPrintable(esito.errore));
        return 1;
    }
    std::printf("rows %zu, imported %d, updated %d\n"
                "mdb-export (bare read)  %8.1f ms\n"
                "reader only             %8.1f ms  (x%.2f)\n"
                "whole import            %8.1f ms  (x%.2f)\n",
                lette.size(), esito.conteggi.importate, esito.conteggi.aggiornate, esporta, lettura, lettura / esporta,
                importa, importa / esporta);
    return 0;
}
