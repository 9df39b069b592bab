#pragma once
// What every helper playing a second workstation does around its own work: opens the
// database named on its command line, each step waiting a while on the other one's lock,
// and runs again a step whose wait ran out. Header only: the helpers link brevanto_core.
//
//     int main(int argc, char *argv[])
//     {
//         if (argc < 3)
//             return 2;
//         return secondaPostazione::esegui(argv[1], 5000, [&](db::Database &db) {
//             const auto s = secondaPostazione::riprova([&] { return salva(db, scheda()); });
//             return s.esito == Esito::Registrata ? 0 : 3;
//         });
//     }

#include "database/Database.h"

#include <QString>
#include <cstdio>

namespace secondaPostazione {

// Runs passo until it ends without meeting the other workstation's lock; any other error
// goes up. Returns what passo returned.
template <typename Passo>
auto riprova(Passo &&passo) -> decltype(passo())
{
    for (;;) {
        try {
            return passo();
        } catch (const db::DbError &e) {
            if (e.numero() != db::Bloccato)
                throw;
        }
    }
}

// Opens the database at percorso and returns what lavoro(db) returns, the helper's exit
// code; a database error is written to stderr in the engine's words and returns 1.
template <typename Lavoro>
int esegui(const char *percorso, int attesaMs, Lavoro &&lavoro)
{
    auto &db = db::Database::istanza();
    try {
        // Set before opening: the open itself reads the file and may meet the other's lock.
        db.impostaAttesaBlocco(attesaMs);
        db.apri(QString::fromLocal8Bit(percorso));
        return lavoro(db);
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "%s\n", e.descrizione().toLocal8Bit().constData());
        return 1;
    }
}

} // namespace secondaPostazione
