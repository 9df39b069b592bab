// "Stampa" with "Diretta" on every sheet that prints a document, opened as the program
// opens it on a stored record, through a print service the test starts: a queue that
// refuses the job, the service stopped or frozen after the printer was chosen, a service
// that never answers, a paused queue. What was not printed is said, naming the printer or the
// service, and the window goes on answering meanwhile.
#include "Ambiente.h"
#include "FermoDelCiclo.h"
#include "ServizioDiProva.h"

#include "ProgrammaIntero.h"
#include "core/Finestre.h"
#include "core/DatiStampante.h"
#include "core/Globali.h"
#include "core/StampaReport.h"
#include "core/StampanteDocumenti.h"
#include "database/Database.h"

#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

db::Database &database() { return db::Database::istanza(); }

// The window's thread is never stopped longer than this; a print not made is said within
// the other.
constexpr qint64 FermoMassimoMs = 1000;
constexpr qint64 AvvisoEntroMs = 10000;

struct Foglio {
    QString finestra;
    qint32 *daAprire;   // the key the window reads while it loads
    QString pulsante;   // its print button
};

// A stored record of each sheet, and what opens it.
Foglio registra(const QString &foglio, qint64 &chiave)
{
    db::Database &d = database();
    if (foglio == QLatin1String("intervento")) {
        chiave = d.inserisci("TabellaInterventi", {{"NumeroIntervento", 12}, {"Cliente", "Rossi Impianti"}, {"Data", "2024-03-15"},
                                                   {"InterventoRichiesto", "Caldaia in blocco"}});
        return {QStringLiteral("F_SchedaIntervento"), &Globali::IndiceInterventoDaAprire, QStringLiteral("Command1")};
    }
    if (foglio == QLatin1String("riparazione")) {
        chiave = d.inserisci("TabellaRiparazioni", {{"NumeroRiparazione", 12}, {"Cliente", "Rossi Impianti"},
                                                    {"Data", "2024-03-15"}, {"Stato", "In Corso"}});
        return {QStringLiteral("F_NuovaRiparazione"), &Globali::IndiceRiparazioneDaAprire, QStringLiteral("Command1")};
    }
    if (foglio == QLatin1String("offerta")) {
        chiave = d.inserisci("TabellaDocumenti", {{"NroDoc", 12}, {"DataDoc", "2024-03-15"}, {"TipoDoc", "Offerta"},
                                                  {"Cliente", "Rossi Impianti"}});
        return {QStringLiteral("F_SchedaOfferta"), &Globali::IndiceDocumentoDaAprire, QStringLiteral("Command10")};
    }
    if (foglio == QLatin1String("documento di magazzino")) {
        chiave = d.inserisci("TabellaMovimentiMagazzino", {{"TipoDoc", "Carico"}, {"NroDoc", 12}, {"DataDoc", "2024-03-15"},
                                                           {"Cliente", "Rossi Impianti"}});
        return {QStringLiteral("F_DocumentoCaricoScarico"), &Globali::IndiceDocumentoDaAprire, QStringLiteral("Command1")};
    }
    if (foglio == QLatin1String("noleggio")) {
        chiave = d.inserisci("TabellaNoleggi", {{"NumeroNoleggio", 12}, {"Cliente", "Rossi Impianti"}});
        return {QStringLiteral("F_NoleggioApparecchiature"), &Globali::IndiceNoleggioDaAprire, QStringLiteral("Command1")};
    }
    if (foglio == QLatin1String("cantiere")) {
        chiave = d.inserisci("TabellaCantieri", {{"NumeroCommessa", 12}, {"Cliente", "Rossi Impianti"}});
        return {QStringLiteral("F_Cantieri"), &Globali::IndiceCantiereDaAprire, QStringLiteral("Command1")};
    }
    // The boiler report opens on its service call.
    chiave = d.inserisci("TabellaInterventi", {{"NumeroIntervento", 12}, {"Cliente", "Rossi Impianti"}});
    d.inserisci("TabellaAllegatoG", {{"IndiceInterventoAssociato", chiave}, {"Comune", "Brescia"}});
    Globali::NumeroInterventoDaAprire = 12;
    return {QStringLiteral("F_AllegatoG"), &Globali::IndiceInterventoDaAprire, QStringLiteral("Command1")};
}

// The documents printer chosen with "S": stored, then looked up as the choice does it.
void scegli(const QString &coda, bool cerca = true)
{
    stampante::memorizza(database(), coda);
    LeggiStampanteDocumenti();
    Globali::StampanteDocumenti = {};
    if (cerca)
        Globali::StampanteDocumentiTrovata = ImpostaStampanteDocumenti();
}

} // namespace

class TestStampeDeiFogli : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Prova::preparaProgrammaIntero(); }
    void cleanup()
    {
        Prova::scaricaFinestre();
        Globali::NomeStampanteDocumenti.clear();
        Globali::StampanteDocumenti = {};
        Globali::StampanteDocumentiTrovata = false;
        Globali::StampanteDocumentiDaCercare = false;
    }

    void diretta_data()
    {
        QTest::addColumn<QString>("foglio");
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("messaggio");   // how it begins; empty: none
        const QString rifiuto = Stampe::MessaggioStampante + QStringLiteral("\nLa stampante \"Rifiuta\" non ha accettato la stampa (");
        const QString fermo = Stampe::MessaggioStampante
                              + QStringLiteral("\nIl servizio di stampa non è raggiungibile: la stampa su \"Ufficio\" non è "
                                               "stata fatta: controllare che sia attivo");
        const QString muto = Stampe::MessaggioStampante
                             + QStringLiteral("\nIl servizio di stampa non risponde: la stampa su \"Ufficio\" non è stata "
                                              "fatta: controllarlo o riavviarlo");
        for (const char *f : {"intervento", "riparazione", "offerta", "documento di magazzino", "noleggio", "cantiere",
                              "allegato G"}) {
            const QString foglio = QString::fromLatin1(f);
            QTest::addRow("%s, coda che rifiuta", f) << foglio << "rifiuta" << rifiuto;
            QTest::addRow("%s, servizio fermato", f) << foglio << "fermato" << fermo;
            QTest::addRow("%s, servizio che non risponde", f) << foglio << "muto" << muto;
            QTest::addRow("%s, servizio congelato", f) << foglio << "congelato" << muto;
            QTest::addRow("%s, coda in pausa", f) << foglio << "pausa" << QString();
        }
    }
    void diretta()
    {
        QFETCH(QString, foglio);
        QFETCH(QString, caso);
        QFETCH(QString, messaggio);
        ServizioDiProva servizi(caso == QLatin1String("muto"));
        QVERIFY2(servizi.pronto(), qPrintable(servizi.errore()));
        ServizioStampa *const servizio = servizi.reale.get();
        Ambiente amb;
        for (const QString &modello : QDir(qEnvironmentVariable("BREVANTO_BIN_DIR")).entryList({QStringLiteral("*.rpt")}))
            QVERIFY(amb.copiaRisorsa(modello));
        amb.copione().impostaStampeComeChieste(true);
        const QString coda = caso == QLatin1String("rifiuta") ? QStringLiteral("Rifiuta")
                             : caso == QLatin1String("pausa") ? QStringLiteral("Ferma")
                                                              : QStringLiteral("Ufficio");
        if (servizio) {
            scegli(coda);
            QVERIFY(Globali::StampanteDocumentiTrovata);
        } else {
            // Chosen while the service answered.
            scegli(coda, false);
            Globali::StampanteDocumenti = {coda, {}, {}};
            Globali::StampanteDocumentiTrovata = true;
            Globali::StampanteDocumentiDaCercare = false;
        }
        qint64 chiave = 0;
        const Foglio f = registra(foglio, chiave);
        *f.daAprire = qint32(chiave);
        QWidget *w = Finestre::mostra(f.finestra);
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        Prova::clicca(w, QStringLiteral("Diretta"));
        QVERIFY(Prova::controllo<QAbstractButton>(w, QStringLiteral("Diretta"))->isChecked());
        QVERIFY2(amb.copione().esaurito(), qPrintable(amb.copione().testi().join(QLatin1Char('|'))));
        if (caso == QLatin1String("fermato"))
            servizio->ferma();
        if (caso == QLatin1String("congelato"))
            servizio->congela();
        if (!messaggio.isEmpty())
            amb.copione().messaggioCheIniziaCon(messaggio);
        QElapsedTimer t;
        t.start();
        const qint64 fermo = Prova::fermoPiuLungo([&] { Prova::clicca(w, f.pulsante); });
        if (caso == QLatin1String("congelato"))
            servizio->scongela();
        QVERIFY2(t.elapsed() < AvvisoEntroMs, qPrintable(QString::number(t.elapsed())));
        QVERIFY2(fermo < FermoMassimoMs, qPrintable(QString::number(fermo)));
        QVERIFY2(amb.copione().esaurito(), qPrintable(amb.copione().testi().join(QLatin1Char('|'))));
        QCOMPARE(amb.copione().stampe().size(), 1);
        if (!messaggio.isEmpty())
            QCOMPARE(amb.copione().messaggi().last().icona, Dialoghi::Icona::Critico);
        if (caso == QLatin1String("rifiuta") || caso == QLatin1String("congelato"))
            QCOMPARE(servizio->lavori(coda), 0);
        if (caso == QLatin1String("pausa"))
            QCOMPARE(servizio->lavori(coda), 1);   // kept for when it goes on
    }
};

QTEST_MAIN(TestStampeDeiFogli)
#include "tst_stampe_dei_fogli.moc"
