#pragma once
// Who has the database open. Each running program holds a locked slot, with its
// computer name, in a side file next to the database; a slot whose lock is gone
// belongs to a program that ended (or was killed) and is not listed.

#include <QString>
#include <QStringList>

class UtentiCollegati {
public:
    static UtentiCollegati &istanza();

    // Takes a free slot for this program; leaves any slot held for another file.
    // False when it could not: erroreRegistrazione() then says why.
    bool entra(const QString &percorsoDatabase, const QString &computer);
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

private:
    UtentiCollegati() = default;
    ~UtentiCollegati();
    int m_fd = -1;
    int m_slot = -1;
    QString m_computer;
    QString m_errore;
};
