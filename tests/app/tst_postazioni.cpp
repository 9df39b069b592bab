// Two workstations, each the whole program with its own program folder, on one archive:
// this process, and another started as a process of its own whose Percorso.txt names the
// same file. Both start as the program starts, open the same service call and save it;
// each keeps what the other saved.
#include "DuePostazioni.h"
#include "ProgrammaIntero.h"

#include "shell/Avviamento.h"

#include <QPlainTextEdit>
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
        const qint64 indice = Prova::chiamataDiProva(amb.db());

        // This workstation: the real start, the call opened as its archive opens it.
        auto *f = Prova::apriComeIlProgramma(indice);
        QVERIFY(f);

        // The other workstation, meanwhile: its own folder, the same archive.
        const QString altra = Prova::altroProgramma(amb, indice, QStringLiteral("Sostituita la valvola"));
        QVERIFY2(altra.isEmpty(), qPrintable(altra));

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
