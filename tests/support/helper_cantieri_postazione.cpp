// Another workstation on the same job site, as its sheet would save it.
//   helper_cantieri_postazione <database> <indice> campo <Informazioni|Contratto|Telefono> <valore>
//   helper_cantieri_postazione <database> <indice> lucchetto          (closed and saved)
//   helper_cantieri_postazione <database> <indice> tecnico <dd/mm/yyyy> <titolo> <nome>   (a row added)
//   helper_cantieri_postazione <database> <indice> riga <dd/mm/yyyy> <titolo> <n> <nome>  (row n renamed)
//   helper_cantieri_postazione <database> <indice> nota <dd/mm/yyyy> <titolo> <testo>
//   helper_cantieri_postazione <database> <indice> cancella
// Writes "FATTO" when its save went through; exit code 0.
#include "cantieri/Cantiere.h"

#include <QDate>
#include <QString>
#include <cstdio>

using namespace cantieri;

int main(int argc, char *argv[])
{
    if (argc < 4)
        return 2;
    auto &db = db::Database::istanza();
    const auto arg = [&](int i) { return i < argc ? QString::fromLocal8Bit(argv[i]) : QString(); };
    try {
        db.impostaAttesaBlocco(5000);
        db.apri(arg(1));
        const qint64 indice = arg(2).toLongLong();
        const QString azione = arg(3);
        if (azione == QLatin1String("cancella")) {
            elimina(db, indice);
        } else {
            const auto c = carica(db, indice);
            if (!c)
                return 3;
            CantiereCaricato base{*c, std::nullopt};
            Cantiere nuovo = *c;
            std::optional<GiornoDaSalvare> g;
            if (azione == QLatin1String("campo")) {
                if (arg(4) == QLatin1String("Informazioni"))
                    nuovo.informazioni = arg(5);
                else if (arg(4) == QLatin1String("Contratto"))
                    nuovo.contratto = arg(5);
                else if (arg(4) == QLatin1String("Telefono"))
                    nuovo.telefono = arg(5);
                else
                    return 2;
            } else if (azione == QLatin1String("lucchetto")) {
                nuovo.lucchetto = 1;
            } else {
                const Giorno giorno{QDate::fromString(arg(4), QStringLiteral("dd/MM/yyyy")), arg(5)};
                base.giorno = caricaGiorno(db, indice, giorno);
                g = base.giorno;
                auto &tecnici = g->righe[size_t(Genere::Tecnici)];
                if (azione == QLatin1String("tecnico"))
                    tecnici.push_back({arg(6), {}, 1, 10, 10});
                else if (azione == QLatin1String("riga") && arg(6).toInt() >= 1 && arg(6).toInt() <= int(tecnici.size()))
                    tecnici[size_t(arg(6).toInt() - 1)].descrizione = arg(7);
                else if (azione == QLatin1String("nota"))
                    g->note = arg(6);
                else
                    return 2;
            }
            if (salva(db, base, nuovo, g, {}).esito != Esito::Registrato)
                return 3;
        }
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "%s\n", e.descrizione().toLocal8Bit().constData());
        return 1;
    }
    std::printf("FATTO\n");
    return 0;
}
