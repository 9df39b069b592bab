#pragma once
// A print service of the test's own: a cupsd with its configuration, spool, logs and
// socket in a temporary folder, named to libcups through CUPS_SERVER while it lives (made
// before anything asks the print service on the test's thread, it stands for the
// system's there too: libcups reads the name once per thread). It runs as whoever runs
// the test, root or not.
//
// Its queues: "Ufficio" (the default; takes jobs and writes each into a file of the
// folder), "Rifiuta" (refuses jobs, as after cupsreject) and "Ferma" (stopped, as after
// cupsdisable: it takes jobs and keeps them).
//
//     ServizioStampa servizio;
//     QVERIFY2(servizio.pronto(), qPrintable(servizio.errore()));
//     ... the program prints on "Ufficio" ...
//     const QByteArray pdf = servizio.attendiStampa("Ufficio", 10000);
//     QCOMPARE(servizio.lavori("Rifiuta"), 0);
//     servizio.ferma();   // from now on the socket refuses every connection
//
// The socket listens before cupsd starts (cupsd takes it over as a service manager
// hands it one), so nothing waits for the service to come up; a printed job is waited
// for on its file (inotify), never by sleeping.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class ServizioStampa {
public:
    ServizioStampa();
    ~ServizioStampa();
    ServizioStampa(const ServizioStampa &) = delete;
    ServizioStampa &operator=(const ServizioStampa &) = delete;

    bool pronto() const { return m_pronto; }
    QString errore() const { return m_errore; }
    QString socket() const;

    // Jobs the service holds or held for the queue (completed, waiting or stopped).
    int lavori(const QString &coda) const;
    // Waits up to attesaMs for the next job the queue prints to its file: its content
    // (empty when none came).
    QByteArray attendiStampa(const QString &coda, int attesaMs);
    // The service ends; its socket is left, refusing connections.
    void ferma();
    // The service freezes (a hung server: connections are taken, never answered), and
    // goes on again.
    void congela();
    void scongela();

private:
    bool avvia();

    QTemporaryDir m_cartella;
    QProcess m_cupsd;
    int m_notifica = -1;
    bool m_pronto = false;
    QString m_errore;
    bool m_cera = false;
    QByteArray m_prima;
};
