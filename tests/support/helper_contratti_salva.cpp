// A second workstation that stores one new contract.
//   helper_contratti_salva <database> <number> <name>
// Exit 0: stored; 4: the number was taken meanwhile.
#include "contratti/Contratti.h"

#include <QDate>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc < 4)
        return 2;
    auto &db = db::Database::istanza();
    try {
        db.impostaAttesaBlocco(10000);
        db.apri(QString::fromLocal8Bit(argv[1]));
        contratti::Contratto c;
        c.numeroContratto = std::atoll(argv[2]);
        c.dataContratto = QDate::currentDate();
        c.dal = QDate::currentDate();
        c.durataContratto = QStringLiteral("12 Mesi");
        c.cliente = QStringLiteral("Cliente ") + QString::fromLocal8Bit(argv[3]);
        for (;;) {
            try {
                const auto s = contratti::salva(db, c);
                return s.esito == contratti::Esito::Registrato ? 0 : s.esito == contratti::Esito::NumeroUsato ? 4 : 3;
            } catch (const db::DbError &e) {
                if (e.numero() != db::Bloccato)
                    throw;
            }
        }
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "%s\n", e.descrizione().toLocal8Bit().constData());
        return 1;
    }
}
