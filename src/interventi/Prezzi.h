#pragma once

// Pricing of the intervention sheet: the parts total, the technician row,
// the duration price and the sheet price. Every amount is read leniently
// from the text a box or cell shows and written back in money format, so
// these functions take and return those texts.

#include "record/Routines.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace interventi {

// One row of the parts grid (`RigheArt`), as the cells show it.
struct RigaPezzo {
    QString tipoMovimento;          // column 5
    QString codiceArticolo;         // column 6
    QString descrizioneArticolo;    // column 7
    QString qta;                    // column 8
    QString prezzo;                 // column 9
    QString seriale;                // column 10
    QString apparecchiatura;        // column 11: key of the equipment it was fitted to, 0 or empty for none
};

// One row of the technicians grid (`GrigliaTecnici`, columns 0 to 10), also
// used for the entry row above it.
struct RigaTecnico {
    QString indice;                         // 0
    QString indiceAssociato;                // 1
    QString indiceRigaTecnici;              // 2
    QString tipo;                           // 3
    QString tecnico;                        // 4
    QString prezzoAdOraTecnicoAlCliente;    // 5
    QString oreTecnico;                     // 6
    QString prezzoTotaleTecnicoAlCliente;   // 7
    QString prezzoAdOraTecnico;             // 8
    QString percentualeTecnico;             // 9
    QString compensoDelTecnico;             // 10
};

// One row of the expenses grid (`GrigliaRiferimenti`), the columns that carry data.
struct RigaSpesa {
    QString descrizione;    // column 4
    QString spesa;          // column 5
};

// What a unit price cell shows once priced: the amount in money format.
QString prezzoMostrato(const QString &cella);

// What one part row adds to the parts total: the price at the cents it shows,
// once when the quantity is 0, empty, unreadable or 1, else times the quantity.
double importoPezzo(const RigaPezzo &riga);
// The same from the quantity and the price its cells read as.
double importoPezzo(double qta, double prezzo);

struct TotalePezzi {
    QStringList prezzi;     // the rewritten price cell of every row, in order
    QString totale;         // for `TotaleArticoli` and `TotaleArticoli2`
};

// `CalcolaPrezzi`: the parts total of the grid. The quantity cells are not rewritten.
TotalePezzi calcolaPrezzi(const QList<RigaPezzo> &righe);

// `CalcolaPrezziModificatiTecnico`: the customer price (hours x customer hourly
// price) and the pay (customer price x percentage / 100 + hours x own hourly
// pay) of the entry row, from the raw inputs; the other boxes come back as given.
RigaTecnico calcolaPrezziModificatiTecnico(RigaTecnico riga);

// Rates of a technician's card; 0 stands for none.
struct TariffeTecnico {
    double prezzoAdOraTecnico = 0;            // own hourly pay
    double prezzoAdOraTecnicoAlCliente = 0;   // hourly price to the customer
    double percentualeTecnico = 0;            // share of the duration price
};

// `CalcolaPrezzoTecnico`: the entry row proposed when a technician is picked,
// priced on the sheet's duration and duration price (the texts of
// `DurataIntervento` and `PrezzoDurataIntervento`). Hours and customer price
// of the row are kept as given.
RigaTecnico propostaTecnico(RigaTecnico riga, const TariffeTecnico &tariffe,
                            const QString &durataIntervento,
                            const QString &prezzoDurataIntervento);

// `CompensoDelTecnico_LostFocus`: a pay that reads as a number other than 0
// in money format, otherwise empty.
QString compensoRiordinato(const QString &compenso);

// `DurataIntervento_KeyUp`: the new duration price, duration x the configured
// hourly price; nothing (the box keeps what it has) when that price is 0.
// The window skips it for the Enter key and recomputes the sheet price in any case.
std::optional<QString> prezzoDurataIntervento(const QString &durataIntervento,
                                              double prezzoAdOra);

// The five texts the sheet price is made of. The deposit and the
// technicians' pay are not among them.
struct ComponentiPrezzo {
    QString prezzoDurataIntervento;
    QString totaleArticoli2;
    QString totalePrezzoTecnici;
    QString totaleSpesa;
    QString prezzoDirittoDiChiamata;
};

// `CalcolaTotaleIntervento`: the text of `PrezzoDocumento`.
QString calcolaTotaleIntervento(const ComponentiPrezzo &componenti);

struct GrigliaTecniciFormattata {
    QList<RigaTecnico> righe;
    QString totalePrezzoTecnici;   // empty when there is no row
    QString totaleCompenso;        // empty when there is no row
};

// `FormattaGrigliaTecnici`: amounts in money format, the two totals taken over
// the amounts as shown, and every cell that reads as 0 emptied (column 0 and
// the name excepted).
GrigliaTecniciFormattata formattaGrigliaTecnici(QList<RigaTecnico> righe);

struct GrigliaSpeseFormattata {
    QList<RigaSpesa> righe;
    QString totaleSpesa;           // empty when there is no row
};

// `FormattaGrigliaRiferimenti`: amounts in money format and their total.
GrigliaSpeseFormattata formattaGrigliaRiferimenti(QList<RigaSpesa> righe);

} // namespace interventi
