// A second workstation that stores new rentals.
//   helper_noleggi_salva <database> <count>
// Stores count rentals, each with the number proposed just before; a number taken
// meanwhile by the other workstation is proposed again.
#include "SecondaPostazione.h"
#include "noleggi/Noleggio.h"

#include <QDate>
#include <cstdlib>

int main(int argc, char *argv[])
{
    if (argc < 3)
        return 2;
    return secondaPostazione::esegui(argv[1], 5000, [&](db::Database &db) {
        qint64 indiceCliente = 0; // the rentals name no stored customer
        return secondaPostazione::salvaNuove(std::atoi(argv[2]), core::Esito::Registrata, indiceCliente, [&] {
            noleggi::Noleggio n;
            n.numeroNoleggio = noleggi::numeroProposto(db);
            n.cliente = QStringLiteral("PROVA");
            n.data = n.dal = n.al = QDate(2024, 1, 1);
            return noleggi::salva(db, n);
        });
    });
}
