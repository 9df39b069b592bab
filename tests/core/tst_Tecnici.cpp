/*
 * Tests EsisteTecnico, AggiungiTecnico and DescrizioneLavorazione against TabellaTecnici and
 * TabellaLavorazioni. The tests put rows in through the shared Database::istanza(), call the
 * functions, then compare what they return or what they left in the tables. Qt Test runs init
 * before, and cleanup after, each test function and each data row, so a test can drop or fill
 * tables without upsetting the next one.
 */
#include "core/Archivio.h"
#include "core/Globali.h"
#include "core/Tecnici.h"

#include "ArchivioNudo.h"

#include <QtTest>

using namespace db;

class TestTecnici : public QObject {
    Q_OBJECT

    QTemporaryDir cartella;
    Database &db() { return Database::istanza(); }

    // The type is a QVariant so that a test can store either an empty string or, with QVariant(),
    // a Null: the lookup treats the two differently.
    void lavorazione(const QString &codice, const QString &descrizione, const QVariant &tipo)
    {
        db().inserisci(QStringLiteral("TabellaLavorazioni"), {"Codice", "Descrizione", "TipoLavorazione"},
                       {codice, descrizione, tipo});
    }

private slots:
    void init()
    {
        Prova::archivioNudo(cartella);
        const QString t = QStringLiteral("TabellaTecnici");
        db().creaTabella(t, {QStringLiteral("Indice"), TipoCampo::AutoNumber});
        db().aggiungiCampo(t, {"Tecnico", TipoCampo::Text, 250, true});
        db().aggiungiCampo(t, {"PercentualeTecnico", TipoCampo::Double});
        db().aggiungiCampo(t, {"PrezzoAdOraTecnico", TipoCampo::Double});
        db().aggiungiCampo(t, {"Tipo", TipoCampo::Text, 250, true});
        db().aggiungiCampo(t, {"Email", TipoCampo::Text, 250, true});
        db().aggiungiCampo(t, {"AbilitaEmailRiparazioni", TipoCampo::Long});
        db().aggiungiCampo(t, {"AbilitaEmailInterventi", TipoCampo::Long});
        db().aggiungiCampo(t, {"PrezzoAdOraTecnicoAlCliente", TipoCampo::Double});
        const QString l = QStringLiteral("TabellaLavorazioni");
        db().creaTabella(l, {QStringLiteral("Indice"), TipoCampo::AutoNumber});
        db().aggiungiCampo(l, {"Codice", TipoCampo::Text, 50, true});
        db().aggiungiCampo(l, {"Descrizione", TipoCampo::Memo, 0, true});
        db().aggiungiCampo(l, {"TipoLavorazione", TipoCampo::Text, 200, true});
    }
    void cleanup() { db().chiudi(); }

    void descrizione_data()
    {
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("solo riparazione, dalla riparazione") << "R1" << "Riparazione" << "Sostituita scheda";
        QTest::newRow("solo riparazione, dall'intervento") << "R1" << "Intervento" << "";
        // PUL is stored with an empty type, which matches whichever type is asked for; R1, stored
        // as Riparazione, matches that one only.
        QTest::newRow("per entrambi, intervento") << "PUL" << "Intervento" << "Pulizia bruciatore";
        QTest::newRow("per entrambi, riparazione") << "PUL" << "Riparazione" << "Pulizia bruciatore";
        QTest::newRow("codice senza maiuscole") << "pul" << "intervento" << "Pulizia bruciatore";
        // A Null type is not an empty one: it matches no request, so the description "Mai" must
        // not come back.
        QTest::newRow("tipo Null non trovato") << "NUL" << "Intervento" << "";
        QTest::newRow("apice nel codice") << "L'A" << "Intervento" << "Lavaggio all'acido";
        QTest::newRow("codice assente") << "ZZZ" << "Intervento" << "";
        // Both DOP rows fit Intervento, one by its type and one by its empty type; the row
        // inserted first wins.
        QTest::newRow("primo dei doppi") << "DOP" << "Intervento" << "Prima";
    }
    void descrizione()
    {
        QFETCH(QString, codice);
        QFETCH(QString, tipo);
        QFETCH(QString, atteso);
        lavorazione("R1", "Sostituita scheda", "Riparazione");
        lavorazione("PUL", "Pulizia bruciatore", "");
        lavorazione("NUL", "Mai", QVariant());
        lavorazione("L'A", "Lavaggio all'acido", "Intervento");
        lavorazione("DOP", "Prima", "Intervento");
        lavorazione("DOP", "Seconda", "");
        QCOMPARE(DescrizioneLavorazione(codice, tipo), atteso);
    }

    void descrizioneNull()
    {
        lavorazione("N", QString(), "");
        // Sets the Null explicitly, so the test does not depend on what the insert stores for a
        // null QString. There is no WHERE because the table holds this one row.
        db().esegui(QStringLiteral("UPDATE TabellaLavorazioni SET Descrizione = NULL"));
        QCOMPARE(DescrizioneLavorazione("N", "Intervento"), QString(""));
    }

    void tecnicoAggiuntoUnaVolta()
    {
        const QString nome = QStringLiteral("D'Amico Luca");
        QVERIFY(!EsisteTecnico(nome));
        AggiungiTecnico(nome);
        QVERIFY(EsisteTecnico(nome));
        // The lookup ignores case, and the apostrophe in the name must not break its SQL.
        QVERIFY(EsisteTecnico(QStringLiteral("d'amico LUCA")));
        const Risultato r = db().query(QStringLiteral("SELECT * FROM TabellaTecnici"));
        QCOMPARE(r.conta(), 1);
        const Riga riga = r.prima();
        QCOMPARE(riga.testo("Tecnico"), nome);
        QCOMPARE(riga.testo("Tipo"), QString(""));
        // QCOMPARE takes a null QString as equal to an empty one, so only this check proves that
        // Tipo was written as an empty string. Email and PrezzoAdOraTecnicoAlCliente, below, must
        // stay Null instead.
        QVERIFY(!riga.isNull("Tipo"));
        QCOMPARE(riga.numero("PercentualeTecnico"), 0.0);
        QCOMPARE(riga.numero("PrezzoAdOraTecnico"), 0.0);
        QVERIFY(riga.isNull("Email"));
        QVERIFY(riga.isNull("PrezzoAdOraTecnicoAlCliente"));
    }

    void nomeVuotoAggiunto()
    {
        AggiungiTecnico(QString());
        // In SQL a Null never equals '', so a count of 1 shows that the null QString was stored as
        // an empty name.
        QCOMPARE(db().scalare(QStringLiteral("SELECT COUNT(*) FROM TabellaTecnici WHERE Tecnico = ''")).toInt(), 1);
    }

    void tabellaMancante()
    {
        db().eseguiScript(QStringLiteral("DROP TABLE TabellaTecnici; DROP TABLE TabellaLavorazioni"));
        QVERIFY(!EsisteTecnico(QStringLiteral("Rossi")));
        // Nothing is compared here: the call passes by returning, since an exception escaping from
        // it would fail the test.
        AggiungiTecnico(QStringLiteral("Rossi"));
        QCOMPARE(DescrizioneLavorazione("PUL", "Intervento"), QString(""));
    }
};

QTEST_MAIN(TestTecnici)
#include "tst_Tecnici.moc"
