#pragma once
// Who has the database open. Each running program holds a locked slot, with its
// computer name, in a side file next to the database; a slot whose lock is gone
// belongs to a program that ended (or was killed) and is not listed.
//
// Beside it a gate file: every registered program holds a shared lock on it, and an
// operation that replaces the database (compaction, restore, re-alignment) holds it
// exclusively from its check for other users to its end. A program that starts
// meanwhile cannot register and waits; the locks die with their process, so a killed
// operation never leaves the gate shut.

#include <QString>
#include <QStringList>

class UtentiCollegati {
public:
    static UtentiCollegati &istanza();

    // Passes the gate and takes a free slot for this program; leaves any slot held for
    // another file. False when it could not: erroreRegistrazione() then says why, and
    // inManutenzione() tells an operation of another program holding the gate.
    bool entra(const QString &percorsoDatabase, const QString &computer);
    bool inManutenzione() const { return m_inManutenzione; }
    bool registrato() const { return m_fd >= 0; }
    // Why the last registration failed ("" when it worked).
    QString erroreRegistrazione() const { return m_errore; }
    void esci();
    // Computer names of the live programs, this one included.
    QStringList elenco() const;
    // How many other programs hold the same database.
    int altri() const;
    // Computer names of the live programs on any database file (the settings
    // window lists the users of the path it shows, which may not be ours).
    QStringList elencoDi(const QString &percorsoDatabase) const;
    // The side file of a database path.
    static QString fileUtenti(const QString &percorsoDatabase);
    static QString fileCancello(const QString &percorsoDatabase);

    // The gate held alone, for an operation that replaces the database: false while
    // another program is registered, or this one is not (then nobody can tell).
    // Nested calls count; the gate opens again at the last rilasciaEsclusiva().
    bool prendiEsclusiva();
    void rilasciaEsclusiva();
    bool esclusiva() const { return m_esclusiva > 0; }

private:
    UtentiCollegati() = default;
    ~UtentiCollegati();
    bool passaCancello(const QString &percorsoDatabase);
    void chiudiCancello();

    int m_fd = -1;
    int m_fdCancello = -1;
    QString m_cancello;     // the gate file m_fdCancello holds
    int m_esclusiva = 0;
    bool m_inManutenzione = false;
    int m_slot = -1;
    QString m_computer;
    QString m_errore;
};
