/*
 * Gives the settings window its password check, program end, logo store and printer lookup in one
 * of two builds. If the compiler finds the core's password header, each call is passed to the
 * core; otherwise the second branch does the work with the Configurazioni table, Qt and Finestre.
 * Apart from the logo and the printer list, results are left in Globali, where the caller reads
 * them after the call. The database reads and writes of the second branch go through
 * Archivio::riprovaSeBloccato and let no std::exception out.
 */
#include "configurazioni/Ponte.h"

#include "core/Archivio.h"
#include "core/Globali.h"

#if __has_include("core/ChiediPassword.h")
#include "core/ChiediPassword.h"
#include "core/ImmaginiDatabase.h"
#include "core/Programma.h"
#include "core/StampanteDocumenti.h"
#include "platform/Stampanti.h"
#define BREVANTO_SERVIZI_CORE 1
#else
#include "core/Finestre.h"
#include "core/Password.h"
#include <QCoreApplication>
#include <QFile>
#include <QPrinterInfo>
#endif

namespace ponte {

#if BREVANTO_SERVIZI_CORE

void chiediPassword() { ChiediPassword(); }

void terminaProgramma() { Programma::termina(); }

bool salvaLogo(const QString &file)
{
    return SalvaImmagineInDatabase(Globali::PercorsoArchivio, QStringLiteral("Configurazioni"),
                                   QStringLiteral("Logo"), file);
}

QStringList stampantiInstallate()
{
    QStringList nomi;
    for (const auto &s : Stampanti::installate())
        nomi << s.nome;
    return nomi;
}

void ricaricaStampanteDocumenti()
{
    LeggiStampanteDocumenti();
    Globali::StampanteDocumentiTrovata = ImpostaStampanteDocumenti();
}

#else

// Until the password window is in the core: no stored password passes, any other
// answer is a refusal.
void chiediPassword()
{
    // Set before the read because the catch below does nothing: a database that cannot be read
    // leaves the refusal standing.
    Globali::PasswordConfermata = false;
    try {
        const auto r = Archivio::riprovaSeBloccato([] {
            return Archivio::apri().query(QStringLiteral("SELECT Password FROM Configurazioni ORDER BY Indice LIMIT 1"));
        });
        Globali::PasswordConfermata = r.vuoto() || r.prima().testo(QStringLiteral("Password")).isEmpty();
    } catch (const std::exception &) {
    }
}

void terminaProgramma()
{
    Finestre::scaricaTutte();
    // exit only tells Qt's event loop to stop and then returns, so the caller's remaining code
    // still runs.
    QCoreApplication::exit(0);
}

bool salvaLogo(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray byte = f.readAll();
    try {
        Archivio::riprovaSeBloccato([&] {
            auto &d = Archivio::apri();
            // Lookup and write share one transaction, so a retry after a lock finds nothing half
            // stored.
            db::Transazione t(d, true);
            const QVariant indice = d.scalare(QStringLiteral("SELECT Indice FROM Configurazioni ORDER BY Indice LIMIT 1"));
            if (indice.isValid())
                d.esegui(QStringLiteral("UPDATE Configurazioni SET Logo = ? WHERE Indice = ?"), {byte, indice});
            else
                d.esegui(QStringLiteral("INSERT INTO Configurazioni (Logo) VALUES (?)"), {byte});
            t.conferma();
            return 0;
        });
    } catch (const std::exception &) {
        return false;
    }
    return true;
}

QStringList stampantiInstallate() { return QPrinterInfo::availablePrinterNames(); }

void ricaricaStampanteDocumenti()
{
    try {
        const auto r = Archivio::riprovaSeBloccato([] {
            return Archivio::apri().query(
                QStringLiteral("SELECT prnDocs FROM Configurazioni WHERE Indice > 0 ORDER BY Indice LIMIT 1"));
        });
        // A failed read or an empty table keeps the name already in Globali, and the search below
        // goes on with that one.
        if (!r.vuoto())
            Globali::NomeStampanteDocumenti = r.prima().testo(QStringLiteral("prnDocs"));
    } catch (const std::exception &) {
    }
    // Cleared before the search, so a printer removed since the last call is not still reported as
    // found.
    Globali::StampanteDocumentiTrovata = false;
    for (const QPrinterInfo &p : QPrinterInfo::availablePrinters())
        if (!Globali::NomeStampanteDocumenti.isEmpty() && p.printerName() == Globali::NomeStampanteDocumenti) {
            Globali::StampanteDocumenti = {p.printerName(), {}, {}};
            Globali::StampanteDocumentiTrovata = true;
        }
}

#endif

} // namespace ponte
