/*
 * Reads and rewrites small INI files as a list of lines, so that a change touches the line of one
 * key and the rest keep their text and order. leggi and scrivi load the file with carica, find the
 * section with trovaSezione and then the key inside its range with trovaChiave. scrivi joins the
 * lines again and hands the bytes to salva. scriviFile and scriviFileWindows load no lines: they
 * build the whole text from their arguments and check every name and value before they replace the
 * file.
 */
#include "platform/FileIni.h"

#include "platform/Windows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringList>

namespace FileIni {
namespace {

struct Contenuto {
    QStringList righe;                       // without line ends
    // Stays CRLF for a file with no line break at all, and for one that scrivi creates.
    QString fineRiga = QStringLiteral("\r\n");
    bool utf8 = true;
};

// The file as lines. Files written by Windows programs are in the ANSI code
// page; anything that is not valid UTF-8 is read as Latin-1.
bool carica(const QString &file, Contenuto &c)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return false;
    QByteArray dati = f.readAll();
    // The mark is dropped before decoding: left in front of a first line such as [Dati], it would
    // hide the bracket from sezioneDi.
    if (dati.startsWith("\xEF\xBB\xBF")) dati.remove(0, 3);
    // Stateless makes a sequence cut off at the end of the data an error too, so such a file falls
    // back to Latin-1 instead of losing its last character.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString testo = utf8.decode(dati);
    if (utf8.hasError()) {
        testo = QString::fromLatin1(dati);
        c.utf8 = false;
    }
    if (!testo.contains(QStringLiteral("\r\n")) && testo.contains(u'\n')) c.fineRiga = QStringLiteral("\n");
    // A final line end gives one last empty string: "a", "b", "" for two closed lines. Joining the
    // list therefore puts that line end back.
    c.righe = testo.split(u'\n');
    for (QString &r : c.righe)
        if (r.endsWith(u'\r')) r.chop(1);
    return true;
}

// The name of a section header line, or a null string when the line is none.
QString sezioneDi(const QString &riga)
{
    // The null result means "not a header" and is what trovaSezione tests with isNull. A header
    // without its closing bracket is accepted and its name runs to the end of the line.
    const QString t = riga.trimmed();
    if (!t.startsWith(u'[')) return QString();
    const qsizetype fine = t.indexOf(u']');
    return t.mid(1, fine < 0 ? -1 : fine - 1).trimmed();
}

QString chiaveDi(const QString &riga)
{
    // A line without an equals sign is a key as a whole, and leggi gives it an empty value.
    const qsizetype uguale = riga.indexOf(u'=');
    return (uguale < 0 ? riga : riga.left(uguale)).trimmed();
}

bool uguali(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// First line of the section's body and the line after it; -1 when missing.
std::pair<int, int> trovaSezione(const QStringList &righe, const QString &sezione)
{
    // For the lines [A], x=1, an empty one and [B], looking for "a" gives {1, 3}: the body starts
    // after the header and ends before the next header, blank lines included. A section with the
    // same name further down is not reached.
    for (int i = 0; i < righe.size(); ++i) {
        const QString s = sezioneDi(righe[i]);
        if (s.isNull() || !uguali(s, sezione)) continue;
        int fine = i + 1;
        while (fine < righe.size() && sezioneDi(righe[fine]).isNull()) ++fine;
        return {i + 1, fine};
    }
    return {-1, -1};
}

int trovaChiave(const QStringList &righe, int inizio, int fine, const QString &chiave)
{
    for (int i = inizio; i < fine; ++i) {
        const QString t = righe[i].trimmed();
        // Without this an empty key would match a blank line.
        if (t.isEmpty()) continue;
        if (uguali(chiaveDi(righe[i]), chiave)) return i;
    }
    return -1;
}

QString taglia(QString valore, int lunghezza)
{
    // A negative length means no limit. The length counts UTF-16 units.
    if (lunghezza >= 0 && valore.size() > lunghezza) valore.truncate(lunghezza);
    return valore;
}

bool haCapoRiga(const QString &s) { return s.contains(u'\r') || s.contains(u'\n'); }

// Written whole or not at all: the old file stays until the new one is complete.
bool salva(const QString &file, const QByteArray &dati)
{
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly)) return false;
    if (f.write(dati) != dati.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

} // namespace

QString leggi(const QString &file, const QString &sezione, const QString &chiave,
              const QString &predefinito, int lunghezzaMassima)
{
    // The default is trimmed and cut like a value that was read, so callers get the same limits
    // either way.
    const QString assente = taglia(predefinito.trimmed(), lunghezzaMassima);
    Contenuto c;
    if (!carica(file, c)) return assente;
    const auto [inizio, fine] = trovaSezione(c.righe, sezione.trimmed());
    if (inizio < 0) return assente;
    const int i = trovaChiave(c.righe, inizio, fine, chiave.trimmed());
    if (i < 0) return assente;
    const qsizetype uguale = c.righe[i].indexOf(u'=');
    QString valore = uguale < 0 ? QString() : c.righe[i].mid(uguale + 1).trimmed();
    // Blanks outside the quotes are gone by now and those inside survive. The size test keeps a
    // value that is one lone quote as it is. The cut comes after, so the quotes do not count
    // towards the length.
    if (valore.size() >= 2 && (valore.front() == u'"' || valore.front() == u'\'') && valore.back() == valore.front())
        valore = valore.mid(1, valore.size() - 2);
    return taglia(valore, lunghezzaMassima);
}

bool scrivi(const QString &file, const QString &sezione, const QString &chiave, const QString &valore)
{
    const QString s = sezione.trimmed(), k = chiave.trimmed();
    // An equals sign in the key or a closing bracket in the section would end the name early at
    // the next read, and the entry would not be found again.
    if (s.isEmpty() || k.isEmpty() || k.contains(u'=') || s.contains(u']')) return false;
    if (haCapoRiga(s) || haCapoRiga(k) || haCapoRiga(valore)) return false;

    Contenuto c;
    if (!carica(file, c)) {
        if (QFile::exists(file)) return false;   // there but unreadable: leave it alone
        c.righe.clear();
    }
    const QString nuova = k + u'=' + valore;
    const auto [inizio, fine] = trovaSezione(c.righe, s);
    if (inizio < 0) {
        // A new section at the end, after a blank line, and the file ends with a line end.
        while (!c.righe.isEmpty() && c.righe.back().isEmpty()) c.righe.removeLast();
        // An empty file is loaded as one empty line, which the loop above removed, so its first
        // section starts at the top without a blank line.
        if (!c.righe.isEmpty()) c.righe << QString();
        c.righe << u'[' + s + u']' << nuova << QString();
    } else {
        const int i = trovaChiave(c.righe, inizio, fine, k);
        if (i >= 0) {
            // The key keeps the spelling the file had, whatever case the caller used.
            c.righe[i] = chiaveDi(c.righe[i]) + u'=' + valore;
        } else {
            // The new key goes after the last line with text, so the blank lines that part this
            // section from the next stay below it.
            int dopo = fine;
            while (dopo > inizio && c.righe[dopo - 1].trimmed().isEmpty()) --dopo;
            c.righe.insert(dopo, nuova);
            // The inserted line is now the last one, which means the file had no final line end:
            // the empty string gives it one.
            if (dopo == c.righe.size() - 1) c.righe << QString();
        }
    }

    const QString testo = c.righe.join(c.fineRiga);
    QByteArray dati;
    // A file read as Latin-1 goes back as Latin-1 while every character fits in one byte. One
    // character above 0xFF turns the whole file to UTF-8, since toLatin1 would lose it.
    bool latin1 = !c.utf8;
    if (latin1)
        for (const QChar ch : testo)
            if (ch.unicode() > 0xFF) { latin1 = false; break; }
    dati = latin1 ? testo.toLatin1() : testo.toUtf8();

    return salva(file, dati);
}

bool scriviFile(const QString &file, const QString &sezione, const QList<QPair<QString, QString>> &chiavi)
{
    const QString s = sezione.trimmed();
    if (s.isEmpty() || s.contains(u']') || haCapoRiga(s)) return false;
    const QString fineRiga = QStringLiteral("\r\n");
    QString testo = u'[' + s + u']' + fineRiga;
    for (const auto &[chiave, valore] : chiavi) {
        const QString k = chiave.trimmed();
        if (k.isEmpty() || k.contains(u'=') || haCapoRiga(k) || haCapoRiga(valore)) return false;
        testo += k + u'=' + valore + fineRiga;
    }
    const QByteArray dati = testo.toUtf8();
    QFile esistente(file);
    // The sizes are compared first, so the content is read only when it could be equal.
    if (esistente.open(QIODevice::ReadOnly) && esistente.size() == dati.size() && esistente.readAll() == dati)
        return true;
    esistente.close();
    return salva(file, dati);
}

bool scriviFileWindows(const QString &file, const QList<Sezione> &sezioni, QString *errore)
{
    // errore may be null. The lambda returns false so that a check can report and leave in one
    // statement.
    auto fallisci = [&](const QString &testo) {
        if (errore) *errore = testo;
        return false;
    };
    const QString fineRiga = QStringLiteral("\r\n");
    QString testo;
    for (const Sezione &sezione : sezioni) {
        const QString s = sezione.nome.trimmed();
        if (s.isEmpty() || s.contains(u']') || haCapoRiga(s))
            return fallisci(QStringLiteral("nome di sezione non valido: %1").arg(sezione.nome));
        testo += u'[' + s + u']' + fineRiga;
        for (const auto &[chiave, valore] : sezione.chiavi) {
            const QString k = chiave.trimmed();
            if (k.isEmpty() || k.contains(u'=') || haCapoRiga(k) || haCapoRiga(valore))
                return fallisci(QStringLiteral("valore non valido per la chiave %1").arg(chiave));
            testo += k + u'=' + valore + fineRiga;
        }
    }
    const QByteArray dati = Windows1252::codifica(testo);
    const QFileInfo bersaglio(file);
    // A short temporary name: a target name near the file system's limit still fits.
    QTemporaryFile f(bersaglio.absoluteDir().filePath(QStringLiteral(".brevanto.XXXXXX.tmp")));
    // flush pushes the buffered bytes out before the rename, while the file is still open, so that
    // a full disk shows up here and the old file stays.
    if (!f.open() || f.write(dati) != dati.size() || !f.flush())
        return fallisci(f.errorString());
    // QTemporaryFile creates its file for the owner alone; the finished file must be readable by
    // others too.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    if (std::rename(QFile::encodeName(f.fileName()).constData(), QFile::encodeName(bersaglio.absoluteFilePath()).constData()) != 0)
        return fallisci(errno == ENAMETOOLONG
                            ? QStringLiteral("il nome del file %1 è troppo lungo").arg(QDir::toNativeSeparators(file))
                            : QString::fromLocal8Bit(std::strerror(errno)));
    // Reached only after the rename: on the earlier returns the destructor still deletes the
    // temporary file.
    f.setAutoRemove(false);
    return true;
}

} // namespace FileIni
