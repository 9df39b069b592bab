// The archives' search, totals and print lines on a real database, without windows.

#include "Ambiente.h"

#include "archivi/Archivi.h"
#include "record/Routines.h"
#include "platform/Griglia.h"

#include <QRandomGenerator>
#include <QtTest>

using archivi::Filtri;
using archivi::Tipo;

namespace {

// Every test that goes through here builds an Ambiente first; the ones on colours, print lines and
// the money writer need no database.
db::Database &base() { return db::Database::istanza(); }

// Paid text and technician are QVariant so that a row can hold Null as well as empty text: the
// filters treat the two differently, as rows 2 and 3 of riparazioniProva show.
void riparazione(int numero, const QString &cliente, const QString &data, const QString &codice,
                 const QVariant &saldato, const QString &stato, const QVariant &tecnico, int abbonamento)
{
    base().inserisci("TabellaRiparazioni",
                   {"NumeroRiparazione", "Cliente", "Data", "Codice", "Saldato", "Stato", "Tecnico", "InAbbonamento"},
                   {numero, cliente, data, codice, saldato, stato, tecnico, abbonamento});
}

// Returns the key of the new row, not the call's number. tecnico() needs that key to tie a
// technician to the call.
qint64 intervento(int numero, const QString &cliente, const QString &data, const QString &tipo,
                  const QVariant &saldato = QString())
{
    return base().inserisci("TabellaInterventi", {"NumeroIntervento", "Cliente", "Data", "TipoIntervento", "Saldato", "Stato"},
                          {numero, cliente, data, tipo, saldato, "In Corso"});
}

// Ties a technician to a call through the call's key and the fixed type "Intervento". Calling it
// twice with the same name makes two rows, which the tests on doubled calls count on.
void tecnico(qint64 intervento, const QString &nome, double compenso = 0, double ore = 0)
{
    base().inserisci("TabellaAssociataTecnici", {"IndiceAssociato", "Tipo", "Tecnico", "CompensoDelTecnico", "OreTecnico"},
                   {intervento, "Intervento", nome, compenso, ore});
}

// The first screen of the list as the bound grid reads it.
QString primaSchermata(Tipo tipo, const Filtri &f, QVariantList &valori)
{
    // Text and values are taken from the same parts object, so the placeholders in the returned
    // statement match what lands in valori.
    const auto p = archivi::partiElenco(archivi::descrizione(tipo), f);
    valori = p.valori;
    return p.primaSchermata();
}

// A page of rows by their keys.
QString pagina(Tipo tipo, const Filtri &f)
{
    // The 3 is the number of keys the page asks for; whoever runs or explains this text must bind
    // exactly three values.
    return archivi::partiElenco(archivi::descrizione(tipo), f).pagina(3);
}

QString piano(const QString &sql, const QVariantList &valori) { return Prova::piano(base(), sql, valori); }

// The list as its grid shows it, read whole.
std::vector<Prova::RigaElenco> righe(Tipo tipo, const Filtri &f)
{
    return Prova::righeElenco(base(), archivi::partiElenco(archivi::descrizione(tipo), f));
}

// The numbers the list shows, in its order.
QList<int> numeri(Tipo tipo, const Filtri &f)
{
    // Column 1 holds the sheet's number in both archives. The grid gives it as text, so it is
    // turned back into an int to compare with the expected lists.
    QList<int> n;
    for (const auto &riga : righe(tipo, f))
        n << riga.testi.at(1).toInt();
    return n;
}

// Four rows picked so that each filter splits them. Two customers begin with "ros" in different
// case and a third has it only in the middle; two codes hold % and _; one paid field and one
// technician are Null; one date carries a time.
void riparazioniProva()
{
    riparazione(1, "ROSSI SRL", "2024-01-10", "AB-100", "Saldato", "In Corso", "Mario", 1);
    riparazione(2, "Mario Rossi", "2024-02-15", "ab-200", "", "Chiuso", "D'Angelo", 0);
    riparazione(3, "D'Amico", "2024-03-20", "XY%1", QVariant(), "Attesa", "Mario", 0);
    riparazione(4, "rossana", "2024-04-01 00:00:00", "X_Y", "", "In Corso", QVariant(), 1);
}

} // namespace

// Qt Test runs each private slot by itself. A slot with a partner ending in _data runs once for
// each row the partner adds, and the slots that use the database build their own Ambiente, so none
// relies on what another stored.
class TestArchivi : public QObject {
    Q_OBJECT

private slots:
    void condizioniRiparazioni_data()
    {
        QTest::addColumn<Filtri>("f");
        QTest::addColumn<QList<int>>("attesi");
        // Starts from a default Filtri and lets the row set only the fields it is about, so
        // everything else stays unfiltered.
        auto con = [](auto imposta) { Filtri f; imposta(f); return f; };
        // The highest number comes first. In these rows numbers and dates rise together, so this
        // order alone does not tell which of the two sorts the list.
        QTest::newRow("nessun filtro") << Filtri{} << QList<int>{4, 3, 2, 1};
        QTest::newRow("numero") << con([](Filtri &f) { f.numero = "2"; }) << QList<int>{2};
        // A number without digits must give an empty list, not drop the condition and show
        // everything.
        QTest::newRow("numero senza cifre") << con([](Filtri &f) { f.numero = "abc"; }) << QList<int>{};
        // The match is on the beginning and ignores case: "ROSSI SRL" and "rossana" are in, "Mario
        // Rossi" is out.
        QTest::newRow("inizio del cliente") << con([](Filtri &f) { f.cliente = "Ros"; }) << QList<int>{4, 1};
        QTest::newRow("apostrofo") << con([](Filtri &f) { f.cliente = "D'A"; }) << QList<int>{3};
        QTest::newRow("codice senza maiuscole") << con([](Filtri &f) { f.codice = "ab"; }) << QList<int>{2, 1};
        // As a wildcard, "X%" would catch both "XY%1" and "X_Y". Taken literally, no code begins
        // with it.
        QTest::newRow("% e' un carattere") << con([](Filtri &f) { f.codice = "X%"; }) << QList<int>{};
        // As a wildcard, the underscore would also let "XY%1" in through its Y.
        QTest::newRow("_ e' un carattere") << con([](Filtri &f) { f.codice = "X_"; }) << QList<int>{4};
        // The day comes first: this is 1 February, which drops the row of 10 January. Read as 2
        // January it would keep all four.
        QTest::newRow("dal") << con([](Filtri &f) { f.daData = "01/02/2024"; }) << QList<int>{4, 3, 2};
        // Row 4 is stored as "2024-04-01 00:00:00", which as text sorts after "2024-04-01". The
        // end date must still take in the whole day. Day and month may be typed with one digit.
        QTest::newRow("al, giorno con ora") << con([](Filtri &f) { f.aData = "1/4/2024"; }) << QList<int>{4, 3, 2, 1};
        // The end date is included: row 2 is dated that very day.
        QTest::newRow("al") << con([](Filtri &f) { f.aData = "15/02/2024"; }) << QList<int>{2, 1};
        // 31 February is not a date, so the upper bound is ignored while the valid lower bound
        // still applies.
        QTest::newRow("dal valido, al no") << con([](Filtri &f) { f.daData = "01/02/2024"; f.aData = "31/02/2024"; })
                                           << QList<int>{4, 3, 2};
        QTest::newRow("dal e al") << con([](Filtri &f) { f.daData = "01/02/2024"; f.aData = "20/03/2024"; })
                                  << QList<int>{3, 2};
        QTest::newRow("stato") << con([](Filtri &f) { f.stato = "In Corso"; }) << QList<int>{4, 1};
        QTest::newRow("saldati") << con([](Filtri &f) { f.saldati = true; }) << QList<int>{1};
        // Rows 2 and 4 hold empty text and count as unpaid. Row 3 holds Null and appears under
        // neither box.
        QTest::newRow("non saldati, Null escluso") << con([](Filtri &f) { f.nonSaldati = true; }) << QList<int>{4, 2};
        // The two conditions are joined, not alternatives, and no row can satisfy both.
        QTest::newRow("saldati e non saldati")
            << con([](Filtri &f) { f.saldati = true; f.nonSaldati = true; }) << QList<int>{};
        QTest::newRow("tecnico con apostrofo") << con([](Filtri &f) { f.tecnico = "D'Angelo"; }) << QList<int>{2};
        QTest::newRow("abbonamento") << con([](Filtri &f) { f.inAbbonamento = true; }) << QList<int>{4, 1};
        // Row 1 satisfies each condition alone, so a value bound to the wrong placeholder would
        // empty the list.
        QTest::newRow("tutti insieme") << con([](Filtri &f) {
            f.numero = "1"; f.cliente = "ros"; f.codice = "AB"; f.daData = "1/1/2024"; f.aData = "31/1/2024";
            f.stato = "In Corso"; f.saldati = true; f.tecnico = "Mario"; f.inAbbonamento = true;
        }) << QList<int>{1};
    }
    void condizioniRiparazioni()
    {
        QFETCH(Filtri, f);
        QFETCH(QList<int>, attesi);
        // Built anew for every data row: the fixture is inserted each time, and the expected lists
        // hold only if the previous run's rows are gone.
        Ambiente amb;
        riparazioniProva();
        QCOMPARE(numeri(Tipo::Riparazioni, f), attesi);
        // The typed values reach the engine bound, never in the text.
        const auto p = archivi::partiElenco(archivi::descrizione(Tipo::Riparazioni), f);
        // Every string contains the empty one, so without this guard the check would fail on each
        // row that leaves the customer blank.
        if (!f.cliente.isEmpty())
            QVERIFY(!p.righeDa(false).contains(f.cliente, Qt::CaseInsensitive));
    }

    // The calls' technician selects through his rows: a call he is on twice is listed twice.
    void condizioniInterventi_data()
    {
        QTest::addColumn<Filtri>("f");
        QTest::addColumn<QList<int>>("attesi");
        auto con = [](auto imposta) { Filtri f; imposta(f); return f; };
        QTest::newRow("nessun filtro") << Filtri{} << QList<int>{3, 2, 1};
        // Luca has one row on call 1 and two on call 2, hence 2, 2, 1.
        QTest::newRow("tecnico due volte") << con([](Filtri &f) { f.tecnico = "Luca"; }) << QList<int>{2, 2, 1};
        QTest::newRow("tecnico con apostrofo") << con([](Filtri &f) { f.tecnico = "D'Angelo"; }) << QList<int>{3};
        // The customer filter works on top of the technician's: "bi" keeps Bianchi, and both
        // listings of Verdi's call drop out.
        QTest::newRow("tecnico e cliente") << con([](Filtri &f) { f.tecnico = "Luca"; f.cliente = "bi"; })
                                           << QList<int>{1};
        QTest::newRow("tipo") << con([](Filtri &f) { f.tipoIntervento = "Manutenzione"; }) << QList<int>{3, 1};
        QTest::newRow("numero") << con([](Filtri &f) { f.numero = "2"; }) << QList<int>{2};
    }
    void condizioniInterventi()
    {
        QFETCH(Filtri, f);
        QFETCH(QList<int>, attesi);
        Ambiente amb;
        // The keys are kept because the technicians' rows below refer to them, not to the numbers
        // 1, 2 and 3.
        const qint64 a = intervento(1, "Bianchi", "2024-01-10", "Manutenzione");
        const qint64 b = intervento(2, "Verdi", "2024-02-10", "Guasto");
        const qint64 c = intervento(3, "Neri", "2024-03-10", "Manutenzione");
        tecnico(a, "Luca");
        tecnico(b, "Luca");
        tecnico(b, "Luca");
        tecnico(c, "D'Angelo");
        QCOMPARE(numeri(Tipo::Interventi, f), attesi);
    }

    void listaPronta()
    {
        Ambiente amb;
        base().inserisci("TabellaRiparazioni", {"NumeroRiparazione", "AccontoDocumento", "PrezzoDocumento", "Fatturato", "Data"},
                       {5, 1234.5, QVariant(), 1, "2024-05-06"});
        // This sheet has no date and must still be listed, after number 5.
        base().inserisci("TabellaRiparazioni", {"NumeroRiparazione", "AccontoDocumento", "PrezzoDocumento", "Fatturato"},
                       {4, 0.5, 10, 0});
        // Pins the column that numeri() reads: if the columns were reordered, the list tests would
        // compare the wrong field.
        QCOMPARE(archivi::descrizione(Tipo::Riparazioni).colonne.at(1).titolo, QStringLiteral("N°Rip."));
        const auto r = righe(Tipo::Riparazioni, {});
        // Deposit, price and invoiced flag come out as finished text: 1234.5 gains a thousands
        // point and two decimals, a Null price reads as zero, and a flag of 0 leaves the cell
        // empty.
        QCOMPARE(r[0].testi.at(5), QStringLiteral("1.234,50"));
        QCOMPARE(r[0].testi.at(6), QStringLiteral("0,00"));
        QCOMPARE(r[0].testi.at(10), QStringLiteral("Fatturato"));
        QCOMPARE(r[1].testi.at(5), QStringLiteral("0,50"));
        QCOMPARE(r[1].testi.at(10), QString());
    }

    void coloreStato_data()
    {
        QTest::addColumn<QString>("stato");
        QTest::addColumn<QColor>("colore");
        QTest::newRow("in corso") << "In Corso" << QColor(0x80, 0xFF, 0x80);
        QTest::newRow("chiuso") << "Chiuso" << QColor(0xFF, 0x80, 0x80);
        // The state is compared exactly: another case or a trailing space gives an invalid QColor,
        // meaning no colour.
        QTest::newRow("maiuscole diverse") << "chiuso" << QColor();
        QTest::newRow("spazio") << "In Corso " << QColor();
    }
    void coloreStato()
    {
        QFETCH(QString, stato);
        QFETCH(QColor, colore);
        QCOMPARE(archivi::coloreStato(stato), colore);
    }

    // Rows: price, deposit, paid text, hours; the three large boxes and the hours.
    void totali_data()
    {
        QTest::addColumn<QList<QVariantList>>("righe");
        QTest::addColumn<QStringList>("attesi");   // totale, da incassare, incassato, ore
        QTest::newRow("nessun record") << QList<QVariantList>{}
                                       << QStringList{"0,00 €", "0,00 €", "0,00 €", "0"};
        // The prices add up to 10.006, shown as 10,01, and the unpaid 0.003 shows as 0,00.
        // Collected is the difference of the shown figures, 10,01; from the raw ones it would be
        // 10.003, so 10,00.
        QTest::newRow("incassato dal totale mostrato")
            << QList<QVariantList>{{10.003, 0, "Saldato", 0}, {0.003, 0, "", 0}}
            << QStringList{"10,01 €", "0,00 €", "10,01 €", "0"};
        // 0.125 is exact in binary, so it is a true tie and goes to the even cent, 12. The next
        // row, 0.375, is a tie that goes up to 38.
        QTest::newRow("mezzo al pari, giu'") << QList<QVariantList>{{0.125, 0, "Saldato", 0}}
                                             << QStringList{"0,12 €", "0,00 €", "0,12 €", "0"};
        QTest::newRow("mezzo al pari, su") << QList<QVariantList>{{0.375, 0, "Saldato", 0}}
                                           << QStringList{"0,38 €", "0,00 €", "0,38 €", "0"};
        QTest::newRow("ore con decimali") << QList<QVariantList>{{0, 0, "Saldato", 1.25}, {0, 0, "Saldato", 2.5}}
                                          << QStringList{"0,00 €", "0,00 €", "0,00 €", "3,75"};
        // Unpaid is price less deposit, 100 - 150 = -50, and is not held at zero. Collected is
        // then 100 - (-50) = 150.
        QTest::newRow("acconto oltre il prezzo") << QList<QVariantList>{{100, 150, "", 0}}
                                                 << QStringList{"100,00 €", "-50,00 €", "150,00 €", "0"};
        // The hours are written plain whatever their size: never an exponent.
        QTest::newRow("ore minime") << QList<QVariantList>{{0, 0, "Saldato", 0.00001}}
                                    << QStringList{"0,00 €", "0,00 €", "0,00 €", "0,00001"};
        QTest::newRow("ore enormi") << QList<QVariantList>{{0, 0, "Saldato", 1e15}}
                                    << QStringList{"0,00 €", "0,00 €", "0,00 €", "1000000000000000"};
        QTest::newRow("ore negative minime") << QList<QVariantList>{{0, 0, "Saldato", -0.0000025}}
                                             << QStringList{"0,00 €", "0,00 €", "0,00 €", "-0,0000025"};
        // Any non-empty text counts as paid, and a Null is not counted as unpaid either. Nothing
        // is left to collect, so collected is the full 20 + 30.
        QTest::newRow("qualunque testo e' saldato") << QList<QVariantList>{{20, 5, "si", 0}, {30, 10, QVariant(), 0}}
                                                    << QStringList{"50,00 €", "0,00 €", "50,00 €", "0"};
    }
    void totali()
    {
        QFETCH(QList<QVariantList>, righe);
        QFETCH(QStringList, attesi);
        Ambiente amb;
        // The same figures must come out of both archives, so every data row is tried on each
        // table.
        for (Tipo tipo : {Tipo::Riparazioni, Tipo::Interventi}) {
            const auto &d = archivi::descrizione(tipo);
            base().esegui("DELETE FROM " + d.tabella);
            // Each data row lists its values in the order of these columns.
            for (const auto &r : righe)
                base().inserisci(d.tabella, {"PrezzoDocumento", "AccontoDocumento", "Saldato", "DurataIntervento"}, r);
            archivi::Totali t;
            archivi::TestiTotali testi;
            // The order matters: the unpaid step works on the same t and testi, and the collected
            // box is taken from the total already shown.
            archivi::leggiTotali(base(), d, {}, t);
            archivi::scriviTotali(t, testi);
            archivi::leggiNonSaldati(base(), d, {}, t);
            archivi::scriviNonSaldati(t, testi);
            QCOMPARE((QStringList{testi.totaleMovimenti, testi.daIncassare, testi.incassato, testi.ore}), attesi);
        }
    }

    // With a technician chosen, a call he is on twice counts twice, and his figures are his rows'.
    void totaliConTecnico()
    {
        Ambiente amb;
        // The sheet's own pay figure, 999, is far from the sum of its technicians' rows, 10 + 20 +
        // 40 = 70, so the result shows which source was read.
        const qint64 a = base().inserisci("TabellaInterventi",
                                        {"NumeroIntervento", "PrezzoDocumento", "AccontoDocumento", "Saldato",
                                         "DurataIntervento", "PrezzoDurataIntervento", "CompensiDeiTecnici"},
                                        {1, 100, 30, "", 2, 0.125, 999});
        const qint64 b = base().inserisci("TabellaInterventi", {"NumeroIntervento", "PrezzoDocumento", "Saldato"},
                                        {2, 50, "Saldato"});
        tecnico(a, "Luca", 10, 1);
        tecnico(a, "Luca", 20, 1.5);
        tecnico(a, "Anna", 40, 3);
        tecnico(b, "Anna", 5, 1);
        Filtri f;
        f.tecnico = "Luca";
        const auto &d = archivi::descrizione(Tipo::Interventi);
        archivi::Totali t;
        archivi::TestiTotali testi;
        archivi::leggiTotali(base(), d, f, t);
        archivi::scriviTotali(t, testi);
        archivi::leggiNonSaldati(base(), d, f, t);
        archivi::scriviNonSaldati(t, testi);
        // Luca is on call 1 twice and not on call 2. Price 100 x 2 = 200, hours 2 x 2 = 4, hour
        // price 0.125 x 2 = 0.25. His own rows count once each: pay 10 + 20 = 30, hours 1 + 1.5 =
        // 2.5. Unpaid is (100 - 30) x 2 = 140, which leaves 60 collected.
        QCOMPARE(testi.totaleMovimenti, QStringLiteral("200,00 €"));
        QCOMPARE(testi.ore, QStringLiteral("4"));
        QCOMPARE(testi.prezzoOre, QStringLiteral("0,25"));
        QCOMPARE(testi.totaleTecnico, QStringLiteral("30,00"));
        QCOMPARE(testi.oreTecnico, QStringLiteral("2,5"));
        QCOMPARE(testi.daIncassare, QStringLiteral("140,00 €"));
        QCOMPARE(testi.incassato, QStringLiteral("60,00 €"));
        // Without a technician: the sheets' own totals.
        archivi::leggiTotali(base(), d, {}, t);
        // t and testi still held Luca's figures; the new reading must replace them, not add to
        // them. The hour price is now a single 0.125, shown as 0,12.
        archivi::scriviTotali(t, testi);
        QCOMPARE(testi.totaleTecnico, QStringLiteral("999,00"));
        QCOMPARE(testi.prezzoOre, QStringLiteral("0,12"));
    }

    void listeDeiFiltri()
    {
        Ambiente amb;
        riparazioniProva();
        const auto &d = archivi::descrizione(Tipo::Riparazioni);
        // The names run from last to first without regard to case: an order by character code
        // would put "rossana" before "ROSSI SRL".
        QCOMPARE(archivi::clienti(base(), d), (QStringList{"ROSSI SRL", "rossana", "Mario Rossi", "D'Amico"}));
        // Mario is on two repairs but listed once, and the Null technician of row 4 gives no
        // entry.
        QCOMPARE(archivi::tecnici(base(), d), (QStringList{"Mario", "D'Angelo"}));
        QCOMPARE(archivi::stati(base(), d), (QStringList{"In Corso", "Chiuso", "Attesa"}));
    }

    // The heading of a repairs print with "Dal" alone, a technician and the subscription box.
    void righeDiStampa()
    {
        const auto &d = archivi::descrizione(Tipo::Riparazioni);
        archivi::DatiStampa s;
        s.daData = "01/01/2024";
        s.tecnico = "Mario";
        s.inAbbonamento = true;
        s.totaleMovimenti = "10,00 €";
        s.daIncassare = "0,00 €";
        s.incassato = "10,00 €";
        QList<int> larghezze;
        QStringList titoli;
        // Titles and widths come from the archive's own columns, so the expected heading follows
        // its real layout.
        for (const auto &c : d.colonne) {
            larghezze << c.larghezza;
            titoli << c.titolo;
        }
        // The titles are the only row passed, and the print date is an argument, so the result
        // does not depend on the day the test runs.
        const QStringList r = archivi::righeStampa(d, {titoli}, larghezze, s, QDate(2025, 3, 7));
        const QString rigo(105, u'-');
        QCOMPARE(r.mid(0, 6), (QStringList{"Data di Stampa: 07/03/2025", "", "Riparazioni Effettuate dal: 01/01/2024 al: ",
                                           "Riparazioni Effettuate dal tecnico: Mario",
                                           "Riparazioni Effettuate in abbonamento", rigo}));
        // The line opens with the column at index 1, so the one at index 0 takes no room on paper.
        QVERIFY(r[6].startsWith("N°Rip.|Cliente                  |Data      |"));
        // There are no data rows, so the rule under the titles and the closing rule are next to
        // each other.
        QCOMPARE(r.mid(7), (QStringList{rigo, rigo, "", "Totale: 10,00 €", "Da Incassare: 0,00 €", "Incassato: 10,00 €"}));
        // With the technician's pay shown, its line closes the print.
        s.totaleTecnico = "5,00";
        QCOMPARE(archivi::righeStampa(d, {titoli}, larghezze, s, QDate(2025, 3, 7)).last(),
                 QStringLiteral("Compenso del tecnico: 5,00"));
        s = {};
        // With no filter set, the heading lines disappear altogether and the rule follows the date
        // and the blank line.
        QCOMPARE(archivi::righeStampa(d, {titoli}, larghezze, s, QDate(2025, 3, 7)).at(2), rigo);
    }

    // The grid's money writer gives what the windows always showed for a stored amount.
    void valutaInVirgolaFissa()
    {
        // Mostly values where writers tend to disagree: 1.005 and 2.675 are stored just below the
        // half cent, -0.004 and -1e-7 round to zero from the negative side, and 1e17 / 3 is beyond
        // the range where doubles hold every integer.
        QList<double> valori = {0, 0.005, 0.004999, 1.005, 2.675, -0.005, -0.004, -1.235, 0.1 + 0.2, 1e15, 123456789.125,
                                999999.995, 1e-7, -1e-7, 1234.5, 10.5, 0.125, 99.995, 1e17 / 3, 4.35, 8.325, -2000000.5};
        // The fixed seed gives the same sequence at each run, so a failing value can be found
        // again.
        QRandomGenerator caso(47);
        for (int i = 0; i < 20000; ++i) {
            // The upper bound is excluded, so this gives 0 to 4 decimals: 12345 with 2 becomes
            // 123.45. Three or four decimals force a rounding.
            const int decimali = caso.bounded(0, 5);
            double v = double(caso.bounded(-100000000, 100000000)) / std::pow(10, decimali);
            // Every third value is replaced by one with a full fraction, of either sign and of a
            // size up to 1e13.
            if (i % 3 == 0)
                v = caso.generateDouble() * std::pow(10, caso.bounded(-3, 14)) * (caso.bounded(2) ? 1 : -1);
            valori << v;
        }
        for (double v : valori) {
            // Starts empty for each value, so the comparison sees that amount alone.
            std::string b;
            Griglia::scriviValuta(b, v);
            QCOMPARE(QString::fromStdString(b), FormattaValuta(ConvertiNumero(QVariant(v))));
        }
    }

    // The first screen of every list walks the order's index (no sort of the table),
    // on a file the engine has no statistics of and after ANALYZE.
    void pianoPrimaSchermata()
    {
        Ambiente amb;
        // Customers repeat every 30 rows and dates every 90, and the technicians alternate, so
        // ANALYZE has uneven fields to measure.
        for (int i = 0; i < 300; ++i) {
            const qint64 k = intervento(i, QStringLiteral("Cliente %1").arg(i % 30), QDate(2024, 1, 1).addDays(i % 90).toString(Qt::ISODate), "Guasto");
            tecnico(k, i % 2 ? "Luca" : "Anna");
            riparazione(i, QStringLiteral("Cliente %1").arg(i % 30), "2024-01-10", "AB", "", "In Corso", "Mario", 0);
        }
        // The run without statistics must come first: ANALYZE stores them in the database and they
        // would stay for the next turn.
        for (const bool statistiche : {false, true}) {
            if (statistiche)
                base().esegui("ANALYZE");
            for (Tipo tipo : {Tipo::Interventi, Tipo::Riparazioni}) {
                // Case 0 leaves the list unfiltered; the others set one filter each.
                for (int caso = 0; caso < 4; ++caso) {
                    Filtri f;
                    if (caso == 3)
                        f.tecnico = "Luca";
                    if (caso == 1)
                        f.daData = "01/02/2024";
                    if (caso == 2)
                        f.saldati = true;
                    QVariantList valori;
                    const QString sql = primaSchermata(tipo, f, valori);
                    const QString p = piano(sql, valori);
                    // A filter on an indexed field reads its own rows and sorts those alone.
                    if (p.contains("SEARCH r USING INDEX") && p.contains("Tecnico=?"))
                        QVERIFY2(!p.contains("SCAN"), qPrintable(sql + "\n" + p));
                    else
                        QVERIFY2(!p.contains("TEMP B-TREE"), qPrintable(sql + "\n" + p));
                    // Both wordings are needed, because "USING COVERING INDEX" does not contain
                    // "USING INDEX".
                    QVERIFY2(p.contains("USING INDEX") || p.contains("USING COVERING INDEX"), qPrintable(sql + "\n" + p));
                    // Three values for the three keys pagina() asks for. The rows must be found by
                    // key: a scan of r or a would make each page cost as much as the whole table.
                    const QString righe = piano(pagina(tipo, f), {1, 2, 3});
                    QVERIFY2(!righe.contains(QRegularExpression("SCAN (r|a)\\b")), qPrintable(righe));
                }
            }
        }
    }

    // The totals read every figure in one pass, the unpaid ones too.
    void totaliInUnaLettura()
    {
        Ambiente amb;
        base().inserisci("TabellaInterventi", {"PrezzoDocumento", "AccontoDocumento", "Saldato"}, {100, 30, ""});
        base().inserisci("TabellaInterventi", {"PrezzoDocumento", "AccontoDocumento", "Saldato"}, {50, 5, "Saldato"});
        int letture = 0;
        // The hook is called with each statement, so counting its calls counts the readings.
        db::Database::impostaGuasto([&](const QString &) { ++letture; });
        archivi::Totali t;
        archivi::leggiTotali(base(), archivi::descrizione(Tipo::Interventi), {}, t);
        // Removed before the checks: a failing QCOMPARE returns at once, and the hook would
        // outlive the local counter it refers to.
        db::Database::impostaGuasto({});
        QCOMPARE(letture, 1);
        QCOMPARE(t.prezzi, 150.0);
        // Only the first sheet is unpaid, so its 30 and 100 stand alone while the prices add up to
        // 150. leggiTotali has filled these without leggiNonSaldati.
        QCOMPARE(t.accontiNonSaldati, 30.0);
        QCOMPARE(t.prezziNonSaldati, 100.0);
    }

    // The filters run on indexes, not on a scan of the table.
    void pianoDiRicerca()
    {
        Ambiente amb;
        Filtri f;
        f.tecnico = "Luca";
        f.cliente = "Bi";
        const auto p = archivi::partiElenco(archivi::descrizione(Tipo::Interventi), f);
        const QString testo = piano(p.primaSchermata(), p.valori);
        // The technicians' table may appear in the plan under its name or as a. The word boundary
        // keeps other names that merely begin with a from matching.
        QVERIFY2(!testo.contains(QRegularExpression("SCAN (TabellaAssociataTecnici|a)\\b")), qPrintable(testo));
    }
};

// Supplies main() and runs the slots. The class is declared in a .cpp file, so its moc output has
// to be included here for Q_OBJECT to link.
QTEST_MAIN(TestArchivi)
#include "tst_archivi.moc"
