/*
 * Prints a stored call and keeps the user's print options. stampaScheda refuses an unsaved sheet
 * or a missing destination, then writes the detail lines and chooses the template in one guarded
 * database step, and only after that runs the report. The lines come from the grids in the
 * request, while the template depends on the rows stored in the database. The option functions
 * read and write the same four settings keys.
 */
#include "interventi/StampaScheda.h"

#include "core/Archivio.h"
#include "core/Globali.h"
#include "record/Routines.h"
#include "core/StampaReport.h"
#include "record/RigheStampa.h"
#include "core/Variabili.h"
#include "platform/Dialoghi.h"

namespace interventi {

namespace {

// Shared by the reading and the saving functions below: a changed text would no longer find the
// values already stored.
const QString ChiaveConAnteprima = QStringLiteral("F_SchedaIntervento_ConAnteprima");
const QString ChiaveDiretta = QStringLiteral("F_SchedaIntervento_Diretta");
const QString ChiaveConPrezzi = QStringLiteral("F_SchedaIntervento_ConPrezzi");
const QString ChiaveStampaBase = QStringLiteral("F_SchedaIntervento_StampaBase");

} // namespace

bool esistenzaArticoli(db::Database &db, qint64 indice)
{
    // Only existence matters: the query selects a constant and stops at the first match, and a
    // valid value means a row was found.
    return db
        .scalare("SELECT 1 FROM TabellaMovimentiArticoli WHERE IndiceAssociatoMovimento = ? AND Tipo = 'Intervento' "
                 "LIMIT 1",
                 {indice})
        .isValid();
}

// Counts only equipment marked as worked on, so a sheet that merely lists equipment does not get
// the detail template on that account.
bool esistenzaApparecchiature(db::Database &db, qint64 indice)
{
    return db
        .scalare("SELECT 1 FROM TabellaApparecchiatureIntervento WHERE IndiceIntervento = ? "
                 "AND InterventoEffettuatoApparecchiatura = 1 LIMIT 1",
                 {indice})
        .isValid();
}

EsitoStampaScheda stampaScheda(const RichiestaStampaScheda &r)
{
    if (r.indice == 0)
        return EsitoStampaScheda::NonRegistrata;
    if (!r.conAnteprima && !r.diretta) {
        Dialoghi::messaggio(QString::fromLatin1(MessaggioTipoStampa), Dialoghi::Icona::Critico);
        return EsitoStampaScheda::TipoNonScelto;
    }

    ModelloScheda modello;
    // The detail rows must be in place before the report runs, as the template prints from them.
    // The template choice leaves the lambda through modello, which is used only when the whole
    // step succeeded.
    const bool pronta = Archivio::tenta([&] {
        db::Database &db = Archivio::apri();
        Stampe::scriviRighe(preparaStampaDettagli(r.apparecchiature, r.pezzi, r.conPrezzi), r.indice, db);
        modello = sceltaModelloScheda(esistenzaArticoli(db, r.indice), esistenzaApparecchiature(db, r.indice),
                                      r.stampaBase, r.conPrezzi);
    });
    if (!pronta)
        return EsitoStampaScheda::NonStampata;

    Stampe::Richiesta s;
    s.nomeBase = modello.nomeBase;
    s.selezione = {{QStringLiteral("tabellainterventi.numerointervento"), report::Operatore::Uguale,
                    r.numeroIntervento}};
    // The parameter text only tells whether the template takes one; the value is built again from
    // the same flag the text came from.
    if (!modello.parametro.isEmpty()) {
        s.parametro = QStringLiteral("ConPrezzi");
        s.valoreParametro = r.conPrezzi ? 1 : 0;
    }
    // With both destinations chosen the preview wins.
    s.destinazione = r.conAnteprima ? report::Destinazione::Anteprima : report::Destinazione::Stampante;
    s.numero = QString::number(r.numeroIntervento);
    return Stampe::stampa(s) == Stampe::Esito::Stampato ? EsitoStampaScheda::Stampata
                                                        : EsitoStampaScheda::NonStampata;
}

OpzioniStampaScheda leggiOpzioniStampa()
{
    OpzioniStampaScheda o;
    o.conAnteprima = LeggiVariabileSiNo(ChiaveConAnteprima);
    o.diretta = LeggiVariabileSiNo(ChiaveDiretta);
    // The price and base options are stored as the text "1" or "0", unlike the two destinations,
    // so each must be read the way its save function writes it; a number other than 1 counts as
    // off.
    o.conPrezzi = Val(LeggiVariabileTesto(ChiaveConPrezzi)) == 1;
    o.stampaBase = Val(LeggiVariabileTesto(ChiaveStampaBase)) == 1;
    return o;
}

void salvaConPrezzi(bool conPrezzi)
{
    SalvaVariabileTesto(ChiaveConPrezzi, conPrezzi ? QStringLiteral("1") : QStringLiteral("0"));
}

void salvaStampaBase(bool stampaBase)
{
    SalvaVariabileTesto(ChiaveStampaBase, stampaBase ? QStringLiteral("1") : QStringLiteral("0"));
}

// Writes both flags on each call, so a destination just switched off does not stay stored as on.
void salvaDestinazione(bool conAnteprima, bool diretta)
{
    SalvaVariabileSiNo(ChiaveConAnteprima, conAnteprima);
    SalvaVariabileSiNo(ChiaveDiretta, diretta);
}

} // namespace interventi
