// Another workstation saving the e-mail account as "Configurazione Email" would: loads it,
// changes one value (NomeUtenteEmail, PasswordEmail typed, Server, Porta, Sicurezza,
// Mittente), saves it (every other value as it loaded it).
//   helper_export_postazione <database> <field> <value>
// Prints "SALVATO" once done; exit 0. Exit 3 when the save did not go through.
#include "SecondaPostazione.h"
#include "core/SegretoProtetto.h"
#include "export/AccountEmail.h"

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc < 4)
        return 2;
    const int esito = secondaPostazione::esegui(argv[1], 5000, [&](db::Database &db) {
        const email::Account letto = secondaPostazione::riprova([&] { return email::leggiAccount(db); });
        email::Account ora = letto;
        const QByteArray campo = argv[2];
        const QString valore = QString::fromLocal8Bit(argv[3]);
        if (campo == "NomeUtenteEmail")
            ora.nomeUtente = valore;
        else if (campo == "PasswordEmail") {
            const auto protetta = SegretoProtetto::proteggi(valore, db.percorso());
            if (!protetta)
                return 3;
            ora.password = *protetta;
        } else if (campo == "Server")
            ora.server = valore;
        else if (campo == "Porta")
            ora.porta = valore;
        else if (campo == "Sicurezza")
            ora.sicurezza = valore;
        else if (campo == "Mittente")
            ora.mittente = valore;
        else
            return 2;
        const auto s = secondaPostazione::riprova([&] { return email::salvaAccount(db, {letto, letto, ora}, {}); });
        return s.esito == core::Esito::Registrata ? 0 : 3;
    });
    if (esito == 0)
        std::printf("SALVATO\n");
    return esito;
}
