/*
 * Checks the customer cards: saving, the rules on names and price lists, deletion, the searches by
 * name, and the lists of jobs, contracts, expiries and rentals shown for one customer. Each test
 * starts from an empty archive, adds its rows either through the register or straight into the
 * tables, and compares what the functions return with what is stored. Direct inserts are used
 * where a test needs values that a normal save would not write, such as a Null name or list number
 * 0. One test starts two other processes on the same database file to check that simultaneous
 * edits do not undo each other.
 */
#include "ArchivioProva.h"
#include "contatti/Clienti.h"

#include <QProcess>

using namespace contatti;

class TestClienti : public QObject {
    Q_OBJECT

    std::unique_ptr<prova::Archivio> archivio;
    db::Database &db() { return db::Database::istanza(); }

    // Adds a service call or a repair straight into its table. saldato is a QVariant, so the
    // caller decides what is stored, including empty text.
    qint64 lavoro(const QString &tabella, int numero, qint64 cliente, const QVariant &saldato, int abbonamento)
    {
        // The two tables differ in the name of the number column. Any table other than
        // TabellaInterventi is taken to be the repairs.
        const QString campoNumero = tabella == QLatin1String("TabellaInterventi") ? QStringLiteral("NumeroIntervento")
                                                                                 : QStringLiteral("NumeroRiparazione");
        return db().inserisci(tabella,
                              {campoNumero, QStringLiteral("Data"), QStringLiteral("IndiceCliente"),
                               QStringLiteral("Saldato"), QStringLiteral("Stato"), QStringLiteral("InAbbonamento")},
                              {numero, QStringLiteral("2024-01-10"), cliente, saldato, QStringLiteral("In Corso"),
                               abbonamento});
    }

private slots:
    void init() { archivio = std::make_unique<prova::Archivio>(); }
    // These tests install no database fault, so dropping the archive is enough.
    void cleanup() { archivio.reset(); }

    // Two workstations editing different fields of one customer, each loading and
    // saving 50 times: every field ends with its owner's last save.
    void dueStazioniCampiDiversi()
    {
        const qint64 k = archivio->cliente(QStringLiteral("Rossi"));
        // The helpers are separate processes and cannot share this connection, so they are given
        // the file's path to open it themselves.
        const QString percorso = db().percorso();
        // The folder of the helper comes from the environment. If the variable is not set, the
        // path starts at the root, and the check on the next line stops the test and shows that
        // path.
        const QString programma = qEnvironmentVariable("BREVANTO_TEST_BIN") + "/helper_contatti_cliente";
        QVERIFY2(QFileInfo::exists(programma), qPrintable(programma));
        QProcess a, b;
        // Both processes are started before either is waited for, so that their loads and saves
        // overlap.
        a.start(programma, {percorso, QString::number(k), QStringLiteral("Indirizzo"), QStringLiteral("50")});
        b.start(programma, {percorso, QString::number(k), QStringLiteral("Citta"), QStringLiteral("50")});
        for (QProcess *p : {&a, &b}) {
            // Waits up to 120000 ms, two minutes, for each process. The second keeps running while
            // the first is awaited.
            QVERIFY(p->waitForFinished(120000));
            // The helper's error output becomes the failure message, since its own checks cannot
            // be seen from this process.
            QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0, p->readAllStandardError().constData());
        }
        const auto c = caricaCliente(db(), k);
        // Each field must hold the last of its 50 saves. If a save wrote the whole card as loaded,
        // one process could put back an old value of the field the other is editing.
        QCOMPARE(c->indirizzo, QStringLiteral("Indirizzo 50"));
        QCOMPARE(c->citta, QStringLiteral("Citta 50"));
        // Neither process edits the name, so it must come through the hundred saves unchanged.
        QCOMPARE(c->ragSociale, QStringLiteral("Rossi"));
    }

    void registraNuovoECarica()
    {
        Cliente c;
        c.cognome = QStringLiteral("Rossi");
        c.nome = QStringLiteral("Mario");
        c.indirizzo = QStringLiteral("Via Roma 1");
        c.infoNote = QStringLiteral("riga 1\nriga 2");
        c.numeroListino = QStringLiteral("2");
        // The check also completes the card: with no customer name given, it writes one made of
        // surname and name into c, as the next line shows.
        QVERIFY(riuscito(controllaCliente(db(), c)));
        QCOMPARE(c.ragSociale, QStringLiteral("Rossi Mario"));
        const Salvataggio e = registraCliente(db(), c);
        QVERIFY(riuscito(e));
        QVERIFY(e.indice > 0);
        const auto letto = caricaCliente(db(), e.indice);
        QVERIFY(letto);
        QCOMPARE(letto->ragSociale, QStringLiteral("Rossi Mario"));
        QCOMPARE(letto->indirizzo, QStringLiteral("Via Roma 1"));
        // The line break inside the note must survive being stored and read back.
        QCOMPARE(letto->infoNote, QStringLiteral("riga 1\nriga 2"));
        // List 2 reads back although no such list is stored. Only a stored 0 depends on the list
        // existing, as listinoVuotoENonNumerico() shows.
        QCOMPARE(letto->numeroListino, QStringLiteral("2"));
        QCOMPARE(letto->piva, QString()); // stored as an empty text
        // A key with no row gives an empty result, so callers have to test it before they
        // dereference it.
        QVERIFY(!caricaCliente(db(), e.indice + 1));
    }

    void ragSocialeDaNomi_data()
    {
        QTest::addColumn<QString>("rag");
        QTest::addColumn<QString>("cognome");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("attesa");
        // A missing part leaves no stray space: the name alone gives "Mario" and the surname alone
        // "Rossi", while both are joined by one space.
        QTest::newRow("solo nome") << "" << "" << "Mario" << "Mario";
        QTest::newRow("solo cognome") << "" << "Rossi" << "" << "Rossi";
        QTest::newRow("cognome e nome") << "" << "Rossi" << "Mario" << "Rossi Mario";
        // A customer name that was typed in wins, and surname and name are then left out of it.
        QTest::newRow("ragione sociale data") << "ACME" << "Rossi" << "Mario" << "ACME";
    }
    void ragSocialeDaNomi()
    {
        QFETCH(QString, rag);
        QFETCH(QString, cognome);
        QFETCH(QString, nome);
        QFETCH(QString, attesa);
        Cliente c;
        c.ragSociale = rag;
        c.cognome = cognome;
        c.nome = nome;
        QCOMPARE(ragSocialeDaSalvare(c), attesa);
    }

    void campiObbligatori()
    {
        Cliente c;
        // Only an address is given, so there is nothing from which a customer name could be made.
        // The save is refused before any row is written.
        c.indirizzo = QStringLiteral("Via Roma");
        const Salvataggio e = registraCliente(db(), c);
        QVERIFY(!riuscito(e));
        QCOMPARE(e.messaggi, QStringList{MsgCampiObbligatori});
        QCOMPARE(db().scalare(QStringLiteral("SELECT COUNT(*) FROM TabellaContatti")).toInt(), 0);
    }

    // Names are stored whole, the customer name up to its 200 characters.
    void nomeLungoScrittoIntero()
    {
        Cliente c;
        // Name and surname are filled with different letters, so a value cut short or stored in
        // the wrong column would show.
        c.ragSociale = QString(200, QLatin1Char('A'));
        c.cognome = QString(50, QLatin1Char('B'));
        const Salvataggio e = registraCliente(db(), c);
        QVERIFY(riuscito(e));
        QCOMPARE(caricaCliente(db(), e.indice)->ragSociale, QString(200, QLatin1Char('A')));
        QCOMPARE(caricaCliente(db(), e.indice)->cognome, QString(50, QLatin1Char('B')));
    }

    void nomeGiaUsato()
    {
        Cliente primo;
        primo.ragSociale = QStringLiteral("Bianchi Srl");
        const qint64 indice = registraCliente(db(), primo).indice;

        Cliente altro;
        // Differs from the stored name only in case, which still counts as the same name.
        altro.ragSociale = QStringLiteral("BIANCHI SRL");
        QCOMPARE(controllaCliente(db(), altro).messaggi, QStringList{MsgRagioneSocialeUsata});
        // The save runs the check again by itself, so a caller that has not called
        // controllaCliente() cannot store a duplicate.
        QCOMPARE(registraCliente(db(), altro).messaggi, QStringList{MsgRagioneSocialeUsata});
        QCOMPARE(db().scalare(QStringLiteral("SELECT COUNT(*) FROM TabellaContatti")).toInt(), 1);

        // The stored customer keeps its own name and is updated in place.
        primo.indice = indice;
        primo.infoTel = QStringLiteral("051 123");
        QVERIFY(esisteCliente(db(), indice));
        // With its key set, the card is compared with the other customers only. Otherwise its own
        // row would make its name look used and no customer could be saved twice.
        const Salvataggio e = registraCliente(db(), primo);
        QVERIFY(riuscito(e));
        QCOMPARE(e.indice, indice);
        QCOMPARE(caricaCliente(db(), indice)->infoTel, QStringLiteral("051 123"));
        QCOMPARE(db().scalare(QStringLiteral("SELECT COUNT(*) FROM TabellaContatti")).toInt(), 1);
    }

    // An empty list box stores Null; a stored 0 reads as no list unless a list 0
    // exists; a list number that is no whole number is refused.
    void listinoVuotoENonNumerico()
    {
        Cliente c;
        c.ragSociale = QStringLiteral("Verdi");
        const qint64 indice = registraCliente(db(), c).indice;
        // Asked of the column itself, because a loaded card shows an empty text for Null and for
        // an unused 0 alike.
        QVERIFY(db().scalare(QStringLiteral("SELECT NumeroListino FROM TabellaContatti WHERE Indice = ?"), {indice})
                    .isNull());
        c.indice = indice;
        // The first value is a whole number but does not fit in 32 bits, the second ends in a
        // letter and the third is a fraction. The refusal also holds for a customer already
        // stored.
        for (const char *testo : {"99999999999", "2a", "1,5"}) {
            c.numeroListino = QString::fromLatin1(testo);
            QCOMPARE(registraCliente(db(), c).messaggi, QStringList{MsgListinoNonValido});
        }
        // Added without a list and without a first name. Those Null columns must load as empty
        // text.
        const qint64 conNull = archivio->cliente(QStringLiteral("Neri"));
        const auto letto = caricaCliente(db(), conNull);
        QCOMPARE(letto->numeroListino, QString());
        QCOMPARE(letto->nome, QString());

        db().esegui(QStringLiteral("UPDATE TabellaContatti SET NumeroListino = 0 WHERE Indice = ?"), {indice});
        QCOMPARE(caricaCliente(db(), indice)->numeroListino, QString());
        // One row with number 0 is enough for list 0 to exist. The customer's stored value has not
        // changed, yet it now reads "0", so loading a card also depends on the price lists.
        db().inserisci(QStringLiteral("TabellaListino"), {QStringLiteral("IndiceArticolo"), QStringLiteral("NumeroListino")},
                       {1, 0});
        QCOMPARE(caricaCliente(db(), indice)->numeroListino, QStringLiteral("0"));
    }

    void numeriListinoDalPiuAlto()
    {
        // The number 3 is stored twice but returned once: 1, 3, 2, 3 gives 3, 2, 1.
        for (int n : {1, 3, 2, 3})
            db().inserisci(QStringLiteral("TabellaListino"), {QStringLiteral("IndiceArticolo"), QStringLiteral("NumeroListino")},
                           {1, n});
        QCOMPARE(numeriListino(db()), (QStringList{"3", "2", "1"}));
    }

    void cancellazione()
    {
        QCOMPARE(eliminaCliente(db(), 0).messaggi, QStringList{MsgSelezionareScheda});
        QVERIFY(!riuscito(controllaCancellazioneCliente(0)));

        const qint64 bloccato = archivio->cliente(QStringLiteral("Con tutto"));
        db().inserisci(QStringLiteral("TabellaContrattiAssistenza"), {QStringLiteral("IndiceCliente")}, {bloccato});
        // The owner is empty, so this piece is in nobody's current list. The customer is found
        // through IndiceAssociatoMovimento and the history still blocks the deletion.
        db().inserisci(QStringLiteral("TabellaMovimentiArticoli"),
                       {QStringLiteral("IndiceAssociatoMovimento"), QStringLiteral("Tipo"), QStringLiteral("Proprietario")},
                       {bloccato, QStringLiteral("Apparecchiature"), QString()}); // history row counts too
        const Salvataggio e = eliminaCliente(db(), bloccato);
        QVERIFY(!riuscito(e));
        // The reasons come back together, contracts first, so the user sees at once what has to be
        // removed.
        QCOMPARE(e.messaggi, (QStringList{MsgContrattiAssociati, MsgApparecchiatureAssociate}));
        QVERIFY(esisteCliente(db(), bloccato));

        // A part of a service call with the same number is not equipment.
        const qint64 libero = archivio->cliente(QStringLiteral("Libero"));
        db().inserisci(QStringLiteral("TabellaMovimentiArticoli"),
                       {QStringLiteral("IndiceAssociatoMovimento"), QStringLiteral("Tipo")},
                       {libero, QStringLiteral("Intervento")});
        // impedimentiCancellazione() gives the reasons against a deletion, and an empty list means
        // that it may go ahead.
        QVERIFY(impedimentiCancellazione(db(), libero).isEmpty());
        QVERIFY(riuscito(eliminaCliente(db(), libero)));
        QVERIFY(!esisteCliente(db(), libero));
        // Deleting the same customer again is reported as not found, which differs from the
        // message for key 0, where none is selected.
        QCOMPARE(eliminaCliente(db(), libero).messaggi, QStringList{MsgSchedaNonTrovata});
    }

    void ricercaPerNome()
    {
        archivio->cliente(QStringLiteral("Alfa"));
        archivio->cliente(QStringLiteral("bravo"));
        archivio->cliente(QStringLiteral("Charlie"));
        archivio->cliente(QStringLiteral("D'Angelo"));
        // From the typed text onwards, case ignored, in name order.
        auto voci = cercaClienti(db(), CampoNome::RagSociale, QStringLiteral("B"));
        // "B" gives bravo, Charlie and D'Angelo. Alfa sorts before the typed text and is left out,
        // while the later names need not begin with it.
        QCOMPARE(voci.size(), size_t(3));
        QCOMPARE(voci[0].testo, QStringLiteral("bravo"));
        QCOMPARE(voci[2].testo, QStringLiteral("D'Angelo"));
        // An apostrophe is just a character of the text.
        voci = cercaClienti(db(), CampoNome::RagSociale, QStringLiteral("D'"));
        // Only D'Angelo is left because no other name sorts after it, not because the others fail
        // to match.
        QCOMPARE(voci.size(), size_t(1));
        QVERIFY(voci[0].indice > 0);
        // Empty: the first customers; past the last name: nothing.
        QCOMPARE(cercaClienti(db(), CampoNome::RagSociale, QString()).size(), size_t(4));
        QVERIFY(cercaClienti(db(), CampoNome::RagSociale, QStringLiteral("zz")).empty());
    }

    void ricercaCognomeENome()
    {
        db().inserisci(QStringLiteral("TabellaContatti"),
                       {QStringLiteral("RagSociale"), QStringLiteral("Cognome"), QStringLiteral("Nome")},
                       {QStringLiteral("Rossi Mario"), QStringLiteral("Rossi"), QStringLiteral("Mario")});
        db().inserisci(QStringLiteral("TabellaContatti"), {QStringLiteral("RagSociale"), QStringLiteral("Cognome")},
                       {QStringLiteral("Russo"), QStringLiteral("Russo")});
        auto voci = cercaClienti(db(), CampoNome::Cognome, QStringLiteral("R"));
        QCOMPARE(voci.size(), size_t(2));
        // A search by surname shows the first name after a dash, so that customers with the same
        // surname can be told apart.
        QCOMPARE(voci[0].testo, QStringLiteral("Rossi - Mario"));
        // The dash stays when there is no first name, here Null in the table, so the text ends
        // with a separator and a space.
        QCOMPARE(voci[1].testo, QStringLiteral("Russo - "));
        voci = cercaClienti(db(), CampoNome::Nome, QStringLiteral("m"));
        // Searching by first name turns the two parts round. Russo has no first name and does not
        // appear.
        QCOMPARE(voci.size(), size_t(1));
        QCOMPARE(voci[0].testo, QStringLiteral("Mario - Rossi"));
    }

    void ricercaAlPiu99()
    {
        // One transaction holds the 120 inserts, so they are not committed one by one. It is
        // confirmed before the search runs.
        db::Transazione t(db());
        for (int i = 0; i < 120; ++i)
            archivio->cliente(QStringLiteral("Cliente %1").arg(i, 3, 10, QLatin1Char('0')));
        t.conferma();
        const auto voci = cercaClienti(db(), CampoNome::RagSociale, QString());
        // Of 120 customers the first 99 in name order are returned, that is 000 to 098.
        QCOMPARE(voci.size(), size_t(99));
        QCOMPARE(voci.front().testo, QStringLiteral("Cliente 000"));
    }

    void lavoriDelCliente()
    {
        const qint64 c = archivio->cliente(QStringLiteral("Uno"));
        // Service calls 5 and 9 belong to the customer, 7 to another and 3 to customer 0. Repairs
        // 2 and 4 are both his, but only 2 is under subscription.
        lavoro(QStringLiteral("TabellaInterventi"), 5, c, QStringLiteral("Saldato"), 0);
        lavoro(QStringLiteral("TabellaInterventi"), 9, c, QString(), 1);
        lavoro(QStringLiteral("TabellaInterventi"), 7, c + 1, QString(), 1);
        lavoro(QStringLiteral("TabellaInterventi"), 3, 0, QString(), 0);
        lavoro(QStringLiteral("TabellaRiparazioni"), 2, c, QString(), 1);
        lavoro(QStringLiteral("TabellaRiparazioni"), 4, c, QString(), 0);

        // With the last argument false, the list does not look at the subscription: 5 has none and
        // 9 has one, and both are there.
        auto r = lavoriCliente(db(), c, TipoLavori::Interventi, false);
        QCOMPARE(r.conta(), 2);
        QCOMPARE(r.riga(0)[1].toInt(), 9); // newest number first
        QCOMPARE(r.campi.size(), 5);
        // With true, only jobs under subscription remain, so repair 4 drops out.
        r = lavoriCliente(db(), c, TipoLavori::Riparazioni, true);
        QCOMPARE(r.conta(), 1);
        QCOMPARE(r.riga(0)[1].toInt(), 2);
        QCOMPARE(lavoriCliente(db(), c, TipoLavori::Riparazioni, false).conta(), 2);
        // No customer shown: the jobs stored with customer 0.
        QCOMPARE(lavoriCliente(db(), 0, TipoLavori::Interventi, false).conta(), 1);
    }

    void cellaSaldato_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<int>("colore");
        // The colour goes through the table as an int, so the enumeration need not be made known
        // to Qt's type system.
        QTest::newRow("saldato") << "Saldato" << "Saldato" << int(ColoreSaldato::Verde);
        // Empty text is shown as "Non Saldato" in red, exactly like the written-out value.
        QTest::newRow("vuoto") << "" << "Non Saldato" << int(ColoreSaldato::Rosso);
        QTest::newRow("non saldato") << "Non Saldato" << "Non Saldato" << int(ColoreSaldato::Rosso);
        // The comparison is case-sensitive. A lower-case "saldato" is shown as it stands and
        // without a colour, like any other unknown text.
        QTest::newRow("minuscolo") << "saldato" << "saldato" << int(ColoreSaldato::Nessuno);
        QTest::newRow("altro") << "Acconto" << "Acconto" << int(ColoreSaldato::Nessuno);
    }
    void cellaSaldato()
    {
        QFETCH(QString, stored);
        QFETCH(QString, testo);
        QFETCH(int, colore);
        // The namespace is needed here: inside the class the plain name means this test slot,
        // which hides the function being tested.
        const auto cella = contatti::cellaSaldato(stored);
        QCOMPARE(cella.testo, testo);
        QCOMPARE(int(cella.colore), colore);
    }

    void contrattiScadenzeNoleggi()
    {
        const qint64 c = archivio->cliente(QStringLiteral("Uno"));
        const QStringList campiContratto = {QStringLiteral("IndiceCliente"), QStringLiteral("NomeContratto"),
                                            QStringLiteral("DataContratto"), QStringLiteral("Dal"), QStringLiteral("Al")};
        db().inserisci(QStringLiteral("TabellaContrattiAssistenza"), campiContratto,
                       {c, QStringLiteral("Vecchio"), QStringLiteral("2022-01-01"), QStringLiteral("2022-01-01"),
                        QStringLiteral("2022-12-31")});
        const qint64 nuovo = db().inserisci(QStringLiteral("TabellaContrattiAssistenza"), campiContratto,
                                            {c, QStringLiteral("Nuovo"), QStringLiteral("2024-03-01"),
                                             QStringLiteral("2024-03-15"), QStringLiteral("2025-03-14")});
        db().inserisci(QStringLiteral("TabellaContrattiAssistenza"), campiContratto,
                       {c + 1, QStringLiteral("Altrui"), QStringLiteral("2024-05-01"), QString(), QString()});
        const auto contratti = contrattiCliente(db(), c);
        QCOMPARE(contratti.conta(), 2);
        // The 2024 contract comes before the 2022 one, and the contract of the other customer is
        // not in the list.
        QCOMPARE(contratti.riga(0).testo(QStringLiteral("NomeContratto")), QStringLiteral("Nuovo"));

        // The interval is stored as text, and "3 mesi" counts as 3 months. The rows go in out of
        // order so that sorting can be seen.
        for (const QString &mesi : {QStringLiteral("6"), QStringLiteral("12"), QStringLiteral("3 mesi"), QStringLiteral("0")})
            db().inserisci(QStringLiteral("TabellaScadenzeContratti"),
                           {QStringLiteral("IndiceAssociato"), QStringLiteral("Scadenza"), QStringLiteral("DescrizioneScadenza")},
                           {nuovo, mesi, QStringLiteral("Controllo ") + mesi});
        // Each expiry is the start date plus the months, less one day. From 15/03/2024, 6 months
        // lead to 15/09/2024 and so to 14/09/2024, and 12 months give 14/03/2025, the last day of
        // the contract.
        const auto scadenze = scadenzeContratto(db(), nuovo, contratti.riga(0).data(QStringLiteral("Dal")));
        QCOMPARE(scadenze.conta(), 4);
        QStringList date, descrizioni;
        for (int i = 0; i < scadenze.conta(); ++i) {
            // Date and description are read by position, so changing the column order of the list
            // breaks this loop.
            date << scadenze.riga(i)[2].toString();
            descrizioni << scadenze.riga(i)[3].toString();
        }
        // The order is 0, 3, 6 and 12 months, by number. Sorted as text, "12" would come before "3
        // mesi".
        QCOMPARE(date, (QStringList{"14/03/2024", "14/06/2024", "14/09/2024", "14/03/2025"}));
        QCOMPARE(descrizioni.first(), QStringLiteral("Controllo 0"));
        // A contract without a start date lists its expiries without dates.
        const auto senzaDal = scadenzeContratto(db(), nuovo, QDate());
        QCOMPARE(senzaDal.conta(), 4);
        // The rows stay in the list and only their date is empty, so a missing start date does not
        // hide what has to be done.
        QCOMPARE(senzaDal.riga(0)[2].toString(), QString());
        QCOMPARE(scadenzeContratto(db(), 0, QDate(2024, 1, 1)).conta(), 0);

        const QStringList campiNoleggio = {QStringLiteral("NumeroNoleggio"), QStringLiteral("Data"), QStringLiteral("IndiceCliente")};
        db().inserisci(QStringLiteral("TabellaNoleggi"), campiNoleggio, {1, QStringLiteral("2023-05-01"), c});
        db().inserisci(QStringLiteral("TabellaNoleggi"), campiNoleggio, {2, QStringLiteral("2024-05-01"), c});
        db().inserisci(QStringLiteral("TabellaNoleggi"), campiNoleggio, {3, QStringLiteral("2024-06-01"), c + 1});
        const auto noleggi = noleggiCliente(db(), c);
        QCOMPARE(noleggi.conta(), 2);
        // Rental 2, of 2024, comes before rental 1, of 2023. Number 3 is the latest but belongs to
        // another customer.
        QCOMPARE(noleggi.riga(0).intero(QStringLiteral("NumeroNoleggio")), 2);
    }
};

// QTEST_MAIN defines main(), so this file and the equipment tests have to be built as separate
// programs.
QTEST_MAIN(TestClienti)
#include "tst_clienti.moc"
