// Two workstations, each the whole program with its own program folder, on one archive:
// this process, and another started as a process of its own whose Percorso.txt names the
// same file. Both start as the program starts, open the same service call and save it;
// each keeps what the other saved.
#include "Ambiente.h"
#include "AvvioProva.h"
#include "ProgrammaIntero.h"

#include "core/AperturaSchede.h"
#include "core/Globali.h"
#include "interventi/F_SchedaIntervento.h"
#include "interventi/SchedaIntervento.h"
#include "shell/Avviamento.h"
#include "shell/Avvio.h"

#include <QPlainTextEdit>
#include <QProcess>
#include <QtTest>

using namespace interventi;

class TestPostazioni : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Prova::preparaProgrammaIntero(); }
    void init() { Globali::azzera(); }
    void cleanup() { Prova::scaricaFinestre(); }

    void dueProgrammiSullaStessaScheda()
    {
        Ambiente amb;
        const AvvioProva::Formati formati(AvvioProva::senzaNomiDiLocale);
        AvvioProva::archivioPronto(amb.db());
        SchedaIntervento s;
        s.numeroIntervento = 3;
        s.cliente = QStringLiteral("Bianchi Luca");
        s.data = QDate::currentDate();
        s.oraInizioIntervento = QTime(9, 0);
        s.stato = QStringLiteral("In Corso");
        s.tecnici.push_back({"Mario", 40, 1, 40, 10, 0, 10, {}});
        const qint64 indice = salva(amb.db(), s).indice;

        // This workstation: the real start, the call opened as its archive opens it.
        QVERIFY(Finestre::mostra<Avvio>());
        QCoreApplication::processEvents();
        QVERIFY(core::apriScheda(Finestre::nome<F_SchedaIntervento>(),
                                 [indice] { Globali::IndiceInterventoDaAprire = qint32(indice); }));
        auto *f = Finestre::istanza<F_SchedaIntervento>();
        QVERIFY(f);

        // The other workstation, meanwhile: its own folder, the same archive.
        QTemporaryDir altra;
        QFile percorso(altra.filePath(QStringLiteral("Percorso.txt")));
        QVERIFY(percorso.open(QIODevice::WriteOnly));
        percorso.write(amb.percorsoArchivio().toLocal8Bit() + "\r\n");
        percorso.close();
        QProcess p;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("HOME"), altra.path());
        p.setProcessEnvironment(ambiente);
        p.start(qEnvironmentVariable("BREVANTO_TEST_BIN") + QStringLiteral("/helper_programma_postazione"),
                {altra.path(), QString::number(indice), QStringLiteral("Sostituita la valvola")});
        QVERIFY2(p.waitForFinished(60000), "the other workstation did not end");
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        QCOMPARE(QString::fromLatin1(p.readAllStandardOutput()).trimmed(), QStringLiteral("SALVATO"));

        Prova::scrivi(f, QStringLiteral("Riferimento"), QStringLiteral("Ordine 44"));
        amb.copione()
            .messaggio(QString::fromUtf8(DomandaModifica), Dialoghi::Risposta::Si)
            .messaggio(QString::fromUtf8(MessaggioRegistrazione));
        Prova::clicca(f, QStringLiteral("Registra"));
        const auto salvata = carica(amb.db(), indice);
        QCOMPARE(salvata->interventoEffettuato, QStringLiteral("Sostituita la valvola"));
        QCOMPARE(salvata->riferimento, QStringLiteral("Ordine 44"));
        QCOMPARE(int(salvata->tecnici.size()), 1);
        // And the sheet here now shows the other's text.
        QCOMPARE(Prova::controllo<QPlainTextEdit>(f, QStringLiteral("InterventoEffettuato"))->toPlainText(),
                 QStringLiteral("Sostituita la valvola"));
    }
};

QTEST_MAIN(TestPostazioni)
#include "tst_postazioni.moc"
