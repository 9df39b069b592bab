// Another workstation saving a boiler report as "Allegato G" would: loads the report of
// the service call, changes the fields named, saves it (every other field as it loaded it).
// A call without a report gets a new one (its call number 27), with the fields named.
//   helper_allegatog_postazione <database> <service call key> <field> <value> [<field> <value> ...]
// Prints "SALVATO" once done; exit 0. Exit 3 when the save did not go through.
#include "SecondaPostazione.h"
#include "allegatog/AllegatoG.h"

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc < 5)
        return 2;
    const int esito = secondaPostazione::esegui(argv[1], 5000, [&](db::Database &db) {
        const qint64 intervento = QByteArray(argv[2]).toLongLong();
        const auto letto = secondaPostazione::riprova([&] { return allegatog::caricaPerIntervento(db, intervento); });
        allegatog::Allegato ora;
        if (letto)
            ora = *letto;
        else {
            ora.indiceIntervento = intervento;
            ora.numeroIntervento = 27;
        }
        for (int i = 3; i + 1 < argc; i += 2)
            ora.valori.insert(QString::fromLocal8Bit(argv[i]), QString::fromLocal8Bit(argv[i + 1]));
        const auto s = secondaPostazione::riprova([&] { return allegatog::salva(db, letto, ora, {}); });
        return s.esito == core::Esito::Registrata ? 0 : 3;
    });
    if (esito == 0)
        std::printf("SALVATO\n");
    return esito;
}
