// A second workstation that stores new repairs.
//   helper_riparazioni_salva <database> <count> <name>
// Stores count repairs for the customer "Cliente <name>", each with the proposed
// number; a number taken meanwhile by the other workstation is proposed again.
#include "SecondaPostazione.h"
#include "riparazioni/Riparazione.h"

#include <QDate>
#include <cstdlib>

int main(int argc, char *argv[])
{
    if (argc < 4)
        return 2;
    return secondaPostazione::esegui(argv[1], 5000, [&](db::Database &db) {
        qint64 indiceCliente = 0;
        return secondaPostazione::salvaNuove(std::atoi(argv[2]), riparazioni::Esito::Registrata, indiceCliente, [&] {
            riparazioni::Riparazione r;
            r.numeroRiparazione = riparazioni::numeroProposto(db);
            r.data = QDate::currentDate();
            r.stato = QStringLiteral("In Corso");
            r.cliente = QStringLiteral("Cliente ") + QString::fromLocal8Bit(argv[3]);
            r.indiceCliente = indiceCliente;
            return riparazioni::salva(db, r);
        });
    });
}
