// The quote sheet's save, delete and print, and the quote archive, driven through their
// controls on a real archive.

#include "Ambiente.h"

#include "core/Finestre.h"
#include "core/Globali.h"
#include "offerte/F_SchedaOfferta.h"
#include "offerte/F_StoricoOfferte.h"
#include "offerte/Offerte.h"
#include "platform/Database.h"
#include "platform/Griglia.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QtTest>

using namespace offerte;

namespace {

db::Database &database() { return db::Database::istanza(); }
qint64 conta(const QString &sql, const QVariantList &v = {}) { return database().scalare(sql, v).toLongLong(); }

QLineEdit *casella(QWidget *f, const QString &nome) { return Prova::controllo<QLineEdit>(f, nome); }
QComboBox *combo(QWidget *f, const QString &nome) { return Prova::controllo<QComboBox>(f, nome); }
Griglia *righe(QWidget *f) { return Prova::controllo<Griglia>(f, "RigheFatt"); }

// A new quote with a customer typed by hand and n filled rows.
F_SchedaOfferta *nuova(const QString &cliente, int n, double sconto = 0)
{
    auto *f = Finestre::mostra<F_SchedaOfferta>();
    combo(f, "Cliente")->setEditText(cliente);
    casella(f, "Indirizzo")->setText("Via Roma 1");
    Griglia *g = righe(f);
    for (int r = 1; r <= n; ++r) {
        g->setTextMatrix(r, ColCodice, QString("C%1").arg(r));
        g->setTextMatrix(r, ColDescrizione, QString("Riga %1").arg(r));
        g->setTextMatrix(r, ColQta, "2");
        g->setTextMatrix(r, ColPrezzo, "100");
        g->setTextMatrix(r, ColIva, "22");
        if (sconto) g->setTextMatrix(r, ColSconto1, QString::number(sconto));
    }
    f->CalcolaTotali_Click();
    return f;
}

QString testoPdf(const QString &pdf)
{
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestSalvataggioOfferta : public QObject {
    Q_OBJECT

private slots:
    void salvaRigheNumerateEClienteNuovo()
    {
        Ambiente amb;
        auto *f = nuova("NUOVO CLIENTE", 3);
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        QVERIFY(f->registrazioneRiuscita());
        QVERIFY(!f->modificato());
        const qint64 k = casella(f, "Indice")->text().toLongLong();
        QVERIFY(k > 0);
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaRigheDocumenti WHERE IndiceDocumento = ?", {k}), qint64(17));
        QCOMPARE(conta("SELECT MAX(NumeroRiga) - MIN(NumeroRiga) FROM TabellaRigheDocumenti"), qint64(16));
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaRigheDocumenti WHERE IndiceArticolo = 0 AND NumeroRiga > 3"), qint64(14));
        QCOMPARE(conta("SELECT Totale FROM TabellaDocumenti"), qint64(732));
        QCOMPARE(database().scalare("SELECT IntestazioneOfferta FROM TabellaDocumenti").toString(),
                 QString("Offerta %1/%2").arg(casella(f, "NroDoc")->text()).arg(QDate::currentDate().year()));
        const qint64 cliente = combo(f, "IndiceCliente")->currentText().toLongLong();
        QCOMPARE(database().scalare("SELECT Indirizzo FROM TabellaContatti WHERE Indice = ?", {cliente}).toString(),
                 QString("Via Roma 1"));
        QCOMPARE(conta("SELECT IndiceCliente FROM TabellaDocumenti"), cliente);
    }

    void righeAggiustate_data()
    {
        QTest::addColumn<int>("datiRighe");
        QTest::addColumn<int>("piene");      // the last filled row
        QTest::addColumn<int>("salvate");
        QTest::newRow("12 diventano 17") << 12 << 2 << 17;
        QTest::newRow("20, ultime 3 vuote") << 20 << 17 << 17;
        QTest::newRow("20, l'ultima in uso") << 20 << 20 << 20;
    }

    void righeAggiustate()
    {
        QFETCH(int, datiRighe);
        QFETCH(int, piene);
        Ambiente amb;
        auto *f = nuova("ROSSI", 1);
        righe(f)->setRows(datiRighe + 1);
        righe(f)->setTextMatrix(piene, ColDescrizione, "in uso");
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        QTEST(int(conta("SELECT COUNT(*) FROM TabellaRigheDocumenti")), "salvate");
        QTEST(righe(f)->rows() - 1, "salvate");
    }

    void secondoSalvataggioChiede()
    {
        Ambiente amb;
        auto *f = nuova("ROSSI", 1);
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        Prova::controllo<QPlainTextEdit>(f, "Note")->setPlainText("nuove note");
        casella(f, "Indirizzo")->setText("Via Nuova 2");
        amb.copione().messaggio("ATTENZIONE SI STA' MODIFICANDO UN DOCUMENTO, CONTINUARE?", Dialoghi::Risposta::No);
        Prova::clicca(f, "Registra");
        QVERIFY(!f->registrazioneRiuscita());
        QCOMPARE(database().scalare("SELECT Note FROM TabellaDocumenti").toString(), QString());
        QCOMPARE(database().scalare("SELECT Indirizzo FROM TabellaContatti").toString(), QString("Via Roma 1"));
        amb.copione().messaggio("ATTENZIONE SI STA' MODIFICANDO UN DOCUMENTO, CONTINUARE?", Dialoghi::Risposta::Si);
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        QCOMPARE(database().scalare("SELECT Note FROM TabellaDocumenti").toString(), QString("nuove note"));
        QCOMPARE(database().scalare("SELECT Indirizzo FROM TabellaContatti").toString(), QString("Via Nuova 2"));
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaDocumenti"), qint64(1));
    }

    void rifiuti_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("valore");
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("numero zero") << "NroDoc" << "abc" << "INSERIRE IL NUMERO DEL DOCUMENTO";
        QTest::newRow("senza cliente") << "Cliente" << "" << "SELEZIONARE IL CLIENTE";
        QTest::newRow("data errata") << "DataDoc" << "31/02/2024" << "INSERIRE CORRETTAMENTE LA DATA";
        QTest::newRow("numero usato") << "NroDoc" << "7" << QString(MessaggioNumeroUsato);
        QTest::newRow("indirizzo lungo") << "Indirizzo" << QString(60, 'x') << "IL CAMPO Indirizzo ACCETTA AL MASSIMO 50";
        QTest::newRow("nome di un altro") << "Cliente" << "BIANCHI" << "IL CLIENTE INSERITO ESISTE GIA'";
        QTest::newRow("codice lungo") << "cella" << QString(201, 'c') << "RIGA 1: IL CAMPO Codice ACCETTA AL MASSIMO 200";
    }

    void rifiuti()
    {
        QFETCH(QString, campo);
        QFETCH(QString, valore);
        QFETCH(QString, messaggio);
        Ambiente amb;
        database().inserisci("TabellaContatti", {{"RagSociale", "BIANCHI"}});
        database().inserisci("TabellaDocumenti", {{"NroDoc", 7}, {"TipoDoc", "Offerta"},
                                                  {"DataDoc", db::testoData(QDate::currentDate())}});
        auto *f = nuova("ROSSI", 1);
        if (campo == "Cliente")
            combo(f, "Cliente")->setEditText(valore);
        else if (campo == "cella")
            righe(f)->setTextMatrix(1, ColCodice, valore);
        else
            casella(f, campo)->setText(valore);
        amb.copione().messaggioCheIniziaCon(messaggio);
        Prova::clicca(f, "Registra");
        QVERIFY(!f->registrazioneRiuscita());
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaDocumenti"), qint64(1));
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaContatti"), qint64(1));
    }

    void cambioDAnnoRicontrollaIlNumero()
    {
        Ambiente amb;
        database().inserisci("TabellaDocumenti", {{"NroDoc", 5}, {"TipoDoc", "Offerta"}, {"DataDoc", "2025-02-02"}});
        const qint64 k = database().inserisci("TabellaDocumenti", {{"NroDoc", 5}, {"TipoDoc", "Offerta"},
                                                                   {"DataDoc", "2024-06-06"}, {"Cliente", "ROSSI"}});
        auto *f = Finestre::mostra<F_SchedaOfferta>();
        Globali::IndiceDocumentoDaAprire = qint32(k);
        f->Aggiorna_Click();
        casella(f, "DataDoc")->setText("03/03/2025");
        amb.copione().messaggio(MessaggioNumeroUsato);
        Prova::clicca(f, "Registra");
        QCOMPARE(database().scalare("SELECT DataDoc FROM TabellaDocumenti WHERE Indice = ?", {k}).toString(),
                 QString("2024-06-06"));
    }

    void guastoInOgniPassoNonLasciaNulla()
    {
        Ambiente amb;
        const qint64 rossi = database().inserisci("TabellaContatti", {{"RagSociale", "ROSSI"}, {"Indirizzo", "Via Roma 1"}});
        auto *f = nuova("ROSSI", 2);
        combo(f, "IndiceCliente")->setEditText(QString::number(rossi));
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        const QString prima = database().scalare("SELECT group_concat(CodiceArticolo || NumeroRiga) FROM TabellaRigheDocumenti").toString();
        casella(f, "Indirizzo")->setText("Via Nuova");
        righe(f)->setTextMatrix(1, ColCodice, "CAMBIATO");
        bool riuscito = false;
        for (int passo = 1; !riuscito && passo < 80; ++passo) {
            int n = 0;
            db::Database::impostaGuasto([&n, passo](const QString &sql) {
                const QString s = sql.trimmed().toUpper();
                if ((s.startsWith("INSERT") || s.startsWith("UPDATE") || s.startsWith("DELETE")) && ++n == passo)
                    throw db::DbError(db::ErroreGenerico, "guasto di prova");
            });
            amb.copione().azzera();
            amb.copione().messaggio("ATTENZIONE SI STA' MODIFICANDO UN DOCUMENTO, CONTINUARE?", Dialoghi::Risposta::Si);
            amb.copione().messaggioCheIniziaCon("");
            Prova::clicca(f, "Registra");
            db::Database::impostaGuasto({});
            riuscito = f->registrazioneRiuscita();
            if (!riuscito) {
                QVERIFY(amb.copione().testi().constLast().contains("guasto di prova"));
                QCOMPARE(database().scalare("SELECT group_concat(CodiceArticolo || NumeroRiga) FROM TabellaRigheDocumenti").toString(), prima);
                QCOMPARE(database().scalare("SELECT Indirizzo FROM TabellaContatti").toString(), QString("Via Roma 1"));
            }
        }
        QVERIFY(riuscito);
        amb.copione().azzera();
        QCOMPARE(database().scalare("SELECT Indirizzo FROM TabellaContatti").toString(), QString("Via Nuova"));
    }

    void cancella()
    {
        Ambiente amb;
        const qint64 k = database().inserisci("TabellaDocumenti", {{"NroDoc", 12}, {"TipoDoc", "Offerta"},
                                                                   {"DataDoc", "2024-03-05"}, {"Cliente", "ROSSI"}});
        database().inserisci("TabellaRigheDocumenti", {{"IndiceDocumento", k}, {"NumeroRiga", 1}});
        auto *f = Finestre::mostra<F_SchedaOfferta>();
        Globali::IndiceDocumentoDaAprire = qint32(k);
        f->Aggiorna_Click();
        amb.copione().messaggio("ATTENZIONE CANCELLARE Offerta N.RO 12 DEL 05/03/2024 ?", Dialoghi::Risposta::No);
        Prova::clicca(f, "Cancella");
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaDocumenti"), qint64(1));
        db::Database::impostaGuasto([](const QString &sql) {
            if (sql.contains("DELETE FROM TabellaRigheDocumenti"))
                throw db::DbError(db::ErroreGenerico, "guasto di prova");
        });
        amb.copione().messaggio("ATTENZIONE CANCELLARE Offerta N.RO 12 DEL 05/03/2024 ?", Dialoghi::Risposta::Si);
        amb.copione().messaggioCheIniziaCon("");
        Prova::clicca(f, "Cancella");
        db::Database::impostaGuasto({});
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaDocumenti"), qint64(1));
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaRigheDocumenti"), qint64(1));
        amb.copione().messaggio("ATTENZIONE CANCELLARE Offerta N.RO 12 DEL 05/03/2024 ?", Dialoghi::Risposta::Si);
        amb.copione().messaggio("CANCELLAZIONE EFFETTUATA");
        Prova::clicca(f, "Cancella");
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaDocumenti"), qint64(0));
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaRigheDocumenti"), qint64(0));
        QCOMPARE(casella(f, "Indice")->text(), QString());
        amb.copione().messaggioCheIniziaCon("ATTENZIONE CANCELLARE Offerta", Dialoghi::Risposta::Si);
        amb.copione().messaggio("Nessun documento da cancellare");
        Prova::clicca(f, "Cancella");
    }

    void stampa_data()
    {
        QTest::addColumn<double>("sconto");
        QTest::addColumn<QString>("modello");
        QTest::newRow("senza sconto") << 0.0 << "OffertaNoSconto.rpt";
        QTest::newRow("con sconto") << 10.0 << "offerta.rpt";
    }

    void stampa()
    {
        QFETCH(double, sconto);
        QFETCH(QString, modello);
        Ambiente amb;
        QVERIFY(amb.copiaRisorsa("offerta.rpt"));
        QVERIFY(amb.copiaRisorsa("OffertaNoSconto.rpt"));
        auto *f = nuova("ROSSI & FIGLI", 2, sconto);
        amb.copione().messaggio("SELEZIONARE UN DOCUMENTO");
        f->impostaModificatoPerProva(false);
        Prova::clicca(f, "Command10");
        amb.copione().messaggio("SALVARE LE MODIFICHE APPORTATE?", Dialoghi::Risposta::Si);
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        f->impostaModificatoPerProva(true);
        Prova::clicca(f, "Command10");
        QCOMPARE(amb.copione().stampe().size(), 1);
        QCOMPARE(amb.copione().stampe().first().documento, modello);
        const QString testo = testoPdf(amb.copione().filePdf().first());
        QVERIFY2(testo.contains("ROSSI & FIGLI"), qPrintable(testo));
        QVERIFY(testo.contains("Riga 2"));
        QVERIFY(testo.contains(sconto ? "439,20" : "488,00"));
    }

    void stampaSenzaModello()
    {
        Ambiente amb;
        auto *f = nuova("ROSSI", 1);
        amb.copione().messaggio("SALVARE LE MODIFICHE APPORTATE?", Dialoghi::Risposta::Si);
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        amb.copione().messaggioCheIniziaCon("");
        f->impostaModificatoPerProva(true);
        Prova::clicca(f, "Command10");
        QVERIFY(amb.copione().filePdf().isEmpty());
        QVERIFY(!amb.copione().testi().constLast().isEmpty());
    }

    void archivioFiltri_data()
    {
        QTest::addColumn<QString>("nro");
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<QString>("dal");
        QTest::addColumn<QString>("al");
        QTest::addColumn<QString>("stato");
        QTest::addColumn<QStringList>("numeri");
        QTest::addColumn<QString>("totale");
        QTest::newRow("numero 12") << "12" << "" << "" << "" << "" << QStringList{"12", "12"} << "300,00 €";
        QTest::newRow("cliente con apostrofo") << "" << "d'a" << "" << "" << "" << QStringList{"12"} << "100,00 €";
        QTest::newRow("solo dal") << "" << "" << "01/01/2024" << "" << "" << QStringList{"13", "12"} << "350,00 €";
        QTest::newRow("solo al") << "" << "" << "" << "31/12/2023" << "" << QStringList{"12"} << "200,00 €";
        QTest::newRow("data non valida") << "" << "" << "31/02/2024" << "" << "" << QStringList{"13", "12", "12"} << "550,00 €";
        QTest::newRow("stato") << "" << "" << "" << "" << "Chiuso" << QStringList{"13"} << "250,00 €";
        QTest::newRow("nessuna") << "99" << "" << "" << "" << "" << QStringList{} << "0,00 €";
    }

    void archivioFiltri()
    {
        QFETCH(QString, nro);
        QFETCH(QString, cliente);
        QFETCH(QString, dal);
        QFETCH(QString, al);
        QFETCH(QString, stato);
        Ambiente amb;
        database().inserisci("TabellaDocumenti", {{"NroDoc", 12}, {"TipoDoc", "Offerta"}, {"DataDoc", "2024-03-05"},
                                                  {"Cliente", "D'ARCO"}, {"Totale", 100.0}, {"Stato", "In Corso"}});
        database().inserisci("TabellaDocumenti", {{"NroDoc", 12}, {"TipoDoc", "Offerta"}, {"DataDoc", "2023-03-05"},
                                                  {"Cliente", "DARIO"}, {"Totale", 200.0}});
        database().inserisci("TabellaDocumenti", {{"NroDoc", 13}, {"TipoDoc", "Offerta"}, {"DataDoc", "2024-04-05"},
                                                  {"Cliente", "VERDI"}, {"Totale", 250.0}, {"Stato", "Chiuso"}});
        auto *f = Finestre::mostra<F_StoricoOfferte>();
        casella(f, "DaData")->setText(dal);
        casella(f, "AData")->setText(al);
        casella(f, "Nro")->setText(nro);
        combo(f, "Cliente")->setEditText(cliente);
        combo(f, "Stato")->setEditText(stato);
        Prova::clicca(f, "Cerca");
        auto *g = Prova::controllo<Griglia>(f, "RigheArt");
        QStringList numeri;
        for (int r = 1; r < g->rows(); ++r)
            numeri << g->textMatrix(r, 1);
        QTEST(numeri, "numeri");
        QTEST(casella(f, "TotaleMovimenti")->text(), "totale");
    }

    void archivioStampaEApertura()
    {
        Ambiente amb;
        const qint64 k = database().inserisci("TabellaDocumenti", {{"NroDoc", 12}, {"TipoDoc", "Offerta"},
                                                                   {"DataDoc", db::testoData(QDate::currentDate())},
                                                                   {"Cliente", QString(50, 'N')}, {"Totale", 1234.5}});
        auto *f = Finestre::mostra<F_StoricoOfferte>();
        auto *g = Prova::controllo<Griglia>(f, "RigheArt");
        QCOMPARE(g->rows(), 2);
        QCOMPARE(g->textMatrix(1, 4), QString("1.234,50"));
        QCOMPARE(casella(f, "TotaleMovimenti")->text(), QString("1.234,50 €"));
        const QStringList linee = righeStampaStorico(*g, {"", "", "01/01/2024", "", ""}, "1.234,50 €");
        QCOMPARE(linee[2], QString("Offerte dal: 01/01/2024 al: "));
        QCOMPARE(linee[4].size(), 88);
        QVERIFY(linee[4].startsWith("N°     |Data       |Cliente"));
        QCOMPARE(linee[6].size(), 88);
        QCOMPARE(linee[6].mid(20, 42), QString(41, 'N') + "|");
        QCOMPARE(linee.constLast(), QString("Totale: 1.234,50 €"));

        // A changed sheet asks first; No drops its changes and opens the chosen quote.
        auto *s = nuova("ALTRO", 1);
        s->impostaModificatoPerProva(true);
        g->setRow(1);
        emit g->click(1, 1);
        amb.copione().messaggio("SALVARE LE MODIFICHE APPORTATE?", Dialoghi::Risposta::No);
        emit g->dblClick(1, 1);
        auto *aperta = Finestre::istanza<F_SchedaOfferta>();
        QVERIFY(aperta);
        QCOMPARE(casella(aperta, "Indice")->text(), QString::number(k));
        QCOMPARE(casella(aperta, "NroDoc")->text(), QString("12"));
        QVERIFY(!aperta->modificato());
    }
};

QTEST_MAIN(TestSalvataggioOfferta)
#include "tst_salvataggio.moc"
