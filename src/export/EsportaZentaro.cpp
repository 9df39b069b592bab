/*
 * Builds the list of documents that can go to Zentaro, writes one customer's import file and marks
 * the documents as invoiced. An export run finds the folder with cartellaImportazione, reads the
 * customer with datiCliente, writes with scriviImportazione and only then calls segnaFatturati,
 * which does not check that a file exists. Nothing is kept between calls: the caller holds the
 * customer and the document list and hands the same list to both steps.
 */
#include "export/EsportaZentaro.h"

#include "configurazioni/Zentaro.h"
#include "record/CondizioniSql.h"
#include "core/Percorsi.h"
#include "record/Routines.h"
#include "database/Database.h"
#include "platform/FileIni.h"

#include <QDate>
#include <QDir>

namespace zentaroexport {

const std::vector<griglie::Colonna> &colonneElenco()
{
    // The order is shared by position with e.campi and e.formati in elenco and with the window's
    // column numbers; a column added or moved here must change in all of them.
    static const std::vector<griglie::Colonna> colonne = {
        {QString(), 0},
        {QStringLiteral("Nro"), 600, griglie::numeroPiuLargo()},
        {QStringLiteral("Data"), 1100, griglie::dataPiuLarga()},
        {QStringLiteral("Cliente"), 4000},
        {QStringLiteral("Stato"), 1000},
        {QStringLiteral("Prezzo"), 1200, griglie::importoPiuLargo()},
        {QStringLiteral("Saldato"), 1000, QStringLiteral("Non Saldato")},
        {QStringLiteral("--X--"), 450},
    };
    return colonne;
}

griglie::Elenco elenco(const Filtri &f)
{
    const bool interventi = f.tipo == Interventi;
    const QString numero = interventi ? QStringLiteral("NumeroIntervento") : QStringLiteral("NumeroRiparazione");
    griglie::Elenco e;
    e.campi = QStringLiteral("Indice, ") + numero + QStringLiteral(", Data, Cliente, Stato, PrezzoDocumento, Saldato, Vuoto");
    e.chiave = QStringLiteral("Indice");
    e.tabelle = interventi ? QStringLiteral("FROM TabellaInterventi") : QStringLiteral("FROM TabellaRiparazioni");
    // The key's condition leaves the choice of index to the filters and the order.
    QString condizioni = QStringLiteral("WHERE +Indice > 0");
    // The customer's value must be bound before the period's, as the "?" marks are filled in
    // order.
    if (!f.cliente.isEmpty()) {
        condizioni += QStringLiteral(" AND Cliente = ? COLLATE FOLD");
        e.valori << f.cliente;
    }
    core::condizionePeriodo(condizioni, e.valori, QStringLiteral("Data"), f.dal, f.al);
    e.condizioni = condizioni;
    // Equal numbers newest first, as the number's index gives them. A period reads its own
    // days by the date's index and sorts those: walking the numbers for a few days' rows
    // would read the whole archive when the period holds less than a screen.
    const bool periodo = e.valori.size() > (f.cliente.isEmpty() ? 0 : 1);
    e.ordine = QStringLiteral("ORDER BY ") + (periodo ? QStringLiteral("+") : QString()) + numero
               + QStringLiteral(" DESC, Indice DESC");
    e.formati.resize(8);
    e.formati[5] = griglie::formatoValuta();
    e.formati[7] = [](std::string &, const db::RigaCorrente &, int) {};   // the tick starts empty
    return e;
}

// Indice is the contact's key; when no row has it the callback does not run and all six texts stay
// empty, which the window reads as no customer chosen.
Cliente datiCliente(db::Database &d, qint64 indice)
{
    Cliente c;
    d.scorri(QStringLiteral("SELECT RagSociale, Indirizzo, Cap, Citta, Provincia, Piva FROM TabellaContatti WHERE Indice = ?"),
             {indice}, [&](const db::RigaCorrente &r) {
                 c = {r.testo(0), r.testo(1), r.testo(2), r.testo(3), r.testo(4), r.testo(5)};
                 return false;
             });
    return c;
}

QString nomeFileImportazione(const QString &ragSociale)
{
    return Percorsi::nomeFileSicuro(ragSociale) + QStringLiteral(".ini");
}

// messaggio is set only on failure, so callers test the returned path. Three things can fail in
// turn: reading Zentaro's configuration, finding its archive folder and creating the import folder
// in it.
QString cartellaImportazione(QString &messaggio)
{
    zentaro::PathArc riga;
    QString errore;
    const QString cercato = zentaro::fileConfigurazione();
    if (!zentaro::leggiPathArc(riga, errore)) {
        messaggio = QStringLiteral("CARTELLA DI ZENTARO NON TROVATA: ") + cercato + QStringLiteral(" (") + errore + u')';
        return {};
    }
    const QString windows = riga.percorso.toString().isEmpty() ? QStringLiteral("c:\\programmi\\zentaro") : riga.percorso.toString();
    const QString archivio = Percorsi::trova(windows);
    // The archive folder must already exist. Without this check mkpath would create the whole path
    // below, and a wrong setting would pass as a working folder.
    if (archivio.isEmpty() || !QDir(archivio).exists()) {
        messaggio = QStringLiteral("CARTELLA DI ZENTARO NON TROVATA: ") + windows;
        return {};
    }
    const QString importazione = QDir(archivio).filePath(QStringLiteral("BrevantoImport"));
    // mkpath also succeeds when the folder is already there, so later exports pass through the
    // same step.
    if (!QDir().mkpath(importazione)) {
        messaggio = QStringLiteral("CARTELLA DI ZENTARO NON TROVATA: ") + importazione;
        return {};
    }
    return importazione;
}

QString fileImportazione(const QString &cartella, const QString &ragSociale)
{
    // The window measures the name on this path and scriviImportazione writes to it, so both must
    // keep using this function. The name depends on the business name alone: a second export for a
    // customer has the same target.
    return QDir(cartella).filePath(nomeFileImportazione(ragSociale));
}

QString scriviImportazione(const QString &cartella, const Cliente &c, const QList<Documento> &documenti)
{
    QList<FileIni::Sezione> sezioni{{QStringLiteral("Testata"),
                                     {{QStringLiteral("RagioneSociale"), c.ragSociale},
                                      {QStringLiteral("Indirizzo"), c.indirizzo},
                                      {QStringLiteral("Cap"), c.cap},
                                      {QStringLiteral("Comune"), c.citta},
                                      {QStringLiteral("Provincia"), c.provincia},
                                      {QStringLiteral("Piva"), c.piva}}}};
    // Document sections are named by position from 1, not by document number: two documents give
    // "1" and "2" after "Testata". With no documents the file holds the customer's section alone.
    for (int n = 0; n < documenti.size(); ++n) {
        const Documento &d = documenti[n];
        sezioni.append({QString::number(n + 1),
                        {{QStringLiteral("Tipo"), d.tipo},
                         {QStringLiteral("Numero"), d.numero},
                         {QStringLiteral("Data"), d.data},
                         {QStringLiteral("Prezzo"), d.prezzo}}});
    }
    QString errore;
    // An empty return means success, so a failure that brings no text of its own must still be
    // given one.
    if (!FileIni::scriviFileWindows(fileImportazione(cartella, c.ragSociale), sezioni, &errore))
        return errore.isEmpty() ? QStringLiteral("scrittura non riuscita") : errore;
    return {};
}

void segnaFatturati(db::Database &d, const QList<Documento> &documenti)
{
    // conferma comes after the last update: if a statement throws, it is not reached. The type of
    // each document picks the table, because an Indice identifies a row only within its own table.
    db::Transazione t(d);
    for (const Documento &doc : documenti)
        d.esegui(doc.tipo == QLatin1String("Intervento")
                     ? QStringLiteral("UPDATE TabellaInterventi SET Fatturato = 1 WHERE Indice = ?")
                     : QStringLiteral("UPDATE TabellaRiparazioni SET Fatturato = 1 WHERE Indice = ?"),
                 {doc.indice});
    t.conferma();
}

} // namespace zentaroexport
