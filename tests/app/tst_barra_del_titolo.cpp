// The real program on a real X server: its main window closed from the title bar (the
// window manager's close, as Alt+F4 sends it) ends the program, with another window of
// the program open as with none.
#include "ClienteX.h"

#include <QtTest>

using suX::ClienteX;

class TestBarraDelTitolo : public QObject {
    Q_OBJECT

    QProcess m_x;
    QByteArray m_schermo;

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            QSKIP("Xvfb is not installed: run scripts/setup --test");
        m_schermo = suX::avviaServer(m_x, QStringLiteral("1366x768x24"));
        QVERIFY2(!m_schermo.isEmpty(), "the X server did not start");
    }
    void cleanupTestCase()
    {
        if (m_x.state() == QProcess::Running) {
            m_x.terminate();
            m_x.waitForFinished();
        }
    }

    void chiusaDallaBarra_data()
    {
        QTest::addColumn<bool>("altraFinestra");
        QTest::newRow("sola") << false;
        QTest::newRow("con Info aperta") << true;
    }
    void chiusaDallaBarra()
    {
        QFETCH(bool, altraFinestra);
        ClienteX x(m_schermo);
        QVERIFY(x.valido());
        suX::Programma avviato;
        QVERIFY(avviato.avvia(m_schermo));
        QProcess &programma = avviato.processo;
        xcb_window_t principale = 0;
        QVERIFY2(x.attendi([&] { return programma.state() != QProcess::Running || (principale = x.finestra(QStringLiteral("Brevanto"))) != 0; }),
                 "the main window did not show");
        QVERIFY(principale);
        if (altraFinestra) {
            x.altELettera(principale, 'i');
            QVERIFY2(x.attendi([&] { return x.finestra(QStringLiteral("Info")) != 0; }), "Alt+I opened no window");
        }
        x.chiudi(principale);
        QVERIFY2(programma.waitForFinished(30000), "the program is still running");
        QCOMPARE(programma.exitStatus(), QProcess::NormalExit);
        QCOMPARE(programma.exitCode(), 0);
    }
};

QTEST_MAIN(TestBarraDelTitolo)
#include "tst_barra_del_titolo.moc"
