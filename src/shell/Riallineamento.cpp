// Re-alignment: the archive rebuilt with today's schema and filled from a copy of it.

#include "shell/Manutenzione.h"
#include "shell/ManutenzioneComune.h"
#include "shell/DatiManutenzione.h"

#include "configurazioni/F_Configurazioni.h"
#include "core/Archivio.h"
#include "core/Errori.h"
#include "record/Routines.h"
#include "database/Database.h"
#include "platform/Dialoghi.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace Manutenzione {

using namespace comune;

namespace {

using Dialoghi::Icona;

const char *const TestoAllineamentoFallito = "OTTIMIZZAZIONE NON EFFETTUATA,RIAVVIARE IL PROGRAMMA E RIPROVARE";

// The old file left attached after the copy is written down; the re-alignment goes on.
void annotaDistacco(const db::DbError &e)
{
    Errori::annota(e.numero(), QStringLiteral("CopiaTabelle: ") + e.descrizione());
}

} // namespace

// The name is fourteen digits, year down to second, plus .mdb, so copies sort by time. Two runs
// within the same second would share a name, which is why Allinea clears an existing file first.
QString NomeCopiaAllineamento(const QDateTime &momento)
{
    return momento.toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".mdb");
}

// Fills a new file from the copy, then swaps it in for the archive. A failure while building
// throws before the connection is closed and the archive replaced. The returned list names what
// could not be copied; a non-empty list does not stop the swap, so the caller must report it.
QStringList Riallinea(const QString &copia)
{
    EsclusivaObbligata esclusiva;
    const QString archivio = percorsoArchivio();
    rimuoviAvanzi(archivio);
    // Built beside the database and put in its place in one step: until then the
    // database stays whole where it is.
    const QString nuovo = archivio + QStringLiteral(".allineamento");
    AttesaLavoro attesa(QString::fromUtf8(TestoAllineamentoInCorso));
    QStringList mancate = aParte([&] { return datiManutenzione::costruisciAllineato(nuovo, copia, annotaDistacco); });
    passo(Passo::NuovoArchivioPronto);
    // The connection is closed only now, with the new file ready, because the file under it is
    // about to be replaced. From here both the normal path and the handler below must call
    // riapri().
    db::Database::istanza().chiudi();
    try {
        aParte([&] { sostituisci(nuovo, archivio); });
    } catch (const std::runtime_error &) {
        // A failed swap drops the built file and reopens the archive before rethrowing, so Allinea
        // can show its message with a connection in place.
        QFile::remove(nuovo);
        riapri();
        throw;
    }
    riapri();
    return mancate;
}

void Allinea()
{
    const QString copia = nelProgramma(NomeCopiaAllineamento(QDateTime::currentDateTime()));
    const QString archivio = percorsoArchivio();
    if (!QFileInfo::exists(archivio)) {
        Dialoghi::messaggio(QStringLiteral("ARCHIVIO NON TROVATO"), Icona::Critico);
        return;
    }
    const auto parola = Dialoghi::input(QStringLiteral("PRIMA DELL'OPERAZIONE EFFETUARE IL BACKUP. PER CONTINUARE DIGITARE: confermo"));
    // The match is exact: "Confermo" or a trailing space ends the operation without a message,
    // just as cancelling does.
    if (!parola.confermato || parola.testo != QLatin1String("confermo"))
        return;
    // Held until the function returns, so it spans the copy, the rebuild and the schema run.
    Esclusiva esclusiva;
    if (!esclusiva.presa) {
        Dialoghi::messaggio(QString::fromLatin1(TestoAllineamentoFallito), Icona::Critico);
        return;
    }
    try {
        // An old file that cannot be removed takes the same exit as a failed copy; the handler
        // shows its fixed text, not "copia".
        if (QFileInfo::exists(copia) && !QFile::remove(copia))
            throw std::runtime_error("copia");
        const QString aperto = Archivio::apri().percorso();
        AttesaLavoro attesa(QString::fromUtf8(TestoAllineamentoInCorso));
        Archivio::riprovaSeBloccato([&] { copiaArchivio(aperto, copia); });
    } catch (const std::exception &) {
        Dialoghi::messaggio(QString::fromLatin1(TestoAllineamentoFallito), Icona::Critico);
        return;
    }
    QStringList mancate;
    try {
        // From here on the copy is never deleted, whatever the outcome.
        mancate = Riallinea(copia);
    } catch (const db::DbError &e) {
        Dialoghi::messaggio(QStringLiteral("ALLINEAMENTO NON RIUSCITO: ") + e.descrizione()
                                + QStringLiteral("\rL'ARCHIVIO NON E' STATO MODIFICATO; UNA COPIA E' IN: ") + copia,
                            Icona::Critico);
        return;
    } catch (const std::runtime_error &e) {
        Dialoghi::messaggio(QStringLiteral("ALLINEAMENTO NON RIUSCITO: ") + QString::fromLocal8Bit(e.what())
                                + QStringLiteral("\rL'ARCHIVIO NON E' STATO MODIFICATO; UNA COPIA E' IN: ") + copia,
                            Icona::Critico);
        return;
    }
    // The run closes the main window and writes its log, as after every re-alignment.
    F_Configurazioni::eseguiCreazioneArchivi();
    // The archive has already been replaced at this point, so the copy is where the skipped data
    // can still be found.
    if (!mancate.isEmpty()) {
        Dialoghi::messaggio(QStringLiteral("ATTENZIONE: ALCUNI DATI NON SONO STATI COPIATI (") + mancate.join(QStringLiteral(", "))
                                + QStringLiteral(").\rTUTTI I DATI SONO CONSERVATI IN: ") + copia,
                            Icona::Critico);
        return;
    }
    Dialoghi::messaggio(QStringLiteral("OTTIMIZZAZIONE EFFETTUATA"), Icona::Informazione);
}

} // namespace Manutenzione
