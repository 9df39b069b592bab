// A clerk's steps that go from one window of the program to another, with every window
// as the program registers it.
#include "Ambiente.h"

#include "app/Registro.h"
#include "core/Finestre.h"
#include "core/Globali.h"
#include "platform/Database.h"
#include "platform/Griglia.h"
#include "offerte/F_SchedaOfferta.h"
#include "offerte/Offerte.h"
#include "shell/Avviamento.h"
#include "shell/Avvio.h"

#include <QCheckBox>
#include <QDir>

#include <QComboBox>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTime>
#include <QTabWidget>
#include <QtTest>

namespace {

db::Database &database() { return db::Database::istanza(); }

} // namespace

class TestTraFinestre : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        registraFinestre();
        collegaSottosistemi();
    }
    void cleanup()
    {
        Finestre::scaricaTutte();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A call or a repair saved from the customer card's own button is in the card's
    // list as soon as the card is the active window again.
    void schedaDallaCartaNellElenco_data()
    {
        QTest::addColumn<QString>("opzione");
        QTest::addColumn<QString>("pulsante");
        QTest::addColumn<QString>("scheda");
        QTest::newRow("intervento") << "Interventi" << "Command2" << "F_SchedaIntervento";
        QTest::newRow("riparazione") << "Riparazioni" << "Command3" << "F_NuovaRiparazione";
    }
    void schedaDallaCartaNellElenco()
    {
        QFETCH(QString, opzione);
        QFETCH(QString, pulsante);
        QFETCH(QString, scheda);
        Ambiente amb;
        const qint64 cliente = database().inserisci("TabellaContatti", {"RagSociale", "Indirizzo"}, {"Rossi Impianti", "Via Roma 1"});
        Globali::IndiceClienteDaAprire = qint32(cliente);
        Finestra *carta = Finestre::mostra(QStringLiteral("F_Contatti"));
        QVERIFY(carta);
        Prova::controllo<QRadioButton>(carta, opzione)->click();
        auto *elenco = Prova::controllo<Griglia>(carta, "Griglia");
        QCOMPARE(elenco->rows(), 1);

        Prova::clicca(carta, pulsante);
        Finestra *foglio = Finestre::istanza(scheda);
        QVERIFY(foglio && foglio->isVisible());
        QCOMPARE(Prova::testo(foglio, "Cliente"), QStringLiteral("Rossi Impianti"));
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(foglio, "Registra");
        QCOMPARE(elenco->rows(), 1);   // the card is not the active window yet

        Prova::clicca(foglio, "Fine");
        QCoreApplication::processEvents();
        QCOMPARE(Finestre::attiva(), carta);
        QCOMPARE(elenco->rows(), 2);
        QCOMPARE(database().scalare("SELECT COUNT(*) FROM " + QString(scheda == "F_SchedaIntervento" ? "TabellaInterventi" : "TabellaRiparazioni")).toInt(), 1);
    }

    // Back on the main window after a sheet closed with nothing changed, the day grid is
    // not read again; a call written meanwhile by another connection to the file (another
    // workstation), or saved by the sheet itself, is there when the main window is back.
    void grigliaDelGiornoRilettaSoloSeCambiata()
    {
        Ambiente amb;
        const auto formati = Avviamento::LeggiFormatiDiSistema;
        const auto ripristina = qScopeGuard([formati] { Avviamento::LeggiFormatiDiSistema = formati; });
        Avviamento::LeggiFormatiDiSistema = [] {
            return Avviamento::FormatiDiSistema{QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")), {},
                                                QStringLiteral("1,1"), {}};
        };
        database().esegui("INSERT INTO TabellaVersione (Versione) VALUES ('2.1.0')");
        database().esegui("INSERT INTO Configurazioni (RagSociale, Password) VALUES ('Termoidraulica Rossi', '')");
        const QDate oggi = QDate::currentDate();
        const QStringList campi = {"NumeroIntervento", "Data", "OraInizioIntervento", "Cliente", "Tecnico"};
        database().inserisci("TabellaInterventi", campi, {1, oggi, QTime(9, 0), "Alfa", "Bianchi"});
        auto *principale = Finestre::mostra<Avvio>();
        QVERIFY(principale);
        QCoreApplication::processEvents();
        auto *giorno = Prova::controllo<Griglia>(principale, "Griglia");
        QCOMPARE(giorno->rows(), 2);

        QStringList lette;
        db::Database::impostaGuasto([&](const QString &sql) { lette << sql; });
        const auto senzaGuasto = qScopeGuard([] { db::Database::impostaGuasto({}); });
        const auto apriEChiudi = [&](const std::function<void(Finestra *)> &nelFoglio = {}) {
            Prova::clicca(principale, "Command3");
            Finestra *foglio = Finestre::istanza(QStringLiteral("F_SchedaIntervento"));
            QVERIFY(foglio && foglio->isVisible());
            if (nelFoglio)
                nelFoglio(foglio);
            lette.clear();
            Prova::clicca(foglio, "Fine");
            QCoreApplication::processEvents();
            QCOMPARE(Finestre::attiva(), principale);
        };
        // The day grid's statement: the only one that reads the calls' start times.
        const auto grigliaLetta = [&] {
            return std::any_of(lette.cbegin(), lette.cend(), [](const QString &sql) {
                return sql.contains("TabellaInterventi") && sql.contains("OraInizioIntervento");
            });
        };

        apriEChiudi();
        QVERIFY2(!grigliaLetta(), qPrintable(lette.join('\n')));
        QCOMPARE(giorno->rows(), 2);

        {
            db::Database altra;
            altra.apri(amb.percorsoArchivio());
            altra.inserisci("TabellaInterventi", campi, {2, oggi, QTime(10, 0), "Beta", "Verdi"});
        }
        apriEChiudi();
        QVERIFY(grigliaLetta());
        QCOMPARE(giorno->rows(), 3);
        QCOMPARE(giorno->textMatrix(2, 3), QStringLiteral("Beta"));

        apriEChiudi([&](Finestra *foglio) {
            Prova::scrivi(foglio, "Cliente", "Gamma Impianti");
            Prova::scrivi(foglio, "Indirizzo", "Via Po 3");
            Prova::scrivi(foglio, "InterventoRichiesto", "Caldaia in blocco");
            amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
            Prova::clicca(foglio, "Registra");
            QVERIFY(amb.copione().esaurito());
        });
        QVERIFY(grigliaLetta());
        QCOMPARE(giorno->rows(), 4);
        QCOMPARE(giorno->textMatrix(1, 3), QStringLiteral("Gamma Impianti"));
    }

    // A required box left wrong is named by the refusal: its page comes to the front and
    // it gets the focus, as for a text too long.
    void obbligatorioInVista_data()
    {
        QTest::addColumn<QString>("finestra");
        QTest::addColumn<QString>("casella");
        QTest::addColumn<QString>("valore");
        QTest::newRow("intervento del 31 febbraio") << "F_SchedaIntervento" << "Data" << "31/02/2026";
        QTest::newRow("intervento senza cliente") << "F_SchedaIntervento" << "Cliente" << "";
        QTest::newRow("carico senza cliente") << "F_DocumentoCaricoScarico" << "Cliente" << "";
        QTest::newRow("carico del 31 febbraio") << "F_DocumentoCaricoScarico" << "DataDoc" << "31/02/2026";
        QTest::newRow("riparazione del 31 febbraio") << "F_NuovaRiparazione" << "Data" << "31/02/2026";
        QTest::newRow("noleggio dal 31 febbraio") << "F_NoleggioApparecchiature" << "Dal" << "31/02/2026";
        QTest::newRow("cantiere del 31 febbraio") << "F_Cantieri" << "DataInizio" << "31/02/2026";
    }
    void obbligatorioInVista()
    {
        QFETCH(QString, finestra);
        QFETCH(QString, casella);
        QFETCH(QString, valore);
        Ambiente amb;
        Finestra *f = Finestre::mostra(finestra);
        QVERIFY(f);
        if (auto *tipo = f->findChild<QComboBox *>(QStringLiteral("TipoDoc"))) {
            tipo->setCurrentIndex(tipo->findText(QStringLiteral("Documento di Carico")));
            emit tipo->activated(tipo->currentIndex());
        }
        if (casella != QLatin1String("Cliente"))
            Prova::scrivi(f, QStringLiteral("Cliente"), QStringLiteral("Rossi Impianti"));
        Prova::scrivi(f, casella, valore);
        // The user is elsewhere: on the last page of the sheet, if it has pages.
        for (QTabWidget *pagine : f->findChildren<QTabWidget *>())
            pagine->setCurrentIndex(pagine->count() - 1);
        Prova::fuoco(Prova::controllo(f, "Registra"));
        amb.copione().messaggio("VALORIZZARE IN MODO CORRETTO I CAMPI OBBLIGATORI");
        Prova::clicca(f, "Registra");
        QWidget *box = Prova::controllo(f, casella);
        QVERIFY2(box->isVisible(), qPrintable(casella));
        QWidget *fuoco = QApplication::focusWidget();
        QVERIFY2(fuoco == box || (fuoco && box->isAncestorOf(fuoco)),
                 qPrintable(fuoco ? fuoco->objectName() : QStringLiteral("nessuno")));
    }

    // The pictures of docs/: run with BREVANTO_FOTO set to a folder (and an offscreen
    // screen of 1366x768, QT_QPA_PLATFORM=offscreen:configfile=...), the windows are
    // filled as a clerk would and saved there. Nothing is checked; skipped otherwise.
    void fotoPerLaDocumentazione()
    {
        const QString cartella = qEnvironmentVariable("BREVANTO_FOTO");
        if (cartella.isEmpty())
            QSKIP("BREVANTO_FOTO non impostata");
        Ambiente amb;
        auto *f = qobject_cast<F_SchedaOfferta *>(Finestre::mostra(QStringLiteral("F_SchedaOfferta")));
        QVERIFY(f);
        auto *cliente = Prova::controllo<QComboBox>(f, "Cliente");
        cliente->setEditText(QStringLiteral("D'ARCO MARIO"));
        Prova::scrivi(f, "Indirizzo", "Piazza Maggiore 1");
        Prova::scrivi(f, "Cap", "40124");
        Prova::scrivi(f, "Citta", "Bologna");
        Prova::scrivi(f, "Provincia", "BO");
        Prova::scrivi(f, "Note", "Sopralluogo fatto il 15/12 - urgente");
        Prova::controllo<QComboBox>(f, "Stato")->setEditText(QStringLiteral("In attesa"));
        Prova::controllo<QCheckBox>(f, "VisualizzaAcquisto")->click();
        using namespace offerte;
        const struct {
            const char *codice, *descrizione, *um, *qta, *prezzo, *sconto, *prezzoAcq, *scontoAcq;
        } righe[] = {{"CALD24", "Caldaia a condensazione 24 kW", "nr", "1", "1850,30", "10", "1200", "5"},
                     {"VASO8", "Vaso di espansione 8 l", "nr", "2", "45,50", "", "28", ""},
                     {"MAN", "Manodopera installazione", "h", "4", "35,50", "", "", ""},
                     {"VALV34", "Valvola a sfera 3/4", "nr", "6", "12,80", "5", "7,50", ""}};
        auto *g = Prova::controllo<Griglia>(f, "RigheFatt");
        int r = 1;
        for (const auto &riga : righe) {
            g->setTextMatrix(r, ColCodice, QString::fromUtf8(riga.codice));
            g->setTextMatrix(r, ColDescrizione, QString::fromUtf8(riga.descrizione));
            g->setTextMatrix(r, ColUm, QString::fromUtf8(riga.um));
            g->setTextMatrix(r, ColQta, QString::fromUtf8(riga.qta));
            g->setTextMatrix(r, ColPrezzo, QString::fromUtf8(riga.prezzo));
            g->setTextMatrix(r, ColIva, QStringLiteral("22"));
            g->setTextMatrix(r, ColSconto1, QString::fromUtf8(riga.sconto));
            g->setTextMatrix(r, ColPrezzoAcq, QString::fromUtf8(riga.prezzoAcq));
            g->setTextMatrix(r, ColSconto1Acq, QString::fromUtf8(riga.scontoAcq));
            ++r;
        }
        f->CalcolaTotali_Click();
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        QCoreApplication::processEvents();
        QVERIFY(f->grab().save(QDir(cartella).filePath(QStringLiteral("schedaofferta.png"))));
    }
};

QTEST_MAIN(TestTraFinestre)
#include "tst_tra_finestre.moc"
