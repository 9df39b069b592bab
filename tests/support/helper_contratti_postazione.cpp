// Another workstation on the same contract, as its sheet or the contract archive would save it.
//   helper_contratti_postazione <database> <indice> campo <Note|Prezzo|DescrizioneContratto|ObblighiCliente> <valore>
//   helper_contratti_postazione <database> <indice> campo <Dal|DurataContratto> <valore>   (the end follows, as on the sheet)
//   helper_contratti_postazione <database> <indice> stato <stato>          (the archive's bulk change)
//   helper_contratti_postazione <database> <indice> riga <posizione> <descrizione>
//   helper_contratti_postazione <database> <indice> aggiungi <descrizione>
//   helper_contratti_postazione <database> <indice> scadenza <indice scadenza> <descrizione>
//   helper_contratti_postazione <database> <indice> cancella
//   helper_contratti_postazione <database> <indice> testata   (the header alone, as a delete
//                                                             stopped half way left it)
#include "AltraPostazione.h"

#include "contratti/ArchivioContratti.h"
#include "contratti/Contratti.h"

int main(int argc, char *argv[])
{
    return AltraPostazione::esegui(argc, argv, [](db::Database &db, qint64 indice, const QByteArray &azione,
                                                  const QStringList &valori) {
        const QString a4 = valori.value(0), a5 = valori.value(1);
        if (azione == "cancella") {
            contratti::elimina(db, indice);
            return 0;
        }
        if (azione == "testata") {
            db.esegui("DELETE FROM TabellaContrattiAssistenza WHERE Indice = ?", {indice});
            return 0;
        }
        if (azione == "stato") {
            archiviocontratti::cambiaStato(db, {indice}, a4);
            return 0;
        }
        if (azione == "scadenza") {
            const qint64 chiave = a4.toLongLong();
            const db::Risultato r = db.query(
                "SELECT Scadenza, DescrizioneScadenza FROM TabellaScadenzeContratti WHERE Indice = ?", {chiave});
            if (r.vuoto())
                return 3;
            const contratti::Scadenza base{chiave, r.prima().testo("Scadenza"), r.prima().testo("DescrizioneScadenza")};
            return contratti::salvaScadenza(db, indice, base, base, {chiave, base.scadenza, a5}).esito
                           == core::Esito::Registrata
                       ? 0
                       : 3;
        }
        const auto base = contratti::carica(db, contratti::Selezione::PerIndice, indice);
        if (!base)
            return 3;
        contratti::Contratto c = *base;
        const int riga = a4.toInt();
        if (azione == "campo" && a4 == QLatin1String("Note"))
            c.note = a5;
        else if (azione == "campo" && a4 == QLatin1String("Prezzo"))
            c.prezzo = a5.toDouble();
        else if (azione == "campo" && a4 == QLatin1String("DescrizioneContratto"))
            c.descrizioneContratto = a5;
        else if (azione == "campo" && a4 == QLatin1String("ObblighiCliente"))
            c.obblighiCliente = a5;
        else if (azione == "campo" && (a4 == QLatin1String("Dal") || a4 == QLatin1String("DurataContratto"))) {
            if (a4 == QLatin1String("Dal"))
                c.dal = QDate::fromString(a5, QStringLiteral("dd/MM/yyyy"));
            else
                c.durataContratto = a5;
            c.al = contratti::fineValidita(c.dal, c.durataContratto);
        }
        else if (azione == "riga" && riga >= 1 && size_t(riga) <= c.righe.size())
            c.righe[size_t(riga - 1)].descrizione = a5;
        else if (azione == "aggiungi")
            c.righe.push_back({QStringLiteral("9"), QString(), a4, QString(), 0});
        else
            return 2;
        return contratti::salva(db, base, c).esito == core::Esito::Registrata ? 0 : 3;
    });
}
