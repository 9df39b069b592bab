/*
 * Turns the service calls or repairs of one customer into a spreadsheet or a Windows-1252 text
 * file. sqlDocumenti builds the query, documenti runs it into plain records, and esportaFoglio or
 * esportaTesto writes those records to a path that nomeFile can compose. Both exports start with
 * controllaNome and answer with an Esito, which messaggioFine turns into the closing text. The
 * functions share no state, so the caller must pass the same type to the query and to the export.
 */
#include "export/EsportaDocumenti.h"

#include "record/CondizioniSql.h"
#include "core/Percorsi.h"
#include "record/Routines.h"
#include "database/Database.h"
#include "platform/FoglioDiCalcolo.h"
#include "platform/Windows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace esporta {

namespace {

// The match is exact and any other text counts as a repair: the plural "Interventi" used by the
// Zentaro list would select TabellaRiparazioni here.
bool interventi(const QString &tipo) { return tipo == Intervento; }

QString prefisso(const QString &tipo)
{
    return interventi(tipo) ? QStringLiteral("Int. N° ") : QStringLiteral("Rip. N° ");
}

QString numeroTesto(const QVariant &numero)
{
    // A NULL number gives an empty text instead of "0", so the cell of such a service call reads
    // "Int. N° " with nothing after it.
    return numero.isNull() ? QString() : QString::number(numero.toLongLong());
}

} // namespace

QStringList clienti(db::Database &d, const QString &tipo)
{
    QStringList nomi;
    const QString tabella = interventi(tipo) ? QStringLiteral("TabellaInterventi") : QStringLiteral("TabellaRiparazioni");
    d.scorri(QStringLiteral("SELECT Cliente FROM %1 GROUP BY Cliente ORDER BY Cliente").arg(tabella), {},
             [&](const db::RigaCorrente &r) { nomi << r.testo(0); });
    return nomi;
}

// Values are appended in the order of the "?" marks, customer first and period after, so valori
// must come in empty and a new condition must bind its value at its own place in the text.
QString sqlDocumenti(const Selezione &s, QVariantList &valori)
{
    QString sql = interventi(s.tipo)
        ? QStringLiteral("SELECT NumeroIntervento, Data, InterventoRichiesto, PrezzoDocumento FROM TabellaInterventi "
                         "WHERE Indice > 0")
        : QStringLiteral("SELECT NumeroRiparazione, Data, Riparazione, PrezzoDocumento FROM TabellaRiparazioni "
                         "WHERE Indice > 0");
    if (!s.cliente.isEmpty()) {
        sql += QStringLiteral(" AND Cliente = ? COLLATE FOLD");
        valori << s.cliente;
    }
    core::condizionePeriodo(sql, valori, QStringLiteral("Data"), s.dal, s.al);
    sql += interventi(s.tipo) ? QStringLiteral(" ORDER BY NumeroIntervento") : QStringLiteral(" ORDER BY NumeroRiparazione");
    return sql;
}

std::vector<Documento> documenti(db::Database &d, const Selezione &s)
{
    std::vector<Documento> elenco;
    QVariantList valori;
    const QString sql = sqlDocumenti(s, valori);
    d.scorri(sql, valori, [&](const db::RigaCorrente &r) {
        Documento doc;
        doc.numero = r.valore(0);
        // Only the ISO day is read: "2024-03-05 00:00:00" gives 5 March 2024. An empty or
        // malformed text gives an invalid date, which both exports leave blank.
        doc.data = QDate::fromString(r.testo(1).left(10), Qt::ISODate);
        doc.descrizione = r.testo(2);
        // A NULL price becomes 0 and is exported as 0, unlike the number, which stays null.
        doc.prezzo = r.valore(3).toDouble();
        elenco.push_back(std::move(doc));
    });
    return elenco;
}

QString nomeFile(const QString &cartella, const QString &cliente, const QString &estensione)
{
    // No separator is added here between the folder and the name.
    return Percorsi::reale(cartella) + Percorsi::nomeFileSicuro(cliente) + estensione;
}

QString controllaNome(const QString &file)
{
    // Said before anything is written: the file system's own error would blame a
    // missing file.
    return Percorsi::nomeTroppoLungo(file)
        ? QStringLiteral("ESPORTAZIONE NON RIUSCITA: il nome del file %1 è troppo lungo").arg(QDir::toNativeSeparators(file))
        : QString();
}

QString messaggioFine(const Esito &esito)
{
    const QString fine = QStringLiteral("PROCEDURA TERMINATA");
    if (esito.scritto.isEmpty())
        return fine;
    return fine + QLatin1Char('\n') + QDir::toNativeSeparators(QFileInfo(esito.scritto).absoluteFilePath());
}

Esito esportaFoglio(const std::vector<Documento> &documenti, const QString &tipo, const QString &modello,
                    const QString &file)
{
    if (const QString messaggio = controllaNome(file); !messaggio.isEmpty())
        return {false, messaggio, {}};
    FoglioDiCalcolo foglio;
    if (!foglio.apri(modello))
        return {false, foglio.erroreModello(NomeModello), {}};
    for (const Documento &d : documenti) {
        const QList<Cella> celle{{1, Cella::Testo, prefisso(tipo) + numeroTesto(d.numero)},
                                 {2, Cella::Data, d.data.isValid() ? QVariant(d.data) : QVariant()},
                                 {3, Cella::Testo, d.descrizione},
                                 // To the cent, as the sheet and its print show it.
                                 {4, Cella::Numero, ArrotondaMeta(d.prezzo, 2)}};
        if (!foglio.aggiungiRiga(celle))
            return {false, QStringLiteral("ESPORTAZIONE NON RIUSCITA: ") + foglio.errore(), {}};
    }
    // The target is named only here, after the last row: a row that is refused ends the export
    // before anything is saved under that name.
    if (!foglio.salvaCome(file))
        return {false, QStringLiteral("ESPORTAZIONE NON RIUSCITA: ") + foglio.errore(), {}};
    return {true, {}, file};
}

QStringList righeDescrizione(const QString &testo)
{
    // Any line break (CR LF, CR, or the LF our own text boxes store) counts as one.
    QString t = testo;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(u'\r', u'\n');
    QStringList righe;
    const qsizetype fine = t.size();
    qsizetype pos = 0;
    while (pos < fine) {
        qsizetype offset = 0;
        // Looks backwards from the 81st character for the last blank, line break or end of text in
        // reach. A blank in 75th place gives offset 75, and the line keeps that blank at its end.
        for (qsizetype k = 81; k >= 1; --k) {
            const qsizetype i = pos + k - 1;
            if (i >= fine || t[i] == u'\n' || t[i] == u' ') {
                offset = k;
                break;
            }
        }
        // No break in reach, or one only at the first character, cuts at 80: 100 letters without a
        // blank give lines of 80 and 20.
        if (offset <= 1)
            offset = 80;
        QString riga = t.mid(pos, offset);
        // A line break inside the stretch ends the line sooner. When it is the very first
        // character the line is empty, and the skip below is what moves pos on and lets the loop
        // end.
        if (const qsizetype a = riga.indexOf(u'\n'); a >= 0)
            riga.truncate(a);
        pos += riga.size();
        if (pos < fine && t[pos] == u'\n')
            ++pos;
        righe << riga;
    }
    return righe;
}

QString blocco(const QString &tipo, const Documento &d)
{
    const QString acapo = QStringLiteral("\r\n");
    // Gives for example "Intervento N° 12  del 05/03/2024", with two blanks before "del"; without
    // a valid date the header stops after "del ".
    QString b = tipo + QStringLiteral(" N° ") + numeroTesto(d.numero) + QStringLiteral(" ") + QStringLiteral(" del ")
                + (d.data.isValid() ? d.data.toString(QStringLiteral("dd/MM/yyyy")) : QString()) + acapo;
    for (const QString &riga : righeDescrizione(d.descrizione))
        b += riga + acapo;
    b += QStringLiteral("€  ") + FormattaValuta(d.prezzo) + acapo + acapo;
    return b;
}

Esito esportaTesto(const std::vector<Documento> &documenti, const QString &tipo, const QString &file)
{
    if (const QString messaggio = controllaNome(file); !messaggio.isEmpty())
        return {false, messaggio, {}};
    // An empty selection counts as a success with scritto left empty, so messaggioFine names no
    // file.
    if (documenti.empty()) {
        QFile::remove(file);
        return {true, {}, {}};
    }
    QString testo;
    for (const Documento &d : documenti)
        testo += blocco(tipo, d);
    // QSaveFile replaces the target only at commit, so a failed write leaves an earlier export as
    // it was.
    QSaveFile uscita(file);
    if (!uscita.open(QIODevice::WriteOnly) || uscita.write(Windows1252::codifica(testo)) < 0 || !uscita.commit())
        return {false, QStringLiteral("ESPORTAZIONE NON RIUSCITA: impossibile scrivere il file %1 (%2)")
                           .arg(QDir::toNativeSeparators(file), uscita.errorString()), {}};
    return {true, {}, file};
}

} // namespace esporta
