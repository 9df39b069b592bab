// The repair sheet's data: load, browse, number, checks, save, delete, value
// lists and option captions, on a real database file built by the schema run.

#include "Ambiente.h"

#include "record/ScritturaCliente.h"
#include "riparazioni/Riparazione.h"

#include <QProcess>
#include <QtTest>

using namespace riparazioni;

namespace {

// Fetched anew on each use, so helpers and tests keep reaching the archive through the same path
// after a test has closed and reopened it.
db::Database &database() { return db::Database::istanza(); }

using Prova::conta;

// Every stored value of the tables a save or a delete touches, as text.
QString istantanea()
{
    // Two snapshots are compared as plain text to show that a failed save or delete changed
    // nothing. A table missing from this list is not watched: a write to Configurazioni would go
    // unnoticed here.
    QString testo;
    for (const char *tabella : {"TabellaRiparazioni", "TabellaMovimentiArticoli", "TabellaContatti", "TabellaTecnici"})
        testo += Prova::comeTesto(database(), QStringLiteral("SELECT * FROM %1 ORDER BY Indice").arg(tabella));
    return testo;
}

// Gives nearly every field a value of its own, so that one lost or swapped between save and load
// shows up. The repair's and the customer's keys are left for the save to supply; the number is a
// parameter so that two repairs can be stored side by side.
Riparazione completa(qint64 numero = 7)
{
    Riparazione r;
    r.numeroRiparazione = numero;
    r.cliente = "Rossi Elettronica";
    r.data = QDate(2024, 5, 6);
    r.prezzoDocumento = 230;
    r.accontoDocumento = 50;
    r.saldato = "Saldato";
    r.stato = "Chiuso";
    r.telefono = "051 22";
    r.indirizzo = "Via Roma 1";
    r.tipo = "Televisore";
    r.marca = "Gamma";
    r.modello = "G-100";
    r.codice = "SN123";
    r.accessori = "Telecomando";
    r.difetto = "Non si accende";
    r.riparazione = "Sostituito alimentatore";
    r.garanzia = "Si";
    r.inSostituzione = "TV di cortesia";
    r.cellulare = "333 1";
    r.tecnico = "Luca";
    r.durataIntervento = 2;
    r.prezzoDurataIntervento = 60;
    r.fatturato = true;
    r.riferimento = "Rif. 9";
    // The gaps are deliberate: the empty texts must keep their places, or "c" would come back in
    // the second position instead of the third.
    r.campiOpzioni = {"a", "", "c", "", "e"};
    r.checkOpzioni2 = true;
    r.inAbbonamento = true;
    r.percentualeTecnico = 10;
    r.prezzoAdOraTecnico = 5;
    r.compensoDelTecnico = 16;
    r.dataFineRiparazione = QDate(2024, 5, 9);
    r.prezzoAdOraTecnicoAlCliente = 25;
    r.oreTecnico = 2;
    r.prezzoTotaleTecnicoAlCliente = 50;
    // The second row has a price of 0.5, which would be lost if prices were kept as whole numbers,
    // and an empty last field.
    r.articoli = {{0, "Scarico", "ALM", "Alimentatore", 1, 100, "S1"},
                  {0, "Scarico", "VIT", "Viti", 10, 0.5, ""}};
    return r;
}

// Stores the repair; it then names its stored row and customer.
qint64 salvata(Riparazione &r)
{
    const Salvataggio s = salva(database(), r);
    // The QtTest macros leave a failing function with a plain return, which a function returning a
    // value cannot use, so a failed setup aborts the run here.
    if (s.esito != Esito::Registrata)
        qFatal("salvataggio non riuscito");
    // Without the keys a second save of the same object would count as a new repair and meet its
    // own number as already used. Tests that save twice depend on this.
    r.indice = s.indice;
    r.indiceCliente = s.indiceCliente;
    return s.indice;
}
// Lets a temporary be saved. Inside, r is an lvalue, so the call picks the overload above and does
// not recurse. The keys written back vanish with the temporary; just the returned one survives.
qint64 salvata(Riparazione &&r) { return salvata(r); }

} // namespace

// Slots ending in _data supply the rows for the slot of the same name. Tests that need an archive
// open with their own Ambiente and count rows in absolute terms, so they rely on it holding no
// repairs, customers or technicians at the start, and none depends on another having run before.
class TestRiparazione : public QObject {
    Q_OBJECT

private slots:
    // Qt runs this after each test function and data row, even a failed one. A check that fails
    // returns at once and may leave a fault hook installed, which would then throw inside the next
    // test.
    void cleanup() { db::Database::impostaGuasto(nullptr); }

    void salvaERicaricaOgniCampo()
    {
        Ambiente amb;
        Riparazione r = completa();
        const qint64 indice = salvata(r);
        const auto c = carica(database(), indice);
        // The load returns an optional; the check must come before the first dereference.
        QVERIFY(c);
        QCOMPARE(c->numeroRiparazione, 7);
        // The repair was saved without a customer key, so a positive one here means that the save
        // created the customer and linked it.
        QVERIFY(c->indiceCliente > 0);
        QCOMPARE(c->cliente, r.cliente);
        QCOMPARE(c->data, r.data);
        QCOMPARE(c->prezzoDocumento, r.prezzoDocumento);
        QCOMPARE(c->accontoDocumento, r.accontoDocumento);
        QCOMPARE(c->marca, r.marca);
        QCOMPARE(c->difetto, r.difetto);
        QCOMPARE(c->inSostituzione, r.inSostituzione);
        QCOMPARE(c->campiOpzioni, r.campiOpzioni);
        // completa() leaves the first check unset and sets the second, so a swap of the two would
        // show.
        QVERIFY(!c->checkOpzioni1 && c->checkOpzioni2 && c->inAbbonamento && c->fatturato);
        QCOMPARE(c->dataFineRiparazione, r.dataFineRiparazione);
        QCOMPARE(c->prezzoTotaleTecnicoAlCliente, r.prezzoTotaleTecnicoAlCliente);
        QCOMPARE(c->articoli.size(), size_t(2));
        // Looking at the second row by position also checks that the parts come back in the order
        // in which they were entered.
        QCOMPARE(c->articoli[1].descrizioneArticolo, QString("Viti"));
        QCOMPARE(c->articoli[1].prezzo, 0.5);
        // Parts rows carry their order, the repair's date and their kind.
        QCOMPARE(conta("SELECT count(*) FROM TabellaMovimentiArticoli WHERE IndiceAssociatoMovimento = ? "
                       "AND Tipo = 'Riparazione' AND DataMovimento = '2024-05-06' AND IndiceRiga IN (1, 2)",
                       {indice}),
                 2);
        // One repair is stored, so this key cannot exist: a missing row gives an empty optional,
        // not a blank repair.
        QVERIFY(!carica(database(), indice + 100));
    }

    void valoriNullRestanoVuoti()
    {
        Ambiente amb;
        // Inserting directly, without going through the save, leaves the other fields with no
        // value at all. The load has to turn these into zero, an invalid date or false.
        const qint64 indice = database().inserisci("TabellaRiparazioni", {"NumeroRiparazione"}, {3});
        const auto c = carica(database(), indice);
        QVERIFY(c);
        QVERIFY(!c->prezzoDocumento && !c->accontoDocumento && !c->prezzoDurataIntervento && !c->percentualeTecnico);
        QVERIFY(!c->data.isValid() && !c->dataFineRiparazione.isValid());
        QVERIFY(!c->fatturato && !c->inAbbonamento);
    }

    void scorrimento_data()
    {
        // The enum travels as an int, which QtTest can store without a registered metatype; the
        // test casts it back.
        QTest::addColumn<int>("selezione");
        QTest::addColumn<qint64>("da");
        QTest::addColumn<qint64>("atteso"); // 0: none
        QTest::newRow("successiva") << int(Selezione::Successiva) << qint64(3) << qint64(5);
        QTest::newRow("precedente") << int(Selezione::Precedente) << qint64(5) << qint64(3);
        QTest::newRow("oltre l'ultima") << int(Selezione::Successiva) << qint64(8) << qint64(0);
        QTest::newRow("prima della prima") << int(Selezione::Precedente) << qint64(1) << qint64(0);
        // Zero stands before every number used here, so stepping forward from it gives the first
        // repair, 1.
        QTest::newRow("da zero") << int(Selezione::Successiva) << qint64(0) << qint64(1);
        // The starting number need not be stored: 9 is one past the highest, as on a new sheet,
        // and stepping back gives 8.
        QTest::newRow("scheda nuova") << int(Selezione::Precedente) << qint64(9) << qint64(8);
    }

    void scorrimento()
    {
        QFETCH(int, selezione);
        QFETCH(qint64, da);
        QFETCH(qint64, atteso);
        Ambiente amb;
        // Inserted out of order so that number order and key order differ. After 3 must come 5,
        // though 3 is the last numbered row inserted and 5 the first.
        for (qint64 n : {5, 1, 8, 3})
            database().inserisci("TabellaRiparazioni", {"NumeroRiparazione"}, {n});
        // A comparison with NULL is never true in SQL, so a row without a number lies neither
        // above nor below any starting point.
        database().inserisci("TabellaRiparazioni", {"Cliente"}, {"senza numero"});
        const auto r = carica(database(), Selezione(selezione), da);
        // No repair here is numbered 0, so 0 can stand for "none found" in the expected column.
        QCOMPARE(r ? r->numeroRiparazione : 0, atteso);
    }

    void numeroProposto_data()
    {
        QTest::addColumn<QList<qint64>>("numeri");
        QTest::addColumn<qint64>("atteso");
        QTest::newRow("nessuna") << QList<qint64>{} << qint64(1);
        // Highest plus one: 7 gives 8. Counting the rows or filling the first gap would give 4,
        // and following the last one inserted would give 6.
        QTest::newRow("3,7,5") << QList<qint64>{3, 7, 5} << qint64(8);
        // Compared as text, "2" would beat "10" and the proposal would be 3; the numbers have to
        // be compared as numbers.
        QTest::newRow("1,2,10") << QList<qint64>{1, 2, 10} << qint64(11);
    }

    void numeroProposto()
    {
        QFETCH(QList<qint64>, numeri);
        QFETCH(qint64, atteso);
        Ambiente amb;
        for (qint64 n : numeri)
            database().inserisci("TabellaRiparazioni", {"NumeroRiparazione"}, {n});
        // The namespace is spelled out because this slot has the same name and would hide the
        // function under test.
        QCOMPARE(riparazioni::numeroProposto(database()), atteso);
    }

    void controllaObbligatori_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("stato");
        QTest::addColumn<QString>("campo");
        // An empty field name in the last column means that the input is accepted. The refused
        // rows below break one field each, so they say nothing about which error wins when several
        // fields are wrong.
        QTest::newRow("tutto bene") << "06/05/2024" << "Rossi" << "7" << "In Corso" << "";
        QTest::newRow("data errata") << "32/05/2024" << "Rossi" << "7" << "In Corso" << "Data";
        QTest::newRow("cliente vuoto") << "06/05/2024" << "" << "7" << "In Corso" << "Cliente";
        // Spaces pass as a customer but not as a state, as the last row shows: the two fields
        // follow different rules.
        QTest::newRow("cliente di spazi") << "06/05/2024" << "  " << "7" << "In Corso" << "";
        QTest::newRow("numero zero") << "06/05/2024" << "Rossi" << "0" << "In Corso" << "NumeroRiparazione";
        QTest::newRow("numero senza cifre") << "06/05/2024" << "Rossi" << "abc" << "In Corso" << "NumeroRiparazione";
        // Zero and text without digits are refused, while a negative number is accepted, so the
        // rule is "not zero" rather than "positive".
        QTest::newRow("numero negativo") << "06/05/2024" << "Rossi" << "-4" << "In Corso" << "";
        QTest::newRow("stato di spazi") << "06/05/2024" << "Rossi" << "7" << "   " << "Stato";
    }

    void controllaObbligatori()
    {
        QFETCH(QString, data);
        QFETCH(QString, cliente);
        QFETCH(QString, numero);
        QFETCH(QString, stato);
        QFETCH(QString, campo);
        const ErroreCampo e = riparazioni::controllaObbligatori({data, cliente, numero, stato});
        QCOMPARE(e.campo, campo);
        // The state has a message of its own, the other fields share one. With no field at fault
        // the message is not checked.
        if (campo == "Stato")
            QCOMPARE(e.messaggio, QString(MessaggioInserireStato));
        else if (!campo.isEmpty())
            QCOMPARE(e.messaggio, QString(MessaggioCampiObbligatori));
    }

    // Texts are refused before anything is written, never cut; the customer's
    // narrower fields count only when the save writes them.
    void testoTroppoLungo_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<int>("lunghezza");
        QTest::addColumn<bool>("clienteSalvato");
        QTest::addColumn<QString>("casella");
        QTest::addColumn<int>("larghezza");
        // No customer is stored yet, so the save would create one and the customer's width of 50
        // applies to the 60 characters.
        QTest::newRow("indirizzo di un cliente nuovo") << "indirizzo" << 60 << false << "Indirizzo" << 50;
        QTest::newRow("indirizzo cambiato") << "indirizzo" << 60 << true << "Indirizzo" << 50;
        // Same data as the row above, but the address is not marked as changed. The customer's
        // field is then not written, and the repair itself can hold the 60 characters.
        QTest::newRow("indirizzo non toccato") << "indirizzo" << 60 << true << "" << 0;
        // 200 fits and 201 does not: this row and the next pin the limit from both sides.
        QTest::newRow("nome di 200") << "cliente" << 200 << false << "" << 0;
        QTest::newRow("nome di 201") << "cliente" << 201 << false << "Cliente" << 200;
        QTest::newRow("marca di 201") << "marca" << 201 << false << "Marca" << 200;
        // The text goes into campiOpzioni[2], while the reported field is CampoOpzioni3: the array
        // counts from 0, the field names from 1.
        QTest::newRow("opzione di 251") << "opzione" << 251 << false << "CampoOpzioni3" << 250;
    }

    void testoTroppoLungo()
    {
        QFETCH(QString, campo);
        QFETCH(int, lunghezza);
        QFETCH(bool, clienteSalvato);
        QFETCH(QString, casella);
        QFETCH(int, larghezza);
        Ambiente amb;
        Riparazione r = completa();
        if (clienteSalvato)
            r.indiceCliente = database().inserisci("TabellaContatti", {"RagSociale"}, {r.cliente});
        // The changed and the untouched address share all their other inputs, so the row's name
        // decides whether the field is marked.
        if (QTest::currentDataTag() == QLatin1String("indirizzo cambiato"))
            r.campiClienteCambiati = {"Indirizzo"};
        const QString testo(lunghezza, 'x');
        if (campo == "indirizzo")
            r.indirizzo = testo;
        else if (campo == "cliente")
            r.cliente = testo;
        else if (campo == "marca")
            r.marca = testo;
        else
            r.campiOpzioni[2] = testo;
        const Eccedenza e = riparazioni::testoTroppoLungo(database(), r);
        QCOMPARE(e.casella, casella);
        QCOMPARE(e.larghezza, larghezza);
        // Whatever the check lets through must really be stored, so that check and save agree on
        // what fits.
        if (!e)
            QCOMPARE(salva(database(), r).esito, Esito::Registrata);
    }

    void nomeLungoScrittoIntero()
    {
        Ambiente amb;
        Riparazione r = completa();
        r.cliente = QString(120, 'N');
        r.marca = QString(150, 'M');
        const qint64 indice = salvata(r);
        // Read without a condition because the save has created the one customer in the archive.
        // The name must be whole both here and in the repair.
        QCOMPARE(database().scalare("SELECT RagSociale FROM TabellaContatti").toString(), r.cliente);
        QCOMPARE(carica(database(), indice)->marca, r.marca);
        QCOMPARE(carica(database(), indice)->cliente, r.cliente);
    }

    void sovrascritturaEStessoNumero()
    {
        Ambiente amb;
        Riparazione r = completa();
        r.indice = salvata(r);
        // Saving over a stored repair under its own number is not a clash; it asks for
        // confirmation first.
        QCOMPARE(verificaSalvataggio(database(), r), Esito::DaConfermare);
        // The reload gives r the keys of its stored parts. Dropping the last part must then remove
        // its row, leaving one of the two.
        r = *carica(database(), r.indice);
        r.articoli.pop_back();
        r.stato = "Consegnato";
        QCOMPARE(salva(database(), r).indice, r.indice);
        QCOMPARE(conta("SELECT count(*) FROM TabellaRiparazioni"), 1);
        QCOMPARE(conta("SELECT count(*) FROM TabellaMovimentiArticoli"), 1);

        // Another repair's number is refused, before and inside the write.
        Riparazione altra = completa(8);
        altra.cliente = r.cliente;
        // Without this key the save would stop at the customer's name, which is already stored,
        // before the number could be tested.
        altra.indiceCliente = r.indiceCliente;
        altra.indice = salvata(altra);
        // Stored as 8, it now asks for 7, which r still holds.
        altra.numeroRiparazione = 7;
        QCOMPARE(verificaSalvataggio(database(), altra), Esito::NumeroUsato);
        const QString prima = istantanea();
        QCOMPARE(salva(database(), altra).esito, Esito::NumeroUsato);
        QCOMPARE(istantanea(), prima);

        // A repair deleted meanwhile is stored again as a new one.
        QVERIFY(elimina(database(), r.indice));
        // The deleted row has freed number 7 and there is nothing left to overwrite, so neither
        // the clash nor the confirmation applies.
        QCOMPARE(verificaSalvataggio(database(), r), Esito::Pronta);
        const Salvataggio s = salva(database(), r);
        // r still carries the deleted row's key; the valid one is in the result of the save.
        QVERIFY(s.indice != r.indice);
        QCOMPARE(conta("SELECT count(*) FROM TabellaRiparazioni WHERE NumeroRiparazione = 7"), 1);
    }

    // The repair as its save stored it, known without reading it back: its keys, its rows'
    // keys and the archive's mark as a load would give them, on a new repair, on a stored one
    // with a row added, and on one deleted meanwhile and stored anew (every row added again).
    void comeRegistrataSenzaRileggere_data()
    {
        QTest::addColumn<int>("caso");
        QTest::newRow("nuova") << 0;
        QTest::newRow("memorizzata, una riga in piu'") << 1;
        QTest::newRow("cancellata e registrata di nuovo") << 2;
    }
    void comeRegistrataSenzaRileggere()
    {
        QFETCH(int, caso);
        Ambiente amb;
        Riparazione r = completa();
        // The repair as last loaded, against which the save is made. It stays empty for a new
        // repair, which has no earlier state.
        std::optional<Riparazione> base;
        core::Scelte scelte;
        if (caso > 0) {
            salvata(r);
            base = carica(database(), r.indice);
            // Starting from the loaded copy keeps the difference to exactly one added part and one
            // customer field marked as changed.
            r = *base;
            r.articoli.push_back({0, "Scarico", "CVO", "Cavo", 1, 5, ""});
            r.campiClienteCambiati = {"InfoTel"};
        }
        if (caso == 2) {
            QVERIFY(elimina(database(), r.indice));
            // Set only for the repair deleted in the meantime, which has to be stored whole under
            // a new key.
            scelte.ancoraIntera = true;
        }
        const Salvataggio s = salva(database(), base, r, scelte);
        QCOMPARE(s.esito, Esito::Registrata);
        QVERIFY(!s.altrui);
        const Riparazione registrata = comeRegistrata(r, s);
        const auto letta = carica(database(), s.indice);
        QVERIFY(letta);
        QCOMPARE(registrata.indice, letta->indice);
        QCOMPARE(registrata.indiceCliente, letta->indiceCliente);
        QVERIFY(registrata.versione == letta->versione);
        // The marked customer fields have been written by now; left marked, they would be written
        // again at the next save.
        QVERIFY(registrata.campiClienteCambiati.isEmpty());
        // Keys are collected in row order, so the comparison catches a key given to the wrong part
        // as well as a missing one.
        const auto chiavi = [](const Riparazione &x) {
            QList<qint64> v;
            for (const auto &a : x.articoli)
                v << a.indice;
            return v;
        };
        QCOMPARE(chiavi(registrata), chiavi(*letta));
        // Two parts from completa(), plus the cable in the stored cases. The fixed count keeps two
        // equally incomplete lists from passing as equal.
        QCOMPARE(int(letta->articoli.size()), caso == 0 ? 2 : 3);
    }

    void nomeDiUnAltroCliente()
    {
        Ambiente amb;
        database().inserisci("TabellaContatti", {"RagSociale"}, {"Bianchi"});
        Riparazione r = completa();
        r.cliente = "bianchi"; // the engine compares text without case
        // The repair has no customer key, so a name already stored is reported instead of being
        // linked silently or added a second time.
        QCOMPARE(verificaSalvataggio(database(), r), Esito::ClienteEsistente);
        QCOMPARE(salva(database(), r).esito, Esito::ClienteEsistente);
        QCOMPARE(conta("SELECT count(*) FROM TabellaRiparazioni"), 0);
    }

    // Only the customer fields the sheet changed reach a stored customer.
    void clienteScrittoSoloNeiCampiCambiati()
    {
        Ambiente amb;
        // Address, phone and mobile all differ from those in completa(), so any field written over
        // shows. Of the three, the phone alone may change, from 999 to 051 22.
        const qint64 cliente = database().inserisci("TabellaContatti", {"RagSociale", "Indirizzo", "InfoTel", "InfoCell"},
                                                    {"Rossi Elettronica", "Via Nuova 5", "999", "888"});
        Riparazione r = completa();
        r.indiceCliente = cliente;
        r.campiClienteCambiati = {"InfoTel"};
        salvata(r);
        const db::Risultato righe = database().query("SELECT * FROM TabellaContatti");
        const db::Riga c = righe.prima();
        QCOMPARE(c.testo("Indirizzo"), QString("Via Nuova 5"));
        QCOMPARE(c.testo("InfoTel"), r.telefono);
        QCOMPARE(c.testo("InfoCell"), QString("888"));
    }

    void tecnicoNuovoAggiuntoUnaVolta()
    {
        Ambiente amb;
        Riparazione r = completa();
        r.indice = salvata(r);
        salvata(r);
        // The second save meets a name already stored and must not add it again. A technician
        // added this way gets an empty Tipo, not NULL.
        QCOMPARE(conta("SELECT count(*) FROM TabellaTecnici WHERE Tecnico = 'Luca' AND Tipo = ''"), 1);
        // An empty name must not become a technician: the count stays at 1.
        r.tecnico = "";
        salvata(r);
        QCOMPARE(conta("SELECT count(*) FROM TabellaTecnici"), 1);
    }

    // A failure before any statement of the save leaves everything as it was.
    void guastoInOgniIstruzioneDelSalvataggio()
    {
        Ambiente amb;
        Riparazione r = completa();
        r.indice = salvata(r);
        // A movement of another kind that shares the repair's key. It belongs to the snapshot, so
        // touching it would show as a change.
        database().inserisci("TabellaMovimentiArticoli", {"IndiceAssociatoMovimento", "Tipo"}, {r.indice, "Intervento"});
        // Address, technician and a removed part together make the save write to the customer,
        // technician and parts tables, so that faults strike in each.
        r.indirizzo = "Via Po 4";
        r.campiClienteCambiati = {"Indirizzo"};
        r.tecnico = "Nuovo";
        r.articoli.pop_back();
        // The k-th statement fails, for every k until the save runs through.
        const int k = Prova::guastoInOgniIstruzione([&] { salva(database(), r); }, istantanea);
        // Guards against a test that passes after hardly any statement has been made to fail.
        QVERIFY(k >= 8);
        // The last round ran without a fault, so its changes must now be in the archive.
        QCOMPARE(carica(database(), r.indice)->tecnico, QString("Nuovo"));
    }

    void eliminaSoloLaRiparazioneESuoiPezzi()
    {
        Ambiente amb;
        const qint64 indice = salvata(completa());
        // Same key, different kind: deleting by key alone would take this row too.
        database().inserisci("TabellaMovimentiArticoli", {"IndiceAssociatoMovimento", "Tipo"}, {indice, "Intervento"});
        const QString prima = istantanea();

        for (int k = 0; k < 4; ++k) {
            int n = 0;
            // The hook counts calls from 0 and throws at number k. It holds n by reference, so it
            // must be removed before n goes out of scope at the end of the round.
            db::Database::impostaGuasto([&](const QString &) {
                if (n++ == k)
                    throw db::DbError(db::ErroreGenerico, "guasto di prova");
            });
            try {
                elimina(database(), indice);
            } catch (const db::DbError &) {
            }
            // Removed before the snapshot, whose own queries would otherwise pass through the hook
            // as well.
            db::Database::impostaGuasto(nullptr);
            // A delete of three statements leaves n at 3 in the round k = 3: the fault never
            // struck and the delete is complete. When it does strike, n is at least k + 1.
            if (n <= k)
                break; // fewer statements than k: the delete ran through
            QCOMPARE(istantanea(), prima);
        }
        // Covers both ways out of the loop: after a break the repair is already gone and the
        // delete returns false; if every round failed, this call does the deleting.
        QVERIFY(elimina(database(), indice) || !esiste(database(), indice));
        QCOMPARE(conta("SELECT count(*) FROM TabellaRiparazioni"), 0);
        QCOMPARE(conta("SELECT count(*) FROM TabellaMovimentiArticoli WHERE Tipo = 'Intervento'"), 1);
        QCOMPARE(conta("SELECT count(*) FROM TabellaMovimentiArticoli WHERE Tipo = 'Riparazione'"), 0);
        // Deleting a repair that is not there returns false and does not throw.
        QVERIFY(!elimina(database(), indice));
    }

    void listeDeiValori()
    {
        Ambiente amb;
        const auto riga = [](const QVariant &marca, const QVariant &modello, const QVariant &stato,
                             const QVariant &accessori) {
            database().inserisci("TabellaRiparazioni", {"Marca", "Modello", "Stato", "Accessori"},
                                 {marca, modello, stato, accessori});
        };
        riga("Alfa", "A1", "In Corso", "");
        riga("Gamma", "G1", "chiuso", QVariant());
        riga("Beta", "B1", "In attesa", "Borsa");
        riga("beta", "B2", "Consegnato", QVariant());
        riga("Dell'Orto", "D1", QVariant(), QVariant());
        riga("Dell'Orto", "D2", "Consegnato", QVariant());
        database().inserisci("TabellaTecnici", {"Tecnico", "Tipo"}, {"Anna", "Interventi"});
        database().inserisci("TabellaTecnici", {"Tecnico", "Tipo"}, {"Bruno", "Riparazioni"});
        database().inserisci("TabellaTecnici", {"Tecnico", "Tipo"}, {"Carla", ""});
        database().inserisci("TabellaTecnici", {"Tecnico", "Tipo"}, {"Dario", QVariant()});

        QStringList marche = lista(database(), Lista::Marche);
        // Six rows give four makes: "Beta" and "beta" count as one, and Dell'Orto appears twice.
        // The order is descending.
        QCOMPARE(marche.size(), 4);
        QCOMPARE(marche.at(0), QString("Gamma"));
        QCOMPARE(marche.at(1), QString("Dell'Orto"));
        // Either spelling may stand for the pair, so case is ignored here.
        QCOMPARE(marche.at(2).toLower(), QString("beta"));
        QCOMPARE(marche.at(3), QString("Alfa"));
        // An empty text counts as a value and is listed; NULL is not.
        QCOMPARE(lista(database(), Lista::Accessori), QStringList({"Borsa", ""}));
        // In Corso and Chiuso lead, and the stored "chiuso" does not appear a second time; the
        // other states follow in descending order. A purely descending list would put Chiuso last.
        QCOMPARE(lista(database(), Lista::Stati), QStringList({"In Corso", "Chiuso", "In attesa", "Consegnato"}));
        // Technicians of kind Riparazioni or with an empty kind are listed; Anna, of kind
        // Interventi, and Dario, whose kind is NULL, are left out.
        QCOMPARE(lista(database(), Lista::Tecnici), QStringList({"Carla", "Bruno"}));
        // The apostrophe would end a quoted SQL text early if the make were pasted into the
        // statement as it stands.
        QCOMPARE(lista(database(), Lista::Modelli, QString("Dell'Orto")), QStringList({"D2", "D1"}));
        QCOMPARE(lista(database(), Lista::Modelli, QString("Zeta")), QStringList());
        QCOMPARE(lista(database(), Lista::Modelli).size(), 6);
        // None of the rows above sets Cliente, and NULL does not become an entry.
        QCOMPARE(lista(database(), Lista::Clienti), QStringList());
    }

    // The lists read the indexes, never the whole table.
    void listeSenzaScansione()
    {
        Ambiente amb;
        const QStringList campi = {"Cliente", "Marca", "Garanzia", "Tipo", "Accessori", "Modello", "Stato"};
        for (const QString &campo : campi) {
            // Asking for the highest value below a given one, again and again with the last
            // answer, walks the distinct values downwards. With an index each step is a lookup.
            // EXPLAIN QUERY PLAN returns the plan without running the query.
            const db::Risultato piano = database().query(
                QStringLiteral("EXPLAIN QUERY PLAN SELECT max(%1) FROM TabellaRiparazioni WHERE %1 < 'x'").arg(campo));
            QString testo;
            // The last column of each plan row holds the readable description of the step.
            for (const auto &r : piano.righe)
                testo += r.last().toString() + ' ';
            QVERIFY2(testo.contains("INDEX") && !testo.contains("SCAN TabellaRiparazioni"), qPrintable(testo));
        }
    }

    void nomiEDettagliDelleOpzioni()
    {
        Ambiente amb;
        // Starts without any settings row, to show that the captions then read as empty and that
        // the first renaming creates the row.
        database().esegui("DELETE FROM Configurazioni");
        QCOMPARE(nomiOpzioni(database()).campi[0], QString());
        rinominaOpzione(database(), "NomeCampoOpzioni2", "Colore");
        QCOMPARE(conta("SELECT count(*) FROM Configurazioni"), 1);
        rinominaOpzione(database(), "CheckOpzioni1", "Urgente");
        // The second renaming must update the row made by the first, not add another.
        QCOMPARE(conta("SELECT count(*) FROM Configurazioni"), 1);
        const NomiOpzioni n = nomiOpzioni(database());
        // NomeCampoOpzioni2 lands in campi[1] and CheckOpzioni1 in caselle[0]: field names count
        // from 1, the arrays from 0.
        QCOMPARE(n.campi[1], QString("Colore"));
        QCOMPARE(n.caselle[0], QString("Urgente"));
        // A name that is not one of the captions is refused with an exception, so a renaming
        // cannot overwrite the row's key.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, rinominaOpzione(database(), "Indice", "x"));

        Riparazione r = completa();
        // Clears the option texts, the second check and the subscription set by completa(), so
        // that no detail remains; one flag alone then brings them back.
        r.campiOpzioni = {};
        r.checkOpzioni2 = false;
        r.inAbbonamento = false;
        r.indice = salvata(r);
        QVERIFY(!haDettagli(*riparazioni::carica(database(), r.indice)));
        r.inAbbonamento = true;
        salvata(r);
        QVERIFY(haDettagli(*riparazioni::carica(database(), r.indice)));
    }

    // Two workstations storing new repairs at once never share a number.
    void dueProcessiSalvanoNumeriDiversi()
    {
        Ambiente amb;
        const QString percorso = amb.percorsoArchivio();
        // The path is read first, then the archive is closed, so that this process holds no
        // connection while the two helpers write.
        database().chiudi();
        const QString programma = qEnvironmentVariable("BREVANTO_TEST_BIN") + "/helper_riparazioni_salva";
        QVERIFY2(QFileInfo::exists(programma), qPrintable(programma));
        const int perProcesso = 15;
        QProcess a, b;
        // Both are started before either is waited for; waiting inside this loop would run them
        // one after the other and prove nothing.
        for (QProcess *p : {&a, &b})
            p->start(programma, {percorso, QString::number(perProcesso), p == &a ? "A" : "B"});
        for (QProcess *p : {&a, &b}) {
            p->waitForFinished(120000);
            // The state is checked instead of the result of the wait, which is also false when the
            // process had already finished.
            QCOMPARE(p->state(), QProcess::NotRunning);
            QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
        }
        database().apri(percorso);
        // Two processes with 15 repairs each: 30 rows show that no save was lost, and 30 distinct
        // numbers that none was given twice.
        QCOMPARE(conta("SELECT count(*) FROM TabellaRiparazioni"), 2 * perProcesso);
        QCOMPARE(conta("SELECT count(DISTINCT NumeroRiparazione) FROM TabellaRiparazioni"), 2 * perProcesso);
    }
};

// Runs with a core application, so no display is needed. The moc file included after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestRiparazione)
#include "tst_riparazione.moc"
