// Another workstation on the same contract, as its sheet or the contract archive would save it.
//   helper_contratti_postazione <database> <indice> campo <Note|Prezzo> <valore>
//   helper_contratti_postazione <database> <indice> stato <stato>          (the archive's bulk change)
//   helper_contratti_postazione <database> <indice> riga <posizione> <descrizione>
//   helper_contratti_postazione <database> <indice> aggiungi <descrizione>
//   helper_contratti_postazione <database> <indice> scadenza <indice scadenza> <descrizione>
//   helper_contratti_postazione <database> <indice> cancella
// Writes "FATTO" when its save went through; exit code 0.
#include "contratti/ArchivioContratti.h"
#include "contratti/Contratti.h"

#include <QString>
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
        const QString a4 = argc > 4 ? QString::fromLocal8Bit(argv[4]) : QString();
        const QString a5 = argc > 5 ? QString::fromLocal8Bit(argv[5]) : QString();
        if (azione == "cancella") {
            contratti::elimina(db, indice);
        } else if (azione == "stato") {
            archiviocontratti::cambiaStato(db, {indice}, a4);
        } else if (azione == "scadenza") {
            const qint64 chiave = a4.toLongLong();
            const QString mesi =
                db.scalare("SELECT Scadenza FROM TabellaScadenzeContratti WHERE Indice = ?", {chiave}).toString();
            const QString prima =
                db.scalare("SELECT DescrizioneScadenza FROM TabellaScadenzeContratti WHERE Indice = ?", {chiave})
                    .toString();
            const contratti::Scadenza base{chiave, mesi, prima};
            if (contratti::salvaScadenza(db, indice, base, base, {chiave, mesi, a5}).esito != core::Esito::Registrata)
                return 3;
        } else {
            const auto base = contratti::carica(db, contratti::Selezione::PerIndice, indice);
            if (!base)
                return 3;
            contratti::Contratto c = *base;
            if (azione == "campo" && a4 == QLatin1String("Note"))
                c.note = a5;
            else if (azione == "campo" && a4 == QLatin1String("Prezzo"))
                c.prezzo = a5.toDouble();
            else if (azione == "riga" && a4.toInt() >= 1 && size_t(a4.toInt()) <= c.righe.size())
                c.righe[size_t(a4.toInt() - 1)].descrizione = a5;
            else if (azione == "aggiungi")
                c.righe.push_back({QStringLiteral("9"), QString(), a4, QString(), 0});
            else
                return 2;
            if (contratti::salva(db, base, c).esito != contratti::Esito::Registrato)
                return 3;
        }
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "%s\n", e.descrizione().toLocal8Bit().constData());
        return 1;
    }
    std::printf("FATTO\n");
    return 0;
}
