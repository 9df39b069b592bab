// A second workstation that stores a new article with a given code.
//   helper_magazzino_articolo <database> <code>
// Checks the code as the window does, prints "controllato", then stores the article
// and prints "salvato" or "usato" (the code was taken meanwhile).
#include "magazzino/SchedaArticolo.h"
#include "platform/Database.h"

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc < 3)
        return 2;
    auto &db = db::Database::istanza();
    try {
        db.impostaAttesaBlocco(20000);
        db.apri(QString::fromLocal8Bit(argv[1]));
        const QString codice = QString::fromLocal8Bit(argv[2]);
        if (magazzino::codiceUsato(db, codice, 0)) {
            std::printf("usato\n");
            return 0;
        }
        std::printf("controllato\n");
        std::fflush(stdout);
        magazzino::DatiArticolo d;
        d.codice = codice;
        d.descrizione = QStringLiteral("Articolo ") + codice;
        const auto esito = magazzino::salvaArticolo(db, 0, d);
        std::printf(esito.tipo == magazzino::EsitoSalvataggio::Salvato ? "salvato\n" : "usato\n");
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "%s\n", e.descrizione().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
