#include "core/StampaReport.h"

#include "core/StampaRighe.h"

#include <QMessageBox>

namespace Stampe {

namespace {

std::function<void(const QString &)> &messaggioCorrente()
{
    static std::function<void(const QString &)> messaggio;
    return messaggio;
}

void mostra(const QString &testo)
{
    if (messaggioCorrente()) {
        messaggioCorrente()(testo);
        return;
    }
    QMessageBox::critical(nullptr, QString(), testo);
}

void esegui(const Richiesta &richiesta, const QString &nomeFile)
{
    const Ambiente &amb = ambiente();
    report::Report report;
    if (!amb.cartellaProgramma.isEmpty())
        report.impostaCartellaProgramma(amb.cartellaProgramma);
    report.impostaTemplate(nomeFile);
    report.impostaFileDati(amb.percorsoArchivio);
    report.impostaSelezione(richiesta.selezione);
    report.impostaParametro(richiesta.parametro, richiesta.valoreParametro);
    report.impostaStampante(amb.stampanteDocumentiTrovata ? amb.nomeStampanteDocumenti : QString());
    report.impostaDestinazione(richiesta.destinazione, richiesta.filePdf);
    report.stampa();
}

} // namespace

Ambiente &ambiente()
{
    static Ambiente a;
    return a;
}

void impostaMessaggio(std::function<void(const QString &)> messaggio)
{
    messaggioCorrente() = std::move(messaggio);
}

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
    Ambiente &amb = ambiente();
    const bool personalizzato = richiesta.personalizzabile && personalizzazioneValida(amb.nomePersonalizzazione);
    try {
        // The templates read "Stampa": make sure it is this connection's table even
        // when the window wrote no line.
        if (db::Database::istanza().aperto())
            preparaTabelleStampa();
        try {
            esegui(richiesta, personalizzato ? nomeTemplate(richiesta.nomeBase, amb.nomePersonalizzazione)
                                             : nomeTemplate(richiesta.nomeBase, QString()));
        } catch (const report::ErroreReport &e) {
            if (!personalizzato || e.numero() != report::ErroreTemplate)
                throw;
            // Base names from now on, until the configuration is loaded again.
            amb.nomePersonalizzazione.clear();
            esegui(richiesta, nomeTemplate(richiesta.nomeBase, QString()));
        }
        return Esito::Stampato;
    } catch (const report::ErroreReport &e) {
        const bool stampante = e.numero() == report::ErroreStampante;
        if (!richiesta.erroriSilenziosi)
            mostra(stampante ? MessaggioStampante : e.descrizione());
        return stampante ? Esito::ErroreStampante : Esito::Errore;
    } catch (const db::DbError &e) {
        if (!richiesta.erroriSilenziosi)
            mostra(e.descrizione());
        return Esito::Errore;
    }
}

} // namespace Stampe
