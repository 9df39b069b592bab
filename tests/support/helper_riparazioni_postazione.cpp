// Another workstation at work on a stored repair, as its sheet would save it: loads the
// repair, changes one thing, saves only that.
//   helper_riparazioni_postazione <database> <key> <action> [values]
// actions: pezzo <description> <price> | qta <description> <quantity> | prezzo-pezzo
//          <description> <price> (the repair's price worked out anew, as the sheet does) |
//          prezzo <amount> | riferimento <text> | difetto <text> | opzione1 <text> |
//          data <yyyy-MM-dd>
// Prints "SALVATO" once done; exit 0. Exit 3 when the save did not go through.
#include "AltraPostazione.h"

#include "riparazioni/Riparazione.h"

int main(int argc, char *argv[])
{
    return AltraPostazione::esegui(argc, argv, [](db::Database &db, qint64 indice, const QByteArray &azione,
                                                  const QStringList &valori) {
        const QString valore = valori.value(0);
        const auto base = riparazioni::carica(db, indice);
        if (!base)
            return 3;
        riparazioni::Riparazione r = *base;
        // The sheet prices the repair anew on a change of its parts: labour, parts and the technician.
        const auto prezza = [&r] {
            double totale = r.prezzoDurataIntervento.value_or(0) + r.prezzoTotaleTecnicoAlCliente.value_or(0);
            for (const auto &a : r.articoli)
                totale += a.qta > 1 ? a.prezzo * a.qta : a.prezzo;
            r.prezzoDocumento = totale;
        };
        const auto pezzo = [&r](const QString &descrizione) -> riparazioni::ArticoloRiparazione * {
            for (auto &a : r.articoli)
                if (a.descrizioneArticolo == descrizione)
                    return &a;
            return nullptr;
        };
        if (azione == "pezzo") {
            r.articoli.push_back({0, QStringLiteral("Vendita"), {}, valore, 1, valori.value(1).toDouble(), {}, 0, 0});
            prezza();
        } else if (azione == "qta" || azione == "prezzo-pezzo") {
            auto *a = pezzo(valore);
            if (!a)
                return 3;
            (azione == "qta" ? a->qta : a->prezzo) = valori.value(1).toDouble();
            prezza();
        } else if (azione == "prezzo") {
            r.prezzoDocumento = valore.toDouble();
        } else if (azione == "data") {
            r.data = QDate::fromString(valore, Qt::ISODate);
        } else if (azione == "riferimento") {
            r.riferimento = valore;
        } else if (azione == "difetto") {
            r.difetto = valore;
        } else if (azione == "opzione1") {
            r.campiOpzioni[0] = valore;
        } else {
            return 2;
        }
        return riparazioni::salva(db, base, r).esito == riparazioni::Esito::Registrata ? 0 : 3;
    });
}
