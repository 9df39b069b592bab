// A print service that accepts the connection and never answers: a schema run and the
// settings window ask it nothing; a print to the printer and every list of printers
// give up within seconds saying that the service does not answer; a PDF file and a
// preview are made without it.

#include "Ambiente.h"
#include "ServizioStampaMuto.h"

#include "configurazioni/F_Configurazioni.h"
#include "core/F_SelezioneStampante.h"
#include "core/Globali.h"
#include "core/StampaReport.h"
#include "core/StampaRighe.h"
#include "core/StampanteDocumenti.h"
#include "platform/Report.h"
#include "platform/Stampanti.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QPrinter>
#include <QtTest>

#include <memory>

namespace {

const QString NonRisponde = QStringLiteral("Il servizio di stampa non risponde");
constexpr int Limite = 5000;   // what the user may wait, in ms

} // namespace

class TestServizioStampa : public QObject {
    Q_OBJECT

    // Made before anything asks the print service, so the program's own thread finds it too.
    std::unique_ptr<ServizioStampaMuto> muto;

    Stampe::Richiesta richiesta(Ambiente &amb, report::Destinazione destinazione)
    {
        amb.copione().impostaStampeComeChieste(true);
        Stampe::scriviRighe({QStringLiteral("Caldaia murale")});
        Stampe::Richiesta r;
        r.nomeBase = QStringLiteral("StampaGenerica");
        r.destinazione = destinazione;
        r.filePdf = amb.percorso(QStringLiteral("stampa.pdf"));
        return r;
    }

private slots:
    void initTestCase()
    {
        muto = std::make_unique<ServizioStampaMuto>();
        QVERIFY(muto->pronto());
    }
    void cleanupTestCase() { muto.reset(); }

    // Before anything has asked: the schema run loads the settings window, which is
    // then closed, and no printer is looked up.
    void schemaEChiusuraNonChiedono()
    {
        Ambiente amb;
        Globali::AggiornamentoEseguito = true;
        Globali::PasswordConfermata = true;
        QElapsedTimer t;
        t.start();
        QVERIFY(F_Configurazioni::eseguiCreazioneArchivi());
        auto *f = Finestre::istanza<F_Configurazioni>();
        QVERIFY(f);
        Finestre::scarica(f);
        QVERIFY2(t.elapsed() < Limite, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(muto->connessioni(0), 0);
    }

    // The settings window's list is filled when first reached: then it asks, and gives up.
    void elencoDelleImpostazioni()
    {
        Ambiente amb;
        Globali::AggiornamentoEseguito = true;
        Globali::PasswordConfermata = true;
        amb.db().esegui(QStringLiteral("INSERT INTO Configurazioni (prnDocs) VALUES ('Ufficio')"));
        auto *f = Finestre::mostra<F_Configurazioni>();
        QVERIFY(f);
        QCOMPARE(muto->connessioni(0), 0);
        auto *prn = Prova::controllo<QComboBox>(f, QStringLiteral("prnDocs"));
        amb.copione().messaggioCheIniziaCon(NonRisponde + QStringLiteral(": elenco delle stampanti non disponibile"));
        QElapsedTimer t;
        t.start();
        QTest::mouseClick(prn, Qt::LeftButton);
        QVERIFY2(t.elapsed() < Limite, qPrintable(QString::number(t.elapsed())));
        QVERIFY(amb.copione().esaurito());
        QVERIFY(muto->connessioni(Limite) > 0);   // it did ask the stand-in
        QCOMPARE(prn->count(), 0);
        QCOMPARE(prn->currentText(), QStringLiteral("Ufficio"));
    }

    // The printer button "S": the window opens within the limit and says why its list is empty.
    void finestraDiScelta()
    {
        Ambiente amb;
        amb.copione().messaggioCheIniziaCon(NonRisponde + QStringLiteral(": elenco delle stampanti non disponibile"));
        QElapsedTimer t;
        t.start();
        auto *f = Finestre::mostra<F_SelezioneStampante>();
        QVERIFY2(t.elapsed() < Limite, qPrintable(QString::number(t.elapsed())));
        QVERIFY(f);
        QVERIFY(amb.copione().esaurito());
        QCOMPARE(Prova::controllo<QComboBox>(f, QStringLiteral("prnDocs"))->count(), 0);
    }

    // "Diretta": the printer message, naming the service, with the way out.
    void stampaDiretta()
    {
        Ambiente amb;
        QVERIFY(amb.copiaRisorsa(QStringLiteral("StampaGenerica.rpt")));
        const auto r = richiesta(amb, report::Destinazione::Stampante);
        amb.copione().messaggioCheIniziaCon(Stampe::MessaggioStampante + QLatin1Char('\n') + NonRisponde);
        QElapsedTimer t;
        t.start();
        QCOMPARE(Stampe::stampa(r), Stampe::Esito::ErroreStampante);
        QVERIFY2(t.elapsed() < Limite, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(amb.copione().testi().size(), 1);
        const QStringList righe = amb.copione().testi().first().split(QLatin1Char('\n'));
        QCOMPARE(righe.size(), 3);
        QCOMPARE(righe[0], Stampe::MessaggioStampante);
        QVERIFY2(righe[1].startsWith(NonRisponde) && righe[1].contains(QStringLiteral("\"Stampante Predefinita\"")),
                 qPrintable(righe[1]));
        QCOMPARE(righe[2], Stampe::ViaAnteprima);
        QVERIFY(!QFile::exists(r.filePdf));
    }

    // The way out works: a PDF file, and the preview, are made without the service.
    void senzaServizio_data()
    {
        QTest::addColumn<bool>("anteprima");
        QTest::newRow("file PDF") << false;
        QTest::newRow("anteprima") << true;
    }
    void senzaServizio()
    {
        QFETCH(bool, anteprima);
        Ambiente amb;
        QVERIFY(amb.copiaRisorsa(QStringLiteral("StampaGenerica.rpt")));
        const auto r = richiesta(amb, anteprima ? report::Destinazione::Anteprima : report::Destinazione::FilePdf);
        int pagine = 0;
        report::Report::impostaAnteprima([&](QPrinter &stampante, const std::function<void(QPrinter *)> &disegna) {
            stampante.setOutputFormat(QPrinter::PdfFormat);
            stampante.setOutputFileName(r.filePdf);
            disegna(&stampante);
            ++pagine;
        });
        const auto ripristina = qScopeGuard([] { report::Report::impostaAnteprima(nullptr); });
        QElapsedTimer t;
        t.start();
        QCOMPARE(Stampe::stampa(r), Stampe::Esito::Stampato);
        QVERIFY2(t.elapsed() < Limite, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(pagine, anteprima ? 1 : 0);
        QVERIFY(Prova::testoPdf(r.filePdf).contains(QStringLiteral("Caldaia murale")));
    }
};

QTEST_MAIN(TestServizioStampa)
#include "tst_servizio_stampa.moc"
