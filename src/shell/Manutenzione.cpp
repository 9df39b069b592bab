#include "shell/Manutenzione.h"

#include "shell/ManutenzioneComune.h"
#include "shell/DatiManutenzione.h"

#include "configurazioni/F_Configurazioni.h"
#include "core/Archivio.h"
#include "core/SegretoProtetto.h"
#include "core/CasellaData.h"
#include "core/Finestre.h"
#include "core/Globali.h"
#include "core/Percorsi.h"
#include "core/Programma.h"
#include "record/Routines.h"
#include "database/Database.h"
#include "platform/Dialoghi.h"
#include "database/UtentiCollegati.h"
#include "schema/Schema.h"
#include "shell/Avviamento.h"
#include "schema/Tabelle.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSysInfo>
#include <QSet>
#include <QStorageInfo>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace Manutenzione {

namespace {

using Dialoghi::Icona;
using Dialoghi::Pulsanti;
using Dialoghi::Risposta;

const char *const TestoInUsoCompattazione =
    "ATTENZIONE!   Ottimizzazione Impossibile.     La base-dati è occupata da un'altra applicazione.";

std::function<void(Passo)> &guasto()
{
    static std::function<void(Passo)> g;
    return g;
}

QString descrizioneSistema() { return QString::fromLocal8Bit(std::strerror(errno)); }

// The hourglass for the length of an operation.
struct Clessidra {
    bool attiva = false;
    Clessidra()
    {
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            attiva = true;
        }
    }
    ~Clessidra() { fine(); }
    void fine()
    {
        if (attiva)
            QGuiApplication::restoreOverrideCursor();
        attiva = false;
    }
};

QString testoNumero(double n)
{
    if (std::floor(n) == n && std::fabs(n) < 1e15)
        return QString::number(qint64(n));
    return QString::number(n, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

namespace comune {

void passo(Passo p)
{
    if (guasto())
        guasto()(p);
}

std::function<void()> &osservatoreLavoro()
{
    static std::function<void()> o;
    return o;
}

void lavoroIniziato()
{
    if (osservatoreLavoro())
        osservatoreLavoro()();
}

QString nelProgramma(const QString &nome) { return Percorsi::nelProgramma(nome); }

QString percorsoArchivio()
{
    const QString p = Globali::PercorsoArchivio;
    return QFileInfo(p).isRelative() ? nelProgramma(p) : p;
}

// Puts the file nuovo at the path bersaglio in one step: whoever looks finds either
// the old file or the new one, never none. Across file systems the new file is first
// copied beside the target. It takes the access of the file it replaces.
void sostituisci(const QString &nuovo, const QString &bersaglio)
{
    const QByteArray a = QFile::encodeName(bersaglio);
    const QString cartella = QFileInfo(bersaglio).absolutePath();
    (void)db::prendiAccessoDi(bersaglio, nuovo);
    // On the disk before it takes the name: a power cut never leaves a half file there.
    db::sincronizza(nuovo);
    if (::rename(QFile::encodeName(nuovo).constData(), a.constData()) == 0) {
        db::sincronizzaCartella(cartella);
        return;
    }
    if (errno != EXDEV)
        throw std::runtime_error(descrizioneSistema().toStdString());
    const QString accanto = bersaglio + QStringLiteral(".nuovo");
    QFile::remove(accanto);
    const bool copiato = QFile::copy(nuovo, accanto);
    if (copiato)
        (void)db::prendiAccessoDi(bersaglio, accanto);
    if (!copiato || !db::sincronizza(accanto)) {
        QFile::remove(accanto);
        // The copy across disks fails for want of room more than for anything else.
        if (QStorageInfo(cartella).bytesAvailable() < QFileInfo(nuovo).size())
            throw std::runtime_error(db::testoDiscoPieno(cartella).toStdString());
        throw std::runtime_error(QStringLiteral("Impossibile scrivere %1").arg(accanto).toStdString());
    }
    if (::rename(QFile::encodeName(accanto).constData(), a.constData()) != 0) {
        const QString d = descrizioneSistema();
        QFile::remove(accanto);
        throw std::runtime_error(d.toStdString());
    }
    db::sincronizzaCartella(cartella);
    QFile::remove(nuovo);
}

// The temporary files our own operations write; one left by a killed or failed
// operation would stop the next one, and none of them is ever the only copy.
QStringList temporaneiDi(const QString &archivio)
{
    QStringList file{nelProgramma(QStringLiteral("compatto.mdb")), archivio + QStringLiteral(".tmp"),
                     archivio + QStringLiteral(".tmp-journal"), archivio + QStringLiteral(".nuovo"),
                     archivio + QStringLiteral(".allineamento"), archivio + QStringLiteral(".allineamento-journal")};
    // The restore's safety copy while it is being written (its finished copy keeps its
    // own name, without ".tmp", and is never removed).
    static const QRegularExpression sicurezza(QStringLiteral("^prima-del-ripristino-\\d{8}-\\d{6}\\.mdb\\.tmp(-journal)?$"));
    const QDir programma = QFileInfo(nelProgramma(QStringLiteral("compatto.mdb"))).absoluteDir();
    for (const QString &nome : programma.entryList({QStringLiteral("prima-del-ripristino-*.mdb.tmp*")}, QDir::Files | QDir::Hidden))
        if (sicurezza.match(nome).hasMatch())
            file << programma.filePath(nome);
    return file;
}

void copiaArchivio(const QString &archivio, const QString &copia)
{
    aParte([&] {
        db::Database origine;
        origine.apri(archivio);
        origine.copiaIn(copia);
    });
}

void rimuoviAvanzi(const QString &archivio)
{
    for (const QString &f : temporaneiDi(archivio))
        QFile::remove(f);
}

Esclusiva::Esclusiva()
{
    try {
        Archivio::apri();
    } catch (const db::DbError &) {
        // A file the engine cannot open (a damaged archive being restored) keeps its
        // list of workstations all the same: joined here, no other one is let in.
        if (!db::Database::istanza().aperto())
            UtentiCollegati::istanza().entra(percorsoArchivio(), QSysInfo::machineHostName());
    }
    presa = UtentiCollegati::istanza().prendiEsclusiva();
}

Esclusiva::~Esclusiva()
{
    if (presa)
        UtentiCollegati::istanza().rilasciaEsclusiva();
}

// Why the database cannot be held alone when the reason is this workstation's own: it
// could not join the connected users (a full disk, a file it may not write), so the
// others cannot be counted. "" when it is in: then another workstation is.
QString senzaRegistrazione()
{
    const auto &utenti = UtentiCollegati::istanza();
    if (utenti.registrato() || utenti.erroreRegistrazione().isEmpty())
        return {};
    return QStringLiteral("QUESTA POSTAZIONE NON RISULTA TRA GLI UTENTI COLLEGATI (%1): non è possibile sapere se "
                          "l'archivio è usato da un'altra postazione.")
        .arg(utenti.erroreRegistrazione());
}

// The same for the file steps called alone.
EsclusivaObbligata::EsclusivaObbligata()
{
    if (!presa)
        throw db::DbError(db::FileInUso, QStringLiteral("Il database è già aperto da un altro utente."));
}

void riapri()
{
    try {
        Archivio::apri();
    } catch (const db::DbError &e) {
        // The next step that needs the archive says it.
        Errori::annota(e);
    }
}

} // namespace comune

using namespace comune;

void impostaGuasto(std::function<void(Passo)> g) { guasto() = std::move(g); }

void impostaOsservatoreLavoro(std::function<void()> o) { osservatoreLavoro() = std::move(o); }

// ---- Backups ---------------------------------------------------------------------

namespace {

// A copy of the archive that fails the check: the archive's own pages are damaged. The
// archive is written no more in this session, and the user is told which backup stays.
QString copiaNonIntegra(const QString &difetto, const QString &backupPrecedente)
{
    auto &d = db::Database::istanza();
    const QString archivio = d.aperto() ? d.percorso() : percorsoArchivio();
    if (d.aperto())
        d.segnalaDanno(difetto);
    return QStringLiteral("IL FILE %1 NON E' UN ARCHIVIO VALIDO: %2\r").arg(QDir::toNativeSeparators(archivio), difetto)
        + QStringLiteral("La copia non ha superato il controllo di integrità e non è stata tenuta: ")
        + (QFileInfo::exists(backupPrecedente)
               ? QStringLiteral("il backup precedente %1 è conservato com'era. ").arg(QDir::toNativeSeparators(backupPrecedente))
               : QStringLiteral("nessun backup è stato scritto. "))
        + QStringLiteral("Ripristinare l'ultimo backup integro con il ripristino del programma (Configurazioni, "
                         "manutenzione dell'archivio).");
}

} // namespace

QString NomeBackup(const QDate &giorno) { return giorno.toString(QStringLiteral("ddMMyy")) + QStringLiteral(".mdb"); }

Esito Backup(const QString &prefisso, const QDate &giorno)
{
    Esito esito;
    const QString copia = nelProgramma(QStringLiteral("copia.mdb"));
    QFile::remove(copia);
    AttesaLavoro attesa(QString::fromUtf8(TestoBackupInCorso));
    try {
        const QString archivio = Archivio::apri().percorso();
        Archivio::riprovaSeBloccato([&] { copiaArchivio(archivio, copia); });
    } catch (const db::DbError &e) {
        return {false, e.descrizione()};
    }

    QString cartella = Percorsi::reale(prefisso);
    while (cartella.size() > 1 && cartella.endsWith(QLatin1Char('/')))
        cartella.chop(1);
    if (!cartella.isEmpty())
        QDir().mkpath(cartella);

    // The day's earlier backup stays until the new one is complete and whole.
    const QString bersaglio = QFileInfo(Percorsi::reale(prefisso + NomeBackup(giorno))).absoluteFilePath();
    const QString temporaneo = bersaglio + QStringLiteral(".tmp");
    try {
        QFile::remove(temporaneo);
        const QString difetto = aParte([&] {
            QString difetto;
            {
                db::Database origine;
                origine.apri(copia);
                try {
                    origine.compattaIn(temporaneo);
                } catch (const db::DbError &e) {
                    // A page the engine cannot read stops the compaction of the copy.
                    if (e.numero() != db::FormatoNonRiconosciuto || origine.danno().isEmpty())
                        throw;
                    difetto = origine.danno();
                }
            }
            // Checked on the copy, by a connection of its own: the archive is not held
            // meanwhile. A copy of a wrong index page reads well and fails here.
            if (difetto.isEmpty())
                difetto = db::Database::controlloIntegrita(temporaneo);
            return difetto;
        });
        if (!difetto.isEmpty()) {
            QFile::remove(temporaneo);
            return {false, copiaNonIntegra(difetto, bersaglio)};
        }
        aParte([&] { sostituisci(temporaneo, bersaglio); });
        // The e-mail password is read again from the backup put back: its key goes beside it.
        if (QString motivo; !SegretoProtetto::portaChiave(Archivio::apri().percorso(), bersaglio, &motivo))
            return {false, QStringLiteral("Impossibile scrivere %1: %2").arg(SegretoProtetto::fileChiave(bersaglio), motivo)};
    } catch (const db::DbError &e) {
        QFile::remove(temporaneo);
        return {false, e.descrizione()};
    } catch (const std::runtime_error &e) {
        QFile::remove(temporaneo);
        return {false, QString::fromStdString(e.what())};
    }
    return esito;
}

Esito BackupAutomatico()
{
    try {
        return Backup(Percorsi::cartellaBackupAutomatico() + QLatin1Char('/'));
    } catch (const std::exception &e) {
        return {false, QString::fromLocal8Bit(e.what())};
    }
}

QString DataDaNomeBackup(const QString &nomeFile)
{
    // A name of too many digits names no date.
    QString testo = testoNumero(LeggiNumero(nomeFile).value_or(0));
    if (testo.size() == 5 || testo.size() == 7)
        testo.prepend(QLatin1Char('0'));
    const QString data = CasellaData::controllaData(testo);
    return LeggiData(data).isValid() ? data : QString();
}

bool ElencoBackup(const QString &cartella, QStringList &file)
{
    if (cartella.trimmed().isEmpty())
        return false;
    QDir dir(Percorsi::reale(cartella));
    if (!dir.exists())
        return false;
    dir.setNameFilters({QStringLiteral("*.mdb")});
    dir.setFilter(QDir::Files);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    file = dir.entryList();
    return true;
}

// ---- Compaction ------------------------------------------------------------------

void Compatta()
{
    EsclusivaObbligata esclusiva;
    auto &d = Archivio::apri();
    const QString archivio = d.percorso();
    const QString compatto = nelProgramma(QStringLiteral("compatto.mdb"));
    rimuoviAvanzi(archivio);
    // A program that could not join the connected users may still write: the write
    // lock is held from the copy to the swap, so no write of its own lands in the file
    // being replaced. While it writes, this waits behind the busy notice.
    db::Database scrittura;
    scrittura.apri(archivio);
    Archivio::riprovaSeBloccato([&] { scrittura.inizia(true); });
    AttesaLavoro attesa(QString::fromUtf8(TestoOttimizzazioneInCorso));
    Archivio::riprovaSeBloccato([&] {
        QFile::remove(compatto);
        if (UtentiCollegati::istanza().altri() > 0)
            throw db::DbError(db::FileInUso, QStringLiteral("Il database è già aperto da un altro utente."));
        aParte([&] {
            db::Database copia;
            copia.apri(archivio);
            copia.compattaIn(compatto);
        });
    });
    // Only a copy that passes the check takes the archive's place: a wrong index page
    // is copied as it reads, and the check finds it.
    if (const QString difetto = aParte([&] { return db::Database::controlloIntegrita(compatto); }); !difetto.isEmpty()) {
        QFile::remove(compatto);
        d.segnalaDanno(difetto);
        throw db::DbError(db::FormatoNonRiconosciuto,
                          QStringLiteral("IL FILE %1 NON E' UN ARCHIVIO VALIDO: %2\rL'ottimizzazione non è stata fatta e "
                                         "l'archivio non è stato modificato. Ripristinare l'ultimo backup integro con il "
                                         "ripristino del programma (Configurazioni, manutenzione dell'archivio).")
                              .arg(QDir::toNativeSeparators(archivio), difetto));
    }
    try {
        passo(Passo::CompattatoPrimaDellaSostituzione);
        d.chiudi();
        passo(Passo::ChiusoPrimaDellaSostituzione);
        aParte([&] { sostituisci(compatto, archivio); });
    } catch (const std::runtime_error &) {
        // A compacted copy left behind would stop every later compaction.
        QFile::remove(compatto);
        scrittura.chiudi();
        riapri();
        throw;
    }
    scrittura.chiudi();
    Archivio::apri();
}

void Ottimizzazione(Origine origine)
{
    const auto parola = Dialoghi::input(QStringLiteral("PER EFFETTUARE L'OPERAZIONE DIGITARE: confermo"));
    if (!parola.confermato || parola.testo != QLatin1String("confermo"))
        return;
    if (Dialoghi::messaggio(QStringLiteral("CONFERMI L'OTTIMIZZAZIONE DEL DATABASE"), Icona::Nessuna, Pulsanti::SiNo) != Risposta::Si)
        return;
    Clessidra clessidra;
    Esclusiva esclusiva;
    if (!esclusiva.presa) {
        clessidra.fine();
        if (const QString motivo = senzaRegistrazione(); !motivo.isEmpty())
            Dialoghi::messaggio(QStringLiteral("OTTIMIZZAZIONE NON EFFETTUATA: ") + motivo, Icona::Critico);
        else
            Dialoghi::messaggio(QString::fromUtf8(TestoInUsoCompattazione));
        return;
    }
    Finestre::scarica(QStringLiteral("Avvio"));
    try {
        Compatta();
    } catch (const db::DbError &e) {
        clessidra.fine();
        if (e.numero() == db::FileInUso)
            Dialoghi::messaggio(QString::fromUtf8(TestoInUsoCompattazione));
        else
            Dialoghi::messaggio(e.descrizione(), Icona::Critico);
        return;
    } catch (const std::runtime_error &e) {
        clessidra.fine();
        Dialoghi::messaggio(QString::fromStdString(e.what()), Icona::Critico);
        return;
    }
    clessidra.fine();
    if (origine == Origine::Avvio) {
        Dialoghi::messaggio(QStringLiteral("Ottimizzazione conclusa, Riavviare il programma"), Icona::Informazione);
        Programma::termina();
    } else {
        Dialoghi::messaggio(QStringLiteral("Ottimizzazione conclusa"));
    }
}

// ---- Deletion --------------------------------------------------------------------

int Cancella(Tabella tabella, bool soloNonFatturati, bool riordinaNumerazione)
{
    const QString archivio = Archivio::apri().percorso();
    AttesaLavoro attesa(QString::fromUtf8(TestoCancellazioneInCorso));
    return Archivio::riprovaSeBloccato([&] { return aParte([&] {
        db::Database d;
        d.apri(archivio);
        return datiManutenzione::cancella(d, tabella, soloNonFatturati, riordinaNumerazione);
    }); });
}

// ---- Start-up ----------------------------------------------------------------------

bool RimuoviAvanzi()
{
    const QString archivio = percorsoArchivio();
    const QStringList file = temporaneiDi(archivio);
    if (std::none_of(file.cbegin(), file.cend(), [](const QString &f) { return QFileInfo::exists(f); }))
        return true;
    Esclusiva esclusiva;
    if (!esclusiva.presa)
        return false;
    rimuoviAvanzi(archivio);
    return std::none_of(file.cbegin(), file.cend(), [](const QString &f) { return QFileInfo::exists(f); });
}

// ---- Database path ---------------------------------------------------------------

QString PercorsoSalvato()
{
    const QString p = schema::primoElementoPercorso(Globali::PercorsoProgramma);
    return p.trimmed().isEmpty() ? QString::fromLatin1(schema::NomeArchivioPredefinito) : p;
}

bool SalvaPercorso(const QString &percorso)
{
    const QString testo = percorso.trimmed().isEmpty() ? QString::fromLatin1(schema::NomeArchivioPredefinito) : percorso;
    QFile file(nelProgramma(QStringLiteral("Percorso.txt")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(testo.toUtf8() + "\r\n") < 0 || !file.flush()) {
        Dialoghi::messaggio(QStringLiteral("IMPOSSIBILE SALVARE IL PERCORSO IN Percorso.txt: ") + file.errorString(), Icona::Critico);
        return false;
    }
    file.close();
    F_Configurazioni::eseguiCreazioneArchivi();
    return true;
}

// ---- Connected users -------------------------------------------------------------

QString FileDatabase(const QString &percorso)
{
    if (percorso.trimmed().isEmpty())
        return {};
    QString p = Percorsi::reale(percorso);
    if (QFileInfo(p).isRelative())
        p = nelProgramma(p);
    const QFileInfo fi(p);
    return fi.isFile() ? fi.absoluteFilePath() : QString();
}

QStringList UtentiCollegatiA(const QString &percorso)
{
    const QString file = FileDatabase(percorso);
    return file.isEmpty() ? QStringList() : UtentiCollegati::istanza().elencoDi(file);
}

} // namespace Manutenzione
