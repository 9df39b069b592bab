// A second workstation that stores a new article with a given code.
//   helper_magazzino_articolo <database> <code>
// Checks the code as the window does, prints "controllato", then stores the article
// and prints "salvato" or "usato" (the code was taken meanwhile).
#include "SecondaPostazione.h"
#include "magazzino/SchedaArticolo.h"
#include "database/Database.h"

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc < 3)
        return 2;
    return secondaPostazione::esegui(argv[1], 20000, [&](db::Database &db) {
        const QString codice = QString::fromLocal8Bit(argv[2]);
        if (magazzino::codiceUsato(db, codice, 0)) {
            std::printf("usato\n");
            return 0;
        }
        std::printf("controllato\n");
        std::fflush(stdout);
        magazzino::DatiArticolo d;
        d.codice = codice;
        d.descrizione = QStringLiteral("Articolo ") + codice;
        const auto esito = magazzino::salvaArticolo(db, 0, d);
        std::printf(esito.esito == core::Esito::Registrata ? "salvato\n" : "usato\n");
        return 0;
    });
}
