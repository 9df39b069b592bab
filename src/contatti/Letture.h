#pragma once
// Meter readings of a customer's equipment (TabellaContatori) and the click
// billing of a period. Readings belong to an article and a customer: two pieces
// of the same article at one customer share one series.

#include "contatti/Esito.h"
#include "database/Database.h"

#include <QDate>
#include <vector>

namespace contatti {

inline const QString MsgSelezionareApparecchiatura = QStringLiteral("ATTENZIONE SELEZIONARE UN'APPERECCHIATURA");
inline const QString MsgInserireData = QStringLiteral("ATTENZIONE INSERIRE CORRETTAMENTE LA DATA");
inline const QString MsgSelezionareRiga = QStringLiteral("SELEZIONARE LA RIGA DA CANCELLARE DA CANCELLARE");

// A period of readings, both days included; an invalid date is no bound.
struct Periodo {
    QDate dal, al;
};

struct Lettura {
    qint64 indice = 0;          // 0: a new reading
    qint64 indiceArticolo = 0;  // IndiceAssociato
    qint64 indiceCliente = 0;
    QDate data;
    double contatore1 = 0, contatore2 = 0;  // 0: the meter was not read
    QString cliente;            // the customer's name when the reading is saved
};

// The readings of an article at a customer in the period, newest first.
// Columns: Indice, IndiceAssociato, IndiceCliente, DataContatore, Contatore1,
// Contatore2; a meter at 0 (not read) is an empty text, as the grid shows it.
db::Risultato lettureApparecchiatura(db::Database &db, qint64 articolo, qint64 cliente, const Periodo &periodo);
std::vector<Lettura> elencoLetture(db::Database &db, qint64 articolo, qint64 cliente, const Periodo &periodo);

// Saves a reading: rewrites the one with l.indice when it is there (every field),
// else adds one. Refused without an article or a date.
Salvataggio registraLettura(db::Database &db, const Lettura &l);
// Deletes the reading at once; refused when none is selected (indice 0).
Salvataggio eliminaLettura(db::Database &db, qint64 indice);

// Whether the customer has any reading of the article (the marker beside the
// register's tab), whatever the period.
bool esistonoLetture(db::Database &db, qint64 articolo, qint64 cliente);

// Stores both discounts on the equipment row; false when there is no such row.
bool registraSconti(db::Database &db, qint64 indiceMovimento, double sconto1, double sconto2);

// Clicks of meter 1 or 2 in the period: the newest reading other than 0 less
// the oldest one, over this customer's readings of the article. One reading
// or none gives 0; a replaced meter may give a negative count.
double scattiPeriodo(db::Database &db, qint64 articolo, qint64 cliente, int contatore, const Periodo &periodo);

// The billing of both meters.
struct Fatturazione {
    double scatti1 = 0, scatti2 = 0;
    double prezzoAScatto1 = 0, prezzoAScatto2 = 0;   // the article's costs per click
    double importo1 = 0, importo2 = 0;               // clicks × cost less the discount
};
// The arithmetic alone: importo = scatti × costo − (scatti × costo) / 100 × sconto,
// the cost at full precision.
Fatturazione calcolaFatturazione(double scatti1, double scatti2, double costo1, double costo2,
                                 double sconto1, double sconto2);
// Clicks of the period and the article's costs (0 when Null or no article).
Fatturazione fatturazione(db::Database &db, qint64 articolo, qint64 cliente, const Periodo &periodo,
                          double sconto1, double sconto2);

// The six result boxes as the tab shows them.
struct TestiFatturazione {
    QString totaleContatore1, totaleContatore2;   // plain number: 1600, -300, 12,5
    QString prezzoAScatto, prezzoAScatto2;        // FormattaValuta: 0,03
    QString prezzoContatore1, prezzoContatore2;   // FormattaValuta: 48,96
};
TestiFatturazione testiFatturazione(const Fatturazione &f);
// A count of clicks as plain text: no thousands separator, a decimal comma only
// when there are decimals.
QString testoScatti(double scatti);

} // namespace contatti
