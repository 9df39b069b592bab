// The archives and the calendar on 100,000 service calls with 150,000 technician rows:
// list and totals refresh, list print lines, month counts and day list, each as a ratio
// to the bare SQL reading the same rows in the same run.
#include "Banco.h"
#include "archivi/Archivi.h"
#include "archivi/Calendario.h"
#include "core/StampaRighe.h"
#include "platform/Database.h"
#include "platform/Griglia.h"
#include "schema/Schema.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

// Best of giri runs, three unless the caller says otherwise, against misura's own default of five.
// Both sides of a ratio are minimums, so a run slowed by the machine does not distort it.
double ms(const std::function<void()> &passo, int giri = 3) { return banco::misura(passo, giri); }

// The bare time is the divisor, so it must be above zero.
void riga(const char *cosa, double nostro, double nudo)
{
    std::printf("%-48s %9.1f ms  bare SQL %8.1f ms  ratio %5.2f\n", cosa, nostro, nudo, nostro / nudo);
}

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication is constructed, because Qt chooses its platform plugin there; set
    // later it would have no effect.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString percorso = dir.filePath(QStringLiteral("Archivio.mdb"));
    schema::creaDatabase(percorso);
    db::Database &d = db::Database::istanza();
    d.apri(percorso);
    {
        // One transaction around all 250,000 inserts: left to themselves, SQLite would commit each
        // one separately and the loading would take far longer than the measuring.
        db::Transazione t(d);
        const QStringList tecnici = {"Luca", "Anna", "D'Angelo", "Marco", "Sara"};
        for (int i = 0; i < 100000; ++i) {
            // Days repeat every 2,400 calls, from 1 January 2020 to 27 July 2026, which gives 41
            // or 42 calls a day. The month measured below must stay in that span: each day of
            // March 2024 holds 42 calls, 1,302 in all.
            const QDate data = QDate(2020, 1, 1).addDays(i % 2400);
            const qint64 indice = d.inserisci(
                "TabellaInterventi",
                {"NumeroIntervento", "Cliente", "Data", "OraInizioIntervento", "AccontoDocumento", "PrezzoDocumento",
                 "Saldato", "Stato", "Tecnico", "Fatturato", "DurataIntervento", "PrezzoDurataIntervento",
                 "TipoIntervento", "InterventoRichiesto"},
                {i + 1, QStringLiteral("Cliente %1 S.r.l.").arg(i % 5000), db::testoData(data),
                 QStringLiteral("1899-12-30 %1:30:00").arg(8 + i % 10, 2, 10, QLatin1Char('0')), 10.0 * (i % 3),
                 120.5 + i % 100, i % 2 ? "Saldato" : "", i % 5 ? "Chiuso" : "In Corso", tecnici[i % 5], i % 4 == 0,
                 1.5, 45.0, i % 2 ? "Manutenzione" : "Guasto", "Caldaia in blocco"});
            // The key returned by the call's insert ties its technician rows to it. The first row
            // repeats the call's own technician.
            d.inserisci("TabellaAssociataTecnici", {"IndiceAssociato", "Tipo", "Tecnico", "CompensoDelTecnico", "OreTecnico"},
                        {indice, "Intervento", tecnici[i % 5], 20.0, 1.5});
            // Even calls get a second row with the next name in the list, wrapping at the end:
            // call 4 has Sara, then Luca. The two never coincide, and 100,000 + 50,000 makes the
            // 150,000 rows.
            if (i % 2 == 0)
                d.inserisci("TabellaAssociataTecnici",
                            {"IndiceAssociato", "Tipo", "Tecnico", "CompensoDelTecnico", "OreTecnico"},
                            {indice, "Intervento", tecnici[(i + 1) % 5], 15.0, 1.0});
        }
        t.conferma();
    }
    std::printf("100,000 calls, %lld technician rows\n",
                d.scalare("SELECT COUNT(*) FROM TabellaAssociataTecnici").toLongLong());

    const auto &desc = archivi::descrizione(archivi::Tipo::Interventi);
    for (const bool conTecnico : {false, true}) {
        archivi::Filtri f;
        if (conTecnico)
            f.tecnico = QStringLiteral("Luca");
        const archivi::Query q = archivi::queryElenco(desc, f);
        // The yardstick is the list statement alone, run through the program's database layer
        // without a grid. The refresh below also fills the grid and reads the totals, so their
        // cost shows in the ratio.
        const double nudo = ms([&] { d.query(q.sql, q.valori); });
        Griglia g;
        const double nostro = ms([&] {
            g.riempi(archivi::elenco(d, desc, f));
            archivi::Totali t;
            archivi::leggiTotali(d, desc, f, t);
            archivi::leggiNonSaldati(d, desc, f, t);
        });
        riga(conTecnico ? "archive refresh, one technician (list+totals)" : "archive refresh, all (list+totals)", nostro,
             nudo);
        if (!conTecnico) {
            // Works on the grid as the last unfiltered refresh left it, and is timed once.
            // Collecting the cells and widths is part of the measured time.
            const double stampa = ms([&] {
                std::vector<QStringList> righe;
                righe.reserve(size_t(g.rows()));
                QList<int> larghezze;
                for (int c = 0; c < g.cols(); ++c)
                    larghezze << g.colWidth(c);
                // Starts from row 0, so the grid's first row is handed over with the others.
                for (int r = 0; r < g.rows(); ++r) {
                    QStringList celle;
                    for (int c = 0; c < g.cols(); ++c)
                        celle << g.textMatrix(r, c);
                    righe.push_back(celle);
                }
                Stampe::scriviRighe(archivi::righeStampa(desc, righe, larghezze, {}, QDate::currentDate()), {}, d);
            }, 1);
            riga("list print lines into Stampa (all rows)", stampa, nudo);
        }
    }

    const QDate primo(2024, 3, 1);
    // The month is a half-open range, 1 March included and 1 April excluded, so neither its length
    // nor a time of day on its last date matters. substr cuts the date to its day, and GROUP BY 1
    // groups on that.
    const double nudoMese = ms([&] {
        d.query("SELECT substr(Data, 1, 10), COUNT(*) FROM TabellaInterventi WHERE Data >= ? AND Data < ? GROUP BY 1",
                {db::testoData(primo), db::testoData(primo.addMonths(1))});
    });
    riga("calendar month counts", ms([&] { calendario::conteggiMese(d, primo, QString()); }), nudoMese);
    riga("calendar month counts, one technician", ms([&] { calendario::conteggiMese(d, primo, "Anna"); }), nudoMese);
    Griglia g;
    // The day list is set against the same month count as the two lines above; no bare reading of
    // the single day is taken.
    riga("calendar day list", ms([&] { g.riempi(calendario::elencoGiorno(d, QDate(2024, 3, 5), QString())); }),
         nudoMese);
    return 0;
}
