// A second workstation that stores new intervention sheets.
//   helper_interventi_salva <database> <count> <name>
// Stores count sheets for the customer "Cliente <name>", each with the proposed
// number; a number taken meanwhile by the other workstation is proposed again.
// Prints the numbers stored.
#include "SecondaPostazione.h"
#include "interventi/SchedaIntervento.h"

#include <QDateTime>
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
            interventi::SchedaIntervento s;
            const auto r = secondaPostazione::riprova([&] {
                // Reading the proposed number can meet the other one's lock as well.
                s = interventi::nuovaScheda(db, QDateTime::currentDateTime(), 0);
                s.cliente = QStringLiteral("Cliente ") + QString::fromLocal8Bit(argv[3]);
                s.indiceCliente = indiceCliente;
                s.tecnici = {{QStringLiteral("Tecnico"), 0, 1, 0, 0, 0, 0, {}}};
                return interventi::salva(db, s);
            });
            if (r.esito == interventi::Esito::NumeroUsato) {
                ++doppi;
                continue;
            }
            if (r.esito != interventi::Esito::Registrata)
                return 3;
            indiceCliente = r.indiceCliente;
            std::printf("%lld\n", static_cast<long long>(s.numeroIntervento));
            ++i;
        }
        std::fprintf(stderr, "numeri gia' usati: %d\n", doppi);
        return 0;
    });
}
