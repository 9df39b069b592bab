/*
 * Works out the amounts of the intervention sheet from the texts of its boxes and cells, with no
 * window and no database involved. Texts are read through core::importo, computed as doubles and
 * written through FormattaValuta, so the text one function returns can be the input of the next.
 * Part, technician and expense rows each give a total, and calcolaTotaleIntervento adds such
 * totals to the duration price and the call-out charge. The functions share no state and return
 * new values, so the caller has to put the results back in its boxes and grids.
 */
#include "interventi/Prezzi.h"

#include "record/ControlliValori.h"
#include "record/Routines.h"

#include <cmath>

namespace interventi {

namespace {

// Amounts are summed as they are shown: two decimals each.
double alCentesimo(double valore)
{
    return core::importo(FormattaValuta(valore));
}

} // namespace

QString prezzoMostrato(const QString &cella)
{
    return FormattaValuta(core::importo(cella));
}

double importoPezzo(const RigaPezzo &riga)
{
    return importoPezzo(core::importo(riga.qta), core::importo(riga.prezzo));
}

double importoPezzo(double qta, double prezzo)
{
    // The price is brought to its shown cents before the multiplication: 2.344 times 3 gives 2.34
    // x 3 = 7.02, not 7.03.
    const double alCentesimo = core::importo(FormattaValuta(prezzo));
    // A negative quantity is multiplied like other numbers: -2 at 5.00 gives -10.00.
    return qta != 0 && qta != 1 ? alCentesimo * qta : alCentesimo;
}

TotalePezzi calcolaPrezzi(const QList<RigaPezzo> &righe)
{
    TotalePezzi risultato;
    double totale = 0;
    for (const RigaPezzo &riga : righe) {
        risultato.prezzi << prezzoMostrato(riga.prezzo);
        // The row's amount is added unrounded and only the finished total is put to cents: 1.5
        // pieces at 0.33 add 0.495.
        totale += importoPezzo(riga);
    }
    risultato.totale = FormattaValuta(totale);
    return risultato;
}

RigaTecnico calcolaPrezziModificatiTecnico(RigaTecnico riga)
{
    const double ore = core::importo(riga.oreTecnico);
    const double prezzoAlCliente = core::importo(riga.prezzoAdOraTecnicoAlCliente);
    const double pagaOraria = core::importo(riga.prezzoAdOraTecnico);
    const double percentuale = core::importo(riga.percentualeTecnico);
    riga.prezzoTotaleTecnicoAlCliente = FormattaValuta(ore * prezzoAlCliente);
    // The pay starts again from hours and rate, not from the formatted customer price above. With
    // 2 hours at 40, 10 per cent and an own rate of 15, the price is 80 and the pay 8 + 30 = 38.
    riga.compensoDelTecnico =
        FormattaValuta(prezzoAlCliente * ore * (percentuale / 100) + ore * pagaOraria);
    return riga;
}

RigaTecnico propostaTecnico(RigaTecnico riga, const TariffeTecnico &tariffe,
                            const QString &durataIntervento,
                            const QString &prezzoDurataIntervento)
{
    // Emptied first, so that a technician without a rate or percentage does not keep the figures
    // of the one picked before.
    riga.percentualeTecnico.clear();
    riga.prezzoAdOraTecnico.clear();
    riga.compensoDelTecnico.clear();

    // Brought to cents before the test against 0, so a rate of 0.004 leaves the box empty and does
    // not show a zero amount.
    const double alCliente = alCentesimo(tariffe.prezzoAdOraTecnicoAlCliente);
    riga.prezzoAdOraTecnicoAlCliente = alCliente != 0 ? FormattaValuta(alCliente) : QString();

    const double durata = core::importo(durataIntervento);
    const double prezzoDurata = core::importo(prezzoDurataIntervento);
    const double pagaOraria = tariffe.prezzoAdOraTecnico;
    const double percentuale = tariffe.percentualeTecnico;

    if (pagaOraria != 0) {
        riga.prezzoAdOraTecnico = FormattaValuta(pagaOraria);
        riga.compensoDelTecnico = FormattaValuta(durata * pagaOraria);
    }
    if (percentuale != 0) {
        riga.percentualeTecnico = numeroSemplice(percentuale);
        riga.compensoDelTecnico = FormattaValuta(prezzoDurata / 100 * percentuale);
    }
    // With both rates set, the sum replaces the partial results written above: a duration of 2 at
    // 15 gives 30, 10 per cent of a duration price of 100 gives 10, and the pay is 40.
    if (pagaOraria != 0 && percentuale != 0) {
        // The hourly part passes through the box as plain text before it is added.
        const double parteOraria = core::importo(numeroSemplice(durata * pagaOraria));
        riga.compensoDelTecnico = FormattaValuta(parteOraria + prezzoDurata / 100 * percentuale);
    }
    return riga;
}

QString compensoRiordinato(const QString &compenso)
{
    const double valore = core::importo(compenso);
    return valore != 0 ? FormattaValuta(valore) : QString();
}

std::optional<QString> prezzoDurataIntervento(const QString &durataIntervento, double prezzoAdOra)
{
    if (prezzoAdOra == 0)
        return std::nullopt;
    return FormattaValuta(core::importo(durataIntervento) * prezzoAdOra);
}

QString calcolaTotaleIntervento(const ComponentiPrezzo &c)
{
    const double totale = core::importo(c.prezzoDurataIntervento)
                          + core::importo(c.totaleArticoli2)
                          + core::importo(c.totalePrezzoTecnici)
                          + core::importo(c.totaleSpesa)
                          + core::importo(c.prezzoDirittoDiChiamata);
    return FormattaValuta(totale);
}

GrigliaTecniciFormattata formattaGrigliaTecnici(QList<RigaTecnico> righe)
{
    GrigliaTecniciFormattata risultato;
    for (RigaTecnico &riga : righe) {
        riga.prezzoAdOraTecnicoAlCliente = prezzoMostrato(riga.prezzoAdOraTecnicoAlCliente);
        riga.prezzoTotaleTecnicoAlCliente = prezzoMostrato(riga.prezzoTotaleTecnicoAlCliente);
        // The running total is kept as text and read back for each row; it starts empty, which
        // counts as 0. The row's cell was rewritten just above, so the sum is of the amounts
        // shown.
        risultato.totalePrezzoTecnici = FormattaValuta(
            core::importo(risultato.totalePrezzoTecnici) + core::importo(riga.prezzoTotaleTecnicoAlCliente));
        riga.prezzoAdOraTecnico = prezzoMostrato(riga.prezzoAdOraTecnico);
        riga.compensoDelTecnico = prezzoMostrato(riga.compensoDelTecnico);
        risultato.totaleCompenso = FormattaValuta(
            core::importo(risultato.totaleCompenso) + core::importo(riga.compensoDelTecnico));
    }
    for (RigaTecnico &riga : righe) {
        // Zeros show as empty cells; the key (column 0) and the name are left alone.
        for (QString *cella : {&riga.indiceAssociato, &riga.indiceRigaTecnici, &riga.tipo,
                               &riga.prezzoAdOraTecnicoAlCliente, &riga.oreTecnico,
                               &riga.prezzoTotaleTecnicoAlCliente, &riga.prezzoAdOraTecnico,
                               &riga.percentualeTecnico, &riga.compensoDelTecnico}) {
            if (core::importo(*cella) == 0)
                cella->clear();
        }
    }
    risultato.righe = std::move(righe);
    return risultato;
}

GrigliaSpeseFormattata formattaGrigliaRiferimenti(QList<RigaSpesa> righe)
{
    GrigliaSpeseFormattata risultato;
    for (RigaSpesa &riga : righe) {
        // Unlike the technicians' cells, an expense of 0 is not emptied afterwards.
        riga.spesa = prezzoMostrato(riga.spesa);
        risultato.totaleSpesa =
            FormattaValuta(core::importo(risultato.totaleSpesa) + core::importo(riga.spesa));
    }
    risultato.righe = std::move(righe);
    return risultato;
}

} // namespace interventi
