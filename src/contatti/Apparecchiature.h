#pragma once
// The register of equipment installed at customers: rows of
// TabellaMovimentiArticoli with Tipo 'Apparecchiature'. A customer's current
// equipment is the rows with his IndiceCliente whose Proprietario holds his key
// as text; a row with an empty Proprietario is history of a piece that moved on.

#include "contatti/Esito.h"
#include "record/DatiScheda.h"
#include "database/Database.h"

#include <QDate>
#include <optional>
#include <vector>

namespace contatti {

inline const QString TipoApparecchiature = QStringLiteral("Apparecchiature");
inline const QString MovimentoAssegnazione = QStringLiteral("Assegnazione a Cliente");
inline const QString DestinazioneAltroCliente = QStringLiteral("Altro Cliente");
inline const QString DestinazioneRottamazione = QStringLiteral("Rottamazione");

inline const QString MsgSelezionareArticolo = QStringLiteral("SELEZIONARE UN ARTICOLO");
inline const QString MsgControllareDataCollaudo = QStringLiteral("CONTROLLARE LA DATA COLLAUDO");
inline const QString MsgSelezionareArticoloDaCancellare = QStringLiteral("SELEZIONARE L'ARTICOLO DA CANCELLARE");
inline const QString MsgApparecchiaturaNonTrovata = QStringLiteral("ATTENZIONE L'APPARECCHIATURA NON E' PIU' IN ARCHIVIO");
inline const QString MsgSelezionareDaRimuovere = QStringLiteral("ATTENZIONE SELEZIONARE L'APPARECCHIATURA DA RIMUOVERE");
inline const QString MsgSelezionareDestinazione = QStringLiteral("ATTENZIONE SELEZIONARE UNA DESTINAZIONE");
inline const QString MsgSelezionareCliente = QStringLiteral("ATTENZIONE SELEZIONARE IL CLIENTE");
inline const QString MsgClienteNonPiuInArchivio =
    QStringLiteral("ATTENZIONE IL CLIENTE NON E' PIU' IN ARCHIVIO: APPARECCHIATURA NON REGISTRATA");
inline const QString MsgNonPiuDelCliente = QStringLiteral(
    "ATTENZIONE L'APPARECCHIATURA NON E' PIU' ASSEGNATA AL CLIENTE: AGGIORNARE L'ELENCO");
inline const QString MsgContrattoPerArticolo = QStringLiteral(
    "ATTENZIONE C'E' UN CONTRATTO DI ASSISTENZA PER QUESTO ARTICOLO. CONTINUARE?");

// One equipment row as the register shows and writes it.
struct Apparecchiatura {
    qint64 indice = 0;              // 0: a new piece
    qint64 indiceCliente = 0;
    qint64 indiceArticolo = 0;
    QString codiceArticolo, descrizioneArticolo, marca, modello, serie, tipoArticolo;
    QString seriale, installatore, note;
    QDate dataCollaudo;             // invalid: none (stored as Null)
    double scontoContatore1 = 0, scontoContatore2 = 0;
    // Read only: set by the register itself.
    QDate dataMovimento;
    QString tipoMovimento, proprietario;
};

// The current equipment of a customer, the one query every window uses.
// Columns, in the register grid's order: Indice, IndiceCliente, IndiceArticolo,
// CodiceArticolo, DescrizioneArticolo, Marca, Modello, Serie, TipoArticolo,
// Seriale, DataCollaudo, Installatore, Note, ScontoContatore1,
// ScontoContatore2 (the fifteen the grid holds); descending description.
db::Risultato apparecchiatureCliente(db::Database &db, qint64 cliente);
// The same rows as values.
std::vector<Apparecchiatura> elencoApparecchiatureCliente(db::Database &db, qint64 cliente);
// The WHERE condition of a customer's current equipment, for queries that join
// it; bind valoriApparecchiatureAttuali(cliente) in its place.
inline const QString CondizioneApparecchiatureAttuali = QStringLiteral(
    "TabellaMovimentiArticoli.Tipo = 'Apparecchiature' AND TabellaMovimentiArticoli.IndiceCliente = ? "
    "AND TabellaMovimentiArticoli.Proprietario = ?");
QVariantList valoriApparecchiatureAttuali(qint64 cliente);

// A row of apparecchiatureCliente (or any row with those fields) as a value.
Apparecchiatura apparecchiaturaDaRiga(const db::Riga &riga);
// The equipment row with that key (history rows too); nullopt when none.
std::optional<Apparecchiatura> caricaApparecchiatura(db::Database &db, qint64 indice);

// The article fields an equipment row copies.
struct ArticoloApparecchiatura {
    qint64 indice = 0;
    QString codiceArticolo, descrizioneArticolo, marca, modello, serie, tipo;
    double costoScatto1 = 0, costoScatto2 = 0;   // Null reads 0
};
std::optional<ArticoloApparecchiatura> caricaArticolo(db::Database &db, qint64 indiceArticolo);

// "Inserisci / Modifica" before its question: an article chosen, and a test
// date that is empty or a date (testoDataCollaudo as typed).
Salvataggio controllaApparecchiatura(qint64 indiceArticolo, const QString &testoDataCollaudo);
bool esisteApparecchiatura(db::Database &db, qint64 indice);
// Writes the piece: rewrites the row a.indice when it is there, else adds one.
// A rewritten row keeps its DataMovimento and TipoMovimento; a new one gets
// today and "Assegnazione a Cliente". Proprietario = the customer's key.
Salvataggio registraApparecchiatura(db::Database &db, const Apparecchiatura &a, const QDate &oggi = QDate::currentDate());
// How a piece lies in the archive, described field by field.
const core::Tracciato &tracciatoApparecchiatura();
// "Modifica" of the piece as the register loaded it (`base`): only the fields the user
// changed since are written over the row as stored now, so a move or a scrapping made
// meanwhile stays. Contrasti (the same field changed meanwhile) or Cancellata (the row
// deleted meanwhile, unless scelte.ancoraIntera: then added again): nothing written.
// No base: as above, the piece written whole.
Salvataggio registraApparecchiatura(db::Database &db, const std::optional<Apparecchiatura> &base,
                                    const Apparecchiatura &a, const core::Scelte &scelte,
                                    const QDate &oggi = QDate::currentDate());

// "Cancella" before its question: a row must be selected.
Salvataggio controllaCancellazioneApparecchiatura(qint64 indiceMovimento);
// Deletes the equipment row alone (its readings and contract lines stay).
Salvataggio eliminaApparecchiatura(db::Database &db, qint64 indiceMovimento);

// Moving the selected piece to another customer or to scrap.
struct Spostamento {
    qint64 indiceMovimento = 0;              // the selected row
    qint64 indiceCliente = 0;                // the register's customer
    QString destinazione;                    // "Altro Cliente" or "Rottamazione"
    QString clienteDestinazione;             // the name box as typed
    qint64 indiceClienteDestinazione = 0;    // the customer picked from its list, 0 when none
};
// Refusals in the order the register shows them; contrattoPresente asks the
// contract question (a contract line with the piece's serial) before going on.
struct ControlloSpostamento {
    Salvataggio esito;
    bool contrattoPresente = false;
};
ControlloSpostamento controllaSpostamento(db::Database &db, const Spostamento &s);
// Empties the owner of the selected row and writes the row of where the piece
// went, in one transaction; the checks run again inside it. Salvataggio::indice is the
// new row's key.
Salvataggio eseguiSpostamento(db::Database &db, const Spostamento &s, const QDate &oggi = QDate::currentDate());

// --- Pickers -------------------------------------------------------------------

// The customer's name (RagSociale); nullopt when there is no such customer or
// the name is Null, so the window keeps what it shows.
std::optional<QString> nomeCliente(db::Database &db, qint64 indice);
// Installer names stored on movement rows of every kind, distinct, Z to A.
QStringList installatori(db::Database &db);
// The condition that keeps the equipment articles (Apparecchiatura = 1) of TabellaArticoli,
// for the pickers that search them as the user types.
QString condizioneApparecchiature();
// Equipment articles (Apparecchiatura = 1), at most 99, whose code or
// description sorts at or after the typed text followed by one blank.
std::vector<VoceRicerca> cercaArticoliPerCodice(db::Database &db, const QString &digitato);
std::vector<VoceRicerca> cercaArticoliPerDescrizione(db::Database &db, const QString &digitato);
// Destination customers by RagSociale (every customer, the register's own too).
std::vector<VoceRicerca> cercaClientiDestinazione(db::Database &db, const QString &digitato);

} // namespace contatti
