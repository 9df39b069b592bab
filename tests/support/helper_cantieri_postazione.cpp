// Another workstation on the same job site, as its sheet would save it.
//   helper_cantieri_postazione <database> <indice> campo <Informazioni|Contratto|Telefono|PrezzoContratto> <valore>
//                                                    (a contract price worked into the job price, as the sheet does)
//   helper_cantieri_postazione <database> <indice> lucchetto          (closed and saved)
//   helper_cantieri_postazione <database> <indice> tecnico <dd/mm/yyyy> <titolo> <nome>   (a row added)
//   helper_cantieri_postazione <database> <indice> riga <dd/mm/yyyy> <titolo> <n> <nome>  (row n renamed)
//   helper_cantieri_postazione <database> <indice> nota <dd/mm/yyyy> <titolo> <testo>
//   helper_cantieri_postazione <database> <indice> giorno <dd/mm/yyyy> <titolo> <dd/mm/yyyy> <titolo>  (day renamed)
//   helper_cantieri_postazione <database> <indice> ore <dd/mm/yyyy> <titolo> <n> <ore>      (row n's amount worked out)
//   helper_cantieri_postazione <database> <indice> totale <dd/mm/yyyy> <titolo> <n> <importo> (typed over)
//   helper_cantieri_postazione <database> <indice> cancellagiorno <dd/mm/yyyy> <titolo>
//   helper_cantieri_postazione <database> <indice> cancella
// Prints "SALVATO" once done; exit 0. Exit 3 when the save did not go through.
#include "AltraPostazione.h"
#include "cantieri/Cantiere.h"

#include <QDate>
#include <QString>

using namespace cantieri;

int main(int argc, char *argv[])
{
    return AltraPostazione::esegui(argc, argv, [](db::Database &db, qint64 indice, const QByteArray &azione,
                                                  const QStringList &valori) {
        const auto arg = [&](int i) { return i < valori.size() ? valori.at(i) : QString(); };
        if (azione == "cancella") {
            elimina(db, indice);
            return 0;
        }
        if (azione == "cancellagiorno") {
            const Giorno giorno{QDate::fromString(arg(0), QStringLiteral("dd/MM/yyyy")), arg(1)};
            for (const GiornoInElenco &g : elencoGiorni(db, indice))
                if (g.giorno == giorno)
                    return eliminaGiorno(db, indice, g, giorno).eliminata ? 0 : 3;
            return 3;
        }
        const auto c = carica(db, indice);
        if (!c)
            return 3;
        CantiereCaricato base{*c, std::nullopt};
        Cantiere nuovo = *c;
        std::optional<GiornoDaSalvare> g;
        if (azione == "campo") {
            if (arg(0) == QLatin1String("Informazioni"))
                nuovo.informazioni = arg(1);
            else if (arg(0) == QLatin1String("Contratto"))
                nuovo.contratto = arg(1);
            else if (arg(0) == QLatin1String("Telefono"))
                nuovo.telefono = arg(1);
            else if (arg(0) == QLatin1String("PrezzoContratto")) {
                nuovo.prezzoContratto = arg(1).toDouble();
                nuovo.prezzo = *nuovo.prezzoContratto + nuovo.prezzoVariante.value_or(0);
            }
            else
                return 2;
        } else if (azione == "lucchetto") {
            nuovo.lucchetto = 1;
        } else {
            const Giorno giorno{QDate::fromString(arg(0), QStringLiteral("dd/MM/yyyy")), arg(1)};
            base.giorno = caricaGiorno(db, indice, giorno);
            g = base.giorno;
            auto &tecnici = g->righe[size_t(Genere::Tecnici)];
            if (azione == "tecnico")
                tecnici.push_back({arg(2), {}, 1, 10, 10});
            else if (azione == "riga" && arg(2).toInt() >= 1 && arg(2).toInt() <= int(tecnici.size()))
                tecnici[size_t(arg(2).toInt() - 1)].descrizione = arg(3);
            else if ((azione == "ore" || azione == "totale") && arg(2).toInt() >= 1 && arg(2).toInt() <= int(tecnici.size())) {
                RigaGiorno &r = tecnici[size_t(arg(2).toInt() - 1)];
                if (azione == "ore")
                    r.prezzoTotale = (r.qta = arg(3).toDouble()) * r.prezzoUnitario;
                else
                    r.prezzoTotale = arg(3).toDouble();
            } else if (azione == "nota")
                g->note = arg(2);
            else if (azione == "giorno")
                g->giorno = {QDate::fromString(arg(2), QStringLiteral("dd/MM/yyyy")), arg(3)};
            else
                return 2;
        }
        return salva(db, base, nuovo, g, {}).esito == Esito::Registrata ? 0 : 3;
    });
}
