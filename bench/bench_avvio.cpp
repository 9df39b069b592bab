// Start-up time of the main window on a database with 100,000 service calls.
// With a file name as argument, also saves a picture of the main window there.
#include "Banco.h"
#include "core/Finestre.h"
#include "core/Globali.h"
#include "core/Percorsi.h"
#include "platform/Database.h"
#include "schema/Schema.h"
#include "shell/Avviamento.h"
#include "shell/Avvio.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Must outlive the window: its destructor deletes the folder holding the database. Its
    // constructor also leaves the shared connection on the new file, which is why the inserts
    // below need no opening call.
    banco::CartellaDiProva cartella;
    const QString archivio = cartella.archivio;
    auto &d = db::Database::istanza();
    d.esegui(QStringLiteral("INSERT INTO TabellaVersione (Versione) VALUES ('2.1.0')"));
    d.esegui(QStringLiteral("INSERT INTO Configurazioni (RagSociale, Password) VALUES ('Termoidraulica Rossi s.r.l.', '')"));
    const QStringList campi{QStringLiteral("NumeroIntervento"), QStringLiteral("Data"), QStringLiteral("OraInizioIntervento"),
                            QStringLiteral("Cliente"), QStringLiteral("Tecnico"), QStringLiteral("Stato")};
    const QDate oggi = QDate::currentDate();
    {
        db::Transazione t(d);
        // Dates run from yesterday back 2,000 days, 50 calls on each, so none of these falls on
        // today and the day grid has to find its few rows among them.
        for (int i = 0; i < 100000; ++i)
            d.inserisci(QStringLiteral("TabellaInterventi"), campi,
                        {i + 1, oggi.addDays(-1 - i % 2000), QTime(8 + i % 10, (i * 7) % 60),
                         QStringLiteral("Cliente %1").arg(i % 5000), QStringLiteral("Tecnico %1").arg(i % 7), QStringLiteral("Chiuso")});
        const QStringList clienti{QStringLiteral("Condominio Le Magnolie"), QStringLiteral("Bar Centrale di Verdi Anna"),
                                  QStringLiteral("Studio Dentistico Ferri"), QStringLiteral("Rossi Mario"), QStringLiteral("Hotel Belvedere")};
        const QStringList tecnici{QStringLiteral("Bianchi Luca"), QStringLiteral("Neri Paolo"), QStringLiteral("Bianchi Luca"),
                                  QStringLiteral("Gallo Sara"), QStringLiteral("Neri Paolo")};
        // Today's only calls, numbered on from the bulk: 8:00, 10:30, 12:00, 14:30 and 16:00.
        for (int i = 0; i < clienti.size(); ++i)
            d.inserisci(QStringLiteral("TabellaInterventi"), campi,
                        {100001 + i, oggi, QTime(8 + 2 * i, i % 2 ? 30 : 0), clienti.at(i), tecnici.at(i), QStringLiteral("In Corso")});
        t.conferma();
    }
    // Closed so that the timed start does not find the connection already open.
    d.chiudi();

    // Fixed Italian formats stand in for the system's, so the start does not depend on the
    // machine's settings. They must be in place before the window is shown.
    Avviamento::LeggiFormatiDiSistema = [] {
        return Avviamento::FormatiDiSistema{QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")), {}, QStringLiteral("1,1"), {}};
    };
    Avvio::collega();
    QElapsedTimer t;
    t.start();
    // Timed once, not best of several, and only until the call returns: paints still waiting in
    // the event queue are not counted.
    Avvio *a = Finestre::mostra<Avvio>();
    const qint64 ms = t.elapsed();
    std::printf("start-up with 100,005 service calls: %lld ms\n", ms);
    t.start();
    for (int i = 0; i < 20; ++i)
        a->Aggiorna_Click();
    // A mean over the twenty refreshes, not a best. Dividing by 20.0 keeps the fraction: 50 ms in
    // all prints 2.5.
    std::printf("day grid refresh: %.1f ms\n", t.elapsed() / 20.0);
    if (argc > 1 && a) {
        a->raise();
        // Delivers the pending layout and paint events before the picture is taken.
        QCoreApplication::processEvents();
        // No format is passed, so Qt takes it from the file name's extension.
        a->grab().save(QString::fromLocal8Bit(argv[1]));
    }
    return 0;
}
