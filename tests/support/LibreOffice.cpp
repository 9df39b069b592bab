/*
 * Runs soffice as a separate process to convert a workbook and reads the result back. righe asks
 * converti for a CSV in a temporary folder and splits it into cells with leggiCsv; cella then
 * finds one by its spreadsheet name. Failures come back as empty values, so callers check for
 * emptiness rather than catch anything.
 */
#include "LibreOffice.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

namespace LibreOffice {

namespace {

QList<QStringList> leggiCsv(const QString &testo)
{
    QList<QStringList> righe;
    QStringList riga;
    QString campo;
    bool virgolette = false;
    for (qsizetype i = 0; i < testo.size(); ++i) {
        const QChar c = testo[i];
        if (virgolette) {
            // A doubled quote inside a quoted field is one literal quote: "a ""b""" in the file
            // reads as a "b". Commas and line breaks in there belong to the field.
            if (c == u'"' && i + 1 < testo.size() && testo[i + 1] == u'"')
                campo += testo[++i];
            else if (c == u'"')
                virgolette = false;
            else
                campo += c;
        } else if (c == u'"') {
            virgolette = true;
        } else if (c == u',') {
            riga << campo;
            campo.clear();
        } else if (c == u'\n') {
            riga << campo;
            righe << riga;
            riga.clear();
            campo.clear();
        } else if (c != u'\r') {
            campo += c;
        }
    }
    // Keeps a last line that has no newline; after a final newline both are empty and no extra row
    // is added.
    if (!campo.isEmpty() || !riga.isEmpty())
        righe << (riga << campo);
    return righe;
}

} // namespace

QString converti(const QString &file, const QString &filtro, const QString &cartella)
{
    QTemporaryDir profilo;
    QDir(cartella).mkpath(QStringLiteral("."));
    // The output is recognised as the name that was not there before, so converting onto a name
    // already in the folder counts as nothing written.
    const QStringList prima = QDir(cartella).entryList(QDir::Files);
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programma(), {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profilo.path()).toString(),
                          QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                          filtro, QStringLiteral("--outdir"), cartella, file});
    // waitForFinished is also false when soffice could not start, so that case ends here as well.
    if (!p.waitForFinished(180000) || p.exitCode() != 0) {
        qWarning() << "soffice:" << p.readAll();
        return {};
    }
    QStringList nuovi = QDir(cartella).entryList(QDir::Files);
    for (const QString &n : prima)
        nuovi.removeAll(n);
    if (nuovi.size() != 1) {
        qWarning() << "soffice converted" << file << "into" << nuovi << ":" << p.readAll();
        return {};
    }
    return QDir(cartella).filePath(nuovi.first());
}

QList<QStringList> righe(const QString &file, int foglio)
{
    // Deleted with the CSV on return, by which time the whole text has been read.
    QTemporaryDir dir;
    // Comma, double quotes, UTF-8, US number format, values rather than their
    // formatted text, the sheet asked for.
    const QString csv = converti(
        file,
        QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,false,false,false,%1").arg(foglio),
        dir.path());
    QFile f(csv);
    if (csv.isEmpty() || !f.open(QIODevice::ReadOnly))
        return {};
    return leggiCsv(QString::fromUtf8(f.readAll()));
}

QString cella(const QList<QStringList> &righe, const QString &riferimento)
{
    int colonna = 0, riga = 0;
    qsizetype i = 0;
    // Base 26 with A as 1, capitals only: "AB3" gives 1 * 26 + 2 = 28 and row 3, that is
    // righe[2][27].
    for (; i < riferimento.size() && riferimento[i].isLetter(); ++i)
        colonna = colonna * 26 + (riferimento[i].unicode() - 'A' + 1);
    riga = riferimento.mid(i).toInt();
    // A reference without digits gives row 0 and is refused here. The width is checked on the row
    // itself, as rows may differ in length.
    if (riga < 1 || riga > righe.size() || colonna < 1 || colonna > righe[riga - 1].size())
        return {};
    return righe[riga - 1][colonna - 1];
}

} // namespace LibreOffice
