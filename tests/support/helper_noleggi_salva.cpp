// A second workstation that stores new rentals.
//   helper_noleggi_salva <database> <count>
// Stores count rentals, each with the number proposed just before; a number taken
// meanwhile by the other workstation is proposed again.
#include "SecondaPostazione.h"
#include "noleggi/Noleggio.h"

#include <QDate>
#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    if (argc < 3)
        return 2;
    return secondaPostazione::esegui(argv[1], 5000, [&](db::Database &db) {
        const int quanti = std::atoi(argv[2]);
        for (int i = 0; i < quanti;) {
            const auto s = secondaPostazione::riprova([&] {
                noleggi::Noleggio n;
                n.numeroNoleggio = noleggi::numeroProposto(db);
                n.cliente = QStringLiteral("PROVA");
                n.data = n.dal = n.al = QDate(2024, 1, 1);
                return noleggi::salva(db, n);
            });
            if (s.esito == core::Esito::NumeroUsato)
                continue;
            if (s.esito != core::Esito::Registrata)
                return 3;
            ++i;
        }
        return 0;
    });
}
