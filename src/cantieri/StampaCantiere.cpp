/*
 * Fills the print table of one job site within a single write transaction. The linked service
 * calls first become temporary day rows, so one grouped SELECT sums them together with the stored
 * rows. The sums are collected in a list and handed to Stampe::scriviStampaCantieri before the
 * commit. The temporary rows are committed too and stay until the next run deletes them.
 */
#include "cantieri/StampaCantiere.h"

#include "cantieri/Cantiere.h"
#include "record/ControlliValori.h"
#include "record/Routines.h"
#include "record/RigheStampa.h"

namespace cantieri {

void preparaStampa(db::Database &db, qint64 indiceCantiere, bool riepilogativa,
                   const QList<InterventoAssociato> &interventi)
{
    Stampe::preparaTabelleStampa(db);
    db::Transazione t(db, true);
    // Without this a second print of the same job would sum its linked calls twice.
    db.esegui("DELETE FROM TabellaAssociataCantieri WHERE RigaTemporanea = 1");
    for (const InterventoAssociato &i : interventi)
        db.inserisci("TabellaAssociataCantieri",
                     db::Campi{{"IndiceAssociatoCantiere", indiceCantiere},
                               {"Descrizione", QStringLiteral("Intervento N° %1 del %2").arg(i.numero, i.data)},
                               {"PrezzoTotale", core::importo(i.prezzo)},
                               {"Tipo", TipoInterventiAssociati},
                               {"RigaTemporanea", 1}});
    // Descriptions compare without case, as the field does: "mario rossi" and
    // "Mario Rossi" make one line.
    const QString gruppi = riepilogativa ? QStringLiteral("Tipo") : QStringLiteral("Descrizione, Tipo");
    QList<Stampe::RigaStampaCantieri> righe;
    // first() keeps one UM per group, so rows of one group with different units print under a
    // single one. Two rows with the same description and kind, of quantity 3 and 2, give one line
    // of 5.
    db.scorri(QStringLiteral("SELECT first(Descrizione), first(UM), sum(Qta), sum(PrezzoTotale), first(Tipo) "
                             "FROM TabellaAssociataCantieri WHERE IndiceAssociatoCantiere = ? AND Tipo <> ? "
                             "GROUP BY %1 ORDER BY Tipo, Descrizione")
                  .arg(gruppi),
              {indiceCantiere, TipoIntestazione}, [&](const db::RigaCorrente &r) {
                  Stampe::RigaStampaCantieri riga;
                  riga.indiceRif = indiceCantiere;
                  // A summary line covers many descriptions, so naming one of them would mislead.
                  riga.descrizione = riepilogativa ? QVariant() : QVariant(r.testo(0));
                  riga.um = r.isNull(1) ? QVariant() : QVariant(r.testo(1));
                  // Supplier invoices and linked calls have no quantity: their sum is Null.
                  if (!r.isNull(2))
                      riga.qta = r.numero(2);
                  riga.prezzo = core::importo(FormattaValuta(r.numero(3)));
                  riga.tipo = r.testo(4);
                  righe << riga;
              });
    Stampe::scriviStampaCantieri(righe, db);
    t.conferma();
}

} // namespace cantieri
