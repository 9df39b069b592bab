/*
 * Carries out the checks and small jobs around a program start: system formats, stray journals,
 * the archive's path, health and version, expired contracts, the information file and the updater.
 * ControlloGiornali belongs before the first opening of the archive, because it deals with
 * journals the engine would otherwise apply and records a fingerprint of each file.
 * testoArchivioDanneggiato later compares that fingerprint to tell whether the file is still
 * untouched. Some functions only return a text or a state for the caller to act on, others show
 * their own dialogs. Optional steps note their errors and let the start go on, while DaAggiornare
 * and ConfigurazioneMancante pass them to the caller.
 */
#include "shell/Avviamento.h"
#include "shell/DatiAvvio.h"

#include "core/Archivio.h"
#include "core/Globali.h"
#include "core/Percorsi.h"
#include "platform/Dialoghi.h"
#include "platform/FileIni.h"
#include "platform/Giornale.h"
#include "database/UtentiCollegati.h"
#include "schema/Schema.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <QHash>

#include <clocale>
#include <sys/stat.h>
#include <ctime>
#include <langinfo.h>
#include <locale.h>

namespace Avviamento {

namespace {

// The locale name a category really uses: LC_ALL, then the category, then LANG.
QPair<QString, QString> nomeLocale(const char *categoria)
{
    // An empty variable counts as unset: with LC_ALL empty and LC_TIME=it_IT.UTF-8 the result is
    // the pair LC_TIME, it_IT.UTF-8. The variable's name is returned too, so that a warning can
    // say where the setting comes from.
    for (const char *v : {"LC_ALL", categoria, "LANG"}) {
        const QString valore = qEnvironmentVariable(v);
        if (!valore.isEmpty())
            return {QString::fromLatin1(v), valore};
    }
    return {QStringLiteral("LANG"), QStringLiteral("C")};
}

// Works on locale objects of its own through newlocale and the _l functions, so the locale of the
// running process stays as it is.
FormatiDiSistema formatiReali()
{
    FormatiDiSistema f;
    const auto tempo = nomeLocale("LC_TIME");
    const auto numeri = nomeLocale("LC_NUMERIC");
    f.origineData = tempo.first + QLatin1Char('=') + tempo.second;
    f.origineNumero = numeri.first + QLatin1Char('=') + numeri.second;

    locale_t lt = newlocale(LC_TIME_MASK, tempo.second.toLocal8Bit().constData(), nullptr);
    // newlocale returns null for a locale that is not installed. The C locale stands in, whose
    // short date is month/day/two-digit year, and the origin text says why the format differs from
    // the name set.
    if (!lt) {
        lt = newlocale(LC_TIME_MASK, "C", nullptr);
        f.origineData += QStringLiteral(" (non installata)");
    }
    const std::time_t adesso = std::time(nullptr);
    std::tm oggi{};
    localtime_r(&adesso, &oggi);
    char buf[64] = {};
    strftime_l(buf, sizeof buf, "%x", &oggi, lt);
    freelocale(lt);
    f.dataBreve = QString::fromLocal8Bit(buf);

    locale_t ln = newlocale(LC_NUMERIC_MASK, numeri.second.toLocal8Bit().constData(), nullptr);
    if (!ln) {
        ln = newlocale(LC_NUMERIC_MASK, "C", nullptr);
        f.origineNumero += QStringLiteral(" (non installata)");
    }
    // Builds the sample around the locale's decimal separator: "1,1" with an Italian locale, "1.1"
    // with C. messaggiCompatibilita accepts only the first.
    f.numero = QStringLiteral("1") + QString::fromLocal8Bit(nl_langinfo_l(RADIXCHAR, ln)) + QStringLiteral("1");
    freelocale(ln);
    return f;
}

// While PercorsoProgramma is still empty the current directory takes its place, so results can
// change once it is set.
QString cartellaProgramma()
{
    return Globali::PercorsoProgramma.isEmpty() ? QDir::currentPath() : Globali::PercorsoProgramma;
}

} // namespace

// ControlloCompatibilita reads the formats through this variable, so another source can be put in
// its place without touching the process environment.
std::function<FormatiDiSistema()> LeggiFormatiDiSistema = formatiReali;

// Returns one message for each format that does not fit, date first; an empty list means both are
// as the program needs them. It shows nothing itself.
QStringList messaggiCompatibilita(const FormatiDiSistema &f)
{
    QStringList messaggi;
    // The short date must read as day, month and four-digit year with "/".
    const QString dieci = f.dataBreve.leftJustified(10, QLatin1Char(' '), true);
    const QDate letta = QDate::fromString(dieci, QStringLiteral("dd/MM/yyyy"));
    // Writing the date back must give the same ten characters, so a text that was merely parsed
    // leniently does not pass.
    if (!letta.isValid() || letta.toString(QStringLiteral("dd/MM/yyyy")) != dieci)
        messaggi << QStringLiteral("ATTENZIONE!! Il formato della data selezionato nelle impostazioni internazionali di Linux (LC_TIME) non è corretto\r"
                                   "Per un corretto funzionamento del programma impostare una lingua con il formato della data 'gg/MM/aaaa', "
                                   "ad esempio LC_TIME=it_IT.UTF-8 ")
                        + QStringLiteral("\r(Impostazione del sistema: %1, data mostrata come \"%2\")").arg(f.origineData, f.dataBreve);
    if (f.numero != QLatin1String("1,1"))
        messaggi << QStringLiteral("ATTENZIONE!! Il formato dei numeri selezionato nelle impostazioni internazionali di Linux (LC_NUMERIC) non è corretto\r"
                                   "Per un corretto funzionamento del programma impostare una lingua con il separatore decimale virgola ',', "
                                   "ad esempio LC_NUMERIC=it_IT.UTF-8 ")
                        + QStringLiteral("\r(Impostazione del sistema: %1, 1,1 mostrato come \"%2\")").arg(f.origineNumero, f.numero);
    return messaggi;
}

// Each message gets its own dialog. An exception is noted and goes no further, so this check
// cannot stop the start.
void ControlloCompatibilita()
{
    try {
        for (const QString &m : messaggiCompatibilita(LeggiFormatiDiSistema()))
            Dialoghi::messaggio(m, Dialoghi::Icona::Critico);
    } catch (...) {
        Errori::annotaCorrente(QStringLiteral("ControlloCompatibilita"));
    }
}

// Starts from the default archive in the program's folder and replaces it with the configured one
// only if that opens, or is damaged. After any other database error `percorso` stays on the
// default, while `letto` keeps the configured text and `errore` the reason.
EsitoPercorso LetturaPath()
{
    EsitoPercorso esito;
    const QString cartella = cartellaProgramma();
    const QString predefinito = QDir(cartella).filePath(QString::fromLatin1(schema::NomeArchivioPredefinito));
    esito.percorso = predefinito;
    esito.letto = schema::primoElementoPercorso(cartella);
    if (esito.letto.trimmed().isEmpty()) {
        esito.letto.clear();
        return esito;
    }
    const QString percorso = schema::percorsoArchivioDa(esito.letto, cartella);
    try {
        // Opening reads the file: another workstation writing at that moment is a
        // wait behind the busy notice, not a reason to fall back to the local file.
        Archivio::riprovaSeBloccato([&] {
            // A connection of its own, closed again at once: the trial leaves the program's shared
            // connection alone.
            db::Database prova;
            prova.apri(percorso);
            prova.chiudi();
        });
        esito.percorso = percorso;
    } catch (const db::DbError &e) {
        // A database error without a number becomes -1, so that `errore` still shows that the
        // opening failed.
        esito.errore = e.numero() ? e.numero() : -1;
        // A damaged file is not a missing one: the start-up says so instead of
        // quietly working on the local file.
        if (e.numero() == db::FormatoNonRiconosciuto)
            esito.percorso = percorso;
    }
    return esito;
}

// Returns the description of the damage, or an empty text. Empty is no proof that the archive
// opened: a missing file and errors other than an unrecognised format give it too. When the
// opening succeeds and no defect is found, the program's shared connection stays open on this
// file.
QString DifettoArchivio(const QString &percorso)
{
    if (!QFileInfo::exists(percorso))
        return {};
    // A write of this very archive cut short (a journal written for another file has been
    // moved aside already) left the file half written, shorter than its header says while
    // it grew: the engine puts it back from the journal as the first connection reads it.
    // The file is judged as it will be read, after that.
    const bool giornaleProprio = db::controllaGiornale(percorso).stato == db::StatoGiornale::DelFile;
    // With a journal of its own pending the header may not yet match the file, so the check is put
    // off until the opening has restored it.
    QString difetto = giornaleProprio ? QString() : db::Database::controlloIntestazione(percorso);
    if (difetto.isEmpty()) {
        // The program's own connection reads the schema once: a second connection
        // only to check it would double the cost of every start.
        try {
            Archivio::riprovaSeBloccato([&] { db::Database::istanza().apri(percorso); });
        } catch (const db::DbError &e) {
            // The engine's words, once: the caller's message gives its own heading and advice.
            if (e.numero() == db::FormatoNonRiconosciuto)
                difetto = e.paroleMotore().isEmpty() ? e.descrizione() : e.paroleMotore();
        }
        // The postponed header check, now on the restored file. If it fails the connection is
        // closed again, so that the program does not go on working with a damaged archive.
        if (difetto.isEmpty() && giornaleProprio) {
            difetto = db::Database::controlloIntestazione(percorso);
            if (!difetto.isEmpty())
                db::Database::istanza().chiudi();
        }
    }
    return difetto;
}

// A missing file gives the empty state, not a message. Damage is tested before write permission,
// so a file that is both damaged and read-only is reported as damaged.
StatoArchivio ControlloArchivio(const QString &percorso)
{
    const QFileInfo fi(percorso);
    if (!fi.exists())
        return {};
    if (const QString difetto = DifettoArchivio(percorso); !difetto.isEmpty())
        return {true, testoArchivioDanneggiato(percorso, difetto)};
    const QString nativo = QDir::toNativeSeparators(fi.absoluteFilePath());
    const QFileInfo cartella(fi.absolutePath());
    // The folder counts as well as the file, because the engine creates its journal beside the
    // archive. If neither can be written, the reason given is the file.
    if (!fi.isWritable() || !cartella.isWritable()) {
        const QString motivo = fi.isWritable()
            ? QStringLiteral("la cartella %1 non è scrivibile").arg(QDir::toNativeSeparators(cartella.absoluteFilePath()))
            : QStringLiteral("il file non è scrivibile");
        return {false, QStringLiteral("ARCHIVIO IN SOLA LETTURA: %1\r%2: nessuna registrazione sarà possibile.").arg(nativo, motivo),
                true, motivo};
    }
    return {};
}

namespace {

// The archive file as the start found it before any connection opened it.
struct Impronta {
    // -1 marks a file that could not be examined; testoArchivioDanneggiato does not count such a
    // fingerprint as proof.
    qint64 dimensione = -1;
    qint64 modifica = -1;   // nanoseconds
    quint64 inode = 0;
    friend bool operator==(const Impronta &, const Impronta &) = default;
};

// Size, time and inode together: the inode also reveals a file replaced by another of the same
// size and time. If stat fails, the default fingerprint comes back.
Impronta improntaDi(const QString &file)
{
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return {};
    // Seconds and nanoseconds in one number: 1 second and 5 nanoseconds give 1000000005.
    // Present-day times, about 1.7 * 10^18, fit in 64 bits.
    return {qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, quint64(st.st_ino)};
}

// One table for the whole run, keyed by absolute path. ControlloGiornali fills it and
// testoArchivioDanneggiato reads it, so both must build the path in the same way.
QHash<QString, Impronta> &improntePrimaDellApertura()
{
    static QHash<QString, Impronta> impronte;
    return impronte;
}

} // namespace

QString testoArchivioDanneggiato(const QString &percorso, const QString &difetto)
{
    const QString assoluto = QFileInfo(percorso).absoluteFilePath();
    const auto trovata = improntePrimaDellApertura().constFind(assoluto);
    // The file is called unmodified only with a readable fingerprint from before the opening that
    // still matches now. Otherwise the sentence is left out, and nothing is said about a change.
    const bool intatto = trovata != improntePrimaDellApertura().cend() && trovata->dimensione >= 0
        && *trovata == improntaDi(assoluto);
    // Both values go into one arg call, which replaces the markers in a single pass: a "%1" or
    // "%2" inside the path is not taken for a marker.
    return QStringLiteral("IL FILE %1 NON E' UN ARCHIVIO VALIDO: %2\r").arg(QDir::toNativeSeparators(assoluto), difetto)
        + (intatto ? QStringLiteral("Il file non è stato modificato. ") : QString())
        + QStringLiteral("Ripristinare l'ultimo backup integro con il ripristino del programma, che controlla il backup "
                         "prima di usarlo e conserva una copia di questo file. I backup automatici sono nella cartella %1.\r"
                         "Scegliere ora il backup da ripristinare?")
              .arg(QDir::toNativeSeparators(Percorsi::cartellaBackupAutomatico()));
}

// An empty `spostatoIn` means that the journal could not be moved; the text then announces the end
// of the program, matching `fermaAvvio` in ControlloGiornaliDi. `errore` is used only in that
// case.
QString testoGiornaleEstraneo(const QString &archivio, const QString &giornale, const QString &motivo,
                              const QString &spostatoIn, const QString &errore)
{
    const QString nativo = QDir::toNativeSeparators(QFileInfo(archivio).absoluteFilePath());
    const QString nativoGiornale = QDir::toNativeSeparators(QFileInfo(giornale).absoluteFilePath());
    const QString testo = QStringLiteral("ATTENZIONE: ACCANTO ALL'ARCHIVIO %1 C'ERA IL FILE %2, UN GIORNALE DI MODIFICHE "
                                         "CHE NON APPARTIENE A QUESTO ARCHIVIO (%3).\r")
                              .arg(nativo, nativoGiornale, motivo);
    if (!spostatoIn.isEmpty())
        return testo + QStringLiteral("Non è stato applicato e l'archivio non è stato modificato. Il giornale è conservato come %1.")
                           .arg(QDir::toNativeSeparators(spostatoIn));
    return testo + QStringLiteral("Non è stato applicato, ma non è stato possibile spostarlo (%1): il programma termina senza "
                                  "aprire l'archivio. Spostare il file %2 in un'altra cartella e riavviare il programma.")
                       .arg(errore, nativoGiornale);
}

// Looks at both kinds of journal, whatever the first one gives. A foreign journal that was moved
// aside yields only a message; one still in place also stops the start, since opening the archive
// could apply it.
EsitoGiornali ControlloGiornaliDi(const QString &archivio)
{
    EsitoGiornali esito;
    const QString assoluto = QFileInfo(archivio).absoluteFilePath();
    const db::EsitoGiornale giornale = db::controllaGiornale(assoluto);
    const db::EsitoGiornale wal = db::controllaWal(assoluto);
    // The suffix is added to the full file name: for /dati/Archivio.mdb the two files are
    // /dati/Archivio.mdb-journal and /dati/Archivio.mdb-wal.
    for (const auto &[g, nome] : {std::pair{giornale, QStringLiteral("-journal")}, std::pair{wal, QStringLiteral("-wal")}}) {
        if (g.stato != db::StatoGiornale::Estraneo)
            continue;
        esito.messaggi << testoGiornaleEstraneo(assoluto, assoluto + nome, g.motivo, g.spostatoIn, g.errore);
        if (g.spostatoIn.isEmpty())
            esito.fermaAvvio = true;
    }
    return esito;
}

EsitoGiornali ControlloGiornali()
{
    EsitoGiornali esito;
    const QString cartella = cartellaProgramma();
    // The default archive is checked even when another is configured, because LetturaPath falls
    // back to it if the configured one cannot be opened.
    QStringList archivi{QDir(cartella).filePath(QString::fromLatin1(schema::NomeArchivioPredefinito))};
    if (const QString letto = schema::primoElementoPercorso(cartella); !letto.trimmed().isEmpty())
        archivi.prepend(schema::percorsoArchivioDa(letto, cartella));
    const auto &connessione = db::Database::istanza();
    for (const QString &archivio : archivi) {
        const QString assoluto = QFileInfo(archivio).absoluteFilePath();
        // Skipping also keeps the first fingerprint: a new one, taken after the opening, would no
        // longer show the file as the start found it.
        if (improntePrimaDellApertura().contains(assoluto) && connessione.aperto() && connessione.percorso() == assoluto)
            continue;   // opened already in this run: the engine has dealt with its journal
        const EsitoGiornali di = ControlloGiornaliDi(assoluto);
        // Taken after the journal check and before any opening, the state with which the later
        // comparison has to be made.
        improntePrimaDellApertura().insert(assoluto, improntaDi(assoluto));
        esito.messaggi << di.messaggi;
        esito.fermaAvvio = esito.fermaAvvio || di.fermaAvvio;
    }
    return esito;
}

// True without a version table, without a row in it, or when the stored version compares lower
// than `versione`. A row with a null or empty version gives false. Errors left after the retries
// reach the caller, so an unreadable archive is not mistaken for an up-to-date one.
bool DaAggiornare(const QString &versione)
{
    return Archivio::riprovaSeBloccato([&] {
        auto &d = Archivio::apri();
        if (!datiAvvio::haTabellaVersione(d))
            return true;
        const auto riga = datiAvvio::leggiVersione(d);
        if (!riga)
            return true;
        const QVariant &memorizzata = riga->versione;
        return !memorizzata.isNull() && !memorizzata.toString().isEmpty() && confrontaVersioni(memorizzata.toString(), versione) < 0;
    });
}

// Only builds the question; showing it, starting the updater and ending the program are left to
// the caller.
QString testoArchivioPiuRecente(const QString &percorso, const QString &versioneArchivio, const QString &versione)
{
    return QStringLiteral("ARCHIVIO DI UNA VERSIONE PIU' RECENTE DEL PROGRAMMA: %1\r"
                          "L'archivio è stato aggiornato dalla versione %2 del programma; questa postazione ha la versione %3 "
                          "e non può usarlo. Il programma termina senza modificare l'archivio.\r"
                          "Aggiornare questa postazione con \"Scarica Aggiornamenti\": avviarlo ora?")
        .arg(QDir::toNativeSeparators(QFileInfo(percorso).absoluteFilePath()), versioneArchivio, versione);
}

// For an archive that needs updating but cannot be written. `motivo` opens the second line, so it
// has to read as a clause of its own, like the one ControlloArchivio returns.
QString testoSolaLetturaDaAggiornare(const QString &percorso, const QString &motivo, const QString &versione)
{
    return QStringLiteral("ARCHIVIO IN SOLA LETTURA: %1\r%2: l'archivio deve essere aggiornato alla versione %3 "
                          "e non può esserlo. Il programma termina senza modificarlo: renderlo scrivibile e riavviare il programma.")
        .arg(QDir::toNativeSeparators(QFileInfo(percorso).absoluteFilePath()), motivo, versione);
}

// Gives a warning only when the registration left an error text. A workstation that is
// unregistered without an error gets an empty result.
QString ControlloRegistrazione()
{
    const auto &utenti = UtentiCollegati::istanza();
    if (utenti.registrato() || utenti.erroreRegistrazione().isEmpty())
        return {};
    return QStringLiteral("ATTENZIONE: QUESTA POSTAZIONE NON RISULTA TRA GLI UTENTI COLLEGATI (%1).\r"
                          "Le altre postazioni non la vedono: ottimizzazione e ripristino saranno rifiutati finché non è risolto.")
        .arg(utenti.erroreRegistrazione());
}

// The number is appended as it comes, including the -1 that LetturaPath uses for an error without
// a number.
QString testoErroreAccesso(int numero)
{
    return QStringLiteral("ATTENZIONE!!!      Problemi di accesso all'archivio dati (Se l'archivio è in rete assicurarsi che sia raggiungibile) - CODICE ERRORE: ")
        + QString::number(numero);
}

// Accepts the bare file name, the file in the program's folder and the one at the installation
// path, ignoring case. Only path texts are compared: the file need not exist, links are not
// resolved, and another file name in the same folder does not count as local.
bool eLocale(const QString &percorsoArchivio)
{
    if (percorsoArchivio.compare(QLatin1String("Archivio.mdb"), Qt::CaseInsensitive) == 0)
        return true;
    const QString assoluto = QFileInfo(percorsoArchivio).absoluteFilePath();
    const QString delProgramma = QDir(cartellaProgramma()).filePath(QStringLiteral("Archivio.mdb"));
    const QString installato = Percorsi::reale(QStringLiteral("C:\\Programmi\\Brevanto\\Archivio.mdb"));
    return assoluto.compare(delProgramma, Qt::CaseInsensitive) == 0
        || assoluto.compare(installato, Qt::CaseInsensitive) == 0;
}

void ControllaIndici()
{
    try {
        schema::aggiungiIndiciMancanti(Archivio::apri());
    } catch (...) {
        // Added at a later start; the start goes on.
        Errori::annotaCorrente(QStringLiteral("ControllaIndici"));
    }
}

void ControllaContrattiScaduti()
{
    // Read once, so that the search, the question and the archiving use the same day even if
    // midnight passes while the dialog is open.
    const QDate oggi = QDate::currentDate();
    try {
        auto &d = Archivio::apri();
        // Reading and archiving are retried separately, with the question in between: a locked
        // archive does not make it appear twice.
        const bool scaduti = Archivio::riprovaSeBloccato([&] { return datiAvvio::contrattiScaduti(d, oggi); });
        if (!scaduti)
            return;
        const QString domanda = QStringLiteral("ATTENZIONE, CI SONO DEI CONTRATTI SCADUTI IN DATA: ")
            + oggi.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" . ARCHIVIARLI COME SCADUTI?");
        if (Dialoghi::messaggio(domanda, Dialoghi::Icona::Informazione, Dialoghi::Pulsanti::SiNo) != Dialoghi::Risposta::Si)
            return;
        Archivio::riprovaSeBloccato([&] { datiAvvio::archiviaContrattiScaduti(d, oggi); });
    } catch (...) {
        Errori::annotaCorrente(QStringLiteral("ControllaContrattiScaduti"));
    }
}

// If the company name cannot be read the error is noted and the name is passed on empty, so the
// version and the folder are still written.
void ScriviProgrammaInf(const QString &versione)
{
    const QString file = Percorsi::cartellaCondivisa() + QStringLiteral("/Programma.inf");
    QString ragioneSociale;
    try {
        ragioneSociale = Archivio::riprovaSeBloccato([] { return datiAvvio::ragioneSociale(Archivio::apri()); });
    } catch (...) {
        Errori::annotaCorrente(QStringLiteral("ScriviProgrammaInf"));
    }
    // Written at every start: in one write, and not at all when nothing changed.
    QList<QPair<QString, QString>> chiavi = {{QStringLiteral("Programma"), QString::fromLatin1(Titolo)},
                                             {QStringLiteral("Versione"), versione},
                                             {QStringLiteral("RagioneSociale"), ragioneSociale},
                                             {QStringLiteral("Percorso"), cartellaProgramma()}};
    // A value with a line break cannot be stored; the other keys still are.
    chiavi.removeIf([](const auto &c) { return c.second.contains(u'\r') || c.second.contains(u'\n'); });
    FileIni::scriviFile(file, QStringLiteral("Programma"), chiavi);
}

// Has no catch, unlike its neighbours: an archive that cannot be read must not pass for one with
// or without a configuration.
bool ConfigurazioneMancante()
{
    return Archivio::riprovaSeBloccato([] {
        return datiAvvio::configurazioneMancante(Archivio::apri());
    });
}

// Needs both the setting in the archive and an archive that eLocale accepts; with one elsewhere
// the answer is false even if the setting is on. An error counts as off.
bool SalvataggioAutomaticoAttivo()
{
    try {
        const bool acceso = Archivio::riprovaSeBloccato([] { return datiAvvio::salvataggioAutomatico(Archivio::apri()); });
        return acceso && eLocale(Globali::PercorsoArchivio);
    } catch (...) {
        Errori::annotaCorrente(QStringLiteral("ControllaSalvataggioAutomatico"));
        return false;
    }
}

// Starts the program detached, without arguments and with `cartella` as its working directory, so
// it keeps running after this one ends. As a variable it can be replaced, and AvviaDownload then
// starts nothing real.
std::function<bool(const QString &, const QString &)> AvviaProgramma = [](const QString &programma, const QString &cartella) {
    return QProcess::startDetached(programma, {}, cartella);
};

namespace {
// False as well when either file cannot be opened, so a copy that cannot be read back counts as a
// failed one.
bool fileUguali(const QString &a, const QString &b)
{
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    // Compares in blocks of 65536 bytes, so neither file is held whole in memory: 100000 bytes
    // take two rounds, of 65536 and 34464. The sizes are equal by now, so the end of one is the
    // end of both.
    while (!fa.atEnd())
        if (fa.read(1 << 16) != fb.read(1 << 16))
            return false;
    return true;
}
} // namespace

// Answering no to the backup goes straight to the download, but a backup that was asked for and
// failed ends the update here.
void AvviaAggiornamento(const std::function<QString()> &backup)
{
    const QString percorso = Globali::PercorsoArchivio;
    // A path such as \\server\dati\Archivio.mdb, with either kind of slash, is on the network: no
    // backup is offered and the download starts directly.
    const bool condiviso = percorso.startsWith(QLatin1String("\\\\")) || percorso.startsWith(QLatin1String("//"));
    if (!condiviso
        && Dialoghi::messaggio(QStringLiteral("ESEGUIRE UN BACKUP DEI DATI PRIMA DI EFFETTUARE L'OPERAZIONE DI AGGIORNAMENTO?"),
                               Dialoghi::Icona::Domanda, Dialoghi::Pulsanti::SiNo)
            == Dialoghi::Risposta::Si) {
        QString errore;
        try {
            if (backup)
                errore = backup();
        } catch (const std::exception &e) {
            // A thrown error takes the same way as a returned text: both are shown and stop the
            // update.
            errore = QString::fromLocal8Bit(e.what());
        }
        if (!errore.isEmpty()) {
            Dialoghi::messaggio(QStringLiteral("BACKUP NON EFFETTUATO: ") + errore, Dialoghi::Icona::Critico);
            return;
        }
        Dialoghi::messaggio(QStringLiteral("Backup Effettuato"), Dialoghi::Icona::Informazione);
    }
    AvviaDownload();
}

void AvviaDownload()
{
    const QString origine = Percorsi::nelProgramma(QStringLiteral("Download"));
    if (!QFileInfo(origine).isFile()) {
        Dialoghi::messaggio(QStringLiteral("FUNZIONE NON DISPONIBILE"), Dialoghi::Icona::Avviso);
        return;
    }
    const QString cartella = Percorsi::cartellaCondivisa();
    QDir().mkpath(cartella);
    const QString copia = cartella + QStringLiteral("/Downloadtmp");
    // QFile::copy does not overwrite an existing file, so a copy left from an earlier update would
    // make this one fail.
    QFile::remove(copia);
    // Only the copy just made, identical to the installed updater, is ever started.
    if (!QFile::copy(origine, copia) || !fileUguali(origine, copia)) {
        // Removes what a broken copy may have left, so that no partial program stays in the shared
        // folder.
        QFile::remove(copia);
        Dialoghi::messaggio(QStringLiteral("IMPOSSIBILE PREPARARE L'AGGIORNAMENTO: la copia del programma Download in %1 non è riuscita.").arg(cartella),
                            Dialoghi::Icona::Avviso);
        return;
    }
    // The copy takes the original's permissions, plus the owner's right to execute, without which
    // it could not be started.
    QFile(copia).setPermissions(QFile(origine).permissions() | QFile::ExeOwner);
    AvviaProgramma(copia, cartella);
}

} // namespace Avviamento
