// The real program on a real X server: its main window closed from the title bar (the
// window manager's close, as Alt+F4 sends it) ends the program, with another window of
// the program open as with none.
#include "AvvioProva.h"

#include "database/Database.h"
#include "database/UtentiCollegati.h"
#include "schema/Schema.h"
#include "shell/Avviamento.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <poll.h>
#include <xcb/xcb.h>

#include <functional>
#include <memory>

namespace {

QString build() { return QDir(QStringLiteral(QT_TESTCASE_BUILDDIR "/../..")).canonicalPath(); }

// A client of the X server, as a window manager is: it finds the program's windows by
// their captions, types into them and asks them to close.
class ClienteX {
public:
    explicit ClienteX(const QByteArray &schermo)
        : m_c(xcb_connect(schermo.constData(), nullptr), xcb_disconnect)
    {
        if (xcb_connection_has_error(m_c.get()))
            return;
        m_radice = xcb_setup_roots_iterator(xcb_get_setup(m_c.get())).data->root;
        // Every window mapped on the screen is told here.
        const uint32_t maschera = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_c.get(), m_radice, XCB_CW_EVENT_MASK, &maschera);
        xcb_flush(m_c.get());
    }
    bool valido() const { return !xcb_connection_has_error(m_c.get()); }

    // The window on the screen whose caption starts with the text, or 0.
    xcb_window_t finestra(const QString &inizio)
    {
        xcb_window_t trovata = 0;
        auto *albero = xcb_query_tree_reply(m_c.get(), xcb_query_tree(m_c.get(), m_radice), nullptr);
        if (!albero)
            return 0;
        const xcb_window_t *figli = xcb_query_tree_children(albero);
        for (int i = 0; i < xcb_query_tree_children_length(albero) && !trovata; ++i) {
            auto *attr = xcb_get_window_attributes_reply(m_c.get(), xcb_get_window_attributes(m_c.get(), figli[i]), nullptr);
            const bool vista = attr && attr->map_state == XCB_MAP_STATE_VIEWABLE;
            free(attr);
            if (vista && didascalia(figli[i]).startsWith(inizio))
                trovata = figli[i];
        }
        free(albero);
        return trovata;
    }

    // Waits, on the server's own news of windows, until the condition holds.
    bool attendi(const std::function<bool()> &condizione, int millisecondi = 60000)
    {
        QDeadlineTimer scadenza(millisecondi);
        while (!condizione()) {
            if (scadenza.hasExpired())
                return false;
            pollfd p{xcb_get_file_descriptor(m_c.get()), POLLIN, 0};
            poll(&p, 1, int(std::min<qint64>(scadenza.remainingTime(), 1000)));
            while (xcb_generic_event_t *e = xcb_poll_for_event(m_c.get()))
                free(e);
            if (xcb_connection_has_error(m_c.get()))
                return false;
        }
        return true;
    }

    // Alt and a letter typed into the window, as the keyboard sends them to it.
    void altELettera(xcb_window_t w, char lettera)
    {
        xcb_set_input_focus(m_c.get(), XCB_INPUT_FOCUS_POINTER_ROOT, w, XCB_CURRENT_TIME);
        const xcb_keycode_t codice = codiceDi(uint32_t(lettera));
        for (const uint8_t tipo : {uint8_t(XCB_KEY_PRESS), uint8_t(XCB_KEY_RELEASE)}) {
            xcb_key_press_event_t k{};
            k.response_type = tipo;
            k.detail = codice;
            k.time = XCB_CURRENT_TIME;
            k.root = m_radice;
            k.event = w;
            k.child = XCB_NONE;
            k.state = XCB_MOD_MASK_1;
            k.same_screen = 1;
            xcb_send_event(m_c.get(), 1, w, tipo == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE,
                           reinterpret_cast<const char *>(&k));
        }
        xcb_flush(m_c.get());
    }

    // What a window manager sends on the close box or Alt+F4.
    void chiudi(xcb_window_t w)
    {
        xcb_client_message_event_t m{};
        m.response_type = XCB_CLIENT_MESSAGE;
        m.format = 32;
        m.window = w;
        m.type = atomo("WM_PROTOCOLS");
        m.data.data32[0] = atomo("WM_DELETE_WINDOW");
        m.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_c.get(), 0, w, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&m));
        xcb_flush(m_c.get());
    }

private:
    QString didascalia(xcb_window_t w)
    {
        auto *r = xcb_get_property_reply(
            m_c.get(), xcb_get_property(m_c.get(), 0, w, atomo("_NET_WM_NAME"), atomo("UTF8_STRING"), 0, 1024), nullptr);
        QString t;
        if (r) {
            t = QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
            free(r);
        }
        return t;
    }
    xcb_atom_t atomo(const char *nome)
    {
        auto *r = xcb_intern_atom_reply(m_c.get(), xcb_intern_atom(m_c.get(), 0, uint16_t(strlen(nome)), nome), nullptr);
        const xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
        free(r);
        return a;
    }
    xcb_keycode_t codiceDi(uint32_t simbolo)
    {
        const xcb_setup_t *s = xcb_get_setup(m_c.get());
        const int n = s->max_keycode - s->min_keycode + 1;
        auto *r = xcb_get_keyboard_mapping_reply(m_c.get(), xcb_get_keyboard_mapping(m_c.get(), s->min_keycode, uint8_t(n)), nullptr);
        xcb_keycode_t trovato = 0;
        if (r) {
            const xcb_keysym_t *simboli = xcb_get_keyboard_mapping_keysyms(r);
            for (int k = 0; k < n && !trovato; ++k)
                for (int j = 0; j < r->keysyms_per_keycode && !trovato; ++j)
                    if (simboli[k * r->keysyms_per_keycode + j] == simbolo)
                        trovato = xcb_keycode_t(s->min_keycode + k);
            free(r);
        }
        return trovato;
    }

    std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t *)> m_c;
    xcb_window_t m_radice = 0;
};

} // namespace

class TestBarraDelTitolo : public QObject {
    Q_OBJECT

    QProcess m_x;
    QByteArray m_schermo;

private slots:
    void initTestCase()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            QSKIP("Xvfb is not installed: run scripts/setup --test");
        // The server says its display number on the pipe once it takes clients.
        m_x.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                         QStringLiteral("1366x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QVERIFY(m_x.waitForStarted());
        QByteArray numero;
        while (!numero.contains('\n') && m_x.waitForReadyRead(30000))
            numero += m_x.readAllStandardOutput();
        QVERIFY2(numero.contains('\n'), "the X server did not start");
        m_schermo = ':' + numero.trimmed();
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
        // The program in a folder of its own beside its database, as scripts/run installs it.
        QTemporaryDir casa, cartella;
        const QString archivio = cartella.filePath(QStringLiteral("Archivio.mdb"));
        QVERIFY(QFile::copy(build() + QStringLiteral("/bin/Brevanto"), cartella.filePath(QStringLiteral("Brevanto"))));
        {
            db::Database d;
            d.crea(archivio);
            schema::costruisciSchema(d);
            AvvioProva::archivioPronto(d);
            d.chiudi();
        }
        QFile percorso(cartella.filePath(QStringLiteral("Percorso.txt")));
        QVERIFY(percorso.open(QIODevice::WriteOnly));
        percorso.write(archivio.toUtf8() + "\r\n");
        percorso.close();

        ClienteX x(m_schermo);
        QVERIFY(x.valido());
        QProcess programma;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), casa.path());
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(m_schermo));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("it_IT.UTF-8"));
        programma.setProcessEnvironment(env);
        programma.setProcessChannelMode(QProcess::ForwardedChannels);
        programma.start(cartella.filePath(QStringLiteral("Brevanto")), {});
        QVERIFY(programma.waitForStarted());
        auto ferma = qScopeGuard([&] {
            if (programma.state() == QProcess::Running) {
                programma.kill();
                programma.waitForFinished();
            }
        });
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
