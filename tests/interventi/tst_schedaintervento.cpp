// The intervention sheet's data: load, browse, number, checks, save, delete, and
// the customer write-through, on a real database file.

#include "Ambiente.h"

#include "record/ScritturaCliente.h"
#include "interventi/SchedaIntervento.h"

#include <QProcess>
#include <QSet>
#include <memory>
#include <QtTest>

using namespace interventi;

namespace {

// Runs the sheet's load, browse, number, check, save and delete functions against a database file
// and reads the outcome back from the tables. The usual path is a filled sheet built in memory,
// stored with salva, read again with carica and compared field by field; other tests insert bare
// rows directly and check what the functions make of them. Tests that expect nothing to change
// take a text snapshot of the rows before and compare it after. The database object and its fault
// hook are shared by the whole process, so init and cleanup reset both around each test.
db::Database &database() { return db::Database::istanza(); }

using Prova::conta;

// Every stored value of the sheet and of its linked rows, as text.
QString istantanea(qint64 indice)
{
    // Two snapshots are equal only when the rows read the same, so the linked rows and the two
    // whole tables are read in key order to keep the text stable. Linked rows are taken by key
    // without looking at Tipo, so rows of other kinds count too. Customers and technicians are
    // read whole, whatever the key passed in.
    QString testo;
    const auto aggiungi = [&](const QString &sql, const QVariantList &valori) { testo += Prova::comeTesto(database(), sql, valori); };
    aggiungi("SELECT * FROM TabellaInterventi WHERE Indice = ?", {indice});
    aggiungi("SELECT * FROM TabellaMovimentiArticoli WHERE IndiceAssociatoMovimento = ? ORDER BY Indice", {indice});
    aggiungi("SELECT * FROM TabellaApparecchiatureIntervento WHERE IndiceIntervento = ? ORDER BY Indice", {indice});
    aggiungi("SELECT * FROM TabellaAssociataTecnici WHERE IndiceAssociato = ? ORDER BY Indice", {indice});
    aggiungi("SELECT * FROM TabellaAssociataRiferimenti WHERE IndiceAssociato = ? ORDER BY Indice", {indice});
    aggiungi("SELECT * FROM TabellaContatti ORDER BY Indice", {});
    aggiungi("SELECT * FROM TabellaTecnici ORDER BY Indice", {});
    return testo;
}

qint64 aggiungiCliente(const QString &nome, const QString &citta = {})
{
    // Inserted straight into the table, past core::AggiungiCliente, so no check on the name runs.
    // The value returned is the key of the new row.
    return database().inserisci("TabellaContatti", {"RagSociale", "Citta"}, {nome, citta});
}

SchedaIntervento schedaCompleta()
{
    // Neither the sheet's key nor the customer's key is set here, so saving the result adds a new
    // sheet and a new customer. Several tests rely on number 12, on the customer name and on the
    // two technicians, two expenses and two parts below; changing them means changing the expected
    // values there.
    SchedaIntervento s;
    s.numeroIntervento = 12;
    s.oraInizioIntervento = QTime(14, 5);
    s.cliente = "Rossi Impianti";
    s.data = QDate(2024, 3, 15);
    s.prezzoDocumento = 245.5;
    s.accontoDocumento = 0;
    s.saldato = "Saldato";
    s.stato = "Chiuso";
    s.telefono = "0331 123456";
    s.indirizzo = "Via Roma 1";
    s.interventoRichiesto = "Caldaia in blocco";
    // The line break inside the text must come back from the database unchanged, because
    // confrontaSchede compares the whole string.
    s.interventoEffettuato = "Sostituita valvola\r\nprova fumi";
    s.cellulare = "333 1234567";
    s.durataIntervento = 1.5;
    s.prezzoDurataIntervento = 60;
    s.fatturato = true;
    s.riferimento = "Rif. 7";
    s.dataChiamata = QDate(2024, 3, 14);
    // The seconds matter: a store that kept just hours and minutes would give back 09:30:00 and
    // fail the comparison.
    s.oraChiamata = QTime(9, 30, 15);
    s.tipoIntervento = "Manutenzione";
    s.inAbbonamento = true;
    s.oraFineIntervento = QTime(15, 35);
    s.numeroContrattoAssociato = 4;
    s.numeroCantiereAssociato = 9;
    s.prezzoDirittoDiChiamata = 15;
    // The first part points to equipment 55, which is also the first entry of the equipment list
    // below. The second has an empty serial and 0 for the equipment, so both a filled and a blank
    // link go through the save.
    s.articoli = {{101, "Vendita", "VAL-1", "Valvola gas", 1, 80, "SN123", 55},
                  {102, "Riparazione", "GUA-2", "Guarnizione", 3, 2.5, "", 0}};
    s.apparecchiature = {{55, "Pulizia bruciatore", 1}, {56, "", 0}};
    s.tecnici = {{"Bianchi", 30, 1.5, 45, 12, 10, 22.5, {}}, {"Verdi", 25, 2, 50, 10, 0, 20, {}}};
    s.spese = {{"Uscita", 15}, {"Parcheggio", 2.5}};
    return s;
}

void confrontaSchede(const SchedaIntervento &a, const SchedaIntervento &b)
{
    // A failed QCOMPARE returns from this helper, not from the test that called it; the test is
    // still marked as failed but goes on with its next line. The keys of the sheet, of its
    // customer and of its rows are left out on purpose of the comparison, since a sheet built in
    // memory has none to match the stored ones.
    QCOMPARE(a.numeroIntervento, b.numeroIntervento);
    QCOMPARE(a.oraInizioIntervento, b.oraInizioIntervento);
    QCOMPARE(a.cliente, b.cliente);
    QCOMPARE(a.data, b.data);
    QCOMPARE(a.prezzoDocumento, b.prezzoDocumento);
    QCOMPARE(a.accontoDocumento, b.accontoDocumento);
    QCOMPARE(a.saldato, b.saldato);
    QCOMPARE(a.stato, b.stato);
    QCOMPARE(a.telefono, b.telefono);
    QCOMPARE(a.indirizzo, b.indirizzo);
    QCOMPARE(a.interventoRichiesto, b.interventoRichiesto);
    QCOMPARE(a.interventoEffettuato, b.interventoEffettuato);
    QCOMPARE(a.cellulare, b.cellulare);
    QCOMPARE(a.durataIntervento, b.durataIntervento);
    QCOMPARE(a.prezzoDurataIntervento, b.prezzoDurataIntervento);
    QCOMPARE(a.fatturato, b.fatturato);
    QCOMPARE(a.riferimento, b.riferimento);
    QCOMPARE(a.dataChiamata, b.dataChiamata);
    QCOMPARE(a.oraChiamata, b.oraChiamata);
    QCOMPARE(a.tipoIntervento, b.tipoIntervento);
    QCOMPARE(a.inAbbonamento, b.inAbbonamento);
    QCOMPARE(a.oraFineIntervento, b.oraFineIntervento);
    QCOMPARE(a.numeroContrattoAssociato, b.numeroContrattoAssociato);
    QCOMPARE(a.numeroCantiereAssociato, b.numeroCantiereAssociato);
    QCOMPARE(a.prezzoDirittoDiChiamata, b.prezzoDirittoDiChiamata);

    // The sizes are compared before the loop because a mismatch leaves the function here; without
    // that, the loop could index past the end of the shorter list. The same holds for the three
    // lists that follow.
    QCOMPARE(a.articoli.size(), b.articoli.size());
    for (size_t i = 0; i < a.articoli.size(); ++i) {
        const auto &x = a.articoli[i], &y = b.articoli[i];
        QCOMPARE(x.indiceArticolo, y.indiceArticolo);
        QCOMPARE(x.tipoMovimento, y.tipoMovimento);
        QCOMPARE(x.codiceArticolo, y.codiceArticolo);
        QCOMPARE(x.descrizioneArticolo, y.descrizioneArticolo);
        QCOMPARE(x.qta, y.qta);
        QCOMPARE(x.prezzo, y.prezzo);
        QCOMPARE(x.seriale, y.seriale);
        QCOMPARE(x.indiceApparecchiaturaAssociata, y.indiceApparecchiaturaAssociata);
    }
    QCOMPARE(a.apparecchiature.size(), b.apparecchiature.size());
    for (size_t i = 0; i < a.apparecchiature.size(); ++i) {
        QCOMPARE(a.apparecchiature[i].indiceApparecchiatura, b.apparecchiature[i].indiceApparecchiatura);
        QCOMPARE(a.apparecchiature[i].noteInterventoApparecchiatura, b.apparecchiature[i].noteInterventoApparecchiatura);
        QCOMPARE(a.apparecchiature[i].interventoEffettuatoApparecchiatura,
                 b.apparecchiature[i].interventoEffettuatoApparecchiatura);
    }
    QCOMPARE(a.tecnici.size(), b.tecnici.size());
    for (size_t i = 0; i < a.tecnici.size(); ++i) {
        const auto &x = a.tecnici[i], &y = b.tecnici[i];
        QCOMPARE(x.tecnico, y.tecnico);
        QCOMPARE(x.prezzoAdOraTecnicoAlCliente, y.prezzoAdOraTecnicoAlCliente);
        QCOMPARE(x.oreTecnico, y.oreTecnico);
        QCOMPARE(x.prezzoTotaleTecnicoAlCliente, y.prezzoTotaleTecnicoAlCliente);
        QCOMPARE(x.prezzoAdOraTecnico, y.prezzoAdOraTecnico);
        QCOMPARE(x.percentualeTecnico, y.percentualeTecnico);
        QCOMPARE(x.compensoDelTecnico, y.compensoDelTecnico);
    }
    QCOMPARE(a.spese.size(), b.spese.size());
    for (size_t i = 0; i < a.spese.size(); ++i) {
        QCOMPARE(a.spese[i].descrizione, b.spese[i].descrizione);
        QCOMPARE(a.spese[i].spesa, b.spese[i].spesa);
    }
}

// A stored sheet with just a number (and a customer name), for browsing.
qint64 schedaConNumero(qint64 numero)
{
    // Written directly to the table, so salva's number check does not run and two sheets can be
    // given the same number. The columns not named here stay unset, which
    // caricaValoriNullComeVuoti depends on. Number 7 gives the customer name "N7", with no row in
    // the customer table.
    return database().inserisci("TabellaInterventi", {"NumeroIntervento", "Cliente", "Stato"},
                                {numero, QString("N%1").arg(numero), "In Corso"});
}

} // namespace

// Qt Test runs the private slots as tests, with init before and cleanup after each run; a slot
// ending in _data supplies the rows for the slot of the same name. Some slots share their name
// with the function they test, so inside the class the call must be written with interventi:: or
// it would find the slot instead.
class TestSchedaIntervento : public QObject {
    Q_OBJECT

private:
    // Owned here and rebuilt by init, so that no test sees rows left by the one before. Many tests
    // count whole tables and depend on that.
    std::unique_ptr<Ambiente> m_amb;
    // Kept for the test with two processes, which hands the path to its helpers and then opens the
    // same file again.
    QString m_percorso;

private slots:
    void init()
    {
        // The hook is cleared before the environment is built, so that a fault set elsewhere
        // cannot hit the statements run while it is set up.
        db::Database::impostaGuasto(nullptr);
        m_amb = std::make_unique<Ambiente>();
        m_percorso = m_amb->percorsoArchivio();
    }

    void cleanup()
    {
        // A check that fails leaves the test at once, possibly before it has removed its own
        // fault. The hook may then hold references to local variables that no longer exist, so it
        // has to go before the environment is torn down and runs more statements.
        db::Database::impostaGuasto(nullptr);
        m_amb.reset();
    }

    // ---- load -------------------------------------------------------------

    void caricaLaSchedaConOgniCampoERigaCollegata()
    {
        // The whole circle: store the sheet, load it by the key that salva returned, and compare
        // it with a second copy from schedaCompleta.
        const Salvataggio salvato = salva(database(), schedaCompleta());
        QCOMPARE(salvato.esito, Esito::Registrata);
        // Rows of a repair with the same key are not the sheet's.
        database().inserisci("TabellaAssociataTecnici", {"IndiceAssociato", "Tipo", "Tecnico"},
                             {salvato.indice, "Riparazione", "Estraneo"});
        database().inserisci("TabellaMovimentiArticoli", {"IndiceAssociatoMovimento", "Tipo", "CodiceArticolo"},
                             {salvato.indice, "Riparazione", "EST"});

        // Loading must filter linked rows by Tipo as well as by key. If it did not, the technician
        // and the part added just above would make the lists three long instead of two, and the
        // size checks in confrontaSchede would fail.
        const auto caricata = carica(database(), salvato.indice);
        QVERIFY(caricata);
        QCOMPARE(caricata->indice, salvato.indice);
        QCOMPARE(caricata->indiceCliente, salvato.indiceCliente);
        confrontaSchede(*caricata, schedaCompleta());

        // This is the only sheet stored, so its key plus 100 belongs to no row and the result is
        // empty.
        QVERIFY(!carica(database(), salvato.indice + 100));
    }

    void caricaValoriNullComeVuoti()
    {
        // The row has a number, a customer and a state, and the rest is unset. Amounts must come
        // back as not given, flags as false, dates and times as invalid objects, and the contract
        // number as 0.
        const qint64 indice = schedaConNumero(5);
        const auto s = carica(database(), indice);
        QVERIFY(s);
        QVERIFY(!s->prezzoDocumento && !s->accontoDocumento && !s->prezzoDurataIntervento
                && !s->prezzoDirittoDiChiamata && !s->durataIntervento);
        QVERIFY(!s->fatturato && !s->inAbbonamento);
        QVERIFY(!s->dataChiamata.isValid() && !s->oraChiamata.isValid() && !s->oraFineIntervento.isValid());
        QCOMPARE(s->numeroContrattoAssociato, 0);
        QVERIFY(s->tecnici.empty() && s->spese.empty() && s->articoli.empty() && s->apparecchiature.empty());
    }

    void collegamentiColoranoLeStrisce()
    {
        // The technician flag depends on the kind of row: one of kind "Riparazione" with the
        // sheet's key leaves it off, one of kind "Intervento" turns it on. The sheet is loaded
        // again before the second check so that the flags are judged on the rows just added.
        const qint64 indice = schedaConNumero(1);
        database().inserisci("TabellaAssociataTecnici", {"IndiceAssociato", "Tipo"}, {indice, "Riparazione"});
        Collegamenti c = collegamenti(*carica(database(), indice));
        QVERIFY(!c.allegatoG && !c.riferimenti && !c.tecnici);
        database().inserisci("TabellaAssociataTecnici", {"IndiceAssociato", "Tipo"}, {indice, "Intervento"});
        database().inserisci("TabellaAllegatoG", {"IndiceInterventoAssociato"}, {indice});
        c = collegamenti(*carica(database(), indice));
        QVERIFY(c.allegatoG && !c.riferimenti && c.tecnici);
    }

    // ---- browse -----------------------------------------------------------

    void scorrimento_data()
    {
        // The starting number need not belong to a sheet: with 3, 7 and 9 stored, 8 goes forward
        // to 9 and back to 7.
        QTest::addColumn<qint64>("da");
        QTest::addColumn<qint64>("avanti");   // 0: none
        QTest::addColumn<qint64>("indietro"); // 0: none
        QTest::newRow("tra due numeri") << qint64(8) << qint64(9) << qint64(7);
        QTest::newRow("il piu' basso") << qint64(3) << qint64(7) << qint64(0);
        QTest::newRow("il piu' alto") << qint64(9) << qint64(0) << qint64(7);
        // A blank number counts as 0, below the stored ones: forward reaches the lowest, 3, and
        // back finds nothing.
        QTest::newRow("numero vuoto") << qint64(0) << qint64(3) << qint64(0);
        QTest::newRow("sopra tutti") << qint64(10) << qint64(0) << qint64(9);
    }

    void scorrimento()
    {
        QFETCH(qint64, da);
        QFETCH(qint64, avanti);
        QFETCH(qint64, indietro);
        // Inserted out of order, so that a search following the order of the keys instead of the
        // numbers gives the wrong neighbour.
        for (qint64 n : {9, 3, 7})
            schedaConNumero(n);
        const auto dopo = successiva(database(), da);
        // An empty result is turned into 0, which the data table uses for "no sheet" and which
        // none of the stored sheets has as its number.
        QCOMPARE(dopo ? dopo->numeroIntervento : 0, avanti);
        const auto prima = precedente(database(), da);
        QCOMPARE(prima ? prima->numeroIntervento : 0, indietro);
    }

    void scorrimentoConNumeriUguali()
    {
        // The two sheets numbered 7 differ just by key, so the checks below compare keys. The 9
        // and the 3 are added later, which shows that the number decides first and the key only
        // settles a tie.
        const qint64 primo7 = schedaConNumero(7);
        const qint64 secondo7 = schedaConNumero(7);
        schedaConNumero(9);
        schedaConNumero(3);
        // Forward takes the first of two equal numbers, back the last; the other is skipped.
        QCOMPARE(successiva(database(), 3)->indice, primo7);
        QCOMPARE(precedente(database(), 9)->indice, secondo7);
        // The search wants a number strictly above the current one, so from either 7 the next
        // sheet is 9.
        QCOMPARE(successiva(database(), 7)->numeroIntervento, 9);
        // The loaded sheet comes with its linked rows.
        database().inserisci("TabellaAssociataRiferimenti", {"IndiceAssociato", "Tipo", "Descrizione", "Spesa"},
                             {secondo7, "Intervento", "Uscita", 10});
        QCOMPARE(precedente(database(), 9)->spese.size(), size_t(1));
    }

    // ---- number -----------------------------------------------------------

    void numeroProposto_data()
    {
        QTest::addColumn<QList<qint64>>("numeri");
        QTest::addColumn<qint64>("atteso");
        // With no sheets there is no highest number, and the proposal has to start from 1.
        QTest::newRow("nessuna scheda") << QList<qint64>{} << qint64(1);
        // The proposal is the highest number plus one: 7 gives 8, and the free numbers 3 to 6 are
        // not offered.
        QTest::newRow("i buchi restano") << QList<qint64>{1, 2, 7} << qint64(8);
        QTest::newRow("non in ordine") << QList<qint64>{5, 40, 12} << qint64(41);
    }

    void numeroProposto()
    {
        QFETCH(QList<qint64>, numeri);
        QFETCH(qint64, atteso);
        for (qint64 n : numeri)
            schedaConNumero(n);
        QCOMPARE(interventi::numeroProposto(database()), atteso);
    }

    void numeroPropostoDopoCancellazioneInCima()
    {
        // The number is worked out from the sheets that are there now, not from a counter that
        // remembers. Once sheet 2 is deleted the highest is 1, so 2 is proposed again.
        schedaConNumero(1);
        const qint64 ultima = schedaConNumero(2);
        QVERIFY(elimina(database(), ultima));
        QCOMPARE(interventi::numeroProposto(database()), 2);
    }

    void nuovaSchedaPreparata()
    {
        schedaConNumero(4);
        // The moment is passed in rather than read from the clock, so the expected values are
        // fixed. The call time keeps its seconds, 10:32:05, while the start time is cut to the
        // minute, 10:32.
        const QDateTime adesso(QDate(2024, 5, 6), QTime(10, 32, 5));
        SchedaIntervento s = nuovaScheda(database(), adesso, 15);
        // Key 0 marks a sheet that has not been stored yet. The number is 5 because the one stored
        // sheet has 4.
        QCOMPARE(s.indice, 0);
        QCOMPARE(s.numeroIntervento, 5);
        QCOMPARE(s.data, QDate(2024, 5, 6));
        QCOMPARE(s.dataChiamata, QDate(2024, 5, 6));
        QCOMPARE(s.oraChiamata, QTime(10, 32, 5));
        QCOMPARE(s.oraInizioIntervento, QTime(10, 32));
        QCOMPARE(s.stato, QString("In Corso"));
        QCOMPARE(s.prezzoDirittoDiChiamata, std::optional<double>(15));
        // A call charge of 0 leaves the field empty instead of filling in a zero amount.
        QVERIFY(!nuovaScheda(database(), adesso, 0).prezzoDirittoDiChiamata);
    }

    void numeroLibero()
    {
        // The last argument of numeroLibero is the key of the sheet being edited, with 0 for a new
        // one. A number is free when no sheet has it or when the edited sheet already holds it, so
        // b may keep 5 although c has it too, while a may not move from 3 to 5.
        const qint64 a = schedaConNumero(3);
        const qint64 b = schedaConNumero(5);
        const qint64 c = schedaConNumero(5); // an older duplicate
        QVERIFY(!interventi::numeroLibero(database(), 3, 0));  // new sheet, number used
        QVERIFY(interventi::numeroLibero(database(), 4, 0));
        QVERIFY(interventi::numeroLibero(database(), 3, a));   // keeps its own number
        QVERIFY(interventi::numeroLibero(database(), 5, b));   // even when shared
        QVERIFY(interventi::numeroLibero(database(), 6, a));   // changed to a free one
        QVERIFY(!interventi::numeroLibero(database(), 5, a));  // changed to another's
        QVERIFY(!interventi::numeroLibero(database(), 3, c));
    }

    // ---- field checks -----------------------------------------------------

    void controllaObbligatori_data()
    {
        QTest::addColumn<QStringList>("campi"); // data, ora, dataChiamata, oraChiamata, cliente, numero, stato
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("messaggio");
        // The column is declared as QString, and Qt Test wants the streamed value to be of the
        // declared type, so the message constants are turned into QString first.
        const QString obbl = MessaggioCampiObbligatori;
        // An empty field name with an empty message means that no error was found. The call date
        // and time are blank here, so those two are optional.
        QTest::newRow("tutto giusto")
            << QStringList{"15/03/2024", "14:05", "", "", "Rossi", "12", "In Corso"} << "" << "";
        // Shows the looser forms that must be accepted: a year of two digits, a dot between hours
        // and minutes, and a time with seconds.
        QTest::newRow("chiamata compilata")
            << QStringList{"15/03/24", "14.05", "14/03/2024", "09:30:15", "Rossi", "12", "Chiuso"} << "" << "";
        // A time after the date does not make the date wrong. The state "X" passes as well, so the
        // check asks for some text and not for a known state.
        QTest::newRow("data e ora insieme")
            << QStringList{"15/03/2024 10:00", "14:05", "", "", "Rossi", "12", "X"} << "" << "";
        QTest::newRow("data vuota") << QStringList{"", "14:05", "", "", "Rossi", "12", "In Corso"} << "Data" << obbl;
        QTest::newRow("data sbagliata")
            << QStringList{"32/01/2024", "14:05", "", "", "Rossi", "12", "In Corso"} << "Data" << obbl;
        QTest::newRow("ora sbagliata")
            << QStringList{"15/03/2024", "25:00", "", "", "Rossi", "12", "In Corso"} << "OraInizioIntervento" << obbl;
        // The call date may be left blank, but once filled in it has to exist: 31 February is
        // refused as firmly as a date with day 32.
        QTest::newRow("31 febbraio")
            << QStringList{"15/03/2024", "14:05", "31/02/2024", "", "Rossi", "12", "In Corso"} << "DataChiamata"
            << obbl;
        QTest::newRow("ora chiamata")
            << QStringList{"15/03/2024", "14:05", "", "abc", "Rossi", "12", "In Corso"} << "OraChiamata" << obbl;
        QTest::newRow("cliente vuoto")
            << QStringList{"15/03/2024", "14:05", "", "", "", "12", "In Corso"} << "Cliente" << obbl;
        QTest::newRow("numero zero")
            << QStringList{"15/03/2024", "14:05", "", "", "Rossi", "0", "In Corso"} << "NumeroIntervento" << obbl;
        QTest::newRow("numero senza cifre")
            << QStringList{"15/03/2024", "14:05", "", "", "Rossi", "abc", "In Corso"} << "NumeroIntervento" << obbl;
        // Spaces alone count as empty. The state has its own message, unlike the other fields,
        // which share the general one.
        QTest::newRow("stato di spazi")
            << QStringList{"15/03/2024", "14:05", "", "", "Rossi", "12", "   "} << "Stato"
            << QString(MessaggioInserireStato);
        // Time, customer, number and state are wrong together, and the answer names the time
        // alone, since checking stops at the first error. The order of the checks therefore
        // decides which field the user is sent to.
        QTest::newRow("solo il primo errore")
            << QStringList{"15/03/2024", "xx", "", "", "", "0", ""} << "OraInizioIntervento" << obbl;
    }

    void controllaObbligatori()
    {
        QFETCH(QStringList, campi);
        QFETCH(QString, campo);
        QFETCH(QString, messaggio);
        // The seven texts fill the argument by position, so the order in the data rows must match
        // the order of its members.
        const ErroreCampo e =
            interventi::controllaObbligatori({campi[0], campi[1], campi[2], campi[3], campi[4], campi[5], campi[6]});
        QCOMPARE(e.campo, campo);
        QCOMPARE(e.messaggio, messaggio);
    }

    // ---- save -------------------------------------------------------------

    void salvaTestataERigheCollegate()
    {
        // Adds the awkward values to the full sheet: a customer name of 120 characters that must
        // not be cut, a third technician with half an hour and no prices, and no call date or
        // time.
        SchedaIntervento s = schedaCompleta();
        s.cliente = QString(120, 'C');
        s.tecnici.push_back({"Neri", 0, 0.5, 0, 0, 0, 0, {}});
        s.dataChiamata = QDate();
        s.oraChiamata = QTime();
        QCOMPARE(verificaSalvataggio(database(), s), Esito::Pronta);
        const Salvataggio r = salva(database(), s);
        QCOMPARE(r.esito, Esito::Registrata);
        QVERIFY(r.indice > 0);
        QVERIFY(r.indiceCliente > 0);

        // The header is read with plain SQL and not through carica, because this test is about how
        // the values are stored. An error made the same way in saving and loading would cancel out
        // in a comparison of sheets.
        const db::Risultato testata = database().query("SELECT * FROM TabellaInterventi WHERE Indice = ?", {r.indice});
        const db::Riga t = testata.prima();
        QCOMPARE(t.testo("Cliente"), QString(120, 'C'));
        QCOMPARE(t.intero("IndiceCliente"), r.indiceCliente);
        QCOMPARE(t.testo("Data"), QString("2024-03-15"));
        // A time of day is stored as text with the fixed date 1899-12-30 in front, whatever the
        // date of the sheet. An invalid date or time is stored as NULL, as the next two checks
        // show.
        QCOMPARE(t.testo("OraInizioIntervento"), QString("1899-12-30 14:05:00"));
        QVERIFY(t.isNull("DataChiamata"));
        QVERIFY(t.isNull("OraChiamata"));
        // The header keeps a summary of the linked rows. With several technicians this column
        // holds their count, and the list column holds the names in sheet order, joined by a
        // single carriage return with none at the end.
        QCOMPARE(t.testo("Tecnico"), QString("3 Tecnici"));
        QCOMPARE(t.testo("ListaTecnici"), QString("Bianchi\rVerdi\rNeri"));
        QCOMPARE(t.intero("StampaListaTecnici"), 1);
        QCOMPARE(t.testo("ListaRiferimenti"), QString("Uscita\rParcheggio"));
        QCOMPARE(t.intero("StampaListaRiferimenti"), 1);
        // Sums over the three technicians: hours 1.5 + 2 + 0.5 = 4, pay 22.5 + 20 + 0 = 42.5,
        // price to the customer 45 + 50 + 0 = 95.
        QCOMPARE(t.numero("OreDeiTecnici"), 4.0);
        QCOMPARE(t.numero("CompensiDeiTecnici"), 42.5);
        QCOMPARE(t.numero("PrezzoDeiTecnici"), 95.0);
        QCOMPARE(t.intero("Fatturato"), 1);
        QVERIFY(t.isNull("Acconto"));

        // Linked rows carry the sheet's key, the sheet's date and their place.
        const db::Risultato art = database().query(
            "SELECT IndiceRiga, DataMovimento, Tipo FROM TabellaMovimentiArticoli "
            "WHERE IndiceAssociatoMovimento = ? ORDER BY IndiceRiga",
            {r.indice});
        QCOMPARE(art.conta(), 2);
        // Places are counted from 1 in the table, while riga counts from 0, so riga(1) is the
        // second part and holds place 2.
        QCOMPARE(art.riga(1).intero("IndiceRiga"), 2);
        QCOMPARE(art.riga(1).testo("DataMovimento"), QString("2024-03-15"));
        QCOMPARE(art.riga(1).testo("Tipo"), QString("Intervento"));
        QCOMPARE(conta("SELECT count(*) FROM TabellaApparecchiatureIntervento WHERE IndiceIntervento = ?", {r.indice}),
                 2);
        // Sorting by key downwards puts the row inserted last in front. It must be Neri in place
        // 3, which shows that the rows are inserted in the order of the sheet.
        const db::Risultato tec = database().query(
            "SELECT IndiceRigaTecnici, Tecnico FROM TabellaAssociataTecnici WHERE IndiceAssociato = ? "
            "ORDER BY Indice DESC",
            {r.indice});
        QCOMPARE(tec.prima().testo("Tecnico"), QString("Neri"));
        QCOMPARE(tec.prima().intero("IndiceRigaTecnici"), 3);
        QCOMPARE(conta("SELECT max(IndiceRigaRiferimenti) FROM TabellaAssociataRiferimenti WHERE IndiceAssociato = ?",
                       {r.indice}),
                 2);
    }

    void riepilogoConUnoONessunTecnico()
    {
        SchedaIntervento s = schedaCompleta();
        // With a single technician the summary column holds the name itself instead of a count.
        // Without expenses the list is empty text and its print flag is 0.
        s.tecnici.resize(1);
        s.spese.clear();
        const Salvataggio r = salva(database(), s);
        db::Risultato testata = database().query("SELECT * FROM TabellaInterventi WHERE Indice = ?", {r.indice});
        db::Riga t = testata.prima();
        QCOMPARE(t.testo("Tecnico"), QString("Bianchi"));
        QCOMPARE(t.testo("ListaTecnici"), QString("Bianchi"));
        QCOMPARE(t.testo("ListaRiferimenti"), QString(""));
        QCOMPARE(t.intero("StampaListaRiferimenti"), 0);

        // The keys from the first save are taken over so that the second one updates the same
        // sheet. With key 0 the sheet would count as new, and its own number 12 would be refused
        // as used.
        s.indice = r.indice;
        s.indiceCliente = r.indiceCliente;
        s.tecnici.clear();
        s.articoli.clear();
        QCOMPARE(salva(database(), s).esito, Esito::Registrata);
        testata = database().query("SELECT * FROM TabellaInterventi WHERE Indice = ?", {r.indice});
        t = testata.prima();
        QCOMPARE(t.testo("Tecnico"), QString(""));
        // With no technicians the column must hold empty text and not NULL; the text comparison
        // above may not tell the two apart, so it is checked separately.
        QVERIFY(!t.isNull("Tecnico"));
        QCOMPARE(t.intero("StampaListaTecnici"), 0);
        // Emptying a list in the sheet must remove its stored rows, not just leave them unwritten.
        QCOMPARE(conta("SELECT count(*) FROM TabellaAssociataTecnici WHERE IndiceAssociato = ?", {r.indice}), 0);
        QCOMPARE(conta("SELECT count(*) FROM TabellaMovimentiArticoli WHERE IndiceAssociatoMovimento = ?", {r.indice}),
                 0);
    }

    void secondoSalvataggioChiedeConferma()
    {
        const Salvataggio primo = salva(database(), schedaCompleta());
        auto s = *carica(database(), primo.indice);
        // A sheet whose row is already stored gets DaConfermare from the check. The question is
        // left to the caller: salva below writes without asking and answers Registrata.
        QCOMPARE(verificaSalvataggio(database(), s), Esito::DaConfermare);

        // The order of technicians survives a save and a reload.
        std::swap(s.tecnici[0], s.tecnici[1]);
        s.spese.push_back({"Pedaggio", 4});
        s.stato = "In Corso";
        const Salvataggio secondo = salva(database(), s);
        QCOMPARE(secondo.esito, Esito::Registrata);
        QCOMPARE(secondo.indice, primo.indice);
        // Still one sheet and one customer: the keys loaded with the sheet make the second save an
        // update of both.
        QCOMPARE(conta("SELECT count(*) FROM TabellaInterventi"), 1);
        QCOMPARE(conta("SELECT count(*) FROM TabellaContatti"), 1);
        const auto ricaricata = carica(database(), primo.indice);
        confrontaSchede(*ricaricata, s);
    }

    void schedaSparitaTornaComeNuova()
    {
        // The header is deleted behind the back of a sheet that is still in memory with its old
        // key. The check then answers Pronta, as for a new sheet, and the save adds a row under a
        // new key instead of updating one that is gone.
        const Salvataggio primo = salva(database(), schedaCompleta());
        SchedaIntervento s = *carica(database(), primo.indice);
        database().esegui("DELETE FROM TabellaInterventi WHERE Indice = ?", {primo.indice});
        QCOMPARE(verificaSalvataggio(database(), s), Esito::Pronta);
        const Salvataggio r = salva(database(), s);
        QCOMPARE(r.esito, Esito::Registrata);
        QVERIFY(r.indice != primo.indice);
        const auto letta = carica(database(), r.indice);
        // Two technicians and not four: rows tied to the old key must not appear on the sheet
        // stored again.
        QCOMPARE(letta->tecnici.size(), size_t(2));
        // Every row was added again: the sheet knows each by its new key without reading it.
        const SchedaIntervento registrata = comeRegistrata(s, r);
        // Collects the row keys in list order, so comparing two results checks both the keys and
        // the sequence.
        const auto chiavi = [](const auto &righe) {
            QList<qint64> v;
            for (const auto &x : righe)
                v << x.indice;
            return v;
        };
        QCOMPARE(registrata.indice, letta->indice);
        QCOMPARE(chiavi(registrata.articoli), chiavi(letta->articoli));
        QCOMPARE(chiavi(registrata.tecnici), chiavi(letta->tecnici));
        QCOMPARE(chiavi(registrata.spese), chiavi(letta->spese));
    }

    void numeroUsatoNonScriveNulla()
    {
        // This sheet takes number 12 with a bare header and no customer row. The zero count of
        // customers below therefore proves that the refused save did not add "Rossi Impianti" on
        // its way.
        schedaConNumero(12);
        const SchedaIntervento s = schedaCompleta(); // number 12, a new customer
        QCOMPARE(verificaSalvataggio(database(), s), Esito::NumeroUsato);
        QCOMPARE(salva(database(), s).esito, Esito::NumeroUsato);
        QCOMPARE(conta("SELECT count(*) FROM TabellaInterventi"), 1);
        QCOMPARE(conta("SELECT count(*) FROM TabellaContatti"), 0);
        QCOMPARE(conta("SELECT count(*) FROM TabellaAssociataTecnici"), 0);
    }

    void tecniciNuoviNellaTabellaTecnici()
    {
        // Bianchi is known already, Verdi is not, and a third row has no name. Of the three,
        // saving must add just Verdi to the technicians table.
        database().inserisci("TabellaTecnici", {"Tecnico", "Tipo"}, {"Bianchi", "Interventi"});
        SchedaIntervento s = schedaCompleta();
        s.tecnici.push_back({"", 0, 1, 0, 0, 0, 0, {}});
        QCOMPARE(salva(database(), s).esito, Esito::Registrata);
        const db::Risultato r = database().query("SELECT Tecnico, Tipo, PercentualeTecnico FROM TabellaTecnici "
                                                 "ORDER BY Indice");
        QCOMPARE(r.conta(), 2); // no empty name, no second Bianchi
        QCOMPARE(r.riga(1).testo("Tecnico"), QString("Verdi"));
        // The kind must be empty text and not NULL: listaTecnici leaves out technicians whose kind
        // is NULL, so a NULL here would keep Verdi out of the list offered later.
        QVERIFY(!r.riga(1).isNull("Tipo"));
        QCOMPARE(r.riga(1).testo("Tipo"), QString(""));
    }

    void statoEmailRestaAiTecniciRimasti()
    {
        // The mail state belongs to a technician's row on the sheet and has to survive a save. The
        // states are set with SQL first and the sheet is loaded afterwards, so it reflects the
        // rows as they stand.
        const Salvataggio primo = salva(database(), schedaCompleta()); // Bianchi, Verdi
        database().esegui("UPDATE TabellaAssociataTecnici SET StatoEmail = 'Inviata' WHERE Tecnico = 'Bianchi'");
        database().esegui("UPDATE TabellaAssociataTecnici SET StatoEmail = 'Err. 5' WHERE Tecnico = 'Verdi'");
        SchedaIntervento s = *carica(database(), primo.indice);
        s.tecnici.erase(s.tecnici.begin() + 1); // Verdi leaves
        s.tecnici.push_back({"Gialli", 0, 1, 0, 0, 0, 0, {}});
        s.tecnici.push_back({"Bianchi", 0, 1, 0, 0, 0, 0, {}}); // a second row of the same name
        QCOMPARE(salva(database(), s).esito, Esito::Registrata);

        const db::Risultato r = database().query(
            "SELECT Tecnico, StatoEmail FROM TabellaAssociataTecnici WHERE IndiceAssociato = ? ORDER BY IndiceRigaTecnici",
            {primo.indice});
        QCOMPARE(r.conta(), 3);
        // The first Bianchi keeps "Inviata". Gialli is new and has no state, and the second
        // Bianchi must not copy the state of the first just because the name is the same. Verdi's
        // error goes away with his row.
        QCOMPARE(r.riga(0).testo("StatoEmail"), QString("Inviata"));
        QVERIFY(r.riga(1).isNull("StatoEmail"));
        QVERIFY(r.riga(2).isNull("StatoEmail"));
        QCOMPARE(conta("SELECT count(*) FROM TabellaAssociataTecnici WHERE StatoEmail = 'Err. 5'"), 0);
    }

    void righeDiAltriTipiRestano()
    {
        const Salvataggio primo = salva(database(), schedaCompleta());
        database().inserisci("TabellaAssociataTecnici", {"IndiceAssociato", "Tipo", "Tecnico"},
                             {primo.indice, "Riparazione", "Estraneo"});
        database().inserisci("TabellaAssociataRiferimenti", {"IndiceAssociato", "Tipo", "Descrizione"},
                             {primo.indice, "Riparazione", "Estranea"});
        // The loaded sheet does not contain the repair rows, so a save that cleared linked rows by
        // key alone would lose them with nothing to write back.
        SchedaIntervento s = *carica(database(), primo.indice);
        QCOMPARE(salva(database(), s).esito, Esito::Registrata);
        QCOMPARE(conta("SELECT count(*) FROM TabellaAssociataTecnici WHERE Tipo = 'Riparazione'"), 1);
        QCOMPARE(conta("SELECT count(*) FROM TabellaAssociataRiferimenti WHERE Tipo = 'Riparazione'"), 1);
    }

    // An error half way leaves the stored sheet, its rows and its customer as they were.
    void guastoAMetaLasciaTuttoComEra_data()
    {
        // Holds the beginning of the SQL statement at which the save is made to fail. It must
        // match the text that salva sends, quotes included; if a statement is reworded, update it
        // here too, or the fault will not fire.
        QTest::addColumn<QString>("istruzione");
        QTest::newRow("cliente") << "UPDATE \"TabellaContatti\"";
        QTest::newRow("testata") << "UPDATE \"TabellaInterventi\"";
        QTest::newRow("ricambi") << "DELETE FROM TabellaMovimentiArticoli";
        QTest::newRow("apparecchiature") << "UPDATE TabellaApparecchiatureIntervento";
        QTest::newRow("tecnici") << "INSERT INTO \"TabellaAssociataTecnici\"";
        QTest::newRow("spese") << "INSERT INTO \"TabellaAssociataRiferimenti\"";
        QTest::newRow("tabella tecnici") << "INSERT INTO \"TabellaTecnici\"";
    }

    void guastoAMetaLasciaTuttoComEra()
    {
        QFETCH(QString, istruzione);
        const Salvataggio primo = salva(database(), schedaCompleta());
        const QString prima = istantanea(primo.indice);

        SchedaIntervento s = *carica(database(), primo.indice);
        // The changes give each part of the save something to write: customer, header, parts,
        // technicians, expenses, equipment. The name "Nuovo" is not in the technicians table yet,
        // which is what brings about the insert of the last case.
        s.cliente = "Rossi Impianti Srl";
        s.indirizzo = "Via Milano 2";
        s.stato = "In Corso";
        s.articoli.pop_back();
        s.tecnici.push_back({"Nuovo", 0, 1, 0, 0, 0, 0, {}});
        s.spese.push_back({"Altro", 1});
        s.apparecchiature.front().noteInterventoApparecchiatura = "Controllata";

        bool scattato = false;
        // The hook receives the text of a statement and can stop it by throwing. It captures local
        // variables by reference, so it must be removed before this function ends.
        db::Database::impostaGuasto([&](const QString &sql) {
            if (sql.startsWith(istruzione, Qt::CaseInsensitive)) {
                scattato = true;
                throw db::DbError(db::ErroreGenerico, "guasto di prova");
            }
        });
        QVERIFY_THROWS_EXCEPTION(db::DbError, salva(database(), s));
        db::Database::impostaGuasto(nullptr);
        // Without this check the test could pass for the wrong reason, with an exception that came
        // from somewhere other than the chosen statement.
        QVERIFY(scattato);
        // The failed save must also close its transaction; the snapshot that follows would
        // otherwise be read with the unfinished work still open.
        QVERIFY(!database().inTransazione());
        QCOMPARE(istantanea(primo.indice), prima);
    }

    void guastoSuSchedaNuovaNonLasciaRighe()
    {
        db::Database::impostaGuasto([](const QString &sql) {
            if (sql.startsWith("INSERT INTO \"TabellaAssociataRiferimenti\""))
                throw db::DbError(db::Bloccato, "bloccato");
        });
        // Written as try and catch because the number of the error is checked too: a locked
        // database has to reach the caller as Bloccato and not as a general error.
        try {
            salva(database(), schedaCompleta());
            QFAIL("the save went on");
        } catch (const db::DbError &e) {
            QCOMPARE(e.numero(), int(db::Bloccato));
        }
        db::Database::impostaGuasto(nullptr);
        // For a new sheet nothing may remain, not even the customer and the technicians that the
        // save would have added along with it.
        for (const QString &t : {"TabellaInterventi", "TabellaContatti", "TabellaMovimentiArticoli",
                                 "TabellaApparecchiatureIntervento", "TabellaAssociataTecnici", "TabellaTecnici"})
            QCOMPARE(conta("SELECT count(*) FROM " + t), 0);
        // Run again, it stores the sheet.
        QCOMPARE(salva(database(), schedaCompleta()).esito, Esito::Registrata);
    }

    void indirizzoTroppoLungoFermaIlSalvataggio()
    {
        SchedaIntervento s = schedaCompleta();
        s.indirizzo = QString(60, 'x'); // the customer's address holds 50
        try {
            salva(database(), s);
            QFAIL("the save went on");
        } catch (const db::DbError &e) {
            QCOMPARE(e.numero(), int(db::TestoTroppoLungo));
        }
        // The address is refused with an error instead of being cut to fit, and the error stops
        // the sheet as well as the customer.
        QCOMPARE(conta("SELECT count(*) FROM TabellaInterventi"), 0);
        QCOMPARE(conta("SELECT count(*) FROM TabellaContatti"), 0);
    }

    // ---- customer write-through ------------------------------------------

    void clienteNuovoEsistenteOAltrui()
    {
        const qint64 bianchi = aggiungiCliente("Bianchi Srl", "Varese");
        const core::CampiCliente campi = {{"Indirizzo", "Via Po 3"}, {"InfoTel", "0332"}, {"InfoCell", "347"}};

        // New: added, the name whole.
        const QString lungo = QString(60, 'N');
        // Key 0 asks for a new customer. The name of 60 characters must be stored whole, and the
        // price list number, which is not among the fields passed, stays empty.
        auto r = core::AggiungiCliente(database(), 0, lungo, campi);
        QCOMPARE(r.esito, core::EsitoCliente::Scritto);
        QVERIFY(r.indiceCliente != bianchi);
        auto c = core::caricaCliente(database(), r.indiceCliente);
        QCOMPARE(c->ragSociale, lungo);
        QCOMPARE(c->indirizzo, QString("Via Po 3"));
        QCOMPARE(c->infoTel, QString("0332"));
        QVERIFY(!c->numeroListino);

        // Existing: overwritten with the fields shown; the rest untouched.
        r = core::AggiungiCliente(database(), bianchi, "Bianchi Spa", {{"Indirizzo", "Via Nuova"}});
        QCOMPARE(r.esito, core::EsitoCliente::Scritto);
        QCOMPARE(r.indiceCliente, bianchi);
        c = core::caricaCliente(database(), bianchi);
        QCOMPARE(c->ragSociale, QString("Bianchi Spa"));
        QCOMPARE(c->indirizzo, QString("Via Nuova"));
        QCOMPARE(c->citta, QString("Varese"));

        // The name of another customer, whatever its case, stops the write.
        const QString prima = istantanea(999);
        // Key 0 and a key without a row are both treated as a new customer, so the name is
        // compared with the stored ones in both cases, and "BIANCHI SPA" clashes with "Bianchi
        // Spa".
        for (qint64 indice : {qint64(0), r.indiceCliente + 1000}) {
            r = core::AggiungiCliente(database(), indice, "BIANCHI SPA", campi);
            QCOMPARE(r.esito, core::EsitoCliente::NomeDiAltroCliente);
        }
        QCOMPARE(istantanea(999), prima);

        // A key that no row has any more adds the customer again.
        database().esegui("DELETE FROM TabellaContatti WHERE Indice = ?", {bianchi});
        // The same name is accepted now because the row that held it has been deleted. The old key
        // is not used again: the customer gets a new one.
        r = core::AggiungiCliente(database(), bianchi, "Bianchi Spa", campi);
        QVERIFY(r.indiceCliente != bianchi);
        QCOMPARE(conta("SELECT count(*) FROM TabellaContatti WHERE RagSociale = 'Bianchi Spa'"), 1);

        // NumeroListino is not among the fields this call takes. It answers with an exception
        // instead of silently dropping the value.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 core::AggiungiCliente(database(), 0, "Altro", {{"NumeroListino", "1"}}));
    }

    void salvataggioConNomeDiAltroCliente()
    {
        // The name is stored but the sheet has no customer key, so saving could overwrite somebody
        // else's card. Both the check and the save answer ClienteEsistente, and no sheet is
        // written.
        aggiungiCliente("Rossi Impianti");
        SchedaIntervento s = schedaCompleta(); // no customer key, a stored name
        QCOMPARE(verificaSalvataggio(database(), s), Esito::ClienteEsistente);
        QCOMPARE(salva(database(), s).esito, Esito::ClienteEsistente);
        QCOMPARE(conta("SELECT count(*) FROM TabellaInterventi"), 0);
        // Chosen from the list it is stored, and overwritten with the fields the sheet
        // changed; the others keep what the card holds.
        s.indiceCliente = conta("SELECT Indice FROM TabellaContatti");
        // The card now differs from the sheet, which still has "Via Roma 1" and "0331 123456".
        // Since just InfoCell is listed as changed, the mobile number is written and the card's
        // address and telephone stay.
        database().esegui("UPDATE TabellaContatti SET Indirizzo = 'Via della Scheda', InfoTel = '02 1'");
        s.campiClienteCambiati = {"InfoCell"};
        const Salvataggio r = salva(database(), s);
        QCOMPARE(r.esito, Esito::Registrata);
        QCOMPARE(r.indiceCliente, s.indiceCliente);
        const auto c = core::caricaCliente(database(), r.indiceCliente);
        QCOMPARE(c->infoCell, QString("333 1234567"));
        QCOMPARE(c->indirizzo, QString("Via della Scheda"));
        QCOMPARE(c->infoTel, QString("02 1"));
    }

    // ---- delete -----------------------------------------------------------

    void eliminaConLeRigheCollegate()
    {
        const Salvataggio primo = salva(database(), schedaCompleta());
        // The second sheet needs its own number and customer: with 12 and "Rossi Impianti" and no
        // keys, salva would refuse it. Building it in a lambda called on the spot keeps the
        // changes out of the shared sample.
        const Salvataggio altra = salva(database(), [] {
            SchedaIntervento s = schedaCompleta();
            s.numeroIntervento = 13;
            s.cliente = "Altro";
            return s;
        }());
        // These rows share the deleted sheet's key. The attachment belongs to the sheet and must
        // go; the repair and the goods-in row are of another kind and must stay.
        database().inserisci("TabellaAllegatoG", {"IndiceInterventoAssociato"}, {primo.indice});
        database().inserisci("TabellaAssociataTecnici", {"IndiceAssociato", "Tipo"}, {primo.indice, "Riparazione"});
        database().inserisci("TabellaMovimentiArticoli", {"IndiceAssociatoMovimento", "Tipo"},
                             {primo.indice, "Documento di Carico"});
        const QString altraPrima = istantanea(altra.indice);

        QVERIFY(esiste(database(), primo.indice));
        QVERIFY(elimina(database(), primo.indice));
        QVERIFY(!esiste(database(), primo.indice));
        QCOMPARE(conta("SELECT count(*) FROM TabellaMovimentiArticoli WHERE IndiceAssociatoMovimento = ? "
                       "AND Tipo = 'Intervento'",
                       {primo.indice}),
                 0);
        QCOMPARE(conta("SELECT count(*) FROM TabellaApparecchiatureIntervento WHERE IndiceIntervento = ?",
                       {primo.indice}),
                 0);
        QCOMPARE(conta("SELECT count(*) FROM TabellaAllegatoG WHERE IndiceInterventoAssociato = ?", {primo.indice}), 0);
        QCOMPARE(conta("SELECT count(*) FROM TabellaAssociataTecnici WHERE IndiceAssociato = ? AND Tipo = 'Intervento'",
                       {primo.indice}),
                 0);
        QCOMPARE(conta("SELECT count(*) FROM TabellaAssociataRiferimenti WHERE IndiceAssociato = ?", {primo.indice}),
                 0);
        // Other kinds of rows with the same key, the customer and the other sheet stay.
        QCOMPARE(conta("SELECT count(*) FROM TabellaAssociataTecnici WHERE Tipo = 'Riparazione'"), 1);
        QCOMPARE(conta("SELECT count(*) FROM TabellaMovimentiArticoli WHERE Tipo = 'Documento di Carico'"), 1);
        // The snapshot includes the whole customer and technician tables, so this also shows that
        // the deleted sheet's customer is still there.
        QCOMPARE(istantanea(altra.indice), altraPrima);

        // Deleting again reports nothing done, although rows of other kinds still carry the key:
        // they do not count as remains of the sheet.
        QVERIFY(!elimina(database(), primo.indice));
    }

    // A sheet whose header is gone already (deleted part way) still leaves no rows: the
    // delete says so, and removes them.
    void eliminaSenzaTestata()
    {
        const Salvataggio primo = salva(database(), schedaCompleta());
        database().inserisci("TabellaAllegatoG", {"IndiceInterventoAssociato"}, {primo.indice});
        database().esegui("DELETE FROM TabellaInterventi WHERE Indice = ?", {primo.indice});
        // The result tells two things apart: testata, whether a header was deleted, and resti,
        // whether linked rows were found. Here the header is missing but the rows are there, so
        // the first is false and the second true.
        const core::Eliminazione fatta = elimina(database(), primo.indice);
        QVERIFY(!fatta.testata);
        QVERIFY(fatta.resti);
        for (const char *tabella : {"TabellaMovimentiArticoli", "TabellaAssociataTecnici", "TabellaAssociataRiferimenti",
                                    "TabellaAllegatoG"})
            QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(tabella))), 0);
        // A second run finds neither, which shows that the first one removed the rows and did not
        // just report them.
        const core::Eliminazione ancora = elimina(database(), primo.indice);
        QVERIFY(!ancora.testata);
        QVERIFY(!ancora.resti);
    }

    void eliminaConGuastoNonTocca()
    {
        const Salvataggio primo = salva(database(), schedaCompleta());
        const QString prima = istantanea(primo.indice);
        // The fault hits in the middle of the delete. What was removed before it has to come back,
        // so the snapshot must equal the one taken while the sheet was whole.
        db::Database::impostaGuasto([](const QString &sql) {
            if (sql.startsWith("DELETE FROM TabellaAssociataTecnici"))
                throw db::DbError(db::ErroreGenerico, "guasto di prova");
        });
        QVERIFY_THROWS_EXCEPTION(db::DbError, elimina(database(), primo.indice));
        db::Database::impostaGuasto(nullptr);
        QCOMPARE(istantanea(primo.indice), prima);
    }

    // ---- value lists and link search --------------------------------------

    void listeDeiValori()
    {
        QCOMPARE(listaClienti(database()), QStringList{});
        // The two standard states are offered even when no sheet is stored.
        QCOMPARE(listaStati(database()), (QStringList{"Chiuso", "In Corso"}));
        const auto testata = [](const QVariant &cliente, const QVariant &stato, const QVariant &tipo) {
            database().inserisci("TabellaInterventi", {"Cliente", "Stato", "TipoIntervento"}, {cliente, stato, tipo});
        };
        testata("Verdi", "B", "Manutenzione");
        testata("Rossi", "A", QString(""));
        testata("Verdi", "In Corso", QVariant());
        testata(QVariant(), "Chiuso", "Guasto");
        // Names come sorted and once each, so the two sheets of Verdi give one entry, and the
        // sheet with a NULL customer adds none.
        QCOMPARE(listaClienti(database()), (QStringList{"Rossi", "Verdi"}));
        // States found on sheets are merged with the two standard ones without repeating them:
        // "Chiuso" and "In Corso" are also stored here, yet appear once.
        QCOMPARE(listaStati(database()), (QStringList{"A", "B", "Chiuso", "In Corso"}));
        // An empty type is a value of its own and stays in the list, while NULL is left out.
        QCOMPARE(listaTipiIntervento(database()), (QStringList{"", "Guasto", "Manutenzione"}));

        database().inserisci("TabellaTecnici", {"Tecnico", "Tipo"}, {"Zeno", ""});
        database().inserisci("TabellaTecnici", {"Tecnico", "Tipo"}, {"Anna", "Interventi"});
        database().inserisci("TabellaTecnici", {"Tecnico", "Tipo"}, {"Bruno", "Riparazioni"});
        database().inserisci("TabellaTecnici", {"Tecnico", "Tipo"}, {"Carlo", QVariant()});
        database().inserisci("TabellaTecnici", {"Tecnico", "Tipo"}, {"Anna", ""});
        // Technicians are listed when their kind is empty or "Interventi"; Bruno, of kind
        // "Riparazioni", and Carlo, with NULL, are missing. Unlike the other lists, this one keeps
        // repeated names, so Anna appears twice.
        QCOMPARE(listaTecnici(database()), (QStringList{"Anna", "Anna", "Zeno"}));
    }

    void ricercaContrattiECantieri()
    {
        database().inserisci("TabellaContrattiAssistenza", {"NumeroContratto", "Cliente", "Stato"}, {3, "A", "In Corso"});
        database().inserisci("TabellaContrattiAssistenza", {"NumeroContratto", "Cliente", "Stato"}, {8, "B", "In Corso"});
        database().inserisci("TabellaContrattiAssistenza", {"NumeroContratto", "Cliente", "Stato"}, {9, "C", "Scaduto"});
        database().inserisci("TabellaCantieri", {"NumeroCommessa", "Cliente", "Stato"}, {5, "Cantiere A", "In Corso"});
        // sqlRicerca gives the text of a query for the kind of link asked for. The expired
        // contract 9 is left out, and of the two in progress the higher number comes first, so the
        // first row is 8.
        const db::Risultato contratti = database().query(sqlRicerca("Contratto"));
        QCOMPARE(contratti.campi.size(), 5);
        QCOMPARE(contratti.conta(), 2);
        QCOMPARE(contratti.prima().intero("NumeroContratto"), 8);
        const db::Risultato cantieri = database().query(sqlRicerca("Cantiere"));
        QCOMPARE(cantieri.campi.size(), 4);
        QCOMPARE(cantieri.prima().testo("Cliente"), QString("Cantiere A"));
        // Without a kind there is nothing to search, and the text is empty; a caller has to test
        // for that before running it.
        QVERIFY(sqlRicerca("").isEmpty());
    }

    // ---- two workstations -------------------------------------------------

    void dueProcessiSalvanoNumeriDiversi()
    {
        // This process lets go of the file first, so that the two helpers are the ones competing
        // for it.
        database().chiudi(); // the helpers are the two workstations
        const QString programma = qEnvironmentVariable("BREVANTO_TEST_BIN") + "/helper_interventi_salva";
        QVERIFY2(QFileInfo::exists(programma), qPrintable(programma));
        const int perProcesso = 15;
        QProcess a, b;
        // Both are started before either is waited for; waiting inside this loop would run them
        // one after the other and the numbers would never be contested.
        for (QProcess *p : {&a, &b})
            p->start(programma, {m_percorso, QString::number(perProcesso), p == &a ? "A" : "B"});
        for (QProcess *p : {&a, &b}) {
            p->waitForFinished(120000);
            // The result of the wait is not looked at, so this check is what catches a helper
            // still running after two minutes.
            QCOMPARE(p->state(), QProcess::NotRunning);
            const QByteArray errori = p->readAllStandardError();
            QVERIFY2(p->exitCode() == 0, errori.constData());
            qInfo("%s", errori.trimmed().constData());
        }
        database().apri(m_percorso);
        // With 15 sheets from each helper there must be 30 rows, 30 different numbers and a
        // highest number of 30. Together the three mean that the numbers run from 1 to 30 with no
        // repeats and no gaps.
        QCOMPARE(conta("SELECT count(*) FROM TabellaInterventi"), 2 * perProcesso);
        QCOMPARE(conta("SELECT count(DISTINCT NumeroIntervento) FROM TabellaInterventi"), 2 * perProcesso);
        QCOMPARE(conta("SELECT max(NumeroIntervento) FROM TabellaInterventi"), 2 * perProcesso);
        // Each workstation's customer was added once.
        QCOMPARE(conta("SELECT count(*) FROM TabellaContatti"), 2);
    }
};

// Supplies a main without a graphical application, so the tests run where there is no display. The
// moc file included after it is needed because the class with Q_OBJECT is declared in this source
// file and not in a header.
QTEST_GUILESS_MAIN(TestSchedaIntervento)
#include "tst_schedaintervento.moc"
