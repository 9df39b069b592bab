// The real program on a desktop as a firm's workstation has it: an X server, a window
// manager (openbox) and a 40 px panel along the bottom, on a 1366x768 screen and on a
// 1920x1080 one scaled to 150%, driven by the keyboard alone. The main window, the sheets
// it opens and Configurazioni lie whole inside the area the panel leaves free, frame and
// title bar included, and so does the question a sheet asks on closing. An Alt key that
// is no access key of the sheet types nothing into its box: the sheet closes unasked,
// where a letter typed there makes it ask.
#include "ClienteX.h"

#include <QtTest>

using suX::ClienteX;

namespace {

constexpr uint32_t Alt = 0xffe9, Tab = 0xff09, Spazio = 0x20;
constexpr int AltezzaPannello = 40;
// A question's caption is the program's name, as the main window's.
const QString Domanda = QStringLiteral("Brevanto");

// A sheet the main window opens: its caption, the place of its button in the main
// window's Tab order, counted from the control that has the focus when the window opens
// (a sheet closed gives the focus back to its button), and the Tab presses from the
// sheet's own first focus (its tab bar) to its number box, a plain text box.
struct Foglio {
    QString didascalia;
    int posto;
    int finoAlNumero;
};

QString descrivi(const QRect &r)
{
    return QStringLiteral("%1x%2 a %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

} // namespace

class TestScrivania : public QObject {
    Q_OBJECT

    // The desktop of one screen: the server, its window manager, the panel.
    QProcess m_x, m_gestore;
    QTemporaryDir m_casaGestore;
    QByteArray m_schermo;
    std::unique_ptr<ClienteX> m_cx;

    void preparaScrivania(const QString &misura)
    {
        m_schermo = suX::avviaServer(m_x, misura + QStringLiteral("x24"));
        QVERIFY2(!m_schermo.isEmpty(), "the X server did not start");
        m_cx = std::make_unique<ClienteX>(m_schermo);
        QVERIFY(m_cx->valido());
        // No file of a user's: the settings below, the system's themes; no key taken, so
        // every key typed reaches the program.
        QFile rc(m_casaGestore.filePath(QStringLiteral("rc.xml")));
        QVERIFY(rc.open(QIODevice::WriteOnly));
        rc.write("<?xml version=\"1.0\"?>\n"
                 "<openbox_config xmlns=\"http://openbox.org/3.4/rc\">\n"
                 "  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>\n"
                 "  <placement><policy>Smart</policy></placement>\n"
                 "  <theme><name>Clearlooks</name></theme>\n"
                 "  <desktops><number>1</number></desktops>\n"
                 "  <keyboard></keyboard>\n"
                 "  <mouse></mouse>\n"
                 "</openbox_config>\n");
        rc.close();
        // The panel is up before the window manager starts, which takes it with the
        // windows already on the screen: one mapped while it starts could be lost.
        m_cx->pannello(AltezzaPannello);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_casaGestore.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_casaGestore.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_casaGestore.path());
        env.insert(QStringLiteral("XDG_CACHE_HOME"), m_casaGestore.path());
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(m_schermo));
        m_gestore.setProcessEnvironment(env);
        m_gestore.setProcessChannelMode(QProcess::ForwardedChannels);
        m_gestore.start(QStandardPaths::findExecutable(QStringLiteral("openbox")),
                        {QStringLiteral("--sm-disable"), QStringLiteral("--config-file"), rc.fileName()});
        QVERIFY(m_gestore.waitForStarted());
        QVERIFY2(m_cx->attendi([&] { return m_gestore.state() != QProcess::Running || m_cx->gestoreAttivo(); }),
                 "openbox did not take the screen");
        QVERIFY2(m_gestore.state() == QProcess::Running, "openbox ended");
        const QRect libera = m_cx->schermo().adjusted(0, 0, 0, -AltezzaPannello);
        QVERIFY2(m_cx->attendi([&] { return m_cx->areaDiLavoro() == libera; }, 30000),
                 qPrintable(QStringLiteral("the work area is %1, not %2").arg(descrivi(m_cx->areaDiLavoro()), descrivi(libera))));
    }
    void sgombra()
    {
        m_cx.reset();
        suX::ferma(m_gestore);
        suX::ferma(m_x);
    }

    // The window with the caption shown and framed whole inside the work area; waits until
    // the window manager and the program placed it.
    void dentro(xcb_window_t w, const QString &nome)
    {
        m_cx->osserva(w);
        const QRect area = m_cx->areaDiLavoro();
        const bool sta = m_cx->attendi(
            [&] {
                const QRect c = m_cx->conCornice(w);
                return !c.isEmpty() && area.contains(c);
            },
            15000);
        QVERIFY2(sta, qPrintable(QStringLiteral("%1 lies outside the work area %2: %3 with its frame (%4 inside it)")
                                     .arg(nome, descrivi(area), descrivi(m_cx->conCornice(w)), descrivi(m_cx->interno(w)))));
    }
    // The window has the keyboard.
    void attiva(xcb_window_t w, const QString &nome)
    {
        QVERIFY2(m_cx->attendi([&] { return m_cx->attiva() == w; }, 15000),
                 qPrintable(nome + QStringLiteral(" did not get the keyboard")));
    }
    xcb_window_t apparsa(const QString &didascalia, const QVector<xcb_window_t> &tranne = {})
    {
        xcb_window_t w = 0;
        m_cx->attendi([&] { return (w = m_cx->finestra(didascalia, tranne)) != 0; }, 30000);
        return w;
    }

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            QSKIP("Xvfb is not installed: run scripts/setup --test");
        if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
            QSKIP("openbox is not installed: run scripts/setup --test");
#ifndef BREVANTO_XTEST
        QSKIP("built without xcb-xtest (libxcb-xtest0-dev): run scripts/setup --test and configure again");
#endif
    }
    void cleanup() { sgombra(); }

    void scrivania_data()
    {
        QTest::addColumn<QString>("misura");
        QTest::addColumn<QString>("scala");
        QTest::newRow("1366x768") << QStringLiteral("1366x768") << QString();
        QTest::newRow("1920x1080 al 150%") << QStringLiteral("1920x1080") << QStringLiteral("1.5");
    }
    void scrivania()
    {
#ifdef BREVANTO_XTEST
        QFETCH(QString, misura);
        QFETCH(QString, scala);
        preparaScrivania(misura);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(m_cx->haTastiera(), "the X server has no XTest extension");
        ClienteX &x = *m_cx;

        QProcessEnvironment env;
        if (!scala.isEmpty())
            env.insert(QStringLiteral("QT_SCALE_FACTOR"), scala);
        suX::Programma programma;
        QVERIFY(programma.avvia(m_schermo, env));
        xcb_window_t principale = 0;
        QVERIFY2(x.attendi([&] { return !programma.inCorso() || (principale = x.finestra(QStringLiteral("Brevanto"))) != 0; }),
                 "the main window did not show");
        QVERIFY2(principale, "the program ended before its main window showed");
        dentro(principale, QStringLiteral("the main window"));
        attiva(principale, QStringLiteral("the main window"));
        if (QTest::currentTestFailed())
            return;

        const QList<Foglio> fogli = {
            {QStringLiteral("Scheda Intervento"), 5, 1},
            {QStringLiteral("Scheda Riparazione"), 8, 3},
            {QStringLiteral("Scheda Noleggio Apparecchiature"), 17, 3},
        };
        int fuoco = 0;
        for (const Foglio &f : fogli) {
            // Typed into the sheet's number box: Alt keys that are none of its access keys,
            // then a letter; only the letter makes the sheet ask on closing. Tab, not an
            // access key, takes the cursor there: a button's access key clicks it a moment
            // later, after the keys typed next.
            for (const bool lettera : {false, true}) {
                const QString passo = f.didascalia + (lettera ? QStringLiteral(" (x typed)") : QStringLiteral(" (Alt+X, Alt+Q)"));
                attiva(principale, QStringLiteral("the main window"));
                for (; fuoco < f.posto; ++fuoco)
                    x.tasti({Tab});
                x.tasti({Spazio});
                const xcb_window_t foglio = apparsa(f.didascalia);
                QVERIFY2(foglio, qPrintable(QStringLiteral("Tab to the %1th control and Space opened no %2").arg(f.posto).arg(f.didascalia)));
                dentro(foglio, f.didascalia);
                attiva(foglio, f.didascalia);
                if (QTest::currentTestFailed())
                    return;
                for (int i = 0; i < f.finoAlNumero; ++i)
                    x.tasti({Tab});
                if (lettera) {
                    x.tasti({'x'});
                } else {
                    x.tasti({Alt, 'x'});
                    x.tasti({Alt, 'q'});
                }
                x.tasti({Alt, 'c'});
                xcb_window_t domanda = 0;
                QVERIFY2(x.attendi([&] {
                    domanda = x.finestra(Domanda, {principale});
                    return domanda || !x.finestra(f.didascalia);
                }),
                         qPrintable(passo + QStringLiteral(": Alt+C neither closed the sheet nor asked")));
                if (!lettera) {
                    QVERIFY2(!domanda, qPrintable(passo + QStringLiteral(": the sheet asks to save, so the Alt keys typed into it")));
                    continue;
                }
                QVERIFY2(domanda, qPrintable(passo + QStringLiteral(": the sheet closed unasked, so the letter reached no box")));
                dentro(domanda, QStringLiteral("the question of ") + f.didascalia);
                attiva(domanda, QStringLiteral("the question"));
                if (QTest::currentTestFailed())
                    return;
                // Closed from its title bar the question answers "No" and the sheet closes
                // unsaved. Not by a key: the question takes none for its first half second,
                // as typed ahead into the sheet, and a wait for that would be on the clock.
                x.chiudi(domanda);
                QVERIFY2(x.attendi([&] { return !x.finestra(f.didascalia) && !x.finestra(Domanda, {principale}); }),
                         qPrintable(passo + QStringLiteral(": the question closed left the sheet open")));
            }
        }

        // Configurazioni from the File menu, left by its "Esci".
        attiva(principale, QStringLiteral("the main window"));
        x.tasti({Alt, 'f'});
        x.tasti({'c'});
        const xcb_window_t configurazioni = apparsa(QStringLiteral("Configurazioni"));
        QVERIFY2(configurazioni, "Alt+F, C opened no Configurazioni");
        dentro(configurazioni, QStringLiteral("Configurazioni"));
        attiva(configurazioni, QStringLiteral("Configurazioni"));
        if (QTest::currentTestFailed())
            return;
        x.tasti({Alt, 'e'});
        QVERIFY2(x.attendi([&] { return !x.finestra(QStringLiteral("Configurazioni")); }), "Alt+E left Configurazioni open");

        // Configurazioni closed shows the main window anew, with the settings read again:
        // a window of its own, placed again.
        principale = apparsa(QStringLiteral("Brevanto"), {principale});
        QVERIFY2(principale, "the main window did not come back after Configurazioni");
        dentro(principale, QStringLiteral("the main window shown again"));
        x.chiudi(principale);
        QVERIFY2(programma.processo.waitForFinished(30000), "the program is still running");
        QCOMPARE(programma.processo.exitCode(), 0);
#endif
    }
};

QTEST_MAIN(TestScrivania)
#include "tst_scrivania.moc"
