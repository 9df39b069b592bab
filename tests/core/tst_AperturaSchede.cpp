// Opening a sheet from another window and refreshing a list window, through the typed calls.

#include "Ambiente.h"

#include "core/AperturaSchede.h"
#include "core/Finestre.h"
#include "core/Globali.h"
#include "platform/Dialoghi.h"

#include <QTest>

// A sheet that takes the hand-over key at load and asks before it is replaced with changes.
class F_SchedaProva : public Finestra {
    Q_OBJECT
public:
    inline static int caricamenti = 0;
    qint32 caricato = 0;
    bool modificato = false;

    void Form_Load() override
    {
        ++caricamenti;
        caricato = Globali::IndiceInterventoDaAprire;
        Globali::IndiceInterventoDaAprire = 0;
    }
    bool consentiSostituzione() override
    {
        return !modificato || Dialoghi::chiedi(QStringLiteral("SALVARE LE MODIFICHE APPORTATE?"));
    }
};

// A list that a sheet refreshes.
class F_ElencoProva : public Finestra, public ElencoAggiornabile {
    Q_OBJECT
public:
    QStringList chiamate;
    void CL_Click() override { chiamate << QStringLiteral("CL"); }
    void Aggiorna_Click() override { chiamate << QStringLiteral("Aggiorna"); }
};

class TestAperturaSchede : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        Finestre::registra<F_SchedaProva>();
        Finestre::registra<F_ElencoProva>();
    }

    void init()
    {
        Globali::IndiceInterventoDaAprire = 0;
        F_SchedaProva::caricamenti = 0;
    }

    // aperta: the sheet is loaded first; modificata: it holds changes; risposta: the
    // answer to its question (only asked with changes).
    void apreSoloSeLaSchedaConsente_data()
    {
        QTest::addColumn<bool>("aperta");
        QTest::addColumn<bool>("modificata");
        QTest::addColumn<int>("risposta");
        QTest::addColumn<bool>("apre");
        QTest::newRow("non caricata") << false << false << -1 << true;
        QTest::newRow("aperta senza modifiche") << true << false << -1 << true;
        QTest::newRow("modifiche, si'") << true << true << int(Dialoghi::Risposta::Si) << true;
        QTest::newRow("modifiche, no") << true << true << int(Dialoghi::Risposta::No) << false;
    }
    void apreSoloSeLaSchedaConsente()
    {
        QFETCH(bool, aperta);
        QFETCH(bool, modificata);
        QFETCH(int, risposta);
        QFETCH(bool, apre);
        Ambiente amb;
        F_SchedaProva *prima = nullptr;
        if (aperta) {
            prima = Finestre::mostra<F_SchedaProva>();
            prima->caricato = 5;
            prima->modificato = modificata;
        }
        if (risposta >= 0)
            amb.copione().messaggio(QStringLiteral("SALVARE LE MODIFICHE APPORTATE?"), Dialoghi::Risposta(risposta));
        const int caricamentiPrima = F_SchedaProva::caricamenti;

        const bool aperto = core::apriScheda(Finestre::nome<F_SchedaProva>(),
                                             [] { Globali::IndiceInterventoDaAprire = 42; });

        QCOMPARE(aperto, apre);
        QVERIFY(amb.copione().esaurito());
        // A refusal leaves the sheet as it was and no key waiting for the next load.
        QCOMPARE(Globali::IndiceInterventoDaAprire, 0);
        auto *dopo = Finestre::istanza<F_SchedaProva>();
        QVERIFY(dopo);
        QVERIFY(dopo->isVisible());
        QCOMPARE(dopo->caricato, apre ? 42 : 5);
        QCOMPARE(F_SchedaProva::caricamenti, caricamentiPrima + (apre ? 1 : 0));
        if (!apre)
            QCOMPARE(dopo->modificato, true);
    }

    void finestraAssenteNonImpostaChiavi()
    {
        Ambiente amb;
        QVERIFY(!core::apriScheda(QStringLiteral("F_NonEsiste"), [] { Globali::IndiceInterventoDaAprire = 42; }));
        QCOMPARE(Globali::IndiceInterventoDaAprire, 0);
        core::aggiornaElenco(QStringLiteral("F_NonEsiste"));
    }

    // A loaded list that the sheet refreshes is cleared, then refreshed, shown or not; a
    // list not loaded is left alone (it reads its records when it is loaded).
    void elencoAggiornatoSoloSeCaricato_data()
    {
        QTest::addColumn<int>("stato");   // 0 not loaded, 1 loaded unseen, 2 shown
        QTest::newRow("non caricato") << 0;
        QTest::newRow("caricato") << 1;
        QTest::newRow("aperto") << 2;
    }
    void elencoAggiornatoSoloSeCaricato()
    {
        QFETCH(int, stato);
        Ambiente amb;
        if (stato == 1)
            Finestre::carica<F_ElencoProva>();
        if (stato == 2)
            Finestre::mostra<F_ElencoProva>();
        core::aggiornaElenco(Finestre::nome<F_ElencoProva>());
        auto *elenco = Finestre::istanza<F_ElencoProva>();
        QCOMPARE(elenco != nullptr, stato > 0);
        if (!elenco)
            return;
        QCOMPARE(elenco->isVisible(), stato == 2);
        QCOMPARE(elenco->chiamate, (QStringList{"CL", "Aggiorna"}));
    }
};

QTEST_MAIN(TestAperturaSchede)
#include "tst_AperturaSchede.moc"
