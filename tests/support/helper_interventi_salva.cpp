// A second workstation that stores new intervention sheets.
//   helper_interventi_salva <database> <count> <name>
// Stores count sheets for the customer "Cliente <name>", each with the proposed
// number; a number taken meanwhile by the other workstation is proposed again.
// Prints the numbers stored.
#include "interventi/SchedaIntervento.h"

#include <QDateTime>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc < 4)
        return 2;
    auto &db = db::Database::istanza();
    try {
        // Set before opening: the open itself reads the file and may meet the other's lock.
        db.impostaAttesaBlocco(5000);
        db.apri(QString::fromLocal8Bit(argv[1]));
        const int quante = std::atoi(argv[2]);
        qint64 indiceCliente = 0;
        int doppi = 0;
        for (int i = 0; i < quante;) {
            try {
                // Reading the proposed number can meet the other one's lock as well.
                interventi::SchedaIntervento s = interventi::nuovaScheda(db, QDateTime::currentDateTime(), 0);
                s.cliente = QStringLiteral("Cliente ") + QString::fromLocal8Bit(argv[3]);
                s.indiceCliente = indiceCliente;
                s.tecnici = {{QStringLiteral("Tecnico"), 0, 1, 0, 0, 0, 0, {}}};
                const auto r = interventi::salva(db, s);
                if (r.esito == interventi::Esito::NumeroUsato) {
                    ++doppi;
                    continue;
                }
                if (r.esito != interventi::Esito::Registrata)
                    return 3;
                indiceCliente = r.indiceCliente;
                std::printf("%lld\n", static_cast<long long>(s.numeroIntervento));
                ++i;
            } catch (const db::DbError &e) {
                if (e.numero() != db::Bloccato)
                    throw;
            }
        }
        std::fprintf(stderr, "numeri gia' usati: %d\n", doppi);
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "%s\n", e.descrizione().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
