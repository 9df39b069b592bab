// The input box and the about box.

#include "Ambiente.h"

#include "core/F_ImputBox.h"
#include "core/F_Info.h"
#include "core/Finestre.h"
#include "core/Globali.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// Both windows run with Ambiente::SenzaArchivio, so the answers travel through Globali: the input
// box takes TestoIniziale and hands back TestoInserito and InserimentoConfermato.
class TestFImputBox : public QObject {
    Q_OBJECT

private slots:
    void risposta_data()
    {
        QTest::addColumn<QString>("iniziale");
        QTest::addColumn<QString>("azione");
        QTest::addColumn<bool>("confermato");
        QTest::addColumn<QString>("inserito");
        QTest::newRow("Ok sul testo iniziale") << "Garanzia" << "ok" << true << "Garanzia";
        QTest::newRow("testo aggiunto e Invio") << "Garanzia" << "invio" << true << "Garanzia estesa ";
        // An emptied box confirmed with Ok and a cancelled one both give empty text;
        // InserimentoConfermato is what tells them apart.
        QTest::newRow("Ok sulla casella svuotata") << "Garanzia" << "svuota" << true << "";
        QTest::newRow("Cancella") << "Garanzia" << "cancella" << false << "";
        QTest::newRow("Esc") << "Garanzia" << "esc" << false << "";
        QTest::newRow("chiusura") << "Garanzia" << "chiudi" << false << "";
        QTest::newRow("senza testo iniziale") << "" << "ok" << true << "";
    }
    void risposta()
    {
        QFETCH(QString, iniziale);
        QFETCH(QString, azione);
        QFETCH(bool, confermato);
        QFETCH(QString, inserito);
        Ambiente amb(Ambiente::SenzaArchivio);
        Globali::TestoIniziale = iniziale;
        // Both results start out wrong on purpose: this text matches no expected one and the flag
        // is the opposite of the expected one. A window that left either untouched would fail the
        // comparisons below.
        Globali::TestoInserito = QStringLiteral("di prima");
        Globali::InserimentoConfermato = !confermato;
        // The script has to be in place before mostraModale, because the checks after that call
        // need a window already answered and closed.
        amb.copione().finestra<F_ImputBox>([&](F_ImputBox &f) {
            auto *casella = Prova::controllo<QLineEdit>(&f, QStringLiteral("NomeCampo"));
            QCOMPARE(casella->text(), iniziale);
            // The window takes the initial text and empties the global as it loads, so the next
            // input box does not start with a stale text.
            QVERIFY(Globali::TestoIniziale.isEmpty());
            if (azione == QLatin1String("ok")) {
                Prova::clicca(&f, QStringLiteral("Command1"));
            } else if (azione == QLatin1String("invio")) {
                // Typing continues after the initial text, and the trailing blank is kept:
                // "Garanzia" plus " estesa " must come back as "Garanzia estesa ".
                Prova::digita(casella, QStringLiteral(" estesa "));
                Prova::invio(casella);
            } else if (azione == QLatin1String("svuota")) {
                casella->clear();
                Prova::clicca(&f, QStringLiteral("Command1"));
            } else if (azione == QLatin1String("cancella")) {
                // The extra X changes the box before it is abandoned. The result must still be
                // empty, neither "Garanzia" nor "GaranziaX".
                Prova::digita(casella, QStringLiteral("X"));
                Prova::clicca(&f, QStringLiteral("Command2"));
            } else if (azione == QLatin1String("esc")) {
                Prova::digita(casella, QStringLiteral("X"));
                Prova::fuoco(casella);
                QTest::keyClick(casella, Qt::Key_Escape);
            } else {
                Prova::digita(casella, QStringLiteral("X"));
                f.close();
            }
        });
        Finestre::mostraModale<F_ImputBox>();
        QVERIFY(!Finestre::caricata<F_ImputBox>());
        QCOMPARE(Globali::InserimentoConfermato, confermato);
        QCOMPARE(Globali::TestoInserito, inserito);
        QVERIFY(Globali::TestoIniziale.isEmpty());
    }

    void info()
    {
        Ambiente amb(Ambiente::SenzaArchivio);
        auto *f = Finestre::mostra<F_Info>();
        QCOMPARE(f->windowTitle(), QStringLiteral("Info"));
        QCOMPARE(Prova::controllo<QPushButton>(f, QStringLiteral("Command1"))->text(), QStringLiteral("Esci "));
        QCOMPARE(Finestre::mostra<F_Info>(), f);   // one window, brought up again
        Prova::clicca(f, QStringLiteral("Command1"));
        // The check goes by type and does not use f, since the click has unloaded the window it
        // points to.
        QVERIFY(!Finestre::caricata<F_Info>());
    }
};

QTEST_MAIN(TestFImputBox)
#include "tst_F_ImputBox.moc"
