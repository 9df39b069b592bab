#pragma once
// The rules for what the user typed, checked before anything is written: texts against
// the width of the field they go to, numbers read by the one parse routine of the
// program, dates, the customer's name. Each rule gives the message the user reads; the
// windows (core/ControlliCampi.h) bring the box at fault forward and show it.
//
//     // a text that is not in a box of its own (the customer write-through):
//     if (const auto e = core::testoTroppoLungo("TabellaClienti", "RagSociale", nome))
//         Dialoghi::messaggio(core::messaggioTestoTroppoLungo(e), Dialoghi::Icona::Critico);
//     s.prezzo = core::importo(testo);      // a text that passed the check
//
// Widths come from the schema's description of the tables. The schema library depends on
// this one, so it hands its widths over at start: schema::registraLarghezze() is called
// by the program's start-up and by the tests' Ambiente. Until then the width enforced by
// the open database file is used (the same number once the schema run has passed).

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace db { class Database; }

namespace core {

// ---- Widths ----

// The width of a text field, 0 when the field is no text field or is unknown.
using FonteLarghezze = std::function<int(const QString &tabella, const QString &campo)>;
void impostaFonteLarghezze(FonteLarghezze fonte);
int larghezzaCampo(const QString &tabella, const QString &campo);

// A text longer than its field: which field, and how many characters it takes.
struct Eccedenza {
    QString campo;
    int larghezza = 0;
    explicit operator bool() const { return larghezza > 0; }
};
Eccedenza testoTroppoLungo(const QString &tabella, const QString &campo, const QString &testo);
// The first of the values (paired with the fields) that is a text too long for its field.
Eccedenza testoTroppoLungo(const QString &tabella, const QStringList &campi, const QVariantList &valori);
// "IL CAMPO <campo> ACCETTA AL MASSIMO <n> CARATTERI: ..."
QString messaggioTestoTroppoLungo(const Eccedenza &e);

// The texts a save writes, each with the objectName of the box that shows it, in the
// order of the boxes; the first one longer than its field: box, field and width
// (empty casella when all fit). Widths from the open file `db` when given.
struct TestoDaScrivere {
    QString casella;   // the box's objectName
    QString tabella;
    QString campo;
    QString valore;
};
struct EccedenzaCasella {
    QString casella;
    QString tabella;
    QString campo;
    int larghezza = 0;
    explicit operator bool() const { return !casella.isEmpty(); }
};
EccedenzaCasella primoTestoTroppoLungo(const std::vector<TestoDaScrivere> &testi, db::Database *db = nullptr);

// ---- Numbers ----

// How a box reads its number.
// Importo (amounts, hours, quantities, percentages): without "," a "." is the decimal
// comma ("12.5" is 12,5); with both, "." separates thousands ("1.234,56"). Several "."
// and no "," read as thousands only in groups of three ("1.234.567").
// Intero (meter readings, counts): "." and "," separate thousands in groups of three
// ("12.345" is 12345); no decimals.
// An amount must be held exactly to the cent: a whole part of more than 13 digits
// (from 10.000.000.000.000 up) is refused, with its own message.
// NumeroDocumento: an Intero from 1 to 2147483647.
// Blanks around the number and one leading "-" are allowed; an empty text is 0 (the
// caller decides what an empty box stores). Anything else is no number: letters,
// exponents, signs inside ("5-3"), stray separators.
// Data: a text that is no date is refused with "La data non è corretta"; empty passes.
enum class Genere { Testo, Importo, Intero, NumeroDocumento, Data };

inline constexpr qint64 MassimoNumeroDocumento = 2147483647;
// The largest amount read: a double still tells every cent apart below it.
inline constexpr double MassimoImporto = 9999999999999.99;

std::optional<double> leggiImporto(const QString &testo);
std::optional<qint64> leggiIntero(const QString &testo,
                                  qint64 minimo = std::numeric_limits<qint64>::min(),
                                  qint64 massimo = std::numeric_limits<qint64>::max());
// The values of texts that passed the check (0 for any other text).
double importo(const QString &testo);
qint64 intero(const QString &testo);
// "IL CAMPO <campo> DEVE CONTENERE UN NUMERO"
QString messaggioNonNumero(const QString &campo);
// "IL CAMPO <campo> ACCETTA AL MASSIMO 9.999.999.999.999,99": a number too large to keep.
QString messaggioImportoTroppoGrande(const QString &campo);

// The fault of a typed value of the given kind (empty when it passes): the message the
// user reads, naming the box by `nome` (what the user reads beside it; the field when
// empty). Intero takes the accepted range; NumeroDocumento is 1 to
// MassimoNumeroDocumento; Data an empty text or a date.
QString difettoValore(const QString &testo, const QString &tabella, const QString &campo, Genere genere,
                      qint64 minimo = std::numeric_limits<qint64>::min(),
                      qint64 massimo = std::numeric_limits<qint64>::max(), const QString &nome = {});
// The whole number a text begins with, as the browse buttons read their box: "57" is 57,
// "12abc" 12, "12.345" 12345 as the parse routine reads it; a text that does not begin
// with a number (the empty one too) is 0.
qint64 interoIniziale(const QString &testo);
inline constexpr const char *MessaggioDataErrata = "La data non è corretta";

// ---- Required fields ----

inline constexpr const char *MessaggioCampiObbligatori = "VALORIZZARE IN MODO CORRETTO I CAMPI OBBLIGATORI";

// ---- The customer's name ----

// A name the customers' archive can hold and find again: not blanks only, on one line.
inline constexpr const char *MessaggioNomeClienteNonValido =
    "IL NOME DEL CLIENTE NON E' VALIDO: NON PUO' ESSERE FATTO DI SOLI SPAZI NE' CONTENERE "
    "UN A CAPO O UNA TABULAZIONE. NULLA E' STATO REGISTRATO";
bool nomeClienteValido(const QString &nome);

} // namespace core
