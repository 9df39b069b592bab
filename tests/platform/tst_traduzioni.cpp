// Qt's standard buttons read in Italian once the translation is loaded.
#include "platform/Traduzioni.h"

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

class TestTraduzioni : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this before the other slots and skips them if it fails, so the buttons below are
    // created with the translation already installed.
    void initTestCase() { QVERIFY(traduzioni::caricaItaliano(*QCoreApplication::instance())); }

    void pulsantiStandard_data()
    {
        // The button travels as an int because the same value is cast below to the enums of two
        // different classes.
        QTest::addColumn<int>("pulsante");
        QTest::addColumn<QString>("testo");
        QTest::newRow("sì") << int(QMessageBox::Yes) << QStringLiteral("Sì");
        QTest::newRow("no") << int(QMessageBox::No) << QStringLiteral("No");
        QTest::newRow("annulla") << int(QMessageBox::Cancel) << QStringLiteral("Annulla");
        QTest::newRow("ok") << int(QMessageBox::Ok) << QStringLiteral("OK");
    }

    void pulsantiStandard()
    {
        QFETCH(int, pulsante);
        QFETCH(QString, testo);
        QMessageBox domanda(QMessageBox::Question, QStringLiteral("Brevanto"), QStringLiteral("SALVARE?"),
                            QMessageBox::StandardButton(pulsante));
        // The text may carry an & marking its shortcut key, which is dropped before comparing.
        QCOMPARE(domanda.button(QMessageBox::StandardButton(pulsante))->text().remove(QLatin1Char('&')), testo);
        // QDialogButtonBox gives these buttons the same values as QMessageBox, so one number
        // serves both.
        QDialogButtonBox riga{QDialogButtonBox::StandardButtons(pulsante)};
        QCOMPARE(riga.button(QDialogButtonBox::StandardButton(pulsante))->text().remove(QLatin1Char('&')), testo);
    }
};

QTEST_MAIN(TestTraduzioni)
#include "tst_traduzioni.moc"
