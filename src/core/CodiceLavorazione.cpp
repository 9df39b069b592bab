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
        destinazione->setPlainText(destinazione->toPlainText() + descrizione);
        codice->clear();
        destinazione->setFocus();
        destinazione->moveCursor(QTextCursor::End);
    });
}

} // namespace CodiceLavorazione
