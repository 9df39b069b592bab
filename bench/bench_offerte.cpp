// The quotes on 100,000 quotes of 17 rows and 100,000 articles with two price lists
// each: load by number, the look-up with an empty text, one totals pass over 500 rows,
// against the bare SQL in the same run.
#include "core/Globali.h"
#include "core/Percorsi.h"
#include "offerte/Offerte.h"
#include "platform/Database.h"
#include "schema/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

double misura(const std::function<void()> &passo)
{
    double migliore = 1e18;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        passo();
        migliore = std::min(migliore, t.nsecsElapsed() / 1e6);
    }
    return migliore;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir cartella;
    QDir::setCurrent(cartella.path());
    Percorsi::impostaCasa(cartella.path());
    Globali::PercorsoProgramma = cartella.path();
    const QString archivio = cartella.filePath(QStringLiteral("Archivio.mdb"));
    schema::creaDatabase(archivio);
    auto &d = db::Database::istanza();
    {
        db::Transazione t(d);
        for (int i = 1; i <= 100000; ++i) {
            const QDate data = QDate(2015 + i % 10, 1 + i % 12, 1 + i % 28);
            const qint64 k = d.inserisci("TabellaDocumenti", {{"NroDoc", i / 10 + 1}, {"TipoDoc", "Offerta"},
                                                              {"DataDoc", db::testoData(data)}, {"Cliente", "CLIENTE"}});
            for (int r = 1; r <= 17; ++r)
                d.inserisci("TabellaRigheDocumenti", {{"IndiceDocumento", k}, {"NumeroRiga", r},
                                                      {"CodiceArticolo", "A"}, {"Qta", 1.0}, {"Prezzo", 10.0}});
            const qint64 a = d.inserisci("TabellaArticoli", {{"CodiceArticolo", QString("ART%1").arg(i, 6, 10, QChar('0'))},
                                                             {"DescrizioneArticolo", "Articolo"}, {"Iva", 22.0}});
            d.inserisci("TabellaListino", {{"IndiceArticolo", a}, {"NumeroListino", 1}, {"Prezzo", 10.0}});
            d.inserisci("TabellaListino", {{"IndiceArticolo", a}, {"NumeroListino", 2}, {"Prezzo", 7.0}});
        }
        t.conferma();
    }
    const QDate data(2019, 10, 10);
    const double carica = misura([&] { offerte::caricaPerNumero(d, 500, "Offerta", data); });
    const double nudoCarica = misura([&] {
        d.query("SELECT * FROM TabellaDocumenti WHERE TipoDoc = 'Offerta' AND DataDoc = '2019-10-10' AND NroDoc = 500");
        d.query("SELECT * FROM TabellaRigheDocumenti WHERE IndiceDocumento = 4999 ORDER BY NumeroRiga");
    });
    const double cerca = misura([&] { offerte::cercaArticoli(d, offerte::CampoRicerca::Codice, "", 1, 2); });
    const double nudoCerca = misura([&] {
        d.scorri("SELECT a.*, l.Prezzo FROM TabellaArticoli a JOIN TabellaListino l ON l.IndiceArticolo = a.Indice"
                 " ORDER BY a.CodiceArticolo", {}, [](const db::RigaCorrente &) {});
    });
    std::vector<QStringList> righe;
    for (int i = 0; i < 500; ++i) {
        QStringList c;
        for (int k = 0; k < offerte::NumeroColonne; ++k) c << QString();
        c[offerte::ColQta] = "2"; c[offerte::ColPrezzo] = "12,5"; c[offerte::ColIva] = "22"; c[offerte::ColSconto1] = "5";
        c[offerte::ColPrezzoAcq] = "8";
        righe.push_back(c);
    }
    const double totali = misura([&] { auto r = righe; offerte::calcolaTotali(r); });
    std::printf("load by number: %.2f ms, bare SQL %.2f ms, ratio %.1f\n", carica, nudoCarica, carica / nudoCarica);
    std::printf("look-up, empty text: %.1f ms, bare SQL %.1f ms, ratio %.1f\n", cerca, nudoCerca, cerca / nudoCerca);
    std::printf("totals pass, 500 rows: %.2f ms\n", totali);
    return 0;
}
