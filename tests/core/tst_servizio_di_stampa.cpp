// A print through a real print service, started by the test: the printer choice lists its
// queues; a print on a queue that takes it reaches paper, a stopped queue keeps it, a queue
// that refuses it is said, naming it; a service stopped after the choice is said as such;
// a service that never answers leaves the window answering and is said within seconds.
// The same for a print made from the preview's own "Stampa".

#include "Ambiente.h"
#include "FermoDelCiclo.h"
#include "ServizioDiProva.h"

#include "core/F_SelezioneStampante.h"
#include "core/Globali.h"
#include "core/StampaReport.h"
#include "core/StampaRighe.h"
#include "core/StampanteDocumenti.h"
#include "platform/Stampanti.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <memory>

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

// The service up, the report at hand, and the office queue chosen with "S" and found on it.
void ufficioTrovato(const ServizioStampa &servizio, Ambiente &amb)
{
    QVERIFY2(servizio.pronto(), qPrintable(servizio.errore()));
    QVERIFY(amb.copiaRisorsa(QStringLiteral("StampaGenerica.rpt")));
    scegliStampante(QStringLiteral("Ufficio"));
    QVERIFY(core::stampanteDocumentiTrovata());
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

    // The printer choice opens listing every queue of the service, and asks nothing.
    static void laSceltaElencaLeCode(Ambiente &amb)
    {
        auto *f = Finestre::mostra<F_SelezioneStampante>();
        QVERIFY(f);
        QStringList voci = Prova::voci(f, QStringLiteral("prnDocs"));
        voci.sort();
        QCOMPARE(voci, (QStringList{QStringLiteral("Ferma"), QStringLiteral("Rifiuta"), QStringLiteral("Ufficio")}));
        QVERIFY(amb.copione().esaurito());
        Finestre::scarica(f);
    }

private slots:
    void cleanup() { scegliStampante(QString()); }

    // "S" lists the service's queues.
    void sceltaElencaLeCode()
    {
        ServizioStampa servizio;
        QVERIFY2(servizio.pronto(), qPrintable(servizio.errore()));
        Ambiente amb;
        laSceltaElencaLeCode(amb);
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
        Ambiente amb;
        ufficioTrovato(servizio, amb);
        if (QTest::currentTestFailed())
            return;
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
        Ambiente amb;
        ufficioTrovato(servizio, amb);
        if (QTest::currentTestFailed())
            return;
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

    // A service that takes the connection and never answers, or one frozen (a hung
    // server), for the choice and for the print: the window goes on answering, and the
    // user is told within seconds.
    void servizioMuto_data()
    {
        QTest::addColumn<bool>("scelta");
        QTest::addColumn<bool>("congelato");
        QTest::newRow("scelta della stampante") << true << false;
        QTest::newRow("stampa diretta") << false << false;
        QTest::newRow("scelta della stampante, servizio congelato") << true << true;
    }
    void servizioMuto()
    {
        QFETCH(bool, scelta);
        QFETCH(bool, congelato);
        ServizioDiProva servizi(!congelato);
        QVERIFY2(servizi.pronto(), qPrintable(servizi.errore()));
        if (congelato)
            servizi.reale->congela();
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
        if (congelato)
            servizi.reale->scongela();
        QVERIFY2(t.elapsed() < AvvisoEntroMs, qPrintable(QString::number(t.elapsed())));
        QVERIFY2(fermo < FermoMassimoMs, qPrintable(QString::number(fermo)));
        QVERIFY(amb.copione().esaurito());
        if (servizi.muto)
            QVERIFY(servizi.muto->connessioni(AvvisoEntroMs) > 0);   // it did ask
        if (congelato && scelta) {
            // Going on again, it is asked again: the choice lists its queues at once.
            laSceltaElencaLeCode(amb);
        }
    }

    // The preview's "Stampa": the printers it offers, and the print made from it, through
    // the print service's own thread (Qt's own print dialog and page setup ask the service
    // on the window's): a refusing queue said naming it, a service frozen or stopped
    // after the preview opened said as such, the window answering meanwhile.
    void stampaDallAnteprima_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("coda");        // chosen in "Stampa"; empty: a PDF file
        QTest::addColumn<QString>("messaggio");   // how it begins; empty: none
        const QString stampante = Stampe::MessaggioStampante + QLatin1Char('\n');
        QTest::newRow("accetta") << "" << "Ufficio" << "";
        QTest::newRow("in pausa") << "" << "Ferma" << "";
        QTest::newRow("rifiuta") << "" << "Rifiuta"
                                 << QString(stampante + QStringLiteral("La stampante \"Rifiuta\" non ha accettato la stampa ("));
        QTest::newRow("file PDF") << "" << "" << "";
        QTest::newRow("servizio congelato") << "congelato" << "Ufficio"
                                            << QString(stampante + QStringLiteral("Il servizio di stampa non risponde: la "
                                                                                  "stampa su \"Ufficio\""));
        QTest::newRow("servizio fermato") << "fermato" << "Ufficio"
                                          << QString(stampante + QStringLiteral("Il servizio di stampa non è raggiungibile: "
                                                                                "la stampa su \"Ufficio\" non è stata fatta"));
        // Not answering from the start: a PDF file only, and why.
        QTest::newRow("servizio che non risponde") << "muto" << "" << "";
    }
    void stampaDallAnteprima()
    {
        QFETCH(QString, caso);
        QFETCH(QString, coda);
        QFETCH(QString, messaggio);
        ServizioDiProva servizi(caso == QLatin1String("muto"));
        QVERIFY2(servizi.pronto(), qPrintable(servizi.errore()));
        ServizioStampa *const servizio = servizi.reale.get();
        const bool muto = servizi.muto != nullptr;
        Ambiente amb;
        QVERIFY(amb.copiaRisorsa(QStringLiteral("StampaGenerica.rpt")));
        scegliStampante(QStringLiteral("Ufficio"));
        if (servizio)
            QVERIFY(core::stampanteDocumentiTrovata());
        auto r = diretta(amb);
        r.destinazione = report::Destinazione::Anteprima;
        const QString file = amb.percorso(QStringLiteral("dall'anteprima.pdf"));
        if (coda.isEmpty())
            amb.copione().file(file);
        if (!messaggio.isEmpty())
            amb.copione().messaggioCheIniziaCon(messaggio);

        // The user, on the preview and on its "Stampa".
        int passo = 0;
        QStringList voci;
        QString avviso;
        bool paginaNascosta = false;
        QElapsedTimer t;
        QTimer utente;
        utente.setInterval(20);
        connect(&utente, &QTimer::timeout, this, [&] {
            QPrintPreviewDialog *anteprima = nullptr;
            QDialog *scelta = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (!w->isVisible())
                    continue;
                if (auto *a = qobject_cast<QPrintPreviewDialog *>(w))
                    anteprima = a;
                else if (w->objectName() == QLatin1String("SceltaStampaAnteprima"))
                    scelta = qobject_cast<QDialog *>(w);
            }
            if (scelta && passo == 1) {
                auto *stampanti = scelta->findChild<QComboBox *>(QStringLiteral("Stampante"));
                for (int i = 0; i < stampanti->count(); ++i)
                    voci << stampanti->itemText(i);
                if (auto *nota = scelta->findChild<QLabel *>(QStringLiteral("Avviso")))
                    avviso = nota->text();
                stampanti->setCurrentIndex(coda.isEmpty() ? stampanti->count() - 1 : stampanti->findText(coda));
                passo = 2;
                QMetaObject::invokeMethod(scelta, &QDialog::accept, Qt::QueuedConnection);
                return;
            }
            if (!anteprima)
                return;
            if (passo == 0) {
                const QString pagina = QCoreApplication::translate("QPrintPreviewDialog", "Page setup");
                paginaNascosta = true;
                for (QAction *a : anteprima->findChildren<QAction *>())
                    if (a->text() == pagina && a->isVisible())
                        paginaNascosta = false;
                if (caso == QLatin1String("congelato"))
                    servizio->congela();
                if (caso == QLatin1String("fermato"))
                    servizio->ferma();
                auto *stampa = anteprima->findChild<QAction *>(QStringLiteral("StampaAnteprima"));
                if (!stampa) {
                    anteprima->reject();
                    return;
                }
                passo = 1;
                t.start();
                QMetaObject::invokeMethod(stampa, &QAction::trigger, Qt::QueuedConnection);
            } else if (passo == 2 && !amb.copione().messaggi().isEmpty()) {
                // Told, the preview stays open: the user closes it.
                passo = 3;
                QMetaObject::invokeMethod(anteprima, &QDialog::reject, Qt::QueuedConnection);
            }
        });
        utente.start();
        qint64 avvisoMs = -1;
        const qint64 fermo = Prova::fermoPiuLungo([&] {
            QCOMPARE(Stampe::stampa(r), Stampe::Esito::Stampato);
            avvisoMs = t.elapsed();
        });
        utente.stop();
        if (servizio && caso == QLatin1String("congelato"))
            servizio->scongela();
        QVERIFY(paginaNascosta);
        QVERIFY(passo >= 2);
        QVERIFY2(avvisoMs < AvvisoEntroMs, qPrintable(QString::number(avvisoMs)));
        QVERIFY2(fermo < FermoMassimoMs, qPrintable(QString::number(fermo)));
        QVERIFY2(amb.copione().esaurito(), qPrintable(amb.copione().testi().join(QLatin1Char('|'))));
        if (!messaggio.isEmpty())
            QCOMPARE(amb.copione().messaggi().first().icona, Dialoghi::Icona::Critico);
        if (muto) {
            QCOMPARE(voci, QStringList{QStringLiteral("Stampa su file (PDF)")});
            QVERIFY2(avviso.startsWith(QStringLiteral("Il servizio di stampa non risponde")), qPrintable(avviso));
        } else {
            QCOMPARE(voci, (QStringList{QStringLiteral("Ferma"), QStringLiteral("Rifiuta"), QStringLiteral("Ufficio"),
                                        QStringLiteral("Stampa su file (PDF)")}));
        }
        if (coda.isEmpty()) {
            QVERIFY(Prova::testoPdf(file).contains(QStringLiteral("Caldaia murale a condensazione")));
        } else if (caso.isEmpty()) {
            QCOMPARE(servizio->lavori(coda), messaggio.isEmpty() ? 1 : 0);
            if (coda == QLatin1String("Ufficio")) {
                const QByteArray pdf = servizio->attendiStampa(coda, AvvisoEntroMs);
                QVERIFY(pdf.startsWith("%PDF"));
            }
        } else if (caso == QLatin1String("congelato")) {
            QCOMPARE(servizio->lavori(coda), 0);
        }
    }
};

QTEST_MAIN(TestServizioDiStampa)
#include "tst_servizio_di_stampa.moc"
