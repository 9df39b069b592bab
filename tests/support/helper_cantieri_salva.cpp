// A second workstation that saves job sites.
//   helper_cantieri_salva <database> nuovi <count> <name>
//       stores count new job sites for "Cliente <name>", each with the proposed
//       number; a number taken meanwhile by the other workstation is proposed again.
//   helper_cantieri_salva <database> giorno <count> <indice> <name>
//       saves, count times, the day 01/03/2024 "Getto" of job site indice as loaded,
//       with three technician rows named after <name>.
#include "SecondaPostazione.h"
#include "cantieri/Cantiere.h"

#include <QDate>
#include <cstdlib>
#include <cstring>

using namespace cantieri;

int main(int argc, char *argv[])
{
    if (argc < 5)
        return 2;
    return secondaPostazione::esegui(argv[1], 5000, [&](db::Database &db) {
        const bool nuovi = std::strcmp(argv[2], "nuovi") == 0;
        const QString nome = QString::fromLocal8Bit(argv[nuovi ? 4 : 5]);
        qint64 indiceCliente = 0;
        return secondaPostazione::salvaNuove(std::atoi(argv[3]), Esito::Registrata, indiceCliente, [&] {
            Cantiere c;
            std::optional<GiornoDaSalvare> g;
            if (nuovi) {
                c.numeroCommessa = numeroProposto(db);
                c.cliente = QStringLiteral("Cliente ") + nome;
                c.indiceCliente = indiceCliente;
            } else {
                c = *carica(db, std::atoll(argv[4]));
                GiornoDaSalvare giorno;
                giorno.giorno = {QDate(2024, 3, 1), QStringLiteral("Getto")};
                giorno.caricato = giorno.giorno;
                giorno.note = nome;
                for (int r = 1; r <= 3; ++r)
                    giorno.righe[size_t(Genere::Tecnici)].push_back({nome + QString::number(r), {}, 1, 2, 2});
                g = giorno;
            }
            c.dataInizio = QDate(2024, 1, 1);
            return salva(db, c, g);
        });
    });
}
