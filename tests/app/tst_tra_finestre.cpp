// A clerk's steps that go from one window of the program to another, with every window
// as the program registers it.
#include "Ambiente.h"

#include "app/Registro.h"
#include "core/Finestre.h"
#include "core/Globali.h"
#include "platform/Database.h"
#include "platform/Griglia.h"

#include <QComboBox>
#include <QRadioButton>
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
};

QTEST_MAIN(TestTraFinestre)
#include "tst_tra_finestre.moc"
