// A second workstation that stores new repairs.
//   helper_riparazioni_salva <database> <count> <name>
// Stores count repairs for the customer "Cliente <name>", each with the proposed
// number; a number taken meanwhile by the other workstation is proposed again.
#include "SecondaPostazione.h"
#include "riparazioni/Riparazione.h"

#include <QDate>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc < 4)
        return 2;
    return secondaPostazione::esegui(argv[1], 5000, [&](db::Database &db) {
        const int quante = std::atoi(argv[2]);
        qint64 indiceCliente = 0;
        int doppi = 0;
        for (int i = 0; i < quante;) {
            const auto s = secondaPostazione::riprova([&] {
                riparazioni::Riparazione r;
                r.numeroRiparazione = riparazioni::numeroProposto(db);
                r.data = QDate::currentDate();
                r.stato = QStringLiteral("In Corso");
                r.cliente = QStringLiteral("Cliente ") + QString::fromLocal8Bit(argv[3]);
                r.indiceCliente = indiceCliente;
                return riparazioni::salva(db, r);
            });
            if (s.esito == riparazioni::Esito::NumeroUsato) {
                ++doppi;
                continue;
            }
            if (s.esito != riparazioni::Esito::Registrata)
                return 3;
            indiceCliente = s.indiceCliente;
            ++i;
        }
        std::fprintf(stderr, "numeri gia' usati: %d\n", doppi);
        return 0;
    });
}
