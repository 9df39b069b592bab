/*
 * Reads a repair's state, number and parts from the archive by key and turns them into a request
 * for Stampe::stampa. The whole read sits in one Archivio::tenta step that hands its results out
 * through locals, so the template is chosen and printed after the archive has answered. A failed
 * read and a failed print give the same result, NonStampata.
 */
#include "riparazioni/StampaRicevuta.h"

#include "core/Archivio.h"
#include "riparazioni/Riparazione.h"

namespace riparazioni {

QString sceltaModelloRicevuta(const QString &statoRegistrato, bool esistonoArticoli, bool conPrezzi)
{
    // The match is case-sensitive: "in corso", or the empty text of a Null state, falls through to
    // the exit receipts.
    if (statoRegistrato == QLatin1String("In Corso"))
        return QStringLiteral("ricevuta");
    // Tested before the prices, so without parts conPrezzi changes nothing.
    if (!esistonoArticoli)
        return QStringLiteral("ricevutasenzaarticoli2");
    return conPrezzi ? QStringLiteral("ricevuta2ConPrezzi") : QStringLiteral("ricevuta2");
}

bool esistenzaArticoli(db::Database &db, qint64 indice)
{
    return db
        .scalare("SELECT 1 FROM TabellaMovimentiArticoli WHERE IndiceAssociatoMovimento = ? AND Tipo = ? LIMIT 1",
                 {indice, QString::fromLatin1(TipoRiparazione)})
        .isValid();
}

EsitoRicevuta stampaRicevuta(qint64 indice, bool conAnteprima, bool conPrezzi)
{
    if (indice == 0)
        return EsitoRicevuta::NonRegistrata;
    bool registrata = false;
    QString stato;
    QString numero;
    bool articoli = false;
    if (!Archivio::tenta([&] {
            db::Database &db = Archivio::apri();
            // COALESCE turns a Null state into empty text, so an invalid value can only mean that
            // no row has this key.
            const QVariant s = db.scalare("SELECT COALESCE(Stato, '') FROM TabellaRiparazioni WHERE Indice = ?",
                                          {indice});
            registrata = s.isValid();
            stato = s.toString();
            articoli = registrata && esistenzaArticoli(db, indice);
            if (registrata)
                numero = db.scalare("SELECT NumeroRiparazione FROM TabellaRiparazioni WHERE Indice = ?", {indice}).toString();
        }))
        return EsitoRicevuta::NonStampata;
    if (!registrata)
        return EsitoRicevuta::NonRegistrata;

    Stampe::Richiesta r;
    r.nomeBase = sceltaModelloRicevuta(stato, articoli, conPrezzi);
    // The entry receipt has no personalised variant.
    r.personalizzabile = r.nomeBase != QLatin1String("ricevuta");
    r.selezione = {{QStringLiteral("tabellariparazioni.indice"), report::Operatore::Uguale, indice}};
    r.destinazione = conAnteprima ? report::Destinazione::Anteprima : report::Destinazione::Stampante;
    r.numero = numero;
    return Stampe::stampa(r) == Stampe::Esito::Stampato ? EsitoRicevuta::Stampata : EsitoRicevuta::NonStampata;
}

} // namespace riparazioni
