// A second workstation that stores new intervention sheets.
//   helper_interventi_salva <database> <count> <name>
// Stores count sheets for the customer "Cliente <name>", each with the proposed
// number; a number taken meanwhile by the other workstation is proposed again.
#include "SecondaPostazione.h"
#include "interventi/SchedaIntervento.h"

#include <QDateTime>
#include <cstdlib>

int main(int argc, char *argv[])
{
    if (argc < 4)
        return 2;
    return secondaPostazione::esegui(argv[1], 5000, [&](db::Database &db) {
        qint64 indiceCliente = 0;
        return secondaPostazione::salvaNuove(std::atoi(argv[2]), interventi::Esito::Registrata, indiceCliente, [&] {
            // Reading the proposed number can meet the other one's lock as well.
            interventi::SchedaIntervento s = interventi::nuovaScheda(db, QDateTime::currentDateTime(), 0);
            s.cliente = QStringLiteral("Cliente ") + QString::fromLocal8Bit(argv[3]);
            s.indiceCliente = indiceCliente;
            s.tecnici = {{QStringLiteral("Tecnico"), 0, 1, 0, 0, 0, 0, {}}};
            return interventi::salva(db, s);
        });
    });
}
