// The questions of a save that met another workstation's, asked by the whole program on a
// screen of 1366x768 (schermo-1366x768.json beside this file): each real question box lies
// inside the screen's free area with all its buttons, a long text shortened with its length
// said, amounts as their boxes show them, and several questions of one save numbered.
#include "DuePostazioni.h"
#include "ProgrammaIntero.h"
#include "SopraIlCopione.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>
#include <QtTest>

using namespace interventi;

namespace {

// The clash questions go to the real box, which is measured and answered Sì once it is up.
class DomandeVere : public SopraIlCopione {
public:
    // What is kept of one box: its text, its outer rectangle with the frame and each button's
    // rectangle, all in screen coordinates so that they compare directly with the free area.
    struct Domanda {
        QString testo;
        QRect finestra;
        QList<QRect> pulsanti;
    };
    QList<Domanda> domande;

    // Answers clash questions through the real box and leaves each other message to the script.
    // The real call blocks until the box closes, so the timer has to be running before it: its
    // ticks arrive in the box's own event loop.
    Dialoghi::Risposta messaggio(const Dialoghi::Messaggio &m) override
    {
        if (!m.testo.contains(QLatin1String("DA UN'ALTRA POSTAZIONE")))
            return SopraIlCopione::messaggio(m);
        QTimer attesa;
        attesa.setInterval(5);
        QObject::connect(&attesa, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // The first ticks may come before the box is up; the timer then tries again 5 ms
            // later.
            if (!box || !box->isVisible())
                return;
            // Stopped first, so that one box is recorded and answered once. The measures are taken
            // before the click, which closes the box.
            attesa.stop();
            Domanda d{m.testo, box->frameGeometry(), {}};
            for (QAbstractButton *b : box->buttons())
                d.pulsanti << QRect(b->mapToGlobal(QPoint(0, 0)), b->size());
            domande << d;
            box->button(QMessageBox::Yes)->click();
        });
        attesa.start();
        // With no responder set, the message reaches the real box instead of coming back here.
        // This one is put back afterwards, so that the next question of the same save is caught
        // too.
        Dialoghi::Risponditore *questo = Dialoghi::impostaRisponditore(nullptr);
        const Dialoghi::Risposta r = Dialoghi::risponditore()->messaggio(m);
        Dialoghi::impostaRisponditore(questo);
        return r;
    }
};

// Exactly 2000 characters of a repeated phrase, which must not be empty or the loop would not end.
// Both phrases used below have 69 characters: 29 copies make 2001, and the cut drops the final
// space.
QString lungo(const QString &frase)
{
    QString t;
    while (t.size() < 2000)
        t += frase;
    return t.left(2000);
}

} // namespace

class TestDomande : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Prova::preparaProgrammaIntero(); }
    void init() { Globali::azzera(); }
    void cleanup() { Prova::scaricaFinestre(); }

    void domandeNelloSchermo()
    {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(area.size(), QSize(1366, 768));
        Ambiente amb;
        const AvvioProva::Formati formati(AvvioProva::senzaNomiDiLocale);
        const qint64 indice = Prova::chiamataDiProva(amb.db());
        // Opened before the other workstation writes, so that the sheet still holds the older
        // values when it saves.
        auto *f = Prova::apriComeIlProgramma(indice);
        QVERIFY(f);

        // The other workstation writes a long text and types a price over the worked-out one.
        const QString suo = lungo(QStringLiteral("Sostituita la valvola del circuito primario e pulito lo scambiatore. "));
        const QString altra = Prova::altroProgramma(amb, indice, suo, {QStringLiteral("PrezzoDocumento=1500")});
        QVERIFY2(altra.isEmpty(), qPrintable(altra));

        // This one does the same, its own way.
        const QString mio = lungo(QStringLiteral("Controllata la caldaia, nessun guasto trovato, sostituito il filtro. "));
        Prova::controllo<QPlainTextEdit>(f, QStringLiteral("InterventoEffettuato"))->setPlainText(mio);
        Prova::scrivi(f, QStringLiteral("PrezzoDocumento"), QStringLiteral("1250,5"));
        DomandeVere domande;
        // Only the ordinary messages are scripted; the clash questions are answered in
        // DomandeVere.
        amb.copione()
            .messaggio(QString::fromUtf8(DomandaModifica), Dialoghi::Risposta::Si)
            .messaggio(QString::fromUtf8(MessaggioRegistrazione));
        Prova::clicca(f, QStringLiteral("Registra"));
        QVERIFY(amb.copione().esaurito());

        // One question for each field both sides changed: the text and the price.
        QCOMPARE(domande.domande.size(), 2);
        for (const auto &d : domande.domande) {
            QVERIFY2(area.contains(d.finestra), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                               .arg(d.finestra.x())
                                                               .arg(d.finestra.y())
                                                               .arg(d.finestra.width())
                                                               .arg(d.finestra.height())));
            QCOMPARE(d.pulsanti.size(), 3);
            for (const QRect &b : d.pulsanti)
                QVERIFY(area.contains(b));
        }
        for (int i = 0; i < domande.domande.size(); ++i)
            QVERIFY2(domande.domande.at(i).testo.endsWith(QStringLiteral("\n\n%1 di 2").arg(i + 1)),
                     qPrintable(domande.domande.at(i).testo));
        // Finds a question by its content, whichever came first; the empty string returned for no
        // match fails the checks below.
        const auto testo = [&](const QString &parte) {
            for (const auto &d : domande.domande)
                if (d.testo.contains(parte))
                    return d.testo;
            return QString();
        };
        const QString domandaTesto = testo(QStringLiteral("VALORE REGISTRATO: Sostituita la valvola"));
        QVERIFY2(domandaTesto.contains(QStringLiteral("... (2.000 CARATTERI IN TUTTO)\nVALORE DELLA SCHEDA: Controllata la caldaia")),
                 qPrintable(domandaTesto));
        // Twice, because the stored value and the sheet's are both shortened.
        QVERIFY2(domandaTesto.count(QStringLiteral("(2.000 CARATTERI IN TUTTO)")) == 2, qPrintable(domandaTesto));
        // 1500 reads 1.500,00 and the typed 1250,5 reads 1.250,50.
        const QString domandaPrezzo = testo(QStringLiteral("VALORE REGISTRATO: 1.500,00\nVALORE DELLA SCHEDA: 1.250,50\n"));
        QVERIFY2(!domandaPrezzo.isEmpty(), qPrintable(domande.domande.last().testo));

        // Sì to both questions stores this sheet's values, the text at its full length.
        const auto salvata = carica(amb.db(), indice);
        QCOMPARE(salvata->interventoEffettuato, mio);
        QCOMPARE(salvata->prezzoDocumento.value_or(0), 1250.5);
    }
};

QTEST_MAIN(TestDomande)
#include "tst_domande.moc"
