#include "core/StampaReport.h"

#include "core/Archivio.h"
#include "core/Globali.h"
#include "record/RigheStampa.h"
#include "core/StampanteDocumenti.h"
#include "platform/Dialoghi.h"
#include "platform/Stampanti.h"

namespace Stampe {

namespace {

// The printer's heading, then what failed: where to choose a printer and the way through
// the preview when there is none to use (the service down included), else the cause,
// which names the printer.
QString messaggioStampante(const report::ErroreReport &e)
{
    if (e.nessunaStampante())
        return MessaggioStampante + QLatin1Char('\n') + Stampanti::doveSceglierla(e.stampante()) + QLatin1Char('\n')
               + ViaAnteprima;
    return e.descrizione().isEmpty() ? MessaggioStampante : MessaggioStampante + QLatin1Char('\n') + e.descrizione();
}

void avvisa(const report::ErroreReport &e)
{
    Dialoghi::messaggio(e.numero() == report::ErroreStampante ? messaggioStampante(e) : e.descrizione(),
                        Dialoghi::Icona::Critico);
}

void esegui(const Richiesta &richiesta, const QString &nomeFile, const QString &fileDati)
{
    report::Report report;
    if (!Globali::PercorsoProgramma.isEmpty())
        report.impostaCartellaProgramma(Globali::PercorsoProgramma);
    report.impostaTemplate(nomeFile);
    report.impostaFileDati(fileDati);
    report.impostaSelezione(richiesta.selezione);
    report.impostaParametro(richiesta.parametro, richiesta.valoreParametro);
    report.impostaStampante(core::stampanteDocumentiTrovata() ? core::stampanteDocumenti().nome : QString());
    report.impostaDestinazione(richiesta.destinazione, richiesta.filePdf);
    report.impostaNumeroDocumento(richiesta.numero);
    // A print made from the preview tells its failure as this one does.
    if (richiesta.erroriSilenziosi)
        report.impostaAvviso([](const report::ErroreReport &) {});
    else
        report.impostaAvviso(avvisa);
    Archivio::riprovaSeBloccato([&] { report.stampa(); });
}

} // namespace

bool personalizzazioneValida(const QString &p)
{
    return !p.isEmpty() && !p.contains(QLatin1Char('/')) && !p.contains(QLatin1Char('\\'))
           && !p.contains(QLatin1String("..")) && !p.contains(QChar(0)) && !p.contains(QLatin1Char(':'));
}

QString nomeTemplate(const QString &nomeBase, const QString &personalizzazione)
{
    if (personalizzazioneValida(personalizzazione))
        return nomeBase + QLatin1Char('-') + personalizzazione + QStringLiteral(".rpt");
    return nomeBase + QStringLiteral(".rpt");
}

Esito stampa(const Richiesta &richiesta)
{
    const bool personalizzato = richiesta.personalizzabile && personalizzazioneValida(Globali::NomePersonalizzazione);
    try {
        // The templates read "Stampa": make it this connection's table even when the
        // window wrote no line.
        db::Database &db = Archivio::apri();
        Archivio::riprovaSeBloccato([&] { preparaTabelleStampa(db); });
        const QString fileDati = db.percorso();
        try {
            esegui(richiesta, nomeTemplate(richiesta.nomeBase, personalizzato ? Globali::NomePersonalizzazione : QString()),
                   fileDati);
        } catch (const report::ErroreReport &e) {
            if (!personalizzato || e.numero() != report::ErroreTemplate)
                throw;
            // Base names from now on, until the configuration is loaded again.
            Globali::NomePersonalizzazione.clear();
            esegui(richiesta, nomeTemplate(richiesta.nomeBase, QString()), fileDati);
        }
        return Esito::Stampato;
    } catch (const report::ErroreReport &e) {
        if (!richiesta.erroriSilenziosi)
            avvisa(e);
        return e.numero() == report::ErroreStampante ? Esito::ErroreStampante : Esito::Errore;
    } catch (const db::DbError &e) {
        if (!richiesta.erroriSilenziosi)
            Dialoghi::messaggio(e.descrizione(), Dialoghi::Icona::Critico);
        return Esito::Errore;
    }
}

} // namespace Stampe
