/*
 * Checks the register of customers' equipment: saving, editing, listing, deleting and moving a
 * piece, plus the searches that fill its selectors. A typical test adds a customer and an article
 * through the archive, stores a piece with pezzo(), calls the register and then reads the raw
 * columns with campo(), so that what was written is checked apart from how the register reads it.
 * A move leaves the old row as history with an empty owner and adds a new row, which is why tests
 * look at row counts and owners together. Database faults are injected in two tests to see that an
 * interrupted move changes nothing.
 */
#include "ArchivioProva.h"
#include "contatti/Apparecchiature.h"

using namespace contatti;

// QtTest calls init() before and cleanup() after each test function, and once per row where a
// _data function supplies rows. Tests therefore share no records and do not depend on their order.
class TestApparecchiature : public QObject {
    Q_OBJECT

    std::unique_ptr<prova::Archivio> archivio;
    // Reaches the same single instance as Archivio::db(). Its tables come from the archive made in
    // init(), so use it only inside a test.
    db::Database &db() { return db::Database::istanza(); }
    const QDate oggi{2024, 5, 20};

    // A piece registered at the customer through the register itself.
    qint64 pezzo(qint64 cliente, qint64 articolo, const QString &seriale)
    {
        // The result is dereferenced unchecked below, so the article must already be stored.
        // Callers pass a key just returned by archivio->articolo().
        const auto art = caricaArticolo(db(), articolo);
        Apparecchiatura a;
        a.indiceCliente = cliente;
        a.indiceArticolo = articolo;
        // The movement row holds its own copy of the article's data. After a move the test reads
        // "Marca K1" from the movement table, not from the article.
        a.codiceArticolo = art->codiceArticolo;
        a.descrizioneArticolo = art->descrizioneArticolo;
        a.marca = art->marca;
        a.modello = art->modello;
        a.serie = art->serie;
        a.tipoArticolo = art->tipo;
        a.seriale = seriale;
        // Installer, note and test date are filled in so that a later move can be seen to leave
        // them Null on the new row.
        a.installatore = QStringLiteral("Gino");
        a.note = QStringLiteral("al piano terra");
        a.dataCollaudo = QDate(2024, 1, 15);
        // The registration day differs from oggi (2024-05-20), so a test can tell whether a later
        // edit has rewritten DataMovimento.
        const Salvataggio e = registraApparecchiatura(db(), a, QDate(2024, 2, 1));
        // QVERIFY leaves its function with a bare return, which does not compile in one that
        // returns qint64; the lambda takes that return instead. A failed check is still recorded,
        // but pezzo() carries on and returns the key.
        [&] { QVERIFY(riuscito(e)); }();
        return e.indice;
    }
    QVariant campo(qint64 indice, const QString &nome)
    {
        // A placeholder can stand for a value but not for a column, so the name is joined into the
        // statement. Pass only literal column names.
        return db().scalare(QStringLiteral("SELECT ") + nome + QStringLiteral(" FROM TabellaMovimentiArticoli WHERE Indice = ?"),
                            {indice});
    }
    // Counts history rows and parts of service calls too, so one piece that has moved once gives
    // 2.
    int righe() { return db().scalare(QStringLiteral("SELECT COUNT(*) FROM TabellaMovimentiArticoli")).toInt(); }

private slots:
    // make_unique builds the new archive before the assignment drops an old one. The reset in
    // cleanup() keeps two archives from existing at the same time.
    void init() { archivio = std::make_unique<prova::Archivio>(); }
    void cleanup()
    {
        // The fault handler is set on the class, not on the archive, and a failed check returns
        // before a test can remove it. Clearing it here, before the archive goes, keeps it out of
        // the next test.
        db::Database::impostaGuasto({});
        archivio.reset();
    }

    // Only the two keys are filled in, so the other values checked here are those that
    // registration supplies by itself.
    void nuovoPezzoConSoloArticolo()
    {
        const qint64 c = archivio->cliente(QStringLiteral("Rossi"));
        const qint64 art = archivio->articolo(QStringLiteral("K1"), QStringLiteral("Caldaia"));
        Apparecchiatura a;
        a.indiceCliente = c;
        a.indiceArticolo = art;
        const Salvataggio e = registraApparecchiatura(db(), a, oggi);
        QVERIFY(riuscito(e));
        QCOMPARE(campo(e.indice, "Tipo").toString(), QStringLiteral("Apparecchiature"));
        // The owner is stored as text, while IndiceAssociatoMovimento holds the same customer key
        // as a number. The owner is the one emptied when a piece moves away.
        QCOMPARE(campo(e.indice, "Proprietario").toString(), QString::number(c));
        QCOMPARE(campo(e.indice, "IndiceAssociatoMovimento").toLongLong(), c);
        QCOMPARE(campo(e.indice, "TipoMovimento").toString(), MovimentoAssegnazione);
        QCOMPARE(campo(e.indice, "DataMovimento").toString(), QStringLiteral("2024-05-20"));
        QVERIFY(campo(e.indice, "DataCollaudo").isNull());
        QVERIFY(campo(e.indice, "Qta").isNull());
        // toString() gives an empty string for Null as well, so this holds whether the serial was
        // stored as Null or as empty text.
        QCOMPARE(campo(e.indice, "Seriale").toString(), QString());
        QCOMPARE(apparecchiatureCliente(db(), c).conta(), 1);
    }

    void controlliPrimaDiRegistrare_data()
    {
        QTest::addColumn<qint64>("articolo");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("messaggio");
        // Key 0 means that no article is chosen. The 4 in the other rows only has to differ from
        // 0, because the check is given no database in which to look the article up.
        QTest::newRow("senza articolo") << qint64(0) << "" << MsgSelezionareArticolo;
        // The text has the right shape but names no day of the calendar, so matching the pattern
        // alone would not be enough.
        QTest::newRow("data impossibile") << qint64(4) << "31/02/2024" << MsgControllareDataCollaudo;
        QTest::newRow("data non data") << qint64(4) << "domani" << MsgControllareDataCollaudo;
        QTest::newRow("data valida") << qint64(4) << "15/01/2024" << "";
        QTest::newRow("data vuota") << qint64(4) << "" << "";
    }
    void controlliPrimaDiRegistrare()
    {
        QFETCH(qint64, articolo);
        QFETCH(QString, data);
        QFETCH(QString, messaggio);
        const Salvataggio e = controllaApparecchiatura(articolo, data);
        // value(0) gives an empty string when the list has no messages, so the valid rows compare
        // empty with empty instead of reading past the end.
        QCOMPARE(e.messaggi.value(0), messaggio);
        QCOMPARE(riuscito(e), messaggio.isEmpty());
    }

    void modificaTieneDataETipoMovimento()
    {
        const qint64 c = archivio->cliente(QStringLiteral("Rossi"));
        const qint64 art = archivio->articolo(QStringLiteral("K1"), QStringLiteral("Caldaia"));
        const qint64 p = pezzo(c, art, QStringLiteral("S-1"));
        // The movement type is changed directly in the table, away from the value given to a new
        // assignment. If an edit wrote the type again, the check further down would show it.
        db().esegui(QStringLiteral("UPDATE TabellaMovimentiArticoli SET TipoMovimento = 'Altro Cliente' WHERE Indice = ?"), {p});
        auto a = *caricaApparecchiatura(db(), p);
        QCOMPARE(a.dataCollaudo, QDate(2024, 1, 15));
        a.seriale = QStringLiteral("S-1bis");
        a.dataCollaudo = QDate();
        QVERIFY(esisteApparecchiatura(db(), p));
        // Today's date is passed but the row keeps 2024-02-01: an update leaves the movement's
        // date and type alone, and the date argument counts only for a new row.
        const Salvataggio e = registraApparecchiatura(db(), a, oggi);
        QCOMPARE(e.indice, p);
        QCOMPARE(righe(), 1);
        QCOMPARE(campo(p, "Seriale").toString(), QStringLiteral("S-1bis"));
        QVERIFY(campo(p, "DataCollaudo").isNull());
        QCOMPARE(campo(p, "DataMovimento").toString(), QStringLiteral("2024-02-01"));
        QCOMPARE(campo(p, "TipoMovimento").toString(), DestinazioneAltroCliente);
        // A row deleted meanwhile is stored again as a new one.
        db().elimina(QStringLiteral("TabellaMovimentiArticoli"), QStringLiteral("Indice"), p);
        // The record still carries the key p, whose row is gone. An update would touch nothing and
        // lose the data, so registration has to insert.
        const Salvataggio nuovo = registraApparecchiatura(db(), a, oggi);
        QVERIFY(nuovo.indice != p);
        QCOMPARE(righe(), 1);
    }

    // Saved with no earlier image, the piece is written whole: a test date stored with its
    // time, which reads as the same day, is written as the register has it.
    void senzaImmagineScrittoIntero()
    {
        const qint64 c = archivio->cliente(QStringLiteral("Rossi"));
        const qint64 art = archivio->articolo(QStringLiteral("K1"), QStringLiteral("Caldaia"));
        const qint64 p = pezzo(c, art, QStringLiteral("S-1"));
        db().esegui(QStringLiteral("UPDATE TabellaMovimentiArticoli SET DataCollaudo = '2024-01-15 10:30:00' "
                                   "WHERE Indice = ?"), {p});
        const auto a = *caricaApparecchiatura(db(), p);
        QCOMPARE(a.dataCollaudo, QDate(2024, 1, 15));
        QVERIFY(riuscito(registraApparecchiatura(db(), a, oggi)));
        // The loaded QDate is 15 January for both stored forms, so only the raw column can show
        // that the save rewrote it.
        QCOMPARE(campo(p, "DataCollaudo").toString(), QStringLiteral("2024-01-15"));
    }

    void elencoSoloPezziAttuali()
    {
        const qint64 c = archivio->cliente(QStringLiteral("Rossi"));
        const qint64 art1 = archivio->articolo(QStringLiteral("K1"), QStringLiteral("Alfa caldaia"));
        const qint64 art2 = archivio->articolo(QStringLiteral("K2"), QStringLiteral("Zeta stampante"));
        const qint64 p1 = pezzo(c, art1, QStringLiteral("A"));
        pezzo(c, art2, QStringLiteral("B"));
        const qint64 storico = pezzo(c, art2, QStringLiteral("C"));
        // Emptying the owner turns the third piece into history, as a move does. It keeps its
        // IndiceCliente, so the list has to go by owner and not by that column.
        db().esegui(QStringLiteral("UPDATE TabellaMovimentiArticoli SET Proprietario = '' WHERE Indice = ?"), {storico});
        // A part of a service call of the same customer key is not equipment.
        db().inserisci(QStringLiteral("TabellaMovimentiArticoli"),
                       {QStringLiteral("IndiceCliente"), QStringLiteral("Tipo"), QStringLiteral("Proprietario")},
                       {c, QStringLiteral("Intervento"), QString::number(c)});
        const auto r = apparecchiatureCliente(db(), c);
        // The number of columns is fixed here, so adding a field to the list or dropping one means
        // changing this figure too.
        QCOMPARE(r.campi.size(), 15);
        QCOMPARE(r.conta(), 2);
        // Of the four rows stored, two are listed: the history row fails on its owner and the
        // service part on its type. The Zeta article leads and the Alfa one closes the list.
        QCOMPARE(r.riga(0).testo(QStringLiteral("DescrizioneArticolo")), QStringLiteral("Zeta stampante"));
        const auto elenco = elencoApparecchiatureCliente(db(), c);
        QCOMPARE(elenco.back().indice, p1);
        QCOMPARE(elenco.back().installatore, QStringLiteral("Gino"));
        QCOMPARE(elenco.back().dataCollaudo, QDate(2024, 1, 15));
        QCOMPARE(apparecchiatureCliente(db(), 0).conta(), 0);
    }

    void cancellazione()
    {
        const qint64 c = archivio->cliente(QStringLiteral("Rossi"));
        const qint64 p = pezzo(c, archivio->articolo(QStringLiteral("K1"), QStringLiteral("Caldaia")), QStringLiteral("A"));
        // No row selected: refused, nothing deleted.
        QCOMPARE(eliminaApparecchiatura(db(), 0).messaggi, QStringList{MsgSelezionareArticoloDaCancellare});
        // The check alone, which needs no database, refuses key 0 as the deletion does.
        QVERIFY(!riuscito(controllaCancellazioneApparecchiatura(0)));
        QCOMPARE(righe(), 1);
        // Only equipment rows are deleted by the register.
        const qint64 parte = db().inserisci(QStringLiteral("TabellaMovimentiArticoli"), {QStringLiteral("Tipo")},
                                            {QStringLiteral("Intervento")});
        // An existing key is not enough: the row is of type "Intervento", so it is refused and the
        // count stays at 2.
        QVERIFY(!riuscito(eliminaApparecchiatura(db(), parte)));
        QCOMPARE(righe(), 2);
        QVERIFY(riuscito(eliminaApparecchiatura(db(), p)));
        QCOMPARE(righe(), 1);
        // Deleting a piece that is already gone is reported with a message of its own, not passed
        // over as a success that removed no rows.
        QCOMPARE(eliminaApparecchiatura(db(), p).messaggi, QStringList{MsgApparecchiaturaNonTrovata});
    }

    void spostaAdAltroClienteLaRigaSelezionata()
    {
        const qint64 da = archivio->cliente(QStringLiteral("Rossi"));
        const qint64 a = archivio->cliente(QStringLiteral("Bianchi"));
        const qint64 art = archivio->articolo(QStringLiteral("K1"), QStringLiteral("Caldaia"));
        // Two rows with the same article and serial: the selected one moves.
        const qint64 primo = pezzo(da, art, QStringLiteral("S'1"));
        const qint64 secondo = pezzo(da, art, QStringLiteral("S'1"));
        // The values are, in order, the row to move, its present owner, the kind of destination,
        // the customer name as typed and the key of the customer chosen.
        Spostamento s{secondo, da, DestinazioneAltroCliente, QStringLiteral("Bianchi"), a};
        const auto controllo = controllaSpostamento(db(), s);
        QVERIFY(riuscito(controllo.esito));
        QVERIFY(!controllo.contrattoPresente);
        const Salvataggio e = eseguiSpostamento(db(), s, oggi);
        QVERIFY(riuscito(e));
        QCOMPARE(campo(secondo, "Proprietario").toString(), QString());
        QCOMPARE(campo(primo, "Proprietario").toString(), QString::number(da));
        QCOMPARE(campo(secondo, "IndiceCliente").toLongLong(), da); // history stays with the old customer
        QCOMPARE(campo(e.indice, "IndiceCliente").toLongLong(), a);
        QCOMPARE(campo(e.indice, "IndiceAssociatoMovimento").toLongLong(), a);
        QCOMPARE(campo(e.indice, "Proprietario").toString(), QString::number(a));
        QCOMPARE(campo(e.indice, "TipoMovimento").toString(), DestinazioneAltroCliente);
        QCOMPARE(campo(e.indice, "DataMovimento").toString(), QStringLiteral("2024-05-20"));
        QCOMPARE(campo(e.indice, "Seriale").toString(), QStringLiteral("S'1"));
        QCOMPARE(campo(e.indice, "Marca").toString(), QStringLiteral("Marca K1"));
        // pezzo() gave the old row an installer, a note and a test date, so Null here shows that
        // the new row is not a plain copy.
        QVERIFY(campo(e.indice, "Installatore").isNull());
        QVERIFY(campo(e.indice, "Note").isNull());
        QVERIFY(campo(e.indice, "DataCollaudo").isNull());
        QVERIFY(campo(e.indice, "ScontoContatore1").isNull());
        QCOMPARE(apparecchiatureCliente(db(), da).conta(), 1);
        QCOMPARE(apparecchiatureCliente(db(), a).conta(), 1);
        // Moving the same row again is refused: it no longer belongs to the customer.
        QCOMPARE(eseguiSpostamento(db(), s, oggi).messaggi, QStringList{MsgNonPiuDelCliente});
    }

    void rottamazione()
    {
        const qint64 c = archivio->cliente(QStringLiteral("Rossi"));
        const qint64 p = pezzo(c, archivio->articolo(QStringLiteral("K1"), QStringLiteral("Caldaia")), QStringLiteral("A"));
        // Scrapping needs neither name nor target key. It still writes a new row, with customer 0
        // and no owner, so the piece leaves the customer's list but its end is on record.
        const Salvataggio e = eseguiSpostamento(db(), {p, c, DestinazioneRottamazione, QString(), 0}, oggi);
        QVERIFY(riuscito(e));
        QCOMPARE(campo(e.indice, "IndiceCliente").toLongLong(), 0);
        QCOMPARE(campo(e.indice, "IndiceAssociatoMovimento").toLongLong(), 0);
        QCOMPARE(campo(e.indice, "Proprietario").toString(), QString());
        QCOMPARE(campo(e.indice, "TipoMovimento").toString(), DestinazioneRottamazione);
        QCOMPARE(apparecchiatureCliente(db(), c).conta(), 0);
        // The scrapped row has IndiceCliente 0, yet it must not turn up as equipment of a customer
        // with key 0.
        QCOMPARE(apparecchiatureCliente(db(), 0).conta(), 0);
    }

    void spostamentiRifiutati_data()
    {
        // The table holds flags instead of keys because QtTest runs the _data function before
        // init(), when no customer or piece exists yet. The test turns a false flag into key 0.
        QTest::addColumn<bool>("selezionata");
        QTest::addColumn<QString>("destinazione");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("scelto");
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("nessuna riga") << false << DestinazioneRottamazione << "" << false << MsgSelezionareDaRimuovere;
        QTest::newRow("nessuna destinazione") << true << "" << "" << false << MsgSelezionareDestinazione;
        // Name and customer are both good here, so the refusal comes from the destination alone:
        // it has to match in full, not by its beginning.
        QTest::newRow("destinazione storpiata") << true << "Altro Clie" << "Bianchi" << true << MsgSelezionareDestinazione;
        QTest::newRow("altro cliente senza nome") << true << DestinazioneAltroCliente << "" << false << MsgSelezionareCliente;
        // The typed name is exactly that of a stored customer, but with key 0 the move is refused.
        // A name by itself does not select anyone.
        QTest::newRow("nome digitato, non scelto") << true << DestinazioneAltroCliente << "Bianchi" << false << MsgSelezionareCliente;
    }
    void spostamentiRifiutati()
    {
        QFETCH(bool, selezionata);
        QFETCH(QString, destinazione);
        QFETCH(QString, nome);
        QFETCH(bool, scelto);
        QFETCH(QString, messaggio);
        const qint64 c = archivio->cliente(QStringLiteral("Rossi"));
        const qint64 altro = archivio->cliente(QStringLiteral("Bianchi"));
        const qint64 p = pezzo(c, archivio->articolo(QStringLiteral("K1"), QStringLiteral("Caldaia")), QStringLiteral("A"));
        const Spostamento s{selezionata ? p : 0, c, destinazione, nome, scelto ? altro : 0};
        QCOMPARE(controllaSpostamento(db(), s).esito.messaggi, QStringList{messaggio});
        // The move repeats the check itself, so a caller that skips controllaSpostamento() gets
        // the same message and nothing is written.
        QCOMPARE(eseguiSpostamento(db(), s, oggi).messaggi, QStringList{messaggio});
        QCOMPARE(righe(), 1);
        QCOMPARE(campo(p, "Proprietario").toString(), QString::number(c));
    }

    void clienteDestinazioneInesistente()
    {
        const qint64 c = archivio->cliente(QStringLiteral("Rossi"));
        const qint64 p = pezzo(c, archivio->articolo(QStringLiteral("K1"), QStringLiteral("Caldaia")), QStringLiteral("A"));
        // The key is not 0 but belongs to no customer, since only one was added. The target must
        // therefore be looked up, or the piece would end with an owner that does not exist.
        QCOMPARE(eseguiSpostamento(db(), {p, c, DestinazioneAltroCliente, QStringLiteral("Sparito"), c + 50}, oggi).messaggi,
                 QStringList{MsgSelezionareCliente});
        QCOMPARE(righe(), 1);
    }

    void contrattoSulSeriale()
    {
        const qint64 c = archivio->cliente(QStringLiteral("Rossi"));
        const qint64 p = pezzo(c, archivio->articolo(QStringLiteral("K1"), QStringLiteral("Caldaia")), QStringLiteral("M'7"));
        const Spostamento s{p, c, DestinazioneRottamazione, QString(), 0};
        QVERIFY(!controllaSpostamento(db(), s).contrattoPresente);
        // The contract row has "m'7" and the piece "M'7", so serials are matched without regard to
        // case. The test adds no contract 99: the associated row alone raises the flag.
        db().inserisci(QStringLiteral("TabellaAssociataContratti"), {QStringLiteral("IndiceAssociato"), QStringLiteral("Matricola")},
                       {99, QStringLiteral("m'7")});
        const auto controllo = controllaSpostamento(db(), s);
        // A contract on the serial does not refuse the move. It is reported in a separate flag,
        // and the outcome stays successful.
        QVERIFY(riuscito(controllo.esito));
        QVERIFY(controllo.contrattoPresente);
    }

    void spostamentoInterrottoNonPerdeIlPezzo()
    {
        const qint64 da = archivio->cliente(QStringLiteral("Rossi"));
        const qint64 a = archivio->cliente(QStringLiteral("Bianchi"));
        const qint64 p = pezzo(da, archivio->articolo(QStringLiteral("K1"), QStringLiteral("Caldaia")), QStringLiteral("A"));
        // The handler receives the text of a statement and throws on an INSERT. The move needs one
        // for the new row, so it breaks off before it is complete.
        db::Database::impostaGuasto([](const QString &sql) {
            if (sql.contains(QLatin1String("INSERT"), Qt::CaseInsensitive))
                throw db::DbError(db::ErroreGenerico, QStringLiteral("disco pieno"));
        });
        QVERIFY_THROWS_EXCEPTION(db::DbError,
                                 eseguiSpostamento(db(), {p, da, DestinazioneAltroCliente, QStringLiteral("Bianchi"), a}, oggi));
        db::Database::impostaGuasto({});
        // The old row still has its owner and no second row exists. Had the owner been emptied
        // without the new row, the piece would belong to nobody.
        QCOMPARE(campo(p, "Proprietario").toString(), QString::number(da));
        QCOMPARE(righe(), 1);
        QCOMPARE(apparecchiatureCliente(db(), da).conta(), 1);
    }

    // The new movement and the old row's owner are written together: a fault at any
    // statement leaves the piece where it was.
    void spostamentoGuastoInOgniIstruzione()
    {
        const qint64 da = archivio->cliente(QStringLiteral("Rossi"));
        const qint64 a = archivio->cliente(QStringLiteral("Bianchi"));
        const qint64 p = pezzo(da, archivio->articolo(QStringLiteral("K1"), QStringLiteral("Caldaia")), QStringLiteral("A"));
        // The whole table as text, in key order, so that two snapshots can be compared in every
        // column and not only in the owner.
        const auto movimenti = [this] {
            return Prova::comeTesto(db(), QStringLiteral("SELECT * FROM TabellaMovimentiArticoli ORDER BY Indice"));
        };
        // Declared outside the lambda so that it keeps the result of the last call. The checks
        // below need that call to have gone through.
        Salvataggio e;
        QVERIFY(Prova::guastoInOgniIstruzione(
                    [&] { e = eseguiSpostamento(db(), {p, da, DestinazioneAltroCliente, QStringLiteral("Bianchi"), a}, oggi); },
                    movimenti)
                > 1);
        QVERIFY(riuscito(e));
        QCOMPARE(campo(p, "Proprietario").toString(), QString());
        QCOMPARE(campo(e.indice, "Proprietario").toString(), QString::number(a));
        QCOMPARE(righe(), 2);
    }

    void selettori()
    {
        const qint64 c = archivio->cliente(QStringLiteral("Rossi & C."));
        QCOMPARE(nomeCliente(db(), c), std::optional<QString>(QStringLiteral("Rossi & C.")));
        QVERIFY(!nomeCliente(db(), c + 1));
        // A customer stored with a postcode but no name gives no value, the same answer as for a
        // key that does not exist.
        const qint64 senzaNome = db().inserisci(QStringLiteral("TabellaContatti"), {QStringLiteral("Cap")}, {QStringLiteral("1")});
        QVERIFY(!nomeCliente(db(), senzaNome));

        archivio->articolo(QStringLiteral("AB-1"), QStringLiteral("Caldaia murale"));
        archivio->articolo(QStringLiteral("ab-2"), QStringLiteral("Caldaia d'angolo"));
        archivio->articolo(QStringLiteral("AB-3"), QStringLiteral("Ricambio"), false);
        auto voci = cercaArticoliPerCodice(db(), QStringLiteral("ab"));
        QCOMPARE(voci.size(), size_t(2));
        QCOMPARE(voci[0].testo, QStringLiteral("AB-1"));
        // Even the full code finds nothing, because AB-3 is stored as not being equipment.
        QVERIFY(cercaArticoliPerCodice(db(), QStringLiteral("AB-3")).empty());
        // The search lists from the typed text onwards and does not filter by it: "Caldaia d'"
        // gives "Caldaia d'angolo" and then "Caldaia murale", which only sorts after it.
        voci = cercaArticoliPerDescrizione(db(), QStringLiteral("Caldaia d'"));
        QCOMPARE(voci.size(), size_t(2));
        QCOMPARE(voci[0].testo, QStringLiteral("Caldaia d'angolo"));
        QCOMPARE(cercaArticoliPerDescrizione(db(), QString()).size(), size_t(2));
        QCOMPARE(cercaClientiDestinazione(db(), QStringLiteral("r")).size(), size_t(1));

        QVERIFY(installatori(db()).isEmpty());
        const QStringList campi = {QStringLiteral("Tipo"), QStringLiteral("Installatore")};
        // Five rows become three names: "Gino" and "gino" count as one, and so do Null and empty
        // text. The order is descending, with the empty name last.
        for (const QVariant &nome : {QVariant(QStringLiteral("Gino")), QVariant(QStringLiteral("Aldo")),
                                     QVariant(QStringLiteral("gino")), QVariant(), QVariant(QString())})
            db().inserisci(QStringLiteral("TabellaMovimentiArticoli"), campi, {QStringLiteral("Intervento"), nome});
        const QStringList nomi = installatori(db());
        QCOMPARE(nomi.size(), 3);
        // Lowered before comparing, as the test does not fix which of the two spellings is kept.
        QCOMPARE(nomi[0].toLower(), QStringLiteral("gino"));
        QCOMPARE(nomi[1], QStringLiteral("Aldo"));
        QCOMPARE(nomi[2], QString());
    }
};

// The class has Q_OBJECT in a .cpp file, so its moc output is included below, after the class it
// refers to.
QTEST_MAIN(TestApparecchiature)
#include "tst_apparecchiature.moc"
