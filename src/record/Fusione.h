#pragma once
// Several workstations save the same record: a save writes only what its own user changed
// since the sheet was loaded, and asks where another workstation changed the same thing.
//
// A record is described once (`Tracciato`): its header's table and fields, and the rows of
// each linked table, every field with its kind, the caption the user reads beside its box
// (a grid's column heading for a row's field, the grid's or tab's caption for a part), who
// sets its value (typed, computed by the sheet, or typed over a computed value) and how its
// box shows it. The fields' descriptions come from the data module's core::CampiRecord.
//
// A record is compared in the shape it is written (`Immagine`): its header's fields and the
// rows of each linked table, each row known by its key, all named beside their values.
// Three images meet at a save: the one the sheet loaded (`caricata`), the one it holds now
// (`mia`) and the one stored now, read inside the save's write transaction (`registrata`).
// One entry point decides what is written:
//
//     core::DaFondere f{indice, caricata, mia, registrata};
//     const core::Decisione d = core::decidi(Tracciato, f, scelte);
//     if (d.esito != core::Decisione::Esito::Scrivi) return ...;          // nothing written
//     core::scriviImmagine(db, Tracciato, d.indice, d.fusa, d.registrata);
//
// For one workstation alone `registrata` equals `caricata`, so the merged image is the sheet's.

#include "database/Database.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace core {

// What a stored field holds, and so how it is read and written.
enum class Forma {
    Testo,    // QString; Null reads as ""
    Intero,   // qint64; Null reads as 0
    Numero,   // double; Null reads as 0
    Importo,  // std::optional<double>; Null reads as empty, an empty one is written as 0
    Data,     // QDate; Null reads as an invalid date, which is written as Null
    Ora,      // QTime; the same
    Spunta,   // bool; 1 reads as true, written 1 / 0
    Valore    // QVariant, as stored (Null included)
};

// Who sets a field's value.
enum class Origine {
    Digitato,             // the user types it
    Calcolato,            // the sheet works it out of other fields: never asked, follows the merge
    DigitatoSulCalcolato  // the sheet proposes it, the user may type over it (a price)
};

// How the box shows a stored value: what it shows alike is no change of the user's.
enum class Vista {
    Uguale,      // as stored
    RigheLF,     // line ends: CR LF as stored by older files reads back as LF
    Centesimi    // an amount rounded to the cent
};

struct DescrizioneCampo {
    QString nome;                  // the stored field
    Forma forma = Forma::Testo;
    QString didascalia;            // what the user reads beside its box, or the column heading
    Origine origine = Origine::Digitato;
    Vista vista = Vista::Uguale;
    // How a question names the box where its caption covers other boxes too or says too
    // little ("Cellulare" under "Cell/Tel/Fax."); empty: by its caption.
    QString nellaDomanda{};
    // A column the grid hides: a question about its row does not quote it.
    bool nascosto = false;
    // The value as its box or cell writes it (the grid's own format); none: by its kind and
    // view. An empty text is an empty box.
    std::function<QString(const QVariant &)> testo{};
};
using DescrizioneCampi = std::vector<DescrizioneCampo>;
const DescrizioneCampo *descrizioneDi(const DescrizioneCampi &campi, const QString &nome);
// How a question names the field: its own name for a question, else its caption; empty for
// a hidden column.
QString nomeNellaDomanda(const DescrizioneCampo &d);
// The value as the box shows it.
QVariant comeMostrato(const QVariant &v, Vista vista);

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
        // The row's fields, described (CampiRecord::descrizione()); `nome` is then the caption
        // of the grid or tab the user knows the rows by. A part described is asked about
        // row by row: one question per row both sides changed.
        DescrizioneCampi campi{};
        // Works out the row's computed fields again from its others (a row merged from both sides).
        std::function<void(db::Campi &)> ricalcolaRiga{};
    };
    QString tabella;                  // the header's table, its key "Indice"
    std::vector<Parte> parti;
    // Sets in `testata` (a copy of the image's header) every computed field of the header
    // (Calcolato, DigitatoSulCalcolato) to its value over the image's rows, in numbers; the
    // merge takes from it only what follows the rows. None: the header has no computed field.
    std::function<void(db::Campi &testata, const Immagine &i)> ricalcola;
    // The header's fields, described.
    DescrizioneCampi campi{};

    // Who sets a field (parte -1: the header).
    Origine origineDi(int parte, const QString &campo) const;
    // The caption of a field (parte -1: the header); empty when not described.
    QString didascaliaDi(int parte, const QString &campo) const;
    // How a question names a field (nomeNellaDomanda); empty when not described or hidden.
    QString nomeNellaDomanda(int parte, const QString &campo) const;
};

// A record of one table: no parts, nothing worked out over rows.
inline Tracciato tracciatoDi(QString tabella, DescrizioneCampi campi)
{
    Tracciato t;
    t.tabella = std::move(tabella);
    t.campi = std::move(campi);
    return t;
}

// Where another workstation's save and this sheet changed the same thing.
struct Contrasto {
    enum class Genere {
        Campo,            // the same field, to different values
        RigaCancellata,   // a row the sheet changed was deleted meanwhile
        RigaModificata,   // a row the sheet deleted was changed meanwhile
        Riga              // a row both sides changed, in fields set differently: asked whole
    };
    Genere genere = Genere::Campo;
    int parte = -1;       // -1: the header
    qint64 chiave = 0;    // the row
    int posizione = 0;    // the row's place in the sheet (1..), for the question
    QString descrizione;  // the row's naming field's value
    QString campo;
    QVariant registrato;  // the stored value (the whole row's naming for a row)
    QVariant mio;
    // A row's question: the row as stored and as the sheet has it (for a row the sheet
    // removed, as it had it before).
    db::Campi rigaRegistrata{};
    db::Campi rigaMia{};
    // A row both sides changed (Riga): the row as each answer stores it, the fields only
    // one side changed merged in (Si: the sheet's values where both changed; No: the stored ones).
    db::Campi rigaSeSi{};
    db::Campi rigaSeNo{};
};

// The user's answers to earlier questions of this save.
struct Scelta {
    int parte = -1;
    qint64 chiave = 0;
    QString campo;
    bool mia = true;          // keep the sheet's value; false: take the stored one
    QVariant registratoVisto; // the stored value the question showed
    // How many times this save asked about it. An answer holds for the stored value its
    // question showed; asked again about a value that changed once more during the
    // question, the answer holds whatever is stored, so that the save goes through.
    int domande = 1;
    bool vale(const QVariant &registrato) const;
};
struct Scelte {
    std::vector<Scelta> scelte;
    // The record was deleted meanwhile and the user chose to store the sheet again, whole.
    bool ancoraIntera = false;
    // The sheet's customer was deleted meanwhile and the user chose to store it again.
    bool clienteDiNuovo = false;
    // The answer about one field or row: the latest one given.
    const Scelta *trova(int parte, qint64 chiave, const QString &campo) const;
    // An answer given: it takes the place of an earlier one about the same thing.
    void rispondi(Scelta s);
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
// The same, taking the sheet's image to build the merged one in.
Fusione fondi(const Tracciato &t, const Immagine &base, Immagine &&mia, const Immagine &registrata,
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

// What a save brings to the merge.
struct DaFondere {
    qint64 indice = 0;                   // the record's key; 0: a new record
    std::optional<Immagine> caricata;    // as the sheet loaded it; none: written whole over what is stored
    Immagine mia;                        // as the sheet holds it now
    std::optional<Immagine> registrata;  // as stored now; none: deleted meanwhile (or never stored)
    // As the sheet read it right after the load, for a value a box shows in a way the
    // description does not know (see soloCambiati); none: the description's views alone.
    std::optional<Immagine> mostrata{};
    // What is stored is the image loaded, proven so (nothing written to the archive since it
    // was read): `registrata` is not given, `caricata` stands for it and nothing is compared.
    bool registrataComeCaricata = false;
    // The data module worked out `mia`'s computed header fields over its rows for this save:
    // they are taken as they stand, not worked out again.
    bool miaCalcolata = false;
};

// The one merge of a save; given its images to take (a DaFondere built for the call), it
// builds the merged image in the sheet's and keeps the stored one without copying them.
Decisione decidi(const Tracciato &t, DaFondere &&f, const Scelte &scelte);

// Writes `fusa` over `registrata` (what is stored now) for the record `indice`: only the
// header fields that differ, rows by key (updated where they differ, added, removed), the
// order renumbered. indice 0: the header is added. Returns the record's key; `nuove` gets,
// part by part, the keys of the rows added, in their order.
qint64 scriviImmagine(db::Database &db, const Tracciato &t, qint64 indice, const Immagine &fusa,
                      const Immagine &registrata, std::vector<std::vector<qint64>> *nuove = nullptr);

// A value as the question shows it.
QString testoValore(const QVariant &v);

} // namespace core
