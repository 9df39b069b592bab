// Another workstation at work on a stored service call, as its sheet would save it: loads
// the call, changes one thing, saves only that (or deletes the call, or its customer).
//   helper_interventi_postazione <database> <key> <action> [value]
// actions: effettuato <text> | riferimento <text> | tecnico <name> | fatturato |
//          togli-tecnico | cancella | cancella-cliente
// Prints "SALVATO" once done; exit 0. Exit 3 when the save did not go through.
#include "SecondaPostazione.h"
#include "interventi/SchedaIntervento.h"

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc < 4)
        return 2;
    return secondaPostazione::esegui(argv[1], 5000, [&](db::Database &db) {
        const qint64 indice = QByteArray(argv[2]).toLongLong();
        const QByteArray azione = argv[3];
        const QString valore = argc > 4 ? QString::fromLocal8Bit(argv[4]) : QString();
        if (azione == "cancella") {
            if (!interventi::elimina(db, indice))
                return 3;
        } else if (azione == "cancella-cliente") {
            const auto s = interventi::carica(db, indice);
            db.esegui("DELETE FROM TabellaContatti WHERE Indice = ?", {s->indiceCliente});
        } else {
            const auto base = interventi::carica(db, indice);
            if (!base)
                return 3;
            interventi::SchedaIntervento s = *base;
            if (azione == "effettuato")
                s.interventoEffettuato = valore;
            else if (azione == "riferimento")
                s.riferimento = valore;
            else if (azione == "tecnico")
                s.tecnici.push_back({valore, 30, 1, 30, 10, 0, 10, {}});
            else if (azione == "togli-tecnico")
                s.tecnici.erase(s.tecnici.begin());
            else if (azione == "fatturato") {
                s.fatturato = true;
                s.saldato = QStringLiteral("Saldato");
            } else
                return 2;
            if (interventi::salva(db, base, s).esito != interventi::Esito::Registrata)
                return 3;
        }
        std::printf("SALVATO\n");
        std::fflush(stdout);
        return 0;
    });
}
