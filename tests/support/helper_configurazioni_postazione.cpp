// Another workstation saving the settings as its window would: loads the configuration,
// changes one field, saves it (every other field as it loaded it).
//   helper_configurazioni_postazione <database> <field> <value>
// Prints "SALVATO" once done; exit 0. Exit 3 when the save did not go through.
#include "SecondaPostazione.h"
#include "configurazioni/DatiImpostazioni.h"
#include "record/Fusione.h"

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc < 4)
        return 2;
    const int esito = secondaPostazione::esegui(argv[1], 5000, [&](db::Database &db) {
        const auto letta = impostazioni::valoriConfigurazione(db);
        if (!letta)
            return 3;
        const QString campo = QString::fromLocal8Bit(argv[2]);
        db::Campi campi = *letta;
        bool trovato = false;
        for (auto &c : campi)
            if (c.nome.compare(campo, Qt::CaseInsensitive) == 0) {
                c.valore = QString::fromLocal8Bit(argv[3]);
                trovato = true;
            }
        if (!trovato)
            return 2;
        return impostazioni::salvaConfigurazione(db, impostazioni::ConfigurazioneCaricata{*letta, *letta}, campi, {}).esito
                       == core::Esito::Registrata
                   ? 0
                   : 3;
    });
    if (esito == 0)
        std::printf("SALVATO\n");
    return esito;
}
