// Restore: a backup put in the archive's place, with a safety copy of what it replaces.

#include "shell/Manutenzione.h"
#include "shell/ManutenzioneComune.h"
#include "shell/DatiManutenzione.h"

#include "configurazioni/F_Configurazioni.h"
#include "core/Archivio.h"
#include "core/Errori.h"
#include "core/SegretoProtetto.h"
#include "core/Finestre.h"
#include "core/Percorsi.h"
#include "core/Programma.h"
#include "database/Database.h"
#include "platform/Dialoghi.h"
#include "shell/Avviamento.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace Manutenzione {

using namespace comune;

namespace {

using Dialoghi::Icona;
using Dialoghi::Pulsanti;
using Dialoghi::Risposta;

const char *const TestoInUsoRipristino =
    "IN QUESTO MOMENTO L'ARCHIVIO RISULTA OCCUPATO, \r RITENTARE L'OPERAZIONE DOPO AVER RIAVVIATO IL PROGRAMMA";
const char *const TestoRipristinoFallito = "PROBLEMI NELLA PROCEDURA DI RIPRISTINO ... RIPRISTINO NON EFFETTUATO";

void mostraAvvio()
{
    if (Finestre::registrata(QStringLiteral("Avvio")))
        Finestre::mostra(QStringLiteral("Avvio"));
}

} // namespace

QString NomeCopiaSicurezza(const QDateTime &momento)
{
    return QStringLiteral("prima-del-ripristino-") + momento.toString(QStringLiteral("yyyyMMdd-HHmmss")) + QStringLiteral(".mdb");
}

namespace {

// The restore's errors, as the user reads them.
void mostraErroreRipristino(int numero, const QString &descrizione)
{
    if (numero == db::FileInUso || numero == db::Bloccato) {
        Dialoghi::messaggio(QString::fromUtf8(TestoInUsoRipristino), Icona::Critico);
        mostraAvvio();
        return;
    }
    Dialoghi::messaggio(descrizione + QStringLiteral(" nr:") + QString::number(numero), Icona::Critico);
}

bool cartellaValida(const QString &cartella)
{
    if (cartella.size() >= 2 && cartella.at(1) == QLatin1Char(':'))
        return true;
    // A local folder of this system; a network share ("\\server", "//server") is not.
    return cartella.startsWith(QLatin1Char('/')) && !cartella.startsWith(QLatin1String("//"));
}

// The e-mail password a file holds as stored; "" when none (a file of before the field).
QString passwordEmailDi(const QString &file)
{
    try {
        return datiManutenzione::passwordEmailDi(file);
    } catch (const db::DbError &e) {
        Errori::annota(e);
        return {};
    }
}

// The backup's key comes with it, once it proves to be a key that opens the backup's
// password: a damaged one would take the place of the archive's good key. A backup
// without one (made before backups carried it) is of this archive, whose key stays.
// What to tell ("" when nothing): a key kept, a password to type again.
QString portaChiaveDelBackup(const QString &backup, const QString &archivio)
{
    const QString chiave = SegretoProtetto::fileChiave(backup);
    const QString password = passwordEmailDi(backup);
    QString motivo;
    if (QFileInfo::exists(chiave)) {
        motivo = SegretoProtetto::difettoChiave(backup, password);
        if (motivo.isEmpty() && !SegretoProtetto::portaChiave(backup, archivio, &motivo) && motivo.isEmpty())
            motivo = QStringLiteral("scrittura non riuscita");
    }
    const bool leggibile = !SegretoProtetto::protetto(password) || SegretoProtetto::svela(password, archivio);
    if (motivo.isEmpty() && leggibile)
        return {};
    const QString daDigitare = QStringLiteral("LA PASSWORD DELL'ACCOUNT EMAIL VA DIGITATA DI NUOVO IN \"Configurazione Email\"");
    if (motivo.isEmpty())
        return QStringLiteral("IL BACKUP NON HA LA CHIAVE DELLE PASSWORD (%1) E QUELLA DELL'ARCHIVIO NON APRE LA SUA "
                              "PASSWORD: ")
                   .arg(QDir::toNativeSeparators(chiave))
            + daDigitare;
    const bool propria = QFileInfo::exists(SegretoProtetto::fileChiave(archivio));
    return QStringLiteral("LA CHIAVE DELLE PASSWORD DEL BACKUP (%1) NON E' STATA COPIATA (%2)")
               .arg(QDir::toNativeSeparators(chiave), motivo)
        + (propria ? QStringLiteral(": E' RIMASTA QUELLA DELL'ARCHIVIO") : QString())
        + (!leggibile ? QStringLiteral(". ") + daDigitare
                      : SegretoProtetto::protetto(password) ? QStringLiteral(", CHE APRE LA PASSWORD DELL'ACCOUNT EMAIL")
                                                            : QString());
}

} // namespace

QString RifiutoBackup(const QString &backup)
{
    const QString difetto = [&] {
        AttesaLavoro attesa(QString::fromUtf8(TestoRipristinoInCorso));
        return aParte([&] { return db::Database::controlloIntegrita(backup); });
    }();
    if (difetto.isEmpty())
        return {};
    return QStringLiteral("IL FILE DI BACKUP %1 E' DANNEGGIATO: %2\rRIPRISTINO NON EFFETTUATO").arg(QDir::toNativeSeparators(backup), difetto);
}

bool RipristinaBackup(const QString &cartella, const QString &file)
{
    if (Dialoghi::messaggio(QStringLiteral("ATTENZIONE: UN ERRATO RIPRISTINO POTREBBE CAUSARE LA PERDITA DI TUTTI I DATI, CONTINUARE?"),
                            Icona::Domanda, Pulsanti::SiNo) != Risposta::Si)
        return false;
    const auto si = Dialoghi::input(QStringLiteral("CONFERMARE L'OPERAZIONE DIGITANDO: SI"));
    if (!si.confermato || si.testo.toUpper() != QLatin1String("SI"))
        return false;

    // The backup is checked whole before anything is written.
    if (!cartellaValida(cartella)) {
        Dialoghi::messaggio(QStringLiteral("CARTELLA DI DESTINAZIONE NON VALIDA"), Icona::Critico);
        return false;
    }
    const QString backup = Percorsi::reale(cartella + QLatin1Char('\\') + file);
    if (file.isEmpty() || !QFileInfo(backup).isFile()) {
        Dialoghi::messaggio(QString::fromLatin1(TestoRipristinoFallito), Icona::Critico);
        return false;
    }
    if (const QString rifiuto = RifiutoBackup(backup); !rifiuto.isEmpty()) {
        Dialoghi::messaggio(rifiuto, Icona::Critico);
        return false;
    }
    const QString archivio = percorsoArchivio();
    // Before the archive is read for its safety copy: a log another program left beside
    // it would be read over it (a log in use, the connection's own included, is left).
    {
        const Avviamento::EsitoGiornali giornali = Avviamento::ControlloGiornaliDi(archivio);
        for (const QString &m : giornali.messaggi)
            Dialoghi::messaggio(m, giornali.fermaAvvio ? Icona::Critico : Icona::Avviso);
        if (giornali.fermaAvvio)
            return false;
    }
    // Refused before anything is written while another workstation is in.
    Esclusiva esclusiva;
    if (!esclusiva.presa) {
        if (const QString motivo = senzaRegistrazione(); !motivo.isEmpty())
            Dialoghi::messaggio(QStringLiteral("RIPRISTINO NON EFFETTUATO: ") + motivo, Icona::Critico);
        else
            mostraErroreRipristino(db::FileInUso, {});
        return false;
    }
    // The safety copy takes a name of its own: the start-up's backup rewrites
    // "copia.mdb" and would lose the replaced database.
    rimuoviAvanzi(archivio);
    QString sicurezza;
    if (QFileInfo::exists(archivio)) {
        sicurezza = nelProgramma(NomeCopiaSicurezza(QDateTime::currentDateTime()));
        try {
            AttesaLavoro attesa(QString::fromUtf8(TestoRipristinoInCorso));
            Archivio::riprovaSeBloccato([&] { copiaArchivio(Archivio::apri().percorso(), sicurezza); });
            SegretoProtetto::portaChiave(archivio, sicurezza);
        } catch (const db::DbError &e) {
            // A file the engine cannot read, or cannot read whole, is kept as it is,
            // byte for byte.
            const bool illeggibile = e.numero() == db::FormatoNonRiconosciuto || !db::Database::istanza().aperto();
            if (illeggibile)
                db::Database::istanza().chiudi();
            if (!illeggibile || !QFile::copy(archivio, sicurezza)) {
                mostraErroreRipristino(e.numero(), e.descrizione());
                return false;
            }
        }
    }
    passo(Passo::CopiaSicurezzaFatta);

    Finestre::scarica(QStringLiteral("F_Configurazioni"));
    Finestre::scarica(QStringLiteral("Avvio"));
    QStringList accantonati;
    try {
        accantonati = Ripristina(backup);
    } catch (const db::DbError &e) {
        riapri();
        mostraErroreRipristino(e.numero(), e.descrizione());
        return false;
    } catch (const std::runtime_error &e) {
        // A journal that would be read over the backup stayed beside it: nothing opens it.
        Dialoghi::messaggio(QString::fromStdString(e.what()), Icona::Critico);
        Programma::termina();
        return false;
    }
    for (const QString &m : accantonati)
        Dialoghi::messaggio(m, Icona::Avviso);
    // Told done only once the file in place opens as the start opens it.
    if (const QString difetto = Avviamento::DifettoArchivio(archivio); !difetto.isEmpty()) {
        db::Database::istanza().chiudi();
        Dialoghi::messaggio(QStringLiteral("IL FILE %1 NON E' UN ARCHIVIO VALIDO: %2\r%3")
                                .arg(QDir::toNativeSeparators(QFileInfo(archivio).absoluteFilePath()), difetto,
                                     QString::fromLatin1(TestoRipristinoFallito))
                                + (sicurezza.isEmpty() ? QString()
                                                       : QStringLiteral(". L'ARCHIVIO PRECEDENTE E' CONSERVATO IN: ") + sicurezza),
                            Icona::Critico);
        return false;
    }
    riapri();
    if (!sicurezza.isEmpty())
        Dialoghi::messaggio(QStringLiteral("RIPRISTINO EFFETTUATO. L'ARCHIVIO PRECEDENTE E' CONSERVATO IN: ") + sicurezza,
                            Icona::Informazione);

    mostraAvvio();
    F_Configurazioni::eseguiCreazioneArchivi();
    mostraAvvio();
    return true;
}

QStringList Ripristina(const QString &backup)
{
    EsclusivaObbligata esclusiva;
    const QString archivio = percorsoArchivio();
    db::Database::istanza().chiudi();
    passo(Passo::ChiusoPrimaDellaSostituzione);
    {
        AttesaLavoro attesa(QString::fromUtf8(TestoRipristinoInCorso));
        // Written beside and renamed over: never half a file.
        copiaArchivio(backup, archivio);
    }
    QStringList messaggi;
    if (const QString m = portaChiaveDelBackup(backup, archivio); !m.isEmpty())
        messaggi << m;
    // Before anything opens the file put in place: the old file's journal, or a log another
    // program left beside the archive, would be read over the backup.
    const Avviamento::EsitoGiornali giornali = Avviamento::ControlloGiornaliDi(archivio);
    if (giornali.fermaAvvio)
        throw std::runtime_error(giornali.messaggi.join(QLatin1Char('\r')).toStdString());
    return messaggi + giornali.messaggi;
}

} // namespace Manutenzione
