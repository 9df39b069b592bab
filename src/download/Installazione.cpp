/*
 * Carries an update from the downloaded package to the restarted program: verification, stopping,
 * unpacking, copying, launch. The functions share no variables; the work folder on disk links
 * them, and the caller sets the order. Both unpacking routes, libarchive in estrai and the lsar
 * and unar programs in estraiConPassword, turn entries into VoceArchivio values and submit them to
 * voceNonAmmessa. copiaTutti then moves the top level of the unpacked folder into place. The waits
 * in fermaProgramma and esegui process Qt events, so slots of the window can run before those
 * calls return.
 */
#include "download/Installazione.h"

#include "download/Firma.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>
#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace download {

bool pacchettoVerificato(const QString &file, double dimensione, const QString &sha256)
{
    const QFileInfo f(file);
    // The size costs nothing to compare, so a truncated download is refused without hashing it.
    if (!f.exists() || !f.isFile() || double(f.size()) != dimensione)
        return false;
    // The empty test is essential: sha256Base64 returns "" for an unreadable file, which would
    // otherwise equal a missing announced hash.
    return !sha256.trimmed().isEmpty() && sha256Base64(file) == sha256.trimmed();
}

bool inVita(pid_t pid)
{
    // Signal 0 delivers nothing and only tests whether the process can be signalled.
    if (::kill(pid, 0) != 0)
        return false;
    // A zombie has ended; only its parent has not reaped it yet.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray riga = stat.readAll();
    // The program name stands in parentheses and may itself contain blanks or ")", so the state is
    // located from the last one: in "812 (a) b) Z 1" it is the character two places after it, "Z".
    // A line without ")" counts as alive.
    const qsizetype fine = riga.lastIndexOf(')');
    return fine < 0 || riga.mid(fine + 2, 1) != "Z";
}

QList<pid_t> processiDelProgramma(const QString &eseguibile)
{
    QList<pid_t> trovati;
    // /proc/<pid>/exe gives a path with its links resolved, so the wanted path must be resolved
    // too. A missing executable gives an empty path and no processes.
    const QString voluto = QFileInfo(eseguibile).canonicalFilePath();
    if (voluto.isEmpty())
        return trovati;
    const uid_t io = ::getuid();
    const QStringList voci = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &voce : voci) {
        bool numero = false;
        // Entries such as "self" or "meminfo" do not convert to a number and are skipped, as is
        // this very process.
        const pid_t pid = pid_t(voce.toInt(&numero));
        if (!numero || pid == ::getpid())
            continue;
        struct stat s {};
        // A failing stat usually means that the process ended after the folder was listed.
        if (::stat(QFile::encodeName(QStringLiteral("/proc/") + voce).constData(), &s) != 0 || s.st_uid != io)
            continue;
        if (QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(voce)) == voluto && inVita(pid))
            trovati << pid;
    }
    return trovati;
}

void fermaProgramma(const QString &eseguibile, int attesaMs)
{
    // The list is taken once: SIGTERM, the wait and SIGKILL all concern these processes, not
    // copies started later.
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
    // The processes need not be children of this one, so their end is found by polling inVita.
    // With attesaMs at 0 the loop is skipped and those still alive are killed at once.
    while (!restano.isEmpty() && t.elapsed() < attesaMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
        restano = vivi();
    }
    for (pid_t p : restano)
        ::kill(p, SIGKILL);
}

QString cartellaProgrammaNonValida(const QString &cartella, const QString &nomeProgramma)
{
    // The name is later joined to the folder, so it must be a bare file name; a separator or ".."
    // could point elsewhere.
    const QString nome = nomeProgramma.trimmed();
    if (nome.isEmpty() || nome == QStringLiteral(".") || nome == QStringLiteral("..") || nome.contains(u'/')
        || nome.contains(u'\\'))
        return QStringLiteral("IL NOME DEL PROGRAMMA \"%1\" IN Programma.inf NON E' VALIDO").arg(nomeProgramma);
    if (!QFileInfo(cartella).isDir())
        return QStringLiteral("LA CARTELLA DEL PROGRAMMA \"%1\" NON ESISTE").arg(cartella);
    if (!QFileInfo(QDir(cartella).filePath(nome)).isFile())
        return QStringLiteral("LA CARTELLA \"%1\" NON CONTIENE IL PROGRAMMA %2").arg(cartella, nome);
    return {};
}

void preparaCartella(const QString &cartella)
{
    QDir().mkpath(cartella);
    // Subfolders and links go too: a link left here would lead the next unpacking out.
    const QDir d(cartella);
    // Hidden and System are needed to list dot files, broken links and special files, which would
    // otherwise survive the emptying.
    const QStringList voci = d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &v : voci) {
        const QString percorso = d.filePath(v);
        const QFileInfo info(percorso);
        // isDir follows links, so a link to a folder answers true as well. Without the second test
        // its target's contents would be at stake; QFile::remove deletes just the link.
        if (info.isDir() && !info.isSymLink())
            QDir(percorso).removeRecursively();
        else
            QFile::remove(percorso);
    }
}

QString voceNonAmmessa(const VoceArchivio &voce)
{
    const QString &nome = voce.nome;
    // Backslashes count as separators, so "a\..\b" is split and caught. Whole parts are compared,
    // which lets a name such as "note..txt" through.
    const QStringList parti = QString(nome).replace(u'\\', u'/').split(u'/');
    // Besides a leading separator this catches a drive prefix, even with no separator after it:
    // "C:prova.txt" is refused.
    const bool assoluto = nome.startsWith(u'/') || nome.startsWith(u'\\')
        || (nome.size() >= 2 && nome.at(1) == u':' && nome.at(0).isLetter());
    if (nome.isEmpty() || assoluto || parti.contains(QStringLiteral("..")))
        return QStringLiteral("voce non ammessa: ") + nome;
    switch (voce.tipo) {
    case VoceArchivio::Tipo::File:
    case VoceArchivio::Tipo::Cartella: return {};
    case VoceArchivio::Tipo::Collegamento: return QStringLiteral("collegamento non ammesso: ") + nome;
    case VoceArchivio::Tipo::Speciale: return QStringLiteral("file speciale non ammesso: ") + nome;
    }
    return {};
}

// Reads with one libarchive handle and writes to disk with another, entry by entry. The first
// failure stops everything, but entries already written stay in the folder.
bool estrai(const QString &pacchetto, const QString &cartella, const std::function<void(int)> &progresso,
            QString *errore)
{
    const qint64 totale = QFileInfo(pacchetto).size();
    archive *a = archive_read_new();
    archive_read_support_filter_all(a);
    archive_read_support_format_all(a);
    archive *w = archive_write_disk_new();
    // libarchive's own refusal of ".." and of paths through links backs up voceNonAmmessa. Its ban
    // on absolute paths is not requested, because every accepted name is made absolute below.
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
        // Even a mere warning on a header fails the archive.
        if (r != ARCHIVE_OK) {
            riuscito = false;
            motivo = QString::fromUtf8(archive_error_string(a));
            break;
        }
        const QString nome = QString::fromUtf8(archive_entry_pathname_utf8(voce) ? archive_entry_pathname_utf8(voce)
                                                                               : archive_entry_pathname(voce));
        // Entries are written by absolute path under the folder, so the name itself must
        // stay inside it.
        const auto tipo = archive_entry_filetype(voce);
        // Starts as Speciale, so a type recognised by none of the branches below is refused.
        VoceArchivio v{nome, VoceArchivio::Tipo::Speciale};
        // Links are tested first because a hard link entry can carry the type of a regular file.
        if (archive_entry_hardlink(voce) || archive_entry_symlink(voce) || tipo == AE_IFLNK)
            v.tipo = VoceArchivio::Tipo::Collegamento;
        else if (tipo == AE_IFREG)
            v.tipo = VoceArchivio::Tipo::File;
        else if (tipo == AE_IFDIR)
            v.tipo = VoceArchivio::Tipo::Cartella;
        motivo = voceNonAmmessa(v);
        if (!motivo.isEmpty()) {
            riuscito = false;
            break;
        }
        // The folder's usual modes, whatever the archive says: nothing world-writable,
        // no set-user-id.
        const bool eseguibile = v.tipo == VoceArchivio::Tipo::Cartella || (archive_entry_perm(voce) & 0111);
        archive_entry_set_perm(voce, eseguibile ? 0755 : 0644);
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
            // Each block comes with its offset in the file, which is passed on to the writer so
            // that gaps in sparse files stay in place.
            const int d = archive_read_data_block(a, &blocco, &n, &posizione);
            if (d == ARCHIVE_EOF)
                break;
            if (d != ARCHIVE_OK || archive_write_data_block(w, blocco, n, posizione) != ARCHIVE_OK) {
                // The break leaves only the data loop; the cleared flag is what skips the
                // finishing step and ends the outer loop.
                riuscito = false;
                motivo = QString::fromUtf8(archive_error_string(d != ARCHIVE_OK ? a : w));
                break;
            }
        }
        if (riuscito && archive_write_finish_entry(w) != ARCHIVE_OK) {
            riuscito = false;
            motivo = QString::fromUtf8(archive_error_string(w));
        }
        // Progress follows the bytes consumed from the package file, not those unpacked: 3 MB read
        // of a 4 MB package gives 75, whatever the files expand to.
        if (progresso && totale > 0)
            progresso(int(std::min<qint64>(100, archive_filter_bytes(a, -1) * 100 / totale)));
    }
    archive_read_free(a);
    // Freeing the writer also closes it, which is when libarchive applies the times and modes it
    // had put off for folders.
    archive_write_free(w);
    if (riuscito && progresso)
        progresso(100);
    if (!riuscito && errore)
        *errore = motivo;
    return riuscito;
}

namespace {

// Runs a helper program to its end, the window kept alive; its standard output, or
// false when it did not start or did not end well.
bool esegui(const QString &programma, const QStringList &argomenti, QByteArray *uscita, QString *errore)
{
    QProcess p;
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(programma, argomenti);
    if (!p.waitForStarted(10000)) {
        if (errore)
            *errore = programma + QStringLiteral(" non disponibile");
        return false;
    }
    QByteArray letto;
    // Alternates between window events and a wait of at most 100 ms, draining the output at each
    // turn. The read after the loop collects what arrived last.
    while (p.state() != QProcess::NotRunning) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        p.waitForFinished(100);
        letto += p.readAllStandardOutput();
    }
    letto += p.readAllStandardOutput();
    if (uscita)
        *uscita = letto;
    // A bad exit sets no error text, unlike a failed start; callers recognise it by the empty
    // string and supply their own wording.
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// An absent key reads as 0, hence false.
bool vero(const QJsonObject &o, const char *chiave) { return o.value(QLatin1StringView(chiave)).toInt() != 0; }

// What came out of an unpacking, checked as the listing was: anything but plain files
// and folders, or a name that left the folder, refuses it.
bool soloFileECartelle(const QString &cartella, QString *errore)
{
    // The iterator does not descend into linked folders; the link itself is returned and then
    // refused by lstat's type.
    QDirIterator it(cartella, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString percorso = it.next();
        struct stat st {};
        // A plain file with a second name is a hard link made by the unpacking.
        if (::lstat(QFile::encodeName(percorso).constData(), &st) != 0 || (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
            || (S_ISREG(st.st_mode) && st.st_nlink != 1)) {
            if (errore)
                *errore = QStringLiteral("voce non ammessa: ") + QDir(cartella).relativeFilePath(percorso);
            return false;
        }
    }
    return true;
}

} // namespace

QString programmaLsar() { return QStringLiteral("lsar"); }

QStringList argomentiLsar(const QString &pacchetto, const QString &password)
{
    // The "--" ends the options, so a package name beginning with a dash is still taken as a file.
    // The no-recursion option must match the one given to unar, or the listing checked would not
    // describe what gets unpacked.
    return {QStringLiteral("-json"), QStringLiteral("-no-recursion"), QStringLiteral("-password"), password,
            QStringLiteral("--"), pacchetto};
}

QString programmaUnar() { return QStringLiteral("unar"); }

QStringList argomentiUnar(const QString &pacchetto, const QString &cartella, const QString &password)
{
    // Without -no-directory unar may wrap the files in a folder of their own, and copiaTutti,
    // which skips subfolders, would not find them.
    return {QStringLiteral("-quiet"), QStringLiteral("-force-overwrite"), QStringLiteral("-no-directory"),
            QStringLiteral("-no-recursion"), QStringLiteral("-output-directory"), cartella,
            QStringLiteral("-password"), password, QStringLiteral("--"), pacchetto};
}

bool elencaConPassword(const QString &pacchetto, const QString &password, QList<VoceArchivio> *voci, QString *errore)
{
    QByteArray uscita;
    if (!esegui(programmaLsar(), argomentiLsar(pacchetto, password), &uscita, errore)) {
        // Keeps a message from a failed start and fills in only a blank one, so the caller's
        // string must be empty on entry.
        if (errore && errore->isEmpty())
            *errore = QStringLiteral("archivio illeggibile");
        return false;
    }
    QJsonParseError e{};
    const QJsonDocument d = QJsonDocument::fromJson(uscita, &e);
    const QJsonValue contenuto = d.object().value(QStringLiteral("lsarContents"));
    // Output that is valid JSON but lacks the lsarContents array is refused as well, rather than
    // taken as an empty package.
    if (e.error != QJsonParseError::NoError || !contenuto.isArray()) {
        if (errore)
            *errore = QStringLiteral("elenco dell'archivio illeggibile");
        return false;
    }
    QList<VoceArchivio> elenco;
    for (const QJsonValue &x : contenuto.toArray()) {
        const QJsonObject o = x.toObject();
        // An entry with none of the flags below is a plain file. One without a name gets an empty
        // string, which voceNonAmmessa refuses.
        VoceArchivio v{o.value(QStringLiteral("XADFileName")).toString(), VoceArchivio::Tipo::File};
        // 0x400: a Windows reparse point, a link made on Windows.
        if (vero(o, "XADIsLink") || vero(o, "XADIsHardLink") || (o.value(QStringLiteral("XADWindowsFileAttributes")).toInt() & 0x400))
            v.tipo = VoceArchivio::Tipo::Collegamento;
        else if (vero(o, "XADIsCharacterDevice") || vero(o, "XADIsBlockDevice") || vero(o, "XADIsFIFO")
                 || vero(o, "XADIsSocket") || vero(o, "XADIsResourceFork"))
            v.tipo = VoceArchivio::Tipo::Speciale;
        else if (vero(o, "XADIsDirectory"))
            v.tipo = VoceArchivio::Tipo::Cartella;
        elenco << v;
    }
    if (voci)
        *voci = elenco;
    return true;
}

bool estraiConPassword(const QString &pacchetto, const QString &cartella, const QString &password, QString *errore)
{
    QList<VoceArchivio> voci;
    if (!elencaConPassword(pacchetto, password, &voci, errore))
        return false;
    // The complete list is judged before unar starts, so a refused entry leaves the folder
    // untouched.
    for (const VoceArchivio &v : voci) {
        const QString motivo = voceNonAmmessa(v);
        if (!motivo.isEmpty()) {
            if (errore)
                *errore = motivo;
            return false;
        }
    }
    // A string of its own, so that the empty test below sees only the message of this run.
    QString motivo;
    if (!esegui(programmaUnar(), argomentiUnar(pacchetto, cartella, password), nullptr, &motivo)) {
        if (errore)
            *errore = motivo.isEmpty() ? QStringLiteral("estrazione non riuscita") : motivo;
        return false;
    }
    // Everything in the folder is examined, leftovers included, so it must have been emptied with
    // preparaCartella beforehand.
    return soloFileECartelle(cartella, errore);
}

namespace {

// Copies a plain file without following a link at either end: the source must be a
// regular file itself, the target is created anew.
bool copiaFile(const QString &da, const QString &a, mode_t modo)
{
    const int in = ::open(QFile::encodeName(da).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat st {};
    // Checked on the open descriptor, so the answer concerns the very file about to be read, even
    // if the name has since changed hands.
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return false;
    }
    const QByteArray destinazione = QFile::encodeName(a);
    ::unlink(destinazione.constData());
    // O_EXCL makes this fail if something takes the name again after the unlink. Mode 0600 keeps
    // the file private until its content is complete.
    const int out = ::open(destinazione.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool riuscito = true;
    char blocco[1 << 16];
    for (;;) {
        const ssize_t n = ::read(in, blocco, sizeof blocco);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            riuscito = false;
            break;
        }
        // write may accept less than it was given: if 40000 of 65536 bytes go through, the next
        // turn sends the remaining 25536 from there.
        for (ssize_t scritti = 0; scritti < n;) {
            const ssize_t m = ::write(out, blocco + scritti, size_t(n - scritti));
            if (m < 0 && errno == EINTR)
                continue;
            if (m <= 0) {
                riuscito = false;
                break;
            }
            scritti += m;
        }
        if (!riuscito)
            break;
    }
    // fchmod sets the mode exactly, whereas a mode given to open is cut by the umask. fsync brings
    // the content to disk before copiaTutti renames the file over the old one.
    riuscito = riuscito && ::fchmod(out, modo) == 0 && ::fsync(out) == 0;
    // close stands on the left so that it runs even after a failure; its own error counts too.
    riuscito = ::close(out) == 0 && riuscito;
    ::close(in);
    if (!riuscito)
        ::unlink(destinazione.constData());
    return riuscito;
}

} // namespace

// Works in three passes: collect and vet the names, copy each file to a temporary beside its
// target, rename them all. Problems in the first two passes are met while every target is still
// the old one.
bool copiaTutti(const QString &da, const QString &a, QString *errore)
{
    const QDir sorgente(da), destinazione(a);
    QStringList nomi;
    QStringList temporanei;
    // Serves the passes before the renames: it removes the temporaries made so far and returns
    // false, ready to be returned in turn.
    auto annulla = [&](const QString &motivo) {
        for (const QString &t : temporanei)
            QFile::remove(t);
        if (errore)
            *errore = motivo;
        return false;
    };
    // Subfolders are not copied; anything else that is not a plain file refuses the lot.
    const QStringList voci = sorgente.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                QDir::Name);
    for (const QString &nome : voci) {
        struct stat st {};
        if (::lstat(QFile::encodeName(sorgente.filePath(nome)).constData(), &st) != 0)
            return annulla(QStringLiteral("impossibile leggere ") + nome);
        if (S_ISDIR(st.st_mode))
            continue;
        if (!S_ISREG(st.st_mode))
            return annulla(QStringLiteral("voce non ammessa: ") + nome);
        nomi << nome;
    }
    for (const QString &nome : nomi) {
        const QString bersaglio = destinazione.filePath(nome);
        struct stat sorg {}, dest {};
        ::lstat(QFile::encodeName(sorgente.filePath(nome)).constData(), &sorg);
        // stat follows a link at the target, so the mode comes from the file it points to; the
        // rename later replaces the link and leaves that file alone.
        const bool esiste = ::stat(QFile::encodeName(bersaglio).constData(), &dest) == 0;
        // A folder under the same name cannot be replaced by renaming a file over it, so it is
        // caught before anything changes.
        if (esiste && !S_ISREG(dest.st_mode))
            return annulla(QStringLiteral("impossibile sostituire ") + bersaglio);
        // An existing target of mode 0700 stays 0700; a new file takes 0755 or 0644 from the
        // source's execute bits.
        const mode_t modo = esiste ? (dest.st_mode & 0777) : ((sorg.st_mode & 0111) ? 0755 : 0644);
        // For "prova.dat" this is ".prova.dat.nuovo". Being in the target's own folder keeps the
        // rename within one file system, where it replaces the name in a single step.
        const QString temporaneo = destinazione.filePath(QStringLiteral(".") + nome + QStringLiteral(".nuovo"));
        if (!copiaFile(sorgente.filePath(nome), temporaneo, modo))
            return annulla(QStringLiteral("impossibile copiare ") + nome);
        // Recorded only after a successful copy, since copiaFile removes its own unfinished file.
        // The list thus keeps the same indexes as nomi, which the rename loop relies on.
        temporanei << temporaneo;
    }
    for (int i = 0; i < nomi.size(); ++i) {
        if (::rename(QFile::encodeName(temporanei.at(i)).constData(),
                     QFile::encodeName(destinazione.filePath(nomi.at(i))).constData()) != 0) {
            // Temporaries before i have already taken their final names, so the cleanup begins at
            // i.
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
    // Detached, so the program outlives this process; true says that it was started, not that it
    // went on running.
    return QProcess::startDetached(eseguibile, {}, QFileInfo(eseguibile).absolutePath());
}

} // namespace download
