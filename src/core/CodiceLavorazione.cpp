/*
 * Gives a code box a key handler that looks up the typed code on Enter and adds its stored
 * description to the end of a work text.
 */
#include "core/CodiceLavorazione.h"

#include "core/Eventi.h"
#include "core/Tecnici.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace CodiceLavorazione {

void collega(QLineEdit *codice, QPlainTextEdit *destinazione, const QString &tipoLavorazione)
{
    codice->setToolTip(QStringLiteral("CODICE LAVORAZIONE"));
    Eventi::keyPress(codice, [codice, destinazione, tipoLavorazione](int &tasto) {
        if (tasto != Eventi::Invio || codice->text().isEmpty())
            return;
        tasto = 0;
        const QString descrizione = DescrizioneLavorazione(codice->text(), tipoLavorazione);
        if (descrizione.isEmpty())
            return;
        // A description never runs into the word before it.
        QString testo = destinazione->toPlainText();
        // "Pulizia" and "filtro" join as "Pulizia filtro"; a text that ends in a line break gets
        // no extra blank.
        if (!testo.isEmpty() && !testo.back().isSpace() && !descrizione.front().isSpace())
            testo += QLatin1Char(' ');
        destinazione->setPlainText(testo + descrizione);
        codice->clear();
        destinazione->setFocus();
        // setPlainText leaves the caret at the start, so it is moved for typing to go on.
        destinazione->moveCursor(QTextCursor::End);
    });
}

} // namespace CodiceLavorazione
