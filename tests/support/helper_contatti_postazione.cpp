// Another workstation at work on a piece of equipment at a customer, as the register would
// save it: changes its note, sends it to scrap, or deletes it.
//   helper_contatti_postazione <database> <key> <action> [value]
// actions: nota <text> | rottama | cancella
// Prints "SALVATO" once done; exit 0. Exit 3 when the save did not go through.
#include "AltraPostazione.h"
#include "contatti/Apparecchiature.h"

int main(int argc, char *argv[])
{
    return AltraPostazione::esegui(argc, argv, [](db::Database &db, qint64 indice, const QByteArray &azione,
                                                  const QStringList &valori) {
        const auto base = contatti::caricaApparecchiatura(db, indice);
        if (!base)
            return 3;
        if (azione == "cancella")
            return contatti::eliminaApparecchiatura(db, indice) ? 0 : 3;
        if (azione == "rottama") {
            contatti::Spostamento s;
            s.indiceMovimento = indice;
            s.indiceCliente = base->indiceCliente;
            s.destinazione = contatti::DestinazioneRottamazione;
            return contatti::eseguiSpostamento(db, s) ? 0 : 3;
        }
        if (azione == "nota" && !valori.isEmpty()) {
            contatti::Apparecchiatura a = *base;
            a.note = valori.first();
            return contatti::registraApparecchiatura(db, base, a, {}).esito ? 0 : 3;
        }
        return 2;
    });
}
