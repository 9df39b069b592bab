// Rules several sheets share, each sheet opened as the program opens it: the print
// options "Con Anteprima" and "Diretta", and the price the parts entry row takes from
// the price list.
#include "Ambiente.h"

#include "ProgrammaIntero.h"
#include "core/Finestre.h"
#include "database/Database.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QtTest>

namespace {

db::Database &database() { return db::Database::istanza(); }

QString variabile(const QString &nome)
{
    return database().scalare(QStringLiteral("SELECT ValoreStringa FROM Variabili WHERE NomeVar = ?"), {nome}).toString();
}

// Brings the page holding the control to the front, as the user does before clicking it.
void inVista(QWidget *controllo)
{
    for (QWidget *w = controllo; w; w = w->parentWidget())
        if (QWidget *pila = w->parentWidget())
            if (auto *schede = qobject_cast<QTabWidget *>(pila->parentWidget()); schede && schede->indexOf(w) >= 0)
                schede->setCurrentWidget(w);
    QCoreApplication::processEvents();
    QVERIFY2(controllo->isVisible(), qPrintable(controllo->objectName()));
}

QWidget *apri(const QString &finestra)
{
    QWidget *w = Finestre::mostra(finestra);
    if (w)
        (void)QTest::qWaitForWindowExposed(w);
    return w;
}

} // namespace

class TestRegoleDeiFogli : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Prova::preparaProgrammaIntero(); }
    void cleanup() { Prova::scaricaFinestre(); }

    // A click on the option already chosen keeps it chosen, and the saved choice every
    // workstation reads stays: no print is left asking for its kind.
    void opzioneSceltaRestaScelta_data()
    {
        QTest::addColumn<QString>("finestra");
        QTest::addColumn<QString>("chiave");            // of the saved choice
        QTest::addColumn<bool>("salvaDallaTastiera");   // a choice made with Space is saved too
        QTest::newRow("intervento") << "F_SchedaIntervento" << "F_SchedaIntervento" << true;
        QTest::newRow("riparazione") << "F_NuovaRiparazione" << "F_NuovaRiparazione" << true;
        QTest::newRow("documento di magazzino") << "F_DocumentoCaricoScarico" << "F_DocumentoCaricoScarico" << false;
        QTest::newRow("noleggio") << "F_NoleggioApparecchiature" << "F_SchedaNoleggio" << false;
        QTest::newRow("offerta") << "F_SchedaOfferta" << "F_SchedaOfferta" << false;
        QTest::newRow("cantiere") << "F_Cantieri" << "F_Cantieri" << false;
    }
    void opzioneSceltaRestaScelta()
    {
        QFETCH(QString, finestra);
        QFETCH(QString, chiave);
        QFETCH(bool, salvaDallaTastiera);
        Ambiente amb;
        const QString anteprima = chiave + QStringLiteral("_ConAnteprima");
        const QString diretta = chiave + QStringLiteral("_Diretta");
        amb.db().inserisci("Variabili", {"NomeVar", "ValoreStringa"}, {anteprima, "0"});
        amb.db().inserisci("Variabili", {"NomeVar", "ValoreStringa"}, {diretta, "-1"});
        QWidget *w = apri(finestra);
        QVERIFY(w);
        auto *conAnteprima = Prova::controllo<QAbstractButton>(w, "ConAnteprima");
        auto *dir = Prova::controllo<QAbstractButton>(w, "Diretta");
        inVista(dir);
        QVERIFY(dir->isChecked());
        QVERIFY(!conAnteprima->isChecked());

        QTest::mouseClick(dir, Qt::LeftButton);
        QVERIFY(dir->isChecked());
        QVERIFY(!conAnteprima->isChecked());
        QCOMPARE(variabile(diretta), QStringLiteral("-1"));
        QCOMPARE(variabile(anteprima), QStringLiteral("0"));

        QTest::mouseClick(conAnteprima, Qt::LeftButton);
        QTest::mouseClick(conAnteprima, Qt::LeftButton);
        QVERIFY(conAnteprima->isChecked());
        QVERIFY(!dir->isChecked());
        QCOMPARE(variabile(anteprima), QStringLiteral("-1"));
        QCOMPARE(variabile(diretta), QStringLiteral("0"));

        // Space on the chosen option, then on the other one.
        Prova::fuoco(conAnteprima);
        QTest::keyClick(conAnteprima, Qt::Key_Space);
        QVERIFY(conAnteprima->isChecked());
        QVERIFY(!dir->isChecked());
        Prova::fuoco(dir);
        QTest::keyClick(dir, Qt::Key_Space);
        QVERIFY(dir->isChecked());
        QVERIFY(!conAnteprima->isChecked());
        QCOMPARE(variabile(diretta), salvaDallaTastiera ? QStringLiteral("-1") : QStringLiteral("0"));
        QCOMPARE(variabile(anteprima), salvaDallaTastiera ? QStringLiteral("0") : QStringLiteral("-1"));
    }

    // The parts entry row: an article chosen after one with a price, whose price-list row
    // has no price, leaves the price box empty, whether found by its code or picked by its
    // description.
    void articoloSenzaPrezzo_data()
    {
        QTest::addColumn<QString>("finestra");
        QTest::addColumn<bool>("perCodice");
        QTest::newRow("intervento, codice") << "F_SchedaIntervento" << true;
        QTest::newRow("intervento, descrizione") << "F_SchedaIntervento" << false;
        QTest::newRow("riparazione, codice") << "F_NuovaRiparazione" << true;
        QTest::newRow("riparazione, descrizione") << "F_NuovaRiparazione" << false;
    }
    void articoloSenzaPrezzo()
    {
        QFETCH(QString, finestra);
        QFETCH(bool, perCodice);
        Ambiente amb;
        const qint64 valvola = amb.db().inserisci("TabellaArticoli", {"CodiceArticolo", "DescrizioneArticolo", "Apparecchiatura"},
                                                  {"VLV", "Valvola", 0});
        const qint64 guarnizione = amb.db().inserisci("TabellaArticoli",
                                                      {"CodiceArticolo", "DescrizioneArticolo", "Apparecchiatura"},
                                                      {"GRN", "Guarnizione", 0});
        amb.db().inserisci("TabellaListino", {"IndiceArticolo", "NumeroListino", "Prezzo"}, {valvola, 1, 12.5});
        amb.db().inserisci("TabellaListino", {"IndiceArticolo", "NumeroListino", "Prezzo"}, {guarnizione, 1, QVariant()});
        QWidget *w = apri(finestra);
        QVERIFY(w);
        auto *codice = Prova::controllo<QLineEdit>(w, "CodiceArticolo");
        auto *descrizione = Prova::controllo<QComboBox>(w, "DescrizioneArticolo");
        auto *prezzo = Prova::controllo<QLineEdit>(w, "PrezzoArticolo");
        inVista(codice);
        const auto scegli = [&](const QString &cod, const QString &desc) {
            if (perCodice) {
                Prova::fuoco(codice);
                codice->selectAll();
                QTest::keyClicks(codice, cod);
                Prova::invio(codice);
            } else {
                Prova::fuoco(descrizione);
                descrizione->lineEdit()->selectAll();
                QTest::keyClicks(descrizione, desc.left(4));
                Prova::scegliDallaLista(descrizione, 0);
            }
            QCOMPARE(descrizione->currentText(), desc);
            QCOMPARE(codice->text(), cod);
        };
        scegli("VLV", "Valvola");
        QCOMPARE(prezzo->text(), QStringLiteral("12,5"));
        scegli("GRN", "Guarnizione");
        QCOMPARE(prezzo->text(), QString());
    }
};

QTEST_MAIN(TestRegoleDeiFogli)
#include "tst_regole_dei_fogli.moc"
