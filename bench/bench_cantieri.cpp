// Job sites: a job of 1,000 days of 10 rows among 1,000,000 day rows (the load of the
// sheet, the day list, one day's grids), the print lines of a job of 10,000 rows, the
// export of 1,000 days and the archive on 100,000 job sites, each against its bare SQL
// in the same run.
#include "cantieri/Cantiere.h"
#include "cantieri/EsportaCantiere.h"
#include "cantieri/StampaCantiere.h"
#include "cantieri/Storico.h"
#include "core/Globali.h"
#include "core/Percorsi.h"
#include "database/Database.h"
#include "platform/Griglia.h"
#include "schema/Schema.h"

#include "Banco.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

using namespace cantieri;

namespace {

using banco::misura;
using banco::riga;

// The same statement stepped bare in C, on a connection of its own to the same file.
std::unique_ptr<banco::Nudo> s_nudo;
// Steps the statement on s_nudo's own connection; the unnamed database argument goes unused. main
// must fill s_nudo before the first call, since the pointer starts out null and is dereferenced
// here without a test.
void nudo(db::Database &, const QString &sql, const QVariantList &valori) { s_nudo->passa(sql, valori); }

// Day rows of one job: days x (a header and `righe` technician rows).
void giorni(db::Database &d, qint64 cantiere, int quanti, int righe, int primo = 0)
{
    // Ten placeholders for ten columns, so the value lists below must keep this order.
    const QString sql = QStringLiteral(
        "INSERT INTO TabellaAssociataCantieri (IndiceAssociatoCantiere, IndiceRiga, Giorno, Titolo, Tipo, "
        "Descrizione, Qta, PrezzoUnitario, PrezzoTotale, UM) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Each day takes one header with IndiceRiga 0 and then rows 1 to `righe`, so a call adds
    // quanti x (righe + 1) rows: 1,000 days of 10 make 11,000.
    for (int g = 0; g < quanti; ++g) {
        const QString giorno = db::testoData(QDate(2020, 1, 1).addDays(primo + g));
        d.esegui(sql, {cantiere, 0, giorno, "Lavori", TipoIntestazione, QVariant(), QVariant(), QVariant(),
                       QVariant(), QVariant()});
        // Names repeat every seven rows: with 9 rows a day, r = 8 and 9 are again Tecnico 1 and
        // Tecnico 2, which leaves 7 distinct names for the print lines to group.
        for (int r = 1; r <= righe; ++r)
            d.esegui(sql, {cantiere, r, giorno, "Lavori", TipoTecnici, QStringLiteral("Tecnico %1").arg(r % 7), 2,
                           30, 60, "Ore"});
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    banco::CartellaDiProva prova;
    QTemporaryDir &cartella = prova.cartella;
    const QString archivio = prova.archivio;
    auto &d = db::Database::istanza();
    qint64 grande = 0, stampa = 0;
    {
        // One transaction around all the inserts; without it every insert would commit by itself
        // and the setup would take far longer.
        db::Transazione t(d);
        for (int i = 1; i <= 100000; ++i)
            d.esegui("INSERT INTO TabellaCantieri (NumeroCommessa, DataInizio, Cliente, Stato, Prezzo) "
                     "VALUES (?, ?, ?, ?, ?)",
                     {i, db::testoData(QDate(2015, 1, 1).addDays(i % 4000)), QStringLiteral("Cliente %1").arg(i % 5000),
                      i % 3 ? "Chiuso" : "In Corso", i * 1.5});
        // These two keys are written by hand, so they fit the job sites above only as long as
        // Indice counts up from 1 in insertion order.
        grande = 50000;
        stampa = 50001;
        giorni(d, grande, 1000, 10);          // 11,000 rows
        giorni(d, stampa, 1000, 9);           // 10,000 rows
        // 9,790 jobs x 10 days x 10 rows are 979,000, and with the 21,000 above exactly 1,000,000.
        // Their keys, 60001 to 69790, stay clear of the two measured jobs.
        for (qint64 k = 1; k <= 9790; ++k)    // the rest of the 1,000,000
            giorni(d, 60000 + k, 10, 9);
        t.conferma();
    }
    std::printf("day rows: %lld\n", d.scalare("SELECT count(*) FROM TabellaAssociataCantieri").toLongLong());
    d.chiudi();
    Globali::PercorsoArchivio = archivio;
    d.apri(archivio);
    // Made after the archive is reopened, because it takes the handle of the connection now in
    // use; the one from before chiudi() is gone.
    s_nudo = std::make_unique<banco::Nudo>(archivio, d.handle());

    riga("load of a job site (header)", misura([&] { carica(d, grande); }),
         misura([&] { nudo(d, "SELECT * FROM TabellaCantieri WHERE Indice = ?", {grande}); }));
    riga("day list of 1,000 days", misura([&] { cantieri::elencoGiorni(d, grande); }),
         misura([&] {
             // Yields one row per day and title with the key of its header; min skips the NULLs of
             // the CASE, and coalesce falls back to the day's lowest key where there is no header.
             nudo(d, "SELECT Giorno, Titolo, coalesce(min(CASE WHEN Tipo = ? THEN Indice END), min(Indice)) "
                     "FROM TabellaAssociataCantieri WHERE IndiceAssociatoCantiere = ? "
                     "AND Giorno IS NOT NULL GROUP BY Giorno, Titolo ORDER BY Giorno, Titolo",
                  {QStringLiteral("Intestazione"), grande});
         }));
    // Must name a day that giorni wrote: day 500 counted from 2020-01-01 is 2021-05-15, within the
    // 1,000 days of the job, and the title has to be the same "Lavori".
    const Giorno g{QDate(2020, 1, 1).addDays(500), QStringLiteral("Lavori")};
    Griglia griglia;
    riga("a day's four grids", misura([&] {
             for (Genere genere : Generi)
                 griglia.riempi(d, sqlGriglia(genere), valoriGriglia(genere, grande, g));
             nota(d, grande, g);
         }),
         misura([&] {
             // The same statements and values as the program's side, so the gap between the two
             // times is the cost of filling the grid and of the calls around it.
             for (Genere genere : Generi)
                 nudo(d, sqlGriglia(genere), valoriGriglia(genere, grande, g));
             nudo(d, "SELECT NoteGiorno FROM TabellaAssociataCantieri WHERE IndiceAssociatoCantiere = ? AND Tipo = ? "
                     "AND Giorno = ? AND Titolo = ?",
                  {grande, TipoIntestazione, db::testoData(g.data), g.titolo});
         }));
    riga("print lines of 10,000 day rows", misura([&] { preparaStampa(d, stampa, false, {}); }),
         misura([&] {
             // Leaves out the 1,000 headers and folds 9,000 technician rows into 7 lines; Tecnico
             // 1 comes twice a day at quantity 2, hence 4,000 in all. first() is no built-in
             // SQLite aggregate, so this connection must have it registered.
             nudo(d, "SELECT first(Descrizione), first(UM), sum(Qta), sum(PrezzoTotale), first(Tipo) "
                     "FROM TabellaAssociataCantieri WHERE IndiceAssociatoCantiere = ? AND Tipo <> ? "
                     "GROUP BY Descrizione, Tipo ORDER BY Tipo, Descrizione",
                  {stampa, TipoIntestazione});
         }));
    const QString modello = QDir(QCoreApplication::applicationDirPath()).filePath("../bin/repxls2");
    const QString uscita = cartella.filePath("esportazione.xlsx");
    // The program's time covers both reading the rows and writing the workbook. An empty string
    // from esportaTecnici means success; a failure is printed, but its time is still listed.
    riga("export of 1,000 days", misura([&] {
             const auto righe = giorniTecnici(d, grande, {}, {});
             if (!esportaTecnici(righe, modello, uscita).isEmpty())
                 std::printf("export failed (template %s)\n", qPrintable(modello));
         }),
         misura([&] {
             // Covers the read alone, 1,000 groups with a count of 10 each, so the ratio also
             // carries the whole cost of writing the file.
             nudo(d, "SELECT Giorno, Titolo, count(*) FROM TabellaAssociataCantieri WHERE IndiceAssociatoCantiere = ? "
                     "AND Tipo = ? GROUP BY Giorno, Titolo ORDER BY Giorno, Titolo",
                  {grande, TipoTecnici});
         }));
    // All filters are left empty, and both sides run this one statement.
    const QueryStorico q = queryStorico({{}, {}, {}, {}, {}});
    riga("archive of 100,000 job sites", misura([&] { griglia.riempi(d, q.sql, q.valori); }),
         misura([&] { nudo(d, q.sql, q.valori); }));
    return 0;
}
