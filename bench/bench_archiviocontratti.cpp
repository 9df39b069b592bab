// The contract archive on 100,000 contracts: the list refresh as the window makes it
// (rows, amounts, state colours of "Dal" and "Al", the three totals) and the list print
// lines, each as a ratio to the bare SELECT of the same rows in the same run.
#include "Banco.h"
#include "contratti/ArchivioContratti.h"
#include "core/StampaRighe.h"
#include "platform/Database.h"
#include "platform/Griglia.h"
#include "schema/Schema.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace ac = archiviocontratti;

namespace {

double ms(const std::function<void()> &passo, int giri = 3) { return banco::misura(passo, giri); }

void riga(const char *cosa, double nostro, double nudo)
{
    std::printf("%-52s %9.1f ms  bare SQL %8.1f ms  ratio %5.2f\n", cosa, nostro, nudo, nostro / nudo);
}

// Repeats the refresh on a grid that outlives the call: rows, totals, colours, then widths. The
// colours come from the status text read back out of the grid, so the rows must be filled first.
void aggiorna(Griglia &g, db::Database &d, const ac::Filtri &f)
{
    // Cuts the grid back to its heading row, so a repeated run does not start on the rows of the
    // one before.
    g.setRows(1);
    g.riempi(ac::elenco(d, f));
    // The formatted totals are dropped; only the time to read and write them out counts here.
    ac::scriviTotali(ac::leggiTotali(d, f));
    // Row 0 is the heading and gets no state colour.
    for (int r = 1; r < g.rows(); ++r) {
        const QColor colore = ac::coloreStato(g.textMatrix(r, ac::ColStato));
        g.setCellBackColor(r, ac::ColDal, colore);
        g.setCellBackColor(r, ac::ColAl, colore);
    }
    for (int c = 0; c < ac::NumeroColonne; ++c)
        g.setColWidth(c, ac::colonna(c).larghezza);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString percorso = dir.filePath(QStringLiteral("Archivio.mdb"));
    schema::creaDatabase(percorso);
    db::Database &d = db::Database::istanza();
    d.apri(percorso);
    {
        db::Transazione t(d);
        // The rows below pick a state with i % 4, so this list must hold at least four.
        const QStringList stati = ac::stati();
        for (int i = 0; i < 100000; ++i) {
            // Each contract runs one year less a day: from 1 January 2018 it ends on 31 December
            // 2018, and its own date is ten days before the start, 22 December 2017. Starts repeat
            // every 2,900 contracts.
            const QDate dal = QDate(2018, 1, 1).addDays(i % 2900);
            d.inserisci("TabellaContrattiAssistenza",
                        {{"NumeroContratto", i + 1},
                         {"NomeContratto", i % 3 ? "Manutenzione Caldaia" : "Contratto Full"},
                         {"Cliente", QStringLiteral("Cliente %1 S.r.l.").arg(i % 5000)},
                         {"DataContratto", dal.addDays(-10)},
                         {"Dal", dal},
                         {"Al", dal.addYears(1).addDays(-1)},
                         {"Acconto", 10.0 * (i % 3)},
                         {"Prezzo", 120.5 + i % 100},
                         {"Saldato", i % 2 ? "Saldato" : ""},
                         {"Stato", stati[i % 4]},
                         {"DurataContratto", "12 Mesi"}});
        }
        t.conferma();
    }
    std::printf("100,000 contracts\n");

    for (const bool cliente : {false, true}) {
        ac::Filtri f;
        // Stored names begin with a capital, so rows come back only if the filter ignores case. As
        // a prefix it then fits customers 12, 120 to 129 and 1200 to 1299: 111 names with 20
        // contracts each, 2,220 rows.
        if (cliente)
            f.cliente = QStringLiteral("cliente 12");
        const ac::Query q = ac::queryElenco(f);
        // The same filter and values as the refresh, so both sides read the same contracts.
        const double nudo = ms([&] { d.query(q.sql, q.valori); });
        Griglia g;
        const double nostro = ms([&] { aggiorna(g, d, f); });
        riga(cliente ? "refresh, customer prefix (list+totals+colours)" : "refresh, all (list+totals+colours)", nostro,
             nudo);
        if (!cliente) {
            // Reads cells and widths from the grid filled by the last unfiltered refresh, inside
            // the timed step, and runs once.
            const double stampa = ms([&] {
                Stampe::scriviRighe(ac::righeStampa(Stampe::celleGriglia(g), Stampe::larghezzeGriglia(g), {},
                                                    QDate::currentDate()),
                                    {}, d);
            }, 1);
            riga("list print lines into Stampa (all rows)", stampa, nudo);
        }
    }
    return 0;
}
