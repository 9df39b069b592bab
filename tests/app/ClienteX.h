#pragma once
// The real program on a real X server, for the tests that drive it from outside as a user
// and a window manager would: the server started on a display of its own, the program
// installed in a folder beside a fresh archive, and a client of the server that finds the
// program's windows by their captions, reads where they lie, types into them and asks
// them to close. Header only: each test that includes it links xcb; one that types as the
// keyboard does links xcb-xtest too and defines BREVANTO_XTEST.
#include "AvvioProva.h"

#include "database/Database.h"
#include "schema/Schema.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVector>

#include <poll.h>
#include <xcb/xcb.h>
#ifdef BREVANTO_XTEST
#include <xcb/xtest.h>
#endif

#include <cstring>
#include <functional>
#include <memory>

namespace suX {

inline QString build() { return QDir(QStringLiteral(QT_TESTCASE_BUILDDIR "/../..")).canonicalPath(); }

// Xvfb on a display of its own, as "1366x768x24": the display's name (":N"), or empty if
// it did not start. The server says its number on the pipe once it takes clients.
inline QByteArray avviaServer(QProcess &x, const QString &schermo)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        return {};
    // -noreset: with its last client gone the server resets, and a test's next connection,
    // made that moment, was refused.
    x.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"), schermo,
                   QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
    if (!x.waitForStarted())
        return {};
    QByteArray numero;
    while (!numero.contains('\n') && x.waitForReadyRead(30000))
        numero += x.readAllStandardOutput();
    return numero.contains('\n') ? ':' + numero.trimmed() : QByteArray();
}

inline void ferma(QProcess &p)
{
    if (p.state() == QProcess::Running) {
        p.terminate();
        if (!p.waitForFinished(10000)) {
            p.kill();
            p.waitForFinished();
        }
    }
}

// The program in a folder of its own beside a fresh archive, as scripts/run installs it,
// started on the display with a home of its own.
class Programma {
public:
    bool avvia(const QByteArray &schermo, const QProcessEnvironment &extra = {})
    {
        const QString archivio = m_cartella.filePath(QStringLiteral("Archivio.mdb"));
        if (!QFile::copy(build() + QStringLiteral("/bin/Brevanto"), m_cartella.filePath(QStringLiteral("Brevanto"))))
            return false;
        {
            db::Database d;
            d.crea(archivio);
            schema::costruisciSchema(d);
            AvvioProva::archivioPronto(d);
            d.chiudi();
        }
        QFile percorso(m_cartella.filePath(QStringLiteral("Percorso.txt")));
        if (!percorso.open(QIODevice::WriteOnly))
            return false;
        percorso.write(archivio.toUtf8() + "\r\n");
        percorso.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_casa.path());
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(schermo));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("it_IT.UTF-8"));
        env.insert(extra);
        processo.setProcessEnvironment(env);
        processo.setProcessChannelMode(QProcess::ForwardedChannels);
        processo.start(m_cartella.filePath(QStringLiteral("Brevanto")), {});
        return processo.waitForStarted();
    }
    bool inCorso() const { return processo.state() == QProcess::Running; }
    ~Programma()
    {
        if (processo.state() == QProcess::Running) {
            processo.kill();
            processo.waitForFinished();
        }
    }

    QProcess processo;

private:
    QTemporaryDir m_casa, m_cartella;
};

// A client of the X server, as a window manager is.
class ClienteX {
public:
    explicit ClienteX(const QByteArray &schermo)
        : m_c(xcb_connect(schermo.constData(), nullptr), xcb_disconnect)
    {
        if (xcb_connection_has_error(m_c.get()))
            return;
        const xcb_screen_t *s = xcb_setup_roots_iterator(xcb_get_setup(m_c.get())).data;
        m_radice = s->root;
        m_schermo = QRect(0, 0, s->width_in_pixels, s->height_in_pixels);
        // Every window mapped on the screen is told here, and every change of what the
        // window manager says on the root (work area, active window).
        const uint32_t maschera = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(m_c.get(), m_radice, XCB_CW_EVENT_MASK, &maschera);
        xcb_flush(m_c.get());
    }
    bool valido() const { return !xcb_connection_has_error(m_c.get()); }
    QRect schermo() const { return m_schermo; }
    xcb_window_t radice() const { return m_radice; }

    // The window on the screen whose caption starts with the text, other than those
    // named, or 0. Under a window manager the program's windows lie inside its frames.
    xcb_window_t finestra(const QString &inizio, const QVector<xcb_window_t> &tranne = {})
    {
        return cerca(m_radice, inizio, tranne, 3);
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

    // The news of a window of the program (its moves, its properties) wakes attendi too.
    void osserva(xcb_window_t w)
    {
        const uint32_t maschera = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(m_c.get(), w, XCB_CW_EVENT_MASK, &maschera);
        xcb_flush(m_c.get());
    }

    // Alt and a letter sent to the window as events of its own, with no window manager
    // to give it the keyboard.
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

#ifdef BREVANTO_XTEST
    bool haTastiera()
    {
        auto *r = xcb_test_get_version_reply(m_c.get(), xcb_test_get_version(m_c.get(), 2, 2), nullptr);
        const bool c = r != nullptr;
        free(r);
        return c;
    }
    // Keys pressed together, as the keyboard presses them (the first ones held while the
    // last goes down), then let go the other way round; into whichever window has the
    // keyboard. The server has them all when this returns.
    void tasti(std::initializer_list<uint32_t> simboli)
    {
        QVector<xcb_keycode_t> codici;
        for (const uint32_t s : simboli)
            codici << codiceDi(s);
        for (const xcb_keycode_t c : codici)
            xcb_test_fake_input(m_c.get(), XCB_KEY_PRESS, c, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        for (auto i = codici.crbegin(); i != codici.crend(); ++i)
            xcb_test_fake_input(m_c.get(), XCB_KEY_RELEASE, *i, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        free(xcb_get_input_focus_reply(m_c.get(), xcb_get_input_focus(m_c.get()), nullptr));
    }
#endif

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

    // A property of 32-bit values (CARDINAL, WINDOW, ATOM), empty where the window has none.
    QVector<uint32_t> valori(xcb_window_t w, const char *nome)
    {
        QVector<uint32_t> v;
        auto *r = xcb_get_property_reply(m_c.get(), xcb_get_property(m_c.get(), 0, w, atomo(nome), XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
                                         nullptr);
        if (r && r->format == 32) {
            const auto *dati = static_cast<const uint32_t *>(xcb_get_property_value(r));
            for (int i = 0; i < xcb_get_property_value_length(r) / 4; ++i)
                v << dati[i];
        }
        free(r);
        return v;
    }
    // The area the window manager leaves free of panels on the first desktop.
    QRect areaDiLavoro()
    {
        const QVector<uint32_t> a = valori(m_radice, "_NET_WORKAREA");
        return a.size() >= 4 ? QRect(int(a[0]), int(a[1]), int(a[2]), int(a[3])) : QRect();
    }
    bool gestoreAttivo() { return !valori(m_radice, "_NET_SUPPORTING_WM_CHECK").isEmpty(); }
    xcb_window_t attiva()
    {
        const QVector<uint32_t> a = valori(m_radice, "_NET_ACTIVE_WINDOW");
        return a.isEmpty() ? XCB_NONE : a[0];
    }
    // Where the window lies on the screen, its own area; with the window manager's frame
    // around it, as the frame's extents say (empty before the manager framed it).
    QRect interno(xcb_window_t w)
    {
        auto *g = xcb_get_geometry_reply(m_c.get(), xcb_get_geometry(m_c.get(), w), nullptr);
        auto *t = xcb_translate_coordinates_reply(m_c.get(), xcb_translate_coordinates(m_c.get(), w, m_radice, 0, 0), nullptr);
        QRect r;
        if (g && t)
            r = QRect(t->dst_x, t->dst_y, g->width, g->height);
        free(g);
        free(t);
        return r;
    }
    QRect conCornice(xcb_window_t w)
    {
        const QVector<uint32_t> e = valori(w, "_NET_FRAME_EXTENTS");
        if (e.size() < 4)
            return {};
        return interno(w).adjusted(-int(e[0]), -int(e[2]), int(e[1]), int(e[3]));
    }

    // A panel along the bottom of the screen, as a desktop's taskbar: a dock that keeps
    // its height free of windows.
    xcb_window_t pannello(int altezza)
    {
        const xcb_window_t w = xcb_generate_id(m_c.get());
        const xcb_screen_t *s = xcb_setup_roots_iterator(xcb_get_setup(m_c.get())).data;
        const uint32_t sfondo = s->black_pixel;
        xcb_create_window(m_c.get(), XCB_COPY_FROM_PARENT, w, m_radice, 0, int16_t(m_schermo.height() - altezza),
                          uint16_t(m_schermo.width()), uint16_t(altezza), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, s->root_visual,
                          XCB_CW_BACK_PIXEL, &sfondo);
        const xcb_atom_t tipo = atomo("_NET_WM_WINDOW_TYPE_DOCK");
        xcb_change_property(m_c.get(), XCB_PROP_MODE_REPLACE, w, atomo("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &tipo);
        // left, right, top, bottom, then the start and end of each along its edge.
        const uint32_t striscia[12] = {0, 0, 0, uint32_t(altezza), 0, 0, 0, 0, 0, 0, 0, uint32_t(m_schermo.width() - 1)};
        xcb_change_property(m_c.get(), XCB_PROP_MODE_REPLACE, w, atomo("_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL, 32, 12,
                            striscia);
        xcb_change_property(m_c.get(), XCB_PROP_MODE_REPLACE, w, atomo("_NET_WM_STRUT"), XCB_ATOM_CARDINAL, 32, 4, striscia);
        xcb_map_window(m_c.get(), w);
        xcb_flush(m_c.get());
        return w;
    }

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

private:
    xcb_window_t cerca(xcb_window_t sotto, const QString &inizio, const QVector<xcb_window_t> &tranne, int livelli)
    {
        xcb_window_t trovata = 0;
        auto *albero = xcb_query_tree_reply(m_c.get(), xcb_query_tree(m_c.get(), sotto), nullptr);
        if (!albero)
            return 0;
        const xcb_window_t *figli = xcb_query_tree_children(albero);
        for (int i = 0; i < xcb_query_tree_children_length(albero) && !trovata; ++i) {
            auto *attr = xcb_get_window_attributes_reply(m_c.get(), xcb_get_window_attributes(m_c.get(), figli[i]), nullptr);
            const bool vista = attr && attr->map_state == XCB_MAP_STATE_VIEWABLE;
            free(attr);
            if (!vista)
                continue;
            if (!tranne.contains(figli[i]) && didascalia(figli[i]).startsWith(inizio))
                trovata = figli[i];
            else if (livelli > 1)
                trovata = cerca(figli[i], inizio, tranne, livelli - 1);
        }
        free(albero);
        return trovata;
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
    QRect m_schermo;
};

} // namespace suX
