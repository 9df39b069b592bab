// Two workstations on one customer: the card open here and another workstation, a process
// of its own on the same file, that saves the same customer while the card shows it. A
// field only the other changed keeps its value; the same field changed on both asks, as
// the sheets ask, naming the box by its caption.
#include "Ambiente.h"
#include "ApriScheda.h"
#include "Postazione.h"
#include "SopraIlCopione.h"

#include "contatti/F_Contatti.h"
#include "core/Globali.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

using Dialoghi::Risposta;

namespace {

const QString Aggiornamento = QStringLiteral("Attenzione si stà aggiornando un Cliente già esistente. Continuare?");
const QString Registrata = QStringLiteral("REGISTRAZIONE EFFETTUATA");

db::Database &database() { return db::Database::istanza(); }

} // namespace

class TestPostazioniClienti : public QObject {
    Q_OBJECT

    std::unique_ptr<Ambiente> amb;
    F_Contatti *f = nullptr;
    qint64 rossi = 0;

    void altra(const QString &campo, const QString &valore)
    {
        QVERIFY(altraPostazione(*amb, QStringLiteral("helper_contatti_postazione"),
                                {QString::number(rossi), QStringLiteral("cliente"), campo, valore}));
    }
    template <class W = QLineEdit> W *c(const char *nome) { return Prova::controllo<W>(f, QString::fromLatin1(nome)); }
    QString campo(const char *nome)
    {
        return database()
            .scalare(QStringLiteral("SELECT %1 FROM TabellaContatti WHERE Indice = ?").arg(QLatin1String(nome)), {rossi})
            .toString();
    }
    void apri()
    {
        f = Prova::apriScheda<F_Contatti>(Globali::IndiceClienteDaAprire, rossi);
        QVERIFY(f);
        QCOMPARE(c<QComboBox>("RagSociale")->currentText(), QStringLiteral("Rossi"));
    }

private slots:
    void init()
    {
        Globali::azzera();
        amb = std::make_unique<Ambiente>();
        rossi = database().inserisci("TabellaContatti", {{"RagSociale", "Rossi"},
                                                         {"Citta", "Roma"},
                                                         {"InfoNote", "prima riga\r\nseconda riga"}});
    }
    void cleanup()
    {
        f = nullptr;
        amb.reset();
    }

    // The note changed on both: asked by the caption beside its box with both values;
    // "Sì" keeps the card's, "No" takes the stored one (shown then), "Annulla" goes back
    // to the card with nothing written, the card's other change included.
    void stessoCampoChiede_data()
    {
        QTest::addColumn<int>("risposta");
        QTest::addColumn<QString>("nota");
        QTest::newRow("tiene il suo") << int(Risposta::Si) << "Da B";
        QTest::newRow("prende il registrato") << int(Risposta::No) << "Da A";
        QTest::newRow("torna alla scheda") << int(Risposta::Annulla) << "Da A";
    }
    void stessoCampoChiede()
    {
        QFETCH(int, risposta);
        QFETCH(QString, nota);
        apri();
        altra(QStringLiteral("InfoNote"), QStringLiteral("Da A"));
        c<QPlainTextEdit>("infoNote")->setPlainText(QStringLiteral("Da B"));
        c("Cap")->setText(QStringLiteral("00100"));
        amb->copione().messaggio(Aggiornamento, Risposta::Si);
        amb->copione().messaggioCheIniziaCon(
            QStringLiteral("IL CAMPO Note E' STATO MODIFICATO DA UN'ALTRA POSTAZIONE DOPO CHE LA SCHEDA E' STATA APERTA."
                           "\nVALORE REGISTRATO: Da A\nVALORE DELLA SCHEDA: Da B\n\nSì: "),
            Risposta(risposta));
        if (risposta != int(Risposta::Annulla))
            amb->copione().messaggio(Registrata);
        Prova::clicca(f, "Registra");
        QVERIFY(amb->copione().esaurito());
        QCOMPARE(amb->copione().messaggi().at(1).pulsanti, Dialoghi::Pulsanti::SiNoAnnulla);
        QCOMPARE(campo("InfoNote"), nota);
        QCOMPARE(campo("Cap"), risposta == int(Risposta::Annulla) ? QString() : QStringLiteral("00100"));
        QCOMPARE(c<QPlainTextEdit>("infoNote")->toPlainText(), risposta == int(Risposta::Annulla) ? QStringLiteral("Da B") : nota);
        if (risposta == int(Risposta::Annulla))
            return;
        // The answer holds: saved again, nothing more is asked.
        c("Cap")->setText(QStringLiteral("00200"));
        amb->copione().messaggio(Aggiornamento, Risposta::Si).messaggio(Registrata);
        Prova::clicca(f, "Registra");
        QCOMPARE(campo("InfoNote"), nota);
        QCOMPARE(campo("Cap"), QStringLiteral("00200"));
    }

    // Three workstations: B saved the note, A saves its own; while A's question is up C
    // saves the note again (and, the second time, once more while the next question is
    // up): A is asked once more, with C's value, and then its latest answer holds.
    void unaDomandaCheFinisce_data()
    {
        QTest::addColumn<int>("risposta");
        QTest::addColumn<bool>("ancora");
        QTest::addColumn<QString>("nota");
        QTest::newRow("si") << int(Risposta::Si) << false << "Da A";
        QTest::newRow("no") << int(Risposta::No) << false << "Da C";
        QTest::newRow("si, e D salva ancora") << int(Risposta::Si) << true << "Da A";
        QTest::newRow("no, e D salva ancora") << int(Risposta::No) << true << "Da D";
    }
    void unaDomandaCheFinisce()
    {
        QFETCH(int, risposta);
        QFETCH(bool, ancora);
        QFETCH(QString, nota);
        apri();
        altra(QStringLiteral("InfoNote"), QStringLiteral("Da B"));
        c<QPlainTextEdit>("infoNote")->setPlainText(QStringLiteral("Da A"));
        // The other workstations save while a question is up, as a clerk would.
        struct AltreMentreChiede : SopraIlCopione {
            std::function<void(int)> mentre;
            int domande = 0;
            Dialoghi::Risposta messaggio(const Dialoghi::Messaggio &m) override
            {
                if (m.testo.startsWith(QStringLiteral("IL CAMPO Note ")))
                    mentre(++domande);
                return SopraIlCopione::messaggio(m);
            }
        } altre;
        altre.mentre = [&](int domanda) {
            if (domanda == 1)
                altra(QStringLiteral("InfoNote"), QStringLiteral("Da C"));
            else if (domanda == 2 && ancora)
                altra(QStringLiteral("InfoNote"), QStringLiteral("Da D"));
        };
        const QString domanda = QStringLiteral("IL CAMPO Note E' STATO MODIFICATO DA UN'ALTRA POSTAZIONE DOPO CHE LA "
                                               "SCHEDA E' STATA APERTA.\nVALORE REGISTRATO: %1\nVALORE DELLA SCHEDA: Da A\n");
        amb->copione()
            .messaggio(Aggiornamento, Risposta::Si)
            .messaggioCheIniziaCon(domanda.arg(QStringLiteral("Da B")), Risposta::Si)
            .messaggioCheIniziaCon(domanda.arg(QStringLiteral("Da C")), Risposta(risposta))
            .messaggio(Registrata);
        Prova::clicca(f, "Registra");
        QVERIFY(amb->copione().esaurito());
        QCOMPARE(altre.domande, 2);
        QCOMPARE(campo("InfoNote"), nota);
    }

    // A question names the box itself where one caption covers several boxes.
    void ilNomeDellaCasella_data()
    {
        QTest::addColumn<QString>("campoAltro");
        QTest::addColumn<QString>("casella");
        QTest::addColumn<QString>("nome");
        QTest::newRow("cellulare") << "InfoCell" << "infoCell" << "Cellulare";
        QTest::newRow("telefono") << "InfoTel" << "infoTel" << "Telefono";
        QTest::newRow("citta") << "Citta" << "Citta" << "Città";
        QTest::newRow("codice fiscale") << "CodFis" << "CodFis" << "Codice fiscale";
    }
    void ilNomeDellaCasella()
    {
        QFETCH(QString, campoAltro);
        QFETCH(QString, casella);
        QFETCH(QString, nome);
        apri();
        altra(campoAltro, QStringLiteral("051 19"));
        c(qPrintable(casella))->setText(QStringLiteral("051 21"));
        amb->copione()
            .messaggio(Aggiornamento, Risposta::Si)
            .messaggioCheIniziaCon(QStringLiteral("IL CAMPO %1 E' STATO MODIFICATO DA UN'ALTRA POSTAZIONE DOPO CHE LA "
                                                  "SCHEDA E' STATA APERTA.\nVALORE REGISTRATO: 051 19\nVALORE DELLA "
                                                  "SCHEDA: 051 21\n")
                                       .arg(nome),
                                   Risposta::Annulla);
        Prova::clicca(f, "Registra");
        QVERIFY(amb->copione().esaurito());
        QCOMPARE(campo(qPrintable(campoAltro)), QStringLiteral("051 19"));
    }

    // A field only the other workstation changed keeps its value, the note the card shows
    // with other line ends than stored included; the card then shows it.
    void altroCampoResta_data()
    {
        QTest::addColumn<QString>("campoAltro");
        QTest::addColumn<QString>("valore");
        QTest::newRow("la nota") << "InfoNote" << "Da A";
        QTest::newRow("la citta") << "Citta" << "Milano";
    }
    void altroCampoResta()
    {
        QFETCH(QString, campoAltro);
        QFETCH(QString, valore);
        apri();
        altra(campoAltro, valore);
        c("Cap")->setText(QStringLiteral("00100"));
        amb->copione().messaggio(Aggiornamento, Risposta::Si).messaggio(Registrata);
        Prova::clicca(f, "Registra");
        QVERIFY(amb->copione().esaurito());
        QCOMPARE(campo(qPrintable(campoAltro)), valore);
        QCOMPARE(campo("Cap"), QStringLiteral("00100"));
        if (campoAltro == QLatin1String("Citta"))
            QCOMPARE(campo("InfoNote"), QStringLiteral("prima riga\r\nseconda riga"));
        QCOMPARE(campoAltro == QLatin1String("Citta") ? c("Citta")->text() : c<QPlainTextEdit>("infoNote")->toPlainText(),
                 valore);
    }
};

QTEST_MAIN(TestPostazioniClienti)
#include "tst_postazioniclienti.moc"
