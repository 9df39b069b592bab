#pragma once
// The pager of a bound list: the keys of its rows read from either end or by their place,
// a bounded cache of pages of packed rows, the cells the code wrote or coloured.

#include "platform/Elenco.h"
#include "platform/RigheGriglia.h"

#include <unordered_map>

namespace db { class Database; class DbError; }

namespace griglie {

// A list bound to its statement: the keys of the rows in list order, a bounded
// cache of pages of formatted rows, and the few rows the code coloured or wrote.
struct ElencoCollegato {
    static constexpr int RighePagina = 64;
    static constexpr size_t MassimoPagine = 48;

    struct Pagina {
        int numero = -1;
        quint64 uso = 0;
        std::vector<Riga> righe;
    };

    db::Database *database = nullptr;
    Elenco def;
    quint64 numero = 0;             // which binding: a count read beside it reaches only its own
    int n = 0;                      // grid columns
    std::vector<qint64> chiavi;     // chiavi[i] is grid row i + 1
    bool completo = false;          // every key read
    int totale = -1;                // the rows counted, before their keys are read; -1 not counted
    // Once counted, the list is read from either end, as the user moves: the keys of its
    // last rows backwards (coda[j] is the row totale - j), and the pages far from both
    // ends by their position alone, so that a jump reads only the rows it shows.
    std::vector<qint64> coda;
    std::unordered_map<int, std::vector<qint64>> sparse;   // page number -> its keys
    std::vector<Pagina> pagine;
    quint64 orologio = 0;
    std::unordered_map<int, std::unique_ptr<std::vector<StileCella>>> stili;
    std::unordered_map<int, QByteArray> testi;
    bool erroreDetto = false;       // a read the engine refused has been told for this list

    // A read the engine refused leaves rows blank: said once for the list, after the paint
    // that met it, so that blank rows are not taken for data gone. A lock is not said: the
    // rows are read again when next painted.
    void letturaNonRiuscita(const db::DbError &e);
    void formatta(const db::RigaCorrente &riga, Riga &fuori, std::string &buffer, std::vector<int> &lunghezze) const;
    const Riga *riga(int r);   // nullptr when its page cannot be read now
    bool chiaveDi(int i, qint64 &chiave) const;
    // Reads keys so that rows inizio..fine-1 have theirs, or the page numero whole by its
    // position (then it is among pagine). False when the engine refused.
    bool leggiVerso(int numero, int inizio, int fine);
    void aggiungiPagina(Pagina nuova);
    // The keys read at the ends and far from them agree with the whole list.
    bool concorda(const std::vector<qint64> &tutte) const;
    // Rows the list has, as far as known: the keys read, or the count when larger.
    int righe() const { return completo ? int(chiavi.size()) : std::max(int(chiavi.size()), totale); }
};

} // namespace griglie
