/*
 * Runs an update window on one Trasferimento object. A check fetches a description file and then
 * its signature by FTP, verifies the pair with the public key from the settings, and only then
 * reads the version, size, package name and hash out of it. The download button fetches the
 * package, which is checked against that size and hash before it is unpacked or started as an
 * installer. m_fase says which of the three transfers is running, so it must be set before
 * avvia(): the notifications are told apart by it alone. Most endings go through
 * Programma::termina.
 */
#include "download/Downloads.h"
#include "ui_Downloads.h"

#include "core/Aspetto.h"
#include "core/Programma.h"
#include "record/Routines.h"
#include "download/Firma.h"
#include "download/Installazione.h"
#include "download/ScompattaRar.h"
#include "download/Trasferimento.h"
#include "download/Versioni.h"
#include "platform/Dialoghi.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStyle>
#include <QTime>
#include <QTimer>
#include <QUrl>
#include <cmath>
#include <limits>

namespace {

// Local copies in m_cartella, removed both before a check starts and when it ends, so no check can
// judge the files of an earlier one.
const QString Descrizione = QStringLiteral("versioneTMP.inf");
const QString FirmaDescrizione = QStringLiteral("versioneTMP.inf.sig");

// Falls back to 0 at midnight; Timer1_Timer copes with the negative difference this gives.
qint64 millisecondiDaMezzanotte() { return QTime::currentTime().msecsSinceStartOfDay(); }

// A file that is missing or cannot be opened gives an empty array, so concludiVerifica sees a
// signature that never arrived as one with no bytes.
QByteArray contenuto(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

Downloads::Downloads(const QString &cartella, QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::Downloads>()), m_cartella(QDir(cartella).absolutePath())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    ui->LeggiAggiornamento->setVisible(false);
    ui->btnStartDL->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    ui->Command1->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    ui->Link->setIcon(style()->standardIcon(QStyle::SP_DirLinkIcon));
    ui->Picture1->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(64, 64));

    m_trasferimento = new Trasferimento(this);
    // The same object also carries the description and the signature, so the handlers for the
    // first answer and for progress ignore every phase but the package.
    connect(m_trasferimento, &Trasferimento::primaRisposta, this, [this] {
        if (m_fase == Fase::Pacchetto)
            ui->TXT->setPlainText(QStringLiteral("Downloading ..."));
    });
    connect(m_trasferimento, &Trasferimento::progresso, this, [this](qint64 n) {
        if (m_fase != Fase::Pacchetto)
            return;
        m_ricevuti = n;
        // Rounding to the nearest KB can pass the maximum, which btnStartDL_Click rounds down: for
        // a package of 2700 bytes the maximum is 2, while index 2600 gives 2.54 and so 3. The
        // clamp brings it back to 2.
        const int v = int(std::lround(double(indiceUltimoByte()) / 1024.0));
        ui->ProgressBar1->setValue(std::clamp(v, 0, ui->ProgressBar1->maximum()));
    });
    connect(m_trasferimento, &Trasferimento::concluso, this,
            [this](bool riuscito, Trasferimento::Errore e, const QString &causa) {
                trasferimentoConcluso(riuscito, int(e), causa);
            });
    connect(ui->LeggiAggiornamento, &QPushButton::clicked, this, &Downloads::LeggiAggiornamento_Click);
    connect(ui->btnStartDL, &QPushButton::clicked, this, &Downloads::btnStartDL_Click);
    connect(ui->Link, &QPushButton::clicked, this, &Downloads::Link_Click);
    connect(ui->Command1, &QPushButton::clicked, this, &Downloads::Command1_Click);

    // Start-up.
    QDir::setCurrent(m_cartella);
    m_cartellaTmp = QDir(m_cartella).filePath(QStringLiteral("TMP"));
    setWindowTitle(QStringLiteral("Gestione Aggiornamenti ver.") + VersioneDownload);
    Aspetto::centra(this);
    // Called once by hand to fill the labels at once and to record the starting instant and index,
    // so that the first real tick measures about one second.
    Timer1_Timer();
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &Downloads::Timer1_Timer);
    m_timer->start();
}

Downloads::~Downloads() = default;

QString Downloads::file(const QString &nome) const { return QDir(m_cartella).filePath(nome); }

// Each return to the window starts a new check, unless Form_Activate finds a transfer running.
void Downloads::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void Downloads::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // The first check does not wait for an activation: a desktop without a window
    // manager never activates the window.
    if (!m_primaVerifica)
        QTimer::singleShot(0, this, [this] {
            // Tested again because an activation may have arrived between the queuing of this call
            // and its execution; a second check would then be pointless.
            if (!m_primaVerifica)
                Form_Activate();
        });
}

void Downloads::Form_Activate()
{
    // Set before the phase test, so a call still queued by showEvent finds it true and does
    // nothing.
    m_primaVerifica = true;
    // A check again while a transfer runs would take over its notifications.
    if (m_fase != Fase::Nessuna)
        return;
    ui->Label2->setText(QStringLiteral("ATTENDERE...   "));
    LeggiAggiornamento_Click();
}

// Starts a check and returns; the rest happens in trasferimentoConcluso and concludiVerifica.
// Everything learnt from the previous check is cleared first, above all m_descrizioneVerificata,
// which is what lets btnStartDL_Click go ahead.
void Downloads::LeggiAggiornamento_Click()
{
    m_letturaInCorso = true;
    m_dimensioneAggiornamento = 0;
    m_descrizioneVerificata = false;
    m_versioneOnLine.clear();
    m_nomeProgramma.clear();
    m_versioneInstallata.clear();
    m_fileAggiornamento.clear();
    m_compressione.clear();
    m_passwordArchivio.clear();
    m_sha256.clear();
    m_cartellaProgramma.clear();

    const QString inf = QStringLiteral("Programma.inf");
    m_nomeProgramma = download::LeggiIni(m_cartella, inf, QStringLiteral("Programma"), QStringLiteral("Programma"));
    m_versioneInstallata = download::LeggiIni(m_cartella, inf, QStringLiteral("Programma"), QStringLiteral("Versione"));
    // The folder the files are copied into is read whole: a path cut short may name
    // another folder.
    m_cartellaProgramma = download::LeggiIni(m_cartella, inf, QStringLiteral("Programma"), QStringLiteral("Percorso"), -1);
    // A blank path means the updater's own folder. A relative one is resolved against m_cartella,
    // and an absolute one is kept as it is by QDir::filePath.
    m_cartellaProgramma = m_cartellaProgramma.trimmed().isEmpty() ? m_cartella : QDir(m_cartella).filePath(m_cartellaProgramma);

    const auto impostazioni = download::leggiImpostazioni(m_cartella);
    if (!impostazioni) {
        // No settings: nowhere to connect to; the file is named, so the user knows what to add.
        m_fase = Fase::Nessuna;
        const QString ini = QDir::toNativeSeparators(file(QString::fromLatin1(download::NomeFileImpostazioni)));
        const QString causa = QFileInfo::exists(ini)
            ? QStringLiteral("il file delle impostazioni %1 non è leggibile").arg(ini)
            : QStringLiteral("manca il file delle impostazioni %1 (server degli aggiornamenti e chiave che li firma)").arg(ini);
        Dialoghi::messaggio(QStringLiteral("ERRORE DI CONNESSIONE: IMPOSSIBILE CONNETTERSI: ") + causa, Dialoghi::Icona::Critico);
        Programma::termina(0);
        return;
    }
    m_impostazioni = *impostazioni;
    // concludiVerifica goes by whether the description exists on disk: one left over from before
    // would pass for the server's answer if this transfer failed.
    QFile::remove(file(Descrizione));
    QFile::remove(file(FirmaDescrizione));
    m_fase = Fase::Descrizione;
    scaricaDaFtp(m_nomeProgramma + QStringLiteral(".inf"), file(Descrizione), LimiteDescrizione);
}

// Used for the description and the signature, not for the package. The address parts are joined as
// they stand: only the slashes around "downloads" are added here, so the settings must supply any
// other separator.
void Downloads::scaricaDaFtp(const QString &nome, const QString &destinazione, qint64 limite)
{
    Trasferimento::Richiesta r;
    r.indirizzo = m_impostazioni.indirizzoFtp + m_impostazioni.cartellaSitoFtp + QStringLiteral("/downloads/") + nome;
    r.utente = m_impostazioni.utenteFtp;
    r.password = m_impostazioni.passwordFtp;
    r.file = destinazione;
    r.protocolli = "ftp,ftps";
    r.limite = limite;
    r.fileCa = m_impostazioni.fileCaFtp;
    m_trasferimento->avvia(r);
}

// The server as shown in messages: host, plus the port if one is given, which leaves out any user
// name or password written in the URL. An address without a scheme yields no host and is returned
// as typed.
QString Downloads::nomeServerFtp() const
{
    const QString indirizzo = m_impostazioni.indirizzoFtp.trimmed();
    const QUrl u(indirizzo);
    if (!u.isValid() || u.host().isEmpty())
        return indirizzo;
    return u.port() > 0 ? u.host() + u':' + QString::number(u.port()) : u.host();
}

// The end of all three transfers arrives here and is sorted by m_fase. A connection failure during
// a check ends the program; any other failure of a check goes to concludiVerifica, which judges by
// the files found on disk.
void Downloads::trasferimentoConcluso(bool riuscito, int errore, const QString &causa)
{
    const Fase fase = m_fase;
    if ((fase == Fase::Descrizione || fase == Fase::Firma) && errore == int(Trasferimento::Errore::Connessione)) {
        // A check that could not reach the server says so, and why: "no update" is only
        // the answer of a server that was asked.
        m_fase = Fase::Nessuna;
        QFile::remove(file(Descrizione));
        QFile::remove(file(FirmaDescrizione));
        Dialoghi::messaggio(QStringLiteral("IMPOSSIBILE CONNETTERSI AL SERVER ") + nomeServerFtp() + QStringLiteral(": ") + causa,
                            Dialoghi::Icona::Critico);
        Programma::termina(0);
        return;
    }
    if (fase == Fase::Descrizione) {
        if (riuscito) {
            // The signature is requested only once the description has arrived, since the single
            // transfer object runs them one after the other.
            m_fase = Fase::Firma;
            scaricaDaFtp(m_nomeProgramma + QStringLiteral(".inf.sig"), file(FirmaDescrizione), LimiteFirma);
            return;
        }
        concludiVerifica();
        return;
    }
    if (fase == Fase::Firma) {
        // The outcome of the signature transfer is not looked at: the verification of the bytes on
        // disk decides.
        concludiVerifica();
        return;
    }
    if (fase == Fase::Pacchetto) {
        // Back to idle before anything else, otherwise btnStartDL_Click would refuse a new attempt
        // after an interruption.
        m_fase = Fase::Nessuna;
        // Must come before the test of riuscito, whose branch deletes the file and ends the
        // program.
        if (errore == int(Trasferimento::Errore::Interrotto)) {
            // Stopped by the close box: the window stays, says so, and the button starts again.
            ui->TXT->setPlainText(QStringLiteral("Download interrotto."));
            return;
        }
        if (!riuscito) {
            Dialoghi::messaggio(QStringLiteral("AGGIORNAMENTO NON POSSIBILE"));
            QFile::remove(m_fileDestinazione);
            Programma::termina(0);
            return;
        }
        ui->TXT->setPlainText(QStringLiteral("Download completato."));
        installa();
    }
}

// Closes a check with one of three results: a description that fails verification, an installed
// version that is more recent, or a version on offer. With no description at all m_versioneOnLine
// stays empty, and the button cannot be enabled because m_descrizioneVerificata is false.
void Downloads::concludiVerifica()
{
    m_fase = Fase::Nessuna;
    const bool presente = QFile::exists(file(Descrizione));
    m_descrizioneVerificata = presente
        && download::firmaValida(contenuto(file(Descrizione)), contenuto(file(FirmaDescrizione)),
                                 m_impostazioni.chiavePubblica);
    // No field is read from an unverified description; the members keep the empty values set at
    // the start of the check.
    if (m_descrizioneVerificata) {
        const auto leggi = [&](const char *chiave) {
            return download::LeggiIni(m_cartella, Descrizione, m_nomeProgramma, QString::fromLatin1(chiave));
        };
        m_versioneOnLine = leggi("Versione");
        const QString dimensione = leggi("Dimensione");
        m_dimensioneAggiornamento = dimensione.trimmed().isEmpty() ? 0 : ConvertiNumero(dimensione);
        m_fileAggiornamento = leggi("File");
        m_compressione = leggi("Compressione");
        m_passwordArchivio = leggi("Password");
        m_sha256 = leggi("Sha256");
    }
    ui->Label2->setText(QStringLiteral("Versione disponibile on line: ") + m_versioneOnLine);
    if (presente && !m_descrizioneVerificata) {
        // Whoever answers for the server must not be able to offer a package.
        ui->btnStartDL->setEnabled(false);
        ui->Label2->setText(QStringLiteral("AGGIORNAMENTO NON VERIFICATO"));
    } else if (download::VersioneInstallataPiuRecente(m_versioneOnLine, m_versioneInstallata)) {
        ui->btnStartDL->setEnabled(false);
        ui->Label2->setText(QStringLiteral("Non ci sono aggiornamenti disponibili"));
    } else {
        // With equal versions the text says there is no update, yet the button follows the
        // verification alone, so the same version can be downloaded again.
        if (m_versioneOnLine == m_versioneInstallata)
            ui->Label2->setText(QStringLiteral("Non ci sono aggiornamenti. Ultima Versione disponibile: ")
                                + m_versioneOnLine);
        ui->btnStartDL->setEnabled(m_descrizioneVerificata);
    }
    QFile::remove(file(Descrizione));
    QFile::remove(file(FirmaDescrizione));
    m_letturaInCorso = false;
    ui->Link->setEnabled(true);
    emit verificaConclusa();
}

void Downloads::btnStartDL_Click()
{
    // Refuses while a check or a download is running, and after a check that verified nothing.
    if (!m_descrizioneVerificata || m_fase != Fase::Nessuna)
        return;
    if (!cartellaProgrammaValida())
        return;
    // Whole KB, rounded down: 1500000 bytes give 1464. The range is tested while the value is
    // still a double, because converting one that does not fit an int is undefined; in that case
    // the bar keeps its old maximum.
    const double kb = std::floor(m_dimensioneAggiornamento / 1024.0);
    if (kb >= 0 && kb <= double(std::numeric_limits<int>::max()))
        ui->ProgressBar1->setMaximum(int(kb));
    m_fileDestinazione = file(QStringLiteral("aggiornamento"));
    ui->TXT->setPlainText(QStringLiteral("Connessione in corso..."));
    QFile::remove(m_fileDestinazione);
    m_ricevuti = 0;
    // Without a file name in the description the name is composed: program "Prova" at version
    // "2.1" gives "agg-Provaver2.1.exe".
    const QString indirizzo = m_fileAggiornamento.trimmed().isEmpty()
        ? m_impostazioni.indirizzoDownload + QStringLiteral("agg-") + m_nomeProgramma + QStringLiteral("ver")
            + m_versioneOnLine + QStringLiteral(".exe")
        : m_impostazioni.indirizzoDownload + m_fileAggiornamento.trimmed();
    m_fase = Fase::Pacchetto;
    // The size is a double and is cast only below 9.0e18, just under the largest qint64 (about
    // 9.22e18); a value outside the range is passed as 0.
    Trasferimento::Richiesta r;
    r.indirizzo = indirizzo;
    r.file = m_fileDestinazione;
    // Nothing past the signed size reaches the disk.
    r.limite = m_dimensioneAggiornamento >= 0 && m_dimensioneAggiornamento < 9.0e18 ? qint64(m_dimensioneAggiornamento) : 0;
    m_trasferimento->avvia(r);
}

// More than a test: when the folder is refused it shows the reason, deletes any package and ends
// the program, so callers only have to return.
bool Downloads::cartellaProgrammaValida()
{
    const QString motivo = download::cartellaProgrammaNonValida(m_cartellaProgramma, m_nomeProgramma);
    if (motivo.isEmpty())
        return true;
    Dialoghi::messaggio(QStringLiteral("AGGIORNAMENTO NON POSSIBILE: ") + motivo, Dialoghi::Icona::Critico);
    pulizia();
    return false;
}

void Downloads::installa()
{
    // Checked before fermaProgramma, so a package that does not match the signed size and hash
    // leaves the running program undisturbed.
    if (!download::pacchettoVerificato(m_fileDestinazione, m_dimensioneAggiornamento, m_sha256)) {
        Dialoghi::messaggio(QStringLiteral("AGGIORNAMENTO NON POSSIBILE"));
        pulizia();
        return;
    }
    // The folder is looked at again: it may have gone while the package arrived.
    if (!cartellaProgrammaValida())
        return;
    download::fermaProgramma(QDir(m_cartellaProgramma).filePath(m_nomeProgramma));
    ui->Label2->setText(QStringLiteral("Aggiornamento in corso ..."));
    // Case does not matter, but spaces do: "rar" is unpacked, while any other text, empty
    // included, has the package started as an executable.
    if (m_compressione.toUpper() == QStringLiteral("RAR"))
        installaPacchettoCompresso();
    else
        avviaInstallatore();
}

void Downloads::installaPacchettoCompresso()
{
    ScompattaRar finestra({m_fileDestinazione, m_cartellaTmp, m_cartellaProgramma,
                           QDir(m_cartellaProgramma).filePath(m_nomeProgramma), m_passwordArchivio},
                          this);
    // Blocks until the dialog closes. The package is its input, so pulizia must not run earlier.
    finestra.exec();
    pulizia();
}

void Downloads::avviaInstallatore()
{
    // On Unix a file without the execute permission cannot be started, and a downloaded one does
    // not normally have it.
    QFile::setPermissions(m_fileDestinazione, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    auto *installatore = new QProcess(this);
    connect(installatore, &QProcess::finished, this, [this] { pulizia(); });
    // QProcess does not emit finished when the start fails, so that case needs its own cleanup.
    // After a crash finished does follow, and cleaning up here as well would do it twice.
    connect(installatore, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            pulizia();
    });
    installatore->setWorkingDirectory(m_cartella);
    installatore->start(m_fileDestinazione, {});
}

// The common last step of an installation, done or refused. m_fileDestinazione is still empty when
// the folder is refused before the first download, and then there is nothing to delete.
void Downloads::pulizia()
{
    if (!m_fileDestinazione.isEmpty())
        QFile::remove(m_fileDestinazione);
    Programma::termina(0);
}

// Speed is the growth of the index since the last tick over the time really elapsed: from 102400
// to 307200 in 2000 ms is 200 KB in 2 s, so 100. Across midnight the elapsed time is negative and
// the speed shows 0 for that tick.
void Downloads::Timer1_Timer()
{
    const qint64 indice = indiceUltimoByte();
    ui->KbScaricati->setText(download::formattaKb(double(indice) / 1024.0));
    const qint64 adesso = millisecondiDaMezzanotte();
    const double secondi = double(adesso - m_ultimoIstante) / 1000.0;
    ui->Velocita->setText(download::formattaKbAlSecondo(secondi > 0 ? double(indice - m_ultimoIndice) / 1024.0 / secondi : 0));
    m_ultimoIstante = adesso;
    m_ultimoIndice = indice;
}

void Downloads::Link_Click()
{
    // The page comes from the settings, and only web addresses are handed to the desktop; an empty
    // one or another scheme, such as a local file, does nothing.
    const QUrl pagina(m_impostazioni.paginaDownload.trimmed());
    if (pagina.scheme() == QStringLiteral("http") || pagina.scheme() == QStringLiteral("https"))
        QDesktopServices::openUrl(pagina);
}

void Downloads::Command1_Click()
{
    // Set before termina, so that a close event arriving during the exit is accepted.
    m_uscitaConfermata = true;
    m_trasferimento->annulla();
    Programma::termina(0);
}

// The close box only stops the transfer and the window stays open; leaving is up to
// Command1_Click, which sets m_uscitaConfermata.
void Downloads::closeEvent(QCloseEvent *e)
{
    m_trasferimento->annulla();
    if (m_uscitaConfermata)
        e->accept();
    else
        e->ignore();
}
