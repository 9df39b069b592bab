// Another workstation on the same quote, as its sheet would save it.
//   helper_offerte_postazione <database> <indice> campo <Note|Stato> <valore>
//   helper_offerte_postazione <database> <indice> riga <posizione> <descrizione>
//   helper_offerte_postazione <database> <indice> prezzo <posizione> <prezzo>   (totals worked out again)
//   helper_offerte_postazione <database> <indice> cancella
// Writes "FATTO" when its save went through; exit code 0.
#include "core/Routines.h"
#include "offerte/Offerte.h"
#include "platform/Database.h"

#include <QString>
#include <cstdio>

using namespace offerte;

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
        const QString a4 = argc > 4 ? QString::fromLocal8Bit(argv[4]) : QString();
        const QString a5 = argc > 5 ? QString::fromLocal8Bit(argv[5]) : QString();
        if (azione == "cancella") {
            if (!elimina(db, indice))
                return 3;
        } else {
            const auto stored = carica(db, indice);
            if (!stored)
                return 3;
            const DatiOfferta base = datiRegistrati(*stored);
            DatiOfferta o = base;
            const int riga = a4.toInt() - 1;
            if (azione == "campo" && a4 == QLatin1String("Note"))
                o.note = a5;
            else if (azione == "campo" && a4 == QLatin1String("Stato"))
                o.stato = a5;
            else if (azione == "riga" && riga >= 0 && size_t(riga) < o.righe.size())
                o.righe[size_t(riga)][ColDescrizione] = a5;
            else if (azione == "prezzo" && riga >= 0 && size_t(riga) < o.righe.size()) {
                o.righe[size_t(riga)][ColPrezzo] = a5;
                const auto totali = calcolaTotali(o.righe);
                for (int i = 0; totali && i < NomiTotali.size(); ++i)
                    o.totali[size_t(i)] = ConvertiNumero(totali->caselle[size_t(i)]);
            } else
                return 2;
            if (salva(db, base, base, o).esito != Esito::Registrata)
                return 3;
        }
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "%s\n", e.descrizione().toLocal8Bit().constData());
        return 1;
    }
    std::printf("FATTO\n");
    return 0;
}
