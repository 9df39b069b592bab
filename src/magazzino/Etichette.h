#pragma once
// Serial-number labels: EAN-13 codes made at random and recorded so that none is issued
// twice, the layout of a sheet of labels, and the drawing of one label on a surface in
// millimetres. No widgets here; F_StampaEtichette wires them to its controls.
//
//     const auto casuale = etichette::nuovaSorgente();            // once per run
//     QString codice;
//     do codice = etichette::nuovoCodice(casuale);
//     while (!Archivio::riprovaSeBloccato([&] { return etichette::registraCodice(db, codice); }));
//     etichette::disegna(superficie, tracciato, etichette::cella(tracciato, n, s), codice, testi, modo);

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace db { class Database; }

namespace etichette {

class Superficie;

// ---- Codes ----

// The EAN-13 check digit of twelve decimal digits.
int cifraDiControllo(const QString &dodiciCifre);

enum class StatoCodice {
    Scartato,   // missing, shorter than 13 or not digits: left out without a word
    Errato,     // the last digit is not the check digit
    Valido,
};
StatoCodice verificaCodice(const QString &codice);

// The 95 modules of a valid code, "1" for a bar, "0" for a space.
QString moduli(const QString &codice);

// A uniform source of numbers in [0, 1). The program's own is seeded from the clock
// when it is made; tests replace the maker with one of fixed sequences.
using Sorgente = std::function<double()>;
using FabbricaSorgenti = std::function<Sorgente()>;
// Returns the maker it replaces; an empty one restores the clock-seeded source.
FabbricaSorgenti impostaFabbricaSorgenti(FabbricaSorgenti fabbrica);
Sorgente nuovaSorgente();
// The same sequence for the same seed, on every workstation.
Sorgente sorgenteDaSeme(quint64 seme);

// Twelve random digits 0 to 8 and their check digit.
QString nuovoCodice(const Sorgente &casuale);

// Records the code as pending in one write transaction, unless it is recorded already
// (pending or confirmed, by any workstation): false then, and nothing is written.
bool registraCodice(db::Database &db, const QString &codice);

// The codes this program recorded and has not settled yet (its runs since it started),
// still pending in the database. Other workstations' pending codes are never counted.
int codiciInSospeso(db::Database &db);
// Settles them: confirmed (printed well) or deleted, in one transaction.
void chiudiCodiciInSospeso(db::Database &db, bool stampeCorrette);
// Forgets the codes recorded by this program (tests starting afresh).
void dimenticaCodiciInSospeso();

// ---- Layouts ----

// The fields of a layout as numbers (the panel's texts read by Val).
struct Elemento {
    double x = 0, y = 0;
    double h = 0;        // bar height in mm, or font size in points ("Px")
    double b = 0;        // bar width in mm, or characters printed ("LC")
    bool attivo = true;
};

struct Tracciato {
    Elemento barre{0, 0, 10, 20, true};
    Elemento numerico{0, 10, 8, 13, true};
    Elemento descrizione1{0, 13, 8, 13, true};
    Elemento descrizione2{0, 16, 8, 13, true};
    double colonne = 0;       // Nro_Righe: labels across
    double passoX = 0;        // D_Righe
    double righe = 0;         // Nro_Colonne: label rows down
    double passoY = 0;        // D_Colonne
    double bordoAlto = 0;     // DY
    double bordoSinistro = 0; // DX
};

// A whole number from a field's number, halves going to the even number.
qint64 interoPari(double valore);

// Labels per sheet of a run: Across × Down − S + 1, rounded, within 1 and 100.
int etichettePerFoglio(double colonne, double righe, double posizioneIniziale);

// The start position as the window keeps it: the lenient number rounded down, at least 1.
QString normalizzaPosizioneIniziale(const QString &testo);

// A text cut to its first LC characters (LC rounded half to even; 0 or less: nothing).
QString taglia(const QString &testo, double caratteri);

// Where label n (1-based) of a run lands, S being the start position. The counts must
// have been set to at least 1 when 0 (the window writes "1" into its fields first).
struct Posizione {
    QPointF scarto;              // of the label's top-left corner from the first cell, in mm
    bool cambioFoglio = false;   // the label opens a new sheet: end the document first
};
Posizione cella(const Tracciato &t, int n, double posizioneIniziale);

// The top-left corner of an element of the label whose cell is `scarto`.
QPointF origine(const Tracciato &t, const Elemento &e, QPointF scarto);

// The stored layouts (tblStampaSeriali): the 26 fields of a layout in their order, each
// a whole number.
QStringList campiTracciato();
QStringList nomiTracciati(db::Database &db);
// The first row of that name; empty when there is none.
std::optional<QList<qint64>> caricaTracciato(db::Database &db, const QString &nome);
bool esisteTracciato(db::Database &db, const QString &nome);
// Overwrites the first row of that name, or adds one, in one transaction.
void salvaTracciato(db::Database &db, const QString &nome, const QList<qint64> &valori);
// Deletes the first row of that name; false when there is none.
bool cancellaTracciato(db::Database &db, const QString &nome);

// ---- Drawing ----

struct Testi {
    QString descrizione1;
    QString descrizione2;
};

enum class Modo { Anteprima, Stampante };

// Draws a valid code's label: the bars, then the digits and the two descriptions, each
// when switched on. On the preview a font size of 1 or less keeps the surface's current
// size; the elements so treated are returned (the window writes "1" into their fields).
struct Correzioni {
    bool numerico = false, descrizione1 = false, descrizione2 = false;
};
Correzioni disegna(Superficie &s, const Tracciato &t, QPointF scarto, const QString &codice,
                   const Testi &testi, Modo modo);

} // namespace etichette
