#pragma once
// The quotes without widgets: a quote's header and rows, the numbering per type and
// calendar year, the price lists, the articles with their two list rows, and the totals
// worked out over the rows in numbers.
//
//     const auto o = offerte::caricaPerNumero(Archivio::apri(), 12, "Offerta", QDate(2024, 3, 5));
//     if (o) mostra(*o);                         // nothing shown until all is read
//
//     std::vector<offerte::RigaOfferta> righe = righeDellaGriglia();
//     if (const auto t = offerte::calcolaTotali(righe)) scrivi(righe, *t);

#include "record/CampiRecord.h"
#include "record/DatiScheda.h"
#include "record/Fusione.h"
#include "record/Salvataggio.h"
#include "platform/Colonna.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <optional>
#include <vector>

namespace db { class Database; }

namespace offerte {

// A row of a quote, as the rows grid shows it and the file stores it: numbers as numbers.
struct RigaOfferta {
    qint64 indice = 0;            // the row's key; 0 not stored yet
    qint64 indiceDocumento = 0;   // the quote's key, as read (the save writes the link itself)
    qint64 indiceArticolo = 0;
    qint64 numeroRiga = 0;        // as read (the save numbers the rows by their places)
    QString codice, descrizione, um;
    double qta = 0, prezzo = 0;
    QString iva;                  // as typed: "22", "22%", "esente"
    double sconto1 = 0, sconto2 = 0;
    double prezzoAcq = 0, sconto1Acq = 0, sconto2Acq = 0;
    // Worked out by the totals (calcolaTotali).
    double imponibile = 0, imposta = 0, imponibileAcq = 0, impostaAcq = 0;
};

// The row's fields, each named once with the heading and width of its column (the caption
// a question about a row's field uses), what the totals work out and how the cell shows it:
// from it come the rows' SELECT, their read, the save, the merge and the rows grid's
// columns and cells.
const core::CampiRecord<RigaOfferta> &campiRiga();

// The rows grid's columns, in the grid's order: the place in campiRiga().voci() of each
// column's field. The description's order, what the totals work out last (the keys and the
// row number first, hidden).
const std::vector<int> &colonneRighe();
// Those columns as the grid lays them out: heading, width (0 for a field without one),
// widest value and alignment, from the description. The purchase ones the sheet hides itself.
std::vector<griglie::Colonna> colonneGriglia();
// The column of a field's cells; -1 for none.
int colonnaDelCampo(const QString &campo);
// The columns the sheet's code addresses, each found by its field.
inline const int ColIndice = colonnaDelCampo(QStringLiteral("Indice"));
inline const int ColIndiceDocumento = colonnaDelCampo(QStringLiteral("IndiceDocumento"));
inline const int ColIndiceArticolo = colonnaDelCampo(QStringLiteral("IndiceArticolo"));
inline const int ColNumeroRiga = colonnaDelCampo(QStringLiteral("NumeroRiga"));
inline const int ColCodice = colonnaDelCampo(QStringLiteral("CodiceArticolo"));
inline const int ColDescrizione = colonnaDelCampo(QStringLiteral("DescrizioneArticolo"));
inline const int ColUm = colonnaDelCampo(QStringLiteral("Um"));
inline const int ColQta = colonnaDelCampo(QStringLiteral("Qta"));
inline const int ColPrezzo = colonnaDelCampo(QStringLiteral("Prezzo"));
inline const int ColIva = colonnaDelCampo(QStringLiteral("Iva"));
inline const int ColSconto1 = colonnaDelCampo(QStringLiteral("Sconto1"));
inline const int ColSconto2 = colonnaDelCampo(QStringLiteral("Sconto2"));
inline const int ColPrezzoAcq = colonnaDelCampo(QStringLiteral("PrezzoAcq"));
inline const int ColSconto1Acq = colonnaDelCampo(QStringLiteral("Sconto1Acq"));
inline const int ColSconto2Acq = colonnaDelCampo(QStringLiteral("Sconto2Acq"));
inline const int ColImponibile = colonnaDelCampo(QStringLiteral("Imponibile"));
inline const int ColImposta = colonnaDelCampo(QStringLiteral("Imposta"));
inline const int ColImponibileAcq = colonnaDelCampo(QStringLiteral("ImponibileAcq"));
inline const int ColImpostaAcq = colonnaDelCampo(QStringLiteral("ImpostaAcq"));
// A field's value as its cell shows it when the quote is loaded: a shown amount to the
// cent as the totals write it ("1.500,00"), nothing for 0.
QString testoCella(const RigaOfferta &r, int colonna);
// A cell's text read back into its field, as the save reads it (an amount out of a
// double's range reads as infinite: the totals refuse it).
void leggiCella(RigaOfferta &r, int colonna, const QString &testo);
// Whether the row holds anything its cells show: a text, or an amount not 0 to the cent
// (the article's key alone is nothing).
bool rigaInUso(const RigaOfferta &r);
// The caption of the frame holding the rows grid: how the user knows the rows.
inline constexpr const char *TitoloRighe = "Corpo Documento";
// The fewest rows a saved quote keeps: a shorter grid is filled up with blank rows.
inline constexpr int RigheMinime = 17;

// The eleven totals boxes, in the order the loader writes them.
inline const QStringList NomiTotali = {
    "TotImponibile", "TotImposta", "Totale", "TotImponibileAcq", "TotImpostaAcq", "TotaleAcq",
    "ImpobibileMar", "ImpostaMar", "TotaleMar", "TotaleMarPerc", "ImponibileSconto"};

// A quote, described once (its header's fields by campiOfferta(), its rows by
// campiRiga()): what the sheet shows and the save writes. 0, an invalid date or "" where
// the archive holds nothing (the sheet then keeps its number, date and type).
struct DatiOfferta {
    qint64 indice = 0;                 // 0: not stored yet
    qint64 nroDoc = 0;
    QDate dataDoc;
    QString tipoDoc, stato, note, intestazione;
    qint64 indiceCliente = 0;
    QString cliente, indirizzo, citta, cap, provincia, piva, codFis;
    QStringList campiClienteCambiati;  // customer fields typed since the customer was shown
    std::array<double, 11> totali{};   // NomiTotali order
    std::vector<RigaOfferta> righe;    // in NumeroRiga order
    // The archive's mark a stored quote was read under; while the archive still bears it,
    // the quote is stored as read.
    db::VersioneDati versione{};
};

// A stored quote as read: the quote, and which totals the archive holds (the box of one
// never stored stays empty).
struct Offerta : DatiOfferta {
    std::array<bool, 11> totaliRegistrati{};
    std::optional<double> totaleRegistrato(size_t i) const
    {
        return totaliRegistrati[i] ? std::optional<double>(totali[i]) : std::nullopt;
    }
};

// The quote's header fields, each named once with the caption the sheet shows by its box:
// from it come the header's read, the save, the merge and the sheet's binding of its boxes.
const core::CampiRecord<DatiOfferta> &campiOfferta();
// The header's fields the customer's card holds too (the sheet writes them through), in the
// order the sheet checks them.
const QStringList &campiDelCliente();
// The heading a quote stores: its type, number and year ("Offerta 12/2024").
QString intestazione(const QString &tipo, qint64 numero, const QDate &data);

// The quote with this key, header and rows from one moment of the archive; none when
// there is no such quote.
std::optional<Offerta> carica(db::Database &d, qint64 indice);
// The quote of that number, type and exact date (the highest key among equals).
std::optional<Offerta> caricaPerNumero(db::Database &d, qint64 numero, const QString &tipo, const QDate &data);

// The number to offer a new quote: the highest of the type in oggi's year, plus one.
qint64 numeroDaOffrire(db::Database &d, const QString &tipo, const QDate &oggi);
// The highest number of the type in the date's calendar year; 0 when none.
qint64 cercaUltimoNumero(db::Database &d, const QString &tipo, const QDate &data);
// The date of the quote of that type and number in the date's year; the date itself
// when there is none.
QDate cercaData(db::Database &d, const QString &tipo, qint64 numero, const QDate &data);

// The price-list numbers, highest first.
QStringList numeriListino(db::Database &d);
// A list chosen by its text: none when the text is empty.
std::optional<qint64> listinoScelto(const QString &testo);

// An article with the rows of the two chosen lists, as it fills a quote's row: a value the
// archive leaves Null is none (its field stays as it was); a list without a row for the
// article gives 0 (its fields emptied).
struct ArticoloOfferta {
    qint64 indice = 0;
    QString codice, descrizione, um;
    std::optional<QString> iva;
    std::optional<double> prezzo, sconto1, sconto2;          // sale list
    std::optional<double> prezzoAcq, sconto1Acq, sconto2Acq; // purchase list
};
// The article of exactly this code with the rows of the two chosen lists.
std::optional<ArticoloOfferta> articoloConListini(db::Database &d, const QString &codice,
                                                  std::optional<qint64> vendita, std::optional<qint64> acquisto);
// The row takes the article, one piece of it, under the quote's key; the row keeps its own
// key (an article chosen into a stored row changes that row).
void mettiArticolo(RigaOfferta &r, const ArticoloOfferta &a, qint64 indiceDocumento);

// The look-up: the articles whose code (or description) begins with the text, in that
// field's order, each with its two list rows, from one query.
enum class CampoRicerca { Codice, Descrizione };
struct RigaRicerca {
    qint64 indice = 0;
    QString codice, descrizione, um, iva;
    QString prezzo, sconto1, sconto2;          // sale list
    QString prezzoAcq, sconto1Acq, sconto2Acq; // purchase list
};
std::vector<RigaRicerca> cercaArticoli(db::Database &d, CampoRicerca campo, const QString &testo,
                                       std::optional<qint64> vendita, std::optional<qint64> acquisto);

// ---- Totals ----
struct Totali {
    // In the order of NomiTotali: as stored, and as the boxes show them.
    std::array<double, 11> valori{};
    std::array<QString, 11> caselle;
    QString testo(const QString &nome) const { return caselle[size_t(NomiTotali.indexOf(nome))]; }
};
// A stored total as its box shows it: two decimals, "" for none.
QString testoTotale(const std::optional<double> &v);
// Rounds the rows' typed amounts to the cent, normalises their VAT, works out their
// computed amounts and the eleven totals. No rows: none, and nothing changes. An amount
// out of a double's range throws std::overflow_error, the rows left as they were.
std::optional<Totali> calcolaTotali(std::vector<RigaOfferta> &righe);
// The cells the totals rewrite in a row the totals worked out, as they write them
// (amounts to the cent or plain, nothing for 0; a VAT typed, as a number): {column, text}.
std::vector<std::pair<int, QString>> celleRicalcolate(const RigaOfferta &r);

// The spinner beside the totals: "-" → "\" → "|" → "/" → "-".
QString passoContatore(const QString &testo);

// ---- Save and delete ----

// The save's results are the record layer's; NumeroUsato is MessaggioNumeroUsato.
using core::Esito, core::Salvataggio;

inline constexpr const char *MessaggioNumeroUsato = "IL NUMERO DEL DOCUMENTO E' GIA' UTILIZZATO: UTILIZZARNE UNO LIBERO";
// Why a save refuses rows whose amounts the totals cannot work out (Fermata).
inline constexpr const char *MessaggioImportoTroppoGrande = "IMPORTO TROPPO GRANDE";

// False when another quote of the type and the date's year holds the number. A stored
// quote keeps its number unchecked only while number, type and year are unchanged.
bool numeroLibero(db::Database &d, qint64 indice, qint64 numero, const QString &tipo, const QDate &data);
// The checks before the question: number, customer name; DaConfermare for a stored quote.
Esito verificaSalvataggio(db::Database &d, const DatiOfferta &o);
// The customer fields the write-through writes: all of them for a new customer, else
// those changed on the sheet.
QStringList campiClienteDaScrivere(const DatiOfferta &o);

// One write transaction (core::salvaRecord): number and name checked again, customer
// written through, the rows' computed amounts, the totals and the heading worked out over
// the rows it stores (whatever `o` holds beside them; an amount out of range: Fermata with
// MessaggioImportoTroppoGrande, nothing written), then what the sheet changed since `base`
// (the quote as loaded) over what is stored now: header fields and rows by key, numbered by
// position (in the places another workstation gave them while this sheet moved none), the
// totals worked out again over the merged rows when both sides changed the quote. What
// another workstation stored meanwhile stays; where it changed what the sheet changed the
// save returns Contrasti, where it deleted the quote Cancellata, where it deleted the
// customer ClienteCancellato, unless the answers say otherwise; nothing is written then.
// With no base the quote is written whole. Registrata: `registrata`, when given, takes the
// quote as stored now, read back before the save ends.
Salvataggio salva(db::Database &d, const std::optional<DatiOfferta> &base, const DatiOfferta &o,
                  const core::Scelte &scelte = {}, std::optional<Offerta> *registrata = nullptr);
inline Salvataggio salva(db::Database &d, const DatiOfferta &o, std::optional<Offerta> *registrata = nullptr)
{
    core::Scelte intera;
    intera.clienteDiNuovo = true;
    return salva(d, std::nullopt, o, intera, registrata);
}
// How a quote lies in the archive (its fields and rows described: captions, what the sheet
// works out), and the quote in that shape.
const core::Tracciato &tracciato();
core::Immagine immagine(const DatiOfferta &o, qint64 indiceCliente);
// Header and rows in one transaction, the rows even when the header is gone already;
// false (as a truth) when there was no such quote.
core::Eliminazione elimina(db::Database &d, qint64 indice);
bool esiste(db::Database &d, qint64 indice);

// A row cell longer than its field: the row (from 1), the column and the field's width.
struct CellaTroppoLunga {
    int riga = 0;
    int colonna = 0;
    int larghezza = 0;
    explicit operator bool() const { return riga > 0; }
};
CellaTroppoLunga cellaTroppoLunga(const std::vector<RigaOfferta> &righe);

// The distinct values of a field of the quotes, blanks left out, for a box's list: at
// least seven entries (empty ones after them) once any quote is stored.
QStringList valoriDelCampo(db::Database &d, const QString &campo);

} // namespace offerte
