// A second workstation that stores new rentals.
//   helper_noleggi_salva <database> <count>
// Stores count rentals, each with the number proposed just before; a number taken
// meanwhile by the other workstation is proposed again.
#include "noleggi/Noleggio.h"

#include <QDate>
#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    if (argc < 3)
        return 2;
    auto &db = db::Database::istanza();
    try {
        db.impostaAttesaBlocco(5000);
        db.apri(QString::fromLocal8Bit(argv[1]));
        const int quanti = std::atoi(argv[2]);
        for (int i = 0; i < quanti;) {
            try {
                noleggi::Noleggio n;
                n.numeroNoleggio = noleggi::numeroProposto(db);
                n.cliente = QStringLiteral("PROVA");
                n.data = n.dal = n.al = QDate(2024, 1, 1);
                const auto s = noleggi::salva(db, n);
                if (s.esito == noleggi::Esito::NumeroUsato)
                    continue;
                if (s.esito != noleggi::Esito::Registrato)
                    return 3;
                ++i;
            } catch (const db::DbError &e) {
                if (e.numero() != db::Bloccato)
                    throw;
            }
        }
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "%s\n", e.descrizione().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
