#pragma once
// Several workstations save the same record: a save writes only what its own user changed
// since the sheet was loaded, and asks where another workstation changed the same thing.
//
// A record is compared in the shape it is written (`Immagine`): its header's fields and the
// rows of each linked table, each row known by its key, all named beside their values.
// Three images meet at a save: the one the sheet loaded (`base`), the one it holds now
// (`mia`) and the one stored now, read inside the save's write transaction (`registrata`).
//
//     const core::Fusione f = core::fondi(Tracciato, base, mia, registrata, scelte);
//     if (!f.contrasti.empty()) return {Esito::Contrasti, ..., f.contrasti};  // nothing written
//     core::scriviImmagine(db, Tracciato, indice, f.fusa, registrata);
//
// For one workstation alone `registrata` equals `base`, so the merged image is the sheet's.

#include "platform/Database.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace core {

struct RigaImmagine {
    qint64 chiave = 0;   // 0: not stored yet
    db::Campi campi;     // the fields the sheet writes (not the key, the link or the order)
};

struct Immagine {
    db::Campi testata;
    std::vector<std::vector<RigaImmagine>> righe;   // one list per part of the Tracciato
};

// How a record lies in the archive.
struct Tracciato {
    struct Parte {
        QString tabella;
        QString legame;               // the field holding the record's key
        db::Campi fissi;              // written on every new row: {"Tipo", "Intervento"}
        QString ordine;               // numbered 1.. in the sheet's order; empty: none
        QString nome;                 // how the user knows the rows: "TECNICI"
        QString campoDescrittivo;     // the field whose value names a row to the user
        QString chiave = QStringLiteral("Indice");
        // The key is a field of the row's own (one row per piece of equipment), not a
        // counter: a row stored again keeps it.
        bool chiaveNaturale = false;
        // Fields a row derives from its other fields (its amount): as the header's `calcolati`.
        QStringList calcolati;
    };
    QString tabella;                  // the header's table, its key "Indice"
    std::vector<Parte> parti;
    // Header fields the sheet derives from other fields (totals, summaries): never asked
    // about; where both sides changed them they are worked out again over the merge.
    QStringList calcolati;
    std::function<void(Immagine &)> ricalcola;
};

// Where another workstation's save and this sheet changed the same thing.
struct Contrasto {
    enum class Genere {
        Campo,            // the same field, to different values
        RigaCancellata,   // a row the sheet changed was deleted meanwhile
        RigaModificata    // a row the sheet deleted was changed meanwhile
    };
    Genere genere = Genere::Campo;
    int parte = -1;       // -1: the header
    qint64 chiave = 0;    // the row
    int posizione = 0;    // the row's place in the sheet (1..), for the question
    QString descrizione;  // the row's naming field's value
    QString campo;
    QVariant registrato;  // the stored value (the whole row's naming for a row)
    QVariant mio;
};

// The user's answers to earlier questions of this save.
struct Scelta {
    int parte = -1;
    qint64 chiave = 0;
    QString campo;
    bool mia = true;          // keep the sheet's value; false: take the stored one
    QVariant registratoVisto; // the stored value the question showed
};
struct Scelte {
    std::vector<Scelta> scelte;
    // The record was deleted meanwhile and the user chose to store the sheet again, whole.
    bool ancoraIntera = false;
    // The sheet's customer was deleted meanwhile and the user chose to store it again.
    bool clienteDiNuovo = false;
    const Scelta *trova(int parte, qint64 chiave, const QString &campo) const;
};

struct Fusione {
    Immagine fusa;
    std::vector<Contrasto> contrasti;
    bool altrui = false;   // what is stored differs from what the sheet loaded
};

// Two values the same for a sheet: Null and empty text alike, numbers by value.
bool ugualiValori(const QVariant &a, const QVariant &b);
const QVariant *valoreDi(const db::Campi &campi, const QString &nome);

Fusione fondi(const Tracciato &t, const Immagine &base, const Immagine &mia, const Immagine &registrata,
              const Scelte &scelte = {});

// The sheet's image with what its user left alone put back as loaded: a field whose box
// still reads as it read right after the load (`mostrata`) takes the loaded value
// (`caricata`), so a value a box shows in its own way (rounded, other line ends) is no
// change. Rows by key.
Immagine soloCambiati(Immagine ora, const Immagine &mostrata, const Immagine &caricata);

// The same image with every row new: a record stored again whole.
Immagine comeNuova(Immagine i, const Tracciato &t);

// What a save writes, decided inside its write transaction from the record as stored now
// (empty: deleted by another workstation meanwhile).
struct Decisione {
    enum class Esito { Scrivi, Cancellata, Contrasti };
    Esito esito = Esito::Scrivi;
    qint64 indice = 0;        // the record's key to write; 0: written as a new record
    Immagine fusa;            // what to write over `registrata`
    Immagine registrata;      // what is stored now (nothing for a record written anew)
    std::vector<Contrasto> contrasti;
    bool altrui = false;      // another workstation's changes are in `fusa`: the sheet must show them
};
Decisione decidi(const Tracciato &t, qint64 indice, const Immagine &base, const Immagine &mia,
                 const std::optional<Immagine> &registrata, const Scelte &scelte);

// The same for a sheet's save: `base` the record as the sheet loaded it (none: the sheet is
// written whole over what is stored, a record deleted meanwhile anew), `mostrata` as the
// sheet read it right after the load (see soloCambiati).
Decisione decidiScheda(const Tracciato &t, qint64 indice, const std::optional<Immagine> &base,
                       const std::optional<Immagine> &mostrata, Immagine mia,
                       const std::optional<Immagine> &registrata, Scelte scelte);

// Writes `fusa` over `registrata` (what is stored now) for the record `indice`: only the
// header fields that differ, rows by key (updated where they differ, added, removed), the
// order renumbered. indice 0: the header is added. Returns the record's key; `nuove` gets,
// part by part, the keys of the rows added, in their order.
qint64 scriviImmagine(db::Database &db, const Tracciato &t, qint64 indice, const Immagine &fusa,
                      const Immagine &registrata, std::vector<std::vector<qint64>> *nuove = nullptr);

// A value as the question shows it.
QString testoValore(const QVariant &v);

} // namespace core
