// Another workstation at work on a stored service call, as its sheet would save it: loads
// the call, changes one thing, saves only that (or deletes the call, or its customer).
//   helper_interventi_postazione <database> <key> <action> [value]
// actions: effettuato <text> | riferimento <text> | tecnico <name> | fatturato |
//          togli-tecnico | cancella | cancella-cliente | prezzo <amount> typed |
//          ore <hours> of the first technician (his price and the call's follow, as the sheet works them out) |
//          qta-pezzo <quantity> of the second part | durata <hours> of the call |
//          prezzo-durata <amount> the call's hours are priced at
// Prints "SALVATO" once done; exit 0. Exit 3 when the save did not go through.
#include "AltraPostazione.h"

#include "interventi/SchedaIntervento.h"

int main(int argc, char *argv[])
{
    return AltraPostazione::esegui(argc, argv, [](db::Database &db, qint64 indice, const QByteArray &azione,
                                                  const QStringList &valori) {
        const QString valore = valori.value(0);
        if (azione == "cancella")
            return interventi::elimina(db, indice) ? 0 : 3;
        const auto base = interventi::carica(db, indice);
        if (!base)
            return 3;
        if (azione == "cancella-cliente") {
            db.esegui("DELETE FROM TabellaContatti WHERE Indice = ?", {base->indiceCliente});
            return 0;
        }
        interventi::SchedaIntervento s = *base;
        if (azione == "effettuato")
            s.interventoEffettuato = valore;
        else if (azione == "riferimento")
            s.riferimento = valore;
        else if (azione == "tecnico")
            s.tecnici.push_back({valore, 30, 1, 30, 10, 0, 10, {}});
        else if (azione == "prezzo")
            s.prezzoDocumento = valore.toDouble();
        else if (azione == "durata")
            s.durataIntervento = valore.toDouble();
        else if (azione == "prezzo-durata")
            s.prezzoDurataIntervento = valore.toDouble();
        else if (azione == "ore") {
            auto &t = s.tecnici.front();
            const double prima = t.prezzoTotaleTecnicoAlCliente;
            t.oreTecnico = valore.toDouble();
            t.prezzoTotaleTecnicoAlCliente = t.oreTecnico * t.prezzoAdOraTecnicoAlCliente;
            s.prezzoDocumento = s.prezzoDocumento.value_or(0) - prima + t.prezzoTotaleTecnicoAlCliente;
        } else if (azione == "qta-pezzo" && s.articoli.size() > 1)
            s.articoli[1].qta = valore.toDouble();
        else if (azione == "togli-tecnico")
            s.tecnici.erase(s.tecnici.begin());
        else if (azione == "fatturato") {
            s.fatturato = true;
            s.saldato = QStringLiteral("Saldato");
        } else
            return 2;
        return interventi::salva(db, base, s).esito == interventi::Esito::Registrata ? 0 : 3;
    });
}
