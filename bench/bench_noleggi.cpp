// Rentals on 100,000 headers with 300,000 rented rows: the number proposal, a step to
// the next rental, a load of the sheet, and the archive's list with its quantities, each
// against its bare SQL in the same run.
#include "core/Finestre.h"
#include "core/Globali.h"
#include "core/Percorsi.h"
#include "noleggi/F_NoleggioApparecchiature.h"
#include "noleggi/F_StoricoNoleggi.h"
#include "noleggi/Noleggio.h"
#include "noleggi/Storico.h"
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

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    banco::CartellaDiProva prova;
    const QString archivio = prova.archivio;
    auto &d = db::Database::istanza();
    {
        db::Transazione t(d);
        for (int i = 1; i <= 100000; ++i) {
            // The start dates repeat every 3,000 rentals: number 50000 gives 50000 % 3000 = 2000
            // days after 1 January 2015, that is 23 June 2020, and its end falls 30 + 200 days
            // later.
            const QDate dal = QDate(2015, 1, 1).addDays(i % 3000);
            const qint64 k = d.inserisci("TabellaNoleggi", {{"NumeroNoleggio", i}, {"Data", db::testoData(dal)},
                                                            {"Dal", db::testoData(dal)},
                                                            {"Al", db::testoData(dal.addDays(30 + i % 300))},
                                                            {"Cliente", QStringLiteral("Cliente %1").arg(i % 5000)},
                                                            {"Stato", i % 3 ? "Chiuso" : "In Corso"},
                                                            {"TipoNoleggio", i % 2 ? "Breve" : "Annuale"}});
            // The key k of the header ties the three rows to it. Their quantities are 1, 2 and 3,
            // so the rented quantity of each rental adds up to 6.
            for (int r = 0; r < 3; ++r)
                d.inserisci("TabellaMovimentiArticoli",
                            {{"Tipo", "Noleggio"}, {"IndiceAssociatoMovimento", k}, {"IndiceArticolo", 1 + r},
                             {"CodiceArticolo", QStringLiteral("FOT%1").arg(r)},
                             {"DescrizioneArticolo", QStringLiteral("Fotocopiatrice %1").arg(r)}, {"Qta", 1 + r},
                             {"ContatoreIniziale1", 1000 * r}, {"ContatoreIniziale2", 500 * r}});
        }
        t.conferma();
    }
    // The archive is closed and opened again after the filling, so the measures run on a new
    // connection rather than on the one that wrote the rows.
    d.chiudi();
    Globali::PercorsoArchivio = archivio;
    d.apri(archivio);

    // C++ does not fix which of the two measures in a call runs first, so neither may rely on
    // something the other leaves behind.
    riga("number proposal", misura([&] { noleggi::numeroProposto(d); }),
         misura([&] { d.scalare("SELECT MAX(NumeroNoleggio) FROM TabellaNoleggi"); }));
    riga("step to the next rental (data)", misura([&] { noleggi::carica(d, noleggi::Selezione::Successiva, 50000); }),
         misura([&] { d.query("SELECT * FROM TabellaNoleggi WHERE NumeroNoleggio > 50000 ORDER BY NumeroNoleggio LIMIT 1"); }));

    F_NoleggioApparecchiature *f = Finestre::mostra<F_NoleggioApparecchiature>();
    const qint64 indice = d.scalare("SELECT Indice FROM TabellaNoleggi WHERE NumeroNoleggio = 50000").toLongLong();
    riga("load of a rental in the sheet (with its rows)",
         misura([&] {
             // Written again on each run, just before Form_Load, so that every load starts from
             // the same request. The cast to 32 bits holds because the keys here stay near
             // 100,000.
             Globali::IndiceNoleggioDaAprire = qint32(indice);
             f->Form_Load();
         }),
         misura([&] {
             d.query("SELECT * FROM TabellaNoleggi WHERE Indice = ?", {indice});
             d.query(noleggi::sqlRighe(), {indice});
         }));
    // Each click starts from where the one before it left the sheet, while the bare SQL repeats
    // the same step; the work compares because every rental has three rows.
    riga("step forward in the sheet", misura([&] { f->Avanti_Click(); }),
         misura([&] {
             d.query("SELECT * FROM TabellaNoleggi WHERE NumeroNoleggio > 50000 ORDER BY NumeroNoleggio LIMIT 1");
             d.query(noleggi::sqlRighe(), {indice});
         }));

    F_StoricoNoleggi *s = Finestre::mostra<F_StoricoNoleggi>();
    const noleggi::QueryStorico q = noleggi::queryStorico({});
    riga("archive list with quantities (100,000 rows)", misura([&] { s->Aggiorna_Click(); }),
         misura([&] { d.query(q.sql, q.valori); }));
    // The bounds are day/month/year texts. In the data 31 start days fall in March 2021, 21 of
    // them on closed rentals, and each day comes back 33 times: 693 rentals.
    const noleggi::FiltriStorico periodo{"01/03/2021", "31/03/2021", "Chiuso"};
    const noleggi::QueryStorico qp = noleggi::queryStorico(periodo);
    // The quantities are set against the full list's query, so the ratio tells how much they add
    // to the list, not how they compare with their own SQL.
    riga("  quantities alone, all rentals", misura([&] { noleggi::quantitaNoleggiate(d, {}); }),
         misura([&] { d.query(q.sql, q.valori); }));
    riga("  filtered list (period and state)", misura([&] { d.query(qp.sql, qp.valori); noleggi::quantitaNoleggiate(d, periodo); }),
         misura([&] { d.query(qp.sql, qp.valori); }));
    // The windows go while the QApplication still exists, as widgets need it.
    Finestre::scaricaTutte();
    return 0;
}
