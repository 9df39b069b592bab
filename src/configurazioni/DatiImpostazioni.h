#pragma once
// What the settings window writes: the configuration record, the program
// password, the technicians and the work types. No widgets here: every function works on
// the connection it is given and lets a db::DbError reach the caller (the window runs it
// through Archivio::tenta, which retries a locked record behind the busy notice).

#include "record/DatiScheda.h"
#include "database/Database.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace impostazioni {

// How a configuration field is shown and stored.
enum class Genere { Testo, Interruttore, Prezzo };

struct CampoConfigurazione {
    const char *nome;
    Genere genere;
    const char *didascalia;   // what the window shows beside its box
    const char *domanda = nullptr;   // a question's name for one of several boxes under one caption
};

// The fields "Salva Configurazione" writes, in the order it writes them.
const std::vector<CampoConfigurazione> &campiConfigurazione();

// The first configuration row, if any.
std::optional<db::Risultato> leggiConfigurazione(db::Database &db);
// Writes the fields into the first row, or adds the row when there is none.
void salvaConfigurazione(db::Database &db, const QStringList &campi, const QVariantList &valori);

// The configuration as the window loaded it: the stored values of its fields, and the
// same fields as the window would write them then (its boxes just after the load).
struct ConfigurazioneCaricata {
    db::Campi registrata;
    db::Campi mostrata;
};
// The stored values of the fields the window writes (none: no row yet).
std::optional<db::Campi> valoriConfigurazione(db::Database &db);
std::optional<db::Campi> valoriConfigurazione(const db::Risultato &riga);
// "Salva Configurazione" against what another workstation stored since the window loaded
// it: a field whose stored value is still the one loaded gets the window's value (as
// above); one stored anew meanwhile keeps it, unless the window changed it too: then
// Contrasti (nothing written) until the user chose (scelte). Without `caricata`, or with
// no row, every field is written.
core::Salvataggio salvaConfigurazione(db::Database &db, const std::optional<ConfigurazioneCaricata> &caricata,
                                      const db::Campi &campi, const core::Scelte &scelte);
// The configuration record as the merge sees it, described field by field.
const core::Tracciato &tracciatoConfigurazione();
// Stores the password in its protected form ("" removes it). With no row, an empty
// password writes nothing and another one adds a row holding only the password.
// False, with nothing written, when the password could not be protected.
bool salvaPassword(db::Database &db, const QString &password);
// The stored logo's bytes (empty when none).
QByteArray leggiLogo(db::Database &db);
// The backup folder the configuration names (empty when none).
QString percorsoBackup(db::Database &db);

// Which of the two tables the settings window lists are in the file: a schema run that
// shows the window for its log has not built them yet.
struct TabellePresenti {
    bool tecnici = false, lavorazioni = false;
};
TabellePresenti tabellePresenti(db::Database &db);

// Technicians.
struct Tecnico {
    qint64 indice = 0;              // 0: a new row
    QString nome, tipo, email;
    double percentuale = 0, prezzoAdOra = 0, prezzoAlCliente = 0;
    bool emailRiparazioni = false, emailInterventi = false;
};
inline const char *SqlGrigliaTecnici =
    "SELECT Indice, Tecnico, Tipo, PercentualeTecnico, PrezzoAdOraTecnico, PrezzoAdOraTecnicoAlCliente, "
    "Email, AbilitaEmailRiparazioni, AbilitaEmailInterventi FROM TabellaTecnici WHERE Indice > 0 "
    "ORDER BY Tecnico, Indice";
// The distinct names, in ascending order.
QStringList nomiTecnici(db::Database &db);
// Changes the row of t.indice, or adds one when that row is not there; the Indice.
qint64 salvaTecnico(db::Database &db, const Tecnico &t);
bool esisteTecnico(db::Database &db, qint64 indice);
void eliminaTecnico(db::Database &db, qint64 indice);

// Work types.
struct Lavorazione {
    qint64 indice = 0;
    QString codice, descrizione, tipo;
};
inline const char *SqlGrigliaLavorazioni =
    "SELECT Indice, Codice, Descrizione, TipoLavorazione FROM TabellaLavorazioni WHERE Indice > 0 ORDER BY Indice";
// True when a row other than indice has the code (letter case ignored).
bool codiceUsato(db::Database &db, const QString &codice, qint64 indice);
qint64 salvaLavorazione(db::Database &db, const Lavorazione &l);
bool esisteLavorazione(db::Database &db, qint64 indice);
void eliminaLavorazione(db::Database &db, qint64 indice);

} // namespace impostazioni
