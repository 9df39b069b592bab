#pragma once
// The meter-reading visits of a rented piece of equipment, with no window: their
// list, store and delete, the per-click costs of the rented article, the technician
// list, and the meter arithmetic (clicks since delivery, their price, the price of
// the clicks since the previous reading).
//
// The database functions throw db::DbError on an engine error.

#include "platform/Colonna.h"
#include "database/Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace noleggi {

inline constexpr const char *MessaggioCampiVisita = "VALORIZZARE CORRETTAMENTE I CAMPI";
inline constexpr const char *MessaggioSelezionareVisita = "SELEZIONARE L'INTERVENTO DA CANCELLARE";

// ---- Database -------------------------------------------------------------

// The grid's query: Indice, IndiceAssociato, Data, Tecnico, IndiceArticolo, Articolo,
// Contatore1, Contatore2, Note, Prezzo1, Prezzo2, Saldato of the visits of one rented
// row (one bound value), newest first (on the same day the later entered first).
QString sqlVisite();
const std::vector<griglie::Colonna> &colonneVisite();

struct Visita {
    qint64 indiceAssociato = 0;   // the rented row
    QDate data;
    QString tecnico;
    qint64 indiceArticolo = 0;
    QString articolo;
    double contatore1 = 0;
    double contatore2 = 0;
    QString note;
    bool saldato = false;
    double prezzo1 = 0;
    double prezzo2 = 0;
};

inline constexpr const char *MessaggioApparecchiaturaMancante =
    "L'APPARECCHIATURA NOLEGGIATA NON E' PIU' IN ARCHIVIO: INTERVENTO NON REGISTRATO";

// Overwrites the visit `indice` when it belongs to the same rented row, otherwise adds
// one. Returns the visit's key; 0, with nothing written, when the rented row is no
// longer stored (another workstation deleted it or its rental).
qint64 salvaVisita(db::Database &db, qint64 indice, const Visita &v);

// Deletes the visit when it belongs to the rented row; false when there was none.
bool eliminaVisita(db::Database &db, qint64 indice, qint64 indiceAssociato);

// The per-click costs of an article (a Null cost is empty); empty when the article is
// not stored.
struct Costi {
    std::optional<double> costo1;
    std::optional<double> costo2;
};
std::optional<Costi> costiScatto(db::Database &db, qint64 indiceArticolo);

// Every technician's name once, ascending.
QStringList tecnici(db::Database &db);

// ---- Meter arithmetic -------------------------------------------------------

// A cost as its box shows it: "0" when Null, else the amount with two decimals.
QString costoMostrato(const std::optional<double> &costo);

// The readings of the listed visits as the grid shows them, newest first (a blank
// cell reads 0).
struct Letture {
    double contatore1 = 0;
    double contatore2 = 0;
};

// The boxes under the list.
struct Totali {
    QString totaleContatore1;   // clicks since delivery; "" when no visit read the meter
    QString totaleContatore2;
    QString prezzoContatore1;   // their price, with two decimals
    QString prezzoContatore2;
    QString totale;
};

// Totals from the visits (newest first), the initial readings and the cost boxes' texts
// (a cost counts as its box shows it: 0.0125 shown 0,01 counts 0,01).
Totali calcolaTotali(const QList<Letture> &visite, double iniziale1, double iniziale2,
                     const QString &costo1, const QString &costo2);

// The reading before the visit at `posizione` of the list (newest first; -1 for a new
// visit): the newest older visit that read the meter above 0, else the initial reading.
double letturaPrecedente(const QList<double> &letture, int posizione, double iniziale);

// "CALCOLA PREZZI": the prices of the typed readings, for the visit at `posizione`
// (-1: a new one). A meter whose reading is not above 0 keeps its price text; both
// readings 0 change nothing.
struct Prezzi {
    QString prezzo1;
    QString prezzo2;
};
Prezzi calcolaPrezzi(double lettura1, double lettura2, const QList<Letture> &visite, int posizione,
                     double iniziale1, double iniziale2, const QString &costo1, const QString &costo2,
                     const Prezzi &attuali);

// A grid cell as the list shows it.
QString letturaMostrata(const QString &cella);   // blank unless above 0
QString prezzoMostrato(const QString &cella);    // blank when 0, else two decimals
QString saldatoMostrato(const QString &cella);   // "Saldato" when not 0

} // namespace noleggi
