// A workstation editing one field of a customer card again and again, as the card
// does: load the customer, change the field, save.
//   helper_contatti_cliente <database> <indice> Indirizzo|Citta|InfoTel <count>
// The n-th save writes "<field> <n>".
#include "contatti/Clienti.h"
#include "core/Archivio.h"

#include <cstdio>
#include <cstdlib>

using namespace contatti;

int main(int argc, char *argv[])
{
    if (argc < 5)
        return 2;
    auto &db = db::Database::istanza();
    const QString campo = QString::fromLocal8Bit(argv[3]);
    const int volte = std::atoi(argv[4]);
    try {
        db.impostaAttesaBlocco(5000);
        db.apri(QString::fromLocal8Bit(argv[1]));
        for (int i = 1; i <= volte; ++i) {
            const Salvataggio e = Archivio::riprovaSeBloccato([&] {
                const std::optional<Cliente> caricato = caricaCliente(db, std::atoll(argv[2]));
                if (!caricato)
                    throw db::DbError(db::ErroreGenerico, QStringLiteral("cliente non trovato"));
                Cliente c = *caricato;
                const QString valore = campo + QLatin1Char(' ') + QString::number(i);
                if (campo == QLatin1String("Indirizzo"))
                    c.indirizzo = valore;
                else if (campo == QLatin1String("Citta"))
                    c.citta = valore;
                else
                    c.infoTel = valore;
                return registraCliente(db, c, caricato);
            });
            if (!riuscito(e)) {
                std::fprintf(stderr, "salvataggio %d rifiutato\n", i);
                return 4;
            }
        }
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.descrizione()));
        return 3;
    }
    return 0;
}
