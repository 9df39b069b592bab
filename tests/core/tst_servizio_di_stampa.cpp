// A print through a real print service, started by the test: the printer choice lists its
// queues; a print on a queue that takes it reaches paper, a stopped queue keeps it, a queue
// that refuses it is said, naming it; a service stopped after the choice is said as such;
// a service that never answers leaves the window answering and is said within seconds.

#include "Ambiente.h"
#include "FermoDelCiclo.h"
#include "ServizioStampa.h"
#include "ServizioStampaMuto.h"

#include "core/F_SelezioneStampante.h"
#include "core/Globali.h"
#include "core/StampaReport.h"
#include "core/StampaRighe.h"
#include "core/StampanteDocumenti.h"
#include "platform/Stampanti.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

#include <algorithm>

namespace {

// The window's thread is never stopped longer than this.
constexpr qint64 FermoMassimoMs = 1000;
// A print that cannot be made is said within this.
constexpr qint64 AvvisoEntroMs = 10000;

// The documents printer as chosen with "S": the name, looked up at its first use.
void scegliStampante(const QString &nome)
{
    Globali::NomeStampanteDocumenti = nome;
    Globali::StampanteDocumenti = {};
    Globali::StampanteDocumentiTrovata = false;
    Globali::StampanteDocumentiDaCercare = true;
}

} // namespace

class TestServizioDiStampa : public QObject {
    Q_OBJECT

    Stampe::Richiesta diretta(Ambiente &amb)
    {
        amb.copione().impostaStampeComeChieste(true);
        Stampe::scriviRighe({QStringLiteral("Caldaia murale a condensazione")});
        Stampe::Richiesta r;
        r.nomeBase = QStringLiteral("StampaGenerica");
        r.destinazione = report::Destinazione::Stampante;
        return r;
    }

private slots:
    void cleanup() { scegliStampante(QString()); }

    // "S" lists the service's queues.
    void sceltaElencaLeCode()
    {
        ServizioStampa servizio;
        QVERIFY2(servizio.pronto(), qPrintable(servizio.errore()));
        Ambiente amb;
        auto *f = Finestre::mostra<F_SelezioneStampante>();
        QVERIFY(f);
        QStringList voci = Prova::voci(f, QStringLiteral("prnDocs"));
        voci.sort();
        QCOMPARE(voci, (QStringList{QStringLiteral("Ferma"), QStringLiteral("Rifiuta"), QStringLiteral("Ufficio")}));
        QVERIFY(amb.copione().esaurito());
        Finestre::scarica(f);
    }

    // "Diretta" on each kind of queue: what reaches the service and what the user reads.
    void stampaDiretta_data()
    {
        QTest::addColumn<QString>("coda");
        QTest::addColumn<bool>("stampata");
        QTest::addColumn<int>("lavori");        // jobs the service holds for the queue after
        QTest::addColumn<QString>("messaggio");   // beginning; empty: none
        QTest::newRow("accetta") << "Ufficio" << true << 1 << "";
        // Paused: it keeps the job for later, which is no failure.
        QTest::newRow("ferma") << "Ferma" << true << 1 << "";
        QTest::newRow("rifiuta") << "Rifiuta" << false << 0
                                 << QString(Stampe::MessaggioStampante
                                            + QStringLiteral("\nLa stampante \"Rifiuta\" non ha accettato la stampa ("));
    }
    void stampaDiretta()
    {
        QFETCH(QString, coda);
        QFETCH(bool, stampata);
        QFETCH(int, lavori);
        QFETCH(QString, messaggio);
        ServizioStampa servizio;
        QVERIFY2(servizio.pronto(), qPrintable(servizio.errore()));
        Ambiente amb;
        QVERIFY(amb.copiaRisorsa(QStringLiteral("StampaGenerica.rpt")));
        scegliStampante(coda);
        const auto r = diretta(amb);
        if (!messaggio.isEmpty())
            amb.copione().messaggioCheIniziaCon(messaggio);
        QCOMPARE(Stampe::stampa(r), stampata ? Stampe::Esito::Stampato : Stampe::Esito::ErroreStampante);
        QVERIFY(amb.copione().esaurito());
        QCOMPARE(servizio.lavori(coda), lavori);
        if (!messaggio.isEmpty())
            QCOMPARE(amb.copione().messaggi().first().icona, Dialoghi::Icona::Critico);
        if (coda == QLatin1String("Ufficio")) {
            const QByteArray pdf = servizio.attendiStampa(coda, AvvisoEntroMs);
            QVERIFY(pdf.startsWith("%PDF"));
            QFile f(amb.percorso(QStringLiteral("carta.pdf")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(pdf);
            f.close();
            QVERIFY(Prova::testoPdf(f.fileName()).contains(QStringLiteral("Caldaia murale a condensazione")));
        }
    }

    // Stopped after the printer was found: the service is said to be down, with the way
    // on; the printer is not said missing.
    void servizioFermatoDopoLaScelta()
    {
        ServizioStampa servizio;
        QVERIFY2(servizio.pronto(), qPrintable(servizio.errore()));
        Ambiente amb;
        QVERIFY(amb.copiaRisorsa(QStringLiteral("StampaGenerica.rpt")));
        scegliStampante(QStringLiteral("Ufficio"));
        QVERIFY(core::stampanteDocumentiTrovata());
        servizio.ferma();
        const auto r = diretta(amb);
        amb.copione().messaggioCheIniziaCon(Stampe::MessaggioStampante + QLatin1Char('\n'));
        QCOMPARE(Stampe::stampa(r), Stampe::Esito::ErroreStampante);
        QVERIFY(amb.copione().esaurito());
        const QStringList righe = amb.copione().testi().first().split(QLatin1Char('\n'));
        QVERIFY2(righe.size() == 3, qPrintable(righe.join(QLatin1Char('|'))));
        QVERIFY2(righe[1].startsWith(QStringLiteral("Il servizio di stampa non è raggiungibile: la stampa su \"Ufficio\" "
                                                    "non è stata fatta: controllare che sia attivo"))
                     && righe[1].contains(QStringLiteral("\"S\"")),
                 qPrintable(righe[1]));
        QCOMPARE(righe[2], Stampe::ViaAnteprima);
    }

    // The service freezes after the printer was found: the print gives up within seconds,
    // saying the service does not answer, and the window goes on answering meanwhile.
    void servizioCongelatoDopoLaScelta()
    {
        ServizioStampa servizio;
        QVERIFY2(servizio.pronto(), qPrintable(servizio.errore()));
        Ambiente amb;
        QVERIFY(amb.copiaRisorsa(QStringLiteral("StampaGenerica.rpt")));
        scegliStampante(QStringLiteral("Ufficio"));
        QVERIFY(core::stampanteDocumentiTrovata());
        servizio.congela();
        const auto r = diretta(amb);
        amb.copione().messaggioCheIniziaCon(Stampe::MessaggioStampante
                                            + QStringLiteral("\nIl servizio di stampa non risponde: la stampa su \"Ufficio\""));
        QElapsedTimer t;
        t.start();
        const qint64 fermo = Prova::fermoPiuLungo([&] { QCOMPARE(Stampe::stampa(r), Stampe::Esito::ErroreStampante); });
        QVERIFY2(t.elapsed() < AvvisoEntroMs, qPrintable(QString::number(t.elapsed())));
        QVERIFY2(fermo < FermoMassimoMs, qPrintable(QString::number(fermo)));
        QVERIFY(amb.copione().esaurito());
        servizio.scongela();
        QCOMPARE(servizio.lavori(QStringLiteral("Ufficio")), 0);
    }

    // A service that takes the connection and never answers, for the choice and for the
    // print: the window goes on answering, and the user is told within seconds.
    void servizioMuto_data()
    {
        QTest::addColumn<bool>("scelta");
        QTest::newRow("scelta della stampante") << true;
        QTest::newRow("stampa diretta") << false;
    }
    void servizioMuto()
    {
        QFETCH(bool, scelta);
        ServizioStampaMuto muto;
        QVERIFY(muto.pronto());
        Ambiente amb;
        QVERIFY(amb.copiaRisorsa(QStringLiteral("StampaGenerica.rpt")));
        scegliStampante(QStringLiteral("Ufficio"));
        const auto r = diretta(amb);
        amb.copione().messaggioCheIniziaCon(scelta ? QStringLiteral("Il servizio di stampa non risponde: elenco")
                                                   : Stampe::MessaggioStampante
                                                         + QStringLiteral("\nIl servizio di stampa non risponde"));
        QElapsedTimer t;
        t.start();
        const qint64 fermo = Prova::fermoPiuLungo([&] {
            if (scelta) {
                Finestre::scarica(Finestre::mostra<F_SelezioneStampante>());
            } else {
                QCOMPARE(Stampe::stampa(r), Stampe::Esito::ErroreStampante);
            }
        });
        QVERIFY2(t.elapsed() < AvvisoEntroMs, qPrintable(QString::number(t.elapsed())));
        QVERIFY2(fermo < FermoMassimoMs, qPrintable(QString::number(fermo)));
        QVERIFY(amb.copione().esaurito());
        QVERIFY(muto.connessioni(AvvisoEntroMs) > 0);   // it did ask
    }
};

QTEST_MAIN(TestServizioDiStampa)
#include "tst_servizio_di_stampa.moc"
