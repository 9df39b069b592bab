// The contract archive's data code on a real database: the list, the amounts, the bulk state change, the renewal and the lines of both prints.

#include "Ambiente.h"

#include "contratti/ArchivioContratti.h"
#include "contratti/Contratti.h"
#include "core/StampaRighe.h"

#include <QFileInfo>
#include <QProcess>
#include <QtTest>

namespace ac = archiviocontratti;

namespace {

// The database is one shared instance. Each test builds its Ambiente before the first call here,
// and the test with two processes closes and reopens it on the same file.
db::Database &base() { return db::Database::istanza(); }

// A contract with workable defaults, so a test sets only the fields it is about. The fields held
// as QVariant are those that can be given as Null, which the amounts and the renewal treat
// differently from a text or a zero.
struct Contratto {
    int numero = 1;
    QString cliente = QStringLiteral("Cliente");
    QVariant dal = QStringLiteral("2025-01-01"), al = QStringLiteral("2025-12-31");
    QVariant prezzo = 100.0, acconto = 0.0, saldato = QStringLiteral("");
    QString stato = QStringLiteral("In Corso");
    QString nome = QStringLiteral("Manutenzione Caldaia");
    QString data = QStringLiteral("2024-12-15");
    QVariant durata = QStringLiteral("12 Mesi");
};

// Stores the contract and returns its key. The columns with fixed values are there for the renewal
// test: most must be found again on the new contract, while NoteScadenze is filled so that its
// absence there can be seen.
qint64 inserisci(const Contratto &c)
{
    return base().inserisci("TabellaContrattiAssistenza",
                            {{"NumeroContratto", c.numero}, {"NomeContratto", c.nome}, {"IndiceContratto", 4},
                             {"Cliente", c.cliente}, {"IndiceCliente", 9}, {"Indirizzo", "Via Roma 1"},
                             {"Citta", "Padova"}, {"Cap", "35100"}, {"Provincia", "PD"}, {"Piva", "01234567890"},
                             {"DataContratto", c.data}, {"Dal", c.dal}, {"Al", c.al}, {"Prezzo", c.prezzo},
                             {"Acconto", c.acconto}, {"Saldato", c.saldato}, {"Stato", c.stato},
                             {"DurataContratto", c.durata}, {"DescrizioneContratto", "Testo"},
                             {"Clausole", "Clausole"}, {"Chiuso", 1}, {"NoteScadenze", "6 mesi: filtro"}});
}

int conta(const QString &sql) { return base().scalare(sql).toInt(); }

} // namespace

// Each test builds its own Ambiente and stores its own rows, so no test depends on another's data
// or on the order they run in. Rows go in directly through the database, the functions of ac are
// called on them, and the result is checked in the returned texts or read back from the tables.
class TestArchivioContratti : public QObject {
    Q_OBJECT

private slots:
    void elencoMostraImportiEColori()
    {
        Ambiente amb;
        Contratto c;
        // A Null deposit must be listed as 0,00 and not as an empty cell; the price shows the
        // Italian thousands point and decimal comma.
        c.prezzo = 1234.5, c.acconto = QVariant();
        inserisci(c);
        const auto r = Prova::righeElenco(base(), ac::partiElenco({}));
        QCOMPARE(ac::colonna(ac::ColSegno).titolo, QStringLiteral("--X--"));
        QCOMPARE(r.at(0).testi.at(ac::ColAcconto), QStringLiteral("0,00"));
        QCOMPARE(r.at(0).testi.at(ac::ColPrezzo), QStringLiteral("1.234,50"));
        // The list leaves the mark cell empty. The print test below puts ac::Segno there itself.
        QCOMPARE(r.at(0).testi.at(ac::ColSegno), QString());
        QCOMPARE(ac::coloreStato("In Corso"), QColor(0x80, 0xFF, 0x80));
        QCOMPARE(ac::coloreStato("Scaduto"), QColor(0xFF, 0x80, 0x80));
        QCOMPARE(ac::coloreStato("Non Accettato"), QColor(0xC0, 0xC0, 0xC0));
        QCOMPARE(ac::coloreStato("In Elaborazione"), QColor(0xFF, 0xFF, 0x80));
        // States are matched with their exact case: another spelling or an empty state gives an
        // invalid colour, not a default one.
        QVERIFY(!ac::coloreStato("in corso").isValid());
        QVERIFY(!ac::coloreStato("").isValid());
    }

    // In each row the collected amount is the total less the amount to collect. The last two
    // columns therefore move together: a contract missing from the amount to collect counts as
    // collected.
    void totali_data()
    {
        // Each contract: price, deposit, paid text (Null when invalid), Dal, Al.
        using Righe = QList<QVariantList>;
        QTest::addColumn<Righe>("contratti");
        QTest::addColumn<QString>("da");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("totale");
        QTest::addColumn<QString>("daIncassare");
        QTest::addColumn<QString>("incassato");
        const QString x;
        const QVariant nullo;
        QTest::newRow("nessun contratto") << Righe{} << x << x << "0,00 €" << "0,00 €" << "0,00 €";
        // A settled contract leaves nothing to collect, and its deposit of 100 is not taken off or
        // added: the whole 1.234,50 counts as collected.
        QTest::newRow("solo saldati") << Righe{{1234.5, 100.0, "Saldato", "2025-01-01", "2025-12-31"}} << x << x
                                      << "1.234,50 €" << "0,00 €" << "1.234,50 €";
        // Nothing is cut off at zero. To collect: 100 - 150 = -50, with the settled contract left
        // out. Total: 100 + 50 = 150. Collected: 150 - (-50) = 200.
        QTest::newRow("acconti sopra i prezzi")
            << Righe{{100.0, 150.0, "", "2025-01-01", "2025-12-31"}, {50.0, 10.0, "Saldato", "2025-01-01", "2025-12-31"}}
            << x << x << "150,00 €" << "-50,00 €" << "200,00 €";
        // The contract with a Null Saldato is in the total (80 + 100 = 180) but not in the amount
        // to collect (100 - 20 = 80), so its 80 ends up as collected.
        QTest::newRow("Saldato Null") << Righe{{80.0, 0.0, nullo, "2025-01-01", "2025-12-31"},
                                               {100.0, 20.0, "", "2025-01-01", "2025-12-31"}}
                                      << x << x << "180,00 €" << "80,00 €" << "100,00 €";
        // A Null price counts as zero while the deposit still counts: 0 - 10 = -10 to collect, and
        // 0 - (-10) = 10 collected.
        QTest::newRow("Prezzo Null") << Righe{{nullo, 10.0, "", "2025-01-01", "2025-12-31"}} << x << x << "0,00 €"
                                     << "-10,00 €" << "10,00 €";
        // Ties go to the even cent. 0.125 and 0.375 are exact in binary, so they are real ties:
        // 0,12 is kept in the first case, and 0,38 is reached in the next.
        QTest::newRow("mezzo centesimo al pari") << Righe{{0.125, 0.0, "Saldato", "2025-01-01", "2025-12-31"}} << x << x
                                                 << "0,12 €" << "0,00 €" << "0,12 €";
        QTest::newRow("mezzo centesimo al pari, in su")
            << Righe{{0.375, 0.0, "", "2025-01-01", "2025-12-31"}} << x << x << "0,38 €" << "0,38 €" << "0,00 €";
        // The list takes both (Al in the range), the amounts only the period inside it.
        QTest::newRow("contratti in scadenza")
            << Righe{{100.0, 0.0, "", "2024-06-01", "2025-05-31"}, {50.0, 0.0, "", "2025-02-01", "2025-12-31"}}
            << "01/01/2025" << "31/12/2025" << "50,00 €" << "50,00 €" << "0,00 €";
        // With a start date alone, a contract that began earlier is left out, even though it ends
        // after that date.
        QTest::newRow("solo Dal") << Righe{{100.0, 0.0, "", "2024-06-01", "2025-05-31"}} << "01/01/2025" << x
                                  << "0,00 €" << "0,00 €" << "0,00 €";
        // 31 February is no date, so the filter is dropped and the contract counts. Compare the
        // row above, where a valid start leaves it out.
        QTest::newRow("Dal non valido") << Righe{{100.0, 0.0, "", "2024-06-01", "2025-05-31"}} << "31/02/2025" << x
                                        << "100,00 €" << "100,00 €" << "0,00 €";
    }

    void totali()
    {
        using Righe = QList<QVariantList>;
        QFETCH(Righe, contratti);
        QFETCH(QString, da);
        QFETCH(QString, a);
        Ambiente amb;
        int numero = 1;
        for (const auto &r : contratti) {
            Contratto c;
            c.numero = numero++;
            // The values are taken by position, in the order given in totali_data: price, deposit,
            // paid text, Dal, Al.
            c.prezzo = r[0], c.acconto = r[1], c.saldato = r[2], c.dal = r[3], c.al = r[4];
            inserisci(c);
        }
        ac::Filtri f;
        f.daData = da, f.aData = a;
        // leggiTotali reads the amounts and scriviTotali turns them into text with rounding and
        // the euro sign; the expected columns are the final texts.
        const ac::TestiTotali t = ac::scriviTotali(ac::leggiTotali(base(), f));
        QTEST(t.totale, "totale");
        QTEST(t.daIncassare, "daIncassare");
        QTEST(t.incassato, "incassato");
    }

    void totaliConGliStessiFiltriDellElenco()
    {
        Ambiente amb;
        Contratto c;
        c.numero = 1, c.cliente = "Rossi", c.prezzo = 10.0;
        inserisci(c);
        c.numero = 2, c.cliente = "Bianchi", c.prezzo = 20.0, c.stato = "Scaduto";
        inserisci(c);
        ac::Filtri f;
        // Part of the name in another case is enough: "ROS" takes Rossi (10) and leaves Bianchi
        // (20) out.
        f.cliente = "ROS";
        QCOMPARE(ac::scriviTotali(ac::leggiTotali(base(), f)).totale, QStringLiteral("10,00 €"));
        // Cleared between the checks, so that each filter is tested alone and not on top of the
        // one before.
        f = {};
        f.stato = "Scaduto";
        QCOMPARE(ac::scriviTotali(ac::leggiTotali(base(), f)).totale, QStringLiteral("20,00 €"));
        f = {};
        f.numero = "2";
        QCOMPARE(ac::scriviTotali(ac::leggiTotali(base(), f)).totale, QStringLiteral("20,00 €"));
    }

    void cambioStatoTuttiONessuno()
    {
        Ambiente amb;
        Contratto c;
        const qint64 a = inserisci(c);
        c.numero = 2;
        const qint64 b = inserisci(c);
        // No contract has the key 999. It must not stop the change: the other two are still
        // updated.
        ac::cambiaStato(base(), {a, b, 999}, "Scaduto");
        QCOMPARE(conta("SELECT count(*) FROM TabellaContrattiAssistenza WHERE Stato = 'Scaduto'"), 2);

        int scritture = 0;
        // The hook sees each SQL text before it takes effect and throws at the second UPDATE. By
        // then the first contract has been written inside the same call, which is the case that
        // needs undoing.
        db::Database::impostaGuasto([&](const QString &sql) {
            if (sql.startsWith("UPDATE") && ++scritture == 2)
                throw db::DbError(db::ErroreGenerico, "guasto");
        });
        QVERIFY_THROWS_EXCEPTION(db::DbError, ac::cambiaStato(base(), {a, b}, "Chiuso"));
        // The hook is set on the class, not on this test, and it refers to the local counter. It
        // has to be removed before the test returns.
        db::Database::impostaGuasto({});
        // Both are back at "Scaduto". A count of 1 would mean that the first contract had kept the
        // new state.
        QCOMPARE(conta("SELECT count(*) FROM TabellaContrattiAssistenza WHERE Stato = 'Scaduto'"), 2);
    }

    void righeStampaElenco()
    {
        Ambiente amb;
        Contratto c;
        c.numero = 7, c.cliente = "Condominio Le Magnolie di Via Garibaldi", c.prezzo = 1234.5;
        inserisci(c);
        const auto r = Prova::righeElenco(base(), ac::partiElenco({}));
        std::vector<QStringList> righe;
        QStringList titoli;
        QList<int> larghezze;
        for (int col = 0; col < ac::NumeroColonne; ++col) {
            titoli << ac::colonna(col).titolo;
            larghezze << ac::colonna(col).larghezza;
        }
        // righeStampa takes the titles as the first row and the contracts after it, with one width
        // for each column.
        righe.push_back(titoli);
        QStringList celle = r.at(0).testi;
        // Date cells are given in full, ten characters, against a column width of nine. This is
        // what makes the print widen them.
        celle[ac::ColData] = "15/12/2024", celle[ac::ColDal] = "01/01/2025", celle[ac::ColAl] = "31/12/2025";
        celle[ac::ColSegno] = ac::Segno;
        righe.push_back(celle);
        ac::DatiStampa s;
        s.aData = "31/12/2025", s.totale = "1.234,50 €", s.daIncassare = "1.234,50 €", s.incassato = "0,00 €";
        const QStringList linee = ac::righeStampa(righe, larghezze, s, QDate(2025, 3, 4));
        // The rule keeps its 105 dashes whatever the width of the lines below it.
        const QString regola(105, u'-');
        const QStringList attese = {
            "Data di Stampa: 04/03/2025",
            "",
            "Contratti stipulati dal:  al: 31/12/2025",
            regola,
            // The date columns widen to the whole date, on every line.
            "N°  |Contratto        |Cliente                |Data      |Dal       |Al        |Acconto   |Prezzo    |Saldato|--X-|",
            regola,
            "7   |Manutenzione Cald|Condominio Le Magnolie |15/12/2024|01/01/2025|31/12/2025|0,00      |1.234,50  |       |X   |",
            regola,
            "",
            "Totale: 1.234,50 €",
            "Da Incassare: 1.234,50 €",
            "Incassato: 0,00 €",
        };
        QCOMPARE(linee, attese);
        // Ten columns take 102 characters and ten bars, 112 in all; the three date columns grow
        // from 9 to 10, which gives 115. Titles and rows must agree, or the bars would not line
        // up.
        QCOMPARE(linee.at(4).size(), 115);
        QCOMPARE(linee.at(6).size(), 115);

        // With a state and no dates, the heading has the state line in place of the period line.
        s = {};
        s.stato = "In Corso";
        const QStringList senzaDate = ac::righeStampa({titoli}, larghezze, s, QDate(2025, 3, 4));
        // No row: the titles at the columns' own widths.
        QCOMPARE(senzaDate.mid(0, 5), (QStringList{"Data di Stampa: 04/03/2025", "", "Stato Contratti: In Corso", regola,
                                                    "N°  |Contratto        |Cliente                |Data     |Dal      |Al       "
                                                    "|Acconto   |Prezzo    |Saldato|--X-|"}));
    }

    // The new start is the day after the old end, and the new end is the start plus the months,
    // less one day. For example 2024-12-31 with 12 months gives 2025-01-01, then 2026-01-01 less a
    // day, 2025-12-31. In refused rows the two dates stay empty and are not compared.
    void rinnovo_data()
    {
        QTest::addColumn<QVariant>("al");
        QTest::addColumn<QVariant>("durata");
        QTest::addColumn<QString>("nuovoDal");
        QTest::addColumn<QString>("nuovoAl");
        QTest::addColumn<QString>("motivo");
        const QString x;
        QTest::newRow("un anno") << QVariant("2024-12-31") << QVariant("12 Mesi") << "2025-01-01" << "2025-12-31" << x;
        // The end falls in the year after the start: 2024-12-01 plus 12 months is 2025-12-01, less
        // a day 2025-11-30. The year must go up by one, not by two.
        QTest::newRow("l'anno avanza una volta") << QVariant("2024-11-30") << QVariant("12 Mesi") << "2024-12-01"
                                                 << "2025-11-30" << x;
        QTest::newRow("giugno piu' sei") << QVariant("2024-05-31") << QVariant("6 Mesi") << "2024-06-01" << "2024-11-30"
                                         << x;
        // The month is added before the day is taken off: 2025-01-31 plus one month stops at
        // 2025-02-28, less a day 2025-02-27.
        QTest::newRow("31 febbraio") << QVariant("2025-01-30") << QVariant("1 Mese") << "2025-01-31" << "2025-02-27"
                                     << x;
        // An empty duration counts as zero months and is not refused, so the new end is the day
        // before the new start. A Null duration, in the last row, is refused.
        QTest::newRow("durata vuota") << QVariant("2024-12-31") << QVariant("") << "2025-01-01" << "2024-12-31" << x;
        // 2,5 is a tie and goes to the even 2: 2025-01-01 plus 2 months is 2025-03-01, less a day
        // 2025-02-28. The comma is read as the decimal sign.
        QTest::newRow("mezzo mese al pari") << QVariant("2024-12-31") << QVariant("2,5 Mesi") << "2025-01-01"
                                            << "2025-02-28" << x;
        QTest::newRow("durata negativa") << QVariant("2024-12-31") << QVariant("-3 Mesi") << x << x
                                         << "LE DATE DEL NUOVO CONTRATTO NON SONO CALCOLABILI";
        // The new end would fall in the year 10000, so the renewal is refused with the same reason
        // as a negative duration.
        QTest::newRow("oltre il 9999") << QVariant("9999-06-30") << QVariant("12 Mesi") << x << x
                                       << "LE DATE DEL NUOVO CONTRATTO NON SONO CALCOLABILI";
        QTest::newRow("senza Al") << QVariant() << QVariant("12 Mesi") << x << x
                                  << "MANCA LA DATA DI FINE DEL CONTRATTO";
        QTest::newRow("durata mai scritta") << QVariant("2024-12-31") << QVariant() << x << x
                                            << "MANCA LA DURATA DEL CONTRATTO";
    }

    void rinnovo()
    {
        QFETCH(QVariant, al);
        QFETCH(QVariant, durata);
        QFETCH(QString, nuovoDal);
        QFETCH(QString, nuovoAl);
        QFETCH(QString, motivo);
        Ambiente amb;
        Contratto c;
        // Deposit, paid text and state are given values that a renewal must not carry over; with
        // the defaults, some of the checks below could not tell a reset from a copy.
        c.numero = 10, c.al = al, c.durata = durata, c.acconto = 50.0, c.saldato = "Saldato", c.stato = "Scaduto";
        const qint64 vecchio = inserisci(c);
        const ac::Rinnovo r = ac::rinnova(base(), vecchio, QDate(2025, 3, 4));
        QCOMPARE(r.motivo, motivo);
        // The old contract's number is returned on a refusal too, so a message can name the
        // contract.
        QCOMPARE(r.numero, qint64(10));
        // A refusal gives the key 0 and leaves the table as it was, with the old contract alone.
        if (!motivo.isEmpty()) {
            QCOMPARE(r.nuovo, qint64(0));
            QCOMPARE(conta("SELECT count(*) FROM TabellaContrattiAssistenza"), 1);
            return;
        }
        QCOMPARE(r.nuovoNumero, qint64(11));
        const db::Riga n = base().query("SELECT * FROM TabellaContrattiAssistenza WHERE Indice = ?", {r.nuovo}).prima();
        QCOMPARE(n.intero("NumeroContratto"), 11);
        QCOMPARE(n.testo("Dal"), nuovoDal);
        QCOMPARE(n.testo("Al"), nuovoAl);
        // The contract date is the day passed to rinnova, not the computer's date.
        QCOMPARE(n.testo("DataContratto"), QStringLiteral("2025-03-04"));
        QCOMPARE(n.testo("Stato"), QStringLiteral("In Elaborazione"));
        // Stored as a text, not as Null: as the totals show, a Null would keep the new contract
        // out of the amount to collect.
        QCOMPARE(n.valore("Saldato"), QVariant(QStringLiteral("")));
        QCOMPARE(n.numero("Acconto"), 0.0);
        QCOMPARE(n.numero("Prezzo"), 100.0);
        // Copied as they stand, Chiuso included, and compared with the old row rather than with
        // constants. A column that inserisci leaves out, such as PrestazioniIncluse, must also
        // come out the same.
        for (const char *campo : {"IndiceContratto", "NomeContratto", "IndiceCliente", "Cliente", "Indirizzo", "Citta",
                                  "Cap", "Provincia", "Piva", "DescrizioneContratto", "Clausole", "Chiuso",
                                  "DurataContratto", "PrestazioniIncluse"})
            QCOMPARE(n.valore(campo),
                     base().scalare(QStringLiteral("SELECT %1 FROM TabellaContrattiAssistenza WHERE Indice = ?").arg(campo),
                                    {vecchio}));
        // The old contract has a text here, so this shows that the notes on the deadlines are not
        // copied.
        QVERIFY(n.isNull("NoteScadenze"));
        QVERIFY(n.isNull("Note"));
        QVERIFY(n.isNull("Vuoto"));
    }

    void rinnovoCopiaLeRigheNonLeScadenze()
    {
        Ambiente amb;
        Contratto c;
        // The highest number is stored first and the renewed contracts are 7 and 3. The new
        // numbers must come from the highest in the table, 10, not from the renewed contract or
        // from the last one stored.
        c.numero = 10;
        inserisci(c);
        c.numero = 7;
        const qint64 sette = inserisci(c);
        c.numero = 3;
        const qint64 tre = inserisci(c);
        for (int i = 1; i <= 3; ++i)
            base().inserisci("TabellaAssociataContratti",
                             {{"IndiceAssociato", sette}, {"IndiceRiga", i}, {"Numero", QString::number(i)},
                              {"Descrizione", QStringLiteral("Caldaia %1").arg(i)}, {"Matricola", QStringLiteral("M%1").arg(i)},
                              {"CodiceArticolo", "CALD-1"}, {"IndiceArticolo", 5}});
        base().inserisci("TabellaScadenzeContratti", {{"IndiceAssociato", sette}, {"Scadenza", "6"}});

        const ac::Rinnovo r7 = ac::rinnova(base(), sette, QDate(2025, 3, 4));
        const ac::Rinnovo r3 = ac::rinnova(base(), tre, QDate(2025, 3, 4));
        QCOMPARE(r7.nuovoNumero, qint64(11));
        // The second renewal counts the first one's 11 as the highest and takes 12.
        QCOMPARE(r3.nuovoNumero, qint64(12));
        QVERIFY(contratti::EsistenzaArticoli(base(), r7.nuovo));
        // Contract 3 had no lines, so its renewal has none either: the lines are copied by
        // contract, not from the whole table.
        QVERIFY(!contratti::EsistenzaArticoli(base(), r3.nuovo));
        const db::Risultato righe = base().query(
            "SELECT IndiceRiga, Numero, Descrizione, Matricola, CodiceArticolo, IndiceArticolo "
            "FROM TabellaAssociataContratti WHERE IndiceAssociato = ? ORDER BY IndiceRiga",
            {r7.nuovo});
        QCOMPARE(righe.conta(), 3);
        for (int i = 0; i < 3; ++i) {
            const db::Riga riga = righe.riga(i);
            QCOMPARE(riga.intero("IndiceRiga"), i + 1);
            QCOMPARE(riga.testo("Numero"), QString::number(i + 1));
            QCOMPARE(riga.testo("Descrizione"), QStringLiteral("Caldaia %1").arg(i + 1));
            QCOMPARE(riga.testo("Matricola"), QStringLiteral("M%1").arg(i + 1));
            // The lines keep their order, number, description and serial, but not the link to the
            // article: code and key stay Null although the old lines had both.
            QVERIFY(riga.isNull("CodiceArticolo"));
            QVERIFY(riga.isNull("IndiceArticolo"));
        }
        // One deadline before and one after, so the renewal did not copy it.
        QCOMPARE(conta("SELECT count(*) FROM TabellaScadenzeContratti"), 1);
    }

    void rinnovoConGuastoNonLasciaNulla()
    {
        Ambiente amb;
        Contratto c;
        const qint64 vecchio = inserisci(c);
        // The renewal needs a line to copy; without one the INSERT that fails below would not be
        // run.
        base().inserisci("TabellaAssociataContratti", {{"IndiceAssociato", vecchio}, {"IndiceRiga", 1}});
        db::Database::impostaGuasto([](const QString &sql) {
            if (sql.startsWith("INSERT INTO TabellaAssociataContratti"))
                throw db::DbError(db::ErroreGenerico, "guasto");
        });
        QVERIFY_THROWS_EXCEPTION(db::DbError, ac::rinnova(base(), vecchio, QDate(2025, 3, 4)));
        db::Database::impostaGuasto({});
        // The renewal is undone as a whole: no new contract is left behind without its lines.
        QCOMPARE(conta("SELECT count(*) FROM TabellaContrattiAssistenza"), 1);
        QCOMPARE(conta("SELECT count(*) FROM TabellaAssociataContratti"), 1);
    }

    void dueProcessiRinnovanoConNumeriDiversi()
    {
        Ambiente amb;
        Contratto c;
        const qint64 vecchio = inserisci(c);
        const QString percorso = amb.percorsoArchivio();
        // The path is read first, then this process closes its connection, and the two helpers
        // work on the file without it.
        base().chiudi();
        // The folder of the helper programs comes from the environment; the check below prints the
        // path if the program is not there.
        const QString programma = qEnvironmentVariable("BREVANTO_TEST_BIN") + "/helper_contratti_rinnova";
        QVERIFY2(QFileInfo::exists(programma), qPrintable(programma));
        const int perProcesso = 15;
        QProcess a, b;
        // Both are started before either gets its line of input, so the start-up of one does not
        // give the other a lead.
        for (QProcess *p : {&a, &b}) {
            p->start(programma, {percorso, QString::number(vecchio), QString::number(perProcesso)});
            QVERIFY(p->waitForStarted());
        }
        // Both start renewing together.
        for (QProcess *p : {&a, &b})
            p->write("via\n");
        for (QProcess *p : {&a, &b}) {
            // waitForFinished also returns false for a process that has already ended, so its
            // result is not used: the state tells whether it is still running after two minutes,
            // and the exit code whether it succeeded.
            p->waitForFinished(120000);
            QCOMPARE(p->state(), QProcess::NotRunning);
            QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
        }
        base().apri(percorso);
        // Two processes with 15 renewals each, and the first contract: 31 rows.
        QCOMPARE(conta("SELECT count(*) FROM TabellaContrattiAssistenza"), 2 * perProcesso + 1);
        // 31 different numbers as well. The count of rows alone would not show two renewals that
        // took the same number.
        QCOMPARE(conta("SELECT count(DISTINCT NumeroContratto) FROM TabellaContrattiAssistenza"), 2 * perProcesso + 1);
    }

    void righeScadenze()
    {
        Ambiente amb;
        // Stores a contract and one deadline for each text given. The description repeats the raw
        // text, so a printed line shows which deadline it came from.
        auto contratto = [](const QString &cliente, const QString &dal, const QString &stato, const QString &citta,
                            const QStringList &scadenze) {
            const qint64 k = base().inserisci("TabellaContrattiAssistenza",
                                              {{"Cliente", cliente}, {"Dal", dal}, {"Stato", stato}, {"Citta", citta},
                                               {"Cap", "35100"}, {"Provincia", "PD"}});
            for (const QString &s : scadenze)
                base().inserisci("TabellaScadenzeContratti",
                                 {{"IndiceAssociato", k}, {"Scadenza", s}, {"DescrizioneScadenza", "Verifica " + s}});
        };
        // A deadline falls on Dal plus its months, less one day: 2024-06-01 with "6" gives
        // 30/11/2024. "0" and "mesi 6", which does not begin with a number, both count as zero
        // months and give 31/05/2024.
        contratto("Rossi", "2024-06-01", "In Corso", "Padova", {"6", "0", "mesi 6", "-2"});
        contratto("Bianchi", "2024-03-15", "In Corso", "Sant'Ambrogio", {"12"});
        // The number at the start of "6 mesi" is enough. From 31 August, six months stop at
        // 28/02/2025, less a day 27/02/2025; five give 31/01/2025, less a day 30/01/2025.
        contratto("Verdi", "2024-08-31", "In Corso", "Padova", {"6 mesi", "5"});
        // Same dates as Rossi, but not "In Corso": its deadline must not appear in November.
        contratto("Neri", "2024-06-01", "In Elaborazione", "Padova", {"6"});
        contratto(QString(35, u'A'), "2024-05-01", "In Corso", "Este", {"7"});
        // A description of 100 characters and a customer of 35, to show the cuts in the print at
        // 80 and 30.
        base().esegui("UPDATE TabellaScadenzeContratti SET DescrizioneScadenza = ? WHERE Scadenza = '7'",
                      {QString(100, u'd')});

        ac::FiltriScadenze f;
        f.daData = "01/11/2024", f.aData = "30/11/2024";
        const QString regola(106, u'-');
        const QString titoli = "SCADENZA----CLIENTE-----------------------DESCRIZIONE"
                               "-----------------------------------------------------";
        QCOMPARE(titoli.size(), 106);
        QCOMPARE(ac::righeScadenze(base(), f),
                 (QStringList{"STAMPA SCADENZE DAL: 01/11/2024 AL: 30/11/2024", regola, titoli,
                              "30/11/2024  Rossi                         Verifica 6",
                              "30/11/2024  " + QString(30, u'A') + QString(80, u'd')}));

        f.daData = "01/12/2024", f.aData = "31/12/2024";
        // Just the three heading lines. Without the day taken off, the deadlines of 30/11/2024
        // would fall on 01/12/2024 and appear here.
        QCOMPARE(ac::righeScadenze(base(), f).size(), 3);

        // Both ends included; a start after the end matches nothing.
        f.daData = "31/05/2024", f.aData = "31/05/2024";
        QCOMPARE(ac::righeScadenze(base(), f).mid(3),
                 (QStringList{"31/05/2024  Rossi                         Verifica 0",
                              "31/05/2024  Rossi                         Verifica mesi 6"}));
        f.daData = "14/03/2025", f.aData = "01/01/2024";
        QCOMPARE(ac::righeScadenze(base(), f).size(), 3);

        f.daData = "01/01/2025", f.aData = "31/03/2025";
        // The lines are not sorted by date: March comes before February and January. Here they
        // follow the order in which the contracts and their deadlines were stored.
        QCOMPARE(ac::righeScadenze(base(), f).mid(3),
                 (QStringList{"14/03/2025  Bianchi                       Verifica 12",
                              "27/02/2025  Verdi                         Verifica 6 mesi",
                              "30/01/2025  Verdi                         Verifica 5"}));

        // The apostrophe must reach the query as part of the value and not end an SQL text. The
        // filter also adds a line to the heading, before the rule.
        f.citta = "Sant'Ambrogio";
        QCOMPARE(ac::righeScadenze(base(), f),
                 (QStringList{"STAMPA SCADENZE DAL: 01/01/2025 AL: 31/03/2025", "CITTA': Sant'Ambrogio", regola,
                              titoli, "14/03/2025  Bianchi                       Verifica 12"}));
        f.citta.clear();
        f.cap = "351";
        f.provincia = "PD";
        // Each filter in use has a line of its own, the province before the postcode whatever the
        // order they were set in.
        QCOMPARE(ac::righeScadenze(base(), f).mid(0, 3),
                 (QStringList{"STAMPA SCADENZE DAL: 01/01/2025 AL: 31/03/2025", "PROVINCIA: PD", "CAP: 351"}));
        // Five heading lines and no deadline, although the three of this period have postcode
        // 35100: the postcode is compared whole, so "351" does not match.
        QCOMPARE(ac::righeScadenze(base(), f).size(), 5);
    }
};

QTEST_GUILESS_MAIN(TestArchivioContratti)
#include "tst_archiviocontratti.moc"
