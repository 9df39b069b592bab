/*
 * Turns Windows paths into Linux ones and finds files whatever the case of their names. reale only
 * rewrites the text, while trova walks the disk element by element; both put casa() in place of
 * drive C. nelProgramma works from the program folder in Globali instead, and the two fixed
 * folders go through reale.
 */
#include "core/Percorsi.h"
#include "core/Globali.h"

#include <QDir>
#include <QFileInfo>

#include <climits>
#include <unistd.h>

namespace Percorsi {

namespace {
// A static inside a function is built on first use, so it is ready even for code that runs during
// static initialisation.
QString &casaImpostata()
{
    static QString c;
    return c;
}
} // namespace

QString casa() { return casaImpostata().isEmpty() ? QDir::homePath() : casaImpostata(); }

// An empty text brings back the real home folder.
void impostaCasa(const QString &cartella) { casaImpostata() = cartella; }

QString reale(const QString &percorsoWindows)
{
    QString p = percorsoWindows;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (p.size() >= 2 && p.at(1) == QLatin1Char(':') && p.at(0).toLower() == QLatin1Char('c')) {
        // All leading slashes go before one is put back, so "c:\dati", "c:\\dati" and "c:dati" all
        // become dati in the home folder. "c:\" alone keeps its closing slash.
        QString resto = p.mid(2);
        while (resto.startsWith(QLatin1Char('/')))
            resto.remove(0, 1);
        return resto.isEmpty() ? casa() + QLatin1Char('/') : casa() + QLatin1Char('/') + resto;
    }
    return p;
}

QString trova(const QString &percorsoWindows)
{
    QString p = percorsoWindows;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (p.size() < 2 || p.at(1) != QLatin1Char(':') || p.at(0).toLower() != QLatin1Char('c'))
        return {};
    // ".." is resolved here rather than left to the file system, so that a path read
    // from another program's files cannot climb out of the folder standing for "c:\".
    QStringList trovati;
    // trovati holds the full path reached at each depth, so dropping the last one goes up one
    // level: "c:\a\..\B" goes to a, back to the home folder, then to B.
    for (const QString &elemento : p.mid(2).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (elemento == QLatin1String("."))
            continue;
        if (elemento == QLatin1String("..")) {
            if (trovati.isEmpty())
                return {};
            trovati.removeLast();
            continue;
        }
        const QDir cartella(trovati.isEmpty() ? casa() : trovati.last());
        QString nome = elemento;
        // The exact spelling wins, and the folder is listed only when that is missing. An element
        // that nothing matches stays as written, so the result may name something that does not
        // exist.
        if (!QFileInfo::exists(cartella.filePath(elemento)))
            for (const QString &n : cartella.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
                if (n.compare(elemento, Qt::CaseInsensitive) == 0) {
                    nome = n;
                    break;
                }
        trovati << cartella.filePath(nome);
    }
    return trovati.isEmpty() ? casa() : trovati.last();
}

QString nomeFileSicuro(const QString &nome)
{
    QString sicuro = nome;
    // Each character is replaced by exactly one underscore, so the length stays the same: "a/b:c"
    // becomes "a_b_c".
    for (QChar &c : sicuro)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || QStringView(u"/\\:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    return sicuro;
}

bool nomeTroppoLungo(const QString &file)
{
    const QFileInfo info(file);
    // The limits of the folder's file system; the usual ones while the folder is missing.
    const QByteArray cartella = QFile::encodeName(info.absolutePath());
    // pathconf returns -1 for an error as well as for no fixed limit; both fall back to the
    // constants below.
    long massimoNome = ::pathconf(cartella.constData(), _PC_NAME_MAX);
    long massimoPercorso = ::pathconf(cartella.constData(), _PC_PATH_MAX);
    if (massimoNome <= 0)
        massimoNome = NAME_MAX;
    if (massimoPercorso <= 0)
        massimoPercorso = PATH_MAX;
    // The limits count encoded bytes, not characters: 200 letters "è" take 400 bytes in UTF-8 and
    // exceed a limit of 255. The path limit includes the closing zero byte, hence >= there and >
    // for the name.
    return QFile::encodeName(info.fileName()).size() > massimoNome
        || QFile::encodeName(info.absoluteFilePath()).size() >= massimoPercorso;
}

QString nelProgramma(const QString &nomeFile)
{
    // While the program folder is not set, the current folder takes its place.
    const QDir cartella(Globali::PercorsoProgramma.isEmpty() ? QDir::currentPath() : Globali::PercorsoProgramma);
    const QString esatto = cartella.filePath(nomeFile);
    if (QFileInfo::exists(esatto))
        return esatto;
    for (const QString &n : cartella.entryList(QDir::Files | QDir::Hidden))
        if (n.compare(nomeFile, Qt::CaseInsensitive) == 0)
            return cartella.filePath(n);
    return esatto;
}

QString cartellaCondivisa() { return reale(QStringLiteral("c:\\BrevantoShared")); }

QString cartellaBackupAutomatico() { return reale(QStringLiteral("c:\\BackupBrevanto")); }

} // namespace Percorsi
