#pragma once
// What becomes of an error that ends a step: one text on screen, or a line in the
// log file beside the program where the step should fail quietly.
//
// A window's handler never catches a database error itself; it runs the step through
// Archivio::tenta (core/Archivio.h), which shows or logs and says whether it worked:
//
//     if (!Archivio::tenta([&] { scheda = carica(archivio(), chiave); })) return;
//     Archivio::tenta([&] { salva(archivio(), scheda); }, tr("Non e' stato possibile registrare la riga: "));
//     Archivio::tentaInSilenzio([&] { riempiElenco(); });     // logged, nothing shown
//
// Whatever else escapes (a Form_Load, a Form_Activate, a handler) is caught by Finestre
// and by Applicazione (main's QApplication), shown with erroreImprevisto's text and
// logged; the program stays up.

#include "database/Database.h"

#include <QApplication>
#include <QString>

namespace Errori {

// Shown before the text of an error no step expected.
inline constexpr const char *TestoImprevisto = "Si e' verificato un errore imprevisto: ";

// The one text of a database error: the engine's description after `premessa`.
QString testo(const db::DbError &e, const QString &premessa = {});
// Shows it with the critical icon.
void mostra(const db::DbError &e, const QString &premessa = {});

// Appends a line (time, active window, engine number, text) to fileRegistro(); past
// DimensioneMassima the file moves to "<file>.1", replacing the older one.
void annota(int numero, const QString &descrizione);
void annota(const db::DbError &e);
QString fileRegistro();   // <program folder>/Brevanto.log
inline constexpr qint64 DimensioneMassima = 1024 * 1024;

// Inside a catch block: shows and logs the exception being handled, whatever it is.
// `dove` names the step (a window's load, a handler) in the log.
void gestisciCorrente(const QString &dove) noexcept;
// The same, logged only: for a step that goes on silently after a failure. The line
// keeps the engine's number and words. With taceArchivioMancante a missing archive or
// table is not logged: a step the start runs before it creates the archive.
void annotaCorrente(const QString &dove, bool taceArchivioMancante = false) noexcept;

} // namespace Errori

// The program's QApplication: an exception escaping an event handler (a click, a key,
// a timer) is shown and logged instead of ending the program.
class Applicazione : public QApplication {
public:
    Applicazione(int &argc, char **argv);
    bool notify(QObject *destinatario, QEvent *evento) override;
};
