// Another workstation on the same quote, as its sheet would save it.
//   helper_offerte_postazione <database> <indice> campo <Note|Stato> <valore>
//   helper_offerte_postazione <database> <indice> riga <posizione> <descrizione>
//   helper_offerte_postazione <database> <indice> inserisci <posizione> <descrizione>
//                                                    (a row put in above that one, the blank rows beyond the
//                                                     fewest a quote keeps dropped from the end, as the sheet does)
//   helper_offerte_postazione <database> <indice> prezzo <posizione> <prezzo> [<prezzo d'acquisto>]
//                                                    (totals worked out again)
//   helper_offerte_postazione <database> <indice> sconto <posizione> <1|2> <sconto>   (the same)
//   helper_offerte_postazione <database> <indice> articolo <posizione> <indice articolo> <codice> <descrizione> <prezzo>
//                                                    (the row filled with one piece of the article at 22%)
//   helper_offerte_postazione <database> <indice> cliente <nome>    (the stored customer of that name chosen)
//   helper_offerte_postazione <database> <indice> cancella
#include "AltraPostazione.h"

#include "record/Routines.h"
#include "offerte/Offerte.h"

using namespace offerte;

int main(int argc, char *argv[])
{
    return AltraPostazione::esegui(argc, argv, [](db::Database &db, qint64 indice, const QByteArray &azione,
                                                  const QStringList &valori) {
        if (azione == "cancella")
            return elimina(db, indice) ? 0 : 3;
        const auto stored = carica(db, indice);
        if (!stored)
            return 3;
        const DatiOfferta base = *stored;
        DatiOfferta o = base;
        const QString a4 = valori.value(0), a5 = valori.value(1);
        const int riga = a4.toInt() - 1;
        if (azione == "campo" && a4 == QLatin1String("Note"))
            o.note = a5;
        else if (azione == "campo" && a4 == QLatin1String("Stato"))
            o.stato = a5;
        else if (azione == "cliente") {
            o.cliente = a4;
            o.indiceCliente = db.scalare(QStringLiteral("SELECT Indice FROM TabellaContatti WHERE RagSociale = ?"), {a4})
                                  .toLongLong();
        }
        else if (azione == "riga" && riga >= 0 && size_t(riga) < o.righe.size())
            o.righe[size_t(riga)].descrizione = a5;
        else if (azione == "inserisci" && riga >= 0 && size_t(riga) <= o.righe.size()) {
            RigaOfferta nuova;
            nuova.descrizione = a5;
            o.righe.insert(o.righe.begin() + riga, nuova);
            const auto vuota = [](const RigaOfferta &r) {
                return r.codice.isEmpty() && r.descrizione.isEmpty() && r.um.isEmpty() && r.iva.isEmpty() && r.qta == 0
                       && r.prezzo == 0 && r.sconto1 == 0 && r.sconto2 == 0 && r.prezzoAcq == 0;
            };
            while (o.righe.size() > size_t(RigheMinime) && vuota(o.righe.back()))
                o.righe.pop_back();
        }
        else if ((azione == "prezzo" || azione == "sconto" || azione == "articolo") && riga >= 0
                 && size_t(riga) < o.righe.size()) {
            RigaOfferta &r = o.righe[size_t(riga)];
            if (azione == "prezzo") {
                r.prezzo = ConvertiNumero(a5);
                if (valori.size() > 2)
                    r.prezzoAcq = ConvertiNumero(valori.value(2));
            } else if (azione == "sconto") {
                (a5 == QLatin1String("1") ? r.sconto1 : r.sconto2) = ConvertiNumero(valori.value(2));
            } else {
                r.indiceArticolo = a5.toLongLong();
                r.codice = valori.value(2);
                r.descrizione = valori.value(3);
                r.qta = 1;
                r.prezzo = ConvertiNumero(valori.value(4));
                r.iva = QStringLiteral("22");
            }
            if (const auto totali = calcolaTotali(o.righe))
                o.totali = totali->valori;
        } else
            return 2;
        return salva(db, base, o).esito == Esito::Registrata ? 0 : 3;
    });
}
