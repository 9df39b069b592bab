// The quotes on 100,000 quotes of 17 rows (1.7 million rows) and 100,000 articles with
// two price lists each: load by number, the look-up with an empty text, one totals pass
// over 500 rows, the archive's list with its total, the number check, and the save of a
// stored and of a new quote, each against the bare SQL in the same run.
#include "core/Finestre.h"
#include "core/Globali.h"
#include "core/Percorsi.h"
#include "offerte/F_StoricoOfferte.h"
#include "offerte/Offerte.h"
#include "offerte/StoricoOfferte.h"
#include "platform/Database.h"
#include "schema/Schema.h"

#include "Banco.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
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
            // Days stop at 28, so every month gives a valid date. Ten consecutive values of i
            // share a number but fall in ten different years, so a number occurs once a year: 4990
            // to 4999 all get number 500, and only 4995 is of 2020.
            const QDate data = QDate(2015 + i % 10, 1 + i % 12, 1 + i % 28);
            const qint64 k = d.inserisci("TabellaDocumenti", {{"NroDoc", i / 10 + 1}, {"TipoDoc", "Offerta"},
                                                              {"DataDoc", db::testoData(data)},
                                                              {"Cliente", QStringLiteral("CLIENTE %1").arg(i % 5000)},
                                                              {"Totale", 100.0 + i % 1000},
                                                              {"Stato", i % 3 ? "Chiuso" : "In Corso"}});
            // Seventeen rows of quantity 1 at price 10 make 170, the total given to the quote in
            // the save measures below.
            for (int r = 1; r <= 17; ++r)
                d.inserisci("TabellaRigheDocumenti", {{"IndiceDocumento", k}, {"NumeroRiga", r},
                                                      {"CodiceArticolo", "A"}, {"Qta", 1.0}, {"Prezzo", 10.0}});
            // Padding to six digits keeps the text order of the codes equal to their numeric
            // order, up to ART100000.
            const qint64 a = d.inserisci("TabellaArticoli", {{"CodiceArticolo", QString("ART%1").arg(i, 6, 10, QChar('0'))},
                                                             {"DescrizioneArticolo", "Articolo"}, {"Iva", 22.0}});
            // Lists 1 and 2 are the two that the look-ups below ask for, so every article has a
            // price in both.
            d.inserisci("TabellaListino", {{"IndiceArticolo", a}, {"NumeroListino", 1}, {"Prezzo", 10.0}});
            d.inserisci("TabellaListino", {{"IndiceArticolo", a}, {"NumeroListino", 2}, {"Prezzo", 7.0}});
        }
        t.conferma();
    }
    d.chiudi();
    Globali::PercorsoArchivio = archivio;
    d.apri(archivio);

    // Quote 4995: number 500, 12/04/2020.
    const qint64 indice = 4995;
    // The bare SQL takes 4995 as the key too, which holds because the quotes went into an empty
    // table in the order of i. A quote inserted before the loop would shift the keys and leave the
    // two sides reading different rows.
    riga("load by number (header and 17 rows)",
         misura([&] { offerte::caricaPerNumero(d, 500, "Offerta", QDate(2020, 4, 12)); }),
         misura([&] {
             d.query("SELECT * FROM TabellaDocumenti WHERE TipoDoc = 'Offerta' AND DataDoc = '2020-04-12' AND NroDoc = 500");
             d.query("SELECT * FROM TabellaRigheDocumenti WHERE IndiceDocumento = ? ORDER BY NumeroRiga", {indice});
         }));
    riga("look-up, empty text (100,000 articles)",
         misura([&] { offerte::cercaArticoli(d, offerte::CampoRicerca::Codice, "", 1, 2); }),
         misura([&] {
             // The plain join gives a row for each price, so 200,000 rows for 100,000 articles,
             // where the program's look-up asks for both lists together. The empty callback leaves
             // the values unread.
             d.scorri("SELECT a.*, l.Prezzo FROM TabellaArticoli a JOIN TabellaListino l ON l.IndiceArticolo = a.Indice"
                      " ORDER BY a.CodiceArticolo", {}, [](const db::RigaCorrente &) {});
         }));
    // The same query as the look-up's, its rows stepped through without reading them.
    riga("  look-up against its own query",
         misura([&] { offerte::cercaArticoli(d, offerte::CampoRicerca::Codice, "", 1, 2); }),
         misura([&] {
             // Each inner SELECT takes the price row with the lowest Indice for its list, so an
             // article stays on one row even if a list held it twice, and LEFT JOIN keeps articles
             // without a price. The upper bound, 1114111, is U+10FFFF, the last Unicode code
             // point, so the range from the empty text covers all the codes here.
             d.scorri("SELECT a.Indice, a.CodiceArticolo, a.DescrizioneArticolo, a.Um, a.Iva,"
                      " v.Prezzo, v.Sconto1, v.Sconto2, p.Prezzo, p.Sconto1, p.Sconto2"
                      " FROM TabellaArticoli a"
                      " LEFT JOIN TabellaListino v ON v.Indice = (SELECT l.Indice FROM TabellaListino l"
                      "   WHERE l.IndiceArticolo = a.Indice AND l.NumeroListino = 1 ORDER BY l.Indice LIMIT 1)"
                      " LEFT JOIN TabellaListino p ON p.Indice = (SELECT l.Indice FROM TabellaListino l"
                      "   WHERE l.IndiceArticolo = a.Indice AND l.NumeroListino = 2 ORDER BY l.Indice LIMIT 1)"
                      " WHERE a.CodiceArticolo >= '' AND a.CodiceArticolo < char(1114111)"
                      " ORDER BY a.CodiceArticolo, a.Indice", {}, [](const db::RigaCorrente &) {});
         }));
    std::vector<QStringList> righe;
    // A row is one text per column; all of them are made first, so that the assignments by column
    // index below fall inside the list.
    for (int i = 0; i < 500; ++i) {
        QStringList c;
        for (int k = 0; k < offerte::NumeroColonne; ++k) c << QString();
        c[offerte::ColQta] = "2"; c[offerte::ColPrezzo] = "12,5"; c[offerte::ColIva] = "22"; c[offerte::ColSconto1] = "5";
        c[offerte::ColPrezzoAcq] = "8";
        righe.push_back(c);
    }
    // Each run works on its own copy, so a pass that writes its results into the rows does not
    // change the input of the next. The copying is part of the figure.
    std::printf("%-44s %9.3f ms\n", "totals pass, 500 rows",
                misura([&] { auto r = righe; offerte::calcolaTotali(r); }));

    // The archive window: every quote listed (no date bound), then a customer prefix.
    auto *s = Finestre::mostra<F_StoricoOfferte>();
    // The field is emptied so that the window lists the same quotes as the bare SQL beside it,
    // whose conditions are built from empty filters.
    s->findChild<QLineEdit *>("DaData")->clear();
    const offerte::Condizioni tutte = offerte::condizioniStorico({});
    riga("archive refresh and total, 100,000 quotes", misura([&] { s->Aggiorna_Click(); }),
         misura([&] {
             d.query(offerte::sqlElencoStorico(tutte), tutte.valori);
             d.scalare("SELECT SUM(Totale) FROM TabellaDocumenti WHERE Indice > 0");
         }));
    // As a prefix this takes in customers 12, 120 to 129 and 1200 to 1299, that is 111 names with
    // 20 quotes each: 2,220 quotes.
    s->findChild<QComboBox *>("Cliente")->setEditText("CLIENTE 12");
    const offerte::Condizioni cliente = offerte::condizioniStorico({"", "CLIENTE 12", "", "", ""});
    riga("  customer prefix \"CLIENTE 12\"", misura([&] { s->Aggiorna_Click(); }),
         misura([&] {
             d.query(offerte::sqlElencoStorico(cliente), cliente.valori);
             // The condition text is joined on after "Indice > 0", which gives it a WHERE to
             // continue; its placeholders take the same values, in the same order, as in the
             // list's query.
             d.scalare("SELECT SUM(Totale) FROM TabellaDocumenti WHERE Indice > 0" + cliente.sql, cliente.valori);
         }));
    Finestre::scaricaTutte();

    // The number check of a quote not stored yet: one number among 100,000 quotes.
    riga("number check of a new quote",
         misura([&] { offerte::numeroLibero(d, 0, 500, "Offerta", QDate(2020, 6, 1)); }),
         misura([&] {
             // The unary plus keeps SQLite from using an index on DataDoc, so the search goes by
             // number and type and the year only filters what they find. Number 500 exists in
             // 2020, so this look-up ends on a match.
             d.scalare("SELECT 1 FROM TabellaDocumenti WHERE NroDoc = 500 AND TipoDoc = 'Offerta'"
                       " AND +DataDoc >= '2020-01-01' AND +DataDoc < '2021-01-01' AND Indice <> 0 LIMIT 1");
         }));

    // Saves among 1.7 million rows: checks, then the one transaction. Each ends in the
    // disk's flush, so they take the best of more runs.
    offerte::DatiOfferta o;
    {
        // The result is dereferenced below without a test, so the quote at this key must exist.
        // Its customer and rows are taken over as they are stored, so that the save writes back a
        // real quote.
        const auto caricata = offerte::carica(d, indice);
        o.indice = indice;
        o.nroDoc = 500;
        o.dataDoc = QDate(2020, 4, 12);
        o.tipoDoc = "Offerta";
        o.cliente = caricata->cliente;
        o.righe = caricata->righe;
        o.totali[2] = 170;
    }
    // The filling wrote customer names only into the quotes. This gives the name a record of its
    // own, so that the look-ups by name in the bare saves find one.
    o.indiceCliente = d.inserisci("TabellaContatti", {{"RagSociale", o.cliente}});
    // The same fields as the save writes.
    const auto righeNude = [&](qint64 k) {
        // The rows are replaced as a whole: the old ones go first, or each run would add another
        // 17 to the same quote. For a new quote the DELETE finds nothing.
        d.esegui("DELETE FROM TabellaRigheDocumenti WHERE IndiceDocumento = ?", {k});
        for (int r = 1; r <= 17; ++r)
            d.esegui("INSERT INTO TabellaRigheDocumenti (IndiceDocumento, IndiceArticolo, NumeroRiga, CodiceArticolo,"
                     " DescrizioneArticolo, Um, Qta, Prezzo, Iva, Sconto1, Sconto2, Imponibile, Imposta, PrezzoAcq,"
                     " Sconto1Acq, Sconto2Acq, ImponibileAcq, ImpostaAcq)"
                     " VALUES (?, 0, ?, 'A', '', '', 1, 10, '', 0, 0, 0, 0, 0, 0, 0, 0, 0)", {k, r});
    };
    // Three placeholders stand here: number, customer key, customer name. Each UPDATE that uses
    // the text adds the quote's key as the fourth, so the values must be passed in that order.
    const QString testata = "NroDoc = ?, DataDoc = '2020-04-12', TipoDoc = 'Offerta', IndiceCliente = ?, Cliente = ?,"
                            " Indirizzo = '', Citta = '', Cap = '', Provincia = '', Piva = '', CodFis = '', Stato = '',"
                            " Note = '', IntestazioneOfferta = '', TotImponibile = 0, TotImposta = 0, Totale = 170,"
                            " TotImponibileAcq = 0, TotImpostaAcq = 0, TotaleAcq = 0, ImpobibileMar = 0, ImpostaMar = 0,"
                            " TotaleMar = 0, TotaleMarPerc = 0, ImponibileSconto = 0";
    // The filling reaches number 100000 / 10 + 1 = 10001, so everything above 20000 is free. The
    // program's saves and the bare ones raise the same counter, so no number is used twice,
    // whichever runs first.
    qint64 numero = 20000;
    // The setting holds for the connection until it is changed, and SQLite does not let it change
    // inside a transaction, so it is set before either measure opens one.
    for (const bool flush : {true, false}) {
        // Without the flush the figures show the work of the program itself.
        d.eseguiScript(flush ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = OFF");
        riga(flush ? "save of a stored quote, 17 rows" : "  the same without the disk flush",
             misura([&] {
                 offerte::verificaSalvataggio(d, o);
                 offerte::salva(d, o);
             }, 25),
             misura([&] {
                 d.query("SELECT NroDoc, TipoDoc, DataDoc FROM TabellaDocumenti WHERE Indice = ?", {indice});
                 d.query("SELECT Indice FROM TabellaContatti WHERE RagSociale = ? ORDER BY Indice LIMIT 1", {o.cliente});
                 db::Transazione t(d, true);
                 // The two reads are made again inside the transaction, because what they found
                 // before it could have changed by then. Both pairs belong to the cost being
                 // compared.
                 d.query("SELECT NroDoc, TipoDoc, DataDoc FROM TabellaDocumenti WHERE Indice = ?", {indice});
                 d.query("SELECT Indice FROM TabellaContatti WHERE RagSociale = ? ORDER BY Indice LIMIT 1", {o.cliente});
                 d.esegui("UPDATE TabellaContatti SET RagSociale = ? WHERE Indice = ?", {o.cliente, o.indiceCliente});
                 d.esegui("UPDATE TabellaDocumenti SET " + testata + " WHERE Indice = ?",
                          {500, o.indiceCliente, o.cliente, indice});
                 righeNude(indice);
                 t.conferma();
             }, 25));
        riga(flush ? "save of a new quote, 17 rows" : "  the same without the disk flush",
             misura([&] {
                 // The copy leaves o as the stored quote for the next pass. Key 0 marks a quote
                 // not stored yet, and the number rises on each run, or the second save would meet
                 // the first one's number.
                 offerte::DatiOfferta n = o;
                 n.indice = 0;
                 n.nroDoc = ++numero;
                 offerte::verificaSalvataggio(d, n);
                 offerte::salva(d, n);
             }, 25),
             misura([&] {
                 ++numero;
                 // Run once before the transaction and once inside it, like the reads in the bare
                 // save of a stored quote.
                 const auto controlli = [&] {
                     d.scalare("SELECT 1 FROM TabellaDocumenti WHERE NroDoc = ? AND TipoDoc = 'Offerta'"
                               " AND +DataDoc >= '2020-01-01' AND +DataDoc < '2021-01-01' LIMIT 1", {numero});
                     d.query("SELECT Indice FROM TabellaContatti WHERE RagSociale = ? ORDER BY Indice LIMIT 1",
                             {o.cliente});
                 };
                 controlli();
                 db::Transazione t(d, true);
                 controlli();
                 d.esegui("UPDATE TabellaContatti SET RagSociale = ? WHERE Indice = ?", {o.cliente, o.indiceCliente});
                 // The new record is made with the customer's name alone, to obtain its key; the
                 // UPDATE then fills the header through the same text as for a stored quote.
                 const qint64 k = d.inserisci("TabellaDocumenti", {{"Cliente", o.cliente}});
                 d.esegui("UPDATE TabellaDocumenti SET " + testata + " WHERE Indice = ?",
                          {numero, o.indiceCliente, o.cliente, k});
                 righeNude(k);
                 t.conferma();
             }, 25));
    }
    return 0;
}
