#pragma once
// A reading the window need not wait for (an archive's totals, a long list's count): run
// on a thread of the process's own, over a connection of its own to the same file, its
// result handed back on the window's thread. The window takes input meanwhile.
//
//     m_lettura.avvia<double>(Archivio::apri().percorso(),
//         [c](db::Database &d) { return totaleStorico(d, c); },      // another thread: inputs by value
//         [this](double t) { ui->Totale->setText(FormattaEuro(t)); });
//
// A new reading of the same object drops the one under way: its result is never handed
// over. The read holds the file's shared lock as long as its statement runs, as it would
// on the window's thread; a write of this process that meets it interrupts it and the
// reading is made again after that write.

#include "database/Database.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

namespace db {

class LetturaInDisparte : public QObject {
    Q_OBJECT

public:
    explicit LetturaInDisparte(QObject *parent = nullptr);
    ~LetturaInDisparte() override;

    // leggi runs on the reading thread with the side connection to file (opened there);
    // fatto then on this object's thread with its result. A database error is handed to
    // errore instead (a lock is waited out); a reading dropped calls neither.
    template <class T>
    void avvia(const QString &file, std::function<T(Database &)> leggi, std::function<void(T)> fatto,
               std::function<void(const DbError &)> errore = {})
    {
        auto risultato = std::make_shared<std::optional<T>>();
        avviaLettura(
            file, [leggi = std::move(leggi), risultato](Database &d) { *risultato = leggi(d); },
            [fatto = std::move(fatto), risultato] { fatto(std::move(**risultato)); }, std::move(errore));
    }
    // Drops the reading under way, if any.
    void annulla();
    // A reading started and not yet handed over (or failed).
    bool inCorso() const { return m_lavoro != 0; }
    // Runs the event loop, user input left waiting, until the reading under way has been
    // handed over, at most ms milliseconds; true when none is left (prints, tests).
    bool attendi(int ms = 60000);

    // The readings of the whole process, the same way.
    static bool attendiTutte(int ms = 60000);
    static int inCorsoTutte();
    // Benchmark hook: called on the reading thread with the side connection before each
    // reading (true) and after it (false), so that its statements can be traced.
    static void impostaOsservatore(std::function<void(Database &, bool prima)> osservatore);

signals:
    // The reading under way has been handed over or has failed.
    void finita();

private:
    void avviaLettura(const QString &file, std::function<void(Database &)> leggi, std::function<void()> consegna,
                      std::function<void(const DbError &)> errore);
    friend struct Consegne;
    quint64 m_lavoro = 0;   // the reading this object waits for, 0 none
};

} // namespace db
