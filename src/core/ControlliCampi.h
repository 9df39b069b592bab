#pragma once
// What the user typed, checked before anything is written: texts against the width of
// the field they go to, numbers read by the one parse routine of the program.
//
//     // before the write transaction, in the order of the window's boxes:
//     if (!core::controllaCampi({
//             {ui->Indirizzo, "TabellaClienti", "Indirizzo"},                  // a text
//             {ui->Prezzo, "TabellaInterventi", "PrezzoDocumento", core::Genere::Importo},
//             {ui->Lettura, "TabellaLetture", "Lettura", core::Genere::Intero},
//             {ui->Numero, "TabellaInterventi", "NumeroIntervento", core::Genere::NumeroDocumento},
//         }))
//         return;                 // message shown, its tab in front, focus on the box
//     s.prezzo = core::importo(ui->Prezzo->text());       // read by the same routine
//     s.numero = core::intero(ui->Numero->text());
//
//     // a text that is not in a box of its own (the customer write-through):
//     if (const auto e = core::testoTroppoLungo("TabellaClienti", "RagSociale", nome))
//         Dialoghi::messaggio(core::messaggioTestoTroppoLungo(e), Dialoghi::Icona::Critico);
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

class QWidget;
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
// That text's box (the window's, found by the field: the binding's casellaDi) brought
// forward, then the length message.
void avvisaTroppoLungo(QWidget *casella, const EccedenzaCasella &e);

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

// ---- The check of a window's boxes ----

struct Casella {
    QWidget *casella = nullptr;   // QLineEdit, QComboBox, QPlainTextEdit, QTextEdit
    QString tabella;
    QString campo;
    Genere genere = Genere::Testo;
    // The text that is written when it is not the box's own (a value built from it).
    std::optional<QString> testo = std::nullopt;
    // Intero only: the accepted range.
    qint64 minimo = std::numeric_limits<qint64>::min();
    qint64 massimo = std::numeric_limits<qint64>::max();
};

// The text a box holds (editable combo: its edit text).
QString testoCasella(const QWidget *casella);

// Checks every box in order. At the first fault: the tab that holds the box comes to
// the front, the message is shown, the focus goes to the box; false.
bool controllaCampi(const std::vector<Casella> &caselle);

// The number a browse button starts from: the whole number in the box (empty: 0), or
// nullopt when the box holds no number (message shown, focus on the box).
std::optional<qint64> numeroDaScorrere(QWidget *casella, const QString &tabella, const QString &campo);

// Brings the tab pages that hold the box to the front and gives it the focus.
void mostraCasella(QWidget *casella);

// ---- Required boxes ----

inline constexpr const char *MessaggioCampiObbligatori = "VALORIZZARE IN MODO CORRETTO I CAMPI OBBLIGATORI";

// What the user reads beside the box: its buddy label, else the label before it on its
// row (its layout, or the window's geometry), else the label above it; the mnemonic and a
// closing ":" taken off. The objectName when no label is found.
QString etichettaCasella(const QWidget *casella);
// "VALORIZZARE IN MODO CORRETTO I CAMPI OBBLIGATORI: IL CAMPO <etichetta> E' VUOTO O NON
// E' CORRETTO"
QString messaggioCampoObbligatorio(const QWidget *casella);
// A required box left empty or wrong: its tab to the front, the message, the focus on it.
void avvisaCampoObbligatorio(QWidget *casella);

// ---- The customer's name ----

// A name the customers' archive can hold and find again: not blanks only, on one line.
inline constexpr const char *MessaggioNomeClienteNonValido =
    "IL NOME DEL CLIENTE NON E' VALIDO: NON PUO' ESSERE FATTO DI SOLI SPAZI NE' CONTENERE "
    "UN A CAPO O UNA TABULAZIONE. NULLA E' STATO REGISTRATO";
bool nomeClienteValido(const QString &nome);
// The name a save is about to write (empty: the caller's own required check speaks)
// checked before anything is written: on a refusal the message, the focus on the box, false.
bool controllaNomeCliente(QWidget *casella, const QString &nome);


} // namespace core
