// Another workstation at work on a piece of equipment at a customer, as the register would
// save it: changes its note, sends it to scrap, or deletes it; or on a customer's card,
// changes one of its fields as the card saves it.
//   helper_contatti_postazione <database> <key> <action> [value]
// actions: nota <text> | rottama | cancella | cliente <field> <text>
//          (field: InfoNote, Citta, InfoCell, InfoTel, CodFis)
// Prints "SALVATO" once done; exit 0. Exit 3 when the save did not go through.
#include "AltraPostazione.h"
#include "contatti/Apparecchiature.h"
#include "contatti/Clienti.h"

#include <algorithm>
#include <iterator>
#include <utility>

int main(int argc, char *argv[])
{
    return AltraPostazione::esegui(argc, argv, [](db::Database &db, qint64 indice, const QByteArray &azione,
                                                  const QStringList &valori) {
        if (azione == "cliente") {
            const auto caricato = contatti::caricaCliente(db, indice);
            if (!caricato || valori.size() < 2)
                return 3;
            contatti::Cliente c = *caricato;
            using C = contatti::Cliente;
            const std::pair<const char *, QString C::*> campi[] = {{"InfoNote", &C::infoNote}, {"Citta", &C::citta},
                                                                   {"InfoCell", &C::infoCell}, {"InfoTel", &C::infoTel},
                                                                   {"CodFis", &C::codFis}};
            const auto campo = std::find_if(std::begin(campi), std::end(campi),
                                            [&](const auto &k) { return valori.first() == QLatin1String(k.first); });
            if (campo == std::end(campi))
                return 2;
            c.*(campo->second) = valori.at(1);
            return contatti::riuscito(contatti::registraCliente(db, c, caricato)) ? 0 : 3;
        }
        const auto base = contatti::caricaApparecchiatura(db, indice);
        if (!base)
            return 3;
        if (azione == "cancella")
            return contatti::riuscito(contatti::eliminaApparecchiatura(db, indice)) ? 0 : 3;
        if (azione == "rottama") {
            contatti::Spostamento s;
            s.indiceMovimento = indice;
            s.indiceCliente = base->indiceCliente;
            s.destinazione = contatti::DestinazioneRottamazione;
            return contatti::riuscito(contatti::eseguiSpostamento(db, s)) ? 0 : 3;
        }
        if (azione == "nota" && !valori.isEmpty()) {
            contatti::Apparecchiatura a = *base;
            a.note = valori.first();
            return contatti::riuscito(contatti::registraApparecchiatura(db, base, a, {})) ? 0 : 3;
        }
        return 2;
    });
}
