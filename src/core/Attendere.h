#pragma once
// The busy notice "Attendere...  DataBase occupato" and the rule every data
// step follows when another workstation holds the database locked: show the
// notice and run the same step again until the lock is gone.
//
// Between two tries the program pauses briefly and lets timers and painting
// run (not the user's clicks and keys, so no other operation starts half way
// through this one). A retried step must be a whole unit: when it runs inside
// a transaction, retry the whole transaction, so its locks are let go between
// tries.

#include "database/Database.h"

#include <QElapsedTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace Ui { class Attendere; }

class Attendere : public QWidget {
    Q_OBJECT

public:
    // The notice as shown now, or null.
    static Attendere *istanza();
    static bool visibile() { return istanza() != nullptr; }
    // Shows the notice (once: shown already, it stays as it is) and paints it
    // at once. Does nothing in a process without windows.
    static void mostra();
    // Closes it now.
    static void chiudi();

    // How long the notice stays up at least, and the pause between two tries.
    static constexpr int DurataMinimaMs = 500;
    static constexpr int PausaMs = 75;

    ~Attendere() override;

private:
    explicit Attendere(QWidget *parent = nullptr);
    void Timer1_Timer();
    // Sized for its text and placed over the window in use, inside the screen's free area.
    void colloca();
    friend class AttesaBlocco;
    friend class AttesaLavoro;
    friend bool AttendiSeBloccato(int numero, const QString &descrizione);

    static void inizioAttesa();
    static void fineAttesa();

    Ui::Attendere *ui;
    QElapsedTimer m_mostrato;
    static Attendere *s_istanza;
    static int s_attese;        // retry loops running now
    static qint64 s_ultimoSegnale; // ms clock of the last lock met by AttendiSeBloccato
};

// One retry loop: pausa() after each lock met; the notice is kept up while the
// loop lasts and closes when it ends (not before it has shown for 500 ms).
class AttesaBlocco {
public:
    AttesaBlocco() = default;
    ~AttesaBlocco();
    AttesaBlocco(const AttesaBlocco &) = delete;
    AttesaBlocco &operator=(const AttesaBlocco &) = delete;

    // Shows the notice and waits a short while, letting timers and painting run.
    void pausa();
    int tentativi() const { return m_tentativi; }

private:
    bool m_attiva = false;
    int m_tentativi = 0;
};

// The notice kept up, with a text of its own, over a long step of the program's own
// (the creation of an archive): shown at once, closed as soon as the step ends.
class AttesaLavoro {
public:
    explicit AttesaLavoro(const QString &testo);
    ~AttesaLavoro();
    AttesaLavoro(const AttesaLavoro &) = delete;
    AttesaLavoro &operator=(const AttesaLavoro &) = delete;
};

// Waits PausaMs while timers and painting go on (user input waits).
void pausaConEventi(int millisecondi);

// Runs a long step on a thread of its own while this one goes on painting and running
// its timers (user input waits, so no other operation starts half way through this one);
// returns when the step has ended, throwing here what it threw. The step must touch no
// window and no connection of this thread: it opens its own. In a process without
// windows it runs here.
void eseguiInDisparte(const std::function<void()> &lavoro);

template <typename Lavoro>
auto inDisparte(Lavoro &&lavoro) -> decltype(lavoro())
{
    using Risultato = decltype(lavoro());
    if constexpr (std::is_void_v<Risultato>) {
        eseguiInDisparte([&] { lavoro(); });
    } else {
        std::optional<Risultato> r;
        eseguiInDisparte([&] { r.emplace(lavoro()); });
        return std::move(*r);
    }
}

// Runs the step; when it fails because the database is locked, shows the
// notice and runs it again, without limit. Any other error goes to the caller.
template <typename Passo>
decltype(auto) riprovaSeBloccato(Passo &&passo)
{
    AttesaBlocco attesa;
    for (;;) {
        try {
            return std::forward<Passo>(passo)();
        } catch (const db::DbError &e) {
            if (e.numero() != db::Bloccato)
                throw;
        }
        attesa.pausa();
    }
}

// For error handlers that retry by themselves: true (with the notice up and a
// short pause taken) when the error is the lock, so the caller repeats its step;
// false, showing nothing, for any other error.
bool AttendiSeBloccato(int numero, const QString &descrizione = {});
