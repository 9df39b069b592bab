// A second workstation that stores one new contract.
//   helper_contratti_salva <database> <number> <name>
// Exit 0: stored; 4: the number was taken meanwhile.
#include "SecondaPostazione.h"
#include "contratti/Contratti.h"

#include <QDate>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc < 4)
        return 2;
    return secondaPostazione::esegui(argv[1], 10000, [&](db::Database &db) {
        contratti::Contratto c;
        c.numeroContratto = std::atoll(argv[2]);
        c.dataContratto = QDate::currentDate();
        c.dal = QDate::currentDate();
        c.durataContratto = QStringLiteral("12 Mesi");
        c.cliente = QStringLiteral("Cliente ") + QString::fromLocal8Bit(argv[3]);
        const auto s = secondaPostazione::riprova([&] { return contratti::salva(db, c); });
        return s.esito == core::Esito::Registrata ? 0 : s.esito == core::Esito::NumeroUsato ? 4 : 3;
    });
}
