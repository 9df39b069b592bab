#include "download/Installazione.h"

#include "download/Firma.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <archive.h>
#include <archive_entry.h>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace download {

bool pacchettoVerificato(const QString &file, double dimensione, const QString &sha256)
{
    const QFileInfo f(file);
    if (!f.exists() || !f.isFile() || double(f.size()) != dimensione)
        return false;
    return !sha256.trimmed().isEmpty() && sha256Base64(file) == sha256.trimmed();
}

namespace {

bool inVita(pid_t pid)
{
    if (::kill(pid, 0) != 0)
        return false;
    // A zombie has ended; only its parent has not reaped it yet.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray riga = stat.readAll();
    const qsizetype fine = riga.lastIndexOf(')');
    return fine < 0 || riga.mid(fine + 2, 1) != "Z";
}

} // namespace

QList<pid_t> processiDelProgramma(const QString &eseguibile)
{
    QList<pid_t> trovati;
    const QString voluto = QFileInfo(eseguibile).canonicalFilePath();
    if (voluto.isEmpty())
        return trovati;
    const uid_t io = ::getuid();
    const QStringList voci = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &voce : voci) {
        bool numero = false;
        const pid_t pid = pid_t(voce.toInt(&numero));
        if (!numero || pid == ::getpid())
            continue;
        struct stat s {};
        if (::stat(QFile::encodeName(QStringLiteral("/proc/") + voce).constData(), &s) != 0 || s.st_uid != io)
            continue;
        if (QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(voce)) == voluto && inVita(pid))
            trovati << pid;
    }
    return trovati;
}

void fermaProgramma(const QString &eseguibile, int attesaMs)
{
    const QList<pid_t> processi = processiDelProgramma(eseguibile);
    for (pid_t p : processi)
        ::kill(p, SIGTERM);
    QElapsedTimer t;
    t.start();
    auto vivi = [&] {
        QList<pid_t> v;
        for (pid_t p : processi)
            if (inVita(p))
                v << p;
        return v;
    };
    QList<pid_t> restano = vivi();
    while (!restano.isEmpty() && t.elapsed() < attesaMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
        restano = vivi();
    }
    for (pid_t p : restano)
        ::kill(p, SIGKILL);
}

void preparaCartella(const QString &cartella)
{
    QDir().mkpath(cartella);
    const QStringList file = QDir(cartella).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &f : file)
        QFile::remove(QDir(cartella).filePath(f));
}

bool estrai(const QString &pacchetto, const QString &cartella, const std::function<void(int)> &progresso,
            QString *errore)
{
    const qint64 totale = QFileInfo(pacchetto).size();
    archive *a = archive_read_new();
    archive_read_support_filter_all(a);
    archive_read_support_format_all(a);
    archive *w = archive_write_disk_new();
    archive_write_disk_set_options(w, ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_PERM | ARCHIVE_EXTRACT_SECURE_SYMLINKS
                                          | ARCHIVE_EXTRACT_SECURE_NODOTDOT);
    bool riuscito = archive_read_open_filename(a, QFile::encodeName(pacchetto).constData(), 1 << 16) == ARCHIVE_OK;
    QString motivo = riuscito ? QString() : QString::fromUtf8(archive_error_string(a));
    const QDir radice(cartella);
    archive_entry *voce = nullptr;
    while (riuscito) {
        const int r = archive_read_next_header(a, &voce);
        if (r == ARCHIVE_EOF)
            break;
        if (r != ARCHIVE_OK) {
            riuscito = false;
            motivo = QString::fromUtf8(archive_error_string(a));
            break;
        }
        const QString nome = QString::fromUtf8(archive_entry_pathname_utf8(voce) ? archive_entry_pathname_utf8(voce)
                                                                               : archive_entry_pathname(voce));
        // Entries are written by absolute path under the folder, so the name itself must
        // stay inside it: no absolute names, no "..", no links.
        const QStringList parti = QString(nome).replace(u'\\', u'/').split(u'/');
        if (nome.isEmpty() || nome.startsWith(u'/') || nome.startsWith(u'\\') || parti.contains(QStringLiteral(".."))
            || archive_entry_hardlink(voce)
            || (archive_entry_filetype(voce) != AE_IFREG && archive_entry_filetype(voce) != AE_IFDIR)) {
            riuscito = false;
            motivo = QStringLiteral("voce non ammessa: ") + nome;
            break;
        }
        archive_entry_set_pathname(voce, QFile::encodeName(radice.filePath(nome)).constData());
        if (archive_write_header(w, voce) != ARCHIVE_OK) {
            riuscito = false;
            motivo = QString::fromUtf8(archive_error_string(w));
            break;
        }
        const void *blocco = nullptr;
        size_t n = 0;
        la_int64_t posizione = 0;
        for (;;) {
            const int d = archive_read_data_block(a, &blocco, &n, &posizione);
            if (d == ARCHIVE_EOF)
                break;
            if (d != ARCHIVE_OK || archive_write_data_block(w, blocco, n, posizione) != ARCHIVE_OK) {
                riuscito = false;
                motivo = QString::fromUtf8(archive_error_string(d != ARCHIVE_OK ? a : w));
                break;
            }
        }
        if (riuscito && archive_write_finish_entry(w) != ARCHIVE_OK) {
            riuscito = false;
            motivo = QString::fromUtf8(archive_error_string(w));
        }
        if (progresso && totale > 0)
            progresso(int(std::min<qint64>(100, archive_filter_bytes(a, -1) * 100 / totale)));
    }
    archive_read_free(a);
    archive_write_free(w);
    if (riuscito && progresso)
        progresso(100);
    if (!riuscito && errore)
        *errore = motivo;
    return riuscito;
}

QString programmaUnar() { return QStringLiteral("unar"); }

QStringList argomentiUnar(const QString &pacchetto, const QString &cartella, const QString &password)
{
    return {QStringLiteral("-quiet"), QStringLiteral("-force-overwrite"), QStringLiteral("-no-directory"),
            QStringLiteral("-no-recursion"), QStringLiteral("-output-directory"), cartella,
            QStringLiteral("-password"), password, QStringLiteral("--"), pacchetto};
}

bool estraiConPassword(const QString &pacchetto, const QString &cartella, const QString &password, QString *errore)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programmaUnar(), argomentiUnar(pacchetto, cartella, password));
    if (!p.waitForStarted(10000)) {
        if (errore)
            *errore = QStringLiteral("unar non disponibile");
        return false;
    }
    while (p.state() != QProcess::NotRunning) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        p.waitForFinished(100);
    }
    const bool riuscito = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!riuscito && errore)
        *errore = QStringLiteral("estrazione non riuscita");
    return riuscito;
}

bool copiaTutti(const QString &da, const QString &a, QString *errore)
{
    const QDir sorgente(da), destinazione(a);
    const QStringList nomi = sorgente.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    QStringList temporanei;
    auto annulla = [&](const QString &motivo) {
        for (const QString &t : temporanei)
            QFile::remove(t);
        if (errore)
            *errore = motivo;
        return false;
    };
    for (const QString &nome : nomi) {
        const QString bersaglio = destinazione.filePath(nome);
        const QFileInfo info(bersaglio);
        if (info.exists() && !info.isFile())
            return annulla(QStringLiteral("impossibile sostituire ") + bersaglio);
        const QString temporaneo = destinazione.filePath(QStringLiteral(".") + nome + QStringLiteral(".nuovo"));
        QFile::remove(temporaneo);
        if (!QFile::copy(sorgente.filePath(nome), temporaneo))
            return annulla(QStringLiteral("impossibile copiare ") + nome);
        temporanei << temporaneo;
        const auto modo = info.exists() ? QFile::permissions(bersaglio) : QFile::permissions(sorgente.filePath(nome));
        if (!QFile::setPermissions(temporaneo, modo))
            return annulla(QStringLiteral("impossibile impostare i permessi di ") + nome);
    }
    for (int i = 0; i < nomi.size(); ++i) {
        if (::rename(QFile::encodeName(temporanei.at(i)).constData(),
                     QFile::encodeName(destinazione.filePath(nomi.at(i))).constData()) != 0) {
            for (int j = i; j < temporanei.size(); ++j)
                QFile::remove(temporanei.at(j));
            if (errore)
                *errore = QStringLiteral("impossibile sostituire ") + nomi.at(i);
            return false;
        }
    }
    return true;
}

bool avviaProgramma(const QString &eseguibile)
{
    return QProcess::startDetached(eseguibile, {}, QFileInfo(eseguibile).absolutePath());
}

} // namespace download
