// Another workstation at work on a piece of equipment at a customer, as the register would
// save it: changes its note, sends it to scrap, or deletes it.
//   helper_contatti_postazione <database> <key> <action> [value]
// actions: nota <text> | rottama | cancella
// Prints "SALVATO" once done; exit 0. Exit 3 when the save did not go through.
#include "contatti/Apparecchiature.h"

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc < 4)
        return 2;
    auto &db = db::Database::istanza();
    try {
        db.impostaAttesaBlocco(5000);
        db.apri(QString::fromLocal8Bit(argv[1]));
        const qint64 indice = QByteArray(argv[2]).toLongLong();
        const QByteArray azione = argv[3];
        const auto base = contatti::caricaApparecchiatura(db, indice);
        if (!base)
            return 3;
        if (azione == "cancella") {
            if (!contatti::eliminaApparecchiatura(db, indice))
                return 3;
        } else if (azione == "rottama") {
            contatti::Spostamento s;
            s.indiceMovimento = indice;
            s.indiceCliente = base->indiceCliente;
            s.destinazione = contatti::DestinazioneRottamazione;
            if (!contatti::eseguiSpostamento(db, s))
                return 3;
        } else if (azione == "nota" && argc > 4) {
            contatti::Apparecchiatura a = *base;
            a.note = QString::fromLocal8Bit(argv[4]);
            if (!contatti::registraApparecchiatura(db, base, a, {}).esito)
                return 3;
        } else {
            return 2;
        }
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "%s\n", e.descrizione().toLocal8Bit().constData());
        return 1;
    }
    std::printf("SALVATO\n");
    std::fflush(stdout);
    return 0;
}
