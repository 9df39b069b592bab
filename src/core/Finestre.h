#pragma once
// Our windows and the registry that loads, shows and unloads them.
//
// A window derives from Finestra (its .ui form has the root class QWidget), builds its
// form and connects its handlers in the constructor, and puts its start in Form_Load:
//
//     class F_Data : public Finestra {
//         Q_OBJECT                                   // required: the type's name is its key
//     public:
//         explicit F_Data(QWidget *parent = nullptr);
//         void Form_Load() override;                 // runs at every load
//         void Form_Activate() override;             // becomes the active window of ours
//         void chiusuraRichiesta() override { Command2_Click(); }   // the close box
//     };
//
// Other code never constructs a window; it goes through the registry, which keeps one
// instance per window type:
//
//     Finestre::mostra<F_SchedaIntervento>();        // loads when needed, shows, activates
//     Finestre::mostraModale<F_Data>();              // returns when F_Data is hidden or unloaded
//     Finestre::carica<F_ArchivioInterventi>()->CL_Click();   // loaded unseen when not open
//     Finestre::scarica<F_SchedaIntervento>();       // Form_Unload, then the object is destroyed
//     Finestre::scarica(this);                       // "Unload Me" inside a handler
//     if (Finestre::caricata<Avvio>()) ...
//
// Unload is real: the object is destroyed (deferred, so a handler may unload its own
// window and return safely) and a later show builds a new one whose Form_Load runs again.
//
// A Form_Load, Form_Activate or Form_Unload that throws is caught here: the error is
// shown and logged (core/Errori.h); a window whose Form_Load threw is not loaded.
//
// A message shown while a window opens (in its Form_Load or Form_Activate) stands over
// the window being opened once it is ours and visible; once it is answered the opened
// window is in front, even when the window system hands the focus back late to the
// window that was in front before.
//
// Form_Activate fires when a window of ours becomes the active one: when the registry
// shows it, when the user moves to it from another of our windows, when the active
// window of ours is unloaded or hidden and it is the one below, and when a modal window
// of ours closes over it. It does not fire after a message box or when the user comes
// back from another program.

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <typeindex>
#include <typeinfo>

class Griglia;

class Finestra : public QWidget {
    Q_OBJECT
public:
    explicit Finestra(QWidget *parent = nullptr);
    ~Finestra() override;

    // Raised by the registry.
    virtual void Form_Load() {}
    virtual void Form_Activate() {}
    // Runs at every unload, by code or by the close box, just before the window goes.
    virtual void Form_Unload() {}

    // The title-bar close box. The default unloads the window; a window whose "Chiudi"
    // button asks questions overrides it to run that handler instead.
    virtual void chiusuraRichiesta();

    // Another window is about to replace this one (unload, then show anew). A sheet with
    // unsaved changes asks its own save question here; false stops the replacement.
    virtual bool consentiSostituzione() { return true; }

    // The program is about to end. A window with unsaved changes asks as its "Chiudi"
    // does, with Annulla beside: false (Annulla, or a save that did not go through)
    // keeps the program open. The default asks what a replacement asks.
    virtual bool consentiFine() { return consentiSostituzione(); }

    // True from the start of its unload on; the object is about to be destroyed.
    bool scaricata() const { return m_scaricata; }

protected:
    // Runs the event loop (no user input) until the list has shown its first screen (see
    // Griglia::attendiPrimaPittura), so that what follows it is read after the user sees
    // the list. False when the window was unloaded meanwhile: the caller returns at once.
    bool attendiElenco(Griglia *elenco);
public:

signals:
    // The window was hidden (by code or by its unload). Ends a modal show.
    void nascosta();

protected:
    void closeEvent(QCloseEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    friend class Finestre;
    bool m_scaricata = false;
    // Its close box was clicked while a print waited: it closes when the print is over.
    bool m_chiusuraRinviata = false;
    // Its Form_Load is running: an unload waits for the load to end before deleting,
    // since a message box shown by that load may run a loop that deletes it.
    bool m_inCaricamento = false;
};

class Finestre {
public:
    using Fabbrica = std::function<Finestra *()>;
    // Drives a modal window in place of the user (tests). It must leave the window
    // hidden or unloaded; whatever it leaves open is unloaded after it returns.
    using Conduttore = std::function<void(Finestra &)>;

    // The name under which a window type is kept: its class name.
    template <class F> static QString nome() { return QString::fromLatin1(F::staticMetaObject.className()); }

    // Makes a type known by name; every template call below does it too.
    template <class F> static void registra()
    {
        registraFabbrica(nome<F>(), std::type_index(typeid(F)), [] { return static_cast<Finestra *>(new F); });
    }

    // Loads when needed, shows, brings to front and activates. nullptr when the window
    // unloaded itself during its load.
    template <class F> static F *mostra() { registra<F>(); return static_cast<F *>(mostra(nome<F>())); }
    // Loads when needed and shows modal; returns once the window is hidden or unloaded.
    template <class F> static void mostraModale() { registra<F>(); mostraModale(nome<F>()); }
    // The instance, loaded unseen when not loaded (a VB reference to a form loads it).
    template <class F> static F *carica() { registra<F>(); return static_cast<F *>(carica(nome<F>())); }
    // The instance, or nullptr when not loaded.
    template <class F> static F *istanza() { return static_cast<F *>(istanza(nome<F>())); }
    template <class F> static bool caricata() { return istanza(nome<F>()) != nullptr; }
    template <class F> static void scarica() { if (auto *f = istanza(nome<F>())) scarica(f); }

    // The same by name, for windows of libraries one cannot include. The type must be
    // registered (registra<F>() at start-up, or any template call above).
    static Finestra *mostra(const QString &nome);
    static void mostraModale(const QString &nome);
    static Finestra *carica(const QString &nome);
    static Finestra *istanza(const QString &nome);
    static bool caricata(const QString &nome) { return istanza(nome) != nullptr; }
    // Whether a window type of that name is known (its library is in the program).
    static bool registrata(const QString &nome);
    // Every name known, sorted (tests that go over every window).
    static QStringList registrate();
    static void scarica(const QString &nome);

    // Unloads this window: Form_Unload, hidden, forgotten, destroyed once control returns
    // to the event loop. Unloading a window already unloading does nothing.
    static void scarica(Finestra *f);
    // Ends every window at once without Form_Unload (the program's end, test teardown).
    static void scaricaTutte();
    // The user ends the program: every loaded window, the most recently active first, is
    // asked (Finestra::consentiFine). False at the first that keeps the program open; the
    // windows already asked keep what their answer did.
    static bool consentonoLaFine();
    // Brings a shown window to the front and makes it the active one of ours, so that a
    // question about it stands over it (nothing while a modal window of ours is up).
    static void portaDavanti(Finestra *f);

    // The active window among ours (nullptr when none).
    static Finestra *attiva();
    // Names of the loaded windows, for tests and diagnostics.
    static QStringList caricate();

    // The program ends once no window of ours is loaded any more, as a VB program does.
    // Decided when the program's own event loop (the one started after this call) is
    // about to wait with still no window loaded: "unload, then show" goes on, and a
    // message box shown after the last unload is answered first. `fine` ends the
    // program (QCoreApplication::quit when empty; tests pass their own).
    // main() turns it on and turns Qt's own quit-on-last-window-closed off.
    static void impostaFineConUltima(bool attiva, std::function<void()> fine = {});

    // Tests: installs the driver of modal windows and returns the previous one. With a
    // driver installed, a modal show never waits on an event loop.
    static Conduttore impostaConduttoreModale(Conduttore c);

private:
    static void registraFabbrica(const QString &nome, std::type_index tipo, Fabbrica f);
};
