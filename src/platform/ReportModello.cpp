/*
 * Reads the header of a template into an Intestazione and holds the patterns that define a
 * placeholder and a field name. leggiIntestazione() first joins continued lines, then takes each
 * as a key and a value; for a query it also works out the parent from the placeholders in its SQL.
 * The code that binds the values later uses the same segnaposto(), so both steps agree on what a
 * placeholder is. The first invalid line throws through erroreTemplate().
 */
#include "platform/ReportModello.h"

#include "platform/Report.h"

#include <QStringList>

namespace report::interno {

const QRegularExpression &segnaposto()
{
    // Group 1 is the word before the dot, group 2 the one after; "{selezione}" leaves group 2
    // empty, and callers tell the forms apart by that.
    static const QRegularExpression re(QStringLiteral(R"(\{([A-Za-z_][A-Za-z0-9_]*)(?:\.([A-Za-z_][A-Za-z0-9_]*))?\})"));
    return re;
}

bool identificatoreValido(const QString &campo)
{
    static const QRegularExpression re(QStringLiteral(R"(^[A-Za-z_][A-Za-z0-9_]*(\.[A-Za-z_][A-Za-z0-9_]*)?$)"));
    return re.match(campo).hasMatch();
}

[[noreturn]] void erroreTemplate(const QString &testo)
{
    // Number 0, as ErroreTemplate is kept for a file that cannot be found or opened.
    throw ErroreReport(0, testo);
}

// The header is an HTML comment at the top of the file: "<!--report", lines of
// "chiave: valore" (a line starting with blanks continues the one before), "-->".
Intestazione leggiIntestazione(QString &testo)
{
    Intestazione intestazione;
    int inizio = 0;
    while (inizio < testo.size() && (testo[inizio].isSpace() || testo[inizio] == QChar(0xFEFF)))
        ++inizio;
    // Without a header the text stays whole and the defaults apply: A4, upright, 12 mm, no
    // queries.
    if (!testo.mid(inizio, 10).startsWith(QLatin1String("<!--report"), Qt::CaseInsensitive))
        return intestazione;
    // The first "-->" ends the header, even inside a query.
    const int fine = testo.indexOf(QLatin1String("-->"), inizio);
    if (fine < 0)
        erroreTemplate(QStringLiteral("Intestazione del modello di stampa non chiusa (manca \"-->\")"));
    const QString blocco = testo.mid(inizio + 10, fine - inizio - 10);
    testo = testo.mid(fine + 3);

    QStringList righe;
    for (const QString &riga : blocco.split(QLatin1Char('\n'))) {
        QString r = riga;
        r.remove(QLatin1Char('\r'));
        if (r.trimmed().isEmpty() || r.trimmed().startsWith(QLatin1Char('#')))
            continue;
        // A continued line is joined with one space, so a query becomes a single line and an SQL
        // "--" comment would swallow the rest of it. Skipped lines do not end a continuation.
        if ((r[0] == QLatin1Char(' ') || r[0] == QLatin1Char('\t')) && !righe.isEmpty())
            righe.last() += QLatin1Char(' ') + r.trimmed();
        else
            righe << r.trimmed();
    }

    for (const QString &riga : std::as_const(righe)) {
        // Only the first colon divides, so a value may hold others.
        const int dp = riga.indexOf(QLatin1Char(':'));
        if (dp <= 0)
            erroreTemplate(QStringLiteral("Riga dell'intestazione non valida: %1").arg(riga));
        const QString chiave = riga.left(dp).trimmed().toLower();
        const QString valore = riga.mid(dp + 1).trimmed();
        if (chiave.startsWith(QLatin1String("query ")) || chiave.startsWith(QLatin1String("riga "))) {
            Query q;
            q.singola = chiave.startsWith(QLatin1String("riga "));
            q.nome = riga.left(dp).trimmed().mid(q.singola ? 5 : 6).trimmed(); // keep the author's case
            q.sql = valore;
            if (!identificatoreValido(q.nome) || q.nome.contains(QLatin1Char('.')))
                erroreTemplate(QStringLiteral("Nome di query non valido: %1").arg(q.nome));
            auto it = segnaposto().globalMatch(q.sql);
            while (it.hasNext()) {
                const auto m = it.next();
                const QString riferito = m.captured(1);
                // These need no parent; esegui() rejects an unknown single word when the query
                // runs.
                if (m.captured(2).isEmpty() || riferito.compare(QLatin1String("parametro"), Qt::CaseInsensitive) == 0)
                    continue;
                bool noto = false;
                // Only queries already read are in the list, so a parent must stand above its
                // child.
                for (const Query &prima : intestazione.query)
                    noto = noto || prima.nome == riferito;
                if (!noto)
                    erroreTemplate(QStringLiteral("La query %1 si riferisce a %2, che non la precede").arg(q.nome, riferito));
                // A query runs for the rows of one parent; naming the same parent again is fine.
                if (!q.genitore.isEmpty() && q.genitore != riferito)
                    erroreTemplate(QStringLiteral("La query %1 si riferisce a due query diverse").arg(q.nome));
                q.genitore = riferito;
            }
            intestazione.query.push_back(q);
        } else if (chiave == QLatin1String("titolo")) {
            intestazione.titolo = valore;
        } else if (chiave == QLatin1String("pagina")) {
            const QString p = valore.toUpper();
            if (p == QLatin1String("A4")) intestazione.pagina = QPageSize::A4;
            else if (p == QLatin1String("A5")) intestazione.pagina = QPageSize::A5;
            else if (p == QLatin1String("A3")) intestazione.pagina = QPageSize::A3;
            else if (p == QLatin1String("LETTER")) intestazione.pagina = QPageSize::Letter;
            else erroreTemplate(QStringLiteral("Formato di pagina sconosciuto: %1").arg(valore));
        } else if (chiave == QLatin1String("orientamento")) {
            const QString o = valore.toLower();
            if (o == QLatin1String("verticale")) intestazione.orientamento = QPageLayout::Portrait;
            else if (o == QLatin1String("orizzontale")) intestazione.orientamento = QPageLayout::Landscape;
            else erroreTemplate(QStringLiteral("Orientamento sconosciuto: %1").arg(valore));
        } else if (chiave == QLatin1String("margini")) {
            bool ok = false;
            const double mm = valore.toDouble(&ok);
            if (!ok || mm < 0 || mm > 60)
                erroreTemplate(QStringLiteral("Margini non validi: %1").arg(valore));
            intestazione.margini = mm;
        } else if (chiave == QLatin1String("piede")) {
            intestazione.piede = valore;
        } else {
            // An unknown key stops the print, so a misspelt one does not go unnoticed.
            erroreTemplate(QStringLiteral("Chiave sconosciuta nell'intestazione: %1").arg(riga.left(dp).trimmed()));
        }
    }
    return intestazione;
}

} // namespace report::interno
