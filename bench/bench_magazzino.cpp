// The warehouse article list on 10,000 articles with 3 price lists each and 300,000
// movements: the window's refresh with the stock, against the bare SQL in the same run.
// With a file name as argument, also saves a picture of the window there.
#include "core/Finestre.h"
#include "core/Globali.h"
#include "core/Percorsi.h"
#include "magazzino/F_Magazzino.h"
#include "magazzino/SchedaArticolo.h"
#include "platform/Database.h"
#include "schema/Schema.h"

#include "Banco.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using banco::misura;

} // namespace

// Fills the warehouse, opens its window and times a refresh, then runs the list's own SQL and a
// plain join without stock to show where the time goes.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    banco::CartellaDiProva prova;
    const QString archivio = prova.archivio;
    auto &d = db::Database::istanza();
    const QStringList tipi{"Documento di Carico", "Documento di Scarico", "Intervento", "Riparazione", "Apparecchiature"};
    {
        db::Transazione t(d);
        for (int i = 0; i < 10000; ++i) {
            // 7919 shares no factor with 10,000, so each description number comes up exactly once
            // but out of order (0, 7919, 5838, ...), and sorting by description has real work to
            // do.
            const qint64 a = d.inserisci(
                "TabellaArticoli",
                {"CodiceArticolo", "DescrizioneArticolo", "Um", "Iva", "Magazzino", "Gruppo", "Tipo", "Stato", "Apparecchiatura"},
                {QStringLiteral("ART%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("Articolo di prova %1").arg((i * 7919) % 10000),
                 "PZ", 22, "Centrale", QStringLiteral("Gruppo %1").arg(i % 20), QStringLiteral("Tipo %1").arg(i % 10), 1, i % 10 == 0 ? 1 : 0});
            // Three prices per article, 10 apart: the article with i = 5 costs 15, 25 and 35.
            for (int l = 1; l <= 3; ++l)
                d.inserisci("TabellaListino", {"IndiceArticolo", "NumeroListino", "Prezzo", "Sconto1", "Sconto2"},
                            {a, l, 10.0 * l + i % 100, 0, 0});
        }
        // 37 shares no factor with 10,000 either, so every article gets 30 movements. Since 10,000
        // is a multiple of the five types, they are all of one type: m = 1 and m = 10001 both give
        // article 38 a "Documento di Scarico". The article keys are taken to run from 1 to 10,000.
        for (int m = 0; m < 300000; ++m)
            d.inserisci("TabellaMovimentiArticoli", {"IndiceArticolo", "Tipo", "Qta", "DataMovimento"},
                        {1 + (m * 37) % 10000, tipi.at(m % tipi.size()), 1 + m % 3, QDate(2020, 1, 1).addDays(m % 1500)});
        t.conferma();
    }
    d.chiudi();
    Globali::PercorsoArchivio = archivio;
    d.apri(archivio);

    F_Magazzino *f = Finestre::mostra<F_Magazzino>();
    const magazzino::Interrogazione q = magazzino::interrogazioneElenco({});
    const double finestra = misura([&] { f->Aggiorna_Click(); });
    // The statement that interrogazioneElenco builds with no filter, run without the window; the
    // ratio shows what filling the window adds.
    const double stessaSql = misura([&] { d.query(q.sql, q.valori); });
    // The same articles and prices with no stock worked out, as the lowest base for the list.
    const double join = misura([&] {
        d.query(QStringLiteral("SELECT a.Indice, a.CodiceArticolo, a.DescrizioneArticolo, a.Um, l.IndiceArticolo, l.Prezzo, "
                               "a.Iva, l.NumeroListino, a.Vuoto FROM TabellaArticoli a JOIN TabellaListino l "
                               "ON a.Indice = l.IndiceArticolo WHERE a.Indice > 0 ORDER BY a.DescrizioneArticolo"));
    });
    std::printf("article list of 30,000 rows with stock over 300,000 movements: %.1f ms\n", finestra);
    std::printf("  the list's own SQL alone: %.1f ms (ratio %.2f)\n", stessaSql, finestra / stessaSql);
    std::printf("  the bare join without stock: %.1f ms (ratio %.2f)\n", join, finestra / join);
    // Gruppo 3 holds the articles with i % 20 = 3, which are 500, and price list 2 leaves one row
    // for each.
    const magazzino::Interrogazione filtrata = magazzino::interrogazioneElenco({QStringLiteral("2"), {}, QStringLiteral("Gruppo 3"), {}, QStringLiteral("Attivo"), false});
    const double filtro = misura([&] { d.query(filtrata.sql, filtrata.valori); });
    std::printf("  one group, one price list (500 rows): %.1f ms\n", filtro);
    // Brings the second tab to the front before the picture is taken; Qt picks the image format
    // from the file name's suffix.
    if (argc > 1) {
        f->findChild<QTabWidget *>(QStringLiteral("SSTab"))->setCurrentIndex(1);
        f->grab().save(QString::fromLocal8Bit(argv[1]));
    }
    Finestre::scaricaTutte();
    return 0;
}
