// A second workstation that stores new repairs.
//   helper_riparazioni_salva <database> <count> <name>
// Stores count repairs for the customer "Cliente <name>", each with the proposed
// number; a number taken meanwhile by the other workstation is proposed again.
#include "riparazioni/Riparazione.h"

#include <QDate>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc < 4)
        return 2;
    auto &db = db::Database::istanza();
    try {
        db.impostaAttesaBlocco(5000);
        db.apri(QString::fromLocal8Bit(argv[1]));
        const int quante = std::atoi(argv[2]);
        qint64 indiceCliente = 0;
        int doppi = 0;
        for (int i = 0; i < quante;) {
            try {
                riparazioni::Riparazione r;
                r.numeroRiparazione = riparazioni::numeroProposto(db);
                r.data = QDate::currentDate();
                r.stato = QStringLiteral("In Corso");
                r.cliente = QStringLiteral("Cliente ") + QString::fromLocal8Bit(argv[3]);
                r.indiceCliente = indiceCliente;
                const auto s = riparazioni::salva(db, r);
                if (s.esito == riparazioni::Esito::NumeroUsato) {
                    ++doppi;
                    continue;
                }
                if (s.esito != riparazioni::Esito::Registrata)
                    return 3;
                indiceCliente = s.indiceCliente;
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
