#pragma once
// The intervention calendar without its window: month names, the cell of a day, the
// month reached from an empty cell, the morning and afternoon counts of a month in one
// query, the look of a day cell, the day list and the selection of the period print.

#include "platform/Colonna.h"
#include "database/Database.h"
#include "platform/Report.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>

namespace calendario {

// Today, for every look that depends on it; tests set their own day.
extern std::function<QDate()> Oggi;

inline constexpr int Celle = 42;

// "1".."12" for a month name written exactly as the list writes it ("gennaio"); "0" else.
QString ConvertiMeseInNumero(const QString &mese);
// The name of months 1 to 12; "" for any other number.
QString ConvertiNumeroInMese(int mese);
const QStringList &nomiMesi();

// The first day of the month named, in the year typed; invalid when the name is not in
// the list or the year text makes no date ("20251", "2025x", "", "0").
QDate primoDelMese(const QString &mese, const QString &anno);
// Cell 1..42 of a day, Monday first; a month beginning on a Monday starts in row 2.
int cellaDelGiorno(const QDate &primo, int giorno);

// The month an empty cell leads to: cells up to 14 go back, the others forward.
struct Mese {
    int mese = 0;
    int anno = 0;
};
Mese meseDaCellaVuota(int cella, int mese, int anno);

// Calls of a day that start up to 13:00 and after it (a call without a start in neither).
struct Conteggio {
    int mattina = 0;
    int pomeriggio = 0;
};
// Day of the month → its counts, for the call's own technician when one is given; days
// without calls are absent.
std::map<int, Conteggio> conteggiMese(db::Database &db, const QDate &primo, const QString &tecnico);

// Colours as &HBBGGRR and the size of a day cell.
struct AspettoGiorno {
    QString testo;            // "AM: n", a line break, "PM: n"
    quint32 sfondoNota = 0;
    bool grande = true;       // size 9 bold; size 7 plain for a past day
    quint32 sfondoGiorno = 0;
};
inline constexpr quint32 SfondoCellaVuota = 0xE4BCB1;
inline constexpr quint32 SfondoGiorno = 0xFFC0C0;
AspettoGiorno aspettoGiorno(const QDate &giorno, const QDate &oggi, const Conteggio &c);

// The calls of a day for the technician (all when empty), in order of start: Indice,
// start and end as "HH:MM", customer, technician, requested work.
db::Risultato elencoGiorno(db::Database &db, const QDate &giorno, const QString &tecnico);
// The day list's columns, the hidden key first.
const std::vector<griglie::Colonna> &colonneGiorno();

// Every technician, A to Z.
QStringList tecnici(db::Database &db);

// The period print: days from dal to al, the call's own technician when one is given.
QList<report::Condizione> selezioneStampa(const QDate &dal, const QDate &al, const QString &tecnico);

} // namespace calendario
