// Two workstations on one customer: the card open here and another workstation, a process
// of its own on the same file, that saves the same customer while the card shows it. A
// field only the other changed keeps its value; the same field changed on both asks, as
// the sheets ask, naming the box by its caption.
#include "Ambiente.h"
#include "ApriScheda.h"
#include "Postazione.h"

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
