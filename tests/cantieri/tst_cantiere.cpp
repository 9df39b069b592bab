// The job-site data without windows: save and deletes in one transaction, the
// number and day checks, and two workstations saving at once.

#include "Ambiente.h"

#include "cantieri/Cantiere.h"
#include "record/ScritturaCliente.h"

#include <QProcess>
#include <QtTest>

using namespace cantieri;

namespace {

// The single archive object of the process; an Ambiente is made in each test that uses it.
db::Database &database() { return db::Database::istanza(); }

using Prova::conta;

// Reads the three tables a save or a delete may touch into one text. SELECT * brings in each
// column and ORDER BY Indice fixes the row order, so two calls give the same text only when
// nothing stored has changed. The fault tests hand this function to Prova::guastoInOgniIstruzione
// as their picture of the archive.
QString istantanea()
{
    QString testo;
    for (const char *tabella : {"TabellaCantieri", "TabellaAssociataCantieri", "TabellaContatti"})
        testo += Prova::comeTesto(database(), QStringLiteral("SELECT * FROM %1 ORDER BY Indice").arg(tabella));
    return testo;
}

// A job site not yet stored: it names its customer by text and sets no customer key, so a save has
// only the name to go by.
Cantiere nuovo(qint64 numero, const QString &cliente = "ROSSI")
{
    Cantiere c;
    c.numeroCommessa = numero;
    c.cliente = cliente;
    c.dataInizio = QDate(2024, 1, 10);
    c.stato = "In Corso";
    return c;
}

// A day with `tecnici` technician rows and one row each of materials, expenses and collaborators:
// with the default 2 that makes five rows, besides the heading row the save adds. `caricato` stays
// unset, so the save takes it for a new day. Technician rows hold 1.5 hours at 30, so 45.
GiornoDaSalvare giorno(const QDate &data, const QString &titolo, const QString &nota, int tecnici = 2)
{
    GiornoDaSalvare g;
    g.giorno = {data, titolo};
    g.note = nota;
    for (int i = 1; i <= tecnici; ++i)
        g.righe[size_t(Genere::Tecnici)].push_back({QStringLiteral("Tecnico %1").arg(i), {}, 1.5, 30, 45});
    g.righe[size_t(Genere::Materiali)].push_back({"Gru", "Gg", 1, 200, 200});
    g.righe[size_t(Genere::Spese)].push_back({"Fattura 12", {}, 0, 0, 99.9});
    g.righe[size_t(Genere::Collaboratori)].push_back({"Bianchi snc", {}, 0, 0, 150});
    return g;
}

} // namespace

class TestCantiere : public QObject {
    Q_OBJECT

private slots:
    // A customer renamed on the card keeps the new name when the job site is saved again
    // with its name box untouched; a name changed on the sheet renames it.
    void rinominaDelCliente_data()
    {
        // False leaves the name as loaded, true writes another one over it.
        QTest::addColumn<bool>("cambiato");
        QTest::newRow("nome non toccato") << false;
        QTest::newRow("nome cambiato sulla scheda") << true;
    }
    void rinominaDelCliente()
    {
        QFETCH(bool, cambiato);
        Ambiente amb;
        // The archive starts with no customer, so this save makes the one row of TabellaContatti.
        // That is why the UPDATE and the final SELECT can do without a WHERE.
        const Salvataggio primo = salva(database(), nuovo(7, QStringLiteral("Rossi Impianti")), std::nullopt);
        QCOMPARE(primo.esito, Esito::Registrata);
        // Changes the customer's row alone; the job site's own Cliente column still holds "Rossi
        // Impianti", the old name that a save could wrongly write back.
        database().esegui("UPDATE TabellaContatti SET RagSociale = 'Rossi Impianti Srl'");
        const auto letto = carica(database(), Selezione::PerIndice, primo.indice);
        QVERIFY(letto);
        Cantiere c = *letto;
        c.nomeClienteCambiato = cambiato;
        if (cambiato)
            c.cliente = QStringLiteral("Rossi & Figli");
        // This form of salva takes the state as loaded beside the edited one. With `cambiato`
        // false the two hold the same name, and the customer must stay "Rossi Impianti Srl".
        QCOMPARE(salva(database(), CantiereCaricato{*letto, std::nullopt}, c, std::nullopt, {}).esito, Esito::Registrata);
        QCOMPARE(database().scalare("SELECT RagSociale FROM TabellaContatti").toString(),
                 cambiato ? QStringLiteral("Rossi & Figli") : QStringLiteral("Rossi Impianti Srl"));
    }

    // QtTest runs this after each test and each data row. It takes away a fault left set by a test
    // that stopped halfway, which would otherwise break the next one.
    void cleanup() { db::Database::impostaGuasto(nullptr); }

    void numeroPropostoELibero()
    {
        Ambiente amb;
        // With no job site stored the numbering starts from 1.
        QCOMPARE(numeroProposto(database()), 1);
        Salvataggio a, b, c;
        // Saved in the order 3, 12, 7, so that the highest number is not the last one stored.
        for (auto [numero, s] : {std::pair{3, &a}, std::pair{12, &b}, std::pair{7, &c}})
            *s = salva(database(), nuovo(numero, QStringLiteral("C%1").arg(numero)), std::nullopt);
        // One above the highest: 12 + 1 = 13, neither the first gap (1) nor one after the last
        // saved (8).
        QCOMPARE(numeroProposto(database()), 13);
        // The last argument is the key of the job site asking, 0 for one not stored yet. Number 12
        // is taken for a new job site but free for its own holder, and that holder may not take 7.
        QVERIFY(!numeroLibero(database(), 12, 0));
        QVERIFY(numeroLibero(database(), 12, b.indice));
        QVERIFY(!numeroLibero(database(), 7, b.indice));
        // Two job sites that share a number (older files): each keeps its own.
        database().esegui("UPDATE TabellaCantieri SET NumeroCommessa = 12 WHERE Indice = ?", {c.indice});
        QVERIFY(numeroLibero(database(), 12, c.indice));
        // The new job site holds neither of the two records numbered 12, so it is refused.
        QCOMPARE(salva(database(), nuovo(12), std::nullopt).esito, Esito::NumeroUsato);
    }

    void salvaGiornoInOrdineEDaCapo()
    {
        Ambiente amb;
        GiornoDaSalvare g = giorno(QDate(2024, 3, 1), "Getto", "nota", 3);
        const Salvataggio s = salva(database(), nuovo(1), g);
        QCOMPARE(s.esito, Esito::Registrata);
        // However many rows a day has, it has one heading row.
        QCOMPARE(conta("SELECT count(*) FROM TabellaAssociataCantieri WHERE Tipo = 'Intestazione'"), 1);
        const db::Risultato r = database().query("SELECT Descrizione, IndiceRiga, UM, NoteGiorno FROM "
                                                 "TabellaAssociataCantieri WHERE Tipo = 'Tecnici' ORDER BY Indice");
        QCOMPARE(r.conta(), 3);
        // IndiceRiga counts from 1 in the order the rows were given. UM was left empty in giorno()
        // and comes out as "Ore", and the day's note is repeated on each technician row.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(r.riga(i).testo("Descrizione"), QStringLiteral("Tecnico %1").arg(i + 1));
            QCOMPARE(r.riga(i).intero("IndiceRiga"), i + 1);
            QCOMPARE(r.riga(i).testo("UM"), QString("Ore"));
            QCOMPARE(r.riga(i).testo("NoteGiorno"), QString("nota"));
        }
        QCOMPARE(nota(database(), s.indice, g.giorno), QString("nota"));

        // Saved again as loaded: replaced, not doubled; the temporary rows stay.
        database().inserisci("TabellaAssociataCantieri", {"IndiceAssociatoCantiere", "Tipo", "RigaTemporanea"},
                             {s.indice, TipoInterventiAssociati, 1});
        Cantiere c = *carica(database(), s.indice);
        // Tells the save that this day replaces the stored one of the same date and title. Left
        // unset, the save would answer GiornoEsistente, as giornoSuUnAltroGiornoRifiutato shows.
        g.caricato = g.giorno;
        g.righe[size_t(Genere::Tecnici)].pop_back();
        QCOMPARE(salva(database(), c, g).esito, Esito::Registrata);
        // Three technicians less the one taken off: 2. Rows added beside the old ones would give
        // 5.
        QCOMPARE(conta("SELECT count(*) FROM TabellaAssociataCantieri WHERE Tipo = 'Tecnici'"), 2);
        QCOMPARE(conta("SELECT count(*) FROM TabellaAssociataCantieri WHERE RigaTemporanea = 1"), 1);
        // The temporary row has no date, so it must not be listed as a second day.
        QCOMPARE(giorni(database(), s.indice).size(), size_t(1));
    }

    void giornoSuUnAltroGiornoRifiutato()
    {
        Ambiente amb;
        const Salvataggio s = salva(database(), nuovo(1), giorno(QDate(2024, 3, 1), "A", "uno"));
        Cantiere c = *carica(database(), s.indice);
        QCOMPARE(salva(database(), c, giorno(QDate(2024, 3, 2), "B", "due")).esito, Esito::Registrata);
        // Taken once both days are stored; neither refused save below may alter it.
        const QString prima = istantanea();
        // A new day typed with the date and title of a stored one.
        QCOMPARE(salva(database(), c, giorno(QDate(2024, 3, 1), "a", "x")).esito, Esito::GiornoEsistente);
        // A loaded day moved onto another stored one.
        GiornoDaSalvare spostato = giorno(QDate(2024, 3, 2), "B", "x");
        // Loaded as 1 March "A" and now named 2 March "B", which is another stored day:
        // overwriting it would lose that day's rows.
        spostato.caricato = Giorno{QDate(2024, 3, 1), "A"};
        QCOMPARE(salva(database(), c, spostato).esito, Esito::GiornoEsistente);
        QCOMPARE(istantanea(), prima);
        QCOMPARE(messaggioGiornoEsistente(QDate(2024, 3, 2), "B"),
                 QString("IL GIORNO 02/03/2024 - B ESISTE GIA': SELEZIONARLO DALL'ELENCO"));
    }

    void guastoInOgniIstruzioneDelSalvataggio()
    {
        Ambiente amb;
        // The customer is stored beforehand, so the save must update its address as well as the
        // job site and the day; a fault can then fall between tables.
        const qint64 cliente = database().inserisci("TabellaContatti", {"RagSociale", "Indirizzo"}, {"ROSSI", "Via Po"});
        Cantiere c = nuovo(5);
        c.indiceCliente = cliente;
        const Salvataggio s = salva(database(), c, giorno(QDate(2024, 3, 1), "Getto", "nota"));
        c = *carica(database(), s.indice);
        c.indirizzo = "Via Roma 2";
        c.indirizzoClienteCambiato = true;
        c.contratto = "cambiato";
        GiornoDaSalvare g = giorno(QDate(2024, 3, 4), "Getto", "spostato", 4);
        // The day also changes date, from 1 to 4 March, so old rows have to go and new ones come
        // within the same save.
        g.caricato = Giorno{QDate(2024, 3, 1), "Getto"};
        const int k = Prova::guastoInOgniIstruzione([&] { salva(database(), c, g); }, istantanea);
        // The lower bound keeps the test from passing on a save that ran hardly any statement.
        QVERIFY(k >= 8);
        QCOMPARE(nota(database(), s.indice, g.giorno), QString("spostato"));
        QCOMPARE(database().scalare("SELECT Indirizzo FROM TabellaContatti").toString(), QString("Via Roma 2"));
    }

    void guastoInOgniIstruzioneDelleCancellazioni()
    {
        Ambiente amb;
        const Salvataggio s = salva(database(), nuovo(1), giorno(QDate(2024, 3, 1), "A", "uno"));
        salva(database(), *carica(database(), s.indice), giorno(QDate(2024, 3, 2), "B", "due"));
        // The list starts from the earliest day, 1 March "A".
        const GiornoInElenco a = elencoGiorni(database(), s.indice).front();
        QCOMPARE(a.giorno, (Giorno{QDate(2024, 3, 1), "A"}));
        QVERIFY(Prova::guastoInOgniIstruzione([&] { eliminaGiorno(database(), s.indice, a, a.giorno); }, istantanea) > 0);
        // Deleting one day leaves the other whole; deleting the job site afterwards must take the
        // remaining rows with it.
        QCOMPARE(giorni(database(), s.indice), (std::vector<Giorno>{{QDate(2024, 3, 2), "B"}}));
        QVERIFY(Prova::guastoInOgniIstruzione([&] { elimina(database(), s.indice); }, istantanea) > 0);
        QCOMPARE(conta("SELECT count(*) FROM TabellaCantieri"), 0);
        QCOMPARE(conta("SELECT count(*) FROM TabellaAssociataCantieri"), 0);
    }

    void dueStazioniInsieme()
    {
        Ambiente amb;
        const Salvataggio s = salva(database(), nuovo(1000), giorno(QDate(2024, 3, 1), "Getto", "inizio"));
        const QString percorso = amb.percorsoArchivio();
        // The path is read before closing, and the archive is closed so that just the two helper
        // processes work on it.
        database().chiudi();
        const QString programma = qEnvironmentVariable("BREVANTO_TEST_BIN") + "/helper_cantieri_salva";
        QVERIFY2(QFileInfo::exists(programma), qPrintable(programma));
        // Both processes are started before either is waited for, so that their saves overlap. A
        // failed check in here returns from the lambda alone: the test is marked failed but goes
        // on.
        const auto insieme = [&](const QStringList &a, const QStringList &b) {
            QProcess pa, pb;
            pa.start(programma, a);
            pb.start(programma, b);
            for (QProcess *p : {&pa, &pb}) {
                // Waits up to two minutes. The return value is not used because it is also false
                // for a process that ended before the call; the state tells the two cases apart.
                p->waitForFinished(120000);
                QCOMPARE(p->state(), QProcess::NotRunning);
                QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
            }
        };
        insieme({percorso, "nuovi", "15", "A"}, {percorso, "nuovi", "15", "B"});
        const QString indice = QString::number(s.indice);
        insieme({percorso, "giorno", "20", indice, "A"}, {percorso, "giorno", "20", indice, "B"});
        database().apri(percorso);
        // The first job site and 15 from each process: 1 + 15 + 15 = 31. As many distinct numbers
        // show that the two never took the same one.
        QCOMPARE(conta("SELECT count(*) FROM TabellaCantieri"), 31);
        QCOMPARE(conta("SELECT count(DISTINCT NumeroCommessa) FROM TabellaCantieri"), 31);
        QCOMPARE(conta("SELECT count(*) FROM TabellaAssociataCantieri WHERE Tipo = 'Intestazione'"), 1);
        // The heading's note is the letter of the process that saved last. The three technician
        // rows must carry that same letter, or the day would be a mixture of two saves.
        const QString chi = database().scalare("SELECT NoteGiorno FROM TabellaAssociataCantieri "
                                               "WHERE Tipo = 'Intestazione'").toString();
        QCOMPARE(conta("SELECT count(*) FROM TabellaAssociataCantieri WHERE Tipo = 'Tecnici' "
                       "AND substr(Descrizione, 1, 1) = ? AND NoteGiorno = ?", {chi, chi}), 3);
        // One heading and three technicians. The six rows of the day as first stored are gone, and
        // the forty saves left no copies.
        QCOMPARE(conta("SELECT count(*) FROM TabellaAssociataCantieri"), 4);
    }
};

// Runs without a graphical application, as nothing here opens a window. The moc file is included
// below because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestCantiere)
#include "tst_cantiere.moc"
