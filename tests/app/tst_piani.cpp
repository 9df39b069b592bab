// Every query a window runs while it opens or refreshes is planned without a full
// read of a table that grows with use: a customer, a service call or a linked row
// more must not make the window slower. A new window adds one row to piani_data().
#include "Ambiente.h"

#include "archivi/Archivi.h"
#include "cantieri/Storico.h"
#include "contatti/F_Contatti.h"
#include "contatti/F_ElencoContatti.h"
#include "contratti/F_ContrattiAssistenza.h"
#include "contratti/ArchivioContratti.h"
#include "contratti/F_StatisticheContratti.h"
#include "core/Finestre.h"
#include "core/Globali.h"
#include "core/ScritturaCliente.h"
#include "core/Variabili.h"
#include "export/EsportaDocumenti.h"
#include "export/EsportaZentaro.h"
#include "interventi/F_SchedaIntervento.h"
#include "magazzino/F_DocumentoCaricoScarico.h"
#include "offerte/StoricoOfferte.h"
#include "platform/Database.h"

#include <QComboBox>
#include <QtTest>
#include <functional>
#include <sqlite3.h>

using Apertura = std::function<void(Ambiente &)>;
Q_DECLARE_METATYPE(Apertura)

namespace {

// The tables that grow as the firm works: read by key or by an indexed field only.
const QStringList TabelleCrescenti = {
    "TabellaInterventi", "TabellaContatti", "TabellaRiparazioni", "TabellaMovimentiArticoli",
    "TabellaAssociataTecnici", "TabellaAssociataRiferimenti", "TabellaApparecchiatureIntervento",
    "TabellaAssociataContratti", "TabellaAssociataNoleggi", "TabellaAssociataCantieri",
    "TabellaScadenzeContratti", "TabellaContatori", "TabellaRigheDocumenti", "TabellaAllegatoG",
    "TabellaContrattiAssistenza", "TabellaNoleggi", "TabellaMovimentiMagazzino"};

// The plan lines of a statement that read a whole growing table ("SCAN t", with or
// without a covering index: both read every entry).
QStringList letturePiene(db::Database &d, const QString &sql, const QStringList &elencateIntere)
{
    sqlite3_stmt *st = nullptr;
    const QByteArray testo = ("EXPLAIN QUERY PLAN " + sql).toUtf8();
    if (sqlite3_prepare_v2(d.handle(), testo.constData(), int(testo.size()), &st, nullptr) != SQLITE_OK)
        return {QStringLiteral("non preparabile: ") + QString::fromUtf8(sqlite3_errmsg(d.handle()))};
    QStringList piene;
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        const QString dettaglio = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 3)));
        const QStringList parole = dettaglio.split(QLatin1Char(' '));
        if (parole.size() >= 2 && parole[0] == QLatin1String("SCAN")
            && TabelleCrescenti.contains(parole[1], Qt::CaseInsensitive)
            && !elencateIntere.contains(parole[1], Qt::CaseInsensitive))
            piene << dettaglio;
    }
    sqlite3_finalize(st);
    return piene;
}

void clienteEIntervento(Ambiente &amb)
{
    auto &d = amb.db();
    d.esegui("INSERT INTO TabellaContatti (Indice, RagSociale, Cognome, Nome) VALUES (5, 'Rossi Mario', 'Rossi', 'Mario')");
    d.esegui("INSERT INTO TabellaInterventi (Indice, NumeroIntervento, Data, Cliente, IndiceCliente, Stato) "
             "VALUES (9, 1, '2026-03-02', 'Rossi Mario', 5, 'In Corso')");
    d.esegui("INSERT INTO TabellaContrattiAssistenza (Indice, NumeroContratto, DataContratto, Cliente, IndiceCliente, Dal, Al, "
             "DurataContratto, Stato) VALUES (3, 1, '2026-01-10', 'Rossi Mario', 5, '2026-01-10', '2027-01-09', '12', 'In Corso')");
    d.esegui("INSERT INTO TabellaAssociataContratti (IndiceAssociato, IndiceRiga, Descrizione) VALUES (3, 1, 'Caldaia')");
    d.esegui("INSERT INTO TabellaScadenzeContratti (IndiceAssociato, Scadenza, DescrizioneScadenza) "
             "VALUES (3, '2026-07-10', 'Controllo fumi')");
    d.esegui("UPDATE TabellaInterventi SET NumeroContrattoAssociato = 1 WHERE Indice = 9");
    d.esegui("INSERT INTO TabellaMovimentiMagazzino (Indice, TipoDoc, NroDoc, DataDoc, IndiceCliente, Cliente) "
             "VALUES (4, 'Documento di Carico', 1, '2026-03-02', 5, 'Rossi Mario')");
    d.esegui("INSERT INTO TabellaMovimentiArticoli (IndiceAssociatoMovimento, IndiceRiga, Tipo, CodiceArticolo, Qta, Prezzo) "
             "VALUES (4, 1, 'Documento di Carico', 'A1', 2, 10)");
}

} // namespace

class TestPiani : public QObject {
    Q_OBJECT

private slots:
    void piani_data()
    {
        QTest::addColumn<Apertura>("apri");
        // Tables the window lists whole by design (an archive list): read in order, once.
        QTest::addColumn<QStringList>("elencateIntere");
        QTest::newRow("scheda intervento nuova") << Apertura([](Ambiente &) {
            Globali::IndiceInterventoDaAprire = 0;
            Finestre::mostra<F_SchedaIntervento>();
        }) << QStringList();
        QTest::newRow("scheda intervento di una chiamata") << Apertura([](Ambiente &) {
            Globali::IndiceInterventoDaAprire = 9;
            Finestre::mostra<F_SchedaIntervento>();
        }) << QStringList();
        QTest::newRow("scheda del cliente") << Apertura([](Ambiente &) {
            Globali::IndiceClienteDaAprire = 5;
            Finestre::mostra<F_Contatti>();
        }) << QStringList();
        QTest::newRow("elenco dei clienti") << Apertura([](Ambiente &) { Finestre::mostra<F_ElencoContatti>(); })
                                            << QStringList{"TabellaContatti"};
        QTest::newRow("contratto nuovo") << Apertura([](Ambiente &) {
            Globali::IndiceContrattoDaAprire = 0;
            Finestre::mostra<F_ContrattiAssistenza>();
        }) << QStringList();
        QTest::newRow("contratto salvato") << Apertura([](Ambiente &) {
            Globali::IndiceContrattoDaAprire = 3;
            Finestre::mostra<F_ContrattiAssistenza>();
        }) << QStringList();
        // The archive lists every contract by design; its linked rows are read by key.
        QTest::newRow("archivio dei contratti") << Apertura([](Ambiente &) { Finestre::mostra<F_StatisticheContratti>(); })
                                                << QStringList{"TabellaContrattiAssistenza"};
        QTest::newRow("documento nuovo") << Apertura([](Ambiente &) {
            SalvaVariabileTesto(QStringLiteral("F_DocumentoCaricoScarico_TipoDoc"), QStringLiteral("Documento di Carico"));
            Globali::IndiceDocumentoDaAprire = 0;
            Finestre::mostra<F_DocumentoCaricoScarico>();
        }) << QStringList();
        QTest::newRow("documento salvato") << Apertura([](Ambiente &) {
            Globali::IndiceDocumentoDaAprire = 4;
            Finestre::mostra<F_DocumentoCaricoScarico>();
        }) << QStringList();
        // Names compared as Unicode folds them walk the name indexes: a keystroke of a
        // type-ahead, the name check of a save.
        QTest::newRow("scheda intervento: cliente digitato e controllato") << Apertura([](Ambiente &amb) {
            Globali::IndiceInterventoDaAprire = 0;
            auto *f = Finestre::mostra<F_SchedaIntervento>();
            auto *cliente = Prova::controllo<QComboBox>(f, QStringLiteral("Cliente"));
            Prova::fuoco(cliente);
            Prova::digita(cliente, QStringLiteral("RÒ"));
            Prova::scrivi(f, QStringLiteral("Cliente"), QStringLiteral("ROSSI MARIO"));
            amb.copione().messaggio(core::MessaggioClienteEsistente);
            Prova::clicca(f, QStringLiteral("Registra"));
        }) << QStringList();
        QTest::newRow("scheda del cliente: ricerche e nome controllato") << Apertura([](Ambiente &amb) {
            Globali::IndiceClienteDaAprire = 0;
            auto *f = Finestre::mostra<F_Contatti>();
            for (const char *box : {"RagSociale", "Cognome", "Nome"})
                Prova::digita(Prova::controllo<QComboBox>(f, QString::fromLatin1(box)), QStringLiteral("È"));
            Prova::controllo<QComboBox>(f, QStringLiteral("RagSociale"))->setEditText(QStringLiteral("ROSSI MARIO"));
            amb.copione().messaggio(QStringLiteral("La Ragione Sociale è già utilizzata"));
            Prova::clicca(f, QStringLiteral("Registra"));
        }) << QStringList();
    }
    void piani()
    {
        QFETCH(Apertura, apri);
        QFETCH(QStringList, elencateIntere);
        Ambiente amb;
        clienteEIntervento(amb);
        QStringList eseguite;
        db::Database::impostaGuasto([&](const QString &sql) { eseguite << sql; });
        apri(amb);
        QCoreApplication::processEvents();
        db::Database::impostaGuasto({});
        QVERIFY(!eseguite.isEmpty());
        QStringList difetti;
        for (const QString &sql : std::as_const(eseguite)) {
            const QString t = sql.trimmed();
            if (!t.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) && !t.startsWith(QLatin1String("WITH"), Qt::CaseInsensitive))
                continue;
            for (const QString &piena : letturePiene(amb.db(), t, elencateIntere))
                difetti << piena + QStringLiteral("  <=  ") + t;
        }
        difetti.removeDuplicates();
        QVERIFY2(difetti.isEmpty(), qPrintable(difetti.join(QLatin1Char('\n'))));
    }

    // The archives' and the exports' customer filters compare names as Unicode folds
    // them: each walks its table's name index, whether or not the engine has statistics.
    void filtriPerNome_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("indice");
        const QString nome = QStringLiteral("SOCIETÀ");
        archivi::Filtri a;
        a.cliente = nome;
        QTest::newRow("archivio interventi") << archivi::queryElenco(archivi::descrizione(archivi::Tipo::Interventi), a).sql
                                             << "TabellaInterventi__UnicodeCliente";
        QTest::newRow("archivio riparazioni") << archivi::queryElenco(archivi::descrizione(archivi::Tipo::Riparazioni), a).sql
                                              << "TabellaRiparazioni__UnicodeCliente";
        archiviocontratti::Filtri c;
        c.cliente = nome;
        QTest::newRow("archivio contratti") << archiviocontratti::queryElenco(c).sql << "TabellaContrattiAssistenza__UnicodeCliente";
        cantieri::FiltriStorico k;
        k.cliente = nome;
        QTest::newRow("archivio cantieri") << cantieri::queryStorico(k).sql << "TabellaCantieri__UnicodeCliente";
        offerte::FiltroStorico o;
        o.cliente = nome;
        QTest::newRow("archivio offerte") << offerte::sqlElencoStorico(offerte::condizioniStorico(o))
                                          << "TabellaDocumenti__UnicodeCliente";
        QVariantList valori;
        esporta::Selezione e;
        e.tipo = esporta::Intervento;
        e.cliente = nome;
        QTest::newRow("esportazione documenti") << esporta::sqlDocumenti(e, valori) << "TabellaInterventi__UnicodeCliente";
        zentaroexport::Filtri z;
        z.tipo = QStringLiteral("Riparazioni");
        z.cliente = nome;
        QTest::newRow("esportazione zentaro") << zentaroexport::sqlElenco(z, valori) << "TabellaRiparazioni__UnicodeCliente";
    }
    void filtriPerNome()
    {
        QFETCH(QString, sql);
        QFETCH(QString, indice);
        Ambiente amb;
        clienteEIntervento(amb);
        const auto piano = [&] {
            QString p;
            amb.db().scorri(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, QVariantList(sql.count(QLatin1Char('?')), QString()),
                            [&](const db::RigaCorrente &r) { p += r.testo(3) + QLatin1Char('\n'); });
            return p;
        };
        QVERIFY2(piano().contains(indice), qPrintable(piano()));
        // Statistics of a firm at work: many customers, many documents each.
        amb.db().eseguiScript(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
            "INSERT INTO TabellaInterventi (NumeroIntervento, Data, Cliente) "
            "SELECT i, date('2020-01-01', '+' || (i % 1000) || ' days'), 'Cliente ' || (i % 300) FROM n;"
            "INSERT INTO TabellaRiparazioni (NumeroRiparazione, Data, Cliente) SELECT NumeroIntervento, Data, Cliente FROM TabellaInterventi;"
            "INSERT INTO TabellaContrattiAssistenza (NumeroContratto, DataContratto, Al, Cliente) SELECT NumeroIntervento, Data, Data, Cliente FROM TabellaInterventi;"
            "INSERT INTO TabellaCantieri (NumeroCommessa, DataInizio, Cliente) SELECT NumeroIntervento, Data, Cliente FROM TabellaInterventi;"
            "INSERT INTO TabellaDocumenti (NroDoc, DataDoc, TipoDoc, Cliente) SELECT NumeroIntervento, Data, 'Offerta', Cliente FROM TabellaInterventi;"
            "ANALYZE;"));
        QVERIFY2(piano().contains(indice), qPrintable(piano()));
    }
};

QTEST_MAIN(TestPiani)
#include "tst_piani.moc"
