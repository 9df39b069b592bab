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

// Stores quante new records one after another, passo() saving one with the number proposed
// just then; a number the other workstation took meanwhile is proposed again, and how many
// times that happened is written to stderr. indiceCliente is the customer's key the save
// before wrote (so that the next one does not add the customer again). Returns the helper's
// exit code: 0, or 3 when a save ended in any other way than registrata.
template <typename Esito, typename Passo>
int salvaNuove(int quante, Esito registrata, qint64 &indiceCliente, Passo &&passo)
{
    int doppi = 0;
    for (int i = 0; i < quante;) {
        const auto s = riprova(passo);
        if (s.esito == Esito::NumeroUsato) {
            ++doppi;
            continue;
        }
        if (s.esito != registrata)
            return 3;
        indiceCliente = s.indiceCliente;
        ++i;
    }
    std::fprintf(stderr, "numeri gia' usati: %d\n", doppi);
    return 0;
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
