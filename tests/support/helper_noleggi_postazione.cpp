// Another workstation on the same rental, as its sheet would save it.
//   helper_noleggi_postazione <database> <indice> campo <Note|Telefono|Stato|TipoNoleggio> <valore>
//   helper_noleggi_postazione <database> <indice> riga <descrizione>      (a rented row added)
//   helper_noleggi_postazione <database> <indice> cancella
// Prints "SALVATO" once done; exit 0.
#include "SecondaPostazione.h"
#include "noleggi/Noleggio.h"

#include <QString>
#include <cstdio>
#include <cstring>

// Applies one change to a stored rental per run, inside the callback that receives the open
// database. The third argument picks between deleting, adding a row and editing a field. Exit code
// 2 means a missing argument or unknown name, 3 that the rental operation failed.
int main(int argc, char *argv[])
{
    if (argc < 4)
        return 2;
    return secondaPostazione::esegui(argv[1], 5000, [&](db::Database &db) {
        // Text that is not a number becomes key 0 here rather than an argument error.
        const qint64 indice = QByteArray(argv[2]).toLongLong();
        const QByteArray azione = argv[3];
        if (azione == "cancella") {
            if (noleggi::elimina(db, indice) != noleggi::Cancellazione::Cancellato)
                return 3;
        } else if (azione == "riga" && argc >= 5) {
            noleggi::RigaNoleggiata r;
            r.codiceArticolo = QStringLiteral("ALT");
            r.descrizioneArticolo = QString::fromLocal8Bit(argv[4]);
            r.qta = 1;
            // A result of 0 counts as failure; any other value is taken as success.
            if (noleggi::salvaRiga(db, indice, 0, r) == 0)
                return 3;
        } else if (azione == "campo" && argc >= 6) {
            const auto base = noleggi::carica(db, indice);
            if (!base)
                return 3;
            // Edit a copy, because the save below needs both the rental as loaded and the changed
            // one.
            noleggi::Noleggio n = *base;
            const QByteArray campo = argv[4];
            const QString valore = QString::fromLocal8Bit(argv[5]);
            if (campo == "Note")
                n.note = valore;
            else if (campo == "Telefono")
                n.telefono = valore;
            else if (campo == "Stato")
                n.stato = valore;
            else if (campo == "TipoNoleggio")
                n.tipoNoleggio = valore;
            else
                return 2;
            if (noleggi::salva(db, base, n, {}).esito != core::Esito::Registrata)
                return 3;
        } else
            return 2;
        // Reached only after a successful branch, since each failure returns earlier.
        std::printf("SALVATO\n");
        return 0;
    });
}
